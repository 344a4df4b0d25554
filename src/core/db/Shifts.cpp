/*
 * Keeps the shifts of a point of sale: who opened one with which cash float, the facts of each
 * sale, and the numbered Z report that closes it. A shift goes from open through recordSale to
 * close; report adds up its sales from the live rows at any time, and close runs the same report,
 * adds the drawer counts and stores the result as JSON. From then on a Z is read back from that
 * text and not added up again. Whether a sale is sent, waiting or refused is not stored here but
 * worked out by joining the invoice and journal tables. Amounts are whole minor units, and
 * database triggers guard what has been closed.
 */
#include "db/Shifts.h"

#include "db/MyAppDatabase.h"
#include "i18n/Messages.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace zeltra {

// Tables come before the indexes and triggers that name them. IF NOT EXISTS lets the list run on a
// file that already has them, but it also means that an edited definition does not reach a table,
// index or trigger already in the file.
QStringList Shifts::createSql() {
    // The triggers fix the order of steps in close: the counter goes up by exactly one (from 7
    // only to 8), then the Z is inserted with that number, then the shift is marked closed.
    // ZReport_Number compares with IS NOT because a missing counter row gives NULL: <> would yield
    // NULL and let the insert through, while IS NOT refuses it. Shift_Closed looks at the old row,
    // so the update that closes a shift still passes and later ones fail.
    return {
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS `Shift` (`Id` INTEGER PRIMARY KEY, "
            "`PointOfSaleId` INTEGER NOT NULL, `StoreId` INTEGER NOT NULL, "
            "`EmployeeUserId` INTEGER NOT NULL, `EmployeeName` TEXT NOT NULL, "
            "`OpenedAtUtc` TEXT NOT NULL, `ClosedAtUtc` TEXT, `ZNumber` INTEGER)"),
        // One open shift per point of sale.
        QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS `Shift_Open` ON `Shift` "
                       "(`PointOfSaleId`) WHERE `ClosedAtUtc` IS NULL"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS `ShiftFloat` (`ShiftId` INTEGER NOT NULL, "
            "`CurrencyId` INTEGER NOT NULL, `AmountMinor` INTEGER NOT NULL, "
            "PRIMARY KEY (`ShiftId`, `CurrencyId`))"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS `ShiftSale` (`ClientSideGuid` TEXT NOT NULL, "
            "`ShiftId` INTEGER, `PointOfSaleId` INTEGER NOT NULL, `SavedAtUtc` TEXT NOT NULL, "
            "`CurrencyId` INTEGER NOT NULL, `TotalMinor` INTEGER NOT NULL, "
            "`CashInMinor` INTEGER NOT NULL, `Method` TEXT NOT NULL, `MethodName` TEXT NOT NULL, "
            "`FeeMinor` INTEGER NOT NULL, `CustomerName` TEXT NOT NULL, "
            "`LineCount` INTEGER NOT NULL, `SearchText` TEXT NOT NULL, "
            "PRIMARY KEY (`ClientSideGuid`))"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS `ShiftSale_Shift` ON `ShiftSale` (`ShiftId`)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS `ShiftSale_Time` ON `ShiftSale` "
                       "(`PointOfSaleId`, `SavedAtUtc`)"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS `ZCounter` (`PointOfSaleId` INTEGER NOT NULL, "
            "`LastNumber` INTEGER NOT NULL, PRIMARY KEY (`PointOfSaleId`))"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS `ZReport` (`PointOfSaleId` INTEGER NOT NULL, "
            "`Number` INTEGER NOT NULL, `ShiftId` INTEGER NOT NULL UNIQUE, "
            "`ClosedAtUtc` TEXT NOT NULL, `Body` TEXT NOT NULL, "
            "PRIMARY KEY (`PointOfSaleId`, `Number`))"),
        // A Z takes the number its close just drew, and what is written stays:
        // the file itself refuses anything else.
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS `ZReport_Number` BEFORE INSERT ON `ZReport` "
                       "WHEN NEW.Number IS NOT (SELECT LastNumber FROM ZCounter WHERE "
                       "PointOfSaleId = NEW.PointOfSaleId) "
                       "BEGIN SELECT RAISE(ABORT, 'a Z report takes the number drawn for it'); END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS `ZReport_NoUpdate` BEFORE UPDATE ON "
                       "`ZReport` BEGIN SELECT RAISE(ABORT, 'a Z report is never changed'); END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS `ZReport_NoDelete` BEFORE DELETE ON "
                       "`ZReport` BEGIN SELECT RAISE(ABORT, 'a Z report is never removed'); END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS `ZCounter_Up` BEFORE UPDATE ON `ZCounter` "
                       "WHEN NEW.LastNumber <> OLD.LastNumber + 1 OR "
                       "NEW.PointOfSaleId <> OLD.PointOfSaleId "
                       "BEGIN SELECT RAISE(ABORT, 'a Z number is never given twice'); END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS `ZCounter_NoDelete` BEFORE DELETE ON "
                       "`ZCounter` BEGIN SELECT RAISE(ABORT, 'a Z number is never given twice'); "
                       "END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS `Shift_Closed` BEFORE UPDATE ON `Shift` "
                       "WHEN OLD.ClosedAtUtc IS NOT NULL "
                       "BEGIN SELECT RAISE(ABORT, 'a closed shift is never changed'); END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS `Shift_NoDelete` BEFORE DELETE ON `Shift` "
                       "BEGIN SELECT RAISE(ABORT, 'a shift is never removed'); END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS `ShiftFloat_NoUpdate` BEFORE UPDATE ON "
                       "`ShiftFloat` BEGIN SELECT RAISE(ABORT, 'a float is never changed'); END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS `ShiftFloat_NoDelete` BEFORE DELETE ON "
                       "`ShiftFloat` BEGIN SELECT RAISE(ABORT, 'a float is never removed'); END"),
    };
}

// Null when the currency had no float, sale or count. The pointer goes into `currencies` and does
// not survive a change to that vector.
const CurrencyFigures* ShiftReport::currency(std::int64_t id) const {
    for (const auto& c : currencies)
        if (c.currencyId == id) return &c;
    return nullptr;
}

namespace {

// Reads by position, so the order must match kShiftColumns. The statement must stand on a row;
// floats are left empty for readFloats.
ShiftInfo readShift(Statement& s) {
    ShiftInfo info;
    s.read(0, info.id);
    s.read(1, info.pointOfSaleId);
    s.read(2, info.storeId);
    s.read(3, info.employeeUserId);
    s.read(4, info.employeeName);
    s.read(5, info.openedAtUtc);
    return info;
}

// Ends in a space so that a WHERE clause can be appended directly.
const QString kShiftColumns = QStringLiteral(
    "SELECT Id, PointOfSaleId, StoreId, EmployeeUserId, EmployeeName, OpenedAtUtc FROM Shift ");

// Needs info.id already set. A shift opened without floats leaves the map empty.
void readFloats(Connection& c, ShiftInfo& info) {
    Statement f(c.handle(), QStringLiteral("SELECT CurrencyId, AmountMinor FROM ShiftFloat "
                                           "WHERE ShiftId = ?1"));
    f.bind(1, info.id);
    while (f.step()) {
        std::int64_t currency = 0, amount = 0;
        f.read(0, currency);
        f.read(1, amount);
        info.floats[currency] = amount;
    }
}

// Finds the figures of a currency or inserts empty ones, keeping the vector sorted by currencyId,
// which the binary search relies on: with 1 and 3 present, asking for 2 puts it between them. An
// insertion can move the elements, so a returned reference holds only until the next call.
CurrencyFigures& figuresOf(std::vector<CurrencyFigures>& all, std::int64_t currency) {
    auto it = std::lower_bound(all.begin(), all.end(), currency,
                               [](const CurrencyFigures& c, std::int64_t id) { return c.currencyId < id; });
    // The end test comes first, as the iterator may not be dereferenced there.
    if (it == all.end() || it->currencyId != currency) {
        CurrencyFigures fresh;
        fresh.currencyId = currency;
        it = all.insert(it, fresh);
    }
    return *it;
}

// The state of a kept sale: refused by the server, waiting to be sent, or
// taken (a sale whose invoice is gone was taken: sign-out empties only a
// till with nothing waiting).
const QString kStateSql = QStringLiteral(
    "CASE WHEN IFNULL(j.Refused, 0) = 1 THEN 2 WHEN i.Transferred = 0 THEN 1 ELSE 0 END");

}  // namespace

// One step is enough, because the Shift_Open index allows a single unclosed row per point of sale.
std::optional<ShiftInfo> Shifts::openShift(std::int64_t pointOfSaleId) {
    Statement s(db_.connection().handle(),
                kShiftColumns + QStringLiteral("WHERE PointOfSaleId = ?1 AND ClosedAtUtc IS NULL"));
    s.bind(1, pointOfSaleId);
    if (!s.step()) return std::nullopt;
    ShiftInfo info = readShift(s);
    readFloats(db_.connection(), info);
    return info;
}

// The shift and its floats are written in one transaction, so a shift is never committed with only
// part of its floats. Each throw happens before commit.
ShiftInfo Shifts::open(std::int64_t pointOfSaleId, std::int64_t storeId, std::int64_t userId,
                       const QString& employeeName,
                       const std::map<std::int64_t, std::int64_t>& floats, const QString& atUtc) {
    Transaction tx(db_.connection());
    // The unique index would refuse a second open shift as well; asking first gives the user a
    // proper message in place of a database error.
    if (openShift(pointOfSaleId))
        throw AppError(Messages::text("shift_open_already"));
    // All floats are checked before the first row is written. Zero is accepted.
    for (const auto& [currency, amount] : floats)
        if (amount < 0)
            throw AppError(Messages::text("shift_float_negative"));
    Statement s(db_.connection().handle(),
                QStringLiteral("INSERT INTO Shift (PointOfSaleId, StoreId, EmployeeUserId, "
                               "EmployeeName, OpenedAtUtc) VALUES (?1, ?2, ?3, ?4, ?5)"));
    s.bind(1, pointOfSaleId);
    s.bind(2, storeId);
    s.bind(3, userId);
    s.bind(4, employeeName);
    s.bind(5, atUtc);
    s.execute();
    ShiftInfo info;
    // Must be read before the floats are inserted, since each of those inserts changes
    // last_insert_rowid. It equals Shift.Id because an INTEGER PRIMARY KEY is the rowid.
    info.id = db_.connection().queryInt(QStringLiteral("SELECT last_insert_rowid()"));
    info.pointOfSaleId = pointOfSaleId;
    info.storeId = storeId;
    info.employeeUserId = userId;
    info.employeeName = employeeName;
    info.openedAtUtc = atUtc;
    info.floats = floats;
    Statement f(db_.connection().handle(),
                QStringLiteral("INSERT INTO ShiftFloat (ShiftId, CurrencyId, AmountMinor) "
                               "VALUES (?1, ?2, ?3)"));
    // The map holds a currency once, so the (ShiftId, CurrencyId) key cannot clash.
    for (const auto& [currency, amount] : floats) {
        f.bind(1, info.id);
        f.bind(2, currency);
        f.bind(3, amount);
        f.execute();
    }
    tx.commit();
    return info;
}

// Opens no transaction of its own: the caller holds the one that also writes the invoice and
// journal row, so that the sale and its shift facts are kept or dropped together. A second call
// with the same ClientSideGuid fails on the primary key.
void Shifts::recordSale(const QString& clientSideGuid, std::int64_t pointOfSaleId,
                        const QString& savedAtUtc, const ShiftSaleEntry& e) {
    // The shift is looked up inside the INSERT. With no open shift the subquery gives NULL: the
    // sale is still kept and shows in history, but no shift's report counts it.
    Statement s(db_.connection().handle(),
                QStringLiteral(
                    "INSERT INTO ShiftSale (ClientSideGuid, ShiftId, PointOfSaleId, SavedAtUtc, "
                    "CurrencyId, TotalMinor, CashInMinor, Method, MethodName, FeeMinor, "
                    "CustomerName, LineCount, SearchText) VALUES (?1, (SELECT Id FROM Shift "
                    "WHERE PointOfSaleId = ?2 AND ClosedAtUtc IS NULL), ?2, ?3, ?4, ?5, ?6, ?7, "
                    "?8, ?9, ?10, ?11, ?12)"));
    s.bind(1, clientSideGuid);
    s.bind(2, pointOfSaleId);
    s.bind(3, savedAtUtc);
    s.bind(4, e.currencyId);
    s.bind(5, e.totalMinor);
    s.bind(6, e.cashInMinor);
    s.bind(7, e.method);
    s.bind(8, e.methodName);
    s.bind(9, e.feeMinor);
    s.bind(10, e.customerName);
    s.bind(11, e.lineCount);
    // Stored in lower case, so whoever matches against it must lower the search words too.
    s.bind(12, e.searchText.toLower());
    s.execute();
}

// An unknown guid deletes nothing and is no error. A stored Z keeps its figures, but calling
// report again for that shift would no longer count the sale.
void Shifts::forgetSale(const QString& clientSideGuid) {
    Statement s(db_.connection().handle(),
                QStringLiteral("DELETE FROM ShiftSale WHERE ClientSideGuid = ?1"));
    s.bind(1, clientSideGuid);
    s.execute();
}

// Works for open and closed shifts alike, always from the rows as they are now, so the result can
// change as sales are sent, refused or forgotten. The counted, difference and note fields are left
// for close to fill.
ShiftReport Shifts::report(std::int64_t shiftId) {
    Connection& c = db_.connection();
    Transaction tx(c);  // one consistent reading
    ShiftReport r;
    {
        Statement s(c.handle(), kShiftColumns + QStringLiteral("WHERE Id = ?1"));
        s.bind(1, shiftId);
        // This is what makes an unknown id fail; a known shift without sales gives a report with
        // only its floats.
        if (!s.step()) throw AppError(Messages::text("shift_not_found").arg(shiftId));
        r.shift = readShift(s);
    }
    readFloats(c, r.shift);
    // Floats go in first, so a currency with a float but no sales still appears, with the float as
    // its expected cash.
    for (const auto& [currency, amount] : r.shift.floats)
        figuresOf(r.currencies, currency).floatMinor = amount;

    // Every sum is over whole numbers in SQLite's 64-bit integers: exact.
    Statement s(c.handle(),
                QStringLiteral("SELECT s.CurrencyId, s.Method, MAX(s.MethodName), %1 AS State, "
                               "COUNT(*), SUM(s.TotalMinor), SUM(s.CashInMinor), SUM(s.FeeMinor) "
                               "FROM ShiftSale s "
                               "LEFT JOIN PointOfSaleInvoice i ON i.ClientSideGuid = s.ClientSideGuid "
                               "LEFT JOIN SaleJournal j ON j.ClientSideGuid = s.ClientSideGuid "
                               "WHERE s.ShiftId = ?1 GROUP BY s.CurrencyId, s.Method, State")
                    .arg(kStateSql));
    s.bind(1, shiftId);
    // There is one row per currency, method and state, so the same method can arrive in up to
    // three rows; that is why everything below adds and nothing assigns. The method name is the
    // greatest one in its group, as sales of one method may carry different names.
    while (s.step()) {
        std::int64_t currency = 0, state = 0, count = 0, total = 0, cashIn = 0, fees = 0;
        QString method, name;
        s.read(0, currency);
        s.read(1, method);
        s.read(2, name);
        s.read(3, state);
        s.read(4, count);
        s.read(5, total);
        s.read(6, cashIn);
        s.read(7, fees);
        CurrencyFigures& f = figuresOf(r.currencies, currency);
        // Pending and refused sales are part of the totals, not beside them. Three cash sales of
        // 1000, one of them refused, give salesCount 3, cashCount 3, refusedCount 1 and
        // refusedMinor 1000.
        f.salesCount += count;
        if (state == 1) {
            f.pendingCount += count;
            f.pendingMinor += total;
        } else if (state == 2) {
            f.refusedCount += count;
            f.refusedMinor += total;
        }
        // Cash sales count by the cash taken in, not by the sale's total.
        if (method == ShiftSaleEntry::kCash) {
            f.cashCount += count;
            f.cashMinor += cashIn;
        } else if (method == ShiftSaleEntry::kDebit) {
            // A debit sale is split in two: its full total goes to debitMinor, and the cash paid
            // with it goes to debitCashInMinor, which counts towards the drawer.
            f.debitCount += count;
            f.debitMinor += total;
            f.debitCashInMinor += cashIn;
        } else {
            // Any other method gets its own entry, found by its code and not by its name. The name
            // kept is that of the first row met.
            auto it = std::find_if(f.methods.begin(), f.methods.end(),
                                   [&](const MethodFigures& m) { return m.method == method; });
            if (it == f.methods.end()) {
                f.methods.push_back({method, name, 0, 0, 0});
                it = f.methods.end() - 1;
            }
            it->count += count;
            // The fee is taken out of the total: 10000 with a fee of 250 adds 9750 here and 250 to
            // the fees. Cash-in is not used for these methods, so they leave the expected cash
            // alone.
            it->amountMinor += total - fees;
            it->feesMinor += fees;
        }
    }
    for (auto& f : r.currencies) {
        // Entries were added in the order the query gave them; sorting by code makes the order the
        // same in every report and in the stored Z.
        std::sort(f.methods.begin(), f.methods.end(),
                  [](const MethodFigures& a, const MethodFigures& b) { return a.method < b.method; });
        // Computed once all rows are added up. A float of 5000, cash of 12000 and 1500 paid in on
        // debit sales make 18500.
        f.expectedCashMinor = f.floatMinor + f.cashMinor + f.debitCashInMinor;
    }

    // Lists the sales behind the pending and refused figures, by the same state rule. The rowid
    // settles the order of sales saved at the same time, and a sale with no journal row gets an
    // empty reason.
    Statement u(c.handle(),
                QStringLiteral("SELECT s.ClientSideGuid, s.SavedAtUtc, s.CurrencyId, s.TotalMinor, "
                               "%1 AS State, IFNULL(j.Reason, '') FROM ShiftSale s "
                               "LEFT JOIN PointOfSaleInvoice i ON i.ClientSideGuid = s.ClientSideGuid "
                               "LEFT JOIN SaleJournal j ON j.ClientSideGuid = s.ClientSideGuid "
                               "WHERE s.ShiftId = ?1 AND State <> 0 ORDER BY s.SavedAtUtc, s.rowid")
                    .arg(kStateSql));
    u.bind(1, shiftId);
    while (u.step()) {
        UnsettledSale sale;
        std::int64_t state = 0;
        u.read(0, sale.clientSideGuid);
        u.read(1, sale.savedAtUtc);
        u.read(2, sale.currencyId);
        u.read(3, sale.totalMinor);
        u.read(4, state);
        u.read(5, sale.reason);
        // State 0 is filtered out by the query, so what is not refused is waiting.
        sale.refused = state == 2;
        r.unsettled.push_back(std::move(sale));
    }
    tx.commit();
    return r;
}

// Closes a shift for good and returns its Z. The checks come first, then the number is drawn, the
// Z stored and the shift marked closed, all in one transaction: if any step throws, nothing is
// committed, the shift stays open and the number is not used up.
ZReport Shifts::close(std::int64_t shiftId, const std::map<std::int64_t, DrawerCount>& counted,
                      std::int64_t userId, const QString& userName, const QString& atUtc) {
    Connection& c = db_.connection();
    Transaction tx(c);
    ZReport z;
    // Read inside the closing transaction, so the figures stored belong to the same moment as the
    // closing. It also throws for an unknown shift.
    z.report = report(shiftId);
    // Refers into z.report.shift, which stays in place while currencies are inserted below.
    const ShiftInfo& shift = z.report.shift;
    {
        Statement open(c.handle(),
                       QStringLiteral("SELECT COUNT(*) FROM Shift WHERE Id = ?1 AND ClosedAtUtc IS NULL"));
        open.bind(1, shiftId);
        open.step();
        std::int64_t n = 0;
        open.read(0, n);
        // The report has already proved that the shift exists, so a count of 0 can only mean that
        // it is closed.
        if (n == 0) throw AppError(Messages::text("shift_closed_already").arg(shiftId));
    }
    // A currency counted but never sold nor floated still shows.
    for (const auto& [currency, count] : counted) figuresOf(z.report.currencies, currency);
    // Every insertion into the vector is done by now, which matters because one made during this
    // loop would invalidate it.
    for (auto& f : z.report.currencies) {
        const auto it = counted.find(f.currencyId);
        // A currency that nobody counted is judged by a default DrawerCount, so it too can show a
        // difference and need a note.
        const DrawerCount count = it == counted.end() ? DrawerCount{} : it->second;
        if (count.countedMinor < 0)
            throw AppError(Messages::text("shift_count_negative"));
        f.countedMinor = count.countedMinor;
        // Negative when money is short: 18300 counted against 18500 expected gives -200. A surplus
        // is positive.
        f.differenceMinor = count.countedMinor - f.expectedCashMinor;
        f.note = count.note.trimmed();
        // The note was trimmed first, so blanks alone do not pass. A drawer that agrees needs
        // none.
        if (f.differenceMinor != 0 && f.note.isEmpty())
            throw AppError(Messages::text("shift_note_needed").arg(f.currencyId));
    }

    // Makes the counter at 0 for the first close of this point of sale, so its first Z gets number
    // 1. Later closes find the row and leave it as it is.
    c.exec(QStringLiteral("INSERT INTO ZCounter (PointOfSaleId, LastNumber) VALUES (%1, 0) "
                          "ON CONFLICT (PointOfSaleId) DO NOTHING")
               .arg(shift.pointOfSaleId));
    c.exec(QStringLiteral("UPDATE ZCounter SET LastNumber = LastNumber + 1 WHERE PointOfSaleId = %1")
               .arg(shift.pointOfSaleId));
    z.pointOfSaleId = shift.pointOfSaleId;
    // Read back in the same transaction, so it is the number just drawn; the ZReport_Number
    // trigger accepts no other.
    z.number = c.queryInt(QStringLiteral("SELECT LastNumber FROM ZCounter WHERE PointOfSaleId = %1")
                              .arg(shift.pointOfSaleId));
    z.closedAtUtc = atUtc;
    z.closedByUserId = userId;
    z.closedByName = userName;

    // The body is the whole of `z`, so number, time and closer must be set before toJson is
    // called. ShiftId is UNIQUE in this table, which rules out a second Z for one shift.
    Statement insert(c.handle(),
                     QStringLiteral("INSERT INTO ZReport (PointOfSaleId, Number, ShiftId, "
                                    "ClosedAtUtc, Body) VALUES (?1, ?2, ?3, ?4, ?5)"));
    insert.bind(1, z.pointOfSaleId);
    insert.bind(2, z.number);
    insert.bind(3, shiftId);
    insert.bind(4, atUtc);
    insert.bind(5, QString::fromUtf8(QJsonDocument(z.toJson()).toJson(QJsonDocument::Compact)));
    insert.execute();
    // Has to be the last write to the shift, with time and number in one UPDATE: once ClosedAtUtc
    // is set, the trigger refuses further changes. It also takes the row out of the Shift_Open
    // index, so the next shift can open.
    Statement closing(c.handle(), QStringLiteral("UPDATE Shift SET ClosedAtUtc = ?1, ZNumber = ?2 "
                                                 "WHERE Id = ?3"));
    closing.bind(1, atUtc);
    closing.bind(2, z.number);
    closing.bind(3, shiftId);
    closing.execute();
    tx.commit();
    return z;
}

// Newest first, each rebuilt from its stored body, so later changes to the sales do not show.
// Empty when the point of sale has closed no shift.
std::vector<ZReport> Shifts::zReports(std::int64_t pointOfSaleId) {
    std::vector<ZReport> out;
    Statement s(db_.connection().handle(),
                QStringLiteral("SELECT Body FROM ZReport WHERE PointOfSaleId = ?1 ORDER BY Number DESC"));
    s.bind(1, pointOfSaleId);
    while (s.step()) {
        QString body;
        s.read(0, body);
        out.push_back(ZReport::fromJson(QJsonDocument::fromJson(body.toUtf8()).object()));
    }
    return out;
}

// Numbers run separately for each point of sale, so both values are needed to name a Z.
std::optional<ZReport> Shifts::zReport(std::int64_t pointOfSaleId, std::int64_t number) {
    Statement s(db_.connection().handle(),
                QStringLiteral("SELECT Body FROM ZReport WHERE PointOfSaleId = ?1 AND Number = ?2"));
    s.bind(1, pointOfSaleId);
    s.bind(2, number);
    if (!s.step()) return std::nullopt;
    QString body;
    s.read(0, body);
    return ZReport::fromJson(QJsonDocument::fromJson(body.toUtf8()).object());
}

// Returns one page, newest first, of sales with fromUtc <= SavedAtUtc < toUtc, in any shift or
// none. Times are compared as text, so the bounds must be written in the same format as the saved
// times. For the next page, `after` takes the savedAtUtc and rowid of the last sale received.
std::vector<HistorySale> Shifts::history(std::int64_t pointOfSaleId, const QString& fromUtc,
                                         const QString& toUtc, int limit,
                                         const std::optional<HistoryCursor>& after) {
    // The index on (PointOfSaleId, SavedAtUtc) holds the rowid last: it gives
    // this order as it is, so a page reads only its own rows.
    Statement s(db_.connection().handle(),
                QStringLiteral("SELECT s.ClientSideGuid, IFNULL(i.Id, 0), s.SavedAtUtc, "
                               "s.CustomerName, s.LineCount, s.TotalMinor, s.CurrencyId, s.Method, "
                               "s.MethodName, %1 AS State, IFNULL(j.Reason, ''), s.SearchText, s.rowid "
                               "FROM ShiftSale s "
                               "LEFT JOIN PointOfSaleInvoice i ON i.ClientSideGuid = s.ClientSideGuid "
                               "LEFT JOIN SaleJournal j ON j.ClientSideGuid = s.ClientSideGuid "
                               "WHERE s.PointOfSaleId = ?1 AND s.SavedAtUtc >= ?2 AND s.SavedAtUtc < ?3 %2"
                               "ORDER BY s.SavedAtUtc DESC, s.rowid DESC LIMIT ?4")
                    .arg(kStateSql,
                         after ? QStringLiteral("AND (s.SavedAtUtc < ?5 OR (s.SavedAtUtc = ?5 AND s.rowid < ?6)) ")
                               : QString()));
    s.bind(1, pointOfSaleId);
    s.bind(2, fromUtc);
    s.bind(3, toUtc);
    // SQLite takes a negative limit as no limit.
    s.bind(4, std::int64_t(limit));
    // ?5 and ?6 are in the SQL only when there is a cursor, so they are bound only then. The rowid
    // matters where a page ends among sales of the same time: after rowid 41 the next page goes on
    // with 40 and below at that time, then with earlier times, neither skipping nor repeating a
    // sale.
    if (after) {
        s.bind(5, after->savedAtUtc);
        s.bind(6, after->rowid);
    }
    std::vector<HistorySale> out;
    while (s.step()) {
        HistorySale h;
        std::int64_t state = 0;
        s.read(0, h.clientSideGuid);
        s.read(1, h.serverId);
        s.read(2, h.savedAtUtc);
        s.read(3, h.customerName);
        s.read(4, h.lineCount);
        s.read(5, h.totalMinor);
        s.read(6, h.currencyId);
        s.read(7, h.method);
        s.read(8, h.methodName);
        s.read(9, state);
        s.read(10, h.reason);
        s.read(11, h.searchText);
        s.read(12, h.rowid);
        // The numbers in kStateSql must therefore agree with the state constants of HistorySale.
        h.state = static_cast<int>(state);
        // Until the server has taken a sale, its invoice Id is not the server's, so it is not
        // passed on. A sent sale whose invoice is gone also has 0, from the IFNULL in the query.
        if (h.state != HistorySale::Sent) h.serverId = 0;
        out.push_back(std::move(h));
    }
    return out;
}

// Drops the facts of sales in closed shifts and in no shift, and keeps those of open shifts, which
// still need them for their Z. NULL is tested separately because NULL NOT IN a non-empty list is
// not true, so such rows would stay while a shift is open. Shifts, counters and Z reports are not
// touched.
void Shifts::signOut() {
    db_.connection().exec(QStringLiteral(
        "DELETE FROM ShiftSale WHERE ShiftId IS NULL OR ShiftId NOT IN "
        "(SELECT Id FROM Shift WHERE ClosedAtUtc IS NULL)"));
}

// ---------------------------------------------------------------- JSON form

namespace {

// The cast picks QJsonValue's integer constructor, which keeps all 64 bits; as a double, an amount
// above 2^53 could be rounded.
QJsonValue whole(std::int64_t v) {
    return QJsonValue(static_cast<qint64>(v));
}
// A missing key, or a value that is not a whole number, gives 0.
std::int64_t integer(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toInteger();
}
// A missing key or a value that is not text gives an empty string.
QString text(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toString();
}

}  // namespace

// This is the stored form of a Z, and the triggers allow no rewriting of old ones. Renaming a key
// here or in fromJson would make reports already kept read back as 0 or empty for that field, so
// the two must change together and still accept the old keys.
QJsonObject ZReport::toJson() const {
    const ShiftInfo& s = report.shift;
    QJsonObject floats;
    // JSON object keys are text, so currency 7 is stored under "7" and turned back into a number
    // by fromJson.
    for (const auto& [currency, amount] : s.floats) floats.insert(QString::number(currency), whole(amount));
    QJsonArray currencies;
    for (const auto& f : report.currencies) {
        QJsonArray methods;
        for (const auto& m : f.methods)
            methods.append(QJsonObject{{"method", m.method},
                                       {"name", m.name},
                                       {"count", whole(m.count)},
                                       {"amount", whole(m.amountMinor)},
                                       {"fees", whole(m.feesMinor)}});
        QJsonObject o{{"currency", whole(f.currencyId)},
                      {"float", whole(f.floatMinor)},
                      {"cashCount", whole(f.cashCount)},
                      {"cash", whole(f.cashMinor)},
                      {"debitCount", whole(f.debitCount)},
                      {"debit", whole(f.debitMinor)},
                      {"debitCashIn", whole(f.debitCashInMinor)},
                      {"methods", methods},
                      {"expected", whole(f.expectedCashMinor)},
                      {"sales", whole(f.salesCount)},
                      {"pendingCount", whole(f.pendingCount)},
                      {"pending", whole(f.pendingMinor)},
                      {"refusedCount", whole(f.refusedCount)},
                      {"refused", whole(f.refusedMinor)},
                      {"difference", whole(f.differenceMinor)},
                      {"note", f.note}};
        // Written only when there is a count, so that no count and a count of 0 stay different
        // when read back.
        if (f.countedMinor) o.insert("counted", whole(*f.countedMinor));
        currencies.append(o);
    }
    QJsonArray unsettled;
    for (const auto& u : report.unsettled)
        unsettled.append(QJsonObject{{"guid", u.clientSideGuid},
                                     {"savedAt", u.savedAtUtc},
                                     {"currency", whole(u.currencyId)},
                                     {"total", whole(u.totalMinor)},
                                     {"refused", u.refused},
                                     {"reason", u.reason}});
    return QJsonObject{{"pointOfSale", whole(pointOfSaleId)},
                       {"number", whole(number)},
                       {"closedAt", closedAtUtc},
                       {"closedBy", whole(closedByUserId)},
                       {"closedByName", closedByName},
                       {"shift", whole(s.id)},
                       {"store", whole(s.storeId)},
                       {"openedBy", whole(s.employeeUserId)},
                       {"openedByName", s.employeeName},
                       {"openedAt", s.openedAtUtc},
                       {"floats", floats},
                       {"currencies", currencies},
                       {"unsettled", unsettled}};
}

// Takes the figures as stored; expected cash and differences are not worked out again. It does not
// fail on missing keys: they read as 0, empty text or empty lists, and a body that is not a JSON
// object gives an empty report.
ZReport ZReport::fromJson(const QJsonObject& o) {
    ZReport z;
    z.pointOfSaleId = integer(o, "pointOfSale");
    z.number = integer(o, "number");
    z.closedAtUtc = text(o, "closedAt");
    z.closedByUserId = integer(o, "closedBy");
    z.closedByName = text(o, "closedByName");
    ShiftInfo& s = z.report.shift;
    s.id = integer(o, "shift");
    // The point of sale is stored once for both the Z and its shift.
    s.pointOfSaleId = z.pointOfSaleId;
    s.storeId = integer(o, "store");
    s.employeeUserId = integer(o, "openedBy");
    s.employeeName = text(o, "openedByName");
    s.openedAtUtc = text(o, "openedAt");
    const QJsonObject floats = o.value("floats").toObject();
    // The JSON object orders its keys as text, with "10" before "2"; the map puts them back in
    // numeric order.
    for (auto it = floats.begin(); it != floats.end(); ++it)
        s.floats[it.key().toLongLong()] = it.value().toInteger();
    // Array order is kept, so the currencies stay sorted by id as they were when the Z was made.
    for (const auto& v : o.value("currencies").toArray()) {
        const QJsonObject c = v.toObject();
        CurrencyFigures f;
        f.currencyId = integer(c, "currency");
        f.floatMinor = integer(c, "float");
        f.cashCount = integer(c, "cashCount");
        f.cashMinor = integer(c, "cash");
        f.debitCount = integer(c, "debitCount");
        f.debitMinor = integer(c, "debit");
        f.debitCashInMinor = integer(c, "debitCashIn");
        for (const auto& mv : c.value("methods").toArray()) {
            const QJsonObject m = mv.toObject();
            // Filled by position: the values must follow the field order of MethodFigures, and
            // swapping two of the three integers would still compile.
            f.methods.push_back({text(m, "method"), text(m, "name"), integer(m, "count"),
                                 integer(m, "amount"), integer(m, "fees")});
        }
        f.expectedCashMinor = integer(c, "expected");
        f.salesCount = integer(c, "sales");
        f.pendingCount = integer(c, "pendingCount");
        f.pendingMinor = integer(c, "pending");
        f.refusedCount = integer(c, "refusedCount");
        f.refusedMinor = integer(c, "refused");
        // Tests for the key itself, because integer() would turn a missing count into 0.
        if (c.contains("counted")) f.countedMinor = integer(c, "counted");
        f.differenceMinor = integer(c, "difference");
        f.note = text(c, "note");
        z.report.currencies.push_back(std::move(f));
    }
    for (const auto& v : o.value("unsettled").toArray()) {
        const QJsonObject u = v.toObject();
        // Also filled by position, in the field order of UnsettledSale. The state is as it was at
        // closing, even if the sale has been sent since.
        z.report.unsettled.push_back({text(u, "guid"), text(u, "savedAt"), integer(u, "currency"),
                                      integer(u, "total"), u.value("refused").toBool(),
                                      text(u, "reason")});
    }
    return z;
}

}  // namespace zeltra
