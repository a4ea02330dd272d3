#pragma once
// The storey the wall benchmarks build on: a project without a window, walls added as the wall
// tool leaves them, and the join pass that connects them.
#include "Core/Commands/Undo/CUndoManager.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CalculateArcWall.h"

#include <vector>

namespace quillobench {

class BenchController : public zelkcore::UIController {
public:
    void destroyOgreDependentResources() override {}
    zelkcore::CUndoManager* getUndoManager() const override { return &m_undo; }

private:
    mutable zelkcore::CUndoManager m_undo;
};

// The walls of one closed room of the arc storeys: three straight walls and an arc of segments.
struct ArcRoom {
    zelkcore::CObjPointer<zelkcore::CWall> bottom, right, left;
    std::vector<zelkcore::CObjPointer<zelkcore::CWall>> arc;
};

struct BenchStorey {
    zelkcore::CProject project{new BenchController};
    zelkcore::CBuildingStorey* storey = project.getCurrentBuildingStorey();

    // A straight wall 2.5 m high from `from` to `to`.
    zelkcore::CObjPointer<zelkcore::CWall> addWall(zelkcore::CXPoint from, zelkcore::CXPoint to, float thickness) {
        zelkcore::CObjPointer<zelkcore::CWall> wall =
            zelkcore::CWall::createEmptyWall(storey, Ogre::Vector3(from.x, from.y, 0), 2.5f, thickness);
        storey->addProduct(wall.get());
        wall->moveXYControlTo(2, to, false);
        return wall;
    }

    // The walls between the nodes of a square grid `spacing` apart, row by row: L joints at the
    // corners, T joints along the border and nodes of four walls inside.
    void addWallGrid(int nodes, float spacing, float thickness) {
        for (int j = 0; j < nodes; ++j)
            for (int i = 0; i + 1 < nodes; ++i) {
                addWall({i * spacing, j * spacing}, {(i + 1) * spacing, j * spacing}, thickness);
                addWall({j * spacing, i * spacing}, {j * spacing, (i + 1) * spacing}, thickness);
            }
    }

    // The grid and `stems` short walls that end on the side of a grid wall, away from its nodes,
    // every joint made.
    void addWallGridWithStems(int nodes, int stems, float spacing, float thickness) {
        addWallGrid(nodes, spacing, thickness);
        for (int k = 0; k < stems; ++k) {
            const float x = (k % (nodes - 1)) * spacing + 0.35f, y = (k / (nodes - 1) + 1) * spacing;
            addWall({x, y - 0.35f}, {x, y - 0.05f}, thickness);
        }
        joinWalls();
    }

    // Room `k` of a storey of rooms 8 m apart, ten to a row: a 5 x 4 m rectangle whose top side
    // is an arc of `segments` walls bulging 1.5 m.
    ArcRoom addArcRoom(int k, int segments) {
        const float x = float(k % 10) * 8.0f, y = float(k / 10) * 8.0f;
        const zelkcore::CXPoint a(x, y), b(x + 5, y), c(x + 5, y + 4), d(x, y + 4);
        ArcRoom room;
        room.bottom = addWall(a, b, 0.2f);
        room.right = addWall(b, c, 0.2f);
        room.left = addWall(d, a, 0.2f);
        const zelkcore::CalculateArcWall arc({c, d, zelkcore::CalculateArcWall::findArcWallHeightPt(c, d, 1.5f)},
                                             0.001f, 0.2f, 0.017453292f, segments);
        for (size_t i = 0; i + 1 < arc.m_points.size(); ++i) {
            zelkcore::CObjPointer<zelkcore::CWall> segment = addWall(arc.m_points[i], arc.m_points[i + 1], 0.2f);
            segment->setCreationTool(2);
            segment->setArcParameters(arc.m_radius, 0.03f);
            room.arc.push_back(segment);
        }
        return room;
    }

    // Every joint of the storey rebuilt, as after an edit.
    void joinWalls() {
        storey->invalidateWallConnections(zelkcore::EWT_StoreyWall);
        storey->getRoomDatabase()->updateWallConnectionsIfRequired();
    }

    // The storey's walls in the order they were added.
    std::vector<zelkcore::CWall*> walls() const {
        std::vector<zelkcore::CWall*> found;
        for (const auto& product : storey->getProducts())
            if (product && product->isKindOf(zelkcore::ECI_Wall))
                found.push_back(static_cast<zelkcore::CWall*>(product.get()));
        return found;
    }
};

} // namespace quillobench
