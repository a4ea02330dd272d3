/*
 * Walks a path once and lists its segments, each with a dot the user can drag, then answers
 * lookups on that list. The list is a snapshot: edits to the path do not show in it until
 * buildInfos runs again. initHandlesVisibility works on the same entries and overwrites both flags
 * of each one, so it can be repeated whenever the view transform changes.
 */
#include "Core/View2D/CContourHelper.h"

#include "Core/Foundation/Graphics/CXBezierPath.h"

namespace zelkcore {

CContourHelper::CContourHelper(const std::shared_ptr<CXBezierPath>& path) {
    if (path && path->getElementCount() >= 3)
        buildInfos(*path);
}

CContourHelper::~CContourHelper() = default;

void CContourHelper::buildInfos(const CXBezierPath& path) {
    m_infos.clear();
    const int count = path.getElementCount();
    CXPoint current, subpathStart;
    for (int i = 0; i < count; ++i) {
        const float* floats = nullptr;
        const CXBezierPathElement code = path.elementAtIndex(i, &floats);
        VirtualHandleInfo info;
        info.contourIndex = i;
        info.segmentStart = current;
        bool segment = true;
        switch (code) {
        case CXBezierMoveTo:
            current = subpathStart = CXPoint(floats[0], floats[1]);
            segment = false;
            break;
        case CXBezierLineTo:
            info.segmentEnd = CXPoint(floats[0], floats[1]);
            info.location = CXPoint((current.x + info.segmentEnd.x) / 2, (current.y + info.segmentEnd.y) / 2);
            break;
        case CXBezierCurveTo:
            info.kind = EHK_CurveControl;
            info.segmentEnd = CXPoint(floats[4], floats[5]);
            info.location = CXPoint(floats[0], floats[1]);
            break;
        case CXBezierArcTo: {
            info.segmentEnd = CXPoint(floats[5], floats[6]);
            CXBezierPath::ArcCenterForm form;
            // A negative result means no dot, zero a dot in the middle of the chord as on a line,
            // and a positive one a true arc. In each case the walk goes on from the arc's end, so
            // the next segment starts in the right place.
            const int valid = CXBezierPath::arcToCenterForm(current, floats, form);
            if (valid < 0) {
                segment = false;
            } else if (valid == 0) {
                info.location = CXPoint((current.x + info.segmentEnd.x) / 2, (current.y + info.segmentEnd.y) / 2);
            } else {
                info.kind = EHK_Arc;
                info.location = form.pointAt(form.theta1 + form.dtheta / 2);
            }
            break;
        }
        case CXBezierClosePath:
            info.segmentEnd = subpathStart;
            info.location = CXPoint((current.x + subpathStart.x) / 2, (current.y + subpathStart.y) / 2);
            // A contour that already returned to its start has no closing segment.
            segment = !(current == subpathStart);
            break;
        }
        if (code != CXBezierMoveTo)
            current = info.segmentEnd;
        if (!segment)
            continue;
        // Dot ids follow 10 + count without gaps, which leaves one index per path element from 10
        // up. A move, three lines and a close that draws the fourth side make five elements and
        // dots 15 to 18.
        info.handleId = count + 10 + int(m_infos.size());
        m_infos.push_back(info);
    }
}

// The pointer leads into m_infos and holds only until that list is rebuilt; an unknown id gives
// null.
const CContourHelper::VirtualHandleInfo* CContourHelper::getVirtualHandleInfo(int handleId) const {
    for (const VirtualHandleInfo& info : m_infos)
        if (info.handleId == handleId)
            return &info;
    return nullptr;
}

// At most one entry comes back, since buildInfos adds no more than one for an element; a move
// gives none.
void CContourHelper::findVirtualHandleInfosForContourIndex(int index, std::vector<VirtualHandleInfo>& infos) const {
    infos.clear();
    for (const VirtualHandleInfo& info : m_infos)
        if (info.contourIndex == index)
            infos.push_back(info);
}

void CContourHelper::initHandlesVisibility(const CXAffineTransformStruct& toView, float minDistance, bool) {
    if (m_infos.size() < 2)
        return;
    // This is 1.5 minDistance squared, to compare without a square root. With minDistance 10 a dot
    // is hidden within 15 of the start, so a straight side, whose dot is halfway, needs more than
    // 30 to show it.
    const double limit = 2.25 * double(minDistance) * minDistance;
    for (VirtualHandleInfo& info : m_infos) {
        const CXPoint start = toView.transformPoint(info.segmentStart);
        const CXPoint dot = toView.transformPoint(info.location);
        const CXPoint end = toView.transformPoint(info.segmentEnd);
        const double dx = double(dot.x) - start.x, dy = double(dot.y) - start.y;
        info.dotVisibility = dx * dx + dy * dy <= limit ? EV_Hidden : EV_Shown;
        const double ex = double(end.x) - start.x, ey = double(end.y) - start.y;
        info.pointVisibility = ex * ex + ey * ey <= double(minDistance) * minDistance ? EV_Hidden : EV_Shown;
    }
}

} // namespace zelkcore
