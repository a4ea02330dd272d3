#pragma once

#include "Core/Materials/MaterialContourSubset.h"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zelkcore {

class CPolyContour;
struct CTextureTransform;
class CXBezierPath;
struct CXPoint;

// Building and comparing material contour paths (a path of move-tos and line-tos, each move-to
// starting one run), and the edits of a run list when a material is dropped on a side face or
// picked runs are given one.
class CMaterialContourAction {
public:
    // Two segments belong to one straight stretch when their directions' dot product exceeds this.
    static constexpr float kSmoothness = 0.965473f;

    CMaterialContourAction() = default;
    explicit CMaterialContourAction(std::vector<MaterialContourSubset> current) : m_current(std::move(current)) {}

    const std::vector<MaterialContourSubset>& getCurrent() const { return m_current; }
    // The changed run list of the last successful edit; empty after a refused one.
    const std::vector<MaterialContourSubset>& getResult() const { return m_result; }

    // A material dropped on the side face at the point, in that slot of the runs: the straight
    // stretch around the picked segment, or with `wholeLoop` every run of its loop, takes it.
    // Without a transform the picked run's own stays. True when the result holds a change.
    bool applyMaterial(const CXPoint& point, unsigned slot, const std::string& material,
                       const CTextureTransform* transform, bool wholeLoop);
    // The material given to the (run, slot) pairs picked in the project tree; `newIndexes`
    // receives run × slots per run + slot of every result run that took over a picked one. True
    // when the result holds a change.
    bool applyMaterial(const std::vector<std::pair<int, int>>& picks, const std::string& material,
                       const CTextureTransform* transform, std::set<int>& newIndexes);
    // The first run and segment, in list order, passing within the point tolerance of the point.
    bool pickInSubsets(const CXPoint& point, int& run, int& segment) const;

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

private:
    // Merges the result, then clears it when a run lost its points or nothing changed.
    bool finishResult();
    void findNewIndexes(const std::vector<std::pair<int, int>>& picks, const std::string& material,
                        const CTextureTransform* transform, std::set<int>& newIndexes) const;

    std::vector<MaterialContourSubset> m_current;
    std::vector<MaterialContourSubset> m_result;
};

} // namespace zelkcore
