#pragma once

#include "Json.h"

#include <QString>
#include <initializer_list>
#include <vector>

namespace sandbox {

// The JSON form of a record as the client writes it: every key present, in order,
// with its kind. Used to check uploaded bodies and to store them in the server's
// own spelling (reals with a fraction, unknown keys dropped).
struct FieldSpec {
    const char* key;
    char kind;  // 'I' integer, 'R' number, 'B' boolean, 'S' text, 'O' object, 'A' array
    bool nullable;
};

struct RecordSpec {
    const char* name;
    std::vector<FieldSpec> fields;
};

namespace records {
extern const RecordSpec BaseObject;
extern const RecordSpec Store;
extern const RecordSpec StoreCustomer;
extern const RecordSpec StoreVendor;
extern const RecordSpec StoreEmployee;
extern const RecordSpec Warehouse;
extern const RecordSpec PointOfSale;
extern const RecordSpec Product;
extern const RecordSpec StoreProductMapping;
extern const RecordSpec PointOfSaleInvoice;
extern const RecordSpec InventoryTransaction;
extern const RecordSpec ProductCategoryLink;
extern const RecordSpec RegisterSyncDevice;
extern const RecordSpec LoginRequest;
extern const RecordSpec ChangePasswordRequest;
}  // namespace records

// Checks `value` against `spec`; on success answers the normalised record, on failure
// sets `error` to "<where>.<key>: <what>" and answers null.
Json checkRecord(const Json& value, const RecordSpec& spec, const QString& where, QString* error);

}  // namespace sandbox
