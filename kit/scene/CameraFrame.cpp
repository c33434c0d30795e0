/*
 * Converts between camera angles in a local east-north-up frame and direction vectors in space.
 * Heading turns clockwise from north; pitch 0 looks straight down, 90 at the horizon and 180
 * straight up. `forwardIn` and `upIn` set this convention and the reverse conversions rely on it,
 * so they have to change together. Reading a camera back uses the local frame at the eye's present
 * position.
 */
#include "scene/CameraFrame.h"

#include <algorithm>
#include <cmath>

namespace Globe {

namespace {

// Below this horizontal share of the unit view direction the heading is numerical noise.
constexpr double kVerticalEpsilon = 1e-9;

Vec3d inFrame(const EnuFrame &frame, double east, double north, double up)
{
    return frame.east * east + frame.north * north + frame.up * up;
}

} // namespace

CameraFrame CameraFrame::fromCamera(const Camera &camera)
{
    const EnuFrame frame = Geodesy::enuFrame(camera.longitude(), camera.latitude());
    return CameraFrame{Geodesy::toEcef(camera.longitude(), camera.latitude(), camera.altitude()),
                       forwardIn(frame, camera.heading(), camera.pitch()),
                       upIn(frame, camera.heading(), camera.pitch(), camera.roll())};
}

Camera CameraFrame::toCamera(double fallbackHeadingDeg) const
{
    const Geodetic position = Geodesy::fromEcef(eye);
    double heading = 0.0;
    double pitch = 0.0;
    double roll = 0.0;
    // The angles are measured in the frame below the moved eye, not in the one the camera started
    // from.
    anglesIn(Geodesy::enuFrame(position.longitude, position.latitude), forward, up,
             fallbackHeadingDeg, &heading, &pitch, &roll);
    return Camera(position.latitude, position.longitude, position.height, heading, pitch, roll);
}

Camera CameraFrame::toCameraWithTilt(double pitchDeg, double rollDeg) const
{
    const Geodetic position = Geodesy::fromEcef(eye);
    const EnuFrame frame = Geodesy::enuFrame(position.longitude, position.latitude);
    const Vec3d f = forward.normalized();
    const double r = rollDeg * kDegToRad;
    // Undo the roll, then blend view direction and level up: the blend's horizontal part
    // points along the heading at any pitch, straight down and up included.
    const Vec3d levelUp = up * std::cos(r) - f.cross(up) * std::sin(r);
    // Rounding can push the dot product slightly past 1, where acos would give NaN, hence the
    // clamp.
    const double p = std::acos(std::clamp(-f.dot(frame.up), -1.0, 1.0));
    // The vertical parts, -cos p * sin p and sin p * cos p, cancel, and the horizontal ones add up
    // to sin² p + cos² p = 1. Straight down only the level up counts, at the horizon only the view
    // direction.
    const Vec3d along = f * std::sin(p) + levelUp * std::cos(p);
    // atan2 may return a negative heading, such as -90; the Camera constructor wraps it to 270.
    const double heading = std::atan2(along.dot(frame.east), along.dot(frame.north)) * kRadToDeg;
    return Camera(position.latitude, position.longitude, position.height, heading, pitchDeg,
                  rollDeg);
}

Vec3d CameraFrame::forwardIn(const EnuFrame &frame, double headingDeg, double pitchDeg)
{
    const double h = headingDeg * kDegToRad;
    const double p = pitchDeg * kDegToRad;
    // Pitch 90 with heading 90 gives due east; pitch 0 gives straight down whatever the heading.
    return inFrame(frame, std::sin(p) * std::sin(h), std::sin(p) * std::cos(h), -std::cos(p));
}

Vec3d CameraFrame::upIn(const EnuFrame &frame, double headingDeg, double pitchDeg, double rollDeg)
{
    const double h = headingDeg * kDegToRad;
    const double p = pitchDeg * kDegToRad;
    const double r = rollDeg * kDegToRad;
    const Vec3d forward = forwardIn(frame, headingDeg, pitchDeg);
    // Forward's rate of change with pitch, hence of unit length and at right angles to it. Looking
    // straight down it points along the heading, so it stays defined there.
    const Vec3d levelUp =
        inFrame(frame, std::cos(p) * std::sin(h), std::cos(p) * std::cos(h), std::sin(p));
    // Right-handed turn about the view direction: clockwise as the viewer sees it.
    return levelUp * std::cos(r) + forward.cross(levelUp) * std::sin(r);
}

void CameraFrame::anglesIn(const EnuFrame &frame, const Vec3d &forward, const Vec3d &up,
                           double fallbackHeadingDeg, double *headingDeg, double *pitchDeg,
                           double *rollDeg)
{
    const Vec3d f = forward.normalized();
    const double east = f.dot(frame.east);
    const double north = f.dot(frame.north);
    const double vertical = std::clamp(f.dot(frame.up), -1.0, 1.0);
    // Near the vertical, atan2 would turn rounding noise into an arbitrary heading.
    const double heading = std::hypot(east, north) < kVerticalEpsilon
                               ? fallbackHeadingDeg
                               : std::atan2(east, north) * kRadToDeg;
    const double pitch = std::acos(-vertical) * kRadToDeg;
    // The roll is measured against the axes a camera without roll would have at this heading and
    // pitch. With a fallback heading it therefore picks up the whole turn: looking straight down
    // with fallback 0 and the picture's up pointing east, the result is a roll of 90.
    const Vec3d levelUp = upIn(frame, heading, pitch, 0.0);
    const Vec3d levelRight = forwardIn(frame, heading, pitch).cross(levelUp);
    *headingDeg = heading;
    *pitchDeg = pitch;
    *rollDeg = std::atan2(up.dot(levelRight), up.dot(levelUp)) * kRadToDeg;
}

} // namespace Globe
