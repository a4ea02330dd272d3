// One walking step of the 3D view's camera body with collisions in a storey of 500 walls and 200
// furniture items (half of them above 250 triangles, which collide with their boxes), next to the
// reach query and triangle collection alone (the test whether the body starts inside something,
// which queries and collects the same way); and one pointer-walk tick, the step through the view's
// camera translation. Run under an X server (xvfb-run); the folders are temporary.
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CCollisionDetection.h"
#include "Core/View3D/CView3DResourcer.h"

#include "bench/BenchHome.h"
#include "bench/BenchStorey.h"

#include <benchmark/benchmark.h>

#include <Ogre.h>

#include <memory>
#include <string>

namespace {

using namespace zelkcore;

const quillobench::BenchHome benchHome;

struct Storey {
    Storey() {
        globals = std::make_unique<CGlobals>();
        if (!globals->init(false))
            return;
        storey = std::make_unique<quillobench::BenchStorey>();
        // 2 x 12 x 21 = 504 walls on a 3 m grid.
        storey->addWallGrid(21, 3.0f, 0.2f);
        storey->joinWalls();
        CBuildingStorey* level = storey->storey;
        for (int i = 0; i < 200; ++i) {
            const bool detailed = i % 2 == 1;
            const std::string name = "benchFurniture" + std::to_string(i);
            Ogre::MeshPtr mesh;
            {
                CXOgreLockGuard lock;
                mesh = Ogre::MeshManager::getSingleton().createPlane(
                    name, "Content", Ogre::Plane(Ogre::Vector3::UNIT_Z, 0.0f), 0.8f, 0.8f, detailed ? 12 : 4,
                    detailed ? 12 : 4, true, 1, 1, 1, Ogre::Vector3::UNIT_Y, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
                    Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
            }
            meshes.push_back(mesh);
            CObjPointer<CFurniture> item =
                CFurniture::createImpl(level, name, mesh, CPlacement(), "shared_square.svg", 1.0f, false);
            if (!item)
                continue;
            const Ogre::Vector3 at(1.5f + 3.0f * float(i % 20), 1.5f + 3.0f * float(i / 20), 0.75f);
            item->setPlacementData(CPlacement(at, Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
            furniture.push_back(item);
        }
        CProject& project = storey->project;
        // The walls' meshes, as the window's first refresh builds them.
        project.updateInvalid3DRepresentations();
        project.updateSceneGraph();
        detection = project.getCollisionDetection();
        if (detection)
            detection->setEnabled(true);
        view = std::make_shared<CView3DResourcer>(nullptr);
        project.getUIController()->setView3DResourcer(view);
        if (Ogre::Camera* camera = view->getViewCamera()) {
            camera->getParentSceneNode()->setPosition(31.5f, 31.0f, 1.65f);
            camera->getParentSceneNode()->lookAt(Ogre::Vector3(60, 31, 1.65f), Ogre::Node::TS_WORLD);
        }
    }
    ~Storey() {
        if (storey)
            storey->project.getUIController()->setView3DResourcer(nullptr);
        view.reset();
        furniture.clear();
        storey.reset();
        meshes.clear();
        if (globals)
            globals->destroy();
    }

    std::unique_ptr<CGlobals> globals;
    std::unique_ptr<quillobench::BenchStorey> storey;
    std::vector<Ogre::MeshPtr> meshes;
    std::vector<CObjPointer<CFurniture>> furniture;
    CCollisionDetection* detection = nullptr;
    std::shared_ptr<CView3DResourcer> view;
};

Storey& storey() {
    static Storey s;
    return s;
}

// The body's centre in a room of the grid, beside a piece of furniture, stepping at top speed.
const Ogre::Vector3 kCentre(31.0f, 31.0f, 0.875f + 0.005f);
const Ogre::Vector3 kStep(0.15f, 0.0f, 0.0f);

void BM_WalkingStep(benchmark::State& state) {
    CCollisionDetection* detection = storey().detection;
    if (!detection) {
        state.SkipWithError("no engine");
        return;
    }
    Ogre::Vector3 out;
    // A long move shows that the walls are there: it ends before the next one.
    detection->doCollisionDetection(kCentre, Ogre::Vector3(5, 0, 0), out, false);
    state.counters["longMoveEndX"] = out.x;
    for (auto _ : state)
        benchmark::DoNotOptimize(detection->doCollisionDetection(kCentre, kStep, out, false));
}
BENCHMARK(BM_WalkingStep)->Unit(benchmark::kMicrosecond);

void BM_ReachQueryAndTriangles(benchmark::State& state) {
    CCollisionDetection* detection = storey().detection;
    if (!detection) {
        state.SkipWithError("no engine");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(detection->isCollideInInitialPos(kCentre));
}
BENCHMARK(BM_ReachQueryAndTriangles)->Unit(benchmark::kMicrosecond);

void BM_PointerWalkTick(benchmark::State& state) {
    CView3DResourcer* view = storey().view.get();
    if (!view || !view->getViewCamera()) {
        state.SkipWithError("no view");
        return;
    }
    Ogre::SceneNode* node = view->getViewCamera()->getParentSceneNode();
    for (auto _ : state) {
        node->setPosition(31.5f, 31.0f, 1.65f);
        Ogre::Vector3 move(0.0f, 0.0f, -0.2f);
        benchmark::DoNotOptimize(view->translateCamera(move, Ogre::Radian(0.01f), Ogre::Radian(0.0f), false));
    }
}
BENCHMARK(BM_PointerWalkTick)->Unit(benchmark::kMicrosecond);

} // namespace
