// Recomputing the mouldings of a storey after one wall end moved, next to the join pass of the
// same storey.
#include "bench/BenchStorey.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Walls/CMoulding.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWall.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace zelkcore;

constexpr int kArcs = 50;
constexpr int kSegments = 16;

// 200 walls: 50 closed rectangles of three straight walls and an arc of 16 segments. Every wall
// segment carries base and crown mouldings on both sides; every straight wall and every arc holds
// two openings 2 m high, so they cut the base mouldings and leave the crowns whole.
struct MouldedStorey : quillobench::BenchStorey {
    std::vector<CWall*> mouldedWalls;
    std::vector<CObjPointer<COpening>> openings;
    CObjPointer<CWall> moved;

    MouldedStorey() {
        for (int k = 0; k < kArcs; ++k) {
            const quillobench::ArcRoom room = addArcRoom(k, kSegments);
            moved = room.bottom;
            openIn(room.bottom, {1.0f, 3.0f}, 1.0f);
            openIn(room.right, {0.8f, 2.4f}, 0.8f);
            openIn(room.left, {0.8f, 2.4f}, 0.8f);
            openIn(room.arc[4], {0.05f}, 0.25f);
            openIn(room.arc[11], {0.05f}, 0.25f);
        }
        mouldedWalls = walls();
        for (CWall* wall : mouldedWalls)
            for (int slot = EMS_LeftCrown; slot <= EMS_RightBase; ++slot)
                wall->setMoulding(EMouldingSlot(slot), slot < EMS_LeftBase ? 2 : 1);
        joinWalls();
    }

    // Openings of the width starting at the distances along the wall.
    void openIn(const CObjPointer<CWall>& wall, std::initializer_list<float> starts, float width) {
        for (const float along : starts) {
            const CXPoint at = wall->getPlacement().LPtoGP(CXPoint(along, 0.0f));
            CObjPointer<COpening> opening =
                COpening::createEmptyOpening(storey, 1.0f, Ogre::Vector3(at.x, at.y, 0.0f), wall->getThickness());
            std::shared_ptr<CXBezierPath> shape = opening->getShape(ELEVATION_VIEW);
            shape->removeAllPoints();
            shape->appendBezierPathWithRect(CXRect(0.0f, 0.0f, width, 2.0f));
            opening->setPlacementData(CPlacement(opening->getLocation(), wall->getDirection(), Ogre::Vector3::UNIT_SCALE));
            opening->updateRepresentation(PLAN_VIEW);
            storey->addProduct(opening.get());
            wall->setPanelLinked(opening.get(), true);
            openings.push_back(opening);
        }
    }

    // Every moulding swept again, as their meshes are when the storey's walls are rebuilt.
    size_t sweepAll() {
        std::vector<Ogre::Vector3> vertices;
        std::vector<uint16_t> indices;
        size_t triangles = 0;
        for (CWall* wall : mouldedWalls)
            for (const auto& moulding : wall->getMouldings()) {
                moulding->autoLocate();
                moulding->collectVertexesAndFaces(vertices, indices);
                triangles += indices.size() / 3;
            }
        return triangles;
    }

    void moveEnd(bool out) {
        static const CXPoint end = moved->getXYHandleLocation(2);
        moved->moveXYControlTo(2, CXPoint(end.x, end.y + (out ? 0.01f : 0.0f)), true);
    }
};

MouldedStorey& storey() {
    static MouldedStorey made;
    return made;
}

// The join pass after one wall end moved and back.
void BM_JoinPassAfterMovingOneEnd(benchmark::State& state) {
    MouldedStorey& s = storey();
    bool out = false;
    for (auto _ : state) {
        out = !out;
        s.moveEnd(out);
        s.joinWalls();
    }
}
BENCHMARK(BM_JoinPassAfterMovingOneEnd)->Unit(benchmark::kMillisecond);

// Every moulding of the storey recomputed after one wall end moved and the joins were rebuilt.
void BM_AllMouldingsAfterMovingOneEnd(benchmark::State& state) {
    MouldedStorey& s = storey();
    bool out = false;
    size_t triangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        out = !out;
        s.moveEnd(out);
        s.joinWalls();
        state.ResumeTiming();
        triangles = s.sweepAll();
    }
    size_t mouldings = 0;
    for (CWall* wall : s.mouldedWalls)
        mouldings += wall->getMouldings().size();
    state.counters["mouldings"] = double(mouldings);
    state.counters["triangles"] = double(triangles);
}
BENCHMARK(BM_AllMouldingsAfterMovingOneEnd)->Unit(benchmark::kMillisecond);

// The sweep of the mouldings of the moved wall and the walls joined to it, which a change of that
// wall end invalidates.
void BM_TouchedMouldingsAfterMovingOneEnd(benchmark::State& state) {
    MouldedStorey& s = storey();
    bool out = false;
    std::vector<Ogre::Vector3> vertices;
    std::vector<uint16_t> indices;
    for (auto _ : state) {
        state.PauseTiming();
        out = !out;
        s.moveEnd(out);
        s.joinWalls();
        std::vector<CObjPointer<CWall>> touched{s.moved};
        s.moved->collectConnectedWalls(-1, touched);
        state.ResumeTiming();
        for (const auto& wall : touched)
            for (const auto& moulding : wall->getMouldings()) {
                moulding->autoLocate();
                moulding->collectVertexesAndFaces(vertices, indices);
            }
    }
}
BENCHMARK(BM_TouchedMouldingsAfterMovingOneEnd)->Unit(benchmark::kMicrosecond);

} // namespace
