#pragma once

#include "Platform/PolygonClipper/PolygonClipper.h"

#include <clipper.hpp>

#include <vector>

namespace polyclip {

// Clipper works on integers. Plan coordinates are metres, so one integer unit is a micrometre: far
// below what a plan can show, and ±kMaxCoordinate metres stay well inside Clipper's 62-bit range.
inline constexpr double kUnitsPerMetre = 1.0e6;

// The contours of `polygon` on the integer grid; contours with fewer than three vertices are left
// out. Fails with invalidCoordinates for a coordinate that is not finite or out of range.
ClipStatus toPaths(const gpc_polygon* polygon, ClipperLib::Paths& paths);

// Clipper's operation for op; a union when there is no clip, which makes the subject canonical.
ClipperLib::ClipType clipTypeOf(gpc_op op, bool withClip);

// The operation on contours already on the grid, both read with the even-odd rule.
ClipStatus executePaths(ClipperLib::ClipType type, const ClipperLib::Paths& subject, const ClipperLib::Paths& clip,
                        ClipperLib::PolyTree& tree);

// subject op clip (or, with a null clip, the subject alone made canonical) as a tree of outer
// contours and holes, both read with the even-odd rule.
ClipStatus executeBoolean(gpc_op op, const gpc_polygon* subject, const gpc_polygon* clip, ClipperLib::PolyTree& tree);

// Writes the tree's contours into `result` (not freed first): outer contours clockwise with hole
// flag 0, holes counter-clockwise with hole flag 1.
ClipStatus treeToPolygon(const ClipperLib::PolyTree& tree, gpc_polygon* result);

// Moves the contours of every part, in order, into `result` (not freed first), leaving the parts
// empty; on failure the parts keep theirs.
ClipStatus concatenate(std::vector<gpc_polygon>& parts, gpc_polygon* result);

// Frees the contours of every part.
void freeParts(std::vector<gpc_polygon>& parts);

// concatenate(), then the parts freed whatever came of it.
ClipStatus joinParts(std::vector<gpc_polygon>& parts, gpc_polygon* result);

inline double toMetres(ClipperLib::cInt units) { return static_cast<double>(units) / kUnitsPerMetre; }

} // namespace polyclip
