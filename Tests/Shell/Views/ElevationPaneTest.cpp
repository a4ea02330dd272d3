// The elevation pane: its menu items by what is shown, the zoom box's percentage, and a wall's
// side in the window with both rulers, the unit button, the side switch and the elevation's tools.
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/Toolbar/I2DToolbarItem.h"
#include "UI/Qt/Views/IElevationView.h"
#include "UI/Qt/Views/IElevationViewController.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Toolbar/IMainWindowToolbar.h"
#include "UI/Qt/Views/IMetricButtonView.h"
#include "UI/Qt/Pages/IPanelComposerExtScrollView.h"
#include "UI/Qt/Views/IRulerView.h"
#include "UI/Qt/Toolbar/IToolbarButtonBase.h"
#include "UI/Qt/Toolbar/IToolbarItem.h"
#include "UI/Qt/Views/IZoomView.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IElevationViewController;
using quillo::IMainWindow;

// No window is needed here: the answer depends on the Situation passed in and the action name
// alone. Five situations are built by copying one and changing a flag or two, so a differing
// column points to the flag behind it.
TEST(ElevationMenus, ItemsFollowTheHostTheViewAndTheStayingTool) {
    IElevationViewController::Situation wall;
    wall.hasController = true;
    wall.elevationShown = true;
    wall.panelHostActive = true;
    wall.canFlipSide = true;
    wall.currentTool = 34;
    // Copied before the tool is changed further down, so this one and the next two keep tool 34
    // and differ from the wall case only in the flags set on them.
    IElevationViewController::Situation camera = wall;
    camera.panelHostActive = false;
    camera.canFlipSide = false;
    IElevationViewController::Situation viewing = wall;
    viewing.viewingMode = true;
    IElevationViewController::Situation hidden = wall;
    hidden.elevationShown = false;
    // Left as constructed, with no flag set: every row expects its item disabled here, even the
    // zoom and side items that tolerate a hidden view.
    IElevationViewController::Situation bare;
    struct Case {
        const char* action;
        bool wall, camera, viewing, hidden, bare;
    };
    // Read a row across to see what an item depends on. The side switch works in viewing mode and
    // while the elevation is hidden, but not for a camera. Measuring works for a camera but not in
    // viewing mode. An action that isn't the elevation's, such as selectAll, stays disabled even
    // in the wall case.
    const Case cases[] = {
        {"createOpeningInElevationView", true, false, false, false, false},
        {"createRectWallPanelInElevationViewOnce", true, false, false, false, false},
        {"createNicheInElevationView", true, false, false, false, false},
        {"toolMeasurementInElevationView", true, true, false, false, false},
        {"toolTextAnnotationInElevationViewOnce", true, true, false, false, false},
        {"addToPrintingQueue", true, true, false, false, false},
        {"changeSideInElevationView", true, false, true, true, false},
        {"toolZoomInElevationView", true, true, true, false, false},
        {"viewZoomToCustom", true, true, true, true, false},
        {"selectAll", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        // The action name is streamed into each check, because the loop would otherwise report the
        // same line for whichever row failed.
        EXPECT_EQ(IElevationViewController::validateMenuAction(c.action, wall).enabled, c.wall) << c.action;
        EXPECT_EQ(IElevationViewController::validateMenuAction(c.action, camera).enabled, c.camera) << c.action;
        EXPECT_EQ(IElevationViewController::validateMenuAction(c.action, viewing).enabled, c.viewing) << c.action;
        EXPECT_EQ(IElevationViewController::validateMenuAction(c.action, hidden).enabled, c.hidden) << c.action;
        EXPECT_EQ(IElevationViewController::validateMenuAction(c.action, bare).enabled, c.bare) << c.action;
    }
    // Both items of the measurement pair are checked while the staying tool is on, neither while
    // the one-use tool is.
    EXPECT_TRUE(IElevationViewController::validateMenuAction("toolMeasurementInElevationViewOnce", wall).checked);
    EXPECT_TRUE(IElevationViewController::validateMenuAction("toolMeasurementInElevationView", wall).checked);
    // Only the tool changes, so the lost check marks come from 35 replacing 34 and not from any
    // flag.
    wall.currentTool = 35;
    EXPECT_FALSE(IElevationViewController::validateMenuAction("toolMeasurementInElevationViewOnce", wall).checked);
    EXPECT_FALSE(IElevationViewController::validateMenuAction("toolMeasurementInElevationView", wall).checked);
    // Each tool action names its tool.
    EXPECT_EQ(IElevationViewController::toolOfAction("createRectNicheInElevationViewOnce"), 57);
    EXPECT_EQ(IElevationViewController::toolOfAction("toolZoomOutInElevationView"), 43);
    // A tool action of another view gives -1, which callers can tell apart from a tool number.
    EXPECT_EQ(IElevationViewController::toolOfAction("toolStraightWall2D"), -1);
}

TEST(ElevationMenus, ZoomPercentRoundsWithinTheRangeAndRefusesWhatIsNoFactor) {
    const std::pair<float, int> shown[] = {{0.333f, 33}, {0.995f, 100}, {1.0f, 100}, {2.5f, 250}, {1e9f, 2500}, {0.001f, 10}};
    for (const auto& [factor, percent] : shown) {
        // Starts at a value no row expects, so a call that returns true without writing its result
        // still fails.
        int got = -1;
        EXPECT_TRUE(IElevationViewController::zoomPercent(factor, got)) << factor;
        EXPECT_EQ(got, percent) << factor;
    }
    // Zero, negatives, NaN and both infinities are refused outright. A huge but finite factor is
    // not: it is clamped, as 1e9 is above.
    for (const float refused : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity()}) {
        // A refusal must leave the caller's value as it was. The odd start value would show a
        // write of 0 or of a limit.
        int got = -7;
        EXPECT_FALSE(IElevationViewController::zoomPercent(refused, got)) << refused;
        EXPECT_EQ(got, -7);
    }
}

// A wall from (0, 0) to (6, 0) selected, then the window shows the elevation.
class ElevationPaneWindow : public ShellTest {
protected:
    // Brings up a window in elevation mode, with a selected wall as the host or with nothing
    // selected. The wall has to be selected before the mode is switched, as the elevation is then
    // opened for that selection.
    IMainWindow* open(bool withWall) {
        quillo::MyDocument* document = m_delegate.newDocument();
        IMainWindow* window = document->getMainWindowController();
        window->resize(1200, 800);
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile
        // in a function returning a pointer.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        CProject* project = window->getProject();
        if (withWall) {
            CBuildingStorey* storey = project->getCurrentBuildingStorey();
            m_wall = CWall::createEmptyWall(storey, Ogre::Vector3(0, 0, 0), 2.5f, 0.2f);
            storey->addProduct(m_wall.get());
            m_wall->moveXYControlTo(2, CXPoint(6, 0), false);
            project->getSelection()->selectProduct(CObjPointer<CProduct>(m_wall.get()));
        }
        window->viewModeAction(4)->trigger();
        project->getUIController()->updateUserInterface(true, true);
        // Handling one event can post another, so a single round may leave layout or paint work
        // waiting; three rounds let it settle before the tests read the widgets.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        return window;
    }
    // The fixture's own reference to the wall goes first, so it does not outlive what the base
    // class tears down.
    void TearDown() override {
        m_wall = CObjPointer<CWall>();
        ShellTest::TearDown();
    }
    // Returns null when no toolbar item has the identifier, so callers assert on the result before
    // using it.
    static quillo::IToolbarItem* item(IMainWindow& window, const std::string& identifier) {
        for (quillo::IToolbarItem* entry : window.toolbar()->items())
            if (entry->itemIdentifier() == identifier)
                return entry;
        return nullptr;
    }
    // Stays empty when the window is opened without a wall.
    CObjPointer<CWall> m_wall;
};

TEST_F(ElevationPaneWindow, AWallsSideShowsWithRulersUnitButtonAndZoomAndTheSideSwitchTurnsIt) {
    IMainWindow* window = open(true);
    ASSERT_TRUE(window->isElevation2DViewVisible());
    IElevationViewController* elevation = window->getElevationViewController();
    ASSERT_TRUE(elevation);
    EXPECT_TRUE(elevation->isPanelHostActive());
    quillo::IPanelComposerExtScrollView* scroll = elevation->scrollView();
    EXPECT_EQ(window->getElevationScrollView(), scroll);
    EXPECT_TRUE(scroll->isVisible());
    EXPECT_TRUE(scroll->horizontalRuler()->isVisible());
    EXPECT_TRUE(scroll->verticalRuler()->isVisible());
    EXPECT_TRUE(scroll->unitButton()->isVisible());
    // The unit button sits in the corner where the rulers meet, so its width has to follow the
    // vertical ruler's.
    EXPECT_EQ(scroll->unitButton()->width(), scroll->verticalRuler()->width());
    EXPECT_FALSE(scroll->unitButton()->text().isEmpty());
    // An exact factor of 1 makes the expected text independent of how the elevation was fitted to
    // the window.
    elevation->getView()->setZoomByVal(1.0f);
    QApplication::processEvents();
    EXPECT_EQ(scroll->zoomView()->zoomControl()->text(), QStringLiteral("100%"));
    // A damaged factor leaves the percentage alone.
    elevation->updateZoomView(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(scroll->zoomView()->zoomControl()->text(), QStringLiteral("100%"));

    // The cast gives null for a controller of another kind, so the assertion also proves that the
    // elevation is run by a panel host view.
    auto* view = dynamic_cast<CView2DPanelHostResourcer*>(window->getElevationController());
    ASSERT_TRUE(view);
    // The order matters: the loop ends on side 1, and the refused values below are expected to
    // leave exactly that side.
    for (const int side : {0, 1}) {
        window->performToolbarAction("changeSideInElevationView", side);
        EXPECT_EQ(view->getCurrentSide(), side);
    }
    // 2 and -1 are the nearest values outside the range on either end, so a check missing at one
    // end would show.
    window->performToolbarAction("changeSideInElevationView", 2);
    EXPECT_EQ(view->getCurrentSide(), 1) << "only sides 0 and 1";
    window->performToolbarAction("changeSideInElevationView", -1);
    EXPECT_EQ(view->getCurrentSide(), 1);

    // The elevation's tools replace the plan's on the toolbar.
    quillo::IToolbarItem* construct = item(*window, "Construct 2D Tools Item");
    ASSERT_TRUE(construct);
    auto* button = dynamic_cast<quillo::IToolbarButtonBase*>(construct->view());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->buttonContext(), quillo::IToolbarButtonBase::kContextElevation);
    EXPECT_TRUE(construct->isEnabled());
    // One action has three effects to agree on: the call reports success, the view holds tool 52,
    // and the toolbar button lights up.
    EXPECT_TRUE(elevation->performToolAction("createRectWallPanelInElevationView"));
    EXPECT_EQ(int(view->getCurrent2DTool()), 52);
    EXPECT_EQ(button->state(), quillo::IToolbarButtonBase::kOn);
}

// With nothing selected there is no wall to act as host. Tools that cut into one are off, while
// measuring, which needs none, stays on.
TEST_F(ElevationPaneWindow, ADefaultElevationCameraDisablesTheToolsThatDrawIntoAHost) {
    IMainWindow* window = open(false);
    ASSERT_TRUE(window->isElevation2DViewVisible());
    IElevationViewController* elevation = window->getElevationViewController();
    ASSERT_TRUE(elevation);
    EXPECT_FALSE(elevation->isPanelHostActive());
    // No situation is passed here, so the answer comes from the pane's own current state and not
    // from a made-up one as in the menu tests.
    EXPECT_FALSE(elevation->validateMenuAction("createRectOpeningInElevationView").enabled);
    EXPECT_FALSE(elevation->validateMenuAction("createNicheInElevationViewOnce").enabled);
    EXPECT_TRUE(elevation->validateMenuAction("toolMeasurementInElevationView").enabled);
    quillo::IToolbarItem* construct = item(*window, "Construct 2D Tools Item");
    ASSERT_TRUE(construct);
    EXPECT_FALSE(construct->isEnabled()) << "the construct tools draw into a host";
    quillo::IToolbarItem* aux = item(*window, "Aux 2D Tools Item");
    ASSERT_TRUE(aux);
    EXPECT_TRUE(aux->isEnabled());
}

} // namespace
} // namespace quillotest
