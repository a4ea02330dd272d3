#pragma once

#include "Core/Materials/MaterialContourSubset.h"

#include <memory>
#include <vector>

namespace zelkcore {

class CPolyContour;
class CXBezierPath;

// Building and comparing material contour paths: a path of move-tos and line-tos, each move-to
// starting one run.
class CMaterialContourAction {
public:
    // Two paths are the same when their coordinates differ by no more than this.
    static constexpr float kPathTolerance = 1e-4f;

    // One closed run per loop of the contour, loops from the last to the first; loops of fewer
    // than two points are left out. Null when nothing is left.
    static std::shared_ptr<CXBezierPath> createMaterialContour(const CPolyContour& contour);
    // Each run as a move-to of its first point and line-tos of the others, in list order; null for
    // an empty list.
    static std::shared_ptr<CXBezierPath> createMaterialContour(const std::vector<MaterialContourSubset>& subsets);
    // The same element kinds in the same order with every coordinate within the path tolerance;
    // a missing path counts as one without elements.
    static bool areMaterialContoursEqual(const CXBezierPath* a, const CXBezierPath* b);
};

} // namespace zelkcore
