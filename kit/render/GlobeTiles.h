#pragma once

#include <QHash>
#include <QRectF>

#include <functional>
#include <memory>
#include <vector>

#include "render/TileMesh.h"
#include "scene/ViewProjection.h"

namespace Globe {

/// Chooses the globe tiles a view needs, by screen-space error, and builds and caches their
/// meshes (the ellipsoid raised by the terrain heights, with skirts so that neighbours of
/// different levels leave no cracks).
class GlobeTiles
{
public:
    static constexpr int kGridSegments = 16;
    static constexpr int kFloatsPerVertex = 9;
    /// Repeats of the detail texture per degree (about 2 km at the equator).
    static constexpr double kDetailRepeatsPerDeg = 50.0;

    using HeightFunction = std::function<double(double longitude, double latitude)>;

    /// The tiles to draw for this view. `heightAt` gives terrain heights (metres above the
    /// ellipsoid) for new meshes; `hasTerrain` refines tiles by their relief as well.
    std::vector<std::shared_ptr<const TileMesh>>
    select(const ViewProjection &projection, const HeightFunction &heightAt, bool hasTerrain);
    /// The highest ground of the last selection, metres above the ellipsoid; 0 when it had
    /// no terrain.
    double highestGroundM() const { return m_highestGroundM; }
    /// Drops every cached mesh, for when the heights changed.
    void invalidate();
    /// Drops the cached meshes that touch any of these areas (degrees, x west, y south).
    void invalidate(const std::vector<QRectF> &lonLatAreas);
    /// The area a tile covers (degrees, x west, y south).
    static QRectF areaOf(const TileKey &key);

    /// Triangle indices shared by every tile mesh.
    static const std::vector<quint16> &indices();
    static int vertexCount();

    static std::shared_ptr<const TileMesh>
    buildMesh(const TileKey &key, const HeightFunction &heightAt, int generation);

private:
    struct Entry
    {
        std::shared_ptr<const TileMesh> mesh;
        quint64 lastUsedFrame = 0;
    };
    struct Selection;

    /// False for a tile outside the view or beyond the horizon; else its screen error.
    bool visible(const TileKey &key, const Selection &selection, double *errorPx);
    /// Lowest and highest ground of a tile's mesh, in metres above the ellipsoid.
    struct HeightRange
    {
        double lowestM = 0.0;
        double highestM = 0.0;
    };
    HeightRange heightRangeOf(const TileKey &key, const HeightFunction &heightAt);
    std::shared_ptr<const TileMesh> meshFor(const TileKey &key, const HeightFunction &heightAt);
    void evict();

    QHash<quint64, Entry> m_cache;
    QHash<quint64, HeightRange> m_heightRanges;
    double m_highestGroundM = 0.0;
    quint64 m_frame = 0;
    int m_generation = 0;
};

} // namespace Globe
