/*
 * Checks how the plan view keeps its zoom and visible rectangle and how its content reaches the
 * pixels. A change of zoom or region records the scene into a coming layer, which renders in the
 * background and becomes the drawing layer while waitForContent runs. Tests therefore open the
 * plan, set a zoom, wait, and only then read the drawing layer. Recording counts show whether work
 * was repeated, and pixels are compared with the same scene drawn directly. The scene tests at the
 * end draw handles and grid lines straight into small bitmaps.
 */
#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Foundation/Text/CXTextAttributes.h"
#include "Tests/View2D/PlanViewFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace zelkcore;
using namespace quillotest;

CXPoint centreOf(const CXRect& r) {
    return CXPoint(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
}

// Dark means that the three colour channels average below 100. Alpha is ignored, so a fully
// transparent pixel of value 0 counts as dark too; the function suits layers with an opaque
// background.
bool isDark(uint32_t pixel) {
    const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r + g + b < 3 * 100;
}

// A storey of two walls, a text and a square of walls around (4, 4).
struct SmallStorey : PlanView {
    // The whole storey is built before a test calls open, so the first fit and the first recording
    // already see the walls and the text.
    explicit SmallStorey(CXSize clip = CXSize(400, 300), float ratio = 1.0f) : PlanView(clip, ratio) {
        add(CXPoint(0, 0), CXPoint(5, 0));
        add(CXPoint(0, 0), CXPoint(0, 3));
        // The text is created for a scale of 0.01. Its container below is given in points of
        // paper: 28.35 points are 10 mm, which is one metre of the model at that scale.
        text = CText::createEmptyText(storey, CXPoint(2.5f, 1.5f), 0.01f);
        text->getText()->setAttributedString(CXAttributedString("WWWW", CXTextAttributes::captionAttributes(ECI_Text)));
        // A metre wide and half a metre high.
        text->getText()->setTextContainerSize(CXSize(28.3464567f, 14.1732284f));
        storey->addProduct(text.get());
        // The walls get their plan representation at the same 0.01 scale as the text, and it is
        // brought up to date before the storey as a whole is updated.
        for (const CObjPointer<CWall>& wall : walls()) {
            wall->createRepresentation(PLAN_VIEW, 0.01f);
            wall->updatePlanViewRepresentation();
        }
        update();
    }
    CObjPointer<CText> text;
};

// Zooms are kept between 0.1 and 25. Not-a-number needs its own case because comparisons with it
// are false, so a plain limit check can let it through; it must end at the lower limit.
TEST(CView2DViewport, zoomsAreKeptWithinTheirLimits) {
    PlanView plan;
    plan.open();
    const struct {
        float asked, stored;
    } cases[] = {{std::numeric_limits<float>::quiet_NaN(), 0.1f}, {0.05f, 0.1f}, {30.0f, 25.0f}, {2.0f, 2.0f}};
    for (const auto& c : cases) {
        plan.view->setZoomAndCenter(0, c.asked, CXPoint(0, 0));
        EXPECT_FLOAT_EQ(plan.context->getZoom(), c.stored) << c.asked;
        plan.waitForContent();
    }
}

TEST(CView2DViewport, anEmptyProjectFitsWithTheOriginOneUnitInFromTheTopLeft) {
    PlanView plan(CXSize(400, 300), 1.0f, true);
    plan.open();
    EXPECT_FLOAT_EQ(plan.context->getZoom(), 1.0f);
    const CXRect visible = plan.view->getVisibleRect();
    EXPECT_NEAR(visible.origin.x, -1.0f, 1e-3f);
    // The model's y axis points up, so the top edge of the view is the rectangle's maximum y.
    EXPECT_NEAR(visible.getMaxY(), 1.0f, 1e-3f);
}

TEST(CView2DViewport, aFitIsKeptUntilTheZoomLeavesItByFivePercent) {
    SmallStorey plan;
    // Set before open, so that opening the view performs the fit.
    plan.context->setZoomMode(CViewContext::EZM_Fit);
    plan.open();
    const float fitted = plan.context->getZoom();
    const CXRect content = plan.view->getContentRect(false);
    const CXRect visible = plan.view->getVisibleRect();
    // The content fills the view in one direction and fits in the other.
    EXPECT_NEAR(std::max(content.size.width / visible.size.width, content.size.height / visible.size.height), 1.0f,
                1e-3f);
    // The zoom is set on the context behind the view's back, so the view judges it only in
    // reapplyZoomToFit. Both trials are multiples of the original fit: 4 percent off keeps the fit
    // mode, 6 percent off turns it into an explicit zoom that is left as set.
    plan.context->setZoom(fitted * 1.04f);
    plan.view->reapplyZoomToFit(false);
    EXPECT_EQ(plan.context->getZoomMode(), CViewContext::EZM_Fit);
    plan.context->setZoom(fitted * 1.06f);
    plan.view->reapplyZoomToFit(false);
    EXPECT_EQ(plan.context->getZoomMode(), CViewContext::EZM_Explicit);
    EXPECT_FLOAT_EQ(plan.context->getZoom(), fitted * 1.06f);
}

TEST(CView2DViewport, zoomingAboutAPointKeepsItInPlaceAndAZoomToARectShowsIt) {
    PlanView plan;
    plan.open();
    plan.view->setZoomAndCenter(0, 1.0f, CXPoint(0, 0));
    // Staying in place means keeping the same fraction of the visible width and height, which is
    // what is compared before and after the zoom.
    const CXPoint fixed(2, 1);
    const CXRect before = plan.view->getVisibleRect();
    plan.view->setZoom(2.0f, fixed);
    const CXRect after = plan.view->getVisibleRect();
    EXPECT_NEAR((fixed.x - after.origin.x) / after.size.width, (fixed.x - before.origin.x) / before.size.width, 1e-4);
    EXPECT_NEAR((fixed.y - after.origin.y) / after.size.height, (fixed.y - before.origin.y) / before.size.height, 1e-4);

    plan.waitForContent();
    plan.view->setZoomToRect(CXRect(10, 10, 2, 1));
    const CXRect shown = plan.view->getVisibleRect();
    // The rectangle from (10, 10) with size 2 by 1 has its centre at (11, 10.5).
    EXPECT_NEAR(centreOf(shown).x, 11.0f, 1e-3f);
    EXPECT_NEAR(centreOf(shown).y, 10.5f, 1e-3f);
    // The smaller ratio of visible to requested size must be 1: one direction fits exactly and the
    // other shows at least what was asked.
    EXPECT_NEAR(std::min(shown.size.width / 2, shown.size.height / 1), 1.0f, 1e-3f);
    // A rectangle without area changes nothing.
    const float zoom = plan.context->getZoom();
    // A width of 0 would ask for an infinite zoom.
    plan.view->setZoomToRect(CXRect(3, 3, 0, 2));
    EXPECT_FLOAT_EQ(plan.context->getZoom(), zoom);
}

TEST(CView2DViewport, scrollsInsideTheLayerRecordNothingAndBeyondItOnceUntilTheSwap) {
    SmallStorey plan;
    plan.open();
    plan.view->setZoomAndCenter(0, 1.0f, CXPoint(0, 0));
    plan.waitForContent();
    // The recordings made so far are the baseline; the checks below count from here.
    const unsigned recorded = plan.view->getContentRecordingCount();
    ASSERT_TRUE(plan.view->getDrawingLayer());

    // 50 of 400 points: inside the quarter the layer reaches beyond the view.
    plan.host.scrollBy(50, 30);
    // Scrolling the host only moves its own position; the view notices when it is told to adjust.
    // A quarter of 400 by 300 is 100 by 75 points, so a scroll of 50 by 30 needs no new layer.
    plan.view->adjustToScrollViewer();
    EXPECT_EQ(plan.view->getContentRecordingCount(), recorded);
    EXPECT_FALSE(plan.view->getComingDrawingLayer());

    // Beyond it: one recording, and none more while it renders.
    plan.host.scrollBy(200, 0);
    // The scrolls add up to 250 points, past the 100 points of margin.
    plan.view->adjustToScrollViewer();
    EXPECT_EQ(plan.view->getContentRecordingCount(), recorded + 1);
    ASSERT_TRUE(plan.view->getComingDrawingLayer());
    // The position leaves the coming layer's region as well, but while that layer renders the view
    // only remembers that more is needed.
    plan.host.scrollBy(300, 0);
    plan.view->adjustToScrollViewer();
    EXPECT_EQ(plan.view->getContentRecordingCount(), recorded + 1);
    // The content changed meanwhile: one follow-up after the swap.
    plan.view->invalidateView();
    // The swap happens during this wait. The scroll and the invalidation that came in meanwhile
    // are answered by a single recording, not one each.
    ASSERT_TRUE(plan.waitForContent());
    EXPECT_EQ(plan.view->getContentRecordingCount(), recorded + 2);
    // Lets the follow-up finish too; the count must then rest, or the view would keep recording
    // without end.
    plan.waitForContent();
    EXPECT_EQ(plan.view->getContentRecordingCount(), recorded + 2);
    const CXRect visible = plan.view->getVisibleRect();
    const CXRect& bounds = plan.view->getDrawingLayer()->getBounds();
    // The final layer has to cover the whole visible width after all the scrolling.
    EXPECT_LE(bounds.origin.x, visible.origin.x);
    EXPECT_GE(bounds.getMaxX(), visible.getMaxX());
}

TEST(CView2DViewport, theStoreyIsDrawnOnItsPixelsAtTwoZooms) {
    SmallStorey plan;
    plan.open();
    for (float zoom : {1.0f, 2.0f}) {
        plan.view->setZoomAndCenter(0, zoom, CXPoint(2.5f, 1.5f));
        ASSERT_TRUE(plan.waitForContent());
        const std::shared_ptr<IDrawLayer> layer = plan.view->getDrawingLayer();
        ASSERT_TRUE(layer);
        // One point is 0.00035277777 metres, so a scale of 0.01 gives about 28.35 pixels a metre
        // at zoom 1 and 56.7 at zoom 2.
        EXPECT_NEAR(layer->getPixelsPerUnit(), 0.01 * zoom / 0.00035277777, 1e-2);
        // Across each wall: its two outlines, dark, around its lighter fill; away from the walls
        // the white background.
        const double pixel = 1.0 / layer->getPixelsPerUnit();
        // One wall lies along y = 0 and is crossed at x = 2.5; the other lies along x = 0 and is
        // crossed at y = 1.5. Steps of half a pixel cannot jump over an outline one pixel wide.
        for (bool horizontal : {true, false}) {
            int dark = 0;
            for (double t = -0.2; t < 0.2; t += pixel / 2)
                dark += isDark(horizontal ? layer->pixelAt(2.5, t) : layer->pixelAt(t, 1.5));
            EXPECT_GE(dark, 2) << zoom;
            // On the centre line the fill has to be neither dark like the outlines nor pure white
            // like the background.
            const uint32_t fill = horizontal ? layer->pixelAt(2.5, 0.0) : layer->pixelAt(0.0, 1.5);
            EXPECT_FALSE(isDark(fill)) << zoom;
            EXPECT_NE(fill, 0xFFFFFFFFu) << zoom;
        }
        EXPECT_EQ(layer->pixelAt(1.2, 2.5), 0xFFFFFFFFu) << zoom;
        // The text draws dark glyphs near its place.
        int glyphs = 0;
        // The whole box around the text is searched and one dark pixel is enough, because the
        // exact glyph positions depend on the font.
        for (double x = 1.5; x < 3.5; x += pixel)
            for (double y = 1.0; y < 2.0; y += pixel)
                glyphs += isDark(layer->pixelAt(x, y));
        EXPECT_GT(glyphs, 0) << zoom;
    }
}

TEST(CView2DViewport, theBackgroundRasterEqualsTheMainThreadDrawing) {
    SmallStorey plan;
    plan.open();
    plan.view->setZoomAndCenter(0, 1.5f, CXPoint(2.5f, 1.5f));
    ASSERT_TRUE(plan.waitForContent());
    const std::shared_ptr<IDrawLayer> layer = plan.view->getDrawingLayer();
    ASSERT_TRUE(layer);
    const int width = layer->getPixelWidth(), height = layer->getPixelHeight();
    // The bitmap has the layer's pixel size and, after the next step, its transform, so pixel (x,
    // y) shows the same model point in both.
    CX2DContextNative direct(CXSize(float(width), float(height)), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    direct.concatTransform(layer->getModelToPixelTransform());
    plan.view->drawScene(&direct, layer->getBounds(), EDCT_Content);
    const std::shared_ptr<CXPixelBuffer> pixels = direct.getCGImage()->getNativeImage();
    int differing = 0, dark = 0;
    layer->readPixels([&](const unsigned char* data, int w, int h, int stride) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Rows are found through the stride, since a row may be longer than its width
                // times 4 bytes.
                const uint32_t raster = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
                const uint32_t drawn = pixels->getPixel(x, y);
                dark += isDark(raster);
                // The difference is summed over the three colour channels without alpha; up to 24
                // in total passes as a rounding or smoothing difference.
                const int diff = std::abs(int(raster & 0xFF) - int(drawn & 0xFF)) +
                                 std::abs(int((raster >> 8) & 0xFF) - int((drawn >> 8) & 0xFF)) +
                                 std::abs(int((raster >> 16) & 0xFF) - int((drawn >> 16) & 0xFF));
                differing += diff > 24;
            }
    });
    // Guards the comparison: two blank pictures would agree perfectly.
    EXPECT_GT(dark, 100);
    // One pixel in a thousand may differ, for example 240 in a layer of 600 by 400.
    EXPECT_LE(differing, width * height / 1000);
}

// What changed while the content was rendering is drawn into the new layer even when the zoom
// moved meanwhile by less than the layer's resolution tells apart, so that no second recording
// comes: the plan at 400 % shows what the same region drawn at once shows.
TEST(CView2DViewport, aChangeDuringTheRenderingSurvivesAZoomTooSmallToRecordAgain) {
    SmallStorey plan;
    plan.open();
    plan.view->setZoomAndCenter(0, 4.0f, CXPoint(2.5f, 1.5f));
    // The test is meaningful only if the rendering has not been swapped in yet, so that the change
    // really falls into it.
    ASSERT_TRUE(plan.view->getComingDrawingLayer());
    const unsigned recorded = plan.view->getContentRecordingCount();
    // The text is invalidated before and after the move: the first call covers the place to be
    // cleared, the second the place to be drawn.
    plan.view->invalidateRect(plan.text.get(), false, EDCT_None);
    plan.text->moveBy(Ogre::Vector3(0.0f, -0.4f, 0.0f));
    plan.update();
    plan.view->invalidateRect(plan.text.get(), false, EDCT_None);
    // The next float above 4 is larger by about 0.0000005, a different zoom by value but the same
    // resolution for the layer.
    plan.context->setZoom(std::nextafter(4.0f, 5.0f));
    ASSERT_TRUE(plan.waitForContent());
    EXPECT_EQ(plan.view->getContentRecordingCount(), recorded) << "the layer's resolution is the same";
    const std::shared_ptr<IDrawLayer> layer = plan.view->getDrawingLayer();
    ASSERT_TRUE(layer);
    // Draws the regions still marked as changed into the layer. Without this the pixels read below
    // could show the text at its old place.
    plan.view->displayLayers();

    const int width = layer->getPixelWidth(), height = layer->getPixelHeight();
    CX2DContextNative direct(CXSize(float(width), float(height)), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    direct.concatTransform(layer->getModelToPixelTransform());
    plan.view->drawScene(&direct, layer->getBounds(), EDCT_Content);
    const std::shared_ptr<CXPixelBuffer> pixels = direct.getCGImage()->getNativeImage();
    int differing = 0;
    layer->readPixels([&](const unsigned char* data, int w, int h, int stride) {
        // Only dark against not dark is compared, so slight differences in shading at glyph edges
        // do not count.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                differing += isDark(*reinterpret_cast<const uint32_t*>(data + y * stride + x * 4)) !=
                             isDark(pixels->getPixel(x, y));
    });
    EXPECT_LE(differing, width * height / 1000) << "the moved text is not where the plan shows it";
}

TEST(CView2DViewport, aFailedRasterIsRetriedOnceAndDoesNotFreezeThePlan) {
    // A device ratio so large that the layer cannot have a surface.
    SmallStorey plan(CXSize(400, 300), 80.0f);
    // At a ratio of 80 a view of 400 by 300 points would need at least 32000 by 24000 pixels.
    plan.open();
    EXPECT_FALSE(plan.view->getComingDrawingLayer());
    EXPECT_FALSE(plan.view->getDrawingLayer());
    EXPECT_TRUE(plan.view->isContentDirty());
    // The first attempt and one retry, then the view gives up for now. The content stays marked
    // dirty, so the adjustment after the ratio returns to 1 can record it again.
    EXPECT_EQ(plan.view->getContentRecordingCount(), 2u);
    plan.host.m_ratio = 1.0f;
    plan.view->adjustViewToViewport(false, false);
    ASSERT_TRUE(plan.waitForContent());
    EXPECT_TRUE(plan.view->getDrawingLayer());
    EXPECT_FALSE(plan.view->isContentDirty());
}

TEST(CView2DViewport, closingTheViewWhileItRendersTouchesNothingFreed) {
    SmallStorey plan;
    plan.open();
    plan.view->setZoomAndCenter(0, 3.0f, CXPoint(1, 1));
    ASSERT_TRUE(plan.view->getComingDrawingLayer());
    // Watches the view without owning it. If the rendering in progress held a shared pointer to
    // the view, the reset would not destroy it and the pointer would not be expired.
    std::weak_ptr<TestViewResourcer> weak = plan.view;
    plan.view.reset();
    EXPECT_TRUE(weak.expired());
    // The chain ends without its controller.
    auto& loop = static_cast<CXSimpleRunLoop&>(CXRunLoop::main());
    // Up to 20 passes of 10 ms give the unfinished rendering time to report back on the main loop
    // after its view is gone.
    for (int i = 0; i < 20; ++i)
        loop.runOnePass(std::chrono::milliseconds(10));
    // The fixture gets a view again before it is torn down.
    plan.view = std::make_shared<TestViewResourcer>(&plan.host, &plan.project, nullptr);
}

TEST(CView2DViewport, productsOutsideTheModelTreeAndRectanglesWithoutAreaInvalidateNothing) {
    SmallStorey plan;
    plan.open();
    const int before = plan.host.m_compositions;
    // Created without a storey and not added to one, so it has no place in the model tree.
    CObjPointer<CText> loose = CText::createEmptyText(nullptr, CXPoint(1, 1), 0.01f);
    plan.view->invalidateRect(loose.get(), false, EDCT_None);
    plan.view->invalidateRect(CXRect(1, 1, 0, 3), false, EDCT_All);
    // Neither call may ask the host for a new composition or mark the layer for redrawing.
    EXPECT_EQ(plan.host.m_compositions, before);
    EXPECT_FALSE(plan.view->getDrawingLayer()->needsDisplay());
    // The counterpart: the same call with the text that stands in the storey does mark the layer,
    // so the checks above do not pass merely because nothing is ever marked.
    plan.view->invalidateRect(plan.text.get(), false, EDCT_None);
    EXPECT_TRUE(plan.view->getDrawingLayer()->needsDisplay());
}

TEST(CView2DViewport, aSelectedProductGivesTheViewItsOverlayLayer) {
    SmallStorey plan;
    plan.open();
    EXPECT_FALSE(plan.view->hasOperatedLayer());
    for (const CObjPointer<CWall>& wall : plan.walls())
        plan.project.getSelection()->selectProduct(wall);
    // The overlay is looked for after the selection has changed and the view has been invalidated.
    plan.view->invalidateView();
    ASSERT_TRUE(plan.view->hasOperatedLayer());
    std::shared_ptr<IDrawLayer> overlay = plan.view->getOperatedLayer(false);
    EXPECT_EQ(overlay->getZPosition(), 1);
    plan.view->displayLayers();
    // The overlay is transparent where nothing is drawn, so any alpha above 0 counts. The samples
    // cross the horizontal wall at x = 2.5 in steps of 5 mm.
    int coloured = 0;
    for (double t = -0.3; t < 0.3; t += 0.005)
        coloured += (overlay->pixelAt(2.5, t) >> 24) > 0;
    EXPECT_GT(coloured, 0);
    plan.project.getSelection()->deselectAll();
    // Once nothing is selected, this call removes the overlay.
    plan.view->destroyOperatedLayerIfNotNeeded();
    EXPECT_FALSE(plan.view->hasOperatedLayer());
}

// Handles on a bitmap at 72 dpi, one handle per drawing type.
TEST(CView2DScene, handlesOfTypesZeroAndTwoAreInvisible) {
    // The handle shapes are static and must exist before ptrNormalHandleShape is used below.
    CView2DBaseResourcer::createDiamondShapes();
    const struct {
        CView2DBaseResourcer::EHandleDrawingTypes type;
        bool visible;
    } cases[] = {{CView2DBaseResourcer::EHDT_Hidden, false},
                 {CView2DBaseResourcer::EHDT_Normal, true},
                 {CView2DBaseResourcer::EHDT_Locked, false},
                 {CView2DBaseResourcer::EHDT_Virtual, true}};
    for (const auto& c : cases) {
        CX2DContextNative bitmap(CXSize(20, 20), CXSize(72, 72), CX2DContextNative::kBitmapContext);
        // Drawing a handle needs neither a host nor a project, so a bare view will do.
        TestViewResourcer view(nullptr, nullptr);
        view.drawHandle(&bitmap, CXPoint(10, 10), CView2DBaseResourcer::ptrNormalHandleShape, false, c.type, nullptr);
        const std::shared_ptr<CXPixelBuffer> pixels = bitmap.getCGImage()->getNativeImage();
        // The square's edge, 3 points from its centre.
        EXPECT_EQ((pixels->getPixel(13, 9) >> 24) > 0, c.visible) << c.type;
    }
}

TEST(CView2DScene, gridLinesLieOnlyAtMultiplesOfTheirNumbers) {
    SmallStorey plan;
    plan.project.setShowGrid(true);
    plan.open();
    plan.view->setZoomAndCenter(0, 1.0f, CXPoint(0.5f, 0.5f));
    plan.waitForContent();
    CX2DContextNative bitmap(CXSize(200, 200), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    // 100 pixels a metre, the model's origin at pixel (0, 0).
    bitmap.concatTransform(CXAffineTransformStruct(100, 0, 0, 100, 0.5f, 0.5f));
    // With a step of 0.1 and the number 5, lines belong at 0.5 and 1.0 metres, which are columns
    // 50 and 100. Columns 10 and 70 are multiples of the step but not of five steps, so they must
    // stay free.
    plan.view->setGridDescription({0.1f, 5, 0});
    plan.view->drawGrid(&bitmap, CXRect(0.02f, 0.02f, 1.5f, 1.5f));
    const std::shared_ptr<CXPixelBuffer> pixels = bitmap.getCGImage()->getNativeImage();
    // Counts the covered pixels of one column over the bitmap's full height.
    auto column = [&](int x) {
        int covered = 0;
        for (int y = 0; y < 200; ++y)
            covered += (pixels->getPixel(x, y) >> 24) > 0;
        return covered;
    };
    EXPECT_GT(column(50), 20);
    EXPECT_GT(column(100), 20);
    // Not required to be 0, because horizontal grid lines cross this column too, at rows 50, 100
    // and 150.
    EXPECT_LT(column(10), 5);
    EXPECT_LT(column(70), 5);

    CX2DContextNative empty(CXSize(20, 20), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    // A step of 0 has no multiples to walk through; drawing has to return and leave the bitmap
    // empty.
    plan.view->setGridDescription({0.0f, 1, 1});
    plan.view->drawGrid(&empty, CXRect(0, 0, 20, 20));
    EXPECT_EQ(empty.getCGImage()->getNativeImage()->getPixel(10, 10), 0u);
}

} // namespace
