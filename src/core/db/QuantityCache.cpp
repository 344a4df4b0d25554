#include "db/QuantityCache.h"

#include "db/MyAppDatabase.h"

namespace zeltra {

QString QuantityCache::createSql() {
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS `KeptQuantity` (`StoreId` INTEGER NOT NULL, "
        "`WarehouseId` INTEGER NOT NULL, `ProductId` INTEGER NOT NULL, `Quantity` REAL NOT NULL, "
        "PRIMARY KEY (`StoreId`, `WarehouseId`, `ProductId`)) WITHOUT ROWID;"
        "CREATE TABLE IF NOT EXISTS `KeptQuantityTime` (`StoreId` INTEGER NOT NULL, "
        "`FetchedAtUtc` TEXT NOT NULL, PRIMARY KEY (`StoreId`))");
}

void QuantityCache::save(std::int64_t storeId, const std::vector<ProductQuantity>& quantities,
                         const QString& fetchedAtUtc) {
    Transaction tx(db_.connection());
    {
        Statement drop(db_.connection().handle(),
                       QStringLiteral("DELETE FROM KeptQuantity WHERE StoreId = ?1"));
        drop.bind(1, storeId);
        drop.execute();
    }
    // A product listed twice in a warehouse keeps the sum, as the cart counts it.
    Statement put(db_.connection().handle(),
                  QStringLiteral("INSERT INTO KeptQuantity (StoreId, WarehouseId, ProductId, "
                                 "Quantity) VALUES (?1, ?2, ?3, ?4) ON CONFLICT DO UPDATE SET "
                                 "Quantity = Quantity + excluded.Quantity"));
    for (const auto& q : quantities) {
        put.bind(1, storeId);
        put.bind(2, q.warehouseId);
        put.bind(3, q.productId);
        put.bind(4, q.quantity);
        put.execute();
    }
    Statement time(db_.connection().handle(),
                   QStringLiteral("INSERT OR REPLACE INTO KeptQuantityTime (StoreId, FetchedAtUtc) "
                                  "VALUES (?1, ?2)"));
    time.bind(1, storeId);
    time.bind(2, fetchedAtUtc);
    time.execute();
    tx.commit();
}

std::optional<KeptQuantities> QuantityCache::load(std::int64_t storeId) {
    Statement time(db_.connection().handle(),
                   QStringLiteral("SELECT FetchedAtUtc FROM KeptQuantityTime WHERE StoreId = ?1"));
    time.bind(1, storeId);
    if (!time.step()) return std::nullopt;
    KeptQuantities kept;
    time.read(0, kept.fetchedAtUtc);
    Statement rows(db_.connection().handle(),
                   QStringLiteral("SELECT ProductId, WarehouseId, Quantity FROM KeptQuantity "
                                  "WHERE StoreId = ?1"));
    rows.bind(1, storeId);
    while (rows.step()) {
        ProductQuantity q;
        rows.read(0, q.productId);
        rows.read(1, q.warehouseId);
        rows.read(2, q.quantity);
        kept.quantities.push_back(q);
    }
    return kept;
}

void QuantityCache::lower(std::int64_t storeId, std::int64_t warehouseId, std::int64_t productId,
                          double quantity) {
    Statement s(db_.connection().handle(),
                QStringLiteral("UPDATE KeptQuantity SET Quantity = MAX(0, Quantity - ?4) "
                               "WHERE StoreId = ?1 AND WarehouseId = ?2 AND ProductId = ?3"));
    s.bind(1, storeId);
    s.bind(2, warehouseId);
    s.bind(3, productId);
    s.bind(4, quantity);
    s.execute();
}

void QuantityCache::clear() {
    db_.connection().exec(
        QStringLiteral("DELETE FROM KeptQuantity; DELETE FROM KeptQuantityTime"));
}

}  // namespace zeltra
