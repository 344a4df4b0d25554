/*
 * Turns degrees into world pixels and back, and derives new map cameras from those conversions.
 * Panning, zooming and fitting convert the centre to world pixels, where a move is an addition and
 * a zoom a multiplication, then go back to degrees and clamp or wrap the result. The camera
 * methods leave their object unchanged and return a copy, so a caller has to store what it gets.
 */
#include "WebMercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zeltra::map {

double worldSize(double zoom) {
    return kTileSize * std::exp2(zoom);
}

double clampLatitude(double latitude) {
    // std::clamp would hand a NaN straight through, since its comparisons are all false;
    // infinities are left to the clamp.
    if (std::isnan(latitude)) return 0;
    return std::clamp(latitude, -kMaxLatitude, kMaxLatitude);
}

double wrapLongitude(double longitude) {
    if (!std::isfinite(longitude)) return 0;
    double wrapped = std::fmod(longitude + 180.0, 360.0);
    // fmod keeps the sign of its argument: -190 gives fmod(-10, 360) = -10, then 350, and so 170,
    // while 190 gives 10 and so -170.
    if (wrapped < 0) wrapped += 360.0;
    return wrapped - 180.0;
}

QPointF project(GeoPoint point, double zoom) {
    const double size = worldSize(zoom);
    const double phi = clampLatitude(point.latitude) * std::numbers::pi / 180.0;
    const double x = (point.longitude + 180.0) / 360.0 * size;
    // The logarithm is 0 at the equator, giving y = size / 2, and reaches pi at the northern
    // limit, giving y = 0. Without the clamp above it would grow without bound towards the pole.
    const double y = (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / std::numbers::pi) / 2.0 * size;
    return {x, y};
}

GeoPoint unproject(QPointF world, double zoom) {
    const double size = worldSize(zoom);
    const double y = std::clamp(world.y(), 0.0, size);
    const double n = std::numbers::pi * (1.0 - 2.0 * y / size);
    GeoPoint p;
    p.latitude = clampLatitude(std::atan(std::sinh(n)) * 180.0 / std::numbers::pi);
    p.longitude = world.x() / size * 360.0 - 180.0;
    return p;
}

int tileZoomFor(double zoom) {
    return std::clamp(static_cast<int>(std::lround(zoom)), 0, kMaxTileZoom);
}

GeoPoint MapCamera::coordinateAt(QPointF viewPoint) const {
    const QPointF offset(viewPoint.x() - size.width() / 2, viewPoint.y() - size.height() / 2);
    GeoPoint p = unproject(centreWorld() + offset, zoom);
    p.longitude = wrapLongitude(p.longitude);
    return p;
}

QPointF MapCamera::pointOf(GeoPoint point) const {
    const double world = worldSize(zoom);
    const QPointF c = centreWorld();
    // project does not wrap x. At zoom 0, with the centre at longitude 179 (x about 255.3) and the
    // point at -179 (x about 0.7), the difference rounds to -1 world, so the point moves to 256.7,
    // just right of the centre.
    QPointF w = project(point, zoom);
    // The copy of the world whose point is nearest the centre.
    w.setX(w.x() - std::round((w.x() - c.x()) / world) * world);
    return {w.x() - c.x() + size.width() / 2, w.y() - c.y() + size.height() / 2};
}

MapCamera MapCamera::pannedBy(QPointF delta) const {
    MapCamera moved = *this;
    GeoPoint c = unproject(centreWorld() - delta, zoom);
    moved.centre = {clampLatitude(c.latitude), wrapLongitude(c.longitude)};
    return moved;
}

MapCamera MapCamera::zoomedAround(QPointF viewPoint, double newZoom) const {
    newZoom = std::clamp(newZoom, kMinZoom, kMaxZoom);
    const QPointF offset(viewPoint.x() - size.width() / 2, viewPoint.y() - size.height() / 2);
    // The point under the pointer, unclamped, stays under it at the new zoom.
    const QPointF anchor = centreWorld() + offset;
    // World pixels scale by 2 to the zoom difference, so from zoom 3 to 4 the anchor's coordinates
    // double; taking the unscaled offset off again gives the new centre. At the northern and
    // southern edges the clamped centre wins over the fixed point.
    const double scale = std::exp2(newZoom - zoom);
    MapCamera out = *this;
    out.zoom = newZoom;
    const GeoPoint c = unproject(anchor * scale - offset, newZoom);
    out.centre = {clampLatitude(c.latitude), wrapLongitude(c.longitude)};
    return out;
}

std::optional<MapCamera> MapCamera::fitted(double margin) const {
    const double availableW = size.width() - 2 * margin;
    const double availableH = size.height() - 2 * margin;
    if (availableW <= 0 || availableH <= 0) return std::nullopt;
    // The visible area as a geographic box: beyond the world's northern and
    // southern edges there is nothing to fit.
    const QPointF c = centreWorld();
    const QPointF half(size.width() / 2, size.height() / 2);
    const GeoPoint northWest = unproject(c - half, zoom);
    const GeoPoint southEast = unproject(c + half, zoom);
    // Projecting the corners back keeps the y that unproject clamped, while x stays unwrapped, so
    // a view across longitude 180 still has a positive width.
    const QPointF nw = project(northWest, zoom);
    const QPointF se = project(southEast, zoom);
    const double boxW = se.x() - nw.x();
    const double boxH = se.y() - nw.y();
    if (boxW <= 0 || boxH <= 0) return std::nullopt;
    // The tighter side decides: a 424 by 224 view with margin 12 gives min(400 / 424, 200 / 224) =
    // 0.893, which lowers the zoom by about 0.16.
    const double scale = std::min(availableW / boxW, availableH / boxH);
    MapCamera out = *this;
    out.zoom = zoom + std::log2(scale);
    const GeoPoint mid = unproject((nw + se) / 2, zoom);
    out.centre = {clampLatitude(mid.latitude), wrapLongitude(mid.longitude)};
    return out;
}

MapCamera MapCamera::centredOn(GeoPoint point, double newZoom) const {
    MapCamera out = *this;
    out.centre = {clampLatitude(point.latitude), wrapLongitude(point.longitude)};
    out.zoom = std::clamp(newZoom, kMinZoom, kMaxZoom);
    return out;
}

std::optional<MapCamera> zoomStep(const MapCamera& camera, int direction) {
    auto fit = camera.fitted();
    if (!fit) return std::nullopt;
    if (direction > 0) {
        const double target = std::min(fit->zoom + 1, kMaxZoom);
        // The target is compared with the zoom before fitting: at 19 the fit is below 19, the
        // target is capped to 19, and nothing would change.
        if (target <= camera.zoom) return std::nullopt;
        fit->zoom = target;
    } else {
        const double target = std::max(fit->zoom - 1, kMinButtonZoom);
        if (target >= camera.zoom) return std::nullopt;
        fit->zoom = target;
    }
    return fit;
}

}  // namespace zeltra::map
