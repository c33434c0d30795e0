#pragma once

#include "Globe/Camera.h"
#include "geometry/Geodesy.h"

namespace Globe {

/// A camera as ECEF vectors (eye, unit view direction, unit picture up), so that it can be
/// moved and turned in space and read back as a Camera in the local frame where it ends.
struct CameraFrame
{
    Vec3d eye;
    Vec3d forward;
    Vec3d up;

    static CameraFrame fromCamera(const Camera &camera);

    /// The camera with this eye and orientation. Where the view direction is vertical the
    /// heading is undefined: `fallbackHeadingDeg` is kept and the roll carries the turn.
    Camera toCamera(double fallbackHeadingDeg) const;

    /// The camera at this eye whose heading follows this orientation, with the given pitch
    /// and roll (degrees) in place of this orientation's own; well defined looking straight
    /// down or up too, where the picture's up gives the heading.
    Camera toCameraWithTilt(double pitchDeg, double rollDeg) const;

    Vec3d right() const { return forward.cross(up); }

    /// The view direction and picture up for these angles (degrees) in a local frame.
    static Vec3d forwardIn(const EnuFrame &frame, double headingDeg, double pitchDeg);
    static Vec3d upIn(const EnuFrame &frame, double headingDeg, double pitchDeg, double rollDeg);

    /// Heading, pitch and roll (degrees) of a view direction and picture up in a local frame;
    /// the heading stays `fallbackHeadingDeg` where the direction is vertical.
    static void anglesIn(const EnuFrame &frame, const Vec3d &forward, const Vec3d &up,
                         double fallbackHeadingDeg, double *headingDeg, double *pitchDeg,
                         double *rollDeg);
};

} // namespace Globe
