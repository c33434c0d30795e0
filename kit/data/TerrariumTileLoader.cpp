/*
 * Keeps a bounded set of elevation tiles, fetches missing ones and answers height queries from
 * those held. request() picks a zoom for an area, marks held tiles as wanted and passes the others
 * to m_fetcher; arrived() stores each decoded tile and announces its area. heightAt() reads the
 * finest tile held over a place. m_mutex guards m_held and its counters, and signals go out after
 * it is released, so a slot may call back in.
 */
#include "data/TerrariumTileLoader.h"

#include <QImage>
#include <QMetaObject>

#include <algorithm>
#include <cmath>

#include "data/WebMercator.h"
#include "geometry/Geodesy.h"

namespace Globe {

namespace {

/// A tile wanted this recently is in view and is not dropped to make room.
constexpr std::chrono::milliseconds kInViewFor{3000};
// Serves the choice of zoom alone; sampling uses each tile's own side.
constexpr int kTilePx = 256;

} // namespace

TileFetcher::Settings TerrariumTileLoader::defaultSettings()
{
    TileFetcher::Settings settings;
    settings.name = QStringLiteral("Elevation service");
    settings.fallback =
        QStringLiteral("terrain comes from the offline base elevation where no tile is held");
    settings.cacheFolder = QStringLiteral("elevation");
    settings.diskCacheBytes = kDiskCacheBytes;
    settings.maxReplyBytes = kMaxReplyBytes;
    settings.maxQueued = kMaxQueuedRequests;
    settings.pauseMs = kOfflinePauseMs;
    return settings;
}

TerrariumTileLoader::TerrariumTileLoader(const QUrl &url, QObject *parent)
    : TerrariumTileLoader(url, defaultSettings(), parent)
{
}

// The fetcher handles results as untyped pointers. The decoder given here makes them TerrariumTile
// objects, which is what allows the static cast when a tile is ready; the two must change
// together. The decoder captures nothing, so it touches no state of the loader.
TerrariumTileLoader::TerrariumTileLoader(const QUrl &url, const TileFetcher::Settings &settings,
                                         QObject *parent)
    : QObject(parent), m_url(url),
      m_fetcher(new TileFetcher(
          url, QString(), settings,
          [](quint64 packed, const QByteArray &bytes,
             QString *problem) -> std::shared_ptr<const void> {
              const WebMercator::TileKey k = WebMercator::TileKey::unpacked(packed);
              TerrariumTile tile = TerrariumTile::fromPng({k.zoom, k.x, k.y}, bytes, problem);
              if (tile.isNull()) {
                  // Null marks the reply as unusable, with the reason already in problem.
                  return nullptr;
              }
              return std::make_shared<const TerrariumTile>(std::move(tile));
          },
          this))
{
    connect(m_fetcher, &TileFetcher::tileReady, this,
            [this](quint64, const std::shared_ptr<const void> &tile) {
                arrived(std::static_pointer_cast<const TerrariumTile>(tile));
            });
}

TerrariumTileLoader::~TerrariumTileLoader() = default;

// Gives the coarsest zoom whose pixels are at least as fine as the spacing. For 0.001 degrees, 360
// / (256 * 0.001) is about 1406 tiles round the globe, log2 is about 10.5, so zoom 11.
int TerrariumTileLoader::zoomFor(double spacingDeg)
{
    // Written as a negation so that NaN, like zero or less, gives the finest zoom.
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
    // Trailing slashes go first, as the tile path brings its own and would otherwise double it.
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
    return WebMercator::areaOf({key.zoom, key.x, key.y});
}

bool TerrariumTileLoader::heightAt(double longitude, double latitude, double *heightM) const
{
    // A quick way out without the lock while no tile is held. The relaxed read may be slightly out
    // of date, which at worst misses a tile that has just arrived; the map itself is read under
    // the mutex.
    if (m_heldCount.load(std::memory_order_relaxed) == 0 || !std::isfinite(longitude) ||
        !std::isfinite(latitude) || std::abs(latitude) > WebMercator::kMaxLatitudeDeg) {
        return false;
    }
    const double wrapped = Geodesy::wrapLongitude(longitude);
    // In tiles at zoom 0; a zoom's tile index is this times 2^zoom.
    const double x0 = WebMercator::tileX(0, wrapped);
    const double y0 = WebMercator::tileY(0, latitude);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Finest zoom first, so a detailed tile wins over a coarse one below it. With x0 = 0.53, zoom
    // 3 gives 4.24, which is tile 4.
    for (int zoom = TerrariumTile::kMaxZoom; zoom >= 0; --zoom) {
        if (m_heldPerZoom[size_t(zoom)] == 0) {
            continue;
        }
        const int count = 1 << zoom;
        // The minimum covers the far edge, where x0 or y0 is 1 and the index would be count.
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

// Blends the four pixels around a point, taking them from neighbour tiles where needed. The caller
// must hold m_mutex, since m_held is searched here.
double TerrariumTileLoader::sampleAcrossEdges(const TerrariumTile &tile, double tileX,
                                              double tileY) const
{
    // Pixel centres, counted over the whole zoom level.
    const int side = tile.sidePx();
    const TerrariumTile::Key key = tile.key();
    const int count = 1 << key.zoom;
    // With side 256, tileX = 1.0 gives 255.5: halfway between the last pixel of tile 0 and the
    // first of tile 1. Unlike y, x is not clamped, because columns wrap round the globe.
    const double x = tileX * side - 0.5;
    const double y = std::clamp(tileY * side - 0.5, 0.0, double(count) * side - 1.0);
    const int column = int(std::floor(x));
    // Leaves room for row + 1 at the southern end, where fy then becomes 1.
    const int row = std::min(int(std::floor(y)), count * side - 2);
    const double fx = x - column;
    const double fy = y - row;
    // Within half a pixel of an edge the neighbour tile holds the other pixels; where it is
    // not held (or is of another size) the tile's own edge stands in, as inside one tile.
    const auto at = [&](int c, int r) {
        // Column -1 must fall in tile -1, which integer division would turn into 0. The wrap below
        // then makes it the last tile of the row, across the 180th meridian.
        const int tx = int(std::floor(double(c) / side));
        const int ty = r / side;
        if (tx != key.x || ty != key.y) {
            const TerrariumTile::Key other{key.zoom, (tx + count) % count, ty};
            const auto found = m_held.constFind(other.packed());
            if (found != m_held.constEnd() && found->tile->sidePx() == side) {
                return double(found->tile->pixel(c - tx * side, r - ty * side));
            }
        }
        // For a missing neighbour the column or row lies outside this tile, and pixel() clamps it
        // to the edge.
        return double(tile.pixel(c - key.x * side, r - key.y * side));
    };
    return (at(column, row) * (1.0 - fx) + at(column + 1, row) * fx) * (1.0 - fy) +
           (at(column, row + 1) * (1.0 - fx) + at(column + 1, row + 1) * fx) * fy;
}

void TerrariumTileLoader::request(const QRectF &lonLatArea, double spacingDeg,
                                  double priority) const
{
    if (!canFetch() || !lonLatArea.isValid()) {
        return;
    }
    int zoom = zoomFor(spacingDeg);
    if (zoom < kMinFetchZoom) {
        return;
    }
    std::vector<WebMercator::TileKey> tiles;
    // Coarsens until the area needs no more than kMaxTilesPerArea tiles, and gives up if even
    // kMinFetchZoom needs more.
    for (;; --zoom) {
        tiles = WebMercator::tilesOver(lonLatArea, zoom);
        if (tiles.empty() || (int(tiles.size()) > kMaxTilesPerArea && zoom <= kMinFetchZoom)) {
            return;
        }
        if (int(tiles.size()) <= kMaxTilesPerArea) {
            break;
        }
    }
    const Clock::time_point now = Clock::now();
    QRectF dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const WebMercator::TileKey &tile : tiles) {
            const TerrariumTile::Key key{tile.zoom, tile.x, tile.y};
            const auto held = m_held.find(key.packed());
            if (held != m_held.end()) {
                // Renewing the time is what protects a tile in view from being dropped.
                held->lastWanted = now;
                continue;
            }
            // Room for the answer: tiles still in view are kept, so a view wanting more than
            // the cache holds waits rather than fetching the same tiles over and over.
            if (m_held.size() + m_fetcher->pendingCount() >= kMaxHeldTiles &&
                !dropStaleTile(&dropped)) {
                continue;
            }
            // m_mutex is held here and is not recursive, so arrived() must not run inside this
            // call.
            m_fetcher->request(key.packed(), tileUrl(key), priority);
        }
    }
    if (!dropped.isNull()) {
        auto *self = const_cast<TerrariumTileLoader *>(this);
        // Queued, so that listeners hear of dropped tiles on the loader's own thread, whichever
        // thread made the request. One signal covers the united area of all tiles dropped by this
        // call.
        QMetaObject::invokeMethod(
            self, [self, dropped] { emit self->tilesChanged(dropped); }, Qt::QueuedConnection);
    }
}

// Removes the tile wanted longest ago; the caller must hold m_mutex.
bool TerrariumTileLoader::dropStaleTile(QRectF *droppedArea) const
{
    auto oldest = m_held.end();
    for (auto it = m_held.begin(); it != m_held.end(); ++it) {
        if (oldest == m_held.end() || it->lastWanted < oldest->lastWanted) {
            oldest = it;
        }
    }
    // If the oldest was wanted 2 seconds ago, all the others are more recent, so nothing may go.
    if (oldest == m_held.end() || Clock::now() - oldest->lastWanted < kInViewFor) {
        return false;
    }
    // Copied before the erase, which may release the tile.
    const TerrariumTile::Key key = oldest->tile->key();
    *droppedArea = droppedArea->isNull() ? areaOf(key) : droppedArea->united(areaOf(key));
    // Both counters must follow m_held exactly: heightAt() skips a zoom, or the whole search, when
    // they read 0.
    --m_heldPerZoom[size_t(key.zoom)];
    m_held.erase(oldest);
    --m_heldCount;
    return true;
}

void TerrariumTileLoader::arrived(const std::shared_ptr<const TerrariumTile> &tile)
{
    const TerrariumTile::Key key = tile->key();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_held.contains(key.packed())) {
            // A tile already held keeps its entry, so the counters do not count it twice and no
            // change is announced.
            return;
        }
        // Starting with the current time keeps a new tile from being the first to be dropped.
        m_held.insert(key.packed(), Held{tile, Clock::now()});
        ++m_heldPerZoom[size_t(key.zoom)];
        ++m_heldCount;
    }
    emit tilesChanged(areaOf(key));
}

} // namespace Globe
