#pragma once

#include "Platform/PolygonClipper/PolygonClipper.h"

#include <clipper.hpp>

namespace polyclip {

// Triangulates the canonical contours of a boolean result into `result` (not freed first), one
// counter-clockwise three-vertex strip per triangle.
ClipStatus tessellate(const ClipperLib::PolyTree& tree, gpc_tristrip* result);

// Whether `paths` are already canonical for the even-odd rule: no ring crosses or touches itself or
// another, and no ring has a repeated vertex, a spike or no area. Such rings need no union before
// they are triangulated.
bool arePathsSimple(const ClipperLib::Paths& paths);

// Triangulates rings that `arePathsSimple` accepts, read with the even-odd rule, into `result`
// (not freed first), one counter-clockwise three-vertex strip per triangle.
ClipStatus tessellateSimple(const ClipperLib::Paths& paths, gpc_tristrip* result);

} // namespace polyclip
