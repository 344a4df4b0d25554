/*
 * Holds the permission records and answers whether a system name is granted. Both
 * StandardPermissionProvider overloads and the QML-facing Permissions::authorize end in the same
 * look-up, which asks whatever IPermissionAuthorizer is registered with Engine at the time of the
 * call. A missing authorizer or a standard exception counts as a refusal, so callers get a plain
 * boolean.
 */
#include "Permissions.h"

#include "MyApp.h"
#include "foundation/Engine.h"

#include <QDebug>
#include <QQmlEngine>

namespace zeltra::app {

namespace {

// Id and RoleId stay 0, since matching goes by SystemName.
PermissionRecord record(const char* name, const char* systemName, const char* category) {
    return PermissionRecord{0, 0, QString::fromUtf8(name), QString::fromUtf8(systemName),
                            QString::fromUtf8(category)};
}

}  // namespace

// Adds to the names already held and removes none, so a name outside all() stays granted.
void InMemoryPermissionAuthorizer::grantAll() {
    for (const auto& p : StandardPermissionProvider::all()) granted_.insert(p.SystemName);
}

QCoro::Task<bool> InMemoryPermissionAuthorizer::authorize(QString systemName) {
    co_return granted_.contains(systemName);
}

// Function-local statics are built on first use and live until the program ends, so callers may
// keep the returned reference or its address, as the route table does.
#define ZELTRA_PERMISSION(fn, name, systemName, category)                     \
    const PermissionRecord& StandardPermissionProvider::fn() {                \
        static const PermissionRecord r = record(name, systemName, category); \
        return r;                                                             \
    }

// The accessor name, display name and system name are separate arguments, and the check compares
// just the system name, exactly and with case.
ZELTRA_PERMISSION(AccessCustomers, "Access customers", "AccessCustomers", "My Store")
ZELTRA_PERMISSION(AccessEmployees, "Access employees", "AccessEmployees", "My Store")
ZELTRA_PERMISSION(AccessPointOfSale, "Access points of sale", "AccessPointOfSale", "My Store")
ZELTRA_PERMISSION(AccessProducts, "Access products", "AccessProducts", "My Store")
ZELTRA_PERMISSION(AccessSuppliers, "Access suppliers", "AccessSuppliers", "My Store")
ZELTRA_PERMISSION(AccessWarehouses, "Access warehouses", "AccessWarehouses", "My Store")
ZELTRA_PERMISSION(ManageCustomers, "Admin area. Manage Customers", "ManageCustomers", "Customers")
ZELTRA_PERMISSION(ManageEmployees, "Manage employees", "ManageEmployees", "My Store")
ZELTRA_PERMISSION(ManagePointsOfSale, "Manage points of sales", "ManagePointOfSale", "My Store")
ZELTRA_PERMISSION(ManageProducts, "Admin area. Manage Products", "ManageProducts", "Catalog")
ZELTRA_PERMISSION(ManageStore, "Manage store", "ManageStore", "My Store")
ZELTRA_PERMISSION(ManageSuppliers, "Manage suppliers", "ManageSuppliers", "My Store")
ZELTRA_PERMISSION(ManageWarehouses, "Manage warehouses", "ManageWarehouses", "My Store")

#undef ZELTRA_PERMISSION

const std::vector<PermissionRecord>& StandardPermissionProvider::all() {
    // The list holds copies, so compare its entries with the accessors' records by SystemName, not
    // by address.
    static const std::vector<PermissionRecord> records{
        AccessCustomers(),    AccessEmployees(),  AccessPointOfSale(), AccessProducts(),
        AccessSuppliers(),    AccessWarehouses(), ManageCustomers(),   ManageEmployees(),
        ManagePointsOfSale(), ManageProducts(),   ManageStore(),       ManageSuppliers(),
        ManageWarehouses()};
    return records;
}

QCoro::Task<bool> StandardPermissionProvider::authorize(PermissionRecord record) {
    co_return co_await authorize(record.SystemName);
}

QCoro::Task<bool> StandardPermissionProvider::authorize(QString systemName) {
    if (!Engine::has<IPermissionAuthorizer>()) co_return false;
    // The co_await must stay inside the try: an exception from the authorizer's task is rethrown
    // there, and outside it would reach the caller instead of becoming false.
    try {
        auto authorizer = Engine::get<IPermissionAuthorizer>();
        co_return co_await authorizer->authorize(systemName);
    } catch (const std::exception& e) {
        qDebug() << "zeltra: permission look-up failed:" << e.what();
        co_return false;
    }
}

Permissions* Permissions::create(QQmlEngine* qml, QJSEngine*) {
    auto* p = MyApp::of(qml)->permissions();
    // The QML engine would otherwise take ownership of the singleton and delete an object that
    // belongs to MyApp.
    QJSEngine::setObjectOwnership(p, QJSEngine::CppOwnership);
    return p;
}

QCoro::QmlTask Permissions::authorize(const QString& systemName) {
    return StandardPermissionProvider::authorize(systemName);
}

}  // namespace zeltra::app
