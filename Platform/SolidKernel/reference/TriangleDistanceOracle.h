#pragma once

// The distance from a point to the nearest of a set of triangles, from CGAL's AABB tree: the
// reference that tests hold the collision sweep's own geometry against. Not part of the
// application. No CGAL type shows here, so the suites that use it keep their precompiled header.
#include <array>
#include <memory>
#include <vector>

namespace distancereference {

class TriangleDistanceOracle {
public:
    // Each triangle is its three corners, x, y and z of each in turn.
    explicit TriangleDistanceOracle(const std::vector<std::array<double, 9>>& triangles);
    ~TriangleDistanceOracle();
    TriangleDistanceOracle(const TriangleDistanceOracle&) = delete;
    TriangleDistanceOracle& operator=(const TriangleDistanceOracle&) = delete;

    // The distance from the point to the nearest triangle; infinite without triangles.
    double distance(double x, double y, double z) const;
    // The point of the triangles nearest to the point (the point itself without triangles).
    std::array<double, 3> closestPoint(double x, double y, double z) const;

private:
    struct Tree;
    std::unique_ptr<Tree> m_tree;
};

} // namespace distancereference
