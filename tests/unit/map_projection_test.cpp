// The map's Web Mercator arithmetic: where a tap lands, how the view moves,
// and what the zoom buttons do.

#include "map/WebMercator.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zeltra::map;

namespace {

MapCamera cameraAt(double latitude, double longitude, double zoom, QSizeF size = {600, 560}) {
    MapCamera c;
    c.centre = {latitude, longitude};
    c.zoom = zoom;
    c.size = size;
    return c;
}

}  // namespace

TEST(MapProjection, KnownPointsOfTheWorldSquare) {
    const struct {
        GeoPoint point;
        double zoom;
        QPointF world;
    } cases[] = {
        {{0, 0}, 0, {128, 128}},
        {{0, 0}, 2, {512, 512}},
        {{kMaxLatitude, -180}, 1, {0, 0}},
        {{-kMaxLatitude, 180}, 1, {512, 512}},
        // Beyond the limit: clamped to the world's edge, not beyond it.
        {{89.9, 0}, 0, {128, 0}},
        {{-90, 0}, 0, {128, 256}},
        // A whole tile edge at zoom 18: 256 * 2^18 / 2 is the prime meridian.
        {{0, 0}, 18, {33554432, 33554432}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.latitude << "," << c.point.longitude << " z" << c.zoom);
        const QPointF w = project(c.point, c.zoom);
        EXPECT_NEAR(w.x(), c.world.x(), 1e-6);
        EXPECT_NEAR(w.y(), c.world.y(), 1e-6);
    }
}

// A tap anywhere in the view gives the exact point drawn there: taking the
// tapped point back into the view lands on the tapped pixel.
TEST(MapProjection, TapGivesThePointUnderItAtEveryZoom) {
    const struct {
        double latitude, longitude, zoom;
        QPointF tap;
    } cases[] = {
        {50.5, 30.51, 2, {300, 280}},  // the start view, its centre
        {50.5, 30.51, 2, {17, 530}},
        {0, 0, 0.5, {450, 100}},
        {33.8938, 35.5018, 13, {599, 0}},
        {-33.86, 151.21, 16.7, {10, 300}},
        {64.1466, -21.9426, 18, {333, 444}},
        {64.1466, -21.9426, 19, {1, 559}},
        {-54.8, -68.3, 7.25, {250, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.latitude << "," << c.longitude << " z" << c.zoom);
        const MapCamera camera = cameraAt(c.latitude, c.longitude, c.zoom);
        const GeoPoint tapped = camera.coordinateAt(c.tap);
        EXPECT_GE(tapped.longitude, -180);
        EXPECT_LT(tapped.longitude, 180);
        const QPointF back = camera.pointOf(tapped);
        EXPECT_NEAR(back.x(), c.tap.x(), 1e-6);
        EXPECT_NEAR(back.y(), c.tap.y(), 1e-6);
    }
    // The centre of the view is the centre itself, to the last digits.
    const GeoPoint centre = cameraAt(50.5, 30.51, 2).coordinateAt({300, 280});
    EXPECT_NEAR(centre.latitude, 50.5, 1e-12);
    EXPECT_NEAR(centre.longitude, 30.51, 1e-12);
}

TEST(MapProjection, TapsAcrossTheAntimeridianWrapAndTheMarkerFollowsTheNearestCopy) {
    // Centred just west of the antimeridian: 300 px east at zoom 10 is past it.
    const MapCamera east = cameraAt(-17.7, 179.9, 10);
    const GeoPoint tapped = east.coordinateAt({600, 280});
    EXPECT_LT(tapped.longitude, -179.0);
    EXPECT_GT(tapped.longitude, -180.0);
    const double perPixel = 360.0 / worldSize(10);
    EXPECT_NEAR(tapped.longitude, 179.9 + 300 * perPixel - 360, 1e-9);
    // A marker at that wrapped longitude stands where it was tapped, not a world away.
    EXPECT_NEAR(east.pointOf(tapped).x(), 600, 1e-6);

    // Dragging the view eastwards over the line keeps the centre in [-180, 180).
    const MapCamera moved = east.pannedBy({-400, 0});
    EXPECT_NEAR(moved.centre.longitude, 179.9 + 400 * perPixel - 360, 1e-9);
    EXPECT_NEAR(moved.centre.latitude, -17.7, 1e-9);
}

TEST(MapProjection, HighLatitudesStopAtTheMercatorLimit) {
    const struct {
        MapCamera camera;
        QPointF tap;
        double latitude;
    } cases[] = {
        // Above the world's top edge at a low zoom: the northern limit.
        {cameraAt(50.5, 30.51, 1), {300, 0}, kMaxLatitude},
        {cameraAt(80, 0, 1, {600, 1200}), {10, 0}, kMaxLatitude},
        {cameraAt(-80, 0, 1, {600, 1200}), {10, 1199}, -kMaxLatitude},
    };
    for (const auto& c : cases) {
        const GeoPoint p = c.camera.coordinateAt(c.tap);
        EXPECT_DOUBLE_EQ(p.latitude, c.latitude);
    }
    // Asked for a centre beyond the limit, the view stops at it.
    const MapCamera pole = cameraAt(0, 0, 3).centredOn({89.99, 10}, 3);
    EXPECT_DOUBLE_EQ(pole.centre.latitude, kMaxLatitude);
    const MapCamera dragged = cameraAt(84, 0, 3).pannedBy({0, 100000});
    EXPECT_DOUBLE_EQ(dragged.centre.latitude, kMaxLatitude);
}

TEST(MapProjection, ZoomingAroundAPointKeepsThatPointUnderThePointer) {
    const MapCamera camera = cameraAt(48.8566, 2.3522, 11.3);
    const QPointF pointer(120, 470);
    const GeoPoint before = camera.coordinateAt(pointer);
    for (const double zoom : {4.0, 11.8, 16.0, 19.0}) {
        const GeoPoint after = camera.zoomedAround(pointer, zoom).coordinateAt(pointer);
        EXPECT_NEAR(after.latitude, before.latitude, 1e-9) << zoom;
        EXPECT_NEAR(after.longitude, before.longitude, 1e-9) << zoom;
    }
    EXPECT_EQ(camera.zoomedAround(pointer, 25).zoom, kMaxZoom);
}

TEST(MapProjection, ZoomButtonsFitTheViewThenStepWithinFourToNineteen) {
    const QSizeF size(600, 560);
    // Fitting the visible area with 12 pixels on every side.
    const double fitShift = std::log2(std::min((600.0 - 24) / 600, (560.0 - 24) / 560));
    const struct {
        double zoom;
        int direction;
        std::optional<double> expected;  // nullopt: the button does nothing
    } cases[] = {
        {10, +1, 10 + fitShift + 1},
        {10, -1, 10 + fitShift - 1},
        {18.2, +1, 19},   // would pass 19: stops there
        {19, +1, std::nullopt},
        {4.5, -1, 4},     // would pass 4: stops there
        {4, -1, std::nullopt},
        {3, -1, std::nullopt},  // already below 4: zooming out does nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " direction " << c.direction);
        const MapCamera camera = cameraAt(40.4168, -3.7038, c.zoom, size);
        const auto next = zoomStep(camera, c.direction);
        ASSERT_EQ(next.has_value(), c.expected.has_value());
        if (!next) continue;
        EXPECT_NEAR(next->zoom, *c.expected, 1e-9);
        // The visible area lies within the world: its centre stays the centre.
        EXPECT_NEAR(next->centre.latitude, 40.4168, 1e-9);
        EXPECT_NEAR(next->centre.longitude, -3.7038, 1e-9);
    }

    // The start view (zoom 2, taller than the world is high there): zooming
    // in fits the world's height and goes one level deeper, never past 19.
    const auto start = zoomStep(cameraAt(50.5, 30.51, 2, {600, 1400}), +1);
    ASSERT_TRUE(start);
    EXPECT_GT(start->zoom, 2);
    EXPECT_LE(start->zoom, kMaxZoom);
    // A view smaller than its margins cannot be fitted.
    EXPECT_FALSE(zoomStep(cameraAt(0, 0, 5, {20, 400}), +1));
}

TEST(MapProjection, ViewsPastZoomEighteenDrawEnlargedZoomEighteenTiles) {
    const struct {
        double zoom;
        int tileZoom;
    } cases[] = {{0, 0}, {2, 2}, {2.4, 2}, {2.6, 3}, {17.9, 18}, {18, 18}, {18.6, 18}, {19, 18}};
    for (const auto& c : cases) EXPECT_EQ(tileZoomFor(c.zoom), c.tileZoom) << c.zoom;
}
