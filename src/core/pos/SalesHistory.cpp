#include "pos/SalesHistory.h"

#include "i18n/Messages.h"
#include "pos/Money.h"

#include <QDateTime>
#include <QTimeZone>

namespace zeltra {

SalesHistoryBloc::SalesHistoryBloc(QObject* parent) : ListBloc(false, Delivery::Queued, parent) {}

bool SalesHistoryBloc::matches(const SaleHistoryRow& row, const QString& text) {
    return row.search.contains(text);
}

std::vector<SaleHistoryRow> SalesHistoryBloc::readRows(MyAppDatabase& db, std::int64_t pointOfSaleId,
                                                       QDate from, QDate to) {
    // The local days as UTC times, as the sales' times are kept.
    const auto utc = [](QDate day) {
        return QDateTime(day, QTime(0, 0)).toUTC().toString(Qt::ISODate);
    };
    const auto sales = Shifts(db).history(pointOfSaleId, utc(from), utc(to.addDays(1)));
    std::vector<StoreCurrencyMapping> records;
    if (!sales.empty())
        for (const auto& pos : db.pointOfSaleDao().findAllPointOfSales())
            if (pos.Id == pointOfSaleId)
                records = db.storeCurrencyMappingDao().findAllCurrencies(pos.StoreId);
    const QString pending = Messages::text("history_pending");
    const QString cash = Messages::text("history_cash");
    const QString debit = Messages::text("history_debit");
    const bool oneDay = from == to;
    std::vector<SaleHistoryRow> rows;
    rows.reserve(sales.size());
    std::int64_t lastCurrency = -1;
    CurrencyFormat currency;
    for (const auto& s : sales) {
        if (s.currencyId != lastCurrency) {
            currency = CurrencyFormat::find(records, s.currencyId);
            lastCurrency = s.currencyId;
        }
        SaleHistoryRow r;
        r.clientSideGuid = s.clientSideGuid;
        r.serverId = s.serverId;
        r.number = s.serverId > 0 ? QString::number(s.serverId) : pending;
        const QDateTime at = QDateTime::fromString(s.savedAtUtc, Qt::ISODate).toLocalTime();
        r.time = at.toString(oneDay ? QStringLiteral("HH:mm") : QStringLiteral("yyyy-MM-dd HH:mm"));
        r.customerName = s.customerName;
        r.lineCount = s.lineCount;
        r.totalText = minorText(s.totalMinor, currency);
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
    return rows;
}

void SalesHistoryBloc::setPointOfSaleId(qint64 id) {
    if (pointOfSaleId_ == id) return;
    pointOfSaleId_ = id;
    Q_EMIT rangeChanged();
    getList();
}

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

ListBloc::WorkerRead SalesHistoryBloc::workerRead() {
    return [pos = pointOfSaleId_, from = from_, to = to_](MyAppDatabase& db)
               -> std::function<void(ListBloc&)> {
        auto rows = makeSnapshot(readRows(db, pos, from, to));
        return [rows](ListBloc& bloc) {
            auto& self = static_cast<SalesHistoryBloc&>(bloc);
            self.model.setRows(rows);
            self.shown.setText(self.search_);
        };
    };
}

}  // namespace zeltra
