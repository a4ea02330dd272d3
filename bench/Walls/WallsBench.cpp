#include "bench/BenchStorey.h"
#include "bench/BenchWallOutlines.h"
#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CWall.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <vector>

namespace {

using namespace zelkcore;

constexpr int kNodes = 16;          // 16 x 16 grid nodes, 2 m apart: 480 walls between them
constexpr int kStems = 20;          // and 20 walls ending on a grid wall's side
constexpr float kSpacing = 2.0f;
constexpr int kSide = 2000;         // pixels of the bitmap
constexpr float kPixelsPerMetre = 62.0f;

// A storey of 500 walls on a grid: L joints at the corners, T joints along the border, nodes of
// four walls inside, and walls ending on a grid wall's side that split it into T nodes.
struct GridStorey : quillobench::BenchStorey {
    std::vector<CObjPointer<CWall>> stems;

    GridStorey() {
        addWallGrid(kNodes, kSpacing, 0.2f);
        for (int k = 0; k < kStems; ++k) {
            const float x = (k % (kNodes - 1)) * kSpacing + 1.0f, y = (k / (kNodes - 1)) * kSpacing;
            stems.push_back(addWall({x, y + 1.0f}, {x, y + 0.1f}, 0.2f));
        }
        joinWalls();
    }
};

GridStorey& grid() {
    static GridStorey made;
    return made;
}

// One wall's free end moves and every joint of the storey is rebuilt, as after a drag.
void BM_JoinPassAfterMovingOneWallEnd(benchmark::State& state) {
    GridStorey& storey = grid();
    CWall* stem = storey.stems.front().get();
    const CXPoint start = stem->getXYHandleLocation(0);
    int step = 0;
    for (auto _ : state) {
        const float dx = (++step % 2) ? 0.05f : 0.0f;
        stem->moveXYControlTo(0, CXPoint(start.x + dx, start.y), false);
        storey.joinWalls();
    }
    state.counters["walls"] = double(storey.walls().size());
}
BENCHMARK(BM_JoinPassAfterMovingOneWallEnd)->Unit(benchmark::kMillisecond);

// The plan drawing pass over the whole storey through the walls' own drawing.
void BM_DrawWallPlan(benchmark::State& state) {
    GridStorey& storey = grid();
    CObjPointer<CViewContext> context(new CViewContext(PLAN_VIEW, 0.01f));
    CView2DBaseResourcer view(&storey.project, context.get());
    view.setUpdateRect(CXRect(-100, -100, 200, 200));
    const std::vector<CWall*> walls = storey.walls();
    for (CWall* wall : walls) {
        wall->createRepresentation(PLAN_VIEW, 0.01f);
        wall->setStateFlags(CProduct::SF_ViewBoundsInvalid);
        wall->updateViewBoundBoxIfInvalid({&view});
    }
    CX2DContextNative bitmap(CXSize(kSide, kSide), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    const CXColor paper(1, 1);
    for (auto _ : state) {
        bitmap.setTransform(CXAffineTransformStruct::IDENTITY);
        bitmap.fillRect(CXRect(0, 0, kSide, kSide), paper);
        bitmap.setTransform(CXAffineTransformStruct(kPixelsPerMetre, 0, 0, kPixelsPerMetre, 20, 20));
        for (CWall* wall : walls)
            wall->draw(&bitmap, &view);
        int width, height, rowBytes;
        benchmark::DoNotOptimize(bitmap.getBitmapContextData(width, height, rowBytes));
    }
    state.counters["walls"] = double(walls.size());
}
BENCHMARK(BM_DrawWallPlan)->Unit(benchmark::kMillisecond);

// The same outlines with cairo called directly: each wall's fill polygon filled and its two side
// outlines stroked, one point wide.
void BM_DrawSameOutlinesWithPlainCairo(benchmark::State& state) {
    GridStorey& storey = grid();
    const std::vector<quillobench::WallOutline> outlines = quillobench::wallOutlines(storey.walls());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
    cairo_t* cr = cairo_create(surface);
    for (auto _ : state) {
        cairo_identity_matrix(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_translate(cr, 20, kSide - 20);
        cairo_scale(cr, kPixelsPerMetre, -kPixelsPerMetre);
        cairo_set_line_width(cr, 1 / kPixelsPerMetre);
        quillobench::drawWallOutlines(cr, outlines);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.counters["walls"] = double(outlines.size());
}
BENCHMARK(BM_DrawSameOutlinesWithPlainCairo)->Unit(benchmark::kMillisecond);

// Closing a project whose storey holds that many walls, joined in rows: each of them goes with
// its links to the others. The walls are made and joined outside the timing.
void BM_CloseProjectOfWalls(benchmark::State& state) {
    const int walls = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto storey = std::make_unique<quillobench::BenchStorey>();
        for (int k = 0; k < walls; ++k) {
            // Rows of 50 walls end to end, 3 m apart.
            const float x = float(k % 50) * 2.0f, y = float(k / 50) * 3.0f;
            storey->addWall({x, y}, {x + 2.0f, y}, 0.2f);
        }
        storey->joinWalls();
        state.ResumeTiming();
        storey.reset();
    }
    state.counters["walls"] = double(walls);
}
BENCHMARK(BM_CloseProjectOfWalls)->Arg(5000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
