#include "Platform/SolidKernel/reference/SkeletonReference.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_2.h>
#include <CGAL/create_offset_polygons_2.h>
#include <CGAL/create_straight_skeleton_2.h>

namespace skeletonreference {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Polygon = CGAL::Polygon_2<Kernel>;

Polygon polygonOf(const Ring& ring) {
    Polygon polygon;
    for (const auto& [x, y] : ring)
        polygon.push_back(Kernel::Point_2(x, y));
    return polygon;
}

} // namespace

std::vector<Ring> interiorOffset(const Ring& ring, double offset) {
    std::vector<Ring> result;
    for (const auto& p : CGAL::create_interior_skeleton_and_offset_polygons_2(offset, polygonOf(ring))) {
        Ring out;
        for (auto v = p->vertices_begin(); v != p->vertices_end(); ++v)
            out.emplace_back(CGAL::to_double(v->x()), CGAL::to_double(v->y()));
        result.push_back(std::move(out));
    }
    return result;
}

std::size_t interiorSkeletonVertices(const Ring& ring) {
    const Polygon polygon = polygonOf(ring);
    const auto skeleton = CGAL::create_interior_straight_skeleton_2(polygon.vertices_begin(), polygon.vertices_end(), Kernel());
    return skeleton ? skeleton->size_of_vertices() : 0;
}

} // namespace skeletonreference
