// The ERP session as the registry builds it: default headers of a fresh session, the
// shared client rebuilt by the regeneration, and requests under way that keep the
// session they started with.

#include "Outcome.h"
#include "Sandbox.h"
#include "api/ApiRestClient.h"
#include "foundation/Engine.h"
#include "foundation/Profile.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zeltra;
using namespace zeltra::test;

// Fixture for the tests below. One sandbox server and one tap serve the whole suite, while the
// profile directory, the registry contents and the shared client are set up afresh for each test,
// so no token, store or cookie carries over from one test to the next.
class ApiSession : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sandbox = new Sandbox;
        ASSERT_TRUE(sandbox->start({QStringLiteral("--stores"), QStringLiteral("2")}));
        // Needs the started sandbox, since the tap is built on its port; teardown deletes the two
        // in reverse order.
        tap = new WireTap(sandbox->port());
    }
    static void TearDownTestSuite() {
        delete tap;
        delete sandbox;
    }

    void SetUp() override {
        ASSERT_TRUE(sandbox->reset());
        tap->clear();
        ASSERT_TRUE(profile.isValid());
        Profile::init(profile.path());
        // Requests go to the tap's address instead of straight to the sandbox, which is how the
        // tests get to read the headers that were really sent.
        AppSettings::setValue(QStringLiteral("servers/erp"), tap->base());
        Engine::reset();
        Registry& r = Engine::registry();
        // The registry receives the same objects the fixture holds, so a change made through user,
        // store or cookies is what code resolving these interfaces sees.
        r.registerSingleton<IUserContext>(user);
        r.registerSingleton<IStoreContext>(store);
        r.registerSingleton<CookieManager>(cookies);
        r.registerSingleton<ERegenerateHttpClient>(std::make_shared<ERPRegenerateHttpClient>());
        // Each test starts without a shared client and has to create one, either directly or
        // through a regeneration, before it calls apiClient().
        Constants::setApiClient(nullptr);
    }
    void TearDown() override {
        Constants::setApiClient(nullptr);
        Engine::reset();
        Profile::init();
    }

    // The session headers of a tapped request.
    static std::pair<QByteArray, QByteArray> session(const TappedRequest& r) {
        return {r.header("Authorization").value_or("<none>"),
                r.header("Cookie").value_or("<none>")};
    }

    static inline Sandbox* sandbox = nullptr;
    static inline WireTap* tap = nullptr;
    QTemporaryDir profile;
    std::shared_ptr<UserContext> user = std::make_shared<UserContext>();
    std::shared_ptr<StoreContext> store = std::make_shared<StoreContext>();
    std::shared_ptr<CookieManager> cookies = std::make_shared<CookieManager>();
};

TEST_F(ApiSession, AFreshSessionSendsAnEmptyTokenAndTheDefaultCookies) {
    // Builds the client directly, with no sign-in and no store chosen, so the headers show the
    // defaults: entity 14 and store 0. The 401 is expected, and the tap has recorded the request
    // all the same.
    Constants::setApiClient(Constants::newApiClient());
    const auto out = finish(Constants::apiClient()->getStoreCategories());
    ASSERT_FALSE(out);
    EXPECT_TRUE(out.error.contains(QLatin1String("401"))) << out.error.toStdString();
    ASSERT_EQ(tap->requests().size(), 1u);
    EXPECT_EQ(tap->last().path, "/api/DownloadData/GetStoreCategories");
    EXPECT_EQ(session(tap->last()),
              std::make_pair(QByteArray(""), QByteArray(".Zeltra.MyEntity=14;.Zeltra.MyStore=0;")));
}

TEST_F(ApiSession, LaterCallsCarryTheTokenAndCookiesOfTheLastRegeneration) {
    const QString token = sandbox->signIn();
    const QByteArray bearer = "Bearer " + token.toUtf8();
    // The token is set before the store calls because the client takes its headers when it is
    // rebuilt, not when a request is sent.
    user->setToken(token);
    ASSERT_TRUE(finish(store->settEntity(7)));
    ASSERT_TRUE(finish(store->setStoreId(100)));

    struct Step {
        const char* what;
        std::function<void()> change;
        QByteArray cookie;  // of the next call through the shared client
    };
    // The steps run in order and build on each other. The third stores 100 without a rebuild, so
    // the next call still sends 101; the fourth changes nothing but regenerates, and only then
    // does 100 appear in the cookie.
    const std::vector<Step> steps = {
        {"after sign-in", [] {}, ".Zeltra.MyEntity=7;.Zeltra.MyStore=100;"},
        {"store switch", [&] { ASSERT_TRUE(finish(store->setStoreId(101))); },
         ".Zeltra.MyEntity=7;.Zeltra.MyStore=101;"},
        {"store set without reload", [&] { ASSERT_TRUE(finish(store->setStoreId(100, false))); },
         ".Zeltra.MyEntity=7;.Zeltra.MyStore=101;"},
        {"regeneration", [&] { ASSERT_TRUE(finish(store->regenerateClient())); },
         ".Zeltra.MyEntity=7;.Zeltra.MyStore=100;"},
        {"a cookie added behind the session's",
         [&] {
             cookies->setCookie(QStringLiteral("push_token"), QStringLiteral("abc"));
             ASSERT_TRUE(finish(store->regenerateClient()));
         },
         ".Zeltra.MyEntity=7;.Zeltra.MyStore=100;push_token=abc;"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        // Emptied after the change, so that last() can't return a request from an earlier step.
        tap->clear();
        const auto out = finish(Constants::apiClient()->getStoreCategories());
        ASSERT_TRUE(out) << out.error.toStdString();
        EXPECT_EQ(out.value->size(), 6u);
        EXPECT_EQ(session(tap->last()), std::make_pair(bearer, s.cookie));
    }
}

TEST_F(ApiSession, ARequestUnderWayKeepsItsOwnSession) {
    const QString first = sandbox->signIn();
    user->setToken(first);
    ASSERT_TRUE(finish(store->settEntity(7)));
    ASSERT_TRUE(finish(store->setStoreId(100)));

    // Only GetStores is held back, for 1500 ms; GetStoreCategories stays fast and can overtake it.
    ASSERT_TRUE(sandbox->fault({{"path", "/api/DownloadData/GetStores"}, {"delayMs", 1500}}));
    // The caller holds only the task: the shared client is its client's only owner.
    auto slow = settle(Constants::apiClient()->getStores(501));
    // Waits until the request has reached the tap, so it has left with the first token before the
    // session changes.
    ASSERT_TRUE(spinUntil([] { return tap->requests().size() == 1; }));

    const QString second =
        sandbox->signIn(QStringLiteral("cashier@zeltra.test"), QStringLiteral("cashier123"));
    user->setToken(second);
    ASSERT_TRUE(finish(store->setStoreId(101)));
    const auto quick = finish(Constants::apiClient()->getStoreCategories());
    ASSERT_TRUE(quick) << quick.error.toStdString();
    // Proves the overlap: had the slow call already finished, the switch would not have happened
    // during a request.
    EXPECT_FALSE(slow.isReady());
    EXPECT_EQ(session(tap->last()),
              std::make_pair("Bearer " + second.toUtf8(),
                             QByteArray(".Zeltra.MyEntity=7;.Zeltra.MyStore=101;")));

    const auto stores = QCoro::waitFor(std::move(slow));
    ASSERT_TRUE(stores) << stores.error.toStdString();
    EXPECT_EQ(stores.value->stores.size(), 2u);  // the owner's, answered on the owner's token
    // Entry 0 is the slow call, recorded before the switch, so it must show the first token and
    // store 100 although the shared client has since moved to 101.
    EXPECT_EQ(session(tap->requests()[0]),
              std::make_pair("Bearer " + first.toUtf8(),
                             QByteArray(".Zeltra.MyEntity=7;.Zeltra.MyStore=100;")));
}

TEST_F(ApiSession, ARequestUnderWayTimesOutCleanlyAfterItsClientWasReplaced) {
    // Long enough that a busy machine replaces the client within it.
    AppSettings::setValue(QStringLiteral("servers/timeoutMs"), 1500);
    user->setToken(sandbox->signIn());
    ASSERT_TRUE(finish(store->setStoreId(100)));
    ASSERT_TRUE(sandbox->fault({{"path", "/api/DownloadData/GetStores"}, {"delayMs", 6000}}));

    auto slow = settle(Constants::apiClient()->getStores(501));
    QElapsedTimer sent;
    sent.start();
    ASSERT_TRUE(spinUntil([] { return tap->requests().size() == 1; }));
    ASSERT_TRUE(finish(store->setStoreId(101)));  // the old client is gone now
    // Guards the test's premise: if the switch took 1500 ms or more, the time-out could have
    // struck while the old client still existed, and the checks below would pass without covering
    // the replacement.
    ASSERT_LT(sent.elapsed(), 1500) << "the client was replaced after the time-out";

    const auto out = QCoro::waitFor(std::move(slow));
    ASSERT_FALSE(out);
    // The message must still name the method, the full address and the limit, with 1500 ms written
    // as 1.5 seconds, even though the client that sent the request has been replaced.
    EXPECT_TRUE(out.error.contains("did not answer GET " + tap->base() +
                                   "/api/DownloadData/GetStores within 1.5 seconds"))
        << out.error.toStdString();
}
