// The inspector's group edit of the width over a large selection, with its undo and redo, next to
// the products' own setters doing the same change without commands; and the furniture pane's
// summary of that selection, gathered anew as after every refresh.
#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace zelkcore;

namespace {

// Also the factor of the items processed, so the reported rate is in products: 10 rounds of one
// edit count as 20,000 items.
constexpr int kProducts = 2000;

// A model item of a unit box, so that the furniture has sizes to change.
class UnitBoxItem : public CRepresentItem3D {
public:
    Ogre::AxisAlignedBox get3DBounds() const override { return Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 1); }
};

// Gives the project a real undo stack. The stack is mutable because the const getUndoManager hands
// out a pointer through which it is changed.
class BenchController : public UIController {
public:
    explicit BenchController(CXRunLoop& loop) : m_stack(loop) {}
    void destroyOgreDependentResources() override {}
    CUndoManager* getUndoManager() const override { return &m_stack; }
    mutable CUndoStack m_stack;
};

// Members are made in the order they are declared: the loop before the controller whose stack
// takes it, the controller before the project that is given it. Keep that order when adding
// members.
struct SelectedFurniture {
    SelectedFurniture() : controller(new BenchController(loop)), project(new CProject(controller)) {
        CBuildingStorey* ground = project->getCurrentBuildingStorey();
        for (int i = 0; i < kProducts; ++i) {
            CObjPointer<CFurniture> furniture(new CFurniture(ground, true));
            furniture->createRepresentation(MODEL_VIEW, 1.0f)
                ->insertItemAt(CObjPointer<CRepresentItem>(new UnitBoxItem), 0);
            ground->addProduct(furniture.get());
            project->getSelection()->selectProduct(furniture.get());
            products.push_back(furniture);
        }
    }
    // Runs before any member is destroyed, so the recorded actions go while the products, the
    // project and the loop still exist. The open group is closed first, then everything is
    // removed.
    ~SelectedFurniture() {
        controller->m_stack.closeImplicitGroup();
        controller->m_stack.removeAllActions();
    }
    CXSimpleRunLoop loop;
    BenchController* controller;
    std::unique_ptr<CProject> project;
    std::vector<CObjPointer<CFurniture>> products;
};

void BM_GroupEditWidth(benchmark::State& state) {
    SelectedFurniture f;
    CCommands* commands = f.project->getCommands(true);
    float width = 1.0f;
    for (auto _ : state) {
        // Goes 1.0, 1.5, 1.0 and so on, so each round is a real change of width. The exact
        // comparison holds because width only ever takes these two assigned values.
        width = width == 1.0f ? 1.5f : 1.0f;
        benchmark::DoNotOptimize(commands->setValueForKeyForProducts(EMultiIdentification(ECI_Furniture), 85, width));
        // Closing the group is timed as part of the edit.
        f.controller->m_stack.closeImplicitGroup();
        state.PauseTiming();
        // Emptied outside the timing, so the stack does not grow from round to round and the
        // clearing is not counted as editing.
        f.controller->m_stack.removeAllActions();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kProducts);
}

// Makes one edit before the loop and then only steps back and forth over it.
void BM_GroupEditWidthUndoRedo(benchmark::State& state) {
    SelectedFurniture f;
    CCommands* commands = f.project->getCommands(true);
    commands->setValueForKeyForProducts(EMultiIdentification(ECI_Furniture), 85, 1.5f);
    f.controller->m_stack.closeImplicitGroup();
    f.controller->m_stack.undo();
    // Read between the undo and the redo, with the last product as the sample. If the width after
    // the redo is the same, the edit or its undo had no effect and the loop would time nothing.
    const float undone = f.products.back()->getWidth();
    f.controller->m_stack.redo();
    if (undone == f.products.back()->getWidth()) {
        state.SkipWithError("undo changed nothing");
        return;
    }
    // Each round ends with the edit applied, as it began, so the next undo has something to take
    // back.
    for (auto _ : state) {
        f.controller->m_stack.undo();
        f.controller->m_stack.redo();
    }
    // Each iteration changes every product twice.
    state.SetItemsProcessed(state.iterations() * kProducts * 2);
}

// The same two widths as in BM_GroupEditWidth, set without commands or undo; the difference
// between the two is the cost of the command path.
void BM_ProductsOwnSetWidth(benchmark::State& state) {
    SelectedFurniture f;
    float width = 1.0f;
    for (auto _ : state) {
        width = width == 1.0f ? 1.5f : 1.0f;
        for (auto& product : f.products)
            benchmark::DoNotOptimize(product->setWidth(width));
    }
    state.SetItemsProcessed(state.iterations() * kProducts);
}

void BM_FurnitureSummary(benchmark::State& state) {
    SelectedFurniture f;
    for (auto _ : state) {
        // Without this, a later round could be answered from the summary already gathered.
        f.controller->invalidateInspectorVisitors();
        benchmark::DoNotOptimize(
            f.controller->getInspectorCollector<CFurnitureCompatibleInfoCollectorVisitor>().m_width.getState());
    }
    state.SetItemsProcessed(state.iterations() * kProducts);
}

} // namespace

BENCHMARK(BM_FurnitureSummary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupEditWidth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupEditWidthUndoRedo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProductsOwnSetWidth)->Unit(benchmark::kMillisecond);
