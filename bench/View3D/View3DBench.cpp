// One frame of the 3D view's draw next to the engine's bare update of the same target, and the
// triangle-accurate pick next to the engine's box-only ray query. 500 entities of about 2,000
// triangles each, 1280 x 720. A 4096 x 2048 panorama of the same scene: its six 1024 x 1024 face
// renders and its remap apart, next to six bare updates of a 1024 x 1024 target turned the same way.
// Run under an X server (xvfb-run); the folders are temporary.
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CPickHelper.h"
#include "Core/View3D/CSceneManager.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Core/View3D/CWalkman.h"
#include "Core/View3D/EnvRemap.h"

#include "bench/BenchHome.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <Ogre.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zelkcore;

// Made before any benchmark reads the folders, and destroyed after every engine they started.
const quillobench::BenchHome benchHome;

// The engine, a project with 500 plates of 1,922 triangles in a grid, and a view looking at them.
struct Scene {
    Scene() {
        globals = std::make_unique<CGlobals>();
        if (!globals->init(false))
            return;
        project = std::make_unique<CProject>(nullptr);
        mesh = Ogre::MeshManager::getSingleton().createPlane(
            "benchPlate", "Content", Ogre::Plane(Ogre::Vector3::UNIT_Z, 0.0f), 0.8f, 0.8f, 31, 31, true, 1, 1, 1,
            Ogre::Vector3::UNIT_Y, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
            Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
        CSceneManager* manager = project->getSceneManager();
        for (int i = 0; i < 500; ++i) {
            Ogre::Entity* entity = manager->createEntity(mesh);
            manager->getRootSceneNode()
                ->createChildSceneNode(Ogre::Vector3(float(i % 25), float(i / 25), float(i % 3) * 0.1f))
                ->attachObject(entity);
        }
        view = std::make_shared<CView3DResourcer>(nullptr);
        view->setupViewContextAndProject(project->getViewContext(MODEL_VIEW), project.get());
        camera = view->getViewCamera();
        if (!camera)
            return;
        camera->getParentSceneNode()->setPosition(12, -8, 12);
        camera->getParentSceneNode()->lookAt(Ogre::Vector3(12, 10, 0), Ogre::Node::TS_WORLD);
        texture = view->createRenderTexture(CXSize(1280, 720), 0, false);
        target = texture ? texture->getBuffer()->getRenderTarget() : nullptr;
    }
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
    Ogre::RenderTarget* target = nullptr;
};

Scene& scene() {
    static Scene instance;
    return instance;
}

void BM_DrawSceneToTarget(benchmark::State& state) {
    Scene& s = scene();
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
        CXOgreLockGuard lock;
        s.target->update(false);
    }
}
BENCHMARK(BM_BareRenderTargetUpdate)->Unit(benchmark::kMillisecond);

// 100 rays over the view.
template <typename Pick> void pickGrid(Scene& s, Pick pick) {
    for (int i = 0; i < 100; ++i)
        pick(s.camera->getCameraToViewportRay(0.05f + 0.09f * float(i % 10), 0.05f + 0.09f * float(i / 10)));
}

void BM_PickMovableObject100(benchmark::State& state) {
    Scene& s = scene();
    if (!s.target)
        return state.SkipWithError("no scene");
    CPickHelper* picker = s.project->getPickHelper();
    for (auto _ : state)
        pickGrid(s, [&](const Ogre::Ray& ray) {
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
    Ogre::RaySceneQuery* query = manager->createRayQuery(Ogre::Ray());
    query->setSortByDistance(true);
    for (auto _ : state)
        pickGrid(s, [&](const Ogre::Ray& ray) {
            query->setRay(ray);
            benchmark::DoNotOptimize(query->execute().size());
        });
    manager->destroyQuery(query);
}
BENCHMARK(BM_BoxOnlyRayQuery100)->Unit(benchmark::kMillisecond);

// The panorama's camera over the plates, its faces and a 1024 x 1024 target for the bare updates.
struct Panorama {
    explicit Panorama(Scene& s) : walkman(s.project.get(), true) {
        walkman.setCamera(Ogre::Vector3(12, 10, 3), Ogre::Quaternion::IDENTITY, AdditionalCameraParameters(), false);
        CXOgreLockGuard lock;
        // Anti-aliased as the renderer's own texture is.
        const CSettings* settings = CSettings::getSingleton();
        samples = settings ? unsigned(std::max(0, settings->getFSAASamples())) : 0u;
        faceTexture = Ogre::TextureManager::getSingleton().createManual(
            "benchFace", "Content", Ogre::TEX_TYPE_2D, kFace, kFace, 1, 0, Ogre::PF_BYTE_BGR, Ogre::TU_RENDERTARGET,
            nullptr, false, samples);
        target = faceTexture->getBuffer()->getRenderTarget();
        target->addViewport(s.camera);
        target->setAutoUpdated(false);
        faces.resize(size_t(kFace) * kFace * 3);
    }
    static constexpr unsigned kFace = 1024;
    ~Panorama() {
        target->removeAllViewports();
        Ogre::TextureManager::getSingleton().remove(faceTexture);
    }
    unsigned samples = 0;
    CWalkman walkman;
    Ogre::TexturePtr faceTexture;
    Ogre::RenderTarget* target = nullptr;
    std::vector<unsigned char> faces;
};

Panorama& panorama() {
    static Panorama instance(scene());
    return instance;
}

// The six turns of the cube faces, from the camera's level heading.
template <typename Render> void sixFaces(Ogre::SceneNode* node, Render render) {
    const Ogre::Quaternion base = node->getOrientation();
    for (int i = 0; i < 6; ++i) {
        node->setOrientation(base);
        if (i < 4)
            node->yaw(Ogre::Radian(-1.5707964f * float(i)));
        else
            node->pitch(Ogre::Radian(i == 4 ? 1.5707964f : -1.5707964f));
        render();
    }
    node->setOrientation(base);
}

void BM_PanoramaFaceRenders(benchmark::State& state) {
    Scene& s = scene();
    if (!s.target)
        return state.SkipWithError("no scene");
    Panorama& p = panorama();
    Ogre::SceneNode* node = p.walkman.getWalkmanCamera()->getParentSceneNode();
    state.counters["samples"] = p.samples;
    for (auto _ : state)
        sixFaces(node, [&] {
            const Ogre::PixelBox box(Panorama::kFace, Panorama::kFace, 1, Ogre::PF_BYTE_BGR, p.faces.data());
            benchmark::DoNotOptimize(p.walkman.createRawPixelsScreenshot(box, 1.5707964f, 1.0f, 0x10, EWF_None, nullptr));
        });
}
BENCHMARK(BM_PanoramaFaceRenders)->Unit(benchmark::kMillisecond);

// The view's camera standing in the storey with the square 90-degree view of a cube face; where
// it stood and how it was turned come back at the end.
struct FaceCamera {
    explicit FaceCamera(Ogre::Camera* camera)
        : node(camera->getParentSceneNode()), position(node->getPosition()), orientation(node->getOrientation()) {
        node->setPosition(12, 10, 3);
        camera->setFOVy(Ogre::Radian(1.5707964f));
        camera->setAspectRatio(1.0f);
    }
    ~FaceCamera() {
        node->setPosition(position);
        node->setOrientation(orientation);
    }
    Ogre::SceneNode* node;
    const Ogre::Vector3 position;
    const Ogre::Quaternion orientation;
};

void BM_SixBareFaceUpdates(benchmark::State& state) {
    Scene& s = scene();
    if (!s.target)
        return state.SkipWithError("no scene");
    Panorama& p = panorama();
    if (!p.target)
        return state.SkipWithError("no face target");
    // The view's camera on the bare target, turned like the faces.
    FaceCamera face(s.camera);
    Ogre::SceneNode* node = face.node;
    for (auto _ : state) {
        CXOgreLockGuard lock;
        sixFaces(node, [&] { p.target->update(false); });
    }
}
BENCHMARK(BM_SixBareFaceUpdates)->Unit(benchmark::kMillisecond);

// The same with what a face render cannot do without: waiting for the GPU and reading the face back.
void BM_SixBareFaceUpdatesFinishedAndRead(benchmark::State& state) {
    Scene& s = scene();
    if (!s.target)
        return state.SkipWithError("no scene");
    Panorama& p = panorama();
    FaceCamera face(s.camera);
    Ogre::SceneNode* node = face.node;
    const Ogre::PixelBox box(Panorama::kFace, Panorama::kFace, 1, Ogre::PF_BYTE_BGR, p.faces.data());
    for (auto _ : state) {
        CXOgreLockGuard lock;
        sixFaces(node, [&] {
            p.target->update(true);
            glFinish();
            p.target->copyContentsToMemory(Ogre::Box(0, 0, Panorama::kFace, Panorama::kFace), box);
        });
    }
}
BENCHMARK(BM_SixBareFaceUpdatesFinishedAndRead)->Unit(benchmark::kMillisecond);

void BM_PanoramaRemap4096(benchmark::State& state) {
    Scene& s = scene();
    if (!s.target)
        return state.SkipWithError("no scene");
    Panorama& p = panorama();
    EnvRemap remap;
    remap.SetSrcType(EnvRemap::ERT_Cube);
    for (int face = 0; face < 6; ++face)
        remap.InitCubeSideSrcByRGBA_Buf(EnvRemap::CubSides(face), p.faces.data(), p.faces.size(), int(Panorama::kFace), 3);
    std::vector<unsigned char> out(size_t(4096) * 2048 * 3);
    EnvRemap::image target{out.data(), 2048, 4096, 3, 8, 1};
    for (auto _ : state)
        benchmark::DoNotOptimize(remap.DoRemap(EnvRemap::ERT_Rect, 2048, &target, nullptr));
}
BENCHMARK(BM_PanoramaRemap4096)->Unit(benchmark::kMillisecond);

void BM_Panorama4096Whole(benchmark::State& state) {
    Scene& s = scene();
    if (!s.target)
        return state.SkipWithError("no scene");
    Panorama& p = panorama();
    std::vector<unsigned char> pixels, faces;
    EnvRemap remap;
    for (auto _ : state)
        benchmark::DoNotOptimize(p.walkman.createRawPixelsScreenshot360(pixels, faces, remap, Ogre::PF_BYTE_BGR, 4096,
                                                                        2048, 0x10, EWF_None, nullptr, false));
}
BENCHMARK(BM_Panorama4096Whole)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
