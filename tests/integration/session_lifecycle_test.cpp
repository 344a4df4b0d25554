// Sign-in, session restore with token renewal, sign-out and password change
// against zeltra-sandbox, through the same objects as the screens.

#include "sync_fixture.h"

#include "i18n/Messages.h"

#include <QDate>
#include <QJsonArray>

#include <sqlite3.h>

using namespace zeltra;
using namespace zeltra::test;

// The tests act on one SyncWorld and check the outcome from both ends: the User row and
// IUserContext on the client, and what the sandbox recorded on the server. A test first brings the
// world to a known state with freshSession() or firstStart(), then edits the row or sets a fault,
// and acts. Where requests are counted, the record is usually deleted just before the step, so
// that the setup's own sign-in is not counted. Tests that leave the session signed out or damaged
// sign in again at their end.
ZELTRA_SYNC_WORLD();

namespace {

// Reads the column with plain SQL instead of through userDao(), because the DAO hands back
// credentials in readable form and would hide how they are stored. The column name is joined into
// the text since SQLite cannot bind identifiers; callers pass literals.
QString rawUserColumn(SyncWorld& w, const char* column) {
    sqlite3_stmt* s = nullptr;
    const QByteArray sql = QByteArray("SELECT ") + column + " FROM User";
    sqlite3_prepare_v2(w.db().connection().handle(), sql.constData(), -1, &s, nullptr);
    // Stays empty when the table has no row, and a NULL column also gives an empty string, so an
    // empty result does not tell these cases apart.
    QString out;
    if (sqlite3_step(s) == SQLITE_ROW)
        out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    // Finalizing frees the text SQLite returned, so it must come after the copy into the QString.
    sqlite3_finalize(s);
    return out;
}

std::size_t loginRequests(SyncWorld& w) {
    return w.requests("/api/Outh/Login", "POST").size();
}

// Needs a User row, as front() on an empty list is undefined. The tests restart the world
// afterwards, so that the session restore reads the changed date.
void setExpiry(SyncWorld& w, const QString& text) {
    User u = w.db().userDao().findAllUsers().front();
    u.TokenExpiryDate = text;
    w.db().userDao().updateUser(u);
}

}  // namespace

class SessionTest : public ::testing::Test {
protected:
    SyncWorld& w = SyncWorld::get();
};

// From the first start of the program, whose session restore writes the
// blank row with Id 0.
class FirstStartTest : public SessionTest {
protected:
    void SetUp() override { w.firstStart(); }
};

TEST_F(FirstStartTest, EverySignInAndSignOutLeavesExactlyOneUserRow) {
    auto users = w.db().userDao().findAllUsers();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].Id, 0);
    EXPECT_EQ(Engine::get<IUserContext>()->userId(), 0);

    // Id and UserId are different numbers: the owner has row Id 1 and UserId 501.
    // IUserContext::userId() gives the Id, while currentUser().UserId gives the other, so the two
    // must not be compared with each other.
    const struct {
        const char* email;
        const char* password;
        std::int64_t id, userId;
    } people[] = {{"cashier@zeltra.test", "cashier123", 2, 502},
                  {"owner@zeltra.test", "owner123", 1, 501},
                  {"owner@zeltra.test", "owner123", 1, 501}};  // again, without signing out
    for (std::size_t i = 0; i < std::size(people); ++i) {
        const auto& p = people[i];
        SCOPED_TRACE(p.email);
        // Nobody is signed in at i = 0, so there is nothing to sign out. At i = 1 the cashier is
        // signed out first. At i = 2 the owner is still signed in, and the new sign-in must
        // replace the row instead of adding one.
        if (i != 2 && currentUser().UserId != 0) {
            ASSERT_TRUE(w.signOut());
        }
        if (i == 1) {
            users = w.db().userDao().findAllUsers();
            ASSERT_EQ(users.size(), 1u);
            EXPECT_EQ(users[0].Id, 1);  // the blank user of the sign-out
            EXPECT_EQ(users[0].UserId, 0);
        }
        ASSERT_TRUE(w.signIn(p.email, p.password));
        users = w.db().userDao().findAllUsers();
        ASSERT_EQ(users.size(), 1u);
        const User& u = users[0];
        EXPECT_EQ(u.Id, p.id);
        EXPECT_EQ(u.UserId, p.userId);
        EXPECT_EQ(u.LangId, 1);
        // The row holds the bare token; the context adds the "Bearer " prefix used in the
        // Authorization header.
        EXPECT_EQ(QLatin1String("Bearer ") + u.Token, Engine::get<IUserContext>()->token());
        EXPECT_TRUE(UtilHelper::parseExpiryDate(u.TokenExpiryDate).has_value())
            << u.TokenExpiryDate.toStdString();
        // The stored Password is a secret starting with "us-", not the password typed at sign-in.
        // The DAO returns it readable, while the raw column checked below starts with "zs1:".
        EXPECT_TRUE(u.Password.startsWith(QLatin1String("us-")));
        EXPECT_FALSE(u.DeviceToken.isEmpty());
        EXPECT_GT(u.DeviceId, 0);
        EXPECT_EQ(Engine::get<IUserContext>()->userId(), p.id);
        // The credentials are kept protected at rest, never in clear.
        for (const char* column : {"Password", "Token", "DeviceToken"})
            EXPECT_TRUE(rawUserColumn(w, column).startsWith(QLatin1String("zs1:"))) << column;
    }
}

TEST_F(SessionTest, RefusedSignInStoresNothing) {
    w.freshSession();
    ASSERT_TRUE(w.signOut());
    const struct {
        const char* email;
        const char* password;
        // An empty email or password is caught before any request is sent; a wrong password or
        // unknown email takes one login request to be refused.
        bool reachesServer;
        QString snack;  // empty: the server's message
    } cases[] = {{"owner@zeltra.test", "wrong", true, {}},
                 {"nobody@zeltra.test", "owner123", true, {}},
                 {"owner@zeltra.test", "", false, Messages::text("signInFieldsMissing")},
                 {"", "owner123", false, Messages::text("signInFieldsMissing")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.email) + "/" + c.password);
        // Cleared in each case, so the login count below is 0 or 1 for this attempt alone.
        w.sandbox.adminDelete("requests");
        QString snack;
        EXPECT_FALSE(w.signIn(c.email, c.password, &snack));
        EXPECT_EQ(loginRequests(w), c.reachesServer ? 1u : 0u);
        if (!c.snack.isEmpty()) {
            EXPECT_EQ(snack, c.snack);
        } else {
            EXPECT_FALSE(snack.isEmpty());
        }
        EXPECT_EQ(Engine::get<IUserContext>()->userId(), 0);
        const auto users = w.db().userDao().findAllUsers();
        ASSERT_EQ(users.size(), 1u);
        // The blank row left by the sign-out must survive the refusal, neither filled in nor
        // joined by a second row.
        EXPECT_EQ(users[0].UserId, 0);
        EXPECT_TRUE(w.requests("/api/Sync/RegisterSyncDevice", "POST").empty());
    }
    // Also shows that the four refusals do not block a later valid sign-in.
    ASSERT_TRUE(w.signIn());
}

TEST_F(SessionTest, SecondSignInWhileOneRunsIsIgnored) {
    w.freshSession();
    ASSERT_TRUE(w.signOut());
    // Drops the login made by freshSession(), so the final count of 1 stands for the delayed
    // sign-in only.
    w.sandbox.adminDelete("received");
    // The 300 ms delay keeps the first login waiting for its answer while the second one is tried.
    ASSERT_TRUE(w.fault({{"path", "/api/Outh/Login"}, {"delayMs", 300}}));
    LoginBloc first;
    first.changeUserName("owner@zeltra.test");
    first.changePassword("owner123");
    auto running = settle(first.login());
    EXPECT_FALSE(w.signIn());
    const auto done = QCoro::waitFor(std::move(running));
    // Two separate checks: done says that the task finished, and *done.value is the result of the
    // login itself.
    ASSERT_TRUE(done);
    EXPECT_TRUE(*done.value);
    EXPECT_EQ(w.db().userDao().findAllUsers().size(), 1u);
    EXPECT_EQ(w.sandbox.received("logins").size(), 1);
}

TEST_F(SessionTest, SecondSignOutWhileOneRunsIsRefused) {
    w.freshSession({{"stores", 1}, {"products", 5}});
    // Sign-out is refused while the server is unreachable, so reachability is established first.
    // Otherwise the refusal of the second call could have that cause instead of the sign-out
    // already running.
    ASSERT_TRUE(must(Engine::get<IConnectivityService>()->checkAndNotify()));
    ASSERT_TRUE(w.fault({{"path", "/api/Sync/DeleteRegisterDevice"}, {"delayMs", 300}}));
    auto first = settle(UtilHelper::logout());
    EXPECT_FALSE(must(UtilHelper::logout()));
    const auto done = QCoro::waitFor(std::move(first));
    ASSERT_TRUE(done);
    EXPECT_TRUE(*done.value);
    EXPECT_EQ(w.sandbox.received("deviceDeletions").size(), 1);
    const auto users = w.db().userDao().findAllUsers();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].UserId, 0);
    EXPECT_EQ(w.count("Product"), 0);
    ASSERT_TRUE(w.signIn());
}

// The sign-out needs the server: unreachable, it deletes nothing and says why.
TEST_F(SessionTest, SignOutIsRefusedWhileTheServerIsUnreachable) {
    for (const bool stopServer : {false, true}) {
        SCOPED_TRACE(stopServer ? "server stopped" : "reachability check answered 503");
        w.freshSession({{"stores", 1}, {"products", 10}});
        ASSERT_TRUE(w.download().succeeded());
        const std::int64_t products = w.count("Product");
        if (stopServer) {
            w.sandbox.stop();
        } else {
            // Only the reachability path fails here; the device deletion endpoint has no fault.
            // That it still receives nothing shows that the check comes before the deletion.
            ASSERT_TRUE(w.fault({{"path", "/ERP"}, {"status", 503}, {"count", 0}}));
        }

        EXPECT_FALSE(w.signOut());
        EXPECT_FALSE(Engine::get<IConnectivityService>()->isReachable());
        ASSERT_FALSE(w.toasts.empty());
        EXPECT_EQ(w.toasts.back(), "danger: Can't logout while the device is offline");
        EXPECT_EQ(w.count("Product"), products);
        EXPECT_EQ(currentUser().UserId, 501);
        EXPECT_EQ(w.db().userDao().findAllUsers().front().UserId, 501);
        EXPECT_EQ(Engine::get<IUserContext>()->userId(), 1);

        if (stopServer) {
            ASSERT_TRUE(w.sandbox.restart());
        } else {
            // Checked only where the sandbox kept running, since its record then covers the
            // sign-out attempt.
            EXPECT_TRUE(w.sandbox.received("deviceDeletions").isEmpty());
            w.clearFaults();
        }
    }
    // A restarted sandbox has forgotten the session: sign in afresh.
    w.freshSession();
}

// At start an expiry date that has passed (day.month.year, midnight local
// time) signs in again with the stored secret and keeps the new token.
TEST_F(SessionTest, ExpiredTokenIsRenewedAtStart) {
    const QDate today = QDate::currentDate();
    // Writes day and month without leading zeros, so 5 March 2031 becomes "5.3.2031".
    auto dmy = [](QDate d) {
        return QStringLiteral("%1.%2.%3").arg(d.day()).arg(d.month()).arg(d.year());
    };
    // Today counts as expired because its midnight has already passed; tomorrow does not. An empty
    // or unreadable text, such as "31-12-2000" with dashes, does not trigger a renewal even if the
    // date it seems to name is long past.
    const struct {
        QString expiry;
        bool renewed;
    } cases[] = {{"1.1.2000", true}, {dmy(today), true},    {dmy(today.addDays(1)), false},
                 {"", false},        {"31-12-2000", false}, {"a.b.c", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expiry.toStdString());
        w.freshSession({{"stores", 1}, {"products", 5}});
        setExpiry(w, c.expiry);
        const QString oldToken = currentUser().Token;
        w.sandbox.adminDelete("requests");
        w.restart();

        EXPECT_EQ(loginRequests(w), c.renewed ? 1u : 0u);
        const User row = w.db().userDao().findAllUsers().front();
        EXPECT_EQ(Engine::get<IUserContext>()->userId(), 1);
        EXPECT_EQ(Engine::get<IStoreContext>()->storeId(), 100);
        if (c.renewed) {
            EXPECT_NE(row.Token, oldToken);
            EXPECT_FALSE(row.Token.isEmpty());
            // Must be later than today: a date equal to today would count as expired and be
            // renewed again at the next start.
            EXPECT_GT(*UtilHelper::parseExpiryDate(row.TokenExpiryDate), today);
            EXPECT_EQ(w.sandbox.received("logins").last().toObject().value("Email").toString(),
                      "owner@zeltra.test");
        } else {
            EXPECT_EQ(row.Token, oldToken);
            // The text is kept exactly as it was, even when it cannot be read as a date.
            EXPECT_EQ(row.TokenExpiryDate, c.expiry);
        }
        // The running session uses the token of the row.
        EXPECT_EQ(Engine::get<IUserContext>()->token(), QLatin1String("Bearer ") + row.Token);
        ASSERT_TRUE(w.download().succeeded());
    }
}

TEST_F(SessionTest, RefusedRenewalLeavesASessionWithoutToken) {
    w.freshSession({{"stores", 1}, {"products", 5}});
    setExpiry(w, "1.1.2000");
    // The login answer is replaced by a refusal in the body: IsAuthenticated is false, and the
    // token and secret are null.
    ASSERT_TRUE(w.fault({{"path", "/api/Outh/Login"},
                         {"body", QJsonObject{{"Id", 0},
                                              {"Token", QJsonValue::Null},
                                              {"ExpiresOn", QJsonValue::Null},
                                              {"ExpiresDate", QJsonValue::Null},
                                              {"Message", "Invalid credentials"},
                                              {"IsAuthenticated", false},
                                              {"Email", QJsonValue::Null},
                                              {"Name", QJsonValue::Null},
                                              {"UserSecret", QJsonValue::Null}}}}));
    w.restart();
    EXPECT_TRUE(w.db().userDao().findAllUsers().front().Token.isEmpty());
    // The first restart tries the renewal and leaves the row with an empty token. The second
    // starts from that row and restores no session, so userId() is 0.
    w.restart();
    EXPECT_EQ(Engine::get<IUserContext>()->userId(), 0);
    EXPECT_EQ(currentUser().UserId, 501);  // the row is kept; only the session is gone
    w.freshSession();
}

// "Remember me" left unticked: the session works while the program runs,
// but neither the secret nor the token reaches the file, so the next start
// asks to sign in; and the token that expires is not renewed. Ticked, the
// next start restores the session.
TEST_F(SessionTest, RememberMeDecidesWhetherTheNextStartIsSignedIn) {
    for (const bool remember : {false, true}) {
        SCOPED_TRACE(remember ? "remembered" : "not remembered");
        w.freshSession({{"stores", 1}, {"products", 5}});
        // freshSession() leaves the owner signed in, so sign out first to make the remember choice
        // apply to a new sign-in.
        ASSERT_TRUE(w.signOut());
        ASSERT_TRUE(w.signIn("owner@zeltra.test", "owner123", nullptr, remember));
        EXPECT_EQ(Engine::get<IUserContext>()->userId(), 1);
        EXPECT_TRUE(w.download().succeeded());
        const User row = w.db().userDao().findAllUsers().front();
        EXPECT_EQ(row.Email, "owner@zeltra.test");
        EXPECT_EQ(row.Password.isEmpty(), !remember);
        EXPECT_EQ(row.Token.isEmpty(), !remember);
        if (!remember) {
            // Not even a protected form of the secrets is written.
            for (const char* column : {"Password", "Token"})
                EXPECT_TRUE(rawUserColumn(w, column).isEmpty()) << column;
            // A refused request cannot be renewed without the secret.
            EXPECT_FALSE(errorOf(UtilHelper::renewSession()).isEmpty());
        }
        w.sandbox.adminDelete("requests");
        w.restart();
        // Zero in both passes: the remembered session goes on with its stored token, which has not
        // expired, and the other has no secret to sign in with.
        EXPECT_EQ(loginRequests(w), 0u);
        EXPECT_EQ(Engine::get<IUserContext>()->userId(), remember ? 1 : 0);
        EXPECT_EQ(currentUser().UserId, 501);  // who signed in is kept either way
    }
    w.freshSession();
}

// Once a session exists, the server becoming reachable sends what is pending.
TEST_F(SessionTest, ReachableServerTriggersAnUpload) {
    w.freshSession({{"stores", 1}, {"products", 5}});
    BaseObject person = BaseObject::createEmpty(kCustomerOrEmployeeKind);
    person.Name = QStringLiteral("Nabil Fares");
    w.db().baseObjectDao().insertBaseObject(person);
    StoreCustomer customer = StoreCustomer::createEmpty();
    // The shared ObjectGuid ties the store's customer row to its person.
    customer.ObjectGuid = person.ObjectGuid;
    customer.CurrencyId = 1;
    w.db().storeCustomerDao().insertStoreCustomer(customer);

    EXPECT_TRUE(must(Engine::get<IConnectivityService>()->checkAndNotify()));
    // The upload may still be running when checkAndNotify() returns, so wait until the person's
    // row is marked as transferred.
    EXPECT_TRUE(spinUntil([&] {
        return w.db().baseObjectDao().findBaseObjectByGuid(person.ObjectGuid)->TransferStatusId ==
               kTransferDone;
    }));
    // The person and the customer row reach the server as one upload, not two.
    EXPECT_EQ(w.sandbox.received("uploads.customer").size(), 1);
}

TEST_F(SessionTest, PasswordChange) {
    w.freshSession();
    const QString before = Engine::get<IUserContext>()->token();
    // The order matters: the refused attempt must come first, while "owner123" is still valid and
    // the token still equals the one saved in before.
    const struct {
        const char* oldPassword;
        bool accepted;
    } cases[] = {{"not-it", false}, {"owner123", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oldPassword);
        w.toasts.clear();
        ChangePasswordBloc bloc;
        bloc.changeOldPassword(c.oldPassword);
        bloc.changeNewPassword("sesame-42");
        bloc.changeConfirmPassword("sesame-42");
        EXPECT_EQ(must(bloc.changePassword()), c.accepted);
        ASSERT_EQ(w.toasts.size(), 1u);
        EXPECT_EQ(w.toasts[0].startsWith("success: " + Messages::text("passwordChanged")), c.accepted) << w.toasts[0].toStdString();
        // A refused change keeps the token; an accepted one replaces it in the running session,
        // without a new sign-in.
        EXPECT_EQ(Engine::get<IUserContext>()->token() != before, c.accepted);
    }
    // Signs in directly at the sandbox, past the client's session, to show that the server itself
    // took the new password.
    EXPECT_FALSE(w.sandbox.signIn("owner@zeltra.test", "sesame-42").isEmpty());
    // The ERP server takes the new token.
    ASSERT_TRUE(w.download().succeeded());
    EXPECT_EQ(w.requests("/api/DownloadData/GetStores").back().value("status").toInt(), 200);
    w.freshSession();  // the reset restores the demo password
}
