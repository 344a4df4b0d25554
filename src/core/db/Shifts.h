#pragma once

// The till's day: shifts of a point of sale, the sales made in each, and the
// numbered Z reports that close them. The ERP server knows nothing of this;
// it lives in the local file, works offline and survives a crash (every step
// is one transaction).
//
//   open      one open shift per point of sale at most (a unique index), with
//             an opening float per currency (0 allowed)
//   sale      SaleJournal::record writes the sale's facts in the same
//             transaction as the sale, tied to the open shift of its point of
//             sale (none when no shift is open)
//   X report  the open shift's figures per currency, read at any time
//   close     the counted drawer per currency; the figures, the counts, the
//             differences and their notes become a Z report numbered per point
//             of sale (1, 2, ...), in the same transaction as the close
//
// Every amount is in the smallest unit of its currency (a whole number), so
// sums over any number of sales are exact. The drawer is expected to hold the
// float, the cash sales and the cash part of debit sales, in each currency.
// A sale the server has not taken yet (pending) or refused after it was made
// was paid all the same: its money is counted, and it is listed apart.
//
// Z reports and the numbers already given are refused any change or removal
// by the file itself (triggers), and so is a closed shift and its floats.
// Sign-out keeps the shifts, their floats and the Z reports (a till's record,
// not an account's) and the sales facts of a shift still open; it drops the
// sales facts of closed shifts, whose figures their Z keeps.

#include <QJsonObject>
#include <QStringList>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace zeltra {

class MyAppDatabase;

// The facts of one sale the shift reports count, in the smallest unit of the
// sale's currency.
struct ShiftSaleEntry {
    static inline const QString kCash = QStringLiteral("cash");
    static inline const QString kDebit = QStringLiteral("debit");

    std::int64_t currencyId = 0;
    std::int64_t totalMinor = 0;   // what the customer owes, fee included
    std::int64_t cashInMinor = 0;  // what went into the drawer
    // kCash, kDebit or a non-cash method's system name.
    QString method = kCash;
    QString methodName;           // the method's name as the cashier saw it
    std::int64_t feeMinor = 0;    // a non-cash method's fee, within the total
    QString customerName;
    std::int64_t lineCount = 0;
    // What a history search finds the sale by besides its number: the
    // customer's name, the products' names and barcodes.
    QString searchText;
};

// One sale of a point of sale's history, as the history list shows it.
struct HistorySale {
    enum State { Sent = 0, Pending = 1, Refused = 2 };
    QString clientSideGuid;
    std::int64_t serverId = 0;  // 0 until the server took it
    QString savedAtUtc;
    QString customerName;
    std::int64_t lineCount = 0;
    std::int64_t totalMinor = 0;
    std::int64_t currencyId = 0;
    QString method;
    QString methodName;
    int state = Sent;
    QString reason;      // the server's, for a refused sale
    QString searchText;  // lower case
    std::int64_t rowid = 0;  // with savedAtUtc, the sale's place in the history
};

// Where a page of the history ends: the next page holds the sales older
// than this one.
struct HistoryCursor {
    QString savedAtUtc;
    std::int64_t rowid = 0;
};

struct ShiftInfo {
    std::int64_t id = 0;
    std::int64_t pointOfSaleId = 0;
    std::int64_t storeId = 0;
    std::int64_t employeeUserId = 0;
    QString employeeName;
    QString openedAtUtc;
    std::map<std::int64_t, std::int64_t> floats;  // currency -> amount
};

struct MethodFigures {
    QString method;
    QString name;
    std::int64_t count = 0;
    std::int64_t amountMinor = 0;  // fees not included
    std::int64_t feesMinor = 0;
    bool operator==(const MethodFigures&) const = default;
};

struct CurrencyFigures {
    std::int64_t currencyId = 0;
    std::int64_t floatMinor = 0;
    std::int64_t cashCount = 0;
    std::int64_t cashMinor = 0;
    std::int64_t debitCount = 0;
    std::int64_t debitMinor = 0;        // the debit sales' totals
    std::int64_t debitCashInMinor = 0;  // of which paid in cash at the till
    std::vector<MethodFigures> methods;  // by system name
    std::int64_t expectedCashMinor = 0;
    std::int64_t salesCount = 0;
    std::int64_t pendingCount = 0;
    std::int64_t pendingMinor = 0;
    std::int64_t refusedCount = 0;
    std::int64_t refusedMinor = 0;
    // Set by the close.
    std::optional<std::int64_t> countedMinor;
    std::int64_t differenceMinor = 0;  // counted - expected
    QString note;
    bool operator==(const CurrencyFigures&) const = default;
};

// A sale the server has not taken: waiting to be sent, or refused.
struct UnsettledSale {
    QString clientSideGuid;
    QString savedAtUtc;
    std::int64_t currencyId = 0;
    std::int64_t totalMinor = 0;
    bool refused = false;
    QString reason;
    bool operator==(const UnsettledSale&) const = default;
};

struct ShiftReport {
    ShiftInfo shift;
    std::vector<CurrencyFigures> currencies;  // by currency id
    std::vector<UnsettledSale> unsettled;     // oldest first
    const CurrencyFigures* currency(std::int64_t id) const;
};

struct ZReport {
    std::int64_t pointOfSaleId = 0;
    std::int64_t number = 0;
    QString closedAtUtc;
    std::int64_t closedByUserId = 0;
    QString closedByName;
    ShiftReport report;

    QJsonObject toJson() const;
    static ZReport fromJson(const QJsonObject& o);
};

// The drawer as counted at the close, per currency.
struct DrawerCount {
    std::int64_t countedMinor = 0;
    QString note;  // required when the count differs from what is expected
};

class Shifts {
public:
    explicit Shifts(MyAppDatabase& db) : db_(db) {}

    // The tables, indexes and triggers, made when a database opens.
    static QStringList createSql();

    std::optional<ShiftInfo> openShift(std::int64_t pointOfSaleId);
    // Throws an AppError when the point of sale has a shift open already.
    ShiftInfo open(std::int64_t pointOfSaleId, std::int64_t storeId, std::int64_t userId,
                   const QString& employeeName, const std::map<std::int64_t, std::int64_t>& floats,
                   const QString& atUtc);

    // The sale's facts, in the caller's transaction (SaleJournal::record).
    void recordSale(const QString& clientSideGuid, std::int64_t pointOfSaleId,
                    const QString& savedAtUtc, const ShiftSaleEntry& entry);
    void forgetSale(const QString& clientSideGuid);

    // The X report of a shift (open or closed), from its sales as they stand.
    ShiftReport report(std::int64_t shiftId);

    // Closes the open shift `shiftId` with the drawer as counted (a currency
    // not counted is counted 0) and keeps its Z report. Throws an AppError
    // naming the currency when a difference has no note, or when the shift
    // is not open.
    ZReport close(std::int64_t shiftId, const std::map<std::int64_t, DrawerCount>& counted,
                  std::int64_t userId, const QString& userName, const QString& atUtc);

    // The Z reports of a point of sale, newest first.
    std::vector<ZReport> zReports(std::int64_t pointOfSaleId);
    std::optional<ZReport> zReport(std::int64_t pointOfSaleId, std::int64_t number);

    // The sales of a point of sale saved in [fromUtc, toUtc) (ISO 8601 UTC
    // texts), newest first: at most `limit` of them (all when negative),
    // after `after` when given (a page read, by the index on the time).
    std::vector<HistorySale> history(std::int64_t pointOfSaleId, const QString& fromUtc,
                                     const QString& toUtc, int limit = -1,
                                     const std::optional<HistoryCursor>& after = std::nullopt);

    // What sign-out drops (see above).
    void signOut();

private:
    MyAppDatabase& db_;
};

}  // namespace zeltra
