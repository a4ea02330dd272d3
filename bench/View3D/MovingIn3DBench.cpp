// Dragging in the 3D view at 1280 x 720: one move step of 200 selected chairs (plane coordinates,
// placements, dimension binding, refresh) next to the operation's placement change alone; and one
// step of a window carried along its wall, with the ray to the host under it and the host search.
// Run under an X server (xvfb-run); the folders are temporary.
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CInputHandlerView3DMovingPanelSelection.h"
#include "Core/View3D/CInputHandlerView3DMovingSelection.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Core/Walls/COpening.h"

#include "bench/BenchHome.h"
#include "bench/BenchStorey.h"

#include <benchmark/benchmark.h>

#include <Ogre.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zelkcore;

// Built before main, while the Scene in scene() is a function static finished later, so on exit
// the Scene is torn down first and this object outlives it.
const quillobench::BenchHome benchHome;

// Only the position differs between events; device, pointer id and primary flag stay the same, so
// successive calls read as one mouse moving.
CPointerEventArgs mouseAt(const CXPoint& position) {
    CPointerEventArgs args;
    args.device = EPD_Mouse;
    args.pointerId = 1;
    args.primary = true;
    args.position = position;
    return args;
}

// The constructor may stop early and leave the later members empty. chairMover() and windowMover()
// then return null, which the benchmarks turn into a skip, and the destructor tests what it
// dereferences.
struct Scene {
    Scene() {
        globals = std::make_unique<CGlobals>();
        if (!globals->init(false))
            return;
        storey = std::make_unique<quillobench::BenchStorey>();
        CBuildingStorey* level = storey->storey;
        // A room front: two walls side by side, the first with a window in it.
        wall = storey->addWall({0, 20}, {30, 20}, 0.2f);
        // In line with the first wall but 0.6 beyond its end and 0.3 thick instead of 0.2, so the
        // two walls stay separate hosts.
        storey->addWall({30.6f, 20}, {60, 20}, 0.3f);
        window = COpening::createEmptyOpening(level, 1.0f, Ogre::Vector3(10, 20, 1), 0.2f);
        if (window) {
            // A 1 by 1.2 outline from its origin, as the elevation tools leave it.
            std::shared_ptr<CXBezierPath> shape = window->getShape(ELEVATION_VIEW);
            // The new outline is appended, so any points already in the path have to go first or
            // they would remain part of it.
            shape->removeAllPoints();
            shape->appendBezierPathWithRect(CXRect(0.0f, 0.0f, 1.0f, 1.2f));
            window->updateRepresentation(PLAN_VIEW);
            window->invalidateModel();
            level->addProduct(window.get());
            wall->setPanelLinked(window.get(), true);
        }
        // Held to the end of the constructor, so it covers the mesh, the chairs, the scene graph
        // update and the camera.
        CXOgreLockGuard lock;
        // A 0.5 by 0.5 plate at height 0.45, of 4 x 4 segments, which makes 32 triangles per
        // chair.
        mesh = Ogre::MeshManager::getSingleton().createPlane(
            "benchChair", "Content", Ogre::Plane(Ogre::Vector3::UNIT_Z, 0.45f), 0.5f, 0.5f, 4, 4, true, 1, 1, 1,
            Ogre::Vector3::UNIT_Y, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
            Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
        for (int i = 0; i < 200; ++i) {
            CObjPointer<CFurniture> chair =
                CFurniture::createImpl(level, "benchChair", mesh, CPlacement(), "shared_square.svg", 1.0f, false);
            if (!chair)
                continue;
            // Twenty chairs to a row, the integer division giving the row: i = 0 stands at (1, 2)
            // and i = 199 at (23.8, 12.8). All stay short of the walls at y = 20, and the 1.2
            // spacing keeps the 0.5 plates apart.
            const Ogre::Vector3 at(1.0f + 1.2f * float(i % 20), 2.0f + 1.2f * float(i / 20), 0.0f);
            chair->setPlacementData(CPlacement(at, Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
            level->insertProduct(chair.get(), nullptr);
            chairs.push_back(chair);
        }
        CProject& project = storey->project;
        project.updateInvalid3DRepresentations();
        project.updateSceneGraph();
        view = std::make_shared<CView3DResourcer>(nullptr);
        project.getUIController()->setView3DResourcer(view);
        if (Ogre::Camera* camera = view->getViewCamera()) {
            camera->setAspectRatio(1280.0f / 720.0f);
            // The position comes before lookAt, which works out the turn from where the node
            // stands at that moment.
            camera->getParentSceneNode()->setPosition(12.0f, -6.0f, 8.0f);
            camera->getParentSceneNode()->lookAt(Ogre::Vector3(12, 8, 0), Ogre::Node::TS_WORLD);
        }
    }
    // Users go before what they use: the movers were given a raw pointer to the view, the
    // project's UI controller lets go of the view before it is released, and the products go
    // before their storey. The globals are destroyed last.
    ~Scene() {
        mover.reset();
        panelMover.reset();
        if (storey)
            storey->project.getUIController()->setView3DResourcer(nullptr);
        view.reset();
        chairs.clear();
        window.reset();
        wall.reset();
        storey.reset();
        {
            CXOgreLockGuard lock;
            mesh.reset();
        }
        if (globals)
            globals->destroy();
    }

    // The chairs all selected and the first one dragged: the operation stays open for the run.
    CInputHandlerView3DMovingSelection* chairMover() {
        // The benchmark library may call a benchmark function several times while it looks for an
        // iteration count, so an open drag is handed back instead of being started again.
        if (mover || !view || chairs.empty())
            return mover.get();
        CSelection* selection = storey->project.getSelection();
        selection->deselectAll();
        for (const CObjPointer<CFurniture>& chair : chairs)
            selection->selectProduct(CObjPointer<CProduct>(chair.get()));
        mover = std::make_unique<CInputHandlerView3DMovingSelection>(view.get(), CObjPointer<CProduct>(chairs[0].get()));
        // This first move brings the handler to ES_Moving, and its position is the left end of the
        // benchmark's back-and-forth steps.
        mover->pointerMoved(mouseAt(CXPoint(0.5f, 0.4f)));
        return mover->getState() == CInputHandlerView3DMovingSelection::ES_Moving ? mover.get() : nullptr;
    }
    CInputHandlerView3DMovingPanelSelection* windowMover() {
        if (panelMover || !view || !window)
            return panelMover.get();
        // The chair drag is committed before its selection is replaced by the window. The window
        // benchmark is registered last, so the chair benchmarks have already run by then.
        if (mover) {
            mover->commitEditing();
            mover.reset();
        }
        CSelection* selection = storey->project.getSelection();
        selection->deselectAll();
        selection->selectProduct(CObjPointer<CProduct>(window.get()));
        panelMover =
            std::make_unique<CInputHandlerView3DMovingPanelSelection>(view.get(), CObjPointer<CProduct>(window.get()));
        panelMover->pointerMoved(mouseAt(CXPoint(0.3f, 0.6f)));
        return panelMover->getState() == CInputHandlerView3DMovingPanelSelection::ES_Moving ? panelMover.get()
                                                                                              : nullptr;
    }

    std::unique_ptr<CGlobals> globals;
    std::unique_ptr<quillobench::BenchStorey> storey;
    Ogre::MeshPtr mesh;
    std::vector<CObjPointer<CFurniture>> chairs;
    CObjPointer<CWall> wall;
    CObjPointer<COpening> window;
    std::shared_ptr<CView3DResourcer> view;
    // Empty until chairMover() first opens the drag, and again once windowMover() has ended it.
    std::unique_ptr<CInputHandlerView3DMovingSelection> mover;
    std::unique_ptr<CInputHandlerView3DMovingPanelSelection> panelMover;
};

// Built on first use and shared by the three benchmarks; each reaches it before its timed loop, so
// the setup is not measured.
Scene& scene() {
    static Scene s;
    return s;
}

void BM_DragStepOf200Chairs(benchmark::State& state) {
    CInputHandlerView3DMovingSelection* mover = scene().chairMover();
    if (!mover) {
        state.SkipWithError("no drag");
        return;
    }
    // One step first shows that the chairs follow the pointer.
    const Ogre::Vector3 start = scene().chairs[0]->getLocation();
    mover->pointerMoved(mouseAt(CXPoint(0.52f, 0.4f)));
    state.counters["firstChairStepX"] = scene().chairs[0]->getLocation().x - start.x;
    // Back to the starting position, so that the first timed step, to 0.52, is a real move.
    mover->pointerMoved(mouseAt(CXPoint(0.5f, 0.4f)));
    bool right = false;
    for (auto _ : state) {
        // Going to and fro gives each iteration a changed position without carrying the chairs
        // ever further away.
        right = !right;
        mover->pointerMoved(mouseAt(CXPoint(right ? 0.52f : 0.5f, 0.4f)));
    }
}
BENCHMARK(BM_DragStepOf200Chairs)->Unit(benchmark::kMillisecond);

void BM_PlacementChangeAlone(benchmark::State& state) {
    // The drag has to be open before the view's operation data is used; the mover itself is not
    // needed, since no pointer event is handled here.
    if (!scene().chairMover()) {
        state.SkipWithError("no drag");
        return;
    }
    COperationData* data = scene().view->operationData();
    bool right = false;
    for (auto _ : state) {
        right = !right;
        Ogre::Matrix4 move = Ogre::Matrix4::IDENTITY;
        move.setTrans(Ogre::Vector3(right ? 0.3f : 0.0f, 0.0f, 0.0f));
        data->changePlacementForOperatedProducts(move, move, MODEL_VIEW);
    }
}
BENCHMARK(BM_PlacementChangeAlone)->Unit(benchmark::kMillisecond);

void BM_WindowStepAlongItsWall(benchmark::State& state) {
    CInputHandlerView3DMovingPanelSelection* mover = scene().windowMover();
    if (!mover) {
        state.SkipWithError("no window drag");
        return;
    }
    bool right = false;
    for (auto _ : state) {
        right = !right;
        // Calls the panel move directly instead of sending a pointer event, with equal steps in
        // opposite directions.
        benchmark::DoNotOptimize(mover->movePanel(CXPoint(right ? 0.05f : -0.05f, 0.0f)));
    }
    // Read after the loop, outside the timing: the number of hosts the window has after its last
    // step.
    state.counters["hosts"] = double(scene().window->getPanelHosts().size());
}
BENCHMARK(BM_WindowStepAlongItsWall)->Unit(benchmark::kMillisecond);

} // namespace
