#pragma once

#include <cmath>

namespace zelkcore::Precise {

// A point or direction in double precision, for builders whose single-precision results would
// drift apart where surfaces meet.
struct Vector3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr Vector3() = default;
    constexpr Vector3(double px, double py, double pz) : x(px), y(py), z(pz) {}

    constexpr double dotProduct(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(double s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 crossProduct(const Vector3& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    constexpr double squaredLength() const { return x * x + y * y + z * z; }
    double length() const { return std::sqrt(squaredLength()); }
    constexpr bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
};

} // namespace zelkcore::Precise
