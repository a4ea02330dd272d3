/*
 * The constructor does all the work and leaves the outcome in m_result. A single old run hands its
 * materials to every run of the new path. With several, each line of the new path is matched to an
 * old run on its own, and neighbours that got equal materials are merged afterwards.
 */
#include "Core/Materials/CMaterialContourMapper.h"

#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Materials/CMaterialContourAction.h"
#include "Core/Materials/CMaterialContourSubsets.h"

#include <cmath>
#include <limits>

namespace zelkcore {

namespace {

double squaredDistance(const CXPoint& a, const CXPoint& b) {
    const double dx = double(a.x) - double(b.x), dy = double(a.y) - double(b.y);
    return dx * dx + dy * dy;
}

} // namespace

CMaterialContourMapper::CMaterialContourMapper(const std::vector<MaterialContourSubset>& oldSubsets,
                                               const CXBezierPath* newPath, bool fitOldToNew)
    : m_old(oldSubsets) {
    if (m_old.empty() || !newPath || newPath->isEmpty())
        return;
    if (m_old.size() == 1) {
        CMaterialContourSubsets runs(newPath);
        m_result = runs.getSubsets();
        for (MaterialContourSubset& run : m_result) {
            run.m_materialNames = m_old.front().m_materialNames;
            run.m_textureTransforms = m_old.front().m_textureTransforms;
        }
        return;
    }
    // m_old is the mapper's own copy, so fitting it leaves the caller's runs as they were.
    if (fitOldToNew)
        transformOldSubsets(newPath);

    CXPoint points[3];
    CXPoint previous;
    bool hasPrevious = false;
    int loop = -1;
    for (int i = 0; i < newPath->getElementCount(); ++i) {
        const CXBezierPathElement code = newPath->elementAtIndex(i, points);
        if (code == CXBezierMoveTo) {
            // A move-to at the point where the previous run ended continues the same loop; one
            // further away opens the next. The tolerance is compared with a squared distance.
            if (!hasPrevious || squaredDistance(previous, points[0]) > double(CMaterialContourSubsets::kPointTolerance))
                ++loop;
            previous = points[0];
            hasPrevious = true;
        } else if (code == CXBezierLineTo && hasPrevious) {
            const int best = projectMaterialToSegment(previous, points[0]);
            if (best >= 0) {
                MaterialContourSubset run;
                run.m_materialNames = m_old[size_t(best)].m_materialNames;
                run.m_textureTransforms = m_old[size_t(best)].m_textureTransforms;
                run.m_loopIndex = loop;
                run.m_points = {previous, points[0]};
                m_result.push_back(std::move(run));
            }
            previous = points[0];
        }
    }
    CMaterialContourSubsets::mergeSubsets(m_result);
    for (const MaterialContourSubset& run : m_result)
        if (run.m_points.size() < 2) {
            m_result.clear();
            return;
        }
}

void CMaterialContourMapper::transformOldSubsets(const CXBezierPath* newPath) {
    const std::shared_ptr<CXBezierPath> oldPath = CMaterialContourAction::createMaterialContour(m_old);
    if (!oldPath)
        return;
    const CXRect from = oldPath->getBounds(), to = newPath->getBounds();
    // A contour without width or height gives no scale to fit by.
    if (!(from.size.width > 0.0f) || !(from.size.height > 0.0f) || !(to.size.width > 0.0f) ||
        !(to.size.height > 0.0f))
        return;
    // Each axis is scaled by itself, and the centre of the old bounds lands on the centre of the
    // new. Old x from 0 to 10 and new x from 20 to 40 give a scale of 2 and a shift of 30 - 2 * 5
    // = 20, so 0 goes to 20 and 10 to 40.
    const float sx = to.size.width / from.size.width, sy = to.size.height / from.size.height;
    const float fromX = from.origin.x + 0.5f * from.size.width, fromY = from.origin.y + 0.5f * from.size.height;
    const float toX = to.origin.x + 0.5f * to.size.width, toY = to.origin.y + 0.5f * to.size.height;
    // Dividing by a tiny extent can overflow to infinity, which would spoil every point.
    if (!std::isfinite(sx) || !std::isfinite(sy))
        return;
    CMaterialContourSubsets::transformSubsets(
        m_old, CXAffineTransformStruct(sx, 0.0f, 0.0f, sy, toX - sx * fromX, toY - sy * fromY));
}

int CMaterialContourMapper::projectMaterialToSegment(const CXPoint& start, const CXPoint& end) const {
    double bestCost = std::numeric_limits<double>::infinity();
    int best = -1;
    const double backX = double(start.x) - end.x, backY = double(start.y) - end.y;
    const double backLength = std::hypot(backX, backY);
    for (size_t r = 0; r < m_old.size(); ++r) {
        const std::vector<CXPoint>& points = m_old[r].m_points;
        if (points.size() < 2)
            continue;
        for (size_t s = 0; s + 1 < points.size(); ++s) {
            float t0 = 0.0f, t1 = 0.0f;
            const CXPoint p0 = start.getNearestSegmentPoint(points[s], points[s + 1], &t0);
            const CXPoint p1 = end.getNearestSegmentPoint(points[s], points[s + 1], &t1);
            // The cost adds the squared distances of both ends to the old segment, so an old
            // segment touching only one end loses to one running alongside.
            double cost = squaredDistance(start, p0) + squaredDistance(end, p1);
            // The start projecting further along than the end means opposite directions. The
            // penalty is scaled by the cosine between the old direction and the reversed new one:
            // old (0,0) to (10,0) against new (8,0) to (2,0) gives 1 and costs the full 1000,
            // while 60 degrees off gives 500.
            if (t0 > t1) {
                const double dx = double(points[s + 1].x) - points[s].x, dy = double(points[s + 1].y) - points[s].y;
                const double length = std::hypot(dx, dy);
                if (length > 0.0 && backLength > 0.0)
                    cost += double(kReversedPenalty) * (dx * backX + dy * backY) / (length * backLength);
            }
            // The strict comparison lets the earlier run win a tie.
            if (cost < bestCost) {
                bestCost = cost;
                best = int(r);
            }
        }
    }
    return best;
}

} // namespace zelkcore
