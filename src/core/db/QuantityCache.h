#pragma once

// The quantities on hand the server last gave for a store, kept with the time
// they were fetched, so that the till opens without the server: the cart then
// says "quantities as of <time>". A sale made here lowers them at once.

#include "api/ErpDtos.h"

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

class QuantityCache {
public:
    explicit QuantityCache(MyAppDatabase& db) : db_(db) {}

    // The cache's tables, made when a database opens.
    static QString createSql();

    // Replaces what is kept of the store, in one transaction.
    void save(std::int64_t storeId, const std::vector<ProductQuantity>& quantities,
              const QString& fetchedAtUtc);
    std::optional<KeptQuantities> load(std::int64_t storeId);
    // Takes what a sale took out of a warehouse (never below 0).
    void lower(std::int64_t storeId, std::int64_t warehouseId, std::int64_t productId,
               double quantity);
    // Everything goes (sign-out).
    void clear();

private:
    MyAppDatabase& db_;
};

}  // namespace zeltra
