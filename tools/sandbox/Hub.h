#pragma once

#include "HttpServer.h"
#include "Json.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QWebSocketServer>
#include <map>
#include <memory>
#include <vector>

class QWebSocket;

namespace sandbox {

class Sandbox;

// The notification hub: negotiation, WebSocket transport, the JSON hub protocol's
// handshake, pings and close, and pushes of invocations to every connected client.
class Hub : public QObject {
    Q_OBJECT
public:
    Hub(Sandbox* sandbox, QObject* parent);
    ~Hub() override;

    HttpResponse negotiate(const HttpRequest& req);
    // Answers a refusal, or nothing when the socket went to the WebSocket server.
    std::optional<HttpResponse> upgrade(const HttpRequest& req, QTcpSocket* socket);

    int invokeAll(const QString& target, const Json& arguments);
    int closeAll(const Json& error, const Json& allowReconnect);
    Json describe() const;

private:
    struct Pending {
        QString connectionId;
        qint64 userId = 0;
        Json headers;
    };
    struct Client {
        QWebSocket* socket = nullptr;
        QString connectionId;
        qint64 userId = 0;
        Json headers;
        bool handshaken = false;
        QString buffer;
        qint64 lastHeardMs = 0;
        QDateTime connectedAt;
    };

    void onNewConnection();
    void onText(Client* client, const QString& text);
    void onMessage(Client* client, const QString& message);
    void send(Client* client, const Json& message);
    void tick();
    void drop(QWebSocket* socket);
    QString userToken(const HttpRequest& req) const;
    Json headersOf(const HttpRequest& req) const;

    Sandbox* m_sandbox;
    QWebSocketServer m_server;
    std::map<QString, Pending> m_pending;    // by connection token, before the upgrade
    std::map<QString, Pending> m_upgrading;  // by connection token, during the upgrade
    std::vector<std::unique_ptr<Client>> m_clients;
    QTimer m_pingTimer;
    QTimer m_watchTimer;
};

}  // namespace sandbox
