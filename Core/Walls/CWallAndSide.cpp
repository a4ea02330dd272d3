/*
 * Walks around connected walls side by side and gathers their outline. A caller alternates
 * collectPointsToCCW, which appends the current side's points, with nextCCW, which yields the
 * following side, until it is back at the start or gets a result without a wall. Both methods read
 * side 0 and 1 as directions of travel, so they must agree on which end a side finishes at.
 */
#include "Core/Walls/CWallAndSide.h"

#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Walls/CWall.h"

#include <algorithm>

namespace zelkcore {

CWallAndSide::CWallAndSide() = default;
// The special members are defined here, where CWall is a complete type; the header only declares
// it.
CWallAndSide::CWallAndSide(const CObjPointer<CWall>& w, int s) : wall(w), side(s) {}
CWallAndSide::CWallAndSide(const CWallAndSide& other) = default;
CWallAndSide& CWallAndSide::operator=(const CWallAndSide& other) = default;
CWallAndSide::~CWallAndSide() = default;

CWallAndSide CWallAndSide::nextCCW() const {
    if (!wall)
        return CWallAndSide();
    // Side 1 finishes at the wall's end and side 0 at its start, so the side picks the joint to
    // continue from.
    const CWallConnection& connection = wall->getConnection(side != 0);
    const CObjPointer<CWall> next = connection.rightWall ? connection.rightWall : connection.leftWall;
    if (!next)
        return CWallAndSide(wall, side == 0 ? 1 : 0);
    const auto names = [&](bool end) {
        const CWallConnection& theirs = next->getConnection(end);
        return theirs.leftWall == wall || theirs.rightWall == wall;
    };
    const bool inStart = names(false), inEnd = names(true);
    // The neighbour must name this wall at exactly one of its ends. Joined at its start, it is
    // walked along side 1, away from the joint; joined at its end, along side 0. Named at both
    // ends or at neither, there is no clear direction.
    if (inStart != inEnd)
        return CWallAndSide(next, inStart ? 1 : 0);
    CXLogMessage(0, "One way or both sides wall connection, contour may be invalid");
    return CWallAndSide();
}

void CWallAndSide::collectPointsToCCW(std::vector<CXPoint>& points) const {
    if (!wall)
        return;
    const CWall::Plan& plan = wall->getPlan();
    std::vector<CXPoint> own;
    if (side == 1) {
        own.push_back(plan.startRightCorner);
        if (plan.startRightSidePoint != plan.startRightCorner)
            own.push_back(plan.startRightSidePoint);
        if (plan.endRightSidePoint != plan.endRightCorner)
            own.push_back(plan.endRightSidePoint);
        own.push_back(plan.endRightCorner);
        if (!plan.endConnected)
            own.push_back(plan.endLeftCorner);
    } else {
        own.push_back(plan.endLeftCorner);
        if (plan.endLeftSidePoint != plan.endLeftCorner)
            own.push_back(plan.endLeftSidePoint);
        if (plan.startLeftSidePoint != plan.startLeftCorner)
            own.push_back(plan.startLeftSidePoint);
        own.push_back(plan.startLeftCorner);
        if (!plan.startConnected)
            own.push_back(plan.startRightCorner);
    }
    // Points climb from the wall's placement through every parent, so walls under different
    // parents end up in one plane.
    for (CXPoint p : own) {
        p = wall->getPlacement().LPtoGP(p);
        for (const CSpatialStructure* parent = wall->getParent(); parent; parent = parent->getParent())
            p = parent->getPlacement().LPtoGP(p);
        // The check also covers the last point of an earlier call, so neighbouring sides that
        // share a corner add it once. The last point is not compared with the first.
        if (!points.empty()) {
            const CXPoint d = p - points.back();
            if (double(d.x) * d.x + double(d.y) * d.y <= 1e-6)
                continue;
        }
        points.push_back(p);
    }
}

// Looks at this side and its cap only, in the same top-level coordinates. Without a wall the
// result is 0.
float CWallAndSide::getMaxX() const {
    std::vector<CXPoint> points;
    collectPointsToCCW(points);
    if (points.empty())
        return wall ? wall->getXYHandleLocation(0).x : 0.0f;
    float maxX = points[0].x;
    for (const CXPoint& p : points)
        maxX = std::max(maxX, p.x);
    return maxX;
}

} // namespace zelkcore
