// The project tree worked in a document window as the user would: a chair's eye hides it in the
// plan and the 3D view and Undo shows it again, a rename is saved with the document, and a row
// click selects in the plan as a plan click selects the row.
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Tests/Shell/PlanWindowFixture.h"
#include "Tests/Shell/Program/ProgramRuns.h"
#include "Tests/Shell/Window3DHelpers.h"
#include "Tests/View3D/CollisionRoom.h"
#include "UI/Qt/Views/I3DView.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Library/IProjectTreeController.h"
#include "UI/Qt/Library/IProjectTreeModel.h"
#include "UI/Qt/Library/IProjectTreeOutlineView.h"
#include "UI/Qt/Library/ILibrary3DPreview.h"
#include "UI/Qt/Library/IPreviewPopoverViewController.h"

#include <OgreCamera.h>
#include <OgreMeshManager.h>
#include <OgreSceneNode.h>
#include <QLineEdit>
#include <QSet>
#include <QTest>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IProjectTreeModel;

// Pixels of the two pictures that differ inside the rectangle.
int differing(const QImage& a, const QImage& b, const QRect& area) {
    // Only the area that lies in both pictures is compared, so pixel() is never asked for a point
    // outside either one. If nothing is shared the result is 0, which a check for a small
    // difference would accept; callers test for null pictures first.
    int count = 0;
    const QRect inside = area.intersected(a.rect()).intersected(b.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += pixelsDiffer(a.pixel(x, y), b.pixel(x, y)) ? 1 : 0;
    return count;
}

// Two walls and, in front of them, a chair (a unit box) around the middle of what the plan shows,
// with the library panel on its project tab.
class ProjectTreeWindow : public PlanWindowTest {
protected:
    void SetUp() override {
        PlanWindowTest::SetUp();
        storedTab = CSettings::getSingleton()->APGetLibraryTab();
        libraryShown = CSettings::getSingleton()->APGetVisibilityLibrary();
        window = openWindow();
        window->setLibraryVisible(true);
        QApplication::processEvents();
        project = window->getProject();
        storey = project->getCurrentBuildingStorey();
        m = middle(*window);
        // The walls begin three units beyond the chair's origin in y, so they neither overlap the
        // unit box nor stand between it and the camera, which looks from the opposite side.
        wall = addWallTo(storey, {m.x - 2, m.y + 3, 0}, {m.x + 2, m.y + 3}, 0.2f);
        addWallTo(storey, {m.x + 2, m.y + 3, 0}, {m.x + 2, m.y + 6}, 0.2f);
        // The mesh is registered under a fixed name, which is why TearDown() has to remove it
        // before the next test can create it again.
        m_boxMesh = makeBoxMesh("projectTreeBox.mesh", {0, 0, 0}, {1, 1, 1});
        chair = CFurniture::createImpl(storey, "projectTreeBox.mesh", m_boxMesh, CPlacement(), "chair.svg", 1.0f, false);
        ASSERT_TRUE(chair);
        chair->setPlacementData(CPlacement({m.x, m.y, 0.0f}, Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
        chair->setCustomName("Chair");
        storey->insertProduct(chair.get(), nullptr);
        view3D = window->get3DView();
        ASSERT_TRUE(view3D);
        panel = window->getEmbeddedLibraryController();
        ASSERT_TRUE(panel && panel->selectTabByTag(2));
        tree = panel->getProjectTreeController();
        tree->changeCategoryByTag(0x8000);
        refresh();
        // Building the scene may have left undo steps. The open group is closed first and then
        // everything is cleared, so that the first undo() in a test takes back the test's own
        // change.
        window->getDocument()->undoStack()->closeImplicitGroup();
        window->getDocument()->undoStack()->removeAllActions();
    }
    // The order matters: undo actions and the fixture's references to products go while the window
    // is still open, then the base class finishes, and the mesh goes last, when the scene that
    // drew it is gone.
    void TearDown() override {
        if (window && window->getDocument())
            window->getDocument()->undoStack()->removeAllActions();
        chair = CObjPointer<CFurniture>();
        wall = CObjPointer<CWall>();
        // Later windows of the process open as the settings were.
        CSettings::getSingleton()->APSetLibraryTab(storedTab);
        CSettings::getSingleton()->APSetLibraryVisible(libraryShown);
        PlanWindowTest::TearDown();
        // Held to the end of the function, covering both the release of the fixture's mesh pointer
        // and the removal of the mesh by name.
        CXOgreLockGuard lock;
        m_boxMesh.reset();
        Ogre::MeshManager::getSingleton().remove("projectTreeBox.mesh", "General");
    }
    void refresh() { refreshWindow(project->getUIController(), view3D); }
    QModelIndex indexOf(CProduct* product, int column = 0) {
        const auto found = tree->rows().find(IProjectTreeModel::projectKeyForCProduct(product, 0));
        return found == tree->rows().end() ? QModelIndex() : tree->model()->indexOfRow(found->second.get(), column);
    }
    // Clicks the middle of the cell and then refreshes, so that the caller finds the views and the
    // tree already updated. A failed check leaves only this helper, not the calling test.
    void clickRow(CProduct* product, int column) {
        const QModelIndex index = indexOf(product, column);
        ASSERT_TRUE(index.isValid());
        quillo::IProjectTreeOutlineView* outline = tree->outlineView();
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, Qt::NoModifier, outline->visualRect(index).center());
        refresh();
    }
    // The plan's pixels around the chair.
    QImage planAroundChair() {
        window->setMainWindowViewMode(quillo::IMainWindow::kViewPlan, false);
        refresh();
        // The box spans one unit from its origin and gets a margin of 0.2 on each side, so the
        // cut-out is 1.4 units square. The rectangle is normalized because the lower plan point
        // need not be the upper left one on the widget.
        const QPointF low = window->get2DView()->widgetPointOf(CXPoint(m.x - 0.2f, m.y - 0.2f));
        const QPointF high = window->get2DView()->widgetPointOf(CXPoint(m.x + 1.2f, m.y + 1.2f));
        return onScreen(*window->get2DView()).copy(QRectF(low, high).normalized().toAlignedRect());
    }
    // The 3D view's pixels around the chair, seen from in front of it.
    QImage view3DAroundChair() {
        window->setMainWindowViewMode(quillo::IMainWindow::kView3D, false);
        refresh();
        // Switching the view mode can resize the 3D view. Pictures taken before it settles would
        // differ in size and position and couldn't be compared pixel by pixel.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view3D->isResizeSettling(); }, 15000));
        Ogre::SceneNode* node = view3D->camera()->getParentSceneNode();
        // Sets the same camera position on each call, four units in front of the chair and 2.5 up,
        // aimed at the centre of the box. Only then does a difference between two pictures come
        // from the scene.
        node->setPosition(m.x + 0.5f, m.y - 4.0f, 2.5f);
        node->lookAt(Ogre::Vector3(m.x + 0.5f, m.y + 0.5f, 0.5f), Ogre::Node::TS_WORLD);
        // The first frames after the view comes up build the scene's meshes.
        for (int frame = 0; frame < 3; ++frame) {
            view3D->update();
            QTest::qWait(50);
            refresh();
        }
        // The two points are opposite corners of the box's front face, from the ground to a height
        // of one unit. Their projections span the part that is cut out.
        const QPoint low = widgetPointOf3D(*view3D, {m.x, m.y, 0.0f});
        const QPoint high = widgetPointOf3D(*view3D, {m.x + 1.0f, m.y, 1.0f});
        return onScreen(*view3D).copy(QRect(low, high).normalized());
    }

    int storedTab = 1;
    bool libraryShown = true;
    quillo::IMainWindow* window = nullptr;
    CProject* project = nullptr;
    CBuildingStorey* storey = nullptr;
    CXPoint m;
    // Counted references, unlike the plain pointers around them, so TearDown() clears them before
    // the window goes.
    CObjPointer<CWall> wall;
    CObjPointer<CFurniture> chair;
    quillo::I3DView* view3D = nullptr;
    quillo::ILibraryController* panel = nullptr;
    quillo::IProjectTreeController* tree = nullptr;
    Ogre::MeshPtr m_boxMesh;
};

TEST_F(ProjectTreeWindow, theChairsEyeHidesItInPlanAndThreeDAndUndoShowsIt) {
    ASSERT_TRUE(indexOf(wall.get()).isValid());
    // Selected first, so that only its visibility changes what the views draw.
    clickRow(chair.get(), 0);
    // Separates the selecting click from the eye click, so that undoing the second can't take back
    // the first along with it.
    window->getDocument()->undoStack()->closeImplicitGroup();
    const QImage plan = planAroundChair(), shown = view3DAroundChair();
    ASSERT_FALSE(plan.isNull() || shown.isNull());
    clickRow(chair.get(), IProjectTreeModel::kVisibility);
    ASSERT_FALSE(chair->isVisible());
    EXPECT_FALSE(indexOf(chair.get(), IProjectTreeModel::kVisibility).data(Qt::UserRole).toBool());
    const QImage hidden = view3DAroundChair(), hiddenPlan = planAroundChair();
    // Twenty pixels is the dividing line for all four comparisons: more must change when the chair
    // disappears, and fewer may differ once it is back, which leaves room for small differences in
    // drawing.
    EXPECT_GT(differing(plan, hiddenPlan, plan.rect()), 20) << "the plan no longer draws the chair";
    EXPECT_GT(differing(shown, hidden, shown.rect()), 20) << "the 3D view no longer shows it";

    window->getDocument()->undoStack()->closeImplicitGroup();
    // A single step has to restore the chair in the model, the plan and the 3D view alike.
    window->getDocument()->undoStack()->undo();
    refresh();
    EXPECT_TRUE(chair->isVisible());
    EXPECT_LT(differing(plan, planAroundChair(), plan.rect()), 20);
    const QImage back = view3DAroundChair();
    EXPECT_LT(differing(shown, back, shown.rect()), 20);
}

TEST_F(ProjectTreeWindow, aRenameInTheTreeIsSavedAndUndoneAsOneStep) {
    // The whole saved document serves as the reference: after the undo the text must match it
    // exactly, so a leftover change anywhere in it is noticed, not just one in the name.
    const std::string before = saved(*window);
    const QModelIndex index = indexOf(chair.get());
    quillo::IProjectTreeOutlineView* outline = tree->outlineView();
    outline->setFocus();
    outline->setCurrentIndex(index);
    outline->edit(index);
    QApplication::processEvents();
    auto* editor = outline->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "Armchair");
    QTest::keyClick(editor, Qt::Key_Return);
    refresh();
    const std::string renamed = saved(*window);
    EXPECT_NE(renamed.find("customName=\"Armchair\""), std::string::npos) << firstDifference(before, renamed);
    EXPECT_EQ(indexOf(chair.get()).data().toString(), "Armchair");
    // Closes the rename's group, so that one undo() covers all of it.
    window->getDocument()->undoStack()->closeImplicitGroup();
    window->getDocument()->undoStack()->undo();
    refresh();
    EXPECT_EQ(saved(*window), before) << firstDifference(before, saved(*window));
}

TEST_F(ProjectTreeWindow, aRowClickSelectsInThePlanAndAPlanClickSelectsTheRow) {
    clickRow(wall.get(), 0);
    EXPECT_TRUE(project->getSelection()->isSelectedProduct(wall.get()));
    EXPECT_EQ(project->getSelection()->selectionCount(), 1);
    // A click in the plan inside the chair selects its row alone.
    click(*window, CXPoint(m.x + 0.5f, m.y + 0.5f));
    refresh();
    ASSERT_TRUE(project->getSelection()->isSelectedProduct(chair.get()));
    EXPECT_TRUE(tree->outlineView()->selectionModel()->isSelected(indexOf(chair.get())));
    EXPECT_FALSE(tree->outlineView()->selectionModel()->isSelected(indexOf(wall.get())));
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

// The project tree's products are previewed in the document's own project, which the popover
// borrows: it never takes the document's project over, and lets it go when hidden.
TEST_F(ProjectTreeWindow, spaceOnASelectedRowPreviewsItsProductBesideTheRowAndFollowsTheNextRow) {
    // The starting count. It must be the same while the popover shows the project and after it is
    // hidden, whatever references the window itself holds.
    const int counted = project->getRefCount();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    clickRow(chair.get(), 0);
    quillo::IProjectTreeOutlineView* outline = tree->outlineView();
    outline->setFocus();
    QTest::keyClick(outline, Qt::Key_Space);
    ASSERT_TRUE(panel->isPreviewPopoverVisible());
    quillo::IPreviewPopoverViewController* popover = panel->getPreviewPopover();
    ASSERT_TRUE(popover && popover->isPopoverVisible());
    EXPECT_EQ(popover->modelView()->getProject(), project);
    // A product of the document is drawn in a different state from a library item, which uses
    // kLibraryDrawingState in the popover's private project.
    EXPECT_EQ(popover->modelView()->getDrawingState(), quillo::IPreviewPopoverViewController::kProductDrawingState);
    EXPECT_EQ(project->getRefCount(), counted) << "the document's project is borrowed, not counted";
    const QRect rowRect = outline->visualRect(indexOf(chair.get()));
    // The row's rectangle is relative to the viewport and is moved to screen coordinates to match
    // the popover's frame.
    const QRect row(outline->viewport()->mapToGlobal(rowRect.topLeft()), rowRect.size());
    const QRect frame = popover->frameGeometry();
    EXPECT_TRUE(frame.right() < row.left() || frame.left() > row.right());
    // The popover need not be centred on the row; its frame only has to span the height of the
    // row's middle.
    EXPECT_TRUE(frame.top() <= row.center().y() && row.center().y() <= frame.bottom()) << "level with the row";
    ASSERT_TRUE(QTest::qWaitFor([&] { return popover->modelView()->getRenderCount() > 0; }, 15000));
    const QImage shown = popover->modelView()->getShownImage();
    // Collects the colours of every second pixel in both directions. More than one means that
    // something was drawn over the background; an empty picture gives none and fails.
    QSet<QRgb> colours;
    for (int y = 0; y < shown.height(); y += 2)
        for (int x = 0; x < shown.width(); x += 2)
            colours.insert(shown.pixel(x, y));
    EXPECT_GT(colours.size(), 1) << "the chair on its ground, not one colour";

    const QPoint before = popover->pos();
    // The wall is chosen by an ordinary row click while the popover is open, so both staying
    // visible and moving have to follow from the selection.
    clickRow(wall.get(), 0);
    EXPECT_TRUE(panel->isPreviewPopoverVisible());
    EXPECT_NE(popover->pos(), before) << "beside the newly selected row";

    QTest::keyClick(outline, Qt::Key_Space);
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(popover->modelView()->getProject(), nullptr) << "hidden, it holds no document's project";
    EXPECT_EQ(project->getRefCount(), counted);
    // Hiding must not close the document's project, which still has its scene manager. The
    // popover's private project, by contrast, loses its own when the popover is destroyed.
    EXPECT_NE(project->getSceneManager(), nullptr);
}

} // namespace
} // namespace quillotest
