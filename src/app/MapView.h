#pragma once

#include "map/TileSource.h"
#include "map/WebMercator.h"

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QPointF>
#include <QQuickItem>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace zeltra::app {

// A slippy map: raster tiles of the shared tile source drawn on a light grey
// ground, moved by dragging, zoomed by the wheel with Ctrl held (without it
// the wheel is left to the page around the map, and wheelNeedsCtrl tells
// the map to say so), and a tap reported as the exact point under it. The
// marker is drawn by QML at markerPoint.
//
// Drawing: updatePolish (GUI thread) decides which tile pictures cover the
// view, standing in an enlarged part of a cached lower-zoom tile for one not
// yet loaded; updatePaintNode turns them into textures, each uploaded once
// and kept while it is drawn. A pan over cached tiles uploads nothing.
class MapView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double centerLatitude READ centerLatitude WRITE setCenterLatitude NOTIFY viewChanged)
    Q_PROPERTY(double centerLongitude READ centerLongitude WRITE setCenterLongitude NOTIFY viewChanged)
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY viewChanged)
    Q_PROPERTY(double markerLatitude READ markerLatitude WRITE setMarkerLatitude NOTIFY markerChanged)
    Q_PROPERTY(double markerLongitude READ markerLongitude WRITE setMarkerLongitude NOTIFY markerChanged)
    // Where the marker's point stands in this item.
    Q_PROPERTY(QPointF markerPoint READ markerPoint NOTIFY markerPointChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)
    // Tiles drawn in the last picture (loaded or standing in), for tests and benchmarks.
    Q_PROPERTY(int drawnTiles READ drawnTiles NOTIFY drawnTilesChanged)
    // Whether this run of the program has been granted the device's position.
    Q_PROPERTY(bool locationGranted READ locationGranted WRITE setLocationGranted NOTIFY locationGrantedChanged)
    // The tiles are OpenStreetMap's (their credit is shown on the map).
    Q_PROPERTY(bool openStreetMapTiles READ openStreetMapTiles NOTIFY tileSourceChanged)
    // The credit of the settings for other tiles; empty when none.
    Q_PROPERTY(QString attribution READ attribution NOTIFY tileSourceChanged)

public:
    explicit MapView(QQuickItem* parent = nullptr);
    ~MapView() override;

    double centerLatitude() const { return camera_.centre.latitude; }
    double centerLongitude() const { return camera_.centre.longitude; }
    double zoom() const { return camera_.zoom; }
    void setCenterLatitude(double latitude);
    void setCenterLongitude(double longitude);
    void setZoom(double zoom);
    double markerLatitude() const { return marker_.latitude; }
    double markerLongitude() const { return marker_.longitude; }
    void setMarkerLatitude(double latitude);
    void setMarkerLongitude(double longitude);
    QPointF markerPoint() const;
    bool dragging() const { return dragging_; }
    int drawnTiles() const { return drawnTiles_; }
    bool locationGranted() const;
    void setLocationGranted(bool granted);
    bool openStreetMapTiles() const;
    QString attribution() const;

    map::MapCamera camera() const;
    void setCamera(const map::MapCamera& camera);
    // The tile source drawn from; by default the registry's, else one of the settings.
    void setTileSource(std::shared_ptr<map::TileSource> source);

    // The point under a position of this item: {latitude, longitude}.
    Q_INVOKABLE QVariantMap coordinateAt(qreal x, qreal y) const;
    Q_INVOKABLE void centreOn(double latitude, double longitude, double zoom);
    Q_INVOKABLE void panBy(qreal dx, qreal dy);
    Q_INVOKABLE void zoomAround(qreal x, qreal y, double zoom);
    // Whether the platform's location service behind a position source (its
    // plugin name) can answer: for "geoclue2", the GeoClue service on the
    // system bus, running or startable. Other sources are taken as they are.
    Q_INVOKABLE static bool locationServiceReachable(const QString& sourceName);
    // The zoom buttons; false when the button does nothing at this zoom.
    Q_INVOKABLE bool zoomIn();
    Q_INVOKABLE bool zoomOut();

Q_SIGNALS:
    void viewChanged();
    void markerChanged();
    void markerPointChanged();
    void draggingChanged();
    void drawnTilesChanged();
    void locationGrantedChanged();
    void tapped(double latitude, double longitude);
    void tileSourceChanged();
    // The wheel turned over the map without Ctrl: the page scrolled instead.
    void wheelNeedsCtrl();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Piece {
        quint64 key = 0;  // of the tile whose picture this is
        QImage image;
        QRectF target;
        QRectF source;
    };

    void viewMoved();
    void setDragging(bool dragging);
    void ensureSource();

    map::MapCamera camera_;
    map::GeoPoint marker_;
    std::shared_ptr<map::TileSource> source_;
    QMetaObject::Connection sourceConnection_;
    std::vector<Piece> pieces_;
    int drawnTiles_ = 0;
    // The drag in progress: where it started and the view then.
    QPointF pressPosition_;
    map::MapCamera pressCamera_;
    bool pressed_ = false;
    bool dragging_ = false;
};

}  // namespace zeltra::app
