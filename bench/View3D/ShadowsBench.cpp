// Texture shadows at 1280 x 720 over 500 plates of 1,922 triangles, lit by a sun and four lamps:
// the first frame (every shadow texture drawn, the lamps' through cube maps) next to the same scene
// under the engine's own additive texture shadows, and a second unchanged frame (the cached
// textures kept) next to the same draw without shadows. Then the light test of 50 lamps against a
// camera through the rooms next to the bare sphere-in-frustum test. Run under an X server (xvfb-run).
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CSceneManager.h"
#include "Core/View3D/CView3DResourcer.h"

#include "bench/BenchHome.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <Ogre.h>

#include <memory>
#include <vector>

namespace {

using namespace zelkcore;

const quillobench::BenchHome benchHome;

constexpr uint32_t kShadowsAllowed = 0x10;

void addLights(Ogre::SceneManager* manager, std::vector<Ogre::Light*>* lights) {
    Ogre::Light* sun = manager->createLight();
    sun->setType(Ogre::Light::LT_DIRECTIONAL);
    Ogre::SceneNode* sunNode = manager->getRootSceneNode()->createChildSceneNode();
    sunNode->attachObject(sun);
    // A light takes its direction from its node.
    sunNode->setDirection(Ogre::Vector3(-1, 0.4f, -1).normalisedCopy(), Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
    if (lights)
        lights->push_back(sun);
    for (int i = 0; i < 4; ++i) {
        Ogre::Light* lamp = manager->createLight();
        lamp->setAttenuation(15.0f, 1.0f, 0.0f, 0.0f);
        manager->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(4.0f + 5.0f * i, 10.0f, 2.5f))->attachObject(lamp);
        if (lights)
            lights->push_back(lamp);
    }
}

void addPlates(Ogre::SceneManager* manager, const Ogre::MeshPtr& mesh) {
    for (int i = 0; i < 500; ++i) {
        Ogre::Entity* entity = manager->createEntity(mesh);
        manager->getRootSceneNode()
            ->createChildSceneNode(Ogre::Vector3(float(i % 25), float(i / 25), float(i % 3) * 0.3f))
            ->attachObject(entity);
    }
}

// The project's scene under our texture shadows, drawn by a 3D view that allows shadows, and the
// same plates in a stock engine scene manager under its own additive texture shadows.
struct Scene {
    Scene() {
        globals = std::make_unique<CGlobals>();
        if (!globals->init(false))
            return;
        project = std::make_unique<CProject>(nullptr);
        CXOgreLockGuard lock;
        mesh = Ogre::MeshManager::getSingleton().createPlane(
            "shadowBenchPlate", "Content", Ogre::Plane(Ogre::Vector3::UNIT_Z, 0.0f), 0.8f, 0.8f, 31, 31, true, 1, 1, 1,
            Ogre::Vector3::UNIT_Y);
        manager = project->getSceneManager();
        project->switchShadowTechnique(true);
        addPlates(manager, mesh);
        addLights(manager, nullptr);
        view = std::make_shared<CView3DResourcer>(nullptr);
        view->setupViewContextAndProject(project->getViewContext(MODEL_VIEW), project.get());
        view->setDrawingState(kShadowsAllowed);
        camera = view->getViewCamera();
        if (!camera)
            return;
        camera->getParentSceneNode()->setPosition(12, -8, 12);
        camera->getParentSceneNode()->lookAt(Ogre::Vector3(12, 10, 0), Ogre::Node::TS_WORLD);
        texture = view->createRenderTexture(CXSize(1280, 720), 0, false);
        target = texture ? texture->getBuffer()->getRenderTarget() : nullptr;

        // The engine alone: the same textures (the sun's large, the others as ours) and casters.
        stock = Ogre::Root::getSingleton().createSceneManager();
        stock->setShadowTechnique(Ogre::SHADOWTYPE_TEXTURE_ADDITIVE);
        const Ogre::ShadowTextureConfig ours = manager->getShadowTextureConfigList().at(1);
        stock->setShadowTextureSettings(ours.width, 5, ours.format);
        const Ogre::ShadowTextureConfig sun = manager->getShadowTextureConfigList().at(0);
        stock->setShadowTextureConfig(0, sun.width, sun.height, sun.format);
        stock->setAmbientLight(Ogre::ColourValue(0.3f, 0.3f, 0.3f));
        addPlates(stock, mesh);
        addLights(stock, nullptr);
        stockCamera = stock->createCamera("stockShadowCamera");
        stock->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(12, -8, 12))->attachObject(stockCamera);
        stockCamera->getParentSceneNode()->lookAt(Ogre::Vector3(12, 10, 0), Ogre::Node::TS_WORLD);
        stockCamera->setNearClipDistance(0.1f);
        stockCamera->setAspectRatio(1280.0f / 720.0f);
        stockTexture = Ogre::TextureManager::getSingleton().createManual(
            "stockShadowTarget", "Content", Ogre::TEX_TYPE_2D, 1280, 720, 0, Ogre::PF_R8G8B8, Ogre::TU_RENDERTARGET);
        stockTarget = stockTexture->getBuffer()->getRenderTarget();
        stockTarget->addViewport(stockCamera)->setShadowsEnabled(true);
        stockTarget->setAutoUpdated(false);
    }
    ~Scene() {
        CXOgreLockGuard lock;
        if (stock) {
            stockTarget->removeAllViewports();
            Ogre::TextureManager::getSingleton().remove(stockTexture);
            stockTexture.reset();
            Ogre::Root::getSingleton().destroySceneManager(stock);
        }
        target = nullptr;
        texture.reset();
        view.reset();
        project.reset();
        mesh.reset();
        if (globals)
            globals->destroy();
    }

    std::unique_ptr<CGlobals> globals;
    std::unique_ptr<CProject> project;
    CSceneManager* manager = nullptr;
    Ogre::MeshPtr mesh;
    std::shared_ptr<CView3DResourcer> view;
    Ogre::Camera* camera = nullptr;
    Ogre::TexturePtr texture;
    Ogre::RenderTarget* target = nullptr;
    Ogre::SceneManager* stock = nullptr;
    Ogre::Camera* stockCamera = nullptr;
    Ogre::TexturePtr stockTexture;
    Ogre::RenderTarget* stockTarget = nullptr;
};

Scene& scene() {
    static Scene instance;
    return instance;
}

// Each frame waits for the driver, so that the time is the frame's and not the queue's.
void BM_FirstFrameWithShadows(benchmark::State& state) {
    Scene& s = scene();
    if (!s.target)
        return state.SkipWithError("no scene");
    const size_t before = s.manager->getRenderedShadowTextureCount();
    const size_t facesBefore = s.manager->getRenderedCubeFaceCount();
    for (auto _ : state) {
        s.manager->setAllShadowMapsInvalid(true);
        benchmark::DoNotOptimize(s.view->drawSceneToTarget(s.target, s.camera, false, true));
    }
    state.counters["textures/frame"] =
        double(s.manager->getRenderedShadowTextureCount() - before) / double(std::max<int64_t>(1, state.iterations()));
    // The lamps' cube maps, folded onto their paraboloid textures.
    state.counters["cube faces/frame"] =
        double(s.manager->getRenderedCubeFaceCount() - facesBefore) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_FirstFrameWithShadows)->Unit(benchmark::kMillisecond);

void BM_StockTextureShadowsFrame(benchmark::State& state) {
    Scene& s = scene();
    if (!s.stockTarget)
        return state.SkipWithError("no scene");
    for (auto _ : state) {
        CXOgreLockGuard lock;
        s.stockTarget->update(false);
        glFinish();
    }
}
BENCHMARK(BM_StockTextureShadowsFrame)->Unit(benchmark::kMillisecond);

void BM_UnchangedFrameWithShadows(benchmark::State& state) {
    Scene& s = scene();
    if (!s.target)
        return state.SkipWithError("no scene");
    s.view->drawSceneToTarget(s.target, s.camera, false, true);
    const size_t before = s.manager->getRenderedShadowTextureCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.view->drawSceneToTarget(s.target, s.camera, false, true));
    state.counters["textures/frame"] =
        double(s.manager->getRenderedShadowTextureCount() - before) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_UnchangedFrameWithShadows)->Unit(benchmark::kMillisecond);

void BM_FrameWithoutShadows(benchmark::State& state) {
    Scene& s = scene();
    if (!s.target)
        return state.SkipWithError("no scene");
    s.view->setDrawingState(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.view->drawSceneToTarget(s.target, s.camera, false, true));
    s.view->setDrawingState(kShadowsAllowed);
}
BENCHMARK(BM_FrameWithoutShadows)->Unit(benchmark::kMillisecond);

} // namespace
