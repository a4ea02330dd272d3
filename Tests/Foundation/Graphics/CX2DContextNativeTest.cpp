/*
 * Draws small scenes with CX2DContextNative and checks single pixels, summed coverage or the line
 * segments handed on for stroking. Snapshot turns the top-down rows of a bitmap into the bottom-up
 * coordinates used for drawing, so expectations can be written in drawing units. Two subclasses
 * intercept drawLineSegmentsPt to see what a hatch strokes and still pass the call on. Platform
 * contexts are tested by pushing a cairo context, constructing the object while it is current and
 * popping it again. Most bitmaps are 72 dpi, where a point is a pixel.
 */
#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Foundation/Graphics/CXStrokeStyle.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Materials/AutoCadHatchPattern.h"
#include "Core/Materials/CAutoCadHatchPatternParser.h"
#include "Tests/Support/TemporaryFolder.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <atomic>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace zelkcore;

// Pixels hold alpha in the top byte, then red, green and blue. An untouched bitmap pixel is 0,
// which is also transparent.
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kClear = 0;

const CXColor red(1, 0, 0, 1), blue(0, 0, 1, 1);

// The bitmap of a context, addressed as drawing addresses it at the identity transform: column x,
// row y counted up from the bottom edge.
struct Snapshot {
    // Null when the context has no image, for instance because it is invalid. The accessors below
    // do not check for that.
    std::shared_ptr<CXPixelBuffer> pixels;
    // Flips the row: in a bitmap 64 high, at(32, 16) reads stored row 64 - 1 - 16 = 47.
    uint32_t at(int x, int y) const { return pixels->getPixel(x, pixels->getHeight() - 1 - y); }
    int alpha(int x, int y) const { return static_cast<int>(at(x, y) >> 24); }
    // Coverage of a row or column of pixels in whole pixels.
    double rowCoverage(int y) const {
        // Partly covered pixels count with their share. A line one pixel wide and centred on a
        // column boundary covers two pixels by half and adds up to about 1, as it would if it
        // filled a single column.
        double sum = 0;
        for (int x = 0; x < pixels->getWidth(); ++x)
            sum += alpha(x, y) / 255.0;
        return sum;
    }
};

Snapshot snapshot(const CX2DContextNative& context) {
    std::shared_ptr<CXImage> image = context.getCGImage();
    return {image ? image->getNativeImage() : nullptr};
}

std::shared_ptr<CXBezierPath> rectPath(const CXRect& rect) {
    auto path = std::make_shared<CXBezierPath>();
    path->appendBezierPathWithRect(rect);
    path->ensureNativeGeometryValid();
    return path;
}

// A bitmap that records the segments the hatch hands to the line drawing.
class SegmentCountingContext : public CX2DContextNative {
public:
    // At 72 dpi a point equals a pixel, so segment coordinates, line widths and bitmap positions
    // can be compared directly.
    SegmentCountingContext() : CX2DContextNative(CXSize(64, 64), CXSize(72, 72), kBitmapContext) {}
    void drawLineSegmentsPt(const CXPoint* points, unsigned count, const CXColor& colour, float width,
                            const CXStrokeStyle* style) override {
        // Replaces what an earlier call left, so after a hatch stroked in several batches this
        // holds the last batch. Segments are stored as pairs of points.
        segments.assign(points, points + count);
        // No style and a style without dashes both end up as an empty vector, meaning a solid
        // line.
        dashes = style ? style->getLineDash() : std::vector<float>();
        // Passing the call on keeps the bitmap real, so a test can look at pixels and segments of
        // the same fill.
        CX2DContextNative::drawLineSegmentsPt(points, count, colour, width, style);
    }
    std::vector<CXPoint> segments;
    std::vector<float> dashes;
};

TEST(CX2DContextNative, bitmapIsValidOnlyWithinItsSizeLimits) {
    EXPECT_TRUE(CX2DContextNative(CXSize(63.2f, 1), CXSize(72, 72), CX2DContextNative::kBitmapContext).isValid());
    // A fractional size is rounded up to whole pixels: 63.2 becomes 64.
    EXPECT_EQ(CX2DContextNative(CXSize(63.2f, 1), CXSize(72, 72), CX2DContextNative::kBitmapContext).getSize(),
              CXSize(64, 1));
    // A zero side, a negative side and a side beyond the limit, each paired with an otherwise
    // usable one.
    for (const CXSize& size : {CXSize(0, 10), CXSize(10, -1), CXSize(40000, 1)}) {
        CX2DContextNative context(size, CXSize(72, 72), CX2DContextNative::kBitmapContext);
        EXPECT_FALSE(context.isValid());
        // Drawing into nothing is harmless.
        context.fillRect(CXRect(0, 0, 10, 10), red);
        EXPECT_FALSE(context.getCGImage());
    }
    // No platform context is current.
    EXPECT_FALSE(CX2DContextNative(CXSize(), CXSize(72, 72), CX2DContextNative::kCurrentUIContext).isValid());
}

TEST(CX2DContextNative, fillsAndStrokesShapesWhereTheyLie) {
    CX2DContextNative context(CXSize(64, 64), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    // A square in the lower half, so that a flipped bitmap would show it in the upper half.
    const auto square = rectPath(CXRect(8, 4, 48, 24));
    context.drawAndFillShapePt(*square, red, blue, 4);
    const Snapshot s = snapshot(context);
    // The square spans x 8 to 56 and y 4 to 28, and the stroke of 4 lies half on each side of its
    // edges. So x 6 to 10 and y 26 to 30 are red, and (32, 16) is plain fill.
    EXPECT_EQ(s.at(32, 16), kBlue);
    EXPECT_EQ(s.at(8, 16), kRed);  // on the left edge
    EXPECT_EQ(s.at(32, 27), kRed); // on the top edge, inside half of the stroke
    EXPECT_EQ(s.at(32, 40), kClear);
    EXPECT_EQ(s.at(3, 16), kClear);
}

TEST(CX2DContextNative, evenOddPathsKeepTheirHoles) {
    // Both rectangles are added the same way round, so the inner one has a winding number of 2.
    // The non-zero rule fills it, while the even-odd rule sees two crossings and leaves a hole.
    auto ring = std::make_shared<CXBezierPath>();
    ring->appendBezierPathWithRect(CXRect(4, 4, 56, 56));
    ring->appendBezierPathWithRect(CXRect(20, 20, 24, 24));
    ring->ensureNativeGeometryValid();
    for (int rule : {CXFastBezierPath::kNonZeroWinding, CXFastBezierPath::kEvenOdd}) {
        // The rule is changed without bringing the geometry up to date again, so the context has
        // to take it from the path when it draws.
        ring->setFillRule(rule);
        CX2DContextNative filled(CXSize(64, 64), CXSize(72, 72), CX2DContextNative::kBitmapContext);
        filled.fillShape(*ring, blue);
        CX2DContextNative both(CXSize(64, 64), CXSize(72, 72), CX2DContextNative::kBitmapContext);
        // Filling alone and filling with a stroke are separate calls, and both have to respect the
        // rule.
        both.drawAndFillShapePt(*ring, red, blue, 1);
        for (const CX2DContextNative* context : {&filled, &both}) {
            const Snapshot s = snapshot(*context);
            EXPECT_EQ(s.at(10, 10), kBlue);
            EXPECT_EQ(s.at(32, 32), rule == CXFastBezierPath::kEvenOdd ? kClear : kBlue) << rule;
        }
    }
}

TEST(CX2DContextNative, lineWidthsAreOutputPointsWhateverTheZoom) {
    struct Case {
        float dpi, zoom, pixels;
    };
    // A point is dpi / 72 pixels, so a width of 1 gives 1 pixel at 72 dpi and 2 at 144. The zooms
    // of 10 and 0.1 would give very different widths if the line were scaled with the transform.
    for (const Case& c : {Case{72, 1, 1}, Case{72, 10, 1}, Case{144, 1, 2}, Case{144, 10, 2}, Case{144, 0.1f, 2}}) {
        CX2DContextNative context(CXSize(128, 128), CXSize(c.dpi, c.dpi), CX2DContextNative::kBitmapContext);
        // Coordinates below are divided by the zoom, so the line lies on the same pixels in each
        // case and only the width could change.
        context.setTransform(CXAffineTransformStruct(c.zoom, 0, 0, c.zoom, 0, 0));
        // A vertical line through x = 64 pixels, at every zoom.
        context.drawLinePt(CXPoint(64 / c.zoom, 8 / c.zoom), CXPoint(64 / c.zoom, 120 / c.zoom), red, 1);
        // Row 64 lies well inside the line, which runs from 8 to 120, so the ends do not affect
        // the sum. The tolerance takes up rounding of half-covered pixels to whole alpha values.
        EXPECT_NEAR(snapshot(context).rowCoverage(64), c.pixels, 0.02) << c.dpi << " dpi, zoom " << c.zoom;
    }
}

TEST(CX2DContextNative, dashesAreMultiplesOfTheLineWidth) {
    CX2DContextNative context(CXSize(64, 64), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    CXStrokeStyle style;
    // Other caps would extend the dashes into the gaps and blur the 6 to 3 pattern that is checked
    // pixel by pixel.
    style.setLineCap(CXStrokeStyle::kButtCap);
    const float dash[] = {2, 1};
    style.setLineDash(dash, 2, 0);
    context.drawLinePt(CXPoint(0, 32), CXPoint(64, 32), red, 3, &style);
    const Snapshot s = snapshot(context);
    // 6 points on, 3 off, from the start of the line.
    for (int x = 0; x < 63; ++x)
        EXPECT_EQ(s.at(x, 32), x % 9 < 6 ? kRed : kClear) << x;
    // The line is 3 points thick.
    EXPECT_EQ(s.at(2, 31), kRed);
    // The line covers y from 30.5 to 33.5. Rows 31 and 32 are full, 30 and 33 are half covered and
    // therefore not checked, and 34 is untouched.
    EXPECT_EQ(s.at(2, 32), kRed);
    EXPECT_EQ(s.at(2, 34), kClear);
}

TEST(CX2DContextNative, refusedDashesAndTransformsDoNotStopDrawing) {
    CX2DContextNative context(CXSize(64, 64), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    CXStrokeStyle style;
    // Cairo puts its context into a lasting error state on a negative dash length and ignores
    // further drawing, so such a pattern has to be held back before it gets there.
    const float negative[] = {2, -1};
    style.setLineDash(negative, 2, 0);
    context.drawLinePt(CXPoint(0, 10), CXPoint(64, 10), red, 2, &style);
    EXPECT_EQ(snapshot(context).at(40, 10), kRed); // solid

    // A matrix without an inverse has the same lasting effect in cairo. The context keeps the
    // transform for getTransform but has to leave out drawing while it applies.
    const CXAffineTransformStruct collapsed(0, 0, 0, 0, 5, 5);
    context.setTransform(collapsed);
    EXPECT_EQ(context.getTransform(), collapsed);
    context.fillRect(CXRect(0, 0, 64, 64), blue);
    // Scaling a collapsed transform leaves it collapsed, so the fill after it must draw nothing
    // either.
    context.concatTransform(CXAffineTransformStruct(2, 0, 0, 2, 0, 0));
    context.fillRect(CXRect(0, 0, 64, 64), blue);
    EXPECT_EQ(snapshot(context).at(40, 40), kClear);

    // An unmatched restore is ignored.
    context.restoreGraphicsState();
    context.setTransform(CXAffineTransformStruct::IDENTITY);
    // Drawing works again once an invertible transform is set, which shows that none of the
    // refused input has reached cairo as an error.
    context.fillRect(CXRect(32, 32, 8, 8), blue);
    EXPECT_TRUE(context.isValid());
    EXPECT_EQ(snapshot(context).at(36, 36), kBlue);
}

TEST(CX2DContextNative, stateRestoresTransformClipAndCollapse) {
    CX2DContextNative context(CXSize(64, 64), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    const CXAffineTransformStruct shift(1, 0, 0, 1, 10, 0);
    context.setTransform(shift);
    const CXRect clip(0, 0, 20, 64);
    context.saveGraphicsStateAndClip(&clip, nullptr);
    // The collapse belongs to the state saved just before. If it outlived the restore, the fill
    // below would be left out.
    context.setTransform(CXAffineTransformStruct(0, 0, 0, 0, 0, 0));
    context.restoreGraphicsState();
    EXPECT_EQ(context.getTransform(), shift);
    // Under the restored shift of 10 the rectangle lands on x 10 to 50, so pixel 5 stays clear; it
    // would be painted if the shift were lost.
    context.fillRect(CXRect(0, 0, 40, 64), blue);
    const Snapshot s = snapshot(context);
    EXPECT_EQ(s.at(25, 5), kBlue); // the clip (x from 10 to 30) is gone
    EXPECT_EQ(s.at(5, 5), kClear);

    const auto square = rectPath(CXRect(0, 0, 8, 8));
    CX2DContextNative clipped(CXSize(64, 64), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    // Clips by a path without a rectangle. The fill covers the whole bitmap, so the 8 x 8 corner
    // that appears is the work of the clip.
    clipped.saveGraphicsStateAndClip(nullptr, square.get());
    clipped.fillRect(CXRect(0, 0, 64, 64), blue);
    clipped.restoreGraphicsState();
    EXPECT_EQ(snapshot(clipped).at(4, 4), kBlue);
    EXPECT_EQ(snapshot(clipped).at(12, 4), kClear);
}

TEST(CX2DContextNative, hatchLinesFollowSpacingAngleAndDashes) {
    const auto shape = rectPath(CXRect(8, 8, 48, 48));
    const CXRect clip = shape->getBounds();
    const CXAffineTransformStruct& I = CXAffineTransformStruct::IDENTITY;

    // Horizontal lines 8 units apart, 2 points wide, solid.
    SegmentCountingContext horizontal;
    // After the colour come the line width 2, a factor of 1, the scale 1, the angle 0, the origin
    // (0, 0), the offset from line to line (0, 8) and the dash offset. Lines lie on multiples of 8
    // from the origin, not from the edge of the shape.
    horizontal.fillShapeWithPattern(shape.get(), clip, I, I, red, 2, 1, 1, 0, 0, 0, 0, 8, 0, nullptr, 0);
    const Snapshot h = snapshot(horizontal);
    for (int y : {16, 24, 48})
        EXPECT_EQ(h.at(30, y), kRed) << y;
    EXPECT_EQ(h.at(30, 20), kClear);
    EXPECT_EQ(h.at(4, 16), kClear); // outside the shape
    // Without dashes each line starts at the left edge of the box; lines cover it from floor to ceil.
    ASSERT_FALSE(horizontal.segments.empty());
    EXPECT_FLOAT_EQ(horizontal.segments.front().x, 8);
    EXPECT_FLOAT_EQ(horizontal.segments.front().y, 8);
    EXPECT_FLOAT_EQ(horizontal.segments.back().y, 56);

    // At 90 degrees the lines run vertically.
    CX2DContextNative vertical(CXSize(64, 64), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    vertical.fillShapeWithPattern(shape.get(), clip, I, I, red, 2, 1, 1, 90, 0, 0, 0, 8, 0, nullptr, 0);
    const Snapshot v = snapshot(vertical);
    // The line at x = 16 covers 15 to 17, and x = 20 is midway between it and the next one at 24.
    EXPECT_EQ(v.at(16, 30), kRed);
    EXPECT_EQ(v.at(20, 30), kClear);

    // Dashes of 4 on and 4 off (scale 2 from 2 and 2), each line shifted by 3 along the line.
    SegmentCountingContext dashed;
    const float dashes[] = {2, 2};
    // The scale of 2 applies to the offsets as well as to the dashes: 1.5 becomes a shift of 3
    // along the line and 4 becomes a spacing of 8.
    dashed.fillShapeWithPattern(shape.get(), clip, I, I, red, 2, 1, 2, 0, 0, 0, 1.5f, 4, 0, dashes, 2);
    ASSERT_GE(dashed.segments.size(), 4u);
    // Steps over pairs and looks at the first point of each, where the line starts.
    for (size_t i = 0; i < dashed.segments.size(); i += 2) {
        const double line = dashed.segments[i].y / 8.0;
        const double start = dashed.segments[i].x;
        // On a whole period (8) shifted by 3 per line, at or left of the box.
        EXPECT_LE(start, 8.0);
        EXPECT_GT(start, 0.0);
        EXPECT_NEAR(std::fmod(start - 3 * line + 800, 8.0), 0.0, 1e-3) << line;
    }
}

// A fill of many lines strokes them a batch at a time and stops between batches once its drawing
// is cancelled; a fill that starts cancelled strokes nothing.
TEST(CX2DContextNative, aCancelledHatchStopsBetweenBatchesOfLines) {
    class Batches : public CX2DContextNative {
    public:
        Batches() : CX2DContextNative(CXSize(8, 4096), CXSize(72, 72), kBitmapContext) { setCancelFlag(&cancelled); }
        void drawLineSegmentsPt(const CXPoint* points, unsigned count, const CXColor& colour, float width,
                                const CXStrokeStyle* style) override {
            // Points come in pairs, so half their count is the number of lines.
            lines += count / 2;
            ++strokes;
            // Raised while the first batch is being stroked. That batch is finished, and the fill
            // should notice the flag before it begins the next.
            if (cancelAfterFirst)
                cancelled = true;
            CX2DContextNative::drawLineSegmentsPt(points, count, colour, width, style);
        }
        std::atomic<bool> cancelled{false};
        bool cancelAfterFirst = false;
        unsigned lines = 0, strokes = 0;
    };
    const auto shape = rectPath(CXRect(0, 0, 8, 4096));
    const CXAffineTransformStruct& I = CXAffineTransformStruct::IDENTITY;
    const auto fill = [&](Batches& context) {
        context.fillShapeWithPattern(shape.get(), shape->getBounds(), I, I, red, 1, 1, 1, 0, 0, 0, 0, 2, 0, nullptr, 0);
    };
    Batches whole;
    fill(whole);
    // A height of 4096 at a spacing of 2 makes 2048 gaps, with a line on both ends: 2049.
    EXPECT_EQ(whole.lines, 2049u);
    EXPECT_GT(whole.strokes, 1u);

    Batches stopped;
    stopped.cancelAfterFirst = true;
    fill(stopped);
    EXPECT_EQ(stopped.strokes, 1u);
    EXPECT_EQ(stopped.lines, CX2DContextNative::kHatchLinesPerBatch);
    EXPECT_EQ(snapshot(stopped).at(4, 4000), kClear) << "the lines after the batch are left undrawn";

    Batches before;
    before.cancelled = true;
    fill(before);
    EXPECT_EQ(before.strokes, 0u);
}

TEST(CX2DContextNative, hatchWithoutSpacingOrScaleDrawsNothing) {
    const auto shape = rectPath(CXRect(8, 8, 48, 48));
    const CXAffineTransformStruct& I = CXAffineTransformStruct::IDENTITY;
    // The distance between lines is spacing times scale, and either factor being zero makes it
    // zero. Such lines could not be counted, so the hatch has to leave them out.
    for (float spacing : {0.f, 8.f}) {
        SegmentCountingContext context;
        const float scale = spacing == 0 ? 1.f : 0.f;
        context.fillShapeWithPattern(shape.get(), shape->getBounds(), I, I, red, 2, 1, scale, 0, 0, 0, 0, spacing, 0,
                                     nullptr, 0);
        EXPECT_TRUE(context.segments.empty());
        EXPECT_EQ(snapshot(context).at(30, 16), kClear);
    }
}

TEST(CX2DContextNative, hatchesDenserThanAPixelAreATone) {
    const auto shape = rectPath(CXRect(8, 8, 48, 48));
    const CXAffineTransformStruct& I = CXAffineTransformStruct::IDENTITY;
    // 48 units at a spacing of a millionth would be 48 million lines; at 0.9 units still more
    // lines than pixels. Solid lines merge into the colour, dashed ones into the drawn share.
    const float half[] = {1e-4f, 1e-4f};
    struct Case {
        float spacing;
        const float* dashes;
        unsigned dashCount;
        int alpha;
    };
    for (const Case& c : {Case{1e-6f, nullptr, 0, 255}, Case{0.9f, nullptr, 0, 255}, Case{1e-3f, half, 2, 128}}) {
        SCOPED_TRACE(c.spacing);
        SegmentCountingContext context;
        context.fillShapeWithPattern(shape.get(), shape->getBounds(), I, I, red, 1, 1, 1, 30, 0, 0, 0, c.spacing, 0,
                                     c.dashes, c.dashCount);
        // Stays empty because the tone is filled without a call to drawLineSegmentsPt. This also
        // keeps the work independent of the number of lines.
        EXPECT_TRUE(context.segments.empty()) << "no line is stroked";
        const Snapshot s = snapshot(context);
        // Three places across the shape, two of them close to its edges, must have the same alpha.
        // Drawn lines would make it vary.
        for (int x : {9, 30, 54})
            EXPECT_NEAR(s.alpha(x, 30), c.alpha, 1) << x;
        EXPECT_EQ(s.at(4, 30), kClear);
    }
}

// The fuzzer's pattern: dots 0.002 apart on lines 0.002 apart, which took 2 s and 956 MB for one
// fill of 1024 x 1024 pixels. Drawn at any scale it strokes at most a line per pixel row, with
// dashes no shorter than pixels.
TEST(CX2DContextNative, subPixelDashesBecomeSolidOrDottedLines) {
    std::vector<std::shared_ptr<AutoCadHatchPattern>> patterns;
    ASSERT_TRUE(CAutoCadHatchPatternParser::parseAutoCadPatFile(
        std::string(QUILLO_SOURCE_DIR) + "/Tests/Data/Outside/zero-dashes.pat", patterns));
    ASSERT_EQ(patterns.size(), 1u);
    // A reference into the parsed pattern, which the vector keeps alive for the rest of the test.
    const AutoCadHatchPattern::Line& line = patterns.front()->getLines().front();
    const auto shape = rectPath(CXRect(0, 0, 64, 64));
    const CXAffineTransformStruct& I = CXAffineTransformStruct::IDENTITY;
    // With lines and dots 0.002 apart the scales give distances of 0.002, 0.2, 2 and 8 pixels: two
    // below a pixel, where the hatch has to be simplified, and two above.
    for (const float scale : {1.f, 100.f, 1000.f, 4000.f}) {
        SCOPED_TRACE(scale);
        SegmentCountingContext context;
        context.fillShapeWithPattern(shape.get(), shape->getBounds(), I, I, red, 1, 1, scale, line.m_angle,
                                     line.m_originX, line.m_originY, line.m_deltaX, line.m_deltaY, line.m_dashOffset,
                                     line.m_dashes.data(), unsigned(line.m_dashes.size()));
        // A line for each of the 64 pixel rows and one more on either side.
        EXPECT_LE(context.segments.size() / 2, 66u);
        // Each dash and gap at least a pixel (the style's lengths are in line widths of 1), or
        // together at least a dotted line's period.
        if (context.dashes.size() > 2) {
            for (float length : context.dashes)
                EXPECT_GE(length, 1.f);
        } else if (context.dashes.size() == 2) {
            // A dot may itself be shorter than a pixel, so for two lengths the sum is checked and
            // not each part.
            EXPECT_GE(context.dashes[0] + context.dashes[1], 2.f);
        }
    }
    // Zoomed in far, the lines are those the bitmap shows, not those of the whole shape.
    SegmentCountingContext zoomed;
    const auto wide = rectPath(CXRect(-1e6f, -1e6f, 2e6f, 2e6f));
    zoomed.fillShapeWithPattern(wide.get(), wide->getBounds(), I, I, red, 1, 1, 1, 0, 0, 0, 0, 2, 0, nullptr, 0);
    // The bitmap is 64 high and the spacing 2, which takes 33 lines, with one to spare. The whole
    // shape would take a million.
    EXPECT_LE(zoomed.segments.size() / 2, 34u);
    ASSERT_FALSE(zoomed.segments.empty());
    // The segments are also cut in length, to the bitmap and at most one unit beyond, instead of
    // running across the two million units of the shape.
    EXPECT_GE(zoomed.segments.front().x, -1.f);
    EXPECT_LE(zoomed.segments.back().x, 65.f);
}

TEST(CX2DContextNative, copiesOfTheBitmapAreClippedToIt) {
    CX2DContextNative context(CXSize(64, 32), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    context.fillRect(CXRect(0, 0, 64, 16), blue); // the lower half: image rows 16 to 31

    const std::shared_ptr<CXImage> all = context.getCGImage();
    ASSERT_TRUE(all);
    EXPECT_EQ(all->getSize(), CXSize(64, 32));

    // Image coordinates run from the top-left corner.
    const std::shared_ptr<CXImage> part = context.getCopyAsCGImage(CXRect(56, 24, 20, 20));
    ASSERT_TRUE(part);
    // The rectangle reaches from 56 to 76 and from 24 to 44, of which the 64 x 32 bitmap has 8
    // columns and 8 rows. Its first row, 24, is in the blue half.
    EXPECT_EQ(part->getSize(), CXSize(8, 8));
    EXPECT_EQ(part->getNativeImage()->getPixel(0, 0), kBlue);
    // From 0.5 to 2.5 the rectangle touches columns 0, 1 and 2, so the copy is 3 wide.
    const std::shared_ptr<CXImage> top = context.getCopyAsCGImage(CXRect(0.5f, 0, 2, 2));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->getSize(), CXSize(3, 2)); // widened to whole pixels
    EXPECT_EQ(top->getNativeImage()->getPixel(0, 0), kClear);

    // A rectangle that begins on the right edge, one entirely outside and one without width have
    // no pixel in common with the bitmap, and the result is null and not an empty image.
    EXPECT_FALSE(context.getCopyAsCGImage(CXRect(64, 0, 10, 10)));
    EXPECT_FALSE(context.getCopyAsCGImage(CXRect(-20, -20, 10, 10)));
    EXPECT_FALSE(context.getCopyAsCGImage(CXRect(4, 4, 0, 10)));
}

TEST(CX2DContextNative, rawPixelsConvertWithAndWithoutAlpha) {
    // Two rows of three pixels, blue-green-red-alpha, with 4 bytes of row padding: opaque red,
    // half-transparent premultiplied grey, transparent; then an invalid pixel (colour above
    // alpha), opaque blue, alpha 1.
    const uint8_t source[2 * 16] = {
        0, 0, 255, 255, 64, 64, 64, 128, 0, 0, 0, 0, 9, 9, 9, 9,
        200, 10, 0, 100, 255, 0, 0, 255, 1, 1, 1, 1, 9, 9, 9, 9,
    };
    struct Case {
        bool alpha, unpremultiply;
        // Output rows are padded to a multiple of 4 bytes. Three pixels without alpha take 9 bytes
        // and become 12, the same as three pixels with alpha.
        unsigned rowBytes;
        std::vector<uint8_t> row0, row1;
    };
    // Unpremultiplying multiplies by 255 / alpha and rounds: 64 at alpha 128 gives 128, and 10 at
    // alpha 100 gives 26. The invalid 200 at alpha 100 would be 510 and is held at 255. At alpha 0
    // there is nothing to divide by, and the pixel stays 0.
    const Case cases[] = {
        {true, false, 12, {0, 0, 255, 255, 64, 64, 64, 128, 0, 0, 0, 0}, {200, 10, 0, 100, 255, 0, 0, 255, 1, 1, 1, 1}},
        {false, false, 12, {0, 0, 255, 64, 64, 64, 0, 0, 0, 0, 0, 0}, {200, 10, 0, 255, 0, 0, 1, 1, 1, 0, 0, 0}},
        {true, true, 12, {0, 0, 255, 255, 128, 128, 128, 128, 0, 0, 0, 0}, {255, 26, 0, 100, 255, 0, 0, 255, 255, 255, 255, 1}},
        {false, true, 12, {0, 0, 255, 128, 128, 128, 0, 0, 0, 0, 0, 0}, {255, 26, 0, 255, 0, 0, 255, 255, 255, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        unsigned width = 0, height = 0, rowBytes = 0;
        ASSERT_TRUE(CX2DContextNative::convertRawBitmapDataToBuffer(source, 3, 2, 16, c.alpha, c.unpremultiply, out,
                                                                    width, height, rowBytes));
        EXPECT_EQ(width, 3u);
        EXPECT_EQ(height, 2u);
        ASSERT_EQ(rowBytes, c.rowBytes);
        // Output rows follow each other without the source's padding. The bytes of value 9 fill
        // that padding, so a 9 in the result would mean that it was copied.
        ASSERT_EQ(out.size(), 2u * rowBytes);
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + rowBytes), c.row0) << c.alpha << c.unpremultiply;
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + rowBytes, out.end()), c.row1) << c.alpha << c.unpremultiply;
    }

    std::vector<uint8_t> out;
    unsigned width, height, rowBytes;
    EXPECT_FALSE(CX2DContextNative::convertRawBitmapDataToBuffer(nullptr, 3, 2, 16, true, false, out, width, height,
                                                                 rowBytes));
    EXPECT_FALSE(CX2DContextNative::convertRawBitmapDataToBuffer(source, 0, 2, 16, true, false, out, width, height,
                                                                 rowBytes));
    // Five pixels need 20 bytes, more than the 16 of a source row, so reading them would run into
    // the next row and past the end of the last.
    EXPECT_FALSE(CX2DContextNative::convertRawBitmapDataToBuffer(source, 5, 2, 16, true, false, out, width, height,
                                                                 rowBytes));
}

TEST(CX2DContextNative, rawBitmapBufferOfADrawing) {
    CX2DContextNative context(CXSize(5, 2), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    context.fillRect(CXRect(0, 0, 5, 2), CXColor(1, 0, 0, 0.5f));
    std::vector<uint8_t> bytes;
    unsigned width, height, rowBytes;
    ASSERT_TRUE(context.getRawBitmapBuffer(bytes, width, height, rowBytes, false, true));
    // Five pixels of 3 bytes make 15, rounded up to a multiple of 4.
    EXPECT_EQ(rowBytes, 16u); // 15 bytes padded
    // Bytes run blue, green, red. The half-transparent red is stored premultiplied, at about half,
    // and becomes 255 again by unpremultiplying.
    EXPECT_EQ(bytes[2], 255);
    EXPECT_EQ(bytes[0], 0);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(surface);
    CX2DContextNative::pushCurrentUIContext(cr);
    // The constructor takes the cairo context that is current at this moment, so it must stand
    // between the push and the pop.
    CX2DContextNative platform(CXSize(4, 4), CXSize(72, 72), CX2DContextNative::kCurrentUIContext);
    CX2DContextNative::popCurrentUIContext();
    // The surface behind this context is an image too, but its pixels belong to the owner, and
    // copies are given for bitmap contexts alone.
    EXPECT_FALSE(platform.getRawBitmapBuffer(bytes, width, height, rowBytes, true, false));
    EXPECT_FALSE(platform.getCGImage());
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TEST(CX2DContextNative, platformContextsDrawInTheSpaceTheirOwnerSetUp) {
    // The owner of a page sets up y up in points, as the core draws.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, 0, 32);
    // Together with the shift above this maps y to 32 - y, so y = 0 is the bottom edge of the
    // surface.
    cairo_scale(cr, 1, -1);
    CX2DContextNative::pushCurrentUIContext(cr);
    EXPECT_EQ(CX2DContextNative::getCurrentUIContext(), cr);
    {
        CX2DContextNative context(CXSize(), CXSize(72, 72), CX2DContextNative::kCurrentUIContext);
        CX2DContextNative::popCurrentUIContext();
        ASSERT_TRUE(context.isValid());
        // The owner's flip does not appear in the answer: transforms of a platform context are
        // relative to the space it was given.
        EXPECT_EQ(context.getTransform(), CXAffineTransformStruct::IDENTITY);
        context.saveGraphicsStateAndClip();
        context.setTransform(CXAffineTransformStruct(2, 0, 0, 2, 0, 0));
        // The scale of 2 turns 4 units into 8 pixels. The current context was already popped
        // above, so drawing does not depend on the stack.
        context.fillRect(CXRect(0, 0, 4, 4), blue); // bottom-left 8 x 8 pixels
        // Left unbalanced: the context is handed back as it came.
    }
    EXPECT_EQ(CX2DContextNative::getCurrentUIContext(), nullptr);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    // Still -1 and not -2: the scale set inside the block and the unmatched save were undone when
    // the context was destroyed.
    EXPECT_EQ(matrix.yy, -1);
    // Cairo asks for a flush before the pixels are read directly, so that pending drawing is in
    // memory.
    cairo_surface_flush(surface);
    const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
    // The stride is in bytes and the pixels are read as 32-bit values, hence the division by 4.
    const int stride = cairo_image_surface_get_stride(surface) / 4;
    // Row 31 is the bottom row, within the 8 pixels filled. Row 20 is 11 rows above it and
    // outside.
    EXPECT_EQ(data[31 * stride + 2], kBlue);
    EXPECT_EQ(data[20 * stride + 2], kClear);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TEST(CX2DContextNative, drawsIntoAPdfPage) {
    quillotest::TemporaryFolder folder;
    const std::string file = (folder.path() / "page.pdf").string();
    cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), 100, 100);
    cairo_t* cr = cairo_create(surface);
    // Here the context stays current until after the block, in contrast to the tests that pop it
    // right after construction.
    CX2DContextNative::pushCurrentUIContext(cr);
    {
        CX2DContextNative page(CXSize(100, 100), CXSize(72, 72), CX2DContextNative::kCurrentUIContext);
        const auto square = rectPath(CXRect(10, 10, 50, 50));
        page.drawAndFillShapePt(*square, red, blue, 2);
        const CXColor grey(0, 0.5f);
        page.setShadowWithColor(CXSize(3, -3), 2, &grey);
        page.fillRect(CXRect(20, 20, 10, 10), red);
        auto image = std::make_shared<CXImage>();
        image->attachNativeImage(CXPixelBuffer::create(2, 2));
        page.drawImage(*image, CXRect(0, 0, 10, 10), 1);
        image.reset(); // the page keeps the pixels until it is written
        EXPECT_TRUE(page.isValid());
    }
    CX2DContextNative::popCurrentUIContext();
    cairo_destroy(cr);
    // Finishing writes the rest of the document, so the status and the file size can be relied on
    // only after this call. The surface must still exist for its status to be read.
    cairo_surface_finish(surface);
    EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
    EXPECT_GT(std::filesystem::file_size(file), 500u);
}

TEST(CX2DContextNative, imagesAreDrawnUprightIntoTheirRectangle) {
    // Top-left red, the rest blue.
    auto image = std::make_shared<CXImage>();
    std::shared_ptr<CXPixelBuffer> pixels = CXPixelBuffer::create(2, 2);
    // Row 0 of the buffer is the top of the image. One corner in another colour is enough to tell
    // a flip on either axis.
    pixels->setPixel(0, 0, kRed);
    pixels->setPixel(1, 0, kBlue);
    pixels->setPixel(0, 1, kBlue);
    pixels->setPixel(1, 1, kBlue);
    image->attachNativeImage(pixels);

    CX2DContextNative context(CXSize(64, 64), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    context.drawImage(*image, CXRect(0, 0, 32, 32), 1);
    const Snapshot s = snapshot(context);
    // Each of the four pixels covers 16 x 16 units, and the top-left one lies at x 0 to 16 and y
    // 16 to 32.
    EXPECT_EQ(s.at(4, 28), kRed);
    EXPECT_EQ(s.at(28, 28), kBlue);
    EXPECT_EQ(s.at(4, 4), kBlue);
    EXPECT_EQ(s.at(40, 4), kClear);

    CX2DContextNative half(CXSize(64, 64), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    const auto square = rectPath(CXRect(32, 32, 16, 16));
    half.fillShapeWithImage(*square, *image, 0.5f);
    const Snapshot h = snapshot(half);
    // The image is fitted to the bounds of the shape, 32 to 48 on both axes, so this place near
    // the top left shows the red pixel. Half opacity turns alpha 255 into 128.
    EXPECT_NEAR(h.alpha(34, 46), 128, 1);
    // Colours are stored premultiplied, so full red at half alpha is 0x80 in the red channel.
    EXPECT_EQ(h.at(34, 46) & 0xFFFFFF, 0x800000u);
    EXPECT_EQ(h.at(20, 20), kClear);

    CX2DContextNative empty(CXSize(8, 8), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    // An image without pixels is accepted and leaves the bitmap unchanged.
    empty.drawImage(CXImage(), CXRect(0, 0, 8, 8), 1);
    EXPECT_EQ(snapshot(empty).at(4, 4), kClear);
}

TEST(CX2DContextNative, textIsPlacedUprightAndClipped) {
    CXTextAttributes attributes;
    attributes.setFont(CXFontDescriptor(CXFontDescriptor(), 24));
    auto text = std::make_shared<CXText>();
    text->setAttributedString(CXAttributedString("T", attributes));
    // The layout has to be valid before its size is asked for; the size then gives the bounds that
    // the ink is checked against.
    text->ensureLayoutValid();
    const CXSize size = text->getLayoutSize();

    CX2DContextNative context(CXSize(64, 64), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    context.drawText(text, 1, CXPoint(32, 32), CXRectPlacementCenter);
    const Snapshot s = snapshot(context);
    // The start values lie outside the bitmap on the far side, so the first inked pixel replaces
    // both. Without any ink top stays below bottom and the assertion after the loop fails.
    int top = -1, bottom = 64, topWidth = 0, bottomWidth = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (s.alpha(x, y) > 128) {
                EXPECT_GE(x, 32 - size.width / 2 - 1);
                EXPECT_LE(x, 32 + size.width / 2 + 1);
                top = std::max(top, y);
                bottom = std::min(bottom, y);
            }
    ASSERT_GT(top, bottom);
    EXPECT_LE(top, 32 + size.height / 2 + 1);
    EXPECT_GE(bottom, 32 - size.height / 2 - 1);
    for (int x = 0; x < 64; ++x) {
        topWidth += s.alpha(x, top) > 128;
        bottomWidth += s.alpha(x, bottom) > 128;
    }
    // The bar of the T is on top.
    EXPECT_GT(topWidth, 2 * bottomWidth);

    CX2DContextNative clipped(CXSize(64, 64), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    // The rectangle has a third of the text's height, so the rest has to be cut off at its upper
    // edge.
    clipped.drawText(text, 1, CXRect(10, 10, size.width, size.height / 3));
    const Snapshot c = snapshot(clipped);
    int inked = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (c.alpha(x, y) > 0) {
                ++inked;
                EXPECT_LE(y, 10 + size.height / 3 + 1);
                EXPECT_GE(y, 9);
            }
    // The visible third is the bottom of the stem.
    EXPECT_GT(inked, 0);
    // A null text is accepted and nothing is drawn.
    clipped.drawText(std::shared_ptr<CXText>(), 1, CXRect(0, 0, 64, 64));
}

TEST(CX2DContextNative, shadowsFollowTheOffsetAndEndWithTheState) {
    const CXColor black(0, 1);
    CX2DContextNative sharp(CXSize(64, 64), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    sharp.saveGraphicsStateAndClip();
    sharp.setShadowWithColor(CXSize(8, -8), 0, &black);
    // The square spans x 16 to 32 and y 32 to 48, and its shadow lies 8 to the right and 8 down,
    // at 24 to 40 on both axes. (36, 28) is in the shadow and outside the square, while (12, 28)
    // would be dark if the x offset were mirrored.
    sharp.fillRect(CXRect(16, 32, 16, 16), blue);
    sharp.restoreGraphicsState();
    sharp.fillRect(CXRect(48, 48, 8, 8), blue);
    const Snapshot s = snapshot(sharp);
    EXPECT_EQ(s.at(20, 40), kBlue);
    EXPECT_EQ(s.at(36, 28), 0xFF000000u); // right of and below the square
    EXPECT_EQ(s.at(12, 28), kClear);
    // With the shadow still on, this square's would cover x 56 to 64 and y 40 to 48, including the
    // place checked here.
    EXPECT_EQ(s.at(60, 44), kClear); // the second square casts none

    CX2DContextNative soft(CXSize(64, 64), CXSize(144, 144), CX2DContextNative::kBitmapContext);
    soft.setShadowWithColor(CXSize(0, 0), 4, &black);
    soft.fillRect(CXRect(16, 16, 32, 32), blue);
    const Snapshot b = snapshot(soft);
    EXPECT_EQ(b.at(32, 32), kBlue);
    // Column 13 is 3 pixels outside the square, within the soft edge, so its alpha must lie
    // clearly between none and full. Column 1 is 15 pixels away, and the blur must have ended
    // before it.
    EXPECT_GT(b.alpha(13, 32), 20);
    EXPECT_LT(b.alpha(13, 32), 235);
    EXPECT_EQ(b.alpha(1, 32), 0);

    soft.setShadowWithColor(CXSize(4, 4), 0, nullptr);
    soft.fillRect(CXRect(0, 56, 4, 4), blue);
    EXPECT_EQ(snapshot(soft).at(6, 52), kClear);
}

} // namespace
