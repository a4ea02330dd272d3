// Aligning and distributing in the elevation, against products and layout guides, on both sides,
// and the commands on the points and arcs of a panel's elevation outline.
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Walls/CPanel.h"
#include "Tests/Elevation/ElevationEditing.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillotest {
namespace {

using Mode = CView2DBaseResourcer::EAlignMode;
using Spread = CView2DBaseResourcer::EDistributeMode;

// Three openings of different widths and heights side by side on the shown side.
struct ThreeOpenings : TwoWallsInElevation {
    // Each test builds its own fixture, so it starts from the same layout with all three openings
    // selected. The side is shown before anything is made, because make works in the elevation
    // currently on view.
    explicit ThreeOpenings(int side) {
        show(side);
        // In draw space a spans x 0.5 to 1.3 and y 0.6 to 1.6, b spans 2.0 to 3.0 and 0.9 to 2.1,
        // and c spans 4.5 to 5.1 and 0.7 to 1.6. The outermost edges are therefore 0.5, 5.1, 0.6
        // and 2.1, and the expected values below come from these.
        a = make(48, CXRect(0.5f, 0.6f, 0.8f, 1.0f));
        b = make(48, CXRect(2.0f, 0.9f, 1.0f, 1.2f));
        c = make(48, CXRect(4.5f, 0.7f, 0.6f, 0.9f));
        // With the making of the openings dropped from the history, the command under test is the
        // first step on the stack.
        stack().removeAllActions();
        selectOnly({a.get(), b.get(), c.get()});
    }
    // Rectangles are read afresh in the order a, b, c, whatever their positions have become, so a
    // call made before a command can't stand in for one made after it.
    std::vector<CXRect> rects() const { return {boundOf(a.get()), boundOf(b.get()), boundOf(c.get())}; }
    CObjPointer<CPanel> a, b, c;
};

TEST(ElevationAlign, leftEdgesLineUpOnTheViewsLeftOnEitherSide) {
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        ThreeOpenings f(side);
        ASSERT_TRUE(f.view->canExecute("AlignHLeft"));
        ASSERT_TRUE(f.view->execute("AlignHLeft"));
        EXPECT_STREQ(f.stack().undoActionName(), "Left Edges Alignment");
        // Side 1 expects the smallest x of the three, 0.5 from a. Side 0 expects the largest right
        // edge, 4.5 + 0.6 = 5.1 from c.
        const std::vector<CXRect> r = f.rects();
        // On side 0 the view shows x the other way round: its left edge is x + w, the largest.
        for (const CXRect& rect : r)
            if (side == 1)
                EXPECT_NEAR(rect.origin.x, 0.5f, 1e-3f);
            else
                EXPECT_NEAR(rect.origin.x + rect.size.width, 5.1f, 1e-3f);
        // All three moves must sit in one step: b and c are both back after a single undo.
        f.stack().undo();
        EXPECT_NEAR(f.boundOf(f.b.get()).origin.x, 2.0f, 1e-3f) << "one undo restores all";
        EXPECT_NEAR(f.boundOf(f.c.get()).origin.x, 4.5f, 1e-3f);
    }
}

TEST(ElevationAlign, eachModeMovesTheEdgeOrCentreItNames) {
    struct Case {
        // The command and its title name opposite things for the centres: AlignVCenters gives a
        // shared x centre and is titled Horizontal Centers Alignment, while AlignHCenters gives a
        // shared y centre.
        const char* command;
        const char* title;
        // What every rectangle shares afterwards.
        float (*measure)(const CXRect&);
        // Centres meet halfway between the two outermost centres. For x these are 0.9 and 4.8,
        // giving 2.85; the middle of the joint box would be 2.8 and the mean of all three centres
        // about 2.73. For y, 1.1 and 1.5 give 1.3.
        float expected;
    } cases[] = {
        {"AlignHRight", "Right Edges Alignment", [](const CXRect& r) { return r.origin.x + r.size.width; }, 5.1f},
        {"AlignVTop", "Top Edges Alignment", [](const CXRect& r) { return r.origin.y + r.size.height; }, 2.1f},
        {"AlignVBottom", "Bottom Edges Alignment", [](const CXRect& r) { return r.origin.y; }, 0.6f},
        {"AlignVCenters", "Horizontal Centers Alignment", [](const CXRect& r) { return r.origin.x + r.size.width / 2; },
         (0.9f + 4.8f) / 2},
        {"AlignHCenters", "Vertical Centers Alignment", [](const CXRect& r) { return r.origin.y + r.size.height / 2; },
         (1.1f + 1.5f) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Side 1 is used because view and draw-space x run the same way there, so right in the
        // command means the larger x.
        ThreeOpenings f(1);
        ASSERT_TRUE(f.view->execute(c.command));
        EXPECT_STREQ(f.stack().undoActionName(), c.title);
        for (const CXRect& rect : f.rects())
            EXPECT_NEAR(c.measure(rect), c.expected, 1e-3f);
    }
}

TEST(ElevationAlign, aGuideOverridesTheProductsEvenThoseSeenBeforeIt) {
    ThreeOpenings f(1);
    // The guide stands at 3.3, away from every left edge. Without it a and b would meet at 0.5, so
    // the result shows which reference was taken.
    const CObjPointer<CLayoutGuide> guide = f.guide(ELGT_Vertical, CXPoint(3.3f, 1.0f));
    // The products come first in the selection, the guide after them.
    f.selectOnly({f.a.get(), f.b.get(), guide.get()});
    ASSERT_TRUE(f.view->execute("AlignHLeft"));
    EXPECT_NEAR(f.boundOf(f.a.get()).origin.x, 3.3f, 1e-3f);
    EXPECT_NEAR(f.boundOf(f.b.get()).origin.x, 3.3f, 1e-3f);
    CXPoint origin;
    ASSERT_TRUE(guide->getOriginPt(origin));
    EXPECT_NEAR(origin.x, 3.3f, 1e-4f) << "guides never move";
}

TEST(ElevationAlign, enablingCountsProductsAndTheGuidesOfTheModesDirection) {
    ThreeOpenings f(1);
    // A horizontal guide fixes a y and can serve only the vertical modes. That is why it helps
    // AlignVTop but not AlignHLeft in the table below.
    const CObjPointer<CLayoutGuide> horizontal = f.guide(ELGT_Horizontal, CXPoint(3.0f, 2.3f));
    const CObjPointer<CLayoutGuide> vertical = f.guide(ELGT_Vertical, CXPoint(1.0f, 1.0f));
    const CObjPointer<CLayoutGuide> vertical2 = f.guide(ELGT_Vertical, CXPoint(5.5f, 1.0f));
    struct Case {
        const char* name;
        // The pointers are not owning; the fixture and the guide variables above keep the products
        // alive while the table is used.
        std::vector<CProduct*> selected;
        const char* command;
        bool enabled;
    } cases[] = {
        {"one product", {f.a.get()}, "AlignHLeft", false},
        {"two products", {f.a.get(), f.b.get()}, "AlignHLeft", true},
        {"a horizontal guide and one product", {horizontal.get(), f.a.get()}, "AlignHLeft", false},
        {"a horizontal guide and one product, top", {horizontal.get(), f.a.get()}, "AlignVTop", true},
        {"two products, spaces", {f.a.get(), f.b.get()}, "DistributeHSpaces", false},
        {"three products", {f.a.get(), f.b.get(), f.c.get()}, "DistributeHSpaces", true},
        {"one guide and two products", {vertical.get(), f.a.get(), f.b.get()}, "DistributeHCenters", false},
        {"two guides and one product", {vertical.get(), vertical2.get(), f.a.get()}, "DistributeHCenters", true},
    };
    // One fixture serves all cases, since canExecute only asks and selectOnly replaces the
    // selection of the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.selectOnly(c.selected);
        EXPECT_EQ(f.view->canExecute(c.command), c.enabled);
    }
}

TEST(ElevationDistribute, threeProductsGetEqualGapsOrEvenlySpacedCentres) {
    {
        ThreeOpenings f(1);
        // Between a's right edge at 1.3 and c's left edge at 4.5 lie 3.2. Taking off b's width of
        // 1.0 leaves 2.2, so each gap becomes 1.1 and b starts at 2.4.
        ASSERT_TRUE(f.view->execute("DistributeHSpaces"));
        EXPECT_STREQ(f.stack().undoActionName(), "Horizontal Spaces Distribution");
        const std::vector<CXRect> r = f.rects();
        EXPECT_NEAR(r[0].origin.x, 0.5f, 1e-3f) << "the outer ones stay";
        EXPECT_NEAR(r[2].origin.x, 4.5f, 1e-3f);
        const float gap1 = r[1].origin.x - (r[0].origin.x + r[0].size.width);
        const float gap2 = r[2].origin.x - (r[1].origin.x + r[1].size.width);
        EXPECT_NEAR(gap1, gap2, 1e-3f);
    }
    {
        // Side 0 mirrors the view, but the midpoint between the outer centres is the same from
        // either direction: b's centre moves from 2.5 to 2.85.
        ThreeOpenings f(0);
        ASSERT_TRUE(f.view->execute("DistributeHCenters"));
        const std::vector<CXRect> r = f.rects();
        EXPECT_NEAR(r[1].origin.x + r[1].size.width / 2, (0.9f + 4.8f) / 2, 1e-3f);
    }
}

TEST(ElevationDistribute, twoGuidesBoundTheSpreadAndOneGuideIsIgnored) {
    ThreeOpenings f(1);
    const CObjPointer<CLayoutGuide> left = f.guide(ELGT_Vertical, CXPoint(1.0f, 1.0f));
    const CObjPointer<CLayoutGuide> right = f.guide(ELGT_Vertical, CXPoint(5.0f, 1.0f));
    // One product between two guides is enough to distribute. Its centre goes from 4.8 to halfway
    // between 1.0 and 5.0.
    f.selectOnly({left.get(), right.get(), f.c.get()});
    ASSERT_TRUE(f.view->execute("DistributeHCenters"));
    const CXRect moved = f.boundOf(f.c.get());
    EXPECT_NEAR(moved.origin.x + moved.size.width / 2, 3.0f, 1e-3f);

    // A fresh fixture is needed, as c has been moved in the first one.
    ThreeOpenings g(1);
    // The guide at 0.2 lies outside the products. If it were taken as an end of the spread, b
    // would not land midway between the centres of a and c.
    const CObjPointer<CLayoutGuide> one = g.guide(ELGT_Vertical, CXPoint(0.2f, 1.0f));
    g.selectOnly({one.get(), g.a.get(), g.b.get(), g.c.get()});
    ASSERT_TRUE(g.view->execute("DistributeHCenters"));
    const std::vector<CXRect> r = g.rects();
    EXPECT_NEAR(r[0].origin.x, 0.5f, 1e-3f) << "the products' own ends count";
    EXPECT_NEAR(r[1].origin.x + r[1].size.width / 2, (0.9f + 4.8f) / 2, 1e-3f);
}

// A triangular wall panel drawn point by point, selected for editing its outline.
struct OutlineOnWall : TwoWallsInElevation {
    // The panel is drawn through the view's own input, then looked up among the ground's products.
    // If drawing failed, panel stays null, so a test should check it before using the outline.
    explicit OutlineOnWall(int side) {
        show(side);
        pick(50);
        for (const CXPoint& corner : {CXPoint(1, 0.5f), CXPoint(3, 0.5f), CXPoint(2, 2)})
            click(corner);
        key(53);
        pick(0);
        // The class id is tested before the static cast, which checks nothing itself. Should
        // several wall panels exist, the last one found is kept.
        for (const auto& product : ground->getProducts())
            if (product && product->getClassId() == ECI_WallPanel)
                panel = CObjPointer<CPanel>(static_cast<CPanel*>(product.get()));
        stack().removeAllActions();
        // The ordinary selection is cleared first, so that the panel is selected for its contour
        // and nothing else is selected beside it.
        project->getSelection()->deselectAll();
        project->getSelection()->setSelectedProductAsContourProductSelection(panel);
    }
    // Needs a panel. The tests compare this count with one taken earlier instead of assuming
    // three, so they don't depend on how a closed outline stores its points.
    int points() const {
        std::vector<CXPoint> all;
        panel->getShape(ELEVATION_VIEW)->collectPoints(all);
        return int(all.size());
    }
    // Takes a draw-space point and converts it to the view's own, so the same coordinates hit the
    // same spot of the outline on both sides.
    void at(CXPoint drawn) { view->setContextMenuLocation(view->transformPoint(drawn), EPD_Mouse); }
    CObjPointer<CPanel> panel;
};

TEST(ElevationContourPoints, aPointIsAddedNearASegmentAndATrianglesCornerCannotBeDeleted) {
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        OutlineOnWall f(side);
        ASSERT_TRUE(f.panel);
        const int before = f.points();
        // This is the middle of the bottom edge, which runs from x 1 to 3: on a segment, and a
        // full unit from either corner.
        f.at(CXPoint(2.0f, 0.5f));
        ASSERT_TRUE(f.view->canExecute("AddContourPoint"));
        EXPECT_FALSE(f.view->canExecute("DeleteContourPoint"));
        ASSERT_TRUE(f.view->execute("AddContourPoint"));
        f.endPass();
        EXPECT_EQ(f.points(), before + 1);
        EXPECT_STREQ(f.stack().undoActionName(), "Add Contour Point");

        // On the new point it can go again; on a corner of the triangle left it cannot.
        f.at(CXPoint(2.0f, 0.5f));
        ASSERT_TRUE(f.view->canExecute("DeleteContourPoint"));
        ASSERT_TRUE(f.view->execute("DeleteContourPoint"));
        f.endPass();
        EXPECT_EQ(f.points(), before);
        EXPECT_STREQ(f.stack().undoActionName(), "Delete Contour Point");
        f.at(CXPoint(3.0f, 0.5f));
        EXPECT_FALSE(f.view->canExecute("DeleteContourPoint"));
        // Called directly, without the enabling check in front of it, the method must still refuse
        // by itself.
        EXPECT_FALSE(f.view->deleteContourPoint());
        EXPECT_EQ(f.points(), before);
        EXPECT_STREQ(f.stack().undoActionName(), "Delete Contour Point") << "a refused delete leaves no step";
        // The history holds the addition and the deletion. The first undo brings the added point
        // back and the second takes it away again.
        f.stack().undo();
        EXPECT_EQ(f.points(), before + 1);
        f.stack().undo();
        EXPECT_EQ(f.points(), before);
    }
}

TEST(ElevationContourPoints, addingWithNothingToInsertLeavesNoStep) {
    OutlineOnWall f(1);
    // The triangle reaches only to x 3 and y 2, so no segment is near this point.
    f.at(CXPoint(5.5f, 2.4f));
    EXPECT_FALSE(f.view->addContourPoint());
    EXPECT_FALSE(f.stack().canUndo());
    // Without exactly one panel selected there is nothing to add to.
    f.selectOnly({f.panel.get(), f.wall.get(), f.other.get()});
    f.at(CXPoint(2.0f, 0.5f));
    const int before = f.points();
    f.project->getSelection()->deselectAll();
    EXPECT_FALSE(f.view->addContourPoint());
    EXPECT_EQ(f.points(), before);
}

TEST(ElevationContourPoints, aStraightOutlineOffersNoFlattening) {
    OutlineOnWall f(1);
    // The point lies on a segment where a contour point could be added, so the refusal comes from
    // the segment being straight and not from a missed hit.
    f.at(CXPoint(2.0f, 0.5f));
    EXPECT_FALSE(f.view->canExecute("FlattenArcSegment"));
    EXPECT_FALSE(f.view->execute("FlattenArcSegment"));
}

} // namespace
} // namespace quillotest
