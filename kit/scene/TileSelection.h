#pragma once

#include <QHash>
#include <QRectF>

#include <functional>
#include <vector>

#include "scene/TileMesh.h"
#include "scene/ViewProjection.h"

namespace Globe {

/// Chooses the globe tiles a view needs: refines the geographic quadtree by each tile's
/// screen-space error and leaves out the tiles outside the view or beyond the horizon. It
/// keeps each tile's range of heights until they change.
class TileSelection
{
public:
    /// Each tile is drawn as a grid of this many cells a side.
    static constexpr int kGridSegments = 8;

    using HeightFunction = std::function<double(double longitude, double latitude)>;

    /// The tiles to draw for this view. `heightAt` gives terrain heights (metres above the
    /// ellipsoid); `hasTerrain` refines tiles by their relief as well; with `imageryMaxZoom`
    /// at 0 or more, tiles are also split until each draws only a few tiles of Web Mercator
    /// imagery at the zoom its pixels want.
    std::vector<TileKey> select(const ViewProjection &projection, const HeightFunction &heightAt,
                                bool hasTerrain, int imageryMaxZoom = -1);
    /// Ground metres per logical pixel at the nearest point of each tile of the last
    /// selection, in its order.
    const std::vector<double> &metresPerPixel() const { return m_metresPerPixel; }
    /// The highest ground of the last selection, metres above the ellipsoid; 0 when it had
    /// no terrain.
    double highestGroundM() const { return m_highestGroundM; }
    /// Forgets every height range, for when the heights changed.
    void invalidate();
    /// Forgets the height ranges of the tiles that touch any of these areas.
    void invalidate(const std::vector<QRectF> &lonLatAreas);

    /// The area a tile covers (degrees, x west, y south).
    static QRectF areaOf(const TileKey &key);
    /// Whether a tile touches any of the areas, an edge shared included.
    static bool touchesAny(const TileKey &key, const std::vector<QRectF> &lonLatAreas);
    /// How far the skirts of a tile's mesh hang below its edges, in metres.
    static double skirtDepthM(const TileKey &key);

private:
    struct Selection;
    /// Lowest and highest ground of a tile's mesh, in metres above the ellipsoid.
    struct HeightRange
    {
        double lowestM = 0.0;
        double highestM = 0.0;
    };

    /// False for a tile outside the view or beyond the horizon; else its screen error and
    /// the ground metres per pixel at its nearest point.
    bool visible(const TileKey &key, const Selection &selection, double *errorPx,
                 double *metresPerPixel);
    HeightRange heightRangeOf(const TileKey &key, const HeightFunction &heightAt);

    QHash<quint64, HeightRange> m_heightRanges;
    double m_highestGroundM = 0.0;
    std::vector<double> m_metresPerPixel;
};

} // namespace Globe
