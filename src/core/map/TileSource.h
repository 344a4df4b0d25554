#pragma once

#include <QByteArray>
#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>

namespace zeltra::map {

// One raster tile: zoom, column and row. Valid for 0 <= z <= 18 and x, y
// within the 2^z columns and rows of that zoom.
struct TileId {
    int z = 0;
    int x = 0;
    int y = 0;

    bool isValid() const;
    // A number that names the tile, for hashes and caches.
    quint64 key() const {
        return (quint64(quint32(z)) << 48) | (quint64(quint32(x)) << 24) | quint64(quint32(y));
    }
    // The tile of a lower zoom that covers this one; `levels` up.
    TileId ancestor(int levels) const { return {z - levels, x >> levels, y >> levels}; }
    friend bool operator==(const TileId&, const TileId&) = default;
};

// Whether a tile URL template names OpenStreetMap's own tile servers
// (tile.openstreetmap.org and its lettered hosts), whose tiles carry its credit.
bool isOpenStreetMap(const QString& urlTemplate);

// Raster tiles for the map views: from memory, else from the disk cache,
// else from the tile server named by a URL template with {z}, {x} and {y}.
//
// Everything reaches the caller asynchronously: tile() answers at once with
// what memory holds and starts the fetch of a missing tile; tileReady tells
// when it has come. Reading, decoding and writing the disk cache run on a
// pool thread of this source. A tile that cannot be had (no server, an error
// status, a picture that does not decode) is simply not there: the view
// keeps its background, and the tile is asked for again once retryAfter has
// passed. Nothing here shows or throws an error.
class TileSource : public QObject {
    Q_OBJECT

public:
    struct Options {
        QString urlTemplate;    // empty: nothing is fetched
        QByteArray userAgent;   // sent with every tile request
        QString diskFolder;     // empty: no disk cache
        QString attribution;    // the credit of other tiles than OpenStreetMap's
        QString caCertificates; // authorities trusted beside the system's (servers/caCertificates)
        int memoryTiles = 192;  // decoded tiles kept in memory (least recently used go)
        int maxRequests = 6;    // tile requests at the same time
        std::chrono::milliseconds retryAfter{15000};
        std::chrono::milliseconds requestTimeout{20000};
    };

    explicit TileSource(Options options, QObject* parent = nullptr);
    ~TileSource() override;

    // The source of the installation: the template and User-Agent of the
    // settings, the disk cache in the profile's tile folder.
    static std::shared_ptr<TileSource> fromSettings();

    // The tile if memory holds it; otherwise a null image, and the tile is
    // fetched unless it is on its way or failed less than retryAfter ago.
    QImage tile(TileId id);
    // The tile if memory holds it; never fetches.
    QImage cached(TileId id);

    // The address of a tile: the template with the three numbers put in.
    QUrl urlOf(TileId id) const;
    // The disk cache file of a tile: digits and separators below the disk
    // folder only, whatever the template holds. Empty without a disk folder
    // or for an invalid tile.
    QString diskPathOf(TileId id) const;

    const Options& options() const { return options_; }
    int memoryCount() const { return int(memory_.count()); }
    int requestsRunning() const { return running_; }
    // Tiles asked for and not yet had or failed.
    int waitingCount() const { return int(pending_.size()); }

Q_SIGNALS:
    // A tile is now in memory.
    void tileReady(zeltra::map::TileId id);
    // A tile could not be had this time.
    void tileFailed(zeltra::map::TileId id);

private:
    void readFromDisk(TileId id);
    void fetch(TileId id);
    void startRequests();
    void finished(TileId id, QImage image);
    void failed(TileId id);

    Options options_;
    QString templateFolder_;  // the disk folder of this template
    QCache<quint64, QImage> memory_;
    QSet<quint64> pending_;            // on the disk, in the queue or on the wire
    QHash<quint64, qint64> failedAt_;  // ms of clock_ when it failed
    std::deque<TileId> queue_;         // waiting for a free request, newest first
    int running_ = 0;
    QElapsedTimer clock_;
    QNetworkAccessManager network_;
    QThreadPool pool_;
};

}  // namespace zeltra::map

Q_DECLARE_METATYPE(zeltra::map::TileId)
