// The project tree of a storey with 5,000 products listed the tree view's way, one child at a
// time through the count and the child at each index, next to walking the storey's product list
// alone. Runs headless.
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CProjectTreeHelper.h"
#include "Core/Model/Structure/CBuildingStorey.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace zelkcore;

namespace {

class BenchController : public UIController {
public:
    void destroyOgreDependentResources() override {}
};

struct FurnishedStorey {
    explicit FurnishedStorey(int count) : project(new CProject(new BenchController)) {
        storey = project->getCurrentBuildingStorey();
        for (int i = 0; i < count; ++i) {
            CObjPointer<CFurniture> furniture(new CFurniture(storey, true));
            furniture->moveTo(Ogre::Vector3(float(i % 100), float(i / 100), 0.0f), false);
            storey->addProduct(furniture.get());
        }
    }
    std::unique_ptr<CProject> project;
    CBuildingStorey* storey = nullptr;
};

void BM_TreeListingOfAStorey(benchmark::State& state) {
    FurnishedStorey home(int(state.range(0)));
    const CProjectTreeItem item(CObjPointer<CProduct>(home.storey), 1);
    for (auto _ : state) {
        const size_t count = CProjectTreeHelper::getChildrenCount(item);
        for (size_t i = 0; i < count; ++i)
            benchmark::DoNotOptimize(CProjectTreeHelper::getChildAt(item, i));
    }
}
BENCHMARK(BM_TreeListingOfAStorey)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ProductListWalkOfAStorey(benchmark::State& state) {
    FurnishedStorey home(int(state.range(0)));
    for (auto _ : state)
        for (const CObjPointer<CProduct>& product : home.storey->getProducts())
            benchmark::DoNotOptimize(CProjectTreeItem(product, 1));
}
BENCHMARK(BM_ProductListWalkOfAStorey)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
