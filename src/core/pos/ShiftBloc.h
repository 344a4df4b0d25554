#pragma once

// The shift of one point of sale as the selling screen shows it: whether one
// is open and whose it is, the opening float typed per currency of the store,
// the X report of the open shift, the close with the drawer counted per
// currency (a total, or notes and coins counted), and the Z reports made so
// far. The figures and the rules live in Shifts (db/Shifts.h); this object
// reads and writes them on the database thread and writes the amounts in
// each currency's display.

#include "business/framework/RowListModel.h"
#include "db/Shifts.h"
#include "pos/Money.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>

#include <optional>

namespace zeltra {

struct ZReceipt;

// One currency of the store: the amount typed for it (the opening float, or
// the drawer counted at the close), and at the close what was expected and
// the difference, with its note.
#define ZELTRA_ROW_ShiftCurrencyRow(F)                                                            \
    F(qint64, currencyId) F(QString, code) F(QString, amountText) F(qint64, amountMinor)          \
        F(bool, typed) F(QString, expectedText) F(qint64, expectedMinor) F(QString, differenceText) \
            F(qint64, differenceMinor) F(QString, note)
struct ShiftCurrencyRow {
    ZELTRA_ROW(ShiftCurrencyRow)
};

// One line of the X report: a figure of one currency (the currency's first
// line has `heading` set).
#define ZELTRA_ROW_ShiftFigureRow(F) \
    F(QString, currency) F(QString, label) F(QString, value) F(bool, heading) F(bool, strong)
struct ShiftFigureRow {
    ZELTRA_ROW(ShiftFigureRow)
};

// A Z report made: its number, when and by whom it was closed.
#define ZELTRA_ROW_ZReportRow(F) F(qint64, number) F(QString, closedAt) F(QString, closedBy) \
    F(QString, differences)
struct ZReportRow {
    ZELTRA_ROW(ZReportRow)
};

// The notes and coins of a currency a cashier counts, largest first, in its
// smallest unit (YER, SAR and USD; none for a currency not known here).
std::vector<std::int64_t> drawerDenominations(const QString& code);

class ShiftBloc : public QObject {
    Q_OBJECT
    // The point of sale's ObjectGuid, as the selling screen has it.
    Q_PROPERTY(QString guid READ guid WRITE setGuid NOTIFY guidChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // A reading of the file is under way: what is shown may be older.
    Q_PROPERTY(bool reading READ reading NOTIFY readingChanged)
    // A shift of the point of sale is open; `mine` when the signed-in user
    // opened it; otherwise `ownerName` says whose it is.
    Q_PROPERTY(bool hasShift READ hasShift NOTIFY changed)
    Q_PROPERTY(bool mine READ mine NOTIFY changed)
    Q_PROPERTY(QString ownerName READ ownerName NOTIFY changed)
    Q_PROPERTY(QString openedAt READ openedAt NOTIFY changed)
    Q_PROPERTY(QString pointOfSaleName READ pointOfSaleName NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel* currencies READ currencies CONSTANT)
    Q_PROPERTY(QAbstractItemModel* figures READ figures CONSTANT)
    Q_PROPERTY(QAbstractItemModel* zReports READ zReports CONSTANT)
    // Why the close cannot be stored yet ("" when it can): a currency not
    // counted, or a difference without a note.
    Q_PROPERTY(QString closeProblem READ closeProblem NOTIFY countChanged)
    // The number of the Z report the last close made (0 before).
    Q_PROPERTY(qint64 lastZ READ lastZ NOTIFY changed)

public:
    explicit ShiftBloc(QObject* parent = nullptr);

    QString guid() const { return guid_; }
    void setGuid(const QString& guid);
    bool loaded() const { return loaded_; }
    bool busy() const { return busy_; }
    bool reading() const { return readings_ > 0; }
    bool hasShift() const { return shift_.has_value(); }
    bool mine() const;
    QString ownerName() const { return shift_ ? shift_->employeeName : QString(); }
    QString openedAt() const;
    QString pointOfSaleName() const { return posName_; }
    QAbstractItemModel* currencies() { return &currencies_; }
    QAbstractItemModel* figures() { return &figures_; }
    QAbstractItemModel* zReports() { return &zReports_; }
    QString closeProblem() const;
    qint64 lastZ() const { return lastZ_; }
    std::int64_t pointOfSaleId() const { return posId_; }

    // Reads the shift, the store's currencies, the X report and the Z list again.
    Q_INVOKABLE void reload();
    // The amount typed for a currency (a number in its display, e.g. 1500 or
    // 12.50); undefined (not a number) leaves it untyped.
    Q_INVOKABLE void changeAmount(int row, const QVariant& amount);
    // The drawer of a currency counted per note and coin: `counts` pairs the
    // denominations of `denominations(row)` in their order.
    Q_INVOKABLE void changeCounts(int row, const QVariantList& counts);
    Q_INVOKABLE void changeNote(int row, const QString& note);
    // The notes and coins of the row's currency: [{minor, text}], largest first.
    Q_INVOKABLE QVariantList denominations(int row) const;
    // The amounts typed start from nothing (the open and the close dialogs).
    Q_INVOKABLE void clearAmounts();
    // Opens the shift with the floats typed (0 where nothing was typed).
    Q_INVOKABLE void open() { openAsync(); }
    QCoro::Task<bool> openAsync();
    // Closes the open shift with the drawer counted; the Z report is kept
    // and lastZ names it.
    Q_INVOKABLE void close() { closeAsync(); }
    QCoro::Task<bool> closeAsync();
    QCoro::Task<void> reloadAsync();

    // A Z report of this point of sale laid out for printing.
    std::optional<ZReceipt> zReceipt(std::int64_t number) const;

Q_SIGNALS:
    void guidChanged();
    void changed();
    void busyChanged();
    void readingChanged();
    void countChanged();
    // A shift was opened, or closed with the Z report `number`.
    void opened();
    void closed(qint64 number);

private:
    void setBusy(bool busy);
    void showReport(const std::optional<ShiftReport>& report);
    void setAmount(int row, std::optional<std::int64_t> minor);
    CurrencyFormat format(std::int64_t currencyId) const;

    QString guid_;
    std::int64_t posId_ = 0;
    std::int64_t storeId_ = 0;
    QString posName_;
    QString storeName_;
    std::optional<ShiftInfo> shift_;
    std::vector<StoreCurrencyMapping> records_;
    std::vector<ZReport> zs_;
    bool loaded_ = false;
    bool busy_ = false;
    int readings_ = 0;
    qint64 lastZ_ = 0;
    RowListModel<ShiftCurrencyRow> currencies_;
    RowListModel<ShiftFigureRow> figures_;
    RowListModel<ZReportRow> zReports_;
};

}  // namespace zeltra
