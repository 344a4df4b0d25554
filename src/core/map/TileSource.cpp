/*
 * Serves map tiles from memory and fills gaps through a chain of steps: tile() marks the tile as
 * pending, a pool job looks on disk, and on a miss the tile joins the queue for the network.
 * finished() or failed() ends the chain and clears the mark, except for tiles dropped from a full
 * queue. Pool jobs work on their own copies and post results back to this object's thread, so the
 * cache, sets, queue and counter are used without locks.
 */
#include "TileSource.h"

#include "api/NetworkPolicy.h"
#include "foundation/Profile.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QBuffer>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>

#include <algorithm>

Q_LOGGING_CATEGORY(lcTiles, "zeltra.map.tiles")

namespace zeltra::map {

namespace {

// Waiting tiles beyond this many are dropped, the oldest first: after a long
// pan only the tiles of where the view is now are worth fetching.
constexpr std::size_t kMaxQueued = 128;

// A null image means the bytes are no readable picture; the callers take an unreadable disk file
// as a miss and an unreadable download as a failure.
QImage decode(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull()) return {};
    // The format the scene graph uploads without converting.
    return image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                   : image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

bool TileId::isValid() const {
    if (z < 0 || z > 18) return false;
    // At zoom 18 n is 262144, so x and y need at most 18 bits and stay within the 24 bits each has
    // in key().
    const int n = 1 << z;
    return x >= 0 && x < n && y >= 0 && y < n;
}

TileSource::TileSource(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {
    qRegisterMetaType<TileId>();
    // Each tile is inserted at cost 1, so the maximum cost is a number of tiles.
    memory_.setMaxCost(std::max(1, options_.memoryTiles));
    if (!options_.diskFolder.isEmpty() && !options_.urlTemplate.isEmpty()) {
        // One folder per template (a server change must not show the old
        // server's tiles), named by a digest: no text of the template in the path.
        const QByteArray digest =
            QCryptographicHash::hash(options_.urlTemplate.toUtf8(), QCryptographicHash::Sha256);
        templateFolder_ = options_.diskFolder + QLatin1Char('/') +
                          QString::fromLatin1(digest.toHex().left(16));
    }
    pool_.setMaxThreadCount(2);
    clock_.start();
}

TileSource::~TileSource() {
    // Jobs post their results to this object: none may run past it.
    pool_.clear();
    // clear() removes only jobs not yet begun; those running are waited for, and calls they queued
    // are discarded with this object.
    pool_.waitForDone();
}

bool isOpenStreetMap(const QString& urlTemplate) {
    QString probe = urlTemplate;
    probe.replace(QLatin1String("{z}"), QLatin1String("0"))
        .replace(QLatin1String("{x}"), QLatin1String("0"))
        .replace(QLatin1String("{y}"), QLatin1String("0"));
    const QString host = QUrl(probe).host().toLower();
    // The leading dot of the suffix demands a separate label in front, so a host that merely ends
    // in the same letters does not match.
    return host == QLatin1String("tile.openstreetmap.org") ||
           host.endsWith(QLatin1String(".tile.openstreetmap.org"));
}

std::shared_ptr<TileSource> TileSource::fromSettings() {
    const AppSettings settings = AppSettings::load();
    Options o;
    o.urlTemplate = settings.tileTemplate;
    o.userAgent = settings.tileUserAgent.toUtf8();
    o.attribution = settings.tileAttribution;
    // A tile server behind the shop's own authority is trusted as its ERP is.
    o.caCertificates = NetworkPolicy::fromSettings().caCertificates;
    o.diskFolder = Profile::current().tilesFolder();
    return std::make_shared<TileSource>(std::move(o));
}

QUrl TileSource::urlOf(TileId id) const {
    if (!id.isValid() || options_.urlTemplate.isEmpty()) return {};
    QString url = options_.urlTemplate;
    url.replace(QLatin1String("{z}"), QString::number(id.z));
    url.replace(QLatin1String("{x}"), QString::number(id.x));
    url.replace(QLatin1String("{y}"), QString::number(id.y));
    return QUrl(url);
}

QString TileSource::diskPathOf(TileId id) const {
    if (templateFolder_.isEmpty() || !id.isValid()) return {};
    return templateFolder_ + QLatin1Char('/') + QString::number(id.z) + QLatin1Char('/') +
           QString::number(id.x) + QLatin1Char('/') + QString::number(id.y) +
           QLatin1String(".tile");
}

QImage TileSource::cached(TileId id) {
    // Returned as a copy that shares the pixels, so it outlives the tile's eviction from the
    // cache.
    if (const QImage* image = memory_.object(id.key())) return *image;
    return {};
}

QImage TileSource::tile(TileId id) {
    if (!id.isValid()) return {};
    const quint64 key = id.key();
    if (const QImage* image = memory_.object(key)) return *image;
    if (pending_.contains(key)) return {};
    if (auto it = failedAt_.constFind(key); it != failedAt_.cend()) {
        // With the default of 15000 ms, a tile that failed at 20000 is refused at 34999 and asked
        // for again at 35000.
        if (clock_.elapsed() - *it < options_.retryAfter.count()) return {};
        failedAt_.erase(it);
    }
    // Marked before the work starts: further calls for the same tile return above instead of
    // starting it twice.
    pending_.insert(key);
    readFromDisk(id);
    return {};
}

void TileSource::readFromDisk(TileId id) {
    const QString path = diskPathOf(id);
    if (path.isEmpty()) {
        fetch(id);
        return;
    }
    pool_.start([this, id, path] {
        QImage image;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) image = decode(file.readAll());
        // The job runs on a pool thread; the queued call carries the image back to the thread that
        // uses the members.
        QMetaObject::invokeMethod(
            this,
            [this, id, image = std::move(image)]() mutable {
                if (image.isNull())
                    fetch(id);
                else
                    finished(id, std::move(image));
            },
            Qt::QueuedConnection);
    });
}

void TileSource::fetch(TileId id) {
    if (options_.urlTemplate.isEmpty()) {
        // Told later, as every answer: never inside the caller's tile().
        QMetaObject::invokeMethod(this, [this, id] { failed(id); }, Qt::QueuedConnection);
        return;
    }
    // What was asked for last is requested first. A tile dropped at the back loses its pending
    // mark without a failure or a signal, so the next tile() may ask for it at once.
    queue_.push_front(id);
    while (queue_.size() > kMaxQueued) {
        pending_.remove(queue_.back().key());
        queue_.pop_back();
    }
    startRequests();
}

void TileSource::startRequests() {
    // Fills the free slots; an address that does not parse takes none, and the loop goes on to the
    // next tile.
    while (running_ < options_.maxRequests && !queue_.empty()) {
        const TileId id = queue_.front();
        queue_.pop_front();
        const QUrl url = urlOf(id);
        if (!url.isValid()) {
            QMetaObject::invokeMethod(this, [this, id] { failed(id); }, Qt::QueuedConnection);
            continue;
        }
        QNetworkRequest request(url);
        if (!options_.userAgent.isEmpty())
            request.setHeader(QNetworkRequest::UserAgentHeader, options_.userAgent);
        request.setTransferTimeout(int(options_.requestTimeout.count()));
        if (!options_.caCertificates.isEmpty()) {
            NetworkPolicy trusted;
            trusted.caCertificates = options_.caCertificates;
            // An unreadable authority file must not end the program from
            // inside the event loop: the tile goes with the system's trust.
            try {
                request.setSslConfiguration(sslConfiguration(trusted));
            } catch (const std::exception& e) {
                qWarning().noquote() << "tile without the servers' authorities:" << e.what();
            }
        }
        ++running_;
        QNetworkReply* reply = network_.get(request);
        connect(reply, &QNetworkReply::finished, this, [this, reply, id] {
            reply->deleteLater();
            --running_;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // A reply without a network error but with another status, such as 204, also counts as
            // failed.
            if (reply->error() != QNetworkReply::NoError || status != 200) {
                qCDebug(lcTiles) << "tile" << id.z << id.x << id.y << "not had:" << status
                                 << reply->error();
                failed(id);
            } else {
                QByteArray bytes = reply->readAll();
                const QString path = diskPathOf(id);
                pool_.start([this, id, path, bytes = std::move(bytes)] {
                    QImage image = decode(bytes);
                    // Only bytes that decode reach the disk, so an error page sent with status 200
                    // is not kept as a tile.
                    if (!image.isNull() && !path.isEmpty()) {
                        // Written whole or not at all: a reader never sees half a tile.
                        QDir().mkpath(QFileInfo(path).absolutePath());
                        QSaveFile file(path);
                        if (file.open(QIODevice::WriteOnly)) {
                            file.write(bytes);
                            file.commit();
                        }
                    }
                    QMetaObject::invokeMethod(
                        this,
                        [this, id, image = std::move(image)]() mutable {
                            if (image.isNull())
                                failed(id);
                            else
                                finished(id, std::move(image));
                        },
                        Qt::QueuedConnection);
                });
            }
            // The slot was given back above; taking the next tile here, on success and failure
            // alike, keeps the queue moving without waiting for the decoding.
            startRequests();
        });
    }
}

void TileSource::finished(TileId id, QImage image) {
    pending_.remove(id.key());
    // The cache takes ownership of the image and may delete the least recently used ones to make
    // room.
    memory_.insert(id.key(), new QImage(std::move(image)), 1);
    Q_EMIT tileReady(id);
}

void TileSource::failed(TileId id) {
    pending_.remove(id.key());
    // The time of failure holds off tile() until retryAfter has passed; the entry goes only when
    // the tile is asked for again after that.
    failedAt_.insert(id.key(), clock_.elapsed());
    Q_EMIT tileFailed(id);
}

}  // namespace zeltra::map
