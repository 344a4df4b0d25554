// zeltra-sync as a process against zeltra-sandbox: the README's sequence on a
// fresh profile, exit statuses, and the password never taken from arguments.

#include "Outcome.h"
#include "Sandbox.h"

#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QFile>

// Texts in test messages.
inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}

using namespace zeltra::test;

namespace {

struct CliRun {
    int exitCode = -1;
    QString out, err;
};

class CliTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sandbox = new Sandbox;
        ASSERT_TRUE(sandbox->start({"--stores", "2", "--products", "30", "--customers", "5"}));
    }
    static void TearDownTestSuite() {
        delete sandbox;
        sandbox = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(profile.isValid());
        QFile ini(profile.path() + "/zeltra.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[servers]\nerp=%1\nidentity=%1\n[secrets]\nuseKeyring=false\n")
                      .arg(sandbox->base())
                      .toUtf8());
        sandbox->adminDelete("faults");
    }

    CliRun run(const QStringList& args, const QByteArray& input = {}) {
        QProcess p;
        p.setProgram(QStringLiteral(ZELTRA_SYNC_BIN));
        p.setArguments(QStringList{"--profile", profile.path()} + args);
        p.start();
        EXPECT_TRUE(p.waitForStarted(10000));
        p.write(input);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(120000)) << args.join(' ').toStdString();
        CliRun r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    CliRun login(const QString& password = "owner123") {
        return run({"login", "--email", "owner@zeltra.test", "--password-stdin"},
                   password.toUtf8() + "\n");
    }
    QJsonObject status() {
        const CliRun r = run({"status", "--json"});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out.toUtf8()).object();
    }

    static Sandbox* sandbox;
    QTemporaryDir profile;
};

Sandbox* CliTest::sandbox = nullptr;

}  // namespace

TEST_F(CliTest, FreshProfileThroughTheWholeSession) {
    CliRun r = login();
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Signed in as")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("owner123"));
    EXPECT_FALSE(r.err.contains("owner123"));

    r = run({"download"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Not a terminal: plain progress lines, one per step at least, each step
    // in the catalogue's words, never its key; the products' pages counted.
    EXPECT_TRUE(r.err.contains("download: Products downloaded")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("download: Customers downloaded")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("erp.")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(
        QRegularExpression(QStringLiteral("download finished: [1-9][0-9]* rows, [1-9][0-9]* "
                                          "pages of products"))))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains('\r'));

    QJsonObject s = status();
    EXPECT_TRUE(s.value("user")["signedIn"].toBool());
    EXPECT_EQ(s.value("user")["userId"].toInt(), 501);
    EXPECT_EQ(s.value("user")["storeId"].toInt(), 100);
    EXPECT_EQ(s.value("tables")["Product"].toInt(), 60);
    EXPECT_EQ(s.value("tables")["Store"].toInt(), 2);
    EXPECT_EQ(s.value("pendingUpload")["BaseObject"].toInt(), 0);

    r = run({"status"});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("Signed in: Owner Demo <owner@zeltra.test> (user 501), store 100"))
        << r.out.toStdString();

    r = run({"upload"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("upload finished"));

    ASSERT_TRUE(sandbox->adminPost("changes", {{"tableName", "Product"}, {"count", 25}}));
    r = run({"fetch-updates"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Applied 25 change notifications in 2 batches."))
        << r.out.toStdString();

    r = run({"logout"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    s = status();
    EXPECT_FALSE(s.value("user")["signedIn"].toBool());
    EXPECT_EQ(s.value("tables")["Product"].toInt(), 0);
    EXPECT_EQ(s.value("tables")["User"].toInt(), 1);
    EXPECT_GT(s.value("tables")["Country"].toInt(), 0);

    // Signed out, the passes have nobody to work for.
    for (const char* command : {"download", "upload", "fetch-updates", "logout"}) {
        r = run({command});
        EXPECT_EQ(r.exitCode, 1) << command;
        EXPECT_TRUE(r.err.contains("signed in")) << command << ": " << r.err.toStdString();
    }
}

TEST_F(CliTest, BadUsageIsStatusTwoAndNothingIsSent) {
    sandbox->adminDelete("received");
    const QStringList cases[] = {
        {},
        {"frobnicate"},
        {"login"},
        {"login", "--email", "owner@zeltra.test", "--password", "owner123"},
        {"login", "--email", "owner@zeltra.test", "--password=owner123"},
        {"status", "--yaml"},
        {"download", "--fast"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun r = run(args);
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("usage: zeltra-sync")) << r.err.toStdString();
    }
    const CliRun r = run({"login", "--email", "owner@zeltra.test", "--password", "owner123"});
    EXPECT_TRUE(r.err.contains("never taken from the command line")) << r.err.toStdString();
    EXPECT_TRUE(sandbox->received("logins").isEmpty());
}

TEST_F(CliTest, FailuresAreStatusOneWithTheErrorOnStderr) {
    CliRun r = login("wrong");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("sign-in failed")) << r.err.toStdString();
    EXPECT_FALSE(status().value("user")["signedIn"].toBool());

    ASSERT_EQ(login().exitCode, 0);
    ASSERT_TRUE(
        sandbox->fault({{"path", "/api/DownloadData/GetStores"}, {"status", 503}, {"count", 0}}));
    r = run({"download"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("503")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("download failed")) << r.err.toStdString();

    sandbox->adminDelete("faults");
    ASSERT_TRUE(sandbox->fault({{"path", "/ERP"}, {"status", 503}, {"count", 0}}));
    r = run({"logout"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Can't logout while the device is offline")) << r.err.toStdString();
    EXPECT_TRUE(status().value("user")["signedIn"].toBool());
}
