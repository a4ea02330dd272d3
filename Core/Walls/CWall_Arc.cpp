/*
 * Tells whether a wall is an arc segment joined to another one, by looking at both its ends.
 */
#include "Core/Walls/CWall.h"

namespace zelkcore {

namespace {

bool isArcSegment(const CWall* wall) {
    return wall && wall->getCreationTool() == 2 && wall->getArcRadius() != 0.0f;
}

} // namespace

bool CWall::isPartOfArcWall() const {
    if (!isArcSegment(this) || !hasNeighbours())
        return false;
    for (bool end : {false, true}) {
        // A joint that its neighbours do not confirm cannot make the wall part of an arc.
        if (!isConnectionValid(end))
            continue;
        const CWallConnection& connection = m_connections[end ? 1 : 0];
        if (isArcSegment(connection.leftWall.get()) || isArcSegment(connection.rightWall.get()))
            return true;
    }
    return false;
}

} // namespace zelkcore
