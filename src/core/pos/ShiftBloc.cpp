/*
 * Keeps the shift of one point of sale for the selling screen and runs its opening, counting and
 * closing. A reading gathers all data on the database thread, then the bloc copies it into its
 * members and fills the three row models from them. Typed amounts live in the currency rows, which
 * both the opening and the close collect into a map by currency id. Each of these writes is
 * followed by a new reading, so the screen shows what the database holds. A QPointer guards the
 * bloc after each wait, since it may be destroyed meanwhile.
 */
#include "pos/ShiftBloc.h"

#include "db/CurrentSession.h"
#include "db/OpenDatabase.h"
#include "foundation/Error.h"
#include "foundation/Toast.h"
#include "i18n/Messages.h"
#include "pos/Receipt.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>

Q_LOGGING_CATEGORY(lcShift, "zeltra.pos.shift")

namespace zeltra {

// The order matters beyond display: changeCounts pairs the counts with these values by index, and
// denominations hands out the same order. In SAR 50000 is the 500 riyal note and 25 the quarter
// riyal. The code is trimmed and upper-cased first, so " sar" matches too.
std::vector<std::int64_t> drawerDenominations(const QString& code) {
    const QString c = code.trimmed().toUpper();
    // Notes, then coins; in the smallest unit of the currency (the rial has
    // no fractions, the riyal and the dollar two decimals).
    if (c == QLatin1String("YER")) return {1000, 500, 250, 200, 100, 50, 20, 10, 5, 1};
    if (c == QLatin1String("SAR"))
        return {50000, 20000, 10000, 5000, 1000, 500, 200, 100, 50, 25, 10, 5, 1};
    if (c == QLatin1String("USD")) return {10000, 5000, 2000, 1000, 500, 200, 100, 25, 10, 5, 1};
    // With an empty list, denominations has nothing to offer for the row.
    return {};
}

namespace {

// Turns a stored UTC time into short local text. The text needs its offset (the Z that Qt writes
// for UTC times), because Qt takes an ISO text without one as local time already. Text that is no
// date comes back as it is.
QString localTime(const QString& utc) {
    const QDateTime at = QDateTime::fromString(utc, Qt::ISODate);
    if (!at.isValid()) return utc;
    return languageLocale().toString(at.toLocalTime(), QLocale::ShortFormat);
}

// What a reading of the point of sale brings from the database thread.
struct ShiftReading {
    std::int64_t posId = 0;
    std::int64_t storeId = 0;
    QString posName;
    QString storeName;
    std::vector<StoreCurrencyMapping> records;
    // Empty when no shift is open; the report is then empty as well, while the Z reports are read
    // in either case.
    std::optional<ShiftInfo> shift;
    std::optional<ShiftReport> report;
    std::vector<ZReport> zs;
};

// Runs inside one job of the database worker and touches no member of the bloc; the result travels
// back as a value. An unknown guid throws, which reloadAsync shows as a toast.
ShiftReading readShift(MyAppDatabase& db, const QString& guid) {
    ShiftReading r;
    const auto pos = db.pointOfSaleDao().findAllPointOfSaleByGuid(guid);
    if (!pos) throw AppError(Messages::text("pos_no_point_of_sale"));
    r.posId = pos->Id;
    r.storeId = pos->StoreId;
    r.posName = pos->Name;
    // The name hangs on two lookups, the store and then its base object; if either finds nothing,
    // storeName stays empty and the reading goes on.
    for (const auto& s : db.storeDao().findAllStores())
        if (s.Id == pos->StoreId)
            if (const auto base = db.baseObjectDao().findBaseObjectByGuid(s.ObjectGuid)) r.storeName = base->Name;
    r.records = db.storeCurrencyMappingDao().findAllCurrencies(pos->StoreId);
    Shifts shifts(db);
    r.shift = shifts.openShift(pos->Id);
    if (r.shift) r.report = shifts.report(r.shift->id);
    r.zs = shifts.zReports(pos->Id);
    return r;
}

}  // namespace

ShiftBloc::ShiftBloc(QObject* parent) : QObject(parent) {}

void ShiftBloc::setGuid(const QString& guid) {
    // Setting the same guid again starts no new reading; reload() is the way to force one.
    if (guid_ == guid) return;
    guid_ = guid;
    Q_EMIT guidChanged();
    reload();
}

bool ShiftBloc::mine() const {
    // False also when no shift is open, so it must be read together with hasShift.
    return shift_ && shift_->employeeUserId == currentUser().UserId;
}

QString ShiftBloc::openedAt() const { return shift_ ? localTime(shift_->openedAtUtc) : QString(); }

CurrencyFormat ShiftBloc::format(std::int64_t currencyId) const {
    return CurrencyFormat::find(records_, currencyId);
}

void ShiftBloc::setBusy(bool busy) {
    if (busy_ == busy) return;
    busy_ = busy;
    Q_EMIT busyChanged();
}

void ShiftBloc::reload() { reloadAsync(); }

QCoro::Task<void> ShiftBloc::reloadAsync() {
    if (guid_.isEmpty()) co_return;
    QPointer<ShiftBloc> self(this);
    // Readings may overlap, for instance a reload() while the one after a close still runs. The
    // counter goes 0, 1, 2, 1, 0 and readingChanged is sent just at the first step up and the last
    // step down.
    if (++readings_ == 1) Q_EMIT readingChanged();
    try {
        // The guid is copied into the job, so the database thread never reaches into the bloc.
        auto reading = OpenDatabase::worker().run(
            [guid = guid_](MyAppDatabase& db) { return readShift(db, guid); });
        ShiftReading r = co_await reading;
        // The bloc may have been destroyed during the wait; from here on no member may be touched
        // then.
        if (!self) co_return;
        posId_ = r.posId;
        storeId_ = r.storeId;
        posName_ = r.posName;
        storeName_ = r.storeName;
        // Must be set before the rows are built: format() looks currencies up in records_, for the
        // Z differences below and in showReport.
        records_ = std::move(r.records);
        shift_ = std::move(r.shift);
        zs_ = std::move(r.zs);
        std::vector<ZReportRow> zRows;
        for (const auto& z : zs_) {
            QStringList differences;
            // Currencies that balanced are left out, so a Z report without differences gets an
            // empty text.
            for (const auto& f : z.report.currencies)
                if (f.differenceMinor != 0)
                    differences << minorText(f.differenceMinor, format(f.currencyId));
            zRows.push_back({z.number, localTime(z.closedAtUtc), z.closedByName,
                             differences.join(QStringLiteral(", "))});
        }
        zReports_.setRows(makeSnapshot(std::move(zRows)));
        showReport(r.report);
    } catch (const std::exception& e) {
        qCWarning(lcShift) << "shift not read:" << e.what();
        if (!self) co_return;
        ToastHelper::danger(errorText(e));
    }
    if (!self) co_return;
    // Reached after a failed reading too: loaded_ then turns true and the counter still goes down.
    // If the worker threw, the members keep what the previous reading brought.
    loaded_ = true;
    --readings_;
    Q_EMIT changed();
    if (readings_ == 0) Q_EMIT readingChanged();
}

// Rebuilds the X report lines and then brings the currency rows up to date. Without a report the
// lines are emptied, while the currency rows stay, as the opening float is typed into them.
void ShiftBloc::showReport(const std::optional<ShiftReport>& report) {
    std::vector<ShiftFigureRow> rows;
    if (report) {
        for (const auto& f : report->currencies) {
            const CurrencyFormat cf = format(f.currencyId);
            // A currency the store no longer lists has no code to show, so its id stands in.
            const QString code = cf.code.isEmpty() ? QString::number(f.currencyId) : cf.code;
            const auto money = [&](std::int64_t minor) { return minorText(minor, cf); };
            const auto counted = [&](const char* key, std::int64_t count) {
                return Messages::text(key).arg(languageLocale().toString(count));
            };
            rows.push_back({code, code, QString(), true, false});
            rows.push_back({code, Messages::text("z_float"), money(f.floatMinor), false, false});
            rows.push_back({code, counted("z_cash_sales", f.cashCount), money(f.cashMinor), false, false});
            rows.push_back({code, counted("z_debit_sales", f.debitCount), money(f.debitMinor), false, false});
            rows.push_back({code, Messages::text("z_debit_cash"), money(f.debitCashInMinor), false, false});
            for (const auto& m : f.methods) {
                const QString name = m.name.isEmpty() ? m.method : m.name;
                rows.push_back({code, Messages::text("z_method").arg(name, languageLocale().toString(m.count)),
                                money(m.amountMinor), false, false});
                // The fees line follows its payment method and appears just when there are fees.
                if (m.feesMinor != 0)
                    rows.push_back({code, Messages::text("z_fees"), money(m.feesMinor), false, false});
            }
            rows.push_back({code, Messages::text("z_expected"), money(f.expectedCashMinor), false, true});
            rows.push_back({code, Messages::text("z_sales_count"), languageLocale().toString(f.salesCount),
                            false, false});
            rows.push_back({code, counted("z_pending", f.pendingCount), money(f.pendingMinor), false, false});
            rows.push_back({code, counted("z_refused", f.refusedCount), money(f.refusedMinor), false, false});
        }
    }
    figures_.setRows(makeSnapshot(std::move(rows)));

    // A row per currency of the store; at the close, what is expected of it.
    std::vector<ShiftCurrencyRow> currencies;
    // records_ sets the order of the rows, which the comparison further down relies on.
    for (const auto& record : records_) {
        ShiftCurrencyRow row;
        const CurrencyFormat cf = CurrencyFormat::of(record);
        row.currencyId = cf.id;
        row.code = cf.code;
        if (report)
            if (const CurrencyFigures* f = report->currency(cf.id)) row.expectedMinor = f->expectedCashMinor;
        row.expectedText = minorText(row.expectedMinor, cf);
        currencies.push_back(std::move(row));
    }
    // A currency sold or floated in that the store no longer lists.
    if (report)
        for (const auto& f : report->currencies)
            if (std::none_of(currencies.begin(), currencies.end(),
                             [&](const ShiftCurrencyRow& r) { return r.currencyId == f.currencyId; })) {
                // Without this row the currency could not be counted at the close, and
                // closeProblem would not ask for it.
                ShiftCurrencyRow row;
                row.currencyId = f.currencyId;
                row.code = QString::number(f.currencyId);
                row.expectedMinor = f.expectedCashMinor;
                row.expectedText = minorText(row.expectedMinor, format(f.currencyId));
                currencies.push_back(std::move(row));
            }
    // The same currencies: what was typed stays (a read again while the
    // cashier types), the expected amounts follow.
    bool same = int(currencies.size()) == currencies_.rowCount();
    // The ids must agree in order as well as in number: rows 1, 2 against 2, 1 count as different,
    // and the typed amounts are then dropped with the old rows.
    for (int i = 0; same && i < currencies_.rowCount(); ++i)
        same = currencies[std::size_t(i)].currencyId == currencies_.at(i).currencyId;
    if (!same) {
        currencies_.setRows(makeSnapshot(std::move(currencies)));
        return;
    }
    for (int i = 0; i < currencies_.rowCount(); ++i) {
        ShiftCurrencyRow row = currencies_.at(i);
        row.expectedMinor = currencies[std::size_t(i)].expectedMinor;
        row.expectedText = currencies[std::size_t(i)].expectedText;
        // The expected amount may have moved since typing, so the difference is worked out anew.
        // With 1500 typed, an expected amount going from 1400 to 1600 turns the difference from
        // 100 to -100, and closeProblem then still asks for a note.
        row.differenceMinor = row.amountMinor - row.expectedMinor;
        // An untyped row shows no difference, although differenceMinor holds one.
        row.differenceText = row.typed ? minorText(row.differenceMinor, format(row.currencyId)) : QString();
        if (!(row == currencies_.at(i))) currencies_.replaceRow(i, std::move(row));
    }
    Q_EMIT countChanged();
}

// Goes through setAmount and changeNote, so rows that are already empty send no signals.
void ShiftBloc::clearAmounts() {
    for (int i = 0; i < currencies_.rowCount(); ++i) setAmount(i, std::nullopt);
    for (int i = 0; i < currencies_.rowCount(); ++i) changeNote(i, QString());
}

// Both ways of typing, a total or counted notes and coins, end here, so amount, text and
// difference change together. An empty value means not typed, which differs from 0: the close
// accepts a typed 0 but refuses an untyped row. A shortage is negative: 0 counted against 500
// expected gives -500.
void ShiftBloc::setAmount(int row, std::optional<std::int64_t> minor) {
    if (row < 0 || row >= currencies_.rowCount()) return;
    ShiftCurrencyRow r = currencies_.at(row);
    const CurrencyFormat cf = format(r.currencyId);
    r.typed = minor.has_value();
    r.amountMinor = minor.value_or(0);
    r.amountText = r.typed ? minorText(r.amountMinor, cf) : QString();
    r.differenceMinor = r.amountMinor - r.expectedMinor;
    r.differenceText = r.typed ? minorText(r.differenceMinor, cf) : QString();
    if (r == currencies_.at(row)) return;
    currencies_.replaceRow(row, std::move(r));
    Q_EMIT countChanged();
}

// A negative number is treated like no number at all and makes the row untyped; 0 is a valid
// amount.
void ShiftBloc::changeAmount(int row, const QVariant& amount) {
    if (row < 0 || row >= currencies_.rowCount()) return;
    bool ok = false;
    const double value = amount.toDouble(&ok);
    if (!amount.isValid() || !ok || value < 0) {
        setAmount(row, std::nullopt);
        return;
    }
    setAmount(row, toMinor(value, format(currencies_.at(row).currencyId)));
}

void ShiftBloc::changeCounts(int row, const QVariantList& counts) {
    if (row < 0 || row >= currencies_.rowCount()) return;
    const auto denominations = drawerDenominations(currencies_.at(row).code);
    std::int64_t total = 0;
    // Stops at the shorter of the two lists; a negative count or one that is no number adds 0. For
    // SAR the counts 1, 0, 2 give 50000 + 0 + 2 * 10000 = 70000, that is 700.00 riyals.
    for (std::size_t i = 0; i < denominations.size() && i < std::size_t(counts.size()); ++i)
        total += denominations[i] * std::max<qint64>(0, counts[qsizetype(i)].toLongLong());
    setAmount(row, total);
}

// Keeps the note as typed, spaces included, so the text is not altered under the cashier's hands;
// closeProblem and closeAsync trim it.
void ShiftBloc::changeNote(int row, const QString& note) {
    if (row < 0 || row >= currencies_.rowCount()) return;
    ShiftCurrencyRow r = currencies_.at(row);
    if (r.note == note) return;
    r.note = note;
    currencies_.replaceRow(row, std::move(r));
    Q_EMIT countChanged();
}

QVariantList ShiftBloc::denominations(int row) const {
    QVariantList out;
    if (row < 0 || row >= currencies_.rowCount()) return out;
    const CurrencyFormat cf = format(currencies_.at(row).currencyId);
    // A row labelled with its id instead of a code matches no known currency and gives an empty
    // list.
    for (const std::int64_t d : drawerDenominations(currencies_.at(row).code))
        out.push_back(QVariantMap{{QStringLiteral("minor"), qint64(d)},
                                  {QStringLiteral("text"), minorText(d, cf)}});
    return out;
}

// Names the first row that blocks the close, in row order. A missing count comes before a missing
// note, since a difference means nothing until the row is typed. A note of spaces alone counts as
// none.
QString ShiftBloc::closeProblem() const {
    for (int i = 0; i < currencies_.rowCount(); ++i) {
        const ShiftCurrencyRow& r = currencies_.at(i);
        if (!r.typed) return Messages::text("shift_count_missing").arg(r.code);
        if (r.differenceMinor != 0 && r.note.trimmed().isEmpty())
            return Messages::text("shift_note_needed").arg(r.code);
    }
    return {};
}

QCoro::Task<bool> ShiftBloc::openAsync() {
    // posId_ is 0 until a reading has found the point of sale, so nothing can be opened before
    // that.
    if (busy_ || posId_ == 0 || shift_) co_return false;
    QPointer<ShiftBloc> self(this);
    std::map<std::int64_t, std::int64_t> floats;
    for (int i = 0; i < currencies_.rowCount(); ++i)
        floats[currencies_.at(i).currencyId] = currencies_.at(i).amountMinor;
    // Set before the first wait, so a second press meanwhile ends at the check above.
    setBusy(true);
    bool done = false;
    try {
        const User& user = currentUser();
        // Ids, user name, floats and time are copied here; the job uses neither the bloc nor the
        // user object. The time is that of the press, not of when the worker gets to it.
        auto opening = OpenDatabase::worker().run(
            [pos = posId_, store = storeId_, userId = user.UserId,
             name = user.Name.isEmpty() ? user.Email : user.Name, floats,
             at = QDateTime::currentDateTimeUtc().toString(Qt::ISODate)](MyAppDatabase& db) {
                return Shifts(db).open(pos, store, userId, name, floats, at);
            });
        co_await opening;
        done = true;
    } catch (const std::exception& e) {
        qCWarning(lcShift) << "shift not opened:" << e.what();
        if (self) ToastHelper::danger(errorText(e));
    }
    // The shift may have been opened though the bloc is gone, so the caller still gets the true
    // result.
    if (!self) co_return done;
    setBusy(false);
    // Read again after a failure too, as the shift may have been opened elsewhere in the meantime.
    auto reading = reloadAsync();
    co_await reading;
    // Sent after the reading, so that listeners find the members already refreshed.
    if (self && done) Q_EMIT self->opened();
    co_return done;
}

QCoro::Task<bool> ShiftBloc::closeAsync() {
    if (busy_ || !shift_) co_return false;
    // Asked again here, because closeAsync can be called whatever the screen shows.
    const QString problem = closeProblem();
    if (!problem.isEmpty()) {
        ToastHelper::warning(problem);
        co_return false;
    }
    QPointer<ShiftBloc> self(this);
    std::map<std::int64_t, DrawerCount> counted;
    for (int i = 0; i < currencies_.rowCount(); ++i) {
        const ShiftCurrencyRow& r = currencies_.at(i);
        counted[r.currencyId] = DrawerCount{r.amountMinor, r.note.trimmed()};
    }
    setBusy(true);
    // Stays 0 when the close throws; a number above 0 is the sign of success from here on.
    std::int64_t number = 0;
    try {
        const User& user = currentUser();
        auto closing = OpenDatabase::worker().run(
            [id = shift_->id, counted, userId = user.UserId,
             name = user.Name.isEmpty() ? user.Email : user.Name,
             at = QDateTime::currentDateTimeUtc().toString(Qt::ISODate)](MyAppDatabase& db) {
                return Shifts(db).close(id, counted, userId, name, at).number;
            });
        number = co_await closing;
    } catch (const std::exception& e) {
        qCWarning(lcShift) << "shift not closed:" << e.what();
        if (self) ToastHelper::danger(errorText(e));
    }
    if (!self) co_return number > 0;
    setBusy(false);
    auto reading = reloadAsync();
    co_await reading;
    if (self && number > 0) {
        // Named once the list holds it.
        self->lastZ_ = number;
        // The reading has sent changed() already, but before lastZ_ was set, so it is sent once
        // more for lastZ.
        Q_EMIT self->changed();
        Q_EMIT self->closed(number);
    }
    co_return number > 0;
}

// Searches the reports of the last reading and does not go to the database; an unknown number
// gives an empty result. The currencies are those the store lists now, not those at the time of
// the close.
std::optional<ZReceipt> ShiftBloc::zReceipt(std::int64_t number) const {
    for (const auto& z : zs_)
        if (z.number == number) {
            ZReceipt r;
            r.storeName = storeName_;
            r.pointOfSaleName = posName_;
            r.z = z;
            r.currencies = records_;
            r.direction = Messages::language() == QStringLiteral("ar") ? Qt::RightToLeft : Qt::LeftToRight;
            return r;
        }
    return std::nullopt;
}

}  // namespace zeltra
