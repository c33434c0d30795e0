#pragma once

#include <QRectF>
#include <QtGlobal>

#include <vector>

namespace Globe {

/// Web Mercator XYZ tile addressing, as imagery and elevation tile services use it: at zoom z
/// the square world between latitudes +-kMaxLatitudeDeg is cut into 2^z x 2^z tiles, x
/// eastwards from longitude -180, y southwards from the northern limit.
class WebMercator
{
public:
    /// The projection's latitude limit: tiles cover only what lies between +- this.
    static constexpr double kMaxLatitudeDeg = 85.0511287798066;
    /// Pixels a side of the usual tile.
    static constexpr int kTilePx = 256;

    struct TileKey
    {
        int zoom = 0;
        int x = 0;
        int y = 0;

        quint64 packed() const { return (quint64(zoom) << 48) | (quint64(x) << 24) | quint64(y); }
        static TileKey unpacked(quint64 packed)
        {
            return TileKey{int(packed >> 48), int((packed >> 24) & 0xffffff),
                           int(packed & 0xffffff)};
        }
        bool operator==(const TileKey &other) const
        {
            return zoom == other.zoom && x == other.x && y == other.y;
        }
        bool operator!=(const TileKey &other) const { return !(*this == other); }
        /// The tile `levels` zooms coarser that holds this one.
        TileKey ancestor(int levels) const
        {
            return TileKey{zoom - levels, x >> levels, y >> levels};
        }
    };

    /// Position in tiles (fractional) at `zoom`: x of a longitude, y of a latitude (clamped
    /// to the limit).
    static double tileX(int zoom, double longitude);
    static double tileY(int zoom, double latitude);
    /// The latitude at a (fractional) row position of `zoom`.
    static double latitudeAt(int zoom, double tileY);
    /// The tiles of `zoom` over an area (degrees, x west, y south), north-west first; none
    /// beyond the latitude limit.
    static std::vector<TileKey> tilesOver(const QRectF &lonLatArea, int zoom);
    /// The area a tile covers (degrees, x west, y south).
    static QRectF areaOf(const TileKey &key);
    /// Metres on the ground per pixel of a kTilePx tile at `zoom` and that latitude.
    static double metresPerPixel(int zoom, double latitude);
};

} // namespace Globe
