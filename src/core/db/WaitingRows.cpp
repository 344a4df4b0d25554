/*
 * Takes a snapshot of the rows waiting for upload once, at construction, so later lookups need no
 * query and miss rows changed afterwards.
 */
#include "db/WaitingRows.h"

#include "db/MyAppDatabase.h"

namespace zeltra {

WaitingRows::WaitingRows(MyAppDatabase& db) {
    Statement s(db.connection().handle(),
                QStringLiteral("SELECT ObjectGuid, 0 FROM BaseObject WHERE TransferStatusId = 0 "
                               "UNION ALL SELECT ObjectGuid, Id FROM Product "
                               "WHERE TransferStatusId = 0 "
                               "UNION ALL SELECT ObjectGuid, 0 FROM PointOfSale "
                               "WHERE TransferStatusId = 0"));
    while (s.step()) {
        QString guid;
        std::int64_t productId = 0;
        s.read(0, guid);
        s.read(1, productId);
        guids_.insert(guid);
        // 0 is the filler the other two SELECTs give for Id, not a product.
        if (productId != 0) productIds_.insert(productId);
    }
}

}  // namespace zeltra
