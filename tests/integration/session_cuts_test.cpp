// Sign-out and sign-in as clean cuts, and screens that go away while their
// work runs, against zeltra-sandbox: what waits for upload is sent or kept,
// a running download stops before the tables are emptied, the session's
// handlers leave with it, the token renewal at start and a sign-in never
// interleave, and a screen freed under a running pass is never touched again
// (the sanitizers see to that).

#include "sync_fixture.h"

#include "sync/ConnectivityService.h"
#include "sync/SyncBloc.h"

#include <QFile>
#include <QJsonArray>

#include <algorithm>

using namespace zeltra;
using namespace zeltra::test;

ZELTRA_SYNC_WORLD();

namespace {

constexpr std::int64_t kStore = 100;

// A customer created on this machine, waiting for upload; an empty name is
// refused by the server.
QString pendingCustomer(SyncWorld& w, const QString& name) {
    BaseObject b = BaseObject::createEmpty(kCustomerOrEmployeeKind);
    b.StoreId = kStore;
    b.Name = name;
    b.TransferStatusId = kTransferPending;
    w.db().baseObjectDao().insertBaseObject(b);
    StoreCustomer c = StoreCustomer::createEmpty();
    c.ObjectGuid = b.ObjectGuid;
    c.StoreId = kStore;
    c.CurrencyId = 1;
    w.db().storeCustomerDao().insertStoreCustomer(c);
    return b.ObjectGuid;
}

std::vector<int> connectivityKeys() {
    return std::dynamic_pointer_cast<ConnectivityService>(Engine::get<IConnectivityService>())
        ->keys();
}

// Subscriptions of the session (the upload on reconnect sits at 500 and up,
// below the hub's 1000).
long sessionKeys() {
    const auto keys = connectivityKeys();
    return std::count_if(keys.begin(), keys.end(), [](int k) { return k >= 500 && k < 1000; });
}

}  // namespace

class SessionCutsTest : public ::testing::Test {
protected:
    SyncWorld& w = SyncWorld::get();
};

TEST_F(SessionCutsTest, SignOutUploadsWhatWaitsFirstAndRefusesWhatIsStillWaiting) {
    // Accepted on the way out.
    w.freshSession({{"stores", 1}, {"products", 5}});
    pendingCustomer(w, "Nabil Fares");
    ASSERT_TRUE(w.signOut());
    EXPECT_EQ(w.sandbox.received("uploads.customer").size(), 1);
    EXPECT_EQ(w.count("BaseObject"), 0);

    // Refused by the server: the sign-out says how many wait and deletes nothing.
    w.freshSession({{"stores", 1}, {"products", 5}});
    const QString guid = pendingCustomer(w, "");
    EXPECT_FALSE(w.signOut());
    ASSERT_FALSE(w.toasts.empty());
    EXPECT_TRUE(w.toasts.back().startsWith("danger: 1 changes have not reached the server"))
        << w.toasts.back();
    EXPECT_EQ(currentUser().UserId, 501);
    EXPECT_TRUE(w.db().baseObjectDao().findBaseObjectByGuid(guid).has_value());
    EXPECT_EQ(w.db().pendingUploads().total(), 1);

    // The user's explicit choice drops them.
    EXPECT_TRUE(w.signOut(true));
    EXPECT_EQ(w.count("BaseObject"), 0);
    EXPECT_EQ(currentUser().UserId, 0);
}

// A download that runs while the user signs out stops at its next wait: after
// the sign-out nothing of the old account is written and nothing more is asked.
TEST_F(SessionCutsTest, SignOutStopsARunningDownload) {
    w.freshSession({{"stores", 1}, {"products", 400}});
    ASSERT_TRUE(
        w.fault({{"path", "/api/DownloadData/GetProducts"}, {"delayMs", 100}, {"count", 0}}));
    SyncBloc screen;
    auto running = settle(screen.download());
    ASSERT_TRUE(
        spinUntil([&] { return w.requests("/api/DownloadData/GetProducts").size() >= 2; }, 20000));

    ASSERT_TRUE(w.signOut());
    const auto asked = w.requests("/api/DownloadData/GetProducts").size();
    EXPECT_EQ(w.count("Product"), 0);
    EXPECT_EQ(w.count("Store"), 0);

    ASSERT_TRUE(QCoro::waitFor(std::move(running)));
    EXPECT_TRUE(screen.state().isFailure());
    EXPECT_EQ(w.count("Product"), 0);
    EXPECT_EQ(w.requests("/api/DownloadData/GetProducts").size(), asked);
    EXPECT_FALSE(SyncProcessEvent::isRunning());
    w.clearFaults();
}

TEST_F(SessionCutsTest, SessionHandlersLeaveWithTheSessionAndComeBackOnce) {
    w.freshSession({{"stores", 1}, {"products", 5}});
    EXPECT_EQ(sessionKeys(), 1);
    ASSERT_TRUE(w.signOut());
    EXPECT_EQ(sessionKeys(), 0);
    // Signed out, the server coming back sends nothing.
    EXPECT_TRUE(must(Engine::get<IConnectivityService>()->checkAndNotify()));
    EXPECT_FALSE(UploadBloc::isRunning());

    ASSERT_TRUE(w.signIn());
    ASSERT_TRUE(w.signOut());
    ASSERT_TRUE(w.signIn());
    EXPECT_EQ(sessionKeys(), 1);
}

// The renewal of an expired token at start and a sign-in typed meanwhile take
// turns: the session that results is the sign-in's, with its own token.
TEST_F(SessionCutsTest, TokenRenewalAtStartAndASignInDoNotInterleave) {
    w.freshSession({{"stores", 1}, {"products", 5}});
    User row = w.db().userDao().findAllUsers().front();
    row.TokenExpiryDate = QStringLiteral("1.1.2000");
    w.db().userDao().updateUser(row);
    // The renewal's answer is slow; the cashier's sign-in is typed meanwhile.
    ASSERT_TRUE(w.fault({{"path", "/api/Outh/Login"}, {"delayMs", 600}}));

    OpenDatabase::close();
    currentUser() = User{};
    Engine::get<IUserContext>()->setUserId(0);
    Engine::get<IUserContext>()->setToken(QString());
    auto restoring = settle(UtilHelper::initialize());
    LoginBloc signIn;
    signIn.changeUserName(QStringLiteral("cashier@zeltra.test"));
    signIn.changePassword(QStringLiteral("cashier123"));
    signIn.changeRememberMe(true);
    auto signingIn = settle(signIn.login());
    ASSERT_TRUE(QCoro::waitFor(std::move(restoring)));
    const auto signedIn = QCoro::waitFor(std::move(signingIn));
    ASSERT_TRUE(signedIn.value.value_or(false)) << signedIn.error;

    const User now = w.db().userDao().findAllUsers().front();
    EXPECT_EQ(now.Email, "cashier@zeltra.test");
    EXPECT_EQ(currentUser().Token, now.Token);
    EXPECT_EQ(Engine::get<IUserContext>()->token(), QLatin1String("Bearer ") + now.Token);
    EXPECT_TRUE(w.download().succeeded());
    w.freshSession();
}

// The database counts as open only once its User rows were read: a file whose
// User table cannot be read leaves it closed, and the next start tries again.
TEST_F(SessionCutsTest, DatabaseIsOpenOnlyOnceTheUserRowWasRead) {
    w.freshSession({{"stores", 1}, {"products", 5}});
    const QString path = w.db().path();
    OpenDatabase::close();
    const QString saved = path + QStringLiteral(".saved");
    QFile::remove(saved);
    ASSERT_TRUE(QFile::copy(path, saved));
    {
        auto broken = MyAppDatabase::openFile(path);
        broken->connection().exec(QStringLiteral("DROP TABLE `User`"));
    }
    currentUser() = User{};
    EXPECT_FALSE(finish(UtilHelper::initialize()));
    EXPECT_FALSE(OpenDatabase::isOpen());

    ASSERT_TRUE(QFile::remove(path));
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    ASSERT_TRUE(QFile::rename(saved, path));
    ASSERT_TRUE(finish(UtilHelper::initialize()));
    EXPECT_TRUE(OpenDatabase::isOpen());
    EXPECT_EQ(currentUser().UserId, 501);
}

// A server that was down is checked again every few seconds; when it answers,
// the subscribers hear of it without any change of the network.
TEST_F(SessionCutsTest, UnreachableServerIsCheckedAgainUntilItAnswers) {
    ConnectivityService service(w.sandbox.base() + QStringLiteral("/ERP"), 2000, 50, 200);
    std::vector<bool> heard;
    service.onChange(1, [&heard](bool reachable) -> QCoro::Task<void> {
        heard.push_back(reachable);
        co_return;
    });
    ASSERT_TRUE(w.fault({{"path", "/ERP"}, {"status", 503}, {"count", 0}}));
    EXPECT_FALSE(must(service.checkAndNotify()));
    EXPECT_GT(service.nextRetryMs(), 0);
    // Rechecks that find it still down tell nobody again.
    ASSERT_TRUE(spinUntil([&] { return w.requests("/ERP").size() >= 4; }, 10000));
    EXPECT_EQ(heard, std::vector<bool>{false});

    w.clearFaults();
    ASSERT_TRUE(spinUntil([&] { return heard.size() == 2; }, 10000));
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_TRUE(service.isReachable());
    EXPECT_EQ(service.nextRetryMs(), 0);
}

// The sign-out checks the server again instead of trusting an old answer.
TEST_F(SessionCutsTest, SignOutAsksTheServerAgainBeforeRefusing) {
    w.freshSession({{"stores", 1}, {"products", 5}});
    ASSERT_TRUE(w.fault({{"path", "/ERP"}, {"status", 503}}));
    EXPECT_FALSE(must(Engine::get<IConnectivityService>()->checkAndNotify()));
    ASSERT_TRUE(w.signOut());
    EXPECT_EQ(currentUser().UserId, 0);
}

// Screens freed while their work runs: the work goes on or stops cleanly,
// and never writes into the freed screen.
TEST_F(SessionCutsTest, ScreensFreedWhileTheirWorkRuns) {
    // The sync screen during a download: the download completes.
    w.freshSession({{"stores", 1}, {"products", 60}});
    ASSERT_TRUE(w.fault({{"path", "/api/DownloadData/GetCustomers"}, {"delayMs", 200}}));
    auto* sync = new SyncBloc;
    auto downloading = settle(sync->download());
    delete sync;
    ASSERT_TRUE(QCoro::waitFor(std::move(downloading)));
    EXPECT_EQ(w.count("Product"), 60);

    // The settings screen during an upload: the record is still sent and marked.
    const QString guid = pendingCustomer(w, "Rana Ali");
    ASSERT_TRUE(w.fault({{"path", "/api/UploadData/uploadCustomer"}, {"delayMs", 200}}));
    auto* upload = new UploadBloc;
    auto uploading = settle(upload->uploadData());
    delete upload;
    ASSERT_TRUE(QCoro::waitFor(std::move(uploading)));
    EXPECT_EQ(w.db().baseObjectDao().findBaseObjectByGuid(guid)->TransferStatusId, kTransferDone);

    // Back on the sign-in screen before the answer: nothing is signed in.
    ASSERT_TRUE(w.signOut());
    ASSERT_TRUE(w.fault({{"path", "/api/Outh/Login"}, {"delayMs", 200}}));
    auto* login = new LoginBloc;
    login->changeUserName(QStringLiteral("owner@zeltra.test"));
    login->changePassword(QStringLiteral("owner123"));
    auto signingIn = settle(login->login());
    delete login;
    const auto outcome = QCoro::waitFor(std::move(signingIn));
    EXPECT_FALSE(outcome.value.value_or(true));
    EXPECT_FALSE(LoginBloc::isSigningIn());
    EXPECT_EQ(currentUser().UserId, 0);
    EXPECT_EQ(Engine::get<IUserContext>()->userId(), 0);
    ASSERT_TRUE(w.signIn());
}
