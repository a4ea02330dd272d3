// Duplicating a thousand pieces of furniture next to writing their product document and reading
// it back alone; deleting two thousand products with five hundred dimensions bound to them next
// to removing them through the membership key alone. Runs headless.
#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Selection/EDeleteSelectionFlags.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMeasurementLimit.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializerClients.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace zelkcore;

namespace {

// Times four edits on a row of unit-box furniture: duplicating, a document round trip, deleting
// the selection, and removing products one by one by key. Each benchmark builds its own
// FurnitureRow before its loop. Where undoAll is called, it runs with the clock paused, rolls the
// edit back through the controller's undo stack and selects the furniture again, because
// duplicating and deleting both work on the selection.
class UnitBoxItem : public CRepresentItem3D {
public:
    Ogre::AxisAlignedBox get3DBounds() const override { return Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 1); }
};

class BenchController : public UIController {
public:
    explicit BenchController(CXRunLoop& loop) : m_stack(loop) {}
    void destroyOgreDependentResources() override {}
    CUndoManager* getUndoManager() const override { return &m_stack; }
    // Mutable because getUndoManager is const yet hands out a pointer through which the stack is
    // changed.
    mutable CUndoStack m_stack;
};

// A storey of furniture in a row, all selected, with dimensions between neighbours.
struct FurnitureRow {
    FurnitureRow(int count, int dimensions) : controller(new BenchController(loop)), project(new CProject(controller)) {
        ground = project->getCurrentBuildingStorey();
        for (int i = 0; i < count; ++i) {
            CObjPointer<CFurniture> furniture(new CFurniture(ground, true));
            furniture->createRepresentation(MODEL_VIEW, 1.0f)
                ->insertItemAt(CObjPointer<CRepresentItem>(new UnitBoxItem), 0);
            // Boxes are one unit wide and start 1.5 apart, which leaves a gap of 0.5 between
            // neighbours.
            furniture->moveTo(Ogre::Vector3(float(i) * 1.5f, 0.0f, 0.0f), false);
            ground->addProduct(furniture.get());
            project->getSelection()->selectProduct(furniture.get());
            products.emplace_back(furniture.get());
        }
        // Dimension i ties piece i to piece i + 1, so the second condition stops before running
        // past the last piece. With 2000 pieces and 500 dimensions, pieces 0 to 500 are bound and
        // the other 1499 are not.
        for (int i = 0; i < dimensions && i + 1 < count; ++i) {
            CObjPointer<CMeasurement> d =
                CMeasurement::createEmptyMeasurement(ground, CXPoint(float(i) * 1.5f, -1.0f), 0.01f, PLAN_VIEW);
            ground->insertProduct(d.get(), nullptr);
            d->getLimit(0)->setProductBinding(products[size_t(i)].get(), 0);
            d->getLimit(1)->setProductBinding(products[size_t(i) + 1].get(), 0);
        }
        // Holds the furniture only; the dimensions are neither selected nor listed in products.
        selected = products;
    }
    // Runs before the members are destroyed, so the stack lets go of its actions while the project
    // and the run loop still exist.
    ~FurnitureRow() {
        controller->m_stack.closeImplicitGroup();
        controller->m_stack.removeAllActions();
    }
    // Closes the open group first, then undoes until the stack has nothing left, and empties it so
    // that no actions carry over into the next iteration. The selection comes last, once the
    // undone products are back.
    void undoAll() {
        controller->m_stack.closeImplicitGroup();
        while (controller->m_stack.canUndo())
            controller->m_stack.undo();
        controller->m_stack.removeAllActions();
        project->getSelection()->setSelectedProducts(selected);
    }

    // The order of these members matters: the loop is handed to the controller and the controller
    // to the project, so they must be initialised in this sequence. In reverse, the project goes
    // before the loop.
    CXSimpleRunLoop loop;
    BenchController* controller;
    std::unique_ptr<CProject> project;
    CBuildingStorey* ground = nullptr;
    CCommands::Products products, selected;
};

void BM_DuplicateFurniture(benchmark::State& state) {
    FurnitureRow row(int(state.range(0)), 0);
    CCommands* commands = row.project->getCommands(true);
    for (auto _ : state) {
        // A false result ends the benchmark with an error, so that a run that did nothing is not
        // reported as a fast one.
        if (!commands->duplicateSelection(nullptr)) {
            state.SkipWithError("nothing duplicated");
            return;
        }
        state.PauseTiming();
        row.undoAll();
        state.ResumeTiming();
    }
    // Counts pieces rather than passes: 10 iterations over 1000 pieces give 10,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WriteAndReadProductDocument(benchmark::State& state) {
    FurnitureRow row(int(state.range(0)), 0);
    CCommands* commands = row.project->getCommands(true);
    for (auto _ : state) {
        const std::shared_ptr<CXData> document = CRootSerializerClients::documentDataForProducts(row.products);
        // Declared inside the loop so that it starts empty; releasing it and the document is part
        // of the measured time.
        CCommands::Products read;
        benchmark::DoNotOptimize(
            commands->makeNewObjects(CObjPointer<CSpatialStructure>(row.ground), document, read));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DeleteWithBoundDimensions(benchmark::State& state) {
    FurnitureRow row(2000, 500);
    CCommands* commands = row.project->getCommands(true);
    for (auto _ : state) {
        if (!commands->deleteSelection(EDSF_None)) {
            state.SkipWithError("nothing deleted");
            return;
        }
        state.PauseTiming();
        row.undoAll();
        state.ResumeTiming();
    }
    // Must match the furniture count given to the row above, as this benchmark takes no argument.
    state.SetItemsProcessed(state.iterations() * 2000);
}

void BM_RemoveThroughMembershipKey(benchmark::State& state) {
    FurnitureRow row(2000, 500);
    CCommands* commands = row.project->getCommands(true);
    for (auto _ : state) {
        // One call for each piece, 2000 in a pass. The list belongs to the row and is not altered
        // by the removal, so it can be walked safely and used again after undoAll.
        for (const auto& product : row.products)
            commands->setValueForKey(row.ground, product.get(), 209, 0);
        state.PauseTiming();
        row.undoAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}

} // namespace

// The argument arrives as state.range(0) and sets the number of pieces in the row.
BENCHMARK(BM_DuplicateFurniture)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAndReadProductDocument)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteWithBoundDimensions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveThroughMembershipKey)->Unit(benchmark::kMillisecond);
