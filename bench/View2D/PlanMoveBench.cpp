// Moving 500 selected chairs in the plan of a storey of 2,016 walls in a 1280 x 1024 view: one
// pointer move of the selection tool's move (placements, gluing, snap points, guides and the
// overlay's invalidation) and one step of a rubber band over the storey, next to the operation
// placing the same chairs alone.
#include "bench/BenchStorey.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentItemBezierPath.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Tools2D/CInputHandlerMovingSelection.h"
#include "Core/Tools2D/CInputHandlerRubberBandSelection.h"
#include "Core/View2D/CView2DPlanResourcer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace zelkcore;

constexpr int kNodes = 32;       // 32 x 32 grid nodes: 1,984 walls between them
constexpr int kStems = 32;       // and 32 walls ending on a grid wall's side: 2,016 in all
constexpr float kSpacing = 0.7f; // a storey about 22 m square
constexpr float kThickness = 0.12f;
constexpr int kChairs = 500;
constexpr float kChair = 0.4f;
constexpr int kWidth = 1280, kHeight = 1024;
constexpr float kZoom = 1.6f;

// A chair's model and plan symbol: a 0.4 m box and its square.
class ChairBox : public CRepresentItem3D {
public:
    Ogre::AxisAlignedBox get3DBounds() const override { return Ogre::AxisAlignedBox(0, 0, 0, kChair, kChair, 0.9f); }
};
class ChairSymbol : public CRepresentItemBezierPath {
public:
    CXRect get2DBounds() const override { return CXRect(0, 0, kChair, kChair); }
};

struct Storey : quillobench::BenchStorey {
    CObjPointer<CViewContext> context{new CViewContext(PLAN_VIEW, 0.01f)};
    CView2DPlanResourcer view{nullptr, &project, context.get()};
    std::vector<CObjPointer<CProduct>> chairs;

    Storey() {
        addWallGridWithStems(kNodes, kStems, kSpacing, kThickness);
        // One chair in each of the first 500 cells, clear of the cell's walls.
        for (int k = 0; k < kChairs; ++k) {
            const float x = (k % (kNodes - 1)) * kSpacing + 0.15f, y = (k / (kNodes - 1)) * kSpacing + 0.15f;
            CObjPointer<CFurniture> chair(new CFurniture(storey, true));
            chair->createRepresentation(MODEL_VIEW, 1.0f)->insertItemAt(CObjPointer<CRepresentItem>(new ChairBox), 0);
            auto square = std::make_shared<CXBezierPath>();
            square->appendBezierPathWithRect(CXRect(0, 0, kChair, kChair));
            CObjPointer<CRepresentItemBezierPath> symbol(new ChairSymbol);
            symbol->setShape(square);
            chair->createRepresentation(PLAN_VIEW, 1.0f)->insertItemAt(symbol, 0);
            chair->invalidateModel();
            storey->addProduct(chair.get());
            chair->moveTo(Ogre::Vector3(x, y, 0), false);
            chair->updateRepresentation2DBoundsBy3DBounds(PLAN_VIEW, chair->getLocalAABB(0));
            chair->invalidate2DBoundBox();
            chairs.emplace_back(chair.get());
        }
        context->setZoom(kZoom);
        context->setInspectedProduct(storey);
        const double upp = view.getUnitsPerPoint();
        view.setVisibleRect(CXRect(-0.5f, -0.5f, float(kWidth * upp), float(kHeight * upp)));
        view.updateSnapSensitivity();
        for (CWall* wall : walls()) {
            wall->createRepresentation(PLAN_VIEW, 0.01f);
            wall->updatePlanViewRepresentation();
        }
        for (const auto& product : storey->getProducts()) {
            product->setStateFlags(CProduct::SF_ViewBoundsInvalid);
            product->updateViewBoundBoxIfInvalid({&view});
        }
    }
    void selectChairs() {
        CSelection* selection = view.selection();
        selection->deselectAll();
        for (const auto& chair : chairs)
            selection->selectProduct(chair);
    }
};

Storey& storey() {
    static Storey made;
    return made;
}

CPointerEventArgs mouse(CXPoint at, uint32_t kind) {
    CPointerEventArgs args;
    args.device = EPD_Mouse;
    args.primary = true;
    args.position = at;
    args.updateKind = kind;
    return args;
}

// The press lands on the first chair; the pointer then swings between two points near it.
void BM_MoveOf500ChairsPointerMove(benchmark::State& state) {
    Storey& s = storey();
    s.selectChairs();
    const CXPoint press(0.35f, 0.35f);
    CInputHandlerMovingSelection tool(&s.view, press);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        tool.pointerMoved(mouse(flip ? CXPoint(0.52f, 0.43f) : CXPoint(0.41f, 0.61f), CPointerEventArgs::UK_None));
    }
    tool.discardEditing();
    s.view.selection()->deselectAll();
}
BENCHMARK(BM_MoveOf500ChairsPointerMove)->Unit(benchmark::kMillisecond);

// A band from empty space across about a third of the storey, its far corner swinging.
void BM_RubberBandStep(benchmark::State& state) {
    Storey& s = storey();
    s.view.selection()->deselectAll();
    const CXPoint start(-0.4f, -0.4f);
    CInputHandlerRubberBandSelection band(&s.view, start);
    band.pointerPressed(mouse(start, CPointerEventArgs::UK_LeftPressed));
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        band.pointerMoved(mouse(flip ? CXPoint(12.3f, 8.1f) : CXPoint(11.9f, 8.6f), CPointerEventArgs::UK_None));
    }
    band.discardEditing();
    s.view.selection()->deselectAll();
}
BENCHMARK(BM_RubberBandStep)->Unit(benchmark::kMillisecond);

// The same chairs placed by the operation alone: no gluing, snapping or guides.
void BM_OperationPlacesTheChairsAlone(benchmark::State& state) {
    Storey& s = storey();
    COperationData* data = s.view.operationData();
    data->beginOperation(s.chairs, EOper_PlanMove, 0, false, CObjPointer<CSpatialStructure>(s.storey));
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        Ogre::Matrix4 change = Ogre::Matrix4::IDENTITY;
        change.setTrans(flip ? Ogre::Vector3(0.17f, 0.08f, 0) : Ogre::Vector3(0.06f, 0.26f, 0));
        data->changePlacementForOperatedProducts(change, change, PLAN_VIEW);
    }
    data->changePlacementForOperatedProducts(Ogre::Matrix4::IDENTITY, Ogre::Matrix4::IDENTITY, PLAN_VIEW);
    data->endOperation();
}
BENCHMARK(BM_OperationPlacesTheChairsAlone)->Unit(benchmark::kMillisecond);

} // namespace
