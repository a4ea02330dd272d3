/*
 * Checks what the 2D view controllers decide before and while drawing: line widths, the size of a
 * point or pixel, which products belong to a pass, which bounds meet the area being redrawn, and
 * how hatch patterns are scaled. Most tests build a view on a context, set the pass, printing mode
 * or update rectangle on it, and then query it; the pattern tests draw into small bitmaps and read
 * single pixels back. `PlanProduct` supplies products with a chosen class and known plan bounds.
 */
#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Tests/Support/View2DDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace {

using namespace quillotest;
using namespace zelkcore;

// A product of any class with a plan item of a fixed rectangle.
class PlanProduct : public CProduct {
public:
    // The representation is created in the constructor body, when `m_id` is already set. While the
    // `CProduct` base is being built, virtual calls do not reach the overrides here.
    explicit PlanProduct(EClassIdentification id = ECI_Element, const CXRect& rect = CXRect(10, 10, 20, 10))
        : CProduct(nullptr, true), m_id(id) {
        // Returns the given rectangle unchanged as its 2D bounds, so expected values follow from
        // the constructor's argument alone.
        class RectItem : public CRepresentItem {
        public:
            explicit RectItem(const CXRect& r) : m_rect(r) {}
            CXRect get2DBounds() const override { return m_rect; }
            CXRect m_rect;
        };
        createRepresentation(PLAN_VIEW, 0.01f)->insertItemAt(CObjPointer<CRepresentItem>(new RectItem(rect)), 0);
    }
    EClassIdentification getClassId() const override { return m_id; }
    // The chosen class counts in addition to whatever kinds `CProduct` itself reports.
    bool isKindOf(EClassIdentification id) const override { return id == m_id || CProduct::isKindOf(id); }

    EClassIdentification m_id;
};

TEST(CView2DBaseResourcer, lineWidthsFollowTheZoomWithinTheirLimitsOnScreenAndWithoutThemWhilePrinting) {
    struct Case {
        float zoom;
        bool printing;
        float buildingElements, patterns72, patterns144;
    };
    // On screen, element widths follow the zoom between 0.25 and 2, while pattern widths stop at 1
    // and shrink with the resolution: zoom 0.1 gives 0.125 at 72 and 0.0625 at 144. Printing has
    // no limits and ignores the resolution, with patterns at 0.4 of the zoom, so zoom 3 gives 1.2.
    // A zoom of zero, below zero or NaN counts as 1.
    const Case cases[] = {
        {1.0f, false, 1.0f, 1.0f, 0.5f}, {0.1f, false, 0.25f, 0.125f, 0.0625f}, {1.5f, false, 1.5f, 1.0f, 0.5f},
        {3.0f, false, 2.0f, 1.0f, 0.5f}, {1.0f, true, 1.0f, 0.4f, 0.4f},        {0.1f, true, 0.1f, 0.04f, 0.04f},
        {3.0f, true, 3.0f, 1.2f, 1.2f},  {0.0f, false, 1.0f, 1.0f, 0.5f},       {-2.0f, true, 1.0f, 0.4f, 0.4f},
        {NAN, false, 1.0f, 1.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << (c.printing ? " printing" : " on screen"));
        CObjPointer<CViewContext> context = planContext(c.zoom);
        TestViewResourcer view(nullptr, context.get());
        view.setPrinting(c.printing);
        EXPECT_FLOAT_EQ(view.getBuildingElementsLineWidthPt(), c.buildingElements);
        EXPECT_FLOAT_EQ(view.getPatternsLineWidthPt(CXSize(72, 72)), c.patterns72);
        EXPECT_FLOAT_EQ(view.getPatternsLineWidthPt(CXSize(144, 144)), c.patterns144);
    }
}

TEST(CView2DBaseResourcer, aPointIsMeasuredAtTheDrawingScaleAndZoom) {
    CObjPointer<CViewContext> context = planContext(2.0f);
    context->setTargetScale(0.02f);
    CView2DBaseResourcer view(nullptr, context.get());
    // The zoom enters `getOnePointLineWidth` but not `getLineWidth`: at scale 0.02 and zoom 2 the
    // first is about 0.0088 and the second about 0.0176.
    EXPECT_FLOAT_EQ(view.getOnePointLineWidth(), 0.00035277777f / (0.02f * 2.0f));
    EXPECT_FLOAT_EQ(view.getLineWidth(), 0.00035277777f / 0.02f);
    // Each axis uses its own resolution, so 144 halves the width while 72 leaves the height at one
    // point.
    EXPECT_FLOAT_EQ(view.getOnePixelSize(CXSize(144, 72)).width, view.getOnePointLineWidth() / 2);
    EXPECT_FLOAT_EQ(view.getOnePixelSize(CXSize(144, 72)).height, view.getOnePointLineWidth());
    EXPECT_EQ(view.getOnePixelSize(CXSize(0, -1)), view.getOnePixelSize(CXSize(72, 72))) << "no resolution";

    // Without a context: 1:100 at zoom 1, and no view kind.
    CView2DBaseResourcer bare(nullptr, nullptr);
    EXPECT_FLOAT_EQ(bare.getOnePointLineWidth(), 0.035277777f);
    EXPECT_EQ(bare.getViewKind(), IFC_NO_VIEW);
    EXPECT_EQ(bare.getViewContext(), nullptr);
}

TEST(CView2DBaseResourcer, onlyTheOffScreenRenderersPrintAndTheElevationWantsPicturesAtOnce) {
    CObjPointer<CViewContext> plan = planContext();
    CView2DBaseResourcer base(nullptr, plan.get());
    base.setPrinting(true);
    // The plain base class ignores `setPrinting(true)`.
    EXPECT_FALSE(base.isPrinting());
    EXPECT_FALSE(base.isDisabledScheduledDrawing());
    EXPECT_EQ(base.getViewID(), 0u);

    CObjPointer<CViewContext> elevation(new CViewContext(ELEVATION_VIEW, 0.01f));
    CView2DPanelHostResourcer host(nullptr, elevation.get());
    EXPECT_TRUE(host.isDisabledScheduledDrawing());
    EXPECT_EQ(host.getViewID(), 1u);
    EXPECT_EQ(host.getViewKind(), ELEVATION_VIEW);
}

TEST(CView2DBaseResourcer, aPassOfOneKindDrawsOperatedProductsInTheOverlayOnly) {
    PlanProduct still;
    PlanProduct moved;
    moved.beginOper(1, nullptr);
    PlanProduct dimension(ECI_Measurement);
    // With this bit set, the dimension is sorted like the product under operation, although
    // `beginOper` was not called on it.
    dimension.setOptionFlags(dimension.getOptionFlags() | (uint64_t(1) << 16));
    PlanProduct text(ECI_Text);
    const CProduct* products[] = {&still, &moved, &dimension, &text};

    struct Case {
        const char* name;
        EDrawingContentType type;
        bool active, filter;
        bool drawn[4];
    };
    // The columns follow `products`: still, moved, dimension, text. An inactive pass draws
    // everything, whatever its type. The filter decides only in an active pass of kind 0; with
    // `EDCT_Content` it is set but the still product is drawn all the same.
    const Case cases[] = {
        {"no pass", EDCT_Content, false, false, {true, true, true, true}},
        {"both kinds", EDCT_All, true, false, {true, true, true, true}},
        {"content", EDCT_Content, true, false, {true, false, false, true}},
        {"overlay", EDCT_Operated, true, false, {false, true, true, false}},
        {"kind 0 without a filter", EDCT_None, true, false, {true, true, true, true}},
        {"kind 0 asks the filter", EDCT_None, true, true, {false, false, false, true}},
        {"the filter is not asked outside kind 0", EDCT_Content, true, true, {true, false, false, true}},
    };
    CObjPointer<CViewContext> context = planContext();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestViewResourcer view(nullptr, context.get());
        view.setPass(c.type, c.active);
        if (c.filter)
            view.setDrawFilter([](const CProduct& p) { return p.getClassId() == ECI_Text; });
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(view.shouldDrawFilter(*products[i]), c.drawn[i]) << i;
    }
    // Closes the operation begun above before the product is destroyed.
    moved.endOper(nullptr);
}

TEST(CView2DBaseResourcer, boundsTouchingTheAreaBeingRedrawnCountAsInside) {
    CObjPointer<CViewContext> context = planContext();
    CView2DBaseResourcer view(nullptr, context.get());
    PlanProduct product;
    // The bounds have to be cached for this view first, since the queries below read them from the
    // product.
    cacheViewBounds(product, view);
    const CXRect bounds = view.getAABoundsInViewSpace(&product, false);
    // The item's rectangle, grown once when it is cached and once more here by a point at 1:100.
    const float point = view.getLineWidth();
    EXPECT_NEAR(bounds.origin.x, 10 - 2 * point, 1e-5f);
    EXPECT_NEAR(bounds.size.width, 20 + 4 * point, 1e-4f);

    // The right edge is at 30 plus two points. An update rectangle starting exactly there still
    // meets the bounds; one starting 0.001 further right does not.
    const float right = bounds.getMaxX();
    view.setUpdateRect(CXRect(right, bounds.origin.y, 5, 5));
    EXPECT_TRUE(view.isBoundsInUpdateRect(&product, false)) << "touching";
    view.setUpdateRect(CXRect(right + 0.001f, bounds.origin.y, 5, 5));
    EXPECT_FALSE(view.isBoundsInUpdateRect(&product, false));
    // Handles reach 4 screen points further.
    view.setUpdateRect(CXRect(right + 3 * view.getOnePointLineWidth(), bounds.origin.y, 5, 5));
    EXPECT_FALSE(view.isBoundsInUpdateRect(&product, false));
    // The same rectangle lies 3 screen points away, within the 4 that handles add. A null product
    // is outside either way.
    EXPECT_TRUE(view.isBoundsInUpdateRect(&product, true));
    EXPECT_FALSE(view.isBoundsInUpdateRect(nullptr, true));

    // Bounds without area are not grown.
    PlanProduct empty(ECI_Element, CXRect(0, 0, 0, 0));
    cacheViewBounds(empty, view);
    // Asking with handles does not grow an empty rectangle either; otherwise a product without a
    // shape would gain an area.
    EXPECT_EQ(view.getAABoundsInViewSpace(&empty, true), CXRect::ZERO);
    // The elevation view keeps bounds of its own.
    CObjPointer<CViewContext> elevation(new CViewContext(ELEVATION_VIEW, 0.01f));
    CView2DPanelHostResourcer host(nullptr, elevation.get());
    // The product's bounds were cached for the plan view, so the elevation host finds none.
    EXPECT_EQ(host.getAABoundsInViewSpace(&product, false), CXRect::ZERO);
}

// Reads a pixel with y counted upwards, as in the drawing, whereas the buffer's rows run the other
// way: in a 64 pixel high image y = 24 is row 39.
uint32_t pixel(const std::shared_ptr<CXImage>& image, int x, int y) {
    const std::shared_ptr<CXPixelBuffer> pixels = image->getNativeImage();
    return pixels->getPixel(x, pixels->getHeight() - 1 - y);
}

TEST(CView2DBaseResourcer, patternsOnPaperScaleWithTheDrawingScaleAndModelPatternsDoNot) {
    constexpr uint32_t kGreen = 0xFF00FF00, kClear = 0;
    // Inch-based lines 8 / 1.27 inches apart: at 1:100 and a scale of 0.5 one inch is 1.27 units.
    auto paper = std::make_shared<AutoCadHatchPattern>("PAPER", "", 1.0f, false);
    AutoCadHatchPattern::Line line;
    // Dividing by 1.27 cancels the size of an inch, so at a scale of 0.5 the lines run through y =
    // 0.5 + 8k, the same places as those of `MODEL`.
    line.m_originY = 0.5f / 1.27f;
    line.m_deltaY = 8.0f / 1.27f;
    paper->addLine(line);
    ScopedHatchPatterns patterns({horizontalLines("MODEL", 8.0f, 0.5f), paper, nullptr});

    auto square = std::make_shared<CXBezierPath>();
    square->appendBezierPathWithRect(CXRect(0, 0, 64, 64));
    CObjPointer<CViewContext> context = planContext();
    CView2DBaseResourcer view(nullptr, context.get());
    view.setUpdateRect(CXRect(0, 0, 64, 64));
    const CXColor green(0, 1, 0, 1);
    // Each call draws on a new 64 x 64 bitmap at 72 dpi, so one unit is one pixel and nothing is
    // left over from the call before. The view is captured by reference, so a changed update
    // rectangle applies to the next call.
    const auto hatch = [&](const char* name, float scale) {
        CX2DContextNative output(CXSize(64, 64), CXSize(72, 72), CX2DContextNative::kBitmapContext);
        view.fillShapeWithAcadPattern(&output, square, CXAffineTransformStruct::IDENTITY, name, green, scale);
        return output.getCGImage();
    };
    for (float scale : {0.5f, 1.0f}) {
        SCOPED_TRACE(scale);
        const auto model = hatch("MODEL", scale);
        // A line at 24.5 (k = 3) covers pixel row 24 in full, hence the exact colour; row 28 lies
        // between 24.5 and 32.5.
        EXPECT_EQ(pixel(model, 30, 24), kGreen);
        EXPECT_EQ(pixel(model, 30, 28), kClear);
    }
    const auto half = hatch("PAPER", 0.5f);
    EXPECT_EQ(pixel(half, 30, 24), kGreen);
    EXPECT_EQ(pixel(half, 30, 28), kClear);
    // Twice the scale: lines through y = 1 + 16k.
    const auto full = hatch("PAPER", 1.0f);
    EXPECT_EQ(pixel(full, 30, 24), kClear);
    // The line at y = 17 runs along the border between two pixel rows and covers them in part, so
    // the test asks for some ink rather than for pure green.
    EXPECT_NE(pixel(full, 30, 17), kClear);

    EXPECT_EQ(pixel(hatch("NONE", 0.5f), 30, 24), kClear) << "an unknown pattern";
    view.setUpdateRect(CXRect(70, 70, 5, 5));
    EXPECT_EQ(pixel(hatch("MODEL", 0.5f), 30, 24), kClear) << "outside the area being redrawn";
    // A null context or path must simply return; there is no result to compare.
    view.fillShapeWithAcadPattern(nullptr, square, CXAffineTransformStruct::IDENTITY, "MODEL", green, 0.5f);
    view.setUpdateRect(CXRect(0, 0, 64, 64));
    CX2DContextNative output(CXSize(8, 8), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    view.fillShapeWithAcadPattern(&output, nullptr, CXAffineTransformStruct::IDENTITY, "MODEL", green, 0.5f);
}

// Material previews draw a pattern sample without a view: paper inches at the asked scale, grey.
TEST(CView2DBaseResourcer, aPatternSampleIsDrawnInGreyAtItsScaleWithoutAView) {
    auto paper = std::make_shared<AutoCadHatchPattern>("SAMPLE", "", 1.0f, false);
    AutoCadHatchPattern::Line line;
    line.m_originY = 0.25f;
    line.m_deltaY = 1.0f;
    paper->addLine(line);
    ScopedHatchPatterns patterns({paper, nullptr});
    // `drawPattern` is called on the class, so neither a context nor an update rectangle plays a
    // part.
    const auto sample = [](const char* name, float scale, float size) {
        CX2DContextNative output(CXSize(64, 64), CXSize(72, 72), CX2DContextNative::kBitmapContext);
        CView2DBaseResourcer::drawPattern(output, CXRect(0, 0, 64, 64), name, scale, size);
        return output.getCGImage();
    };
    // Half an inch between lines is 36 points: lines through y = 9 and y = 45.
    const auto half = sample("SAMPLE", 0.5f, 1.0f);
    // The offset of 0.25 inch at scale 0.5 is 0.25 * 0.5 * 72 = 9 points, and the next line
    // follows 36 points later, at 45.
    for (int y : {9, 45}) {
        const uint32_t ink = pixel(half, 30, y);
        EXPECT_NE(ink >> 24, 0u) << y;
        EXPECT_EQ((ink >> 16) & 0xFF, ink & 0xFF) << "grey";
        EXPECT_EQ((ink >> 8) & 0xFF, ink & 0xFF) << "grey";
    }
    EXPECT_EQ(pixel(half, 30, 27) >> 24, 0u) << "between the lines";
    // At full scale the lines move to 18 and 90, which leaves row 45 empty.
    EXPECT_EQ(pixel(sample("SAMPLE", 1.0f, 1.0f), 30, 45) >> 24, 0u) << "a full inch apart";
    // An unknown name, a scale that is NaN and a size of zero leave row 9 blank, where a valid
    // call puts ink.
    for (const auto& [name, scale, size] : {std::tuple{"NONE", 0.5f, 1.0f}, std::tuple{"SAMPLE", NAN, 1.0f},
                                           std::tuple{"SAMPLE", 0.5f, 0.0f}})
        EXPECT_EQ(pixel(sample(name, scale, size), 30, 9) >> 24, 0u) << name << " " << scale << " " << size;
}

} // namespace
