/*
 * Decides which imagery tiles are drawn over each globe tile and brings missing ones in. plan()
 * fills one entry per globe tile from textures already held, queues fetched tiles for upload and
 * requests the rest; upload() then sends the most urgent of that queue, so new textures are first
 * drawn after a later plan().
 */
#include "render/ImageryLayer.h"

#include <QSet>

#include <algorithm>
#include <cmath>

#include "scene/GlobeTiles.h"
#include "scene/ImageryCoverage.h"

namespace Globe {

void ImageryLayer::plan(const TiledImageryProvider &provider, const ViewProjection &projection,
                        const std::vector<std::shared_ptr<const TileMesh>> &tiles,
                        const std::vector<double> &metresPerPixel, double devicePixelRatio,
                        std::vector<TileImagery> *imagery)
{
    m_textures.beginFrame();
    m_uploads.clear();
    m_planned = true;
    imagery->assign(tiles.size(), TileImagery{});
    const ImageryCoverage::Holds uploaded = [this](const WebMercator::TileKey &key) {
        return m_textures.holds(key.packed());
    };
    const ImageryCoverage::Holds absent = [&provider](const WebMercator::TileKey &key) {
        return provider.isAbsent(key);
    };
    // Keeps a tile wanted by several globe tiles from being queued twice; the first one's priority
    // stands.
    QSet<quint64> due;
    for (size_t i = 0; i < tiles.size() && i < metresPerPixel.size(); ++i) {
        const TileKey &key = tiles[i]->key;
        const QRectF area = GlobeTiles::areaOf(key);
        // Converted to metres per device pixel: 10 m at a ratio of 2 asks for 5 m imagery.
        const ImageryCoverage::Choice choice = ImageryCoverage::choose(
            area, metresPerPixel[i] / devicePixelRatio, provider.maxZoom(), uploaded, absent);
        // The entry stays empty, so the globe tile is drawn without pieces.
        if (choice.zoom < 0) {
            continue;
        }
        // Offsets in double, from the tile's own corner, so that they keep their precision
        // as floats at the finest zooms.
        const double cornerX = WebMercator::tileX(0, key.west());
        const double cornerY = WebMercator::tileY(0, TileImagery::referenceLatitude(key));
        TileImagery &drawn = (*imagery)[i];
        for (const WebMercator::TileKey &piece : choice.drawn) {
            const double scale = double(1 << piece.zoom);
            TileImagery::Piece &out = drawn.pieces[size_t(drawn.count++)];
            // At zoom 3, column 5 starts at 5 / 8 = 0.625; from a corner at 0.5 the offset is
            // 0.125, with a scale of 8.
            out.offsetX = float(piece.x / scale - cornerX);
            out.offsetY = float(piece.y / scale - cornerY);
            out.scale = float(scale);
            out.layer = float(m_textures.use(piece.packed()));
            // A piece one level coarser than chosen shows a third of the detail texture, three or
            // more levels all of it.
            out.detail = float(std::clamp((choice.zoom - piece.zoom) / 3.0, 0.0, 1.0));
        }
        if (choice.wanted.empty()) {
            continue;
        }
        const QPointF middle = area.center();
        const double fromCentre =
            projection.distanceFromCentrePx(Geodesy::toEcef(middle.x(), middle.y(), 0.0));
        // The factor doubles per missing level, 8 for a gap of 3, and is capped at 2^30.
        for (const ImageryCoverage::Wanted &wanted : choice.wanted) {
            // What shows there now is 2^gap times coarser than the screen's pixels.
            const double priority =
                TileFetcher::priority(std::ldexp(1.0, std::min(wanted.gapLevels, 30)), fromCentre);
            const quint64 packed = wanted.key.packed();
            if (due.contains(packed)) {
                continue;
            }
            if (std::shared_ptr<const TiledImageryProvider::Tile> tile =
                    provider.tile(wanted.key)) {
                due.insert(packed);
                m_uploads.push_back(Upload{priority, packed, std::move(tile)});
            } else {
                provider.request(wanted.key, priority);
            }
        }
    }
}

bool ImageryLayer::upload()
{
    if (m_planned) {
        m_textures.reserve();
    }
    if (m_uploads.empty()) {
        return false;
    }
    std::sort(m_uploads.begin(), m_uploads.end(),
              [](const Upload &a, const Upload &b) { return a.priority > b.priority; });
    int uploaded = 0;
    for (const Upload &upload : m_uploads) {
        // Stops at the frame's quota or at the first upload that fails.
        if (uploaded == kUploadsPerFrame || !m_textures.upload(upload.key, *upload.tile)) {
            break;
        }
        ++uploaded;
    }
    // Leftovers are dropped, not carried over: the next plan() queues them again if still wanted.
    m_uploads.clear();
    return uploaded > 0;
}

} // namespace Globe
