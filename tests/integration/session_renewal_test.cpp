// A sign-in the ERP server no longer accepts (its tokens revoked): the ERP
// client renews it once with the stored credentials and repeats the request;
// when the renewal is refused the pass ends with "sign in again" and the
// stored sign-in is dropped.

#include "sync_fixture.h"

#include <QJsonArray>

using namespace zeltra;
using namespace zeltra::test;

ZELTRA_SYNC_WORLD();

namespace {

// The ERP requests the sandbox refused with 401.
int refusedRequests(SyncWorld& w) {
    int n = 0;
    for (const auto& v : w.sandbox.requestLog()) {
        const QJsonObject r = v.toObject();
        if (r.value("path").toString().startsWith("/api/") && r.value("status").toInt() == 401)
            ++n;
    }
    return n;
}

}  // namespace

class RenewalTest : public ::testing::Test {
protected:
    SyncWorld& w = SyncWorld::get();

    // A fresh session whose token the server then forgets.
    void revokedSession() {
        w.freshSession({{"stores", 1}, {"products", 45}});
        ASSERT_TRUE(w.sandbox.adminPost(QStringLiteral("tokens/revoke")));
        w.sandbox.adminDelete(QStringLiteral("received"));
        w.sandbox.adminDelete(QStringLiteral("requests"));
    }
};

TEST_F(RenewalTest, RevokedTokenIsRenewedOnceAndEveryCallerGoesOn) {
    revokedSession();
    const QString before = currentUser().Token;

    const DownloadRun run = w.download();
    ASSERT_TRUE(run.succeeded()) << run.last().failureText();
    EXPECT_EQ(w.count("Product"), 45);
    // One renewal for the whole pass: the first refused request renews, the
    // later ones of the same client carry the new token.
    EXPECT_EQ(w.sandbox.received(QStringLiteral("logins")).size(), 1);
    EXPECT_EQ(refusedRequests(w), 1);
    EXPECT_NE(currentUser().Token, before);
    EXPECT_FALSE(SessionRenewal::signInNeeded());

    // A POST is repeated with its body; the renewed token is the stored one,
    // so a restart goes on without signing in again.
    ASSERT_TRUE(w.sandbox.adminPost(QStringLiteral("tokens/revoke")));
    const auto device = must(Constants::apiClient()->registerDevice(
        {currentUser().UserId, currentUser().StoreId, "pc", "renewal-test", "windows", "1", "fp"}));
    EXPECT_GT(device.id, 0);
    EXPECT_EQ(w.sandbox.received(QStringLiteral("logins")).size(), 2);
    w.restart();
    EXPECT_GT(Engine::get<IUserContext>()->userId(), 0);
    w.sandbox.adminDelete(QStringLiteral("requests"));
    ASSERT_TRUE(w.download().succeeded());
    EXPECT_EQ(refusedRequests(w), 0);
    EXPECT_EQ(w.sandbox.received(QStringLiteral("logins")).size(), 2);
}

TEST_F(RenewalTest, RefusedRenewalSaysSignInAgainAndDropsTheStoredSignIn) {
    revokedSession();
    currentUser().Password = QStringLiteral("not-the-password");
    UtilHelper::saveCurrentUser();

    const DownloadRun run = w.download();
    ASSERT_TRUE(run.last().isFailure());
    EXPECT_TRUE(run.last().failureText().contains("sign in again")) << run.last().failureText();
    EXPECT_TRUE(SessionRenewal::signInNeeded());
    // Renewed once, not once per request; nothing was written.
    EXPECT_EQ(w.sandbox.received(QStringLiteral("logins")).size(), 1);
    EXPECT_EQ(refusedRequests(w), 1);
    EXPECT_EQ(w.count("Product"), 0);

    // The refused sign-in is not kept: the next start is signed out, and a
    // new sign-in works again.
    EXPECT_TRUE(currentUser().Token.isEmpty());
    w.restart();
    EXPECT_EQ(Engine::get<IUserContext>()->userId(), 0);
    ASSERT_TRUE(w.signIn());
    ASSERT_TRUE(w.download().succeeded());
    EXPECT_EQ(w.count("Product"), 45);
}

// The repeated request is refused too (the server keeps refusing the new
// token): the same "sign in again", after a single renewal.
TEST_F(RenewalTest, RefusedAgainAfterTheRenewalSaysSignInAgain) {
    w.freshSession({{"stores", 1}, {"products", 45}});
    w.sandbox.adminDelete(QStringLiteral("received"));
    ASSERT_TRUE(
        w.fault({{"path", "/api/DownloadData/GetAccounts"}, {"status", 401}, {"count", 2}}));
    const DownloadRun run = w.download();
    ASSERT_TRUE(run.last().isFailure());
    EXPECT_TRUE(run.last().failureText().contains("sign in again")) << run.last().failureText();
    EXPECT_EQ(w.sandbox.received(QStringLiteral("logins")).size(), 1);
    EXPECT_EQ(w.requests(QStringLiteral("/api/DownloadData/GetAccounts")).size(), 2u);
}
