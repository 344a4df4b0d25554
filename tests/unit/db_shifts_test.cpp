// Shifts of a point of sale: the X figures per currency from the sales as the
// server left them, the close with the counted drawer, the Z numbering and
// the file's refusal to change what a Z holds.

#include "db_fixture.h"

#include "db/SaleJournal.h"
#include "db/Shifts.h"
#include "ShiftChecks.h"

#include <QUuid>

#include <random>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zeltra;
using namespace zeltra::testing;

namespace {

constexpr std::int64_t kYer = 1, kSar = 2, kUsd = 3;
// The raw SQL in the numbering test writes 40 out as a literal, so it has to be changed together
// with kTill.
constexpr std::int64_t kTill = 40, kOtherTill = 41;

// Where a sale stands with the server: accepted, recorded with no answer yet, or refused.
enum class Settled { Sent, Pending, Refused };

// One sale to be recorded, with amounts in the currency's smallest unit. The total includes the
// fee, and cashIn is the part that goes into the drawer: the whole total for cash, a part or
// nothing for debit, and 0 for other methods.
struct Sale {
    std::int64_t currency;
    QString method;  // "cash", "debit" or a method's system name
    std::int64_t total;
    std::int64_t cashIn;
    std::int64_t fee = 0;
    Settled state = Settled::Sent;
};

// Gives the tests short ways to open a shift and to make sales in a chosen state.
class ShiftTest : public DbTest {
protected:
    // Made anew for each call, so it works on whatever db holds at that moment, including after
    // reopen(). Nothing a test sees can come from an object kept since an earlier call.
    Shifts shifts() { return Shifts(*db); }

    // The store, the user and the time are fixed; tests choose the till and the opening float per
    // currency, in the smallest unit.
    ShiftInfo open(std::int64_t till, std::map<std::int64_t, std::int64_t> floats) {
        return shifts().open(till, 7, 5, QStringLiteral("Salma"), floats,
                             QStringLiteral("2026-12-18T06:00:00Z"));
    }

    // Records a sale through the journal together with its facts for the shift, then plays the
    // server's answer. The returned guid lets a test find the sale again in a report's list of
    // unsettled sales.
    QString sell(std::int64_t till, const Sale& s, const QString& at = QStringLiteral("2026-12-18T08:00:00Z")) {
        PointOfSaleInvoice invoice;
        invoice.ClientSideGuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        invoice.StoreId = 7;
        invoice.PointOfSaleId = till;
        invoice.CurrencyId = s.currency;
        invoice.PaymentMethodId = s.method == ShiftSaleEntry::kDebit ? 2 : 1;
        invoice.TotalAmount = double(s.total);
        ShiftSaleEntry facts;
        facts.currencyId = s.currency;
        facts.totalMinor = s.total;
        facts.cashInMinor = s.cashIn;
        facts.method = s.method;
        // The upper-case form differs from the system name, so a report that mixed up the two
        // fields would fail.
        facts.methodName = s.method.toUpper();
        facts.feeMinor = s.fee;
        facts.lineCount = 1;
        SaleJournal journal(*db);
        journal.record(invoice, {}, at, {}, facts);
        // Raising the number first gives each accepted sale its own server id, starting at 1001. A
        // pending sale gets neither call and simply stays as recorded.
        if (s.state == Settled::Sent) journal.accept(invoice.ClientSideGuid, ++serverId);
        if (s.state == Settled::Refused)
            journal.refuse(invoice.ClientSideGuid, QStringLiteral("product no longer sold"));
        return invoice.ClientSideGuid;
    }

    std::int64_t serverId = 1000;
};

// One row of the table below: a float, the sales made on it and the complete figures the report
// must then give.
struct XCase {
    const char* name;
    std::int64_t floatMinor;
    std::vector<Sale> sales;
    CurrencyFigures expected;  // for kYer
};

TEST_F(ShiftTest, XFiguresPerCurrencyFollowThePaymentAndTheServersAnswer) {
    // Builds the expected figures and derives the drawer from them, so a case cannot state a
    // drawer that contradicts its own parts.
    auto figures = [](std::int64_t fl, std::int64_t cashN, std::int64_t cash, std::int64_t debitN,
                      std::int64_t debit, std::int64_t debitIn, std::vector<MethodFigures> methods,
                      std::int64_t sales, std::int64_t pendN, std::int64_t pend, std::int64_t refN,
                      std::int64_t ref) {
        CurrencyFigures f;
        f.currencyId = kYer;
        f.floatMinor = fl;
        f.cashCount = cashN;
        f.cashMinor = cash;
        f.debitCount = debitN;
        f.debitMinor = debit;
        f.debitCashInMinor = debitIn;
        f.methods = std::move(methods);
        // Amounts paid by other methods are left out because they are not in the drawer. For the
        // debit case this gives 1000 + 0 + 2000 = 3000, although 5700 was sold.
        f.expectedCashMinor = fl + cash + debitIn;
        f.salesCount = sales;
        f.pendingCount = pendN;
        f.pendingMinor = pend;
        f.refusedCount = refN;
        f.refusedMinor = ref;
        return f;
    };
    const QString card = QStringLiteral("Payments.Card");
    const QString wallet = QStringLiteral("Payments.Wallet");
    // Two cases worked through. Card: 1030 - 30 and 515 - 15 give 1500, with fees of 45 beside it.
    // Pending and refused: cash is 400 + 250 + 50 = 700 in 3 sales, debit 900 with 100 paid in,
    // pending 400 + 900 = 1300 and refused 250. The unsettled sales thus appear both in the
    // payment figures and in their own.
    const std::vector<XCase> cases = {
        {"nothing sold: the float alone", 5000, {}, figures(5000, 0, 0, 0, 0, 0, {}, 0, 0, 0, 0, 0)},
        {"cash sales add up",
         0,
         {{kYer, "cash", 1150, 1150}, {kYer, "cash", 300, 300}},
         figures(0, 2, 1450, 0, 0, 0, {}, 2, 0, 0, 0, 0)},
        {"debit: only the part paid at the till is in the drawer",
         1000,
         {{kYer, "debit", 5000, 2000}, {kYer, "debit", 700, 0}},
         figures(1000, 0, 0, 2, 5700, 2000, {}, 2, 0, 0, 0, 0)},
        {"non-cash methods apart, fees apart, none in the drawer",
         0,
         {{kYer, card, 1030, 0, 30}, {kYer, card, 515, 0, 15}, {kYer, wallet, 200, 0, 0}},
         figures(0, 0, 0, 0, 0, 0,
                 {{card, "PAYMENTS.CARD", 2, 1500, 45}, {wallet, "PAYMENTS.WALLET", 1, 200, 0}}, 3,
                 0, 0, 0, 0)},
        {"pending and refused are paid: counted, and listed apart",
         100,
         {{kYer, "cash", 400, 400, 0, Settled::Pending},
          {kYer, "cash", 250, 250, 0, Settled::Refused},
          {kYer, "debit", 900, 100, 0, Settled::Pending},
          {kYer, "cash", 50, 50}},
         figures(100, 3, 700, 1, 900, 100, {}, 4, 2, 1300, 1, 250)},
        {"another currency changes nothing here",
         0,
         {{kSar, "cash", 9999, 9999}, {kYer, "cash", 1, 1}},
         figures(0, 1, 1, 0, 0, 0, {}, 1, 0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ShiftInfo shift = open(kTill, {{kYer, c.floatMinor}});
        for (const auto& s : c.sales) sell(kTill, s);
        const ShiftReport x = shifts().report(shift.id);
        // Fatal, because the pointer is dereferenced on the next line.
        ASSERT_NE(x.currency(kYer), nullptr);
        // The whole structure is compared, so the fields that figures() does not set, such as the
        // counted amount and the note, must still have their defaults in a report of an open
        // shift.
        EXPECT_EQ(*x.currency(kYer), c.expected);
        std::int64_t unsettled = 0;
        // Adds 1 for each sale that the server has not accepted, whatever its currency.
        for (const auto& s : c.sales) unsettled += s.state != Settled::Sent;
        EXPECT_EQ(std::int64_t(x.unsettled.size()), unsettled);
        // Counts exactly the expected cash in each reported currency, including kSar in the last
        // case. With no difference, no note is needed.
        std::map<std::int64_t, DrawerCount> counted;
        for (const auto& f : x.currencies) counted[f.currencyId] = {f.expectedCashMinor, {}};
        // The cases share one till, which can have a single open shift, so each case has to end
        // its own before the next begins.
        shifts().close(shift.id, counted, 5, QStringLiteral("Salma"),
                       QStringLiteral("2026-12-18T18:00:00Z"));
    }
}

TEST_F(ShiftTest, CloseKeepsANumberedZWithCountsDifferencesAndTheUnsettledSales) {
    // Only one shift at a time on a till.
    const ShiftInfo shift = open(kTill, {{kYer, 10000}, {kUsd, 2000}});
    EXPECT_THROW(open(kTill, {}), AppError);
    // A sale outside any shift (the other till has none) is counted nowhere.
    sell(kOtherTill, {kYer, "cash", 777, 777});
    sell(kTill, {kYer, "cash", 5000, 5000});
    const QString pending = sell(kTill, {kUsd, "cash", 1500, 1500, 0, Settled::Pending});
    sell(kTill, {kSar, "cash", 800, 800});

    // A difference without a note is refused and leaves the shift open.
    const std::map<std::int64_t, DrawerCount> shortNoNote = {
        {kYer, {14500, {}}}, {kUsd, {3500, {}}}, {kSar, {800, {}}}};
    // The drawer should hold 10000 + 5000 = 15000 in kYer and 14500 is counted. The other two
    // agree: 2000 + 1500 = 3500 and 0 + 800 = 800, so kYer alone causes the refusal.
    EXPECT_THROW(shifts().close(shift.id, shortNoNote, 6, "Omar", "2026-12-18T18:00:00Z"), AppError);
    ASSERT_TRUE(shifts().openShift(kTill));

    // The same counts again with a note added, which shows that the missing note was the one
    // obstacle.
    std::map<std::int64_t, DrawerCount> counted = shortNoNote;
    counted[kYer].note = QStringLiteral("500 given as change twice");
    const ZReport z = shifts().close(shift.id, counted, 6, "Omar", "2026-12-18T18:00:00Z");
    // The refused attempt used up no number: the first close that succeeds gets 1.
    EXPECT_EQ(z.number, 1);
    EXPECT_FALSE(shifts().openShift(kTill));
    ASSERT_EQ(z.report.currencies.size(), 3u);
    const CurrencyFigures& yer = *z.report.currency(kYer);
    EXPECT_EQ(yer.expectedCashMinor, 15000);
    EXPECT_EQ(yer.countedMinor, 14500);
    // Counted less expected, 14500 - 15000, so a negative number means that money is missing.
    EXPECT_EQ(yer.differenceMinor, -500);
    EXPECT_EQ(yer.note, "500 given as change twice");
    EXPECT_EQ(z.report.currency(kUsd)->differenceMinor, 0);
    EXPECT_EQ(z.report.currency(kSar)->floatMinor, 0);  // sold in, no float given
    // The pending sale does not block the close and is listed.
    ASSERT_EQ(z.report.unsettled.size(), 1u);
    EXPECT_EQ(z.report.unsettled[0].clientSideGuid, pending);
    EXPECT_FALSE(z.report.unsettled[0].refused);

    // Read back after a restart: the same report.
    reopen();
    const auto back = shifts().zReport(kTill, 1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toJson(), z.toJson());
    EXPECT_EQ(back->report.currency(kYer)->note, yer.note);
    // Closing twice is refused.
    EXPECT_THROW(shifts().close(shift.id, counted, 6, "Omar", "x"), AppError);
}

TEST_F(ShiftTest, ZNumbersArePerTillInOrderAndNeverGivenTwice) {
    // Opens and closes an empty shift and returns the number of its Z. With no float and no sale
    // there is no currency to count, so an empty count is accepted.
    auto cycle = [&](std::int64_t till) {
        const ShiftInfo s = open(till, {});
        return shifts().close(s.id, {}, 5, "Salma", "2026-12-18T18:00:00Z").number;
    };
    EXPECT_EQ(cycle(kTill), 1);
    EXPECT_EQ(cycle(kTill), 2);
    // The other till starts at 1 in between, and the first till then goes on with 3, not 2 or 4.
    EXPECT_EQ(cycle(kOtherTill), 1);
    EXPECT_EQ(cycle(kTill), 3);
    // From here on the statements go around Shifts, straight to the connection, so the refusals
    // come from the file itself.
    auto& c = db->connection();
    // The counter only steps up by one, and is never removed.
    EXPECT_THROW(c.exec("UPDATE ZCounter SET LastNumber = 1 WHERE PointOfSaleId = 40"), DatabaseError);
    // The counter of this till stands at 3, so setting it to 1 would go back and 9 would leave out
    // the numbers 4 to 8.
    EXPECT_THROW(c.exec("UPDATE ZCounter SET LastNumber = 9 WHERE PointOfSaleId = 40"), DatabaseError);
    EXPECT_THROW(c.exec("DELETE FROM ZCounter"), DatabaseError);
    // A Z row forced in by hand cannot take a number either.
    EXPECT_THROW(c.exec("INSERT INTO ZReport VALUES (40, 4, 99, 'x', '{}')"), DatabaseError);
    // Still three reports: the refused insert left no row behind.
    const auto list = shifts().zReports(kTill);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].number, 3);  // newest first
    EXPECT_EQ(list[2].number, 1);
}

TEST_F(ShiftTest, TheFileRefusesToChangeAZOrAClosedShift) {
    // The float and the close give ZReport, Shift and ShiftFloat a row each. The statements below
    // need one, since an UPDATE or DELETE that matches no row changes nothing and would raise no
    // error.
    const ShiftInfo s = open(kTill, {{kYer, 100}});
    sell(kTill, {kYer, "cash", 50, 50});
    shifts().close(s.id, {{kYer, {150, {}}}}, 5, "Salma", "2026-12-18T18:00:00Z");
    auto& c = db->connection();
    // ShiftSale is absent from this list because its rows may be removed after the close, as the
    // end of this test does.
    const char* refused[] = {
        "UPDATE ZReport SET Body = '{}'",
        "UPDATE ZReport SET Number = 7",
        "DELETE FROM ZReport",
        "UPDATE Shift SET ClosedAtUtc = NULL",
        "DELETE FROM Shift",
        "UPDATE ShiftFloat SET AmountMinor = 0",
        "DELETE FROM ShiftFloat",
    };
    for (const char* sql : refused) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(c.exec(QString::fromLatin1(sql)), DatabaseError);
    }
    EXPECT_EQ(shifts().zReport(kTill, 1)->report.currency(kYer)->countedMinor, 150);
    // A sale of the closed shift forgotten later leaves the Z as it was.
    const QJsonObject before = shifts().zReport(kTill, 1)->toJson();
    // The report must be read from what was stored at the close. One computed again from the sales
    // would now come out without the 50.
    c.exec("DELETE FROM ShiftSale");
    EXPECT_EQ(shifts().zReport(kTill, 1)->toJson(), before);
}

TEST_F(ShiftTest, SignOutKeepsTheOpenShiftsSalesAndDropsThoseOfClosedShifts) {
    // One shift is closed and one left running, on different tills, so that sign-out has a sale of
    // either kind to deal with.
    const ShiftInfo closed = open(kOtherTill, {});
    sell(kOtherTill, {kYer, "cash", 100, 100});
    shifts().close(closed.id, {{kYer, {100, {}}}}, 5, "Salma", "t");
    const ShiftInfo running = open(kTill, {{kYer, 1000}});
    sell(kTill, {kYer, "cash", 250, 250});
    shifts().signOut();
    db->pointOfSaleInvoiceDao().deleteAll();  // as sign-out does, with nothing waiting
    // Two sales were recorded; the one remaining is that of the running shift.
    EXPECT_EQ(db->connection().queryInt("SELECT COUNT(*) FROM ShiftSale"), 1);
    const ShiftReport x = shifts().report(running.id);
    // The float of 1000 plus the sale of 250. The invoices are gone by now, so the figure has to
    // come from the rows the shift keeps.
    EXPECT_EQ(x.currency(kYer)->expectedCashMinor, 1250);
    EXPECT_TRUE(x.unsettled.empty());
    EXPECT_TRUE(shifts().zReport(kOtherTill, 1));
}

// 10,000 sales in three currencies, amounts in the smallest unit with
// methods, fees, debit and every state, against sums kept beside them.
TEST_F(ShiftTest, TenThousandSalesInThreeCurrenciesAddUpToTheUnit) {
    const std::map<std::int64_t, std::int64_t> floats = {{kYer, 250000}, {kSar, 12345}, {kUsd, 10001}};
    const ShiftInfo shift = open(kTill, floats);
    // A fixed seed gives the same sales on every run. The standard defines this generator's output
    // exactly, and plain remainders are used in place of the library's distributions, whose
    // results may differ between implementations.
    std::mt19937_64 random(34);
    // Running sums by currency. A currency that is missing from a map reads as 0.
    std::map<std::int64_t, std::int64_t> cash, debit, debitIn, card, cardFees, pending, refused, count;
    std::map<std::int64_t, std::int64_t> pendingN, refusedN;
    const std::int64_t currencies[] = {kYer, kSar, kUsd};
    {
        // One transaction around the loop spares the file a commit for each of the 10,000 sales.
        Transaction tx(db->connection());
        for (int i = 0; i < 10000; ++i) {
            // The total lies between 1 and 5,000,000, so no sale is empty.
            Sale s{currencies[random() % 3], "cash", std::int64_t(random() % 5000000) + 1, 0};
            switch (random() % 3) {
            case 0: s.cashIn = s.total; break;
            case 1:
                s.method = ShiftSaleEntry::kDebit;
                // The + 1 makes the whole total a possible result: a debit sale may be paid in
                // full at the till, in part or not at all.
                s.cashIn = std::int64_t(random() % std::uint64_t(s.total + 1));
                break;
            default:
                s.method = QStringLiteral("Payments.Card");
                // A fiftieth, rounded down by the integer division: 5000 gives 100, and 49 gives
                // 0.
                s.fee = s.total / 50;
            }
            // About one sale in ten is left pending and one in ten refused; the other eight are
            // accepted.
            const int state = int(random() % 10);
            s.state = state == 0 ? Settled::Pending : state == 1 ? Settled::Refused : Settled::Sent;
            sell(kTill, s);
            const auto c = s.currency;
            ++count[c];
            // Each sale goes into one of three groups, and the comma joins two additions into the
            // one statement of a branch. Card amounts are kept without their fee, as the report
            // gives them.
            if (s.method == "cash") cash[c] += s.cashIn;
            else if (s.method == ShiftSaleEntry::kDebit) debit[c] += s.total, debitIn[c] += s.cashIn;
            else card[c] += s.total - s.fee, cardFees[c] += s.fee;
            // Comes on top of the sums above and replaces none of them, because a pending or
            // refused sale still counts as paid.
            if (s.state == Settled::Pending) pending[c] += s.total, ++pendingN[c];
            if (s.state == Settled::Refused) refused[c] += s.total, ++refusedN[c];
        }
        tx.commit();
    }
    const ShiftReport x = shifts().report(shift.id);
    ASSERT_EQ(x.currencies.size(), 3u);
    for (const auto c : currencies) {
        SCOPED_TRACE(c);
        const CurrencyFigures& f = *x.currency(c);
        EXPECT_EQ(f.salesCount, count[c]);
        EXPECT_EQ(f.cashMinor, cash[c]);
        EXPECT_EQ(f.debitMinor, debit[c]);
        EXPECT_EQ(f.debitCashInMinor, debitIn[c]);
        // Card is the one method apart from cash and debit, so there must be exactly one entry;
        // the next lines read it by index.
        ASSERT_EQ(f.methods.size(), 1u);
        EXPECT_EQ(f.methods[0].amountMinor, card[c]);
        EXPECT_EQ(f.methods[0].feesMinor, cardFees[c]);
        EXPECT_EQ(f.pendingMinor, pending[c]);
        EXPECT_EQ(f.pendingCount, pendingN[c]);
        EXPECT_EQ(f.refusedMinor, refused[c]);
        EXPECT_EQ(f.refusedCount, refusedN[c]);
        // Card amounts have no place in the drawer, so just the float, the cash and the paid part
        // of the debit sales are added.
        EXPECT_EQ(f.expectedCashMinor, floats.at(c) + cash[c] + debitIn[c]);
    }
    EXPECT_EQ(std::int64_t(x.unsettled.size()),
              pendingN[kYer] + pendingN[kSar] + pendingN[kUsd] + refusedN[kYer] + refusedN[kSar] +
                  refusedN[kUsd]);
}

}  // namespace

namespace {

// A till that sells and closes in a loop in a child process, killed with
// SIGKILL at moments spread over its work (mid-sale, mid-close): the file
// it leaves is consistent every time and goes on.
TEST_F(ShiftTest, KilledMidSaleOrMidCloseLeavesShiftsAndSalesConsistent) {
    // Closed before the fork, since an SQLite connection must not be carried into a child process.
    // The child opens one of its own.
    db.reset();
    // The rounds share one file, so each child starts from what the last kill left behind.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child: sales with shift facts, and a close every 4 sales,
            // until it is killed (an error ends it with status 3).
            try {
            auto file = MyAppDatabase::openFile(path());
            Shifts shifts(*file);
            for (int i = 0;; ++i) {
                // Takes up a shift that an earlier child left open, and opens a new one otherwise;
                // a second open on the same till would throw.
                auto open = shifts.openShift(kTill);
                if (!open) open = shifts.open(kTill, 7, 5, "Salma", {{kYer, 100}}, "t");
                PointOfSaleInvoice invoice;
                invoice.ClientSideGuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
                invoice.PointOfSaleId = kTill;
                invoice.CurrencyId = kYer;
                ShiftSaleEntry facts;
                facts.currencyId = kYer;
                // Amounts run from 10 to 16 and then start over, so neighbouring sales differ.
                facts.totalMinor = facts.cashInMinor = 10 + i % 7;
                // Two lines per sale let the parent spot a sale that was written in part, by
                // comparing the number of lines with the number of invoices.
                InventoryTransaction line = InventoryTransaction::object(1, 1, 1, 0, 10);
                SaleJournal(*file).record(invoice, {line, line}, "2026-12-18T08:00:00Z", {}, facts);
                if (i % 4 == 3) {
                    // Sales and float are in kYer alone, so index 0 is that currency. Counting
                    // what is expected leaves no difference to explain.
                    const auto x = shifts.report(open->id);
                    shifts.close(open->id, {{kYer, {x.currencies[0].expectedCashMinor, {}}}}, 5,
                                 "Salma", "t");
                }
            }
            } catch (...) {
            }
            // Ends the child without running the exit handlers and buffered output it inherited
            // from the test program. As this is a normal exit, the parent's WIFSIGNALED check
            // fails and reveals that the child stopped on an error.
            _exit(3);
        }
        // The waits grow from 0.25 s in the first round to 1.4 s in the sixth, so the kills fall
        // at different points of the work.
        usleep(useconds_t(250000 + round * 230000));
        // SIGKILL cannot be caught, so the child gets no chance to roll back or close its
        // database.
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, and its locks with it, before the file is opened
        // again.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        reopen();
        test::expectShiftsConsistent(*db, kTill);
        // Every kept sale has its two lines.
        EXPECT_EQ(db->connection().queryInt("SELECT COUNT(*) FROM InventoryTransaction"),
                  2 * db->connection().queryInt("SELECT COUNT(*) FROM PointOfSaleInvoice"));
        // Closes the file again before the next round forks.
        db.reset();
    }
    reopen();
    // Guards against a test that passes without testing: if no child had got as far as a close,
    // the checks above would have had no Z to look at.
    EXPECT_GT(db->connection().queryInt("SELECT COUNT(*) FROM ZReport"), 0)
        << "the child never reached a close: the kills tested nothing of it ("
        << db->connection().queryInt("SELECT COUNT(*) FROM PointOfSaleInvoice") << " sales)";
}

}  // namespace
