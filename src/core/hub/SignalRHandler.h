#pragma once

#include "foundation/Connectivity.h"
#include "foundation/Contexts.h"
#include "hub/HubConnection.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zeltra {

// Owns the one hub connection of the process.
class ISignalRHandler {
public:
    virtual ~ISignalRHandler() = default;
    // Installs handler for the hub method methodName (matched without regard to
    // case); the same handler is installed once only. Handlers survive every
    // regenerate().
    virtual void on(const QString& methodName, HubHandlerPtr handler) = 0;
    // Removes a handler installed with on(); the next connection goes without it.
    virtual void off(const QString& methodName, const HubHandlerPtr& handler) = 0;
    // Stops the current connection and, when a store is selected, builds and
    // starts a new one (not awaited).
    virtual void regenerate() = 0;
    // Stops the current connection and keeps none (sign-out).
    virtual void stop() = 0;
    // The headers of the connection's requests.
    virtual QCoro::Task<HubHeaders> getHeader() = 0;
    // The bearer token for the hub (the session token without "Bearer ").
    virtual QCoro::Task<QString> getAccessToken() = 0;
};

// What the hub tells the server about the signed-in user's device.
struct HubDevice {
    QString deviceToken;
    std::int64_t deviceId = 0;
};

struct SignalRHandlerDeps {
    std::shared_ptr<IUserContext> user;
    std::shared_ptr<IStoreContext> store;
    std::shared_ptr<CookieManager> cookies;
    std::shared_ptr<IConnectivityService> connectivity;
    // The current user's device token and device id; unset: none yet.
    std::function<HubDevice()> device;
};

class SignalRHandler : public ISignalRHandler, public std::enable_shared_from_this<SignalRHandler> {
public:
    // After the synchronisation module's subscriber (500).
    static constexpr int kConnectivityKey = 1000;

    // hubUrl: the ERP server's base address followed by "/notificationHub".
    // tuning: time limits of the connections (headers and token are ours).
    static std::shared_ptr<SignalRHandler> create(QString hubUrl, SignalRHandlerDeps deps,
                                                  HubConnectionOptions tuning = {});
    // The handler of the application: collaborators from the registry, hub
    // address from the settings.
    static std::shared_ptr<SignalRHandler> fromRegistry(std::function<HubDevice()> device = {});

    void on(const QString& methodName, HubHandlerPtr handler) override;
    void off(const QString& methodName, const HubHandlerPtr& handler) override;
    void regenerate() override;
    void stop() override;
    QCoro::Task<HubHeaders> getHeader() override;
    QCoro::Task<QString> getAccessToken() override;

    // Subscribes to connectivity once, when a connection exists.
    void checkStatusEvent();

    const QString& hubUrl() const { return hubUrl_; }
    // The current connection; none before the first regenerate() with a store.
    std::shared_ptr<HubConnection> connection() const { return connection_; }

private:
    SignalRHandler(QString hubUrl, SignalRHandlerDeps deps, HubConnectionOptions tuning);
    void followReachability(bool reachable);
    void event(HubConnection& connection);

    QString hubUrl_;
    // Made from the settings: each new connection reads the server and the
    // network policy again (the sign-in screen's entry may change them).
    bool followsSettings_ = false;
    SignalRHandlerDeps deps_;
    HubConnectionOptions tuning_;
    std::vector<std::pair<QString, std::vector<HubHandlerPtr>>> handlers_;
    std::shared_ptr<HubConnection> connection_;
    bool subscribed_ = false;
};

}  // namespace zeltra
