#include "data/TerrariumTileLoader.h"

#include <QDir>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/DataLog.h"
#include "geometry/Geodesy.h"

namespace Globe {

namespace {

/// A tile wanted this recently is in view and is not dropped to make room.
constexpr std::chrono::milliseconds kInViewFor{3000};
constexpr int kTilePx = 256;
/// Set on a reply cut off for sending more than a tile can be.
constexpr char kTooLargeProperty[] = "globeTooLarge";

} // namespace

TerrariumTileLoader::TerrariumTileLoader(const QUrl &url, QObject *parent)
    : QObject(parent), m_url(url)
{
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    m_canFetch = url.isValid() && web && !url.host().isEmpty();
    if (!m_canFetch) {
        reportOnce(web ? QStringLiteral("has no host") : QStringLiteral("is not http or https"));
    }
}

TerrariumTileLoader::~TerrariumTileLoader() = default;

void TerrariumTileLoader::reportOnce(const QString &problem) const
{
    if (!m_reported.exchange(true)) {
        qCWarning(lcGlobeData).noquote()
            << "Elevation service" << m_url.toString() << problem
            << "- terrain comes from the offline base elevation where no tile is held";
    } else {
        qCDebug(lcGlobeData).noquote() << "Elevation service" << m_url.toString() << problem;
    }
}

int TerrariumTileLoader::zoomFor(double spacingDeg)
{
    if (!(spacingDeg > 0.0)) {
        return TerrariumTile::kMaxZoom;
    }
    const double zoom = std::ceil(std::log2(360.0 / (kTilePx * spacingDeg)));
    return int(std::clamp(zoom, 0.0, double(TerrariumTile::kMaxZoom)));
}

QUrl TerrariumTileLoader::tileUrl(const TerrariumTile::Key &key) const
{
    // Only the path grows: a query of the service's address (a key, say) stays a query, and
    // the scheme and host stay those that were checked.
    QUrl url = m_url;
    QString path = url.path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    url.setPath(path + QStringLiteral("/%1/%2/%3.png").arg(key.zoom).arg(key.x).arg(key.y),
                QUrl::TolerantMode);
    url.setFragment(QString());
    return url;
}

QRectF TerrariumTileLoader::areaOf(const TerrariumTile::Key &key)
{
    const double count = double(1 << key.zoom);
    const auto latitudeAt = [count](double y) {
        const double n = kPi * (1.0 - 2.0 * y / count);
        return std::atan(std::sinh(n)) * 180.0 / kPi;
    };
    const double west = key.x / count * 360.0 - 180.0;
    const double north = latitudeAt(key.y);
    const double south = latitudeAt(key.y + 1);
    return QRectF(west, south, 360.0 / count, north - south);
}

bool TerrariumTileLoader::heightAt(double longitude, double latitude, double *heightM) const
{
    if (m_heldCount.load(std::memory_order_relaxed) == 0 || !std::isfinite(longitude) ||
        !std::isfinite(latitude) || std::abs(latitude) > TerrariumTile::kMaxLatitudeDeg) {
        return false;
    }
    const double wrapped = Geodesy::wrapLongitude(longitude);
    // In tiles at zoom 0; a zoom's tile index is this times 2^zoom.
    const double x0 = TerrariumTile::tileX(0, wrapped);
    const double y0 = TerrariumTile::tileY(0, latitude);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int zoom = TerrariumTile::kMaxZoom; zoom >= 0; --zoom) {
        if (m_heldPerZoom[size_t(zoom)] == 0) {
            continue;
        }
        const int count = 1 << zoom;
        const TerrariumTile::Key key{zoom, std::min(int(x0 * count), count - 1),
                                     std::min(int(y0 * count), count - 1)};
        const auto found = m_held.constFind(key.packed());
        if (found != m_held.constEnd()) {
            *heightM = sampleAcrossEdges(*found->tile, x0 * count, y0 * count);
            return true;
        }
    }
    return false;
}

double TerrariumTileLoader::sampleAcrossEdges(const TerrariumTile &tile, double tileX,
                                              double tileY) const
{
    // Pixel centres, counted over the whole zoom level.
    const int side = tile.sidePx();
    const TerrariumTile::Key key = tile.key();
    const int count = 1 << key.zoom;
    const double x = tileX * side - 0.5;
    const double y = std::clamp(tileY * side - 0.5, 0.0, double(count) * side - 1.0);
    const int column = int(std::floor(x));
    const int row = std::min(int(std::floor(y)), count * side - 2);
    const double fx = x - column;
    const double fy = y - row;
    // Within half a pixel of an edge the neighbour tile holds the other pixels; where it is
    // not held (or is of another size) the tile's own edge stands in, as inside one tile.
    const auto at = [&](int c, int r) {
        const int tx = int(std::floor(double(c) / side));
        const int ty = r / side;
        if (tx != key.x || ty != key.y) {
            const TerrariumTile::Key other{key.zoom, (tx + count) % count, ty};
            const auto found = m_held.constFind(other.packed());
            if (found != m_held.constEnd() && found->tile->sidePx() == side) {
                return double(found->tile->pixel(c - tx * side, r - ty * side));
            }
        }
        return double(tile.pixel(c - key.x * side, r - key.y * side));
    };
    return (at(column, row) * (1.0 - fx) + at(column + 1, row) * fx) * (1.0 - fy) +
           (at(column, row + 1) * (1.0 - fx) + at(column + 1, row + 1) * fx) * fy;
}

void TerrariumTileLoader::request(const QRectF &lonLatArea, double spacingDeg) const
{
    if (!m_canFetch || !lonLatArea.isValid()) {
        return;
    }
    int zoom = zoomFor(spacingDeg);
    if (zoom < kMinFetchZoom) {
        return;
    }
    const double limit = TerrariumTile::kMaxLatitudeDeg;
    const double south = std::max(lonLatArea.top(), -limit);
    const double north = std::min(lonLatArea.bottom(), limit);
    const double west = std::max(lonLatArea.left(), -180.0);
    const double east = std::min(lonLatArea.right(), 180.0);
    if (south >= north || west >= east) {
        return;
    }
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (;; --zoom) {
        const int last = (1 << zoom) - 1;
        // The far edges belong to the next tile; step back from them a little.
        x0 = std::clamp(int(TerrariumTile::tileX(zoom, west)), 0, last);
        x1 = std::clamp(int(TerrariumTile::tileX(zoom, east) - 1e-9), 0, last);
        y0 = std::clamp(int(TerrariumTile::tileY(zoom, north)), 0, last);
        y1 = std::clamp(int(TerrariumTile::tileY(zoom, south) - 1e-9), 0, last);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) <= kMaxTilesPerArea) {
            break;
        }
        if (zoom <= kMinFetchZoom) {
            return;
        }
    }
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (now < m_offlineUntil) {
        return;
    }
    bool queued = false;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const TerrariumTile::Key key{zoom, x, y};
            const quint64 packed = key.packed();
            const auto held = m_held.find(packed);
            if (held != m_held.end()) {
                held->lastWanted = now;
                continue;
            }
            if (m_inFlight.contains(packed) || m_failed.contains(packed)) {
                continue;
            }
            if (m_queued.contains(packed)) {
                // Wanted again: move it to the back, which is served first.
                m_queue.erase(std::find(m_queue.begin(), m_queue.end(), key));
            } else {
                m_queued.insert(packed);
            }
            m_queue.push_back(key);
            queued = true;
        }
    }
    while (int(m_queue.size()) > kMaxQueuedRequests) {
        m_queued.remove(m_queue.front().packed());
        m_queue.pop_front();
    }
    if (queued && !m_pumpScheduled) {
        m_pumpScheduled = true;
        auto *self = const_cast<TerrariumTileLoader *>(this);
        QMetaObject::invokeMethod(
            self, [self] { self->pump(); }, Qt::QueuedConnection);
    }
}

bool TerrariumTileLoader::dropStaleTile(QRectF *droppedArea)
{
    auto oldest = m_held.end();
    for (auto it = m_held.begin(); it != m_held.end(); ++it) {
        if (oldest == m_held.end() || it->lastWanted < oldest->lastWanted) {
            oldest = it;
        }
    }
    if (oldest == m_held.end() || Clock::now() - oldest->lastWanted < kInViewFor) {
        return false;
    }
    const TerrariumTile::Key key = oldest->tile->key();
    *droppedArea = droppedArea->isNull() ? areaOf(key) : droppedArea->united(areaOf(key));
    --m_heldPerZoom[size_t(key.zoom)];
    m_held.erase(oldest);
    --m_heldCount;
    return true;
}

void TerrariumTileLoader::pump()
{
    std::vector<TerrariumTile::Key> starting;
    QRectF dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pumpScheduled = false;
        while (!m_queue.empty() && m_inFlight.size() < kMaxConcurrentRequests) {
            // Room for the answer: tiles still in view are kept, so a view wanting more than
            // the cache holds waits rather than fetching the same tiles over and over.
            if (m_held.size() + m_inFlight.size() >= kMaxHeldTiles && !dropStaleTile(&dropped)) {
                break;
            }
            const TerrariumTile::Key key = m_queue.back();
            m_queue.pop_back();
            m_queued.remove(key.packed());
            m_inFlight.insert(key.packed());
            starting.push_back(key);
        }
    }
    for (const TerrariumTile::Key &key : starting) {
        start(key);
    }
    if (!dropped.isNull()) {
        emit tilesChanged(dropped);
    }
}

void TerrariumTileLoader::start(const TerrariumTile::Key &key)
{
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        if (!folder.isEmpty()) {
            auto *cache = new QNetworkDiskCache(m_network);
            cache->setCacheDirectory(QDir(folder).filePath(QStringLiteral("elevation")));
            cache->setMaximumCacheSize(kDiskCacheBytes);
            m_network->setCache(cache);
        }
    }
    QNetworkRequest request(tileUrl(key));
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    QNetworkReply *reply = m_network->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > kMaxReplyBytes || total > kMaxReplyBytes) {
            reply->setProperty(kTooLargeProperty, true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, key] { finished(reply, key); });
}

void TerrariumTileLoader::finished(QNetworkReply *reply, const TerrariumTile::Key &key)
{
    reply->deleteLater();
    const QString address = reply->url().toString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    std::shared_ptr<const TerrariumTile> tile;
    // A busy server, a timeout or no connection says nothing about the tile: it is asked for
    // again after the pause. Any other answer is the tile's own and holds for the session.
    const bool serverTrouble = status == 408 || status == 429 || status >= 500 ||
                               reply->error() == QNetworkReply::OperationCanceledError ||
                               reply->error() == QNetworkReply::TimeoutError;
    bool pauseRequests = false;
    if (reply->property(kTooLargeProperty).toBool()) {
        reportOnce(QStringLiteral("sent more than %1 bytes for a tile: ").arg(kMaxReplyBytes) +
                   address);
    } else if (reply->error() == QNetworkReply::NoError) {
        QString problem;
        const TerrariumTile decoded = TerrariumTile::fromPng(key, reply->readAll(), &problem);
        if (decoded.isNull()) {
            reportOnce(QStringLiteral("sent a tile that %1: ").arg(problem) + address);
        } else {
            tile = std::make_shared<const TerrariumTile>(decoded);
        }
    } else if (status > 0 && !serverTrouble) {
        reportOnce(QStringLiteral("answered HTTP %1 for %2").arg(status).arg(address));
    } else if (status > 0) {
        pauseRequests = true;
        reportOnce(
            QStringLiteral("answered HTTP %1 for %2, asking again later").arg(status).arg(address));
    } else {
        pauseRequests = true;
        reportOnce(
            QStringLiteral("cannot be reached (%1) at %2").arg(reply->errorString(), address));
    }

    const quint64 packed = key.packed();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_inFlight.remove(packed);
        if (pauseRequests) {
            // Everything queued would fail the same way; the view asks again after the pause.
            m_offlineUntil = Clock::now() + std::chrono::milliseconds(kOfflinePauseMs);
            m_queue.clear();
            m_queued.clear();
        } else if (!tile) {
            if (m_failed.size() >= kMaxFailedTiles) {
                m_failed.clear();
            }
            m_failed.insert(packed);
        } else {
            m_held.insert(packed, Held{tile, Clock::now()});
            ++m_heldPerZoom[size_t(key.zoom)];
            ++m_heldCount;
        }
    }
    if (tile) {
        emit tilesChanged(areaOf(key));
    }
    pump();
}

} // namespace Globe
