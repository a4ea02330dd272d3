// The elevation's paste and alignment: one document of 100 openings and 100 wall panels copied
// with its frame record from one wall's side and pasted onto another wall's side, next to reading
// the same document into products alone; aligning 500 openings and undoing it, next to moving the
// same openings by their own elevation move alone.
#include "bench/BenchStorey.h"
#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWallPanel.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace zelkcore;

// A controller with an undo stack that takes undo, for the alignment's undo.
class StackController : public UIController {
public:
    explicit StackController(CXRunLoop& loop) : m_stack(loop) {}
    void destroyOgreDependentResources() override {}
    CUndoManager* getUndoManager() const override { return &m_stack; }
    // Mutable because getUndoManager is const and still has to hand out a pointer through which
    // the stack can be changed.
    mutable CUndoStack m_stack;
};

// Two parallel walls in one project, with all products on wall A and an elevation view that show()
// turns to a wall's side. The member initialisers run in the order of declaration and build on one
// another: the loop feeds the controller, the controller the project, and the project the storey,
// the context and the view. Reordering the fields would use members before they are made.
struct TwoWalls {
    CXSimpleRunLoop loop;
    StackController* controller = new StackController(loop);
    CProject project{controller};
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CViewContext* context = project.getViewContext(ELEVATION_VIEW);
    std::shared_ptr<CView2DPanelHostResourcer> view = std::make_shared<CView2DPanelHostResourcer>(&project, context);
    CObjPointer<CWall> a, b;
    // The products linked to wall A, in the order they were made; selections and the plain move
    // work from this list.
    std::vector<CObjPointer<CProduct>> onA;

    // The wall starts at `from`, joins the storey, and only then has its control 2 moved to `to`,
    // which gives it its length.
    CObjPointer<CWall> addWall(CXPoint from, CXPoint to, float thickness) {
        CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(from.x, from.y, 0), 2.5f, thickness);
        storey->addProduct(wall.get());
        wall->moveXYControlTo(2, to, false);
        return wall;
    }
    // Turns the view to one side of a wall. The view mode is worked out from the same host and
    // side, so the two must change together, and the forced update then rebuilds the view's boxes
    // for the new side.
    void show(CWall* host, int side) {
        view->setPanelHost(host, side, -1);
        context->setViewMode(int16_t(CView2DPanelHostResourcer::determineElevationViewMode(host, side)));
        project.forceUpdateAllViewBoxes({view.get()});
    }
    void link(CPanel* panel, float width, float height) {
        std::shared_ptr<CXBezierPath> shape = panel->getShape(ELEVATION_VIEW);
        // The rectangle is appended to the path, so the points it already has must go first or the
        // old outline would stay beside the new one.
        shape->removeAllPoints();
        shape->appendBezierPathWithRect(CXRect(0, 0, width, height));
        storey->addProduct(panel);
        a->setPanelLinked(panel, true);
        onA.emplace_back(panel);
    }

    // `openings` openings and `panels` wall panels along wall A (long enough for them), side 1 shown.
    TwoWalls(int openings, int panels) {
        // Each product takes 1.2 along the wall and 2.0 is left over. With 200 products the wall
        // is 242 long and the last one stands at x = 1 + 199 * 1.2 = 239.8.
        const float length = float(openings + panels) * 1.2f + 2.0f;
        a = addWall({0, 0}, {length, 0}, 0.2f);
        b = addWall({0, 5}, {length, 5}, 0.3f);
        controller->setView2DPanelHostResourcer(view);
        show(a.get(), 1);
        for (int i = 0; i < openings + panels; ++i) {
            // Sills alternate between 1.0 for even and 0.8 for odd products, so the bottom edges
            // do not line up and the alignment has something to move.
            const float x = 1.0f + float(i) * 1.2f, sill = i % 2 ? 0.8f : 1.0f;
            if (i < openings) {
                CObjPointer<COpening> opening =
                    COpening::createEmptyOpening(storey, 1.0f, Ogre::Vector3(x, 0.0f, sill), 0.2f);
                link(opening.get(), 0.8f, 1.2f);
            } else {
                // Openings stand on the wall's line y = 0, the panels at y = -0.1, which is half
                // of wall A's thickness of 0.2 away from it.
                CObjPointer<CWallPanel> panel =
                    CWallPanel::createEmptyWallPanel(storey, 1.0f, Ogre::Vector3(x, -0.1f, sill), 0.0f);
                link(panel.get(), 0.8f, 1.0f);
            }
        }
        // The products were added after show() built the boxes, so the view is brought up to date
        // once more before anything is measured.
        project.forceUpdateAllViewBoxes({view.get()});
    }
    // This body runs before any member is destroyed, so the undo actions are dropped while the
    // project, the walls and the view still exist. The controller is also made to let go of the
    // view it was given in the constructor.
    ~TwoWalls() {
        controller->m_stack.closeImplicitGroup();
        controller->m_stack.removeAllActions();
        controller->setView2DPanelHostResourcer(nullptr);
    }
    void selectAllOnA() {
        project.getSelection()->deselectAll();
        for (const auto& product : onA)
            project.getSelection()->selectProduct(product);
    }
};

// Document and record are both taken while the view shows side 1 of wall A; only then does it turn
// to side 0 of wall B, where each pass pastes.
void BM_Paste200WithRecordOntoAnotherWallsSide(benchmark::State& state) {
    TwoWalls w(100, 100);
    w.selectAllOnA();
    const std::shared_ptr<CXData> document = w.view->createDocumentDataForSelectedProducts(nullptr, 0);
    const std::shared_ptr<CXData> record = w.view->currentCopyPasteServiceInfo().toData();
    w.show(w.b.get(), 0);
    CCommands* internal = w.project.getCommands(false);
    for (auto _ : state) {
        w.view->pasteObjects({document}, record, CXPoint(-60.0f, 1.5f), false, false);
        // The clean-up is not timed. It takes the pasted products from the selection, deletes them
        // and empties the undo stack, so that wall B and the stack do not grow from pass to pass.
        state.PauseTiming();
        std::vector<CObjPointer<CProduct>> pasted;
        w.project.getSelection()->getSortedSelectedProducts(pasted);
        state.counters["pasted"] = double(pasted.size());
        internal->deleteProducts(pasted);
        w.controller->m_stack.closeImplicitGroup();
        w.controller->m_stack.removeAllActions();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Paste200WithRecordOntoAnotherWallsSide)->Unit(benchmark::kMillisecond);

// Reads the document with no view, host wall or frame record involved. The products are held only
// by `made`, which is destroyed at the end of each pass, so letting go of them is part of the
// measured time.
void BM_MakeNewObjectsOfTheSameDocument(benchmark::State& state) {
    TwoWalls w(100, 100);
    w.selectAllOnA();
    const std::shared_ptr<CXData> document = w.view->createDocumentDataForSelectedProducts(nullptr, 0);
    CCommands* internal = w.project.getCommands(false);
    const CObjPointer<CSpatialStructure> structure(w.storey);
    for (auto _ : state) {
        std::vector<CObjPointer<CProduct>> made;
        internal->makeNewObjects(structure, document, made);
        benchmark::DoNotOptimize(made.size());
    }
}
BENCHMARK(BM_MakeNewObjectsOfTheSameDocument)->Unit(benchmark::kMillisecond);

// The undo belongs to the measured time and is also what makes the passes alike: it puts the sills
// back to 0.8 and 1.0, without which later passes would align openings that are already aligned.
void BM_Align500OpeningsAndUndo(benchmark::State& state) {
    TwoWalls w(500, 0);
    w.selectAllOnA();
    for (auto _ : state) {
        w.view->alignSelection(CView2DBaseResourcer::EAM_BottomEdges);
        // The alignment's implicit group is closed first, so that undo() meets a finished group.
        w.controller->m_stack.closeImplicitGroup();
        w.controller->m_stack.undo();
    }
}
BENCHMARK(BM_Align500OpeningsAndUndo)->Unit(benchmark::kMillisecond);

// The same 500 openings moved without the alignment or an undo. The direction flips on each pass,
// first down by 0.2 and then up by 0.2, so the openings swing between two heights and do not drift
// off the wall however many passes run.
void BM_Move500OpeningsByTheirElevationMove(benchmark::State& state) {
    TwoWalls w(500, 0);
    COperationData* data = w.controller->getOperationData();
    bool up = false;
    for (auto _ : state) {
        // Beginning and ending the operation are timed with the moves, and the loop takes its
        // products from the operation data, not from onA.
        data->beginOperation(w.onA, EOper_PlanMove, 0, false, CObjPointer<CSpatialStructure>());
        for (const auto& product : data->getOperatedProducts())
            product->moveXYByInElevationView(CXPoint(0.0f, up ? 0.2f : -0.2f), w.view.get());
        data->endOperation();
        up = !up;
    }
}
BENCHMARK(BM_Move500OpeningsByTheirElevationMove)->Unit(benchmark::kMillisecond);

} // namespace
