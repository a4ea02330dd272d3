// Doors and windows in an opening: their bounds in the wall's elevation and their plan symbols
// fitted to the model.
#include "Core/Walls/COpenFilling.h"

#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Tests/Walls/OpeningFixtures.h"
#include "Tests/Walls/WallFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace zelkcore;
using namespace quillotest;

// Compares within 1e-4, since the bounds come out of float matrix products and scalings where
// exact equality cannot be counted on.
void expectRect(const CXRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-4f);
    EXPECT_NEAR(r.origin.y, y, 1e-4f);
    EXPECT_NEAR(r.size.width, w, 1e-4f);
    EXPECT_NEAR(r.size.height, h, 1e-4f);
}

// A model item of a fixed box, standing in for a loaded mesh.
class BoxItem : public CRepresentItem3D {
public:
    // The box is handed back unchanged by get3DBounds, so a test knows the model's size exactly
    // and can work out the fitted rectangles by hand.
    explicit BoxItem(const Ogre::AxisAlignedBox& box) : m_box(box) {}
    Ogre::AxisAlignedBox get3DBounds() const override { return m_box; }

private:
    Ogre::AxisAlignedBox m_box;
};

// A wall along x from 0 to 6 seen from its right side, with a 1 by 2 opening at x 3 that holds a
// door or a window whose model is a 1 by 0.1 by 2 box about its centre line.
class FillingInWall : public ::testing::Test {
protected:
    // The wall is in the storey and drawn out to 6 m before it becomes the inspected product, and
    // the context is fully set before the view is built on it.
    FillingInWall() {
        wall = CWall::createEmptyWall(storey, Ogre::Vector3::ZERO, 2.5f, 0.2f);
        storey->addProduct(wall.get());
        wall->moveXYControlTo(2, CXPoint(6, 0), false);
        CViewContext* context = project.getViewContext(ELEVATION_VIEW);
        context->setInspectedProduct(wall.get());
        context->setCurrentSide(1);
        // Maps the model's x to the drawing's x and its height z to the drawing's y, with depth as
        // -y. The opening's top corner (3, 0, 2) lands at (3, 2).
        context->setDrawMatrix(Ogre::Matrix4(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1));
        view = std::make_unique<CView2DPanelHostResourcer>(&project, context);
        // Work that the setup has queued on the loop runs here, before the test body starts.
        loop.runOnePass();
    }
    // This body runs before members are destroyed, so the recorded actions are dropped while the
    // project still exists. The stack is declared before the project and therefore outlives it.
    ~FillingInWall() override {
        stack.closeImplicitGroup();
        stack.removeAllActions();
    }

    // Puts a new opening with the given filling into the wall and gives the filling the box as its
    // model. The returned pointer is borrowed from the opening's list of fillings. A second call
    // replaces the opening member but does not take the earlier opening out of the wall.
    COpenFilling* fill(EClassIdentification fillingClass) {
        opening = addOpeningWithFilling(storey, fillingClass, Ogre::Vector3(3.0f, 0.0f, 0.0f));
        commands.insertPanelIntoHost(opening.get(), wall.get());
        COpenFilling* filling = opening->getFillings().at(0).get();
        CRepresentation* model = filling->createRepresentation(MODEL_VIEW, 1.0f);
        model->clearAllItems(true);
        const Ogre::AxisAlignedBox box(-0.5f, -0.05f, 0.0f, 0.5f, 0.05f, 2.0f);
        // The box replaces whatever model the fixture made, and has to be there before autoLocate
        // and the elevation outline below. With the filling in the middle of the opening, at x
        // 3.5, it spans 3 to 4.
        model->insertItemAt(CObjPointer<CRepresentItem>(new BoxItem(box)), 0);
        filling->autoLocate();
        // The library gives a filling its elevation outline from the model's box.
        filling->createRepresentation(ELEVATION_VIEW, 1.0f);
        filling->updateRepresentation2DBounds(ELEVATION_VIEW);
        return filling;
    }

    GlobalsWithRoots globals;
    CXSimpleRunLoop loop;
    CUndoStack stack{loop};
    // Declaration order matters from here on: the project takes a controller on the stack, and
    // storey and commands are read from the project. The view comes last, so it is destroyed
    // before the project it refers to.
    CProject project{new UndoController(&stack)};
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CCommands& commands = *project.getCommands(true);
    CObjPointer<CWall> wall;
    CObjPointer<COpening> opening;
    std::unique_ptr<CView2DPanelHostResourcer> view;
};

TEST_F(FillingInWall, aDoorAndAWindowCoverTheirOpeningInTheElevation) {
    for (EClassIdentification fillingClass : {ECI_Door, ECI_Window}) {
        SCOPED_TRACE(fillingClass);
        COpenFilling* filling = fill(fillingClass);
        CXRect expected;
        // The wanted rectangle is asked of the opening instead of written as numbers, so the test
        // pins the agreement between opening and filling.
        ASSERT_TRUE(opening->get2DBoundInEV(expected, view.get()));
        CXRect r;
        ASSERT_TRUE(filling->get2DBoundInEV(r, view.get()));
        expectRect(r, expected.origin.x, expected.origin.y, expected.size.width, expected.size.height);
        CXAffineTransformStruct transform;
        EXPECT_TRUE(filling->getTransformMatrix(transform, view.get()));

        // Outside a host's elevation there is no bound, and the rectangle is emptied.
        r = CXRect(1, 1, 1, 1);
        // The rectangle was set to ones just before, so finding zeros proves that the failing call
        // wrote to it.
        EXPECT_FALSE(filling->get2DBoundInEV(r, nullptr));
        expectRect(r, 0, 0, 0, 0);
        CView2DBaseResourcer plan(&project, project.getViewContext(PLAN_VIEW));
        EXPECT_FALSE(filling->get2DBoundInEV(r, &plan));
        // The transform still holds the result of the successful call above, so the identity below
        // shows that a failure resets it.
        EXPECT_FALSE(filling->getTransformMatrix(transform, nullptr));
        EXPECT_EQ(transform, CXAffineTransformStruct::IDENTITY);
    }
    // A plain filling has no elevation drawing of its own.
    COpenFilling plain(storey, true);
    CXRect r;
    // The view is the one that worked for the door and the window, so the refusal comes from the
    // filling itself.
    EXPECT_FALSE(plain.get2DBoundInEV(r, view.get()));
}

TEST_F(FillingInWall, anUnreadableSymbolBecomesACrossedRectangleFittedToTheModel) {
    struct Case {
        EClassIdentification fillingClass;
        // Scale along the filling's local y, the depth. For a door at 2 the model's depth of 0.1
        // becomes 0.1 * 2 = 0.2, centred from -0.1 to 0.1. A window's symbol keeps 0.1 whatever
        // this scale is.
        float depthScale;
        CXRect wanted;
    };
    // The plan draws a door with its X scale on both axes, so its symbol is stretched in depth.
    const Case cases[] = {{ECI_Window, 1.0f, CXRect(-0.5f, -0.05f, 1.0f, 0.1f)},
                          {ECI_Window, 2.0f, CXRect(-0.5f, -0.05f, 1.0f, 0.1f)},
                          {ECI_Door, 1.0f, CXRect(-0.5f, -0.05f, 1.0f, 0.1f)},
                          {ECI_Door, 2.0f, CXRect(-0.5f, -0.1f, 1.0f, 0.2f)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fillingClass << " depth scale " << c.depthScale);
        COpenFilling* filling = fill(c.fillingClass);
        Ogre::Vector3 scale = filling->getScale();
        scale.y = c.depthScale;
        // The scale must be in place before the symbol is made, because the fit depends on it.
        filling->setPlacementData(CPlacement(filling->getLocation(), filling->getDirection(), scale));
        CRepresentation* plan = filling->getRepresentations().getFirstRepresentation(PLAN_VIEW);
        ASSERT_TRUE(plan);
        // No symbol can be read under this name, which leads to the fallback path. The plan
        // already held a symbol, so the single item counted next shows that the old one is
        // replaced.
        filling->initRepresentItem2D(plan, "no-such-symbol.svg");
        ASSERT_EQ(plan->getItems().size(), 1u);
        const CRepresentItem* item = plan->getItems()[0].get();
        EXPECT_EQ(item->getRepresentType(), ERIT_BezierPath);
        const CXRect r = item->get2DBounds();
        expectRect(r, c.wanted.origin.x, c.wanted.origin.y, c.wanted.size.width, c.wanted.size.height);

        // Flipping the plan refits the user's items and keeps the fit.
        filling->setPlanView2DFlips(CRepresentItem::kMirrorY);
        // The item is read from the plan again, so the check holds whether the flip changes the
        // item in place or puts another there.
        EXPECT_TRUE(plan->getItems()[0]->getFlags() & CRepresentItem::kMirrorY);
        expectRect(plan->getItems()[0]->get2DBounds(), c.wanted.origin.x, c.wanted.origin.y, c.wanted.size.width,
                   c.wanted.size.height);
    }
}

TEST_F(FillingInWall, withoutAModelOrARepresentationTheSymbolIsLeftAlone) {
    COpenFilling* window = fill(ECI_Window);
    // With its items gone the model has no box to fit a symbol to.
    window->getRepresentations().getFirstRepresentation(MODEL_VIEW)->clearAllItems(true);
    CRepresentation* plan = window->getRepresentations().getFirstRepresentation(PLAN_VIEW);
    ASSERT_TRUE(plan && !plan->getItems().empty());
    // A rectangle that no fit to the 1 by 0.1 box would give, so a change would be noticed.
    plan->getItems()[0]->set2DBounds(CXRect(1, 2, 3, 4));
    window->adjust2DItemRect(plan->getItems()[0].get());
    expectRect(plan->getItems()[0]->get2DBounds(), 1, 2, 3, 4);
    // Neither this call nor the next has a result to check: the test passes when both return on a
    // null argument.
    window->adjust2DItemRect(nullptr);
    window->initRepresentItem2D(nullptr, "window.svg");
}

TEST_F(FillingInWall, theElevationDrawingStartsStrokedInGreyWithoutFill) {
    COpenFilling* door = fill(ECI_Door);
    door->addEmptyRepresentation(ELEVATION_VIEW);
    door->redefineInitialDrawSettings(ELEVATION_VIEW);
    const CDrawingInfo* info = door->getRepresentations().getFirstRepresentation(ELEVATION_VIEW)->getDrawingInfo(0);
    ASSERT_TRUE(info);
    // Masking leaves just the two bits of interest: stroke must be set and fill clear, while other
    // flags may have any value.
    EXPECT_EQ(info->m_flags & (CDrawingInfo::kStroke | CDrawingInfo::kFill), CDrawingInfo::kStroke);
    EXPECT_EQ(info->m_strokeColor, CXColor::grayColor());
}

} // namespace
