/*
 * Serves HTTP/1.x over plain or TLS sockets and passes complete requests to handler callbacks
 * supplied by the owner. Each accepted socket gets a Connection, which peeks at buffered bytes,
 * parses the head, waits for the body and only then consumes the request and calls a handler. The
 * HttpResponse it gets back is sent at once or after a delay, and its fields can also cut the body
 * short or drop the connection. A WebSocket upgrade takes another path, where the socket itself
 * may leave the Connection for good. TLS has to be configured before listening, because that step
 * replaces the server object.
 */
#include "HttpServer.h"

#include "Json.h"

#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace sandbox {

namespace {

constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
constexpr qint64 kMaxBodyBytes = 64 * 1024 * 1024;

}  // namespace

// Expects lowerName in lower case, since parseHead stores names that way and the comparison is
// exact. The first match wins when a header is repeated; an absent header and an empty one both
// give an empty value, and hasHeader tells them apart.
QByteArray HttpRequest::header(const QByteArray& lowerName) const {
    for (const auto& h : headers)
        if (h.first == lowerName) return h.second;
    return {};
}

bool HttpRequest::hasHeader(const QByteArray& lowerName) const {
    for (const auto& h : headers)
        if (h.first == lowerName) return true;
    return false;
}

QString HttpRequest::cookie(const QString& name) const {
    const QString all = QString::fromUtf8(header("cookie"));
    for (const QString& part : all.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Splits at the first '=' only, so "a=b=c" yields name "a" and value "b=c". Parts without
        // '=' are skipped.
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        if (part.left(eq).trimmed() == name) return part.mid(eq + 1).trimmed();
    }
    return {};
}

bool HttpRequest::isUpgradeToWebSocket() const {
    // Connection may list several tokens, such as "keep-alive, Upgrade", hence contains() there,
    // while Upgrade must match in full.
    return header("upgrade").toLower() == "websocket" &&
           header("connection").toLower().contains("upgrade");
}

HttpResponse HttpResponse::json(const QByteArray& body, int status) {
    HttpResponse r;
    r.status = status;
    r.body = body;
    return r;
}

HttpResponse HttpResponse::text(const QByteArray& body, int status, const QByteArray& contentType) {
    HttpResponse r;
    r.status = status;
    r.body = body;
    r.contentType = contentType;
    return r;
}

// Builds a JSON object with the single key Message; appendJsonString writes the value into the
// same buffer.
HttpResponse HttpResponse::error(int status, const QString& message) {
    QByteArray body = "{\"Message\":";
    appendJsonString(body, message);
    body.append('}');
    return json(body, status);
}

QByteArray HttpServer::reasonPhrase(int status) {
    switch (status) {
        case 101:
            return "Switching Protocols";
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 409:
            return "Conflict";
        case 411:
            return "Length Required";
        case 413:
            return "Payload Too Large";
        case 422:
            return "Unprocessable Entity";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        // Keeps the status line in three parts for codes not listed: 418 is sent as "HTTP/1.1 418
        // Status".
        default:
            return "Status";
    }
}

namespace {

// One client connection. Requests are taken from the socket only once complete
// (peeked first), so that an upgrade request can be handed over unread.
class Connection : public QObject {
public:
    Connection(QTcpSocket* socket, const HttpServer::Handler& handler,
               const HttpServer::UpgradeHandler& upgrade, QObject* parent)
        : QObject(parent), m_socket(socket), m_handler(handler), m_upgrade(upgrade) {
        // Moves ownership from the QTcpServer to this object, so deleting the Connection on
        // disconnect also deletes the socket.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, &Connection::process);
        connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        // Data may already be waiting when the connection is accepted.
        QTimer::singleShot(0, this, &Connection::process);
    }

private:
    QPointer<QTcpSocket> m_socket;
    // Both callbacks are references, not copies, so what they refer to must outlive the
    // connection.
    const HttpServer::Handler& m_handler;
    const HttpServer::UpgradeHandler& m_upgrade;
    // Set while a delayed answer is pending; process() then takes no further request, which keeps
    // answers in request order.
    bool m_busy = false;
    // Set once closing has begun, since data may still arrive while the socket is flushing its
    // last answer.
    bool m_closing = false;
    bool m_continueSent = false;

    // Answers and always closes. The bad request stays unread in the socket, and m_closing stops
    // process() from parsing it again.
    void fail(int status, const QByteArray& message) {
        HttpResponse r = HttpResponse::text(message, status);
        send(r, false, false);
    }

    void process() {
        // Loops because one readyRead can cover several pipelined requests. Nothing is kept
        // between calls for a partial request: the head is peeked and parsed afresh each time more
        // data arrives.
        while (m_socket && !m_busy && !m_closing) {
            const qint64 available = m_socket->bytesAvailable();
            if (available <= 0) return;
            const QByteArray data = m_socket->peek(available);
            const qsizetype headerEnd = data.indexOf("\r\n\r\n");
            if (headerEnd < 0) {
                if (data.size() > kMaxHeaderBytes) fail(431, "request header too large");
                return;
            }
            HttpRequest req;
            if (!parseHead(data.left(headerEnd), req)) {
                fail(400, "malformed request");
                return;
            }
            req.peer = m_socket->peerAddress();
            // Bodies are delimited by Content-Length alone, so a chunked one has no usable end
            // here and is refused before the length is read.
            if (req.header("transfer-encoding").toLower().contains("chunked")) {
                fail(411, "chunked request bodies are not supported; send Content-Length");
                return;
            }
            bool ok = true;
            const QByteArray lengthText = req.header("content-length").trimmed();
            // A missing length means no body. Text that is not a number, or that overflows 64
            // bits, clears ok and leads to 400.
            const qint64 length = lengthText.isEmpty() ? 0 : lengthText.toLongLong(&ok);
            if (!ok || length < 0) {
                fail(400, "bad Content-Length");
                return;
            }
            // Tested before waiting for the body, so an oversized upload is refused on its
            // declared length. Exactly 67108864 bytes still passes.
            if (length > kMaxBodyBytes) {
                fail(413, "request body too large");
                return;
            }
            // The 4 is the blank-line separator: a head ending at offset 100 with a 20-byte body
            // makes 124 bytes.
            const qint64 total = headerEnd + 4 + length;
            if (data.size() < total) {
                // Clients such as curl wait for this before sending a larger body.
                if (!m_continueSent && req.header("expect").toLower() == "100-continue") {
                    m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
                    m_continueSent = true;
                }
                return;  // wait for the rest of the body
            }
            // Reset for the next request on this connection, which may ask for its own 100
            // Continue.
            m_continueSent = false;

            if (req.isUpgradeToWebSocket() && m_upgrade) {
                // Detached first: the WebSocket server may read the socket at once.
                disconnect(m_socket, nullptr, this, nullptr);
                m_socket->setParent(nullptr);
                std::optional<HttpResponse> refusal = m_upgrade(req, m_socket);
                if (!refusal) {
                    // The WebSocket server owns the socket now, with the request unread.
                    m_socket = nullptr;
                    deleteLater();
                    return;
                }
                // The upgrade was refused, so ownership and signals are restored, and the still
                // unread request is consumed before the refusal goes out as an ordinary response.
                m_socket->setParent(this);
                connect(m_socket, &QTcpSocket::readyRead, this, &Connection::process);
                connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
                m_socket->read(total);
                refusal->closeAfter = true;
                respond(req, *refusal);
                continue;
            }
            m_socket->read(total);
            req.body = data.mid(headerEnd + 4, length);
            respond(req, m_handler(req));
        }
    }

    static bool parseHead(const QByteArray& head, HttpRequest& req) {
        const QList<QByteArray> lines = head.split('\n');
        if (lines.isEmpty()) return false;
        // Exactly three parts are required, so a doubled space, which yields an empty part, is
        // rejected too. trimmed() removes the '\r' left by splitting on '\n'.
        const QList<QByteArray> start = lines.first().trimmed().split(' ');
        if (start.size() != 3) return false;
        req.method = start[0];
        req.target = start[1];
        req.version = start[2];
        if (!req.version.startsWith("HTTP/1.")) return false;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            if (line.isEmpty()) continue;
            const qsizetype colon = line.indexOf(':');
            // Rejects both a line without a colon and one with an empty name.
            if (colon <= 0) return false;
            req.headers.append(
                {line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
        }
        // The query is cut off before percent-decoding, so an encoded "%3F" stays part of the
        // path. For "/a%20b?x=1+2" the path is "/a b" and rawQuery remains "x=1+2".
        const qsizetype q = req.target.indexOf('?');
        const QByteArray rawPath = q < 0 ? req.target : req.target.left(q);
        req.rawQuery = q < 0 ? QByteArray() : req.target.mid(q + 1);
        req.path = QUrl::fromPercentEncoding(rawPath);
        // '+' in a query is a blank in form encoding, which clients use for query values.
        QByteArray query = req.rawQuery;
        query.replace('+', "%20");
        req.query = QUrlQuery(QString::fromUtf8(query));
        return true;
    }

    static bool wantsKeepAlive(const HttpRequest& req) {
        const QByteArray connection = req.header("connection").toLower();
        // HTTP/1.0 closes unless asked to stay open; later 1.x versions stay open unless asked to
        // close.
        if (req.version == "HTTP/1.0") return connection.contains("keep-alive");
        return !connection.contains("close");
    }

    void respond(const HttpRequest& req, const HttpResponse& resp) {
        const bool keepAlive = wantsKeepAlive(req);
        const bool head = req.method == "HEAD";
        if (resp.delayMs <= 0) {
            send(resp, keepAlive, head);
            return;
        }
        m_busy = true;
        // The response is captured by value because the caller's object is gone when the timer
        // fires. With this as context, the call is dropped if the Connection is deleted first.
        // process() runs again afterwards to pick up requests whose readyRead was ignored while
        // busy.
        QTimer::singleShot(resp.delayMs, this, [this, resp, keepAlive, head] {
            m_busy = false;
            send(resp, keepAlive, head);
            process();
        });
    }

    void send(const HttpResponse& resp, bool keepAlive, bool head) {
        if (!m_socket) return;
        if (resp.closeWithoutAnswer) {
            m_closing = true;
            m_socket->disconnectFromHost();
            return;
        }
        // A negative truncateAt, or one at or beyond the body size, has no effect. With a 100-byte
        // body and truncateAt 10, Content-Length still says 100 but 10 bytes follow, so the
        // connection must close for the client to notice the early end.
        const bool truncated = resp.truncateAt >= 0 && resp.truncateAt < resp.body.size();
        keepAlive = keepAlive && !truncated && !resp.closeAfter;
        QByteArray out;
        out.reserve(256 + resp.body.size());
        out.append("HTTP/1.1 ")
            .append(QByteArray::number(resp.status))
            .append(' ')
            .append(HttpServer::reasonPhrase(resp.status))
            .append("\r\n");
        if (!resp.contentType.isEmpty())
            out.append("Content-Type: ").append(resp.contentType).append("\r\n");
        out.append("Content-Length: ").append(QByteArray::number(resp.body.size())).append("\r\n");
        out.append(keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n");
        for (const auto& h : resp.headers)
            out.append(h.first).append(": ").append(h.second).append("\r\n");
        out.append("\r\n");
        // A HEAD answer keeps the Content-Length of the full body but leaves the body out.
        if (!head) out.append(truncated ? resp.body.left(resp.truncateAt) : resp.body);
        m_socket->write(out);
        if (!keepAlive) {
            m_closing = true;
            // disconnectFromHost() waits for pending writes, so the answer just queued is still
            // sent.
            m_socket->disconnectFromHost();
        }
    }
};

}  // namespace

HttpServer::HttpServer(QObject* parent) : QObject(parent), m_server(new QTcpServer) {
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this,
            &HttpServer::onNewConnection);
}

// Call before listen(): the previous server is discarded along with any port it had open, and the
// signal has to be connected again on the new one.
void HttpServer::setTls(const QSslConfiguration& configuration) {
    // A connection is handed on once its handshake is done; one whose
    // client refuses the certificate never is.
    auto* server = new QSslServer;
    server->setSslConfiguration(configuration);
    m_server.reset(server);
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this,
            &HttpServer::onNewConnection);
}

// Returns false when the address or port cannot be bound; port 0 lets the system choose a free
// one.
bool HttpServer::listen(const QHostAddress& address, quint16 port) {
    return m_server->listen(address, port);
}

void HttpServer::onNewConnection() {
    // Takes every queued connection until null is returned. The Connection is not stored: it is a
    // child of this server and deletes itself when its socket disconnects or is handed over.
    while (QTcpSocket* socket = m_server->nextPendingConnection())
        new Connection(socket, m_handler, m_upgrade, this);
}

}  // namespace sandbox
