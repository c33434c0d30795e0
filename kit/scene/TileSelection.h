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
    static constexpr int kGridSegments = 16;

    using HeightFunction = std::function<double(double longitude, double latitude)>;

    /// The tiles to draw for this view. `heightAt` gives terrain heights (metres above the
    /// ellipsoid); `hasTerrain` refines tiles by their relief as well.
    std::vector<TileKey> select(const ViewProjection &projection, const HeightFunction &heightAt,
                                bool hasTerrain);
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

    /// False for a tile outside the view or beyond the horizon; else its screen error.
    bool visible(const TileKey &key, const Selection &selection, double *errorPx);
    HeightRange heightRangeOf(const TileKey &key, const HeightFunction &heightAt);

    QHash<quint64, HeightRange> m_heightRanges;
    double m_highestGroundM = 0.0;
};

} // namespace Globe
