// Dragging a wall by its handles: an end handle turns the wall about its other end, the middle
// handle moves the whole wall, and a drag may carry the walls joined at the moved ends.
#include "Core/Walls/CWall.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View2D/CGuide.h"

#include <cmath>

namespace zelkcore {

namespace {

constexpr double kTwoPi = 6.283185307179586;

double guideAngle(const CGuide& guide) {
    const CXPoint d = guide.getDirection();
    return std::atan2(double(d.y), double(d.x));
}

// The bound of 0.001 lets parallel lines differ by about 2.6 degrees, in the same or the opposite
// direction, but perpendicular ones by less than 0.06 degrees.
bool areParallel(double a, double b) { return std::fabs(std::fabs(std::cos(a - b)) - 1.0) <= 0.001; }
bool arePerpendicular(double a, double b) { return std::fabs(std::cos(a - b)) <= 0.001; }

// Whether two walls run the same or the opposite way by their rolls, within `bound` of the
// single-precision cosine.
bool rollsParallel(const CWall& a, const CWall& b, float bound) {
    const float c = std::cos(a.getRoll() - b.getRoll());
    return std::fabs(std::fabs(c) - 1.0f) <= bound;
}

// fmod keeps the sign of its input, so a negative rest is raised by a full turn: -90 degrees
// becomes 270.
double positiveAngle(double angle) {
    angle = std::fmod(angle, kTwoPi);
    return angle < 0.0 ? angle + kTwoPi : angle;
}

} // namespace

bool CWall::hasNeighbours() const {
    return m_connections[0].leftWall || m_connections[0].rightWall || m_connections[1].leftWall ||
           m_connections[1].rightWall;
}

// The result is a handle of the neighbour, not of this wall: the end at which the neighbour's own
// connection names this wall. With -1 it names this wall at neither end, and callers then leave
// the neighbour out.
int CWall::getMeetingHandle(const CWall& neighbour) const {
    const auto names = [this](const CWallConnection& c) { return c.leftWall.get() == this || c.rightWall.get() == this; };
    if (names(neighbour.getConnection(false)))
        return 0;
    if (names(neighbour.getConnection(true)))
        return 2;
    return -1;
}

// ---- The middle handle ----------------------------------------------------------------------

// Where the wall's ends go when its middle is dragged: along the line through the moved middle,
// cut by the neighbours that are not parallel to it.
struct CWall::MiddleMove {
    // Slots 0 and 1 are the left and right wall at the start, 2 and 3 those at the end; parallel
    // uses the same index. One wall can fill both slots of an end.
    CWall* neighbours[4] = {nullptr, nullptr, nullptr, nullptr};
    bool parallel[4] = {false, false, false, false};
    CWall* startCutter = nullptr;
    CWall* endCutter = nullptr;
    CXPoint oldStart, oldEnd, oldMiddle;
    CXPoint newStart, newEnd;
    // Where the non-parallel neighbours move their meeting ends.
    CXPoint startTarget, endTarget;
};

// Works from the wall's present handles and placement and changes nothing, so moveXYHandleTo has
// to call it before placeAlong.
CWall::MiddleMove CWall::computeMiddleMove(const CXPoint& point, bool withNeighbours) const {
    MiddleMove m;
    m.oldStart = getXYHandleLocation(0);
    m.oldEnd = getXYHandleLocation(2);
    m.oldMiddle = getXYHandleLocation(1);
    const bool carried = withNeighbours && hasNeighbours();
    CXPoint delta = point - m.oldMiddle;
    if (carried) {
        // With neighbours the wall moves only across itself.
        CXPoint local = getPlacement().GPtoLP(point);
        // Taking the middle's own x leaves just the offset across the wall: a point at local (2.7,
        // 0.5) with the middle at (2, 0) gives a shift of (0, 0.5).
        local.x = m_controlVertexes[1].x;
        delta = getPlacement().LPtoGP(local) - m.oldMiddle;
    }
    const CGuide line(m.oldStart + delta, m.oldEnd + delta);
    const double theta = guideAngle(line);
    const CWall* slots[4] = {m_connections[0].leftWall.get(), m_connections[0].rightWall.get(),
                             m_connections[1].leftWall.get(), m_connections[1].rightWall.get()};
    bool perpendicular[4] = {false, false, false, false};
    for (int i = 0; i < 4; ++i) {
        m.neighbours[i] = const_cast<CWall*>(slots[i]);
        if (!slots[i])
            continue;
        const double angle = guideAngle(slots[i]->getCentralGuide());
        m.parallel[i] = areParallel(angle, theta);
        perpendicular[i] = arePerpendicular(angle, theta);
    }
    // Slot 0 is preferred at the start and slot 3 at the end. The other slot takes over when the
    // preferred one is empty or parallel, or when it is itself perpendicular to the line.
    if (withNeighbours) {
        if (m.neighbours[0] && !m.parallel[0])
            m.startCutter = m.neighbours[0];
        if (m.neighbours[1] && m.neighbours[1] != m.neighbours[0] && !m.parallel[1] && (!m.startCutter || perpendicular[1]))
            m.startCutter = m.neighbours[1];
        if (m.neighbours[3] && !m.parallel[3])
            m.endCutter = m.neighbours[3];
        if (m.neighbours[2] && m.neighbours[2] != m.neighbours[3] && !m.parallel[2] && (!m.endCutter || perpendicular[2]))
            m.endCutter = m.neighbours[2];
    }
    CXPoint startCrossing, endCrossing;
    const bool crossesStart = m.startCutter && line.getIntersectionWithGuide(m.startCutter->getCentralGuide(), startCrossing);
    const bool crossesEnd = m.endCutter && line.getIntersectionWithGuide(m.endCutter->getCentralGuide(), endCrossing);
    // An end without a crossing follows the end that has one, so the length holds. A wall from (0,
    // 0) to (4, 0) raised by 1, and cut at the start by a neighbour along (1, 1), then runs from
    // (1, 1) to (5, 1). With crossings at both ends the length may change.
    CXPoint shift = delta;
    if (crossesStart)
        shift = startCrossing - m.oldStart;
    else if (crossesEnd)
        shift = endCrossing - m.oldEnd;
    m.newStart = crossesStart ? startCrossing : m.oldStart + shift;
    m.newEnd = crossesEnd ? endCrossing : m.oldEnd + shift;
    m.startTarget = crossesStart ? startCrossing : m.oldStart + delta;
    m.endTarget = crossesEnd ? endCrossing : m.oldEnd + delta;
    return m;
}

// Judged in the placement the wall has before it moves: with the start at local x 0, an end
// dragged from 4 to -1 gives 0 > -1, a turn over. Equal x is not one.
bool CWall::turnsOver(const CXPoint& start, const CXPoint& end) const {
    return getPlacement().GPtoLP(start).x > getPlacement().GPtoLP(end).x;
}

// A wall reached from another wall of the walk is translated with it when its middle is dragged
// or it runs parallel to the initiator; such a wall is carried only when the initiator closes
// one of its ends alone or the user selected it.
bool CWall::isLeftAloneBy(const CWall* initiator, int& k) const {
    // k is both input and output. True means the wall stays as it is; false means it moves by the
    // handle k then holds.
    if (!initiator || initiator == this)
        return false;
    if (k != 1 && !rollsParallel(*this, *initiator, 1e-5f))
        return false;
    const auto closedBy = [initiator](const CWallConnection& c) {
        return c.leftWall.get() == initiator && c.rightWall.get() == initiator;
    };
    if (!closedBy(m_connections[0]) && !closedBy(m_connections[1]) && !hasStateFlags(SF_Selected))
        return true;
    // The caller's point may have been meant for an end, yet it serves the middle too, since
    // computeMiddleMove keeps just its offset across a wall with neighbours.
    k = 1;
    return false;
}

// Runs `ask` for the neighbours as the middle move passes them on: the non-parallel ones with
// their meeting ends at the crossings, then the parallel ones with their middles. The four are
// marked visited first, so that none of them passes the walk back to another of them, and each
// not yet visited is unmarked again just before it is asked.
template <class Ask>
bool CWall::passMiddleMoveOn(const MiddleMove& m, std::set<CWall*>& visited, const Ask& ask) {
    // added remembers which marks this call set, so a wall visited before the call stays visited.
    bool added[4] = {false, false, false, false};
    for (int i = 0; i < 4; ++i)
        if (m.neighbours[i])
            added[i] = visited.insert(m.neighbours[i]).second;
    // The mark has to go before the call, because the asked wall would otherwise find itself in
    // visited and return at once.
    const auto askOne = [&](int i, int handle, const CXPoint& target) {
        CWall* wall = m.neighbours[i];
        if (added[i]) {
            visited.erase(wall);
            added[i] = false;
        }
        return ask(wall, handle, target);
    };
    for (int i = 0; i < 4; ++i) {
        CWall* wall = m.neighbours[i];
        const bool atStart = i < 2;
        if (!wall || m.parallel[i] || !(atStart ? m.startCutter : m.endCutter))
            continue;
        const int handle = getMeetingHandle(*wall);
        if (handle >= 0 && !askOne(i, handle, atStart ? m.startTarget : m.endTarget))
            return false;
    }
    // Taken from the final ends, so it includes any slide along the wall: ends going from (0, 0)
    // and (4, 0) to (1, 1) and (5, 1) give (1, 1). A parallel wall then keeps just the part across
    // itself.
    const CXPoint middleShift = (m.newStart + m.newEnd) * 0.5f - m.oldMiddle;
    for (int i = 0; i < 4; ++i) {
        CWall* wall = m.neighbours[i];
        if (!wall || !m.parallel[i] || (i == 1 && wall == m.neighbours[0]) || (i == 3 && wall == m.neighbours[2]))
            continue;
        if (getMeetingHandle(*wall) >= 0 && !askOne(i, 1, wall->getXYHandleLocation(1) + middleShift))
            return false;
    }
    return true;
}

// ---- The check ------------------------------------------------------------------------------

bool CWall::canMoveXYHandleTo(int handle, const CXPoint& point, std::set<CWall*>& visited, EOper oper,
                              bool withNeighbours, const CWall* initiator) {
    // Without neighbours nothing is refused here. A wall already visited counts as agreed, which
    // also ends the walk in a closed ring of walls.
    if (!withNeighbours || visited.count(this))
        return true;
    // Handles are folded into 0 to 2, negative ones too: -1 becomes 2 and 3 becomes 0.
    int k = ((handle % 3) + 3) % 3;
    if (isLeftAloneBy(initiator, k))
        return true;
    visited.insert(this);
    if (k != 1) {
        const CXPoint old = getXYHandleLocation(k);
        if (turnsOver(k == 0 ? point : getXYHandleLocation(0), k == 2 ? point : getXYHandleLocation(2)))
            return false;
        if (!hasNeighbours())
            return true;
        // A neighbour's meeting end is shifted by this delta from its own location, not set to
        // point, so an offset between the two centre lines is preserved.
        const CXPoint delta = point - old;
        const CWallConnection& connection = m_connections[k == 2 ? 1 : 0];
        for (const CWall* slot : {connection.leftWall.get(), connection.rightWall.get()}) {
            CWall* neighbour = const_cast<CWall*>(slot);
            const int meeting = neighbour ? getMeetingHandle(*neighbour) : -1;
            if (meeting >= 0 && !neighbour->canMoveXYHandleTo(meeting, neighbour->getXYHandleLocation(meeting) + delta,
                                                              visited, oper, true, initiator))
                return false;
        }
        return true;
    }
    const MiddleMove m = computeMiddleMove(point, true);
    if (turnsOver(m.newStart, m.newEnd))
        return false;
    if (!hasNeighbours())
        return true;
    return passMiddleMoveOn(m, visited, [&](CWall* wall, int h, const CXPoint& target) {
        return wall->canMoveXYHandleTo(h, target, visited, oper, true, initiator);
    });
}

// ---- The move -------------------------------------------------------------------------------

void CWall::placeAlong(const CXPoint& start, float length, const Ogre::Quaternion& orientation) {
    // The start becomes the placement's origin and the length is laid out from local x 0. The
    // height and the scale are carried over from the old placement.
    m_controlVertexes[1].x = 0.5f * length;
    m_controlVertexes[2].x = length;
    setPlacementData(CPlacement(Ogre::Vector3(start.x, start.y, getLocation().z), orientation, getScale()));
}

// Returns the handle that took effect, which is 1 when isLeftAloneBy turns an end move into a
// translation. A wall that was visited, is left alone, would turn over with its neighbours or
// would end up shorter than 0.001 returns before its geometry is touched.
int CWall::moveXYHandleTo(int handle, const CXPoint& point, std::set<CWall*>& visited, EOper oper,
                          bool withNeighbours, const CWall* initiator) {
    int k = ((handle % 3) + 3) % 3;
    if (visited.count(this))
        return k;
    if (isLeftAloneBy(initiator, k))
        return 1;
    visited.insert(this);
    // The positions of the glued products are read before the wall changes, because
    // setGluedElemLPosRoll puts them back at the end.
    std::vector<CObjPointer<CProduct>> glued;
    collectAllGluedProducts(glued);
    std::vector<Ogre::Vector3> positions;
    getGluedElemLPos(glued, positions);
    const float oldLength = m_controlVertexes[2].x - m_controlVertexes[0].x;
    float length = 0.0f;
    float turn = 0.0f;
    if (k != 1) {
        const CXPoint old = getXYHandleLocation(k);
        const CXPoint start = k == 0 ? point : getXYHandleLocation(0);
        const CXPoint end = k == 2 ? point : getXYHandleLocation(2);
        if (withNeighbours && turnsOver(start, end))
            return k;
        length = std::hypot(end.x - start.x, end.y - start.y);
        if (length < 0.001f)
            return k;
        const double roll = positiveAngle(getRoll());
        const double angle = positiveAngle(std::atan2(double(end.y) - start.y, double(end.x) - start.x));
        // The turn from the old direction to the new one, folded into one positive turn: from 350
        // to 10 degrees the difference is -340, which becomes 20. A middle move leaves it at 0.
        turn = float(positiveAngle(angle - roll));
        placeAlong(start, length, Ogre::Quaternion(Ogre::Radian(float(angle)), Ogre::Vector3::UNIT_Z));
        updateWallPlan(oper == EOper_None, true);
        if (withNeighbours && hasNeighbours()) {
            const CXPoint delta = point - old;
            const CWallConnection& connection = m_connections[k == 2 ? 1 : 0];
            // Both pointers are copied before the loop, so a joint that changes while the
            // neighbours move does not alter which walls are reached.
            const CObjPointer<CWall> left = connection.leftWall, right = connection.rightWall;
            for (CWall* neighbour : {left.get(), right.get()}) {
                const int meeting = neighbour ? getMeetingHandle(*neighbour) : -1;
                if (meeting >= 0)
                    neighbour->moveXYHandleTo(meeting, neighbour->getXYHandleLocation(meeting) + delta, visited, oper,
                                              true, initiator);
            }
            // Runs after the neighbours have moved, as it cuts the corners with their side lines.
            if (oper != EOper_None)
                liveUpdateWallPlanDuaringOperation();
        }
    } else {
        const MiddleMove m = computeMiddleMove(point, withNeighbours);
        if (withNeighbours && turnsOver(m.newStart, m.newEnd))
            return 1;
        length = std::hypot(m.newEnd.x - m.newStart.x, m.newEnd.y - m.newStart.y);
        if (length < 0.001f)
            return 1;
        placeAlong(m.newStart, length, getDirection());
        updateWallPlan(oper == EOper_None, true);
        if (withNeighbours && hasNeighbours()) {
            passMiddleMoveOn(m, visited, [&](CWall* wall, int h, const CXPoint& target) {
                // Returning true keeps the walk going to the last neighbour; refusals belong to
                // the check.
                wall->moveXYHandleTo(h, target, visited, oper, true, initiator);
                return true;
            });
            if (oper != EOper_None)
                liveUpdateWallPlanDuaringOperation();
        }
    }
    onPlacementChanged();
    // Products glued near the start keep their distance from the end that did not move.
    if (k == 0)
        for (Ogre::Vector3& position : positions)
            position.x += length - oldLength;
    // After a start move the positions already hold the change in length: on a wall stretched from
    // 4 to 5 at its start, a product at x 1 is put at 2, still 3 from the end.
    setGluedElemLPosRoll(glued, positions, turn);
    return k;
}

// Dragging the middle carries the neighbours unless alternate is set; an end drag carries them
// when it is set. The initiator is passed for the middle alone, so isLeftAloneBy has no effect on
// end drags.
int CWall::moveXYControlTo(int handle, const CXPoint& point, bool alternate) {
    const bool withNeighbours = handle == 1 ? !alternate : alternate;
    const CWall* initiator = handle == 1 ? this : nullptr;
    const EOper oper = EOper(getCurrentOper());
    std::set<CWall*> checked;
    // The whole chain is asked before anything moves, with a visited set of its own because the
    // walk fills it. A refusal leaves the walls in place and returns the previous handle.
    if (!canMoveXYHandleTo(handle, point, checked, oper, withNeighbours, initiator))
        return m_movingHandle;
    std::set<CWall*> moved;
    m_movingHandle = moveXYHandleTo(handle, point, moved, oper, withNeighbours, initiator);
    return m_movingHandle;
}

// ---- The plan during a drag -----------------------------------------------------------------

void CWall::liveUpdateWallPlanDuaringOperation() {
    CGuide s0, s1;
    getSideGuides(s0, s1);
    const float h = 0.5f * m_thickness, y0 = m_controlVertexes[0].y;
    const float x0 = m_controlVertexes[0].x, x2 = m_controlVertexes[2].x;
    // Square corners are the default, in the order start right, start left, end left, end right;
    // the corner index in rows refers to this order.
    CXPoint corners[4] = {{x0, y0 - h}, {x0, y0 + h}, {x2, y0 + h}, {x2, y0 - h}};
    const struct {
        const CWall* wall;
        // The neighbour's side 1 is used when it meets this wall at this end of its own.
        int sideOneAt;
        const CGuide* line;
        int corner;
    } rows[4] = {{m_connections[0].leftWall.get(), 2, &s1, 0},
                 {m_connections[0].rightWall.get(), 0, &s0, 1},
                 {m_connections[1].leftWall.get(), 2, &s0, 2},
                 {m_connections[1].rightWall.get(), 0, &s1, 3}};
    for (const auto& row : rows) {
        const int meeting = row.wall ? getMeetingHandle(*row.wall) : -1;
        if (meeting < 0)
            continue;
        // A neighbour whose handle 2 meets this wall's start leads into it, so its side 1
        // continues side 1 here. One that meets it with handle 0 runs away from it, and its side 0
        // does so instead.
        const CGuide side = row.wall->getSideGuide(meeting == row.sideOneAt ? 1 : 0);
        // Below a sine of 0.1, about 5.7 degrees, the lines are close to parallel and could cross
        // far off, so the square corner stays.
        const float sine = std::sin(float(guideAngle(*row.line) - guideAngle(side)));
        CXPoint crossing;
        if (std::fabs(sine) > 0.1f && row.line->getIntersectionWithGuide(side, crossing))
            corners[row.corner] = getPlacement().GPtoLP(crossing);
    }
    // During a drag the corner and side point of a side coincide, and each central point is laid
    // on a corner, so four points describe the plan.
    m_plan.startRightCorner = m_plan.startRightSidePoint = corners[0];
    m_plan.startLeftCorner = m_plan.startLeftSidePoint = m_plan.startCentralPoint = corners[1];
    m_plan.endLeftCorner = m_plan.endLeftSidePoint = corners[2];
    m_plan.endRightCorner = m_plan.endRightSidePoint = m_plan.endCentralPoint = corners[3];
    m_plan.startConnected = m_connections[0].hasNeighbour();
    m_plan.endConnected = m_connections[1].hasNeighbour();
    if (m_fillShape) {
        std::vector<CXPoint> outline;
        m_plan.appendOutline(outline);
        m_fillShape->removeAllPoints();
        m_fillShape->appendBezierPathWithPoints(outline.data(), int(outline.size()));
        m_fillShape->closePath();
    }
    invalidate2DBoundBox();
}

// ---- Connected walls and the operation bracket ------------------------------------------------

void CWall::collectConnectedWalls(int fromEnd, std::set<CWall*>& walls, const CWall* initiator, bool checkParallel) {
    // The insertion doubles as the visited test, which ends the walk in a closed ring.
    if (!walls.insert(this).second)
        return;
    // A wall that counts as through passes the walk on at both ends. It is parallel to the
    // initiator, as the initiator itself is, or to one of its own neighbours.
    bool through = checkParallel && initiator && rollsParallel(*this, *initiator, 0.001f);
    if (!through && checkParallel) {
        const double own = guideAngle(getCentralGuide());
        for (const CWall* wall : {m_connections[0].leftWall.get(), m_connections[0].rightWall.get(),
                                  m_connections[1].leftWall.get(), m_connections[1].rightWall.get()})
            if (wall && areParallel(guideAngle(wall->getCentralGuide()), own)) {
                through = true;
                break;
            }
    }
    const auto recurse = [&](const CWallConnection& connection) {
        const CObjPointer<CWall> left = connection.leftWall, right = connection.rightWall;
        for (CWall* wall : {left.get(), right.get()}) {
            const int meeting = wall ? getMeetingHandle(*wall) : -1;
            if (meeting >= 0)
                wall->collectConnectedWalls(meeting == 2 ? 1 : 0, walls, initiator, checkParallel);
        }
    };
    // A wall that is not through passes the walk on just at the joint where it was reached, so
    // walls at its far end are not collected by way of it.
    if (through || fromEnd != 0)
        recurse(m_connections[1]);
    if (through || fromEnd == 0)
        recurse(m_connections[0]);
}

std::set<CWall*> CWall::collectCarriedWalls() {
    std::set<CWall*> collected, fromEnd;
    collectConnectedWalls(0, collected, this, true);
    // The walk inserts its starting wall first. It is taken out because beginOper and endOper
    // treat it apart from the walls it carries.
    collected.erase(this);
    collectConnectedWalls(1, fromEnd, this, true);
    fromEnd.erase(this);
    collected.insert(fromEnd.begin(), fromEnd.end());
    return collected;
}

void CWall::beginOper(int oper, COperationData* data) {
    CView2DBaseResourcer* view = data ? data->getOperatedViewResourcer() : nullptr;
    if (oper != EOper_None) {
        // A wall already in a handle operation keeps it, so a second begin does not replace it.
        const int current = getCurrentOper();
        if (current == EOper_HandleWithJoined || current == EOper_Handle)
            return;
        CBuildingElement::beginOper(oper, data);
        // A follower stops here: the initiator begins the follower's panels itself, with
        // EOper_HandleWithJoined, and a follower collects no walls of its own.
        if (oper == EOper_JoinedFollower) {
            addOperMeasurements(view, -1);
            return;
        }
    } else {
        CBuildingElement::beginOper(EOper_None, data);
    }
    beginOperForPanels(EOper(oper), data);
    if (oper == EOper_HandleWithJoined) {
        // The walls are held while they are begun: beginning one may change the joints.
        std::vector<CObjPointer<CWall>> carried;
        for (CWall* wall : collectCarriedWalls())
            carried.emplace_back(wall);
        for (const auto& wall : carried) {
            wall->beginOper(EOper_JoinedFollower, data);
            wall->beginOperForPanels(EOper_HandleWithJoined, data);
        }
    }
    addOperMeasurements(view, -1);
}

void CWall::endOper(COperationData* data) {
    // Read before the base class ends the operation, since the branches below depend on which one
    // ran.
    const int oper = getCurrentOper();
    CBuildingElement::endOper(data);
    if (oper == EOper_HandleWithJoined) {
        std::vector<CObjPointer<CWall>> carried;
        // The walls are collected afresh from the present joints, not remembered from beginOper. A
        // wall in EOper_JoinedFollower skips this branch in its own endOper, so the ending does
        // not spread further.
        for (CWall* wall : collectCarriedWalls())
            carried.emplace_back(wall);
        // Every carried wall still in the operation ends with it, a lone one too: a wall left in
        // an operation would be left out of the joining for good.
        for (const auto& wall : carried)
            if (wall->getCurrentOper() != EOper_None)
                wall->endOper(data);
    }
    endOperForPanels(data);
    // With the handle back at -1, getNearestAngleGuide takes the start as the anchor again.
    if (oper == EOper_HandleWithJoined || oper == EOper_Handle)
        m_movingHandle = -1;
    invalidateWallConnections();
    // The panel search comes after the joints are invalidated, and is skipped without data, a
    // project or its commands, or for a wall just duplicated.
    if (data && !(getOptionFlags() & OF_JustDuplicated))
        if (CProject* project = data->getProject())
            if (CCommands* commands = project->getCommands(true))
                commands->findAndInsertPanelsIntoWall(this);
    invalidateDependentModels();
}

} // namespace zelkcore
