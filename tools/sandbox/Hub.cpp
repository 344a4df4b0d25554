/*
 * Serves a notification hub over WebSockets to clients that negotiate first. A client POSTs to
 * negotiate(), opens a WebSocket through upgrade() with the token it got, and sends a handshake;
 * only then does it receive pings and pushed invocations. Its record moves from m_pending to
 * m_upgrading, both keyed by that token, and ends as a Client in m_clients until the socket
 * disconnects. One timer sends pings, and another closes clients that have been silent too long.
 */
#include "Hub.h"

#include "Sandbox.h"

#include <QRandomGenerator>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebSocket>

namespace sandbox {

namespace {

// Ends each JSON message in both directions, because message borders need not match WebSocket
// frame borders.
constexpr char kSeparator = '\x1e';

// 16 random bytes become 22 characters of URL-safe Base64 without padding, so the id can stand in
// a query string unescaped.
QString randomId() {
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

}  // namespace

// m_server is not told to listen; its sockets come from upgrade() through handleConnection().
Hub::Hub(Sandbox* sandbox, QObject* parent)
    : QObject(parent),
      m_sandbox(sandbox),
      m_server(QStringLiteral("zeltra-sandbox"), QWebSocketServer::NonSecureMode) {
    connect(&m_server, &QWebSocketServer::newConnection, this, &Hub::onNewConnection);
    // The lower bound keeps a zero or negative option from making the timer fire without pause.
    m_pingTimer.setInterval(std::max(10, sandbox->options().hubPingMs));
    connect(&m_pingTimer, &QTimer::timeout, this, [this] {
        // Type 6 is a ping. Clients before their handshake are skipped, because the first message
        // they expect is the handshake answer.
        for (auto& c : m_clients)
            if (c->handshaken) send(c.get(), Json(Json::Object{{"type", 6}}));
    });
    m_pingTimer.start();
    // Checks four times per timeout, but at least once a second: a timeout of 2000 ms gives 500
    // ms, and 30000 ms gives 7500, cut to 1000.
    m_watchTimer.setInterval(std::clamp(sandbox->options().hubTimeoutMs / 4, 10, 1000));
    connect(&m_watchTimer, &QTimer::timeout, this, &Hub::tick);
    m_watchTimer.start();
}

Hub::~Hub() {
    for (auto& c : m_clients) {
        // Must come before abort(), whose disconnected signal would otherwise call drop() and
        // erase from m_clients during this loop.
        c->socket->disconnect(this);
        c->socket->abort();
        c->socket->deleteLater();
    }
}

// The Authorization header wins over the access_token query item, which serves clients that cannot
// set headers on a WebSocket request. Another scheme, or "Bearer" with nothing after it, also
// falls through to the query.
QString Hub::userToken(const HttpRequest& req) const {
    const QString auth = QString::fromUtf8(req.header("authorization")).trimmed();
    if (auth.startsWith(QLatin1String("Bearer "), Qt::CaseInsensitive))
        return auth.mid(7).trimmed();
    return req.queryValue(QStringLiteral("access_token"));
}

// Headers that were not sent get no key at all, so a reader can tell them from empty ones.
Json Hub::headersOf(const HttpRequest& req) const {
    Json h = Json::object();
    for (const char* name : {"cookie", "push_token", "sync_device_id", "user-agent"}) {
        if (req.hasHeader(name))
            h.set(QString::fromLatin1(name), QString::fromUtf8(req.header(name)));
    }
    return h;
}

HttpResponse Hub::negotiate(const HttpRequest& req) {
    if (req.method != "POST") return HttpResponse::error(405, QStringLiteral("Use POST"));
    const Session* session = m_sandbox->sessionForToken(userToken(req));
    if (!session) {
        HttpResponse r = HttpResponse::text({}, 401, {});
        r.headers.append(qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Bearer")));
        return r;
    }
    // A missing or unreadable version counts as 0 and anything above 1 is answered as 1.
    const int version = req.queryValue(QStringLiteral("negotiateVersion")).toInt() >= 1 ? 1 : 0;
    const QString connectionId = randomId();
    // In version 0 the client knows only the connection id, so that doubles as the token.
    // upgrade() can then look up its "id" item in the same way for both versions.
    const QString connectionToken = version >= 1 ? randomId() : connectionId;
    m_pending[connectionToken] = Pending{connectionId, session->userId, headersOf(req)};
    m_sandbox->recordHub(QStringLiteral("hubNegotiations"),
                         Json(Json::Object{{"negotiateVersion", version},
                                           {"connectionId", connectionId},
                                           {"headers", headersOf(req)}}));
    Json transports(Json::Array{Json(Json::Object{
        {"transport", "WebSockets"}, {"transferFormats", Json(Json::Array{"Text", "Binary"})}})});
    Json answer = Json::object();
    answer.set(QStringLiteral("connectionId"), connectionId);
    if (version >= 1) answer.set(QStringLiteral("connectionToken"), connectionToken);
    answer.set(QStringLiteral("negotiateVersion"), version);
    answer.set(QStringLiteral("availableTransports"), transports);
    return HttpResponse::json(answer.dump());
}

// All checks come before the socket is handed over, since a refusal has to be sent as plain HTTP.
// A refused request leaves its m_pending entry in place, so the same token can be tried again.
std::optional<HttpResponse> Hub::upgrade(const HttpRequest& req, QTcpSocket* socket) {
    if (req.path != QLatin1String("/notificationHub"))
        return HttpResponse::error(404,
                                   QStringLiteral("No WebSocket endpoint at %1").arg(req.path));
    const QString id = req.queryValue(QStringLiteral("id"));
    auto it = m_pending.find(id);
    if (it == m_pending.end())
        return HttpResponse::error(404, QStringLiteral("No connection with the id %1").arg(id));
    const Session* session = m_sandbox->sessionForToken(userToken(req));
    if (!session) {
        HttpResponse r = HttpResponse::text({}, 401, {});
        r.headers.append(qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Bearer")));
        return r;
    }
    // Copied before the erase, which destroys the entry. Removing it makes a token good for one
    // upgrade only.
    Pending p = it->second;
    m_pending.erase(it);
    // The user and headers of the upgrade request replace those kept at negotiation; only the
    // connection id carries over.
    p.userId = session->userId;
    p.headers = headersOf(req);
    // Must be stored before handleConnection(), because onNewConnection() finds the connection's
    // data here.
    m_upgrading[id] = p;
    m_server.handleConnection(socket);
    return std::nullopt;
}

void Hub::onNewConnection() {
    while (QWebSocket* ws = m_server.nextPendingConnection()) {
        // Decoded in the same way as the id in upgrade(), so that both give the same map key.
        const QString id =
            QUrlQuery(ws->requestUrl()).queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
        auto it = m_upgrading.find(id);
        if (it == m_upgrading.end()) {
            ws->close(QWebSocketProtocol::CloseCodePolicyViolated,
                      QStringLiteral("unknown connection"));
            ws->deleteLater();
            continue;
        }
        auto client = std::make_unique<Client>();
        client->socket = ws;
        client->connectionId = it->second.connectionId;
        client->userId = it->second.userId;
        client->headers = it->second.headers;
        // Starts the silence count at the connection; left at 0, the next tick() would take the
        // client for timed out.
        client->lastHeardMs = nowMs();
        client->connectedAt = QDateTime::currentDateTimeUtc();
        m_upgrading.erase(it);
        // The Client lives on the heap, so this pointer stays valid for the handlers below when
        // m_clients grows or moves its elements.
        Client* c = client.get();
        m_clients.push_back(std::move(client));
        connect(ws, &QWebSocket::textMessageReceived, this,
                [this, c](const QString& t) { onText(c, t); });
        connect(ws, &QWebSocket::binaryMessageReceived, this,
                [this, c](const QByteArray& b) { onText(c, QString::fromUtf8(b)); });
        connect(ws, &QWebSocket::disconnected, this, [this, ws] { drop(ws); });
    }
}

void Hub::drop(QWebSocket* socket) {
    for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
        if ((*it)->socket == socket) {
            m_clients.erase(it);
            break;
        }
    }
    // Deletion is deferred because this runs inside a signal of the same socket.
    socket->deleteLater();
}

void Hub::send(Client* client, const Json& message) {
    QByteArray text = message.dump();
    text.append(kSeparator);
    client->socket->sendTextMessage(QString::fromUtf8(text));
}

// Collects text until a separator arrives, so one frame may hold several messages or a part of
// one. With "{}", a separator and "{" in the buffer, end is 2, three characters are removed, "{}"
// is handled and "{" waits for more. Even an incomplete message counts as a sign of life.
void Hub::onText(Client* client, const QString& text) {
    client->lastHeardMs = nowMs();
    client->buffer.append(text);
    qsizetype end;
    while ((end = client->buffer.indexOf(QLatin1Char(kSeparator))) >= 0) {
        const QString message = client->buffer.left(end);
        client->buffer.remove(0, end + 1);
        onMessage(client, message);
        // The message may have closed the connection.
        bool alive = false;
        // Compares addresses only, as the client may already have been deleted by drop() and must
        // not be read.
        for (auto& c : m_clients) alive = alive || c.get() == client;
        if (!alive) return;
    }
}

// The first message must be the handshake, asking for protocol "json" in version 1; a missing
// version reads as -1 and is refused. Later messages are told apart by their numeric type.
void Hub::onMessage(Client* client, const QString& message) {
    const std::optional<Json> parsed = Json::parse(message.toUtf8());
    if (!client->handshaken) {
        QString error;
        if (!parsed || !parsed->isObject())
            error = QStringLiteral("The handshake is no JSON object");
        else if (parsed->value(u"protocol").toString() != QLatin1String("json"))
            error = QStringLiteral("The protocol '%1' is not supported")
                        .arg(parsed->value(u"protocol").toString());
        else if (parsed->value(u"version").toInt(-1) != 1)
            error = QStringLiteral("The protocol version is not supported");
        if (!error.isEmpty()) {
            // Sent before the close, so that the client learns the reason.
            send(client, Json(Json::Object{{"error", error}}));
            client->socket->close();
            return;
        }
        client->handshaken = true;
        // An empty object tells the client that its handshake was accepted.
        send(client, Json::object());
        return;
    }
    // After the handshake, unreadable messages are ignored and the connection stays open.
    if (!parsed || !parsed->isObject()) return;
    switch (parsed->value(u"type").toInt()) {
        case 1:  // Invocation from the client: kept, and refused when it wants an answer.
        case 4: {
            m_sandbox->recordHub(
                QStringLiteral("hubInvocations"),
                Json(Json::Object{{"connectionId", client->connectionId}, {"message", *parsed}}));
            // Without an invocationId the client expects no answer. With one it gets a completion,
            // type 3, that carries an error.
            const Json invocationId = parsed->value(u"invocationId");
            if (invocationId.isString())
                send(client,
                     Json(Json::Object{{"type", 3},
                                       {"invocationId", invocationId},
                                       {"error", QStringLiteral("Unknown hub method '%1'")
                                                     .arg(parsed->value(u"target").toString())}}));
            break;
        }
        case 7:
            client->socket->close();
            break;
        default:
            break;  // pings, cancellations and anything else need no answer
    }
}

void Hub::tick() {
    const qint64 now = nowMs();
    // Collected first, so that no socket is closed while the loop over m_clients runs.
    std::vector<Client*> late;
    for (auto& c : m_clients)
        if (now - c->lastHeardMs > m_sandbox->options().hubTimeoutMs) late.push_back(c.get());
    for (Client* c : late) {
        if (c->handshaken)
            send(c, Json(Json::Object{
                        {"type", 7},
                        {"error",
                         "Server timeout elapsed without receiving a message from the client."},
                        {"allowReconnect", false}}));
        c->socket->close();
        c->lastHeardMs = now;  // do not close twice while the close completes
    }
}

// Returns how many clients were sent the call. It carries no invocationId, so no answer is asked
// for.
int Hub::invokeAll(const QString& target, const Json& arguments) {
    int sent = 0;
    for (auto& c : m_clients) {
        if (!c->handshaken) continue;
        send(c.get(),
             Json(Json::Object{{"type", 1}, {"target", target}, {"arguments", arguments}}));
        ++sent;
    }
    return sent;
}

// A null argument leaves its field out of the close message. Clients before their handshake get no
// such message, but are closed and counted too.
int Hub::closeAll(const Json& error, const Json& allowReconnect) {
    int closed = 0;
    std::vector<QWebSocket*> sockets;
    for (auto& c : m_clients) {
        if (c->handshaken) {
            Json close(Json::Object{{"type", 7}});
            if (!error.isNull()) close.set(QStringLiteral("error"), error);
            if (!allowReconnect.isNull())
                close.set(QStringLiteral("allowReconnect"), allowReconnect);
            send(c.get(), close);
        }
        sockets.push_back(c->socket);
        ++closed;
    }
    // Closed only after the loop, because a disconnect leads to drop(), which erases from
    // m_clients.
    for (QWebSocket* s : sockets) s->close();
    return closed;
}

// Also lists connections still waiting for their handshake, in the order in which they connected.
Json Hub::describe() const {
    Json list = Json::array();
    for (const auto& c : m_clients)
        list.push(Json(Json::Object{{"connectionId", c->connectionId},
                                    {"userId", c->userId},
                                    {"handshaken", c->handshaken},
                                    {"connectedAt", c->connectedAt.toString(Qt::ISODateWithMs)},
                                    {"headers", c->headers}}));
    return Json(Json::Object{{"connections", list}});
}

}  // namespace sandbox
