#pragma once

// The sales kept on this machine until the server has taken them.
//
// A sale is written before it is sent, in one transaction: its invoice
// (Transferred false) and its lines, both under the sale's ClientSideGuid,
// and a journal row with the time it was saved. The server's answer then
// settles it:
//   - taken: the invoice gets the server's Id and Transferred true, and the
//     journal row goes (accept);
//   - refused at once: the sale goes whole, as if never made (forget);
//   - no answer: it stays, and every upload sends it again with the same
//     ClientSideGuid (the server answers a repeated one with the first
//     invoice), until it is taken or refused;
//   - refused by a later upload: it stays, marked refused with the server's
//     reason, and is not sent again; only the user deletes it (forget).
//
// An unsent invoice of an older version of the program has no journal row:
// it waits like the others, with no saved time.

#include "db/Records.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace zeltra {

class MyAppDatabase;

struct WaitingSale {
    QString clientSideGuid;
    QString savedAtUtc;  // ISO 8601, empty when not known
    double total = 0;
    std::int64_t currencyId = 0;
    bool refused = false;
    QString reason;  // the server's, for a refused sale
};

class SaleJournal {
public:
    explicit SaleJournal(MyAppDatabase& db) : db_(db) {}

    // The journal's table, made when a database opens.
    static QString createSql();

    // The invoice and lines keep their ClientSideGuid; each line gets its own
    // ClientId when it has none.
    void record(const PointOfSaleInvoice& invoice, std::vector<InventoryTransaction> lines,
                const QString& savedAtUtc);
    void accept(const QString& clientSideGuid, std::int64_t serverId);
    void refuse(const QString& clientSideGuid, const QString& reason);
    void forget(const QString& clientSideGuid);

    // Unsent and refused sales, oldest first.
    std::vector<WaitingSale> waiting();
    // Every journal row goes (the user signs out with nothing waiting).
    void clear();

private:
    // The journal's own row only; the caller holds the transaction.
    void dropEntry(const QString& clientSideGuid);

    MyAppDatabase& db_;
};

}  // namespace zeltra
