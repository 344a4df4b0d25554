// The route table: which page and permission each name gives, signed in and
// signed out, and how arguments reach the page.

#include "Routes.h"
#include "DeviceInfoValue.h"
#include "UiHarness.h"
#include "foundation/Error.h"

#include <QFile>
#include <QJSEngine>

#include <gtest/gtest.h>

using namespace zeltra;
using namespace zeltra::app;
using zeltra::uitest::Services;

namespace {

// One expected row of the route table. The tests feed `name` to the table and compare the page and
// permission that come back with the other two fields.
struct TableRow {
    const char* name;
    // Relative and without a leading slash: the test passes it to `pageUrl` and also appends it to
    // the resource prefix ending in `qml/`.
    const char* page;        // under qml/
    // Compared as text. A route without a permission is turned into an empty QString first, so ""
    // matches it.
    const char* permission;  // system name, "" for none
};

// Every name of the signed-in table, spelled as the rest of the application
// (and the server's permission records) spell it.
const TableRow kSignedIn[] = {
    {"storeList", "stores/StoreListPage.qml", ""},
    {"storeHomePage", "home/StoreHomePage.qml", ""},
    {"storeAdd", "stores/StoreEditPage.qml", "ManageStore"},
    {"employeeList", "employees/EmployeeListPage.qml", "AccessEmployees"},
    {"vendorList", "vendors/VendorListPage.qml", "AccessSuppliers"},
    {"vendorAdd", "vendors/VendorEditPage.qml", "ManageSuppliers"},
    {"pointofSalseList", "pos/PointOfSaleListPage.qml", "AccessPointOfSale"},
    {"customerAdd", "customers/CustomerEditPage.qml", "ManageCustomers"},
    {"employeeAdd", "employees/EmployeeEditPage.qml", "ManageEmployees"},
    {"pointofSalesAdd", "pos/PointOfSaleEditPage.qml", "ManagePointOfSale"},
    {"warehouseList", "warehouses/WarehouseListPage.qml", "AccessWarehouses"},
    {"warehouseAdd", "warehouses/WarehouseEditPage.qml", "ManageWarehouses"},
    {"customersList", "customers/CustomerListPage.qml", "AccessCustomers"},
    {"syncPage", "sync/SyncPage.qml", ""},
    {"changePassword", "settings/ChangePasswordPage.qml", ""},
    {"usersetting", "settings/UserSettingsPage.qml", ""},
    {"baseObjectaddorLink", "baseobjects/AddOrLinkPage.qml", ""},
    {"productList", "products/ProductListPage.qml", "AccessProducts"},
    {"productAdd", "products/ProductEditPage.qml", "ManageProducts"},
    {"posSale", "pos/PosSalePage.qml", ""},
    {"posProcess", "pos/PosProcessPage.qml", "AccessPointOfSale"},
    {"posInvoice", "pos/PosInvoicePage.qml", "AccessPointOfSale"},
    {"posShift", "pos/PosShiftPage.qml", "AccessPointOfSale"},
    {"posHistory", "pos/PosHistoryPage.qml", "AccessPointOfSale"},
};

// A complete map with every entry of an accepted kind. The refusal cases below start from it and
// spoil one entry at a time, so it has to stay valid itself, or they would throw for the wrong
// reason.
QVariantMap validInvoiceArgs() {
    return {{"data", QVariantMap{{"Id", 1}}},
            {"products", QVariantList{}},
            {"businessName", QStringLiteral("Palm Market")},
            {"customerName", QStringLiteral("Ali")},
            {"invoiceId", 12},
            {"tax", 1.5},
            {"discount", 0}};
}

// A valid argument for the routes that need one.
QVariant argumentFor(const QString& name) {
    // The three map routes throw AppError when an entry is missing or of the wrong kind, so a bare
    // lookup by name would fail in the table-wide tests.
    if (name == QLatin1String("baseObjectaddorLink"))
        return QVariantMap{
            {"route", QStringLiteral("customersList")}, {"baseObjectType", 100}, {"objectType", 0}};
    if (name == QLatin1String("posProcess"))
        return QVariantMap{{"posrequest", QVariantMap{}}, {"unregister", false}};
    if (name == QLatin1String("posInvoice")) return validInvoiceArgs();
    return {};
}

// Each test gets fresh services and a fresh table. `services` is declared first, so it is set up
// before `routes` and outlives it.
class RoutesTest : public ::testing::Test {
protected:
    Services services;
    ZeltraRoutes routes;

    // Asks the table directly, without a window or navigator: the permission is only reported
    // here, not checked, and a bad argument surfaces as an AppError from this call.
    GeneratedRoute route(const QString& name, const QVariant& argument = {}) {
        return routes.generatedRoute(RouteSettings{name, argument});
    }
};

TEST_F(RoutesTest, SignedInTableGivesEachNameItsPageAndPermission) {
    services.user->setUserId(1);
    for (const auto& row : kSignedIn) {
        SCOPED_TRACE(row.name);
        const auto r = route(QString::fromLatin1(row.name), argumentFor(row.name));
        EXPECT_EQ(r.page, ZeltraRoutes::pageUrl(QString::fromLatin1(row.page)));
        // Matching URLs alone would not show that the page is there; this looks the QML file up in
        // the resources built into the program.
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/qt/qml/Zeltra/qml/") + row.page));
        EXPECT_EQ(r.permission ? r.permission->SystemName : QString(),
                  QString::fromLatin1(row.permission));
        // The page can tell which route it is shown in.
        EXPECT_EQ(r.properties.value("routeName").toString(), QString::fromLatin1(row.name));
        EXPECT_EQ(r.settings.name, QString::fromLatin1(row.name));
    }
}

TEST_F(RoutesTest, SignedInUnknownNamesGiveTheStoreList) {
    services.user->setUserId(3);
    // `home` and `login` have pages of their own only when signed out, and `StoreList` differs
    // from `storeList` in case alone, so names are matched case-sensitively.
    for (const char* name : {"home", "login", "", "StoreList", "nothing"}) {
        SCOPED_TRACE(name);
        const auto r = route(QString::fromLatin1(name));
        EXPECT_EQ(r.page, ZeltraRoutes::pageUrl(QStringLiteral("stores/StoreListPage.qml")));
        EXPECT_FALSE(r.permission.has_value());
        // The fallback changes the page but keeps the name asked for: `nothing` shows the store
        // list with `routeName` still `nothing`.
        EXPECT_EQ(r.properties.value("routeName").toString(), QString::fromLatin1(name));
    }
}

TEST_F(RoutesTest, SignedOutEveryNameButLoginGivesTheSignInHome) {
    // Both 0 and a negative id count as signed out.
    for (std::int64_t userId : {0, -1}) {
        services.user->setUserId(userId);
        for (const auto& row : kSignedIn) {
            SCOPED_TRACE(row.name);
            const auto r = route(QString::fromLatin1(row.name), argumentFor(row.name));
            EXPECT_EQ(r.page, ZeltraRoutes::pageUrl(QStringLiteral("home/HomePage.qml")));
            EXPECT_FALSE(r.permission.has_value());
        }
        // `home` is not a row of kSignedIn, so the loop above does not cover it.
        EXPECT_EQ(route(QStringLiteral("home")).page,
                  ZeltraRoutes::pageUrl(QStringLiteral("home/HomePage.qml")));
    }

    // The user id is still -1 from the last round of the loop, which `login` needs: signed in,
    // that name gives the store list.
    const DeviceInfoValue device{QStringLiteral("machine-1"), QStringLiteral("desk-7")};
    const auto login = route(QStringLiteral("login"), QVariant::fromValue(device));
    EXPECT_EQ(login.page, ZeltraRoutes::pageUrl(QStringLiteral("signin/SignInPage.qml")));
    EXPECT_EQ(login.properties.value("deviceInfo").value<DeviceInfoValue>(), device);
    // The sign-in page needs the device information.
    EXPECT_THROW(route(QStringLiteral("login")), AppError);
    // Plain text is not taken as device information, even when it equals the machine's name in a
    // valid value.
    EXPECT_THROW(route(QStringLiteral("login"), QStringLiteral("machine-1")), AppError);
}

TEST_F(RoutesTest, IdArgumentReachesTheEditorAsText) {
    services.user->setUserId(1);
    // No argument and a null both give empty text. A whole number held as a double, as script
    // numbers may be, must read `12` and not `12.0`; a GUID passes unchanged.
    const struct {
        QVariant argument;
        QString objectGuid;
    } cases[] = {
        {QVariant(), QString()},
        {QVariant::fromValue(nullptr), QString()},
        {QVariant(12), QStringLiteral("12")},
        {QVariant(12.0), QStringLiteral("12")},
        {QVariant(QStringLiteral("3f1c2a9e-1111-4222-8333-944455556666")),
         QStringLiteral("3f1c2a9e-1111-4222-8333-944455556666")},
    };
    for (const auto& c : cases) {
        for (const char* name : {"storeAdd", "posSale", "productAdd"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(route(QString::fromLatin1(name), c.argument).properties.value("objectGuid"),
                      c.objectGuid);
        }
    }
    // Set by the route itself, since no argument is given here.
    EXPECT_EQ(route(QStringLiteral("posSale")).properties.value("cardAction"),
              QStringLiteral("remove"));
}

TEST_F(RoutesTest, MapArgumentsMustHoldEveryEntryOfItsKind) {
    services.user->setUserId(1);
    const auto ok = route(QStringLiteral("posInvoice"), validInvoiceArgs());
    // The map reaches the page whole, as the single property `args`, not spread over several
    // properties.
    EXPECT_EQ(ok.properties.value("args").toMap().value("customerName"), QStringLiteral("Ali"));

    // A map from QML arrives as a script value and is read the same way.
    QJSEngine js;
    // Wrapped as a QJSValue inside the QVariant, so the route has to unwrap it before it can look
    // for the entries.
    const QJSValue fromQml = js.toScriptValue(QVariantMap{
        {"route", QStringLiteral("vendorList")}, {"baseObjectType", 1}, {"objectType", 1}});
    EXPECT_EQ(route(QStringLiteral("baseObjectaddorLink"), QVariant::fromValue(fromQml))
                  .properties.value("args")
                  .toMap()
                  .value("route"),
              QStringLiteral("vendorList"));

    // Copies the valid map and changes one entry. An invalid QVariant removes the key, so
    // `with("data", QVariant())` tests a missing entry, not an empty one.
    auto with = [](const char* key, const QVariant& value) {
        auto m = validInvoiceArgs();
        if (value.isValid())
            m.insert(QString::fromLatin1(key), value);
        else
            m.remove(QString::fromLatin1(key));
        return m;
    };
    // Kinds are checked without conversion: the text `12` is no invoice id, 1.5 is not a whole
    // number, and 0 does not stand for false in `unregister`. The last row lacks `baseObjectType`.
    const struct {
        const char* name;
        QVariant argument;
    } wrong[] = {
        {"posInvoice", QVariant()},
        {"posInvoice", QStringLiteral("not a map")},
        {"posInvoice", with("invoiceId", 1.5)},
        {"posInvoice", with("invoiceId", QStringLiteral("12"))},
        {"posInvoice", with("tax", QStringLiteral("1.5"))},
        {"posInvoice", with("products", QStringLiteral("none"))},
        {"posInvoice", with("businessName", 7)},
        {"posInvoice", with("customerName", QVariant())},
        {"posInvoice", with("data", QVariant())},
        {"posProcess", QVariantMap{{"posrequest", QVariantMap{}}}},
        {"posProcess", QVariantMap{{"posrequest", QVariantMap{}}, {"unregister", 0}}},
        {"baseObjectaddorLink",
         QVariantMap{{"route", 5}, {"baseObjectType", 1}, {"objectType", 1}}},
        {"baseObjectaddorLink", QVariantMap{{"route", QStringLiteral("x")}, {"objectType", 1}}},
    };
    for (const auto& c : wrong) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(route(QString::fromLatin1(c.name), c.argument), AppError);
    }
}

TEST(StandardPermissionProviderTest, AuthorizeAsksTheAuthorizerBySystemName) {
    Services services;
    const auto& all = StandardPermissionProvider::all();
    // The same number as the distinct permission names in kSignedIn, where `AccessPointOfSale`
    // serves five routes. A permission added to the provider has to be counted here.
    ASSERT_EQ(all.size(), 13u);
    for (const auto& p : all) {
        // With both ids 0 in every entry, they cannot tell permissions apart; the grants below go
        // by system name.
        EXPECT_EQ(p.Id, 0);
        EXPECT_EQ(p.RoleId, 0);
    }
    // The accessor says `Points` but the system name says `Point`. The table and the grants use
    // the system name, so the two spellings must not be evened out.
    EXPECT_EQ(StandardPermissionProvider::ManagePointsOfSale().SystemName,
              QStringLiteral("ManagePointOfSale"));
    EXPECT_EQ(StandardPermissionProvider::ManageCustomers().Category, QStringLiteral("Customers"));
    EXPECT_EQ(StandardPermissionProvider::ManageProducts().Category, QStringLiteral("Catalog"));

    // Nothing granted before the permission records exist.
    for (const auto& p : all)
        EXPECT_FALSE(QCoro::waitFor(StandardPermissionProvider::authorize(p)));
    services.permissions->grant(QStringLiteral("ManagePointOfSale"));
    EXPECT_TRUE(QCoro::waitFor(
        StandardPermissionProvider::authorize(StandardPermissionProvider::ManagePointsOfSale())));
    // One grant must not open another permission.
    EXPECT_FALSE(QCoro::waitFor(
        StandardPermissionProvider::authorize(StandardPermissionProvider::ManageStore())));

    // No authorizer at all: refused, not thrown.
    Engine::reset();
    // Same permission that was granted above, so the refusal comes from the reset alone. This
    // stays last, as the checks before it need the registered authorizer.
    EXPECT_FALSE(QCoro::waitFor(
        StandardPermissionProvider::authorize(StandardPermissionProvider::ManagePointsOfSale())));
}

}  // namespace
