#pragma once

#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>

#include <cstdint>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace zeltra::app {

// The permission of one protected area of the application.
struct PermissionRecord {
    std::int64_t Id = 0;
    std::int64_t RoleId = 0;
    QString Name;
    QString SystemName;
    QString Category;
};

// Answers whether the signed-in user's roles grant a permission, given its
// system name. Implementations answer false on any failure and never throw.
class IPermissionAuthorizer {
public:
    virtual ~IPermissionAuthorizer() = default;
    virtual QCoro::Task<bool> authorize(QString systemName) = 0;
};

// Grants exactly the system names it holds. Stands in until the downloaded
// permission records back the check.
class InMemoryPermissionAuthorizer : public IPermissionAuthorizer {
public:
    InMemoryPermissionAuthorizer() = default;
    explicit InMemoryPermissionAuthorizer(QSet<QString> granted) : granted_(std::move(granted)) {}

    void grant(const QString& systemName) { granted_.insert(systemName); }
    void revoke(const QString& systemName) { granted_.remove(systemName); }
    void grantAll();
    void clear() { granted_.clear(); }

    QCoro::Task<bool> authorize(QString systemName) override;

private:
    QSet<QString> granted_;
};

// The thirteen permissions of the application. Note that ManagePointsOfSale
// is granted under the system name "ManagePointOfSale".
class StandardPermissionProvider {
public:
    static const PermissionRecord& AccessCustomers();
    static const PermissionRecord& AccessEmployees();
    static const PermissionRecord& AccessPointOfSale();
    static const PermissionRecord& AccessProducts();
    static const PermissionRecord& AccessSuppliers();
    static const PermissionRecord& AccessWarehouses();
    static const PermissionRecord& ManageCustomers();
    static const PermissionRecord& ManageEmployees();
    static const PermissionRecord& ManagePointsOfSale();
    static const PermissionRecord& ManageProducts();
    static const PermissionRecord& ManageStore();
    static const PermissionRecord& ManageSuppliers();
    static const PermissionRecord& ManageWarehouses();

    static const std::vector<PermissionRecord>& all();

    // Asks the registered IPermissionAuthorizer; false when none is
    // registered or the check fails.
    static QCoro::Task<bool> authorize(PermissionRecord record);
    static QCoro::Task<bool> authorize(QString systemName);
};

// QML access to the permission check (the drawer hides what is refused).
class Permissions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit Permissions(QObject* parent) : QObject(parent) {}  // QML: create()
    static Permissions* create(QQmlEngine* qml, QJSEngine* js);

    // Resolves to a boolean.
    Q_INVOKABLE QCoro::QmlTask authorize(const QString& systemName);
};

}  // namespace zeltra::app
