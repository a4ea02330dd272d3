#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// The libraries under the polygon layer driven directly, without the layer, as the yardstick of
// the geometry benchmarks. Built into the benchmarks only.
namespace polyclip::baseline {

using Ring = std::vector<std::pair<double, double>>;

// Triangulates outer rings running counter-clockwise and holes running clockwise with the GLU
// tessellator alone; answers the number of triangles.
size_t triangulateWithGlu(const std::vector<Ring>& rings);

// Rings already on the clipper's integer grid, ready to be handed to it.
struct IntegerRings;
IntegerRings* prepareForClipper(const std::vector<Ring>& rings);
void release(IntegerRings* rings);

// subject op clip with Clipper alone (op numbered as gpc_op), even-odd, into a tree of contours;
// answers the number of contours.
size_t clipWithClipper(int op, const IntegerRings* subject, const IntegerRings* clip);

} // namespace polyclip::baseline
