/*
 * Edits a list of runs: the input stays untouched in m_current and the changed copy is built in
 * m_result. Both applyMaterial overloads finish in finishResult, which folds equal neighbours
 * together and refuses an edit without effect. The static functions need no run list of their own;
 * they turn a polygon or runs into a path and compare two paths.
 */
#include "Core/Materials/CMaterialContourAction.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Materials/CMaterialContourSubsets.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

double squaredDistance(const CXPoint& a, const CXPoint& b) {
    const double dx = double(a.x) - double(b.x), dy = double(a.y) - double(b.y);
    return dx * dx + dy * dy;
}

// Segments of no length have no direction and join no stretch.
bool areSmooth(const CXPoint& a, const CXPoint& b, const CXPoint& c) {
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y;
    const double vx = double(c.x) - b.x, vy = double(c.y) - b.y;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    if (!(lu > 0.0) || !(lv > 0.0))
        return false;
    // The quotient is the cosine of the turn at b, so turns of up to about 15 degrees pass. For
    // (0,0), (10,0), (20,2) it is about 0.98 and the segments join; a right angle gives 0.
    return (ux * vx + uy * vy) / (lu * lv) > double(CMaterialContourAction::kSmoothness);
}

void setSlot(MaterialContourSubset& run, unsigned slot, const std::string& material,
             const CTextureTransform* transform) {
    if (slot >= run.m_materialNames.size())
        return;
    run.m_materialNames[slot] = material;
    if (transform) {
        // The transform list may be shorter than the name list. With one transform stored and slot
        // 2 to set, entry 1 becomes the default and entry 2 the given transform.
        if (run.m_textureTransforms.size() <= slot)
            run.m_textureTransforms.resize(slot + 1, CTextureTransform::getDefault());
        run.m_textureTransforms[slot] = *transform;
    }
}

// Both indexes are inclusive, so neighbouring parts share their cut point: parts 0 to 2 and 2 to 5
// both hold point 2. mergeSubsets relies on that shared point to join them again.
MaterialContourSubset partOf(const MaterialContourSubset& run, size_t first, size_t last) {
    MaterialContourSubset part;
    part.m_materialNames = run.m_materialNames;
    part.m_textureTransforms = run.m_textureTransforms;
    part.m_loopIndex = run.m_loopIndex;
    part.m_points.assign(run.m_points.begin() + std::ptrdiff_t(first), run.m_points.begin() + std::ptrdiff_t(last + 1));
    return part;
}

bool contains(const std::vector<CXPoint>& points, const CXPoint& point) {
    return std::find(points.begin(), points.end(), point) != points.end();
}

} // namespace

bool CMaterialContourAction::pickInSubsets(const CXPoint& point, int& run, int& segment) const {
    for (size_t r = 0; r < m_current.size(); ++r) {
        const std::vector<CXPoint>& points = m_current[r].m_points;
        // Adding 1 to s, rather than subtracting 1 from the size, keeps a run without points from
        // wrapping around.
        for (size_t s = 0; s + 1 < points.size(); ++s)
            if (squaredDistance(point.getNearestSegmentPoint(points[s], points[s + 1]), point) <=
                double(CMaterialContourSubsets::kPointTolerance)) {
                run = int(r);
                segment = int(s);
                return true;
            }
    }
    return false;
}

bool CMaterialContourAction::finishResult() {
    // Merging comes before the comparison, so a split whose parts still carry equal materials
    // folds back and counts as no change.
    CMaterialContourSubsets::mergeSubsets(m_result);
    bool usable = true;
    for (const MaterialContourSubset& run : m_result)
        usable = usable && run.m_points.size() >= 2;
    const bool unchanged = m_result.size() == m_current.size() && std::equal(m_result.begin(), m_result.end(),
                                                                              m_current.begin());
    if (!usable || unchanged || m_result.empty()) {
        m_result.clear();
        return false;
    }
    return true;
}

bool CMaterialContourAction::applyMaterial(const CXPoint& point, unsigned slot, const std::string& material,
                                           const CTextureTransform* transform, bool wholeLoop) {
    // Cleared first, so that every early return leaves an empty result.
    m_result.clear();
    int pickedRun = -1, pickedSegment = -1;
    if (m_current.empty() || !pickInSubsets(point, pickedRun, pickedSegment))
        return false;
    const MaterialContourSubset& picked = m_current[size_t(pickedRun)];
    if (slot >= picked.m_materialNames.size())
        return false;
    // A copy of the picked run's transform, used when the caller gives none. With wholeLoop it
    // then goes to every run of the loop, replacing their own transforms in that slot.
    const CTextureTransform kept = slot < picked.m_textureTransforms.size() ? picked.m_textureTransforms[slot]
                                                                            : CTextureTransform::getDefault();
    const CTextureTransform& applied = transform ? *transform : kept;

    if (wholeLoop) {
        m_result = m_current;
        for (MaterialContourSubset& run : m_result)
            if (run.m_loopIndex == picked.m_loopIndex)
                setSlot(run, slot, material, &applied);
        return finishResult();
    }
    if (picked.m_materialNames[slot] == material && kept.isEqualEnoughTo(applied))
        return false;

    const std::vector<CXPoint>& points = picked.m_points;
    const size_t segments = points.size() - 1;
    // Segment i joins points i and i + 1. The stretch grows both ways while each next corner is
    // smooth, so a gentle curve is taken whole, but it never leaves the picked run. With points
    // (0,0), (10,0), (20,0), (20,10) and segment 0 picked, end moves to 1 and stops at the right
    // angle; the stretch is points 0 to 2 and the rest points 2 to 3.
    size_t start = size_t(pickedSegment), end = size_t(pickedSegment);
    while (start > 0 && areSmooth(points[start - 1], points[start], points[start + 1]))
        --start;
    while (end + 1 < segments && areSmooth(points[end], points[end + 1], points[end + 2]))
        ++end;

    // The parts take the picked run's place in the list, so the order along the contour is kept
    // and mergeSubsets, which looks at neighbours only, can join them with the runs beside them.
    for (size_t r = 0; r < m_current.size(); ++r) {
        if (r != size_t(pickedRun)) {
            m_result.push_back(m_current[r]);
            continue;
        }
        if (start > 0)
            m_result.push_back(partOf(picked, 0, start));
        MaterialContourSubset stretch = partOf(picked, start, end + 1);
        setSlot(stretch, slot, material, &applied);
        m_result.push_back(std::move(stretch));
        // Whatever follows the stretch keeps its material, however short.
        if (end + 1 < segments)
            m_result.push_back(partOf(picked, end + 1, segments));
    }
    return finishResult();
}

bool CMaterialContourAction::applyMaterial(const std::vector<std::pair<int, int>>& picks, const std::string& material,
                                           const CTextureTransform* transform, std::set<int>& newIndexes) {
    // Pairs outside the list are skipped. Without a transform each picked run keeps its own,
    // unlike in the overload above.
    m_result = m_current;
    for (const auto& [run, slot] : picks)
        if (run >= 0 && size_t(run) < m_result.size() && slot >= 0)
            setSlot(m_result[size_t(run)], unsigned(slot), material, transform);
    if (!finishResult())
        return false;
    findNewIndexes(picks, material, transform, newIndexes);
    return true;
}

// Merging shifts run positions, so the picked runs are found again by material, transform and
// points. finishResult must have succeeded before: it proves that no run is without points, which
// front() and back() need. Indexes are added to the set without clearing it.
void CMaterialContourAction::findNewIndexes(const std::vector<std::pair<int, int>>& picks,
                                            const std::string& material, const CTextureTransform* transform,
                                            std::set<int>& newIndexes) const {
    for (const auto& [run, slot] : picks) {
        if (run < 0 || size_t(run) >= m_current.size() || slot < 0)
            continue;
        const std::vector<CXPoint>& old = m_current[size_t(run)].m_points;
        for (size_t j = 0; j < m_result.size(); ++j) {
            const MaterialContourSubset& candidate = m_result[j];
            const size_t s = size_t(slot);
            if (s >= candidate.m_materialNames.size() || candidate.m_materialNames[s] != material)
                continue;
            if (transform && !(s < candidate.m_textureTransforms.size() &&
                               candidate.m_textureTransforms[s].isEqualEnoughTo(*transform)))
                continue;
            // The middle point tells apart runs that share both ends, such as the two halves of
            // one loop.
            if (!contains(candidate.m_points, old.front()) || !contains(candidate.m_points, old.back()) ||
                (old.size() >= 3 && !contains(candidate.m_points, old[old.size() / 2])))
                continue;
            // With two slots per run, slot 1 of result run 2 gives 2 * 2 + 1 = 5.
            newIndexes.insert(int(j * candidate.m_materialNames.size() + s));
        }
    }
}

std::shared_ptr<CXBezierPath> CMaterialContourAction::createMaterialContour(const CPolyContour& contour) {
    auto path = std::make_shared<CXBezierPath>();
    std::vector<CXPoint> points;
    for (int loop = contour.getContourCount() - 1; loop >= 0; --loop) {
        contour.getContourTypeAndPoints(loop, points);
        if (points.size() < 2)
            continue;
        path->moveToPoint(points.front());
        for (size_t i = 1; i < points.size(); ++i)
            path->lineToPoint(points[i]);
        // The closing line is written out, so a square of four points becomes one move-to and four
        // line-tos, a run of five points.
        path->lineToPoint(points.front());
    }
    if (path->isEmpty())
        return nullptr;
    return path;
}

std::shared_ptr<CXBezierPath>
CMaterialContourAction::createMaterialContour(const std::vector<MaterialContourSubset>& subsets) {
    auto path = std::make_shared<CXBezierPath>();
    for (const MaterialContourSubset& run : subsets) {
        if (run.m_points.empty())
            continue;
        // Each run gets its own move-to even where it continues the previous one; that is what
        // keeps the border between two runs in the path.
        path->moveToPoint(run.m_points.front());
        for (size_t i = 1; i < run.m_points.size(); ++i)
            path->lineToPoint(run.m_points[i]);
    }
    if (path->isEmpty())
        return nullptr;
    return path;
}

bool CMaterialContourAction::areMaterialContoursEqual(const CXBezierPath* a, const CXBezierPath* b) {
    const int count = a ? a->getElementCount() : 0;
    if (count != (b ? b->getElementCount() : 0))
        return false;
    // With equal counts a null path means a count of 0, so the loop never dereferences it.
    for (int i = 0; i < count; ++i) {
        const float* floatsA = nullptr;
        const float* floatsB = nullptr;
        const CXBezierPathElement code = a->elementAtIndex(i, &floatsA);
        if (code != b->elementAtIndex(i, &floatsB))
            return false;
        const int floats = CXBezierPath::floatsPerElement(code);
        // Written as a negated comparison so that a NaN coordinate counts as a difference.
        for (int k = 0; k < floats; ++k)
            if (!(std::fabs(floatsA[k] - floatsB[k]) <= kPathTolerance))
                return false;
    }
    return true;
}

} // namespace zelkcore
