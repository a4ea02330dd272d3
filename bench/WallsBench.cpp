#include "Core/Commands/CUndoManager.h"
#include "Core/Commands/UIController.h"
#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoomDatabase.h"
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

class BenchController : public UIController {
public:
    void destroyOgreDependentResources() override {}
    CUndoManager* getUndoManager() const override { return &m_undo; }

private:
    mutable CUndoManager m_undo;
};

// A storey of 500 walls on a grid: L joints at the corners, T joints along the border, nodes of
// four walls inside, and walls ending on a grid wall's side that split it into T nodes.
struct GridStorey {
    CProject project{new BenchController};
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    std::vector<CObjPointer<CWall>> stems;

    GridStorey() {
        for (int j = 0; j < kNodes; ++j)
            for (int i = 0; i + 1 < kNodes; ++i) {
                add({i * kSpacing, j * kSpacing}, {(i + 1) * kSpacing, j * kSpacing});
                add({j * kSpacing, i * kSpacing}, {j * kSpacing, (i + 1) * kSpacing});
            }
        for (int k = 0; k < kStems; ++k) {
            const float x = (k % (kNodes - 1)) * kSpacing + 1.0f, y = (k / (kNodes - 1)) * kSpacing;
            stems.push_back(add({x, y + 1.0f}, {x, y + 0.1f}));
        }
        rebuild();
    }

    CObjPointer<CWall> add(CXPoint from, CXPoint to) {
        CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(from.x, from.y, 0), 2.5f, 0.2f);
        storey->addProduct(wall.get());
        wall->moveXYControlTo(2, to, false);
        return wall;
    }

    void rebuild() {
        storey->invalidateWallConnections(EWT_StoreyWall);
        storey->getRoomDatabase()->updateWallConnectionsIfRequired();
    }

    std::vector<CWall*> walls() const {
        std::vector<CWall*> found;
        for (const auto& product : storey->getProducts())
            if (product && product->isKindOf(ECI_Wall))
                found.push_back(static_cast<CWall*>(product.get()));
        return found;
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
        storey.rebuild();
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
    struct Outline {
        std::vector<CXPoint> fill, side0, side1;
    };
    std::vector<Outline> outlines;
    for (CWall* wall : storey.walls()) {
        Outline outline;
        std::vector<CXPoint> local;
        wall->getPlan().appendOutline(local);
        for (const CXPoint& p : local)
            outline.fill.push_back(wall->getPlacement().LPtoGP(p));
        local.clear();
        wall->getPlan().appendSidePoints(local, 0);
        for (const CXPoint& p : local)
            outline.side0.push_back(wall->getPlacement().LPtoGP(p));
        local.clear();
        wall->getPlan().appendSidePoints(local, 1);
        for (const CXPoint& p : local)
            outline.side1.push_back(wall->getPlacement().LPtoGP(p));
        outlines.push_back(std::move(outline));
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
    cairo_t* cr = cairo_create(surface);
    const auto trace = [cr](const std::vector<CXPoint>& points) {
        cairo_new_path(cr);
        cairo_move_to(cr, points[0].x, points[0].y);
        for (size_t i = 1; i < points.size(); ++i)
            cairo_line_to(cr, points[i].x, points[i].y);
    };
    for (auto _ : state) {
        cairo_identity_matrix(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_translate(cr, 20, kSide - 20);
        cairo_scale(cr, kPixelsPerMetre, -kPixelsPerMetre);
        cairo_set_line_width(cr, 1 / kPixelsPerMetre);
        for (const Outline& outline : outlines) {
            trace(outline.fill);
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, 0.75, 0.75, 0.75, 0.5);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            trace(outline.side0);
            cairo_stroke(cr);
            trace(outline.side1);
            cairo_stroke(cr);
        }
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.counters["walls"] = double(outlines.size());
}
BENCHMARK(BM_DrawSameOutlinesWithPlainCairo)->Unit(benchmark::kMillisecond);

} // namespace
