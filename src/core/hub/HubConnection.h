#pragma once

#include "api/NetworkPolicy.h"
#include "hub/HubProtocol.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class QWebSocket;

namespace zeltra {
class HubGate;
}

namespace zeltra {

// Request headers in the order they are sent.
using HubHeaders = std::vector<std::pair<QString, QString>>;

// A client method. Handlers are compared by identity, so keep the pointer to
// install the same handler twice.
using HubHandler = std::function<void(const HubArguments& arguments)>;
using HubHandlerPtr = std::shared_ptr<const HubHandler>;

inline HubHandlerPtr makeHubHandler(HubHandler handler) {
    return std::make_shared<const HubHandler>(std::move(handler));
}

struct HubConnectionOptions {
    // Asked before every negotiation and before opening the WebSocket.
    std::function<QCoro::Task<HubHeaders>()> headers;
    // Sent as "Authorization: Bearer <token>" when not empty.
    std::function<QCoro::Task<QString>()> accessToken;
    // Bounds each HTTP request (the negotiation).
    std::chrono::milliseconds requestTimeout{2000};
    // Silence from the server for this long ends the connection with an error;
    // also bounds opening the WebSocket and the handshake.
    std::chrono::milliseconds serverTimeout{30000};
    // The client sends a ping when it has sent nothing for this long.
    std::chrono::milliseconds keepAliveInterval{15000};
    // The largest message read (Qt assembles a message whole before handing
    // it on), plain http and the trusted authorities.
    NetworkPolicy policy;
};

// A client of the hub protocol (JSON encoding) over WebSockets: negotiation,
// handshake, invocations of client methods, pings and close. It never
// reconnects on its own. A redirect of the negotiation's request is followed
// within its origin only; the negotiation's own redirect may not go from
// https to http, and to another origin it carries the token that redirect
// gives and none of the headers.
//
// Create it with create(); it must be owned by a shared_ptr because its
// asynchronous steps keep it alive until they end.
class HubConnection : public QObject, public std::enable_shared_from_this<HubConnection> {
    Q_OBJECT
public:
    enum class State { Disconnected, Connecting, Connected, Disconnecting };
    Q_ENUM(State)

    using ClosedListener = std::function<void(const std::optional<QString>& error)>;

    static std::shared_ptr<HubConnection> create(QUrl url, HubConnectionOptions options = {});
    ~HubConnection() override;

    const QUrl& url() const { return url_; }
    State state() const { return state_; }
    // The id the server gave this connection (empty until negotiated).
    QString connectionId() const { return connectionId_; }

    // Adds handler for methodName (matched without regard to case); the same
    // handler is added once only.
    void on(const QString& methodName, HubHandlerPtr handler);
    // Called with the error, if any, whenever a started connection ends.
    void onClosed(ClosedListener listener);

    // Negotiates, opens the WebSocket and completes the handshake. Throws
    // AppError when any step fails or when stop() is called meanwhile. A start
    // while a stop is under way waits for the stop first.
    QCoro::Task<void> start();
    // Cancels a start under way or closes the connection (close code 1000).
    QCoro::Task<void> stop();

Q_SIGNALS:
    void stateChanged(zeltra::HubConnection::State state);

private:
    struct Negotiated {
        QUrl url;
        QString token;
        QString id;
    };

    HubConnection(QUrl url, HubConnectionOptions options);

    QCoro::Task<void> startImpl();
    QCoro::Task<Negotiated> negotiate(std::uint64_t attempt);
    // A step of the start: arm it before the action whose outcome it awaits.
    HubGate* armStep();
    QCoro::Task<QString> awaitStep(HubGate* gate, std::uint64_t attempt,
                                   std::chrono::milliseconds timeout, const QString& timeoutText);
    QCoro::Task<void> waitDisconnected();
    // Ends the step that the start awaits (empty error: success); once per step.
    void finishStep(const QString& error);
    void throwIfCancelled(std::uint64_t attempt) const;
    void setState(State state);
    void cancelStart();

    // Throws AppError when a header cannot be sent or the TLS settings cannot be read.
    void openSocket(const QUrl& url, const HubHeaders& headers, const QString& token);
    void releaseSocket();
    void onSocketConnected(QWebSocket* socket);
    void onSocketDisconnected(QWebSocket* socket);
    void onData(QWebSocket* socket, const QByteArray& data);
    void handleHandshake(const QByteArray& record);
    void handleMessage(const QByteArray& record);
    void handleInvocation(const hub::HubMessage& message);
    void sendRecord(const QJsonObject& message);

    // Starts closing a connected connection; finishClose() completes it.
    void beginClose(std::optional<QString> error);
    void finishClose();

    QUrl url_;
    HubConnectionOptions options_;
    State state_ = State::Disconnected;
    std::uint64_t attempt_ = 0;
    bool handshaking_ = false;
    QString connectionId_;
    std::optional<QString> closeError_;

    std::vector<std::pair<QString, std::vector<HubHandlerPtr>>> handlers_;
    std::vector<ClosedListener> closedListeners_;

    QPointer<QNetworkReply> reply_;
    QWebSocket* socket_ = nullptr;
    QPointer<HubGate> stepGate_;
    std::vector<QPointer<HubGate>> disconnectGates_;
    hub::RecordBuffer buffer_;
    QTimer* serverTimer_;
    QTimer* pingTimer_;
    QTimer* closeTimer_;
};

}  // namespace zeltra
