#pragma once

// CGAL's straight skeleton of a simple polygon, as the reference that tests and benchmarks hold
// the roof sweep against. Not part of the application.

#include <utility>
#include <vector>

namespace skeletonreference {

using Ring = std::vector<std::pair<double, double>>;

// The polygon (counter-clockwise, y up) offset inward by `offset`: the rings left, each
// counter-clockwise.
std::vector<Ring> interiorOffset(const Ring& polygon, double offset);

// Builds the interior straight skeleton and answers its number of vertices.
std::size_t interiorSkeletonVertices(const Ring& polygon);

} // namespace skeletonreference
