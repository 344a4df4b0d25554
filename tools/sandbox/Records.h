#pragma once

#include "Json.h"

#include <QString>
#include <initializer_list>
#include <vector>

namespace sandbox {

// The JSON form of a record as the client writes it: every key present, in order,
// with its kind. Used to check uploaded bodies and to store them in the server's
// own spelling (reals with a fraction, unknown keys dropped).
struct FieldShape {
    const char* key;
    char kind;  // 'I' integer, 'R' number, 'B' boolean, 'S' text, 'O' object, 'A' array
    bool nullable;
};

struct RecordShape {
    const char* name;
    std::vector<FieldShape> fields;
};

namespace records {
extern const RecordShape BaseObject;
extern const RecordShape Store;
extern const RecordShape StoreCustomer;
extern const RecordShape StoreVendor;
extern const RecordShape StoreEmployee;
extern const RecordShape Warehouse;
extern const RecordShape PointOfSale;
extern const RecordShape Product;
extern const RecordShape StoreProductMapping;
extern const RecordShape PointOfSaleInvoice;
extern const RecordShape InventoryTransaction;
extern const RecordShape ProductCategoryLink;
extern const RecordShape RegisterSyncDevice;
extern const RecordShape LoginRequest;
extern const RecordShape ChangePasswordRequest;
}  // namespace records

// Checks `value` against `shape`; on success answers the normalised record, on failure
// sets `error` to "<where>.<key>: <what>" and answers null.
Json checkRecord(const Json& value, const RecordShape& shape, const QString& where, QString* error);

}  // namespace sandbox
