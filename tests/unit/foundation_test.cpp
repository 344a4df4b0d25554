/*
 * Checks the foundation layer in one process: service registration and start-up order, streams,
 * bloc states, session and cookie text, device fields, settings and new ids. Queued stream
 * deliveries reach their listeners only when the event loop turns, so those tests add values, call
 * drainEvents and then compare what the listeners collected. Engine and Profile are reached
 * through static calls and so share state between tests; a test that uses them resets Engine at
 * both ends, or calls Profile::init again before it returns.
 */
#include "foundation/BlocState.h"
#include "foundation/Contexts.h"
#include "foundation/DeviceInfo.h"
#include "foundation/Engine.h"
#include "foundation/Ids.h"
#include "foundation/Profile.h"
#include "map/TileSource.h"
#include "foundation/Streams.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zeltra;

namespace {

// Turns the event loop five times, so that a delivery which posts a further event, as a chain of
// streams can, still arrives before the caller checks its results.
void drainEvents() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Writes its name to the log when its services are registered, which makes the log the order in
// which modules ran. The log is held by reference and must outlive the module.
struct Module : IStartup {
    Module(QString n, std::int64_t o, QStringList& log) : name(std::move(n)), ord(o), log(log) {}
    std::int64_t order() const override { return ord; }
    void registerServices(Registry&) override { log << name; }
    QString name;
    std::int64_t ord;
    QStringList& log;
};

struct Handler {
    explicit Handler(int n) : n(n) {}
    virtual ~Handler() = default;
    int n;
};

}  // namespace

// "root" and "notification" share order 100 and must keep the order in which they were registered,
// while -5 shows that negative orders run before 0.
TEST(Engine, ModulesRunByStableAscendingOrder) {
    Engine::reset();
    QStringList log;
    const std::pair<const char*, int> modules[] = {
        {"identity", 1},       {"common", 0},      {"root", 100}, {"sync", 15000},
        {"notification", 100}, {"signalr", 16000}, {"early", -5}};
    for (auto [name, order] : modules)
        Engine::registerStartup(std::make_shared<Module>(name, order, log));
    Engine::setup();
    EXPECT_EQ(log, QStringList(
                       {"early", "common", "identity", "root", "notification", "sync", "signalr"}));
    // The registered modules refer to the local log, so none of them may run after this test
    // returns.
    Engine::reset();
}

TEST(Engine, LazyOnceGetFirstAndAllInRegistrationOrder) {
    Registry r;
    int created = 0;
    r.registerLazySingleton<Handler>([&] {
        ++created;
        return std::make_shared<Handler>(1);
    });
    r.registerSingleton<Handler>(std::make_shared<Handler>(2));
    // Registering the factory must not run it; the first get does, and later calls share that one
    // object, so the counter ends at 1.
    EXPECT_EQ(created, 0);
    EXPECT_EQ(r.get<Handler>()->n, 1);
    EXPECT_EQ(r.get<Handler>(), r.get<Handler>());
    const auto all = r.all<Handler>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->n, 1);
    EXPECT_EQ(all[1]->n, 2);
    EXPECT_EQ(created, 1);
    // For a type nobody registered, get throws while all gives an empty list.
    EXPECT_THROW(r.get<Module>(), std::logic_error);
    EXPECT_TRUE(r.all<Module>().empty());
}

// A factory that throws is tried again on the next request; one that
// registers more services of its own type while it runs still gives its own.
TEST(Engine, LazyFactoryThatThrowsIsBuiltAgainNextTime) {
    Registry r;
    int calls = 0;
    // The first call throws and must leave nothing cached. The second succeeds and is kept, so the
    // third get doesn't call the factory and the counter stops at 2.
    r.registerLazySingleton<Handler>([&] {
        if (++calls == 1) throw std::runtime_error("keyring not ready");
        // These eight registrations happen while get is still waiting for this factory, so the
        // registry can't rely on a reference into its list of services across the call.
        for (int i = 0; i < 8; ++i) r.registerSingleton<Handler>(std::make_shared<Handler>(10 + i));
        return std::make_shared<Handler>(1);
    });
    EXPECT_THROW(r.get<Handler>(), std::runtime_error);
    EXPECT_EQ(r.get<Handler>()->n, 1);
    EXPECT_EQ(r.get<Handler>()->n, 1);
    EXPECT_EQ(calls, 2);
    // One object from the factory plus the eight registered while it ran.
    EXPECT_EQ(r.all<Handler>().size(), 9u);
}

TEST(Streams, ValueStreamDeliversQueuedAndReplaysLatest) {
    ValueStream<int> s;
    std::vector<int> first, second;
    auto a = s.listen([&](int v) { first.push_back(v); });
    s.add(1);
    EXPECT_EQ(s.value(), 1);     // readable at once
    EXPECT_TRUE(first.empty());  // delivered after this step
    drainEvents();
    EXPECT_EQ(first, std::vector<int>({1}));

    s.add(2);
    // Listening while 2 is still queued must not give the new listener both a replay and the
    // queued delivery.
    auto b = s.listen([&](int v) { second.push_back(v); });
    drainEvents();
    EXPECT_EQ(first, std::vector<int>({1, 2}));
    EXPECT_EQ(second, std::vector<int>({2}));  // latest only, once

    a.cancel();
    // The 3 is stored at once but its delivery is still pending when close drops it; the 4 comes
    // after close and changes nothing, so value() stays 3.
    s.add(3);
    s.close();
    s.add(4);
    drainEvents();
    EXPECT_EQ(first, std::vector<int>({1, 2}));
    EXPECT_EQ(second, std::vector<int>({2}));  // closed before delivery
    EXPECT_EQ(s.value(), 3);
}

TEST(Streams, SyncVariantDeliversImmediately) {
    ValueStream<QString> s(QStringLiteral("a"), Delivery::Sync);
    QStringList got;
    // The starting value "a" arrives during listen and "b" during add, with no turn of the event
    // loop for either.
    auto sub = s.listen([&](const QString& v) { got << v; });
    s.add(QStringLiteral("b"));
    EXPECT_EQ(got, QStringList({"a", "b"}));
}

TEST(Streams, ReplayPublishAndCombine) {
    ReplayStream<int> replay;
    PublishStream<int> publish;
    replay.add(1);
    replay.add(2);
    // Nobody listens yet, so the publish stream loses this 1, while the replay stream keeps its 1
    // and 2 for the listener that comes later.
    publish.add(1);
    std::vector<int> r, p;
    auto s1 = replay.listen([&](int v) { r.push_back(v); });
    auto s2 = publish.listen([&](int v) { p.push_back(v); });
    replay.add(3);
    publish.add(2);
    drainEvents();
    EXPECT_EQ(r, std::vector<int>({1, 2, 3}));
    EXPECT_EQ(p, std::vector<int>({2}));

    ValueStream<int> x;
    ValueStream<QString> y;
    CombinedStream<QString> combined([](int a, const QString& b) { return b + QString::number(a); },
                                     x, y);
    x.add(1);
    drainEvents();
    EXPECT_FALSE(combined.hasValue());  // waits for every source
    y.add(QStringLiteral("n"));
    drainEvents();
    EXPECT_EQ(combined.value(), QStringLiteral("n1"));
    // Only x changes; the combiner runs again with the last "n" from y.
    x.add(5);
    drainEvents();
    EXPECT_EQ(combined.value(), QStringLiteral("n5"));
}

TEST(Streams, ListenerMayCancelItselfWhileDelivered) {
    ValueStream<int> s;
    int calls = 0;
    // Declared before listen because the callback captures it by reference and cancels through it.
    // The 2 is already queued by then and must still not be delivered.
    Subscription sub;
    sub = s.listen([&](int) {
        ++calls;
        sub.cancel();
    });
    s.add(1);
    s.add(2);
    drainEvents();
    EXPECT_EQ(calls, 1);
}

TEST(BlocState, ValueEquality) {
    EXPECT_EQ(BlocLoading(), BlocLoading());
    EXPECT_EQ(BlocSuccess(3), BlocSuccess(3));
    EXPECT_NE(BlocSuccess(3), BlocSuccess(4));
    EXPECT_EQ(BlocFailure("x"), BlocFailure("x"));
    // The same text in a different state isn't equal: the kind counts as well as the payload.
    EXPECT_NE(BlocFailure("x"), BlocPartialSuccess(QString("x")));
    EXPECT_EQ(BlocFailure("boom").failureText(), "boom");
    EXPECT_FALSE(BlocSuccess().data().isValid());
}

TEST(Session, SetTokenBearerRule) {
    // An empty token still gets the prefix and its space, and "Bearerabc" stays as it is, so the
    // prefix is recognised without a space after it.
    const std::pair<const char*, const char*> cases[] = {{"abc", "Bearer abc"},
                                                         {"Bearer abc", "Bearer abc"},
                                                         {"", "Bearer "},
                                                         {"Bearerabc", "Bearerabc"}};
    for (auto [in, out] : cases) {
        UserContext ctx;
        ctx.setToken(QString::fromUtf8(in));
        EXPECT_EQ(ctx.token(), QString::fromUtf8(out)) << in;
    }
}

TEST(Session, CookieHeaderText) {
    CookieManager m;
    EXPECT_EQ(m.cookie(), "");
    m.setCookie(".Zeltra.MyEntity", "14");
    m.setCookie(".Zeltra.MyStore", "0");
    EXPECT_EQ(m.cookie(), ".Zeltra.MyEntity=14;.Zeltra.MyStore=0;");
    // Setting a name again replaces its value in place: no second entry, and the order of first
    // use stays.
    m.setCookie(".Zeltra.MyEntity", "14");
    EXPECT_EQ(m.cookie(), ".Zeltra.MyEntity=14;.Zeltra.MyStore=0;");
    m.setCookie(".Zeltra.MyEntity", "7");
    m.setCookie("appName", "Tolvamir_ERP");
    EXPECT_EQ(m.cookie(), ".Zeltra.MyEntity=7;.Zeltra.MyStore=0;appName=Tolvamir_ERP;");
}

namespace {
struct Regen : ERegenerateHttpClient {
    Regen(std::int64_t o, QStringList& log, bool fail = false) : o(o), log(log), fail(fail) {}
    std::int64_t order() const override { return o; }
    // Logs before it throws, so a failing handler still shows that it was started. The co_return
    // makes this a coroutine, so the exception is kept in the task and appears when the task is
    // awaited.
    QCoro::Task<void> process() override {
        log << QString::number(o);
        if (fail) throw std::runtime_error("boom");
        co_return;
    }
    std::int64_t o;
    QStringList& log;
    bool fail;
};
}  // namespace

TEST(Session, RegenerationRunsByOrderAndSwallowsFailure) {
    Engine::reset();
    QStringList log;
    Engine::registry().registerSingleton<ERegenerateHttpClient>(std::make_shared<Regen>(5, log));
    Engine::registry().registerSingleton<ERegenerateHttpClient>(
        std::make_shared<Regen>(1, log, true));
    Engine::registry().registerSingleton<ERegenerateHttpClient>(std::make_shared<Regen>(3, log));
    StoreContext store;
    EXPECT_EQ(store.entityId(), 14);
    // With reload off the store id changes but no handler runs.
    QCoro::waitFor(store.setStoreId(5, /*reload=*/false));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(store.storeId(), 5);
    // Handlers are registered as 5, 1, 3 and run by order, so 1 comes first and fails; 3 and 5 are
    // never reached, yet the entity id is still 7 afterwards.
    QCoro::waitFor(store.settEntity(7));  // the failing first handler ends the run quietly
    EXPECT_EQ(log, QStringList({"1"}));
    EXPECT_EQ(store.entityId(), 7);
    Engine::reset();
}

TEST(Device, FingerprintAndFixedFields) {
    // The length 3 is given because the bytes contain zeros, which would otherwise end the text.
    // The byte a4 must print as unsigned 164, not as a negative number.
    const auto d =
        DeviceInfoUpdate::fromSources("id", "host", "prod", QByteArray("\xa4\x00\x00", 3));
    EXPECT_EQ(d.deviceFingerprint, "[164, 0, 0]");
    EXPECT_EQ(d.appName, "Tolvamir_ERP");
    EXPECT_EQ(d.appVersion, ZELTRA_VERSION);
    EXPECT_EQ(d.userAgent, "host");
    EXPECT_EQ(DeviceInfoUpdate::formatBytes({}), "[]");
    EXPECT_EQ(&DeviceInfoUpdate::get(), &DeviceInfoUpdate::get());
}

// The tiles come from OpenStreetMap's standard server, which is told the
// project version (what --version and the package show), whatever the ERP
// address; zeltra.ini may name another tile server and User-Agent.
TEST(Settings, TilesComeFromOpenStreetMapUnlessTheSettingsSayOtherwise) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Moves the profile into the temporary directory, so the values set below don't land in the
    // user's own settings.
    Profile::init(dir.path());
    AppSettings::setValue(QStringLiteral("servers/erp"), QStringLiteral("https://erp.shop.test"));
    AppSettings settings = AppSettings::load();
    EXPECT_EQ(settings.tileTemplate, "https://tile.openstreetmap.org/{z}/{x}/{y}.png");
    EXPECT_EQ(settings.tileUserAgent, QStringLiteral("ZeltraStores/" ZELTRA_VERSION));
    EXPECT_TRUE(map::isOpenStreetMap(settings.tileTemplate));
    AppSettings::setValue(QStringLiteral("map/userAgent"), QStringLiteral("Shop/2"));
    AppSettings::setValue(QStringLiteral("map/tileTemplate"),
                          QStringLiteral("http://127.0.0.1:5080/tiles/{z}/{x}/{y}.png"));
    // The settings object is a copy made by load, so changed values are seen only after loading
    // again.
    settings = AppSettings::load();
    EXPECT_EQ(settings.tileUserAgent, QStringLiteral("Shop/2"));
    EXPECT_EQ(settings.tileTemplate, "http://127.0.0.1:5080/tiles/{z}/{x}/{y}.png");
    EXPECT_FALSE(map::isOpenStreetMap(settings.tileTemplate));
    // The host has to match as a whole: a longer host that merely begins with the right name,
    // another top-level domain and an empty template are all refused, while a subdomain is
    // accepted below.
    for (const char* other : {"https://tile.openstreetmap.org.evil.test/{z}/{x}/{y}.png",
                              "https://a.tile.openstreetmap.fr/{z}/{x}/{y}.png", ""})
        EXPECT_FALSE(map::isOpenStreetMap(QString::fromLatin1(other))) << other;
    EXPECT_TRUE(map::isOpenStreetMap("https://a.tile.openstreetmap.org/{z}/{x}/{y}.png"));
    // Must come before dir goes out of scope and deletes its folder, or later tests would work in
    // a profile path that is gone.
    Profile::init();
}

TEST(Ids, NewIdIsLowerCaseVersion4) {
    // The third group must start with 4, the version, and the fourth with 8, 9, a or b, the
    // variant; capitals don't match.
    static const QRegularExpression re(
        "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    const QString a = getNewId();
    EXPECT_TRUE(re.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, getNewId());
}
