#pragma once

#include <QMetaType>

#include "Globe/Point.h"

namespace Globe {

/// Where the view looks from, as a value.
///
/// Position: latitude and longitude in degrees (WGS 84), altitude in metres above the
/// ellipsoid. Orientation, in the local east-north-up frame at that position, in degrees:
/// - heading: clockwise from north of the view direction (0 north, 90 east), kept in [0, 360);
/// - pitch: 0 looks straight down, 90 at the horizon, 180 straight up; clamped to [0, 180];
/// - roll: turns the picture about the view direction, positive clockwise as seen by the
///   viewer; kept in (-180, 180].
/// A default-constructed camera is invalid (NaN position).
class Camera
{
public:
    Camera();
    Camera(double latitude, double longitude, double altitude, double heading, double pitch,
           double roll);

    bool isValid() const;

    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }
    double altitude() const { return m_altitude; }
    double heading() const { return m_heading; }
    double pitch() const { return m_pitch; }
    double roll() const { return m_roll; }

    /// The position as a WGS 84 point (x longitude, y latitude, z altitude).
    Point location() const;

    /// The camera moved `distanceM` metres along its view direction (negative: backwards),
    /// looking the same way in space; heading, pitch and roll are those of the new position's
    /// local frame.
    Camera moveForward(double distanceM) const;
    /// The camera turned to these angles at the same position.
    Camera rotateTo(double heading, double pitch, double roll) const;
    /// The same orientation at another altitude.
    Camera elevate(double altitude) const;

    bool operator==(const Camera &other) const;
    bool operator!=(const Camera &other) const { return !(*this == other); }

private:
    double m_latitude;
    double m_longitude;
    double m_altitude;
    double m_heading;
    double m_pitch;
    double m_roll;
};

} // namespace Globe

Q_DECLARE_METATYPE(Globe::Camera)
