// Lighting-scheme techniques for 1,000 catalog materials as the first frame under the per-light
// scheme builds them, next to the engine's own copy of each default technique plus a compile of
// the same materials; and one material preview (fresh project, scene, 256 x 256 render, PNG file),
// next to a bare off-screen screenshot of that scene. Run under an X server (xvfb-run); the
// folders are temporary.
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Model/Products/AdditionalCameraParameters.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CWalkman.h"

#include "bench/BenchHome.h"

#include <benchmark/benchmark.h>

#include <Ogre.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zelkcore;

const quillobench::BenchHome benchHome;

struct Engine {
    Engine() {
        globals = std::make_unique<CGlobals>();
        if (!globals->init(false))
            globals.reset();
    }
    ~Engine() {
        if (globals)
            globals->destroy();
    }
    std::unique_ptr<CGlobals> globals;
};

Engine& engine() {
    static Engine instance;
    return instance;
}

// Lit, textured, opaque one-pass materials of the content group, as the shipped ones are.
std::vector<Ogre::MaterialPtr>& materials() {
    static std::vector<Ogre::MaterialPtr> made = [] {
        std::vector<Ogre::MaterialPtr> list;
        for (int i = 0; i < 1000; ++i) {
            Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create(
                "bench/scheme" + std::to_string(i), CGlobals::getContentGroupName());
            Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
            pass->setLightingEnabled(true);
            pass->setSpecular(0.3f, 0.3f, 0.3f, 1.0f);
            pass->createTextureUnitState("Reflection.png");
            material->load();
            list.push_back(material);
        }
        return list;
    }();
    return made;
}

void BM_SchemeTechniquesFor1000Materials(benchmark::State& state) {
    if (!engine().globals) {
        state.SkipWithError("the engine did not start");
        return;
    }
    CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer();
    CXOgreLockGuard lock;
    for (auto _ : state) {
        for (const Ogre::MaterialPtr& material : materials())
            benchmark::DoNotOptimize(organizer->handleSchemeNotFound(
                1, CMaterialOrganizer::m_saMaterialSchemeNames[1], material.get(), 0, nullptr));
        state.PauseTiming();
        for (const Ogre::MaterialPtr& material : materials())
            CMaterialOrganizer::removeMaterialAllSchemeTechniques(material);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SchemeTechniquesFor1000Materials)->Unit(benchmark::kMillisecond);

// The floor: the engine copies each default technique into a new one and compiles the material.
void BM_EngineTechniqueCopyAndCompile1000(benchmark::State& state) {
    if (!engine().globals) {
        state.SkipWithError("the engine did not start");
        return;
    }
    CXOgreLockGuard lock;
    for (auto _ : state) {
        for (const Ogre::MaterialPtr& material : materials()) {
            Ogre::Technique* copy = material->createTechnique();
            *copy = *material->getTechnique(0);
            copy->setSchemeName(CMaterialOrganizer::m_saMaterialSchemeNames[1]);
            material->compile();
        }
        state.PauseTiming();
        for (const Ogre::MaterialPtr& material : materials())
            while (material->getNumTechniques() > 1)
                material->removeTechnique(material->getNumTechniques() - 1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EngineTechniqueCopyAndCompile1000)->Unit(benchmark::kMillisecond);

Ogre::MaterialPtr previewed() {
    static Ogre::MaterialPtr material = [] {
        Ogre::MaterialPtr made =
            Ogre::MaterialManager::getSingleton().create("bench/previewed", CGlobals::getContentGroupName());
        made->getTechnique(0)->getPass(0)->setDiffuse(0.8f, 0.2f, 0.2f, 1.0f);
        return made;
    }();
    return material;
}

void BM_OneMaterialPreview(benchmark::State& state) {
    if (!engine().globals) {
        state.SkipWithError("the engine did not start");
        return;
    }
    for (auto _ : state) {
        auto project = std::make_unique<CProject>(nullptr);
        CMaterialOrganizer::setupMaterialPreviewScene(project.get(), MPT_Sphere);
        if (!CMaterialOrganizer::generatePreviewForMaterial(project.get(), previewed()))
            state.SkipWithError("no preview");
    }
}
BENCHMARK(BM_OneMaterialPreview)->Unit(benchmark::kMillisecond);

// The floor: the same scene made once, only rendered and written at the same size.
void BM_BareWalkmanScreenshot(benchmark::State& state) {
    if (!engine().globals) {
        state.SkipWithError("the engine did not start");
        return;
    }
    auto project = std::make_unique<CProject>(nullptr);
    CMaterialOrganizer::setupMaterialPreviewScene(project.get(), MPT_Sphere);
    CMaterialOrganizer::generatePreviewForMaterial(project.get(), previewed());
    const std::string path = (std::filesystem::temp_directory_path() / "quillo-bench-preview.png").string();
    CWalkman walkman(project.get(), false);
    walkman.setCamera(Ogre::Vector3(0, -4, 0), Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z),
                      AdditionalCameraParameters(), false);
    for (auto _ : state)
        if (!walkman.createAndSaveScreenshot(path, 256, 256, 0.7853982f, 37,
                                             EWalkmanFlags(EWF_KeepAlpha | EWF_KeepAlphaOpaqueInterior), nullptr, 0))
            state.SkipWithError("no screenshot");
    std::filesystem::remove(path);
}
BENCHMARK(BM_BareWalkmanScreenshot)->Unit(benchmark::kMillisecond);

} // namespace
