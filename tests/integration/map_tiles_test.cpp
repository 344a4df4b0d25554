// The map's tile source against zeltra-sandbox's tile server: what it asks
// for and with which User-Agent, what it keeps in memory and on disk, and how
// it lives with tiles that cannot be had.

#include "Sandbox.h"
#include "map/TileSource.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace zeltra::map;
using zeltra::test::Sandbox;
using zeltra::test::spinUntil;
using zeltra::test::WireTap;

namespace {

class TileSourceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_sandbox = new Sandbox;
        ASSERT_TRUE(s_sandbox->start());
    }
    static void TearDownTestSuite() {
        delete s_sandbox;
        s_sandbox = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(s_sandbox->reset());
        ASSERT_TRUE(folder.isValid());
    }

    // A source asking the sandbox through the tap.
    std::unique_ptr<TileSource> source(int memoryTiles = 64,
                                       std::chrono::milliseconds retryAfter = std::chrono::seconds(60)) {
        TileSource::Options o;
        o.urlTemplate = tap.base() + "/tiles/{z}/{x}/{y}.png";
        o.userAgent = "ZeltraStores-test/7";
        o.diskFolder = folder.path();
        o.memoryTiles = memoryTiles;
        o.retryAfter = retryAfter;
        return std::make_unique<TileSource>(o);
    }

    // Asks for a tile until it comes or fails; answers the picture (null when failed).
    static QImage load(TileSource& s, TileId id) {
        bool done = false;
        auto ready = QObject::connect(&s, &TileSource::tileReady, [&](TileId got) {
            if (got == id) done = true;
        });
        auto failed = QObject::connect(&s, &TileSource::tileFailed, [&](TileId got) {
            if (got == id) done = true;
        });
        if (!s.tile(id).isNull()) done = true;
        EXPECT_TRUE(spinUntil([&] { return done; }, 10000));
        QObject::disconnect(ready);
        QObject::disconnect(failed);
        return s.cached(id);
    }

    int tileRequests() const {
        int n = 0;
        for (const auto& r : tap.requests()) n += r.path.startsWith("/tiles/") ? 1 : 0;
        return n;
    }

    static Sandbox* s_sandbox;
    QTemporaryDir folder;
    WireTap tap{s_sandbox->port()};
};

Sandbox* TileSourceTest::s_sandbox = nullptr;

}  // namespace

TEST_F(TileSourceTest, FetchesWithTheUserAgentThenServesFromMemoryAndDisk) {
    auto first = source();
    const TileId id{3, 5, 2};
    EXPECT_TRUE(first->tile(id).isNull());  // never waits: the picture comes later
    const QImage image = load(*first, id);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(256, 256));
    ASSERT_EQ(tileRequests(), 1);
    EXPECT_EQ(tap.last().path, "/tiles/3/5/2.png");
    EXPECT_EQ(tap.last().header("User-Agent").value_or(""), "ZeltraStores-test/7");

    // From memory: at once, without a request.
    EXPECT_FALSE(first->tile(id).isNull());
    EXPECT_EQ(tileRequests(), 1);
    EXPECT_TRUE(QFile::exists(first->diskPathOf(id)));

    // A new source (the next run of the program) reads it from the disk.
    auto second = source();
    EXPECT_FALSE(load(*second, id).isNull());
    EXPECT_EQ(tileRequests(), 1);
}

TEST_F(TileSourceTest, AFailedTileLeavesNothingAndIsAskedForAgainLater) {
    const struct {
        const char* what;
        QJsonObject fault;
    } cases[] = {
        {"error status", {{"status", 500}}},
        {"not a picture", {{"body", "<html>busy</html>"}}},
        // Every attempt closes, however often the network layer tries again.
        {"connection closed", {{"close", true}, {"count", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(s_sandbox->reset());
        QTemporaryDir own;
        const TileId id{4, 9, 6};
        QJsonObject fault = c.fault;
        fault.insert("path", "/tiles/4/9/6.png");
        ASSERT_TRUE(s_sandbox->fault(fault));

        TileSource::Options o;
        o.urlTemplate = tap.base() + "/tiles/{z}/{x}/{y}.png";
        o.diskFolder = own.path();
        // Long enough that a busy machine asks again, and has a tile of
        // another place answered, well within it.
        constexpr qint64 kRetryMs = 4000;
        o.retryAfter = std::chrono::milliseconds(kRetryMs);
        TileSource s(o);
        QSignalSpy failed(&s, &TileSource::tileFailed);
        tap.clear();
        QElapsedTimer sinceAsked;
        sinceAsked.start();
        EXPECT_TRUE(load(s, id).isNull());
        EXPECT_EQ(failed.count(), 1);
        EXPECT_FALSE(QFile::exists(s.diskPathOf(id)));

        // Asked again at once: no new request while the failure is fresh. A
        // tile asked for after it comes first: had the failed one been asked
        // for again, its request would be on the wire before it.
        const int asked = tileRequests();
        EXPECT_TRUE(s.tile(id).isNull());
        EXPECT_FALSE(load(s, {4, 9, 7}).isNull());
        EXPECT_EQ(tileRequests(), asked + 1);
        EXPECT_EQ(tap.last().path, "/tiles/4/9/7.png");
        EXPECT_EQ(failed.count(), 1);
        ASSERT_LT(sinceAsked.elapsed(), kRetryMs) << "the check fell outside the window";

        // Once the window is over the tile is asked for again and comes (the
        // fault is gone), not before.
        ASSERT_TRUE(s_sandbox->adminDelete("faults"));
        EXPECT_TRUE(spinUntil([&] { return !s.tile(id).isNull(); }, 30000));
        EXPECT_GE(sinceAsked.elapsed(), kRetryMs);
        EXPECT_TRUE(QFile::exists(s.diskPathOf(id)));
    }
}

TEST_F(TileSourceTest, NoServerNoTemplateAndTilesOutsideTheWorldGiveNothingQuietly) {
    TileSource::Options dead;
    dead.urlTemplate = "http://127.0.0.1:1/{z}/{x}/{y}.png";
    TileSource unreachable(dead);
    EXPECT_TRUE(load(unreachable, {2, 1, 1}).isNull());

    TileSource none(TileSource::Options{});
    EXPECT_TRUE(load(none, {2, 1, 1}).isNull());

    auto s = source();
    QSignalSpy ready(s.get(), &TileSource::tileReady);
    QSignalSpy failed(s.get(), &TileSource::tileFailed);
    for (const TileId id : {TileId{19, 0, 0}, TileId{-1, 0, 0}, TileId{3, 8, 0}, TileId{3, 0, -1},
                            TileId{0, 1, 0}})
        EXPECT_TRUE(s->tile(id).isNull()) << id.z << "/" << id.x << "/" << id.y;
    // A tile of the world asked for after them comes with the only request:
    // any request for those would be on the wire before it.
    EXPECT_FALSE(load(*s, {3, 1, 1}).isNull());
    EXPECT_EQ(tileRequests(), 1);
    EXPECT_EQ(tap.last().path, "/tiles/3/1/1.png");
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(failed.count(), 0);
}

TEST_F(TileSourceTest, TheDiskPathHoldsOnlyNumbersWhateverTheTemplateSays) {
    TileSource::Options o;
    o.urlTemplate = "http://evil.test/../../{z}/..%2F{x}/{y}.png?f=/etc/passwd&d=C:\\x";
    o.diskFolder = folder.path();
    TileSource s(o);
    const QRegularExpression shape(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(folder.path()) + "/[0-9a-f]{16}/[0-9]+/[0-9]+/[0-9]+\\.tile"));
    const struct {
        TileId id;
        const char* tail;
    } cases[] = {{{0, 0, 0}, "/0/0/0.tile"}, {{18, 262143, 131072}, "/18/262143/131072.tile"}};
    for (const auto& c : cases) {
        const QString path = s.diskPathOf(c.id);
        EXPECT_TRUE(shape.match(path).hasMatch()) << path.toStdString();
        EXPECT_TRUE(path.endsWith(QLatin1String(c.tail))) << path.toStdString();
    }
    for (const TileId id : {TileId{19, 0, 0}, TileId{5, 32, 0}, TileId{5, 0, -3}})
        EXPECT_TRUE(s.diskPathOf(id).isEmpty());
    // The address gets the three numbers and nothing else changes.
    EXPECT_EQ(s.urlOf({7, 12, 99}).toString(QUrl::FullyEncoded),
              QUrl("http://evil.test/../../7/..%2F12/99.png?f=/etc/passwd&d=C:\\x")
                  .toString(QUrl::FullyEncoded));

    // Two templates never share a folder.
    TileSource::Options other = o;
    other.urlTemplate = "http://other.test/{z}/{x}/{y}.png";
    EXPECT_NE(QFileInfo(TileSource(other).diskPathOf({1, 1, 1})).path(),
              QFileInfo(s.diskPathOf({1, 1, 1})).path());
}

TEST_F(TileSourceTest, MemoryKeepsOnlyTheMostRecentlyUsedTiles) {
    auto s = source(4);
    std::vector<TileId> ids;
    for (int x = 0; x < 8; ++x) ids.push_back({3, x, 1});
    for (const TileId id : ids) {
        ASSERT_FALSE(load(*s, id).isNull());
        EXPECT_LE(s->memoryCount(), 4);
        // The first stays in use, as a tile of the view would.
        EXPECT_FALSE(s->cached(ids[0]).isNull());
    }
    EXPECT_EQ(s->memoryCount(), 4);
    EXPECT_FALSE(s->cached(ids[0]).isNull());
    EXPECT_FALSE(s->cached(ids[7]).isNull());
    EXPECT_TRUE(s->cached(ids[1]).isNull());
    EXPECT_TRUE(s->cached(ids[4]).isNull());
    // An evicted tile comes back from the disk, not the server.
    const int asked = tileRequests();
    EXPECT_FALSE(load(*s, ids[1]).isNull());
    EXPECT_EQ(tileRequests(), asked);
}
