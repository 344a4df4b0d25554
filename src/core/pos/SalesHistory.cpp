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

namespace {

// "HH:mm" or "yyyy-MM-dd HH:mm" of a UTC time text, in local time. Written
// by hand: 100,000 rows through QDateTime's parser and time zone cost
// seconds; the local offset is asked once per hour of the range.
class LocalTimes {
public:
    explicit LocalTimes(bool withDate) : withDate_(withDate) {}
    QString operator()(const QString& utc) {
        // "2026-12-18T06:05:00Z"
        if (utc.size() < 19) return utc;
        const auto digits = [&](int at, int n) {
            int v = 0;
            for (int i = 0; i < n; ++i) v = v * 10 + (utc[at + i].unicode() - '0');
            return v;
        };
        const QDate day(digits(0, 4), digits(5, 2), digits(8, 2));
        const qint64 hourKey = day.toJulianDay() * 24 + digits(11, 2);
        if (hourKey != lastHour_) {
            lastHour_ = hourKey;
            offset_ = QDateTime(day, QTime(digits(11, 2), 0), Qt::UTC).toLocalTime().offsetFromUtc();
        }
        const qint64 seconds = hourKey * 3600 + digits(14, 2) * 60 + offset_;
        const qint64 minutes = seconds / 60;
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
    qint64 lastHour_ = -1;
    int offset_ = 0;
};

std::vector<StoreCurrencyMapping> currenciesOf(MyAppDatabase& db, std::int64_t pointOfSaleId) {
    for (const auto& pos : db.pointOfSaleDao().findAllPointOfSales())
        if (pos.Id == pointOfSaleId) return db.storeCurrencyMappingDao().findAllCurrencies(pos.StoreId);
    return {};
}

}  // namespace

std::vector<SaleHistoryRow> SalesHistoryBloc::readRows(MyAppDatabase& db, std::int64_t pointOfSaleId,
                                                       QDate from, QDate to) {
    // The local days as UTC times, as the sales' times are kept.
    const auto utc = [](QDate day) {
        return QDateTime(day, QTime(0, 0)).toUTC().toString(Qt::ISODate);
    };
    const auto sales = Shifts(db).history(pointOfSaleId, utc(from), utc(to.addDays(1)));
    const QString pending = Messages::text("history_pending");
    const QString cash = Messages::text("history_cash");
    const QString debit = Messages::text("history_debit");
    LocalTimes local(from != to);
    std::vector<SaleHistoryRow> rows;
    rows.reserve(sales.size());
    for (const auto& s : sales) {
        SaleHistoryRow r;
        r.clientSideGuid = s.clientSideGuid;
        r.serverId = s.serverId;
        r.number = s.serverId > 0 ? QString::number(s.serverId) : pending;
        r.time = local(s.savedAtUtc);
        r.customerName = s.customerName;
        r.lineCount = s.lineCount;
        r.totalMinor = s.totalMinor;
        r.currencyId = s.currencyId;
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

QString SalesHistoryBloc::money(qint64 totalMinor, qint64 currencyId) const {
    return minorText(totalMinor, CurrencyFormat::find(currencies_, currencyId));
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
        auto currencies = currenciesOf(db, pos);
        return [rows, currencies](ListBloc& bloc) {
            auto& self = static_cast<SalesHistoryBloc&>(bloc);
            self.currencies_ = currencies;
            self.model.setRows(rows);
            self.shown.setText(self.search_);
        };
    };
}

}  // namespace zeltra
