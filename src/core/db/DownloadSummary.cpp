/*
 * Counts the rows of a fixed list of tables, one query each on the caller's connection; an empty
 * table still gets an entry, with 0.
 */
#include "db/DownloadSummary.h"

#include "db/MyAppDatabase.h"

#include <QString>

namespace zeltra {

std::vector<DownloadedKind> downloadedKinds(MyAppDatabase& db) {
    // Results keep the bare messageId pointer, so it must point to storage that outlives the call,
    // as these literals do.
    static const struct {
        const char* messageId;
        const char* table;
    } kinds[] = {
        {"stores", "Store"},           {"products", "Product"},
        {"customers", "StoreCustomer"}, {"vendors", "StoreVendor"},
        {"employees", "StoreEmployee"}, {"warehouses", "Warehouse"},
        {"poss", "PointOfSale"},
    };
    std::vector<DownloadedKind> out;
    // SQLite cannot bind a table name as a parameter, so it is put into the text; the names come
    // only from the list above.
    for (const auto& k : kinds)
        out.push_back({k.messageId, db.connection().queryInt(
                                        QStringLiteral("SELECT COUNT(*) FROM `%1`")
                                            .arg(QLatin1String(k.table)))});
    return out;
}

}  // namespace zeltra
