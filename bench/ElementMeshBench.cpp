// The meshes of a storey's walls built from scratch, as after opening a document.
#include "Core/Commands/CUndoManager.h"
#include "Core/Commands/UIController.h"
#include "Core/Geometry/CMeshGenerator.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Walls/CWall.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreRoot.h>
#include <OgreSubMesh.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zelkcore;

// Builds one storey of walls, settles their connections, and then times emptying and refilling one
// Ogre mesh per wall. Engine sets up the Ogre objects that WallStorey needs for creating meshes,
// so it has to exist first. Both are kept for the whole program, and the meshes are reused from
// one iteration to the next.
constexpr int kNodes = 7;  // 7 x 7 grid nodes 3 m apart: 84 walls between them
constexpr int kStems = 16; // and 16 free-standing walls inside the rooms: 100 walls
constexpr float kSpacing = 3.0f;

class BenchController : public UIController {
public:
    void destroyOgreDependentResources() override {}
    CUndoManager* getUndoManager() const override { return &m_undo; }

private:
    // Mutable because the const getter returns a pointer that allows changes.
    mutable CUndoManager m_undo;
};

struct Engine {
    // The log manager is made before the root, which would otherwise create its own. The last
    // createLog argument suppresses the log file.
    std::unique_ptr<Ogre::LogManager> log;
    std::unique_ptr<Ogre::Root> root;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers;
    Engine() {
        log = std::make_unique<Ogre::LogManager>();
        log->createLog("ElementMeshBench.log", true, false, true);
        root = std::make_unique<Ogre::Root>("", "", "");
        // Keeps vertex and index buffers in system memory, so meshes can be filled without a
        // render system.
        buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
    }
};

struct WallStorey {
    CProject project{new BenchController};
    // Initialised from project, so it must stay declared after it.
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    std::vector<CWall*> walls;
    std::vector<Ogre::MeshPtr> meshes;

    WallStorey() {
        for (int j = 0; j < kNodes; ++j)
            for (int i = 0; i + 1 < kNodes; ++i) {
                // With j from 0 to 6 and i from 0 to 5 this runs 42 times and adds one wall along
                // each axis, 84 in all.
                add({i * kSpacing, j * kSpacing}, {(i + 1) * kSpacing, j * kSpacing});
                add({j * kSpacing, i * kSpacing}, {j * kSpacing, (i + 1) * kSpacing});
            }
        for (int k = 0; k < kStems; ++k) {
            // Places a stem in the middle of a room, six to a row. For k = 7, x is 4.5 and y is 3,
            // so the wall runs from 5.2 down to 3.8, 0.8 clear of the grid lines at 3 and 6.
            const float x = float(k % (kNodes - 1)) * kSpacing + 1.5f, y = float(k / (kNodes - 1)) * kSpacing;
            add({x, y + 2.2f}, {x, y + 0.8f});
        }
        // Done once after the last wall is added, so the connections are worked out before any
        // mesh is timed.
        storey->invalidateWallConnections(EWT_StoreyWall);
        storey->getRoomDatabase()->updateWallConnectionsIfRequired();
        for (const auto& product : storey->getProducts())
            if (product && product->isKindOf(ECI_Wall)) {
                walls.push_back(static_cast<CWall*>(product.get()));
                // The current size gives a new name for each mesh, as Ogre requires, and meshes[k]
                // always belongs to walls[k].
                meshes.push_back(Ogre::MeshManager::getSingleton().createManual(
                    "benchWall" + std::to_string(meshes.size()), Ogre::RGN_DEFAULT));
            }
    }

    void add(CXPoint from, CXPoint to) {
        // The wall starts out at one end only; moving its control 2 then brings it to the other.
        CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(from.x, from.y, 0), 2.5f, 0.2f);
        storey->addProduct(wall.get());
        wall->moveXYControlTo(2, to, false);
    }
};

// Every wall's mesh by the fast path; with no openings yet, no wall asks the solid kernel.
void BM_StoreyWallMeshesFastPath(benchmark::State& state) {
    static Engine engine;
    static WallStorey storey;
    size_t subMeshes = 0;
    for (auto _ : state) {
        // Reset for each pass, so the counter shows the sub-meshes of one pass, not a running
        // total.
        subMeshes = 0;
        for (size_t k = 0; k < storey.walls.size(); ++k) {
            Ogre::Mesh* mesh = storey.meshes[k].get();
            // Removing index 0 moves the others down, so this repeats until the mesh is empty. The
            // clearing is part of the measured time.
            while (mesh->getNumSubMeshes() > 0)
                mesh->destroySubMesh(0);
            CMeshGenerator::createWallMeshFastImpl(mesh, storey.walls[k], CMeshGenerator::MT_Display);
            subMeshes += mesh->getNumSubMeshes();
        }
    }
    state.counters["walls"] = double(storey.walls.size());
    state.counters["subMeshes"] = double(subMeshes);
}
BENCHMARK(BM_StoreyWallMeshesFastPath)->Unit(benchmark::kMillisecond);

} // namespace
