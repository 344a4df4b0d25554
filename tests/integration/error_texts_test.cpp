// The texts of failures name what the user can change: the full address that
// was asked (with "/api"), the setting and the settings file of a server
// address that is not a web address, and a --profile without its folder.

#include "Outcome.h"
#include "Sandbox.h"
#include "api/ApiRestClient.h"
#include "foundation/Engine.h"
#include "foundation/Profile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>


using namespace zeltra;
using namespace zeltra::test;

// Makes requests fail on purpose and checks which words their error texts hold and which they
// leave out. One sandbox server serves the whole suite, while each test gets a profile folder of
// its own and a newly filled registry with a signed-in user. A request case sets the server's
// fault, writes the address into the settings and only then makes the client, whose error
// errorOf() hands back as text. The profile test needs no request: it passes argument lists to
// Profile::initFromArguments(). Profile and Engine are shared by the whole process, so TearDown()
// resets both.
class ErrorTexts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sandbox = new Sandbox;
        ASSERT_TRUE(sandbox->start({QStringLiteral("--stores"), QStringLiteral("1")}));
    }
    static void TearDownTestSuite() { delete sandbox; }
    void SetUp() override {
        ASSERT_TRUE(profile.isValid());
        // The profile is chosen before the first setting is written, so that the time-out goes
        // into the test's own folder.
        Profile::init(profile.path());
        AppSettings::setValue(QStringLiteral("servers/timeoutMs"), 5000);
        Engine::reset();
        Registry& r = Engine::registry();
        r.registerSingleton<IUserContext>(std::make_shared<UserContext>());
        r.registerSingleton<IStoreContext>(std::make_shared<StoreContext>());
        r.registerSingleton<CookieManager>(std::make_shared<CookieManager>());
        // Needs the IUserContext registered just above; the reset has emptied the registry of an
        // earlier test's objects.
        Engine::get<IUserContext>()->setToken(sandbox->signIn());
    }
    void TearDown() override {
        Engine::reset();
        Profile::init();
    }
    static inline Sandbox* sandbox = nullptr;
    QTemporaryDir profile;
};

TEST_F(ErrorTexts, RequestFailuresNameTheAddressOrTheSettingToCorrect) {
    const QString ini = profile.path() + QStringLiteral("/zeltra.ini");
    const QString base = sandbox->base();
    using Call = std::function<QString(const ApiRestClient&)>;
    // The two calls are named variables because Case keeps only a reference to them; a lambda
    // written straight into the table would be gone by the time the loop calls it.
    const Call stores = [](const ApiRestClient& api) { return errorOf(api.getStores(501)); };
    const Call notifications = [](const ApiRestClient& api) {
        return errorOf(api.getNotifications(QStringLiteral("push-secret-42")));
    };
    struct Case {
        const char* what;
        QString erpSetting;  // servers/erp in zeltra.ini
        // Left empty where the request fails without the server's help, as with an address that
        // cannot be used.
        QJsonObject fault;
        const Call& call;
        QStringList says;   // every one in the text
        // "Protocol" and "unknown" are words of Qt's own message about a scheme it does not know.
        // They must not reach the user in place of the setting's name.
        QStringList never;  // none of them in the text
    };
    const std::vector<Case> cases = {
        {"a refused request",
         base,
         {{"path", "/api/DownloadData/GetStores"}, {"status", 500}},
         stores,
         {"GET " + base + "/api/DownloadData/GetStores", "500"},
         {}},
        {"nothing listening at the address",
         "http://127.0.0.1:1",
         {},
         stores,
         {"GET http://127.0.0.1:1/api/DownloadData/GetStores", "could not be reached"},
         {}},
        {"an address without http://",
         "127.0.0.1:5080",
         {},
         stores,
         {"127.0.0.1:5080/api", "servers/erp", ini, "http://"},
         {"Protocol", "unknown"}},
        {"a bare host name",
         "erp.example.com",
         {},
         stores,
         {"erp.example.com/api", "servers/erp", ini},
         {"Protocol"}},
        {"another scheme",
         "ftp://erp.example.com",
         {},
         stores,
         {"ftp://erp.example.com/api", "servers/erp"},
         {"Protocol"}},
        {"an address that is only a path",
         "/srv/erp",
         {},
         stores,
         {"servers/erp", ini},
         {"Protocol"}},
        // The query is left out: it may carry the device's push token.
        {"a refused request with a push token in its query",
         base,
         {{"path", "/api/DownloadData/GetNotifications"}, {"status", 500}},
         notifications,
         {"GET " + base + "/api/DownloadData/GetNotifications", "500"},
         {"push-secret-42"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Faults stay in the shared server, so those of the case before are removed first.
        ASSERT_TRUE(sandbox->adminDelete(QStringLiteral("faults")));
        if (!c.fault.isEmpty()) {
            ASSERT_TRUE(sandbox->fault(c.fault));
        }
        AppSettings::setValue(QStringLiteral("servers/erp"), c.erpSetting);
        // A new client for each case, made after the setting is written, so that it works with
        // this case's address.
        const auto api = Constants::newApiClient();
        const QString text = c.call(*api);
        // An empty text means that the request succeeded, which would let the checks in `never`
        // pass for nothing.
        ASSERT_FALSE(text.isEmpty()) << "no error";
        for (const QString& part : c.says) EXPECT_TRUE(text.contains(part)) << text;
        for (const QString& part : c.never) EXPECT_FALSE(text.contains(part)) << text;
    }

    // The identity server's address names its own setting.
    AppSettings::setValue(QStringLiteral("servers/identity"), QStringLiteral("localhost:5080"));
    const QString text = errorOf(Constants::newIdentityClient()->login({"a@b.c", "x", "pc", "d"}));
    EXPECT_TRUE(text.contains("servers/identity")) << text;
    EXPECT_FALSE(text.contains("Protocol")) << text;
}

TEST_F(ErrorTexts, ProfileWithoutItsFolderIsRefused) {
    // The folder is missing at the end of the list, before another option, after "=" and as an
    // empty argument. "--verbose" must not be taken for a folder name.
    const QStringList refused[] = {
        {"--profile"},           {"--profile", "--verbose", "status"},
        {"status", "--profile"}, {"--profile=", "status"},
        {"--profile", ""},
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(args.join(' ').toStdString());
        // initFromArguments() changes the list it is given, so it works on a copy.
        QStringList a = args;
        try {
            Profile::initFromArguments(a);
            FAIL() << "accepted";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.message().contains("--profile needs a folder")) << e.message();
        }
    }
    QStringList given = {"--profile", profile.path(), "status"};
    Profile::initFromArguments(given);
    // The option and its folder are taken out of the list: of three arguments only "status" is
    // left for the command.
    EXPECT_EQ(given, QStringList{"status"});
    EXPECT_EQ(Profile::current().folder(), profile.path());
    QStringList none = {"status"};
    // Without the option the profile goes back to one that is no folder; the folder chosen just
    // before is not kept.
    Profile::initFromArguments(none);
    EXPECT_FALSE(Profile::current().isFolder());
}
