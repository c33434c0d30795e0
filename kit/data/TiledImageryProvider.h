#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <mutex>
#include <vector>

#include "data/TileFetcher.h"
#include "data/WebMercator.h"

namespace Globe {

/// Imagery from a Web Mercator XYZ tile service: an address template with `{z}`, `{x}` and
/// `{y}` (or `{-y}`, for rows counted from the south as TMS services do), over http or
/// https, up to a highest zoom, with the credit line the service asks for. Tiles are fetched
/// through a TileFetcher as they are requested, decoded to RGBA on worker threads and held
/// in memory up to a byte budget, least recently used first out. A template that cannot be
/// used is logged once and the provider gives no tiles.
///
/// Lives on the GUI thread, where the tiles arrive; `request`, `tile` and `holds` may be
/// called from any thread.
class TiledImageryProvider : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxZoom = 22;
    /// Tiles are 256 or 512 pixels a side; anything much smaller or larger is refused
    /// before it is decoded.
    static constexpr int kMinTileSidePx = 64;
    static constexpr int kMaxTileSidePx = 1024;
    static constexpr qint64 kMaxReplyBytes = 4ll * 1024 * 1024;
    static constexpr qint64 kDiskCacheBytes = 500ll * 1024 * 1024;
    /// Decoded tiles held in memory, for the renderer to upload (and upload again).
    static constexpr qint64 kHeldBytes = 96ll * 1024 * 1024;
    /// Every tile is held at this size (a 512 pixel one scaled down), so that one zoom has
    /// one pixel size.
    static constexpr int kTileSidePx = WebMercator::kTilePx;

    /// A decoded tile: RGBA 8888 pictures of kTileSidePx and each half size down to 1
    /// pixel, made on the decoding thread so that uploads need no mipmapping.
    struct Tile
    {
        std::vector<QImage> levels;
        qint64 bytes = 0;
    };

    TiledImageryProvider(const QString &urlTemplate, const QString &attribution, int maxZoom,
                         QObject *parent = nullptr);
    /// With other fetching limits (tests shorten the timeouts and the pause).
    TiledImageryProvider(const QString &urlTemplate, const QString &attribution, int maxZoom,
                         const TileFetcher::Settings &settings, QObject *parent = nullptr);
    ~TiledImageryProvider() override;

    /// The provider the build settings name; null when they name no service.
    static TiledImageryProvider *fromBuildSettings(QObject *parent = nullptr);
    static TileFetcher::Settings defaultSettings();

    /// Whether the template names a service tiles can come from.
    bool isUsable() const { return m_usable; }
    QString urlTemplate() const { return m_template; }
    QString attribution() const { return m_attribution; }
    int maxZoom() const { return m_maxZoom; }
    const TileFetcher &fetcher() const { return *m_fetcher; }

    /// The address of a tile; empty when the provider is not usable.
    QUrl tileUrl(const WebMercator::TileKey &key) const;
    /// Asks for a tile (a higher priority first); what was asked for before the provider's
    /// next turn is the view, and earlier requests left out of it are dropped.
    void request(const WebMercator::TileKey &key, double priority) const;
    /// The decoded tile, or null when it is not held.
    std::shared_ptr<const Tile> tile(const WebMercator::TileKey &key) const;
    bool holds(const WebMercator::TileKey &key) const;
    /// Whether the service has no (usable) tile there: its ancestors stand in.
    bool isAbsent(const WebMercator::TileKey &key) const
    {
        return m_fetcher->hasFailed(key.packed());
    }

signals:
    /// A tile arrived and is held, or turned out absent (on the provider's thread).
    void tilesChanged(quint64 packedKey);

private:
    /// What is wrong with a template; empty when nothing is.
    static QString templateProblem(const QString &urlTemplate);

    QString m_template;
    QString m_attribution;
    int m_maxZoom;
    bool m_usable = false;
    TileFetcher *m_fetcher;

    mutable std::mutex m_mutex;
    mutable QCache<quint64, std::shared_ptr<const Tile>> m_held;
};

} // namespace Globe
