// zeltra-sync killed with SIGKILL while it works (early, in the middle, late),
// then run again: the database file stays sound, the second run completes,
// and nothing is written twice, locally or on the server.

#include "CliRun.h"
#include "Outcome.h"
#include "Sandbox.h"
#include "sync/SyncProcessEvent.h"
#include "db/MyAppDatabase.h"
#include "db/Sqlite.h"
#include "foundation/Profile.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>


using namespace zeltra;
using namespace zeltra::test;

namespace {

// One profile folder of zeltra-sync pointed at the sandbox.
class CliProfile {
public:
    explicit CliProfile(const QString& base) {
        QFile ini(dir_.path() + "/zeltra.ini");
        if (ini.open(QIODevice::WriteOnly))
            ini.write(QStringLiteral("[servers]\nerp=%1\nidentity=%1\ntimeoutMs=20000\n"
                                     "[secrets]\nuseKeyring=false\n")
                          .arg(base)
                          .toUtf8());
    }
    QString path() const { return dir_.path(); }
    QString database() const { return dir_.path() + "/databases/tolvamir.db"; }

    void start(QProcess& p, const QStringList& args) const {
        startCli(p, QStringList{"--profile", path()} + args);
    }
    CliRun run(const QStringList& args, const QByteArray& input = {}) const {
        return runCli(QStringList{"--profile", path()} + args, input, 300000);
    }
    bool login() const {
        const CliRun r =
            run({"login", "--email", "owner@zeltra.test", "--password-stdin"}, "owner123\n");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.exitCode == 0;
    }
    // Rows per table, from `status --json`.
    std::map<QString, int> tables() const {
        const CliRun r = run({"status", "--json"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::map<QString, int> out;
        const QJsonObject t =
            QJsonDocument::fromJson(r.out.toUtf8()).object().value("tables").toObject();
        for (auto it = t.begin(); it != t.end(); ++it) out[it.key()] = it.value().toInt();
        return out;
    }
    // The database file's own check, and rows that share a key that should be unique.
    void expectSound() const {
        Connection db(database());
        EXPECT_EQ(db.queryInt("SELECT COUNT(*) FROM pragma_integrity_check "
                              "WHERE integrity_check <> 'ok'"),
                  0);
        for (const char* table : {"Product", "StoreProductMapping", "BaseObject"})
            EXPECT_EQ(db.queryInt(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT ObjectGuid) "
                                                 "FROM `%1`")
                                      .arg(QLatin1String(table))),
                      0)
                << table;
    }

private:
    QTemporaryDir dir_;
};

class CliKill : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sandbox = new Sandbox;
        // 300 products per store: 15 product pages for each of the two stores.
        ASSERT_TRUE(sandbox->start({"--stores", "2", "--products", "300", "--customers", "5"}));
    }
    static void TearDownTestSuite() {
        delete sandbox;
        sandbox = nullptr;
    }
    void SetUp() override { sandbox->adminDelete("faults"); }

    // Requests a sandbox logged for a path.
    static int seen(const QString& path, Sandbox* server = sandbox) {
        int n = 0;
        for (const auto& v : server->requestLog())
            if (v.toObject().value("path").toString() == path) ++n;
        return n;
    }

    // Starts the command, waits until `reached` holds, then kills it with
    // SIGKILL; false when the command ended before that.
    static bool killWhen(const CliProfile& profile, const QStringList& args,
                         const std::function<bool()>& reached) {
        QProcess p;
        profile.start(p, args);
        if (!p.waitForStarted(10000)) return false;
        p.closeWriteChannel();
        const bool hit = spinUntil(
            [&] { return p.state() != QProcess::Running || reached(); }, 120000);
        const bool running = p.state() == QProcess::Running;
        p.kill();  // SIGKILL
        p.waitForFinished(10000);
        return hit && running;
    }

    static inline Sandbox* sandbox = nullptr;
};

}  // namespace

TEST_F(CliKill, KilledDownloadLeavesASoundFileAndTheNextRunCompletesIt) {
    // What a clean single run leaves.
    const CliProfile reference(sandbox->base());
    ASSERT_TRUE(reference.login());
    ASSERT_EQ(reference.run({"download"}).exitCode, 0);
    const auto expected = reference.tables();
    ASSERT_EQ(expected.at("Product"), 600);

    const struct {
        const char* what;
        const char* path;
        int count;  // kill once the sandbox has seen this many requests of path
    } points[] = {
        {"early: the stores asked", "/api/DownloadData/GetStores", 1},
        {"middle: the first store's products", "/api/DownloadData/GetProducts", 8},
        {"late: the second store's products", "/api/DownloadData/GetProducts", 26},
        {"after the products", "/api/DownloadData/GetCountries", 1},
    };
    for (const auto& point : points) {
        SCOPED_TRACE(point.what);
        const CliProfile profile(sandbox->base());
        ASSERT_TRUE(profile.login());
        sandbox->adminDelete("requests");
        // Slow answers, so that the kill lands while the pass works.
        ASSERT_TRUE(sandbox->fault(
            {{"path", "/api/DownloadData/*"}, {"delayMs", 40}, {"count", 0}}));
        ASSERT_TRUE(killWhen(profile, {"download"},
                             [&] { return seen(point.path) >= point.count; }))
            << "the download ended before the kill";
        sandbox->adminDelete("faults");
        profile.expectSound();

        const CliRun again = profile.run({"download"});
        ASSERT_EQ(again.exitCode, 0) << again.err;
        profile.expectSound();
        EXPECT_EQ(profile.tables(), expected);
    }
}

// Product pages are written a batch to a transaction while the next ones are
// fetched. Killed after whole batches were written, the file holds exactly
// the pages before its saved place, and the next run asks from that page on.
TEST_F(CliKill, KilledAfterWholeBatchesOfProductPagesResumesAtTheSavedPage) {
    // Pages of 100: a loaded machine gets through the pages before the kill
    // in a fifth of the requests pages of 20 would take.
    constexpr int kPageSize = 100;
    constexpr int kPagesPerBatch = int(SyncProcessEvent::kMappingsPerBatch / kPageSize);
    // Two batches and a half of full pages, then the empty last one.
    constexpr int kFullPages = kPagesPerBatch * 5 / 2;
    Sandbox big;
    ASSERT_TRUE(big.start({"--stores", "1", "--products", QString::number(kFullPages * kPageSize),
                           "--customers", "5", "--page-size", QString::number(kPageSize)}));
    const CliProfile profile(big.base());
    ASSERT_TRUE(profile.login());
    // The answer to the page after one batch and 3/5 is held back, so the
    // download cannot end before the kill however fast it runs. The kill
    // comes as soon as the first batch is in the file; this process reads the
    // file meanwhile, as another program on the machine may (which once made
    // the download's batches vanish: see the database's lock test).
    const int heldPage = kPagesPerBatch * 8 / 5;
    const QString products = QStringLiteral("/api/DownloadData/GetProducts");
    ASSERT_TRUE(big.fault({{"path", products},
                           {"query", QStringLiteral("pageIndex=%1").arg(heldPage)},
                           {"delayMs", 120000},
                           {"count", 1}}));
    ASSERT_TRUE(big.fault({{"path", products}, {"delayMs", 10}, {"count", 0}}));
    // What the last look saw, for the message when the kill never came.
    std::int64_t keptPage = -1;
    QString unread;
    const auto firstBatchKept = [&] {
        if (!QFile::exists(profile.database())) return false;
        try {
            Connection db(profile.database());
            keptPage = db.queryInt("SELECT LastProductsPage FROM User WHERE UserId = 501");
            return keptPage >= kPagesPerBatch;
        } catch (const std::exception& e) {
            unread = QString::fromUtf8(e.what());
            return false;  // the file is being written: asked again
        }
    };
    ASSERT_TRUE(killWhen(profile, {"download"}, firstBatchKept))
        << "the download ended, or never kept its first batch, before the kill: "
        << seen(products, &big) << " product pages asked, saved place " << keptPage
        << ", last read refused: " << unread.toStdString();
    big.adminDelete("faults");
    profile.expectSound();

    std::int64_t savedPage = 0;
    {
        Connection db(profile.database());
        savedPage = db.queryInt("SELECT LastProductsPage FROM User WHERE UserId = 501");
        EXPECT_EQ(db.queryInt("SELECT LastProductsStoreId FROM User WHERE UserId = 501"), 100);
        EXPECT_GE(savedPage, kPagesPerBatch);
        EXPECT_EQ(savedPage % kPagesPerBatch, 0);
        EXPECT_EQ(db.queryInt("SELECT COUNT(*) FROM Product"), savedPage * kPageSize);
        EXPECT_EQ(db.queryInt("SELECT COUNT(*) FROM StoreProductMapping"), savedPage * kPageSize);
    }

    big.adminDelete("requests");
    const CliRun again = profile.run({"download"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    profile.expectSound();
    int first = -1;
    for (const auto& v : big.requestLog()) {
        const QJsonObject r = v.toObject();
        if (r.value("path").toString() != products) continue;
        first = QUrlQuery(r.value("query").toString()).queryItemValue("pageIndex").toInt();
        break;
    }
    EXPECT_EQ(first, savedPage);
    EXPECT_EQ(seen(products, &big), kFullPages + 1 - savedPage);
    EXPECT_EQ(profile.tables().at("Product"), kFullPages * kPageSize);
}

TEST_F(CliKill, KilledUploadSendsEveryRecordOnceTheSecondRunEnds) {
    const CliProfile profile(sandbox->base());
    ASSERT_TRUE(profile.login());
    ASSERT_EQ(profile.run({"download"}).exitCode, 0);

    // New customers made offline, waiting for the upload.
    QStringList names;
    {
        Profile::init(profile.path());
        auto db = MyAppDatabase::open();
        for (int i = 1; i <= 12; ++i) {
            BaseObject b = BaseObject::createEmpty(kCustomerOrEmployeeKind);
            b.StoreId = 100;
            b.Name = QStringLiteral("Killed Upload %1").arg(i, 2, 10, QLatin1Char('0'));
            b.TransferStatusId = kTransferPending;
            db->baseObjectDao().insertBaseObject(b);
            StoreCustomer c = StoreCustomer::createEmpty();
            c.ObjectGuid = b.ObjectGuid;
            c.StoreId = 100;
            c.CurrencyId = 1;
            db->storeCustomerDao().insertStoreCustomer(c);
            names << b.Name;
        }
        db.reset();
        Profile::init();
    }
    sandbox->adminDelete("received");
    const auto customers = [] { return sandbox->received("uploads.customer"); };
    ASSERT_TRUE(sandbox->fault(
        {{"method", "POST"}, {"path", "/api/UploadData/*"}, {"delayMs", 250}, {"count", 0}}));
    ASSERT_TRUE(killWhen(profile, {"upload"}, [&] { return customers().size() >= 4; }))
        << "the upload ended before the kill";
    sandbox->adminDelete("faults");
    profile.expectSound();

    const CliRun again = profile.run({"upload"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    profile.expectSound();

    // Every record arrived, and the server made each of them once.
    std::map<QString, std::set<qint64>> idsByName;
    for (const auto& v : customers()) {
        const QJsonObject entry = v.toObject();
        const QString name =
            entry["body"]["Data"]["baseObjectModel"]["Name"].toString();
        idsByName[name].insert(entry["answer"]["Id"].toInteger());
    }
    for (const QString& name : names) {
        SCOPED_TRACE(name);
        ASSERT_EQ(idsByName.count(name), 1u) << "never arrived";
        // The record in flight when the program was killed is sent again by the
        // second run (its row was not yet marked as sent); the server must not
        // make a second customer of it. Expected to fail until the server
        // recognises a repeated upload by its ObjectGuid.
        EXPECT_EQ(idsByName[name].size(), 1u)
            << "DUPLICATE ON THE SERVER: the repeated upload of one new record made "
            << idsByName[name].size() << " customers";
    }
    // Nothing waits for upload any more.
    Connection db(profile.database());
    EXPECT_EQ(db.queryInt("SELECT COUNT(*) FROM BaseObject WHERE TransferStatusId = 0"), 0);
}
