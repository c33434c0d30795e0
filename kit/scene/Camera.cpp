/*
 * A camera as a plain value: moving or turning it returns a new one, built by the constructor that
 * brings the angles into range. A default camera has NaN for its position and is therefore
 * invalid. Moving forward goes through CameraFrame's vectors in space and reads the angles back
 * where the move ends.
 */
#include "Globe/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/CameraFrame.h"

namespace Globe {

namespace {

// Angles already in range are kept bit for bit; only those outside are wrapped.
double wrapHeading(double degrees)
{
    if (degrees >= 0.0 && degrees < 360.0) {
        return degrees;
    }
    const double wrapped = std::fmod(degrees, 360.0);
    // fmod keeps the sign, so -30 becomes 330. A tiny negative angle plus 360 can round to 360
    // itself, which is outside the range, and becomes 0 instead.
    return wrapped < 0.0 ? (wrapped + 360.0 < 360.0 ? wrapped + 360.0 : 0.0) : wrapped;
}

double wrapRoll(double degrees)
{
    if (degrees > -180.0 && degrees <= 180.0) {
        return degrees;
    }
    // Mirrored so that 180 belongs to the range and -180 does not: 190 gives 180 - 350 = -170, and
    // -180 gives 180.
    return 180.0 - wrapHeading(180.0 - degrees);
}

double wrapLongitude(double degrees)
{
    if (degrees >= -180.0 && degrees <= 180.0) {
        return degrees;
    }
    // Both -180 and 180 are kept above; beyond them 190 becomes 10 - 180 = -170.
    return wrapHeading(degrees + 180.0) - 180.0;
}

} // namespace

Camera::Camera()
    : m_latitude(std::numeric_limits<double>::quiet_NaN()),
      m_longitude(std::numeric_limits<double>::quiet_NaN()),
      m_altitude(std::numeric_limits<double>::quiet_NaN()), m_heading(0.0), m_pitch(0.0),
      m_roll(0.0)
{
}

Camera::Camera(double latitude, double longitude, double altitude, double heading, double pitch,
               double roll)
    : m_latitude(std::clamp(latitude, -90.0, 90.0)), m_longitude(wrapLongitude(longitude)),
      m_altitude(altitude), m_heading(wrapHeading(heading)), m_pitch(std::clamp(pitch, 0.0, 180.0)),
      m_roll(wrapRoll(roll))
{
}

bool Camera::isValid() const
{
    return std::isfinite(m_latitude) && std::isfinite(m_longitude) && std::isfinite(m_altitude) &&
           std::isfinite(m_heading) && std::isfinite(m_pitch) && std::isfinite(m_roll);
}

Point Camera::location() const
{
    return Point(m_longitude, m_latitude, m_altitude, SpatialReference::wgs84());
}

Camera Camera::moveForward(double distanceM) const
{
    if (!isValid() || !std::isfinite(distanceM)) {
        return *this;
    }
    CameraFrame frame = CameraFrame::fromCamera(*this);
    // Moves straight along the view direction, not along the ground. North and up differ at the
    // new place, so the angles can change although the direction in space does not; the old
    // heading serves only where the view is vertical.
    frame.eye = frame.eye + frame.forward * distanceM;
    return frame.toCamera(m_heading);
}

Camera Camera::rotateTo(double heading, double pitch, double roll) const
{
    return Camera(m_latitude, m_longitude, m_altitude, heading, pitch, roll);
}

Camera Camera::elevate(double altitude) const
{
    return Camera(m_latitude, m_longitude, altitude, m_heading, m_pitch, m_roll);
}

bool Camera::operator==(const Camera &other) const
{
    // NaN never equals itself, so invalid cameras need their own rule: any two of them are equal.
    // Valid ones compare exactly, which makes longitudes -180 and 180 differ.
    if (!isValid() || !other.isValid()) {
        return isValid() == other.isValid();
    }
    return m_latitude == other.m_latitude && m_longitude == other.m_longitude &&
           m_altitude == other.m_altitude && m_heading == other.m_heading &&
           m_pitch == other.m_pitch && m_roll == other.m_roll;
}

} // namespace Globe
