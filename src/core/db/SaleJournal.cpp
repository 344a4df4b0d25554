/*
 * Keeps point-of-sale invoices in the local database until the server has taken them, with one
 * journal row per sale for its save time and refusal state, and a second table for sales whose
 * customer has no server id yet. A sale enters through record(), may pass through takeCustomer(),
 * refuse() and sendAgain(), and ends in accept() or forget(). What counts as waiting is decided by
 * the invoice's Transferred flag, not by the journal row, so waiting() starts from the invoices
 * and joins the journal to them. The tables are tied together by ClientSideGuid alone.
 */
#include "db/SaleJournal.h"

#include "db/MyAppDatabase.h"

#include <QUuid>

namespace zeltra {

// The defaults on Refused and Reason let record() insert just the guid and the time: a new sale
// starts as not refused, with an empty reason.
QString SaleJournal::createSql() {
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS `SaleJournal` (`ClientSideGuid` TEXT NOT NULL, "
        "`SavedAtUtc` TEXT NOT NULL, `Refused` INTEGER NOT NULL DEFAULT 0, "
        "`Reason` TEXT NOT NULL DEFAULT '', PRIMARY KEY (`ClientSideGuid`))");
}

QString SaleJournal::createCustomerWaitSql() {
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS `SaleCustomerWait` (`ClientSideGuid` TEXT NOT NULL, "
        "`CustomerGuid` TEXT NOT NULL, PRIMARY KEY (`ClientSideGuid`))");
}

// Invoice, stock lines, journal row, customer wait and shift entry are written under one
// transaction, committed last, so they belong together as one sale. The lines are taken by value
// because the loop changes them.
void SaleJournal::record(const PointOfSaleInvoice& invoice,
                         std::vector<InventoryTransaction> lines, const QString& savedAtUtc,
                         const QString& waitsForCustomerGuid,
                         const std::optional<ShiftSaleEntry>& shiftFacts) {
    Transaction tx(db_.connection());
    db_.pointOfSaleInvoiceDao().insertPointOfSaleInvoice(invoice);
    for (auto& line : lines) {
        line.ClientSideGuid = invoice.ClientSideGuid;
        // A ClientId that is already set is kept. forget() deletes lines by this id, so each one
        // needs its own.
        if (line.ClientId.isEmpty())
            line.ClientId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        db_.inventoryTransactionDao().insertInventoryTransaction(line);
    }
    Statement s(db_.connection().handle(),
                QStringLiteral("INSERT INTO SaleJournal (ClientSideGuid, SavedAtUtc) "
                               "VALUES (?1, ?2)"));
    s.bind(1, invoice.ClientSideGuid);
    s.bind(2, savedAtUtc);
    s.execute();
    // An empty guid means the sale waits for no customer. No row is written then, and waiting()
    // reports an empty customerGuid.
    if (!waitsForCustomerGuid.isEmpty()) {
        Statement w(db_.connection().handle(),
                    QStringLiteral("INSERT INTO SaleCustomerWait (ClientSideGuid, CustomerGuid) "
                                   "VALUES (?1, ?2)"));
        w.bind(1, invoice.ClientSideGuid);
        w.bind(2, waitsForCustomerGuid);
        w.execute();
    }
    if (shiftFacts)
        Shifts(db_).recordSale(invoice.ClientSideGuid, invoice.PointOfSaleId, savedAtUtc, *shiftFacts);
    tx.commit();
}

// Puts the customer's id into the invoice and ends the wait in the same transaction. The wait row
// is deleted even if no invoice is found.
void SaleJournal::takeCustomer(const QString& clientSideGuid, std::int64_t customerId) {
    Transaction tx(db_.connection());
    auto& invoices = db_.pointOfSaleInvoiceDao();
    if (auto invoice = invoices.findPointOfSaleInvoiceByClientSideGuid(clientSideGuid)) {
        invoice->CustomerId = customerId;
        invoices.updatePointOfSaleInvoice(*invoice);
    }
    Statement s(db_.connection().handle(),
                QStringLiteral("DELETE FROM SaleCustomerWait WHERE ClientSideGuid = ?1"));
    s.bind(1, clientSideGuid);
    s.execute();
    tx.commit();
}

// Marks the invoice as transferred, which takes it out of waiting(), and drops its journal rows.
// The invoice itself stays.
void SaleJournal::accept(const QString& clientSideGuid, std::int64_t serverId) {
    Transaction tx(db_.connection());
    auto& invoices = db_.pointOfSaleInvoiceDao();
    if (auto invoice = invoices.findPointOfSaleInvoiceByClientSideGuid(clientSideGuid)) {
        invoice->Id = serverId;
        invoice->Transferred = true;
        invoices.updatePointOfSaleInvoice(*invoice);
    }
    dropEntry(clientSideGuid);
    tx.commit();
    // Emitted after the commit, so that directly connected slots run once the change is stored. It
    // is also sent when no invoice matched the guid.
    Q_EMIT SaleJournalEvents::instance().accepted(clientSideGuid, serverId);
}

SaleJournalEvents& SaleJournalEvents::instance() {
    static SaleJournalEvents events;
    return events;
}

void SaleJournal::dropEntry(const QString& clientSideGuid) {
    for (const char* table : {"SaleJournal", "SaleCustomerWait"}) {
        // A table name can't be a bound parameter, so it is put into the text from the fixed list
        // above. arg() replaces %1 and leaves ?1 for bind().
        Statement s(db_.connection().handle(),
                    QStringLiteral("DELETE FROM %1 WHERE ClientSideGuid = ?1")
                        .arg(QLatin1String(table)));
        s.bind(1, clientSideGuid);
        s.execute();
    }
}

// Works as insert or update: a sale with a row keeps its SavedAtUtc and gets Refused = 1 and the
// new reason, so a second refusal overwrites the first reason. A sale without a row gets one with
// an empty time.
void SaleJournal::refuse(const QString& clientSideGuid, const QString& reason) {
    Transaction tx(db_.connection());
    // A sale of an older version has no row yet: it gets one.
    Statement s(db_.connection().handle(),
                QStringLiteral("INSERT INTO SaleJournal (ClientSideGuid, SavedAtUtc, Refused, "
                               "Reason) VALUES (?1, '', 1, ?2) ON CONFLICT (ClientSideGuid) DO "
                               "UPDATE SET Refused = 1, Reason = excluded.Reason"));
    s.bind(1, clientSideGuid);
    s.bind(2, reason);
    s.execute();
    tx.commit();
}

// Clears the refusal but keeps the row and its save time, so the sale holds its place in
// waiting(). A sale that is not refused is left as it is.
void SaleJournal::sendAgain(const QString& clientSideGuid) {
    Statement s(db_.connection().handle(),
                QStringLiteral("UPDATE SaleJournal SET Refused = 0, Reason = '' "
                               "WHERE ClientSideGuid = ?1 AND Refused = 1"));
    s.bind(1, clientSideGuid);
    s.execute();
}

// Removes the sale entirely, unlike accept(), which keeps the invoice and its lines.
void SaleJournal::forget(const QString& clientSideGuid) {
    Transaction tx(db_.connection());
    for (const auto& line : db_.inventoryTransactionDao().findAllInventoryTransactions(clientSideGuid))
        db_.inventoryTransactionDao().deleteInventoryTransaction(line.ClientId);
    db_.pointOfSaleInvoiceDao().deletePointOfSaleInvoice(clientSideGuid);
    Shifts(db_).forgetSale(clientSideGuid);
    dropEntry(clientSideGuid);
    tx.commit();
}

std::vector<WaitingSale> SaleJournal::waiting() {
    std::vector<WaitingSale> out;
    // The left joins keep invoices that have no journal or wait row, and IFNULL turns the gaps
    // into '' or 0. Empty times sort first, so those sales come before dated ones; equal times
    // fall back to rowid. Refused sales are listed too, so callers must check the refused field.
    Statement s(db_.connection().handle(),
                QStringLiteral("SELECT i.ClientSideGuid, IFNULL(j.SavedAtUtc, ''), i.TotalAmount, "
                               "i.CurrencyId, IFNULL(j.Refused, 0), IFNULL(j.Reason, ''), "
                               "IFNULL(c.CustomerGuid, '') "
                               "FROM PointOfSaleInvoice i LEFT JOIN SaleJournal j "
                               "ON j.ClientSideGuid = i.ClientSideGuid "
                               "LEFT JOIN SaleCustomerWait c ON c.ClientSideGuid = i.ClientSideGuid "
                               "WHERE i.Transferred = 0 "
                               "ORDER BY IFNULL(j.SavedAtUtc, ''), i.rowid"));
    while (s.step()) {
        WaitingSale w;
        s.read(0, w.clientSideGuid);
        s.read(1, w.savedAtUtc);
        s.read(2, w.total);
        s.read(3, w.currencyId);
        s.read(4, w.refused);
        s.read(5, w.reason);
        s.read(6, w.customerGuid);
        out.push_back(std::move(w));
    }
    return out;
}

// Empties just the two journal tables. Invoices not yet transferred still show up in waiting(),
// with no time, reason or customer guid.
void SaleJournal::clear() {
    db_.connection().exec(QStringLiteral("DELETE FROM SaleJournal"));
    db_.connection().exec(QStringLiteral("DELETE FROM SaleCustomerWait"));
}

}  // namespace zeltra
