/*
 * Drives the plan view's right-click menu and its add and remove point commands against a project,
 * a shown view and an undo stack, with one floor slab as the subject. SetUp builds the scene and
 * selects the slab for contour editing. The menu tests turn plan points into widget points and
 * pass them to menuForEvent, while the editing tests give the resourcer a plan point and call
 * addPoint or removePoint directly. Results are read from the menu's actions, the slab's contour,
 * the undo stack and the recorded refreshes.
 */
#include "UI/Qt/I2DView.h"

#include "Core/Commands/CCommands.h"
#include "Core/Commands/CSelection.h"
#include "Core/Commands/CUndoStack.h"
#include "Core/Commands/UIController.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Shell/ViewHostDoubles.h"
#include "UI/Qt/IPanelComposerExtScrollView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <memory>
#include <utility>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::I2DView;

// Keeps a real undo stack and records the interface updates asked for.
class RefreshRecorder : public UIController {
public:
    explicit RefreshRecorder(CXRunLoop& loop) : stack(loop) {}
    CUndoManager* getUndoManager() const override { return &stack; }
    // Each pair is kept in call order with the plan's flag first, so {true, false} is a request to
    // refresh the plan but not the 3D view.
    void onUpdateUserInterface(bool update2D, bool update3D) override { refreshes.emplace_back(update2D, update3D); }

    // Mutable because getUndoManager is const yet hands out a pointer through which the stack is
    // changed.
    mutable CUndoStack stack;
    std::vector<std::pair<bool, bool>> refreshes;
};

// A plan view over a 4 m square floor slab with a corner at the origin, the slab selected for
// contour editing.
class ContourMenu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(shellEngineStarted());
        ui = new RefreshRecorder(loop);
        project = std::make_unique<CProject>(ui);
        view = new I2DView(nullptr, project.get());
        scroll = std::make_unique<quillo::IPanelComposerExtScrollView>(view);
        view->setWindowController(&host);
        host.visible = view;
        scroll->resize(400, 300);
        scroll->show();
        // widgetPoint depends on the view's height and input transform, so the window has to be on
        // screen and its pending events handled before a test uses them.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(scroll.get()));
        QApplication::processEvents();
        ui->setView2DPlanResourcer(view->sharedViewResourcer());

        CBuildingStorey* storey = project->getCurrentBuildingStorey();
        auto shape = std::make_shared<CXBezierPath>();
        // The corners lie at (0, 0), (4, 0), (4, 4) and (0, 4); the tests' click points are chosen
        // against these.
        shape->appendBezierPathWithRect(CXRect(0, 0, 4, 4));
        slab = CRoomSlab::createSlabFromShape(storey, ERST_Floor, Ogre::Vector3(0, 0, 0), shape);
        storey->addProduct(slab.get());
        project->getSelection()->setSelectedProductAsContourProductSelection(CObjPointer<CProduct>(slab.get()));
        view->setZoomByVal(1.0f);
        // Cleared last, so that requests made while the scene is built do not count. One test
        // compares the whole list with a single expected pair.
        ui->refreshes.clear();
    }
    // The order matters. The controller lets go of the view's resourcer before the view is
    // destroyed, and the undo stack is emptied while the project its actions were recorded on
    // still exists.
    void TearDown() override {
        ui->setView2DPlanResourcer(nullptr);
        ui->stack.closeImplicitGroup();
        ui->stack.removeAllActions();
        view->destroy();
        scroll.reset();
        project.reset();
    }

    // The widget point that shows a plan point.
    QPointF widgetPoint(const CXPoint& model) const {
        // The transform leads from view to plan, so it is inverted here: plan = a * view + tx
        // gives view = (plan - tx) / a. With a = 0.01 and tx = -1, plan x 4 lands at (4 + 1) /
        // 0.01 = 500. Rotation and shear are not considered, and a and d must not be zero.
        const CXAffineTransformStruct toModel = view->getViewResourcer()->getInputTransform();
        const CXPoint inView((model.x - toModel.tx) / toModel.a, (model.y - toModel.ty) / toModel.d);
        // The view's y grows upwards and the widget's downwards, hence the flip by the view's
        // height.
        return QPointF(inView.x, view->height() - inView.y);
    }
    // Finds an item of the point menu by the tag in its data. The result is null when no item has
    // the tag, and the tests use it unchecked.
    QAction* tagged(int tag) const {
        for (QAction* item : view->manageContourPointMenu()->actions())
            if (item->data().toInt() == tag)
                return item;
        return nullptr;
    }
    // Counts path elements, which need not equal the number of corners, so the tests compare with
    // an earlier count and not with a fixed number.
    int contourPoints() const { return slab->getShape(PLAN_VIEW)->getElementCount(); }

    CXSimpleRunLoop loop;
    RecordingHostWindow host;
    RefreshRecorder* ui = nullptr;
    std::unique_ptr<CProject> project;
    I2DView* view = nullptr;
    std::unique_ptr<quillo::IPanelComposerExtScrollView> scroll;
    CObjPointer<CRoomSlab> slab;
};

// The items are looked up in the point menu even when the ordinary menu is returned. The side's
// case leaves adding enabled, so the two cases after it also show that a click away from the
// outline disables it again.
TEST_F(ContourMenu, aRightClickOnAnOutlineGivesThePointMenuAndElsewhereTheOrdinaryOne) {
    // One view point in plan units, the tolerance for a position that went to the widget and back.
    const float unit = float(view->getViewResourcer()->getUnitsPerPoint());

    const struct {
        const char* where;
        CXPoint point;
        bool contourMenu, add, remove;
    } cases[] = {
        {"a corner of the square", {4, 4}, true, true, true},
        {"the middle of a side", {2, 0}, true, true, false},
        {"inside, far from the outline", {2, 2}, false, false, false},
        {"outside, far from it", {-1, -1}, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        QMenu* menu = view->menuForEvent(widgetPoint(c.point));
        EXPECT_EQ(menu == view->manageContourPointMenu(), c.contourMenu);
        EXPECT_EQ(tagged(I2DView::kAddPointTag)->isEnabled(), c.add);
        EXPECT_EQ(tagged(I2DView::kRemovePointTag)->isEnabled(), c.remove);
        EXPECT_FALSE(tagged(I2DView::kFlattenArcSegmentTag)->isEnabled()) << "no arc to flatten";
        EXPECT_TRUE(tagged(I2DView::kFlattenArcSegmentTag)->isVisible()) << "only a roof hides it";
        // The clicked plan point is kept whichever menu comes up.
        const CXPoint kept = view->getViewResourcer()->getContextMenuPoint();
        EXPECT_NEAR(kept.x, c.point.x, unit);
        EXPECT_NEAR(kept.y, c.point.y, unit);
    }
}

TEST_F(ContourMenu, anOrdinarySelectionOfASlabShowsNoPointMenu) {
    // A room slab shows its points only while its outline is edited.
    project->getSelection()->deselectAll();
    project->getSelection()->selectProduct(CObjPointer<CProduct>(slab.get()));
    // The same corner gives the point menu in the test above, so the kind of selection makes the
    // difference.
    QMenu* menu = view->menuForEvent(widgetPoint(CXPoint(4, 4)));
    EXPECT_NE(menu, view->manageContourPointMenu());
}

TEST_F(ContourMenu, addingAndRemovingPointsAreOneUndoStepEach) {
    CUndoStack* undo = &ui->stack;
    const int before = contourPoints();
    auto* controller = view->getViewResourcer();

    controller->setContextMenuLocation(CXPoint(2, 0), EPD_Mouse);
    view->addPoint();
    EXPECT_EQ(contourPoints(), before + 1);
    // Adding a point asks for the plan alone; removing one, below, asks for the 3D view as well.
    EXPECT_EQ(ui->refreshes, (std::vector<std::pair<bool, bool>>{{true, false}}));
    EXPECT_STREQ(undo->undoActionName(), "Add Contour Point");

    // The point just added lies at (2, 0), so the location that had a side to split now has a
    // point to remove.
    controller->setContextMenuLocation(CXPoint(2, 0), EPD_Mouse);
    view->removePoint();
    EXPECT_EQ(contourPoints(), before);
    EXPECT_EQ(ui->refreshes.back(), std::make_pair(true, true));
    EXPECT_STREQ(undo->undoActionName(), "Remove Contour Point");

    ASSERT_TRUE(undo->canUndo());
    // From n points the two edits went to n + 1 and back to n. The undos retrace that, n + 1 then
    // n, and the redo repeats the addition.
    undo->undo();
    EXPECT_EQ(contourPoints(), before + 1) << "undoing the removal brings the point back";
    undo->undo();
    EXPECT_EQ(contourPoints(), before) << "undoing the addition takes it away";
    undo->redo();
    EXPECT_EQ(contourPoints(), before + 1);
}

TEST_F(ContourMenu, aClickAwayFromTheOutlineChangesNothing) {
    CUndoStack* undo = &ui->stack;
    // SetUp does not empty the stack after adding the slab, so the state is compared with this one
    // and not with false.
    const bool couldUndo = undo->canUndo();
    const int before = contourPoints();
    auto* controller = view->getViewResourcer();
    // No point under the click to remove, and no side near it to add one to.
    controller->setContextMenuLocation(CXPoint(2, 2), EPD_Mouse);
    view->removePoint();
    view->addPoint();
    EXPECT_EQ(contourPoints(), before);
    EXPECT_EQ(undo->canUndo(), couldUndo) << "no empty undo step";
}

} // namespace
} // namespace quillotest
