/*
 * Keeps the stack of open routes and tells the view, through signals, which page to show. Each
 * opening call first has its route resolved, which builds the page description and may wait for a
 * permission check; only then does it change the stack. The stack is updated before the request
 * signal goes out, and stackChanged follows last, so handlers of either already see the new top. A
 * route that fails to resolve leaves the stack as it was and emits nothing.
 */
#include "Navigator.h"

#include "MyApp.h"
#include "foundation/Engine.h"

#include <QDebug>
#include <QPointer>
#include <QQmlEngine>

namespace zeltra::app {

Navigator::Navigator(QObject* parent) : QObject(parent) {}

Navigator* Navigator::create(QQmlEngine* qml, QJSEngine*) {
    auto* n = MyApp::of(qml)->navigator();
    // The navigator is a child of MyApp, so the QML engine must not delete it as well.
    QJSEngine::setObjectOwnership(n, QJSEngine::CppOwnership);
    return n;
}

void Navigator::setRouteProvider(std::shared_ptr<RouteProvider> provider) {
    provider_ = std::move(provider);
}

// The first call without a provider settles the choice: the registered one, else ZeltraRoutes. It
// is then kept, so a later registration in Engine has no effect here.
const RouteProvider& Navigator::provider() {
    if (!provider_) {
        if (Engine::has<RouteProvider>())
            provider_ = Engine::get<RouteProvider>();
        else
            provider_ = std::make_shared<ZeltraRoutes>();
    }
    return *provider_;
}

QString Navigator::currentRouteName() const {
    return stack_.empty() ? QString() : stack_.back().name;
}

QStringList Navigator::routeNames() const {
    QStringList names;
    for (const auto& r : stack_) names << r.name;
    return names;
}

// Name and argument are taken by value because the coroutine may outlive the caller's own
// variables while it waits.
QCoro::Task<std::optional<GeneratedRoute>> Navigator::resolve(QString name, QVariant argument) {
    GeneratedRoute route;
    try {
        route = provider().generatedRoute(RouteSettings{name, argument});
    } catch (const std::exception& e) {
        qWarning() << "zeltra: route" << name << "not built:" << e.what();
        co_return std::nullopt;
    }
    if (route.permission) {
        QPointer<Navigator> self(this);
        const bool granted = co_await StandardPermissionProvider::authorize(*route.permission);
        // The navigator may have been destroyed during the wait.
        if (!self) co_return std::nullopt;
        if (!granted) {
            qDebug() << "zeltra: route" << name << "refused:" << route.permission->SystemName;
            co_return std::nullopt;
        }
    }
    co_return route;
}

QCoro::Task<bool> Navigator::push(QString name, QVariant argument) {
    QPointer<Navigator> self(this);
    auto route = co_await resolve(name, argument);
    if (!route || !self) co_return false;
    stack_.push_back(route->settings);
    Q_EMIT pushRequested(route->page, route->properties);
    Q_EMIT stackChanged();
    co_return true;
}

QCoro::Task<bool> Navigator::replace(QString name, QVariant argument) {
    QPointer<Navigator> self(this);
    auto route = co_await resolve(name, argument);
    if (!route || !self) co_return false;
    if (stack_.empty()) {
        stack_.push_back(route->settings);
        Q_EMIT pushRequested(route->page, route->properties);
    } else {
        stack_.back() = route->settings;
        Q_EMIT replaceRequested(route->page, route->properties);
    }
    Q_EMIT stackChanged();
    co_return true;
}

QCoro::Task<bool> Navigator::popToFirstAndPush(QString name, QVariant argument) {
    QPointer<Navigator> self(this);
    auto route = co_await resolve(name, argument);
    if (!route || !self) co_return false;
    // With pages A, B, C this leaves A, and the new page makes it A, new. An empty stack ends with
    // the new page alone.
    if (stack_.size() > 1) stack_.resize(1);
    stack_.push_back(route->settings);
    Q_EMIT resetRequested(route->page, route->properties);
    Q_EMIT stackChanged();
    co_return true;
}

QCoro::Task<bool> Navigator::startOver(QString name, QVariant argument) {
    QPointer<Navigator> self(this);
    auto route = co_await resolve(name, argument);
    if (!route || !self) co_return false;
    stack_.clear();
    stack_.push_back(route->settings);
    Q_EMIT startOverRequested(route->page, route->properties);
    Q_EMIT stackChanged();
    co_return true;
}

// Runs the same build and permission check as a real opening, but leaves the stack alone.
QCoro::Task<bool> Navigator::mayOpen(QString name) {
    const auto route = co_await resolve(name, {});
    co_return route.has_value();
}

bool Navigator::pop(const QVariant& result) {
    // The last page stays: with one entry or none, nothing is emitted.
    if (stack_.size() < 2) return false;
    stack_.pop_back();
    Q_EMIT popRequested(result);
    Q_EMIT stackChanged();
    return true;
}

QCoro::QmlTask Navigator::pushNamed(const QString& name, const QVariant& argument) {
    return push(name, argument);
}

QCoro::QmlTask Navigator::replaceNamed(const QString& name, const QVariant& argument) {
    return replace(name, argument);
}

}  // namespace zeltra::app
