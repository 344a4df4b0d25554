// Desktop toasts against a recording notification service on a private
// D-Bus session bus.

#include "notify/DesktopNotificationService.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

using namespace zeltra;

// Records every toast it is asked to show.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // The fields stand in the order Notify fills them in its braces, so a field added or moved
    // here must be moved there too. The id comes last because it is the answer given, not an
    // argument received.
    struct Call {
        QString appName;
        uint replacesId;
        QString icon, summary, body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
        uint id;
    };
    std::vector<Call> calls;
    // Without "body-markup" by default, bodies are expected as plain text; the markup test swaps
    // this list before it builds its service.
    QStringList capabilities{"body", "actions"};

public Q_SLOTS:
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString& appName, uint replacesId, const QString& icon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int timeout) {
        // A nonzero replacesId is answered with itself and uses up no number. Three toasts where
        // the third replaces the first get 1, 2 and 1, and the next new one gets 3.
        const uint id = replacesId ? replacesId : nextId_++;
        calls.push_back({appName, replacesId, icon, summary, body, actions, hints, timeout, id});
        return id;
    }
    // Accepts the call without sending NotificationClosed; a test that needs that signal sends it
    // through serverSignal.
    void CloseNotification(uint) {}

private:
    // Starts at 1 because a replacesId of 0 means there is no toast to replace.
    uint nextId_ = 1;
};

// Sees a desktop signal on the client's connection, then lets every delivery
// queued with it run: once it has settled, the service has handled the signal.
class SignalWitness : public QObject {
    Q_OBJECT
public:
    int settled = 0;

public Q_SLOTS:
    // The count goes up through a queued call rather than here, so deliveries already waiting in
    // this thread's event queue run first. With the witness as context, the call is dropped if the
    // witness is gone by then.
    void seen(const QDBusMessage&) {
        QMetaObject::invokeMethod(
            this, [this] { ++settled; }, Qt::QueuedConnection);
    }
};

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// Keeps the event loop running while it waits, which the fake needs to receive calls, since it
// lives in the same process as the client. Returns false once ms milliseconds pass without the
// condition holding.
bool waitFor(const std::function<bool()>& condition, int ms = 5000) {
    return QTest::qWaitFor(condition, ms);
}

// A session bus of the test's own, without any activatable services.
class PrivateBus {
public:
    // Must succeed before address() is of use. Any step that fails ends it with false, which SetUp
    // turns into a failed test.
    bool start() {
        if (!dir_.isValid()) return false;
        const QString config = dir_.filePath("bus.conf");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return false;
        // The socket is created inside the temporary directory, so parallel runs do not meet. The
        // policy has to allow owning names, or the fake could not claim the notification name.
        file.write(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig>\n"
            "  <type>session</type>\n"
            "  <listen>unix:dir=" +
            dir_.path().toUtf8() +
            "</listen>\n"
            "  <auth>EXTERNAL</auth>\n"
            "  <policy context=\"default\">\n"
            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
            "    <allow eavesdrop=\"true\"/>\n"
            "    <allow own=\"*\"/>\n"
            "  </policy>\n"
            "</busconfig>\n");
        // Closing flushes the buffered text; the daemon must find the whole configuration when it
        // starts.
        file.close();
        // With --nofork the daemon stays the direct child that the destructor can terminate, and
        // --print-address=1 puts the address on the standard output read below.
        daemon_.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
        if (!daemon_.waitForStarted(5000)) return false;
        // Output may arrive in pieces, so this waits for a full line. The five seconds apply to
        // each wait, not to the loop as a whole.
        while (!daemon_.canReadLine())
            if (!daemon_.waitForReadyRead(5000)) return false;
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        return !address_.isEmpty();
    }
    // Stops the daemon while the directory holding its socket and configuration still exists, as
    // members are destroyed only after this body.
    ~PrivateBus() {
        daemon_.terminate();
        daemon_.waitForFinished(3000);
    }
    const QString& address() const { return address_; }

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
};

}  // namespace

namespace {

class DesktopNotificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The connections need the bus address, so the bus comes first. A fatal failure here makes
        // GoogleTest skip the test body.
        ASSERT_TRUE(bus.start());
        server = QDBusConnection::connectToBus(bus.address(), "notify-server");
        client = QDBusConnection::connectToBus(bus.address(), "notify-client");
        ASSERT_TRUE(server.isConnected());
        ASSERT_TRUE(client.isConnected());
    }
    // Qt keeps connections by name for the whole process. If these stayed, the next test's
    // connectToBus would hand back the old connection instead of joining its own bus.
    void TearDown() override {
        QDBusConnection::disconnectFromBus("notify-server");
        QDBusConnection::disconnectFromBus("notify-client");
    }

    // Exports the object before claiming the name, so whoever finds the name also finds the
    // object. It is kept out of SetUp because one test needs a bus without the service.
    void runServer() {
        ASSERT_TRUE(server.registerObject(kPath, &fake, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(server.registerService("org.freedesktop.Notifications"));
    }

    // Addresses the service would open are collected in opened, so no browser starts. The callback
    // refers to the fixture, which must outlive the service's use of it.
    std::shared_ptr<DesktopNotificationService> service(QDBusConnection connection) {
        DesktopNotificationOptions options;
        options.bus = connection;
        options.launchUrl = "http://erp.test/erp";
        options.openUrl = [this](const QUrl& url) { opened.push_back(url); };
        return DesktopNotificationService::create(options);
    }

    // Sends a signal of the desktop and waits until the client side has handled it.
    void serverSignal(const QString& name, const QVariantList& arguments) {
        // A new witness for each signal starts from zero, which is why the wait below can ask for
        // exactly one.
        SignalWitness witness;
        ASSERT_TRUE(
            client.connect(QString(), kPath, kInterface, name, &witness, SLOT(seen(QDBusMessage))));
        // Sent only after the witness is connected, since a signal nobody has subscribed to yet is
        // lost.
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, name);
        signal.setArguments(arguments);
        ASSERT_TRUE(server.send(signal));
        ASSERT_TRUE(waitFor([&] { return witness.settled == 1; }));
        client.disconnect(QString(), kPath, kInterface, name, &witness, SLOT(seen(QDBusMessage)));
    }

    PrivateBus bus;
    // QDBusConnection has no default constructor; an empty name gives an unconnected one until
    // SetUp assigns the real one.
    QDBusConnection server{QString()};
    QDBusConnection client{QString()};
    FakeNotificationServer fake;
    std::vector<QUrl> opened;
};

TEST_F(DesktopNotificationTest, ShowsThePayloadAsADesktopNotification) {
    runServer();
    auto notifications = service(client);
    struct Case {
        NotificationPayload payload;
        QString summary, body;
        std::optional<QString> payloadHint;
    };
    // The payload takes the body before the title. A missing title or body falls back to the words
    // "title" and "body", and a missing payload must leave its hint out altogether.
    const Case cases[] = {
        {NotificationPayload("Paid in full", "Order 17", R"([1,2,"Order 17","Paid in full"])", 7),
         "Order 17", "Paid in full", R"([1,2,"Order 17","Paid in full"])"},
        {NotificationPayload(std::nullopt, std::nullopt, std::nullopt, 8), "title", "body",
         std::nullopt},
        {NotificationPayload("only a body", std::nullopt, std::nullopt, 9), "title", "only a body",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary.toStdString());
        // Emptied for each case so that calls[0] belongs to this one.
        fake.calls.clear();
        EXPECT_TRUE(QCoro::waitFor(notifications->show(c.payload)));
        ASSERT_EQ(fake.calls.size(), 1u);
        const auto& call = fake.calls[0];
        EXPECT_EQ(call.appName, "Zeltra Stores");
        // The ids 7, 8 and 9 differ, so no case replaces the toast of the one before.
        EXPECT_EQ(call.replacesId, 0u);
        EXPECT_EQ(call.summary, c.summary);
        EXPECT_EQ(call.body, c.body);
        EXPECT_EQ(call.actions, QStringList({"default", "Open"}));
        EXPECT_EQ(call.timeout, -1);
        EXPECT_EQ(call.hints.value("x-zeltra-tag").toString(), QString::number(c.payload.id));
        EXPECT_EQ(call.hints.value("x-zeltra-group").toString(), "Zeltra Stores");
        if (c.payloadHint)
            EXPECT_EQ(call.hints.value("x-zeltra-payload").toString(), *c.payloadHint);
        else
            EXPECT_FALSE(call.hints.contains("x-zeltra-payload"));
    }
}

TEST_F(DesktopNotificationTest, WelcomesTheUser) {
    runServer();
    auto notifications = service(client);
    notifications->showWithSmallImage();
    // The welcome call is not awaited, so the test polls the fake until the toast arrives.
    ASSERT_TRUE(waitFor([&] { return fake.calls.size() == 1; }));
    const auto& call = fake.calls[0];
    EXPECT_EQ(call.appName, "Zeltra Stores");
    EXPECT_EQ(call.summary, "Tolvamir ERP");
    EXPECT_EQ(call.body, "Welcome the application is syncing ....");
    EXPECT_EQ(call.hints.value("x-zeltra-tag").toString(), "Welcome");
    EXPECT_FALSE(call.hints.contains("x-zeltra-payload"));
    EXPECT_FALSE(call.hints.contains("x-zeltra-group"));
}

TEST_F(DesktopNotificationTest, IdsDrawnAtRandomAndASameIdReplaces) {
    std::set<int> ids;
    for (int i = 0; i < 200; ++i) {
        const int id = NotificationPayload("b").id;
        EXPECT_GE(id, 0);
        EXPECT_LE(id, 99999);
        ids.insert(id);
    }
    // Among 100,000 values, 200 draws seldom repeat; the bound still passes with up to 49 repeats,
    // yet fails for a constant or narrow range.
    EXPECT_GT(ids.size(), 150u);

    runServer();
    auto notifications = service(client);
    ASSERT_TRUE(
        QCoro::waitFor(notifications->show(NotificationPayload("a", "a", std::nullopt, 5))));
    ASSERT_TRUE(
        QCoro::waitFor(notifications->show(NotificationPayload("b", "b", std::nullopt, 6))));
    ASSERT_TRUE(
        QCoro::waitFor(notifications->show(NotificationPayload("c", "c", std::nullopt, 5))));
    ASSERT_EQ(fake.calls.size(), 3u);
    EXPECT_EQ(fake.calls[1].replacesId, 0u);                // side by side
    EXPECT_EQ(fake.calls[2].replacesId, fake.calls[0].id);  // replaces the toast of the same id

    // Once the desktop has closed it, the same id shows a new toast.
    serverSignal("NotificationClosed", {fake.calls[0].id, 2u});
    ASSERT_TRUE(
        QCoro::waitFor(notifications->show(NotificationPayload("d", "d", std::nullopt, 5))));
    // The fourth call, as the list was not emptied: id 5 has lost its link to toast 1 and asks for
    // a new one.
    EXPECT_EQ(fake.calls[3].replacesId, 0u);
}

TEST_F(DesktopNotificationTest, PushedTextStaysPlainWhereTheDesktopReadsMarkup) {
    runServer();
    const QString text = R"(<a href="http://x">5 & 6</a>)";
    struct Case {
        QStringList capabilities;
        QString body;
    };
    const Case cases[] = {
        {{"body", "body-markup"}, "&lt;a href=&quot;http://x&quot;&gt;5 &amp; 6&lt;/a&gt;"},
        {{"body"}, text},
    };
    for (const Case& c : cases) {
        fake.calls.clear();
        // Set before the service is built, so the list is in place whenever the service asks for
        // it.
        fake.capabilities = c.capabilities;
        auto notifications = service(client);
        ASSERT_TRUE(QCoro::waitFor(notifications->show(NotificationPayload(text, text))));
        ASSERT_EQ(fake.calls.size(), 1u);
        EXPECT_EQ(fake.calls[0].body, c.body);
        EXPECT_EQ(fake.calls[0].summary, text);  // the summary is never markup
    }
}

TEST_F(DesktopNotificationTest, ActivatingAToastOpensItsLaunchAddress) {
    runServer();
    auto notifications = service(client);
    ASSERT_TRUE(QCoro::waitFor(notifications->show(NotificationPayload("b", "t"))));
    serverSignal("ActionInvoked",
                 {fake.calls[0].id + 100, QString("default")});  // someone else's toast
    serverSignal("ActionInvoked", {fake.calls[0].id, QString("default")});
    // One address after two signals: the foreign id opened nothing. No wait is needed, as
    // serverSignal returns only after the client side has handled each signal.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl("http://erp.test/erp"));
}

TEST_F(DesktopNotificationTest, WithoutANotificationServiceTheToastIsDroppedQuietly) {
    struct Case {
        const char* name;
        // A function rather than a connection, so each setup happens on its case's turn. Otherwise
        // the second case would claim the name before the first had run without it.
        std::function<QDBusConnection()> connection;
    };
    const Case cases[] = {
        {"no service on the bus", [&] { return client; }},
        {"name owned, no object",
         [&] {
             server.registerService("org.freedesktop.Notifications");
             return client;
         }},
        {"no bus at all",
         [] { return QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "notify-none"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto notifications = service(c.connection());
        EXPECT_NO_THROW(notifications->showNotification(NotificationPayload("b", "t")));
        EXPECT_NO_THROW(notifications->showWithSmallImage());
        EXPECT_FALSE(QCoro::waitFor(notifications->show(NotificationPayload("b", "t"))));
    }
    // Opened by the last case under its own name, which TearDown does not release.
    QDBusConnection::disconnectFromBus("notify-none");
    EXPECT_TRUE(fake.calls.empty());
}

}  // namespace

#include "notify_desktop_test.moc"
