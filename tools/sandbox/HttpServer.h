#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QTcpServer>
#include <QUrlQuery>
#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;

namespace sandbox {

struct HttpRequest {
    QByteArray method;
    QByteArray target;  // as sent: path and query
    QString path;       // percent-decoded path without the query
    QByteArray rawQuery;
    QUrlQuery query;
    QByteArray version;
    QList<QPair<QByteArray, QByteArray>> headers;  // names in lower case
    QByteArray body;
    QHostAddress peer;

    QByteArray header(const QByteArray& lowerName) const;
    bool hasHeader(const QByteArray& lowerName) const;
    bool hasQuery(const QString& name) const { return query.hasQueryItem(name); }
    QString queryValue(const QString& name) const {
        return query.queryItemValue(name, QUrl::FullyDecoded);
    }
    // The value of one cookie of the "Cookie" header, or a null text.
    QString cookie(const QString& name) const;
    bool isUpgradeToWebSocket() const;
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    // Faults: wait before answering; send only this many bytes of the body and then
    // close the connection; or close the connection without any answer.
    int delayMs = 0;
    qint64 truncateAt = -1;
    bool closeWithoutAnswer = false;
    // Close the connection after this answer (a refused WebSocket upgrade).
    bool closeAfter = false;

    static HttpResponse json(const QByteArray& body, int status = 200);
    static HttpResponse text(const QByteArray& body, int status,
                             const QByteArray& contentType = "text/plain; charset=utf-8");
    // {"Message": text}
    static HttpResponse error(int status, const QString& message);
};

// A small HTTP/1.1 server: persistent connections, pipelined requests answered in
// order, Content-Length bodies, and hand-over of WebSocket upgrade requests.
class HttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    // Called for an upgrade request; answers a response to send instead of the
    // upgrade, or nothing when it took the socket (still holding the unread request).
    using UpgradeHandler =
        std::function<std::optional<HttpResponse>(const HttpRequest&, QTcpSocket*)>;

    explicit HttpServer(QObject* parent = nullptr);

    void setHandler(Handler h) { m_handler = std::move(h); }
    void setUpgradeHandler(UpgradeHandler h) { m_upgrade = std::move(h); }
    // Speak TLS on every connection (before listen).
    void setTls(const QSslConfiguration& configuration);
    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const { return m_server->serverPort(); }
    QString errorString() const { return m_server->errorString(); }

    static QByteArray reasonPhrase(int status);

private:
    void onNewConnection();

    std::unique_ptr<QTcpServer> m_server;
    Handler m_handler;
    UpgradeHandler m_upgrade;
};

}  // namespace sandbox
