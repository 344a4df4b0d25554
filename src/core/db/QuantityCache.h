#pragma once

// The quantities on hand the server last gave for a store, kept with the time
// they were fetched, so that the till opens without the server: the cart then
// says "quantities as of <time>". A sale made here lowers them at once.
//
// A store's quantities are kept packed in one value (about three bytes a
// quantity instead of a row each): writing 150,000 rows after every opening
// left megabytes of pages in the database's cache for the rest of the day.
// What sales took since is kept beside it in a small table and subtracted
// when the quantities are read.

#include "api/ErpDtos.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace zeltra {

class MyAppDatabase;

struct KeptQuantities {
    std::vector<ProductQuantity> quantities;
    QString fetchedAtUtc;  // ISO 8601
};

// The packed form: sorted by warehouse and product, a product listed twice in
// a warehouse once with the sum. Unpacking a value that is not a whole
// packed list gives nothing.
QByteArray packQuantities(const std::vector<ProductQuantity>& quantities);
std::optional<std::vector<ProductQuantity>> unpackQuantities(QByteArrayView packed);

class QuantityCache {
public:
    explicit QuantityCache(MyAppDatabase& db) : db_(db) {}

    // The cache's tables, made when a database opens.
    static QString createSql();

    // Replaces what is kept of the store (packQuantities), in one transaction.
    void savePacked(std::int64_t storeId, const QByteArray& packed, const QString& fetchedAtUtc);
    // What is kept, less what sales took since (never below 0); nothing when
    // nothing is kept or what is kept cannot be read.
    std::optional<KeptQuantities> load(std::int64_t storeId);
    // Takes what a sale took out of a warehouse.
    void lower(std::int64_t storeId, std::int64_t warehouseId, std::int64_t productId,
               double quantity);
    // Everything goes (sign-out).
    void clear();

private:
    MyAppDatabase& db_;
};

}  // namespace zeltra
