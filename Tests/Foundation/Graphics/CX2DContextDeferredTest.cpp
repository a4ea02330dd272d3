/*
 * Draws into CX2DContextDeferred, replays what it recorded into another context and checks the
 * result against direct drawing or an expected list of calls. Bitmap targets are compared by pixel
 * or by summed alpha, while CallLog and TextLog turn the replayed calls into strings and
 * addresses. HandWrittenList feeds the replay words that recording does not produce. Two
 * transforms run through the tests: the base a recording is made under and the base a replay is
 * given, and absolute transforms are carried over from the first to the second. Several tests
 * change or drop the caller's objects between recording and replay.
 */
#include "Core/Foundation/Graphics/CX2DContextDeferred.h"
#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Foundation/Graphics/CXStrokeStyle.h"
#include "Core/Foundation/Text/CXNativeTextFrame.h"
#include "Core/Foundation/Text/CXText.h"

#include <gtest/gtest.h>
#include <pango/pango.h>

#include <cmath>
#include <cstdlib>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace zelkcore;

// Red and blue are opaque, so a fully covered pixel reads back as exactly 0xFFFF0000 or 0xFF0000FF
// and can be compared without a tolerance.
const CXColor red(1, 0, 0, 1), blue(0, 0, 1, 1), green(0, 0.6f, 0, 1);

// Maps a point through first and then through second, so the argument order matters: a model
// transform goes first and the view it is shown in goes second.
CXAffineTransformStruct then(const CXAffineTransformStruct& first, const CXAffineTransformStruct& second) {
    CXAffineTransformStruct t;
    t.setProduct(first, second);
    return t;
}

CXAffineTransformStruct rotation(float radians) {
    CXAffineTransformStruct t;
    t.Rotation(radians);
    return t;
}

// The shape lies a unit away from the origin and has one curved side, so replay has to carry
// curves as well as straight edges.
std::shared_ptr<CXBezierPath> roomShape() {
    auto path = std::make_shared<CXBezierPath>();
    path->moveToPoint(CXPoint(1, 1));
    path->lineToPoint(CXPoint(9, 1));
    path->curveToPoints(CXPoint(11, 4), CXPoint(11, 6), CXPoint(9, 9));
    path->lineToPoint(CXPoint(1, 9));
    path->closePath();
    // The tests bring a path's native geometry up to date after changing its points and before a
    // context gets it. A path edited later needs the call again.
    path->ensureNativeGeometryValid();
    return path;
}

// Pixels with an even x + y are green and the others red, so (0, 0) is green and (1, 0) red. All
// have full alpha, which makes premultiplied and plain values the same.
std::shared_ptr<CXImage> checkerImage() {
    std::shared_ptr<CXPixelBuffer> pixels = CXPixelBuffer::create(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels->setPixel(x, y, (x + y) % 2 ? 0xFFFF0000u : 0xFF00FF00u);
    auto image = std::make_shared<CXImage>();
    image->attachNativeImage(pixels);
    return image;
}

// A plan-like scene that, as the views do, builds its transforms from the context's transform.
void drawScene(CX2DContext& context) {
    // The shape, image and label are built on the first call and shared by the later ones, so the
    // recorded and the direct drawing use the very same objects and can differ only through the
    // contexts.
    static const auto shape = roomShape();
    static const auto image = checkerImage();
    static const auto label = [] {
        auto text = std::make_shared<CXText>();
        CXTextAttributes attributes;
        attributes.setFont(CXFontDescriptor(CXFontDescriptor(), 9));
        text->setAttributedString(CXAttributedString("Hall", attributes));
        return text;
    }();
    // This has to be read before the first setTransform, because the absolute transforms below are
    // composed with it. While recording it is the recorded view and in direct drawing it is the
    // replay view, which is the difference the replay must bridge.
    const CXAffineTransformStruct view = context.getTransform();
    // Scales by 4 and shifts by (4, 6), so the shape's corner (9, 9) lands on (40, 42) before the
    // view applies.
    const CXAffineTransformStruct model(4, 0, 0, 4, 4, 6);

    context.saveGraphicsStateAndClip();
    context.setTransform(then(model, view));
    CXStrokeStyle dashed;
    const float dash[] = {3, 1};
    // Dash lengths count in line widths: at the width of 2 used below, 3 and 1 become 6 points on
    // and 2 off.
    dashed.setLineDash(dash, 2, 0.5f);
    context.drawAndFillShapePt(*shape, red, CXColor(0.8f, 0.9f, 1, 1), 2, &dashed);
    // The hatch takes an absolute output transform as an argument, not through setTransform, so
    // the replay has to re-base this operand separately. The lines are 1 unit apart at 30 degrees
    // and solid.
    context.fillShapeWithPattern(shape.get(), shape->getBounds(), CXAffineTransformStruct::IDENTITY,
                                 then(model, view), green, 1, 0.1f, 1, 30, 0, 0, 0.5f, 1, 0, nullptr, 0);

    const CXRect clip(2, 2, 5, 3);
    context.saveGraphicsStateAndClip(&clip, nullptr);
    // Turns first and then moves by (3, 2), on top of the current transform. Being relative to
    // that transform, a concatenation needs no knowledge of the base. It ends with the clip at the
    // restore below.
    context.concatTransform(then(rotation(0.3f), CXAffineTransformStruct(1, 0, 0, 1, 3, 2)));
    context.fillRect(CXRect(-2, -2, 4, 4), blue);
    context.restoreGraphicsState();

    context.drawImage(*image, CXRect(6, 6, 2, 2), 0.75f);
    // The points are taken in pairs, so these four make two separate lines, (1, 10) to (9, 10) and
    // (1, 11) to (9, 12), not a connected polyline.
    const CXPoint segments[] = {CXPoint(1, 10), CXPoint(9, 10), CXPoint(1, 11), CXPoint(9, 12)};
    context.drawLineSegmentsPt(segments, 4, blue, 1.5f);
    context.drawText(label, 0.25f, CXPoint(5, 5), CXRectPlacementCenter);

    // With two arguments a colour is a grey level and an alpha, here half-transparent black.
    const CXColor shadow(0, 0.5f);
    context.setShadowWithColor(CXSize(2, -2), 1, &shadow);
    context.drawRectPt(CXRect(1, 13, 3, 1), red, 1);
    context.restoreGraphicsState();
    // Drawn after the outer restore, so it lies in the view's own units without the model scale
    // and casts no shadow. A replay that lost track of the saved states would show up here.
    context.fillRect(CXRect(0, 0, 1, 1), red);
}

// Needs a valid bitmap context: getCGImage gives null for an invalid one or for a platform
// context, and the result is dereferenced unchecked.
std::shared_ptr<CXPixelBuffer> pixelsOf(const CX2DContextNative& context) {
    return context.getCGImage()->getNativeImage();
}

// Records the scene under one view, replays it under another and compares the pixels with the
// scene drawn directly under that second view.
TEST(CX2DContextDeferred, replayUnderAnotherTransformDrawsAsDirectDrawingThere) {
    const CXSize size(128, 128), dpi(144, 144);
    // This view matches neither replay view. Transforms replayed just as they were recorded would
    // put the drawing at half size in the wrong place.
    const CXAffineTransformStruct recordedView(0.5f, 0, 0, 0.5f, 3, 7);
    struct Case {
        CXAffineTransformStruct replayView;
    };
    // The first view scales and shifts; the second also turns by 0.2 radians, so re-basing must
    // handle the off-diagonal terms and not just scale and offset.
    for (const Case& c : {Case{CXAffineTransformStruct(1.5f, 0, 0, 1.5f, 2, 5)},
                          Case{then(rotation(0.2f), CXAffineTransformStruct(1, 0, 0, 1, 10, -4))}}) {
        CX2DContextDeferred recording(size, dpi, recordedView);
        EXPECT_EQ(recording.getTransform(), recordedView);
        drawScene(recording);

        CX2DContextNative replayed(size, dpi, CX2DContextNative::kBitmapContext);
        replayed.setTransform(c.replayView);
        // The base is handed over explicitly. Setting the target's transform alone does not tell
        // the replay where the recording's base should land.
        recording.replay(replayed, replayed.getTransform());

        CX2DContextNative direct(size, dpi, CX2DContextNative::kBitmapContext);
        direct.setTransform(c.replayView);
        drawScene(direct);

        const auto a = pixelsOf(replayed), b = pixelsOf(direct);
        int painted = 0, differing = 0;
        for (int y = 0; y < a->getHeight(); ++y)
            for (int x = 0; x < a->getWidth(); ++x) {
                const uint32_t p = a->getPixel(x, y), q = b->getPixel(x, y);
                // Counts what direct drawing painted. Without the check on this number two blank
                // bitmaps would pass as equal.
                painted += q != 0;
                // Compares the four channels one by one and allows a difference of 2 in 255, since
                // transforms composed along two routes can round antialiased edges differently.
                // The casts to int keep the subtraction from wrapping when q is the larger, and
                // the break counts a pixel once however many channels differ.
                for (int shift = 0; shift < 32; shift += 8)
                    if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) > 2) {
                        ++differing;
                        break;
                    }
            }
        EXPECT_GT(painted, 1000);
        EXPECT_EQ(differing, 0);
    }
}

TEST(CX2DContextDeferred, transformsAreAnsweredAbsoluteAndStackedWithTheState) {
    // Scales by 2 and flips y, so an answer given relative to the base would be far from the
    // transform that was set.
    const CXAffineTransformStruct base(2, 0, 0, -2, 10, 50);
    CX2DContextDeferred context(CXSize(100, 100), CXSize(72, 72), base);
    const CXAffineTransformStruct t(0.5f, 0.25f, -0.25f, 0.5f, 7, 3);
    context.setTransform(t);
    // The transform is kept relative to the base and multiplied by the base again when asked for.
    // The trip through the inverse can cost a little rounding, hence a tolerance instead of
    // equality.
    const CXAffineTransformStruct answered = context.getTransform();
    for (auto [got, want] : {std::pair{answered.a, t.a}, {answered.b, t.b}, {answered.c, t.c}, {answered.d, t.d},
                             {answered.tx, t.tx}, {answered.ty, t.ty}})
        EXPECT_NEAR(got, want, 1e-5f);

    context.saveGraphicsStateAndClip();
    const CXAffineTransformStruct shift(1, 0, 0, 1, 4, 0);
    context.concatTransform(shift);
    const CXAffineTransformStruct concatenated = context.getTransform();
    // The concatenated transform applies before the current one. The origin goes to (4, 0) and
    // then through t to 0.5 * 4 + 7 = 9 and 0.25 * 4 + 3 = 4; the opposite order would give 11 and
    // 3.
    EXPECT_NEAR(concatenated.tx, then(shift, t).tx, 1e-5f);
    EXPECT_NEAR(concatenated.ty, then(shift, t).ty, 1e-5f);
    context.restoreGraphicsState();
    EXPECT_NEAR(context.getTransform().tx, t.tx, 1e-5f);

    // A base that cannot be inverted is taken as the identity for the relative transforms.
    CX2DContextDeferred flat(CXSize(), CXSize(72, 72), CXAffineTransformStruct(0, 0, 0, 0, 1, 1));
    flat.setTransform(t);
    // With the identity standing in for the missing inverse, t itself is kept and then multiplied
    // by the base. The base sends every point to (1, 1), so the product equals the base, and exact
    // comparison works because the zeros leave nothing to round.
    EXPECT_EQ(flat.getTransform(), then(t, CXAffineTransformStruct(0, 0, 0, 0, 1, 1)));
    // An unmatched restore keeps the transform.
    flat.restoreGraphicsState();
    EXPECT_EQ(flat.getTransform(), then(t, CXAffineTransformStruct(0, 0, 0, 0, 1, 1)));
}

// Colour, path and stroke style are changed between recording and replay, and the pixels must
// still show their values at the time of the call.
TEST(CX2DContextDeferred, recordedObjectsDoNotFollowTheCallersObjects) {
    CX2DContextDeferred recording(CXSize(32, 32), CXSize(72, 72), CXAffineTransformStruct::IDENTITY);
    CXColor colour = red;
    auto path = std::make_shared<CXBezierPath>();
    path->appendBezierPathWithRect(CXRect(0, 0, 8, 8));
    path->ensureNativeGeometryValid();
    recording.fillShape(*path, colour);
    CXStrokeStyle style;
    // With a butt cap, gaps stay visible as gaps. If the recording followed the dash set later, 1
    // on and 1 off at width 2 would leave columns 2 and 3 of the line empty.
    style.setLineCap(CXStrokeStyle::kButtCap);
    recording.drawLinePt(CXPoint(0, 20), CXPoint(32, 20), colour, 2, &style);

    colour = blue;
    const float dash[] = {1, 1};
    style.setLineDash(dash, 2, 0);
    path->removeAllPoints();
    path->appendBezierPathWithRect(CXRect(16, 0, 8, 8));
    path->ensureNativeGeometryValid();

    CX2DContextNative target(CXSize(32, 32), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    recording.replay(target, CXAffineTransformStruct::IDENTITY);
    const auto pixels = pixelsOf(target);
    // Rows of the pixel buffer count from the top, so row 28 of 32 is y = 3, inside the recorded
    // square. On the next line x = 20 lies in the square the path was moved to afterwards, which
    // must stay blank.
    EXPECT_EQ(pixels->getPixel(4, 28), 0xFFFF0000u);
    EXPECT_EQ(pixels->getPixel(20, 28), 0u);
    for (int x = 0; x < 32; ++x)
        EXPECT_EQ(pixels->getPixel(x, 11), 0xFFFF0000u) << x; // still solid
}

TEST(CX2DContextDeferred, aViewSwapsItsListInAndOutOfTheRecording) {
    CX2DCommandList content;
    {
        CX2DContextDeferred recording(CXSize(16, 16), CXSize(72, 72), CXAffineTransformStruct::IDENTITY);
        recording.fillRect(CXRect(0, 0, 4, 4), red);
        // Moves the commands out before the recording is destroyed at the end of this block;
        // content then holds them by itself.
        recording.swap(content);
    }
    CX2DContextDeferred again(CXSize(16, 16), CXSize(72, 72), CXAffineTransformStruct::IDENTITY);
    // Clearing has to come before the swap. Otherwise the red square would enter the second
    // recording and be replayed ahead of the blue one.
    content.clear();
    again.swap(content);
    again.fillRect(CXRect(8, 8, 4, 4), blue);
    // Swapping again takes the new commands out and leaves the recording with the empty list that
    // content held, which is why it reports being empty.
    again.swap(content);
    EXPECT_TRUE(again.isEmpty());

    CX2DContextNative target(CXSize(16, 16), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    content.replay(target, CXAffineTransformStruct::IDENTITY);
    const auto pixels = pixelsOf(target);
    // Row 5 from the top is y = 10, inside the blue square from 8 to 12. Row 14 below is y = 1,
    // where the first recording's square would be.
    EXPECT_EQ(pixels->getPixel(10, 5), 0xFF0000FFu);
    EXPECT_EQ(pixels->getPixel(1, 14), 0u); // the first recording was cleared
}

// Records the calls a replay makes.
class CallLog : public CX2DContext {
public:
    // One entry per logged call, in the order of arrival, so comparing the whole vector checks
    // order and number as well as kind.
    std::vector<std::string> calls;

    bool isValid() const override { return true; }
    CXSize getDPI() const override { return CXSize(72, 72); }
    CXSize getSize() const override { return CXSize(); }
    // Names the clips that are not null, which tells apart the four combinations, from a bare
    // \"save\" to \"save rect path\".
    void saveGraphicsStateAndClip(const CXRect* rect, const CXFastBezierPath* path) override {
        calls.push_back(std::string("save") + (rect ? " rect" : "") + (path ? " path" : ""));
    }
    void restoreGraphicsState() override { calls.push_back("restore"); }
    // A fixed answer is enough, because replay gets its base as an argument and the transforms it
    // sets are what gets logged.
    CXAffineTransformStruct getTransform() const override { return {}; }
    void setTransform(const CXAffineTransformStruct& t) override {
        // Logs the x offset alone, cut to a whole number. That identifies a transform as long as
        // the tests use whole horizontal shifts.
        calls.push_back("set " + std::to_string(static_cast<int>(t.tx)));
    }
    void concatTransform(const CXAffineTransformStruct&) override { calls.push_back("concat"); }
    void setShouldAntialias(bool on) override { calls.push_back(on ? "antialias" : "aliased"); }
    void drawLinePt(const CXPoint&, const CXPoint&, const CXColor&, float, const CXStrokeStyle* s) override {
        calls.push_back(s ? "line styled" : "line");
    }
    void drawLineSegmentsPt(const CXPoint*, unsigned count, const CXColor&, float, const CXStrokeStyle*) override {
        calls.push_back("segments " + std::to_string(count));
    }
    void drawRectPt(const CXRect&, const CXColor&, float, const CXStrokeStyle*) override { calls.push_back("rect"); }
    void drawAndFillRectPt(const CXRect&, const CXColor&, const CXColor&, float, const CXStrokeStyle*) override {
        calls.push_back("rect filled");
    }
    void fillRect(const CXRect& r, const CXColor&) override {
        calls.push_back("fill " + std::to_string(static_cast<int>(r.size.width)));
    }
    void drawShapePt(const CXFastBezierPath&, const CXColor&, float, const CXStrokeStyle*) override {
        calls.push_back("shape");
    }
    void drawAndFillShapePt(const CXFastBezierPath&, const CXColor&, const CXColor&, float,
                            const CXStrokeStyle*) override {
        calls.push_back("shape filled");
    }
    void fillShape(const CXFastBezierPath&, const CXColor&) override { calls.push_back("fill shape"); }
    void fillShapeWithImage(const CXFastBezierPath&, const CXImage&, float) override { calls.push_back("image shape"); }
    void fillShapeWithPattern(const CXFastBezierPath* path, const CXRect&, const CXAffineTransformStruct&,
                              const CXAffineTransformStruct& toOutput, const CXColor&, float, float, float, float,
                              float, float, float, float, float, const float* dashes, unsigned count) override {
        // Logs the output transform's x offset, the dash count and the last dash. The last dash
        // shows that the array arrived in full; since it is read at count - 1, a non-null array
        // needs a count of at least one.
        calls.push_back(std::string("hatch") + (path ? " path" : "") + " " + std::to_string(int(toOutput.tx)) + " " +
                        std::to_string(count) + (dashes ? " " + std::to_string(int(dashes[count - 1])) : ""));
    }
    void drawImage(const CXImage&, const CXRect&, float) override { calls.push_back("image"); }
    void drawText(const CXFastText* text, const CXSize&, const CXRect&) override {
        calls.push_back(text ? "text" : "no text");
    }
    void drawText(const CXFastText* text, const CXSize&, const CXPoint&, CXRectPlacementKind kind) override {
        calls.push_back((text ? "text at " : "no text at ") + std::to_string(kind));
    }
    void setShadowWithColor(const CXSize&, float, const CXColor* colour) override {
        calls.push_back(colour ? "shadow" : "no shadow");
    }
};

// Issues the operations once each or with null variants and compares the complete log.
TEST(CX2DContextDeferred, everyOperationReplaysAsRecordedWithNullObjectsAsNull) {
    // The base shift of 100 is taken off absolute transforms while recording, and the replay's
    // shift of 7 is added later.
    CX2DContextDeferred recording(CXSize(), CXSize(72, 72), CXAffineTransformStruct(1, 0, 0, 1, 100, 0));
    const auto path = roomShape();
    const auto image = checkerImage();
    const CXRect rect(0, 0, 3, 3);
    const CXPoint points[] = {CXPoint(), CXPoint(1, 1), CXPoint(2, 2)};
    const float dashes[] = {1, 7};
    CXStrokeStyle style;
    CXText text;

    recording.saveGraphicsStateAndClip(&rect, path.get());
    recording.saveGraphicsStateAndClip(nullptr, path.get());
    recording.saveGraphicsStateAndClip(&rect, nullptr);
    // Relative to the base this is 130 - 100 = 30, and replaying with a shift of 7 gives the
    // expected \"set 37\".
    recording.setTransform(CXAffineTransformStruct(1, 0, 0, 1, 130, 0));
    recording.concatTransform(CXAffineTransformStruct::IDENTITY);
    recording.setShouldAntialias(false);
    recording.drawLinePt(CXPoint(), CXPoint(1, 1), red, 1, &style);
    recording.drawLineSegmentsPt(points, 3, red, 1);
    recording.drawRectPt(rect, red, 1);
    recording.drawAndFillRectPt(rect, red, blue, 1);
    recording.fillRect(rect, red);
    recording.drawShapePt(*path, red, 1);
    recording.drawAndFillShapePt(*path, red, blue, 1);
    recording.fillShape(*path, red);
    recording.fillShapeWithImage(*path, *image, 1);
    // A null path must stay null in the replay, so the log has no \" path\". The output transform
    // goes from 150 to 50 relative to the base and then to 57.
    recording.fillShapeWithPattern(nullptr, rect, {}, CXAffineTransformStruct(1, 0, 0, 1, 150, 0), red, 1, 1, 1, 0,
                                   0, 0, 0, 1, 0, dashes, 2);
    recording.drawImage(*image, rect, 1);
    recording.drawText(&text, CXSize(1, 1), rect);
    // The cast makes the null a raw text pointer for the overload that takes a point. The log
    // shows the placement kind by its numeric value, 8.
    recording.drawText(static_cast<const CXFastText*>(nullptr), CXSize(1, 1), CXPoint(), CXRectPlacementBottomRight);
    recording.setShadowWithColor(CXSize(), 1, nullptr);
    recording.setShadowWithColor(CXSize(), 1, &blue);
    // One restore against three saves. The expected log ends with this single restore, so the
    // replay adds none to balance the states.
    recording.restoreGraphicsState();

    CallLog log;
    recording.replay(log, CXAffineTransformStruct(1, 0, 0, 1, 7, 0));
    const std::vector<std::string> expected = {
        "save rect path", "save path", "save rect", "set 37", "concat", "aliased", "line styled", "segments 3",
        "rect", "rect filled", "fill 3", "shape", "shape filled", "fill shape", "image shape",
        // The hatch's output transform is re-based like the transforms.
        "hatch 57 2 7", "image", "text", "no text at 8", "no shadow", "shadow", "restore"};
    EXPECT_EQ(log.calls, expected);
}

// The texts a replay draws, in order: which laid-out text, its size and words. The replay's
// texts live only while it runs.
class TextLog : public CallLog {
public:
    struct Drawn {
        // Kept as an identity to compare with others from the same replay. It must not be followed
        // after the replay, when the text is gone.
        const CXFastText* text;
        CXSize size;
        std::string words;
    };
    std::vector<Drawn> texts;
    void drawText(const CXFastText* text, const CXSize&, const CXRect&) override {
        // The reference keeps the temporary pointer alive until the end of the function. A null
        // text, a frame without paragraphs and a paragraph without a layout all count as not laid
        // out and give empty words.
        const auto& frame = text ? text->getLayoutFrame() : nullptr;
        const bool laidOut = frame && !frame->getParagraphs().empty() && frame->getParagraphs()[0].layout;
        // The words are copied into a string here because Pango returns a pointer into the layout,
        // which does not outlive the text.
        texts.push_back({text, text ? text->getLayoutSize() : CXSize(),
                         laidOut ? pango_layout_get_text(frame->getParagraphs()[0].layout) : ""});
    }
};

TEST(CX2DContextDeferred, aTextDrawnManyTimesIsLaidOutOncePerReplay) {
    auto text = [](const char* words) {
        auto made = std::make_shared<CXText>();
        CXTextAttributes attributes;
        attributes.setFont(CXFontDescriptor(CXFontDescriptor(), 11));
        made->setAttributedString(CXAttributedString(words, attributes));
        return made;
    };
    const auto placeholder = text("Double-click"), label = text("Hall");
    const CXRect rect(0, 0, 40, 12);
    CX2DContextDeferred recording(CXSize(), CXSize(72, 72), CXAffineTransformStruct::IDENTITY);
    // The draws alternate, so the placeholder takes the even entries 0, 2 and 4 of the log and the
    // label the odd entries 1, 3 and 5.
    for (int i = 0; i < 3; ++i) {
        recording.drawText(placeholder, 1.0f, rect);
        recording.drawText(label, 1.0f, rect);
    }
    // A text laid out again between draws is a text of its own, and so is one whose frame is gone
    // (its address may come back for another).
    placeholder->setTextContainerSize(CXSize(20, 30));
    recording.drawText(placeholder, 1.0f, rect);
    // The text dies at the end of this statement and the next one may be created at the same
    // address. An entry found by address alone would then draw \"Kitchen\" twice.
    recording.drawText(text("Kitchen"), 1.0f, rect);
    recording.drawText(text("Bath"), 1.0f, rect);

    TextLog log;
    recording.replay(log, CXAffineTransformStruct::IDENTITY);
    ASSERT_EQ(log.texts.size(), 9u);
    // Compares entries 2 and 4 with 0, and 3 and 5 with 1. Equal addresses mean that the repeated
    // draws share one laid-out text.
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(log.texts[2 * i].text, log.texts[0].text);
        EXPECT_EQ(log.texts[2 * i + 1].text, log.texts[1].text);
    }
    EXPECT_NE(log.texts[0].text, log.texts[1].text);
    for (size_t i = 6; i < 9; ++i)
        EXPECT_NE(log.texts[i].text, log.texts[0].text) << i;
    EXPECT_NE(log.texts[6].text, log.texts[7].text);
    EXPECT_NE(log.texts[7].text, log.texts[8].text);
    const std::vector<std::string> words = {"Double-click", "Hall", "Double-click", "Hall", "Double-click",
                                            "Hall", "Double-click", "Kitchen", "Bath"};
    for (size_t i = 0; i < words.size(); ++i)
        EXPECT_EQ(log.texts[i].words, words[i]) << i;
    // The new container size applies to the draw recorded after it was set, while entry 0 keeps
    // the size from its own time of recording.
    EXPECT_EQ(log.texts[6].size, CXSize(20, 30));
    EXPECT_NE(log.texts[0].size, CXSize(20, 30));
}

// Writes streams that recording never makes.
class HandWrittenList : public CX2DCommandList {
public:
    using CX2DCommandList::appendFloat;
    using CX2DCommandList::appendRect;
    using CX2DCommandList::appendWord;
};

TEST(CX2DContextDeferred, replayStopsAtZeroSkipsUnknownWordsAndEndsAtCutOperands) {
    // A command is chosen by the low byte of its word, and the list mixes known, unknown and
    // incomplete ones to show where the replay goes on and where it ends.
    HandWrittenList list;
    list.appendWord(CX2DCommandList::kSaveState);
    list.appendWord(0x12345699);   // an unknown low byte
    list.appendWord(0x00000005);   // the low byte alone selects: a restore
    list.appendWord(CX2DCommandList::kFillRect);
    list.appendRect(CXRect(0, 0, 2, 2));
    list.append(&red);
    // The rectangle and colour operands must be consumed even though the colour does not exist, or
    // the words after them would be read out of step.
    list.appendWord(CX2DCommandList::kFillRect);
    list.appendRect(CXRect(0, 0, 3, 3));
    list.appendWord(42);           // no colour of that index: nothing is filled
    list.appendWord(0x63786300);   // the end
    // Follows a word whose low byte is zero and must therefore not reach the target. The log has
    // one save, the one from the start.
    list.appendWord(CX2DCommandList::kSaveState);
    CallLog stopped;
    list.replay(stopped, {});
    EXPECT_EQ(stopped.calls, (std::vector<std::string>{"save", "restore", "fill 2"}));

    // A fill needs four floats and a colour but gets two floats. The replay makes the complete
    // restore before it and drops the fill instead of reading past the end.
    HandWrittenList cut;
    cut.appendWord(CX2DCommandList::kRestoreState);
    cut.appendWord(CX2DCommandList::kFillRect);
    cut.appendFloat(1);
    cut.appendFloat(1);
    CallLog ended;
    cut.replay(ended, {});
    EXPECT_EQ(ended.calls, (std::vector<std::string>{"restore"}));

    // The count promises far more points than the single float that follows, and doubling it in 32
    // bits would wrap. The count has to be held against the words left before it is used.
    HandWrittenList huge;
    huge.appendWord(CX2DCommandList::kLineSegments);
    huge.appendWord(0xFFFFFFFF);
    huge.appendFloat(1);
    CallLog none;
    huge.replay(none, {});
    EXPECT_TRUE(none.calls.empty());
}

// A replay whose drawing is superseded stops at the next command: a target that raises the flag
// as its second fill lands sees no further command.
TEST(CX2DContextDeferred, aCancelledReplayStopsAtTheNextCommand) {
    CX2DContextDeferred recording(CXSize(0, 0), CXSize(72, 72), CXAffineTransformStruct::IDENTITY);
    for (int width = 1; width <= 5; ++width)
        recording.fillRect(CXRect(0, 0, float(width), 1), red);
    CX2DCommandList list;
    // Swaps from the list's side, with the recording passed as the command list; the result is a
    // list that can be replayed twice below.
    list.swap(recording);

    struct CancellingLog : CallLog {
        std::atomic<bool> cancelled{false};
        // Logs first and then raises the flag, so the command during which the cancellation comes
        // is complete and the third is the first to be left out.
        void fillRect(const CXRect& r, const CXColor& c) override {
            CallLog::fillRect(r, c);
            if (calls.size() == 2)
                cancelled = true;
        }
    };
    CancellingLog target;
    // The context is given the flag's address, so the flag has to live as long as the replay. Here
    // it is a member of the target itself.
    target.setCancelFlag(&target.cancelled);
    list.replay(target, {});
    EXPECT_EQ(target.calls, (std::vector<std::string>{"fill 1", "fill 2"}));

    CallLog whole;
    std::atomic<bool> notCancelled{false};
    // A flag that is set but stays false must not shorten the replay. This second run also shows
    // that the cancelled one left the list intact.
    whole.setCancelFlag(&notCancelled);
    list.replay(whole, {});
    EXPECT_EQ(whole.calls.size(), 5u);
}

// A recording of texts replayed on a worker while the main thread keeps drawing the same texts:
// the replay lays them out with layouts of its own thread and draws what direct drawing draws.
TEST(CX2DContextDeferred, textsReplayOnAnotherThreadWhileTheMainThreadDrawsThem) {
    std::vector<std::shared_ptr<CXText>> labels;
    for (const char* words : {"Living room", "Kitchen 12.5 m\u00b2", "Bath"}) {
        auto text = std::make_shared<CXText>();
        CXTextAttributes attributes;
        attributes.setFont(CXFontDescriptor(CXFontDescriptor(), 11));
        text->setAttributedString(CXAttributedString(words, attributes));
        labels.push_back(text);
    }
    // Centres the three labels at heights 10, 22 and 34 in a bitmap 40 wide and 48 high. The
    // labels are captured by reference, so changes to them affect later direct drawing.
    auto drawLabels = [&](CX2DContext& context) {
        for (size_t i = 0; i < labels.size(); ++i)
            context.drawText(labels[i], 0.5f, CXPoint(20, 10 + 12 * float(i)), CXRectPlacementCenter);
    };
    CX2DContextDeferred recording(CXSize(), CXSize(72, 72), CXAffineTransformStruct::IDENTITY);
    drawLabels(recording);

    // Adds up the alpha of the bitmap as one number for the amount of drawing. The loop bounds
    // repeat the 40 x 48 size of the targets and must change with it.
    auto ink = [](const CX2DContextNative& context) {
        const std::shared_ptr<CXPixelBuffer> pixels = pixelsOf(context);
        uint64_t sum = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 40; ++x)
                sum += pixels->getPixel(x, y) >> 24;
        return sum;
    };
    CX2DContextNative direct(CXSize(40, 48), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    drawLabels(direct);
    const uint64_t expected = ink(direct);
    ASSERT_GT(expected, 0u);

    std::atomic<bool> done{false};
    // Filled by the worker alone and read by the main thread after the join, so it needs no lock.
    // The worker also leaves the checks to the main thread.
    std::vector<uint64_t> replayed;
    std::thread worker([&] {
        for (int i = 0; i < 40; ++i) {
            CX2DContextNative target(CXSize(40, 48), CXSize(72, 72), CX2DContextNative::kBitmapContext);
            recording.replay(target, target.getTransform());
            replayed.push_back(ink(target));
        }
        done = true;
    });
    int mainDraws = 0;
    // Runs until the worker is done and at least 40 times, so drawing goes on here for as long as
    // the replays do.
    while (!done || mainDraws < 40) {
        CX2DContextNative target(CXSize(40, 48), CXSize(72, 72), CX2DContextNative::kBitmapContext);
        drawLabels(target);
        // An ASSERT would return from the test before the join, and destroying a thread that is
        // still joinable ends the process. EXPECT lets the loop go on.
        EXPECT_EQ(ink(target), expected);
        ++mainDraws;
    }
    worker.join();
    ASSERT_EQ(replayed.size(), 40u);
    for (uint64_t sum : replayed)
        EXPECT_EQ(sum, expected);

    // A frame laid out again on another thread shares no layout, context or font map with the
    // main thread's frame.
    labels[1]->ensureLayoutValid();
    const std::shared_ptr<const CXNativeTextFrame> mainFrame = labels[1]->getLayoutFrame();
    ASSERT_TRUE(mainFrame && !mainFrame->getParagraphs().empty());
    std::shared_ptr<const CXNativeTextFrame> rebuilt;
    // The thread is joined in the same statement, so rebuilt is set before it is read and the
    // frame outlives the thread that made it.
    std::thread([&] { rebuilt = mainFrame->rebuiltForThisThread(); }).join();
    ASSERT_EQ(rebuilt->getParagraphs().size(), mainFrame->getParagraphs().size());
    PangoLayout* mine = mainFrame->getParagraphs()[0].layout;
    PangoLayout* theirs = rebuilt->getParagraphs()[0].layout;
    // Layout, context and font map are compared separately, because two layouts can be distinct
    // and still share a context or font map that both threads would then touch.
    EXPECT_NE(mine, theirs);
    EXPECT_NE(pango_layout_get_context(mine), pango_layout_get_context(theirs));
    EXPECT_NE(pango_context_get_font_map(pango_layout_get_context(mine)),
              pango_context_get_font_map(pango_layout_get_context(theirs)));
    EXPECT_EQ(rebuilt->getParagraphs()[0].origin, mainFrame->getParagraphs()[0].origin);
    EXPECT_STREQ(pango_layout_get_text(theirs), pango_layout_get_text(mine));
    EXPECT_EQ(mainFrame->withoutLayouts()->getParagraphs()[0].layout, nullptr) << "what a recording keeps";

    // The recording holds the texts' sources, not the caller's layouts.
    for (const auto& label : labels)
        label->setAttributedString(CXAttributedString("changed", CXTextAttributes()));
    CX2DContextNative again(CXSize(40, 48), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    recording.replay(again, again.getTransform());
    EXPECT_EQ(ink(again), expected);
}

} // namespace
