#pragma once

#include <QPointF>
#include <QSizeF>

#include <optional>

namespace zeltra::map {

// The spherical Web Mercator projection (EPSG:3857) in the pixel space of a
// raster tile pyramid: at zoom z the world is 256 * 2^z pixels square, x grows
// eastwards from longitude -180 and y southwards from the northern limit.
inline constexpr int kTileSize = 256;
// Latitudes beyond this fall outside the square world and are clamped to it.
inline constexpr double kMaxLatitude = 85.051128779806592;
// Tiles are fetched up to this zoom; deeper views enlarge these tiles.
inline constexpr int kMaxTileZoom = 18;
// The view's zoom range, and the range of the zoom buttons.
inline constexpr double kMinZoom = 0;
inline constexpr double kMaxZoom = 19;
inline constexpr double kMinButtonZoom = 4;
// Margin of the visible area when the zoom buttons fit it.
inline constexpr double kFitMargin = 12;

struct GeoPoint {
    double latitude = 0;
    double longitude = 0;
};

double worldSize(double zoom);
double clampLatitude(double latitude);
// Into [-180, 180).
double wrapLongitude(double longitude);

// World pixels of a point at a zoom. The latitude is clamped; the longitude
// is not wrapped (x stays linear in it, beyond the world's edges too).
QPointF project(GeoPoint point, double zoom);
// The inverse: y is clamped to the world, x is taken as it is (not wrapped).
GeoPoint unproject(QPointF world, double zoom);

// The zoom of the tiles a view at `zoom` draws: the nearest whole zoom, at
// most kMaxTileZoom (a view at 19 draws zoom-18 tiles at twice their size).
int tileZoomFor(double zoom);

// What a map view shows: its centre, zoom and size in view pixels.
struct MapCamera {
    GeoPoint centre;
    double zoom = 0;
    QSizeF size;

    QPointF centreWorld() const { return project(centre, zoom); }
    // The point under a view position (a tap): longitude wrapped, latitude
    // clamped to the world.
    GeoPoint coordinateAt(QPointF viewPoint) const;
    // Where a point stands in the view; of the world's horizontal copies the
    // one nearest the centre.
    QPointF pointOf(GeoPoint point) const;
    // The view after a drag by `delta` view pixels: the content follows the pointer.
    MapCamera pannedBy(QPointF delta) const;
    // The view at another zoom with the point under `viewPoint` kept in place.
    MapCamera zoomedAround(QPointF viewPoint, double newZoom) const;
    // The centre and zoom that show the visible area with `margin` pixels
    // on every side; nullopt when the view is smaller than the margins.
    std::optional<MapCamera> fitted(double margin = kFitMargin) const;
    // The view centred on a point at a zoom (both clamped to their ranges).
    MapCamera centredOn(GeoPoint point, double newZoom) const;
};

// The zoom buttons: fit the visible area with the margin, then one zoom level
// in (at most kMaxZoom) or out (at least kMinButtonZoom), on the fitted centre.
// nullopt when the button does nothing: zooming in at kMaxZoom, zooming out
// at or below kMinButtonZoom.
std::optional<MapCamera> zoomStep(const MapCamera& camera, int direction);

}  // namespace zeltra::map
