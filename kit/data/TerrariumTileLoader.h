#pragma once

#include <QHash>
#include <QObject>
#include <QRectF>
#include <QUrl>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

#include "data/TerrariumTile.h"
#include "data/TileFetcher.h"

namespace Globe {

/// Fetches (through a TileFetcher) and holds the tiles of one Terrarium elevation service at
/// `{url}/{z}/{x}/{y}.png`. Lives on the GUI thread, where the tiles arrive; `heightAt` and
/// `request` may be called from any thread and never block on the network. The first problem
/// with the service (no host, unreachable, a broken or missing tile) is logged once with its
/// address.
class TerrariumTileLoader : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxQueuedRequests = 64;
    static constexpr int kMaxHeldTiles = 128;
    /// A tile is a PNG of 256 (at most 512) pixels a side, well under a megabyte; anything
    /// bigger is refused before it can take the memory of the whole cache.
    static constexpr qint64 kMaxReplyBytes = 4ll * 1024 * 1024;
    static constexpr qint64 kDiskCacheBytes = 200ll * 1024 * 1024;
    /// After the service could not be reached, no request is made for this long.
    static constexpr int kOfflinePauseMs = 60000;
    /// Coarser than this the offline base elevation is as good, so nothing is fetched.
    static constexpr int kMinFetchZoom = 3;
    /// At most this many tiles cover one requested area.
    static constexpr int kMaxTilesPerArea = 4;

    explicit TerrariumTileLoader(const QUrl &url, QObject *parent = nullptr);
    /// With other fetching limits (tests shorten the timeouts and the pause).
    TerrariumTileLoader(const QUrl &url, const TileFetcher::Settings &settings,
                        QObject *parent = nullptr);
    ~TerrariumTileLoader() override;

    /// The fetching limits of an elevation service.
    static TileFetcher::Settings defaultSettings();

    /// Whether the address names an http(s) service with a host.
    bool canFetch() const { return m_fetcher->canFetch(); }
    const TileFetcher &fetcher() const { return *m_fetcher; }

    /// The height from the finest tile held over that place; false where none is held.
    bool heightAt(double longitude, double latitude, double *heightM) const;
    /// Asks for the tiles over an area (degrees) at a zoom whose pixels lie at most
    /// `spacingDeg` apart; queued, fetched later on the loader's thread, a higher `priority`
    /// first. What was asked for before the loader's next turn is the view: requests left out
    /// of it are dropped.
    void request(const QRectF &lonLatArea, double spacingDeg, double priority = 0.0) const;
    /// The coarsest zoom whose pixels lie at most `spacingDeg` apart (at the equator).
    static int zoomFor(double spacingDeg);
    /// The address of one tile.
    QUrl tileUrl(const TerrariumTile::Key &key) const;

signals:
    /// Tiles arrived or were dropped within `lonLatArea` (x west, y south, degrees).
    void tilesChanged(const QRectF &lonLatArea);

private:
    using Clock = std::chrono::steady_clock;
    struct Held
    {
        std::shared_ptr<const TerrariumTile> tile;
        Clock::time_point lastWanted;
    };

    void arrived(const std::shared_ptr<const TerrariumTile> &tile);
    /// Drops the least recently wanted tile if it was not wanted lately; false if none may go.
    /// Under the lock.
    bool dropStaleTile(QRectF *droppedArea) const;
    static QRectF areaOf(const TerrariumTile::Key &key);
    /// Bilinear at a place (in tiles of `tile`'s zoom) held by `tile`, taking the pixels
    /// beyond its edges from the neighbours held; under the lock.
    double sampleAcrossEdges(const TerrariumTile &tile, double tileX, double tileY) const;

    QUrl m_url;
    TileFetcher *m_fetcher;
    mutable std::atomic_int m_heldCount{0};

    mutable std::mutex m_mutex;
    mutable QHash<quint64, Held> m_held;
    mutable std::array<int, TerrariumTile::kMaxZoom + 1> m_heldPerZoom{};
};

} // namespace Globe
