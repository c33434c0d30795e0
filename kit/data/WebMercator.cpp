/*
 * Converts between degrees and Web Mercator tile positions, without any state. The projection pair
 * tileX and tileY gives fractional positions whose whole part is a tile index, and latitudeAt
 * undoes tileY. The area functions build on these. The number of tiles a side is computed as 1 <<
 * zoom in an int, so zoom must lie between 0 and 30.
 */
#include "data/WebMercator.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Globe {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
/// The sphere radius of the Web Mercator projection (the WGS 84 equatorial radius).
constexpr double kRadiusM = 6378137.0;

} // namespace

double WebMercator::tileX(int zoom, double longitude)
{
    return (longitude + 180.0) / 360.0 * double(1 << zoom);
}

double WebMercator::tileY(int zoom, double latitude)
{
    const double lat = std::clamp(latitude, -kMaxLatitudeDeg, kMaxLatitudeDeg) * kDegToRad;
    // The logarithm runs from pi at the northern limit to -pi at the southern one, so y runs from
    // 0 to 1. The equator gives 0.5, which at zoom 1 is row position 1.0. Without the clamp above,
    // a pole would send it towards infinity.
    const double y = (1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / kPi) / 2.0;
    return y * double(1 << zoom);
}

double WebMercator::latitudeAt(int zoom, double tileY)
{
    const double n = kPi * (1.0 - 2.0 * tileY / double(1 << zoom));
    return std::atan(std::sinh(n)) / kDegToRad;
}

QRectF WebMercator::areaOf(const TileKey &key)
{
    const double width = 360.0 / double(1 << key.zoom);
    const double north = latitudeAt(key.zoom, key.y);
    // Rows count southwards, so the south edge is the north edge of the next row.
    const double south = latitudeAt(key.zoom, key.y + 1);
    return QRectF(key.x * width - 180.0, south, width, north - south);
}

double WebMercator::metresPerPixel(int zoom, double latitude)
{
    return 2.0 * kPi * kRadiusM * std::cos(latitude * kDegToRad) /
           (double(kTilePx) * double(1 << zoom));
}

std::vector<WebMercator::TileKey> WebMercator::tilesOver(const QRectF &lonLatArea, int zoom)
{
    const double limit = kMaxLatitudeDeg;
    // The rectangle's top() is its smallest y, which is the south here because latitude grows
    // northwards.
    const double south = std::max(lonLatArea.top(), -limit);
    const double north = std::min(lonLatArea.bottom(), limit);
    const double west = std::max(lonLatArea.left(), -180.0);
    const double east = std::min(lonLatArea.right(), 180.0);
    std::vector<WebMercator::TileKey> tiles;
    // Written as negated comparisons so that a NaN edge also gives no tiles, as an empty area
    // does.
    if (!(south < north) || !(west < east)) {
        return tiles;
    }
    const int last = (1 << zoom) - 1;
    // The far edges belong to the next tile; step back from them a little.
    const int x0 = std::clamp(int(tileX(zoom, west)), 0, last);
    // At zoom 1 an east edge of 0 degrees gives 1.0, which the step back turns into column 0, so
    // the tile that merely touches the edge is left out.
    const int x1 = std::clamp(int(tileX(zoom, east) - 1e-9), 0, last);
    const int y0 = std::clamp(int(tileY(zoom, north)), 0, last);
    const int y1 = std::clamp(int(tileY(zoom, south) - 1e-9), 0, last);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            tiles.push_back(TileKey{zoom, x, y});
        }
    }
    return tiles;
}

} // namespace Globe
