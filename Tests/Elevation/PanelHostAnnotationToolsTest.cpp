// The elevation's dimension, text and layout-guide tools, and moves that carry products past the
// wall's end or the view: dimensions bind to what cuts the shown plane, texts and guides live on
// the host's plane, a guide left out of sight goes, an opening moved past a T joint lands in the
// collinear wall beyond it.
#include "Core/Elevation/CInputHandlerPanelHostCreateMeasurement.h"
#include "Core/Elevation/CInputHandlerPanelHostMovingSelection.h"
#include "Core/Elevation/CInputHandlerPanelHostCreateTextAnnotation.h"
#include "Core/Elevation/CInputHandlerView2DPanelHostCreateLayoutGuide.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMeasurementLimit.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSite.h"
#include "Tests/Elevation/OneWallInElevation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace quillotest {
namespace {

// Goes through the site's auxiliary products and skips empty entries. The cast to T is unchecked,
// so id must name the class T stands for; a wrong pair would compile and hand back pointers of the
// wrong type.
template <class T> std::vector<CObjPointer<T>> annotations(const OneWallInElevation& f, EClassIdentification id) {
    std::vector<CObjPointer<T>> found;
    for (const auto& product : f.project->getSite()->getAuxiliaryProducts())
        if (product && product->getClassId() == id)
            found.emplace_back(static_cast<T*>(product.get()));
    return found;
}

// Three presses of the dimension tool, in draw space.
void dimension(OpeningOnWall& f, CXPoint a, CXPoint b, CXPoint line) {
    // Ends bind within the square of the snapping reach, as in the plan.
    f.view->setSnapSens(0.1f);
    f.pick(34);
    // The first two points are the ends to measure and the third places the dimension line. Each
    // point gets a move before its press, so the tool has followed the pointer there when the
    // button goes down.
    for (const CXPoint& p : {a, b, line}) {
        f.tool->pointerMoved(OpeningOnWall::mouse(f.view->transformPoint(p), CPointerEventArgs::UK_None, EKM_Command));
        f.tool->pointerPressed(
            OpeningOnWall::mouse(f.view->transformPoint(p), CPointerEventArgs::UK_LeftPressed, EKM_Command));
        f.tool->pointerReleased(
            OpeningOnWall::mouse(f.view->transformPoint(p), CPointerEventArgs::UK_LeftReleased, EKM_Command));
    }
    f.endPass();
}

// The opening's edges stand at draw x 2.5 and 3.5, so the two ends are put right on them and the
// line runs 0.4 lower. Both limits must then name the opening as their product, whichever side of
// the wall is shown.
TEST(PanelHostDimensionTool, aDimensionBetweenTheOpeningsEdgesBindsToItAndRunsAsTheScreenShows) {
    for (int side : {1, 0}) {
        SCOPED_TRACE(side);
        OpeningOnWall f(side);
        dimension(f, CXPoint(2.5f, 1.0f), CXPoint(3.5f, 1.0f), CXPoint(3.0f, 0.6f));
        const auto made = annotations<CMeasurement>(f, ECI_Measurement);
        ASSERT_EQ(made.size(), 1u);
        const CObjPointer<CMeasurement> m = made[0];
        EXPECT_EQ(m->getViewBinding().m_viewType, ELEVATION_VIEW);
        EXPECT_EQ(m->getLimit(0)->getProduct().get(), f.opening.get()) << "the first end binds to the opening";
        EXPECT_EQ(m->getLimit(1)->getProduct().get(), f.opening.get()) << "and the second";
        ASSERT_TRUE(f.stack().canUndo());
        EXPECT_STREQ(f.stack().undoActionName(), "Insert Dimension");
        EXPECT_EQ(f.stack().groupingLevel(), 0u);
        EXPECT_FALSE(f.project->isOperationInProgress());
        f.stack().undo();
        EXPECT_TRUE(annotations<CMeasurement>(f, ECI_Measurement).empty());
    }
}

TEST(PanelHostDimensionTool, onSide0ADimensionDrawnLeftToRightRunsToSmallerDrawX) {
    OpeningOnWall f(0);
    // Two free points above the opening, left to right on the screen.
    const CXPoint left = f.view->transformPoint(CXPoint(1.0f, 2.8f)), right = f.view->transformPoint(CXPoint(2.0f, 2.8f));
    ASSERT_LT(std::min(left.x, right.x), std::max(left.x, right.x));
    // The order of the presses comes from the view's own transform. Side 0 is seen mirrored, so
    // draw x 2.0 falls left of 1.0 on the screen: first becomes (2.0, 2.8), second (1.0, 2.8), and
    // the handles read back below lie 2.0 - 1.0 = 1.0 apart.
    const CXPoint first = left.x < right.x ? CXPoint(1.0f, 2.8f) : CXPoint(2.0f, 2.8f);
    const CXPoint second = left.x < right.x ? CXPoint(2.0f, 2.8f) : CXPoint(1.0f, 2.8f);
    dimension(f, first, second, CXPoint(1.5f, 3.1f));
    const auto made = annotations<CMeasurement>(f, ECI_Measurement);
    ASSERT_EQ(made.size(), 1u);
    const CXPoint a = made[0]->getXYHandleLocationInElevationView(0, f.view.get());
    const CXPoint b = made[0]->getXYHandleLocationInElevationView(1, f.view.get());
    EXPECT_GT(a.x, b.x) << "from larger to smaller draw x";
    EXPECT_NEAR(std::fabs(a.x - b.x), 1.0f, 1e-3f);
    EXPECT_FALSE(made[0]->getLimit(1)->getProduct()) << "nothing cuts the plane there";
}

TEST(PanelHostTextAndGuideTools, textsAndGuidesLieOnTheHostsPlaneAndNeedOne) {
    OpeningOnWall f(1);
    f.pick(32);
    f.gesture({CXPoint(1.0f, 1.0f)});
    f.view->endEditText();
    const auto texts = annotations<CText>(f, ECI_Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->getViewBinding().m_viewType, ELEVATION_VIEW);
    EXPECT_TRUE(f.view->doesProductBelongToCurrentPanelHost(texts[0].get()));
    EXPECT_STREQ(f.stack().undoActionName(), "Insert Text Annotation");

    // The result serves as a draw-space rectangle: points taken from it go through transformPoint
    // like other draw points, so inside is the middle of what the view shows.
    const CXRect visible = f.view->transformRect(f.view->getVisibleRect());
    const CXPoint inside(visible.origin.x + visible.size.width / 2, visible.origin.y + visible.size.height / 2);
    // before runs ahead of picking the tool and after runs once the attempt is over. The cases
    // share one fixture, so after has to restore what before changed, or the next case would start
    // without a host or in a read-only document.
    struct Case {
        const char* name;
        int tool;
        CXPoint at;
        bool kept;
        std::function<void(OpeningOnWall&)> before, after;
    };
    const auto none = [](OpeningOnWall&) {};
    const Case cases[] = {
        {"a horizontal guide inside the view", 36, inside, true, none, none},
        {"a vertical guide outside the view", 37, CXPoint(visible.getMaxX() + 50.0f, inside.y), false, none, none},
        {"a guide in a free elevation", 36, inside, false, [](OpeningOnWall& g) { g.view->setDefaultPanelHost(false); },
         [](OpeningOnWall& g) { g.show(1); }},
        {"a text in a free elevation", 32, inside, false, [](OpeningOnWall& g) { g.view->setDefaultPanelHost(false); },
         [](OpeningOnWall& g) { g.show(1); }},
        {"a text in a read-only document", 32, inside, false, [](OpeningOnWall& g) { g.controller->m_readOnly = true; },
         [](OpeningOnWall& g) { g.controller->m_readOnly = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the stack lets canUndo answer for this attempt alone; the text inserted above
        // would otherwise make it true for cases that must leave nothing.
        f.stack().removeAllActions();
        const size_t before = f.project->getSite()->getAuxiliaryProducts().size();
        c.before(f);
        f.pick(c.tool);
        f.tool->pointerMoved(OpeningOnWall::mouse(f.view->transformPoint(c.at), CPointerEventArgs::UK_None, EKM_Command));
        f.gesture({c.at});
        f.view->endEditText();
        c.after(f);
        // Of the five cases the horizontal guide adds one product. The vertical guide 50 beyond
        // the right edge and the three attempts without a host or write access must leave the
        // count as it was.
        EXPECT_EQ(f.project->getSite()->getAuxiliaryProducts().size(), before + (c.kept ? 1u : 0u));
        EXPECT_EQ(f.stack().canUndo(), c.kept);
        EXPECT_EQ(f.stack().groupingLevel(), 0u);
        EXPECT_FALSE(f.project->isOperationInProgress());
        if (c.kept) {
            EXPECT_STREQ(f.stack().undoActionName(), c.tool == 32 ? "Insert Text Annotation" : "Insert Layout Guide");
        }
    }
    const auto guides = annotations<CLayoutGuide>(f, ECI_LayoutGuide);
    ASSERT_EQ(guides.size(), 1u);
    EXPECT_EQ(guides[0]->getType(), ELGT_Horizontal);
    EXPECT_TRUE(f.view->doesProductBelongToCurrentPanelHost(guides[0].get()));

    // Dragged out of sight, the guide goes with the move.
    f.stack().removeAllActions();
    f.pick(0);
    f.select(guides[0].get());
    // The drag starts on the guide in the middle of the view and ends 10 beyond the edge with the
    // largest y. For a visible height h starting at y0, the three heights are y0 + h/2, y0 + h and
    // y0 + h + 10.
    f.gesture({inside, CXPoint(inside.x, inside.y + 0.5f * visible.size.height),
               CXPoint(inside.x, visible.getMaxY() + 10.0f)});
    EXPECT_TRUE(annotations<CLayoutGuide>(f, ECI_LayoutGuide).empty());
    ASSERT_TRUE(f.stack().canUndo());
    // The guide's removal belongs to the same step as the move, so a single undo has to bring it
    // back.
    EXPECT_STREQ(f.stack().undoActionName(), "Move");
    f.stack().undo();
    EXPECT_EQ(annotations<CLayoutGuide>(f, ECI_LayoutGuide).size(), 1u);
}

// A second wall in line with the first beyond (6, 0), and a third meeting them there: a T joint.
struct WallsInLine : OpeningOnWall {
    WallsInLine() : OpeningOnWall(1) {
        beyond = CWall::createEmptyWall(ground, Ogre::Vector3(6.0f, 0.0f, 0.0f), 2.5f, 0.2f);
        ground->addProduct(beyond.get());
        // Moving control 2 sets the far end: beyond runs from x 6 to x 12 along y 0, and stem from
        // y 0 to y 4 at x 6.
        beyond->moveXYControlTo(2, CXPoint(12.0f, 0.0f), false);
        stem = CWall::createEmptyWall(ground, Ogre::Vector3(6.0f, 0.0f, 0.0f), 2.5f, 0.2f);
        ground->addProduct(stem.get());
        stem->moveXYControlTo(2, CXPoint(6.0f, 4.0f), false);
        // Connections are marked stale once all three walls are in place and then worked out, so
        // the joint at (6, 0) takes in each of them before the elevation is shown.
        ground->invalidateWallConnections(EWT_StoreyWall);
        ground->getRoomDatabase()->updateWallConnectionsIfRequired();
        show(1);
        stack().removeAllActions();
        pick(0);
    }
    CObjPointer<CWall> beyond, stem;
};

TEST(PanelHostMovingSelection, anOpeningMovedPastTheTJointIsReinsertedIntoTheWallBeyond) {
    WallsInLine f;
    f.select(f.opening.get());
    ASSERT_TRUE(f.wall->isPanelLinked(f.opening.get()));
    // The pointer travels from x 3.0 to 8.0, a shift of 5.0, so the opening around x 3 ends near x
    // 8, well inside the wall from 6 to 12. The stops at 5.0 and 7.0 lie on either side of the
    // joint, so the crossing happens during the drag.
    f.gesture({CXPoint(3.0f, 1.5f), CXPoint(5.0f, 1.5f), CXPoint(7.0f, 1.5f), CXPoint(8.0f, 1.5f)});
    EXPECT_TRUE(f.beyond->isPanelLinked(f.opening.get())) << "re-inserted into the wall beyond";
    EXPECT_FALSE(f.wall->isPanelLinked(f.opening.get()));
    EXPECT_NEAR(f.opening->getLocation().y, 0.0f, 1e-3f) << "centred in it";
    ASSERT_TRUE(f.stack().canUndo());
    EXPECT_STREQ(f.stack().undoActionName(), "Move");
    // The move changes the links of two walls, and both have to follow undo and redo. An opening
    // linked to neither wall, or to both, would mean that half of the step was lost.
    f.stack().undo();
    EXPECT_TRUE(f.wall->isPanelLinked(f.opening.get()));
    EXPECT_FALSE(f.beyond->isPanelLinked(f.opening.get()));
    f.stack().redo();
    EXPECT_TRUE(f.beyond->isPanelLinked(f.opening.get()));
}

// A piece of furniture's body, a 0.4 m cube.
class CubeItem : public CRepresentItem3D {
public:
    Ogre::AxisAlignedBox get3DBounds() const override { return Ogre::AxisAlignedBox(0, 0, 0, 0.4f, 0.4f, 0.4f); }
};

// Runs the same move twice with the selection built in opposite order, since the chair's new
// storey must come from the opening even when the chair was selected first.
TEST(PanelHostMovingSelection, elementsMovedWithAPanelTakeItsStoreyWhateverTheSelectionsOrder) {
    for (const bool furnitureFirst : {true, false}) {
        SCOPED_TRACE(furnitureFirst ? "the furniture selected first" : "the opening selected first");
        OpeningOnWall f(1);
        f.project->setShowEVProductsInSlice(true);
        // A chair of a group, standing in front of the wall within the visible slice.
        CObjPointer<CGroup> group = CGroup::create(f.ground);
        f.ground->addProduct(group.get());
        CObjPointer<CFurniture> chair(new CFurniture(group.get(), true));
        chair->createRepresentation(MODEL_VIEW, 1.0f)->insertItemAt(CObjPointer<CRepresentItem>(new CubeItem), 0);
        chair->moveTo(Ogre::Vector3(4.5f, -0.7f, 0.0f), false);
        group->addProduct(chair.get());
        f.project->forceUpdateAllViewBoxes({f.view.get()});
        CSelection* selection = f.project->getSelection();
        selection->deselectAll();
        if (furnitureFirst)
            selection->selectProduct(CObjPointer<CProduct>(chair.get()));
        selection->selectProduct(CObjPointer<CProduct>(f.opening.get()));
        if (!furnitureFirst)
            selection->selectProduct(CObjPointer<CProduct>(chair.get()));
        std::vector<CObjPointer<CProduct>> active;
        f.view->getActiveSelectedProducts(active, nullptr, 0);
        ASSERT_EQ(active.size(), 2u) << "both are shown in the elevation ";
        // The handler is driven directly instead of through the fixture's tool. It is built with
        // the start point in view space, so no press is sent; two moves and a release carry the
        // selection 0.5 along the wall.
        CInputHandlerPanelHostMovingSelection move(f.view.get(), f.view->transformPoint(CXPoint(3.0f, 1.5f)));
        move.pointerMoved(OpeningOnWall::mouse(f.view->transformPoint(CXPoint(3.2f, 1.5f)), CPointerEventArgs::UK_None,
                                               EKM_Command));
        move.pointerMoved(OpeningOnWall::mouse(f.view->transformPoint(CXPoint(3.5f, 1.5f)), CPointerEventArgs::UK_None,
                                               EKM_Command));
        move.pointerReleased(OpeningOnWall::mouse(f.view->transformPoint(CXPoint(3.5f, 1.5f)),
                                                  CPointerEventArgs::UK_LeftReleased, EKM_Command));
        f.endPass();
        EXPECT_TRUE(f.wall->isPanelLinked(f.opening.get()));
        // The chair leaves its group and takes as parent the storey of the opening moved with it.
        // Undo must put it back under the group, not just at its old place.
        EXPECT_EQ(chair->getParent(), f.opening->getMyBuildingStorey()) << "the opening's storey";
        EXPECT_STREQ(f.stack().undoActionName(), "Move");
        f.stack().undo();
        EXPECT_EQ(chair->getParent(), group.get()) << "given back to its group";
    }
}

} // namespace
} // namespace quillotest
