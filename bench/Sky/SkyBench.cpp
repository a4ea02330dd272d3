// The sky's cost per update (the sun and moon placed, the dome, discs and stars recoloured) and per
// viewport (following the camera), on a headless engine. Clouds need a render system for their
// texture and are left out.
#include "Platform/Sky/Astronomy.h"
#include "Platform/Sky/SkySystem.h"

#include <Ogre.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct HeadlessEngine {
    HeadlessEngine() {
        log = std::make_unique<Ogre::LogManager>();
        log->createLog("SkyBench.log", true, false, true);
        root = std::make_unique<Ogre::Root>("", "", "");
        buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
        // Cameras take the default material, which only an initialised material manager has.
        Ogre::MaterialManager::getSingleton().initialise();
        sceneManager = root->createSceneManager();
    }
    std::unique_ptr<Ogre::LogManager> log;
    std::unique_ptr<Ogre::Root> root;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers;
    Ogre::SceneManager* sceneManager = nullptr;
};

HeadlessEngine& engine() {
    static HeadlessEngine instance;
    return instance;
}

void sunAndMoonPositions(benchmark::State& state) {
    double jd = 2457885.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sky::sunHorizontal(jd, 47.4, 8.5));
        benchmark::DoNotOptimize(sky::moonHorizontal(jd, 47.4, 8.5));
        jd += 0.001;
    }
}
BENCHMARK(sunAndMoonPositions);

void skyUpdate(benchmark::State& state) {
    sky::SkySystem sky(engine().sceneManager, sky::componentSkyDome | sky::componentSun | sky::componentMoon |
                                                  sky::componentPointStarfield);
    sky.getUniversalClock().setTimeScale(0.0);
    double jd = 2457885.0;
    for (auto _ : state) {
        sky.getUniversalClock().setJulianDay(jd);
        sky.updateSubcomponents(0.1);
        jd += 0.01;
    }
}
BENCHMARK(skyUpdate)->Unit(benchmark::kMicrosecond);

void followCamera(benchmark::State& state) {
    sky::SkySystem sky(engine().sceneManager, sky::componentSkyDome | sky::componentSun | sky::componentMoon |
                                                  sky::componentPointStarfield);
    Ogre::Camera* camera = engine().sceneManager->createCamera("BenchCamera");
    Ogre::SceneNode* node = engine().sceneManager->getRootSceneNode()->createChildSceneNode();
    node->attachObject(camera);
    float x = 0.0f;
    for (auto _ : state) {
        node->setPosition(x, 1.7f, 0.0f);
        node->_update(true, false);
        sky.notifyCameraChanged(camera);
        x += 0.1f;
    }
    engine().sceneManager->destroyCamera(camera);
    engine().sceneManager->destroySceneNode(node);
}
BENCHMARK(followCamera)->Unit(benchmark::kMicrosecond);

} // namespace
