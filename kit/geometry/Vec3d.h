/*
 * Provides small vector arithmetic on plain values: the operators return new vectors and leave
 * their operands unchanged.
 */
#pragma once

#include <cmath>

namespace Globe {

/// A double-precision 3-vector: Earth-centred, Earth-fixed metres, or a direction.
struct Vec3d
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    Vec3d operator+(const Vec3d &o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3d operator-(const Vec3d &o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3d operator*(double s) const { return {x * s, y * s, z * s}; }
    Vec3d operator-() const { return {-x, -y, -z}; }
    double dot(const Vec3d &o) const { return x * o.x + y * o.y + z * o.z; }
    // Right-handed: x cross y gives z, and swapping the operands flips the sign.
    Vec3d cross(const Vec3d &o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    double length() const { return std::sqrt(dot(*this)); }
    Vec3d normalized() const
    {
        const double l = length();
        // A zero vector comes back unchanged instead of being divided by zero; (0, 3, 4) becomes
        // (0, 0.6, 0.8).
        return l > 0.0 ? *this * (1.0 / l) : *this;
    }
};

} // namespace Globe
