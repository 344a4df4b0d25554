// The hub: negotiation, the WebSocket transport with the JSON hub protocol's
// handshake, pushed invocations, pings, close and the silent-client time-out.
#include "SandboxClient.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QNetworkRequest>
#include <QTimer>
#include <QWebSocket>
#include <functional>

namespace {

// Ends each JSON text in both directions: send() appends it and the receiving side cuts on it.
// Messages are told apart by this character, not by WebSocket frame.
constexpr char kSeparator = '\x1e';

// A WebSocket hub client that keeps every message it receives.
class HubClient {
public:
    // Both lambdas hold this, so the object has to stay where it was built while the socket can
    // still signal.
    HubClient() {
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            // The text is collected first because one frame may hold several messages or part of
            // one. With {}, a separator, {"type":6}, a separator and {"ty received, two messages
            // are stored and {"ty waits here for its rest.
            m_buffer += text;
            qsizetype end;
            while ((end = m_buffer.indexOf(QLatin1Char(kSeparator))) >= 0) {
                messages << m_buffer.left(end);
                // The + 1 takes the separator out as well. Left in, it would be found again at
                // index 0 and the loop would add empty messages without end.
                m_buffer.remove(0, end + 1);
            }
        });
        // Nothing resets this flag, so a HubClient stands for one connection; a second attempt
        // needs a new object.
        QObject::connect(&m_socket, &QWebSocket::disconnected, [this] { disconnected = true; });
    }

    // True means that the WebSocket upgrade succeeded. The hub's own handshake is still to come:
    // the caller sends it as the first message. An empty authorization leaves the header out
    // altogether, which is not the same as sending an empty one.
    bool open(const QString& url, const QByteArray& authorization) {
        QNetworkRequest request{QUrl(url)};
        if (!authorization.isEmpty()) request.setRawHeader("Authorization", authorization);
        // The handshake test looks for this value in the server's list of connections.
        request.setRawHeader("push_token", "hub-test-push-token");
        m_socket.open(request);
        // QWebSocket::open() returns before the connection stands, so the outcome is awaited here.
        // A disconnect ends the wait early, which keeps refused connections from costing the full
        // 5 s.
        waitFor([&] { return m_socket.state() == QAbstractSocket::ConnectedState || disconnected; },
                5000);
        return m_socket.state() == QAbstractSocket::ConnectedState;
    }

    void send(const QString& message) {
        m_socket.sendTextMessage(message + QLatin1Char(kSeparator));
    }

    // The condition is tested before the first pump, so one that already holds returns at once. It
    // is tested again after the loop, so one that comes true during the last pump still counts.
    bool waitFor(const std::function<bool()>& done, int ms) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < ms) pump(10);
        return done();
    }

    // The first received message of the given type, or an empty object.
    QJsonObject first(int type) const {
        for (const QString& m : messages) {
            const QJsonObject o = QJsonDocument::fromJson(m.toUtf8()).object();
            // A message without a type reads as 0. The handshake answer {} therefore never matches
            // the types asked for here: 1, 3, 6 and 7.
            if (o.value("type").toInt() == type) return o;
        }
        return {};
    }
    // Counts over the whole connection, since messages are never taken out of the list. Waiting
    // for count(1) == 1 thus works for the first invocation; a second would need 2.
    int count(int type) const {
        int n = 0;
        for (const QString& m : messages)
            n += QJsonDocument::fromJson(m.toUtf8()).object().value("type").toInt() == type;
        return n;
    }

    // In order of arrival, separators removed and the handshake answer included.
    QStringList messages;
    bool disconnected = false;
    QWebSocket& socket() { return m_socket; }

private:
    QWebSocket m_socket;
    // The tail of a message whose separator has not come yet.
    QString m_buffer;
};

// Negotiates and answers the id to connect with.
QString negotiate(const SandboxProcess& sb, const QString& token) {
    const Reply r = http("POST", sb.base() + "/notificationHub/negotiate?negotiateVersion=1", {},
                         bearer(token));
    // ASSERT_ macros need a function that returns void, so a failure is recorded here and the test
    // runs on with whatever the answer holds.
    EXPECT_EQ(r.status, 200) << r.body.toStdString();
    // The socket address takes the connectionToken of a version 1 answer, not its connectionId.
    return r.object().value("connectionToken").toString();
}

QString socketUrl(const SandboxProcess& sb, const QString& id) {
    return QStringLiteral("ws://127.0.0.1:%1/notificationHub?id=%2").arg(sb.port()).arg(id);
}

TEST(Hub, NegotiationWantsATokenAndOffersWebSockets) {
    SandboxProcess sb;
    const QString token = signIn(sb, "owner@zeltra.test", "owner123");
    const QString path = sb.base() + "/notificationHub/negotiate?negotiateVersion=1";
    EXPECT_EQ(http("POST", path).status, 401);
    EXPECT_EQ(http("POST", path, {}, bearer("nonsense")).status, 401);
    // The token is valid here, so the method alone is the reason for the refusal.
    EXPECT_EQ(http("GET", path, {}, bearer(token)).status, 405);

    const Reply r = http("POST", path, {}, bearer(token));
    ASSERT_EQ(r.status, 200);
    const QJsonObject o = r.object();
    EXPECT_FALSE(o.value("connectionId").toString().isEmpty());
    EXPECT_FALSE(o.value("connectionToken").toString().isEmpty());
    EXPECT_NE(o.value("connectionId"), o.value("connectionToken"));
    EXPECT_EQ(o.value("negotiateVersion").toInt(), 1);
    const QJsonObject transport = o.value("availableTransports").toArray().first().toObject();
    EXPECT_EQ(transport.value("transport").toString(), "WebSockets");
    EXPECT_TRUE(transport.value("transferFormats").toArray().contains("Text"));

    // Version 0 has no connection token; the token may come in the query.
    const Reply v0 = http("POST", sb.base() + "/notificationHub/negotiate?access_token=" + token);
    EXPECT_EQ(v0.status, 200);
    EXPECT_FALSE(v0.object().contains("connectionToken"));
    EXPECT_EQ(v0.object().value("negotiateVersion").toInt(), 0);
}

TEST(Hub, HandshakeThenPushedInvocationsAndClose) {
    SandboxProcess sb;
    const QString token = signIn(sb, "owner@zeltra.test", "owner123");
    HubClient client;
    ASSERT_TRUE(client.open(socketUrl(sb, negotiate(sb, token)), "Bearer " + token.toUtf8()));
    // Nothing comes before the handshake answer: it is the first message.
    client.send(R"({"protocol":"json","version":1})");
    ASSERT_TRUE(client.waitFor([&] { return !client.messages.isEmpty(); }, 5000));
    // An empty object accepts the handshake; a refusal carries an error text instead.
    EXPECT_EQ(client.messages.first(), "{}");

    // Numbers, a string and a nested object, to see that each kind of argument arrives unchanged.
    const QJsonArray arguments{1, 2, "Stock low", QJsonObject{{"productId", 17}}};
    const Reply invoked =
        post(sb.admin("hub/invoke"),
             QJsonObject{{"target", "signalRNotification"}, {"arguments", arguments}});
    // Counts the connections reached: 1 now, and 0 at the end of this test when the client is
    // gone.
    EXPECT_EQ(invoked.object().value("sent").toInt(), 1);
    ASSERT_TRUE(client.waitFor([&] { return client.count(1) == 1; }, 5000));
    const QJsonObject invocation = client.first(1);
    EXPECT_EQ(invocation.value("target").toString(), "signalRNotification");
    EXPECT_EQ(invocation.value("arguments").toArray(), arguments);
    EXPECT_FALSE(invocation.contains("invocationId")) << "a push wants no answer";

    // The connection is listed with the headers of its upgrade request.
    const QJsonArray connections = get(sb.admin("hub")).object().value("connections").toArray();
    ASSERT_EQ(connections.size(), 1);
    EXPECT_TRUE(connections.first().toObject().value("handshaken").toBool());
    EXPECT_EQ(
        connections.first().toObject().value("headers").toObject().value("push_token").toString(),
        "hub-test-push-token");

    // A client's invocation that wants an answer gets a completion with an error.
    client.send(R"({"type":1,"invocationId":"7","target":"Echo","arguments":[]})");
    ASSERT_TRUE(client.waitFor([&] { return client.count(3) == 1; }, 5000));
    // The completion repeats the id "7" of the call, which is how a caller matches an answer to
    // its request.
    EXPECT_EQ(client.first(3).value("invocationId").toString(), "7");
    EXPECT_FALSE(client.first(3).value("error").toString().isEmpty());

    EXPECT_EQ(post(sb.admin("hub/close"), QJsonObject{{"error", "Server shutting down"}})
                  .object()
                  .value("closed")
                  .toInt(),
              1);
    // Once the disconnect is seen, the close message sent ahead of it is already in messages, so
    // the next check needs no wait of its own.
    ASSERT_TRUE(client.waitFor([&] { return client.disconnected; }, 5000));
    EXPECT_EQ(client.first(7).value("error").toString(), "Server shutting down");
    EXPECT_TRUE(get(sb.admin("hub")).object().value("connections").toArray().isEmpty());
    EXPECT_EQ(post(sb.admin("hub/invoke"),
                   QJsonObject{{"target", "Notify"}, {"arguments", QJsonArray{"x"}}})
                  .object()
                  .value("sent")
                  .toInt(),
              0);
}

TEST(Hub, RefusesUnknownIdsMissingTokensAndOtherProtocols) {
    SandboxProcess sb;
    const QString token = signIn(sb, "owner@zeltra.test", "owner123");
    const QByteArray auth = "Bearer " + token.toUtf8();
    {
        HubClient client;
        EXPECT_FALSE(client.open(socketUrl(sb, "no-such-id"), auth));
    }
    {
        HubClient client;
        // The id is good and fresh; what is missing is a token, in the header as well as in the
        // query.
        EXPECT_FALSE(client.open(socketUrl(sb, negotiate(sb, token)), {}));
    }
    {
        // The token may come in the query instead of the header; an id serves once.
        const QString id = negotiate(sb, token);
        HubClient first;
        EXPECT_TRUE(first.open(socketUrl(sb, id) + "&access_token=" + token, {}));
        // The first client is still connected, and this one sends a valid header, so the used id
        // is the only thing that can stop it.
        HubClient second;
        EXPECT_FALSE(second.open(socketUrl(sb, id), auth));
    }
    {
        HubClient client;
        // The upgrade itself succeeds: the protocol is named later, in the handshake message, and
        // is refused there.
        ASSERT_TRUE(client.open(socketUrl(sb, negotiate(sb, token)), auth));
        client.send(R"({"protocol":"messagepack","version":1})");
        ASSERT_TRUE(client.waitFor([&] { return client.disconnected; }, 5000));
        // Taking first() of an empty list is undefined, hence the ASSERT.
        ASSERT_FALSE(client.messages.isEmpty());
        EXPECT_FALSE(QJsonDocument::fromJson(client.messages.first().toUtf8())
                         .object()
                         .value("error")
                         .toString()
                         .isEmpty());
    }
    // Plain requests to the hub address are not a transport.
    EXPECT_EQ(get(sb.base() + "/notificationHub", bearer(token)).status, 400);
}

TEST(Hub, PingsAndDropsASilentClient) {
    SandboxProcess sb({"--hub-ping-ms", "100", "--hub-timeout-ms", "2000"});
    const QString token = signIn(sb, "owner@zeltra.test", "owner123");
    HubClient client;
    ASSERT_TRUE(client.open(socketUrl(sb, negotiate(sb, token)), "Bearer " + token.toUtf8()));
    client.send(R"({"protocol":"json","version":1})");
    // A client that pings stays connected past the time-out: 25 pings of the
    // server at 100 ms are 2.5 s.
    QTimer ping;
    // At 200 ms the client speaks about ten times within the 2 s time-out. The lambda refers to
    // client, which is declared before the timer and so outlives it.
    QObject::connect(&ping, &QTimer::timeout, [&] { client.send(R"({"type":6})"); });
    ping.start(200);
    ASSERT_TRUE(
        client.waitFor([&] { return client.count(6) >= 25 || client.disconnected; }, 30000));
    // The wait above also ends on a disconnect, so that a dropped client shows up here at once and
    // not after 30 s.
    EXPECT_FALSE(client.disconnected);
    EXPECT_GE(client.count(6), 25);
    // From here the client sends nothing more, and the server's 2 s run out within the 10 s
    // allowed below.
    ping.stop();
    // A silent one is told why and dropped.
    ASSERT_TRUE(client.waitFor([&] { return client.disconnected; }, 10000));
    EXPECT_FALSE(client.first(7).value("error").toString().isEmpty());
}

}  // namespace
