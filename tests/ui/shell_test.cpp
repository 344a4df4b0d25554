// The window as a whole: the start, navigation with permission checks, the
// drawer, language and direction, the sign-out, the wait dialog.

#include "DeviceInfoValue.h"
#include "StoreSelector.h"
#include "ToastQueue.h"
#include "UiHarness.h"
#include "foundation/Toast.h"

#include <QQmlProperty>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace zeltra;
using namespace zeltra::app;
using namespace zeltra::uitest;
using namespace Qt::StringLiterals;

namespace {

class ShellTest : public ::testing::Test {
protected:
    Services services;

    // A window whose stored user (id 1) is signed in, on the store home page.
    std::unique_ptr<Window> signedInWindow(const QString& language = QStringLiteral("ar")) {
        services.user->setUserId(1);
        services.restore->result = RestoredSession{1, 0};
        auto w = std::make_unique<Window>(language);
        EXPECT_TRUE(w->started());
        EXPECT_EQ(w->currentPageType(), QStringLiteral("StoreHomePage"));
        return w;
    }

    static bool click(Window& w, QQuickItem* item) {
        if (!item || !item->isVisible()) return false;
        QTest::mouseClick(w.window(), Qt::LeftButton, Qt::NoModifier, centreOf(item));
        return true;
    }

    // Clicks a button and waits until its clicked() handlers have run.
    static bool clickThrough(Window& w, QQuickItem* button) {
        if (!button || !button->isVisible()) return false;
        QSignalSpy clicked(button, SIGNAL(clicked()));
        QTest::mouseClick(w.window(), Qt::LeftButton, Qt::NoModifier, centreOf(button));
        return waitUntil([&] { return clicked.count() == 1; });
    }

    // An entry of the current page's drawer.
    static QQuickItem* drawerEntry(Window& w, const char* route) {
        return w.find(QStringLiteral("entry_") + QLatin1String(route));
    }

    // A dialog made when first asked for still sits in the middle of the
    // window, with its frame.
    static void expectCentred(Window& w, QObject* dialog) {
        auto* frame = qvariant_cast<QQuickItem*>(dialog->property("background"));
        ASSERT_NE(frame, nullptr);
        const QRectF onWindow = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
        EXPECT_GT(onWindow.width(), 100);
        EXPECT_NEAR(onWindow.center().x(), w.window()->width() / 2.0, 2);
        EXPECT_NEAR(onWindow.center().y(), w.window()->height() / 2.0, 2);
    }

    static QObject* openDrawer(Window& w) {
        auto* page = w.currentPage();
        // As the menu button does: the drawer may still be in the making.
        QMetaObject::invokeMethod(page, "openDrawer");
        auto* drawer = qvariant_cast<QObject*>(page->property("drawer"));
        waitUntil([&] { return drawer->property("opened").toBool(); });
        return drawer;
    }
};

TEST_F(ShellTest, StartEndsOnThePageOfTheRestoredSession) {
    const struct {
        const char* what;
        RestoredSession stored;
        std::int64_t sessionUserId;  // what the restore left in the session
        bool fails;
        QString page;
        QString route;
        QString language;
    } cases[] = {
        // A fresh profile's restore gives the blank user row (LangId 1).
        {"first run", {0, 1}, 0, false, "HomePage", "home", "ar"},
        // The user row's LangId names the catalogue's language; the window
        // keeps the language it started in.
        {"signed in", {5, 1}, 5, false, "StoreHomePage", "storeHomePage", "ar"},
        // A stored user without a token counts as signed out.
        {"user without token", {5, 0}, 0, false, "HomePage", "storeHomePage", "ar"},
        // An unreadable database leaves the first route on screen.
        {"database unreadable", {}, 0, true, "HomePage", "storeList", "ar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        services.user->setUserId(c.sessionUserId);
        services.restore->result = c.stored;
        services.restore->fail = c.fails;
        // Every route the stack showed: the restored page is the first one.
        QStringList shown;
        Window w(QStringLiteral("ar"), [&](app::MyApp* app) {
            QObject::connect(app->navigator(), &app::Navigator::stackChanged, app,
                             [&shown, app] { shown << app->navigator()->currentRouteName(); });
        });
        ASSERT_TRUE(w.started());
        EXPECT_EQ(shown, QStringList{c.route});
        EXPECT_EQ(w.depth(), 1);
        EXPECT_EQ(w.currentPageType(), c.page);
        EXPECT_EQ(w.currentRoute(), c.route);
        EXPECT_EQ(w.app()->getSelectedLangauge(), c.language);
    }
}

// A restore that takes long shows the first route meanwhile (the window is
// never empty), then the restored page takes its place.
TEST_F(ShellTest, SlowRestoreShowsTheFirstRouteUntilTheSessionIsBack) {
    services.user->setUserId(5);
    services.restore->result = {5, 1};
    services.restore->hold = true;
    Window w(QStringLiteral("ar"));
    ASSERT_TRUE(waitUntil([&] { return w.currentRoute() == "storeList"; }));
    EXPECT_FALSE(w.app()->hasStarted());
    services.restore->hold = false;
    ASSERT_TRUE(w.started());
    EXPECT_EQ(w.depth(), 1);
    EXPECT_EQ(w.currentRoute(), "storeHomePage");
}

TEST_F(ShellTest, RefusedPermissionLeavesThePageInPlace) {
    auto w = signedInWindow();
    auto* home = w->currentPage();

    // Through the navigator; the tile a person would click is not shown.
    EXPECT_FALSE(w->push(QStringLiteral("customersList")));
    auto* tile = w->find(QStringLiteral("tile_customersList"));
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(tile->isVisible());
    EXPECT_TRUE(w->settled());
    EXPECT_EQ(w->currentPage(), home);
    EXPECT_EQ(w->depth(), 1);
    EXPECT_EQ(w->navigator()->routeNames(), QStringList{QStringLiteral("storeHomePage")});

    // The areas without a permission stay reachable. Granted meanwhile, the
    // tile is there when the home page shows again.
    services.permissions->grant(QStringLiteral("AccessCustomers"));
    EXPECT_TRUE(w->push(QStringLiteral("usersetting")));
    EXPECT_EQ(w->currentPageType(), QStringLiteral("UserSettingsPage"));
    EXPECT_TRUE(w->navigator()->pop());
    w->settled();
    ASSERT_TRUE(waitUntil([&] { return tile->isVisible(); }));
    ASSERT_TRUE(w->rendered());  // the grid has placed the tile that came back
    ASSERT_TRUE(click(*w, tile));
    ASSERT_TRUE(waitUntil([&] { return w->currentRoute() == QLatin1String("customersList"); }));
    EXPECT_EQ(w->currentPageType(), QStringLiteral("CustomerListPage"));
    EXPECT_EQ(w->depth(), 2);
}

TEST_F(ShellTest, EveryRouteOpensItsPage) {
    auto w = signedInWindow();
    services.permissions->grantAll();
    const struct {
        const char* name;
        QVariant argument;
        const char* page;
    } routes[] = {
        {"storeList", {}, "StoreListPage"},
        {"storeAdd", QStringLiteral("guid-1"), "StoreEditPage"},
        {"employeeList", {}, "EmployeeListPage"},
        {"vendorList", {}, "VendorListPage"},
        {"vendorAdd", {}, "VendorEditPage"},
        {"pointofSalseList", {}, "PointOfSaleListPage"},
        {"customerAdd", {}, "CustomerEditPage"},
        {"employeeAdd", {}, "EmployeeEditPage"},
        {"pointofSalesAdd", {}, "PointOfSaleEditPage"},
        {"warehouseList", {}, "WarehouseListPage"},
        {"warehouseAdd", {}, "WarehouseEditPage"},
        {"customersList", {}, "CustomerListPage"},
        {"syncPage", {}, "SyncPage"},
        {"changePassword", {}, "ChangePasswordPage"},
        {"usersetting", {}, "UserSettingsPage"},
        {"baseObjectaddorLink",
         QVariantMap{{"route", QStringLiteral("customersList")},
                     {"baseObjectType", 100},
                     {"objectType", 0}},
         "AddOrLinkPage"},
        {"productList", {}, "ProductListPage"},
        {"productAdd", {}, "ProductEditPage"},
        {"posSale", 12, "PosSalePage"},
        {"posProcess", QVariantMap{{"posrequest", QVariantMap{}}, {"unregister", true}},
         "PosProcessPage"},
        {"storeHomePage", {}, "StoreHomePage"},
    };
    for (const auto& r : routes) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(w->push(QString::fromLatin1(r.name), r.argument));
        EXPECT_EQ(w->currentPageType(), QString::fromLatin1(r.page));
        EXPECT_EQ(w->currentRoute(), QString::fromLatin1(r.name));
        EXPECT_FALSE(w->currentPage()->property("title").toString().isEmpty());
        ASSERT_TRUE(w->navigator()->pop());
        w->settled();
    }
    ASSERT_TRUE(w->push(QStringLiteral("posSale"), 12));
    EXPECT_EQ(w->currentPage()->property("objectGuid").toString(), QStringLiteral("12"));
}

TEST_F(ShellTest, AScannersBurstOnTheSellingScreenIsReadAsACode) {
    auto w = signedInWindow();
    ASSERT_TRUE(w->push(QStringLiteral("posSale"), 12));
    w->settled();
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; });
    scanCode(w->window(), QStringLiteral("6291041500213"));
    qInstallMessageHandler(previous);
    EXPECT_TRUE(logged.contains(QStringLiteral("Stream Barcode Result: 6291041500213")))
        << logged.join(u'|').toStdString();
    EXPECT_EQ(w->currentPageType(), QStringLiteral("PosSalePage"));
}

TEST_F(ShellTest, SignInHomeLeadsToSignInWithTheDeviceInformation) {
    Window w;
    ASSERT_TRUE(w.started());
    ASSERT_TRUE(click(w, w.find(QStringLiteral("createAccountButton"))));
    ASSERT_TRUE(waitUntil([&] { return w.currentRoute() == QLatin1String("login"); }));
    EXPECT_EQ(w.currentPageType(), QStringLiteral("SignInPage"));
    EXPECT_EQ(w.currentPage()->property("deviceInfo").value<DeviceInfoValue>(),
              DeviceInfoValue::current());
}

TEST_F(ShellTest, BackArrowPopsOnlyWhenThereIsAPageBelow) {
    auto w = signedInWindow();
    // Nothing below the first page: no back arrow to press.
    auto* back = w->find(QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isVisible());
    EXPECT_EQ(w->depth(), 1);

    ASSERT_TRUE(w->push(QStringLiteral("syncPage")));
    ASSERT_TRUE(click(*w, w->find(QStringLiteral("backButton"))));
    ASSERT_TRUE(waitUntil([&] { return w->depth() == 1 && w->settled(); }));
    EXPECT_EQ(w->currentPageType(), QStringLiteral("StoreHomePage"));
    EXPECT_EQ(w->navigator()->depth(), 1);
}

TEST_F(ShellTest, DrawerShowsEntriesByPermissionAndMarksTheCurrentRoute) {
    auto w = signedInWindow();
    services.permissions->grant(QStringLiteral("AccessProducts"));
    services.permissions->grant(QStringLiteral("AccessWarehouses"));
    ASSERT_TRUE(w->push(QStringLiteral("storeList")));
    openDrawer(*w);

    const struct {
        const char* route;
        bool shown;
    } entries[] = {
        {"storeList", true},      {"productList", true},   {"pointofSalseList", false},
        {"customersList", false}, {"employeeList", false}, {"vendorList", false},
        {"warehouseList", true},  {"syncPage", true},      {"usersetting", true},
    };
    ASSERT_TRUE(waitUntil([&] { return drawerEntry(*w, "warehouseList")->isVisible(); }));
    for (const auto& e : entries) {
        SCOPED_TRACE(e.route);
        auto* entry = drawerEntry(*w, e.route);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->isVisible(), e.shown);
        EXPECT_EQ(entry->property("selected").toBool(), QLatin1String(e.route) == "storeList");
    }

    // A tap on an entry opens its route.
    ASSERT_TRUE(click(*w, drawerEntry(*w, "productList")));
    ASSERT_TRUE(waitUntil([&] { return w->currentRoute() == QLatin1String("productList"); }));
}

TEST_F(ShellTest, FilterIconOpensThePanelOnlyWhereAPageHasOne) {
    auto w = signedInWindow(QStringLiteral("en"));
    services.permissions->grantAll();

    // The settings have nothing to filter: no filter bar, no icon.
    ASSERT_TRUE(w->push(QStringLiteral("usersetting")));
    EXPECT_EQ(qvariant_cast<QObject*>(w->currentPage()->property("bottomBar")), nullptr);
    auto* noFilter = w->find(QStringLiteral("filterButton"));
    EXPECT_TRUE(!noFilter || !noFilter->isVisible());

    // The products' filter is one line: Enter applies what was typed (no
    // line break in it) and closes the panel.
    ASSERT_TRUE(w->push(QStringLiteral("productList")));
    ASSERT_TRUE(click(*w, w->find(QStringLiteral("filterButton"))));
    {
        auto* bar = qvariant_cast<QObject*>(w->currentPage()->property("bottomBar"));
        auto* panel = qvariant_cast<QObject*>(bar->property("panel"));
        ASSERT_TRUE(waitUntil([&] { return panel->property("position").toDouble() == 1.0; }));
        auto* filter = w->find(QStringLiteral("nameFilter"));
        ASSERT_NE(filter, nullptr);
        ASSERT_TRUE(waitUntil([&] { return filter->property("editor").value<QQuickItem*>(); }));
        auto* field = filter->property("editor").value<QQuickItem*>();
        field->forceActiveFocus();
        for (const char ch : std::string("6281000000017")) QTest::keyClick(w->window(), ch);
        QTest::keyClick(w->window(), Qt::Key_Return);
        ASSERT_TRUE(drainPosted());
        EXPECT_EQ(field->property("text").toString(), QStringLiteral("6281000000017"));
        EXPECT_EQ(filter->property("value").toString(), QStringLiteral("6281000000017"));
        EXPECT_TRUE(waitUntil([&] { return !panel->property("visible").toBool(); }));
    }

    // The employees' panel: its title bar and the two searches, closed by the
    // red button.
    ASSERT_TRUE(w->push(QStringLiteral("employeeList")));
    ASSERT_TRUE(click(*w, w->find(QStringLiteral("filterButton"))));
    auto* bar = qvariant_cast<QObject*>(w->currentPage()->property("bottomBar"));
    auto* panel = qvariant_cast<QObject*>(bar->property("panel"));
    ASSERT_TRUE(waitUntil([&] { return panel->property("position").toDouble() == 1.0; }));
    auto* name = w->find(QStringLiteral("employeeNameSearch"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->property("label").toString(), "Employee's name");
    auto* position = w->find(QStringLiteral("employeePositionSearch"));
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->property("label").toString(), "Position");
    // The searches are bound to the page's list (not to the panel itself).
    auto* searches = qvariant_cast<QObject*>(name->parentItem()->property("bloc"));
    ASSERT_NE(searches, nullptr);
    EXPECT_TRUE(searches->property("searchName").isValid());
    auto* close = w->find(QStringLiteral("closePanel"));
    ASSERT_TRUE(click(*w, close));
    EXPECT_TRUE(waitUntil([&] { return !panel->property("visible").toBool(); }));
}

TEST_F(ShellTest, StoreSelectorShowsAndChangesTheCurrentStore) {
    services.stores->setStores(
        {{4, QStringLiteral("Palm Market")}, {9, QStringLiteral("North Branch")}});
    QCoro::waitFor(services.store->setStoreId(9, false));
    auto w = signedInWindow();
    auto* drawer = openDrawer(*w);
    auto* selector = qvariant_cast<StoreSelector*>(drawer->property("storeSelector"));
    ASSERT_NE(selector, nullptr);
    ASSERT_TRUE(waitUntil([&] { return selector->ready(); }));
    EXPECT_EQ(selector->currentIndex(), 1);

    QCoro::waitFor(selector->selectAsync(0));
    EXPECT_EQ(services.store->storeId(), 4);
    EXPECT_EQ(selector->currentIndex(), 0);

    // A store the list does not hold: nothing selected.
    QCoro::waitFor(services.store->setStoreId(77, false));
    QCoro::waitFor(selector->reloadAsync());
    EXPECT_EQ(selector->currentIndex(), -1);
}

TEST_F(ShellTest, StoreHomeWithoutStoreWarns) {
    auto w = signedInWindow();
    auto* toasts = w->app()->toasts();
    ASSERT_TRUE(waitUntil([&] { return toasts->showing(); }));
    EXPECT_EQ(toasts->text(), Messages::text("no_store_selected"));
    EXPECT_EQ(toasts->kind(), static_cast<int>(ToastBus::Warning));
    EXPECT_EQ(toasts->pending(), 0);
}

// The whole window follows the language: direction and texts at once.
TEST_F(ShellTest, ArabicIsRightToLeftAndEnglishLeftToRight) {
    auto w = signedInWindow(QStringLiteral("ar"));
    // A page with one below it: its back arrow is shown.
    ASSERT_TRUE(w->push(QStringLiteral("storeList")));
    const double half = w->window()->width() / 2.0;
    auto* menu = w->find(QStringLiteral("menuButton"));
    auto* back = w->find(QStringLiteral("backButton"));
    auto* title = w->find(QStringLiteral("pageTitle"));

    const struct {
        const char* language;
        bool rightToLeft;
    } cases[] = {{"ar", true}, {"en", false}, {"ar", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        w->app()->changeLanguage(QString::fromLatin1(c.language));
        // The window lays itself out again in the new direction.
        EXPECT_TRUE(waitUntil([&] {
            return (centreOf(menu).x() > half) == c.rightToLeft &&
                   (centreOf(back).x() < half) == c.rightToLeft &&
                   title->property("text").toString() == Messages::text("stores");
        }));
        EXPECT_EQ(w->app()->rightToLeft(), c.rightToLeft);
        EXPECT_EQ(QGuiApplication::layoutDirection(),
                  c.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        // The drawer button and the title sit at the start side, the back
        // arrow at the end.
        EXPECT_EQ(centreOf(menu).x() > half, c.rightToLeft);
        EXPECT_EQ(centreOf(back).x() < half, c.rightToLeft);
        // The back arrow points the way back: right in Arabic, left in English
        // (the right-pointing icon drawn mirrored).
        auto* arrow = qvariant_cast<QQuickItem*>(back->property("contentItem"));
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->property("mirroredNow").toBool(), !c.rightToLeft);
        EXPECT_EQ(title->property("effectiveHorizontalAlignment").toInt(),
                  c.rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        EXPECT_EQ(title->property("text").toString(), Messages::text("stores"));

        auto* drawer = openDrawer(*w);
        auto* content = qvariant_cast<QQuickItem*>(drawer->property("contentItem"));
        EXPECT_EQ(centreOf(content).x() > half, c.rightToLeft);
        QMetaObject::invokeMethod(drawer, "close");
        waitUntil([&] { return !drawer->property("visible").toBool(); });
    }
    EXPECT_EQ(Messages::text("store"), QStringLiteral("محل"));
}

// Changes that still wait keep the sign-out from running; the dialog then
// offers to discard them, and only that choice signs out.
TEST_F(ShellTest, SignOutWithWaitingChangesOffersToDiscardThem) {
    auto w = signedInWindow();
    ASSERT_TRUE(w->push(QStringLiteral("usersetting")));
    ASSERT_TRUE(click(*w, w->find(QStringLiteral("logoutButton"))));
    auto* dialog = w->window()->findChild<QObject*>(QStringLiteral("logoutDialog"));
    ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
    expectCentred(*w, dialog);
    auto* discard = w->window()->findChild<QQuickItem*>(QStringLiteral("logoutDiscard"));
    ASSERT_NE(discard, nullptr);
    EXPECT_FALSE(discard->isVisible());

    services.signOut->pending = 3;
    ASSERT_TRUE(click(*w, w->window()->findChild<QQuickItem*>(QStringLiteral("logoutContinue"))));
    ASSERT_TRUE(waitUntil([&] { return discard->isVisible(); }));
    EXPECT_FALSE(services.signOut->lastDiscard);
    EXPECT_EQ(services.signOut->processed, 0);
    EXPECT_TRUE(discard->property("text").toString().contains(QLatin1String("3")));

    ASSERT_TRUE(click(*w, discard));
    ASSERT_TRUE(
        waitUntil([&] { return w->currentRoute() == QLatin1String("home") && w->settled(); }));
    EXPECT_TRUE(services.signOut->lastDiscard);
    EXPECT_EQ(services.signOut->processed, 1);
}

TEST_F(ShellTest, ThemeSwitchAppliesToTheWholeWindow) {
    auto w = signedInWindow();
    auto* page = w->currentPage();
    const QColor light = w->window()->color();
    w->app()->chnageThemeMode(true);
    EXPECT_TRUE(w->app()->themeMode());
    ASSERT_TRUE(waitUntil([&] { return w->window()->color() == QColor(0xFF212121); }));
    EXPECT_NE(light, w->window()->color());
    EXPECT_EQ(w->currentPage(), page);
}

TEST_F(ShellTest, SignOutStaysWhenAStepRefusesAndEndsOnTheSignInHome) {
    auto w = signedInWindow();
    ASSERT_TRUE(w->push(QStringLiteral("usersetting")));
    ASSERT_TRUE(click(*w, w->find(QStringLiteral("logoutButton"))));
    auto* dialog = w->window()->findChild<QObject*>(QStringLiteral("logoutDialog"));
    ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));

    services.signOut->allow = false;
    EXPECT_FALSE(QCoro::waitFor(w->app()->signOut()));
    EXPECT_TRUE(w->app()->logoutDialogOpen());
    EXPECT_EQ(services.signOut->processed, 0);
    EXPECT_EQ(services.user->userId(), 1);
    EXPECT_EQ(w->currentPageType(), QStringLiteral("UserSettingsPage"));

    services.signOut->allow = true;
    ASSERT_TRUE(click(*w, w->window()->findChild<QQuickItem*>(QStringLiteral("logoutContinue"))));
    ASSERT_TRUE(
        waitUntil([&] { return w->currentRoute() == QLatin1String("home") && w->settled(); }));
    EXPECT_EQ(services.signOut->processed, 1);
    EXPECT_EQ(services.user->userId(), 0);
    EXPECT_FALSE(w->app()->logoutDialogOpen());
    EXPECT_FALSE(w->app()->loaderOpen());
    EXPECT_EQ(w->navigator()->routeNames(),
              (QStringList{QStringLiteral("storeHomePage"), QStringLiteral("home")}));
    EXPECT_EQ(w->depth(), 2);
    EXPECT_EQ(w->currentPageType(), QStringLiteral("HomePage"));
}

// The start language: the user's last choice, else English only on a system
// in English; Arabic on any other (LANG=C.UTF-8 among them). The settings
// name each language in itself, and a choice is kept for the next start.
TEST_F(ShellTest, StartsInArabicUnlessEnglishWasChosenOrTheSystemIsEnglish) {
    const struct {
        QVariant chosen;
        const char* system;
        const char* language;
    } cases[] = {
        {{}, "C", "ar"},        {{}, "fr_FR", "ar"},     {{}, "ar_YE", "ar"},
        {{}, "en_US", "en"},    {{}, "en_GB", "en"},     {QStringLiteral("en"), "ar_YE", "en"},
        {QStringLiteral("ar"), "en_US", "ar"},           {QStringLiteral("de"), "C", "ar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.system) + " chosen " + c.chosen.toString().toStdString());
        EXPECT_EQ(app::MyApp::startLanguage(c.chosen, QLocale(QString::fromLatin1(c.system))),
                  QLatin1String(c.language));
    }

    auto preferences = std::make_shared<app::InMemoryPreferences>();
    Engine::registry().registerSingleton<app::IPreferences>(preferences);
    auto w = signedInWindow(QStringLiteral("ar"));
    ASSERT_TRUE(w->push(QStringLiteral("usersetting")));
    auto* select = w->find(QStringLiteral("languageSelect"));
    ASSERT_NE(select, nullptr);
    QStringList names;
    for (const auto& entry : select->property("entries").toList())
        names << entry.toMap().value(QStringLiteral("text")).toString();
    EXPECT_EQ(names, (QStringList{u"\u0627\u0644\u0639\u0631\u0628\u064A\u0629"_qs,
                                  QStringLiteral("English")}));

    w->app()->changeLanguage(QStringLiteral("en"));
    EXPECT_EQ(preferences->value(QStringLiteral("language")).toString(), QStringLiteral("en"));
    EXPECT_EQ(app::MyApp::startLanguage(), QStringLiteral("en"));
}

// Signed in, nothing leads back to the signed-out pages: after the download
// the store list is the only page. A cashier sees only the home tiles and
// list buttons that open something.
TEST_F(ShellTest, SignedInTheStoreListHasNoWayBackToTheWelcomePage) {
    services.restore->result = RestoredSession{0, 1};
    Window w(QStringLiteral("en"));
    ASSERT_TRUE(w.started());
    EXPECT_EQ(w.currentPageType(), QStringLiteral("HomePage"));
    // Signed in; the download's screen comes up as the sign-in opens it,
    // alone: no back arrow to the signed-out pages.
    services.user->setUserId(1);
    Engine::get<INavigatorKey>()->popToFirstAndPush(QStringLiteral("syncPage"));
    ASSERT_TRUE(waitUntil([&] { return w.currentPageType() == QLatin1String("SyncPage"); }));
    ASSERT_TRUE(w.settled());
    EXPECT_EQ(w.depth(), 1);
    EXPECT_FALSE(w.find(QStringLiteral("backButton"))->isVisible());

    w.app()->finishSync();
    ASSERT_TRUE(waitUntil([&] { return w.currentPageType() == QLatin1String("StoreListPage"); }));
    ASSERT_TRUE(w.settled());
    EXPECT_EQ(w.depth(), 1);
    EXPECT_EQ(w.navigator()->depth(), 1);
    auto* back = w.find(QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isVisible());
}

TEST_F(ShellTest, HomeTilesAndListButtonsShowOnlyWhatTheUserMayOpen) {
    // A cashier: the products and the points of sale.
    services.permissions->grant(QStringLiteral("AccessProducts"));
    services.permissions->grant(QStringLiteral("AccessPointOfSale"));
    auto w = signedInWindow(QStringLiteral("en"));
    const struct {
        const char* route;
        bool shown;
    } tiles[] = {
        {"storeList", true},      {"productList", true},  {"pointofSalseList", true},
        {"customersList", false}, {"warehouseList", false}, {"vendorList", false},
        {"employeeList", false},  {"usersetting", true},
    };
    // Every tile has had its answer (the gated ones ask the authorizer).
    ASSERT_TRUE(waitUntil([&] { return services.permissions->answered >= 6; }));
    ASSERT_TRUE(drainPosted());
    for (const auto& t : tiles) {
        SCOPED_TRACE(t.route);
        auto* tile = w->find(QStringLiteral("tile_") + QLatin1String(t.route));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->isVisible(), t.shown);
    }

    // The store list and the products: no add button without the right to
    // add (the cashier may not manage stores or products).
    for (const char* list : {"storeList", "productList"}) {
        SCOPED_TRACE(list);
        const int asked = services.permissions->answered;
        ASSERT_TRUE(w->push(QString::fromLatin1(list)));
        ASSERT_TRUE(waitUntil([&] { return services.permissions->answered > asked; }));
        ASSERT_TRUE(drainPosted());
        auto* add = w->find(QStringLiteral("addButton"));
        ASSERT_NE(add, nullptr);
        EXPECT_FALSE(add->isVisible());
        EXPECT_FALSE(w->currentPage()->property("mayEdit").toBool());
    }

    // The owner may: the add button is there.
    services.permissions->grant(QStringLiteral("ManageProducts"));
    ASSERT_TRUE(w->push(QStringLiteral("productList")));
    ASSERT_TRUE(waitUntil([&] {
        auto* add = w->find(QStringLiteral("addButton"));
        return add && add->isVisible();
    }));
    EXPECT_TRUE(w->currentPage()->property("mayEdit").toBool());
}

TEST_F(ShellTest, LoaderDialogIsNotClosedByAClickOutside) {
    auto w = signedInWindow();
    w->app()->showLoaderDialog(QStringLiteral("Logging off"));
    auto* loader = w->window()->findChild<QObject*>(QStringLiteral("loaderDialog"));
    ASSERT_TRUE(waitUntil([&] { return loader->property("opened").toBool(); }));
    expectCentred(*w, loader);
    // Test clicks and key presses are handled before they return; a popup
    // that closes stops being `opened` at once.
    QTest::mouseClick(w->window(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::keyClick(w->window(), Qt::Key_Escape);
    EXPECT_TRUE(loader->property("opened").toBool());
    EXPECT_TRUE(loader->property("visible").toBool());

    w->app()->closeLoaderDialog();
    EXPECT_TRUE(waitUntil([&] { return !loader->property("visible").toBool(); }));
}

}  // namespace
