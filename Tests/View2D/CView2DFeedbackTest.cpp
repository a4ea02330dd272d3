/*
 * Checks the temporary shapes that tools show over a plan: rubber bands, operated outlines with
 * their captions, helper dots, frustum markers and guides. The `Feedback` tests set such a shape
 * on a `CountingView` and look at what it stores and which rectangles it asks to redraw. Others
 * replay the drawing into a `RecordingContext` to see the kind and order of calls, or render an
 * opened plan and sample pixels of the overlay and the content. A shape is put up and taken away
 * through the same setter, with a null or empty value to remove it.
 */
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Foundation/Text/CXTextAttributes.h"
#include "Tests/Model/Annotations/RecordingContext.h"
#include "Tests/View2D/PlanViewFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace zelkcore;
using namespace quillotest;

// A controller without a host view that keeps the rectangles it is asked to redraw.
class CountingView : public TestViewResourcer {
public:
    using TestViewResourcer::TestViewResourcer;
    using CView2DBaseResourcer::invalidateRect;
    // Overlay requests are kept in the order they arrive and requests of any other type are
    // counted. The call then goes on to the base class, so the view still handles the request as
    // usual.
    void invalidateRect(const CXRect& rect, bool extend, EDrawingContentType type) override {
        if (type == EDCT_Operated)
            m_redrawn.push_back(rect);
        else
            ++m_otherRedraws;
        CView2DBaseResourcer::invalidateRect(rect, extend, type);
    }
    std::vector<CXRect> m_redrawn;
    int m_otherRedraws = 0;
};

// The view is built from the project and the context, so both are declared before it. Members are
// destroyed in reverse order, which lets the view go first.
struct Feedback : ::testing::Test {
    Feedback() : context(planContext(1.0f)), view(&plan.project, context.get()) {}
    // One point at 1:100 and zoom 1, in metres.
    float pt() const { return view.getOnePointLineWidth(); }

    PlanView plan;
    CObjPointer<CViewContext> context;
    CountingView view;
};

TEST_F(Feedback, aRubberBandUnderSixteenPointsShowsNothingAndTheSameBandRedrawsOnce) {
    // Both sides are 15.5 points, below the limit, although the diagonal is about 21.9; the sides
    // are what counts.
    view.setRubberBandPoints(CXPoint(0, 0), CXPoint(15.5f * pt(), 15.5f * pt()));
    EXPECT_EQ(view.getRubberBandRect(), CXRect::ZERO);
    EXPECT_TRUE(view.m_redrawn.empty());

    // The corners come in the wrong order on purpose, and the band is normalised to origin (0,
    // 0.5). It is about 56.7 points wide but only 14.2 high, so one side above the limit is enough
    // to show it.
    const CXPoint a(2, 1), b(0, 0.5f);
    view.setRubberBandPoints(a, b);
    EXPECT_EQ(view.getRubberBandRect(), CXRect(0, 0.5f, 2, 0.5f));
    view.setRubberBandPoints(b, a);
    EXPECT_EQ(view.m_redrawn.size(), 1u) << "the same band twice redraws once";
    // Two equal points make the band empty, which takes it down; the one new request covers the
    // place where it was.
    view.setRubberBandPoints(a, a);
    ASSERT_EQ(view.m_redrawn.size(), 2u) << "only the old band, removed";
    EXPECT_EQ(view.m_redrawn[1], CXRect(0, 0.5f, 2, 0.5f));
    EXPECT_EQ(view.m_otherRedraws, 0) << "feedback never redraws the content";
}

TEST_F(Feedback, bandsOfRectangleAndRoomToolsCarryTheirAreaAndRedrawOnlyOnChange) {
    const CXRect rect(1, 1, 2, 3);
    view.setContourProductBandRect(rect, true);
    ASSERT_TRUE(view.getOperatedPath());
    EXPECT_EQ(view.getOperatedPath()->getBounds(), rect);
    ASSERT_TRUE(view.getOperatedText());
    EXPECT_FALSE(view.getOperatedText()->getAttributedString().getUTF8string().empty()) << "the area caption";
    EXPECT_FALSE(view.isBandWithoutCaption());
    // Dropping the caption is remembered, but with the rectangle unchanged it does not cause a
    // second redraw.
    view.setContourProductBandRect(rect, false);
    EXPECT_TRUE(view.isBandWithoutCaption());
    EXPECT_EQ(view.m_redrawn.size(), 1u);
    // An empty rectangle removes the outline and its caption together.
    view.setContourProductBandRect(CXRect::ZERO, true);
    EXPECT_FALSE(view.getOperatedPath());
    EXPECT_FALSE(view.getOperatedText());

    // The inner rectangle comes first, the outer one second. Each outline adds five path elements,
    // which makes 10 here and 5 below, where the inner one is empty.
    view.setRoomBandRects(CXRect(1.2f, 1.2f, 1.6f, 2.6f), rect);
    ASSERT_TRUE(view.getOperatedPath());
    EXPECT_EQ(view.getOperatedPath()->getElementCount(), 10) << "outer and inner outline";
    view.setRoomBandRects(CXRect::ZERO, CXRect(0, 0, 1, 1));
    EXPECT_EQ(view.getOperatedPath()->getElementCount(), 5);
    // The text object still exists in this case, unlike after an empty contour band; just its
    // string is empty.
    EXPECT_TRUE(view.getOperatedText()->getAttributedString().getUTF8string().empty()) << "no inner area";
}

TEST_F(Feedback, operatedPathsTextsAndHelpersAreCopiedAndRemovedByNullOnes) {
    auto path = std::make_shared<CXBezierPath>();
    path->appendBezierPathWithRect(CXRect(0, 0, 1, 1));
    auto text = std::make_shared<CXText>();
    text->setAttributedString(CXAttributedString("1.00 m", CXTextAttributes::captionAttributes(ECI_Measurement)));
    view.setOperatedPathAndText(path, text, CXAffineTransformStruct(1, 0, 0, 1, 5, 5));
    ASSERT_TRUE(view.getOperatedPath());
    // Since the view holds copies, a tool that goes on editing its own path does not alter what is
    // shown.
    EXPECT_NE(view.getOperatedPath(), path) << "a copy";
    ASSERT_TRUE(view.getOperatedText());
    EXPECT_NE(view.getOperatedText(), text);
    // The transform moves the origin to (5, 5), and the label is centred there rather than
    // starting there.
    const CXRect label = view.getOperatedTextRect();
    EXPECT_NEAR(label.origin.x + label.size.width / 2, 5.0f, 1e-4f) << "centred on the transformed origin";
    EXPECT_GT(label.size.width, 0.0f);
    // Another outline within the same bounds replaces the shown one.
    auto diamond = std::make_shared<CXBezierPath>();
    // The diamond touches the middle of each side of the unit square, so its bounds equal those of
    // the old path. Comparing bounds alone would miss the change, hence the comparison of the path
    // text.
    const CXPoint corners[] = {{0.5f, 0}, {1, 0.5f}, {0.5f, 1}, {0, 0.5f}};
    diamond->appendBezierPathWithPoints(corners, 4);
    diamond->closePath();
    view.m_redrawn.clear();
    view.setOperatedPathAndText(diamond, text, CXAffineTransformStruct(1, 0, 0, 1, 5, 5));
    EXPECT_EQ(view.getOperatedPath()->getText(false), diamond->getText(false));
    EXPECT_FALSE(view.m_redrawn.empty());

    // Null for both removes the outline and the label, and the label's rectangle becomes empty
    // with them.
    view.setOperatedPathAndText(nullptr, nullptr, CXAffineTransformStruct::IDENTITY);
    EXPECT_FALSE(view.getOperatedPath());
    EXPECT_FALSE(view.getOperatedText());
    EXPECT_EQ(view.getOperatedTextRect(), CXRect::ZERO);

    // The transform doubles the unit square and shifts it by (1, 1), so it covers (1, 1, 2, 2).
    view.setOperatedHelperPath(path, CXAffineTransformStruct(2, 0, 0, 2, 1, 1));
    ASSERT_TRUE(view.getOperatedHelperPath());
    view.m_redrawn.clear();
    view.setOperatedHelperPath(nullptr, CXAffineTransformStruct(2, 0, 0, 2, 1, 1));
    EXPECT_FALSE(view.getOperatedHelperPath());
    // Removal resets the transform to identity even though another one is passed along with the
    // null path. The area to redraw therefore has to be worked out with the old transform before
    // it is dropped.
    EXPECT_EQ(view.getOperatedHelperTransform(), CXAffineTransformStruct::IDENTITY);
    ASSERT_EQ(view.m_redrawn.size(), 1u);
    EXPECT_EQ(view.m_redrawn[0], CXRect(1, 1, 2, 2)) << "the old helper area, in its transform";
}

TEST_F(Feedback, aFrustumChangeRedrawsItsMarkersOnlyWhileConesAreShown) {
    // With the cones hidden a change is stored without a redraw. As position 3 is already stored,
    // the next call differs from the stored state in the ortho offset alone.
    plan.project.setShowFrustum(false);
    CView2DBaseResourcer::DrawingFrustumInfo info;
    info.positionX = 3.0f;
    view.setDrawingFrustumInfo(info);
    EXPECT_TRUE(view.m_redrawn.empty());
    EXPECT_EQ(view.getDrawingFrustumInfo().positionX, 3.0f) << "stored all the same";
    plan.project.setShowFrustum(true);
    info.orthoOffset = 5.0f;
    view.setDrawingFrustumInfo(info);
    EXPECT_TRUE(view.m_redrawn.empty()) << "the ortho offset does not count for a perspective camera";
    // Moving from 3 to 4 needs two requests: one clears the marker at its old place, the other
    // draws it at the new one.
    info.positionX = 4.0f;
    view.setDrawingFrustumInfo(info);
    EXPECT_EQ(view.m_redrawn.size(), 2u) << "the old and the new marker";
}

// The feedback of a rotation, of a moved virtual dot and the arc tools' helper dot: each draws
// what it has and nothing without it.
TEST(CView2DFeedback, rotationVirtualDotAndHelperDotFeedbackDrawWhatTheyHave) {
    PlanView plan;
    auto path = std::make_shared<CXBezierPath>();
    path->appendBezierPathWithRect(CXRect(0, 0, 1, 1));
    auto label = std::make_shared<CXText>();
    label->setAttributedString(CXAttributedString("30°", CXTextAttributes::captionAttributes(ECI_Measurement)));
    const CXAffineTransformStruct at(1, 0, 0, 1, 2, 2);
    const auto kinds = [](const RecordingContext& recording) { return recording.kinds(); };

    RecordingContext rotating;
    plan.view->drawRotatingTool(&rotating, path, label, at);
    // The outline is stroked before the label is drawn, so the label ends up on top.
    ASSERT_EQ(kinds(rotating), (std::vector<std::string>{"strokeShape", "text"}));
    EXPECT_EQ(rotating.m_calls[0].colour, CXColor::selectionShapeColor());
    RecordingContext none;
    // A rotation without a path draws nothing, even though a label is given. The three calls share
    // one recording, so a single stray call from any of them would show up.
    plan.view->drawRotatingTool(&none, nullptr, label, at);
    plan.view->drawArcWallToolHelperDot(&none, nullptr, at);
    plan.view->drawMovingVirtualDotTool(&none, nullptr, at);
    EXPECT_TRUE(none.m_calls.empty());

    RecordingContext dot;
    plan.view->drawMovingVirtualDotTool(&dot, label, at);
    EXPECT_EQ(kinds(dot), std::vector<std::string>{"text"});
    RecordingContext helper;
    plan.view->drawArcWallToolHelperDot(&helper, path, at);
    EXPECT_FALSE(helper.m_calls.empty());
    // The helper dot may take several drawing calls, but none of them is text.
    for (const RecordingContext::Call& call : helper.m_calls)
        EXPECT_NE(call.what, "text");
}

TEST_F(Feedback, theArcWallFeedbackDrawsTheHelperDotAfterTheArc) {
    auto arc = std::make_shared<CXBezierPath>();
    arc->moveToPoint(CXPoint(0, 0));
    // The middle of this curve is x = (0 + 3 + 9 + 4) / 8 = 2 and y = (0 + 6 + 6 + 0) / 8 = 1.5,
    // which is where the transform below puts the dot.
    arc->curveToPoints(CXPoint(1, 2), CXPoint(3, 2), CXPoint(4, 0));
    auto dot = std::make_shared<CXBezierPath>();
    dot->appendBezierPathWithOvalInRect(CXRect(-0.1f, -0.1f, 0.2f, 0.2f));
    view.setOperatedPathAndText(arc, nullptr, CXAffineTransformStruct::IDENTITY);
    RecordingContext arcOnly;
    view.drawOperatedFeedback(&arcOnly);
    ASSERT_FALSE(arcOnly.m_calls.empty());
    view.setOperatedHelperPath(dot, CXAffineTransformStruct(1, 0, 0, 1, 2, 1.5f));
    RecordingContext withDot;
    view.drawOperatedFeedback(&withDot);
    ASSERT_GT(withDot.m_calls.size(), arcOnly.m_calls.size()) << "the helper dot is drawn";
    // The drawing without the dot must be a prefix of the drawing with it, so the additional calls
    // come last and the dot lies over the arc.
    for (size_t i = 0; i < arcOnly.m_calls.size(); ++i)
        EXPECT_EQ(withDot.m_calls[i].what, arcOnly.m_calls[i].what) << "the arc comes first, call " << i;
}

TEST(CView2DFeedback, theOperationArrowIsSizedByTheScale) {
    PlanView plan;
    // The size is in plan units and can be asked for without opening the view.
    const CXSize arrow = plan.view->getOperationArrowSize();
    EXPECT_FLOAT_EQ(arrow.height, 0.15f);
    EXPECT_FLOAT_EQ(arrow.width, 0.27f);
}

// The band and an operated outline are drawn into the overlay; the content layer keeps the
// background and is not recorded again.
TEST(CView2DFeedback, shapesAreDrawnIntoTheOverlayOnly) {
    PlanView plan;
    plan.open();
    // Taken after opening, so that the first recording of the content does not count against the
    // feedback drawn below.
    const unsigned recordings = plan.view->getContentRecordingCount();
    const CXRect visible = plan.view->getVisibleRect();
    const CXPoint centre(visible.origin.x + visible.size.width / 2, visible.origin.y + visible.size.height / 2);
    // The band spans x from -2 to -0.5 and the outline x from 0.5 to 2 around the centre, both 2
    // high. The samples at -1.25 and +1.25 therefore fall in the middle of each shape.
    plan.view->setRubberBandPoints(CXPoint(centre.x - 2, centre.y - 1), CXPoint(centre.x - 0.5f, centre.y + 1));
    auto outline = std::make_shared<CXBezierPath>();
    outline->appendBezierPathWithRect(CXRect(centre.x + 0.5f, centre.y - 1, 1.5f, 2));
    plan.view->setOperatedPathAndText(outline, nullptr, CXAffineTransformStruct::IDENTITY);
    ASSERT_TRUE(plan.view->hasOperatedLayer());
    // The layers are brought up to date here; pixels read earlier would not yet show the shapes.
    plan.view->displayLayers();
    const std::shared_ptr<IDrawLayer> overlay = plan.view->getOperatedLayer(false);
    const std::shared_ptr<IDrawLayer> content = plan.view->getDrawingLayer();
    ASSERT_TRUE(overlay && content);

    const uint32_t band = overlay->pixelAt(centre.x - 1.25f, centre.y);
    EXPECT_GT(band >> 24, 0u) << "the band's fill";
    EXPECT_GT(band & 0xFF, (band >> 16) & 0xFF) << "bluish";
    int edge = 0;
    // The stroke may be thin, so about 50 samples are taken across the outline's left edge instead
    // of one exactly on it.
    for (double t = -0.1; t < 0.1; t += 0.004)
        edge += (overlay->pixelAt(centre.x + 0.5 + t, centre.y) >> 24) > 0;
    EXPECT_GT(edge, 0) << "the outline's stroke";
    EXPECT_EQ(overlay->pixelAt(centre.x + 1.25f, centre.y) >> 24, 0u) << "the outline is not filled";
    EXPECT_EQ(overlay->pixelAt(centre.x, centre.y + 2) >> 24, 0u) << "nothing beyond the shapes";
    for (const CXPoint& p : {CXPoint(centre.x - 1.25f, centre.y), CXPoint(centre.x + 0.5f, centre.y)})
        EXPECT_EQ(content->pixelAt(p.x, p.y), 0xFFFFFFFFu) << "the content keeps its background";
    EXPECT_EQ(plan.view->getContentRecordingCount(), recordings);

    plan.view->setRubberBandPoints(centre, centre);
    plan.view->setOperatedPathAndText(nullptr, nullptr, CXAffineTransformStruct::IDENTITY);
    plan.view->displayLayers();
    // The overlay pointer obtained earlier is read again: the same layer is cleared in place, not
    // replaced.
    EXPECT_EQ(overlay->pixelAt(centre.x - 1.25f, centre.y) >> 24, 0u) << "removed bands are redrawn away";
}

// Guides are dashed lines in the overlay across their own stretch, shown only while snapping is
// on and the project shows guides.
TEST(CView2DFeedback, guidesAreDrawnInTheOverlayWhileSnappingAndShown) {
    PlanView plan;
    plan.open();
    // The sensitivity has to be set up before snapping is expected to be on, and guides are shown
    // only while it is.
    plan.view->updateSnapSensitivity();
    ASSERT_TRUE(plan.view->isSnapEnabled());
    const CXRect visible = plan.view->getVisibleRect();
    const float y = visible.origin.y + visible.size.height / 2, x0 = visible.origin.x + 1, x1 = x0 + 4;
    CDistGuide guide(CGuide(CXPoint(x0, y), CXPoint(x1, y)));
    plan.view->setGuides({guide});
    ASSERT_TRUE(plan.view->hasOperatedLayer());
    plan.view->displayLayers();
    const std::shared_ptr<IDrawLayer> overlay = plan.view->getOperatedLayer(false);
    // Counts samples with ink along a stretch, on three rows 0.02 apart so that a thin line is not
    // missed. It reads the overlay as it stands at the time of the call, so `displayLayers` has to
    // run first.
    auto covered = [&](float from, float to) {
        int count = 0;
        for (float x = from; x < to; x += 0.01f)
            for (float dy : {-0.02f, 0.0f, 0.02f})
                count += (overlay->pixelAt(x, y + dy) >> 24) > 0;
        return count;
    };
    // The stretch of 4 gives about 1200 samples, but just over 20 are asked for, because the line
    // is thin and its dashes leave gaps.
    EXPECT_GT(covered(x0, x1), 20) << "along the guide";
    EXPECT_EQ(covered(x1 + 1.5f, x1 + 2.5f), 0) << "beyond its stretch and margin";
    // The clip rectangle is wider than the guide's own 4 because of the margin around it.
    EXPECT_GT(plan.view->getGuidesClipRect().size.width, 4.0f);

    plan.project.setShowGuidelines(false);
    // Asks for a redraw explicitly after the project setting has changed, so that the overlay is
    // drawn again without the guide.
    plan.view->invalidateView();
    plan.view->displayLayers();
    EXPECT_EQ(covered(x0, x1), 0) << "hidden by the project";
    // Guides are allowed again first, so the empty stretch at the end cannot be put down to the
    // project setting.
    plan.project.setShowGuidelines(true);
    plan.view->removeAllMeasurementsAndGuides();
    EXPECT_TRUE(plan.view->getGuides().empty());
    plan.view->displayLayers();
    EXPECT_EQ(covered(x0, x1), 0) << "removed guides are redrawn away";
}

} // namespace
