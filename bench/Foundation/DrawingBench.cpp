/*
 * Times the drawing of one made-up plan of 2,000 wall outlines into a bitmap, once through
 * CX2DContextNative and once through cairo itself. Both benchmarks take the same path objects from
 * walls(), which makes them on its first call and keeps them. Each round clears the whole picture,
 * sets the metre-to-pixel transform afresh, and fills and strokes every wall, so no round depends
 * on what the last one drew.
 */
#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace zelkcore;

constexpr int kSide = 2000;
constexpr float kPixelsPerMetre = 95;

// 2,000 walls of a plan about 21 m square: straight walls 10 cm thick at many angles, every
// tenth one an arc wall.
std::vector<std::shared_ptr<CXBezierPath>> planWalls() {
    std::vector<std::shared_ptr<CXBezierPath>> walls;
    for (int i = 0; i < 2000; ++i) {
        // Fifty walls to a row and forty rows: the last wall starts at x = 0.3 + 49 * 0.42 = 20.88
        // and y = 0.3 + 39 * 0.52 = 20.58, just inside the 2000 / 95 = 21.05 m that the picture
        // covers.
        const float x = 0.3f + (i % 50) * 0.42f, y = 0.3f + (i / 50) * 0.52f;
        const float angle = i * 0.37f, length = 0.4f, half = 0.05f;
        const float ux = std::cos(angle), uy = std::sin(angle), nx = -uy * half, ny = ux * half;
        auto wall = std::make_shared<CXBezierPath>();
        wall->moveToPoint(CXPoint(x + nx, y + ny));
        if (i % 10 == 0) {
            wall->curveToPoints(CXPoint(x + nx + ux * length * 0.3f - ny * 2, y + ny + uy * length * 0.3f + nx * 2),
                                CXPoint(x + nx + ux * length * 0.7f - ny * 2, y + ny + uy * length * 0.7f + nx * 2),
                                CXPoint(x + nx + ux * length, y + ny + uy * length));
        } else {
            wall->lineToPoint(CXPoint(x + nx + ux * length, y + ny + uy * length));
        }
        wall->lineToPoint(CXPoint(x - nx + ux * length, y - ny + uy * length));
        wall->lineToPoint(CXPoint(x - nx, y - ny));
        wall->closePath();
        wall->ensureNativeGeometryValid();
        walls.push_back(std::move(wall));
    }
    return walls;
}

const std::vector<std::shared_ptr<CXBezierPath>>& walls() {
    static const auto made = planWalls();
    return made;
}

// The plan view's drawing pass: white paper, then every wall filled grey and outlined black at
// one point, plan metres to pixels.
void BM_DrawPlanThroughContext(benchmark::State& state) {
    CX2DContextNative context(CXSize(kSide, kSide), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    const CXColor paper(1, 1), outline(0, 1), fill(0.7f, 1);
    for (auto _ : state) {
        // The paper's size is in pixels, so the metre scale left by the previous round has to go
        // before it is filled.
        context.setTransform(CXAffineTransformStruct::IDENTITY);
        context.fillRect(CXRect(0, 0, kSide, kSide), paper);
        context.setTransform(CXAffineTransformStruct(kPixelsPerMetre, 0, 0, kPixelsPerMetre, 0, 0));
        for (const auto& wall : walls())
            context.drawAndFillShapePt(*wall, outline, fill, 1);
        int width, height, rowBytes;
        benchmark::DoNotOptimize(context.getBitmapContextData(width, height, rowBytes));
    }
}
BENCHMARK(BM_DrawPlanThroughContext)->Unit(benchmark::kMillisecond);

// The same pixels with cairo driven directly.
void BM_DrawPlanWithPlainCairo(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
    cairo_t* cr = cairo_create(surface);
    for (auto _ : state) {
        cairo_identity_matrix(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        // Plan y points up and cairo's points down: the point (1, 1) lands on pixel (95, 2000 - 95
        // = 1905). Both calls multiply onto the current matrix, hence the reset at the start of
        // each round.
        cairo_translate(cr, 0, kSide);
        cairo_scale(cr, kPixelsPerMetre, -kPixelsPerMetre);
        cairo_set_line_width(cr, 1 / kPixelsPerMetre);
        for (const auto& wall : walls()) {
            cairo_new_path(cr);
            cairo_append_path(cr, wall->getNativePath());
            cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
            // Keeps the path for the stroke below; cairo_fill would clear it and leave no outline
            // to draw.
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_stroke(cr);
        }
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_DrawPlanWithPlainCairo)->Unit(benchmark::kMillisecond);

} // namespace
