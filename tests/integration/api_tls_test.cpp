// The way shops connect: the sandbox over https (--tls, a certificate from an
// authority it made at start), the client trusting that authority through
// servers/caCertificates: sign-in, a download request and the hub over wss.
// Without the authority the certificate is refused, saying so.

#include "Outcome.h"
#include "Sandbox.h"
#include "api/ApiRestClient.h"
#include "foundation/Profile.h"
#include "hub/HubConnection.h"
#include "sync/ConnectivityService.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zeltra;
using namespace zeltra::test;


// One sandbox served over https is started for the whole suite and reached through static
// pointers, while each test gets its own profile folder with both server settings pointed at it.
// The first test also names the authority's file in the settings, signs in, and carries the
// returned token into a REST session and the hub's options. The second leaves that setting out and
// expects sign-in, hub and reachability check to be turned down. Since settings go into the test's
// own profile, trust given in one test does not reach the other.
class ApiTls : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The folder must exist before the sandbox starts, because authority() builds the path
        // handed to --tls-ca-out from it.
        folder = new QTemporaryDir;
        sandbox = new Sandbox;
        ASSERT_TRUE(sandbox->start({QStringLiteral("--stores"), QStringLiteral("1"),
                                    QStringLiteral("--tls"), QStringLiteral("--tls-ca-out"),
                                    authority()}));
    }
    static void TearDownTestSuite() {
        delete sandbox;
        delete folder;
    }
    void SetUp() override {
        ASSERT_TRUE(profile.isValid());
        // The profile is switched first, so that the two server settings land in this test's
        // folder.
        Profile::init(profile.path());
        AppSettings::setValue(QStringLiteral("servers/erp"), sandbox->base());
        AppSettings::setValue(QStringLiteral("servers/identity"), sandbox->base());
    }
    // TearDown runs before the fixture's members are destroyed, so the profile is pointed away
    // from the temporary folder before that folder is removed.
    void TearDown() override { Profile::init(); }

    static QString authority() { return folder->path() + QStringLiteral("/ca.pem"); }

    static inline QTemporaryDir* folder = nullptr;
    static inline Sandbox* sandbox = nullptr;
    QTemporaryDir profile;
};

TEST_F(ApiTls, SignInDownloadAndHubOverHttpsWithThePrivateAuthority) {
    ASSERT_TRUE(sandbox->base().startsWith("https://127.0.0.1:")) << sandbox->base();
    // Set before any client is made and before fromSettings() builds the hub's policy, which would
    // otherwise lack the authority.
    AppSettings::setValue(QStringLiteral("servers/caCertificates"), authority());

    const auto login = finish(Constants::newIdentityClient()->login(
        {QStringLiteral("owner@zeltra.test"), QStringLiteral("owner123"), "pc", "device-1"}));
    ASSERT_TRUE(login) << login.error;
    ASSERT_TRUE(login.value->isAuthenticated);

    HttpSession session = HttpSession::plain();
    session.headers = {
        {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + login.value->token},
        {QStringLiteral("Cookie"), QStringLiteral(".Zeltra.MyEntity=7;.Zeltra.MyStore=100;")}};
    const ApiRestClient api(session, sandbox->base() + QStringLiteral("/api"));
    // 501 is the owner's user id; the single store comes from --stores 1.
    const auto stores = finish(api.getStores(501));
    ASSERT_TRUE(stores) << stores.error;
    EXPECT_EQ(stores.value->stores.size(), 1u);

    HubConnectionOptions options;
    options.policy = NetworkPolicy::fromSettings();
    // The lambda keeps its own string, so a later request for the token does not depend on the
    // login result.
    const QString token = login.value->token;
    // A copy: QCoro moves from what co_return names.
    options.accessToken = [token]() -> QCoro::Task<QString> { co_return QString(token); };
    auto hub = HubConnection::create(QUrl(sandbox->base() + QStringLiteral("/notificationHub")),
                                     options);
    const auto started = finish(hub->start());
    ASSERT_TRUE(started) << started.error;
    EXPECT_EQ(hub->state(), HubConnection::State::Connected);
    finish(hub->stop());

    // The reachability check trusts the same authority.
    ConnectivityService connectivity(sandbox->base() + QStringLiteral("/ERP"), 5000);
    EXPECT_TRUE(must(connectivity.checkAndNotify()));
}

TEST_F(ApiTls, WithoutTheAuthorityTheCertificateIsRefusedSayingWhy) {
    const auto login = finish(Constants::newIdentityClient()->login(
        {QStringLiteral("owner@zeltra.test"), QStringLiteral("owner123"), "pc", "device-1"}));
    ASSERT_FALSE(login);
    EXPECT_TRUE(login.error.contains("The certificate of 127.0.0.1 was refused: ")) << login.error;
    EXPECT_TRUE(login.error.contains("servers/caCertificates")) << login.error;
    // The hub says the same kind of thing.
    HubConnectionOptions options;
    // No accessToken is given: the TLS handshake comes before any request, so the refusal must
    // come without one.
    options.policy = NetworkPolicy::fromSettings();
    auto hub = HubConnection::create(QUrl(sandbox->base() + QStringLiteral("/notificationHub")),
                                     options);
    const auto started = finish(hub->start());
    ASSERT_FALSE(started);
    EXPECT_TRUE(started.error.contains("The certificate of 127.0.0.1 was refused: ")) << started.error;
    EXPECT_EQ(hub->state(), HubConnection::State::Disconnected);
    ConnectivityService connectivity(sandbox->base() + QStringLiteral("/ERP"), 5000);
    // A refused certificate counts as the server not being reachable.
    EXPECT_FALSE(must(connectivity.checkAndNotify()));
}
