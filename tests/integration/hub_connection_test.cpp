// The hub protocol client against a local fake hub.

#include "hub/HubConnection.h"

#include "hub_fake_server.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zeltra;
using hubtest::FakeHub;
using hubtest::kSep;
using namespace std::chrono_literals;

namespace {

// The error of a start, if any. (QCoro::waitFor never returns from a task that throws.)
QCoro::Task<std::optional<QString>> errorOf(QCoro::Task<void> task) {
    // Turns the exception into a value inside the coroutine, so the outer task completes normally.
    // An exception that is not derived from std::exception would still escape.
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return std::nullopt;
}

// An empty result means that the start succeeded, so EXPECT_FALSE(startError(...)) reads as "it
// connected". The wait runs the event loop, and the fake hub needs that to answer, as it lives on
// the same thread.
std::optional<QString> startError(HubConnection& connection) {
    return QCoro::waitFor(errorOf(connection.start()));
}

// Processes events between the checks of the condition. A plain sleep would stall the hub and the
// client alike. It returns false when the time runs out, so callers have to assert the result.
bool waitFor(const std::function<bool()>& condition, int ms = 5000) {
    return QTest::qWaitFor(condition, ms);
}

HubConnectionOptions testOptions() {
    HubConnectionOptions options;
    // An answer that comes may take its time on a busy machine; the cases
    // of no answer set a short time-out of their own.
    options.requestTimeout = 10s;
    // The name is sent as X-Test but looked up as "x-test", because the fake hub stores header
    // names in lower case.
    options.headers = []() -> QCoro::Task<HubHeaders> {
        co_return HubHeaders{{QStringLiteral("X-Test"), QStringLiteral("yes")}};
    };
    // Just the bare token. The tests expect it on the wire as "Bearer tok", so the client adds the
    // scheme.
    options.accessToken = []() -> QCoro::Task<QString> { co_return QStringLiteral("tok"); };
    return options;
}

// Keeps the arguments of each call in order of arrival. The handler captures this, so a Recorder
// must stay where it was built: a copy would carry a handler that still writes to the first one's
// calls.
struct Recorder {
    std::vector<HubArguments> calls;
    HubHandlerPtr handler = makeHubHandler([this](const HubArguments& a) { calls.push_back(a); });
};

// Each test gets a fresh fixture, with its own hub on a free port and empty records. Cases looped
// over within one test share them and have to reset what they check.
class HubConnectionTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs against a hub without a
    // port.
    void SetUp() override { ASSERT_TRUE(hub.listen()); }

    // Both handlers go in before the start, since an invocation may arrive in the same frame as
    // the handshake answer. A failed start is only an EXPECT, because ASSERT cannot be used in a
    // function that returns a value; the caller then gets a connection that is not connected.
    std::shared_ptr<HubConnection> connected(HubConnectionOptions options = testOptions()) {
        auto connection = HubConnection::create(QUrl(hub.hubUrl()), std::move(options));
        connection->on(QStringLiteral("foo"), foo.handler);
        connection->onClosed(
            [this](const std::optional<QString>& error) { closes.push_back(error); });
        const auto error = startError(*connection);
        EXPECT_FALSE(error) << error->toStdString();
        return connection;
    }

    FakeHub hub;
    Recorder foo;
    // One entry for each call of the closed callback. An empty optional stands for a close without
    // an error, so the size and the content are checked separately.
    std::vector<std::optional<QString>> closes;
};

TEST_F(HubConnectionTest, NegotiatesOpensTheWebSocketAndShakesHands) {
    struct Case {
        FakeHub::Negotiate mode;
        QString path;
        QString id;
        QByteArray upgradeToken;
    };
    // With V1 the id has to be the connectionToken, not the "conn-v1" connectionId of the same
    // answer. V0 has no token, so its connectionId is used. Redirect ends at a second negotiation
    // with the V1 answer, hence "token-v1" again, but under the new path and the new bearer token.
    const Case cases[] = {
        {FakeHub::Negotiate::V1, "/notificationHub", "token-v1", "Bearer tok"},
        {FakeHub::Negotiate::V0, "/notificationHub", "conn-v0", "Bearer tok"},
        {FakeHub::Negotiate::Redirect, "/redirected", "token-v1", "Bearer redirect-token"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " " + c.id.toStdString());
        hub.negotiate = c.mode;
        // The hub outlives the cases, so its records are emptied for the exact counts below. The
        // clients stay in its list, and hub.last() picks the newest one.
        hub.negotiations.clear();
        hub.upgrades.clear();
        closes.clear();
        auto connection = connected();
        ASSERT_EQ(connection->state(), HubConnection::State::Connected);

        ASSERT_FALSE(hub.negotiations.empty());
        const auto& negotiation = hub.negotiations.front();
        EXPECT_EQ(negotiation.url.toString(), "/notificationHub/negotiate?negotiateVersion=1");
        EXPECT_EQ(negotiation.headers.value("authorization"), "Bearer tok");
        EXPECT_EQ(negotiation.headers.value("x-test"), "yes");
        // The redirect costs a second request. The first went to the original address with "tok";
        // the second must use the token that came with the redirect.
        if (c.mode == FakeHub::Negotiate::Redirect) {
            ASSERT_EQ(hub.negotiations.size(), 2u);
            EXPECT_EQ(hub.negotiations[1].url.path(), "/redirected/negotiate");
            EXPECT_EQ(hub.negotiations[1].headers.value("authorization"), "Bearer redirect-token");
        }

        ASSERT_EQ(hub.upgrades.size(), 1u);
        EXPECT_EQ(hub.upgrades[0].url.path(), c.path);
        EXPECT_EQ(QUrlQuery(hub.upgrades[0].url).queryItemValue("id"), c.id);
        EXPECT_FALSE(QUrlQuery(hub.upgrades[0].url)
                         .hasQueryItem("access_token"));  // tokens stay out of URLs
        EXPECT_EQ(hub.upgrades[0].headers.value("authorization"), c.upgradeToken);
        EXPECT_EQ(hub.upgrades[0].headers.value("x-test"), "yes");
        ASSERT_FALSE(hub.last()->received.empty());
        // The frame is compared whole, separator included, so the order and spacing of the JSON
        // fields count as well. It is there already, because the hub answers the handshake only
        // after recording it.
        EXPECT_EQ(hub.last()->received.front(), R"({"protocol":"json","version":1})" + kSep);

        QCoro::waitFor(connection->stop());
        EXPECT_EQ(connection->state(), HubConnection::State::Disconnected);
        // The hub learns of the close through its own socket event, which may come after stop()
        // has finished on the client's side.
        ASSERT_TRUE(waitFor([&] { return hub.last()->closed; }));
        EXPECT_EQ(hub.last()->closeCode, 1000);
        ASSERT_EQ(closes.size(), 1u);
        // A stop the caller asked for is reported once and without an error.
        EXPECT_FALSE(closes[0]);
    }
}

TEST_F(HubConnectionTest, AFailedStartSaysWhyAndLeavesTheConnectionStopped) {
    // The expected text is a fragment to be found in the error, not the whole message. An empty
    // handshakeAnswer leaves the hub's current answer as it is.
    struct Case {
        const char* name;
        FakeHub::Negotiate mode;
        bool answerHandshake;
        QByteArray handshakeAnswer;
        QString expected;
    };
    const Case cases[] = {
        {"error answer",
         FakeHub::Negotiate::Error,
         true,
         {},
         "Negotiation refused by the test server"},
        {"401", FakeHub::Negotiate::Unauthorized, true, {}, "status 401"},
        {"no WebSockets", FakeHub::Negotiate::NoWebSockets, true, {}, "WebSockets"},
        {"handshake refused", FakeHub::Negotiate::V1, true, R"({"error":"bad protocol"})" + kSep,
         "bad protocol"},
        {"handshake unreadable", FakeHub::Negotiate::V1, true, "{nope" + kSep, "could not be read"},
        {"no handshake answer", FakeHub::Negotiate::V1, false, {}, "handshake"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hub.negotiate = c.mode;
        hub.answerHandshake = c.answerHandshake;
        // The hub keeps its answer from one case to the next. The last case thus inherits the
        // "{nope" of the case before, which does no harm since answerHandshake is false there and
        // nothing is sent.
        if (!c.handshakeAnswer.isEmpty()) hub.handshakeAnswer = c.handshakeAnswer;
        HubConnectionOptions options = testOptions();
        options.serverTimeout = 2s;  // "no handshake answer" waits for it
        auto connection = HubConnection::create(QUrl(hub.hubUrl()), options);
        bool closed = false;
        connection->onClosed([&](const auto&) { closed = true; });
        const auto error = startError(*connection);
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->contains(c.expected)) << error->toStdString();
        EXPECT_EQ(connection->state(), HubConnection::State::Disconnected);
        EXPECT_FALSE(closed);  // it never was connected
        // The cases that fail during negotiation open no WebSocket, so the count is 0 at once. In
        // the handshake cases it shows that the client closes its socket after the failure, which
        // may take a few turns of the event loop.
        EXPECT_TRUE(waitFor([&] { return hub.openClients() == 0; }));
    }
}

TEST_F(HubConnectionTest, NegotiationGivesUpAfterTheRequestTimeOut) {
    hub.negotiate = FakeHub::Negotiate::Hang;
    HubConnectionOptions options = testOptions();
    // Hang takes the request and sends nothing back, so only this time-out can end the start. One
    // second replaces the 10 s of testOptions() to keep the test short.
    options.requestTimeout = 1s;
    auto connection = HubConnection::create(QUrl(hub.hubUrl()), options);
    const auto error = startError(*connection);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains("timed out")) << error->toStdString();
    EXPECT_EQ(connection->state(), HubConnection::State::Disconnected);
}

TEST_F(HubConnectionTest, StopCancelsAStartUnderWay) {
    hub.negotiate = FakeHub::Negotiate::Hang;
    auto connection = HubConnection::create(QUrl(hub.hubUrl()), testOptions());
    std::optional<QString> error;
    bool finished = false;
    // The lambda has parameters instead of captures because the closure is a temporary that is
    // gone while the coroutine is still suspended; parameters are copied into the coroutine's
    // frame. QCoro tasks begin at once and run on when the returned task is dropped, so the start
    // goes on in the background.
    [](std::shared_ptr<HubConnection> c, std::optional<QString>* out,
       bool* done) -> QCoro::Task<void> {
        try {
            co_await c->start();
        } catch (const std::exception& e) {
            *out = QString::fromUtf8(e.what());
        }
        *done = true;
    }(connection, &error, &finished);
    // The hub records a negotiation before it decides to hang. Once the entry is there, the start
    // is surely waiting for the answer and stop() meets it halfway.
    ASSERT_TRUE(waitFor([&] { return !hub.negotiations.empty(); }));
    QCoro::waitFor(connection->stop());
    // One second is far below the request time-out of 10 s, so a start that ends in time was ended
    // by stop() and not by the time-out.
    ASSERT_TRUE(waitFor([&] { return finished; }, 1000));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains("stopped")) << error->toStdString();
    EXPECT_EQ(connection->state(), HubConnection::State::Disconnected);

    // The same connection starts cleanly afterwards.
    hub.negotiate = FakeHub::Negotiate::V1;
    EXPECT_FALSE(startError(*connection));
    EXPECT_EQ(connection->state(), HubConnection::State::Connected);
}

TEST_F(HubConnectionTest, SplitsMessagesAcrossAndWithinFrames) {
    const QByteArray one = FakeHub::invocation("foo", "[1]");
    // The targets differ in case (Foo, foo, FOO, fOo) while the handler is registered as "foo", so
    // the test also shows that names match without regard to case.
    const QByteArray two = FakeHub::invocation("FOO", "[2]");
    // The first invocation rides in the handshake answer's frame.
    hub.handshakeAnswer = "{}" + kSep + FakeHub::invocation("Foo", "[0]");
    auto connection = connected();
    // The cut after 10 bytes leaves {"type":1, at the end of this frame. The next frame holds only
    // "targ and the third begins with et":"FOO", so one record spans three frames.
    hub.send(one + two.left(10));
    hub.send(two.mid(10, 5));
    // One frame with the tail of the second invocation, the whole third and the first 3 bytes of
    // the fourth, {"t. The client has to deliver two calls from it and keep the rest for the next
    // frame.
    hub.send(two.mid(15) + FakeHub::invocation("fOo", "[3]") +
             FakeHub::invocation("foo", "[4]").left(3));
    hub.send(FakeHub::invocation("foo", "[4]").mid(3));
    ASSERT_TRUE(waitFor([&] { return foo.calls.size() == 5; }));
    // The arguments are numbered in the order of sending, so a lost, doubled or swapped record
    // shows up as a wrong number.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(foo.calls[i]);
        EXPECT_EQ(foo.calls[i]->at(0).toInt(), i);
    }
}

TEST_F(HubConnectionTest, IgnoresWhatItCannotReadAndKeepsGoing) {
    auto connection = connected();
    connection->on("boom", makeHubHandler([](const HubArguments&) {
                       throw std::runtime_error("handler fault");
                   }));
    // Nothing in this list may reach foo or end the connection. The records that could be mistaken
    // for a call carry a 9, so one that slipped through would be seen among the recorded calls.
    // The lone separator is an empty record, and the last entry has a handler that throws.
    const QByteArray bad[] = {
        "not json" + kSep,
        "[1,2,3]" + kSep,
        "{}" + kSep,
        R"({"type":"1","target":"foo","arguments":[9]})" + kSep,
        R"({"type":99})" + kSep,
        R"({"type":1,"arguments":[9]})" + kSep,
        R"({"type":1,"target":42,"arguments":[9]})" + kSep,
        R"({"type":1,"target":"foo","arguments":"9"})" + kSep,
        R"({"type":1,"target":"foo","arguments":{"a":9}})" + kSep,
        R"({"type":3,"invocationId":"7","result":1})" + kSep,
        R"({"type":2,"invocationId":"7","item":1})" + kSep,
        R"({"type":4,"invocationId":"8","target":"foo","arguments":[9]})" + kSep,
        R"({"type":5,"invocationId":"8"})" + kSep,
        R"({"type":6})" + kSep,
        kSep,
        FakeHub::invocation("nobody", "[9]"),
        FakeHub::invocation("boom", "[9]"),
    };
    for (const QByteArray& frame : bad) hub.send(frame);
    // The length is given because the bytes contain a zero, at which a plain C string would end: 3
    // bytes and the 7 letters of "garbage" make 10.
    hub.sendBinary(QByteArray("\xff\xfe\x00garbage", 10) + kSep);
    // Missing and null arguments are both valid and reach the handler as an empty HubArguments,
    // unlike the string and the object above, which drop the whole invocation.
    hub.send(R"({"type":1,"target":"foo"})" + kSep);                   // no arguments
    hub.send(R"({"type":1,"target":"foo","arguments":null})" + kSep);  // null arguments
    hub.send(FakeHub::invocation("foo", "[\"last\"]"));
    // Frames arrive in order, so once "last" is in, whatever was sent before it has been dealt
    // with. Had a bad record been delivered, calls[2] would not be "last".
    ASSERT_TRUE(waitFor([&] { return foo.calls.size() == 3; }));
    EXPECT_FALSE(foo.calls[0]);
    EXPECT_FALSE(foo.calls[1]);
    ASSERT_TRUE(foo.calls[2]);
    EXPECT_EQ(foo.calls[2]->at(0).toString(), "last");
    EXPECT_EQ(connection->state(), HubConnection::State::Connected);
    EXPECT_TRUE(closes.empty());
}

TEST_F(HubConnectionTest, AnswersInvocationsThatWaitForAResult) {
    auto connection = connected();
    connection->on("boom", makeHubHandler([](const HubArguments&) {
                       throw std::runtime_error("handler fault");
                   }));
    // An invocationId marks a call whose sender waits for an answer. The three cases are a handler
    // that returns, a target without a handler and a handler that throws.
    hub.send(R"({"type":1,"invocationId":"1","target":"foo","arguments":[]})" + kSep);
    hub.send(R"({"type":1,"invocationId":"2","target":"nobody","arguments":[]})" + kSep);
    hub.send(R"({"type":1,"invocationId":"3","target":"boom","arguments":[]})" + kSep);
    // The handshake request is the first frame received, and the three answers bring the count to
    // 4.
    ASSERT_TRUE(waitFor([&] { return hub.last()->received.size() >= 4; }));
    std::map<QString, QJsonObject> answers;
    for (const QByteArray& frame : hub.last()->received.mid(1)) {
        // A frame ends with a separator, so the split leaves an empty last piece. It parses to an
        // empty object whose type reads as 0, and the filter drops it along with other record
        // types.
        for (const QByteArray& record : frame.split('\x1e')) {
            const QJsonObject o = QJsonDocument::fromJson(record).object();
            if (o.value("type").toInt() == 3) answers[o.value("invocationId").toString()] = o;
        }
    }
    ASSERT_EQ(answers.size(), 3u);
    // Only the presence of the key is checked, since the handler itself returns nothing.
    EXPECT_TRUE(answers["1"].contains("result"));
    EXPECT_FALSE(answers["1"].contains("error"));
    EXPECT_TRUE(answers["2"].contains("error"));
    EXPECT_EQ(answers["3"].value("error").toString(), "handler fault");
}

TEST_F(HubConnectionTest, PingsBothWaysAndTimesOutASilentServer) {
    HubConnectionOptions options = testOptions();
    // The server pings at the client's interval, far within the time-out, so
    // that a busy machine's late turns of the event loop never end the
    // connection while it pings.
    options.keepAliveInterval = 200ms;
    options.serverTimeout = 2s;
    auto connection = connected(options);

    QTimer serverPing;
    QObject::connect(&serverPing, &QTimer::timeout, [&] { hub.send(R"({"type":6})" + kSep); });
    serverPing.start(200);
    // Well past the server time-out (15 client pings: 3 s), the client has
    // kept pinging and the server's pings have kept it connected.
    const auto pings = [&] {
        // Counts frames that are exactly one ping record, so a ping with other spacing or extra
        // fields would not be counted.
        return std::count(hub.last()->received.begin(), hub.last()->received.end(),
                          R"({"type":6})" + kSep);
    };
    QElapsedTimer pinging;
    pinging.start();
    // A lost connection also ends the wait, so a failure shows up at once and not after 30 s. The
    // state check below then tells the two outcomes apart.
    ASSERT_TRUE(waitFor(
        [&] { return pings() >= 15 || connection->state() != HubConnection::State::Connected; },
        30000));
    EXPECT_EQ(connection->state(), HubConnection::State::Connected);
    EXPECT_GE(pings(), 15);
    // Proves that more than the server time-out of 2 s has gone by. Otherwise staying connected
    // would say nothing about the server's pings.
    EXPECT_GT(pinging.elapsed(), 2000);
    EXPECT_TRUE(closes.empty());

    // From here the server is silent, though its WebSocket stays open. The client has to notice by
    // its own 2 s limit; the 15 s only allow for a slow machine.
    serverPing.stop();
    ASSERT_TRUE(
        waitFor([&] { return connection->state() == HubConnection::State::Disconnected; }, 15000));
    ASSERT_EQ(closes.size(), 1u);
    ASSERT_TRUE(closes[0]);
    EXPECT_TRUE(closes[0]->contains("timeout")) << closes[0]->toStdString();
}

TEST_F(HubConnectionTest, EndsWhenTheServerClosesAndDoesNotReconnectByItself) {
    struct Case {
        const char* name;
        QByteArray close;  // empty: the server drops the WebSocket
        std::optional<QString> error;
    };
    // The second case allows a reconnect, yet the client must still wait for the next start. In
    // the last one the hub closes with CloseCodeGoingAway, whose value 1001 is looked for in the
    // error.
    const Case cases[] = {
        {"close", R"({"type":7})" + kSep, std::nullopt},
        {"close with error",
         R"({"type":7,"error":"Server is shutting down","allowReconnect":true})" + kSep,
         QStringLiteral("Server is shutting down")},
        {"dropped", {}, QStringLiteral("1001")},
    };
    // One connection goes through all the cases: the start at the end of each loop brings it back
    // up for the next.
    auto connection = connected();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closes.clear();
        if (c.close.isEmpty())
            hub.last()->socket->close(QWebSocketProtocol::CloseCodeGoingAway, "bye");
        else
            hub.send(c.close);
        ASSERT_TRUE(waitFor([&] { return closes.size() == 1; }));
        EXPECT_EQ(connection->state(), HubConnection::State::Disconnected);
        if (c.error) {
            ASSERT_TRUE(closes[0]);
            EXPECT_TRUE(closes[0]->contains(*c.error)) << closes[0]->toStdString();
        } else {
            EXPECT_FALSE(closes[0]);
        }
        // The connection has no reconnect of its own: the only new WebSocket
        // is the one of the next start.
        const auto upgrades = hub.upgrades.size();
        EXPECT_EQ(connection->state(), HubConnection::State::Disconnected);
        ASSERT_FALSE(startError(*connection));
        // Compared with the count taken after the close, exactly one more upgrade is the one of
        // this start. A reconnect by the client itself would have added another.
        EXPECT_EQ(hub.upgrades.size(), upgrades + 1);
    }

    // A start right behind a stop that is still closing waits for it.
    connection->stop();
    // The task of stop() is not awaited, so closing may still be under way when this start begins.
    EXPECT_FALSE(startError(*connection));
    EXPECT_EQ(connection->state(), HubConnection::State::Connected);
    // The handler was registered once, in connected(). Its call here shows that handlers outlast
    // closes, stops and new starts.
    hub.send(FakeHub::invocation("foo", "[1]"));
    EXPECT_TRUE(waitFor([&] { return foo.calls.size() == 1; }));
}

}  // namespace

TEST_F(HubConnectionTest, SaysWhoItIsAndSendsNoHeaderWithALineBreak) {
    auto connection = connected();
    ASSERT_EQ(hub.negotiations.size(), 1u);
    ASSERT_EQ(hub.upgrades.size(), 1u);
    // ZELTRA_VERSION is a string literal macro, joined to the product name by the compiler. Both
    // the HTTP request and the WebSocket upgrade have to carry it.
    EXPECT_EQ(hub.negotiations[0].headers.value("user-agent"), "ZeltraStores/" ZELTRA_VERSION);
    EXPECT_EQ(hub.upgrades[0].headers.value("user-agent"), "ZeltraStores/" ZELTRA_VERSION);
    QCoro::waitFor(connection->stop());

    hub.negotiations.clear();
    HubConnectionOptions options = testOptions();
    options.headers = []() -> QCoro::Task<HubHeaders> {
        // Sent as it is, this value would end its line and add a second header, X-Injected, to the
        // request.
        co_return HubHeaders{{QStringLiteral("push_token"), QStringLiteral("p\r\nX-Injected: 1")}};
    };
    auto refused = HubConnection::create(QUrl(hub.hubUrl()), options);
    const auto error = startError(*refused);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains("push_token") && error->contains("line break"))
        << error->toStdString();
    EXPECT_EQ(refused->state(), HubConnection::State::Disconnected);
    // The start was refused before anything went out. The list was emptied above because the first
    // connection had left its negotiation in it.
    EXPECT_TRUE(hub.negotiations.empty());
}

TEST_F(HubConnectionTest, AMessageOverTheLimitEndsTheConnection) {
    HubConnectionOptions options = testOptions();
    options.policy.maxAnswerBytes = 64 * 1024;
    auto connection = connected(options);
    // With the 43 bytes around the text this record has 32811 bytes, below the limit of 65536. The
    // one further down has 131115 and is over it, though it is well-formed and complete.
    hub.send(FakeHub::invocation("foo", "[\"" + QByteArray(32 * 1024, 'a') + "\"]"));
    ASSERT_TRUE(waitFor([&] { return foo.calls.size() == 1; }));
    // One frame over the limit, its separator and all.
    hub.send(FakeHub::invocation("foo", "[\"" + QByteArray(128 * 1024, 'a') + "\"]"));
    ASSERT_TRUE(waitFor([&] { return connection->state() == HubConnection::State::Disconnected; }));
    ASSERT_EQ(closes.size(), 1u);
    ASSERT_TRUE(closes[0]);
    // Still the one call from before: the oversized message ended the connection without reaching
    // the handler.
    EXPECT_EQ(foo.calls.size(), 1u);
}
