// The master key in a real keyring: gnome-keyring's Secret Service on a
// D-Bus session bus of the test's own (its files in a temporary home), reached
// the way the program reaches it, through QtKeychain.

#include "foundation/Error.h"
#include "foundation/Profile.h"
#include "foundation/SecretProtector.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zeltra;

namespace {

// A session bus and a keyring daemon on it, for this process alone. The bus
// address is set before anything in the process opens the session bus.
class PrivateKeyring {
public:
    bool start(QString* why) {
        if (QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty()) {
            *why = QStringLiteral("gnome-keyring-daemon is not installed (scripts/setup)");
            return false;
        }
        if (!home_.isValid()) return fail(why, QStringLiteral("no temporary folder"));
        const QString runtime = home_.filePath(QStringLiteral("run"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home_.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

        bus_.setProcessEnvironment(env);
        bus_.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
        if (!bus_.waitForStarted(10000)) return fail(why, QStringLiteral("dbus-daemon did not start"));
        while (!bus_.canReadLine())
            if (!bus_.waitForReadyRead(10000))
                return fail(why, QStringLiteral("dbus-daemon gave no address"));
        const QByteArray address = bus_.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address));

        // --unlock reads the login keyring's password from its input (and
        // makes that keyring, the default one, when there is none).
        daemon_.setProcessEnvironment(env);
        daemon_.start(QStringLiteral("gnome-keyring-daemon"),
                      {QStringLiteral("--foreground"), QStringLiteral("--components=secrets"),
                       QStringLiteral("--unlock")});
        if (!daemon_.waitForStarted(10000))
            return fail(why, QStringLiteral("gnome-keyring-daemon did not start"));
        daemon_.write("test-password");
        daemon_.closeWriteChannel();
        QDBusConnection bus = QDBusConnection::sessionBus();
        const bool up = QTest::qWaitFor(
            [&] {
                return bus.isConnected() &&
                       bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
            },
            20000);
        if (!up)
            return fail(why, QStringLiteral("the keyring did not come up: ") +
                                 QString::fromUtf8(daemon_.readAllStandardError()));
        return true;
    }
    ~PrivateKeyring() {
        for (QProcess* p : {&daemon_, &bus_}) {
            p->terminate();
            if (!p->waitForFinished(5000)) p->kill();
            p->waitForFinished(5000);
        }
    }

private:
    static bool fail(QString* why, const QString& text) {
        *why = text;
        return false;
    }
    QTemporaryDir home_;
    QProcess bus_;
    QProcess daemon_;
};

}  // namespace

// A new sign-in's key goes into the keyring, not into a file; the next start
// finds it there and reads what was protected; another profile has a key of
// its own; with the keyring switched off the key file is used instead.
TEST(SecretsKeyring, TheMasterKeyLivesInTheKeyringAndSurvivesARestart) {
    PrivateKeyring keyring;
    QString why;
    ASSERT_TRUE(keyring.start(&why)) << why.toStdString();
    auto& p = SecretProtector::instance();
    p.setKeyring(SecretProtector::systemKeyring());

    QTemporaryDir first, second;
    const auto signIn = [&](const QTemporaryDir& profile, const QString& secret) {
        Profile::init(profile.path());
        AppSettings::setValue(QStringLiteral("secrets/useKeyring"), true);
        p.clearKey();
        p.loadKey();
        return p.protect(secret);
    };
    const QString stored = signIn(first, QStringLiteral("owner123"));
    EXPECT_FALSE(QFile::exists(Profile::current().keyFile()));

    // The next start of the program: the key comes from the keyring.
    p.clearKey();
    p.loadKey();
    ASSERT_TRUE(p.hasKey()) << p.keyProblem().toStdString();
    EXPECT_EQ(p.unprotect(stored), QStringLiteral("owner123"));

    // Another profile: a key of its own, which cannot read the first one's.
    const QString other = signIn(second, QStringLiteral("cashier123"));
    EXPECT_EQ(p.unprotect(other), QStringLiteral("cashier123"));
    EXPECT_THROW(p.unprotect(stored), AppError);

    // Back in the first profile, its own key again.
    Profile::init(first.path());
    p.clearKey();
    p.loadKey();
    EXPECT_EQ(p.unprotect(stored), QStringLiteral("owner123"));

    // The keyring switched off: a key file, the keyring left alone.
    QTemporaryDir plain;
    Profile::init(plain.path());
    AppSettings::setValue(QStringLiteral("secrets/useKeyring"), false);
    p.clearKey();
    p.loadKey();
    EXPECT_EQ(p.unprotect(p.protect(QStringLiteral("x"))), QStringLiteral("x"));
    EXPECT_TRUE(QFile::exists(Profile::current().keyFile()));

    Profile::init();
    p.clearKey();
}
