/*
 * Turns a route name and argument into a page URL, initial properties and an optional permission.
 * ZeltraRoutes::generatedRoute first unwraps the argument and looks at the user id: signed out, it
 * builds the sign-in or home page directly; signed in, it searches a static table. The matching
 * row decides the permission and how the argument is checked and passed on. A misfit argument
 * throws AppError before a route is returned. The permission is merely attached here; granting it
 * is left to the caller.
 */
#include "Routes.h"

#include "DeviceInfoValue.h"
#include "foundation/Contexts.h"
#include "foundation/Engine.h"
#include "foundation/Error.h"

#include <QJSValue>

#include <cmath>
#include <utility>
#include <vector>

namespace zeltra::app {

namespace {

using SPP = StandardPermissionProvider;

// Id arguments are turned into text without a check, Map arguments are validated key by key, and
// with None the argument reaches the page just as "routeArgument".
enum class Arg { None, Id, Map };

// The kind of value one entry of a map argument must hold.
enum class Kind { Text, Int, Real, Bool, List, Present };

struct MapEntry {
    const char* key;
    Kind kind;
};

// One row of the table. The permission is a function rather than a pointer, so its record is first
// built when the row is used. The map field lists the keys an Arg::Map argument must hold, and
// extra holds fixed properties for the page.
struct RouteEntry {
    const char* name;
    const char* page;
    const PermissionRecord* (*permission)();
    Arg arg = Arg::None;
    std::vector<MapEntry> map = {};
    QVariantMap extra = {};
};

// Gives open routes the same function signature as perm, so generatedRoute can call
// entry->permission() without a null check.
const PermissionRecord* none() {
    return nullptr;
}
template <const PermissionRecord& (*F)()>
const PermissionRecord* perm() {
    // The address stays valid because the accessors return references to static records.
    return &F();
}

const std::vector<RouteEntry>& signedInTable() {
    // Keep storeList first, since unknown names fall back to the front row. Names are matched
    // exactly as spelled, "pointofSalseList" included, so respelling one here sends its callers to
    // the store list.
    static const std::vector<RouteEntry> table{
        {"storeList", "stores/StoreListPage.qml", none},
        {"storeHomePage", "home/StoreHomePage.qml", none},
        {"storeAdd", "stores/StoreEditPage.qml", perm<&SPP::ManageStore>, Arg::Id},
        {"employeeList", "employees/EmployeeListPage.qml", perm<&SPP::AccessEmployees>},
        {"vendorList", "vendors/VendorListPage.qml", perm<&SPP::AccessSuppliers>},
        {"vendorAdd", "vendors/VendorEditPage.qml", perm<&SPP::ManageSuppliers>, Arg::Id},
        {"pointofSalseList", "pos/PointOfSaleListPage.qml", perm<&SPP::AccessPointOfSale>},
        {"customerAdd", "customers/CustomerEditPage.qml", perm<&SPP::ManageCustomers>, Arg::Id},
        {"employeeAdd", "employees/EmployeeEditPage.qml", perm<&SPP::ManageEmployees>, Arg::Id},
        {"pointofSalesAdd", "pos/PointOfSaleEditPage.qml", perm<&SPP::ManagePointsOfSale>, Arg::Id},
        {"warehouseList", "warehouses/WarehouseListPage.qml", perm<&SPP::AccessWarehouses>},
        {"warehouseAdd", "warehouses/WarehouseEditPage.qml", perm<&SPP::ManageWarehouses>, Arg::Id},
        {"customersList", "customers/CustomerListPage.qml", perm<&SPP::AccessCustomers>},
        {"syncPage", "sync/SyncPage.qml", none},
        {"changePassword", "settings/ChangePasswordPage.qml", none},
        {"usersetting", "settings/UserSettingsPage.qml", none},
        {"baseObjectaddorLink",
         "baseobjects/AddOrLinkPage.qml",
         none,
         Arg::Map,
         {{"route", Kind::Text}, {"baseObjectType", Kind::Present}, {"objectType", Kind::Present}}},
        {"productList", "products/ProductListPage.qml", perm<&SPP::AccessProducts>},
        {"productAdd", "products/ProductEditPage.qml", perm<&SPP::ManageProducts>, Arg::Id},
        {"posSale",
         "pos/PosSalePage.qml",
         none,
         Arg::Id,
         {},
         QVariantMap{{QStringLiteral("cardAction"), QStringLiteral("remove")}}},
        {"posShift", "pos/PosShiftPage.qml", perm<&SPP::AccessPointOfSale>, Arg::Id},
        {"posHistory", "pos/PosHistoryPage.qml", perm<&SPP::AccessPointOfSale>, Arg::Id},
        {"posProcess",
         "pos/PosProcessPage.qml",
         perm<&SPP::AccessPointOfSale>,
         Arg::Map,
         {{"posrequest", Kind::Present}, {"unregister", Kind::Bool}}},
        {"posInvoice",
         "pos/PosInvoicePage.qml",
         perm<&SPP::AccessPointOfSale>,
         Arg::Map,
         {{"data", Kind::Present},
          {"products", Kind::List},
          {"businessName", Kind::Text},
          {"customerName", Kind::Text},
          {"invoiceId", Kind::Int},
          {"tax", Kind::Real},
          {"discount", Kind::Real}}},
    };
    return table;
}

// Goes by the stored type, not by whether the value could be converted: the text "12" and a
// boolean are not numbers.
bool isNumber(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
    }
}

// JavaScript numbers may arrive as doubles, so 5.0 counts as whole and 5.5 does not. The finite
// check matters because infinity equals its own floor.
bool isWholeNumber(const QVariant& v) {
    if (!isNumber(v)) return false;
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float) {
        const double d = v.toDouble();
        return std::isfinite(d) && std::floor(d) == d;
    }
    return true;
}

bool isAbsent(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// QML hands objects and arrays over as QJSValue; everything else is plain.
QVariant plain(const QVariant& v) {
    // A JavaScript undefined becomes an invalid variant and null a null one; isAbsent catches
    // both.
    if (v.metaType() == QMetaType::fromType<QJSValue>()) return v.value<QJSValue>().toVariant();
    return v;
}

// An absent value fails for every kind, Present included, so a key set to null is treated like a
// missing key.
bool fits(const QVariant& raw, Kind kind) {
    const QVariant v = plain(raw);
    if (isAbsent(v)) return false;
    switch (kind) {
        case Kind::Text:
            return v.metaType().id() == QMetaType::QString;
        case Kind::Int:
            return isWholeNumber(v);
        case Kind::Real:
            // Integers are accepted too, so a tax of 0 passes as well as 0.5.
            return isNumber(v);
        case Kind::Bool:
            return v.metaType().id() == QMetaType::Bool;
        case Kind::List:
            return v.metaType().id() == QMetaType::QVariantList ||
                   v.metaType().id() == QMetaType::QStringList;
        case Kind::Present:
            return true;
    }
    return false;
}

// Returns the argument as a map once the row's required keys pass fits(), and throws AppError at
// the first that does not. For posProcess, a map with "posrequest" but no "unregister" is refused.
// Keys the row does not list are kept and reach the page.
QVariantMap mapArgument(const RouteEntry& entry, const QVariant& raw) {
    const QVariant v = plain(raw);
    QVariantMap map;
    if (v.metaType().id() == QMetaType::QVariantMap) {
        map = v.toMap();
    } else if (v.metaType().id() == QMetaType::QVariantHash) {
        const auto hash = v.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it) map.insert(it.key(), it.value());
    } else {
        throw AppError(QStringLiteral("route %1 needs a map argument").arg(entry.name));
    }
    for (const auto& e : entry.map) {
        const QString key = QString::fromLatin1(e.key);
        if (!map.contains(key) || !fits(map.value(key), e.kind))
            throw AppError(QStringLiteral("route %1: argument \"%2\" missing or of a wrong type")
                               .arg(entry.name, key));
    }
    return map;
}

GeneratedRoute make(const RouteSettings& settings, const char* page,
                    const PermissionRecord* permission) {
    GeneratedRoute route;
    route.settings = settings;
    route.page = ZeltraRoutes::pageUrl(QString::fromLatin1(page));
    // The record is copied, so the route does not depend on the pointer it came from.
    if (permission) route.permission = *permission;
    route.properties.insert(QStringLiteral("routeName"), settings.name);
    route.properties.insert(QStringLiteral("routeArgument"), settings.argument);
    return route;
}

std::int64_t currentUserId() {
    // No registered user context counts as signed out, because generatedRoute treats ids below 1
    // that way.
    if (!Engine::has<IUserContext>()) return 0;
    return Engine::get<IUserContext>()->userId();
}

}  // namespace

QUrl ZeltraRoutes::pageUrl(const QString& relativePath) {
    // The path is appended as it stands, so it must not start with a slash.
    return QUrl(QStringLiteral("qrc:/qt/qml/Zeltra/qml/") + relativePath);
}

QString ZeltraRoutes::idText(const QVariant& raw) {
    const QVariant v = plain(raw);
    if (isAbsent(v)) return QString();
    // Whole floating-point values go through an integer so that the text has no fraction or
    // exponent: 12.0 gives "12". A value such as 12.5 falls through to toString().
    if (isWholeNumber(v) &&
        (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float))
        return QString::number(static_cast<qint64>(v.toDouble()));
    return v.toString();
}

GeneratedRoute ZeltraRoutes::generatedRoute(const RouteSettings& asked) const {
    // Unwrapping once here means the type checks below and the page's "routeArgument" see the
    // plain value.
    const RouteSettings settings{asked.name, plain(asked.argument)};
    if (currentUserId() < 1) {
        if (settings.name == QLatin1String("login")) {
            const QVariant& arg = settings.argument;
            // The type must match exactly; a map with the same fields would be refused.
            if (arg.metaType() != QMetaType::fromType<DeviceInfoValue>())
                throw AppError(QStringLiteral("route login needs the device information"));
            auto route = make(settings, "signin/SignInPage.qml", nullptr);
            route.properties.insert(QStringLiteral("deviceInfo"), arg);
            return route;
        }
        // While signed out, other names all give the home page without an error, though
        // "routeName" still holds the name asked for.
        return make(settings, "home/HomePage.qml", nullptr);
    }

    const auto& table = signedInTable();
    // This includes "login", which has no row: asked for by a signed-in user, it gives the store
    // list. The row's permission and argument rules apply, not those of the name asked for.
    const RouteEntry* entry = &table.front();  // unknown names give the store list
    for (const auto& e : table)
        if (settings.name == QLatin1String(e.name)) {
            entry = &e;
            break;
        }

    auto route = make(settings, entry->page, entry->permission());
    switch (entry->arg) {
        case Arg::None:
            break;
        case Arg::Id:
            route.properties.insert(QStringLiteral("objectGuid"), idText(settings.argument));
            break;
        case Arg::Map:
            // May throw; the partly built route is then discarded and the caller gets the
            // exception instead.
            route.properties.insert(QStringLiteral("args"), mapArgument(*entry, settings.argument));
            break;
    }
    // Added last, so a fixed property would replace an earlier one of the same name. For posSale
    // this puts "cardAction" beside "objectGuid".
    for (auto it = entry->extra.cbegin(); it != entry->extra.cend(); ++it)
        route.properties.insert(it.key(), it.value());
    return route;
}

}  // namespace zeltra::app
