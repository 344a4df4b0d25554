// The hub handler of the application: session headers, hub methods, store
// selection and connectivity, against a local fake hub.

#include "foundation/DeviceInfo.h"
#include "hub/HubMethods.h"
#include "hub/SignalRHandler.h"
#include "notify/NotificationService.h"
#include "sync/ConnectivityService.h"

#include "hub_fake_server.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <gtest/gtest.h>

using namespace zeltra;
using hubtest::FakeHub;

namespace {

// Polls while the event loop runs, which lets the fake hub and the client, both served by this
// thread's loop, talk to each other during the wait.
bool waitFor(const std::function<bool()>& condition, int ms = 5000) {
    return QTest::qWaitFor(condition, ms);
}

struct Shown {
    // All three stay optional, so a missing value never compares equal to an empty text.
    std::optional<QString> title, body, payload;
    bool operator==(const Shown&) const = default;
};

// gtest finds this operator through the namespace of Shown and uses it to print readable values
// when a comparison of notifications fails.
std::ostream& operator<<(std::ostream& os, const Shown& s) {
    const auto text = [](const std::optional<QString>& v) {
        return v ? v->toStdString() : std::string("<none>");
    };
    return os << "{" << text(s.title) << " | " << text(s.body) << " | " << text(s.payload) << "}";
}

class RecordingNotifications : public INotificationService {
public:
    void showNotification(const NotificationPayload& p) override {
        shown.push_back({p.title, p.body, p.payload});
    }
    std::vector<Shown> shown;
};

// Collects the hub's diagnostic lines.
class HubLines {
public:
    // The list is static and outlives each object, so lines left by an earlier test are dropped
    // first.
    HubLines() {
        lines().clear();
        // Qt takes a plain function pointer here, so the lambda cannot capture anything; that is
        // why the lines live in a static list and not in a member.
        previous_ = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext& context, const QString& text) {
                // The category is compared as text, not by pointer. Messages of other categories
                // are neither kept nor passed on while this object lives.
                if (context.category && QByteArray(context.category) == "zeltra.hub")
                    lines().push_back(text);
            });
    }
    // Puts back the handler that was active before, so the capture ends with the scope of the
    // test.
    ~HubLines() { qInstallMessageHandler(previous_); }
    static QStringList& lines() {
        static QStringList l;
        return l;
    }

private:
    QtMessageHandler previous_;
};

class SignalRHandlerTest : public ::testing::Test {
protected:
    // The hub listens before its addresses are read, and reachability is settled before the
    // handler is created. A failed ASSERT skips the test body.
    void SetUp() override {
        ASSERT_TRUE(hub.listen());
        connectivity = std::make_shared<ConnectivityService>(hub.baseUrl() + "/ERP", 2000);
        connectivity->startMonitoring();  // checks once at start
        ASSERT_TRUE(waitFor([&] { return connectivity->isReachable(); }));
        user->setToken("tok");
        QCoro::waitFor(store->settEntity(7, false));
        QCoro::waitFor(store->setStoreId(3, false));
        // What the ERP session has put there before the hub asks.
        cookies->setCookie(".Zeltra.MyEntity", "7");
        cookies->setCookie(".Zeltra.MyStore", "3");
        SignalRHandlerDeps deps{user, store, cookies, connectivity, [] {
                                    return HubDevice{"push-1", 42};
                                }};
        handler = SignalRHandler::create(hub.hubUrl(), deps);
    }

    bool isConnected() const {
        return handler->connection() &&
               handler->connection()->state() == HubConnection::State::Connected;
    }

    // regenerate() replaces the connection, so on a second call the state waited for belongs to
    // the new connection and not to the one before it.
    void connect() {
        handler->regenerate();
        ASSERT_TRUE(waitFor([&] { return isConnected(); }));
    }

    FakeHub hub;
    std::shared_ptr<UserContext> user = std::make_shared<UserContext>();
    std::shared_ptr<StoreContext> store = std::make_shared<StoreContext>();
    std::shared_ptr<CookieManager> cookies = std::make_shared<CookieManager>();
    std::shared_ptr<ConnectivityService> connectivity;
    std::shared_ptr<SignalRHandler> handler;
};

TEST_F(SignalRHandlerTest, ConnectsWithTheSessionHeadersWhenAStoreIsSelected) {
    // Installed before connecting, because the lines about the start are checked further down.
    HubLines log;
    connect();

    const DeviceInfoUpdate& info = DeviceInfoUpdate::get();
    // The cookies already in the manager come first, then the device fields; push-1 comes from the
    // HubDevice given in the set-up.
    const QString cookie = ".Zeltra.MyEntity=7;.Zeltra.MyStore=3;appName=" + info.appName +
                           ";appVersion=" + info.appVersion + ";userAgent=" + info.userAgent +
                           ";browserId=" + info.browserId +
                           ";push_token=push-1;operatingSystem=" + info.operatingSystem + ";";
    ASSERT_EQ(hub.negotiations.size(), 1u);
    ASSERT_EQ(hub.upgrades.size(), 1u);
    // Connecting takes two requests, the negotiation and the WebSocket upgrade, and both must
    // carry the same session headers.
    for (const auto* request : {&hub.negotiations[0], &hub.upgrades[0]}) {
        EXPECT_EQ(QString::fromUtf8(request->headers.value("cookie")), cookie);
        EXPECT_EQ(request->headers.value("authorization"), "Bearer tok");
        EXPECT_EQ(request->headers.value("push_token"), "push-1");
        EXPECT_EQ(request->headers.value("sync_device_id"), "42");
    }
    // ERP sessions built from now on send the hub's cookies too.
    EXPECT_EQ(cookies->cookie(), cookie);

    // The line need not be there at the moment the state turns Connected, so it gets a wait of its
    // own.
    ASSERT_TRUE(waitFor([&] { return log.lines().contains("hub connection started"); }));

    handler->regenerate();  // replaces the connection: the old one closes
    ASSERT_TRUE(waitFor([&] { return log.lines().contains("Connection closed."); }));
    ASSERT_TRUE(waitFor([&] { return isConnected(); }));
    EXPECT_EQ(hub.openClients(), 1);
}

TEST_F(SignalRHandlerTest, AccessTokenIsTheSessionTokenWithoutBearer) {
    const std::pair<QString, QString> cases[] = {
        {"abc", "abc"},  // stored as "Bearer abc"
        {"Bearer abc", "abc"},
        {"Bearerabc", "Bearerabc"},  // no "Bearer " to remove
        {"", ""},
    };
    for (const auto& [token, expected] : cases) {
        // The token is changed on the same handler with no regenerate() between the rows, so each
        // call has to read the user's current token.
        user->setToken(token);
        EXPECT_EQ(QCoro::waitFor(handler->getAccessToken()), expected) << token.toStdString();
    }
}

TEST_F(SignalRHandlerTest, HubMethodsDoWhatTheirRowsSay) {
    auto notifications = std::make_shared<RecordingNotifications>();
    installNotificationHandlers(*handler, notifications);
    std::vector<HubArguments> syncUpdates;
    handler->on("sync_update",
                makeHubHandler([&](const HubArguments& a) { syncUpdates.push_back(a); }));
    // Marks the end of the batch. "done" is sent last and messages keep their order on a
    // connection, so once it is set every row has been handled, including those that must show
    // nothing. That proves an absence without a fixed delay.
    bool done = false;
    handler->on("done", makeHubHandler([&](const HubArguments&) { done = true; }));
    connect();

    struct Case {
        QByteArray target;
        QByteArray arguments;
        // Empty when the row must not produce a notification.
        std::optional<Shown> shown;
    };
    const QString order = R"([1,2,"Order 17","Paid in full"])";
    // In the second row the target differs only in case and still matches. Its third entry, an
    // object, becomes the title as JSON text, the number 7.5 becomes the body "7.5", and the fifth
    // entry appears only in the payload.
    const Case cases[] = {
        {"signalRNotification", order.toUtf8(), Shown{"Order 17", "Paid in full", order}},
        {"SIGNALRNOTIFICATION", R"([5,6,{"a":1},7.5,"extra"])",
         Shown{R"({"a":1})", "7.5", R"([5,6,{"a":1},7.5,"extra"])"}},
        {"signalRNotification", R"(["1",2,"T","B"])", std::nullopt},  // first entry not an integer
        {"signalRNotification", R"([1,2.5,"T","B"])", std::nullopt},  // second entry not an integer
        {"signalRNotification", R"([1,2,"T"])", std::nullopt},        // fewer than four
        {"signalRNotification", "[]", std::nullopt},
        {"signalRNotification", "null", std::nullopt},
        {"Notify", R"(["Stock is low"])", Shown{"Stock is low", "Stock is low", std::nullopt}},
        {"notify", R"([{"message":"Sync finished","id":3}])",
         Shown{"Sync finished", "Sync finished", std::nullopt}},
        {"Notify", R"([{"text":"no message"}])", std::nullopt},
        {"Notify", R"([{"message":null}])", std::nullopt},
        {"Notify", "[42]", std::nullopt},
        {"Notify", "[]", std::nullopt},
        {"Notify", "null", std::nullopt},
        {"Notify", R"("not a list")", std::nullopt},
    };
    std::vector<Shown> expected;
    for (const Case& c : cases) {
        hub.send(FakeHub::invocation(c.target, c.arguments));
        // Only rows with an expected notification add to the list. One shown for a malformed row
        // would make the recorded list longer and fail the comparison below.
        if (c.shown) expected.push_back(*c.shown);
    }
    // Spelled differently from the name given to on(), to show that handlers added by a caller are
    // matched without regard to case too.
    hub.send(FakeHub::invocation("Sync_Update", R"([{"SyncId":9}])"));
    hub.send(FakeHub::invocation("done", "[]"));
    ASSERT_TRUE(waitFor([&] { return done; }));

    EXPECT_EQ(notifications->shown, expected);
    ASSERT_EQ(syncUpdates.size(), 1u);
    EXPECT_EQ(hubText(syncUpdates[0]), R"([{"SyncId":9}])");
    // Arguments of the wrong shape are ignored; they must not cost the connection.
    EXPECT_TRUE(isConnected());
}

TEST_F(SignalRHandlerTest, HandlersAreInstalledOnceAndReachEveryConnection) {
    int first = 0, second = 0, late = 0;
    const HubHandlerPtr one = makeHubHandler([&](const HubArguments&) { ++first; });
    handler->on("Notify", one);
    // The same handler pointer under the same name counts once: a single Notify message below
    // raises first to 1, not 2.
    handler->on("Notify", one);
    // A different handler under the same name, whatever its case, is added beside the first, and
    // one message reaches both.
    handler->on("notify", makeHubHandler([&](const HubArguments&) { ++second; }));
    handler->on(
        "", makeHubHandler([&](const HubArguments&) { ADD_FAILURE() << "empty name installed"; }));
    connect();
    handler->on("Late",
                makeHubHandler([&](const HubArguments&) { ++late; }));  // onto the live connection

    hub.send(FakeHub::invocation("NOTIFY", R"(["x"])"));
    // Sent after NOTIFY, so when late has counted, both Notify handlers have already run and can
    // be checked without waiting.
    hub.send(FakeHub::invocation("late", "[]"));
    ASSERT_TRUE(waitFor([&] { return late == 1; }));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);

    connect();  // a new connection gets the whole table
    hub.send(FakeHub::invocation("late", "[]"));
    // The order is reversed this time: notify goes last, so second reaching 2 means that late has
    // been counted as well.
    hub.send(FakeHub::invocation("notify", R"(["y"])"));
    ASSERT_TRUE(waitFor([&] { return second == 2; }));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(late, 2);
}

TEST_F(SignalRHandlerTest, NoConnectionWhileNoStoreIsSelected) {
    // A store id of 0 stands for no selected store.
    QCoro::waitFor(store->setStoreId(0, false));
    handler->regenerate();
    EXPECT_FALSE(handler->connection());  // so nothing can negotiate
    EXPECT_TRUE(hub.negotiations.empty());

    QCoro::waitFor(store->setStoreId(3, false));
    connect();
    QCoro::waitFor(store->setStoreId(0, false));
    handler->regenerate();
    EXPECT_FALSE(handler->connection());
    // The client has already dropped its connection; the hub sees the closing only once the event
    // loop has carried it over.
    ASSERT_TRUE(waitFor([&] { return hub.openClients() == 0; }));
    // 1000 is WebSocket's normal closure, so the old connection was closed properly and not just
    // cut.
    EXPECT_EQ(hub.last()->closeCode, 1000);

    // Connectivity changes find no connection to start (the handler's
    // subscriber has run by the time checkAndNotify answers).
    QCoro::waitFor(connectivity->checkAndNotify());
    EXPECT_FALSE(handler->connection());
    // The single upgrade is the one made by connect() above; the reachability answer added none.
    EXPECT_EQ(hub.upgrades.size(), 1u);
}

TEST_F(SignalRHandlerTest, FollowsReachability) {
    connect();
    handler->regenerate();  // a second connection, still one subscription
    ASSERT_TRUE(waitFor([&] { return isConnected(); }));
    // The subscription is held under one fixed key, so making a second connection must not leave a
    // second entry. Two would make the handler react twice to each answer.
    EXPECT_EQ(connectivity->keys(), std::vector<int>{SignalRHandler::kConnectivityKey});

    // Only the ERP check fails; the hub itself still accepts connections. The closing that follows
    // is therefore the handler's own reaction.
    hub.erpStatus = 503;
    EXPECT_FALSE(QCoro::waitFor(connectivity->checkAndNotify()));
    // Unlike the case without a store, the connection object is kept and only stopped, so a later
    // reachable answer has something to start.
    ASSERT_TRUE(waitFor(
        [&] { return handler->connection()->state() == HubConnection::State::Disconnected; }));
    ASSERT_TRUE(waitFor([&] { return hub.openClients() == 0; }));

    // Two connections have been made by now, so the count is taken here and compared by
    // difference: 2 before, 3 after the server is back.
    const auto upgrades = hub.upgrades.size();
    hub.erpStatus = 200;
    EXPECT_TRUE(QCoro::waitFor(connectivity->checkAndNotify()));
    ASSERT_TRUE(waitFor([&] { return isConnected(); }));
    EXPECT_EQ(hub.upgrades.size(), upgrades + 1);

    // Reachable again while connected: nothing to do (the handler's subscriber
    // has run by the time checkAndNotify answers).
    EXPECT_TRUE(QCoro::waitFor(connectivity->checkAndNotify()));
    EXPECT_EQ(handler->connection()->state(), HubConnection::State::Connected);
    EXPECT_EQ(hub.upgrades.size(), upgrades + 1);
    // Together with the unchanged upgrade count this shows that the same connection stayed open
    // and was not replaced.
    EXPECT_EQ(hub.openClients(), 1);
}

// A reachability answer that arrives while the connection is still starting
// does not start it a second time.
TEST_F(SignalRHandlerTest, StartedOnceWhenReachabilityArrivesWhileStarting) {
    HubLines log;
    // The start is deliberately not awaited, so the check on the next line can answer while
    // negotiation is still under way.
    handler->regenerate();
    EXPECT_TRUE(QCoro::waitFor(connectivity->checkAndNotify()));
    ASSERT_TRUE(waitFor([&] { return isConnected(); }));
    // A second start would show up either as another negotiation or as the state complaint looked
    // for in the log below.
    EXPECT_EQ(hub.negotiations.size(), 1u);
    EXPECT_TRUE(log.lines().filter("not in the Disconnected state").isEmpty());
}

// A connection that drops with an error makes the handler ask whether the
// server is still there; once it answers again, the connection comes back
// without any change of the network.
TEST_F(SignalRHandlerTest, ADroppedConnectionComesBackWhenTheServerAnswersAgain) {
    // This test uses a connectivity service of its own, built with two more arguments than the
    // fixture's, and never calls checkAndNotify() itself. What happens after the drop is left to
    // the handler and the service.
    auto service = std::make_shared<ConnectivityService>(hub.baseUrl() + "/ERP", 2000, 50, 200);
    service->startMonitoring();
    ASSERT_TRUE(waitFor([&] { return service->isReachable(); }));
    SignalRHandlerDeps deps{user, store, cookies, service, [] { return HubDevice{"push-1", 42}; }};
    // Takes the place of the fixture's handler, so the one under test listens to the new service.
    handler = SignalRHandler::create(hub.hubUrl(), deps);
    connect();
    // Set before the restart, so that the check prompted by the dropped connection already finds
    // the server unavailable. With 200 still in place, the service would not turn unreachable and
    // the wait below would time out.
    hub.erpStatus = 503;
    ASSERT_TRUE(hub.restart());
    ASSERT_TRUE(waitFor([&] { return !service->isReachable(); }));
    hub.erpStatus = 200;
    // The return depends on the service's next successful check as well as on a new start, so this
    // wait is longer than the usual one.
    ASSERT_TRUE(waitFor([&] { return isConnected(); }, 10000));
    // One negotiation for the first connection and one for the return: no attempts were made while
    // the server was answering 503.
    EXPECT_EQ(hub.negotiations.size(), 2u);
}

TEST_F(SignalRHandlerTest, AfterAServerRestartTheNextReachabilityChangeReconnects) {
    HubLines log;
    connect();
    ASSERT_TRUE(hub.restart());
    ASSERT_TRUE(waitFor(
        [&] { return handler->connection()->state() == HubConnection::State::Disconnected; }));
    // The restart cuts the socket without a normal closing, so the line differs from the
    // "Connection closed." of a replaced connection, and it must appear once.
    EXPECT_TRUE(
        waitFor([&] { return log.lines().filter("Connection closed with error: ").size() == 1; }));

    // No reconnection of its own: only the reachability change below starts again.
    EXPECT_EQ(handler->connection()->state(), HubConnection::State::Disconnected);
    // Still the negotiation of the first connect(), so the handler has not tried to start again so
    // far.
    EXPECT_EQ(hub.negotiations.size(), 1u);

    EXPECT_TRUE(QCoro::waitFor(connectivity->checkAndNotify()));
    ASSERT_TRUE(waitFor([&] { return isConnected(); }));
    // No handler is installed under this name. The message is recognised by the diagnostic line
    // that mentions it, which is enough to show that the new connection receives.
    hub.send(FakeHub::invocation("anything", "[]"));  // the new connection carries messages
    EXPECT_TRUE(waitFor([&] { return log.lines().filter("anything").size() == 1; }));
}

TEST_F(SignalRHandlerTest, AFailedStartIsWrittenDownAndRetriedOnTheNextChange) {
    HubLines log;
    // Makes the negotiation fail with status 401, so the start ends before any WebSocket is
    // opened.
    hub.negotiate = FakeHub::Negotiate::Unauthorized;
    handler->regenerate();
    // A failed start never reaches Connected, so the test waits for the diagnostic line instead of
    // a state.
    ASSERT_TRUE(
        waitFor([&] { return !log.lines().filter("hub connection not started").isEmpty(); }));
    EXPECT_TRUE(log.lines().filter("hub connection started").isEmpty());
    EXPECT_EQ(log.lines().filter("status 401").size(), 1);
    // The failed connection object remains and is back in Disconnected, the state from which the
    // next reachable answer can start it.
    EXPECT_EQ(handler->connection()->state(), HubConnection::State::Disconnected);

    hub.negotiate = FakeHub::Negotiate::V1;
    // The server was reachable all along, so a repeated reachable answer is enough for a new
    // attempt; regenerate() is not needed.
    QCoro::waitFor(connectivity->checkAndNotify());
    ASSERT_TRUE(waitFor([&] { return isConnected(); }));
}

}  // namespace
