#pragma once

#include "Core/Materials/CTextureTransform.h"
#include "Core/Materials/MaterialContourSubset.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zelkcore {

class CBuildingElement;
class CElement;
class CXBezierPath;
struct CXAffineTransformStruct;
struct CXRect;

// The runs of a material contour path: every move-to starts a run and the line-tos after it add
// its points. Unusable input (no path, a run of fewer than two points, no slot range) gives an
// empty list rather than an error.
class CMaterialContourSubsets {
public:
    // Two points are one when the square of their distance is at most this.
    static constexpr float kPointTolerance = 1.0000001e-6f;
    // More runs than this are not a contour anyone drew: each takes a material slot.
    static constexpr size_t kMaxRuns = 65536;

    CMaterialContourSubsets() = default;
    // The runs of the path, without materials.
    explicit CMaterialContourSubsets(const CXBezierPath* path);
    // The runs of the element's material contour, run k with the materials of slot
    // front + k × stride (two slots a run for openings).
    explicit CMaterialContourSubsets(const CBuildingElement* element);
    // The first runs of a new contour of the element: every run takes the materials of the first
    // contour slot; niches and openings whose sill slots differ get their sill as runs of its own.
    CMaterialContourSubsets(const CBuildingElement* element, const CXBezierPath* newPath);

    const std::vector<MaterialContourSubset>& getSubsets() const { return m_subsets; }
    std::vector<MaterialContourSubset>& getSubsets() { return m_subsets; }
    bool empty() const { return m_subsets.empty(); }
    size_t size() const { return m_subsets.size(); }
    const MaterialContourSubset& operator[](size_t index) const { return m_subsets[index]; }

    // The element's slot range (front, back); (-1, -1), no material contour, for a null element
    // and for any pair holding a negative offset.
    static std::pair<int32_t, int32_t> getFrontBackOffset(const CElement* element);
    // Slots one run takes: 2 for openings, 1 for every other element.
    static unsigned getSlotsPerRun(const CElement* element);

    // Cuts the single run of the list into one run per segment and gives the segments along the
    // bottom band of `bounds` (band fraction of its height) the foundation materials, when the
    // bottom edges span more than the width fraction of its width; the cut runs are merged and
    // replace the run only when any two of them merged. True when the list changed.
    static bool createSubsetsWithPanelFoundation(std::vector<MaterialContourSubset>& subsets, const CXRect& bounds,
                                                 float bandFraction, float widthFraction,
                                                 const std::vector<std::string>& names,
                                                 const std::vector<CTextureTransform>& transforms);
    // Joins neighbours with the same materials and loop where one ends at the start of the next,
    // along whole chains. True when anything merged.
    static bool mergeSubsets(std::vector<MaterialContourSubset>& subsets);
    static void transformSubsets(std::vector<MaterialContourSubset>& subsets, const CXAffineTransformStruct& transform);

private:
    // The runs of the path; false, leaving the list empty, when a run has fewer than two points.
    bool readPath(const CXBezierPath* path);

    std::vector<MaterialContourSubset> m_subsets;
};

} // namespace zelkcore
