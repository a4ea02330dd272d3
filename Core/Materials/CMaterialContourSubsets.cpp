/*
 * Turns a contour path into runs with points, a loop index and the materials of the element's
 * slots. The constructors all read the path through readPath, which yields either usable runs or
 * none; the element ones then fill in materials, starting at the front offset. The static helpers
 * edit plain run lists, and the merging one also serves the mapper and the material edits.
 */
#include "Core/Materials/CMaterialContourSubsets.h"

#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Elements/CBuildingElement.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

bool isSamePoint(const CXPoint& a, const CXPoint& b) {
    const double dx = double(a.x) - double(b.x), dy = double(a.y) - double(b.y);
    // The tolerance is a squared length, since no root is taken. A NaN coordinate never matches.
    return dx * dx + dy * dy <= double(CMaterialContourSubsets::kPointTolerance);
}

bool haveEqualMaterials(const MaterialContourSubset& a, const MaterialContourSubset& b) {
    // Transform lists of different length count as different, even if the extra entries are
    // defaults.
    if (a.m_materialNames != b.m_materialNames || a.m_textureTransforms.size() != b.m_textureTransforms.size())
        return false;
    for (size_t i = 0; i < a.m_textureTransforms.size(); ++i)
        if (!a.m_textureTransforms[i].isEqualEnoughTo(b.m_textureTransforms[i]))
            return false;
    return true;
}

bool areSlotsDifferent(const CElement* element, unsigned a, unsigned b) {
    return element->getMaterialNameAt(a) != element->getMaterialNameAt(b) ||
           !element->getMaterialTransform(a).isEqualEnoughTo(element->getMaterialTransform(b));
}

void takeSlots(const CElement* element, unsigned first, unsigned count, std::vector<std::string>& names,
               std::vector<CTextureTransform>& transforms) {
    // Appends to both lists in step and clears neither, so names and transforms keep matching
    // indexes.
    for (unsigned slot = first; slot < first + count; ++slot) {
        names.push_back(element->getMaterialNameAt(slot));
        transforms.push_back(element->getMaterialTransform(slot));
    }
}

// The materials of a niche's or an opening's sill when they differ from its sides; false for
// every other element.
bool getFoundationMaterials(const CBuildingElement* element, std::vector<std::string>& names,
                            std::vector<CTextureTransform>& transforms) {
    const unsigned count = element->getMaterialNamesCount();
    if (element->isKindOf(ECI_WallPanel)) {
        // Only a panel of negative thickness with exactly three slots qualifies; slot 2 is taken
        // when it differs from slot 1.
        if (!(element->getThickness() < 0.0f) || count != 3 || !areSlotsDifferent(element, 1, 2))
            return false;
        takeSlots(element, 2, 1, names, transforms);
        return true;
    }
    if (element->isKindOf(ECI_Opening)) {
        // Slot 0 is compared with 2 and slot 1 with 3. One difference is enough, and both slots 2
        // and 3 are then taken, matching the two slots per run of an opening.
        if (count != 4 || !(areSlotsDifferent(element, 0, 2) || areSlotsDifferent(element, 1, 3)))
            return false;
        takeSlots(element, 2, 2, names, transforms);
        return true;
    }
    return false;
}

} // namespace

CMaterialContourSubsets::CMaterialContourSubsets(const CXBezierPath* path) { readPath(path); }

CMaterialContourSubsets::CMaterialContourSubsets(const CBuildingElement* element) {
    if (!element)
        return;
    const std::shared_ptr<CXBezierPath>& contour = element->getMaterialContour();
    if (!contour || contour->isEmpty())
        return;
    const auto [front, back] = getFrontBackOffset(element);
    // At least one slot must lie between the front and back ones: front 1 and back 1 need three
    // names. The 64-bit type lets the difference go negative where an unsigned one would wrap to a
    // huge count.
    if (front < 0 || back < 0 || int64_t(front) >= int64_t(element->getMaterialNamesCount()) - back)
        return;
    if (!readPath(contour.get()))
        return;
    const unsigned stride = getSlotsPerRun(element);
    // Run k starts at slot front + k * stride: with front 2 and stride 2, run 3 takes slots 8 and
    // 9.
    for (size_t k = 0; k < m_subsets.size(); ++k)
        takeSlots(element, unsigned(front + k * stride), stride, m_subsets[k].m_materialNames,
                  m_subsets[k].m_textureTransforms);
}

CMaterialContourSubsets::CMaterialContourSubsets(const CBuildingElement* element, const CXBezierPath* newPath) {
    if (!element || !newPath)
        return;
    const auto [front, back] = getFrontBackOffset(element);
    // readPath also succeeds for a path without elements, hence the separate test for no runs.
    if (front < 0 || back < 0 || !readPath(newPath) || m_subsets.empty())
        return;
    std::vector<std::string> names;
    std::vector<CTextureTransform> transforms;
    // The new path has no slots of its own yet, so every run starts with the materials of the
    // element's first run.
    takeSlots(element, unsigned(front), getSlotsPerRun(element), names, transforms);
    for (MaterialContourSubset& run : m_subsets) {
        run.m_materialNames = names;
        run.m_textureTransforms = transforms;
    }
    std::vector<std::string> foundationNames;
    std::vector<CTextureTransform> foundationTransforms;
    // When the split is refused the runs simply keep the side materials, so the result is not
    // looked at.
    if (getFoundationMaterials(element, foundationNames, foundationTransforms))
        createSubsetsWithPanelFoundation(m_subsets, newPath->getBounds(), 0.01f, 0.3f, foundationNames,
                                         foundationTransforms);
}

bool CMaterialContourSubsets::readPath(const CXBezierPath* path) {
    m_subsets.clear();
    if (!path)
        return false;
    CXPoint points[3];
    for (int i = 0; i < path->getElementCount(); ++i) {
        const CXBezierPathElement code = path->elementAtIndex(i, points);
        if (code == CXBezierMoveTo) {
            MaterialContourSubset run;
            if (!m_subsets.empty()) {
                const MaterialContourSubset& previous = m_subsets.back();
                // Runs that continue each other share a loop. If run 1 starts where run 0 ended
                // and run 2 starts elsewhere, the indexes are 0, 0, 1.
                run.m_loopIndex = previous.m_loopIndex + (isSamePoint(previous.m_points.back(), points[0]) ? 0 : 1);
            }
            run.m_points.push_back(points[0]);
            m_subsets.push_back(std::move(run));
            // Stops one run past the limit, which is enough for the check below to reject the path
            // without reading the rest.
            if (m_subsets.size() > kMaxRuns)
                break;
        } else if (code == CXBezierLineTo && !m_subsets.empty()) {
            // A line before the first move belongs to no run.
            m_subsets.back().m_points.push_back(points[0]);
        }
    }
    // A damaged document's contour gives no runs at all rather than runs the slots cannot follow.
    bool usable = m_subsets.size() <= kMaxRuns;
    for (const MaterialContourSubset& run : m_subsets) {
        usable = usable && run.m_points.size() >= 2;
        for (const CXPoint& point : run.m_points)
            usable = usable && std::isfinite(point.x) && std::isfinite(point.y);
    }
    if (!usable)
        m_subsets.clear();
    return usable;
}

std::pair<int32_t, int32_t> CMaterialContourSubsets::getFrontBackOffset(const CElement* element) {
    const std::pair<int32_t, int32_t> offset = element ? element->getMaterialFrontBackOffset()
                                                       : std::pair<int32_t, int32_t>(-1, -1);
    // One negative half makes both -1, so callers get either two valid offsets or none.
    if (offset.first < 0 || offset.second < 0)
        return {-1, -1};
    return offset;
}

unsigned CMaterialContourSubsets::getSlotsPerRun(const CElement* element) {
    return element && element->isKindOf(ECI_Opening) ? 2 : 1;
}

bool CMaterialContourSubsets::createSubsetsWithPanelFoundation(std::vector<MaterialContourSubset>& subsets,
                                                               const CXRect& bounds, float bandFraction,
                                                               float widthFraction,
                                                               const std::vector<std::string>& names,
                                                               const std::vector<CTextureTransform>& transforms) {
    if (subsets.size() != 1 || subsets.front().m_points.size() < 2)
        return false;
    const MaterialContourSubset& run = subsets.front();
    // With bounds from y 0, a height of 200 and a fraction of 0.01, the level is 2. A segment
    // belongs to the bottom only when both ends lie strictly below it, so bounds without height
    // have no bottom.
    const float bandLevel = bounds.origin.y + bandFraction * bounds.size.height;
    std::vector<bool> bottom(run.m_points.size() - 1, false);
    float minX = 0.0f, maxX = 0.0f;
    bool anyBottom = false;
    for (size_t i = 0; i + 1 < run.m_points.size(); ++i) {
        const CXPoint& a = run.m_points[i];
        const CXPoint& b = run.m_points[i + 1];
        if (!(a.y < bandLevel && b.y < bandLevel))
            continue;
        bottom[i] = true;
        if (!anyBottom) {
            minX = maxX = a.x;
            anyBottom = true;
        }
        minX = std::min({minX, a.x, b.x});
        maxX = std::max({maxX, a.x, b.x});
    }
    // Measured from the leftmost to the rightmost bottom point, gaps included: for a width of 100
    // and a fraction of 0.3 it must exceed 30.
    if (!anyBottom || !(maxX - minX > widthFraction * bounds.size.width))
        return false;

    std::vector<MaterialContourSubset> cuts;
    cuts.reserve(bottom.size());
    // Each segment first becomes a run of its own, and merging then folds equal neighbours. A
    // closed square starting with its bottom side gives four cuts and ends as two runs, the bottom
    // and the other three sides.
    for (size_t i = 0; i < bottom.size(); ++i) {
        MaterialContourSubset cut;
        cut.m_materialNames = bottom[i] ? names : run.m_materialNames;
        cut.m_textureTransforms = bottom[i] ? transforms : run.m_textureTransforms;
        cut.m_loopIndex = 0;
        cut.m_points = {run.m_points[i], run.m_points[i + 1]};
        cuts.push_back(std::move(cut));
    }
    if (!mergeSubsets(cuts))
        return false;
    // run refers into subsets, so it may not be used after this assignment.
    subsets = std::move(cuts);
    return true;
}

// Looks at direct neighbours only, so the last run of a closed loop is not joined to the first.
bool CMaterialContourSubsets::mergeSubsets(std::vector<MaterialContourSubset>& subsets) {
    bool merged = false;
    size_t i = 0;
    while (i + 1 < subsets.size()) {
        MaterialContourSubset& current = subsets[i];
        const MaterialContourSubset& next = subsets[i + 1];
        if (!current.m_points.empty() && !next.m_points.empty() && current.m_loopIndex == next.m_loopIndex &&
            haveEqualMaterials(current, next) && isSamePoint(current.m_points.back(), next.m_points.front())) {
            // The first point of next repeats the last of current and is left out. The index stays
            // put after a merge, so the grown run meets its new neighbour: three equal two-point
            // runs in a row end as one of four points. The points must be copied before the erase,
            // which invalidates next.
            current.m_points.insert(current.m_points.end(), next.m_points.begin() + 1, next.m_points.end());
            subsets.erase(subsets.begin() + std::ptrdiff_t(i + 1));
            merged = true;
        } else {
            ++i;
        }
    }
    return merged;
}

void CMaterialContourSubsets::transformSubsets(std::vector<MaterialContourSubset>& subsets,
                                               const CXAffineTransformStruct& transform) {
    // Moves the points in place; materials, texture transforms and loop indexes stay as they are.
    for (MaterialContourSubset& run : subsets)
        for (CXPoint& point : run.m_points)
            point = transform.transformPoint(point);
}

} // namespace zelkcore
