// The wall's end connections, its plan outline and the angles and sides its joints are built from.
#include "Core/Walls/CWall.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Walls/CWallAndSide.h"

#include <OgreMaterial.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace zelkcore {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr float kSideLineTolerance = 1e-4f;

// The side point of a joint corner: on the corner when the corner lies on the side line, else on
// the side line at the corner's x.
CXPoint sidePoint(const CXPoint& corner, float sideY) {
    // Handing back the corner's own y makes both points compare equal, so the outline leaves the
    // side point out.
    return CXPoint(corner.x, std::fabs(corner.y - sideY) <= kSideLineTolerance ? corner.y : sideY);
}

// Brings an angle in radians into one positive turn. fmod keeps the sign of its argument, so -pi/2
// needs the added turn to become 3 pi/2.
double reduceAngle(double angle) {
    angle = std::fmod(angle, kTwoPi);
    if (angle < 0.0)
        angle += kTwoPi;
    // No negative zero: a joint computed again after an undo and redo is written as before.
    return angle + 0.0;
}

bool neighbourNames(const CWall* neighbour, const CWall* wall, bool asRight) {
    if (!neighbour)
        return false;
    for (bool end : {false, true}) {
        const CWallConnection& connection = neighbour->getConnection(end);
        if ((asRight ? connection.rightWall : connection.leftWall) == wall)
            return true;
    }
    return false;
}

} // namespace

// Plan ---------------------------------------------------------------------------------------

const CXPoint& CWall::Plan::point(int index) const {
    // 0 to 3 are the corners and 4 to 7 their side points, both in the order start right, start
    // left, end left, end right. An index out of range is clamped, so 12 gives point 9.
    const CXPoint* points[10] = {&startRightCorner,    &startLeftCorner,    &endLeftCorner,     &endRightCorner,
                                 &startRightSidePoint, &startLeftSidePoint, &endLeftSidePoint,  &endRightSidePoint,
                                 &startCentralPoint,   &endCentralPoint};
    return *points[std::clamp(index, 0, 9)];
}

// Runs from the start along the left side, across the end and back along the right side. Points
// equal to their corner are left out, so a wall with two free ends gives four points.
void CWall::Plan::appendOutline(std::vector<CXPoint>& points) const {
    points.push_back(startLeftCorner);
    if (startLeftSidePoint != startLeftCorner)
        points.push_back(startLeftSidePoint);
    if (endLeftSidePoint != endLeftCorner)
        points.push_back(endLeftSidePoint);
    points.push_back(endLeftCorner);
    // updateWallPlan puts the central point on this corner when the end is free or joins a single
    // wall, so there is nothing to add then.
    if (endCentralPoint != endRightCorner)
        points.push_back(endCentralPoint);
    points.push_back(endRightCorner);
    if (endRightSidePoint != endRightCorner)
        points.push_back(endRightSidePoint);
    if (startRightSidePoint != startRightCorner)
        points.push_back(startRightSidePoint);
    points.push_back(startRightCorner);
    if (startCentralPoint != startLeftCorner)
        points.push_back(startCentralPoint);
}

// Side 0 is the left one and runs from start to end, side 1 the right one and runs back. Appended
// in turn, they follow the direction of appendOutline.
void CWall::Plan::appendSidePoints(std::vector<CXPoint>& points, int side) const {
    if (side == 1) {
        points.push_back(endRightCorner);
        if (endRightSidePoint != endRightCorner)
            points.push_back(endRightSidePoint);
        if (startRightSidePoint != startRightCorner)
            points.push_back(startRightSidePoint);
        points.push_back(startRightCorner);
    } else if (side == 0) {
        points.push_back(startLeftCorner);
        if (startLeftSidePoint != startLeftCorner)
            points.push_back(startLeftSidePoint);
        if (endLeftSidePoint != endLeftCorner)
            points.push_back(endLeftSidePoint);
        points.push_back(endLeftCorner);
    }
}

CXRect CWall::Plan::bound() const {
    std::vector<CXPoint> points;
    appendOutline(points);
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const CXPoint& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return CXRect(minX, minY, maxX - minX, maxY - minY);
}

// Change records -----------------------------------------------------------------------------

CWall::CWallConnectChange::CWallConnectChange(const CObjPointer<CWall>& w) : wall(w) {
    // Copies the connections as they are now, so a record has to be made before the wall is
    // changed.
    if (wall) {
        startConnection = wall->getConnection(false);
        endConnection = wall->getConnection(true);
    }
}

bool CWall::CWallConnectChange::operator<(const CWallConnectChange& other) const {
    if (!wall)
        return false;
    if (!other.wall)
        return true;
    const int order = ZelkCompareGuids(wall->getGUID(), other.wall->getGUID());
    if (order != 0)
        return order < 0;
    // Walls without GUIDs of their own stay apart by identity.
    return std::less<const CWall*>()(wall.get(), other.wall.get());
}

// Keeps the list sorted with one record per wall. A later record for the same wall only passes on
// its two flags, so the connections from before the first change survive.
void CWall::insertWallInSortedVector(std::vector<CWallConnectChange>& list, const CWallConnectChange& change) {
    if (!change.wall)
        return;
    auto at = std::lower_bound(list.begin(), list.end(), change);
    if (at != list.end() && at->wall == change.wall) {
        at->changeFlags |= change.changeFlags & (CWallConnectChange::CF_CreatedBySplit | CWallConnectChange::CF_Skip);
        return;
    }
    list.insert(at, change);
}

// Outline ------------------------------------------------------------------------------------

void CWall::updateWallPlan(bool withConnections, bool invalidate) {
    CX_SOFT_ASSERT(m_controlVertexes[0].x == 0.0f &&
                   fabsf(m_controlVertexes[1].x - 0.5f * m_controlVertexes[2].x) < 0.0001f);
    CX_SOFT_ASSERT(m_controlVertexes[0].y == 0.0f && m_controlVertexes[1].y == 0.0f && m_controlVertexes[2].y == 0.0f);
    const float x0 = m_controlVertexes[0].x, x2 = m_controlVertexes[2].x, y = m_controlVertexes[0].y;
    const float h = 0.5f * m_thickness;
    Plan& plan = m_plan;
    // Both ends are first made square, left at +y and right at -y; a joined end overwrites its
    // part below. A thickness of 0.2 puts the sides at 0.1 and -0.1.
    plan.startRightCorner = plan.startRightSidePoint = CXPoint(x0, y - h);
    plan.startLeftCorner = plan.startLeftSidePoint = CXPoint(x0, y + h);
    plan.endLeftCorner = plan.endLeftSidePoint = CXPoint(x2, y + h);
    plan.endRightCorner = plan.endRightSidePoint = CXPoint(x2, y - h);
    plan.startCentralPoint = plan.startLeftCorner;
    plan.endCentralPoint = plan.endRightCorner;
    plan.startConnected = plan.endConnected = false;
    plan.startHeight = m_controlVertexes[0].z;
    plan.endHeight = m_controlVertexes[2].z;
    if (withConnections && m_connections[0].hasNeighbour()) {
        const CWallConnection& start = m_connections[0];
        // A connection's left and right are seen looking out of the wall through that end, so at
        // the start its left point is the wall's right corner. At the end the two agree.
        plan.startRightCorner = start.leftPoint;
        plan.startLeftCorner = start.rightPoint;
        plan.startRightSidePoint = sidePoint(start.leftPoint, y - h);
        plan.startLeftSidePoint = sidePoint(start.rightPoint, y + h);
        plan.startConnected = true;
        plan.startCentralPoint = getConnectionCentralPoint(0);
    }
    if (withConnections && m_connections[1].hasNeighbour()) {
        const CWallConnection& end = m_connections[1];
        plan.endLeftCorner = end.leftPoint;
        plan.endRightCorner = end.rightPoint;
        plan.endLeftSidePoint = sidePoint(end.leftPoint, y + h);
        plan.endRightSidePoint = sidePoint(end.rightPoint, y - h);
        plan.endConnected = true;
        plan.endCentralPoint = getConnectionCentralPoint(1);
    }
    if (!m_fillShape)
        m_fillShape = std::make_shared<CXBezierPath>();
    m_fillShape->removeAllPoints();
    std::vector<CXPoint> outline;
    outline.reserve(10);
    plan.appendOutline(outline);
    m_fillShape->appendBezierPathWithPoints(outline.data(), int(outline.size()));
    m_fillShape->closePath();
    // The plan's side outlines follow the outline at once, so that the plan never draws old joints.
    if (getRepresentations().getFirstRepresentation(PLAN_VIEW))
        updatePlanViewRepresentation();
    if (invalidate)
        invalidateModel();
}

const std::shared_ptr<CXBezierPath>& CWall::getFillShape() {
    if (!m_fillShape)
        m_fillShape = std::make_shared<CXBezierPath>();
    return m_fillShape;
}

// The outline begun at the start right corner, which side 1 adds again as its last point. The
// contour therefore closes on itself and can reach eleven points.
bool CWall::getLidContour(CPolyContour& contour) const {
    std::vector<CXPoint> points;
    points.reserve(11);
    points.push_back(m_plan.startRightCorner);
    if (m_plan.startCentralPoint != m_plan.startLeftCorner)
        points.push_back(m_plan.startCentralPoint);
    m_plan.appendSidePoints(points, 0);
    if (m_plan.endCentralPoint != m_plan.endRightCorner)
        points.push_back(m_plan.endCentralPoint);
    m_plan.appendSidePoints(points, 1);
    contour.clear();
    contour.add_contour(points.data(), int(points.size()), 0);
    return true;
}

CXPoint CWall::getConnectionCentralPoint(int end) const {
    const CWallConnection& connection = m_connections[end ? 1 : 0];
    const CSpatialStructure* parent = getParent();
    // With fewer than two different neighbours the right point is returned. It equals the corner
    // the outline tests against, so no extra point is added there.
    if (!connection.leftWall || !connection.rightWall || connection.leftWall == connection.rightWall || !parent)
        return connection.rightPoint;
    // Two ends for each product of the parent; a longer walk is following connections that do not
    // lead back to this end.
    const size_t limit = 2 * parent->getProducts().size();
    CWallAndSide current(CObjPointer<CWall>(const_cast<CWall*>(this)), end ? 1 : 0);
    bool currentEnd = end != 0;
    double sumX = 0.0, sumY = 0.0;
    size_t count = 0;
    while (true) {
        // Right points are kept in each wall's own space, so they are summed in the parent's and
        // the mean is brought back. Points (1, 0), (2, 3) and (0, 3) give (1, 2).
        const CXPoint p = current.wall->getPlacement().LPtoGP(current.wall->getConnection(currentEnd).rightPoint);
        sumX += p.x;
        sumY += p.y;
        ++count;
        // The walk goes round the node: the next wall's side that ends at the joint.
        const CWallAndSide next = current.nextCCW();
        // Side 0 runs towards the wall's end and side 1 towards its start, so a side 0 arriving at
        // the joint has it at the end. The walk goes on along the side that leaves from there.
        currentEnd = next.side == 0;
        current = CWallAndSide(next.wall, currentEnd ? 1 : 0);
        if (count >= limit || !current.wall || (current.wall == this && currentEnd == (end != 0)))
            break;
    }
    return getPlacement().GPtoLP(CXPoint(float(sumX / double(count)), float(sumY / double(count))));
}

// A free end counts as valid. A joined end needs both slots filled and both neighbours pointing
// back from the opposite slot: the left one has this wall as its right, the right one as its left.
// Between two walls, both slots name the same neighbour.
bool CWall::isConnectionValid(bool end) const {
    const CWallConnection& connection = m_connections[end ? 1 : 0];
    if (!connection.leftWall && !connection.rightWall)
        return true;
    if (!connection.leftWall || !connection.rightWall)
        return false;
    return neighbourNames(connection.leftWall.get(), this, true) &&
           neighbourNames(connection.rightWall.get(), this, false);
}

bool CWall::isConnected() const {
    return (m_connections[0].hasNeighbour() || m_connections[1].hasNeighbour()) && isConnectionValid(false) &&
           isConnectionValid(true);
}

// Offers one wall for the joint, with the points in the parent's space. Over several calls the
// left slot keeps the largest angle and the right slot the smallest; a wall already in a slot
// competes with its stored angle.
void CWall::setConnectionToWall(const CObjPointer<CWall>& wall, int end, float angle, const CXPoint& leftPoint,
                                const CXPoint& rightPoint, bool setLeft, bool setRight) {
    CWallConnection& connection = m_connections[end ? 1 : 0];
    const CXPoint left = getPlacement().GPtoLP(leftPoint);
    const CXPoint right = getPlacement().GPtoLP(rightPoint);
    if (setLeft && (!connection.leftWall || angle > connection.leftAngle)) {
        connection.leftWall = wall;
        connection.leftAngle = angle;
        connection.leftPoint = left;
    }
    if (setRight) {
        // Right angles are stored one turn up. Of walls offered at 1.0 and 2.0, the left slot
        // keeps the one at 2.0 and the right slot the one at 1.0, stored as about 7.28.
        const float a = static_cast<float>(double(angle) + kTwoPi);
        if (connection.rightWall && !(a < connection.rightAngle))
            return;
        connection.rightWall = wall;
        connection.rightAngle = a;
        connection.rightPoint = right;
    }
}

void CWall::changeConnection(bool end, const CWallConnection& connection, bool propagate) {
    m_connections[end ? 1 : 0] = connection;
    const bool idle = getCurrentOper() == EOper_None;
    // While an operation is running the plan is built with square ends.
    updateWallPlan(idle, propagate);
    if (!propagate)
        return;
    // The central point is a mean over the walls of the joint, so a change here can move it in
    // their plans too.
    std::vector<CObjPointer<CWall>> walls;
    collectConnectedWalls(end ? 1 : 0, walls);
    for (const CObjPointer<CWall>& wall : walls)
        wall->updateWallPlan(idle, true);
}

// An end of 0 or 1 takes that end, another value both. The wall itself is not listed, and a wall
// met twice is listed once.
void CWall::collectConnectedWalls(int end, std::vector<CObjPointer<CWall>>& walls) const {
    // A node walk: every wall met at the joint, and the walls met at their joint ends in turn.
    std::vector<std::pair<const CWall*, bool>> pending;
    if (end != 1)
        pending.emplace_back(this, false);
    if (end != 0)
        pending.emplace_back(this, true);
    std::set<const CWall*> seen{this};
    while (!pending.empty()) {
        auto [wall, atEnd] = pending.back();
        pending.pop_back();
        const CWallConnection& connection = wall->getConnection(atEnd);
        for (const CObjPointer<CWall>* neighbour : {&connection.leftWall, &connection.rightWall}) {
            if (!*neighbour || !seen.insert(neighbour->get()).second)
                continue;
            walls.push_back(*neighbour);
            // Following just the ends that name the wall the walk came from keeps it at this joint
            // and off the neighbour's far end.
            for (bool e : {false, true}) {
                const CWallConnection& other = (*neighbour)->getConnection(e);
                if (other.leftWall == wall || other.rightWall == wall)
                    pending.emplace_back(neighbour->get(), e);
            }
        }
    }
}

// Dissolves the joint, not just the link between two walls: this wall also drops the second
// neighbour at that end and asks it to let go in turn. In a joint of A, B and C, taking B from A
// makes C drop A and B, and then B drop C and A.
void CWall::disconnectWithWall(const CObjPointer<CWall>& other, std::vector<CWallConnectChange>* changes) {
    if (!other)
        return;
    const CWallConnectChange record(CObjPointer<CWall>(this));
    bool found = false;
    for (CWallConnection& connection : m_connections) {
        CObjPointer<CWall>* slots[2] = {&connection.leftWall, &connection.rightWall};
        for (int s = 0; s < 2 && !found; ++s) {
            if (*slots[s] != other)
                continue;
            found = true;
            *slots[s] = nullptr;
            CObjPointer<CWall> second = *slots[1 - s];
            // Both slots are cleared before the call, because it can come round to this wall again
            // and must find nothing left; that ends the recursion.
            if (second) {
                *slots[1 - s] = nullptr;
                second->disconnectWithWall(CObjPointer<CWall>(this), changes);
            }
        }
        if (found)
            break;
    }
    if (!found)
        return;
    invalidate2DBoundBox();
    if (changes)
        insertWallInSortedVector(*changes, record);
}

void CWall::disconnectWithAllWalls(std::vector<CWallConnectChange>* changes) {
    const CWallConnectChange record(CObjPointer<CWall>(this));
    bool any = false;
    for (CWallConnection& connection : m_connections) {
        for (CObjPointer<CWall>* slot : {&connection.leftWall, &connection.rightWall}) {
            // A counted copy, as the call below can come round to this wall and clear the slot.
            CObjPointer<CWall> neighbour = *slot;
            if (!neighbour)
                continue;
            any = true;
            neighbour->disconnectWithWall(CObjPointer<CWall>(this), changes);
            *slot = nullptr;
        }
    }
    if (!any)
        return;
    invalidate2DBoundBox();
    if (changes)
        insertWallInSortedVector(*changes, record);
}

// Angles and sides ---------------------------------------------------------------------------

float CWall::getAngleToWall(const CObjPointer<CWall>& other, bool atStart, bool rightSide) const {
    // The result is the turn from this wall into the other: 0 when it goes straight on, pi/2 when
    // it leaves to the left. For the right side both directions are reversed, which gives the same
    // turn but for rounding.
    if (!other)
        return 0.0f;
    const CXPoint a = getXYHandleLocation(atStart ? 0 : 2);
    const CXPoint b = getXYHandleLocation(atStart ? 2 : 0);
    const CXPoint own = rightSide ? b - a : a - b;
    const CXPoint o0 = other->getXYHandleLocation(0), o2 = other->getXYHandleLocation(2);
    const auto dist2 = [&](const CXPoint& p) { return double(p.x - a.x) * (p.x - a.x) + double(p.y - a.y) * (p.y - a.y); };
    // The nearer end of the other wall is taken as its joint end, without asking its connections;
    // a tie takes the start.
    const bool startNearer = dist2(o0) <= dist2(o2);
    const CXPoint n = startNearer ? o0 : o2, f = startNearer ? o2 : o0;
    const CXPoint theirs = rightSide ? n - f : f - n;
    const double angle = std::atan2(double(theirs.y), double(theirs.x)) - std::atan2(double(own.y), double(own.x));
    return static_cast<float>(reduceAngle(angle));
}

void CWall::recalcWallConnectAngles() {
    // The joint's own computation rounds differently from this one: an angle read within the
    // joint's tolerance of the walls' is the same joint and is kept as read, so that a document
    // read and saved again gives the same bytes.
    const auto settle = [](float& stored, double angle) {
        // Negated so that a stored value that is not a number fails the test and is replaced.
        if (!(std::fabs(double(stored) - angle) <= double(CWallConnection::kAngleTolerance)))
            stored = float(angle);
    };
    for (bool end : {false, true}) {
        CWallConnection& connection = m_connections[end ? 1 : 0];
        if (connection.leftWall) {
            double angle = getAngleToWall(connection.leftWall, !end, false);
            // Left angles lie from -pi up to pi, right angles from pi up to 3 pi, in line with the
            // turn setConnectionToWall adds. A computed 3 pi/2 becomes -pi/2 on the left and stays
            // 3 pi/2 on the right.
            if (angle >= kPi)
                angle -= kTwoPi;
            settle(connection.leftAngle, angle);
        }
        if (connection.rightWall) {
            double angle = getAngleToWall(connection.rightWall, !end, true);
            if (angle < kPi)
                angle += kTwoPi;
            settle(connection.rightAngle, angle);
        }
    }
}

bool CWall::isParallelToWall(const CObjPointer<CWall>& other) const {
    if (!other)
        return false;
    const Ogre::Quaternion q = getDirection() * other->getDirection().Inverse();
    // For a turn about the vertical, z is the sine and w the cosine of half the angle between the
    // walls. z near 0 means the same direction, w near 0 the opposite one.
    return std::fabs(q.z) <= 1e-5f || std::fabs(q.w) <= 1e-5f;
}

bool CWall::isWallSimilarTo(const CObjPointer<CWall>& other, bool& reversed) const {
    reversed = false;
    if (!other || std::fabs(m_thickness - other->m_thickness) > 0.001f)
        return false;
    if (m_creationTool == 2 || other->m_creationTool == 2)
        return false;
    // Comparing by cosine avoids the jump at a full turn: rolls of 0.01 and 6.28 count as one
    // direction.
    const double c = std::cos(reduceAngle(getRoll()) - reduceAngle(other->getRoll()));
    if (std::fabs(1.0 - c) <= 0.001) {
        reversed = false;
    } else if (std::fabs(-1.0 - c) <= 0.001) {
        reversed = true;
    } else {
        return false;
    }
    if (getMaterialNamesCount() != 4 || other->getMaterialNamesCount() != 4)
        return true;
    // For walls running opposite ways the slots trade places in pairs, 0 with 1 and 2 with 3.
    static const unsigned kReversedSlots[4] = {1, 0, 3, 2};
    const auto baseName = [](const std::string& name) {
        int planeType = 0;
        const Ogre::MaterialPtr base = CElement::getOriginBaseMaterialWithReflection(name, planeType);
        return base ? base->getName() : name;
    };
    for (unsigned i = 0; i < 4; ++i) {
        const unsigned j = reversed ? kReversedSlots[i] : i;
        if (!getMaterialTransform(i).isEqualEnoughTo(other->getMaterialTransform(j)))
            return false;
        if (baseName(getMaterialNameAt(i)) != baseName(other->getMaterialNameAt(j)))
            return false;
    }
    return true;
}

// Gives points in the parent's space with the ends taken as square. The first pair is the left
// side, the second the right side run backwards, then come the start face and the end face.
// Another count than 2, 4, 6 or 8 leaves the points untouched.
void CWall::getWallSides(CXPoint* points, unsigned count) const {
    if (!points || count < 2 || count > 8 || count % 2 != 0)
        return;
    const float h = 0.5f * getThickness();
    const Ogre::Vector3& c0 = m_controlVertexes[0];
    const Ogre::Vector3& c2 = m_controlVertexes[2];
    const CXPoint local[8] = {{c0.x, c0.y + h}, {c2.x, c2.y + h}, {c2.x, c2.y - h}, {c0.x, c0.y - h},
                              {c0.x, c0.y - h}, {c0.x, c0.y + h}, {c2.x, c2.y + h}, {c2.x, c2.y - h}};
    const CXAffineTransformStruct toParent = getPlacement().getAffineTransform();
    for (unsigned i = 0; i < count; ++i)
        points[i] = toParent.transformPoint(local[i]);
}

// The normal points outwards in the wall's own space: along +x, side 0 gives (0, 1) and side 1
// gives (0, -1). A wall of zero length gives a zero vector.
CXPoint CWall::getSideNormal(int side) const {
    double dx = m_controlVertexes[2].x - m_controlVertexes[0].x;
    double dy = m_controlVertexes[2].y - m_controlVertexes[0].y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length > 0.0) {
        dx /= length;
        dy /= length;
    }
    return side == 0 ? CXPoint(float(-dy), float(dx)) : CXPoint(float(dy), float(-dx));
}

CXPoint CWall::getNormalForWallPlanPoint(int corner) const {
    // Corners count as in Plan::point, so 0 and 3 lie on side 1. As a connection looks outwards,
    // corners 0 and 2 belong to its left neighbour.
    const CXPoint n = getSideNormal(corner == 0 || corner == 3 ? 1 : 0);
    const bool atEnd = corner >= 2;
    const CWallConnection& connection = m_connections[atEnd ? 1 : 0];
    const CObjPointer<CWall>& neighbour =
        (corner == 0 || corner == 2) ? connection.leftWall : connection.rightWall;
    if (!neighbour)
        return n;
    int neighbourSide = -1;
    const CWallConnection& theirStart = neighbour->getConnection(false);
    const CWallConnection& theirEnd = neighbour->getConnection(true);
    // Walls that run on in one direction keep their side numbers across the joint; those that meet
    // start to start or end to end swap them. At corner 2 a neighbour starting there continues
    // with side 0, one ending there with side 1.
    const int flipCorner = atEnd ? 2 : 0;
    if (theirStart.leftWall == this || theirStart.rightWall == this)
        neighbourSide = corner != flipCorner ? 1 : 0;
    else if (theirEnd.leftWall == this || theirEnd.rightWall == this)
        neighbourSide = corner == flipCorner ? 1 : 0;
    if (neighbourSide < 0)
        return n;
    const CXPoint theirs = neighbour->getSideNormal(neighbourSide);
    // Each normal is in its own wall's space, so theirs is turned by the difference of the rolls
    // first.
    const float turn = neighbour->getRoll() - getRoll();
    const float c = std::cos(turn), s = std::sin(turn);
    const CXPoint m(c * theirs.x - s * theirs.y, s * theirs.x + c * theirs.y);
    // The dot product is the cosine of the angle between the normals, so this takes joints that
    // bend by less than about 15 degrees. There the corner gets the unit bisector of both normals;
    // a sharper joint keeps the wall's own.
    if (n.x * m.x + n.y * m.y > 0.965473f) {
        const CXPoint sum = n + m;
        const float length = std::sqrt(sum.x * sum.x + sum.y * sum.y);
        return length > 0.0f ? sum * (1.0f / length) : sum;
    }
    return n;
}

} // namespace zelkcore
