// The hub handler against the sandbox's hub: a real sign-in, pushes through the
// sandbox's admin API, reachability faults and a server restart.

#include "hub/HubMethods.h"
#include "hub/SignalRHandler.h"
#include "notify/NotificationService.h"
#include "sync/ConnectivityService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace zeltra;

namespace {

bool waitFor(const std::function<bool()>& condition, int ms = 5000) {
    return QTest::qWaitFor(condition, ms);
}

class Sandbox {
public:
    ~Sandbox() { stop(); }

    bool start(quint16 port = 0) {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(ZELTRA_SANDBOX_BIN,
                       {"--port", QString::number(port), "--stores", "2", "--products", "5"});
        if (!process_.waitForStarted(5000)) return false;
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(10000)) return false;
        const QString line = QString::fromUtf8(process_.readLine()).trimmed();
        if (!line.startsWith("listening ")) return false;
        base_ = line.mid(10);
        port_ = QUrl(base_).port();
        return true;
    }
    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(2000);
    }
    bool restart() {
        stop();
        return start(port_);
    }
    const QString& base() const { return base_; }

    QJsonValue call(const QByteArray& method, const QString& path, const QJsonObject& body = {},
                    int* status = nullptr) {
        QNetworkRequest request(QUrl(base_ + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* reply =
            nam_.sendCustomRequest(request, method, QJsonDocument(body).toJson());
        waitFor([&] { return reply->isFinished(); }, 10000);
        if (status) *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
        reply->deleteLater();
        return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    }
    QString signIn() {
        return call("POST", "/api/Outh/Login",
                    {{"Email", "owner@zeltra.test"},
                     {"Password", "owner123"},
                     {"DeviceName", "test-pc"},
                     {"DeviceId", "device-1"}})
            .toObject()
            .value("Token")
            .toString();
    }
    QJsonArray hubConnections() {
        return call("GET", "/__admin/hub").toObject().value("connections").toArray();
    }
    int invoke(const QString& target, const QJsonArray& arguments) {
        return call("POST", "/__admin/hub/invoke", {{"target", target}, {"arguments", arguments}})
            .toObject()
            .value("sent")
            .toInt();
    }

private:
    QProcess process_;
    QNetworkAccessManager nam_;
    QString base_;
    quint16 port_ = 0;
};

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
    void SetUp() override {
        ASSERT_TRUE(sandbox.start());
        const QString token = sandbox.signIn();
        ASSERT_FALSE(token.isEmpty());
        user->setToken(token);
        QCoro::waitFor(store->setStoreId(1, false));
        cookies->setCookie(".Zeltra.MyEntity", "14");
        cookies->setCookie(".Zeltra.MyStore", "1");
        connectivity = std::make_shared<ConnectivityService>(sandbox.base() + "/ERP", 5000);
        connectivity->startMonitoring();
        ASSERT_TRUE(waitFor([&] { return connectivity->isReachable(); }));
        SignalRHandlerDeps deps{user, store, cookies, connectivity, [] {
                                    return HubDevice{"push-1", 42};
                                }};
        handler = SignalRHandler::create(sandbox.base() + "/notificationHub", deps);
        installNotificationHandlers(*handler, notifications);
        handler->on("sync_update",
                    makeHubHandler([this](const HubArguments& a) { syncUpdates.push_back(a); }));
    }

    bool isConnected() const {
        return handler->connection() &&
               handler->connection()->state() == HubConnection::State::Connected;
    }
    bool isDisconnected() const {
        return !handler->connection() ||
               handler->connection()->state() == HubConnection::State::Disconnected;
    }
    void connect() {
        handler->regenerate();
        ASSERT_TRUE(waitFor([&] { return isConnected(); }));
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
    EXPECT_TRUE(headers.value("cookie").toString().startsWith(
        ".Zeltra.MyEntity=14;.Zeltra.MyStore=1;appName="));

    const QJsonArray order{1, 2, "Order 17", "Paid in full"};
    EXPECT_EQ(sandbox.invoke("signalRNotification", order), 1);
    EXPECT_EQ(sandbox.invoke("Notify", QJsonArray{QJsonObject{{"message", "Stock is low"}}}), 1);
    EXPECT_EQ(sandbox.invoke("sync_update", QJsonArray{QJsonObject{{"SyncId", 9}}}), 1);
    ASSERT_TRUE(waitFor([&] { return syncUpdates.size() == 1; }));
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
    EXPECT_FALSE(handler->connection());
    EXPECT_TRUE(waitFor([&] { return sandbox.hubConnections().isEmpty(); }));
}

TEST_F(HubSandboxTest, StopsWhenTheServerBecomesUnreachableAndStartsWhenItIsBack) {
    connect();
    int status = 0;
    sandbox.call("POST", "/__admin/faults",
                 {{"method", "GET"}, {"path", "/ERP"}, {"status", 503}, {"count", 1}}, &status);
    ASSERT_EQ(status, 200);
    EXPECT_FALSE(QCoro::waitFor(connectivity->checkAndNotify()));
    ASSERT_TRUE(waitFor([&] { return isDisconnected(); }));
    EXPECT_TRUE(waitFor([&] { return sandbox.hubConnections().isEmpty(); }));

    EXPECT_TRUE(QCoro::waitFor(connectivity->checkAndNotify()));
    ASSERT_TRUE(waitFor([&] { return isConnected(); }));
    EXPECT_EQ(sandbox.hubConnections().size(), 1);
}

TEST_F(HubSandboxTest, AfterAServerRestartAReachabilityChangeReconnects) {
    connect();
    ASSERT_TRUE(sandbox.restart());
    ASSERT_TRUE(waitFor([&] { return isDisconnected(); }));
    // Nothing reconnects by itself.
    QTest::qWait(500);
    EXPECT_TRUE(isDisconnected());
    EXPECT_TRUE(sandbox.hubConnections().isEmpty());

    // The restarted server has forgotten its sessions: sign in again, as the application would.
    user->setToken(sandbox.signIn());
    EXPECT_TRUE(QCoro::waitFor(connectivity->checkAndNotify()));
    ASSERT_TRUE(waitFor([&] { return isConnected(); }));
    EXPECT_EQ(sandbox.invoke("Notify", QJsonArray{"back again"}), 1);
    ASSERT_TRUE(waitFor([&] { return notifications->shown.size() == 1; }));
    EXPECT_EQ(notifications->shown[0].title, "back again");
}

}  // namespace
