#pragma once

#include "Core/Geometry/EPolyContourDirection.h"

#include <memory>

namespace zelkcore {

class CPolyContour;
class CXBezierPath;

// The rings of the contour as closed sub-paths, from the last ring to the first: every ring for
// type -1, else only outer rings (0) or only holes (1); rings of fewer than two points are left
// out. Null for a null contour.
std::shared_ptr<CXBezierPath> createBezierPathFromContour(const CPolyContour* contour, int type);

// A new contour owned by the caller, one ring per sub-path of at least three distinct points,
// turned and flagged as the direction says. Curves are not flattened: a curve gives its two control
// points and its end point. Null for a null path, a path of fewer than three elements, or no ring.
CPolyContour* createContourFromBezierPath(const std::shared_ptr<CXBezierPath>& path, EPolyContourDirection direction);

} // namespace zelkcore
