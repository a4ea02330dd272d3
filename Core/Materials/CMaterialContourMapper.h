#pragma once

#include "Core/Materials/MaterialContourSubset.h"

#include <vector>

namespace zelkcore {

class CXBezierPath;

// Carries the materials of a contour's runs over to its changed contour: every segment of the new
// path takes the materials of the old run that lies closest to it in its direction.
class CMaterialContourMapper {
public:
    // What a segment lying against an old one's direction costs at most on top of its distance.
    static constexpr float kReversedPenalty = 1000.0f;

    // With `fitOldToNew` the old runs are first stretched onto the new path's bounds, for
    // contours that moved or changed size as a whole.
    CMaterialContourMapper(const std::vector<MaterialContourSubset>& oldSubsets, const CXBezierPath* newPath,
                           bool fitOldToNew);

    // Empty when nothing could be mapped.
    const std::vector<MaterialContourSubset>& getResult() const { return m_result; }

private:
    void transformOldSubsets(const CXBezierPath* newPath);
    // The old run whose segments lie closest to the segment; -1 without one.
    int projectMaterialToSegment(const CXPoint& start, const CXPoint& end) const;

    std::vector<MaterialContourSubset> m_old;
    std::vector<MaterialContourSubset> m_result;
};

} // namespace zelkcore
