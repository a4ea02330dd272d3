// Off-screen plan renders of a storey of 2,016 walls at about 2,000 pixels a side: PNG and PDF
// through the off-screen renderer (its own view controller, context switch and restore, encoding),
// next to the same content pass drawn straight into a cairo image surface and a cairo PDF surface.
#include "bench/BenchStorey.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CWalkman2D.h"

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zelkcore;

constexpr int kNodes = 32;       // 32 x 32 grid nodes: 1,984 walls between them
constexpr int kStems = 32;       // and 32 walls ending on a grid wall's side: 2,016 in all
constexpr float kSpacing = 0.7f; // a storey about 22 m square
constexpr float kThickness = 0.12f;
constexpr float kSide = 2000.0f;

struct Storey : quillobench::BenchStorey {
    CObjPointer<CViewContext> context;
    CXRect area;
    std::vector<CObjPointer<CProduct>> products;

    Storey() {
        addWallGridWithStems(kNodes, kStems, kSpacing, kThickness);
        area = CXRect(-0.5f, -0.5f, (kNodes - 1) * kSpacing + 1.0f, (kNodes - 1) * kSpacing + 1.0f);
        // The scale at which the area is kSide points (pixels at 72 dpi) wide.
        context = new CViewContext(PLAN_VIEW, kSide * 0.0254f / (area.size.width * 72.0f));
        context->setInspectedProduct(storey);
        products.emplace_back(storey);
        for (CWall* wall : walls()) {
            wall->createRepresentation(PLAN_VIEW, 0.01f);
            wall->updatePlanViewRepresentation();
            products.emplace_back(wall);
        }
    }
};

Storey& storey() {
    static Storey made;
    return made;
}

// Renders and encodes the storey in the format for each iteration; the size of the last result.
size_t encodeEachIteration(benchmark::State& state, Storey& s, EFileImageFormats format) {
    CWalkman2D walkman(&s.project);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::shared_ptr<CXData> data = walkman.ImageDataForProducts(format, s.products, s.context.get(), &s.area, 0);
        bytes = data ? data->length() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    return bytes;
}

void BM_WalkmanPng(benchmark::State& state) {
    Storey& s = storey();
    state.counters["bytes"] = double(encodeEachIteration(state, s, EFIF_PNG));
    state.counters["walls"] = double(s.walls().size());
}
BENCHMARK(BM_WalkmanPng)->Unit(benchmark::kMillisecond);

// The same render into a bitmap without encoding, to tell drawing from PNG encoding.
void BM_WalkmanBitmap(benchmark::State& state) {
    Storey& s = storey();
    CWalkman2D walkman(&s.project);
    const CXColor white = CXColor::whiteColor();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            walkman.ImageForProducts(s.products, s.context.get(), &s.area, nullptr, &white, true, false, nullptr));
}
BENCHMARK(BM_WalkmanBitmap)->Unit(benchmark::kMillisecond);

void BM_WalkmanPdf(benchmark::State& state) {
    state.counters["bytes"] = double(encodeEachIteration(state, storey(), EFIF_PDF));
}
BENCHMARK(BM_WalkmanPdf)->Unit(benchmark::kMillisecond);

// The content pass of a plan controller of the same context straight into a cairo context.
void drawStraight(Storey& s, CView2DBaseResourcer& view, cairo_t* cr) {
    const float ppu = kSide / s.area.size.width;
    cairo_translate(cr, 0, kSide);
    cairo_scale(cr, 1, -1);
    CX2DContextNative::pushCurrentUIContext(cr);
    {
        CX2DContextNative native(CXSize(0, 0), CXSize(72, 72), CX2DContextNative::kCurrentUIContext);
        native.concatTransform(
            CXAffineTransformStruct(ppu, 0, 0, ppu, -s.area.origin.x * ppu, -s.area.origin.y * ppu));
        view.drawScene(&native, s.area, EDCT_Content);
    }
    CX2DContextNative::popCurrentUIContext();
}

void BM_DrawStoreyStraightIntoCairoImage(benchmark::State& state) {
    Storey& s = storey();
    CView2DBaseResourcer view(&s.project, s.context.get());
    s.project.forceUpdateAllViewBoxes({&view});
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kSide), int(kSide));
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        drawStraight(s, view, cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_DrawStoreyStraightIntoCairoImage)->Unit(benchmark::kMillisecond);

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void BM_DrawStoreyStraightIntoCairoPdf(benchmark::State& state) {
    Storey& s = storey();
    CView2DBaseResourcer view(&s.project, s.context.get());
    s.project.forceUpdateAllViewBoxes({&view});
    size_t bytes = 0;
    for (auto _ : state) {
        std::string pdf;
        cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(&append, &pdf, kSide, kSide);
        cairo_t* cr = cairo_create(surface);
        drawStraight(s, view, cr);
        cairo_show_page(cr);
        cairo_destroy(cr);
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
        bytes = pdf.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_DrawStoreyStraightIntoCairoPdf)->Unit(benchmark::kMillisecond);

} // namespace
