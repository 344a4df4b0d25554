// zeltra-sync as a process against zeltra-sandbox: the README's sequence on a
// fresh profile, exit statuses, and the password never taken from arguments.

#include "CliRun.h"
#include "Outcome.h"
#include "Sandbox.h"
#include "db/Sqlite.h"

#include "db/Daos.h"
#include "db/MyAppDatabase.h"

#include <QJsonArray>
#include "db/SaleJournal.h"
#include "db/Shifts.h"
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <QFile>


using namespace zeltra::test;

namespace {

// Each test runs zeltra-sync as a separate process and judges it by exit status, the two output
// streams and the JSON that status prints. Sign-in and rows pass from one command to the next only
// through the profile folder, which is new for each test. The sandbox is shared by the suite, so
// its faults and its log of received data outlive a test and must be cleared where they would
// disturb the next. Some tests write the profile's database between commands to create states that
// the commands alone would not. Status 0 means done, 1 failed, 2 bad usage, and 3 that a new
// sign-in is needed.
class CliTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sandbox = new Sandbox;
        // 30 products in each of 2 stores give the 60 Product rows the tests expect after a
        // download.
        ASSERT_TRUE(sandbox->start({"--stores", "2", "--products", "30", "--customers", "5"}));
    }
    static void TearDownTestSuite() {
        delete sandbox;
        sandbox = nullptr;
    }
    // The file is closed, and so flushed, when SetUp returns, before a command can read it. With
    // the keyring off, the key is kept in the profile folder, where the lost-key test finds and
    // removes it.
    void SetUp() override {
        ASSERT_TRUE(profile.isValid());
        QFile ini(profile.path() + "/zeltra.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[servers]\nerp=%1\nidentity=%1\n[secrets]\nuseKeyring=false\n")
                      .arg(sandbox->base())
                      .toUtf8());
        // A fault left standing by an earlier test would otherwise hit this test's requests too.
        sandbox->adminDelete("faults");
    }

    CliRun run(const QStringList& args, const QByteArray& input = {}) {
        return runRaw(QStringList{"--profile", profile.path()} + args, input);
    }
    // For calls that must leave out --profile or spell it wrongly themselves; run() would put a
    // good one in front.
    CliRun runRaw(const QStringList& args, const QByteArray& input = {}) {
        return runCli(args, input);
    }
    // The password goes in through standard input, ended by a newline, and so never appears among
    // the arguments.
    CliRun login(const QString& password = "owner123") {
        return run({"login", "--email", "owner@zeltra.test", "--password-stdin"},
                   password.toUtf8() + "\n");
    }
    // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value. If
    // the command fails, the callers' own checks still run on whatever was printed.
    QJsonObject status() {
        const CliRun r = run({"status", "--json"});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out.toUtf8()).object();
    }

    // One statement on the profile's database, as another program would.
    void sql(const QString& statement) {
        // The connection is local to this call, so it is gone before the next command opens the
        // file.
        zeltra::Connection db(profile.path() + "/databases/tolvamir.db");
        db.exec(statement);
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
    // A carriage return would mean a progress line redrawn in place, which only makes sense on a
    // terminal.
    EXPECT_FALSE(r.err.contains('\r'));

    QJsonObject s = status();
    EXPECT_TRUE(s.value("user")["signedIn"].toBool());
    EXPECT_EQ(s.value("user")["userId"].toInt(), 501);
    EXPECT_EQ(s.value("user")["storeId"].toInt(), 100);
    // 2 stores with 30 products each.
    EXPECT_EQ(s.value("tables")["Product"].toInt(), 60);
    EXPECT_EQ(s.value("tables")["Store"].toInt(), 2);
    EXPECT_EQ(s.value("pendingUpload")["BaseObject"].toInt(), 0);

    r = run({"status"});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("Signed in: Owner Demo <owner@zeltra.test> (user 501), store 100"))
        << r.out.toStdString();

    // With nothing waiting, an upload still counts as a success.
    r = run({"upload"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("upload finished"));

    // 25 changes are more than one batch holds, so the result also shows that the command goes on
    // after its first batch.
    ASSERT_TRUE(sandbox->adminPost("changes", {{"tableName", "Product"}, {"count", 25}}));
    r = run({"fetch-updates"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Applied 25 change notifications in 2 batches."))
        << r.out.toStdString();

    r = run({"logout"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Signing out empties the business tables such as Product, but the User table keeps one row
    // and the country list stays.
    s = status();
    EXPECT_FALSE(s.value("user")["signedIn"].toBool());
    EXPECT_EQ(s.value("tables")["Product"].toInt(), 0);
    EXPECT_EQ(s.value("tables")["User"].toInt(), 1);
    EXPECT_GT(s.value("tables")["Country"].toInt(), 0);

    // Signed out, the passes have nobody to work for.
    for (const char* command : {"download", "upload", "fetch-updates", "logout"}) {
        // Having nobody signed in is an ordinary failure, status 1. Status 3 is kept for a sign-in
        // that existed and can no longer be used.
        r = run({command});
        EXPECT_EQ(r.exitCode, 1) << command;
        EXPECT_TRUE(r.err.contains("signed in")) << command << ": " << r.err.toStdString();
    }
}

TEST_F(CliTest, BadUsageIsStatusTwoAndNothingIsSent) {
    // Sign-ins of earlier tests are still in the shared sandbox's log; without this the last check
    // would count them.
    sandbox->adminDelete("received");
    // The cases cover a missing or unknown command, two commands at once, a missing option, an
    // option that belongs to another command, and an option standing where a value should be. The
    // password is tried both as a separate argument and after an equals sign. run() still adds
    // --profile, so the empty case names a profile but no command.
    const QStringList cases[] = {
        {},
        {"frobnicate"},
        {"login"},
        {"login", "--email", "owner@zeltra.test", "--password", "owner123"},
        {"login", "--email", "owner@zeltra.test", "--password=owner123"},
        {"login", "--email", "--help"},
        {"status", "--discard"},
        {"download", "upload"},
        {"status", "--yaml"},
        {"download", "--fast"},
        {"shift"},
        {"shift", "x"},
        {"shift", "y", "--point-of-sale", "40"},
        {"shift", "z", "--point-of-sale", "40"},
        {"shift", "x", "list", "--point-of-sale", "40"},
        {"status", "--point-of-sale", "40"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun r = run(args);
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("usage: zeltra-sync")) << r.err.toStdString();
    }
    // Run once more for its own message, since the loop only looks for the status and the usage
    // text.
    const CliRun r = run({"login", "--email", "owner@zeltra.test", "--password", "owner123"});
    EXPECT_TRUE(r.err.contains("never taken from the command line")) << r.err.toStdString();
    // Shows that arguments are checked before the server is contacted, even when the address and
    // password given are right.
    EXPECT_TRUE(sandbox->received("logins").isEmpty());
}

// The sign-in screen's progress texts and the debug lines are diagnostics:
// written only with --verbose. What went wrong is always written.
TEST_F(CliTest, SignInSaysOnlyWhatMattersUnlessVerbose) {
    const QStringList progress{"Please wait, processing...", "Login successful!",
                               "All finished!"};
    // The first two cases differ only in --verbose. The third shows that an error is printed
    // without it.
    const struct {
        const char* what;
        bool verbose;
        const char* password;
        int exitCode;
    } cases[] = {
        {"quiet", false, "owner123", 0},
        {"verbose", true, "owner123", 0},
        {"refused", false, "wrong", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList verbose = c.verbose ? QStringList{"--verbose"} : QStringList{};
        const CliRun r =
            run(verbose + QStringList{"login", "--email", "owner@zeltra.test", "--password-stdin"},
                QByteArray(c.password) + "\n");
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        // Comparing with c.verbose checks both directions: the text must be there with --verbose
        // and must be absent without it.
        for (const QString& text : progress) EXPECT_EQ(r.err.contains(text), c.verbose) << r.err;
        EXPECT_EQ(r.err.contains("zeltra."), c.verbose)
            << r.err;  // debug lines name their category
        if (c.exitCode != 0) {
            EXPECT_TRUE(r.err.contains("Invalid email or password")) << r.err;
            EXPECT_TRUE(r.err.contains("sign-in failed")) << r.err;
        }
        // Leaves the profile signed out for the next case. The status is not checked, because
        // after the refused case nobody is signed in and logout itself ends with 1.
        run({"logout"});
    }
}

TEST_F(CliTest, FailuresAreStatusOneWithTheErrorOnStderr) {
    CliRun r = login("wrong");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("sign-in failed")) << r.err.toStdString();
    EXPECT_FALSE(status().value("user")["signedIn"].toBool());

    ASSERT_EQ(login().exitCode, 0);
    // The fault stays until it is deleted below, so asking again cannot get the download past it.
    ASSERT_TRUE(
        sandbox->fault({{"path", "/api/DownloadData/GetStores"}, {"status", 503}, {"count", 0}}));
    r = run({"download"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("503")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("download failed")) << r.err.toStdString();

    sandbox->adminDelete("faults");
    // /ERP is the address the reachability check asks, so the command believes the device is
    // offline although the sandbox is running.
    ASSERT_TRUE(sandbox->fault({{"path", "/ERP"}, {"status", 503}, {"count", 0}}));
    r = run({"logout"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Can't logout while the device is offline")) << r.err.toStdString();
    // The refused sign-out must leave the profile as it was, still signed in.
    EXPECT_TRUE(status().value("user")["signedIn"].toBool());
}

namespace {

// A customer made on this machine, written straight into the profile's database.
void addPendingCustomer(const QString& profile, const QString& name) {
    // A customer is two rows, a BaseObject with the name and the transfer state and a
    // StoreCustomer with the currency, joined by a shared ObjectGuid. The database object is
    // local, so it is released before the next command runs.
    auto db = zeltra::MyAppDatabase::openFile(profile + "/databases/tolvamir.db");
    zeltra::BaseObject b;
    b.ObjectGuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    b.StoreId = 100;
    b.Name = name;
    b.BaseObjectTypeId = zeltra::kCustomerOrEmployeeKind;
    // The pending state is what makes the upload take the row and status count it under
    // pendingUpload.
    b.TransferStatusId = zeltra::kTransferPending;
    db->baseObjectDao().insertBaseObject(b);
    zeltra::StoreCustomer c;
    c.ObjectGuid = b.ObjectGuid;
    c.StoreId = 100;
    c.CurrencyId = 1;
    db->storeCustomerDao().insertStoreCustomer(c);
}

}  // namespace

// Commands send only what they say: no upload starts behind them. A refused
// record makes the upload fail, and keeps the sign-out from deleting it
// unless --discard is given.
TEST_F(CliTest, UploadRefusalsFailAndLogoutKeepsWhatWaits) {
    ASSERT_EQ(login().exitCode, 0);
    sandbox->adminDelete("received");
    addPendingCustomer(profile.path(), "Nabil Fares");
    // Neither status nor fetch-updates may send the waiting customer, so the sandbox must still
    // have received none afterwards.
    CliRun r = run({"status"});
    ASSERT_EQ(r.exitCode, 0);
    r = run({"fetch-updates"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(sandbox->received("uploads.customer").size(), 0);

    r = run({"upload"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("upload finished: 1 accepted")) << r.err.toStdString();
    // The reverse also holds: an upload does not start a download.
    EXPECT_FALSE(r.err.contains("downloaded")) << r.err.toStdString();
    EXPECT_EQ(sandbox->received("uploads.customer").size(), 1);

    // The local database takes an empty name, so the record is only refused when it is uploaded.
    addPendingCustomer(profile.path(), "");
    r = run({"upload"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("The customer name is required")) << r.err.toStdString();
    // Only the nameless customer is counted; the first one was accepted and no longer waits.
    EXPECT_EQ(status().value("pendingUpload")["BaseObject"].toInt(), 1);

    r = run({"logout"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("1 changes have not reached the server")) << r.err.toStdString();
    EXPECT_TRUE(status().value("user")["signedIn"].toBool());
    // With --discard the same sign-out goes through, although the refused record never reached the
    // server.
    r = run({"logout", "--discard"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(status().value("user")["signedIn"].toBool());
}

// The folder can be missing in three ways: nothing follows, another option follows, or the text
// after the equals sign is empty. In the second case --verbose must not be taken for a folder
// name.
TEST_F(CliTest, ProfileWithoutItsFolderIsBadUsage) {
    for (const QStringList& args :
         {QStringList{"--profile"}, QStringList{"--profile", "--verbose", "status"},
          QStringList{"status", "--profile="}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun r = runRaw(args);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_TRUE(r.err.contains("--profile needs a folder")) << r.err;
    }
}

// A sign-in the server forgot is renewed with the stored credentials; when the
// renewal is refused the command says "sign in again" with its own status, and
// the profile no longer claims to be signed in.
TEST_F(CliTest, ExpiredSignInIsRenewedOrEndsWithStatusThree) {
    ASSERT_EQ(login().exitCode, 0);
    // Only the server forgets the token. The profile still holds it, so the download finds out
    // while it works and has to renew the sign-in by itself.
    ASSERT_TRUE(sandbox->adminPost("tokens/revoke"));
    CliRun r = run({"download"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(status().value("user")["signedIn"].toBool());

    // The renewal above brought a new token, so it must be revoked again before a second renewal
    // is forced.
    ASSERT_TRUE(sandbox->adminPost("tokens/revoke"));
    // A clear value is read as itself: the stored password is now a wrong one.
    sql("UPDATE User SET Password = 'not-the-password'");
    r = run({"download"});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_TRUE(r.err.contains("sign in again")) << r.err;
    // The user is told what to do, not the HTTP status behind it.
    EXPECT_FALSE(r.err.contains("401")) << r.err;
    // The refused sign-in is dropped: the profile no longer says "Signed in".
    EXPECT_FALSE(status().value("user")["signedIn"].toBool());
    r = run({"status"});
    EXPECT_TRUE(r.out.contains("has expired or cannot be read; sign in again")) << r.out;
    EXPECT_TRUE(runRaw({"--help"}).out.contains("3 the sign-in has expired"));

    // A new sign-in replaces the spoilt password, and the profile works again.
    ASSERT_EQ(login().exitCode, 0);
    EXPECT_EQ(run({"download"}).exitCode, 0);
}

// The key that protected the saved sign-in is gone: the profile reads as
// signed out with a message, a new sign-in replaces the row, sign-out works,
// and nothing else is lost.
TEST_F(CliTest, LostMasterKeyMeansSignInAgainNotLockedOut) {
    ASSERT_EQ(login().exitCode, 0);
    ASSERT_EQ(run({"download"}).exitCode, 0);
    const QString keyFile = profile.path() + "/master.key";
    // Round 0 recovers by signing in again, round 1 by signing out. Round 0 ends signed in with
    // the products downloaded, so both rounds start from the same state.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // In round 1 this also proves that the new sign-in wrote a new key file.
        ASSERT_TRUE(QFile::remove(keyFile));
        CliRun r = run({"status"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(r.err.contains("cannot be read")) << r.err;
        EXPECT_TRUE(r.err.contains("Sign in again")) << r.err;
        const QJsonObject s = status();
        EXPECT_FALSE(s.value("user")["signedIn"].toBool());
        EXPECT_EQ(s.value("tables")["Product"].toInt(), 60);  // nothing else is lost
        if (round == 0) {
            // A new sign-in replaces the row; the session works again.
            r = login();
            ASSERT_EQ(r.exitCode, 0) << r.err;
            const QJsonObject after = status();
            EXPECT_TRUE(after.value("user")["signedIn"].toBool());
            // Still one row: the new sign-in took the place of the unreadable one instead of
            // adding a second.
            EXPECT_EQ(after.value("tables")["User"].toInt(), 1);
            EXPECT_EQ(run({"download"}).exitCode, 0);
            r = run({"logout"});
            EXPECT_EQ(r.exitCode, 0) << r.err;
            // Prepares round 1, which needs a saved sign-in and products to lose.
            ASSERT_EQ(login().exitCode, 0);
            ASSERT_EQ(run({"download"}).exitCode, 0);
        } else {
            // Signing out needs no readable secret either.
            r = run({"logout"});
            // Unlike a sign-out while offline or with unsent changes, this one must not be
            // refused, or the user would be stuck with a profile that cannot be read.
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(status().value("tables")["Product"].toInt(), 0);
            EXPECT_EQ(login().exitCode, 0);
        }
    }
}

// The owner's scripts read a till's X and Z reports from the local file, with
// no server and nobody signed in.
TEST_F(CliTest, ShiftReportsAreReadFromTheLocalFile) {
    {
        // No command has run on this profile yet, so the test makes the database folder itself.
        ASSERT_TRUE(QDir().mkpath(profile.path() + "/databases"));
        auto db = zeltra::MyAppDatabase::openFile(profile.path() + "/databases/tolvamir.db");
        zeltra::Shifts shifts(*db);
        // Records a sale paid wholly in cash, with the total and the cash taken both equal in
        // minor units. When sent is true it is also marked as accepted under a made-up server id,
        // for example 9000 + 1150 = 10150; otherwise it stays pending.
        auto sell = [&](std::int64_t currency, std::int64_t total, bool sent) {
            zeltra::PointOfSaleInvoice invoice;
            invoice.ClientSideGuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            invoice.PointOfSaleId = 40;
            invoice.CurrencyId = currency;
            zeltra::ShiftSaleEntry facts;
            facts.currencyId = currency;
            facts.totalMinor = facts.cashInMinor = total;
            zeltra::SaleJournal journal(*db);
            journal.record(invoice, {}, "2026-12-18T09:00:00Z", {}, facts);
            if (sent) journal.accept(invoice.ClientSideGuid, 9000 + total);
        };
        // Salma's shift starts with 1000 in currency 1 and takes 1150, so 2150 should be in the
        // drawer. It is closed with 2100 counted, which leaves a difference of -50.
        const auto first = shifts.open(40, 7, 5, "Salma", {{1, 1000}}, "2026-12-18T06:00:00Z");
        sell(1, 1150, true);
        shifts.close(first.id, {{1, {2100, "a note short"}}}, 5, "Salma", "2026-12-18T14:00:00Z");
        // Opened only after the first shift is closed, and left open, so that it gives an X
        // report. It starts with two currencies, and the unsent sale touches only the second.
        shifts.open(40, 7, 6, "Omar", {{1, 500}, {2, 20}}, "2026-12-18T14:05:00Z");
        sell(2, 300, false);
    }
    CliRun r = run({"shift", "x", "--point-of-sale", "40", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QJsonObject x = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(x["openedByName"].toString(), "Omar");
    const QJsonArray currencies = x["currencies"].toArray();
    ASSERT_EQ(currencies.size(), 2);
    // The entry at index 1 is currency 2: 20 at opening plus the sale of 300. An unsent sale
    // counts towards the expected cash and is also reported as pending.
    EXPECT_EQ(currencies[1].toObject()["expected"].toInteger(), 320);
    EXPECT_EQ(currencies[1].toObject()["pendingCount"].toInteger(), 1);
    EXPECT_EQ(x["unsettled"].toArray().size(), 1);

    r = run({"shift", "list", "--point-of-sale", "40"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The list shows the -50 minor units with two decimals, as -0.50.
    EXPECT_TRUE(r.out.startsWith("Z 1  2026-12-18T06:00:00Z - 2026-12-18T14:00:00Z  Salma  difference -0.50"))
        << r.out;

    r = run({"shift", "z", "--point-of-sale", "40", "--number", "1", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QJsonObject z = QJsonDocument::fromJson(r.out.toUtf8()).object();
    const QJsonObject rial = z["currencies"].toArray()[0].toObject();
    EXPECT_EQ(rial["counted"].toInteger(), 2100);
    // Counted minus expected, 2100 - 2150, so a shortage is negative.
    EXPECT_EQ(rial["difference"].toInteger(), -50);
    EXPECT_EQ(rial["note"].toString(), "a note short");

    // Omar's shift is still open, so only one Z report exists.
    r = run({"shift", "z", "--point-of-sale", "40", "--number", "2"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("no Z report 2")) << r.err;
    // Both shifts belong to point of sale 40; an open shift there must not answer for 41.
    r = run({"shift", "x", "--point-of-sale", "41"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("no shift is open")) << r.err;
}
