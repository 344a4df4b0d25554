#pragma once

// Test support around the zeltra-sandbox server:
//  - Sandbox starts the binary (ZELTRA_SANDBOX_BIN) on a free port and talks to its
//    admin API (faults, reset, received records, request log, hub);
//  - WireTap sits between a client and the sandbox and keeps every request exactly
//    as it went over the wire (header names, values and order, raw query, body
//    bytes), which the sandbox's own log does not show.

#include <QByteArray>
#include <QDebug>
#include <QEventLoop>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <sys/prctl.h>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zeltra::test {

// Runs the event loop until condition() holds or ms have passed.
inline bool spinUntil(const std::function<bool()>& condition, int ms = 5000) {
    QEventLoop loop;
    QTimer poll;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition()) loop.quit();
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (condition()) return true;
    poll.start(5);
    deadline.start(ms);
    loop.exec();
    return condition();
}

struct HttpResult {
    int status = 0;  // 0: no answer
    QByteArray body;
    QJsonValue json() const {
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    }
};

class Sandbox {
public:
    Sandbox() = default;
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    ~Sandbox() { stop(); }

    // Starts the server with extra flags ("--stores", "2", ...) on port (0: a free
    // one) and waits for its "listening" line.
    bool start(const QStringList& flags = {}, quint16 port = 0) {
        flags_ = flags;
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A test binary that dies must not leave its server running (and its pipes open).
        process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        process_.start(QStringLiteral(ZELTRA_SANDBOX_BIN),
                       QStringList{QStringLiteral("--port"), QString::number(port)} + flags);
        if (!process_.waitForStarted(10000)) return failed("it did not start");
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(20000)) return failed("no line on its output");
        const QString line = QString::fromUtf8(process_.readLine()).trimmed();
        if (!line.startsWith(QLatin1String("listening "))) return failed("its first line: " + line);
        base_ = line.mid(10);
        port_ = quint16(QUrl(base_).port());
        return true;
    }
    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(2000);
    }
    // Stops the server and starts it again on the same port with the same flags.
    bool restart() {
        stop();
        return start(flags_, port_);
    }
    bool isRunning() const { return process_.state() == QProcess::Running; }

    const QString& base() const { return base_; }
    quint16 port() const { return port_; }

    // One request to the server (the admin API or any other address); waits for it.
    HttpResult send(const QByteArray& method, const QString& path, const QByteArray& body = {},
                    const QList<QPair<QByteArray, QByteArray>>& headers = {}) {
        QNetworkRequest request(QUrl(base_ + path));
        // Over --tls, the authority the sandbox made (--tls-ca-out) is trusted.
        if (const qsizetype at = flags_.indexOf(QStringLiteral("--tls-ca-out")); at >= 0) {
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.addCaCertificates(flags_.value(at + 1));
            request.setSslConfiguration(tls);
        }
        if (!body.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        for (const auto& [name, value] : headers) request.setRawHeader(name, value);
        QNetworkReply* reply = nam_.sendCustomRequest(request, method, body);
        spinUntil([&] { return reply->isFinished(); }, 20000);
        HttpResult result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.body = reply->readAll();
        reply->deleteLater();
        return result;
    }
    QJsonValue call(const QByteArray& method, const QString& path, const QJsonObject& body = {},
                    int* status = nullptr) {
        const HttpResult r = send(method, path, QJsonDocument(body).toJson(QJsonDocument::Compact));
        if (status) *status = r.status;
        return r.json();
    }

    // Admin API: what is "faults", "received", "requests", "data", ...
    QJsonValue adminGet(const QString& what) {
        return call("GET", QStringLiteral("/__admin/") + what);
    }
    bool adminPost(const QString& what, const QJsonObject& body = {}) {
        int status = 0;
        call("POST", QStringLiteral("/__admin/") + what, body, &status);
        return status == 200;
    }
    bool adminDelete(const QString& what) {
        return send("DELETE", QStringLiteral("/__admin/") + what).status == 200;
    }
    // Fresh data, no faults, empty logs; tokens and devices stay.
    bool reset(const QJsonObject& options = {}) {
        return adminPost(QStringLiteral("reset"), options);
    }
    // {"path": ..., "status"|"body"|"delayMs"|"truncate"|"close": ..., "count": n}
    bool fault(const QJsonObject& request) { return adminPost(QStringLiteral("faults"), request); }
    QJsonArray received(const QString& kind) {
        return adminGet(QStringLiteral("received")).toObject().value(kind).toArray();
    }
    QJsonArray requestLog() { return adminGet(QStringLiteral("requests")).toArray(); }

    // Signs in through the identity API and answers the bare token ("" when refused).
    QString signIn(const QString& email = QStringLiteral("owner@zeltra.test"),
                   const QString& password = QStringLiteral("owner123")) {
        return call("POST", QStringLiteral("/api/Outh/Login"),
                    {{"Email", email},
                     {"Password", password},
                     {"DeviceName", "test-pc"},
                     {"DeviceId", "device-1"}})
            .toObject()
            .value(QStringLiteral("Token"))
            .toString();
    }

    QJsonArray hubConnections() {
        return adminGet(QStringLiteral("hub"))
            .toObject()
            .value(QStringLiteral("connections"))
            .toArray();
    }
    int invoke(const QString& target, const QJsonArray& arguments) {
        return call("POST", QStringLiteral("/__admin/hub/invoke"),
                    {{"target", target}, {"arguments", arguments}})
            .toObject()
            .value(QStringLiteral("sent"))
            .toInt();
    }

private:
    bool failed(const QString& why) {
        qWarning().noquote() << "zeltra-sandbox:" << why << "/" << process_.errorString()
                             << "/ exit code" << process_.exitCode();
        stop();
        return false;
    }

    QProcess process_;
    QNetworkAccessManager nam_;
    QStringList flags_;
    QString base_;
    quint16 port_ = 0;
};

// One request as the client wrote it.
struct TappedRequest {
    QByteArray method;
    QByteArray path;   // without the query, as sent
    QByteArray query;  // raw query text after '?', as sent; empty when none
    std::vector<std::pair<QByteArray, QByteArray>> headers;  // in order, names as sent
    QByteArray body;

    // The value of a header (names compared without case); nullopt when not sent.
    std::optional<QByteArray> header(QByteArrayView name) const {
        for (const auto& [n, v] : headers)
            if (QByteArrayView(n).compare(name, Qt::CaseInsensitive) == 0) return v;
        return std::nullopt;
    }
};

// A pass-through proxy on 127.0.0.1 that forwards bytes both ways between a
// client and an upstream port and records the requests going up. A close or a
// truncated answer from upstream reaches the client as it happened.
class WireTap {
public:
    explicit WireTap(quint16 upstreamPort) : upstream_(upstreamPort) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { accept(); });
    }
    WireTap(const WireTap&) = delete;
    WireTap& operator=(const WireTap&) = delete;

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    void setUpstream(quint16 port) { upstream_ = port; }

    const std::vector<TappedRequest>& requests() const { return requests_; }
    void clear() { requests_.clear(); }
    const TappedRequest& last() const { return requests_.back(); }

private:
    struct Connection {
        QPointer<QAbstractSocket> client;
        QPointer<QAbstractSocket> upstream;
        QByteArray pendingUp;  // client bytes written before upstream connected
        QByteArray parse;      // client bytes not yet parsed into requests
    };

    void accept() {
        while (QTcpSocket* client = server_.nextPendingConnection()) {
            auto c = std::make_shared<Connection>();
            c->client = client;
            auto* up = new QTcpSocket(client);
            c->upstream = up;
            QObject::connect(up, &QTcpSocket::connected, up, [c] {
                if (c->upstream && !c->pendingUp.isEmpty())
                    c->upstream->write(std::exchange(c->pendingUp, {}));
            });
            QObject::connect(client, &QTcpSocket::readyRead, client, [this, c] {
                const QByteArray data = c->client->readAll();
                feed(*c, data);
                if (c->upstream && c->upstream->state() == QAbstractSocket::ConnectedState)
                    c->upstream->write(data);
                else
                    c->pendingUp += data;
            });
            QObject::connect(up, &QTcpSocket::readyRead, up, [c] {
                const QByteArray data = c->upstream->readAll();
                if (c->client && c->client->isOpen()) c->client->write(data);
            });
            QObject::connect(up, &QTcpSocket::disconnected, up, [c] {
                if (!c->client || !c->client->isOpen()) return;
                if (c->upstream->isOpen()) c->client->write(c->upstream->readAll());
                c->client->disconnectFromHost();
            });
            QObject::connect(up, &QAbstractSocket::errorOccurred, up,
                             [c](QAbstractSocket::SocketError e) {
                                 if (e != QAbstractSocket::RemoteHostClosedError && c->client)
                                     c->client->abort();
                             });
            QObject::connect(client, &QTcpSocket::disconnected, client, [c] {
                if (c->upstream) c->upstream->abort();
                if (c->client) c->client->deleteLater();
            });
            up->connectToHost(QHostAddress::LocalHost, upstream_);
        }
    }

    // Splits the client's byte stream into requests (Content-Length bodies).
    void feed(Connection& c, const QByteArray& data) {
        c.parse += data;
        for (;;) {
            const qsizetype end = c.parse.indexOf("\r\n\r\n");
            if (end < 0) return;
            const QList<QByteArray> lines = c.parse.left(end).split('\n');
            TappedRequest r;
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            r.method = first.value(0);
            const QByteArray target = first.value(1);
            const qsizetype q = target.indexOf('?');
            r.path = q < 0 ? target : target.left(q);
            r.query = q < 0 ? QByteArray() : target.mid(q + 1);
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
                const qsizetype colon = line.indexOf(':');
                if (colon < 0) continue;
                const QByteArray name = line.left(colon);
                const QByteArray value = line.mid(colon + 1).trimmed();
                r.headers.emplace_back(name, value);
                if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                    length = value.toLongLong();
            }
            if (c.parse.size() < end + 4 + length) return;
            r.body = c.parse.mid(end + 4, length);
            c.parse.remove(0, end + 4 + length);
            requests_.push_back(std::move(r));
        }
    }

    QTcpServer server_;
    quint16 upstream_;
    std::vector<TappedRequest> requests_;
};

}  // namespace zeltra::test
