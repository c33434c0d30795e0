#pragma once

#include <QRectF>

#include <memory>
#include <vector>

#include "data/LruCache.h"
#include "scene/TileMesh.h"
#include "scene/TileSelection.h"
#include "scene/ViewProjection.h"

namespace Globe {

/// Builds and caches the meshes of the tiles a TileSelection chooses: the ellipsoid raised
/// by the terrain heights, with skirts so that neighbours of different levels leave no
/// cracks. Plain vertex arrays; the globe pass uploads them.
class GlobeTiles
{
public:
    static constexpr int kGridSegments = TileSelection::kGridSegments;
    static constexpr int kFloatsPerVertex = 9;
    /// Repeats of the detail texture per degree (about 2 km at the equator).
    static constexpr double kDetailRepeatsPerDeg = 50.0;

    using HeightFunction = TileSelection::HeightFunction;

    GlobeTiles();

    /// The tiles to draw for this view. `heightAt` gives terrain heights (metres above the
    /// ellipsoid) for new meshes; `hasTerrain` refines tiles by their relief as well;
    /// `imageryMaxZoom` (0 or more) splits them for imagery too (TileSelection::select).
    std::vector<std::shared_ptr<const TileMesh>> select(const ViewProjection &projection,
                                                        const HeightFunction &heightAt,
                                                        bool hasTerrain, int imageryMaxZoom = -1);
    /// Ground metres per logical pixel at the nearest point of each tile of the last
    /// selection, in its order.
    const std::vector<double> &metresPerPixel() const { return m_selection.metresPerPixel(); }
    /// The highest ground of the last selection, metres above the ellipsoid; 0 when it had
    /// no terrain.
    double highestGroundM() const { return m_selection.highestGroundM(); }
    /// Drops every cached mesh, for when the heights changed.
    void invalidate();
    /// Drops the cached meshes that touch any of these areas (degrees, x west, y south).
    void invalidate(const std::vector<QRectF> &lonLatAreas);
    /// The area a tile covers (degrees, x west, y south).
    static QRectF areaOf(const TileKey &key) { return TileSelection::areaOf(key); }

    /// Triangle indices shared by every tile mesh.
    static const std::vector<quint16> &indices();
    static int vertexCount();

    static std::shared_ptr<const TileMesh>
    buildMesh(const TileKey &key, const HeightFunction &heightAt, int generation);

private:
    std::shared_ptr<const TileMesh> meshFor(const TileKey &key, const HeightFunction &heightAt);

    TileSelection m_selection;
    LruCache<quint64, std::shared_ptr<const TileMesh>> m_cache;
    int m_generation = 0;
};

} // namespace Globe
