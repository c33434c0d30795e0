/*
 * Turns an address template into tile addresses, has a TileFetcher get and decode the pictures,
 * and holds the results in a cache bounded by size. request() drops keys that are out of range or
 * already held and passes the rest on. The decoder makes each picture into a chain of shrinking
 * images on a worker thread; the tileReady handler stores it, and tilesChanged tells listeners to
 * call tile() again. The same packed key serves the fetcher, the cache and the signals. m_mutex
 * guards m_held.
 */
#include "data/TiledImageryProvider.h"

#include <algorithm>

#ifndef GLOBE_IMAGERY_URL
#define GLOBE_IMAGERY_URL ""
#endif
#ifndef GLOBE_IMAGERY_ATTRIBUTION
#define GLOBE_IMAGERY_ATTRIBUTION ""
#endif
#ifndef GLOBE_IMAGERY_MAX_LEVEL
#define GLOBE_IMAGERY_MAX_LEVEL 19
#endif

namespace Globe {

namespace {

const QString kZ = QStringLiteral("{z}");
const QString kX = QStringLiteral("{x}");
const QString kY = QStringLiteral("{y}");
const QString kRowFromSouth = QStringLiteral("{-y}");

// Row y counts from the north, {-y} from the south: at zoom 3 there are 8 rows, so y = 2 becomes 8
// - 1 - 2 = 5. The zoom must be small enough for the shift to fit an int.
QString filled(QString address, int zoom, int x, int y)
{
    address.replace(kZ, QString::number(zoom));
    address.replace(kX, QString::number(x));
    address.replace(kRowFromSouth, QString::number((1 << zoom) - 1 - y));
    address.replace(kY, QString::number(y));
    return address;
}

} // namespace

// What is not set here keeps the defaults of TileFetcher::Settings, such as 6 requests at once and
// 256 queued.
TileFetcher::Settings TiledImageryProvider::defaultSettings()
{
    TileFetcher::Settings settings;
    settings.name = QStringLiteral("Imagery service");
    settings.fallback = QStringLiteral(
        "the globe shows the coarser imagery it holds, or the offline picture, there");
    settings.cacheFolder = QStringLiteral("imagery");
    settings.diskCacheBytes = kDiskCacheBytes;
    settings.maxReplyBytes = kMaxReplyBytes;
    return settings;
}

TiledImageryProvider *TiledImageryProvider::fromBuildSettings(QObject *parent)
{
    const QString address = QStringLiteral(GLOBE_IMAGERY_URL).trimmed();
    // Callers must be ready for null, which means that no imagery address is configured.
    if (address.isEmpty()) {
        return nullptr;
    }
    return new TiledImageryProvider(address, QString::fromUtf8(GLOBE_IMAGERY_ATTRIBUTION),
                                    GLOBE_IMAGERY_MAX_LEVEL, parent);
}

TiledImageryProvider::TiledImageryProvider(const QString &urlTemplate, const QString &attribution,
                                           int maxZoom, QObject *parent)
    : TiledImageryProvider(urlTemplate, attribution, maxZoom, defaultSettings(), parent)
{
}

// The fetcher checks the template filled in for tile 0/0/0, as the bare placeholders are no proper
// address. Its initialiser reads m_template, which must therefore be declared before m_fetcher.
TiledImageryProvider::TiledImageryProvider(const QString &urlTemplate, const QString &attribution,
                                           int maxZoom, const TileFetcher::Settings &settings,
                                           QObject *parent)
    : QObject(parent), m_template(urlTemplate.trimmed()), m_attribution(attribution),
      m_maxZoom(std::clamp(maxZoom, 0, kMaxZoom)),
      m_fetcher(new TileFetcher(
          QUrl(filled(m_template, 0, 0, 0), QUrl::TolerantMode), m_template, settings,
          [](quint64, const QByteArray &bytes, QString *problem) -> std::shared_ptr<const void> {
              const QImage image =
                  TileFetcher::readPicture(bytes, kMinTileSidePx, kMaxTileSidePx, problem);
              if (image.isNull()) {
                  return nullptr;
              }
              if (image.width() != image.height()) {
                  *problem = QStringLiteral("is not square");
                  return nullptr;
              }
              auto tile = std::make_shared<Tile>();
              QImage level = image.convertToFormat(QImage::Format_RGBA8888);
              // Each level is scaled from the one before it, and a picture already kTileSidePx
              // wide is used unscaled as the first. A side of 256 would give nine levels, 256 down
              // to 1, of 349524 bytes in all. Scaling may change the pixel format, hence the
              // second conversion.
              for (int side = kTileSidePx; side >= 1; side /= 2) {
                  if (level.width() != side) {
                      level =
                          level.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGBA8888);
                  }
                  tile->bytes += level.sizeInBytes();
                  tile->levels.push_back(level);
              }
              return tile;
          },
          this))
{
    m_held.setMaxCost(int(kHeldBytes / 1024));
    const QString problem = templateProblem(m_template);
    // Both tests are needed: a template without {x} can still have a good host, and then only
    // templateProblem() objects.
    m_usable = problem.isEmpty() && m_fetcher->canFetch();
    if (!problem.isEmpty()) {
        m_fetcher->reportOnce(problem);
    }
    connect(m_fetcher, &TileFetcher::tileReady, this,
            [this](quint64 key, const std::shared_ptr<const void> &decoded) {
                auto tile = std::static_pointer_cast<const Tile>(decoded);
                // Worked out before the insert, which moves the pointer out of tile. The 349524
                // bytes of a 256-pixel chain would cost 341.
                const int kilobytes = int(tile->bytes / 1024);
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    // Costs in kilobytes: the cache counts in int.
                    m_held.insert(key, new std::shared_ptr<const Tile>(std::move(tile)), kilobytes);
                }
                // Emitted outside the lock, because a slot that calls tile() takes it again.
                emit tilesChanged(key);
            });
    // What stood for an absent tile is its ancestor, wanted in the next frame.
    connect(m_fetcher, &TileFetcher::tileFailed, this, &TiledImageryProvider::tilesChanged);
}

TiledImageryProvider::~TiledImageryProvider() = default;

QString TiledImageryProvider::templateProblem(const QString &urlTemplate)
{
    for (const QString &placeholder : {kZ, kX}) {
        if (!urlTemplate.contains(placeholder)) {
            return QStringLiteral("has no %1 in its address").arg(placeholder);
        }
    }
    if (!urlTemplate.contains(kY) && !urlTemplate.contains(kRowFromSouth)) {
        return QStringLiteral("has neither {y} nor {-y} in its address");
    }
    // After filling, a brace that remains belongs to an unknown placeholder such as {s}, or is a
    // stray one.
    const QString rest = filled(urlTemplate, 0, 0, 0);
    if (rest.contains(QLatin1Char('{')) || rest.contains(QLatin1Char('}'))) {
        return QStringLiteral("has a placeholder other than {z}, {x}, {y} and {-y}");
    }
    // The scheme and the host come before any placeholder, so no tile can change them.
    const int hostStart = urlTemplate.indexOf(QStringLiteral("://")) + 3;
    // The host ends at the first slash, question mark or hash after it, or with the template. For
    // https and a host of four letters it spans 8 to 12, so a first brace at 13 passes.
    int hostEnd = urlTemplate.size();
    for (const QChar end : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const int at = urlTemplate.indexOf(end, hostStart);
        hostEnd = at >= 0 ? std::min(hostEnd, at) : hostEnd;
    }
    if (urlTemplate.indexOf(QLatin1Char('{')) < hostEnd) {
        return QStringLiteral("has a placeholder in its host");
    }
    return QString();
}

QUrl TiledImageryProvider::tileUrl(const WebMercator::TileKey &key) const
{
    if (!m_usable) {
        return QUrl();
    }
    return QUrl(filled(m_template, key.zoom, key.x, key.y), QUrl::TolerantMode);
}

void TiledImageryProvider::request(const WebMercator::TileKey &key, double priority) const
{
    // The zoom is clamped for the shift alone, as a negative or huge one would make it undefined;
    // the test below still refuses it. Zoom 2 gives 4 tiles a side, so x and y run from 0 to 3.
    const int count = 1 << std::clamp(key.zoom, 0, kMaxZoom);
    if (!m_usable || key.zoom < 0 || key.zoom > m_maxZoom || key.x < 0 || key.y < 0 ||
        key.x >= count || key.y >= count || holds(key)) {
        return;
    }
    m_fetcher->request(key.packed(), tileUrl(key), priority);
}

std::shared_ptr<const TiledImageryProvider::Tile>
TiledImageryProvider::tile(const WebMercator::TileKey &key) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The caller gets a share of the tile, so it outlives its eviction from the cache. The lookup
    // also marks the entry as recently used, which the check in holds() does not.
    const std::shared_ptr<const Tile> *held = m_held.object(key.packed());
    return held ? *held : nullptr;
}

bool TiledImageryProvider::holds(const WebMercator::TileKey &key) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_held.contains(key.packed());
}

} // namespace Globe
