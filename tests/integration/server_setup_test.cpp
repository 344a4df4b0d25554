// The servers of a new installation: zeltra-sync's "server" command (the
// same check as the sign-in screen's "Server" entry) against zeltra-sandbox,
// over plain http on this machine and over https with and without the
// sandbox's authority. An address is stored only when the server answers as
// the ERP and identity servers do; otherwise nothing changes and the reason
// is said.

#include "CliRun.h"
#include "Outcome.h"
#include "Sandbox.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>


using namespace zeltra::test;

namespace {

class ServerSetupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new QTemporaryDir;
        plain = new Sandbox;
        ASSERT_TRUE(plain->start({"--stores", "1", "--products", "5"}));
        tls = new Sandbox;
        ASSERT_TRUE(tls->start({"--stores", "1", "--products", "5", "--tls", "--tls-ca-out",
                                authority()}));
    }
    static void TearDownTestSuite() {
        delete plain;
        delete tls;
        delete folder;
    }
    static QString authority() { return folder->path() + QStringLiteral("/ca.pem"); }

    void SetUp() override {
        ASSERT_TRUE(profile.isValid());
        write("secrets/useKeyring", false);
    }
    void write(const QString& key, const QVariant& value) {
        QSettings ini(profile.path() + "/zeltra.ini", QSettings::IniFormat);
        ini.setValue(key, value);
    }
    QVariant setting(const char* key) {
        QSettings ini(profile.path() + "/zeltra.ini", QSettings::IniFormat);
        return ini.value(QString::fromLatin1(key));
    }
    CliRun run(const QStringList& args, const QByteArray& input = {}) {
        return runCli(QStringList{"--profile", profile.path()} + args, input);
    }

    static inline QTemporaryDir* folder = nullptr;
    static inline Sandbox* plain = nullptr;
    static inline Sandbox* tls = nullptr;
    QTemporaryDir profile;
};

// A port of this machine where nothing listens.
int closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

}  // namespace

// A fresh profile names no server; the sandbox's address is checked and
// stored for both servers, and the sign-in and download then use it.
TEST_F(ServerSetupTest, TheErpAddressIsCheckedStoredAndUsed) {
    CliRun r = run({"server"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.out.contains("no server stored")) << r.out;
    EXPECT_FALSE(setting("servers/erp").isValid());

    r = run({"server", plain->base() + "/"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.out.contains("Server saved: " + plain->base())) << r.out;
    EXPECT_EQ(setting("servers/erp").toString(), plain->base());
    EXPECT_EQ(setting("servers/identity").toString(), plain->base());
    r = run({"server"});
    EXPECT_TRUE(r.out.contains("erp: " + plain->base())) << r.out;
    EXPECT_FALSE(r.out.contains("no server stored")) << r.out;

    r = run({"login", "--email", "owner@zeltra.test", "--password-stdin"}, "owner123\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = run({"download"});
    EXPECT_EQ(r.exitCode, 0) << r.err;

    // The identity server apart from the ERP's.
    r = run({"server", plain->base(), "--identity", plain->base() + "/"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(setting("servers/identity").toString(), plain->base());
}

// Refused addresses leave the settings as they were, with a reason that
// names the address and what to do; nothing leaves this machine.
TEST_F(ServerSetupTest, AnAddressThatDoesNotAnswerAsTheServersDoIsNotStored) {
    const QString dead = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    const struct {
        QString erp, identity;
        const char* reason;  // part of the error on stderr
    } cases[] = {
        {"ftp://erp.shop.test", "", "is not a web address"},
        {dead, "", "could not be reached"},
        // Plain http to another machine is refused before anything is sent.
        {"http://erp.shop.test", "", "servers/allowPlainHttp=true"},
        // A web server, but not the ERP: its API is not there.
        {plain->base() + "/tiles", "", "does not answer as the ERP server does"},
        {plain->base(), plain->base() + "/ERP", "does not answer as the identity server does"},
        {plain->base(), dead, "could not be reached"},
        // https with a certificate of an authority the program does not trust.
        {tls->base(), "", "The certificate of 127.0.0.1 was refused"},
    };
    write("servers/erp", "https://erp.before.test");
    write("servers/identity", "https://identity.before.test");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.erp + " " + c.identity);
        QStringList args{"server", c.erp};
        if (!c.identity.isEmpty()) args << "--identity" << c.identity;
        const CliRun r = run(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.reason))) << r.err;
        EXPECT_EQ(setting("servers/erp").toString(), "https://erp.before.test");
        EXPECT_EQ(setting("servers/identity").toString(), "https://identity.before.test");
    }
    EXPECT_EQ(run({"server", "--identity", plain->base()}).exitCode, 2);
}

// Over https the sandbox is taken once its authority is trusted; an address
// typed without a scheme is an https address.
TEST_F(ServerSetupTest, HttpsWithThePrivateAuthorityIsTaken) {
    write("servers/caCertificates", authority());
    QString typed = tls->base();
    typed.remove(QStringLiteral("https://"));
    const CliRun r = run({"server", typed});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(setting("servers/erp").toString(), tls->base());
}
