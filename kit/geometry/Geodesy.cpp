#include "geometry/Geodesy.h"

#include <GeographicLib/Geocentric.hpp>

#include <cmath>
#include <utility>

namespace Globe {

namespace {

const GeographicLib::Geocentric &wgs84()
{
    return GeographicLib::Geocentric::WGS84();
}

} // namespace

namespace Geodesy {

Vec3d toEcef(double longitude, double latitude, double height)
{
    Vec3d ecef;
    wgs84().Forward(latitude, longitude, height, ecef.x, ecef.y, ecef.z);
    return ecef;
}

Geodetic fromEcef(const Vec3d &ecef)
{
    Geodetic geodetic;
    wgs84().Reverse(ecef.x, ecef.y, ecef.z, geodetic.latitude, geodetic.longitude, geodetic.height);
    return geodetic;
}

double wrapLongitude(double degrees)
{
    const double wrapped = std::remainder(degrees, 360.0);
    return wrapped == 180.0 ? -180.0 : wrapped;
}

EnuFrame enuFrame(double longitude, double latitude)
{
    const double lon = longitude * kDegToRad;
    const double lat = latitude * kDegToRad;
    const double sinLon = std::sin(lon);
    const double cosLon = std::cos(lon);
    const double sinLat = std::sin(lat);
    const double cosLat = std::cos(lat);
    // Up is the geodetic normal (perpendicular to the ellipsoid), not the radial direction.
    return EnuFrame{Vec3d{-sinLon, cosLon, 0.0}, Vec3d{-sinLat * cosLon, -sinLat * sinLon, cosLat},
                    Vec3d{cosLat * cosLon, cosLat * sinLon, sinLat}};
}

double equatorialRadius()
{
    return wgs84().EquatorialRadius();
}

double polarRadius()
{
    return wgs84().EquatorialRadius() * (1.0 - wgs84().Flattening());
}

double rayEllipsoidIntersection(const Vec3d &origin, const Vec3d &direction, double height)
{
    const double a = equatorialRadius() + height;
    const double b = polarRadius() + height;
    if (a <= 0.0 || b <= 0.0) {
        return -1.0;
    }
    // Scaled so the raised ellipsoid becomes the unit sphere; t keeps its metres because the
    // scaling is linear and the direction is scaled with the origin.
    const Vec3d o{origin.x / a, origin.y / a, origin.z / b};
    const Vec3d d{direction.x / a, direction.y / a, direction.z / b};
    const double qa = d.dot(d);
    const double qb = o.dot(d);
    const double qc = o.dot(o) - 1.0;
    if (qa <= 0.0) {
        return -1.0;
    }
    const double discriminant = qb * qb - qa * qc;
    if (discriminant < 0.0) {
        return -1.0;
    }
    // The stable form of the roots: no cancellation when the origin is near the surface.
    const double q = -(qb + std::copysign(std::sqrt(discriminant), qb));
    double t0 = q / qa;
    double t1 = q != 0.0 ? qc / q : t0;
    if (t0 > t1) {
        std::swap(t0, t1);
    }
    if (t0 >= 0.0) {
        return t0;
    }
    if (t1 >= 0.0) {
        return t1;
    }
    return -1.0;
}

} // namespace Geodesy

} // namespace Globe
