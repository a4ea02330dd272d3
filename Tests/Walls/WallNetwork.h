#pragma once

#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Walls/CWallConnector.h"
#include "Tests/Walls/WallFixture.h"

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

namespace quillotest {

// Rebuilds the storey's joints as the room database does after an edit.
inline void rebuild(WallStorey& fixture) {
    fixture.storey->invalidateWallConnections(EWT_StoreyWall);
    fixture.storey->getRoomDatabase()->updateWallConnectionsIfRequired();
}

// The outline of every wall in the storey's plan, each as its sorted points, the walls sorted:
// the same network gives the same list whatever objects hold it.
inline std::vector<std::vector<std::pair<float, float>>> networkOutlines(const WallStorey& fixture) {
    std::vector<std::vector<std::pair<float, float>>> outlines;
    for (const CObjPointer<CWall>& wall : fixture.walls()) {
        std::vector<CXPoint> points;
        wall->getPlan().appendOutline(points);
        std::vector<std::pair<float, float>> plan;
        for (const CXPoint& p : points) {
            const CXPoint g = wall->getPlacement().LPtoGP(p);
            // Rounded to 0.1 mm so that rounding differences of the two orders do not count.
            plan.emplace_back(std::round(g.x * 1e4f) / 1e4f, std::round(g.y * 1e4f) / 1e4f);
        }
        std::sort(plan.begin(), plan.end());
        outlines.push_back(plan);
    }
    std::sort(outlines.begin(), outlines.end());
    return outlines;
}

// How many of the recorded undo steps change a wall end's connection.
inline size_t connectionRecords(const std::vector<std::shared_ptr<CUndoAction>>& records) {
    return size_t(std::count_if(records.begin(), records.end(), [](const std::shared_ptr<CUndoAction>& record) {
        return std::string(typeid(*record).name()).find("WallConnectionRecord") != std::string::npos;
    }));
}

// The plan corners of a wall's end, in the storey's plan.
inline std::pair<CXPoint, CXPoint> endCorners(const CWall& wall, bool end) {
    const CWall::Plan& plan = wall.getPlan();
    const CXPoint a = end ? plan.endLeftCorner : plan.startLeftCorner;
    const CXPoint b = end ? plan.endRightCorner : plan.startRightCorner;
    return {wall.getPlacement().LPtoGP(a), wall.getPlacement().LPtoGP(b)};
}

} // namespace quillotest
