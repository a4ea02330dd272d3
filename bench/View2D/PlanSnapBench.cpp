// Snapping in the plan on a storey of 2,000 walls in a 1280 x 1024 view: one pointer move of the
// straight wall tool (near guides, snap, the wall's move, its live dimensions and the overlay's
// invalidation) and one snapped move of 50 selected walls, next to a bare walk that only tests
// each product's view bounds against the visible rectangle.
#include "bench/BenchStorey.h"
#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Tools2D/CInputHandlerView2DCreateWall.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace zelkcore;

constexpr int kNodes = 32;       // 32 x 32 grid nodes: 1,984 walls between them
constexpr int kStems = 16;       // and 16 walls ending on a grid wall's side
constexpr float kSpacing = 0.7f; // a storey about 22 m square
constexpr float kThickness = 0.12f;
constexpr int kWidth = 1280, kHeight = 1024;
constexpr float kZoom = 1.6f;

struct Storey : quillobench::BenchStorey {
    CObjPointer<CViewContext> context{new CViewContext(PLAN_VIEW, 0.01f)};
    CView2DBaseResourcer view{&project, context.get()};

    Storey() {
        addWallGridWithStems(kNodes, kStems, kSpacing, kThickness);
        context->setZoom(kZoom);
        context->setInspectedProduct(storey);
        const double upp = view.getUnitsPerPoint();
        view.setVisibleRect(CXRect(-0.5f, -0.5f, float(kWidth * upp), float(kHeight * upp)));
        view.updateSnapSensitivity();
        for (CWall* wall : walls()) {
            wall->createRepresentation(PLAN_VIEW, 0.01f);
            wall->updatePlanViewRepresentation();
            wall->setStateFlags(CProduct::SF_ViewBoundsInvalid);
            wall->updateViewBoundBoxIfInvalid({&view});
        }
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

void BM_WallToolPointerMove(benchmark::State& state) {
    Storey& s = storey();
    s.view.setCurrent2DTool(E2DT_CreateWall, false);
    CInputHandlerView2DCreateWall tool(&s.view);
    // Between grid lines, so that the moving end passes near wall sides.
    tool.pointerPressed(mouse({5.3f, 5.3f}, CPointerEventArgs::UK_LeftPressed));
    tool.pointerReleased(mouse({5.3f, 5.3f}, CPointerEventArgs::UK_LeftReleased));
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        tool.pointerMoved(mouse(flip ? CXPoint(8.62f, 5.33f) : CXPoint(8.4f, 7.01f), CPointerEventArgs::UK_None));
    }
    tool.discardEditing();
}
BENCHMARK(BM_WallToolPointerMove)->Unit(benchmark::kMillisecond);

void BM_SnapSelectionsOf50Walls(benchmark::State& state) {
    Storey& s = storey();
    CSelection* selection = s.view.selection();
    selection->deselectAll();
    const auto walls = s.walls();
    for (size_t i = 0; i < 50 && i < walls.size(); ++i)
        selection->selectProduct(CObjPointer<CProduct>(walls[i * 7 % walls.size()]));
    for (auto _ : state) {
        CXPoint delta(0.33f, 0.21f);
        benchmark::DoNotOptimize(s.view.snapSelections(delta, s.view.getSnapSens(), nullptr, nullptr));
    }
    selection->deselectAll();
    s.view.removeAllGuides();
}
BENCHMARK(BM_SnapSelectionsOf50Walls)->Unit(benchmark::kMillisecond);

// What every collection does at the least: each product's view bounds against the visible area.
void BM_BareBoundsWalk(benchmark::State& state) {
    Storey& s = storey();
    const CXRect visible = s.view.getVisibleRect();
    for (auto _ : state) {
        int inside = 0;
        for (const auto& product : s.storey->getProducts()) {
            const CXRect b = s.view.getAABoundsInViewSpace(product.get(), false);
            inside += b.origin.x <= visible.getMaxX() && visible.origin.x <= b.getMaxX() &&
                      b.origin.y <= visible.getMaxY() && visible.origin.y <= b.getMaxY();
        }
        benchmark::DoNotOptimize(inside);
    }
}
BENCHMARK(BM_BareBoundsWalk)->Unit(benchmark::kMillisecond);

} // namespace
