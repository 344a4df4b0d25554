// The hub handler against the sandbox's hub: a real sign-in, pushes through the
// sandbox's admin API, reachability faults and a server restart.

#include "Sandbox.h"
#include "hub/HubMethods.h"
#include "hub/SignalRHandler.h"
#include "notify/NotificationService.h"
#include "sync/ConnectivityService.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace zeltra;
using zeltra::test::Sandbox;

namespace {

// qWaitFor keeps the event loop running while it polls, so sockets, signals and coroutines of this
// thread make progress during the wait. It answers false when the time runs out.
bool waitFor(const std::function<bool()>& condition, int ms = 5000) {
    return QTest::qWaitFor(condition, ms);
}

struct Shown {
    QString title, body;
    std::optional<QString> payload;
    bool operator==(const Shown&) const = default;
};

class RecordingNotifications : public INotificationService {
public:
    void showNotification(const NotificationPayload& p) override {
        shown.push_back({p.title.value_or("<none>"), p.body.value_or("<none>"), p.payload});
    }
    std::vector<Shown> shown;
};

class HubSandboxTest : public ::testing::Test {
protected:
    // A failed ASSERT here ends the set-up and gtest then skips the test body, so no test runs
    // without a server, a token and a handler.
    void SetUp() override {
        ASSERT_TRUE(sandbox.start({"--stores", "2", "--products", "5"}));
        const QString token = sandbox.signIn();
        ASSERT_FALSE(token.isEmpty());
        user->setToken(token);
        QCoro::waitFor(store->setStoreId(1, false));
        cookies->setCookie(".Zeltra.MyEntity", "14");
        cookies->setCookie(".Zeltra.MyStore", "1");
        connectivity = std::make_shared<ConnectivityService>(sandbox.base() + "/ERP", 5000);
        connectivity->startMonitoring();
        // Waiting for the first answer lets each test begin from a server already known as
        // reachable, before the handler exists.
        ASSERT_TRUE(waitFor([&] { return connectivity->isReachable(); }));
        SignalRHandlerDeps deps{user, store, cookies, connectivity, [] {
                                    return HubDevice{"push-1", 42};
                                }};
        handler = SignalRHandler::create(sandbox.base() + "/notificationHub", deps);
        installNotificationHandlers(*handler, notifications);
        handler->on("sync_update",
                    makeHubHandler([this](const HubArguments& a) { syncUpdates.push_back(a); }));
    }

    // The handler may hold no connection at all, as before the first regenerate() or with no store
    // selected, so the pointer is tested before the state.
    bool isConnected() const {
        return handler->connection() &&
               handler->connection()->state() == HubConnection::State::Connected;
    }
    bool isDisconnected() const {
        return !handler->connection() ||
               handler->connection()->state() == HubConnection::State::Disconnected;
    }
    // gtest's ASSERT macros return without a value, so this helper has to be void.
    void connect() {
        handler->regenerate();
        ASSERT_TRUE(waitFor([&] { return isConnected(); }));
        // The client's state and the server's list change at different moments. Waiting for both
        // gives a push made right afterwards its one connection.
        ASSERT_TRUE(waitFor([&] { return sandbox.hubConnections().size() == 1; }));
    }

    Sandbox sandbox;
    std::shared_ptr<UserContext> user = std::make_shared<UserContext>();
    std::shared_ptr<StoreContext> store = std::make_shared<StoreContext>();
    std::shared_ptr<CookieManager> cookies = std::make_shared<CookieManager>();
    std::shared_ptr<ConnectivityService> connectivity;
    std::shared_ptr<RecordingNotifications> notifications =
        std::make_shared<RecordingNotifications>();
    std::vector<HubArguments> syncUpdates;
    std::shared_ptr<SignalRHandler> handler;
};

TEST_F(HubSandboxTest, ConnectsWithASelectedStoreAndTheThreeMethodsArrive) {
    connect();
    const QJsonObject connection = sandbox.hubConnections().at(0).toObject();
    EXPECT_TRUE(connection.value("handshaken").toBool());
    const QJsonObject headers = connection.value("headers").toObject();
    EXPECT_EQ(headers.value("push_token").toString(), "push-1");
    EXPECT_EQ(headers.value("sync_device_id").toString(), "42");
    // The rest of the cookie, from the application name on, describes the device running the test,
    // so only the fixed start is compared.
    EXPECT_TRUE(headers.value("cookie").toString().startsWith(
        ".Zeltra.MyEntity=14;.Zeltra.MyStore=1;appName="));

    const QJsonArray order{1, 2, "Order 17", "Paid in full"};
    EXPECT_EQ(sandbox.invoke("signalRNotification", order), 1);
    EXPECT_EQ(sandbox.invoke("Notify", QJsonArray{QJsonObject{{"message", "Stock is low"}}}), 1);
    EXPECT_EQ(sandbox.invoke("sync_update", QJsonArray{QJsonObject{{"SyncId", 9}}}), 1);
    // This push was sent last on the single connection, where messages keep their order, so its
    // arrival means that both notifications before it have been recorded.
    ASSERT_TRUE(waitFor([&] { return syncUpdates.size() == 1; }));
    // For signalRNotification the third and fourth arguments become title and body, and the whole
    // list is the payload. For Notify the message serves as both title and body, without a
    // payload.
    const std::vector<Shown> expected{
        {"Order 17", "Paid in full", QString(R"([1,2,"Order 17","Paid in full"])")},
        {"Stock is low", "Stock is low", std::nullopt},
    };
    EXPECT_EQ(notifications->shown, expected);
    EXPECT_EQ(hubText(syncUpdates[0]), R"([{"SyncId":9}])");
}

TEST_F(HubSandboxTest, RegenerateWithoutAStoreLeavesNoConnection) {
    connect();
    QCoro::waitFor(store->setStoreId(0, false));
    handler->regenerate();
    // The handler lets go of its connection within regenerate(), so this needs no wait; the server
    // learns of the closing later and does.
    EXPECT_FALSE(handler->connection());
    EXPECT_TRUE(waitFor([&] { return sandbox.hubConnections().isEmpty(); }));
}

TEST_F(HubSandboxTest, StopsWhenTheServerBecomesUnreachableAndStartsWhenItIsBack) {
    connect();
    int status = 0;
    // The fault covers a single GET of the address that the connectivity check asks. The check
    // below uses it up, and the next one succeeds with no clean-up in between.
    sandbox.call("POST", "/__admin/faults",
                 {{"method", "GET"}, {"path", "/ERP"}, {"status", 503}, {"count", 1}}, &status);
    ASSERT_EQ(status, 200);
    EXPECT_FALSE(QCoro::waitFor(connectivity->checkAndNotify()));
    ASSERT_TRUE(waitFor([&] { return isDisconnected(); }));
    EXPECT_TRUE(waitFor([&] { return sandbox.hubConnections().isEmpty(); }));

    // The store and the session are unchanged, so the reachable answer alone has to start the
    // connection; regenerate() is not called.
    EXPECT_TRUE(QCoro::waitFor(connectivity->checkAndNotify()));
    ASSERT_TRUE(waitFor([&] { return isConnected(); }));
    EXPECT_EQ(sandbox.hubConnections().size(), 1);
}

TEST_F(HubSandboxTest, AfterAServerRestartAReachabilityChangeReconnects) {
    connect();
    ASSERT_TRUE(sandbox.restart());
    // The client notices the lost socket only when its event loop runs, hence the wait.
    ASSERT_TRUE(waitFor([&] { return isDisconnected(); }));
    // Nothing reconnects by itself: the connection has no reconnect of its own,
    // only a reachability change starts it again.
    EXPECT_TRUE(isDisconnected());
    EXPECT_TRUE(sandbox.hubConnections().isEmpty());

    // The restarted server has forgotten its sessions: sign in again, as the application would.
    user->setToken(sandbox.signIn());
    EXPECT_TRUE(QCoro::waitFor(connectivity->checkAndNotify()));
    ASSERT_TRUE(waitFor([&] { return isConnected(); }));
    EXPECT_EQ(sandbox.invoke("Notify", QJsonArray{"back again"}), 1);
    // invoke() returning says nothing about the client having handled the message, so the recorder
    // is polled before its first entry is read.
    ASSERT_TRUE(waitFor([&] { return notifications->shown.size() == 1; }));
    EXPECT_EQ(notifications->shown[0].title, "back again");
}

}  // namespace
