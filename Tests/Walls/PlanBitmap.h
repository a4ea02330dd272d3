#pragma once

#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Walls/CWall.h"
#include "Tests/Support/View2DDoubles.h"
#include "Tests/Walls/WallFixture.h"

#include <cmath>
#include <memory>

namespace quillotest {

// A plan of the storey drawn into a bitmap at 40 pixels a metre, the model's origin `margin`
// pixels in from the bottom left corner, with walls outlined 2 points wide (zoom 2).
struct PlanBitmap {
    static constexpr float kPixelsPerMetre = 40.0f;
    static constexpr float kMargin = 20.0f;

    PlanBitmap(WallStorey& fixture, int width, int height)
        : context(CXSize(float(width), float(height)), CXSize(72, 72), CX2DContextNative::kBitmapContext),
          viewContext(planContext(2.0f)), view(&fixture.project, viewContext.get()) {
        view.setUpdateRect(CXRect(-1000, -1000, 2000, 2000));
        context.concatTransform(CXAffineTransformStruct(kPixelsPerMetre, 0, 0, kPixelsPerMetre, kMargin, kMargin));
    }

    void draw(const std::vector<CObjPointer<CWall>>& walls) {
        for (const CObjPointer<CWall>& wall : walls) {
            wall->createRepresentation(PLAN_VIEW, 0.01f);
            cacheViewBounds(*wall, view);
        }
        for (const CObjPointer<CWall>& wall : walls)
            wall->draw(&context, &view);
    }

    // The pixel under a model point.
    uint32_t at(float x, float y) const {
        const std::shared_ptr<CXPixelBuffer> pixels = context.getCGImage()->getNativeImage();
        const int px = int(std::floor(x * kPixelsPerMetre + kMargin));
        const int py = int(std::floor(y * kPixelsPerMetre + kMargin));
        return pixels->getPixel(px, pixels->getHeight() - 1 - py);
    }
    static uint32_t alpha(uint32_t pixel) { return pixel >> 24; }
    // Opaque black: the outline.
    bool isOutline(float x, float y) const { return at(x, y) == 0xFF000000u; }
    // Covered, but not by the outline.
    bool isFill(float x, float y) const { return alpha(at(x, y)) > 0 && !isOutline(x, y); }
    bool isClear(float x, float y) const { return at(x, y) == 0; }

    CX2DContextNative context;
    CObjPointer<CViewContext> viewContext;
    TestViewResourcer view;
};

} // namespace quillotest
