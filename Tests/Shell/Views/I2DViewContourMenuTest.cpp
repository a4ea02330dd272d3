/*
 * Edits the outline of a selected product through the plan view's point menu and checks the shape,
 * the undo stack and the refreshes asked for. A right click stores a point in plan coordinates on
 * the controller, and the commands for adding, removing and flattening then work on whatever lies
 * at that point, so the location has to be set before a command runs. One fixture selects a square
 * floor slab for contour editing; the one derived from it swaps the slab for a block with an arc.
 * Shapes are compared as text where undo and redo must restore them exactly.
 */
#include "UI/Qt/Views/I2DView.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Shell/ViewHostDoubles.h"
#include "UI/Qt/Pages/IPanelComposerExtScrollView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <cmath>
#include <functional>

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
    // The stack is built on the run loop it is given, so the loop has to outlive this object.
    explicit RefreshRecorder(CXRunLoop& loop) : stack(loop) {}
    CUndoManager* getUndoManager() const override { return &stack; }
    void onUpdateUserInterface(bool update2D, bool update3D) override { refreshes.emplace_back(update2D, update3D); }

    // Mutable because getUndoManager is const and still hands out a pointer through which the
    // stack is changed.
    mutable CUndoStack stack;
    std::vector<std::pair<bool, bool>> refreshes;
};

// A plan view over a 4 m square floor slab with a corner at the origin, the slab selected for
// contour editing.
class ContourMenu : public ::testing::Test {
protected:
    // The recorder exists before the project, which takes it in its constructor, and learns of the
    // plan's controller once the view has one. The slab is selected for contour editing, not in
    // the ordinary way, since only that brings up the point menu. The refreshes are cleared last,
    // so a test sees just those it causes.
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
        ASSERT_TRUE(QTest::qWaitForWindowExposed(scroll.get()));
        QApplication::processEvents();
        ui->setView2DPlanResourcer(view->sharedViewResourcer());

        CBuildingStorey* storey = project->getCurrentBuildingStorey();
        auto shape = std::make_shared<CXBezierPath>();
        shape->appendBezierPathWithRect(CXRect(0, 0, 4, 4));
        slab = CRoomSlab::createSlabFromShape(storey, ERST_Floor, Ogre::Vector3(0, 0, 0), shape);
        storey->addProduct(slab.get());
        project->getSelection()->setSelectedProductAsContourProductSelection(CObjPointer<CProduct>(slab.get()));
        view->setZoomByVal(1.0f);
        ui->refreshes.clear();
    }
    // The outline as the plan shows it, in storey coordinates.
    static std::vector<CXPoint> globalPoints(CProduct& product, const CXBezierPath& shape) {
        std::vector<CXPoint> points;
        shape.collectPoints(points);
        for (CXPoint& p : points)
            p = product.getPlacement().LPtoGP(p);
        return points;
    }
    // The recorder lets go of the controller before the view is destroyed. The undo stack is
    // emptied while the project still exists, with any open group closed first, because its steps
    // concern products of that project.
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
        // The input transform leads from view to model by a scale and a shift, and this runs it
        // backwards. With a = 0.02 and tx = -4, model x = 0 gives (0 + 4) / 0.02 = 200.
        const CXAffineTransformStruct toModel = view->getViewResourcer()->getInputTransform();
        const CXPoint inView((model.x - toModel.tx) / toModel.a, (model.y - toModel.ty) / toModel.d);
        // View y grows upwards and widget y downwards: in a view 280 high, a point at 100 lies at
        // 180 in the widget.
        return QPointF(inView.x, view->height() - inView.y);
    }
    // Gives null when no entry carries the tag. An entry without data reads as 0, so a tag of 0
    // would also match untagged entries.
    QAction* tagged(int tag) const {
        for (QAction* item : view->manageContourPointMenu()->actions())
            if (item->data().toInt() == tag)
                return item;
        return nullptr;
    }
    int contourPoints() const { return slab->getShape(PLAN_VIEW)->getElementCount(); }
    CView2DBaseResourcer* controller() const { return view->getViewResourcer(); }

    CXSimpleRunLoop loop;
    RecordingHostWindow host;
    RefreshRecorder* ui = nullptr;
    std::unique_ptr<CProject> project;
    I2DView* view = nullptr;
    std::unique_ptr<quillo::IPanelComposerExtScrollView> scroll;
    CObjPointer<CRoomSlab> slab;
};

TEST_F(ContourMenu, aRightClickOnAnOutlineGivesThePointMenuAndElsewhereTheOrdinaryOne) {
    // One widget point in model units, the tolerance for comparing the stored click with the point
    // asked for.
    const float unit = float(view->getViewResourcer()->getUnitsPerPoint());

    // A corner can be removed and a point added beside it, while the middle of a side has no point
    // to remove.
    const struct {
        const char* where;
        CXPoint point;
        bool contourMenu, add, remove, keepsTheFloor;
    } cases[] = {
        {"a corner of the square", {4, 4}, true, true, true, true},
        {"the middle of a side", {2, 0}, true, true, false, true},
        // A floor picks inside its outline, so the click lands on it and keeps it selected.
        {"inside, far from the outline", {2, 2}, false, false, false, true},
        {"outside, far from it", {-1, -1}, false, false, false, false},
    };
    // The cases run in sequence on one selection. The click outside clears it, so that case has to
    // stay last; the ones before it need the slab selected.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        QMenu* menu = view->menuForEvent(widgetPoint(c.point));
        EXPECT_EQ(menu == view->manageContourPointMenu(), c.contourMenu);
        EXPECT_EQ(tagged(I2DView::kAddPointTag)->isEnabled(), c.add);
        EXPECT_EQ(tagged(I2DView::kRemovePointTag)->isEnabled(), c.remove);
        EXPECT_FALSE(tagged(I2DView::kFlattenArcSegmentTag)->isEnabled()) << "no arc to flatten";
        if (c.contourMenu)
            EXPECT_TRUE(tagged(I2DView::kFlattenArcSegmentTag)->isVisible()) << "only a roof hides it";
        else if (c.keepsTheFloor)
            EXPECT_TRUE(project->getSelection()->isSelectedProduct(slab.get())) << "the floor under the click";
        else
            EXPECT_TRUE(project->getSelection()->isSelectionEmpty()) << "a right click on nothing deselects";
        // The right click leaves its place on the controller in model coordinates, and the menu's
        // commands read it from there.
        const CXPoint kept = view->getViewResourcer()->getContextMenuPoint();
        EXPECT_NEAR(kept.x, c.point.x, unit);
        EXPECT_NEAR(kept.y, c.point.y, unit);
    }
}

TEST_F(ContourMenu, anOrdinarySelectionOfASlabShowsNoPointMenu) {
    // A room slab shows its points only while its outline is edited.
    project->getSelection()->deselectAll();
    project->getSelection()->selectProduct(CObjPointer<CProduct>(slab.get()));
    QMenu* menu = view->menuForEvent(widgetPoint(CXPoint(4, 4)));
    EXPECT_NE(menu, view->manageContourPointMenu());
}

TEST_F(ContourMenu, addingAndRemovingPointsAreOneUndoStepEach) {
    CUndoStack* undo = &ui->stack;
    const int before = contourPoints();
    auto* controller = view->getViewResourcer();

    // The point (2, 0) is the middle of the lower side, so the side is split there and the square
    // keeps its form.
    controller->setContextMenuLocation(CXPoint(2, 0), EPD_Mouse);
    view->addPoint();
    EXPECT_EQ(contourPoints(), before + 1);
    // Adding a point on a side leaves the form alone, and only the 2D view is refreshed. Removing
    // one can change the form, and the check further down expects 3D to be refreshed too.
    EXPECT_EQ(ui->refreshes, (std::vector<std::pair<bool, bool>>{{true, false}}));
    EXPECT_STREQ(undo->undoActionName(), "Add Contour Point");

    // The same place again, but now the point just added lies there and is the one that goes.
    controller->setContextMenuLocation(CXPoint(2, 0), EPD_Mouse);
    view->removePoint();
    EXPECT_EQ(contourPoints(), before);
    EXPECT_EQ(ui->refreshes.back(), std::make_pair(true, true));
    EXPECT_STREQ(undo->undoActionName(), "Remove Contour Point");

    ASSERT_TRUE(undo->canUndo());
    // The steps come back in reverse: the first undo restores the removed point, the second takes
    // away the added one, and the single redo repeats the addition alone.
    undo->undo();
    EXPECT_EQ(contourPoints(), before + 1) << "undoing the removal brings the point back";
    undo->undo();
    EXPECT_EQ(contourPoints(), before) << "undoing the addition takes it away";
    undo->redo();
    EXPECT_EQ(contourPoints(), before + 1);
}

TEST_F(ContourMenu, aClickAwayFromTheOutlineChangesNothing) {
    CUndoStack* undo = &ui->stack;
    // The state is compared with what it was before, so the check does not depend on whether the
    // set-up left a step on the stack.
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

TEST_F(ContourMenu, aLockedOutlineKeepsItsPoints) {
    // Locked while it was being edited.
    slab->setLocked(true);
    const std::string start = slab->getShape(PLAN_VIEW)->getText(false);
    const bool couldUndo = ui->stack.canUndo();
    // One location suits adding and the other suits removing, so both commands have a real target
    // and only the lock can stop them. The location is set again before each command to keep the
    // two independent.
    for (const CXPoint& point : {CXPoint(2, 0), CXPoint(4, 4)}) {
        controller()->setContextMenuLocation(point, EPD_Mouse);
        view->addPoint();
        controller()->setContextMenuLocation(point, EPD_Mouse);
        view->removePoint();
    }
    EXPECT_EQ(slab->getShape(PLAN_VIEW)->getText(false), start);
    EXPECT_EQ(ui->stack.canUndo(), couldUndo) << "no empty undo step";
}

// The first corner is the special one: the path starts there, so removing it means starting the
// outline elsewhere. The placement may move with it, which is why the location is compared after
// undo along with the path.
TEST_F(ContourMenu, theFirstCornerOfAnOutlineCanBeRemovedLikeAnyOtherAndComesBackOnUndo) {
    CUndoStack* undo = &ui->stack;
    const std::string start = slab->getShape(PLAN_VIEW)->getText(false);
    const Ogre::Vector3 startLocation = slab->getLocation();
    const int before = contourPoints();

    // The outline starts at this corner.
    ASSERT_EQ(slab->getXYHandleLocation(CProduct::H_FirstContourVertex), CXPoint(0, 0));
    QMenu* menu = view->menuForEvent(widgetPoint(CXPoint(0, 0)));
    ASSERT_EQ(menu, view->manageContourPointMenu());
    EXPECT_TRUE(tagged(I2DView::kRemovePointTag)->isEnabled());
    view->removePoint();
    EXPECT_EQ(contourPoints(), before - 1);
    // The local numbers may have shifted with the new start, so the search for the vanished corner
    // is done in storey coordinates.
    const std::vector<CXPoint> left = globalPoints(*slab, *slab->getShape(PLAN_VIEW));
    for (const CXPoint& p : left)
        EXPECT_FALSE(std::hypot(p.x, p.y) < 1e-4f) << "the corner went";
    EXPECT_EQ(left.size(), 3u);
    EXPECT_STREQ(undo->undoActionName(), "Remove Contour Point");
    const std::string removed = slab->getShape(PLAN_VIEW)->getText(false);

    undo->undo();
    EXPECT_EQ(slab->getShape(PLAN_VIEW)->getText(false), start);
    EXPECT_TRUE(slab->getLocation().positionEquals(startLocation, 1e-5f));
    undo->redo();
    EXPECT_EQ(slab->getShape(PLAN_VIEW)->getText(false), removed);

    // Down to a triangle of straight sides no corner can go, the first one neither.
    menu = view->menuForEvent(widgetPoint(left.front()));
    // A triangle is the smallest outline that straight sides can form. The menu disables the
    // entry, and the command called directly has to refuse as well.
    EXPECT_FALSE(tagged(I2DView::kRemovePointTag)->isEnabled());
    view->removePoint();
    EXPECT_EQ(contourPoints(), before - 1);
    EXPECT_STREQ(undo->undoActionName(), "Remove Contour Point") << "no new step";
}

// A block whose right side bulges out as a half circle to x = 6, selected for outline editing,
// beside a straight block further right.
class ArcOutline : public ContourMenu {
protected:
    // Runs the base set-up and then replaces the slab. The slab pointer is null from then on, so
    // the base helper contourPoints, which follows it, is not for tests of this class.
    void SetUp() override {
        ContourMenu::SetUp();
        CBuildingStorey* storey = project->getCurrentBuildingStorey();
        storey->removeProduct(slab.get());
        slab.reset();
        auto arc = std::make_shared<CXBezierPath>();
        arc->moveToPoint(CXPoint(0, 0));
        arc->lineToPoint(CXPoint(4, 0));
        // With both radii 2 and the end points 4 apart, the chord is a diameter. The arc is
        // therefore a half circle about (4, 2), and its middle lies at (4 + 2, 2) = (6, 2), the
        // point the tests click.
        arc->arcToPoint(2, 2, 0, false, true, CXPoint(4, 4));
        arc->lineToPoint(CXPoint(0, 4));
        arc->closePath();
        block = addBlock(arc);
        auto straight = std::make_shared<CXBezierPath>();
        straight->appendBezierPathWithRect(CXRect(8, 0, 2, 2));
        other = addBlock(straight);
        ASSERT_TRUE(block && other);
        // If building the block had already turned the arc into straight pieces, the flattening
        // tests would have nothing to work on.
        ASSERT_TRUE(block->getShape(PLAN_VIEW)->hasArcs());
        editOutlineOf(block.get());
        ui->refreshes.clear();
    }
    // Making the block can fail, and the null is passed on for the set-up to assert. A block made
    // is put in the storey before it gets its outline.
    CObjPointer<CPathBasedBlock> addBlock(const std::shared_ptr<CXBezierPath>& outline) {
        CBuildingStorey* storey = project->getCurrentBuildingStorey();
        CObjPointer<CPathBasedBlock> made = CPathBasedBlock::createEmptyBlock(storey, 1.0f, Ogre::Vector3(0, 0, 0), false);
        if (!made)
            return made;
        storey->insertProduct(made.get(), nullptr);
        made->rebuildShapeFromGShape(outline);
        return made;
    }
    // Clearing first makes this product the only one selected; flattening is refused with two.
    void editOutlineOf(CProduct* product) {
        project->getSelection()->deselectAll();
        project->getSelection()->setSelectedProductAsContourProductSelection(CObjPointer<CProduct>(product));
    }
    // Besides answering, this leaves the point on the controller, and a command executed
    // afterwards works at that same place.
    bool canFlattenAt(const CXPoint& point) {
        controller()->setContextMenuLocation(point, EPD_Mouse);
        return controller()->canExecute("FlattenArcSegment");
    }
    std::string outline() const { return block->getShape(PLAN_VIEW)->getText(false); }

    CObjPointer<CPathBasedBlock> block, other;
};

TEST_F(ArcOutline, anArcSegmentCanBeFlattenedOnlyFromItsMiddleOnOneEditableOutline) {
    const struct {
        const char* what;
        CXPoint point;
        std::function<void()> prepare;
        bool expected;
    } cases[] = {
        {"the arc's middle", {6, 2}, nullptr, true},
        {"the arc's end point", {4, 4}, nullptr, false},
        {"the middle of a straight side", {2, 0}, nullptr, false},
        {"far from the outline", {2, 2}, nullptr, false},
        {"a straight outline", {9, 0}, [this] { editOutlineOf(other.get()); }, false},
        {"a locked block", {6, 2}, [this] { block->setLocked(true); }, false},
        {"a geometry-locked block", {6, 2},
         [this] { block->setOptionFlags(block->getOptionFlags() | 0x8000); }, false},
        {"an ordinary selection", {6, 2},
         [this] {
             project->getSelection()->deselectAll();
             project->getSelection()->selectProduct(CObjPointer<CProduct>(block.get()));
         },
         false},
        {"two selected products", {6, 2},
         [this] { project->getSelection()->selectProduct(CObjPointer<CProduct>(other.get())); }, false},
    };
    // The flags from before the first case are put back in every round, so a case that changes
    // them does not influence the next.
    const uint64_t flags = block->getOptionFlags();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        block->setOptionFlags(flags);
        editOutlineOf(block.get());
        if (c.prepare)
            c.prepare();
        EXPECT_EQ(canFlattenAt(c.point), c.expected);
        // The command itself has to agree with what canExecute said, not only the menu. It uses
        // the location that canFlattenAt has just set.
        EXPECT_EQ(controller()->execute("FlattenArcSegment"), c.expected) << "does what it offers";
        if (c.expected) {
            // A successful flattening removes the arc that the later cases click on, so it is
            // undone at once.
            ui->stack.undo();
            EXPECT_TRUE(block->getShape(PLAN_VIEW)->hasArcs());
        }
    }
}

TEST_F(ArcOutline, theMenuOffersFlatteningOnTheArc) {
    QMenu* menu = view->menuForEvent(widgetPoint(CXPoint(6, 2)));
    ASSERT_EQ(menu, view->manageContourPointMenu());
    EXPECT_TRUE(tagged(I2DView::kFlattenArcSegmentTag)->isVisible());
    EXPECT_TRUE(tagged(I2DView::kFlattenArcSegmentTag)->isEnabled());
    // The end of the arc is also a point of the outline, and the point wins over the segment
    // there.
    view->menuForEvent(widgetPoint(CXPoint(4, 4)));
    EXPECT_FALSE(tagged(I2DView::kFlattenArcSegmentTag)->isEnabled()) << "a point has its own items";
}

TEST_F(ArcOutline, aPointAddedOnTheArcKeepsItsBend) {
    const std::string start = outline();
    controller()->setContextMenuLocation(CXPoint(6, 2), EPD_Mouse);
    view->addPoint();
    const std::shared_ptr<CXBezierPath> shape = block->getShape(PLAN_VIEW);
    // The block starts with five elements: move, line, arc, line and close. Splitting the arc adds
    // one.
    EXPECT_EQ(shape->getElementCount(), 6);
    int arcs = 0;
    for (int i = 0; i < shape->getElementCount(); ++i) {
        const float* floats = nullptr;
        arcs += shape->elementAtIndex(i, &floats) == CXBezierArcTo;
    }
    EXPECT_EQ(arcs, 2) << "the half circle became two quarters";
    // An arc replaced by straight lines to the new point could also reach x = 6, so the bound is
    // checked together with the count of arcs.
    const CXRect bound = block->getPlacement().AABoundLRtoGR(block->getLocal2DBound(PLAN_VIEW));
    EXPECT_NEAR(bound.getMaxX(), 6.0f, 1e-3f);
    // Vertices count from the start of the path: 0 is (0, 0), 1 is (4, 0), and the new point on
    // the arc comes next as 2.
    const CXPoint added = block->getXYHandleLocation(CProduct::H_FirstContourVertex + 2);
    EXPECT_NEAR(added.x, 6.0f, 1e-3f) << "the new point lies on the arc: " << shape->getText(false);
    EXPECT_NEAR(added.y, 2.0f, 1e-3f);
    ui->stack.undo();
    EXPECT_EQ(outline(), start);
}

TEST_F(ArcOutline, flatteningIsOneUndoStepThatUndoesAndRedoes) {
    CUndoStack* undo = &ui->stack;
    const std::string start = outline();
    const Ogre::Vector3 startLocation = block->getLocation();
    const int startPoints = block->getShape(PLAN_VIEW)->getElementCount();

    controller()->setContextMenuLocation(CXPoint(6, 2), EPD_Mouse);
    ASSERT_TRUE(controller()->execute("FlattenArcSegment"));
    EXPECT_FALSE(block->getShape(PLAN_VIEW)->hasArcs());
    EXPECT_GT(block->getShape(PLAN_VIEW)->getElementCount(), startPoints) << "the arc became straight pieces";
    EXPECT_STREQ(undo->undoActionName(), "Flatten Arc Segment");
    EXPECT_EQ(ui->refreshes.back(), std::make_pair(true, true));
    // The largest x among the flattened points shows how closely they follow the curve. A single
    // chord from (4, 0) to (4, 4) would stop at 4, while pieces along the arc come within 0.05 of
    // 6.
    const std::vector<CXPoint> flat = globalPoints(*block, *block->getShape(PLAN_VIEW));
    float right = 0;
    for (const CXPoint& p : flat)
        right = std::max(right, p.x);
    EXPECT_NEAR(right, 6.0f, 0.05f) << "the pieces follow the arc";
    const std::string flattened = outline();

    undo->undo();
    EXPECT_EQ(outline(), start);
    EXPECT_TRUE(block->getLocation().positionEquals(startLocation, 1e-5f));
    undo->redo();
    EXPECT_EQ(outline(), flattened);
    // Undoing once more empties the stack, which proves that the many new points went in as a
    // single step.
    undo->undo();
    EXPECT_EQ(outline(), start);
    EXPECT_FALSE(undo->canUndo()) << "one step";

    // Nothing to flatten there: no step at all.
    controller()->setContextMenuLocation(CXPoint(2, 0), EPD_Mouse);
    // Segment 2 is the arc and segment 1 the straight lower side. The first call fails for want of
    // an arc, the next two name the arc in a view where it cannot be edited, and the last has no
    // product.
    EXPECT_FALSE(project->getCommands(true)->flattenContourProductSegment(block.get(), 0.5f, 1, PLAN_VIEW));
    EXPECT_FALSE(project->getCommands(true)->flattenContourProductSegment(block.get(), 0.5f, 2, MODEL_VIEW));
    EXPECT_FALSE(project->getCommands(true)->flattenContourProductSegment(block.get(), 0.5f, 2, ELEVATION_VIEW))
        << "a block's outline lies in the plan";
    EXPECT_FALSE(project->getCommands(true)->flattenContourProductSegment(nullptr, 0.5f, 2, PLAN_VIEW));
    // A refused command must not leave an empty step, or the user would press undo and see nothing
    // happen.
    EXPECT_FALSE(undo->canUndo());
    EXPECT_EQ(outline(), start);
}

} // namespace
} // namespace quillotest
