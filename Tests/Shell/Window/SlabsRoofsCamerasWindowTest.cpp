/*
 * Draws slabs, roofs, blocks, cameras and camera paths with simulated clicks and drags in the
 * plan, and arranges three chairs through its menu actions. Positions are given relative to a
 * point near the middle of the visible plan, so that the gestures land inside the widget. The
 * pattern repeats: choose a tool, save the document as `before`, make the gesture, check the new
 * products, then call expectUndoAndRedo. That call leaves the gesture redone, so later parts of a
 * test build on its result.
 */
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Inspector/IRoofAssistantController.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View3D/CUserCamera.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/PlanWindowFixture.h"
#include "Tests/View2D/PlanChair.h"

#include <QAction>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using quillo::IMainWindow;
using zelkcore::CXPoint;

// Gives a chair a 3D size of one unit each way without a real mesh.
class UnitBox : public zelkcore::CRepresentItem3D {
public:
    Ogre::AxisAlignedBox get3DBounds() const override { return Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 1); }
};

// Floors, roofs, blocks, cameras and camera paths drawn through the plan widget as the user
// would, each step saved, undone and redone against the saved documents.
class SlabsRoofsCamerasWindowTest : public PlanWindowTest {
protected:
    // Sets the origin 3 to the left of the view's middle and 2 below it. It has to run before p()
    // is used, which adds its arguments to this origin.
    IMainWindow* open() {
        IMainWindow* window = openWindow();
        m_origin = middle(*window);
        m_origin = CXPoint(m_origin.x - 3.0f, m_origin.y - 2.0f);
        return window;
    }
    CXPoint p(float x, float y) const { return CXPoint(m_origin.x + x, m_origin.y + y); }
    // Triggers the tool's action as a click on it would, and lets pending events run so that the
    // tool is active before the gesture begins.
    void choose(IMainWindow& window, const char* action) {
        QAction* item = window.planToolAction(action);
        ASSERT_NE(item, nullptr) << action;
        item->trigger();
        QApplication::processEvents();
    }
    // Gathers the products of type T, or of a type derived from it, from both the ordinary and the
    // auxiliary list. A null structure gives an empty result. The pointers are borrowed from the
    // structure.
    template <class T> static std::vector<T*> productsOf(const zelkcore::CSpatialStructure* structure) {
        std::vector<T*> found;
        if (structure) {
            for (const auto& product : structure->getProducts())
                if (auto* typed = dynamic_cast<T*>(product.get()))
                    found.push_back(typed);
            for (const auto& product : structure->getAuxiliaryProducts())
                if (auto* typed = dynamic_cast<T*>(product.get()))
                    found.push_back(typed);
        }
        return found;
    }
    // Leaves out the slabs marked automatic, so that the counts cover just those drawn by hand.
    static std::vector<zelkcore::CRoomSlab*> drawnSlabs(const zelkcore::CSpatialStructure* storey) {
        std::vector<zelkcore::CRoomSlab*> drawn;
        for (zelkcore::CRoomSlab* slab : productsOf<zelkcore::CRoomSlab>(storey))
            if (!slab->isAutomatic())
                drawn.push_back(slab);
        return drawn;
    }
    // The gesture's one step: undone it gives `before`, redone what it made.
    void expectUndoAndRedo(IMainWindow& window, const std::string& before, const char* title) {
        // Taken before the undo, as the state that redo must bring back exactly.
        const std::string after = saved(window);
        EXPECT_NE(after, before);
        // Brings the undo action's text up to date before it is read.
        window.validateEditItems();
        EXPECT_EQ(window.undoAction()->text().toStdString(), std::string("Undo ") + title);
        window.undoAction()->trigger();
        const std::string undone = saved(window);
        // Compares with == inside EXPECT_TRUE, so that a failure prints the first difference and
        // not both documents in full.
        EXPECT_TRUE(undone == before) << firstDifference(undone, before);
        window.redoAction()->trigger();
        const std::string redone = saved(window);
        EXPECT_TRUE(redone == after) << firstDifference(redone, after);
    }
    CXPoint m_origin;
};

TEST_F(SlabsRoofsCamerasWindowTest, aFloorByContourAFloorAndCeilingByRectangleAndABlockByContour) {
    IMainWindow* window = open();
    zelkcore::CBuildingStorey* storey = window->getProject()->getCurrentBuildingStorey();

    choose(*window, "toolFloor2D");
    // Saved after the tool is chosen, so that the comparison spans the gesture alone.
    std::string before = saved(*window);
    for (CXPoint corner : {p(0, 0), p(0, 3), p(4, 3), p(4, 0)})
        click(*window, corner);
    // Repeats the last corner to finish the contour, and the repeated point must add nothing: the
    // area stays 4 * 3 = 12.
    doubleClick(*window, p(4, 0));
    ASSERT_EQ(drawnSlabs(storey).size(), 1u);
    EXPECT_EQ(drawnSlabs(storey)[0]->getSlabType(), zelkcore::ERST_Floor);
    EXPECT_NEAR(drawnSlabs(storey)[0]->getContourTriangulatedArea(), 12.0, 1e-2);
    expectUndoAndRedo(*window, before, "Insert Floor");

    choose(*window, "toolRectFloorAndCeiling2D");
    before = saved(*window);
    drag(*window, p(6, 0), p(9, 2));
    const std::vector<zelkcore::CRoomSlab*> slabs = drawnSlabs(storey);
    // The floor from the first part is still there, redone, and the rectangle adds a floor and a
    // ceiling: 1 + 2 = 3.
    ASSERT_EQ(slabs.size(), 3u);
    int ceilings = 0;
    for (zelkcore::CRoomSlab* slab : slabs)
        if (slab->getSlabType() == zelkcore::ERST_Ceiling) {
            ++ceilings;
            EXPECT_NEAR(slab->getLocation().z, storey->getMyStoreyHeight(), 1e-4f) << "at the storey's height";
            // The rectangle runs from (6, 0) to (9, 2), so 3 * 2 = 6.
            EXPECT_NEAR(slab->getContourTriangulatedArea(), 6.0, 1e-2);
        }
    EXPECT_EQ(ceilings, 1);
    expectUndoAndRedo(*window, before, "Insert Floor+Ceiling");

    choose(*window, "toolBlock2D");
    before = saved(*window);
    for (CXPoint corner : {p(0, 5), p(1, 6), p(2, 5)})
        click(*window, corner);
    doubleClick(*window, p(2, 5));
    const auto blocks = productsOf<zelkcore::CPathBasedBlock>(storey);
    ASSERT_EQ(blocks.size(), 1u);
    // A triangle with base 2 and height 1 has an area of 1.
    EXPECT_NEAR(blocks[0]->calculateArea(), 1.0, 1e-2);
    expectUndoAndRedo(*window, before, "Insert Block");
}

TEST_F(SlabsRoofsCamerasWindowTest, aRoofRectangleOverTheTopStoreysWallsGoesToANewStoreyAbove) {
    IMainWindow* window = open();
    zelkcore::CProject* project = window->getProject();
    zelkcore::CBuildingStorey* ground = project->getCurrentBuildingStorey();
    window->getProject()->setDefaultWallThickness(0.2f);
    choose(*window, "toolCreateRoom2D");
    // Draws the room whose walls the roof will cover. The checks after it make sure that there are
    // walls and just one storey, without which a second storey later would prove nothing.
    drag(*window, p(0, 0), p(4, 3));
    ASSERT_FALSE(productsOf<zelkcore::CWall>(ground).empty());
    ASSERT_EQ(ground->getMyBuilding()->getStoreysCount(), 1u);

    choose(*window, "toolRectCustomRoof2D");
    const std::string before = saved(*window);
    // The roof assistant the new roof opens is taken as it comes: without a preview it builds
    // nothing of its own, and OK keeps the drawn roof.
    IMainWindow::setRoofAssistantPreviewMaker([](IMainWindow&) { return nullptr; });
    // Reaches 0.5 beyond the room on every side: 5 by 4, which gives the roof area of 20 checked
    // below.
    drag(*window, p(-0.5f, -0.5f), p(4.5f, 3.5f));
    // The assistant is confirmed only if it is open, and before the document is compared.
    if (quillo::IRoofAssistantController* assistant = window->roofAssistant())
        assistant->onOK();
    // The maker is static and shared by all windows, so it is reset here to keep it from affecting
    // later tests.
    IMainWindow::setRoofAssistantPreviewMaker({});
    ASSERT_EQ(ground->getMyBuilding()->getStoreysCount(), 2u) << "a storey was made above";
    zelkcore::CBuildingStorey* above = ground->getBuildingStoreyAboveThis();
    ASSERT_NE(above, nullptr);
    EXPECT_EQ(project->getCurrentBuildingStorey(), above) << "and made current";
    const auto roofs = productsOf<zelkcore::CRoof>(above);
    ASSERT_EQ(roofs.size(), 1u);
    EXPECT_NEAR(roofs[0]->getCustomRoofArea(), 20.0, 1e-2);
    EXPECT_TRUE(productsOf<zelkcore::CRoof>(ground).empty());
    // The whole document is compared, so undoing this single step has to remove the new storey
    // along with the roof.
    expectUndoAndRedo(*window, before, "Insert Roof");
    EXPECT_EQ(ground->getMyBuilding()->getStoreysCount(), 2u) << "redone";
}

TEST_F(SlabsRoofsCamerasWindowTest, aDraggedCameraAndACameraPathContinuedAfterItsDoubleClick) {
    IMainWindow* window = open();
    zelkcore::CProject* project = window->getProject();
    // Cameras and camera paths are looked up in the site, not in the storey being drawn on.
    zelkcore::CSite* site = project->getSite();

    choose(*window, "toolCamera2D");
    std::string before = saved(*window);
    // The drag begins where the camera stands and goes straight up in y, hence the plan angle of a
    // quarter turn, pi / 2.
    drag(*window, p(1, 1), p(1, 3));
    const auto cameras = productsOf<zelkcore::CUserCamera>(site);
    ASSERT_EQ(cameras.size(), 1u);
    zelkcore::CUserCamera* camera = cameras[0];
    EXPECT_NEAR(camera->getLocation().x, m_origin.x + 1, 1e-3f);
    // The camera stands 1.65 above the world elevation of the current storey.
    EXPECT_NEAR(camera->getLocation().z, project->getCurrentBuildingStorey()->getWorldElevation() + 1.65f, 1e-4f);
    EXPECT_NEAR(camera->getPlacement().getPlanAngle().valueRadians(), float(M_PI / 2), 1e-3f) << "aimed by the drag";
    // Drawn with its symbol and lever, whose end is a handle of the selected camera.
    ASSERT_TRUE(camera->getSymbol());
    EXPECT_TRUE(window->getPlanController()->selection()->isSelectedProduct(camera));
    zelkcore::CProduct::PickingParameterStruct params;
    // Picks at the very place the camera reports for handle 1, with a small radius. pickXYHandle
    // writes the handle it found into `params`.
    params.point = camera->getXYHandleLocation(1);
    params.radius = 0.05f;
    camera->pickXYHandle(params);
    EXPECT_EQ(params.handle, 1);
    expectUndoAndRedo(*window, before, "Insert User Camera");

    choose(*window, "toolMovieTrack2D");
    before = saved(*window);
    for (CXPoint node : {p(0, 0), p(3, 0), p(3, 3)})
        click(*window, node);
    // Here the double click falls on a new place and adds a node of its own: three clicks and this
    // one make 4. In the contours above it repeated the last corner.
    doubleClick(*window, p(0, 3));
    auto tracks = productsOf<zelkcore::CMovieTrack>(site);
    ASSERT_EQ(tracks.size(), 1u);
    ASSERT_EQ(tracks[0]->getNodesCount(), 4);
    for (const auto& node : tracks[0]->getNodes())
        EXPECT_NEAR(node.m_position.z, 1.65f, 1e-4f);
    EXPECT_EQ(window->getPlanController()->getCurrent2DTool(), zelkcore::E2DT_Selection) << "one path, then selecting";
    expectUndoAndRedo(*window, before, "Create Movie Track");

    // The path is selected: starting at its last node continues it.
    window->getPlanController()->selection()->deselectAll();
    // The earlier double click returned the plan to the selection tool, so the path is selected
    // again and the tool chosen anew before the drawing goes on.
    window->getPlanController()->selection()->selectProduct(zelkcore::CObjPointer<zelkcore::CProduct>(tracks[0]));
    choose(*window, "toolMovieTrack2D");
    before = saved(*window);
    click(*window, p(0, 3));
    click(*window, p(-2, 3));
    doubleClick(*window, p(-2, 1));
    tracks = productsOf<zelkcore::CMovieTrack>(site);
    ASSERT_EQ(tracks.size(), 1u) << "no second path";
    // The click on the last node only picks the path up. The click at (-2, 3) and the double click
    // at (-2, 1) add one node each: 4 + 2 = 6.
    EXPECT_EQ(tracks[0]->getNodesCount(), 6);
    expectUndoAndRedo(*window, before, "Continue Construction Movie Track");
}

TEST_F(SlabsRoofsCamerasWindowTest, threeChairsAlignedSpacedAndDuplicated) {
    IMainWindow* window = open();
    zelkcore::CProject* project = window->getProject();
    zelkcore::CBuildingStorey* storey = project->getCurrentBuildingStorey();
    std::vector<zelkcore::CFurniture*> chairs;
    // The chairs differ in y as well as x, and the gaps in x are uneven, 2.5 and 3.5, so both
    // arrangements have something to change.
    for (CXPoint at : {p(0, 0), p(2.5f, 1), p(6, -1)}) {
        zelkcore::CObjPointer<zelkcore::CFurniture> chair(new zelkcore::CFurniture(storey, true));
        chair->createRepresentation(zelkcore::MODEL_VIEW, 1.0f)
            ->insertItemAt(zelkcore::CObjPointer<zelkcore::CRepresentItem>(new UnitBox), 0);
        chair->invalidateModel();
        // The alignments are checked on the 2D bounds, so each chair gets a plan symbol besides
        // its 3D box.
        givePlanSymbol(*chair);
        chair->moveTo(Ogre::Vector3(at.x, at.y, 0), false);
        storey->addProduct(chair.get());
        chairs.push_back(chair.get());
    }
    project->getUIController()->updateUserInterface(true, true);
    QApplication::processEvents();
    zelkcore::CSelection* selection = window->getPlanController()->selection();
    selection->deselectAll();
    for (zelkcore::CFurniture* chair : chairs)
        selection->selectProduct(zelkcore::CObjPointer<zelkcore::CProduct>(chair));
    // As a document opened with them: no step of the user's yet.
    window->getDocument()->undoStack()->closeImplicitGroup();
    // Empties the undo stack of the set-up edits, after the call above has closed the group they
    // may still be in.
    window->getDocument()->undoStack()->removeAllActions();
    const auto bottom = [](const zelkcore::CProduct* c) { return c->get2DBound().origin.y; };
    const auto left = [](const zelkcore::CProduct* c) { return c->get2DBound().origin.x; };

    std::string before = saved(*window);
    ASSERT_TRUE(window->get2DView()->performAction("alignVBottom"));
    // The lowest chair was placed at y = -1, so all three must end with their bottom edge there.
    for (zelkcore::CFurniture* chair : chairs)
        EXPECT_NEAR(bottom(chair), m_origin.y - 1, 1e-3f);
    expectUndoAndRedo(*window, before, "Bottom Edges Alignment");

    before = saved(*window);
    ASSERT_TRUE(window->get2DView()->performAction("distributeSpacesHorizontally"));
    std::vector<float> lefts;
    for (zelkcore::CFurniture* chair : chairs)
        lefts.push_back(left(chair));
    // Puts the left edges in order from left to right. The chairs are built alike and so equally
    // wide, which makes equal steps between left edges the same as equal gaps. With the outer two
    // at 0 and 6, the middle one belongs at 3.
    std::sort(lefts.begin(), lefts.end());
    EXPECT_NEAR(lefts[1] - lefts[0], lefts[2] - lefts[1], 1e-3f) << "equal gaps";
    expectUndoAndRedo(*window, before, "Horizontal Spaces Distribution");

    before = saved(*window);
    const size_t count = storey->getProducts().size();
    ASSERT_TRUE(window->get2DView()->performAction("duplicate"));
    // The three chairs are still selected after the undo and redo rounds above, so one action adds
    // three products.
    EXPECT_EQ(storey->getProducts().size(), count + 3);
    expectUndoAndRedo(*window, before, "Duplicate");
}

} // namespace
} // namespace quillotest
