// The plan view's content path on a storey of 2,000 walls in a 1280 x 1024 view: recording the
// content once, replaying the recording into a raster layer (what the background step does),
// and the same walls drawn straight into a cairo image surface.
#include "bench/BenchStorey.h"
#include "bench/BenchWallOutlines.h"
#include "Core/Foundation/Graphics/CX2DCommandList.h"
#include "Core/Foundation/Graphics/CX2DContextDeferred.h"
#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/IDrawLayer.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace zelkcore;

constexpr int kNodes = 32;       // 32 x 32 grid nodes: 1,984 walls between them
constexpr int kStems = 16;       // and 16 walls ending on a grid wall's side
constexpr float kSpacing = 0.7f; // a storey about 22 m square
constexpr float kThickness = 0.12f;
constexpr int kWidth = 1280, kHeight = 1024;
// The zoom at 1:100 at which the storey fills the view's height: about 45 pixels a metre.
constexpr float kZoom = 1.6f;

struct Storey : quillobench::BenchStorey {
    CObjPointer<CViewContext> context{new CViewContext(PLAN_VIEW, 0.01f)};
    CView2DBaseResourcer view{&project, context.get()};
    CXRect area;
    double pixelsPerMetre = 0;

    Storey() {
        addWallGridWithStems(kNodes, kStems, kSpacing, kThickness);
        context->setZoom(kZoom);
        context->setInspectedProduct(storey);
        pixelsPerMetre = 1.0 / view.getUnitsPerPoint();
        area = CXRect(-0.5f, -0.5f, float(kWidth / pixelsPerMetre), float(kHeight / pixelsPerMetre));
        for (CWall* wall : walls()) {
            wall->createRepresentation(PLAN_VIEW, 0.01f);
            wall->updatePlanViewRepresentation();
            wall->setStateFlags(CProduct::SF_ViewBoundsInvalid);
            wall->updateViewBoundBoxIfInvalid({&view});
        }
    }

    CXAffineTransformStruct modelToPixels() const {
        return CXAffineTransformStruct(float(pixelsPerMetre), 0, 0, float(pixelsPerMetre),
                                       float(-area.origin.x * pixelsPerMetre), float(-area.origin.y * pixelsPerMetre));
    }

    // The content pass recorded as the view records it before the background step.
    std::shared_ptr<CX2DCommandList> record() {
        auto commands = std::make_shared<CX2DCommandList>();
        CX2DContextDeferred deferred(CXSize(0, 0), CXSize(72, 72), modelToPixels());
        view.drawScene(&deferred, area, EDCT_Content);
        commands->swap(deferred);
        return commands;
    }
};

// The share of pixels that are not white, to show that the runs drew the walls.
double inkedShare(const unsigned char* data, int width, int height, int stride) {
    long inked = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride)[x];
            inked += (pixel & 0xFFFFFF) != 0xFFFFFF;
        }
    return double(inked) / (double(width) * height);
}

Storey& storey() {
    static Storey made;
    return made;
}

void BM_RecordStoreyContent(benchmark::State& state) {
    Storey& s = storey();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.record());
    state.counters["walls"] = double(s.walls().size());
}
BENCHMARK(BM_RecordStoreyContent)->Unit(benchmark::kMillisecond);

// The background step: the recording replayed into a new opaque layer of the view's size.
void BM_ReplayRecordingIntoLayer(benchmark::State& state) {
    Storey& s = storey();
    const std::shared_ptr<CX2DCommandList> commands = s.record();
    const auto painter = [commands](IDrawLayer& target, cairo_t* cr) {
        CX2DContextNative::pushCurrentUIContext(cr);
        {
            CX2DContextNative native(CXSize(0, 0), CXSize(72, 72), CX2DContextNative::kCurrentUIContext);
            native.concatTransform(target.getModelToPixelTransform());
            commands->replay(native, native.getTransform());
        }
        CX2DContextNative::popCurrentUIContext();
    };
    double inked = 0;
    for (auto _ : state) {
        IDrawLayer layer;
        layer.setOpaque(true);
        layer.setGeometry(s.area, s.pixelsPerMetre);
        layer.display(painter);
        benchmark::DoNotOptimize(layer.pixelAt(1, 1));
        state.PauseTiming();
        layer.readPixels([&](const unsigned char* data, int w, int h, int stride) {
            inked = inkedShare(data, w, h, stride);
        });
        state.ResumeTiming();
    }
    state.counters["walls"] = double(s.walls().size());
    state.counters["inked"] = inked;
}
BENCHMARK(BM_ReplayRecordingIntoLayer)->Unit(benchmark::kMillisecond);

// The same content pass drawn at once through the core's cairo context, without a recording.
void BM_DrawStoreyStraightIntoCairoSurface(benchmark::State& state) {
    Storey& s = storey();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        // Model y up onto the surface's y down.
        cairo_translate(cr, 0, kHeight);
        cairo_scale(cr, 1, -1);
        CX2DContextNative::pushCurrentUIContext(cr);
        {
            CX2DContextNative native(CXSize(0, 0), CXSize(72, 72), CX2DContextNative::kCurrentUIContext);
            native.concatTransform(s.modelToPixels());
            s.view.drawScene(&native, s.area, EDCT_Content);
        }
        CX2DContextNative::popCurrentUIContext();
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    state.counters["inked"] = inkedShare(cairo_image_surface_get_data(surface), kWidth, kHeight,
                                         cairo_image_surface_get_stride(surface));
    cairo_surface_destroy(surface);
    state.counters["walls"] = double(s.walls().size());
}
BENCHMARK(BM_DrawStoreyStraightIntoCairoSurface)->Unit(benchmark::kMillisecond);

// The walls' outlines with cairo called directly: each wall's fill polygon filled and its two
// sides stroked one point wide, as the walls draw themselves.
void BM_DrawSameOutlinesWithPlainCairo(benchmark::State& state) {
    Storey& s = storey();
    const std::vector<quillobench::WallOutline> outlines = quillobench::wallOutlines(s.walls());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    const double ppm = s.pixelsPerMetre;
    for (auto _ : state) {
        cairo_identity_matrix(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_translate(cr, -s.area.origin.x * ppm, kHeight + s.area.origin.y * ppm);
        cairo_scale(cr, ppm, -ppm);
        cairo_set_line_width(cr, 1 / ppm);
        quillobench::drawWallOutlines(cr, outlines);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    state.counters["inked"] = inkedShare(cairo_image_surface_get_data(surface), kWidth, kHeight,
                                         cairo_image_surface_get_stride(surface));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.counters["walls"] = double(outlines.size());
}
BENCHMARK(BM_DrawSameOutlinesWithPlainCairo)->Unit(benchmark::kMillisecond);

} // namespace
