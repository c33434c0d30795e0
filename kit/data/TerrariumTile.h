#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <vector>

#include "data/WebMercator.h"

namespace Globe {

/// One decoded tile of a Terrarium elevation service: Web Mercator XYZ addressing (x
/// eastwards from longitude -180, y southwards from latitude 85.05), a square picture whose
/// pixels encode metres as R * 256 + G + B / 256 - 32768.
class TerrariumTile
{
public:
    using Key = WebMercator::TileKey;

    static constexpr int kMaxZoom = 15;
    /// A tile is 256 (at most 512) pixels a side; a larger one is refused by its header.
    static constexpr int kMaxSidePx = 512;
    /// What the Earth has, from the deepest trench to the highest peak, with a margin. A tile
    /// with any height beyond is no terrain: black, white or transparent is how services
    /// send "no data", and it would read as -32,768 m or +32,768 m.
    static constexpr double kLowestM = -11000.0;
    static constexpr double kHighestM = 9000.0;

    /// Metres for one pixel's colour.
    static double decode(QRgb rgb);
    /// The tile at `zoom` over that place; false beyond the latitude limit or kMaxZoom.
    static bool keyAt(int zoom, double longitude, double latitude, Key *key);

    /// Decodes a tile as a service sends it. Only PNG is read (no other image decoder sees
    /// the bytes), and only when its header gives a square of 2 to kMaxSidePx pixels. Null
    /// when it is no tile, with the reason in `problem`.
    static TerrariumTile fromPng(const Key &key, const QByteArray &bytes, QString *problem);
    /// Decodes a picture; null when it is not a square of at least 2 pixels or holds a height
    /// outside kLowestM..kHighestM (with the reason in `problem` when given).
    static TerrariumTile fromImage(const Key &key, const QImage &image, QString *problem = nullptr);

    bool isNull() const { return m_side == 0; }
    Key key() const { return m_key; }
    int sidePx() const { return m_side; }
    /// Metres at one pixel (column eastwards, row southwards), clamped into the tile.
    float pixel(int column, int row) const
    {
        column = std::clamp(column, 0, m_side - 1);
        row = std::clamp(row, 0, m_side - 1);
        return m_heights[size_t(row) * size_t(m_side) + size_t(column)];
    }
    /// Bytes held, for the cache's bound.
    size_t byteSize() const { return m_heights.size() * sizeof(float); }

private:
    Key m_key;
    int m_side = 0;
    std::vector<float> m_heights;
};

} // namespace Globe
