/*
 * Accepts TCP connections on a loopback port, peeks at each request head and then either answers
 * it as plain HTTP or hands the still unread socket to a QWebSocketServer that never listens
 * itself. What arrives is kept in public lists for the tests to check, and public settings choose
 * the answers; they are read when an answer is due, so a test can change them between connections.
 * It all runs on the event loop of the calling thread, so a test must keep that loop turning.
 * listen() has to succeed before the addresses are of use, as they contain the port.
 */
#pragma once

// A small hub server for the hub tests: the negotiation and the reachability
// address over plain HTTP, and the WebSocket transport on the same port.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

#include <memory>
#include <vector>

namespace hubtest {

// Ends every record. Frames and records are independent: a frame may hold several records, and a
// record may be spread over several frames.
inline const QByteArray kSep("\x1e", 1);

struct HttpRequest {
    QByteArray method;
    QUrl url;                              // path and query
    // A header that occurs twice keeps its last value.
    QMap<QByteArray, QByteArray> headers;  // names in lower case
};

class FakeHub {
public:
    enum class Negotiate { V1, V0, Redirect, Error, Unauthorized, Hang, NoWebSockets };

    // One accepted WebSocket. The entry stays in the list after the disconnect, so its frames and
    // close code can still be checked.
    struct Client {
        // Not owned here: the socket is a child of ws_.
        QWebSocket* socket = nullptr;
        QList<QByteArray> received;  // text frames as sent by the client
        bool closed = false;
        int closeCode = -1;
    };

    Negotiate negotiate = Negotiate::V1;
    int erpStatus = 200;
    bool answerHandshake = true;
    QByteArray handshakeAnswer = "{}" + kSep;

    std::vector<HttpRequest> negotiations;
    // Holds only upgrades that passed the check of path and id; a refused one leaves no trace
    // here.
    std::vector<HttpRequest> upgrades;
    std::vector<HttpRequest> erpChecks;
    std::vector<std::shared_ptr<Client>> clients;

    // ws_ gets its sockets through handleConnection() and emits newConnection once the WebSocket
    // handshake is done, which is when a client is first listed.
    FakeHub() : ws_(QStringLiteral("fake hub"), QWebSocketServer::NonSecureMode) {
        QObject::connect(&ws_, &QWebSocketServer::newConnection, &ws_, [this] {
            while (QWebSocket* socket = ws_.nextPendingConnection()) accept(socket);
        });
    }
    ~FakeHub() { close(); }

    // Port 0 lets the system choose a free one, so that tests can run side by side. The port
    // actually taken is stored for the addresses and for restart().
    bool listen(quint16 port = 0) {
        tcp_ = std::make_unique<QTcpServer>();
        QObject::connect(tcp_.get(), &QTcpServer::newConnection, tcp_.get(), [this] {
            while (QTcpSocket* socket = tcp_->nextPendingConnection()) serve(socket);
        });
        if (!tcp_->listen(QHostAddress::LocalHost, port)) return false;
        port_ = tcp_->serverPort();
        return true;
    }

    // Stops listening and drops every connection, as a server that goes down.
    void close() {
        tcp_.reset();
        for (auto& client : clients)
            if (client->socket && !client->closed) client->socket->abort();
        for (QTcpSocket* socket : pending_) socket->abort();
        pending_.clear();
    }

    bool restart() {
        close();
        // close() leaves port_ alone, so the hub comes back at the same address and connections
        // made earlier can find it again. It returns false if the port cannot be taken again.
        return listen(port_);
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    QString hubUrl() const { return baseUrl() + QStringLiteral("/notificationHub"); }

    std::shared_ptr<Client> last() const { return clients.empty() ? nullptr : clients.back(); }
    int openClients() const {
        int n = 0;
        for (const auto& c : clients) n += c->closed ? 0 : 1;
        return n;
    }

    // Goes to the newest client only and does nothing if there is none or it has closed. The bytes
    // are decoded as UTF-8, so data that is not valid text needs sendBinary().
    void send(const QByteArray& text) {
        if (auto c = last(); c && !c->closed) c->socket->sendTextMessage(QString::fromUtf8(text));
    }
    void sendBinary(const QByteArray& bytes) {
        if (auto c = last(); c && !c->closed) c->socket->sendBinaryMessage(bytes);
    }
    // One invocation as a complete record.
    static QByteArray invocation(const QByteArray& target, const QByteArray& arguments) {
        // The arguments are inserted as ready JSON and the target without escaping. For example,
        // "foo" and "[1]" give {"type":1,"target":"foo","arguments":[1]} and the separator.
        return "{\"type\":1,\"target\":\"" + target + "\",\"arguments\":" + arguments + "}" + kSep;
    }

private:
    void serve(QTcpSocket* socket) {
        pending_.push_back(socket);
        QObject::connect(socket, &QTcpSocket::readyRead, socket,
                         [this, socket] { readHead(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            pending_.removeAll(socket);
            // Deferred, because this runs inside a signal of the very socket to be deleted.
            socket->deleteLater();
        });
    }

    void readHead(QTcpSocket* socket) {
        // Peeking leaves the bytes in the socket. A head that came in part is read again from its
        // start on the next signal, and the WebSocket server can still read the upgrade request
        // itself. Head and body together have to fit in 64 KiB.
        const QByteArray peeked = socket->peek(64 * 1024);
        const qsizetype end = peeked.indexOf("\r\n\r\n");
        if (end < 0) return;
        HttpRequest request;
        const QList<QByteArray> lines = peeked.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.url = QUrl::fromEncoded(first.value(1));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Splits at the first colon only, so a value such as a host with a port stays whole.
            // Lines without a name are skipped.
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        if (request.headers.value("upgrade").toLower() == "websocket") {
            upgrade(socket, request);
            return;
        }
        const qsizetype length = request.headers.value("content-length").toLongLong();
        // Waits for the whole body; the 4 is the blank line after the head. With the head ending
        // at 100 and a length of 20, 124 bytes are needed. A missing length counts as 0.
        if (peeked.size() < end + 4 + length) return;
        socket->read(end + 4 + length);
        QObject::disconnect(socket, &QTcpSocket::readyRead, socket, nullptr);
        answer(socket, request);
    }

    void upgrade(QTcpSocket* socket, const HttpRequest& request) {
        const QString id = QUrlQuery(request.url).queryItemValue(QStringLiteral("id"));
        const QString path = request.url.path();
        // "conn-v1" is missing on purpose from the accepted ids: a client that sends the
        // connectionId although it was given a token gets a 404.
        const bool known = (path == "/notificationHub" || path == "/redirected") &&
                           (id == "token-v1" || id == "conn-v0");
        if (!known) {
            reply(socket, 404, "");
            return;
        }
        upgrades.push_back(request);
        // Both slots have to go before the handover. Otherwise readHead() would go on to parse
        // WebSocket frames as HTTP, and the disconnect slot would delete a socket that now belongs
        // to the WebSocket side.
        QObject::disconnect(socket, &QTcpSocket::readyRead, socket, nullptr);
        QObject::disconnect(socket, &QTcpSocket::disconnected, socket, nullptr);
        pending_.removeAll(socket);
        ws_.handleConnection(socket);
    }

    void answer(QTcpSocket* socket, const HttpRequest& request) {
        const QString path = request.url.path();
        if (request.method == "GET" && path == "/ERP") {
            erpChecks.push_back(request);
            reply(socket, erpStatus, "{}");
            return;
        }
        if (request.method != "POST" || !path.endsWith("/negotiate")) {
            reply(socket, 404, "");
            return;
        }
        // Recorded before the answer is chosen, so a request that is left hanging can be seen too.
        negotiations.push_back(request);
        // The id and the token differ so that a test can tell which one the client used.
        // WebSockets comes second in the list, so a client that looks only at the first transport
        // would miss it.
        const QByteArray v1 =
            R"({"connectionId":"conn-v1","connectionToken":"token-v1","negotiateVersion":1,)"
            R"("availableTransports":[{"transport":"ServerSentEvents","transferFormats":["Text"]},)"
            R"({"transport":"WebSockets","transferFormats":["Text","Binary"]}]})";
        switch (negotiate) {
            case Negotiate::V1:
                reply(socket, 200, v1);
                break;
            case Negotiate::V0:
                reply(
                    socket, 200,
                    R"({"connectionId":"conn-v0","availableTransports":[{"transport":"WebSockets","transferFormats":["Text"]}]})");
                break;
            case Negotiate::Redirect:
                if (path == "/redirected/negotiate")
                    reply(socket, 200, v1);
                else
                    reply(socket, 200,
                          "{\"url\":\"" + baseUrl().toUtf8() +
                              "/redirected\",\"accessToken\":\"redirect-token\"}");
                break;
            // The refusal comes with status 200, so the client has to find it in the body.
            case Negotiate::Error:
                reply(socket, 200, R"({"error":"Negotiation refused by the test server"})");
                break;
            case Negotiate::Unauthorized:
                reply(socket, 401, "");
                break;
            case Negotiate::Hang:
                break;  // never answers
            case Negotiate::NoWebSockets:
                reply(
                    socket, 200,
                    R"({"connectionId":"c","connectionToken":"t","negotiateVersion":1,"availableTransports":[{"transport":"LongPolling","transferFormats":["Text"]}]})");
                break;
        }
    }

    static void reply(QTcpSocket* socket, int status, const QByteArray& body) {
        QByteArray response = "HTTP/1.1 " + QByteArray::number(status) +
                              " X\r\nContent-Type: application/json\r\n" +
                              "Content-Length: " + QByteArray::number(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body;
        socket->write(response);
        // Closes only after the written bytes have been sent, so the answer is not cut short.
        socket->disconnectFromHost();
    }

    void accept(QWebSocket* socket) {
        // A socket of QWebSocketServer has no parent: the hub owns it.
        socket->setParent(&ws_);
        auto client = std::make_shared<Client>();
        client->socket = socket;
        clients.push_back(client);
        // The slots hold weak pointers and do nothing once the client entry is gone.
        std::weak_ptr<Client> weak = client;
        QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                         [this, weak](const QString& text) {
                             auto c = weak.lock();
                             if (!c) return;
                             c->received.push_back(text.toUtf8());
                             // The first text frame is taken as the handshake request, whatever it
                             // says. Later frames are only recorded.
                             if (c->received.size() == 1 && answerHandshake)
                                 c->socket->sendTextMessage(QString::fromUtf8(handshakeAnswer));
                         });
        QObject::connect(socket, &QWebSocket::disconnected, socket, [weak] {
            if (auto c = weak.lock()) {
                c->closed = true;
                c->closeCode = c->socket->closeCode();
            }
        });
    }

    std::unique_ptr<QTcpServer> tcp_;
    QWebSocketServer ws_;
    // Connections that are neither closed nor upgraded yet, among them the negotiations left
    // without an answer.
    QList<QTcpSocket*> pending_;
    quint16 port_ = 0;
};

}  // namespace hubtest
