// Off-screen plan renders: the sizes a render works out, the encoded forms, and the products'
// own view context afterwards.
#include "Core/View2D/CWalkman2D.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Foundation/Text/CXTextAttributes.h"
#include "Core/Model/Structure/CSite.h"
#include "Tests/Support/PdfPages.h"
#include "Tests/Support/View2DDoubles.h"
#include "Tests/Walls/WallFixture.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace quillotest {
namespace {

// A room of four walls with a text in it, and a plan context of its own at 1:50.
struct RenderedStorey : WallStorey {
    // The walls join end to end into a closed 4 x 3 room with its corner at the origin, and the
    // tests take their bounds and pixel positions from these numbers. The walls and the text are
    // prepared at the project's own plan scale, not at that of the separate context the renders
    // are given.
    RenderedStorey() {
        add({0, 0}, {4, 0});
        add({4, 0}, {4, 3});
        add({4, 3}, {0, 3});
        add({0, 3}, {0, 0});
        for (const CObjPointer<CWall>& wall : walls()) {
            wall->createRepresentation(PLAN_VIEW, planScale());
            wall->updatePlanViewRepresentation();
        }
        text = CText::createEmptyText(storey, CXPoint(2.0f, 1.5f), planScale());
        // The string is replaced through the text object inside the product, so onTextChanged has
        // to follow to tell the product about it.
        text->getText()->setAttributedString(CXAttributedString("Kitchen", CXTextAttributes()));
        text->onTextChanged();
        storey->addProduct(text.get());
        context->setInspectedProduct(storey);
        // The list holds the storey itself first and then what the storey contains. The text must
        // be added to the storey before this point, or the renders would not be handed it.
        products = {CObjPointer<CProduct>(storey)};
        for (const auto& product : storey->getProducts())
            products.push_back(product);
    }
    // This reads the project's plan context, never the fixture's own one. The tests compare it
    // with the text's current scale after a render to see that the product is back in the
    // project's plan.
    float planScale() const { return project.getViewContext(PLAN_VIEW)->getTargetScale(); }

    CObjPointer<CText> text;
    // At 0.02 one metre of the model takes 2 cm of paper, so 5 m become 0.1 m, or 283.46 pixels at
    // 72 dpi.
    CObjPointer<CViewContext> context{new CViewContext(PLAN_VIEW, 0.02f)};
    std::vector<CObjPointer<CProduct>> products;
};

// Decodes encoded picture bytes; null for data the decoder does not take.
struct Decoded {
    // All decoding happens here, so the encoded bytes need not outlive the constructor. On null or
    // unreadable data bitmap32 stays null, which is why the tests assert it before they look at
    // pixels.
    explicit Decoded(const std::shared_ptr<CXData>& data) {
        if (!data)
            return;
        memory = FreeImage_OpenMemory(static_cast<BYTE*>(const_cast<void*>(data->bytes())), DWORD(data->length()));
        // The format is worked out from the bytes themselves, so a test can compare it with the
        // format it asked for.
        format = FreeImage_GetFileTypeFromMemory(memory, 0);
        bitmap = format == FIF_UNKNOWN ? nullptr : FreeImage_LoadFromMemory(format, memory, 0);
        // The conversion makes a second bitmap beside the first, and both have to be unloaded. It
        // gives every source format the same four bytes a pixel, which the pixel walk in all()
        // relies on.
        if (bitmap)
            bitmap32 = FreeImage_ConvertTo32Bits(bitmap);
    }
    ~Decoded() {
        if (bitmap32)
            FreeImage_Unload(bitmap32);
        if (bitmap)
            FreeImage_Unload(bitmap);
        if (memory)
            FreeImage_CloseMemory(memory);
    }
    // Every pixel's red, green, blue and alpha passed to the test.
    bool all(const std::function<bool(int, int, int, int)>& test) const {
        // The walk stops at the first pixel the test turns down, so a false result means that at
        // least one pixel failed. It needs a bitmap32 that is not null.
        for (unsigned y = 0; y < FreeImage_GetHeight(bitmap32); ++y) {
            const BYTE* row = FreeImage_GetScanLine(bitmap32, int(y));
            for (unsigned x = 0; x < FreeImage_GetWidth(bitmap32); ++x)
                if (!test(row[4 * x + FI_RGBA_RED], row[4 * x + FI_RGBA_GREEN], row[4 * x + FI_RGBA_BLUE],
                          row[4 * x + FI_RGBA_ALPHA]))
                    return false;
        }
        return true;
    }
    FIMEMORY* memory = nullptr;
    FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
    FIBITMAP* bitmap = nullptr;
    FIBITMAP* bitmap32 = nullptr;
};

// The sizes a render works out: the drawing at its scale and resolution, limited on its larger
// side with its proportions kept, a larger requested image centring it, degenerate bounds 2 x 2.
TEST(CWalkman2D, preparesTheSizeOfTheDrawingWithinItsLimits) {
    RenderedStorey fixture;
    // The fixture's 1:50 becomes 1:100 here, and the expected sizes below rest on that. For
    // example 2 m x 0.01 / 0.0254 x 300 gives 236.22 pixels.
    fixture.context->setTargetScale(0.01f);
    CWalkman2D walkman(&fixture.project);
    const CXSize dpi300(300, 300);
    const CXRect site(0, 0, 200, 100);
    struct Case {
        const char* name;
        bool printing;
        CXRect bounds;
        const CXSize* requested;
        CXSize expected;
        CXPoint offset;
    };
    const CXSize large(2000, 2000);
    // The site would exceed both limits, so its larger side is cut to 10000 on screen or 14400 in
    // print, and the height follows at half of that. In the centred case the drawing keeps its
    // 236.22 x 118.11 pixels and the offsets are half of what is left: (2000 - 236.22) / 2 =
    // 881.89 and (2000 - 118.11) / 2 = 940.94. The flat case has no width and falls back to 2 x 2.
    const Case cases[] = {
        // 200 m at 1:100 and 300 dpi would be 23,622 pixels wide.
        {"screen", false, site, nullptr, CXSize(10000, 5000), CXPoint(0, 0)},
        {"printing", true, site, nullptr, CXSize(14400, 7200), CXPoint(0, 0)},
        {"within", false, CXRect(0, 0, 2, 1), nullptr, CXSize(236.22f, 118.11f), CXPoint(0, 0)},
        {"centred", false, CXRect(0, 0, 2, 1), &large, CXSize(2000, 2000), CXPoint(881.89f, 940.94f)},
        {"flat", false, CXRect(3, 3, 0, 5), nullptr, CXSize(2, 2), CXPoint(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWalkman2D::WalkmanInfo info(fixture.products, fixture.context.get(), false, c.printing, &c.bounds, &dpi300,
                                     nullptr, c.requested, false);
        // The call writes its results into the same info that carries the request, so the fields
        // below are read only after it has succeeded.
        ASSERT_TRUE(walkman.prepareWalkmanInfo(info));
        EXPECT_NEAR(info.m_imageSize.width, c.expected.width, 0.05f);
        EXPECT_NEAR(info.m_imageSize.height, c.expected.height, 0.05f);
        EXPECT_NEAR(info.m_offset.x, c.offset.x, 0.05f);
        EXPECT_NEAR(info.m_offset.y, c.offset.y, 0.05f);
        EXPECT_EQ(info.m_fit, c.requested == nullptr);
        if (c.bounds.size.width > 0) {
            // The factor has to agree with the limited size: the screen case gives 10000 / 200 =
            // 50 pixels a metre. With a requested size it still describes the drawing, 236.22
            // pixels for 2 m, and not the 2000 pixel image. The flat case is skipped because its
            // width is zero.
            EXPECT_NEAR(info.m_pixelsPerUnit * c.bounds.size.width,
                        c.requested ? 236.22f : c.expected.width, 0.05f);
        }
    }
}

// Numbers that are no size are refused before anything is drawn or any product changes context.
TEST(CWalkman2D, refusesBoundsSizesAndResolutionsThatAreNoPositiveNumbers) {
    RenderedStorey fixture;
    CWalkman2D walkman(&fixture.project);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const CXRect goodBounds(0, 0, 4, 3);
    const CXSize goodSize(100, 100);
    // Each case spoils one argument and leaves the other two good, so a refusal can be put down to
    // that argument. NaN needs a case of its own because every ordered comparison with it is
    // false, so a check such as "less than zero" lets it through.
    struct Case {
        const char* name;
        CXRect bounds;
        CXSize size;
        CXSize resolution;
    } cases[] = {
        {"NaN bounds", CXRect(nan, 0, 4, 3), goodSize, CXSize(72, 72)},
        {"infinite bounds", CXRect(0, 0, inf, 3), goodSize, CXSize(72, 72)},
        {"negative bounds", CXRect(0, 0, -4, 3), goodSize, CXSize(72, 72)},
        {"NaN size", goodBounds, CXSize(nan, 100), CXSize(72, 72)},
        {"zero side", goodBounds, CXSize(0, 100), CXSize(72, 72)},
        {"negative size", goodBounds, CXSize(-5, -5), CXSize(72, 72)},
        {"infinite resolution", goodBounds, goodSize, CXSize(inf, 72)},
        {"negative resolution", goodBounds, goodSize, CXSize(-72, -72)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CXColor white = CXColor::whiteColor();
        EXPECT_FALSE(walkman.ImageForProducts(fixture.products, fixture.context.get(), &c.bounds, &c.size, &white,
                                              false, false, &c.resolution));
        EXPECT_FALSE(walkman.PDFDataForProducts(fixture.products, fixture.context.get(), &c.bounds, false, false,
                                                &c.size, &white, &c.resolution));
        // A refusal must come before the products are switched to the render's context, so the
        // text still reports the plan's scale.
        EXPECT_EQ(fixture.text->getCurrentTargetScale(), fixture.planScale());
    }
    const CXRect bounds(0, 0, 4, 3);
    // The casts make format values that the call has to turn down although products, context and
    // bounds are good.
    EXPECT_FALSE(walkman.ImageDataForProducts(EFileImageFormats(0), fixture.products, fixture.context.get(), &bounds, 0));
    EXPECT_FALSE(walkman.ImageDataForProducts(EFileImageFormats(6), fixture.products, fixture.context.get(), &bounds, 0));
    EXPECT_FALSE(walkman.ImageDataForProducts(EFIF_PNG, {}, fixture.context.get(), &bounds, 0)) << "no products";
    EXPECT_FALSE(walkman.ImageDataForProducts(EFIF_PNG, fixture.products, nullptr, &bounds, 0)) << "no context";
}

// A storey as a one-page PDF and as PNG, JPEG, TIFF and BMP: each decodes as its format, the walls
// are drawn, and the texts are back at the plan's own scale afterwards, their plan bound as before.
TEST(CWalkman2D, writesAStoreyInEveryFormatAndTheTextsKeepTheirSize) {
    RenderedStorey fixture;
    // The project is updated before the text's bound is measured, so the later comparisons have a
    // settled starting value.
    fixture.project.update(false, false, {});
    const CXRect textBound = fixture.text->get2DBound();
    CWalkman2D walkman(&fixture.project);
    // The bounds leave half a metre around the 4 x 3 room, so the outer faces of the walls are not
    // cut off.
    const CXRect bounds(-0.5f, -0.5f, 5, 4);
    struct Case {
        EFileImageFormats format;
        FREE_IMAGE_FORMAT decoded;
    } cases[] = {{EFIF_BMP, FIF_BMP}, {EFIF_TIFF, FIF_TIFF}, {EFIF_JPEG, FIF_JPEG}, {EFIF_PNG, FIF_PNG}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.format));
        const Decoded image(walkman.ImageDataForProducts(c.format, fixture.products, fixture.context.get(), &bounds, 0));
        ASSERT_TRUE(image.bitmap32);
        EXPECT_EQ(image.format, c.decoded);
        // 5 m at 1:50 and 72 dpi.
        EXPECT_EQ(FreeImage_GetWidth(image.bitmap32), 284u);
        // The lambda holds for a pixel that is mostly see-through or nearly white. If it held for
        // all of them nothing would have been drawn, so the expected result is false.
        EXPECT_FALSE(image.all([](int r, int g, int b, int a) { return a < 128 || (r > 200 && g > 200 && b > 200); }))
            << "the walls are drawn";
        // The scale and bound are checked after each format, because the next render starts from
        // the same fixture.
        EXPECT_EQ(fixture.text->getCurrentTargetScale(), fixture.planScale());
        const CXRect after = fixture.text->get2DBound();
        EXPECT_FLOAT_EQ(after.size.width, textBound.size.width);
        EXPECT_FLOAT_EQ(after.size.height, textBound.size.height);
    }
    const std::shared_ptr<CXData> pdf =
        walkman.ImageDataForProducts(EFIF_PDF, fixture.products, fixture.context.get(), &bounds, 0);
    ASSERT_TRUE(pdf);
    const PdfPages pages = readPdfPages(pdf->bytes(), pdf->length());
    EXPECT_EQ(pages.count, 1);
    // PDF sizes are in points of 1/72 inch, so the page is about 283.46 x 226.77.
    EXPECT_NEAR(pages.width, 5 * 0.02 / 0.0254 * 72, 1.0);
    EXPECT_NEAR(pages.height, 4 * 0.02 / 0.0254 * 72, 1.0);
    bool inked = false;
    // The middle row lies at -0.5 + 4 / 2 = 1.5 m, halfway along the left and right walls, and the
    // scan ends at the first pixel that is not close to white.
    for (int x = 0; x < pages.pixelWidth && !inked; ++x)
        inked = !pages.rgbNear(x, pages.pixelHeight / 2, 0xffffff, 60);
    EXPECT_TRUE(inked) << "a wall crosses the page's middle row";
    EXPECT_EQ(fixture.text->getCurrentTargetScale(), fixture.planScale());
    EXPECT_FLOAT_EQ(fixture.text->get2DBound().size.width, textBound.size.width);
}

// An area with nothing in it: clear in PNG, white in JPEG.
TEST(CWalkman2D, anEmptyAreaIsTransparentInPngAndWhiteInJpeg) {
    RenderedStorey fixture;
    CWalkman2D walkman(&fixture.project);
    // This square starts at (50, 50), far outside the room, so none of the fixture's walls reach
    // it.
    const CXRect empty(50, 50, 2, 2);
    const Decoded png(walkman.ImageDataForProducts(EFIF_PNG, fixture.products, fixture.context.get(), &empty, 0));
    ASSERT_TRUE(png.bitmap32);
    EXPECT_TRUE(png.all([](int, int, int, int a) { return a == 0; }));
    const Decoded jpeg(walkman.ImageDataForProducts(EFIF_JPEG, fixture.products, fixture.context.get(), &empty, 0));
    ASSERT_TRUE(jpeg.bitmap32);
    // JPEG has no alpha channel, so empty pixels need a colour. The limit of 250 instead of 255
    // leaves room for its lossy compression.
    EXPECT_TRUE(jpeg.all([](int r, int g, int b, int) { return r > 250 && g > 250 && b > 250; }));
}

// A requested image larger than the drawing holds it in its middle, on the background.
TEST(CWalkman2D, aLargerImageCentresTheDrawingOnTheBackground) {
    RenderedStorey fixture;
    CWalkman2D walkman(&fixture.project);
    const CXRect bounds(-0.5f, -0.5f, 5, 4);
    const CXSize size(600, 600);
    const CXColor red(1, 0, 0, 1);
    const std::shared_ptr<CXImage> image =
        walkman.ImageForProducts(fixture.products, fixture.context.get(), &bounds, &size, &red, false, false, nullptr);
    ASSERT_TRUE(image && image->getNativeImage());
    const CXPixelBuffer& pixels = *image->getNativeImage();
    ASSERT_EQ(pixels.getWidth(), 600);
    ASSERT_EQ(pixels.getHeight(), 600);
    // The drawing is 283.5 x 226.8 pixels; its left wall stands 0.5 m (28 px) inside it.
    const int left = int((600 - 283.5f) / 2);
    EXPECT_EQ(pixels.getPixel(5, 300) & 0xffffff, 0xff0000u) << "background left of the drawing";
    EXPECT_EQ(pixels.getPixel(300, 10) & 0xffffff, 0xff0000u) << "background above it";
    bool wall = false;
    // The scan covers columns 178 to 197 around the expected wall at 186, which leaves room for
    // the wall's thickness and for rounding. The mask drops the top byte, so only the colour is
    // compared.
    for (int x = left + 20; x < left + 40 && !wall; ++x)
        wall = (pixels.getPixel(x, 300) & 0xffffff) != 0xff0000u;
    EXPECT_TRUE(wall) << "the left wall near " << left + 28;
}

// A site picture shows the compass whatever is asked; a storey's only when asked.
TEST(CWalkman2D, theCompassJoinsASitePictureAlwaysAndAStoreysWhenAsked) {
    RenderedStorey fixture;
    CCompass* compass = fixture.project.getCompass();
    ASSERT_NE(compass, nullptr);
    // The compass is made visible first, so that its absence from a list can only come from the
    // structure and the flag.
    compass->setVisible(true);
    // Each call starts with an empty list and looks for this very compass by pointer. The bounds
    // are an output the call requires and are not checked here.
    const auto hasCompass = [&](CSpatialStructure* structure, bool asked) {
        std::vector<CObjPointer<CProduct>> products;
        CXRect bounds;
        CWalkman2D::getProductsFor2DPreview(CObjPointer<CSpatialStructure>(structure), products, bounds, asked);
        return std::find(products.begin(), products.end(), CObjPointer<CProduct>(compass)) != products.end();
    };
    CSpatialStructure* site = fixture.project.getSite();
    EXPECT_TRUE(hasCompass(site, false));
    EXPECT_TRUE(hasCompass(site, true));
    EXPECT_FALSE(hasCompass(fixture.storey, false));
    EXPECT_TRUE(hasCompass(fixture.storey, true));
}

} // namespace
} // namespace quillotest
