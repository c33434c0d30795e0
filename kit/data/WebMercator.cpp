#include "data/WebMercator.h"

#include <algorithm>
#include <cmath>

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
    const double south = latitudeAt(key.zoom, key.y + 1);
    return QRectF(key.x * width - 180.0, south, width, north - south);
}

double WebMercator::metresPerPixel(int zoom, double latitude)
{
    return 2.0 * kPi * kRadiusM * std::cos(latitude * kDegToRad) /
           (double(kTilePx) * double(1 << zoom));
}

} // namespace Globe
