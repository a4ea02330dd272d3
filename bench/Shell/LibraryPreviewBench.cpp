// One step of the library preview popover's orbit at 256 x 256: the camera turned, the scene
// rendered off screen and painted with the logo, next to a bare off-screen render of the same scene
// from the same camera. Needs an X server (the engine and the toolkit).
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Core/View3D/CWalkman.h"
#include "UI/Qt/Library/ILibrary3DPreview.h"
#include "UI/Qt/Library/ILibraryPreviewProject.h"
#include "bench/BenchMain.h"
#include "bench/BenchWindow.h"

#include <Ogre.h>
#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace zelkcore;

// Turns the camera around one piece of furniture and times two ways to a 256 x 256 picture:
// repainting the preview widget, and letting a CWalkman render the raw pixels. Both measurements
// share the engine, but each builds its own Scene and takes it down again, because the mesh is
// registered under a fixed name. Both turn the camera through the preview's controller by the same
// step, so they draw the same sequence of views.
struct Environment : quillobench::BenchEngine {
    Environment() : BenchEngine("quillo-preview-bench", "LibraryPreviewBench") {}
};

Environment& environment() {
    return quillobench::sharedFixture<Environment>();
}

// A chair-sized cylinder of `sides` faces, capped.
Ogre::MeshPtr makeCylinder(const std::string& name, int sides) {
    // Taken first and so released last, after the manual object has been destroyed.
    CXOgreLockGuard lock;
    Ogre::ManualObject manual("benchCylinder");
    manual.begin("BaseWhite", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    // Runs to sides inclusive, so the first and last pairs of vertices share a place and the faces
    // need no wrap-around. 2,000 sides give 4,002 vertices.
    for (int i = 0; i <= sides; ++i) {
        const float a = 2.0f * Ogre::Math::PI * float(i) / float(sides);
        manual.position(0.4f * std::cos(a), 0.4f * std::sin(a), 0.0f);
        // ManualObject begins a new vertex with position(), so the normal must follow the position
        // it belongs to.
        manual.normal(std::cos(a), std::sin(a), 0.0f);
        manual.position(0.4f * std::cos(a), 0.4f * std::sin(a), 0.9f);
        manual.normal(std::cos(a), std::sin(a), 0.0f);
    }
    for (int i = 0; i < sides; ++i) {
        // Vertex 2i is at the bottom and 2i + 1 above it. Face 1 starts at v = 2 and becomes the
        // triangles (2, 4, 3) and (3, 4, 5).
        const auto v = Ogre::uint32(2 * i);
        manual.triangle(v, v + 2, v + 1);
        manual.triangle(v + 1, v + 2, v + 3);
    }
    manual.end();
    return manual.convertToMesh(name, "General");
}

struct Scene {
    Scene() {
        mesh = makeCylinder("libraryPreviewBench.mesh", 2000);
        window = std::make_unique<QWidget>();
        // The window is the parent and deletes the preview, which is why this pointer is a plain
        // one.
        preview = new quillo::ILibrary3DPreview(window.get());
        preview->resize(256, 256);
        window->resize(256, 256);
        window->show();
        QApplication::processEvents();
        CObjPointer<CProject> project = quillo::ILibraryPreviewProject::create(true);
        CSpatialStructure* structure = project->getCurrentSpatialStructurePtr(MODEL_VIEW);
        // The mesh made above is handed over together with its name, so it has to exist before the
        // furniture does.
        chair = CFurniture::createImpl(structure, "libraryPreviewBench.mesh", mesh, CPlacement(), "chair.svg", 1.0f,
                                       false);
        structure->insertProduct(chair.get(), nullptr);
        controller = preview->setPreview(project.get(), 4, true);
        // Without a controller the scene stays unfinished; both measurements test for that and
        // skip.
        if (controller) {
            controller->setPreviewSceneBoxAndCameraPosDir(CObjPointer<CProduct>(chair.get()), EPA_FrontSideAndAbove);
            controller->resetPreviewCamera();
        }
        QApplication::processEvents();
    }
    ~Scene() {
        // The furniture and the window with its preview let go of the mesh first. Then the mesh is
        // removed from the manager under the lock, which frees the name for the next Scene.
        chair = CObjPointer<CFurniture>();
        window.reset();
        CXOgreLockGuard lock;
        mesh.reset();
        Ogre::MeshManager::getSingleton().remove("libraryPreviewBench.mesh", "General");
    }
    Ogre::MeshPtr mesh;
    std::unique_ptr<QWidget> window;
    quillo::ILibrary3DPreview* preview = nullptr;
    CView3DResourcer* controller = nullptr;
    CObjPointer<CFurniture> chair;
};

void BM_PopoverOrbitStep(benchmark::State& state) {
    if (!environment().started) {
        state.SkipWithError("the engine did not start");
        return;
    }
    Scene scene;
    if (!scene.controller) {
        state.SkipWithError("no preview controller");
        return;
    }
    // Setting up the scene may already have rendered, so only the difference counts.
    const int before = scene.preview->getRenderCount();
    for (auto _ : state) {
        scene.controller->previewCameraRotateAroundCenter(quillo::ILibrary3DPreview::kOrbitStep);
        scene.preview->repaint();
    }
    // Each step must render exactly once: from a count of 2, 100 iterations have to end at 102.
    // Otherwise the time would include steps that painted an old picture.
    if (scene.preview->getRenderCount() - before != int(state.iterations()))
        state.SkipWithError("a step did not render");
}

void BM_BareWalkmanRender(benchmark::State& state) {
    if (!environment().started) {
        state.SkipWithError("the engine did not start");
        return;
    }
    Scene scene;
    if (!scene.controller) {
        state.SkipWithError("no preview controller");
        return;
    }
    CWalkman walkman(scene.preview->getProject(), false);
    Ogre::Camera* source = scene.controller->getViewCamera();
    Ogre::SceneNode* node = walkman.getWalkmanCamera()->getParentSceneNode();
    // Declared outside the loop so that its memory can be kept from one step to the next.
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        scene.controller->previewCameraRotateAroundCenter(quillo::ILibrary3DPreview::kOrbitStep);
        // The derived values are in world space and include the parent nodes' transforms. They are
        // copied in each step because the source camera has just moved.
        node->setPosition(source->getDerivedPosition());
        node->setOrientation(source->getDerivedOrientation());
        if (!walkman.createRawPixelsScreenshot(pixels, Ogre::PF_BYTE_BGRA, 256, 256, source->getFOVy().valueRadians(),
                                               4, EWF_None, nullptr)) {
            state.SkipWithError("the render failed");
            // SkipWithError() does not leave the loop by itself.
            break;
        }
    }
}

BENCHMARK(BM_PopoverOrbitStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWalkmanRender)->Unit(benchmark::kMillisecond);

} // namespace

QUILLO_BENCHMARK_MAIN();
