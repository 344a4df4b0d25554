#include "MapView.h"

#include "foundation/Engine.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGNode>
#include <QSGRectangleNode>
#include <QSGTexture>
#include <QStyleHints>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace zeltra::app {

namespace {

// Granted once in a run, the location stays granted for the rest of it.
bool g_locationGranted = false;

// The ground where no tile is drawn.
constexpr QRgb kBackground = 0xFFE0E0E0;
// How many zoom levels up a missing tile looks for a cached picture to enlarge.
constexpr int kStandInLevels = 6;
// Textures kept beyond those of the current picture (recently drawn tiles).
constexpr std::size_t kSpareTextures = 96;
// Zoom per wheel notch (120 eighths of a degree).
constexpr double kWheelZoomPerNotch = 0.5;

// The scene graph part of a map view: the ground, one image node per tile
// piece, and the textures of the tile pictures, which it owns (it is deleted
// on the render thread, where textures must go). A transform node (an
// identity one): the software renderer places nodes added to a subtree later
// by the nearest transform node above them, and would draw them at the
// window's origin under a plain node.
class MapRootNode : public QSGTransformNode {
public:
    struct Texture {
        QSGTexture* texture = nullptr;
        quint64 lastFrame = 0;
    };
    ~MapRootNode() override {
        for (auto& [key, t] : textures) delete t.texture;
    }
    QSGRectangleNode* ground = nullptr;
    std::unordered_map<quint64, Texture> textures;
    quint64 frame = 0;
};

int wrapColumn(int x, int n) {
    const int m = x % n;
    return m < 0 ? m + n : m;
}

}  // namespace

MapView::MapView(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
    setClip(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    camera_.centre = {50.5, 30.51};
    camera_.zoom = 2;
}

MapView::~MapView() = default;

bool MapView::locationGranted() const {
    return g_locationGranted;
}

void MapView::setLocationGranted(bool granted) {
    if (g_locationGranted == granted) return;
    g_locationGranted = granted;
    Q_EMIT locationGrantedChanged();
}

void MapView::ensureSource() {
    if (source_) return;
    auto& registry = Engine::registry();
    setTileSource(registry.has<map::TileSource>() ? registry.get<map::TileSource>()
                                                  : map::TileSource::fromSettings());
}

void MapView::setTileSource(std::shared_ptr<map::TileSource> source) {
    QObject::disconnect(sourceConnection_);
    source_ = std::move(source);
    if (source_)
        sourceConnection_ = connect(source_.get(), &map::TileSource::tileReady, this,
                                    [this] { polish(); });
    polish();
    Q_EMIT tileSourceChanged();
}

bool MapView::openStreetMapTiles() const {
    return source_ && map::isOpenStreetMap(source_->options().urlTemplate);
}

QString MapView::attribution() const {
    return source_ ? source_->options().attribution : QString();
}

void MapView::componentComplete() {
    QQuickItem::componentComplete();
    ensureSource();
}

map::MapCamera MapView::camera() const {
    map::MapCamera c = camera_;
    c.size = size();
    return c;
}

void MapView::setCamera(const map::MapCamera& camera) {
    const map::GeoPoint centre{map::clampLatitude(camera.centre.latitude),
                               map::wrapLongitude(camera.centre.longitude)};
    const double zoom = std::clamp(camera.zoom, map::kMinZoom, map::kMaxZoom);
    if (centre.latitude == camera_.centre.latitude &&
        centre.longitude == camera_.centre.longitude && zoom == camera_.zoom)
        return;
    camera_.centre = centre;
    camera_.zoom = zoom;
    viewMoved();
}

void MapView::viewMoved() {
    polish();
    Q_EMIT viewChanged();
    Q_EMIT markerPointChanged();
}

void MapView::setCenterLatitude(double latitude) {
    map::MapCamera c = camera();
    c.centre.latitude = latitude;
    setCamera(c);
}

void MapView::setCenterLongitude(double longitude) {
    map::MapCamera c = camera();
    c.centre.longitude = longitude;
    setCamera(c);
}

void MapView::setZoom(double zoom) {
    map::MapCamera c = camera();
    c.zoom = zoom;
    setCamera(c);
}

void MapView::setMarkerLatitude(double latitude) {
    if (marker_.latitude == latitude) return;
    marker_.latitude = latitude;
    Q_EMIT markerChanged();
    Q_EMIT markerPointChanged();
}

void MapView::setMarkerLongitude(double longitude) {
    if (marker_.longitude == longitude) return;
    marker_.longitude = longitude;
    Q_EMIT markerChanged();
    Q_EMIT markerPointChanged();
}

QPointF MapView::markerPoint() const {
    return camera().pointOf(marker_);
}

QVariantMap MapView::coordinateAt(qreal x, qreal y) const {
    const map::GeoPoint p = camera().coordinateAt({x, y});
    return {{QStringLiteral("latitude"), p.latitude}, {QStringLiteral("longitude"), p.longitude}};
}

void MapView::centreOn(double latitude, double longitude, double zoom) {
    setCamera(camera().centredOn({latitude, longitude}, zoom));
}

void MapView::panBy(qreal dx, qreal dy) {
    setCamera(camera().pannedBy({dx, dy}));
}

void MapView::zoomAround(qreal x, qreal y, double zoom) {
    setCamera(camera().zoomedAround({x, y}, zoom));
}

bool MapView::locationServiceReachable(const QString& sourceName) {
    if (sourceName != QLatin1String("geoclue2")) return true;
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    const QString service = QStringLiteral("org.freedesktop.GeoClue2");
    if (bus.interface()->isServiceRegistered(service)) return true;
    const QDBusReply<QStringList> startable = bus.interface()->activatableServiceNames();
    return startable.isValid() && startable.value().contains(service);
}

bool MapView::zoomIn() {
    const auto next = map::zoomStep(camera(), +1);
    if (next) setCamera(*next);
    return next.has_value();
}

bool MapView::zoomOut() {
    const auto next = map::zoomStep(camera(), -1);
    if (next) setCamera(*next);
    return next.has_value();
}

void MapView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        polish();
        Q_EMIT markerPointChanged();
    }
}

void MapView::updatePolish() {
    pieces_.clear();
    ensureSource();
    const double w = width();
    const double h = height();
    if (w <= 0 || h <= 0 || !source_) {
        update();
        return;
    }
    const int tz = map::tileZoomFor(camera_.zoom);
    const double scale = std::exp2(camera_.zoom - tz);
    const int n = 1 << tz;
    const QPointF c = map::project(camera_.centre, tz);
    // The view's top-left corner in world pixels of the tile zoom.
    const double left = c.x() - w / 2 / scale;
    const double top = c.y() - h / 2 / scale;
    const int x0 = int(std::floor(left / map::kTileSize));
    const int x1 = int(std::floor((left + w / scale) / map::kTileSize));
    const int y0 = std::max(0, int(std::floor(top / map::kTileSize)));
    const int y1 = std::min(n - 1, int(std::floor((top + h / scale) / map::kTileSize)));

    struct Cell {
        int column;  // unwrapped
        int row;
        double distance;
    };
    std::vector<Cell> cells;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double dx = (x + 0.5) * map::kTileSize - c.x();
            const double dy = (y + 0.5) * map::kTileSize - c.y();
            cells.push_back({x, y, dx * dx + dy * dy});
        }
    // The source fetches the tile asked for last first: ask from the edges
    // inwards so that the middle of the view comes first.
    std::sort(cells.begin(), cells.end(),
              [](const Cell& a, const Cell& b) { return a.distance > b.distance; });

    // Tile edges on whole pixels, shared by neighbours: no seams between tiles.
    const auto edge = [&](double worldPixel, double origin) {
        return std::round((worldPixel - origin) * scale);
    };
    // Each piece cut to the view, its picture's part with it: the pieces never
    // reach beyond the item, whatever clipping the renderer does.
    const QRectF bounds(0, 0, w, h);
    const auto add = [&](quint64 key, QImage image, const QRectF& target, const QRectF& source) {
        const QRectF shown = target.intersected(bounds);
        if (shown.isEmpty()) return;
        const double sx = source.width() / target.width();
        const double sy = source.height() / target.height();
        pieces_.push_back({key, std::move(image), shown,
                           QRectF(source.x() + (shown.x() - target.x()) * sx,
                                  source.y() + (shown.y() - target.y()) * sy,
                                  shown.width() * sx, shown.height() * sy)});
    };
    for (const Cell& cell : cells) {
        const map::TileId id{tz, wrapColumn(cell.column, n), cell.row};
        const QRectF target(QPointF(edge(cell.column * double(map::kTileSize), left),
                                    edge(cell.row * double(map::kTileSize), top)),
                            QPointF(edge((cell.column + 1) * double(map::kTileSize), left),
                                    edge((cell.row + 1) * double(map::kTileSize), top)));
        QImage image = source_->tile(id);
        if (!image.isNull()) {
            add(id.key(), image, target, QRectF(image.rect()));
            continue;
        }
        // Not here yet: the part of a cached lower-zoom tile that covers it, enlarged.
        for (int up = 1; up <= std::min(tz, kStandInLevels); ++up) {
            const map::TileId parent = id.ancestor(up);
            QImage picture = source_->cached(parent);
            if (picture.isNull()) continue;
            const double part = double(picture.width()) / (1 << up);
            const int mask = (1 << up) - 1;
            const QRectF source((id.x & mask) * part, (id.y & mask) * part, part, part);
            add(parent.key(), std::move(picture), target, source);
            break;
        }
    }
    if (drawnTiles_ != int(pieces_.size())) {
        drawnTiles_ = int(pieces_.size());
        Q_EMIT drawnTilesChanged();
    }
    update();
}

QSGNode* MapView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* root = static_cast<MapRootNode*>(old);
    if (!root) {
        root = new MapRootNode;
        root->ground = window()->createRectangleNode();
        root->ground->setColor(QColor::fromRgba(kBackground));
        root->appendChildNode(root->ground);
    }
    root->ground->setRect(boundingRect());
    const quint64 frame = ++root->frame;

    QSGNode* node = root->ground->nextSibling();
    for (const Piece& piece : pieces_) {
        auto& entry = root->textures[piece.key];
        if (!entry.texture) entry.texture = window()->createTextureFromImage(piece.image);
        entry.lastFrame = frame;
        auto* image = static_cast<QSGImageNode*>(node);
        const bool added = !image;
        if (added) {
            image = window()->createImageNode();
            image->setFiltering(QSGTexture::Linear);
        }
        image->setTexture(entry.texture);
        image->setRect(piece.target);
        image->setSourceRect(piece.source);
        // Only a node with its texture joins the tree: the renderer looks at it then.
        if (added) root->appendChildNode(image);
        node = image->nextSibling();
    }
    while (node) {
        QSGNode* next = node->nextSibling();
        root->removeChildNode(node);
        delete node;
        node = next;
    }

    // Textures not drawn now: the most recently drawn stay (a pan back, a
    // zoom back), the others go.
    if (root->textures.size() > pieces_.size() + kSpareTextures) {
        std::vector<std::pair<quint64, quint64>> unused;  // last frame, key
        for (const auto& [key, t] : root->textures)
            if (t.lastFrame != frame) unused.emplace_back(t.lastFrame, key);
        std::sort(unused.begin(), unused.end());
        std::size_t excess = root->textures.size() - pieces_.size() - kSpareTextures;
        for (std::size_t i = 0; i < unused.size() && i < excess; ++i) {
            auto it = root->textures.find(unused[i].second);
            delete it->second.texture;
            root->textures.erase(it);
        }
    }
    return root;
}

void MapView::setDragging(bool dragging) {
    if (dragging_ == dragging) return;
    dragging_ = dragging;
    Q_EMIT draggingChanged();
}

void MapView::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    pressPosition_ = event->position();
    pressCamera_ = camera();
    // The map keeps what starts on it: a surrounding scroll view does not take the drag.
    setKeepMouseGrab(true);
    event->accept();
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    const QPointF delta = event->position() - pressPosition_;
    if (!dragging_ && delta.manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
        return;
    setDragging(true);
    setCamera(pressCamera_.pannedBy(delta));
    event->accept();
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_) return;
    pressed_ = false;
    setKeepMouseGrab(false);
    if (dragging_) {
        setDragging(false);
    } else {
        const map::GeoPoint p = camera().coordinateAt(event->position());
        Q_EMIT tapped(p.latitude, p.longitude);
    }
    event->accept();
}

void MapView::mouseUngrabEvent() {
    pressed_ = false;
    setKeepMouseGrab(false);
    setDragging(false);
}

void MapView::wheelEvent(QWheelEvent* event) {
    const QPoint steps = event->angleDelta();
    if (steps.y() == 0) {
        event->ignore();
        return;
    }
    // Embedded in a page, the map leaves the wheel to the page unless Ctrl
    // is held: the owner scrolls past it to the fields and the tabs.
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        Q_EMIT wheelNeedsCtrl();
        return;
    }
    setCamera(camera().zoomedAround(event->position(),
                                    camera_.zoom + steps.y() / 120.0 * kWheelZoomPerNotch));
    event->accept();
}

}  // namespace zeltra::app
