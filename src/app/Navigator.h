#pragma once

#include "Routes.h"

#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace zeltra::app {

// The window's stack of named routes. Every navigation by name goes through
// the route provider; a route that carries a permission is pushed only when
// the permission is granted, otherwise the navigation is abandoned and the
// page below stays. The window's StackView follows the request signals; the
// navigator keeps the names so that code without a screen can navigate.
class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
    Q_PROPERTY(QString currentRouteName READ currentRouteName NOTIFY stackChanged)
    Q_PROPERTY(QStringList routeNames READ routeNames NOTIFY stackChanged)

public:
    // Not default-constructible: QML gets the instance of its engine through create().
    explicit Navigator(QObject* parent);
    static Navigator* create(QQmlEngine* qml, QJSEngine* js);

    // Uses this provider instead of the registered RouteProvider (or ZeltraRoutes).
    void setRouteProvider(std::shared_ptr<RouteProvider> provider);

    // Each answers whether the navigation happened.
    QCoro::Task<bool> push(QString name, QVariant argument = {});
    QCoro::Task<bool> replace(QString name, QVariant argument = {});
    QCoro::Task<bool> popToFirstAndPush(QString name, QVariant argument = {});
    // Every page goes and this one is the only one left (nothing to go back to).
    QCoro::Task<bool> startOver(QString name, QVariant argument = {});
    // Whether the route may be opened now: it exists and its permission, if
    // any, is granted. Nothing is shown. QML gets a boolean.
    QCoro::Task<bool> mayOpen(QString name);
    Q_INVOKABLE QCoro::QmlTask mayOpenRoute(const QString& name) { return mayOpen(name); }
    // Pops the current route when there is one below it; false otherwise.
    bool pop(const QVariant& result = true);

    Q_INVOKABLE QCoro::QmlTask pushNamed(const QString& name, const QVariant& argument = {});
    Q_INVOKABLE QCoro::QmlTask replaceNamed(const QString& name, const QVariant& argument = {});
    Q_INVOKABLE bool popRoute(const QVariant& result = true) { return pop(result); }

    int depth() const { return static_cast<int>(stack_.size()); }
    QString currentRouteName() const;
    QStringList routeNames() const;

Q_SIGNALS:
    void stackChanged();
    void pushRequested(const QUrl& page, const QVariantMap& properties);
    void replaceRequested(const QUrl& page, const QVariantMap& properties);
    void popRequested(const QVariant& result);
    // Pop every page but the first, then push this one.
    void resetRequested(const QUrl& page, const QVariantMap& properties);
    // Replace every page by this one.
    void startOverRequested(const QUrl& page, const QVariantMap& properties);

private:
    // The route for a name, after its permission check; nothing when it
    // cannot be built or is refused.
    QCoro::Task<std::optional<GeneratedRoute>> resolve(QString name, QVariant argument);
    const RouteProvider& provider();

    std::shared_ptr<RouteProvider> provider_;
    std::vector<RouteSettings> stack_;
};

}  // namespace zeltra::app
