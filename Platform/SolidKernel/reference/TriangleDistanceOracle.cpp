/*
 * Answers nearest-point and distance queries over a fixed set of triangles through a CGAL
 * bounding-box tree. The constructor copies the triangles, drops those without area and builds the
 * tree; both queries then handle the empty set themselves before they ask the tree.
 */
#include "Platform/SolidKernel/reference/TriangleDistanceOracle.h"

#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Simple_cartesian.h>

#include <cmath>
#include <limits>

namespace distancereference {

namespace {
using Kernel = CGAL::Simple_cartesian<double>;
using Point = Kernel::Point_3;
using Triangle = Kernel::Triangle_3;
using Iterator = std::vector<Triangle>::const_iterator;
using Primitive = CGAL::AABB_triangle_primitive<Kernel, Iterator>;
using Traits = CGAL::AABB_traits<Kernel, Primitive>;
using AabbTree = CGAL::AABB_tree<Traits>;
} // namespace

// The tree's primitives keep iterators into `triangles`, so the vector has to be complete before
// the insert and stay unchanged afterwards.
struct TriangleDistanceOracle::Tree {
    std::vector<Triangle> triangles;
    AabbTree tree;
};

TriangleDistanceOracle::TriangleDistanceOracle(const std::vector<std::array<double, 9>>& triangles)
    : m_tree(std::make_unique<Tree>()) {
    for (const auto& t : triangles) {
        const Triangle triangle(Point(t[0], t[1], t[2]), Point(t[3], t[4], t[5]), Point(t[6], t[7], t[8]));
        // The tree cannot measure to a triangle without area.
        if (!triangle.is_degenerate())
            m_tree->triangles.push_back(triangle);
    }
    m_tree->tree.insert(m_tree->triangles.begin(), m_tree->triangles.end());
    m_tree->tree.accelerate_distance_queries();
}

// Defaulted here, where Tree is complete, because the unique_ptr's deleter needs the full type.
TriangleDistanceOracle::~TriangleDistanceOracle() = default;

double TriangleDistanceOracle::distance(double x, double y, double z) const {
    if (m_tree->triangles.empty())
        return std::numeric_limits<double>::infinity();
    // The tree answers a squared length, so the root is taken last.
    return std::sqrt(m_tree->tree.squared_distance(Point(x, y, z)));
}

std::array<double, 3> TriangleDistanceOracle::closestPoint(double x, double y, double z) const {
    if (m_tree->triangles.empty())
        return {x, y, z};
    const Point p = m_tree->tree.closest_point(Point(x, y, z));
    return {p.x(), p.y(), p.z()};
}

} // namespace distancereference
