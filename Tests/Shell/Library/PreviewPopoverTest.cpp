/*
 * Exercises the library panel's preview popover at three depths: the clamping rule on plain
 * rectangles, the popover alone over a bare host widget, and the popover driven through a document
 * window by selection, the Space key and the preferences. A selected cell's object is read into a
 * project private to the popover, drawn there and placed beside the cell. Orbiting needs two
 * things at once, a visible popover and the animation setting. That setting outlives a test, so
 * the tests that change it read it first and write it back at the end. A last test reuses the
 * window fixture to drive the modal dialog for a new category.
 */
#include "UI/Qt/Library/IPreviewPopoverViewController.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Core/Foundation/System/CSettings.h"
#include "Tests/Shell/PlanWindowFixture.h"
#include "Tests/Shell/ShellFixture.h"
#include "Core/Library/CLibraryDataSource.h"
#include "UI/Qt/App/IAppPreferencesController.h"
#include "UI/Qt/Library/ILibraryCategoryManager.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Library/ILibraryItemsModel.h"
#include "UI/Qt/Library/ILibraryView.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Library/LibraryCollectionView.h"
#include "UI/Qt/Library/ILibrary3DPreview.h"

#include <QAbstractButton>
#include <QItemSelectionModel>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <string>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IPreviewPopoverViewController;

TEST(PreviewPopoverPlace, aCellPartlyOutOfTheGridIsKeptInsideItVertically) {
    const QRect bounds(0, 10, 200, 100);
    struct Case {
        QRect cell;
        QRect kept;
    };
    // The bounds cover y from 10 to 109, so a cell 40 high fits with its top anywhere from 10 to
    // 70. A top of 90 therefore moves up to 70 and -15 moves down to 10, while 70 is the last
    // value that stays. Neither x nor the size changes in these cases, even where the cell is cut
    // off.
    const Case cases[] = {
        {{20, 30, 50, 40}, {20, 30, 50, 40}}, // inside
        {{20, 90, 50, 40}, {20, 70, 50, 40}}, // below the bottom edge
        {{20, -15, 50, 40}, {20, 10, 50, 40}}, // above the top edge
        {{20, 70, 50, 40}, {20, 70, 50, 40}}, // touching the bottom edge
    };
    for (const Case& c : cases)
        EXPECT_EQ(IPreviewPopoverViewController::clampedToBounds(c.cell, bounds), c.kept) << c.cell.y();
}

// Gives each test its own popover over a small host window, with the animation setting forced off,
// so that an orbit seen in a test was started by that test.
class PreviewPopover : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(shellEngineStarted());
        // Read before the next line overwrites it, since TearDown() writes this value back.
        wasAnimating = CXSettings::getBoolValueForKey(IPreviewPopoverViewController::kAnimateKey, false);
        CXSettings::setBoolValueForKey(false, IPreviewPopoverViewController::kAnimateKey);
        host = std::make_unique<QWidget>();
        // The host is placed 500 pixels from the left so that there is room for the popover on the
        // left of a cell, which is the side the first test expects.
        host->setGeometry(500, 100, 300, 300);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        // The host is the popover's parent and deletes it, so the fixture keeps a plain pointer
        // and must not delete it itself.
        popover = new IPreviewPopoverViewController(host.get());
    }
    void TearDown() override {
        // Takes the popover down with the host before the setting is restored. A test may already
        // have reset the host, in which case this does nothing.
        host.reset();
        CXSettings::setBoolValueForKey(wasAnimating, IPreviewPopoverViewController::kAnimateKey);
    }

    bool wasAnimating = false;
    std::unique_ptr<QWidget> host;
    IPreviewPopoverViewController* popover = nullptr;
};

// Walks through the combinations of shown or hidden with animation on or off. Only shown together
// with on may orbit, and each change of either one has to take effect at once.
TEST_F(PreviewPopover, showsLeftOfTheCellAndOrbitsOnlyWhileShownAndSwitchedOn) {
    // An empty rectangle gives the popover no cell to stand beside, so the call reports false and
    // nothing is shown.
    EXPECT_FALSE(popover->showBeside(QRect(), host.get()));
    EXPECT_FALSE(popover->isPopoverVisible());
    ASSERT_TRUE(popover->showBeside(QRect(20, 40, 60, 60), host.get()));
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_TRUE(popover->windowFlags().testFlag(Qt::Tool));
    // The cell is passed in the host's coordinates, whereas the popover is a window of its own
    // with screen coordinates. The cell's left edge, x = 20, is mapped to the screen before the
    // two are compared.
    EXPECT_LT(popover->geometry().right(), host->mapToGlobal(QPoint(20, 0)).x());

    // The switch works inverted: checked means that the orbit is off. The click below unchecks it,
    // stores true under the key and starts the orbit.
    EXPECT_TRUE(popover->orbitSwitch()->isChecked()) << "the switch is on while the orbit is off";
    EXPECT_FALSE(popover->isOrbiting());
    popover->orbitSwitch()->click();
    // The fallback is the opposite of the expected value, here and in the last check of this test,
    // so a key that was never written fails the check instead of passing it.
    EXPECT_TRUE(CXSettings::getBoolValueForKey(IPreviewPopoverViewController::kAnimateKey, false));
    EXPECT_FALSE(popover->orbitSwitch()->isChecked());
    EXPECT_TRUE(popover->isOrbiting());
    popover->closePopover();
    EXPECT_FALSE(popover->isOrbiting()) << "hiding stops the orbit";
    // The setting is still on at this point, so this call shows that the setting alone doesn't
    // start an orbit on a hidden popover.
    popover->updatePreviewAnimation();
    EXPECT_FALSE(popover->isOrbiting()) << "no orbit while hidden";
    ASSERT_TRUE(popover->showBeside(QRect(20, 40, 60, 60), host.get()));
    popover->updatePreviewAnimation();
    EXPECT_TRUE(popover->isOrbiting());
    popover->orbitSwitch()->click();
    EXPECT_FALSE(popover->isOrbiting()) << "switching off stops the timer at once";
    EXPECT_FALSE(CXSettings::getBoolValueForKey(IPreviewPopoverViewController::kAnimateKey, true));
}

// Checks that a product document ends up as one product in the popover's own project, that a
// failed read leaves that content alone, and that the project is closed together with the popover.
TEST_F(PreviewPopover, aProductDocumentIsReadIntoThePrivateProjectAndFramed) {
    ASSERT_TRUE(popover->showBeside(QRect(20, 40, 60, 60), host.get()));
    const std::string document =
        "<Document serializeVersion=\"280\" generator=\"test\"><products count=\"1\"><_0 class=\"Furniture\" "
        "customName=\"Chair\"/></products></Document>";
    ASSERT_TRUE(popover->insertProductsData(CXData::dataWithBytes(document.data(), document.size())));
    CProject* project = popover->getInternalProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(popover->modelView()->getProject(), project);
    EXPECT_EQ(popover->modelView()->getDrawingState(), IPreviewPopoverViewController::kLibraryDrawingState);
    EXPECT_EQ(project->getCurrentSpatialStructurePtr(MODEL_VIEW)->getProducts().size(), 1u);
    // Four bytes of a cut-off tag can't be parsed. The call must report false and keep the chair
    // read before, so the count stays at 1 rather than falling to 0.
    EXPECT_FALSE(popover->insertProductsData(CXData::dataWithBytes("<Doc", 4)));
    EXPECT_EQ(project->getCurrentSpatialStructurePtr(MODEL_VIEW)->getProducts().size(), 1u);

    // The popover goes with its window, and its project with it.
    CObjPointer<CProject> kept(project);
    // The extra reference keeps the project object alive after its popover is gone, so that it can
    // still be asked. A null scene manager then shows that the project was closed, not merely
    // released.
    host.reset();
    EXPECT_EQ(kept->getSceneManager(), nullptr);
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

// The library panel of a document window, its objects tab showing the favourites.
class LibraryPanelWindow : public PlanWindowTest {
protected:
    // Stores the library settings before the window is opened and the tab changed, then waits for
    // the window to become active, because the tests send keys to its grid.
    void SetUp() override {
        PlanWindowTest::SetUp();
        settings = CSettings::getSingleton();
        ASSERT_TRUE(settings);
        storedTab = settings->APGetLibraryTab();
        libraryShown = settings->APGetVisibilityLibrary();
        window = openWindow();
        window->setLibraryVisible(true);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        panel = window->getEmbeddedLibraryController();
        ASSERT_TRUE(panel);
        panel->selectTabByTag(0);
        objects = panel->objectsView();
        objects->openFavoritesCategory();
        QApplication::processEvents();
        // The tests select rows 0 and 1, so at least two favourites are needed.
        ASSERT_GT(objects->numberOfItems(), 1);
    }
    // Hides the popover while its panel still exists, and only then restores the settings and lets
    // the base class finish. The panel is null if SetUp() stopped before finding it.
    void TearDown() override {
        if (panel)
            panel->showHidePreviewPopover(false);
        settings->APSetLibraryTab(storedTab);
        settings->APSetLibraryVisible(libraryShown);
        PlanWindowTest::TearDown();
    }
    // Selects through the selection model instead of a mouse click, so the row needn't be scrolled
    // into view. Events are processed afterwards so that work queued by the change is done before
    // the caller looks.
    void selectCell(int row) {
        objects->itemsCollectionView()->selectionModel()->select(objects->itemsModel()->index(row),
                                                                 QItemSelectionModel::ClearAndSelect);
        QApplication::processEvents();
    }
    // Compares every second pixel in both directions with the top left one. An image without
    // pixels also counts as one colour, so a check for false fails on an empty picture too.
    static bool oneColour(const QImage& image) {
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                if (image.pixel(x, y) != image.pixel(0, 0))
                    return false;
        return true;
    }

    CSettings* settings = nullptr;
    int storedTab = 0;
    bool libraryShown = false;
    quillo::IMainWindow* window = nullptr;
    quillo::ILibraryController* panel = nullptr;
    quillo::ILibraryView* objects = nullptr;
};

TEST_F(LibraryPanelWindow, spaceOnASelectedCellShowsItsObjectBesideItAndTheNextSelectionFollows) {
    selectCell(0);
    quillo::LibraryCollectionView* grid = objects->itemsCollectionView();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Space);
    ASSERT_TRUE(panel->isPreviewPopoverVisible());
    IPreviewPopoverViewController* popover = panel->getPreviewPopover();
    ASSERT_TRUE(popover && popover->isPopoverVisible());
    // visualRect() is in the viewport's coordinates. The cell is mapped to the screen so that it
    // can be compared with the popover's frame.
    const QRect cell(grid->viewport()->mapToGlobal(grid->visualRect(objects->itemsModel()->index(0)).topLeft()),
                     grid->visualRect(objects->itemsModel()->index(0)).size());
    // Left of the cell, or right of it where the screen leaves no room on the left.
    const QRect frame = popover->frameGeometry();
    EXPECT_TRUE(frame.right() < cell.left() || frame.left() > cell.right())
        << frame.x() << "," << frame.width() << " beside " << cell.x() << "," << cell.width();
    // The right side is accepted only if the left had no room. With a cell at x = 200 and a frame
    // 320 wide, 200 - 320 is -120, so right is correct; with the cell at 500 the result is 180 and
    // the popover has to be on the left.
    EXPECT_TRUE(frame.left() > cell.right() ? cell.left() - frame.width() < 0 : true);
    // Drawing happens some time after the popover appears, so the picture is read only once a
    // first render has been counted, with 15 seconds as the limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return popover->modelView()->getRenderCount() > 0; }, 15000));
    EXPECT_FALSE(oneColour(popover->modelView()->getShownImage()));
    CProject* project = popover->getInternalProject();
    ASSERT_EQ(popover->modelView()->getProject(), project);
    const size_t shown = project->getCurrentSpatialStructurePtr(MODEL_VIEW)->getProducts().size();
    EXPECT_GT(shown, 0u);

    const QPoint before = popover->pos();
    const QImage first = popover->modelView()->getShownImage();
    // No key is pressed here: with the popover open, a change of selection alone has to move it
    // and replace its object.
    selectCell(1);
    EXPECT_TRUE(panel->isPreviewPopoverVisible());
    QApplication::processEvents();
    EXPECT_NE(popover->pos(), before) << "beside the newly selected cell";
    EXPECT_NE(popover->modelView()->getShownImage(), first) << "another object";

    // The same key closes what it opened. The popover object is still read afterwards, as it is
    // hidden and not deleted.
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_FALSE(panel->isPreviewPopoverVisible());
    EXPECT_FALSE(popover->isPopoverVisible());
}

TEST_F(LibraryPanelWindow, thePreferencesAnimationSwitchStartsAndStopsAShownPreview) {
    const bool animated = settings->APGetAnimateLibraryPreview();
    // A known starting point for the loop below, which expects to find the animation off on its
    // first pass.
    settings->APSetAnimateLibraryPreview(false);
    selectCell(0);
    objects->itemsCollectionView()->setFocus();
    QTest::keyClick(objects->itemsCollectionView(), Qt::Key_Space);
    ASSERT_TRUE(panel->isPreviewPopoverVisible());
    IPreviewPopoverViewController* popover = panel->getPreviewPopover();
    // The first pass finds the box unchecked, ticks it and expects the orbit to run; the second
    // finds it checked, clears it and expects the orbit to stop. Unlike the popover's own switch,
    // this box isn't inverted. The preview stays open throughout, so the change has to reach it
    // while it is shown.
    for (bool animate : {true, false}) {
        auto* preferences = quillo::IAppPreferencesController::sharedAppPreferencesController();
        preferences->showWindow();
        preferences->showTabWithTag(quillo::IAppPreferencesController::kTabMisc);
        auto* box = preferences->findChild<QCheckBox*>("chkAnimateLibrary");
        ASSERT_TRUE(box);
        EXPECT_EQ(box->isChecked(), !animate);
        box->click();
        preferences->findChild<QPushButton*>("okButton")->click();
        EXPECT_EQ(popover->isOrbiting(), animate);
    }
    // The preview's own switch goes through the settings, so that the preferences show it.
    popover->orbitSwitch()->click();
    EXPECT_TRUE(settings->APGetAnimateLibraryPreview());
    // The second click turns the orbit off again, and after that the value found at the start is
    // written back.
    popover->orbitSwitch()->click();
    settings->APSetAnimateLibraryPreview(animated);
}

// Tries both ways of opening the popover, the direct toggle and the Space key, with a material
// selected. Neither may show it.
TEST_F(LibraryPanelWindow, theMaterialsTabNeverShowsThePopover) {
    panel->selectTabByTag(1);
    quillo::ILibraryView* materials = panel->materialsView();
    materials->itemsCollectionView()->selectionModel()->select(materials->itemsModel()->index(0),
                                                                QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();
    panel->togglePreviewPopover();
    QTest::keyClick(materials->itemsCollectionView(), Qt::Key_Space);
    EXPECT_FALSE(panel->isPreviewPopoverVisible());
    // The popover may never have been created or may exist hidden; both count as not shown.
    EXPECT_TRUE(!panel->getPreviewPopover() || !panel->getPreviewPopover()->isPopoverVisible());
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

TEST_F(LibraryPanelWindow, aNewCategoryTakesTheCleanedNameFromItsDialogAndIsShown) {
    ASSERT_TRUE(objects->validateAction("addCategoryWithDialog").enabled);
    bool typed = false;
    // The dialog is modal, so perform() below doesn't return until it closes. The timer is queued
    // beforehand and fires inside the dialog's own event loop, where it can type and close it.
    QTimer::singleShot(0, [&typed] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (auto* manager = dynamic_cast<quillo::ILibraryCategoryManager*>(dialog)) {
            // The name exercises the cleaning: the outer spaces go, the colon becomes a hyphen and
            // the slash an underscore, which leaves "Test- Stools_Chairs".
            QTest::keyClicks(manager->nameField(), "  Test: Stools/Chairs ");
            typed = true;
            manager->done(1);
        } else if (dialog) {
            // Some other dialog is dismissed so that the test doesn't hang in it. The flag then
            // stays false and the check after perform() fails.
            dialog->done(0);
        }
    });
    EXPECT_TRUE(objects->perform("addCategoryWithDialog"));
    ASSERT_TRUE(typed);
    const std::string shown = objects->getDataSource()->categoryPath();
    EXPECT_NE(shown.find("Test- Stools_Chairs"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("  "), std::string::npos) << shown;
    // The new category would outlast the test, so it is deleted by the path that was just read.
    objects->getDataSource()->deleteCategory(shown);
}

} // namespace
} // namespace quillotest
