// The till's shift on the screens: no sale outside an open shift, the
// opening float typed per currency on the selling screen, another employee's
// shift named with its continue-or-close choice, and the close that counts
// the drawer, asks for a note on a shortfall and keeps Z reports numbered
// 1, 2, ...; the sales history of the till with its search, its invoices
// opened again and a refused sale sent again.

#include "UiHarness.h"
#include "db/CurrentSession.h"
#include "db/OpenDatabase.h"
#include "db/SaleJournal.h"
#include "foundation/SecretProtector.h"
#include "foundation/Toast.h"
#include "i18n/Messages.h"
#include "pos/PaymentBlocs.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <algorithm>

#include <gtest/gtest.h>

using namespace zeltra;
using namespace zeltra::app;
using namespace zeltra::uitest;

namespace {

// Drives the till's pages with synthetic mouse and key events, then checks both the text on the
// screen and the rows kept in the database. The fixture opens a database file in a temporary
// folder and publishes it through OpenDatabase, so rows a test seeds through Shifts or SaleJournal
// are what the page then works on. A test therefore seeds first, creates its window, pushes a page
// with the till's guid, and waits for a condition before each check that depends on the page's
// work. The user, the open database and the toast bus are shared by the whole process, so each
// test sets them up and undoes them again.
constexpr std::int64_t kStore = 7, kTill = 40, kYer = 1, kSar = 2;
const QString kTillGuid = QStringLiteral("till-guid");

class PosShiftUi : public ::testing::Test {
protected:
    Services services;
    QTemporaryDir dir;
    // Declared after `dir`: members are destroyed in reverse order, so this reference is dropped
    // before the temporary folder and the file in it are removed.
    std::shared_ptr<MyAppDatabase> db;
    std::vector<QString> toasts;
    // Kept so that TearDown can disconnect it. The lambda captures the fixture, while the toast
    // bus outlives it.
    QMetaObject::Connection listening;

    void SetUp() override {
        SecretProtector::instance().setKey(QByteArray(32, 'k'));
        db = MyAppDatabase::openFile(dir.filePath(QStringLiteral("till.db")));
        OpenDatabase::set(db);
        PointOfSale till;
        till.ObjectGuid = kTillGuid;
        till.Id = kTill;
        till.Name = QStringLiteral("Till 1");
        till.StoreId = kStore;
        till.WarehouseId = 3;
        db->pointOfSaleDao().insertPointOfSale(till);
        // The codes do more than label amounts: the tests find the inputs by them, as in float_YER
        // or count_SAR.
        for (const auto& [id, code] : {std::pair{kYer, "YER"}, std::pair{kSar, "SAR"}}) {
            StoreCurrencyMapping c;
            c.StoreId = kStore;
            c.CurrencyId = id;
            c.CurrencyCode = QString::fromLatin1(code);
            c.Rate = 1;
            db->storeCurrencyMappingDao().insertCurrency(c);
        }
        // User 5 is set in the current user, the user service and the restored session alike. A
        // shift opened for 5 is thus the cashier's own, and one opened for 9 is somebody else's.
        currentUser().UserId = 5;
        currentUser().Name = QStringLiteral("Salma");
        services.user->setUserId(5);
        services.restore->result = RestoredSession{5, 0};
        services.permissions->grantAll();
        listening = QObject::connect(&ToastBus::instance(), &ToastBus::toastRequested,
                                     [this](int, const QString& text) { toasts.push_back(text); });
    }
    void TearDown() override {
        QObject::disconnect(listening);
        OpenDatabase::close();
        currentUser() = User{};
    }

    // In English, because the tests compare literal English texts. EXPECT is used since ASSERT
    // cannot return from a function with a result. The caller holds the window in a local, so it
    // is gone before TearDown closes the database.
    std::unique_ptr<Window> window() {
        auto w = std::make_unique<Window>(QStringLiteral("en"));
        EXPECT_TRUE(w->started());
        return w;
    }

    // An item of the page, or of a dialog over it (the overlay's items).
    static QQuickItem* find(Window& w, const QString& name) {
        if (auto* item = w.find(name)) return item;
        return Window::findVisual(w.window()->contentItem(), name);
    }
    // False for a missing item as well as a hidden one, so waiting for a dialog to go works
    // whether it is hidden or destroyed.
    static bool visible(Window& w, const char* name) {
        auto* item = find(w, QString::fromLatin1(name));
        return item && item->isVisible();
    }
    static QString textOf(Window& w, const QString& name) {
        auto* item = w.find(name);
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    // The page scrolled so that the item's middle is in the window.
    static void scrollTo(Window& w, QQuickItem* item) {
        // Climbs to the nearest ancestor that has both contentItem and contentY. Both are tested
        // because ordinary controls have a contentItem too but do not scroll. Without such an
        // ancestor nothing moves.
        for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
            auto* content = qvariant_cast<QQuickItem*>(p->property("contentItem"));
            if (!content || !p->property("contentY").isValid()) continue;
            const double middle = item->mapToItem(content, QPointF(0, item->height() / 2)).y();
            // Never below zero, which keeps the bounds of the clamp in order when the content is
            // shorter than the view. With content 1000 high, a view of 600 and a middle at 900,
            // the wanted offset is 900 - 300 = 600, and the clamp holds it at 1000 - 600 = 400.
            const double most = std::max(0.0, p->property("contentHeight").toDouble() - p->height());
            p->setProperty("contentY", std::clamp(middle - p->height() / 2, 0.0, most));
            w.rendered();
            return;
        }
    }
    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test runs
    // on. The centre is taken after scrolling and rendering, because the item's place in the
    // window has changed by then.
    static void click(Window& w, const QString& name) {
        auto* item = find(w, name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        ASSERT_TRUE(waitUntil([&] { return item->isVisible() && item->isEnabled(); }))
            << name.toStdString();
        scrollTo(w, item);
        w.rendered();
        QTest::mouseClick(w.window(), Qt::LeftButton, Qt::NoModifier, centreOf(item));
    }
    // Clicks into an input and types `text` as keys.
    static void type(Window& w, const QString& name, const QString& text) {
        QQuickItem* input = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (input = find(w, name)) != nullptr; })) << name.toStdString();
        // The named item is a wrapper; the click and the focus belong to the editor inside it,
        // which may appear later than the wrapper.
        ASSERT_TRUE(waitUntil([&] { return input->property("editor").value<QQuickItem*>() != nullptr; }));
        auto* editor = input->property("editor").value<QQuickItem*>();
        scrollTo(w, editor);
        w.rendered();
        QTest::mouseClick(w.window(), Qt::LeftButton, Qt::NoModifier, centreOf(editor));
        // Keys are sent to the window and reach whatever item has the focus, so typing before the
        // editor has it would lose them or put them elsewhere.
        ASSERT_TRUE(waitUntil([&] { return editor->hasActiveFocus(); })) << name.toStdString();
        // Each character goes through Latin-1, so `text` has to be plain characters such as digits
        // and English letters.
        for (const QChar ch : text) QTest::keyClick(w.window(), ch.toLatin1());
    }

    // Opens the shift straight in the database, without the dialog. The floats are in the smallest
    // unit by currency id, and the fixed opening time is an hour before the default time of
    // `sellCash`.
    ShiftInfo openShift(std::int64_t user, const QString& name,
                        std::map<std::int64_t, std::int64_t> floats) {
        return Shifts(*db).open(kTill, kStore, user, name, floats, QStringLiteral("2026-12-18T06:00:00Z"));
    }
    // Journals a sale paid wholly in cash and returns its guid, by which a test can accept or
    // refuse it later. The smallest-unit total also serves as the invoice's amount, which agrees
    // for rials because they have no fraction; the calls here all pass kYer.
    QString sellCash(std::int64_t currency, std::int64_t totalMinor,
                     const QString& at = QStringLiteral("2026-12-18T07:00:00Z"),
                     const QString& customer = {}) {
        PointOfSaleInvoice invoice;
        invoice.ClientSideGuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        invoice.StoreId = kStore;
        invoice.PointOfSaleId = kTill;
        invoice.CurrencyId = currency;
        invoice.PaymentMethodId = 1;
        invoice.TotalAmount = double(totalMinor);
        ShiftSaleEntry facts;
        facts.currencyId = currency;
        facts.totalMinor = facts.cashInMinor = totalMinor;
        facts.customerName = customer;
        facts.lineCount = 1;
        facts.searchText = customer;
        SaleJournal(*db).record(invoice, {InventoryTransaction::object(11, 1, 3, 0.0, double(totalMinor))},
                                at, {}, facts);
        return invoice.ClientSideGuid;
    }
};

TEST_F(PosShiftUi, NoSaleIsMadeWithoutAnOpenShift) {
    auto w = window();
    ASSERT_TRUE(w->push(QStringLiteral("posSale"), kTillGuid));
    // The selling screen asks for the opening float at once; a tap outside
    // does not dismiss it.
    ASSERT_TRUE(waitUntil([&] { return visible(*w, "shiftOpenButton"); }));
    w->rendered();
    QTest::mouseClick(w->window(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Lets events already posted run, so a dismissal caused by the tap would show before the
    // check.
    drainPosted();
    EXPECT_TRUE(visible(*w, "shiftOpenButton"));

    // The payment flow refuses to keep a sale of a point of sale without a
    // shift: no journal row, and the cashier is told why.
    PointOfSaleInvoiceRequest r;
    r.StoreId = kStore;
    r.PointOfSaleId = kTill;
    r.CurrencyId = kYer;
    r.TotalAmount = 10.0;
    r.Items = {InventoryTransaction::object(11, 1, 3, 0.0, 10.0)};
    PointOfSaleInvoiceViewModelDataBloc flow(r);
    // The sale is submitted only once the customer balance has arrived, so the refusal is not
    // tested on a flow still loading.
    ASSERT_TRUE(waitUntil([&] { return flow.customerBalance.hasValue(); }));
    EXPECT_FALSE(QCoro::waitFor(flow.submitAsync()));
    EXPECT_TRUE(SaleJournal(*db).waiting().empty());
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), Messages::text("shift_needed")), toasts.end());
}

TEST_F(PosShiftUi, OpeningTakesAFloatPerCurrencyInItsDisplay) {
    auto w = window();
    ASSERT_TRUE(w->push(QStringLiteral("posSale"), kTillGuid));
    ASSERT_TRUE(waitUntil([&] { return visible(*w, "shiftOpenButton"); }));
    // Rials have no fraction, riyals two decimals: kept in the smallest unit.
    type(*w, QStringLiteral("float_YER"), QStringLiteral("1500"));
    type(*w, QStringLiteral("float_SAR"), QStringLiteral("12.5"));
    click(*w, QStringLiteral("shiftOpenButton"));
    ASSERT_TRUE(waitUntil([&] { return Shifts(*db).openShift(kTill).has_value(); }));
    const ShiftInfo shift = *Shifts(*db).openShift(kTill);
    EXPECT_EQ(shift.employeeUserId, 5);
    EXPECT_EQ(shift.employeeName, QStringLiteral("Salma"));
    // 1500 rials stay 1500, while 12.5 riyals become 12.5 x 100 = 1250.
    EXPECT_EQ(shift.floats, (std::map<std::int64_t, std::int64_t>{{kYer, 1500}, {kSar, 1250}}));
    EXPECT_TRUE(waitUntil([&] { return !visible(*w, "shiftOpenButton"); }));
}

TEST_F(PosShiftUi, AnotherEmployeesShiftIsNamedAndClosedOnlyWithTheRight) {
    openShift(9, QStringLiteral("Hadi"), {{kYer, 0}});
    auto w = window();
    services.permissions->revoke(QStringLiteral("ManagePointOfSale"));
    ASSERT_TRUE(w->push(QStringLiteral("posSale"), kTillGuid));
    ASSERT_TRUE(waitUntil([&] { return visible(*w, "shiftOwner"); }));
    // The owner's choice stands in place of the opening form: a till with an open shift must not
    // offer to open another.
    EXPECT_FALSE(visible(*w, "shiftOpenButton"));
    EXPECT_TRUE(textOf(*w, QStringLiteral("shiftOwner")).startsWith(QStringLiteral("The shift of Hadi is open since")))
        << textOf(*w, QStringLiteral("shiftOwner")).toStdString();
    // Without the right, the close is refused and the screen stays.
    click(*w, QStringLiteral("shiftOtherClose"));
    ASSERT_TRUE(waitUntil([&] {
        return std::find(toasts.begin(), toasts.end(), Messages::text("shift_close_refused")) != toasts.end();
    }));
    EXPECT_EQ(w->currentPageType(), QStringLiteral("PosSalePage"));
    // With it, the close opens on the shift's page.
    services.permissions->grant(QStringLiteral("ManagePointOfSale"));
    // The page is not pushed again after the grant, so this press must go by the right as it is
    // now, not as it was when the page opened.
    click(*w, QStringLiteral("shiftOtherClose"));
    EXPECT_TRUE(waitUntil([&] { return w->currentPageType() == QStringLiteral("PosShiftPage"); }));
}

TEST_F(PosShiftUi, AShortfallNeedsANoteAndEachCloseKeepsTheNextZ) {
    openShift(5, QStringLiteral("Salma"), {{kYer, 1500}, {kSar, 1250}});
    sellCash(kYer, 2000);
    auto w = window();
    ASSERT_TRUE(w->push(QStringLiteral("posShift"), kTillGuid));
    auto* page = w->currentPage();
    auto* shift = qvariant_cast<QObject*>(page->property("shift"));
    ASSERT_TRUE(waitUntil([&] { return shift->property("loaded").toBool(); }));
    click(*w, QStringLiteral("shiftCloseStart"));
    // The float of 1500 and the cash sale of 2000 make 3500. The space before the code is a
    // no-break space, and a plain one would not compare equal.
    EXPECT_EQ(textOf(*w, QStringLiteral("expected_YER")), QStringLiteral("Expected: 3,500\u00a0YER"));

    // 500 rials short, the riyals counted note by note (a 10 and a 2.50).
    type(*w, QStringLiteral("count_YER"), QStringLiteral("3000"));
    click(*w, QStringLiteral("byNotes_SAR"));
    // The fields are named by the note's value in the smallest unit: 1000 + 200 + 50 = 1250, shown
    // as 12.50.
    type(*w, QStringLiteral("notes_SAR_1000"), QStringLiteral("1"));
    type(*w, QStringLiteral("notes_SAR_200"), QStringLiteral("1"));
    type(*w, QStringLiteral("notes_SAR_50"), QStringLiteral("1"));
    EXPECT_TRUE(waitUntil([&] { return textOf(*w, QStringLiteral("counted_SAR")) == QStringLiteral("Counted: 12.50\u00a0SAR"); }))
        << textOf(*w, QStringLiteral("counted_SAR")).toStdString();
    // Counted less expected: 3000 - 3500 = -500, so a shortfall is negative.
    EXPECT_EQ(textOf(*w, QStringLiteral("difference_YER")), QStringLiteral("Difference: -500\u00a0YER"))
        << textOf(*w, QStringLiteral("count_YER")).toStdString();
    // The riyals match their float of 1250 exactly, so no note is asked for them; only the rials
    // hold the close back.
    EXPECT_FALSE(w->find(QStringLiteral("note_SAR"))->isVisible());
    EXPECT_EQ(textOf(*w, QStringLiteral("closeProblem")), Messages::text("shift_note_needed").arg(QStringLiteral("YER")));
    EXPECT_FALSE(w->find(QStringLiteral("shiftCloseButton"))->isEnabled());

    type(*w, QStringLiteral("note_YER"), QStringLiteral("change given twice"));
    click(*w, QStringLiteral("shiftCloseButton"));
    ASSERT_TRUE(waitUntil([&] { return shift->property("lastZ").toLongLong() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return textOf(*w, QStringLiteral("zMadeText")) == QStringLiteral("Z report 1 is kept."); }));
    const auto z1 = Shifts(*db).zReport(kTill, 1);
    ASSERT_TRUE(z1.has_value());
    const CurrencyFigures* yer = z1->report.currency(kYer);
    ASSERT_NE(yer, nullptr);
    EXPECT_EQ(yer->countedMinor, 3000);
    EXPECT_EQ(yer->differenceMinor, -500);
    EXPECT_EQ(yer->note, QStringLiteral("change given twice"));
    EXPECT_EQ(z1->report.currency(kSar)->countedMinor, 1250);
    EXPECT_FALSE(Shifts(*db).openShift(kTill).has_value());
    EXPECT_EQ(shift->property("hasShift").toBool(), false);

    // The next shift's close, even to the unit, needs no note and is Z 2;
    // the list shows the newest first.
    openShift(5, QStringLiteral("Salma"), {{kYer, 100}});
    // This shift was opened behind the page's back, directly in the database, so the page's object
    // has to be told to read again.
    QMetaObject::invokeMethod(shift, "reload");
    ASSERT_TRUE(waitUntil([&] { return shift->property("hasShift").toBool(); }));
    click(*w, QStringLiteral("shiftCloseStart"));
    type(*w, QStringLiteral("count_YER"), QStringLiteral("100"));
    // The new shift has no riyal float and no riyal sale, so a count of 0 is even. It is typed all
    // the same.
    type(*w, QStringLiteral("count_SAR"), QStringLiteral("0"));
    click(*w, QStringLiteral("shiftCloseButton"));
    ASSERT_TRUE(waitUntil([&] { return shift->property("lastZ").toLongLong() == 2; }));
    const auto zs = Shifts(*db).zReports(kTill);
    ASSERT_EQ(zs.size(), 2u);
    EXPECT_EQ(zs[0].number, 2);
    EXPECT_EQ(zs[1].number, 1);
    auto* list = qvariant_cast<QAbstractItemModel*>(shift->property("zReports"));
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->data(list->index(0, 0), RowListModelBase::kFirstRole).toLongLong(), 2);
}

TEST_F(PosShiftUi, HistoryListsTheTillsSalesSearchesOpensAndSendsAgain) {
    openShift(5, QStringLiteral("Salma"), {});
    // Ages count back from the current time because the list is expected to hold today's sales.
    // The sale of 10 minutes ago comes before that of 30, and the one three days old is left out.
    const auto minutesAgo = [](int m) {
        return QDateTime::currentDateTimeUtc().addSecs(-60 * m).toString(Qt::ISODate);
    };
    SaleJournal journal(*db);
    const QString sent = sellCash(kYer, 1500, minutesAgo(30), QStringLiteral("amal"));
    journal.accept(sent, 9001);
    const QString refused = sellCash(kYer, 700, minutesAgo(10), QStringLiteral("omar"));
    journal.refuse(refused, QStringLiteral("closed account"));
    journal.accept(sellCash(kYer, 300, QDateTime::currentDateTimeUtc().addDays(-3).toString(Qt::ISODate)),
                   8000);

    auto w = window();
    ASSERT_TRUE(w->push(QStringLiteral("posHistory"), kTillGuid));
    QQuickItem* rows = w->find(QStringLiteral("rows"));
    ASSERT_NE(rows, nullptr);
    // Today only, newest first.
    ASSERT_TRUE(waitUntil([&] { return rows->property("count").toInt() == 2; }))
        << rows->property("count").toInt();
    auto* history = qvariant_cast<QObject*>(w->currentPage()->property("history"));
    auto* shown = qvariant_cast<QAbstractItemModel*>(history->property("rows"));
    const auto guidAt = [&](int row) {
        // Looks the role's number up by its name, so the test does not depend on the order of the
        // model's roles.
        return shown->data(shown->index(row, 0), shown->roleNames().key("clientSideGuid")).toString();
    };
    EXPECT_EQ(guidAt(0), refused);
    EXPECT_EQ(guidAt(1), sent);

    // The search narrows the list as the keys come.
    type(*w, QStringLiteral("historySearch"), QStringLiteral("ama"));
    // "ama" is found in "amal" but not in "omar", which leaves the sent sale alone.
    ASSERT_TRUE(waitUntil([&] { return rows->property("count").toInt() == 1; }));
    EXPECT_EQ(guidAt(0), sent);
    // One backspace for each letter typed; the search field still has the focus.
    for (int i = 0; i < 3; ++i) QTest::keyClick(w->window(), Qt::Key_Backspace);
    ASSERT_TRUE(waitUntil([&] { return rows->property("count").toInt() == 2; }));

    // The refused sale says why and goes with the next upload again.
    QQuickItem* refusedRow = nullptr;
    // Called by name through the meta-object. It gives null for a row whose item has not been
    // created, hence the check that follows.
    QMetaObject::invokeMethod(rows, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, refusedRow), Q_ARG(int, 0));
    ASSERT_NE(refusedRow, nullptr);
    // Searched from the row's own item, since the rows share the same object names and a search of
    // the page could find another row's.
    auto* state = Window::findVisual(refusedRow, QStringLiteral("saleState"));
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->property("text").toString().endsWith(QStringLiteral("Refused: closed account")))
        << state->property("text").toString().toStdString();
    auto* again = Window::findVisual(refusedRow, QStringLiteral("sendAgain"));
    ASSERT_NE(again, nullptr);
    w->rendered();
    QTest::mouseClick(w->window(), Qt::LeftButton, Qt::NoModifier, centreOf(again));
    ASSERT_TRUE(waitUntil([&] {
        const auto waiting = SaleJournal(*db).waiting();
        // The same guid must come back, alone and with its refusal cleared: the sale is queued
        // again, not copied as a new one.
        return waiting.size() == 1 && waiting[0].clientSideGuid == refused && !waiting[0].refused;
    }));
    // The list is read again: the sale waits to be sent.
    const auto rowText = [&](int row) {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(rows, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, row));
        auto* text = item ? Window::findVisual(item, QStringLiteral("saleState")) : nullptr;
        return text ? text->property("text").toString() : QString();
    };
    ASSERT_TRUE(waitUntil([&] { return rowText(0).endsWith(QStringLiteral("Waiting to be sent")); }))
        << rowText(0).toStdString();
    drainPosted();
    w->rendered();

    // A sent sale opens its invoice as it was, with its server number.
    QQuickItem* sentRow = nullptr;
    QMetaObject::invokeMethod(rows, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, sentRow), Q_ARG(int, 1));
    ASSERT_NE(sentRow, nullptr);
    // Confirms that the reload left the sent sale in the second row before that row is clicked.
    ASSERT_EQ(guidAt(1), sent);
    QTest::mouseClick(w->window(), Qt::LeftButton, Qt::NoModifier, centreOf(sentRow));
    ASSERT_TRUE(waitUntil([&] { return w->currentPageType() == QStringLiteral("PosInvoicePage"); }));
    // 9001 is the number given to `accept` above, so the title comes from the server's answer.
    EXPECT_EQ(w->currentPage()->property("title").toString(), QStringLiteral("Invoice 9001"));
    EXPECT_EQ(textOf(*w, QStringLiteral("totalLine")), QStringLiteral("Total: 1,500\u00a0YER"));
}

}  // namespace
