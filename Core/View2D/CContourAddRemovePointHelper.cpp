/*
 * Adds a point to a contour by replacing one element with two pieces, or removes one by leaving
 * its element out. addPoint picks the line or arc variant from the segment's kind, and that
 * variant prepares m_first and m_second for rebuildPath. The rebuild copies the other elements
 * into a new path, makes it the current one and refreshes the segment infos of the base class. The
 * old path object is not modified, and a refused edit leaves the current path in place.
 */
#include "Core/View2D/CContourAddRemovePointHelper.h"

#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Walls/CPanel.h"

#include <cmath>
#include <vector>

namespace zelkcore {

namespace {

constexpr double kPi = 3.141592653589793;

// The layout of the floats depends on the element: two for a move or line, six for a curve, and
// seven for an arc, namely both radii, the rotation, the large-arc flag, the sweep flag and the
// end point.
void appendCopy(CXBezierPath& to, const CXBezierPath& from, int index) {
    const float* floats = nullptr;
    const CXBezierPathElement code = from.elementAtIndex(index, &floats);
    switch (code) {
    case CXBezierMoveTo: to.moveToPoint(CXPoint(floats[0], floats[1])); break;
    case CXBezierLineTo: to.lineToPoint(CXPoint(floats[0], floats[1])); break;
    case CXBezierCurveTo:
        to.curveToPoints(CXPoint(floats[0], floats[1]), CXPoint(floats[2], floats[3]), CXPoint(floats[4], floats[5]));
        break;
    case CXBezierArcTo:
        to.arcToPoint(floats[0], floats[1], floats[2], floats[3] != 0.0f, floats[4] != 0.0f,
                      CXPoint(floats[5], floats[6]));
        break;
    case CXBezierClosePath: to.closePath(); break;
    }
}

} // namespace

CContourAddRemovePointHelper::CContourAddRemovePointHelper(std::shared_ptr<CXBezierPath> path)
    : CContourHelper(path), m_path(std::move(path)) {}

// Clears the whole element first, so nothing of an earlier arc remains, and marks it ready, which
// rebuildPath demands of both pieces.
void CContourAddRemovePointHelper::prepareLine(PreparedElement& element, const CXPoint& end) {
    element = PreparedElement();
    element.kind = 'L';
    element.values[0] = end.x;
    element.values[1] = end.y;
    element.ready = true;
}

bool CContourAddRemovePointHelper::addPoint(const CXPoint& point, int element) {
    if (!m_path || m_path->isEmpty() || !std::isfinite(point.x) || !std::isfinite(point.y))
        return false;
    std::vector<VirtualHandleInfo> infos;
    findVirtualHandleInfosForContourIndex(element, infos);
    // The edit needs exactly one segment for the element; with none or several it would be unclear
    // what to split.
    if (infos.size() != 1)
        return false;
    switch (infos[0].kind) {
    case EHK_Line: return addPointToLine(point, element, infos[0]);
    case EHK_Arc: return addPointToArc(point, element, infos[0]);
    default: return false;
    }
}

bool CContourAddRemovePointHelper::addPointToLine(const CXPoint& point, int element, const VirtualHandleInfo& info) {
    if (info.contourIndex != element)
        return false;
    // The new point is put on the segment, so adding it does not change the shape: for (0,0) to
    // (10,0) and a point at (4,3), the split is (4,0). A point beyond an end gives that end.
    const CXPoint split = point.getNearestSegmentPoint(info.segmentStart, info.segmentEnd);
    prepareLine(m_first, split);
    prepareLine(m_second, info.segmentEnd);
    return rebuildPath(element, ECT_Add);
}

bool CContourAddRemovePointHelper::addPointToArc(const CXPoint& point, int element, const VirtualHandleInfo& info) {
    if (info.contourIndex != element || !m_path || element < 0 || element >= m_path->getElementCount())
        return false;
    const float* floats = nullptr;
    if (m_path->elementAtIndex(element, &floats) != CXBezierArcTo)
        return false;
    float rx = floats[0], ry = floats[1], rotation = floats[2];
    const CXPoint end(floats[5], floats[6]);
    if (CXBezierPath::makeArcParamsValid(info.segmentStart, end, rx, ry, rotation) < 1)
        return false;
    CXBezierPath::ArcCenterForm form;
    if (CXBezierPath::arcToCenterForm(info.segmentStart, floats, form) < 1)
        return false;
    // The point in the frame where the ellipse is the unit circle.
    const CXAffineTransformStruct frame(float(std::cos(form.phi) * form.rx), float(std::sin(form.phi) * form.rx),
                                        float(-std::sin(form.phi) * form.ry), float(std::cos(form.phi) * form.ry),
                                        float(form.cx), float(form.cy));
    CXAffineTransformStruct inverse = frame;
    if (!inverse.invert())
        inverse = CXAffineTransformStruct::IDENTITY;
    const CXPoint local = inverse.transformPoint(point);
    // This is the ellipse's parameter, not the angle seen in the plan. For an unrotated ellipse at
    // the origin with radii 20 and 10, the point (20,10) becomes (1,1), so t is 45 degrees and the
    // split is about (14.14, 7.07).
    const float t = std::atan2(local.y, local.x);
    // A point facing the missing part of the ellipse is refused, not moved to the nearer end of
    // the arc.
    if (!CXBezierPath::isAngleInRange(t, float(form.theta1), float(form.dtheta)))
        return false;
    const CXPoint split = frame.transformPoint(CXPoint(std::cos(t), std::sin(t)));
    // How far along the sweep the split lies, for the large-arc flag of each piece.
    double along = std::fmod(double(t) - form.theta1, 2 * kPi);
    // atan2 and fmod can leave the offset pointing against the sweep, so a full turn is added or
    // taken away. For a start at 170 degrees, a sweep of +40 and t at -170, the offset is -340 and
    // becomes 20.
    if (form.dtheta > 0 && along < 0)
        along += 2 * kPi;
    else if (form.dtheta < 0 && along > 0)
        along -= 2 * kPi;
    // The two signed sweeps add up to the whole: a 270 degree arc split at 200 gives 200 and 70,
    // so the first piece alone gets the large-arc flag.
    const double sweeps[2] = {along, form.dtheta - along};
    const float sweep = floats[4] != 0.0f ? 1.0f : 0.0f;
    PreparedElement* pieces[2] = {&m_first, &m_second};
    const CXPoint ends[2] = {split, end};
    for (int i = 0; i < 2; ++i) {
        PreparedElement& piece = *pieces[i];
        piece = PreparedElement();
        piece.kind = 'A';
        // Radii, rotation and sweep direction are copied from the stored arc; the pieces differ
        // just in large-arc flag and end point.
        piece.values[0] = floats[0];
        piece.values[1] = floats[1];
        piece.values[2] = floats[2];
        // A piece of more than half the ellipse is the large arc between its ends.
        piece.values[3] = std::fabs(sweeps[i]) > kPi ? 1.0f : 0.0f;
        piece.values[4] = sweep;
        piece.values[5] = ends[i].x;
        piece.values[6] = ends[i].y;
        piece.ready = true;
    }
    return rebuildPath(element, ECT_Add);
}

// canRemoveHandle judges whether the remaining shape is acceptable; rebuildPath then makes its own
// checks on the elements and can still refuse.
bool CContourAddRemovePointHelper::removePoint(int element) {
    if (!m_path || m_path->isEmpty())
        return false;
    if (!canRemoveHandle(m_path, element))
        return false;
    return rebuildPath(element, ECT_Remove);
}

// Each refusal returns before m_path is assigned, so the caller keeps the old contour. Adding
// requires both pieces to be prepared beforehand; removing uses neither.
bool CContourAddRemovePointHelper::rebuildPath(int element, ECommandType type) {
    if (!m_path || element < 0 || m_path->isEmpty() || element >= m_path->getElementCount())
        return false;
    const CXBezierPath& old = *m_path;
    const int count = old.getElementCount();
    if (type == ECT_Remove && count < 4)
        return false;
    if (type == ECT_Add && !(m_first.ready && m_second.ready))
        return false;
    const float* floats = nullptr;
    const CXBezierPathElement code = old.elementAtIndex(element, &floats);
    // A close carries no point of its own to remove.
    if (type == ECT_Remove && code == CXBezierClosePath)
        return false;

    auto rebuilt = std::make_shared<CXBezierPath>();
    // Removing the start needs a new moveTo. For move A, lines to B, C and D, and a close, the
    // path restarts at D and the line to D is skipped, giving D, B, C and the close. If a further
    // line returns to A, that line is skipped and the one to D stays.
    int skipped = -1;
    if (type == ECT_Remove && element == 0 && code == CXBezierMoveTo) {
        // The contour then starts at its previous point: the end of its last element, or of the
        // one before when the last returns to the removed point. A close stays the last element.
        int last = count - 1;
        if (old.elementAtIndex(last, &floats) == CXBezierClosePath)
            --last;
        CXPoint first, lastEnd;
        old.getElementEndPoint(0, first);
        if (!old.getElementEndPoint(last, lastEnd) || last < 2)
            return false;
        CXPoint start = lastEnd;
        if (lastEnd == first) {
            // The last element returns to the removed point: it goes, and the one before ends at
            // the new start.
            if (!old.getElementEndPoint(last - 1, start))
                return false;
            skipped = last;
        } else if (old.elementAtIndex(last, &floats) == CXBezierLineTo) {
            // The straight last side leads to the new start; the close draws it again.
            skipped = last;
        }
        // A bent last side stays, and the close then has no length.
        rebuilt->moveToPoint(start);
    }
    for (int i = 0; i < count; ++i) {
        if (i == skipped)
            continue;
        if (i != element) {
            appendCopy(*rebuilt, old, i);
            continue;
        }
        // Leaving the element out is enough: the next one begins at the current point, so it now
        // spans from the previous point to its own end.
        if (type == ECT_Remove)
            continue;
        for (const PreparedElement* piece : {&m_first, &m_second}) {
            // A closing segment stays closed: its second piece is the close itself.
            if (piece == &m_second && code == CXBezierClosePath) {
                rebuilt->closePath();
                break;
            }
            if (piece->kind == 'A')
                rebuilt->arcToPoint(piece->values[0], piece->values[1], piece->values[2], piece->values[3] != 0.0f,
                                    piece->values[4] != 0.0f, CXPoint(piece->values[5], piece->values[6]));
            else
                rebuilt->lineToPoint(CXPoint(piece->values[0], piece->values[1]));
        }
    }
    // The pieces are used up; clearing the flags keeps a later add from inserting them again
    // without new preparation.
    m_first.ready = m_second.ready = false;
    // The reference `old` points at the path m_path held until here, which may be destroyed by
    // this assignment, so it must not be read afterwards.
    m_path = rebuilt;
    // Adding or removing shifts the indices of later elements, so the infos must be built anew;
    // element indices a caller kept from before may no longer fit.
    buildInfos(*m_path);
    return true;
}

// Decides by the number and kind of segments, so that what remains can still enclose an area. More
// than three segments always pass, fewer never do, and exactly three depend on how many are
// straight.
bool CContourAddRemovePointHelper::canRemoveHandle(const std::shared_ptr<CXBezierPath>& path, int element) {
    if (!path || element < 0 || element >= path->getElementCount())
        return false;
    const CContourHelper contour(path);
    const std::vector<VirtualHandleInfo>& infos = contour.getVirtualHandleInfos();
    if (infos.size() < 3)
        return false;
    if (infos.size() > 3)
        return true;
    int straight = 0;
    for (const VirtualHandleInfo& info : infos)
        straight += info.kind == EHK_Line;
    // Of three segments with at most one straight, at least one bent segment is left after a
    // removal.
    if (straight <= 1)
        return true;
    // A triangle would collapse into two lines on top of each other.
    if (straight == 3)
        return false;
    // Element 0 stands for the segment that closes the contour onto it.
    const int index = element == 0 ? infos.back().contourIndex : element;
    // With two straight segments and a bent one, just a straight one may go. For lines A to B and
    // B to C and an arc back to A, removing B leaves a line and the arc, while removing the arc's
    // element would leave lines alone.
    std::vector<VirtualHandleInfo> own;
    contour.findVirtualHandleInfosForContourIndex(index, own);
    return own.size() == 1 && own[0].kind == EHK_Line;
}

std::shared_ptr<CXBezierPath> CContourAddRemovePointHelper::getPlanContour(CProduct* product) {
    if (!product)
        return nullptr;
    // The class id chooses the cast and the cast confirms it; a mismatch gives null just as an
    // unlisted class does, so callers have one case to test.
    switch (product->getClassId()) {
    case ECI_PathBasedBlock:
        if (auto* block = dynamic_cast<CPathBasedBlock*>(product))
            return block->getShape(PLAN_VIEW);
        return nullptr;
    case ECI_RoomSlab:
    case ECI_SlabOpening:
        if (auto* panel = dynamic_cast<CPanel*>(product))
            return panel->getShape(PLAN_VIEW);
        return nullptr;
    default: return nullptr;
    }
}

} // namespace zelkcore
