// The map picker: waiting for its two values, a tap sending the point under
// it, the view's buttons, and the tiles it draws.

#include "MapView.h"
#include "UiHarness.h"
#include "map/TileSource.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlContext>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace zeltra;
using namespace zeltra::uitest;

namespace {

class MapTest : public ::testing::Test {
protected:
    Services services;
    QTemporaryDir folder;
    std::shared_ptr<map::TileSource> tiles;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> item;

    MapTest() {
        // No tile server: tiles come from the disk cache the test fills, or not at all.
        map::TileSource::Options o;
        o.urlTemplate = QStringLiteral("http://127.0.0.1:1/{z}/{x}/{y}.png");
        o.diskFolder = folder.path();
        tiles = std::make_shared<map::TileSource>(o);
        Engine::registry().registerSingleton<map::TileSource>(tiles);
        Messages::load(QStringLiteral("en"));
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        window.resize(600, 800);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QQuickItem* load(const QString& qml) {
        QQmlComponent component(&engine);
        component.setData(("import QtQuick\nimport Zeltra\n" + qml).toUtf8(), QUrl());
        QObject* created = component.create();
        if (!created) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        item.reset(qobject_cast<QQuickItem*>(created));
        item->setParentItem(window.contentItem());
        return item.get();
    }

    app::MapView* mapView() { return qvariant_cast<app::MapView*>(item->property("map")); }
    QQuickItem* progress() { return Window::findVisual(item.get(), QStringLiteral("mapProgress")); }

    void tap(QPointF at) {
        QTest::mouseClick(&window, Qt::LeftButton, {}, item->mapToScene(at).toPoint());
    }

    // A solid tile in the disk cache.
    void putTile(map::TileId id, QColor colour) {
        QImage image(256, 256, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = tiles->diskPathOf(id);
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(image.save(path, "PNG"));
    }
};

constexpr const char* kPicker = R"(
StreamMap {
    width: 600
    property var latitudeCalls: []
    property var longitudeCalls: []
    property var pickedPoints: []
    latitudeSetter: function(v) { latitudeCalls.push(v); latitude = v }
    longitudeSetter: function(v) { longitudeCalls.push(v); longitude = v }
    onPicked: (lat, lon) => pickedPoints.push([lat, lon])
}
)";

}  // namespace

TEST_F(MapTest, WaitsForBothValuesThenATapSendsThePointUnderIt) {
    auto* picker = load(kPicker);
    ASSERT_TRUE(picker);
    const struct {
        QVariant latitude, longitude;
        bool map;
    } steps[] = {
        {{}, {}, false},
        {0.0, {}, false},
        // An absent value counts as 0: the map shows, on its start view.
        {0.0, QVariant::fromValue(nullptr), true},
    };
    for (const auto& s : steps) {
        if (s.latitude.isValid()) picker->setProperty("latitude", s.latitude);
        if (s.longitude.isValid()) picker->setProperty("longitude", s.longitude);
        EXPECT_EQ(mapView() != nullptr, s.map);
        EXPECT_EQ(progress()->isVisible(), !s.map);
    }
    auto* view = mapView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->height(), 480);  // 60 % of the window's height: the page stays within reach
    EXPECT_EQ(view->zoom(), 2);
    EXPECT_EQ(view->centerLatitude(), 50.5);
    EXPECT_EQ(view->centerLongitude(), 30.51);

    // A tap in the middle of the view is the view's centre, exactly.
    tap({300, 240});
    const QVariantList lat = picker->property("latitudeCalls").toList();
    const QVariantList lon = picker->property("longitudeCalls").toList();
    ASSERT_EQ(lat.size(), 1);
    ASSERT_EQ(lon.size(), 1);
    EXPECT_NEAR(lat[0].toDouble(), 50.5, 1e-9);
    EXPECT_NEAR(lon[0].toDouble(), 30.51, 1e-9);
    EXPECT_EQ(picker->property("pickedPoints").toList().size(), 1);
    // The values came back: the marker stands on the tapped point.
    EXPECT_NEAR(view->markerPoint().x(), 300, 1e-6);
    EXPECT_NEAR(view->markerPoint().y(), 240, 1e-6);
    // The view stays where it was.
    EXPECT_EQ(view->centerLatitude(), 50.5);

    // A drag moves the view and sends nothing.
    const QPoint from = picker->mapToScene({300, 240}).toPoint();
    QTest::mousePress(&window, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 10; ++i) QTest::mouseMove(&window, from + QPoint(i * 10, i * 5));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, from + QPoint(100, 50));
    EXPECT_EQ(picker->property("latitudeCalls").toList().size(), 1);
    EXPECT_LT(view->centerLongitude(), 30.51);
    EXPECT_GT(view->centerLatitude(), 50.5);
}

// A store at 15.37 N, 44.19 E: the map opens there with its marker in the
// middle, whichever of the two values arrives last (a form delivers the
// longitude first), and a tap away from the middle stores exactly the point
// under it.
TEST_F(MapTest, OpensOnTheStoredPositionAndATapStoresThePointUnderIt) {
    for (const bool longitudeFirst : {true, false}) {
        SCOPED_TRACE(longitudeFirst ? "longitude first" : "latitude first");
        auto* picker = load(kPicker);
        ASSERT_TRUE(picker);
        if (longitudeFirst) picker->setProperty("longitude", 44.19);
        picker->setProperty("latitude", 15.37);
        if (!longitudeFirst) picker->setProperty("longitude", 44.19);
        auto* view = mapView();
        ASSERT_TRUE(view);
        EXPECT_NEAR(view->centerLatitude(), 15.37, 1e-9);
        EXPECT_NEAR(view->centerLongitude(), 44.19, 1e-9);
        EXPECT_EQ(view->zoom(), 13);
        EXPECT_NEAR(view->markerPoint().x(), 300, 1e-6);
        EXPECT_NEAR(view->markerPoint().y(), 240, 1e-6);
        auto* marker = Window::findVisual(view, QStringLiteral("mapMarker"));
        ASSERT_TRUE(marker);
        EXPECT_TRUE(marker->isVisible());

        const QVariantMap under = view->coordinateAt(120, 60);
        tap({120, 60});
        const QVariantList lat = picker->property("latitudeCalls").toList();
        const QVariantList lon = picker->property("longitudeCalls").toList();
        ASSERT_EQ(lat.size(), 1);
        ASSERT_EQ(lon.size(), 1);
        EXPECT_EQ(lat[0].toDouble(), under.value("latitude").toDouble());
        EXPECT_EQ(lon[0].toDouble(), under.value("longitude").toDouble());
        // North-west of the store, within the few kilometres the view shows.
        EXPECT_GT(lat[0].toDouble(), 15.37);
        EXPECT_LT(lat[0].toDouble(), 15.45);
        EXPECT_LT(lon[0].toDouble(), 44.19);
        EXPECT_GT(lon[0].toDouble(), 44.11);
        EXPECT_NEAR(view->markerPoint().x(), 120, 1e-6);
        EXPECT_NEAR(view->markerPoint().y(), 60, 1e-6);
    }
}

// Inside a page, the wheel scrolls the page and the map says that Ctrl
// zooms; with Ctrl held the wheel zooms the map and the page stays.
TEST_F(MapTest, TheWheelScrollsThePageUnlessCtrlIsHeld) {
    auto* page = load(R"(
Flickable {
    width: 600; height: 800
    contentHeight: 2000
    property alias picker: picker
    StreamMap { id: picker; y: 100; width: 600; latitude: 15.37; longitude: 44.19 }
}
)");
    ASSERT_TRUE(page);
    auto* picker = qvariant_cast<QQuickItem*>(page->property("picker"));
    ASSERT_TRUE(picker);
    auto* view = qvariant_cast<app::MapView*>(picker->property("map"));
    ASSERT_TRUE(view);
    auto* hint = Window::findVisual(view, QStringLiteral("mapWheelHint"));
    ASSERT_TRUE(hint);
    EXPECT_FALSE(hint->isVisible());
    const auto wheel = [&](Qt::KeyboardModifiers modifiers) {
        const QPointF at = picker->mapToScene({300, 200});
        QWheelEvent event(at, at, QPoint(), QPoint(0, -120), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(&window, &event);
        QTest::qWait(50);
    };
    wheel(Qt::NoModifier);
    EXPECT_EQ(view->zoom(), 13);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(waitUntil([&] {
        return page->property("contentY").toDouble() > 0 && !page->property("moving").toBool();
    }));
    const double scrolled = page->property("contentY").toDouble();
    wheel(Qt::ControlModifier);
    EXPECT_LT(view->zoom(), 13);
    QTest::qWait(300);
    EXPECT_EQ(page->property("contentY").toDouble(), scrolled);
}

TEST_F(MapTest, ButtonsZoomWithinTheirRangeAndTheLocationButtonExplainsWhyNot) {
    auto* picker = load(kPicker);
    ASSERT_TRUE(picker);
    picker->setProperty("latitude", 0.0);
    picker->setProperty("longitude", 0.0);
    auto* view = mapView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(window.isExposed());
    const auto click = [&](const char* name) {
        auto* button = Window::findVisual(view, QString::fromLatin1(name));
        if (!button) {
            ADD_FAILURE() << "no " << name;
            return;
        }
        QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(button));
    };

    click("zoomOutButton");  // below 4 already: nothing
    EXPECT_EQ(view->zoom(), 2);
    click("zoomInButton");
    EXPECT_GT(view->zoom(), 2.5);
    EXPECT_LE(view->zoom(), 3);

    // This machine has no position source: the snack bar says so for 4
    // seconds and the view stays where it is.
    const double lat = view->centerLatitude(), lon = view->centerLongitude(), zoom = view->zoom();
    click("gpsButton");
    auto* snack = picker->findChild<QObject*>(QStringLiteral("mapSnackBar"));
    ASSERT_TRUE(snack);
    EXPECT_TRUE(snack->property("visible").toBool());
    EXPECT_EQ(snack->property("text").toString(),
              QStringLiteral("Location services are disabled. Please enable the services"));
    EXPECT_EQ(snack->property("shownMs").toInt(), 4000);
    EXPECT_EQ(view->centerLatitude(), lat);
    EXPECT_EQ(view->centerLongitude(), lon);
    EXPECT_EQ(view->zoom(), zoom);
    EXPECT_TRUE(picker->property("latitudeCalls").toList().isEmpty());
}

TEST_F(MapTest, ZoomNineteenShowsTheZoomEighteenTilesEnlarged) {
    // Four tiles of zoom 18 around one corner, each in its own colour.
    const int tx = 140000, ty = 90000;
    const QColor colours[2][2] = {{Qt::red, Qt::green}, {Qt::blue, Qt::yellow}};
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) putTile({18, tx - 1 + dx, ty - 1 + dy}, colours[dy][dx]);
    // Below the window's top, as in a form: tiles drawn in the view's place, not the window's.
    auto* holder = load("Item { width: 600; height: 800; MapView { objectName: \"map\"; y: 100; "
                        "width: 600; height: 560 } }");
    ASSERT_TRUE(holder);
    auto* view = holder->findChild<app::MapView*>(QStringLiteral("map"));
    ASSERT_TRUE(view);
    const map::GeoPoint corner = map::unproject(QPointF(tx * 256.0, ty * 256.0), 18);

    const auto pixels = [&] { return window.grabWindow(); };
    const struct {
        double zoom;
        QPoint at;
        QColor colour;
    } cases[] = {
        // Each tile 512 across: the four cover the view.
        {19, {10, 10}, Qt::red},
        {19, {290, 270}, Qt::red},
        {19, {310, 10}, Qt::green},
        {19, {10, 290}, Qt::blue},
        {19, {590, 550}, Qt::yellow},
        // At 18 they are 256 across and the view reaches tiles not there:
        // the light grey ground shows.
        {18, {100, 100}, Qt::red},
        {18, {10, 10}, QColor(0xE0, 0xE0, 0xE0)},
    };
    const QPoint origin(0, 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " at " << c.at.x() << "," << c.at.y());
        view->centreOn(corner.latitude, corner.longitude, c.zoom);
        EXPECT_TRUE(waitUntil([&] { return pixels().pixelColor(origin + c.at) == c.colour; }))
            << pixels().pixelColor(origin + c.at).name().toStdString();
        // Nothing of the map above or below it.
        EXPECT_EQ(pixels().pixelColor(10, 50), QColor(Qt::white));
        EXPECT_EQ(pixels().pixelColor(590, 700), QColor(Qt::white));
    }
    view->centreOn(corner.latitude, corner.longitude, 19);
    EXPECT_TRUE(waitUntil([&] { return view->drawnTiles() == 4; }));
}
