// Aligning the left edges of 500 selected chairs through the plan's command, with its undo and
// redo, next to the chairs' own moves by the same displacements; and one pointer move of the
// camera path tool while the new last node of a 1,000-node path follows the pointer.
#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentItemBezierPath.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Tools2D/CInputHandlerView2DCreateMovieTrack.h"
#include "Core/View2D/CView2DPlanResourcer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace zelkcore;

namespace {

constexpr int kChairs = 500;
constexpr int kNodes = 1000;

class UnitBoxItem : public CRepresentItem3D {
public:
    Ogre::AxisAlignedBox get3DBounds() const override { return Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 1); }
};

class SquareSymbol : public CRepresentItemBezierPath {
public:
    // Matches the 1 by 1 square that ScatteredChairs sets as the shape; change both together, or
    // bounds and drawing disagree.
    CXRect get2DBounds() const override { return CXRect(0, 0, 1, 1); }
};

class BenchController : public UIController {
public:
    explicit BenchController(CXRunLoop& loop) : m_stack(loop) {}
    void destroyOgreDependentResources() override {}
    CUndoManager* getUndoManager() const override { return &m_stack; }
    // Mutable because getUndoManager() is const yet hands out a pointer through which the stack is
    // changed.
    mutable CUndoStack m_stack;
};

struct PlanProject {
    PlanProject()
        : controller(new BenchController(loop)), project(new CProject(controller)),
          context(new CViewContext(PLAN_VIEW, 0.01f)), view(nullptr, project.get(), context.get()) {
        context->setInspectedProduct(project->getCurrentBuildingStorey());
        view.setVisibleRect(CXRect(-50, -50, 100, 100));
    }
    ~PlanProject() {
        // Runs in the destructor's body, so the open group is closed and the actions are dropped
        // while the project, the view and the loop still exist.
        controller->m_stack.closeImplicitGroup();
        controller->m_stack.removeAllActions();
    }
    // The declaration order matters: the controller's stack takes the loop, the project takes the
    // controller, and the view takes the project and the context. Destruction runs in reverse, so
    // the view goes before the context and the project, and the loop goes last.
    CXSimpleRunLoop loop;
    BenchController* controller;
    std::unique_ptr<CProject> project;
    CObjPointer<CViewContext> context;
    CView2DPlanResourcer view;
};

// Unit chairs with their plan symbols on a scattered grid, all selected.
struct ScatteredChairs : PlanProject {
    ScatteredChairs() {
        CBuildingStorey* ground = project->getCurrentBuildingStorey();
        for (int i = 0; i < kChairs; ++i) {
            CObjPointer<CFurniture> chair(new CFurniture(ground, true));
            chair->createRepresentation(MODEL_VIEW, 1.0f)->insertItemAt(CObjPointer<CRepresentItem>(new UnitBoxItem), 0);
            auto square = std::make_shared<CXBezierPath>();
            square->appendBezierPathWithRect(CXRect(0, 0, 1, 1));
            CObjPointer<CRepresentItemBezierPath> item(new SquareSymbol);
            item->setShape(square);
            chair->createRepresentation(PLAN_VIEW, 1.0f)->insertItemAt(item, 0);
            chair->invalidate2DBoundBox();
            // Rows of 25, with an extra shift of 0 to 0.6 in x so that left edges differ within a
            // column too. Chair 32 is in column 7 of row 1: x = 10.5 + 0.4 = 10.9, y = 1.5.
            chair->moveTo(Ogre::Vector3(float(i % 25) * 1.5f + float(i % 7) * 0.1f, float(i / 25) * 1.5f, 0.0f), false);
            ground->addProduct(chair.get());
            project->getSelection()->selectProduct(chair.get());
            chairs.push_back(chair);
        }
        // Drops whatever the setup recorded, so that an undo in a benchmark reaches the alignment
        // and not the building of the scene.
        controller->m_stack.closeImplicitGroup();
        controller->m_stack.removeAllActions();
    }
    // Released before PlanProject's destructor runs, as members of the derived struct go first.
    std::vector<CObjPointer<CFurniture>> chairs;
};

void BM_AlignLeftEdgesUndoRedo(benchmark::State& state) {
    ScatteredChairs f;
    CUndoStack& stack = f.controller->m_stack;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.view.alignSelection(CView2DBaseResourcer::EAM_LeftEdges));
        // Ends the alignment's group before undo() is called, so that the undo meets a finished
        // step.
        stack.closeImplicitGroup();
        stack.undo();
        stack.redo();
        state.PauseTiming();
        // Scattered again for the next round.
        stack.undo();
        // After the untimed undo the alignment could still be redone; clearing it lets each round
        // start from an empty stack.
        stack.removeAllActions();
        state.ResumeTiming();
    }
    // Counts each chair once per round, although a round aligns, undoes and redoes;
    // BM_ChairsOwnMoveBy counts the same way, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * kChairs);
}

// The same displacements by the chairs' own moves, there and back and there again.
void BM_ChairsOwnMoveBy(benchmark::State& state) {
    ScatteredChairs f;
    std::vector<Ogre::Vector3> deltas;
    float left = 1e30f;
    for (const auto& chair : f.chairs)
        left = std::min(left, chair->get2DBound().origin.x);
    // Taken once, before anything moves, and after the pass that finds the smallest left edge.
    // With that edge at 0, a chair whose bound starts at 10.9 gets -10.9; the leftmost gets 0.
    for (const auto& chair : f.chairs)
        deltas.emplace_back(left - chair->get2DBound().origin.x, 0.0f, 0.0f);
    for (auto _ : state) {
        // The three timed passes stand for align, undo and redo.
        for (size_t i = 0; i < f.chairs.size(); ++i)
            f.chairs[i]->moveBy(deltas[i]);
        for (size_t i = 0; i < f.chairs.size(); ++i)
            f.chairs[i]->moveBy(-deltas[i]);
        for (size_t i = 0; i < f.chairs.size(); ++i)
            f.chairs[i]->moveBy(deltas[i]);
        state.PauseTiming();
        // Puts the chairs back outside the timing, since the fixed displacements only fit the
        // scattered positions.
        for (size_t i = 0; i < f.chairs.size(); ++i)
            f.chairs[i]->moveBy(-deltas[i]);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kChairs);
}

CPointerEventArgs mouse(CXPoint at, uint32_t kind) {
    CPointerEventArgs args;
    args.device = EPD_Mouse;
    args.primary = true;
    args.position = at;
    args.updateKind = kind;
    // Set on every event made here, the press and release as well as the moves.
    args.modifiers = EKM_Command;
    return args;
}

// A path of 1,000 nodes continued by the tool: its new last node follows the pointer.
void BM_MovieTrackPointerMove(benchmark::State& state) {
    PlanProject f;
    CSite* site = f.project->getSite();
    CObjPointer<CMovieTrack> track = CMovieTrack::createMovieTrack(site, Ogre::Vector3(0, 0, 1.65f), 0.0f);
    // Starts at 1 because node 0 comes with the new track. The nodes zigzag in rows of 50: node 57
    // lands at x = 7, y = 2 + 1 = 3.
    for (int i = 1; i < kNodes; ++i) {
        track->addNodeAfter(i - 1);
        track->setPosition(i, Ogre::Vector3(float(i % 50), float(i / 50) * 2.0f + float(i % 2), 1.65f));
    }
    // Called once after all the nodes are placed, not once per node.
    track->trajectoryChanged();
    site->addProduct(track.get());
    f.project->getSelection()->selectProduct(track.get());
    f.controller->m_stack.closeImplicitGroup();
    f.controller->m_stack.removeAllActions();
    CInputHandlerView2DCreateMovieTrack tool(&f.view, track, true);
    const CXPoint last = track->getPositionControlPoint(kNodes - 1);
    // The click on the last node is what makes the tool add another node and let it follow the
    // pointer; the check after the loop relies on this.
    tool.pointerPressed(mouse(last, CPointerEventArgs::UK_LeftPressed));
    tool.pointerReleased(mouse(last, CPointerEventArgs::UK_LeftReleased));
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        // Alternates between two x offsets so that no move repeats the position before it.
        benchmark::DoNotOptimize(
            tool.pointerMoved(mouse(CXPoint(last.x + (flip ? 3.0f : 4.0f), last.y + 5.0f), CPointerEventArgs::UK_None)));
    }
    // Without this check, a tool that ignored the moves would pass as a very fast one. The count
    // must be 1,001: the 1,000 nodes built above and the one added by the click.
    if (tool.getState() != CInputHandlerView2DCreateMovieTrack::ES_NodeFollows || track->getNodesCount() != kNodes + 1)
        state.SkipWithError("the new node does not follow the pointer");
    tool.commitEditing();
}

} // namespace

BENCHMARK(BM_AlignLeftEdgesUndoRedo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChairsOwnMoveBy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovieTrackPointerMove)->Unit(benchmark::kMillisecond);
