// Pasting one copied document of 500 chairs at a plan point (made, centred on the point, selected,
// one undo group), next to making the same products from the document alone.
#include "bench/BenchStorey.h"
#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/View2D/CView2DPlanResourcer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace zelkcore;

// Times two ways of turning one stored document back into products on a shared storey. The storey
// is built once: chairs are added, written into a document and taken out again, so the timed calls
// start without them. After a timed call the clock is paused while removePasted takes out whatever
// the selection holds, which keeps products from piling up between iterations.
constexpr int kChairs = 500;

struct Copied : quillobench::BenchStorey {
    CObjPointer<CViewContext> context{new CViewContext(PLAN_VIEW, 0.01f)};
    std::shared_ptr<CView2DPlanResourcer> view;
    std::shared_ptr<CXData> document;
    size_t products = 0;

    Copied() {
        context->setInspectedProduct(storey);
        view = std::make_shared<CView2DPlanResourcer>(nullptr, &project, context.get());
        std::vector<CObjPointer<CProduct>> chairs;
        for (int i = 0; i < kChairs; ++i) {
            CObjPointer<CFurniture> chair(new CFurniture(storey, true));
            // Lays the chairs out in rows of 25, one unit apart: chair 26 stands at (1, 1) and the
            // last, 499, at (24, 19).
            chair->setPlacementData(CPlacement({float(i % 25), float(i / 25), 0.0f}, Ogre::Quaternion::IDENTITY,
                                               Ogre::Vector3::UNIT_SCALE));
            storey->addProduct(chair.get());
            chairs.emplace_back(chair.get());
        }
        // Written while the chairs are still in the storey; the loop below then removes them by
        // walking this separate vector, not the storey's own list.
        document = CRootSerializerClients::documentDataForProducts(chairs);
        for (const CObjPointer<CProduct>& chair : chairs)
            storey->removeProduct(chair.get());
        products = storey->getProducts().size();
    }
    // The pasted products go again, outside the timing.
    size_t removePasted() {
        // The selection is copied out before it is cleared, since it is the only record here of
        // what was made. A product that is not selected stays in the storey.
        std::vector<CObjPointer<CProduct>> made;
        project.getSelection()->getSortedSelectedProducts(made);
        project.getSelection()->deselectAll();
        for (const CObjPointer<CProduct>& product : made)
            storey->removeProduct(product.get());
        return made.size();
    }
};

Copied& copied() {
    // Built on the first call, ahead of the timed loop, and then shared by both benchmarks.
    static Copied made;
    return made;
}

void BM_PasteDocumentAtPoint(benchmark::State& state) {
    Copied& c = copied();
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.view->pasteObjects({c.document}, nullptr, CXPoint(40, 30), false, false));
        state.PauseTiming();
        // Assigned, not summed, so the counter shows the last iteration's number, to be compared
        // with kChairs.
        state.counters["made"] = double(c.removePasted());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteDocumentAtPoint)->Unit(benchmark::kMillisecond);

void BM_MakeNewObjectsAlone(benchmark::State& state) {
    Copied& c = copied();
    CCommands* commands = c.project.getCommands(true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(commands->makeNewObjects(CObjPointer<CSpatialStructure>(c.storey), c.document));
        state.PauseTiming();
        state.counters["made"] = double(c.removePasted());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MakeNewObjectsAlone)->Unit(benchmark::kMillisecond);

} // namespace
