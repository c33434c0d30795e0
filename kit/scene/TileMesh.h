#pragma once

#include <QtGlobal>

#include <vector>

#include "geometry/Vec3d.h"

namespace Globe {

/// One globe tile of the geographic quadtree: level 0 has two tiles of 180 x 180 degrees, x
/// eastwards from longitude -180, y southwards from latitude 90.
struct TileKey
{
    int level = 0;
    int x = 0;
    int y = 0;

    double sizeDeg() const { return 180.0 / double(1 << level); }
    double west() const { return -180.0 + x * sizeDeg(); }
    double north() const { return 90.0 - y * sizeDeg(); }
    quint64 packed() const { return (quint64(level) << 48) | (quint64(x) << 24) | quint64(y); }
    static TileKey unpacked(quint64 packed)
    {
        return TileKey{int(packed >> 48), int((packed >> 24) & 0xffffff), int(packed & 0xffffff)};
    }
    bool operator==(const TileKey &other) const
    {
        return level == other.level && x == other.x && y == other.y;
    }
};

/// A tile's triangles ready for upload: per vertex three floats of position relative to
/// `origin` (ECEF metres), two of imagery coordinates, two of detail-texture coordinates and
/// the ground's slope eastwards and northwards (metres per metre) for shading.
/// Every tile shares one index list (GlobeTiles::indices).
struct TileMesh
{
    TileKey key;
    Vec3d origin;
    std::vector<float> vertices;
    /// Changes whenever the heights behind the meshes change.
    int generation = 0;
};

} // namespace Globe
