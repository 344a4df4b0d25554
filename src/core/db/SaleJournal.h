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
//
// A sale to a customer made here and not yet uploaded waits for that
// customer: it is kept with the customer's ObjectGuid and no customer id,
// and is sent only once the customer has its server id, which is put into
// the sale first (takeCustomer). So the server never sees a sale of a
// customer it does not know.

#include "db/Records.h"
#include "db/Shifts.h"

#include <QObject>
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
    QString customerGuid;  // the customer it waits for; empty when none
};

// Tells the screens that a kept sale was taken by the server (from whichever
// thread accepted it; receivers on the window's thread hear it there).
class SaleJournalEvents : public QObject {
    Q_OBJECT
public:
    static SaleJournalEvents& instance();
Q_SIGNALS:
    void accepted(const QString& clientSideGuid, qint64 serverId);
};

class SaleJournal {
public:
    explicit SaleJournal(MyAppDatabase& db) : db_(db) {}

    // The journal's tables, made when a database opens.
    static QString createSql();
    static QString createCustomerWaitSql();

    // The invoice and lines keep their ClientSideGuid; each line gets its own
    // ClientId when it has none. With `shiftFacts` the sale is also counted
    // in the open shift of its point of sale (Shifts.h), in the same
    // transaction.
    void record(const PointOfSaleInvoice& invoice, std::vector<InventoryTransaction> lines,
                const QString& savedAtUtc, const QString& waitsForCustomerGuid = {},
                const std::optional<ShiftSaleEntry>& shiftFacts = std::nullopt);
    // The customer the sale waited for has the server's id `customerId`:
    // the sale takes it and waits for nothing more.
    void takeCustomer(const QString& clientSideGuid, std::int64_t customerId);
    void accept(const QString& clientSideGuid, std::int64_t serverId);
    void refuse(const QString& clientSideGuid, const QString& reason);
    // A refused sale waits to be sent again (the user asked for it, e.g. once
    // the cause is put right): the next upload sends it under the same
    // ClientSideGuid. A sale not refused is left as it is.
    void sendAgain(const QString& clientSideGuid);
    // The sale goes whole, its shift facts too (a closed shift's Z keeps its figures).
    void forget(const QString& clientSideGuid);

    // Unsent and refused sales, oldest first.
    std::vector<WaitingSale> waiting();
    // Every journal row goes (the user signs out with nothing waiting).
    void clear();

private:
    // The journal's own rows only; the caller holds the transaction.
    void dropEntry(const QString& clientSideGuid);

    MyAppDatabase& db_;
};

}  // namespace zeltra
