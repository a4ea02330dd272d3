#pragma once

#include <cmath>

namespace zelkcore::Precise {

// A plan point or direction in double precision.
struct Vector2 {
    double x = 0.0;
    double y = 0.0;

    constexpr Vector2() = default;
    constexpr Vector2(double px, double py) : x(px), y(py) {}

    constexpr double dotProduct(const Vector2& o) const { return x * o.x + y * o.y; }
    // The z component of the 3D cross product: positive when o turns left of this.
    constexpr double crossProduct(const Vector2& o) const { return x * o.y - y * o.x; }
    constexpr double squaredLength() const { return x * x + y * y; }
    double length() const { return std::sqrt(squaredLength()); }
    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(double s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
};

} // namespace zelkcore::Precise
