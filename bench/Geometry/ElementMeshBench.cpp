// The meshes of a storey's walls built from scratch, as after opening a document.
#include "bench/BenchStorey.h"
#include "Core/Geometry/CMeshGenerator.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/CGeometryLibraryManager.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallPanel.h"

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

constexpr int kNodes = 7;  // 7 x 7 grid nodes 3 m apart: 84 walls between them
constexpr int kStems = 16; // and 16 free-standing walls inside the rooms: 100 walls
constexpr float kSpacing = 3.0f;

// Enough of Ogre to hold meshes without a render system: Root is given no plugin, config or log
// file, and the default buffer manager keeps vertex data in plain memory. The log manager comes
// first because Root would otherwise make its own. The members are declared in the order they are
// made, so they are destroyed in reverse: the buffers before the root, and the log last.
struct Engine {
    std::unique_ptr<Ogre::LogManager> log;
    std::unique_ptr<Ogre::Root> root;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers;
    Engine() {
        log = std::make_unique<Ogre::LogManager>();
        log->createLog("ElementMeshBench.log", true, false, true);
        root = std::make_unique<Ogre::Root>("", "", "");
        buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
    }
};

// The engine's root is a singleton: every benchmark of the process shares the one engine, made
// before any storey so that it outlives their meshes.
Engine& engine() {
    static Engine instance;
    return instance;
}

struct WallStorey : quillobench::BenchStorey {
    std::vector<CWall*> walls;
    // meshes[k] belongs to walls[k]; the benchmarks walk both lists with one index.
    std::vector<Ogre::MeshPtr> meshes;

    // Ogre refuses a second mesh of the same name in a group, and the storeys of both benchmarks
    // are statics that live on to the end of the process, so each storey needs a prefix of its
    // own.
    explicit WallStorey(const std::string& meshPrefix = "benchWall") {
        addWallGrid(kNodes, kSpacing, 0.2f);
        for (int k = 0; k < kStems; ++k) {
            // Each stem stands in the middle of a room, six rooms to a row: k = 7 gives x = 4.5
            // and y = 3, so a wall from (4.5, 5.2) to (4.5, 3.8), 0.8 m clear of the grid lines at
            // both ends.
            const float x = float(k % (kNodes - 1)) * kSpacing + 1.5f, y = float(k / (kNodes - 1)) * kSpacing;
            addWall({x, y + 2.2f}, {x, y + 0.8f}, 0.2f);
        }
        joinWalls();
        walls = BenchStorey::walls();
        for (size_t k = 0; k < walls.size(); ++k)
            meshes.push_back(
                Ogre::MeshManager::getSingleton().createManual(meshPrefix + std::to_string(k), Ogre::RGN_DEFAULT));
    }
};

// Every wall's mesh by the fast path; with no openings yet, no wall asks the solid kernel.
void BM_StoreyWallMeshesFastPath(benchmark::State& state) {
    engine();
    static WallStorey storey;
    size_t subMeshes = 0;
    for (auto _ : state) {
        subMeshes = 0;
        for (size_t k = 0; k < storey.walls.size(); ++k) {
            Ogre::Mesh* mesh = storey.meshes[k].get();
            // The mesh objects are reused from round to round. Destroying a submesh moves the
            // later ones down, so index 0 is taken until none is left, and the count below is of
            // this round's submeshes alone.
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

// The same storey with 60 windows and 20 niches in its walls, every mesh built from scratch: by
// the fast path, and with every wall and window cut by the solid kernel.
struct FurnishedStorey : WallStorey {
    // openings[k], hosts[k] and openingMeshes[k] go together, the host being the wall that the
    // opening is linked to. panels and panelMeshes pair up in the same way, with an index of their
    // own.
    std::vector<CObjPointer<COpening>> openings;
    std::vector<CObjPointer<CWallPanel>> panels;
    std::vector<CWall*> hosts;
    std::vector<Ogre::MeshPtr> openingMeshes, panelMeshes;

    FurnishedStorey() : WallStorey("benchFurnishedWall") {
        for (size_t k = 0; k < 80 && k < walls.size(); ++k) {
            CWall* wall = walls[k];
            const Ogre::Matrix4 toWorld = CProduct::get3DTransform(wall, nullptr);
            const Ogre::Vector3 at = toWorld * Ogre::Vector3(0.9f, 0.0f, 0.9f);
            const Ogre::Quaternion direction = wall->getDirection();
            if (k < 60) {
                CObjPointer<COpening> opening = COpening::createEmptyOpening(storey, 1.0f, at, 0.2f);
                opening->orientTo(direction);
                rectangle(*opening, 1.2f, 1.2f);
                storey->addProduct(opening.get());
                wall->setPanelLinked(opening.get(), true);
                openings.push_back(opening);
                hosts.push_back(wall);
                openingMeshes.push_back(Ogre::MeshManager::getSingleton().createManual(
                    "benchOpening" + std::to_string(k), Ogre::RGN_DEFAULT));
            } else {
                // The second coordinate runs across the wall: 0 is its middle, where the openings
                // are put, and -0.1 is half the 0.2 m thickness, so a niche starts at the wall's
                // face.
                const Ogre::Vector3 face = toWorld * Ogre::Vector3(0.9f, -0.1f, 0.9f);
                CObjPointer<CWallPanel> panel = CWallPanel::createEmptyWallPanel(storey, 1.0f, face, -0.05f);
                panel->orientTo(direction);
                rectangle(*panel, 1.0f, 1.0f);
                storey->addProduct(panel.get());
                wall->setPanelLinked(panel.get(), true);
                panels.push_back(panel);
                panelMeshes.push_back(Ogre::MeshManager::getSingleton().createManual(
                    "benchPanel" + std::to_string(k), Ogre::RGN_DEFAULT));
            }
        }
    }
    // Edits the shape in place through the shared pointer. The plan representation is updated and
    // the model invalidated only once the new rectangle is in, so that neither is left standing
    // for the old shape.
    template <class Panel> static void rectangle(Panel& panel, float width, float height) {
        std::shared_ptr<CXBezierPath> shape = panel.getShape(ELEVATION_VIEW);
        shape->removeAllPoints();
        shape->appendBezierPathWithRect(CXRect(0.0f, 0.0f, width, height));
        panel.updateRepresentation(PLAN_VIEW);
        panel.invalidateModel();
    }
    static void clear(Ogre::Mesh* mesh) {
        while (mesh->getNumSubMeshes() > 0)
            mesh->destroySubMesh(0);
    }
};

void BM_FurnishedStoreyMeshes(benchmark::State& state) {
    engine();
    static FurnishedStorey storey;
    static CGeometryLibraryManager manager;
    const bool solid = state.range(0) != 0;
    size_t subMeshes = 0;
    for (auto _ : state) {
        subMeshes = 0;
        manager.cleanSharedData();
        for (size_t k = 0; k < storey.walls.size(); ++k) {
            Ogre::Mesh* mesh = storey.meshes[k].get();
            FurnishedStorey::clear(mesh);
            CWall* wall = storey.walls[k];
            CGeometryLibraryManager::DependentProducts dependents;
            for (const CObjPointer<CPanel>& panel : wall->getPanels())
                dependents.push_back({CObjPointer<CProduct>(panel.get()), -1});
            CGeometryLibraryManager::Faces faces;
            CMeshGenerator generator(wall, CMeshGenerator::MT_Display);
            // The fast path is the fallback in each case: kernel off, a wall with no panel, a
            // subtraction that fails, or faces that make no mesh. The order matters, as
            // subtractionWalls fills the faces that createMeshFromFaces reads. With kernel:1 the
            // walls without a window or niche therefore still go the fast way.
            if (!(solid && !dependents.empty() && manager.subtractionWalls(wall, dependents, faces) &&
                  generator.createMeshFromFaces(wall, mesh, faces, true, true)))
                CMeshGenerator::createWallMeshFastImpl(mesh, wall, CMeshGenerator::MT_Display);
            subMeshes += mesh->getNumSubMeshes();
        }
        for (size_t k = 0; k < storey.openings.size(); ++k) {
            Ogre::Mesh* mesh = storey.openingMeshes[k].get();
            FurnishedStorey::clear(mesh);
            COpening* opening = storey.openings[k].get();
            CMeshGenerator generator(opening, CMeshGenerator::MT_Display);
            // The contour has to be in the generator before getSegmentInfos() is passed to the
            // kernel. The roles are the reverse of the loop above: there the panels were the
            // dependents of the wall, here the host wall is the dependent of its opening.
            generator.appendContourSide(*opening->getContour(), 0);
            CGeometryLibraryManager::Faces faces;
            if (!(solid &&
                  manager.subtractionOpenings(opening, generator.getSegmentInfos(),
                                              {{CObjPointer<CProduct>(storey.hosts[k]), -1}}, faces) &&
                  generator.createMeshFromFaces(opening, mesh, faces, true, true)))
                CMeshGenerator::createOpeningMeshFastImpl(mesh, opening);
            subMeshes += mesh->getNumSubMeshes();
        }
        // Niche meshes are made in one way only, whichever argument the benchmark runs with.
        for (size_t k = 0; k < storey.panels.size(); ++k) {
            Ogre::Mesh* mesh = storey.panelMeshes[k].get();
            FurnishedStorey::clear(mesh);
            CMeshGenerator::createWallPanelMesh(mesh, storey.panels[k].get());
            subMeshes += mesh->getNumSubMeshes();
        }
    }
    state.counters["subMeshes"] = double(subMeshes);
}
BENCHMARK(BM_FurnishedStoreyMeshes)->Arg(0)->Arg(1)->ArgNames({"kernel"})->Unit(benchmark::kMillisecond);

} // namespace
