/*
 * Keeps one hub connection for the signed-in store and replaces it on request. Handlers are stored
 * here by lower-case name, so they outlive any single connection and regenerate() installs them on
 * each new one. Before it connects, the connection calls back for headers and token, which are
 * read afresh each time. Reachability changes stop the current connection or start it again, and a
 * close with an error asks the connectivity service to check again. Starts and stops run as
 * unawaited coroutines whose failures are logged.
 */
#include "SignalRHandler.h"

#include "HubLog.h"
#include "foundation/DeviceInfo.h"
#include "foundation/Engine.h"
#include "foundation/Error.h"
#include "foundation/Profile.h"

#include <QCoro/QCoroTimer>

#include <algorithm>

namespace zeltra {

namespace {

// Gives callbacks that must return a task one that has already finished.
QCoro::Task<void> done() {
    co_return;
}

// Starts without being awaited; the outcome goes to the diagnostic output.
QCoro::Task<void> startAndReport(std::shared_ptr<HubConnection> connection) {
    // The by-value shared_ptr lives in the coroutine frame and keeps the connection alive until
    // the start ends. Nobody awaits this task, so an exception leaving it would go unnoticed;
    // hence the catch.
    try {
        co_await connection->start();
        qCDebug(lcHub) << "hub connection started";
    } catch (const std::exception& e) {
        qCDebug(lcHub).noquote() << "hub connection not started:" << errorText(e);
    }
}

// Holds the last reference when stop() has let go of the connection, so the close can finish
// before the object is destroyed.
QCoro::Task<void> stopQuietly(std::shared_ptr<HubConnection> connection) {
    try {
        co_await connection->stop();
    } catch (const std::exception& e) {
        qCDebug(lcHub).noquote() << errorText(e);
    }
}

}  // namespace

// Ownership by a shared_ptr is required: the callbacks use weak_from_this() and the coroutines
// shared_from_this().
std::shared_ptr<SignalRHandler> SignalRHandler::create(QString hubUrl, SignalRHandlerDeps deps,
                                                       HubConnectionOptions tuning) {
    return std::shared_ptr<SignalRHandler>(
        new SignalRHandler(std::move(hubUrl), std::move(deps), std::move(tuning)));
}

std::shared_ptr<SignalRHandler> SignalRHandler::fromRegistry(std::function<HubDevice()> device) {
    SignalRHandlerDeps deps;
    deps.user = Engine::get<IUserContext>();
    deps.store = Engine::get<IStoreContext>();
    deps.cookies = Engine::get<CookieManager>();
    deps.connectivity = Engine::get<IConnectivityService>();
    deps.device = std::move(device);
    HubConnectionOptions options;
    options.policy = NetworkPolicy::fromSettings();
    auto handler = create(AppSettings::load().erpBaseUrl + QStringLiteral("/notificationHub"),
                          std::move(deps), std::move(options));
    // Makes regenerate() reload the address and network policy, so changed settings apply to the
    // next connection. A handler from plain create() keeps the values it was given.
    handler->followsSettings_ = true;
    return handler;
}

SignalRHandler::SignalRHandler(QString hubUrl, SignalRHandlerDeps deps, HubConnectionOptions tuning)
    : hubUrl_(std::move(hubUrl)), deps_(std::move(deps)), tuning_(std::move(tuning)) {}

void SignalRHandler::on(const QString& methodName, HubHandlerPtr handler) {
    if (methodName.isEmpty() || !handler) return;
    const QString key = methodName.toLower();
    auto it = std::find_if(handlers_.begin(), handlers_.end(),
                           [&](const auto& e) { return e.first == key; });
    // insert() returns a valid iterator to the new entry even if the vector reallocated.
    if (it == handlers_.end()) it = handlers_.insert(handlers_.end(), {key, {}});
    if (std::find(it->second.begin(), it->second.end(), handler) != it->second.end()) return;
    it->second.push_back(handler);
    // With no connection yet, storing the handler is enough, as regenerate() installs it later.
    // The list above already took its copy, so moving is fine here.
    if (connection_) connection_->on(key, std::move(handler));
}

void SignalRHandler::off(const QString& methodName, const HubHandlerPtr& handler) {
    const QString key = methodName.toLower();
    auto it = std::find_if(handlers_.begin(), handlers_.end(),
                           [&](const auto& e) { return e.first == key; });
    if (it == handlers_.end()) return;
    // The name stays with a possibly empty list, which regenerate() simply loops over without
    // effect.
    std::erase(it->second, handler);
    // The running connection keeps its copy until it is replaced; sign-out stops it first.
}

void SignalRHandler::stop() {
    // The member is cleared before the stop begins, so a reachability change arriving meanwhile
    // finds no connection and cannot restart the old one.
    if (auto old = std::exchange(connection_, nullptr)) stopQuietly(std::move(old));
}

void SignalRHandler::regenerate() {
    stop();
    // Store id 0 ends here with the old connection stopped and no new one made.
    if (deps_.store->storeId() == 0) return;
    if (followsSettings_) {
        hubUrl_ = AppSettings::load().erpBaseUrl + QStringLiteral("/notificationHub");
        tuning_.policy = NetworkPolicy::fromSettings();
    }

    HubConnectionOptions options = tuning_;
    // The connection owns these callbacks and this object owns the connection; a shared_ptr in
    // them would form a cycle that is never freed.
    std::weak_ptr<SignalRHandler> weak = weak_from_this();
    options.headers = [weak]() -> QCoro::Task<HubHeaders> {
        if (auto self = weak.lock()) return self->getHeader();
        // Calls a coroutine lambda on the spot to get a task with empty headers once the handler
        // is gone. It captures nothing, so the temporary closure may die at once.
        return []() -> QCoro::Task<HubHeaders> { co_return HubHeaders{}; }();
    };
    options.accessToken = [weak]() -> QCoro::Task<QString> {
        if (auto self = weak.lock()) return self->getAccessToken();
        return []() -> QCoro::Task<QString> { co_return QString(); }();
    };
    connection_ = HubConnection::create(QUrl(hubUrl_), std::move(options));

    checkStatusEvent();
    // Installed before the start, so that no early message finds its handler missing.
    for (const auto& [name, handlers] : handlers_)
        for (const auto& handler : handlers) connection_->on(name, handler);
    startAndReport(connection_);
    event(*connection_);
}

void SignalRHandler::checkStatusEvent() {
    // One subscription serves every later connection, because followReachability() looks up
    // connection_ when called. After three regenerate() calls there is still one listener.
    if (!connection_ || subscribed_ || !deps_.connectivity) return;
    subscribed_ = true;
    std::weak_ptr<SignalRHandler> weak = weak_from_this();
    deps_.connectivity->onChange(kConnectivityKey, [weak](bool reachable) {
        if (auto self = weak.lock()) self->followReachability(reachable);
        return done();
    });
}

void SignalRHandler::followReachability(bool reachable) {
    // The local copy keeps the connection alive even if connection_ is replaced during the calls
    // below.
    const std::shared_ptr<HubConnection> connection = connection_;
    if (!connection) return;
    if (reachable) {
        // Only a stopped connection is started again; one that is starting or
        // connected is left alone.
        if (connection->state() == HubConnection::State::Disconnected) startAndReport(connection);
    } else {
        // Also cancels a start still under way. connection_ stays set, so the same object is
        // started again when the server is reachable.
        stopQuietly(connection);
    }
}

void SignalRHandler::event(HubConnection& connection) {
    std::weak_ptr<SignalRHandler> weak = weak_from_this();
    connection.onClosed([weak](const std::optional<QString>& error) {
        // A close without an error triggers no check, so a deliberate stop does not lead to a
        // reconnect.
        if (!error) {
            qCDebug(lcHub).noquote() << "Connection closed.";
            return;
        }
        qCDebug(lcHub).noquote() << QStringLiteral("Connection closed with error: ") + *error;
        // The server may have gone: check, so that the connection is started
        // again once it answers.
        if (auto self = weak.lock(); self && self->deps_.connectivity)
            self->deps_.connectivity->checkAgain();
    });
}

QCoro::Task<HubHeaders> SignalRHandler::getHeader() {
    // Taken before the first suspension, while the calling lambda still holds its reference;
    // without it the object could be destroyed during the sleep.
    auto self = shared_from_this();
    // Suspends briefly, so that the cookies and token are read from a later turn of the event loop
    // and not inside the caller's call.
    co_await QCoro::sleepFor(std::chrono::microseconds(1));
    const DeviceInfoUpdate& info = DeviceInfoUpdate::get();
    // Read once, so that the push_token cookie and the header of that name carry the same value.
    const HubDevice device = deps_.device ? deps_.device() : HubDevice{};
    CookieManager& cookies = *deps_.cookies;
    // These must be set before cookies.cookie() is read for the Cookie header below.
    cookies.setCookie(QStringLiteral("appName"), info.appName);
    cookies.setCookie(QStringLiteral("appVersion"), info.appVersion);
    cookies.setCookie(QStringLiteral("userAgent"), info.userAgent);
    cookies.setCookie(QStringLiteral("browserId"), info.browserId);
    cookies.setCookie(QStringLiteral("push_token"), device.deviceToken);
    cookies.setCookie(QStringLiteral("operatingSystem"), info.operatingSystem);
    co_return HubHeaders{
        {QStringLiteral("Cookie"), cookies.cookie()},
        {QStringLiteral("Authorization"), deps_.user->token()},
        {QStringLiteral("push_token"), device.deviceToken},
        {QStringLiteral("sync_device_id"), QString::number(device.deviceId)},
    };
}

QCoro::Task<QString> SignalRHandler::getAccessToken() {
    auto self = shared_from_this();
    co_await QCoro::sleepFor(std::chrono::microseconds(1));
    QString token = deps_.user->token();
    // The connection adds "Bearer " itself, so "Bearer abc" is cut to "abc"; 7 is the prefix
    // length with its space. A token without the prefix passes unchanged, and an empty one stays
    // empty, which leaves that header out.
    const qsizetype at = token.indexOf(QLatin1String("Bearer "));
    if (at >= 0) token.remove(at, 7);
    co_return token;
}

}  // namespace zeltra
