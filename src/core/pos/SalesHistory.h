#pragma once

// The sales made on one point of sale, newest first, over a range of days
// (today by default), as the history list shows them: number (the server's
// invoice id, or pending), time, customer, line count, total in its currency,
// payment method and state (sent, waiting to be sent, refused with the
// server's reason). A search text finds a sale by its number, its customer's
// name, or a product's name or barcode (any letter case).

#include "business/framework/FilteredListBloc.h"
#include "business/framework/RowFilterModel.h"
#include "db/Shifts.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QVariantMap>

#include <optional>

namespace zeltra {

// The total stays a number in its currency's smallest unit: the list writes
// it (SalesHistoryBloc::money) for the rows it shows, not for every row read.
#define ZELTRA_ROW_SaleHistoryRow(F)                                                          \
    F(QString, clientSideGuid) F(qint64, serverId) F(QString, number) F(QString, time)        \
        F(QString, customerName) F(qint64, lineCount) F(qint64, totalMinor) F(qint64, currencyId) \
            F(QString, methodText) F(int, state) F(QString, reason) F(QString, search)
struct SaleHistoryRow {
    ZELTRA_ROW(SaleHistoryRow)
};

class SalesHistoryBloc : public ListBloc {
    Q_OBJECT
    Q_PROPERTY(qint64 pointOfSaleId READ pointOfSaleId WRITE setPointOfSaleId NOTIFY rangeChanged)
    Q_PROPERTY(QDate from READ from NOTIFY rangeChanged)
    Q_PROPERTY(QDate to READ to NOTIFY rangeChanged)
    Q_PROPERTY(QString search READ search NOTIFY searchChanged)
    // The store's points of sale to choose among, [{value: Id, text: Name}]
    // (from the drawer; from a selling screen only its own).
    Q_PROPERTY(QVariantList pointsOfSale READ pointsOfSale NOTIFY pointsOfSaleChanged)
public:
    explicit SalesHistoryBloc(QObject* parent = nullptr);

    // The search text is lower case (the rows' search field is).
    static bool matches(const SaleHistoryRow& row, const QString& text);
    // The rows of the sales of `pointOfSaleId` made on the local days
    // [from, to], newest first (any thread, any connection): at most `limit`
    // (all when negative) after `after`, and where the next page starts
    // when there may be one.
    struct Page {
        std::vector<SaleHistoryRow> rows;
        std::optional<HistoryCursor> next;
    };
    static Page readPage(MyAppDatabase& db, std::int64_t pointOfSaleId, QDate from, QDate to,
                         int limit, const std::optional<HistoryCursor>& after = std::nullopt);
    static std::vector<SaleHistoryRow> readRows(MyAppDatabase& db, std::int64_t pointOfSaleId,
                                                QDate from, QDate to) {
        return readPage(db, pointOfSaleId, from, to, -1).rows;
    }
    // The list opens on this many of the newest sales; the rest follow in
    // one read on the database thread (a till may hold 100,000 sales).
    static constexpr int kFirstPage = 100;

    RowListModel<SaleHistoryRow> model;
    RowFilterModel<SaleHistoryRow, bool (*)(const SaleHistoryRow&, const QString&)> shown{
        &model, &SalesHistoryBloc::matches};

    QAbstractItemModel* rowsModel() override { return &shown; }
    qint64 pointOfSaleId() const { return pointOfSaleId_; }
    void setPointOfSaleId(qint64 id);
    QDate from() const { return from_; }
    QDate to() const { return to_; }
    QString search() const { return search_; }
    QVariantList pointsOfSale() const { return pointsOfSale_; }
    // The days shown (local dates, both included); the rows are read again.
    Q_INVOKABLE void changeRange(QDate from, QDate to);
    Q_INVOKABLE void changeSearch(const QString& text);
    // A total of a row as the store's currency record writes it.
    Q_INVOKABLE QString money(qint64 totalMinor, qint64 currencyId) const;
    // The sales of the point of sale with this ObjectGuid; without one, of
    // the current store's first point of sale, the others offered beside it
    // (the drawer's entry).
    Q_INVOKABLE void showPointOfSale(const QString& guid) { showPointOfSaleAsync(guid); }
    QCoro::Task<void> showPointOfSaleAsync(QString guid);
    // The invoice screen's arguments of a sale as it was made (its lines,
    // sums, customer, currency and the store's name), given by invoiceReady.
    Q_INVOKABLE void openSale(const QString& clientSideGuid) { openSaleAsync(clientSideGuid); }
    QCoro::Task<void> openSaleAsync(QString clientSideGuid);
    // A refused sale goes with the next upload again; the rows are read again.
    Q_INVOKABLE void sendAgain(const QString& clientSideGuid) { sendAgainAsync(clientSideGuid); }
    QCoro::Task<void> sendAgainAsync(QString clientSideGuid);
    // The arguments openSale gives (any thread, any connection); empty when
    // the sale is no longer on this machine.
    static QVariantMap invoiceArgs(MyAppDatabase& db, const QString& clientSideGuid);

Q_SIGNALS:
    void rangeChanged();
    void searchChanged();
    void pointsOfSaleChanged();
    void invoiceReady(const QVariantMap& args);

protected:
    WorkerRead workerRead() override;

private:
    // The sales after the first page, put in the list once read (the
    // search then covers them too).
    QCoro::Task<void> readRest(HistoryCursor after, Snapshot<std::vector<SaleHistoryRow>> first,
                               int generation);

    int generation_ = 0;  // of the reads: a read of an older range is dropped
    qint64 pointOfSaleId_ = 0;
    QDate from_ = QDate::currentDate();
    QDate to_ = QDate::currentDate();
    QString search_;
    std::vector<StoreCurrencyMapping> currencies_;
    QVariantList pointsOfSale_;
};

}  // namespace zeltra
