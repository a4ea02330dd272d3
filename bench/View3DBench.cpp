// One frame of the 3D view's draw next to the engine's bare update of the same target, and the
// triangle-accurate pick next to the engine's box-only ray query. 500 entities of about 2,000
// triangles each, 1280 x 720. Run under an X server (xvfb-run); the folders are temporary.
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CPickHelper.h"
#include "Core/View3D/CSceneManager.h"
#include "Core/View3D/CView3DResourcer.h"

#include <benchmark/benchmark.h>

#include <Ogre.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace zelkcore;

// Runs during static initialisation, before any benchmark calls scene(), so both variables are set
// by the time the engine starts. mkdtemp rewrites the X characters in place, which leaves the real
// folder name in pattern; if it fails, /tmp serves as home.
const std::string benchHome = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillo-bench-XXXXXX").string();
    const std::string home = mkdtemp(pattern.data()) ? pattern : std::string("/tmp");
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    return home;
}();

// The engine, a project with 500 plates of 1,922 triangles in a grid, and a view looking at them.
struct Scene {
    // Either early return leaves target null, and the benchmarks test that one pointer to skip.
    Scene() {
        globals = std::make_unique<CGlobals>();
        if (!globals->init(false))
            return;
        project = std::make_unique<CProject>(nullptr);
        // 31 x 31 segments of two triangles give the 1,922. The two closing true arguments keep
        // shadow copies in system memory, so the write-only buffers can still be read on the CPU.
        mesh = Ogre::MeshManager::getSingleton().createPlane(
            "benchPlate", "Content", Ogre::Plane(Ogre::Vector3::UNIT_Z, 0.0f), 0.8f, 0.8f, 31, 31, true, 1, 1, 1,
            Ogre::Vector3::UNIT_Y, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
            Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
        CSceneManager* manager = project->getSceneManager();
        for (int i = 0; i < 500; ++i) {
            Ogre::Entity* entity = manager->createEntity(mesh);
            // 25 columns by 20 rows, 1 m apart, at three heights: plate 52 lands at (2, 2, 0.1).
            // Plates 0.8 wide leave gaps of 0.2 between neighbours.
            manager->getRootSceneNode()
                ->createChildSceneNode(Ogre::Vector3(float(i % 25), float(i / 25), float(i % 3) * 0.1f))
                ->attachObject(entity);
        }
        view = std::make_shared<CView3DResourcer>(nullptr);
        view->setupViewContextAndProject(project->getViewContext(MODEL_VIEW), project.get());
        camera = view->getViewCamera();
        if (!camera)
            return;
        // The grid spans x 0 to 24 and y 0 to 19, so the camera stands before its lower edge and
        // looks down near its middle.
        camera->getParentSceneNode()->setPosition(12, -8, 12);
        camera->getParentSceneNode()->lookAt(Ogre::Vector3(12, 10, 0), Ogre::Node::TS_WORLD);
        texture = view->createRenderTexture(CXSize(1280, 720), 0, false);
        target = texture ? texture->getBuffer()->getRenderTarget() : nullptr;
    }
    // Everything made through the engine is released before globals->destroy(). Left to the
    // members' own destructors, these releases would come after it.
    ~Scene() {
        target = nullptr;
        texture.reset();
        view.reset();
        mesh.reset();
        project.reset();
        if (globals)
            globals->destroy();
    }

    std::unique_ptr<CGlobals> globals;
    std::unique_ptr<CProject> project;
    Ogre::MeshPtr mesh;
    std::shared_ptr<CView3DResourcer> view;
    Ogre::Camera* camera = nullptr;
    Ogre::TexturePtr texture;
    // Not owned: it belongs to the texture's buffer and is valid only while texture is held.
    Ogre::RenderTarget* target = nullptr;
};

// Built on the first call, outside the timed loops, and then shared by all the benchmarks here.
Scene& scene() {
    static Scene instance;
    return instance;
}

void BM_DrawSceneToTarget(benchmark::State& state) {
    Scene& s = scene();
    // target is assigned last in the constructor, so a non-null value also means that project,
    // view and camera exist.
    if (!s.target)
        return state.SkipWithError("no scene");
    for (auto _ : state)
        benchmark::DoNotOptimize(s.view->drawSceneToTarget(s.target, s.camera, false, false));
}
BENCHMARK(BM_DrawSceneToTarget)->Unit(benchmark::kMillisecond);

void BM_BareRenderTargetUpdate(benchmark::State& state) {
    Scene& s = scene();
    if (!s.target)
        return state.SkipWithError("no scene");
    for (auto _ : state) {
        // Taken inside the loop, so the figure includes the cost of locking.
        CXOgreLockGuard lock;
        s.target->update(false);
    }
}
BENCHMARK(BM_BareRenderTargetUpdate)->Unit(benchmark::kMillisecond);

// 100 rays over the view.
template <typename Pick> void pickGrid(Scene& s, Pick pick) {
    // Viewport coordinates run from 0.05 to 0.86 in both directions; ray 37 goes through (0.68,
    // 0.32). Building the ray is timed in both pick benchmarks alike.
    for (int i = 0; i < 100; ++i)
        pick(s.camera->getCameraToViewportRay(0.05f + 0.09f * float(i % 10), 0.05f + 0.09f * float(i / 10)));
}

void BM_PickMovableObject100(benchmark::State& state) {
    Scene& s = scene();
    if (!s.target)
        return state.SkipWithError("no scene");
    CPickHelper* picker = s.project->getPickHelper();
    // One iteration is 100 rays, so 1 ms reported means 10 microseconds a ray.
    for (auto _ : state)
        pickGrid(s, [&](const Ogre::Ray& ray) {
            // Set afresh for each ray, so no result of one pick carries over into the next.
            float distance = 1000.0f;
            Ogre::MovableObject* object = nullptr;
            Ogre::MeshPtr mesh;
            benchmark::DoNotOptimize(picker->pickMovableObject(
                s.camera, ray, distance, object, nullptr, nullptr, mesh,
                [](Ogre::MovableObject*, int, void*) { return Ogre::Plane::BOTH_SIDE; }, nullptr,
                CPickHelper::getCommonMesh));
        });
}
BENCHMARK(BM_PickMovableObject100)->Unit(benchmark::kMillisecond);

void BM_BoxOnlyRayQuery100(benchmark::State& state) {
    Scene& s = scene();
    if (!s.target)
        return state.SkipWithError("no scene");
    Ogre::SceneManager* manager = s.project->getSceneManager();
    // One query serves all rays, with only its ray replaced, which keeps creation out of the
    // timing.
    Ogre::RaySceneQuery* query = manager->createRayQuery(Ogre::Ray());
    query->setSortByDistance(true);
    for (auto _ : state)
        pickGrid(s, [&](const Ogre::Ray& ray) {
            query->setRay(ray);
            // Counts entities whose bounding box the ray meets, even where it misses their
            // triangles.
            benchmark::DoNotOptimize(query->execute().size());
        });
    // The scene manager created the query, so it has to be the one to destroy it.
    manager->destroyQuery(query);
}
BENCHMARK(BM_BoxOnlyRayQuery100)->Unit(benchmark::kMillisecond);

} // namespace
