#pragma once

#include "Vec3d.h"

namespace Globe {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

/// A WGS 84 geodetic position: degrees and metres above the ellipsoid.
struct Geodetic
{
    double longitude = 0.0;
    double latitude = 0.0;
    double height = 0.0;
};

/// The local east-north-up axes at a place, as unit ECEF directions.
struct EnuFrame
{
    Vec3d east;
    Vec3d north;
    Vec3d up;
};

/// WGS 84 conversions (GeographicLib underneath).
namespace Geodesy {

Vec3d toEcef(double longitude, double latitude, double height);
Geodetic fromEcef(const Vec3d &ecef);
EnuFrame enuFrame(double longitude, double latitude);

/// The same longitude within [-180, 180) degrees, exactly, however many turns away it lies
/// (a subtraction of whole turns loses the remainder beyond about 1e16); NaN stays NaN.
double wrapLongitude(double degrees);

/// The ellipsoid's semi-axes in metres.
double equatorialRadius();
double polarRadius();

/// Distance along the ray (origin + t * unit direction, t >= 0) to where it meets the
/// ellipsoid raised by `height` metres; negative when it does not.
double rayEllipsoidIntersection(const Vec3d &origin, const Vec3d &direction, double height);

} // namespace Geodesy

} // namespace Globe
