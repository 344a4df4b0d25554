/*
 * Reads the sales of one point of sale from the database and feeds them to a filtered list model
 * in two steps, the newest hundred first and the older ones after. Each change of the range or the
 * point of sale starts a new read with a higher generation number, and results that come back with
 * an older number are dropped. Searching reads nothing: it only filters the rows already held, on
 * a text prepared for each row as it was read. Database work is handed over as functions that
 * carry copies of what they need, and the bloc's own state changes only once their results are
 * back. Opening a sale and marking a refused one for sending follow the same path.
 */
#include "pos/SalesHistory.h"

#include "i18n/Messages.h"
#include "pos/Money.h"
#include "db/OpenDatabase.h"
#include "db/SaleJournal.h"
#include "foundation/Contexts.h"
#include "foundation/Engine.h"
#include "foundation/Error.h"
#include "foundation/Toast.h"
#include "pos/PointOfSaleInvoiceRequest.h"

#include <QPointer>

#include <QDateTime>
#include <QTimeZone>

namespace zeltra {

SalesHistoryBloc::SalesHistoryBloc(QObject* parent) : ListBloc(false, Delivery::Queued, parent) {}

// The comparison is case-sensitive, so it relies on changeSearch having lowered the text. An empty
// text is contained in every row and so shows them all.
bool SalesHistoryBloc::matches(const SaleHistoryRow& row, const QString& text) {
    return row.search.contains(text);
}

namespace {

// "HH:mm" or "yyyy-MM-dd HH:mm" of a UTC time text, in local time. Written
// by hand: 100,000 rows through QDateTime's parser and time zone cost
// seconds; the local offset is asked once per hour of the range.
class LocalTimes {
public:
    explicit LocalTimes(bool withDate) : withDate_(withDate) {}
    // Works by fixed character positions and expects digits there; the seconds of the text are
    // ignored. With an offset of +3 hours, "2026-12-18T22:30:00Z" becomes 25:30 counted from the
    // 18th, which the divisions below turn into 01:30 on the 19th.
    QString operator()(const QString& utc) {
        // "2026-12-18T06:05:00Z"
        if (utc.size() < 19) return utc;
        const auto digits = [&](int at, int n) {
            int v = 0;
            for (int i = 0; i < n; ++i) v = v * 10 + (utc[at + i].unicode() - '0');
            return v;
        };
        const QDate day(digits(0, 4), digits(5, 2), digits(8, 2));
        // Hours counted from Julian day 0, so the key differs for the same hour on different days.
        // Rows come sorted by time, which puts sales of one hour next to each other and lets them
        // share one offset lookup.
        const qint64 hourKey = day.toJulianDay() * 24 + digits(11, 2);
        if (hourKey != lastHour_) {
            lastHour_ = hourKey;
            offset_ = QDateTime(day, QTime(digits(11, 2), 0), Qt::UTC).toLocalTime().offsetFromUtc();
        }
        const qint64 seconds = hourKey * 3600 + digits(14, 2) * 60 + offset_;
        const qint64 minutes = seconds / 60;
        // The whole days in the count are multiples of 24 hours and drop out in the remainder,
        // leaving the local hour.
        const int hh = int((minutes / 60) % 24), mm = int(minutes % 60);
        QString out;
        if (withDate_) out = QDate::fromJulianDay(seconds / 86400).toString(Qt::ISODate) + QLatin1Char(' ');
        const char clock[] = {char('0' + hh / 10), char('0' + hh % 10), ':', char('0' + mm / 10),
                              char('0' + mm % 10)};
        out += QLatin1StringView(clock, 5);
        return out;
    }

private:
    bool withDate_;
    // No hour of a present-day date has this key, so the first call always looks the offset up.
    qint64 lastHour_ = -1;
    int offset_ = 0;
};

// Goes from the point of sale to its store, since the currency records belong to the store. An
// unknown id, such as 0 when nothing is chosen, gives an empty list.
std::vector<StoreCurrencyMapping> currenciesOf(MyAppDatabase& db, std::int64_t pointOfSaleId) {
    for (const auto& pos : db.pointOfSaleDao().findAllPointOfSales())
        if (pos.Id == pointOfSaleId) return db.storeCurrencyMappingDao().findAllCurrencies(pos.StoreId);
    return {};
}

}  // namespace

SalesHistoryBloc::Page SalesHistoryBloc::readPage(MyAppDatabase& db, std::int64_t pointOfSaleId,
                                                  QDate from, QDate to, int limit,
                                                  const std::optional<HistoryCursor>& after) {
    // The local days as UTC times, as the sales' times are kept.
    const auto utc = [](QDate day) {
        // Each midnight is converted on its own, so a day on which the clocks change keeps its
        // true length of 23 or 25 hours. At two hours ahead of UTC, the single day 2026-12-18 runs
        // from 2026-12-17T22:00:00Z to 2026-12-18T22:00:00Z.
        return QDateTime(day, QTime(0, 0)).toUTC().toString(Qt::ISODate);
    };
    const auto sales = Shifts(db).history(pointOfSaleId, utc(from), utc(to.addDays(1)), limit, after);
    Page page;
    // A full page means there may be more, not that there is: exactly 100 sales with a limit of
    // 100 still give a cursor, and the next read then comes back empty. The cursor holds the rowid
    // as well as the time, as two sales can share a time. The check for an empty result protects
    // back() when the limit is 0.
    if (limit >= 0 && sales.size() == std::size_t(limit) && !sales.empty())
        page.next = HistoryCursor{sales.back().savedAtUtc, sales.back().rowid};
    const QString pending = Messages::text("history_pending");
    const QString cash = Messages::text("history_cash");
    const QString debit = Messages::text("history_debit");
    // The date is written only when the range covers more than one day.
    LocalTimes local(from != to);
    std::vector<SaleHistoryRow>& rows = page.rows;
    rows.reserve(sales.size());
    for (const auto& s : sales) {
        SaleHistoryRow r;
        r.clientSideGuid = s.clientSideGuid;
        r.serverId = s.serverId;
        // The word for a pending sale is for display only; the search field below leaves the
        // number blank for such a sale.
        r.number = s.serverId > 0 ? QString::number(s.serverId) : pending;
        r.time = local(s.savedAtUtc);
        r.customerName = s.customerName;
        r.lineCount = s.lineCount;
        r.totalMinor = s.totalMinor;
        r.currencyId = s.currencyId;
        // Cash and debit get the catalogue's words; any other method shows its stored name, or its
        // code when it has no name.
        r.methodText = s.method == ShiftSaleEntry::kCash    ? cash
                       : s.method == ShiftSaleEntry::kDebit ? debit
                       : s.methodName.isEmpty()             ? s.method
                                                            : s.methodName;
        r.state = s.state;
        r.reason = s.reason;
        // The number first: a search for it finds it at the start.
        r.search = (s.serverId > 0 ? QString::number(s.serverId) : QString()) + QLatin1Char('\n') +
                   s.searchText;
        rows.push_back(std::move(r));
    }
    return page;
}

// The currency records are replaced together with the rows in workerRead, so both come from the
// same read.
QString SalesHistoryBloc::money(qint64 totalMinor, qint64 currencyId) const {
    return minorText(totalMinor, CurrencyFormat::find(currencies_, currencyId));
}

void SalesHistoryBloc::setPointOfSaleId(qint64 id) {
    if (pointOfSaleId_ == id) return;
    pointOfSaleId_ = id;
    Q_EMIT rangeChanged();
    getList();
}

// Dates given in the wrong order are swapped, and an invalid one leaves the range as it was. The
// same range given again is still read again.
void SalesHistoryBloc::changeRange(QDate from, QDate to) {
    if (!from.isValid() || !to.isValid()) return;
    if (to < from) std::swap(from, to);
    from_ = from;
    to_ = to;
    Q_EMIT rangeChanged();
    getList();
}

void SalesHistoryBloc::changeSearch(const QString& text) {
    const QString lower = text.trimmed().toLower();
    if (lower == search_) return;
    search_ = lower;
    Q_EMIT searchChanged();
    shown.setText(search_);
}

// The outer part copies the range and takes a generation number, the returned function reads from
// the database, and the function that one returns puts the result into the bloc. If read 1 is
// still running when the range changes, read 2 raises the number, and read 1 finds 1 against 2 and
// is dropped.
ListBloc::WorkerRead SalesHistoryBloc::workerRead() {
    const int generation = ++generation_;
    return [pos = pointOfSaleId_, from = from_, to = to_, generation](MyAppDatabase& db)
               -> std::function<void(ListBloc&)> {
        auto page = readPage(db, pos, from, to, kFirstPage);
        auto rows = makeSnapshot(std::move(page.rows));
        auto currencies = currenciesOf(db, pos);
        return [rows, currencies, next = page.next, generation](ListBloc& bloc) {
            auto& self = static_cast<SalesHistoryBloc&>(bloc);
            if (generation != self.generation_) return;  // a newer read is under way
            self.currencies_ = currencies;
            self.model.setRows(rows);
            self.shown.setText(self.search_);
            // Started only after the first page is in the model, so the list can be used while the
            // older sales load. Nobody awaits this task, so readRest handles its own errors.
            if (next) self.readRest(*next, rows, generation);
        };
    };
}

QCoro::Task<void> SalesHistoryBloc::readRest(HistoryCursor after,
                                             Snapshot<std::vector<SaleHistoryRow>> first,
                                             int generation) {
    // The bloc may be destroyed while the read is awaited; the guarded pointer turns null then and
    // must be checked before any member is used.
    QPointer<SalesHistoryBloc> self(this);
    try {
        auto reading = OpenDatabase::worker().run(
            [pos = pointOfSaleId_, from = from_, to = to_, after](MyAppDatabase& db) {
                return readPage(db, pos, from, to, -1, after).rows;
            });
        std::vector<SaleHistoryRow> rest = co_await reading;
        // With nothing older to add, the model keeps the first page and is spared a reset.
        if (!self || generation != self->generation_ || rest.empty()) co_return;
        std::vector<SaleHistoryRow> all;
        all.reserve(first->size() + rest.size());
        // The first page is copied, not moved, because the model shares that snapshot; the older
        // rows belong to this function alone and can be moved.
        all.insert(all.end(), first->begin(), first->end());
        std::move(rest.begin(), rest.end(), std::back_inserter(all));
        // One reset: the search, if any, filters every row again.
        self->model.setRows(makeSnapshot(std::move(all)));
    } catch (const std::exception& e) {
        // A failure here is only logged, and the first page stays in the list.
        qWarning("the older sales were not read: %s", e.what());
    }
}

QCoro::Task<void> SalesHistoryBloc::showPointOfSaleAsync(QString guid) {
    QPointer<SalesHistoryBloc> self(this);
    const std::int64_t store = Engine::has<IStoreContext>() ? Engine::get<IStoreContext>()->storeId() : 0;
    try {
        auto finding = OpenDatabase::worker().run([guid, store](MyAppDatabase& db) {
            QVariantList choices;
            const auto add = [&choices](const PointOfSale& pos) {
                choices.append(QVariantMap{{QStringLiteral("value"), QVariant::fromValue(pos.Id)},
                                           {QStringLiteral("text"), pos.Name}});
            };
            if (!guid.isEmpty()) {
                if (const auto pos = db.pointOfSaleDao().findAllPointOfSaleByGuid(guid)) add(*pos);
                return choices;
            }
            for (const auto& pos : db.pointOfSaleDao().findAllPointOfSalesByStoreId(store))
                if (!pos.Deleted) add(pos);
            return choices;
        });
        QVariantList choices = co_await finding;
        if (!self) co_return;
        pointsOfSale_ = std::move(choices);
        // The choices are announced before the id is set, so a chooser already holds the entry
        // that becomes selected.
        Q_EMIT pointsOfSaleChanged();
        setPointOfSaleId(pointsOfSale_.isEmpty()
                             ? 0
                             : pointsOfSale_.first().toMap().value(QStringLiteral("value")).toLongLong());
    } catch (const std::exception& e) {
        if (self) ToastHelper::danger(errorText(e));
    }
}

QVariantMap SalesHistoryBloc::invoiceArgs(MyAppDatabase& db, const QString& clientSideGuid) {
    const auto invoice = db.pointOfSaleInvoiceDao().findPointOfSaleInvoiceByClientSideGuid(clientSideGuid);
    // openSaleAsync takes an empty map to mean that the sale is gone, so every sale that is found
    // must give a filled one.
    if (!invoice) return {};
    PointOfSaleInvoiceRequest request;
    request.StoreId = invoice->StoreId;
    request.PointOfSaleId = invoice->PointOfSaleId;
    request.PaymentMethodId = invoice->PaymentMethodId;
    // A sale without a customer is carried as 0, which also skips the name lookup below.
    request.CustomerId = invoice->CustomerId.value_or(0);
    request.CurrencyId = invoice->CurrencyId;
    request.TotalAmount = invoice->TotalAmount;
    request.DiscountAmount = invoice->DiscountAmount;
    request.saleGuid = clientSideGuid;
    request.Items = db.inventoryTransactionDao().findAllInventoryTransactions(clientSideGuid);

    QVariantList products;
    std::vector<std::int64_t> ids;
    for (const auto& t : request.Items) ids.push_back(t.ProductId);
    for (const auto& p : db.productDao().findProductsByIds(ids))
        products.append(QVariantMap{{QStringLiteral("Id"), QVariant::fromValue(p.Id)},
                                    {QStringLiteral("Name"), p.Name}});
    QString customerName;
    if (request.CustomerId > 0)
        if (const auto base = db.baseObjectDao().findBaseObjectById(request.CustomerId))
            customerName = base->Name;
    QString businessName;
    for (const auto& store : db.storeDao().findAllStores())
        if (store.Id == invoice->StoreId)
            if (const auto base = db.baseObjectDao().findBaseObjectByGuid(store.ObjectGuid))
                businessName = base->Name;
    // Sent when the server gave it its number; otherwise waiting (or refused).
    const bool pending = invoice->Id <= 0 || !invoice->Transferred;
    const auto currencies = db.storeCurrencyMappingDao().findAllCurrencies(invoice->StoreId);
    // A sale counts as numbered only when it has a positive Id and is marked Transferred. With Id
    // 12 but not Transferred, pending is true and invoiceId is 0.
    return {
        {QStringLiteral("data"), QVariant::fromValue(request)},
        {QStringLiteral("products"), products},
        {QStringLiteral("businessName"), businessName},
        {QStringLiteral("customerName"), customerName},
        {QStringLiteral("invoiceId"), QVariant::fromValue(static_cast<qint64>(pending ? 0 : invoice->Id))},
        {QStringLiteral("tax"), 0.0},
        {QStringLiteral("discount"), invoice->DiscountAmount},
        {QStringLiteral("pending"), pending},
        {QStringLiteral("currency"), CurrencyFormat::find(currencies, invoice->CurrencyId).toVariant()},
    };
}

QCoro::Task<void> SalesHistoryBloc::openSaleAsync(QString clientSideGuid) {
    QPointer<SalesHistoryBloc> self(this);
    try {
        auto reading = OpenDatabase::worker().run(
            [clientSideGuid](MyAppDatabase& db) { return invoiceArgs(db, clientSideGuid); });
        const QVariantMap args = co_await reading;
        if (!self) co_return;
        if (args.isEmpty())
            ToastHelper::warning(Messages::text("history_sale_gone"));
        else
            Q_EMIT self->invoiceReady(args);
    } catch (const std::exception& e) {
        if (self) ToastHelper::danger(errorText(e));
    }
}

QCoro::Task<void> SalesHistoryBloc::sendAgainAsync(QString clientSideGuid) {
    QPointer<SalesHistoryBloc> self(this);
    try {
        auto marking = OpenDatabase::worker().run(
            [clientSideGuid](MyAppDatabase& db) { SaleJournal(db).sendAgain(clientSideGuid); });
        co_await marking;
        // Confirms only that the mark was stored; the sale itself goes with a later upload.
        if (self) ToastHelper::success(Messages::text("history_sent_again"));
    } catch (const std::exception& e) {
        if (self) ToastHelper::danger(errorText(e));
    }
    // Outside the try block, so the rows are read again after a failure too and show the state the
    // database really holds.
    if (self) self->getList();
}

}  // namespace zeltra
