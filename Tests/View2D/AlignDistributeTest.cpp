/*
 * Runs the plan view's align and distribute commands, and a few neighbouring commands, on a small
 * project and checks the geometry and undo stack they leave. Tests build their own AlignProject,
 * add chairs and guides that stay selected as they are added, run a command by name or by mode,
 * and read positions back from 2D bounds. The helpers empty the undo stack after setup, so what a
 * test finds there comes from the command it ran. The last test works on a block's outline and the
 * context menu's location instead of on chairs.
 */
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View2D/CDistributeProductsComparator.h"
#include "Core/View2D/CView2DPlanResourcer.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/GlobalsWithRoots.h"
#include "Tests/View2D/PlanChair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace quillotest {
namespace {

// A base of its own so that it can be listed before CommandsTestProject: bases are built in order
// and destroyed in reverse, so the globals exist before the project and outlast it.
struct AlignGlobals {
    GlobalsWithRoots globals;
};

// The plan view of a storey with undo, and unit chairs placed by their lower-left corners.
struct AlignProject : AlignGlobals, CommandsTestProject {
    // The view takes raw pointers to the project and the context, so the context member has to be
    // declared before the view. Swapping the two members would hand the view a pointer that is not
    // yet set.
    AlignProject() : context(new CViewContext(PLAN_VIEW, 0.01f)), view(nullptr, project.get(), context.get()) {
        controller->m_view = &view;
        context->setInspectedProduct(ground);
        view.setVisibleRect(CXRect(-20, -20, 40, 40));
        // Setup may leave undo entries; clearing them lets a test treat an empty stack as its
        // starting point.
        endPass();
        stack().removeAllActions();
    }
    // Members are destroyed before bases, so the controller would otherwise hold a pointer to a
    // dead view while the project is torn down.
    ~AlignProject() { controller->m_view = nullptr; }

    // Selecting adds to what is selected already, so three calls give a selection of three. The
    // chair is one unit wide and high, which is why tests add 1 to a left or bottom edge to get
    // the opposite one. The returned raw pointer relies on the project keeping the chair alive
    // after the local pointer is gone.
    CFurniture* chair(float x, float y, bool selected = true) {
        CObjPointer<CFurniture> furniture = addFurniture();
        givePlanSymbol(*furniture);
        furniture->moveTo(Ogre::Vector3(x, y, 0), false);
        if (selected)
            select({furniture.get()});
        endPass();
        stack().removeAllActions();
        return furniture.get();
    }
    // A vertical guide takes its position from the x of the point and a horizontal one from the y;
    // the other coordinate has no effect on alignment. The cast is unchecked and relies on
    // createLayoutGuide having made a layout guide.
    CLayoutGuide* guide(ELayoutGuideType type, CXPoint at, bool selected = true) {
        CObjPointer<CProduct> made = commands->createLayoutGuide(CObjPointer<CSpatialStructure>(ground), at, type);
        if (selected)
            select({made.get()});
        endPass();
        stack().removeAllActions();
        return static_cast<CLayoutGuide*>(made.get());
    }
    static float left(const CProduct* p) { return p->get2DBound().origin.x; }
    static float bottom(const CProduct* p) { return p->get2DBound().origin.y; }
    static float centreX(const CProduct* p) { return p->get2DBound().origin.x + p->get2DBound().size.width / 2; }

    CObjPointer<CViewContext> context;
    CView2DPlanResourcer view;
};

TEST(CDistributeProductsComparator, ordersByCentreStrictly) {
    AlignProject f;
    CFurniture* a = f.chair(0, 0);
    CFurniture* b = f.chair(3, -2);
    CFurniture* c = f.chair(0, 5);
    // The flag chooses the axis: true compares centres along x, false along y.
    const CDistributeProductsComparator horizontal(true), vertical(false);
    EXPECT_TRUE(horizontal(a, b));
    EXPECT_FALSE(horizontal(b, a));
    EXPECT_FALSE(horizontal(a, c)) << "equal centres: no order";
    EXPECT_FALSE(horizontal(c, a));
    EXPECT_TRUE(vertical(b, a));
    EXPECT_TRUE(vertical(a, c));
}

TEST(CView2DPlanResourcer, alignAndDistributeNeedEnoughProductsOrGuides) {
    // Aligning needs two participants and distributing three. Guides count only when their type
    // fits the axis, and at least one product has to be among them: one chair with two vertical
    // guides makes three for a horizontal distribution, while four guides alone make none.
    const struct {
        const char* name;
        int chairs;
        int vertical, horizontal;
        bool alignLeft, alignTop, distributeH;
    } cases[] = {
        {"one chair", 1, 0, 0, false, false, false},
        {"two chairs", 2, 0, 0, true, true, false},
        {"three chairs", 3, 0, 0, true, true, true},
        {"one chair, one vertical guide", 1, 1, 0, true, false, false},
        {"one chair, two vertical guides", 1, 2, 0, true, false, true},
        {"one chair, two horizontal guides", 1, 0, 2, false, true, false},
        {"guides alone", 0, 2, 2, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AlignProject f;
        for (int i = 0; i < c.chairs; ++i)
            f.chair(2.0f * i, float(i));
        // The guides land at -3 and 7, on either side of the first chair.
        for (int i = 0; i < c.vertical; ++i)
            f.guide(ELGT_Vertical, CXPoint(-3.0f + 10.0f * i, 0));
        for (int i = 0; i < c.horizontal; ++i)
            f.guide(ELGT_Horizontal, CXPoint(0, -3.0f + 10.0f * i));
        EXPECT_EQ(f.view.canExecute("AlignHLeft"), c.alignLeft);
        EXPECT_EQ(f.view.canExecute("AlignVTop"), c.alignTop);
        EXPECT_EQ(f.view.canExecute("DistributeHSpaces"), c.distributeH);
        // These mode numbers are refused in each row, including the one with three chairs, so the
        // refusal does not depend on the size of the selection.
        EXPECT_FALSE(f.view.canAlign(CView2DBaseResourcer::EAlignMode(6)));
        EXPECT_FALSE(f.view.canDistribute(CView2DBaseResourcer::EDistributeMode(4)));
    }
    // A view that does not override them offers neither.
    AlignProject f;
    f.chair(0, 0);
    f.chair(3, 1);
    f.chair(6, 2);
    // Three chairs are selected here, enough for both operations, so a refusal comes from the
    // class and not from the selection.
    CView2DBaseResourcer base(f.project.get(), f.context.get());
    EXPECT_FALSE(base.canAlign(CView2DBaseResourcer::EAM_LeftEdges));
    EXPECT_FALSE(base.canDistribute(CView2DBaseResourcer::EDM_HorizontalSpaces));
}

TEST(CView2DPlanResourcer, aligningLeftEdgesIsOneStepAndAGluedLampFollowsItsOwnHost) {
    AlignProject f;
    CFurniture* a = f.chair(1, 0);
    CFurniture* b = f.chair(3, 2);
    // The last chair already stands at the smallest left edge and will not move. A lamp that
    // wrongly followed it would stay where it is, which makes the mistake visible.
    CFurniture* c = f.chair(-2, 4);
    // A lamp on the first chair, not selected: it moves with that chair, not with the last one.
    CFurniture* lamp = f.chair(1.25f, 0.25f, false);
    ASSERT_TRUE(a->glueObjectToElement(lamp, EGBT_Top));
    // Read after the gluing, so that a shift caused by gluing itself would not be counted as part
    // of the alignment.
    const float lampLeft = AlignProject::left(lamp);
    ASSERT_TRUE(f.view.execute("AlignHLeft"));
    f.endPass();
    // The left edges are 1, 3 and -2, so the target is -2: the first chair moves by -3, the second
    // by -5 and the third not at all.
    for (CFurniture* chair : {a, b, c})
        EXPECT_NEAR(AlignProject::left(chair), -2.0f, 1e-4f);
    EXPECT_NEAR(AlignProject::bottom(b), 2.0f, 1e-4f) << "only along x";
    EXPECT_NEAR(AlignProject::left(lamp), lampLeft - 3.0f, 1e-4f) << "by its host's displacement";
    EXPECT_STREQ(f.stack().undoActionName(), "Left Edges Alignment");
    // A single undo has to bring back the chairs and the unselected lamp together.
    f.stack().undo();
    EXPECT_NEAR(AlignProject::left(a), 1.0f, 1e-4f);
    EXPECT_NEAR(AlignProject::left(b), 3.0f, 1e-4f);
    EXPECT_NEAR(AlignProject::left(lamp), lampLeft, 1e-4f);
    EXPECT_FALSE(f.stack().canUndo()) << "one step";
}

// The right edges are 2, 5 and 2.5, so the target is 5. The glued chair has to move by 2.5 and its
// host by 3; if it stayed glued, the host's move would carry it as well and it would end in the
// wrong place.
TEST(CView2DPlanResourcer, aSelectedGluedProductIsUngluedFirstAndMovesByItself) {
    AlignProject f;
    CFurniture* a = f.chair(1, 0);
    CFurniture* b = f.chair(4, 0);
    CFurniture* top = f.chair(1.5f, 0.5f);
    ASSERT_TRUE(a->glueObjectToElement(top, EGBT_Top));
    ASSERT_TRUE(f.view.execute("AlignHRight"));
    for (CFurniture* chair : {a, b, top})
        EXPECT_NEAR(AlignProject::left(chair) + 1.0f, 5.0f, 1e-4f) << "each right edge at the largest";
    EXPECT_TRUE(a->getGluedProducts().empty()) << "unglued";
}

TEST(CView2DPlanResourcer, aMatchingGuideAlignsOneProductAndTheOtherTypeDoesNothing) {
    AlignProject f;
    CFurniture* chair = f.chair(2, 1);
    f.guide(ELGT_Horizontal, CXPoint(0, 6));
    EXPECT_FALSE(f.view.canExecute("AlignHLeft")) << "a horizontal guide has no x";
    // Called directly, past the canExecute check, to show that the operation itself also leaves
    // the chair alone when nothing gives it an x to align to.
    f.view.alignSelection(CView2DBaseResourcer::EAM_LeftEdges);
    EXPECT_NEAR(AlignProject::left(chair), 2.0f, 1e-5f);
    // With both guides selected, left alignment now has a vertical line at -1.5 to bring the chair
    // to.
    f.guide(ELGT_Vertical, CXPoint(-1.5f, 0));
    ASSERT_TRUE(f.view.canExecute("AlignHLeft"));
    f.view.execute("AlignHLeft");
    EXPECT_NEAR(AlignProject::left(chair), -1.5f, 1e-4f);
    // The horizontal guide from the start is still selected and now supplies the target: the top
    // edge goes to 6, so the bottom edge goes to 5.
    f.view.execute("AlignVTop");
    EXPECT_NEAR(AlignProject::bottom(chair) + 1.0f, 6.0f, 1e-4f);
}

TEST(CView2DPlanResourcer, distributingCentresOneProductBetweenTwoGuidesAndEqualisesThreeGaps) {
    {
        AlignProject f;
        CFurniture* chair = f.chair(0, 0);
        // The guides act as the two ends. One chair between them splits the distance in two, so
        // its centre goes to 2 + (10 - 2) / 2 = 6.
        f.guide(ELGT_Vertical, CXPoint(2, 0));
        f.guide(ELGT_Vertical, CXPoint(10, 0));
        ASSERT_TRUE(f.view.canExecute("DistributeHCenters"));
        f.view.execute("DistributeHCenters");
        EXPECT_NEAR(AlignProject::centreX(chair), 6.0f, 1e-4f) << "divisor 2";
        EXPECT_STREQ(f.stack().undoActionName(), "Horizontal Centers Distribution");
    }
    {
        AlignProject f;
        f.chair(0, 0);
        f.chair(5, 0);
        // The direct call makes its own check and reports the refusal through its result.
        EXPECT_FALSE(f.view.distributeSelection(CView2DBaseResourcer::EDM_HorizontalSpaces)) << "two are refused";
    }
    {
        AlignProject f;
        // Between the right edge of the first chair at 1 and the left edge of the last at 10 there
        // are 9 units, of which the middle chair takes 1. The remaining 8 make two gaps of 4, so
        // the middle chair's left edge moves from 7 to 5.
        CFurniture* a = f.chair(0, 0);
        CFurniture* b = f.chair(7, 3);
        CFurniture* c = f.chair(10, 1);
        ASSERT_TRUE(f.view.distributeSelection(CView2DBaseResourcer::EDM_HorizontalSpaces));
        EXPECT_NEAR(AlignProject::left(a), 0.0f, 1e-4f) << "the ends stay";
        EXPECT_NEAR(AlignProject::left(c), 10.0f, 1e-4f);
        EXPECT_NEAR(AlignProject::left(b) - 1.0f, 10.0f - (AlignProject::left(b) + 1.0f), 1e-4f) << "equal gaps";
        EXPECT_NEAR(AlignProject::bottom(b), 3.0f, 1e-5f);
        EXPECT_STREQ(f.stack().undoActionName(), "Horizontal Spaces Distribution");
    }
}

TEST(CView2DPlanResourcer, theCommandTableAnswersByZoomSelectionAndActiveView) {
    AlignProject f;
    // Zooming in stops at exactly 25 and zooming out at exactly 0.1; 24.9 still allows both. Zero
    // and negative values leave both commands enabled.
    const struct {
        float zoom;
        bool zoomIn, zoomOut;
    } zooms[] = {{25.0f, false, true}, {24.9f, true, true}, {0.1f, true, false}, {0.0f, true, true}, {-2.0f, true, true}};
    for (const auto& z : zooms) {
        f.context->setZoom(z.zoom);
        EXPECT_EQ(f.view.canExecute("ZoomIn"), z.zoomIn) << z.zoom;
        EXPECT_EQ(f.view.canExecute("ZoomOut"), z.zoomOut) << z.zoom;
    }
    EXPECT_TRUE(f.view.canExecute("FitPlan"));
    CFurniture* chair = f.chair(0, 0);
    EXPECT_FALSE(f.view.canExecute("FitPlan")) << "only with nothing selected";
    // The selection is emptied first, so that the chair can be selected afterwards only through
    // the command.
    f.project->getSelection()->deselectAll();
    EXPECT_TRUE(f.view.execute("SelectAll"));
    EXPECT_TRUE(f.project->getSelection()->isSelectedProduct(chair));
    EXPECT_TRUE(f.view.canExecute("Cancel"));
    // Starting another tool first gives Cancel something to change: it has to bring the selection
    // tool back.
    EXPECT_TRUE(f.view.execute("ActivateMeasurementTool"));
    EXPECT_EQ(f.view.getCurrent2DTool(), E2DT_CreateMeasurement);
    EXPECT_TRUE(f.view.execute("Cancel"));
    EXPECT_EQ(f.view.getCurrent2DTool(), E2DT_Selection);

    // With null pointers throughout, the command calls must return false instead of reaching for a
    // project or a context.
    CView2DPlanResourcer detached(nullptr, nullptr, nullptr);
    EXPECT_FALSE(detached.canExecute("SelectAll")) << "no project, no command";
    EXPECT_FALSE(detached.execute("ZoomIn"));
}

// A point is offered to add near a segment only, and to delete on a vertex of more than a
// triangle; adding on a vertex would put a second point onto it.
TEST(CView2DPlanResourcer, contourPointsAreAddedOnSegmentsAndDeletedFromVertices) {
    // In the second row the point is the middle of the side from (0, 3) to (4, 3). In the last it
    // is the rectangle's centre, 1.5 away from the nearest sides, so neither command applies.
    const struct {
        const char* name;
        std::vector<CXPoint> outline;
        CXPoint at;
        bool add, remove;
    } cases[] = {
        {"a rectangle's vertex", {{0, 0}, {0, 3}, {4, 3}, {4, 0}}, {0, 0}, false, true},
        {"a rectangle's side", {{0, 0}, {0, 3}, {4, 3}, {4, 0}}, {2, 3}, true, false},
        {"a triangle's vertex", {{0, 0}, {0, 3}, {4, 0}}, {0, 3}, false, false},
        {"away from the outline", {{0, 0}, {0, 3}, {4, 3}, {4, 0}}, {2, 1.5f}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AlignProject f;
        // The block is placed at zero, so that the outline and the clicked point can be written in
        // the same coordinates.
        CObjPointer<CPathBasedBlock> block =
            CPathBasedBlock::createEmptyBlock(f.ground, 0.01f, Ogre::Vector3(0, 0, 0), false);
        ASSERT_TRUE(block);
        auto path = std::make_shared<CXBezierPath>();
        path->moveToPoint(c.outline.front());
        for (size_t i = 1; i < c.outline.size(); ++i)
            path->lineToPoint(c.outline[i]);
        path->closePath();
        ASSERT_TRUE(block->rebuildShapeFromGShape(path));
        f.ground->addProduct(block.get());
        f.project->update(false, false, {});
        // The contour commands work on a product selected for contour editing, which is a
        // different call from plain selection.
        f.project->getSelection()->setSelectedProductAsContourProductSelection(CObjPointer<CProduct>(block.get()));
        // The menu location is the point both commands judge, so it has to be set before they are
        // asked.
        f.view.setContextMenuLocation(c.at, EPD_Mouse);
        EXPECT_EQ(f.view.canExecute("AddContourPoint"), c.add);
        EXPECT_EQ(f.view.canExecute("DeleteContourPoint"), c.remove);
    }
}

} // namespace
} // namespace quillotest
