// A dimension's typed size moving the 100 products at its moving end and stretching the 20 walls
// it spans, next to the same moves and wall end changes made by the products' own setters alone;
// runs headless.
#include "bench/BenchStorey.h"
#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentItemBezierPath.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace zelkcore;

namespace {

constexpr int kProducts = 100;
constexpr int kWalls = 20;

class UnitBoxItem : public CRepresentItem3D {
public:
    Ogre::AxisAlignedBox get3DBounds() const override { return Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 1); }
};

// A 10 m dimension along X whose second end moves: 100 boxes stand at that end and 20 free walls
// run along it from end to end.
struct MeasuredStorey : quillobench::BenchStorey {
    // The base has built the project and its storey by the time this runs. The plan resourcer is
    // set before any wall or box gets its plan representation.
    MeasuredStorey() {
        project.getUIController()->setView2DPlanResourcer(
            std::make_shared<CView2DBaseResourcer>(&project, project.getViewContext(PLAN_VIEW)));
        for (int i = 0; i < kWalls; ++i)
            walls.push_back(addWall({0, 0}, {10, 0}, 0.2f));
        // The walls all lie on the same line and joinWalls is not called, so no join pass runs
        // over them here.
        for (CObjPointer<CWall>& wall : walls) {
            wall->createRepresentation(PLAN_VIEW, 0.01f);
            wall->updatePlanViewRepresentation();
        }
        for (int i = 0; i < kProducts; ++i) {
            CObjPointer<CFurniture> box(new CFurniture(storey, true));
            box->createRepresentation(MODEL_VIEW, 1.0f)->insertItemAt(CObjPointer<CRepresentItem>(new UnitBoxItem), 0);
            CRepresentation* plan = box->createRepresentation(PLAN_VIEW, 1.0f);
            CObjPointer<CRepresentItemBezierPath> symbol(new CRepresentItemBezierPath);
            auto square = std::make_shared<CXBezierPath>();
            square->appendBezierPathWithRect(CXRect(0.0f, 0.0f, 1.0f, 1.0f));
            // The bounds are given separately and must match the rectangle of the shape.
            symbol->setShape(square);
            symbol->set2DBounds(CXRect(0.0f, 0.0f, 1.0f, 1.0f));
            plan->insertItemAt(CObjPointer<CRepresentItem>(symbol.get()), 0);
            // With its unit square laid off from this point, a box covers x 9.99 to 10.99 and y
            // -0.5 to 0.5, so the dimension's end at (10, 0) falls inside it.
            box->moveTo(Ogre::Vector3(9.99f, -0.5f, 0.0f), false);
            storey->addProduct(box.get());
            boxes.push_back(box);
        }
        dimension = CMeasurement::createEmptyMeasurement(storey, Ogre::Vector3::ZERO, 1.0f, PLAN_VIEW);
        dimension->moveXYControlTo(1, Ogre::Vector3(10.0f, 0.0f, 0.0f));
        // Adds one flag and clears the other, leaving the rest as they were. The cast makes the
        // mask 64 bits wide, so no higher flag is lost.
        dimension->setOptionFlags((dimension->getOptionFlags() | CMeasurement::OF_ResizeArrows) &
                                  ~uint64_t(CMeasurement::OF_AutomaticDimension));
        dimension->setLengthResizeType(EResizeType(2));
        storey->addProduct(dimension.get());
    }
    // Declared in the derived struct, these pointers are released before the project in the base
    // is destroyed.
    std::vector<CObjPointer<CWall>> walls;
    std::vector<CObjPointer<CFurniture>> boxes;
    CObjPointer<CMeasurement> dimension;
};

void BM_TypedDimensionSize(benchmark::State& state) {
    MeasuredStorey f;
    CCommands* commands = f.project.getCommands(true);
    // Looked up once before the loop and used only for the counters, which show how many products
    // the dimension reaches. The timed call is given just the dimension and the size.
    CCommands::Products first, second, resized;
    commands->findMeasurementDependentProducts(f.dimension, first, second, resized);
    state.counters["moved"] = double(second.size());
    state.counters["stretched"] = double(resized.size());
    float size = 10.0f;
    for (auto _ : state) {
        // Goes 10.5, 10.0, 10.5 and so on: each round shifts the end by half a metre and the next
        // brings it back, so the products do not drift away from it.
        size = size == 10.0f ? 10.5f : 10.0f;
        benchmark::DoNotOptimize(commands->resizeMeasurementAndDependent(CObjPointer<CProduct>(f.dimension.get()), size));
    }
}

void BM_MovesAndWallEndsAlone(benchmark::State& state) {
    MeasuredStorey f;
    float step = 0.5f;
    for (auto _ : state) {
        // The sign turns before the first move: the boxes go from x 9.99 to 9.49 and the wall ends
        // from 10.0 to 9.5, then back. The distance is the half metre of BM_TypedDimensionSize.
        step = -step;
        for (const auto& box : f.boxes)
            box->moveBy(Ogre::Vector3(step, 0.0f, 0.0f));
        // The new end is worked out from where it stands now; y stays 0 because the walls lie on
        // the X axis.
        for (const auto& wall : f.walls)
            wall->moveXYControlTo(2, CXPoint(wall->getXYHandleLocation(2).x + step, 0.0f), false);
    }
}

} // namespace

BENCHMARK(BM_TypedDimensionSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovesAndWallEndsAlone)->Unit(benchmark::kMillisecond);
