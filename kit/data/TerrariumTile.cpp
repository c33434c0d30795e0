#include "data/TerrariumTile.h"

#include <algorithm>
#include <cmath>

#include "geometry/Geodesy.h"

namespace Globe {

double TerrariumTile::decode(QRgb rgb)
{
    return qRed(rgb) * 256.0 + qGreen(rgb) + qBlue(rgb) / 256.0 - 32768.0;
}

double TerrariumTile::tileX(int zoom, double longitude)
{
    return (longitude + 180.0) / 360.0 * double(1 << zoom);
}

double TerrariumTile::tileY(int zoom, double latitude)
{
    const double lat = std::clamp(latitude, -kMaxLatitudeDeg, kMaxLatitudeDeg) * kPi / 180.0;
    const double mercator = std::log(std::tan(kPi / 4.0 + lat / 2.0));
    return (1.0 - mercator / kPi) / 2.0 * double(1 << zoom);
}

bool TerrariumTile::keyAt(int zoom, double longitude, double latitude, Key *key)
{
    if (!std::isfinite(longitude) || !std::isfinite(latitude) ||
        std::abs(latitude) > kMaxLatitudeDeg || zoom < 0 || zoom > kMaxZoom) {
        return false;
    }
    const int count = 1 << zoom;
    const double wrapped = longitude - 360.0 * std::floor((longitude + 180.0) / 360.0);
    key->zoom = zoom;
    key->x = std::clamp(int(std::floor(tileX(zoom, wrapped))), 0, count - 1);
    key->y = std::clamp(int(std::floor(tileY(zoom, latitude))), 0, count - 1);
    return true;
}

TerrariumTile TerrariumTile::fromImage(const Key &key, const QImage &image)
{
    TerrariumTile tile;
    if (image.isNull() || image.width() != image.height() || image.width() < 2) {
        return tile;
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    tile.m_key = key;
    tile.m_side = rgb.width();
    tile.m_heights.resize(size_t(tile.m_side) * size_t(tile.m_side));
    for (int row = 0; row < tile.m_side; ++row) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(row));
        for (int column = 0; column < tile.m_side; ++column) {
            tile.m_heights[size_t(row * tile.m_side + column)] = float(decode(line[column]));
        }
    }
    return tile;
}

} // namespace Globe
