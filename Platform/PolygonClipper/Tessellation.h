#pragma once

#include "Platform/PolygonClipper/PolygonClipper.h"

#include <clipper.hpp>

namespace polyclip {

// Triangulates the canonical contours of a boolean result into `result` (not freed first), one
// counter-clockwise three-vertex strip per triangle.
ClipStatus tessellate(const ClipperLib::PolyTree& tree, gpc_tristrip* result);

} // namespace polyclip
