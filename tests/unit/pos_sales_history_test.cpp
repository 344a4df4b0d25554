// The sales history of a point of sale: the days shown, the state of each
// sale as the server left it, and the search by number, customer, product
// name or barcode.

#include "db_fixture.h"

#include "db/SaleJournal.h"
#include "i18n/Messages.h"
#include "pos/SalesHistory.h"

#include <QAbstractItemModelTester>

using namespace zeltra;
using namespace zeltra::testing;

namespace {

// Sales are written through a SaleJournal and read back through SalesHistoryBloc, against the
// fixture's database. sell() records a sale for a chosen day, hour and till and returns its
// client-side id, which the tests use to move the sale on and to recognise its row. The first test
// follows sales through waiting, sent, refused and sent again, and searches the rows it read. The
// second joins pages read one after another and compares them with a single full read.
class SalesHistoryTest : public DbTest {
protected:
    // A sale saved at `hour` o'clock local time, `daysAgo` days ago.
    QString sell(int daysAgo, int hour, const QString& customer, const QString& products,
                 const QString& method, std::int64_t till = 40) {
        PointOfSaleInvoice invoice;
        // The counter rises here, before the total and line count use it, so the second sale of a
        // test is "sale-2" with 2 lines and a total of 2000.
        invoice.ClientSideGuid = QStringLiteral("sale-%1").arg(++n);
        invoice.PointOfSaleId = till;
        invoice.CurrencyId = 1;
        ShiftSaleEntry facts;
        facts.currencyId = 1;
        facts.totalMinor = 1000 * n;
        facts.method = method;
        facts.methodName = QStringLiteral("Jawali");
        facts.customerName = customer;
        facts.lineCount = n;
        facts.searchText = customer + QLatin1Char('\n') + products;
        // The hour is local but the journal gets UTC text, so reading must turn it back: the sale
        // made at 11 is expected as "11:00".
        const QString at = QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(hour, 0))
                               .toUTC()
                               .toString(Qt::ISODate);
        SaleJournal(*db).record(invoice, {}, at, {}, facts);
        return invoice.ClientSideGuid;
    }
    int n = 0;
};

TEST_F(SalesHistoryTest, DaysStatesAndSearch) {
    Messages::load(QStringLiteral("en"));
    SaleJournal journal(*db);
    const QString old = sell(1, 10, "Amal", "Green tea\n6281000123", ShiftSaleEntry::kCash);
    journal.accept(old, 501);
    const QString waiting = sell(0, 9, "Omar", "Sugar\n111", ShiftSaleEntry::kDebit);
    const QString refused = sell(0, 11, "", "Rice 5 kg\n222", "Payments.Wallet");
    journal.refuse(refused, "closed account");
    // Its product is also Sugar, so if the till filter failed, both the row count and the "sugar"
    // search would show it.
    sell(0, 12, "Other till", "Sugar", ShiftSaleEntry::kCash, 41);

    // Today by default: newest first, this till only.
    const QDate today = QDate::currentDate();
    auto rows = SalesHistoryBloc::readRows(*db, 40, today, today);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].clientSideGuid, refused);
    EXPECT_EQ(rows[0].state, int(HistorySale::Refused));
    EXPECT_EQ(rows[0].reason, "closed account");
    // Every sale carries this method name, but only a method other than cash or debit shows it;
    // those two show a translated message.
    EXPECT_EQ(rows[0].methodText, "Jawali");
    EXPECT_EQ(rows[0].number, Messages::text("history_pending"));
    EXPECT_EQ(rows[0].time, "11:00");
    EXPECT_EQ(rows[1].clientSideGuid, waiting);
    EXPECT_EQ(rows[1].state, int(HistorySale::Pending));
    EXPECT_EQ(rows[1].methodText, Messages::text("history_debit"));
    EXPECT_EQ(rows[1].customerName, "Omar");
    EXPECT_EQ(rows[1].lineCount, 2);
    EXPECT_EQ(rows[1].totalMinor, 2000);

    // Two days: yesterday's sale, sent, with the server's number and its date.
    rows = SalesHistoryBloc::readRows(*db, 40, today.addDays(-1), today);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].clientSideGuid, old);
    EXPECT_EQ(rows[2].state, int(HistorySale::Sent));
    EXPECT_EQ(rows[2].number, "501");
    EXPECT_EQ(rows[2].methodText, Messages::text("history_cash"));
    EXPECT_TRUE(rows[2].time.startsWith(today.addDays(-1).toString(Qt::ISODate)));
    // The range ends one day before the oldest sale of this till, so that sale must stay out.
    EXPECT_TRUE(SalesHistoryBloc::readRows(*db, 40, today.addDays(-5), today.addDays(-2)).empty());

    SalesHistoryBloc bloc;
    // Attached before the rows are set, so that it also watches the changes made by loading and by
    // each search.
    QAbstractItemModelTester tester(&bloc.shown, QAbstractItemModelTester::FailureReportingMode::Warning);
    bloc.model.setRows(makeSnapshot(std::move(rows)));
    const struct {
        const char* text;
        std::vector<QString> found;
    } searches[] = {
        {"", {refused, waiting, old}},
        {"501", {old}},
        {"OMAR", {waiting}},
        {"sugar", {waiting}},
        {"6281", {old}},
        {"rice 5", {refused}},
        {"22", {refused}},
        {"nothing like it", {}},
    };
    for (const auto& s : searches) {
        SCOPED_TRACE(s.text);
        bloc.changeSearch(QString::fromUtf8(s.text));
        std::vector<QString> found;
        for (int i = 0; i < bloc.shown.rowCount(); ++i)
            found.push_back(bloc.shown.get(i).value("clientSideGuid").toString());
        EXPECT_EQ(found, s.found);
    }

    // A refused sale sent again waits for the next upload, reason gone; a
    // sale that was not refused is left as it was.
    journal.sendAgain(refused);
    journal.sendAgain(old);
    rows = SalesHistoryBloc::readRows(*db, 40, today.addDays(-1), today);
    EXPECT_EQ(rows[0].state, int(HistorySale::Pending));
    EXPECT_EQ(rows[0].reason, "");
    EXPECT_EQ(rows[2].state, int(HistorySale::Sent));
    EXPECT_EQ(rows[2].number, "501");
    for (const auto& w : journal.waiting()) EXPECT_FALSE(w.refused) << w.clientSideGuid.toStdString();
}

TEST_F(SalesHistoryTest, PagesFollowEachOtherWithoutLossOrRepeatEvenAtOneTime) {
    Messages::load(QStringLiteral("en"));
    // Five sales, three of them in the same second, and one of another till.
    for (const int hour : {9, 10, 10, 10, 11}) sell(0, hour, "Amal", "Tea", ShiftSaleEntry::kCash);
    // It falls among the three sales of 10 o'clock, so a page must skip it without losing a place
    // or a neighbour.
    sell(0, 10, "Other till", "Tea", ShiftSaleEntry::kCash, 41);
    const QDate today = QDate::currentDate();
    const auto all = SalesHistoryBloc::readRows(*db, 40, today, today);
    ASSERT_EQ(all.size(), 5u);

    // Newest first the hours are 11, 10, 10, 10, 9. Sizes 1, 2 and 3 end a page between sales of
    // the same second, where a cursor holding the time alone would skip or repeat some. Size 5
    // fits exactly and 6 leaves room.
    for (const int size : {1, 2, 3, 5, 6}) {
        SCOPED_TRACE(size);
        std::vector<QString> paged;
        std::optional<HistoryCursor> after;
        // Size 1 needs five pages, so ten is ample, and a cursor that never ends fails the
        // comparison instead of looping forever.
        for (int page = 0; page < 10; ++page) {
            auto p = SalesHistoryBloc::readPage(*db, 40, today, today, size, after);
            for (const auto& r : p.rows) paged.push_back(r.clientSideGuid);
            if (!p.next) break;
            after = p.next;
        }
        std::vector<QString> expected;
        for (const auto& r : all) expected.push_back(r.clientSideGuid);
        EXPECT_EQ(paged, expected);
    }
}

}  // namespace
