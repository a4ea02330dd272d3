// The menu bar of a real document window: each menu validated as it is about to show, for a table
// of window states, and each item triggered doing what its action names.
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Materials/CMaterialAttributes.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Materials/CMaterialInfo.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Commands/Undo/CUndoManager.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Units/EMetric.h"
#include "Core/View3D/CCollisionDetection.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/PlanWindowFixture.h"
#include "Tests/Support/PngClaiming.h"
#include "UI/Qt/Inspector/IInspectorController.h"

#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>

#include <OgreMaterial.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <type_traits>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IMainWindow;

// Opens one document window per test and drives its menu bar through the real QAction objects.
// Tests bring the window into a state, emit aboutToShow so the menus validate their items, then
// read an item or trigger it and compare the project, the settings, the undo title or the saved
// document. Each test starts with the window from SetUp, while CSettings is a singleton shared by
// all windows, so tests that change render quality or snapping put them back at their end. Items
// are found by action name and, where several share a name, by tag.
class MainMenu : public PlanWindowTest {
public:
    void SetUp() override {
        PlanWindowTest::SetUp();
        m_window = openWindow();
    }
    CProject& project() { return *m_window->getProject(); }
    // Every menu of the bar shown once, as the user opening each would.
    void showAllMenus() {
        // Paths are matched against the menu titles as given here, so the 3D menu keeps its "&" in
        // each path that starts with it. A missing menu ends only this helper, because a gtest
        // ASSERT returns from the function it stands in; a caller that must stop too wraps the
        // call in ASSERT_NO_FATAL_FAILURE.
        for (const char* path : {"File", "File/Insert", "File/Share", "Edit", "View", "View/2D Representation", "Plan", "Plan/Draw Once",
                                 "Plan/Align", "Plan/Distribute", "Plan/Storey", "Plan/Units", "&3D View",
                                 "&3D View/Lighting", "&3D View/Daytime", "&3D View/Navigation Controls", "Elevation",
                                 "Window"}) {
            QMenu* menu = m_window->menuAt(path);
            ASSERT_NE(menu, nullptr) << path;
            // The signal is emitted by hand because validation hangs on it: no popup is opened,
            // yet the items get the states a user would see.
            Q_EMIT menu->aboutToShow();
        }
    }
    // Searches every menu below the bar and returns the first entry with this object name. A
    // negative tag accepts any entry; a tag of 0 or more must match too, which tells apart items
    // sharing one action: "click3DWalkControlDisplayMode" with tag 0 and with tag 2 are two
    // different entries.
    QAction* item(const char* action, int tag = -1) {
        for (QMenu* menu : m_window->menuBar()->findChildren<QMenu*>())
            for (QAction* entry : menu->actions())
                if (entry->objectName() == action && (tag < 0 || entry->property("tag").toInt() == tag))
                    return entry;
        ADD_FAILURE() << "no item " << action;
        // A miss is recorded as a failure but does not stop the test, so callers get an empty
        // action instead of null and can dereference the result without a check. It is static
        // because the pointer outlives the call.
        static QAction none;
        return &none;
    }
    // Without an undo manager the title is an empty string, so tests can compare titles before and
    // after an edit in either case. Equal titles are how they show that no step was added, or that
    // one undo took a whole edit back.
    std::string undoTitle() {
        CUndoManager* undo = project().getUIController()->getUndoManager();
        return undo ? undo->undoMenuItemTitle() : std::string();
    }
    // Two walls side by side in the current storey.
    std::vector<CObjPointer<CProduct>> twoWalls() {
        CBuildingStorey* storey = project().getCurrentBuildingStorey();
        std::vector<CObjPointer<CProduct>> walls;
        // The walls run parallel, from (0, 0) to (4, 0) and from (0, 3) to (4, 3). Each one is in
        // the storey before its end is moved, and the list holds them by smart pointer in the
        // order of creation, so walls[0] is the one at y = 0.
        for (float y : {0.0f, 3.0f}) {
            CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(0, y, 0), 2.5f, 0.2f);
            storey->addProduct(wall.get());
            wall->moveXYControlTo(2, CXPoint(4, y), false);
            walls.emplace_back(wall.get());
        }
        return walls;
    }
    // Points at the window under test, and project() follows it. The table test replaces it for
    // each row, so a project reference taken earlier belongs to the previous window.
    IMainWindow* m_window = nullptr;
};

// What one item shows after its menu's validation; an empty field is not looked at.
struct Shown {
    const char* action;
    // -1 when the action name alone identifies the item, as item() expects.
    int tag;
    std::optional<bool> enabled;
    // 1 is on, 0 is off and -1 is mixed, as IMainWindow::itemState reports it.
    std::optional<int> state;
    std::optional<bool> visible;
    // Null when the title is not looked at.
    const char* title;
};

// One row of the table: setUp changes a freshly opened window, then the items are compared after
// all menus have been shown. The name goes into the failure trace.
struct WindowState {
    const char* name;
    std::function<void(MainMenu&, IMainWindow&, CProject&)> setUp;
    std::vector<Shown> items;
};

// Each row gets its own window, so rows do not build on each other's document. Settings are the
// exception: the snapping turned off by one row and the quality set by the last stay in force
// until the end of the test, so a new row that looks at them has to set them itself.
TEST_F(MainMenu, everyMenuShowsTheStatesOfTheWindowForATableOfStates) {
    const std::vector<WindowState> states = {
        {"the plan alone, nothing selected",
         [](MainMenu&, IMainWindow&, CProject&) {},
         {
             {"insertImage", 402, true, {}, {}, nullptr},
             {"toolWalk3D", 3062, false, 0, {}, nullptr},
             {"toolStraightWall2D", -1, true, 0, {}, nullptr},
             {"toolSelection", -1, true, {}, {}, nullptr},
             {"lockSelection", -1, false, {}, {}, nullptr},
             {"cut", -1, false, {}, {}, nullptr},
             {"delete", -1, false, {}, {}, nullptr},
             {"showOrHideRulers", -1, true, {}, {}, "Hide Rulers"},
             {"showOrHideGrid", -1, true, {}, {}, "Show Grid"},
             {"showProductsInSlice", -1, false, 0, {}, nullptr},
             {"viewZoomIn", -1, true, {}, {}, nullptr},
             {"alignHLeft", -1, false, {}, {}, nullptr},
             {"toFacebook", -1, false, {}, false, nullptr},
             {"toVimeo", -1, false, {}, false, nullptr},
             {"toTwitter", -1, true, {}, true, "Twitter..."},
             {"measureMenuMoreSettingsAction", -1, true, {}, {}, nullptr},
             {"showProjectSetupDialog", -1, true, {}, {}, nullptr},
             {"editLightsMainMenu", -1, false, {}, {}, nullptr},
             {"addPhotoCameraFromCurrentView", -1, false, {}, {}, nullptr},
             {"setDetectCollision", 3065, true, 0, {}, nullptr},
             {"attachOrDetachLibrary", -1, true, {}, true, "Detach Library"},
             {"view3DShowFPS", -1, false, {}, {}, nullptr},
             {"click3DWalkControlDisplayMode", 2, true, 1, {}, nullptr},
             {"click3DWalkControlDisplayMode", 0, true, 0, {}, nullptr},
         }},
        {"a document without a compass: nothing to show or hide",
         [](MainMenu&, IMainWindow& w, CProject& p) {
             // The compass is removed only if the project has one, so the row ends without a
             // compass either way.
             if (CCompass* compass = p.getCompass())
                 p.getSite()->removeProduct(compass);
             // Triggering the action on a project without a compass must leave the item disabled
             // and off, as the row expects; the call comes before the menus are shown so that
             // validation sees its result.
             w.performAction("showCompass");
         },
         {{"showCompass", -1, false, 0, {}, nullptr}}},
        {"the elevation on a wall: the zooms and the print queue by the elevation",
         [](MainMenu& t, IMainWindow& w, CProject& p) {
             // A wall has to be selected before the switch, since the row is about an elevation on
             // that wall.
             const auto walls = t.twoWalls();
             p.getSelection()->setSelectedProducts({walls[0]});
             w.switchToElevationView(IMainWindow::kViewElevation);
         },
         {
             {"viewZoomIn", -1, true, {}, {}, nullptr},
             {"viewZoomToFitPlan", -1, true, {}, {}, nullptr},
             {"alignHLeft", -1, false, {}, {}, nullptr},
             {"addToPrintingQueue", -1, true, {}, {}, nullptr},
         }},
        {"the 3D view alone",
         [](MainMenu&, IMainWindow& w, CProject&) { w.setMainWindowViewMode(IMainWindow::kView3D, false); },
         {
             {"insertImage", 402, true, {}, {}, nullptr},
             {"toolWalk3D", 3062, true, 0, {}, nullptr},
             {"toolLookAround3D", 3063, true, {}, {}, nullptr},
             {"toolStraightWall2D", -1, false, {}, {}, nullptr},
             {"set2DRepresentationsAsVector", -1, true, 1, {}, nullptr},
             {"viewZoomIn", -1, false, {}, {}, nullptr},
             {"viewZoomTo100", -1, false, 0, {}, nullptr},
             {"addPhotoCameraFromCurrentView", -1, true, {}, {}, nullptr},
             {"view3DShowFPS", -1, true, {}, {}, nullptr},
         }},
        {"walking in 3D, then the 3D pane hidden: the state is kept",
         [](MainMenu&, IMainWindow& w, CProject&) {
             // Mode 3 shows the plan and the 3D pane together. Walking is started while the 3D
             // pane is there, and only then is the pane hidden: the item must turn disabled yet
             // still report 1, so enabled and state are checked apart.
             w.setMainWindowViewMode(3, false);
             w.performAction("toolWalk3D");
             w.setMainWindowViewMode(IMainWindow::kViewPlan, false);
         },
         {{"toolWalk3D", 3062, false, 1, {}, nullptr}, {"insertImage", 402, true, {}, {}, nullptr}}},
        {"rulers and grid switched, library hidden",
         [](MainMenu&, IMainWindow& w, CProject& p) {
             w.setRulersVisible(false);
             p.setShowGrid(true);
             w.setLibraryVisible(false);
         },
         {
             {"showOrHideRulers", -1, true, {}, {}, "Show Rulers"},
             {"showRulerlines", -1, false, {}, {}, nullptr},
             {"showOrHideGrid", -1, true, {}, {}, "Hide Grid"},
             {"showOrHideLibrary", -1, true, {}, {}, "Show Library"},
             {"attachOrDetachLibrary", -1, {}, {}, false, nullptr},
         }},
        {"one locked and one free wall selected",
         [](MainMenu& t, IMainWindow&, CProject& p) {
             const auto walls = t.twoWalls();
             // Only the first wall is locked, so lockSelection is mixed (-1) while
             // makeSelectionInvisible is plainly off (0), both walls being visible.
             walls[0]->setLocked(true);
             p.getSelection()->setSelectedProducts(walls);
         },
         {{"lockSelection", -1, true, -1, {}, nullptr}, {"makeSelectionInvisible", -1, true, 0, {}, nullptr}}},
        {"two hidden walls selected",
         [](MainMenu& t, IMainWindow&, CProject& p) {
             const auto walls = t.twoWalls();
             for (const auto& wall : walls)
                 wall->setVisible(false);
             p.getSelection()->setSelectedProducts(walls);
         },
         {{"makeSelectionInvisible", -1, true, 1, {}, nullptr}, {"lockSelection", -1, true, 0, {}, nullptr}}},
        {"inspector hidden, snapping off, a storey above",
         [](MainMenu&, IMainWindow& w, CProject&) {
             w.setInspectorVisible(false);
             // 0 switches snapping off, which turns the item's title into "Enable 2D View
             // Snapping". The value lives in the shared settings and is set back to 8 at the end
             // of the test.
             CSettings::getSingleton()->APSetSnapSensitivity(0);
             // The added storey gives the building a second one, and with it the row expects
             // deleteCurrentStorey to be enabled.
             w.performAction("addStoreyAboveCurrent");
         },
         {
             {"showOrHideInspector", -1, true, {}, {}, "Show Inspector"},
             {"attachOrDetachInspector", -1, {}, {}, false, nullptr},
             {"toggleSnapping", -1, true, {}, {}, "Enable 2D View Snapping"},
             {"addOrRemoveRoofAbove", -1, {}, {}, {}, "Add AutoRoof Above Current Story"},
             {"deleteCurrentStorey", -1, true, {}, {}, nullptr},
         }},
        {"viewing mode: the tools and the arrangement off, the zooms by the plan",
         [](MainMenu&, IMainWindow& w, CProject&) { w.setInViewingMode(true); },
         {
             {"toolStraightWall2D", -1, false, 0, {}, nullptr},
             {"toolCreateRoomOnce2D", -1, false, 0, {}, nullptr},
             {"toolMovieTrack2D", -1, false, {}, {}, nullptr},
             {"alignHLeft", -1, false, {}, {}, nullptr},
             {"distributeCentersVertically", -1, false, {}, {}, nullptr},
             {"viewZoomIn", -1, true, {}, {}, nullptr},
             {"paste", -1, false, {}, {}, nullptr},
             {"qualityShadows", 30643, true, {}, {}, nullptr},
         }},
        {"the day preset, intermediate lights, feet",
         [](MainMenu&, IMainWindow& w, CProject& p) {
             // Daytime mode 0 goes with the item tagged 30632, so that one is on and the night
             // item is off. Quality 1 likewise turns on 30642 and leaves 30643 off: within a group
             // of choices only the current one may show as on.
             p.setDaytimeMode(CProject::EDaytimeMode(0));
             CSettings::getSingleton()->APSetRenderQuality(1);
             w.changeMeasureUsingTag(FEET_INCHES_FRACTIONAL);
         },
         {
             {"daytimeDay", 30632, true, 1, {}, nullptr},
             {"daytimeNight", 30634, true, 0, {}, nullptr},
             {"qualityIntermediate", 30642, true, 1, {}, nullptr},
             {"qualityShadows", 30643, true, 0, {}, nullptr},
             {"measureMenuItemAction", FEET_INCHES_FRACTIONAL, true, 1, {}, nullptr},
             {"measureMenuItemAction", METERS, true, 0, {}, nullptr},
         }},
    };
    for (const WindowState& state : states) {
        SCOPED_TRACE(state.name);
        // The outgoing window leaves viewing mode before it is replaced, so the row that turned
        // the mode on does not leave a window behind in it.
        if (m_window)
            m_window->setInViewingMode(false);
        m_window = openWindow();
        state.setUp(*this, *m_window, project());
        // Work queued by the row's setup runs before the menus validate, so the items are judged
        // on the settled window.
        QApplication::processEvents();
        // If a menu is missing the test stops here, instead of going on to read items that were
        // not validated.
        ASSERT_NO_FATAL_FAILURE(showAllMenus());
        for (const Shown& shown : state.items) {
            SCOPED_TRACE(shown.action);
            QAction* entry = item(shown.action, shown.tag);
            // An empty optional skips the check, whereas an optional holding false is a real
            // expectation; the test is on the optional and not on its value.
            if (shown.enabled) {
                EXPECT_EQ(entry->isEnabled(), *shown.enabled);
            }
            if (shown.state) {
                EXPECT_EQ(IMainWindow::itemState(entry), *shown.state);
                // QAction knows only checked or unchecked, so -1 and 0 both have to appear
                // unchecked: for a mixed lock the comparison -1 == 1 gives false. The mixed state
                // can be read through itemState alone.
                EXPECT_EQ(entry->isChecked(), *shown.state == 1) << "the mixed state shows unchecked";
            }
            if (shown.visible) {
                EXPECT_EQ(entry->isVisible(), *shown.visible);
            }
            if (shown.title) {
                EXPECT_EQ(entry->text().toStdString(), shown.title);
            }
        }
    }
    // Quality and snapping are given back the values that the other tests in this file also
    // restore, because both are kept in the shared settings.
    m_window->setInViewingMode(false);
    CSettings::getSingleton()->APSetRenderQuality(2);
    CSettings::getSingleton()->APSetSnapSensitivity(8);
}

// The share submenu offers Twitter through the uploader and what the desktop offers, built once
// however often the menu opens: one "E-mail" entry where the mail helper exists, else none.
TEST_F(MainMenu, theShareSubmenuOffersTwitterAndEmailOnlyWhereTheDesktopHasItsMailHelper) {
    // The expectation follows the machine the test runs on: the helper is looked up on the
    // executable search path, so the test holds with or without it.
    const bool mail = !QStandardPaths::findExecutable("xdg-email").isEmpty();
    // Showing the File menu twice is the point of the loop: a submenu filled at each showing would
    // hold two "E-mail" entries by the count below.
    for (int i = 0; i < 2; ++i)
        Q_EMIT m_window->menuAt("File")->aboutToShow();
    QAction* share = m_window->menuAction("sendDocViaService");
    ASSERT_NE(share, nullptr);
    EXPECT_TRUE(share->isEnabled());
    int entries = 0;
    for (QAction* entry : m_window->menuAt("File/Share")->actions())
        entries += entry->objectName() == "sendDocViaServiceEmail";
    EXPECT_EQ(entries, mail ? 1 : 0);
}

// Every flag item flips its flag; the others set what their row names.
TEST_F(MainMenu, everyItemTriggeredChangesWhatItsActionNames) {
    // All cases run in order on the one window, so each starts from what those before it left. The
    // walk control goes through 0, 1 and 2 and ends on 2, the mode the table of states expects to
    // find on. The view modes at the end are a chain as well: 3 for the split, then 2, 1 and 2
    // again. Inserting or moving a row can change what the later ones start from.
    CProject& p = project();
    CSettings& settings = *CSettings::getSingleton();
    struct Case {
        const char* action;
        int tag;
        // Reads the value from the project, the settings or the window, not from the item, so a
        // check mark that changes without its value would fail. For rows that flip, it must return
        // 0 or 1, since the expected result is !before; snapping therefore reads as "at least 1"
        // and not as the sensitivity itself.
        std::function<int()> read;
        std::optional<int> expected; // empty: the value flips
    };
    const std::vector<Case> cases = {
        {"showOrHideGrid", -1, [&] { return int(p.isShowGrid()); }, {}},
        {"showGuidelines", -1, [&] { return int(p.isShowGuidelines()); }, {}},
        {"showSlabLabels", -1, [&] { return int(p.getShowSlabLabels()); }, {}},
        {"showFrustum", -1, [&] { return int(p.isShowFrustum()); }, {}},
        {"showTopStoreyIn2D", -1, [&] { return int(p.getShowTopStoreyIn2D()); }, {}},
        {"showBottomStoreyIn2D", -1, [&] { return int(p.getShowBottomStoreyIn2D()); }, {}},
        {"setFadeLockedObjectsIn2D", -1, [&] { return int(p.getFadeLockedObjectsIn2D()); }, {}},
        {"showCeilingLamps", -1, [&] { return int(p.getShowCeilingLamps()); }, {}},
        // Ruler lines need the rulers shown.
        {"showRulerlines", -1, [&] { return int(settings.APGetShowRulerlines()); }, {}},
        {"showOrHideRulers", -1, [&] { return int(p.getInterfaceSettings().m_rulersVisible2D); }, {}},
        {"toggleToolUsageHints", -1, [&] { return int(p.getInterfaceSettings().m_toolUsageHintsShown); }, {}},
        {"toggleSnapping", -1, [&] { return int(settings.APGetSnapSensitivity() >= 1); }, {}},
        {"setDetectCollision", 3065, [&] { return int(p.getCollisionDetection()->isEnabled()); }, {}},
        {"showOrHideLibrary", -1, [&] { return int(m_window->libraryVisible()); }, {}},
        {"showOrHideInspector", -1, [&] { return int(m_window->inspectorVisible()); }, {}},
        {"qualityAmbient", 30641, [&] { return settings.APGetRenderQuality(); }, 0},
        {"qualityShadows", 30643, [&] { return settings.APGetRenderQuality(); }, 2},
        {"daytimeNight", 30634, [&] { return int(p.getDaytimeMode()); }, 1},
        {"daytimeMorning", 30631, [&] { return int(p.getDaytimeMode()); }, 2},
        {"set2DRepresentationsAsRaster", -1, [&] { return p.getUseAutoRepresentations(); }, 1},
        {"set2DRepresentationsAsVector", -1, [&] { return p.getUseAutoRepresentations(); }, 0},
        {"measureMenuItemAction", YARDS, [&] { return int(p.getDefaultMetricIndex()); }, YARDS},
        {"click3DWalkControlDisplayMode", 0, [&] { return settings.APGet3DWalkControlDisplayMode(); }, 0},
        {"click3DWalkControlDisplayMode", 1, [&] { return settings.APGet3DWalkControlDisplayMode(); }, 1},
        {"click3DWalkControlDisplayMode", 2, [&] { return settings.APGet3DWalkControlDisplayMode(); }, 2},
        {"toolStraightWall2D", -1, [&] { return int(m_window->getPlanController()->getCurrent2DTool()); }, 1},
        {"toolCreateRoomOnce2D", -1, [&] { return int(m_window->getPlanController()->getCurrent2DTool()); }, 4},
        {"toolRectCustomRoof2D", -1, [&] { return int(m_window->getPlanController()->getCurrent2DTool()); }, 26},
        {"toolSelection", -1, [&] { return int(m_window->getPlanController()->getCurrent2DTool()); }, 0},
        {"addStoreyAboveCurrent", -1, [&] { return p.getCurrentBuilding()->getStoreysCount(); }, 2},
        {"showMaterialsInspector", -1,
         [&] { return int(m_window->getEmbeddedInspector()->isMaterialTabSelected()); }, 1},
        {"switchToSplitMode", -1, [&] { return m_window->mainWindowViewMode(); }, 3},
        {"switchToAnotherWindow", -1, [&] { return m_window->mainWindowViewMode(); }, 2},
        {"switchToAnotherWindow", -1, [&] { return m_window->mainWindowViewMode(); }, 1},
        {"switchToAnotherWindow", -1, [&] { return m_window->mainWindowViewMode(); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // Read before the menu is validated, so a validation that changed the value itself would
        // show up in the comparison.
        const int before = c.read();
        // Shows each menu that holds the item, so that it is validated for the window as it stands
        // now; earlier rows may have changed what it should offer.
        for (QMenu* menu : m_window->menuBar()->findChildren<QMenu*>())
            if (menu->actions().contains(item(c.action, c.tag)))
                Q_EMIT menu->aboutToShow();
        item(c.action, c.tag)->trigger();
        QApplication::processEvents();
        // With no expected value the flag must have flipped: 1 before requires 0 now. Rows with a
        // value do not look at the one before, so setting what is already set passes.
        EXPECT_EQ(c.read(), c.expected ? *c.expected : int(!before));
    }
    settings.APSetRenderQuality(2);
    // The settings outlive the test: snapping is on again for the tests after it.
    settings.APSetSnapSensitivity(8);
}

TEST_F(MainMenu, theQualityToggleGoesToShadowsExceptFromShadows) {
    CSettings& settings = *CSettings::getSingleton();
    const std::pair<int, int> cases[] = {{1, 2}, {2, 0}, {0, 2}};
    int posted = 0;
    // Only the address of this variable matters: it is the key under which the observer is added
    // and removed.
    const char observer = 0;
    CXEventCenter::addObserver(&observer, [&] { ++posted; }, "Toolbar Lighting Button State Changed");
    for (const auto& [from, to] : cases) {
        // Sets the starting quality directly, so each pair stands alone: from 1 to 2, from 2 to 0
        // and from 0 to 2.
        settings.APSetRenderQuality(from);
        m_window->performAction("quality3DChanged");
        EXPECT_EQ(settings.APGetRenderQuality(), to) << from;
    }
    // The observer captures a local counter by reference, so it has to be gone before the function
    // returns.
    CXEventCenter::removeObserver(&observer);
    // One post for each of the three toggles. The observer was also listening while the starting
    // qualities were set, so a post from the setter would have raised the count.
    EXPECT_EQ(posted, 3);
    settings.APSetRenderQuality(2);
}

// The units: one undo step titled after both edits; a tag that is no unit of length leaves none.
TEST_F(MainMenu, changingTheUnitsIsOneStepAndABadTagIsRefused) {
    const std::string before = undoTitle();
    // A value below the units, two units that are not lengths, and a number beyond them. Besides
    // the false result the undo title must stay, so a refusal leaves no empty step.
    for (int bad : {-1, int(DEGREES), int(PIXEL), 99}) {
        EXPECT_FALSE(m_window->changeMeasureUsingTag(bad)) << bad;
        EXPECT_EQ(undoTitle(), before) << bad;
    }
    const EMetric metric = project().getDefaultMetricIndex();
    // Picks a unit that differs from the current one whichever that is, so the change is real and
    // must make a step.
    const EMetric other = metric == FEET_INCHES_FRACTIONAL ? METERS : FEET_INCHES_FRACTIONAL;
    // Changing the unit also resets the precision to DEFAULT_PRECISION. Setting 2 first gives undo
    // a known precision to bring back along with the unit.
    project().setFormattingPrecision(EMetricPrecision(2));
    ASSERT_TRUE(m_window->changeMeasureUsingTag(other));
    EXPECT_EQ(project().getDefaultMetricIndex(), other);
    EXPECT_EQ(undoTitle(), "Undo Set Measurements Options");
    EXPECT_EQ(project().getFormattingPrecision(), DEFAULT_PRECISION);
    // A single undo has to restore both unit and precision; were they two steps, one of the values
    // or the title would still be changed afterwards.
    item("undo")->trigger();
    EXPECT_EQ(project().getDefaultMetricIndex(), metric);
    EXPECT_EQ(project().getFormattingPrecision(), EMetricPrecision(2));
    EXPECT_EQ(undoTitle(), before) << "one step took both edits back";
}

// Hide with a mixed selection hides every product; with all hidden it shows them again.
TEST_F(MainMenu, hideWithAMixedSelectionHidesAndWithAllHiddenShows) {
    const auto walls = twoWalls();
    // One hidden and one visible wall make the selection mixed, which the item reports as -1 once
    // the Edit menu has been validated.
    walls[0]->setVisible(false);
    project().getSelection()->setSelectedProducts(walls);
    QAction* hide = item("makeSelectionInvisible");
    Q_EMIT m_window->menuAt("Edit")->aboutToShow();
    EXPECT_EQ(IMainWindow::itemState(hide), -1);
    hide->trigger();
    EXPECT_FALSE(walls[0]->isVisible());
    EXPECT_FALSE(walls[1]->isVisible());
    // The menu is not shown again between the two triggers. Both walls are hidden by now, so the
    // same item must take the opposite direction from the first time.
    hide->trigger();
    EXPECT_TRUE(walls[0]->isVisible());
    EXPECT_TRUE(walls[1]->isVisible());
}

// Insert Image offers the forms by the 2D pane and remembers the panel's folder.
TEST_F(MainMenu, insertImageOffersTheFormsByThe2DPaneAndKeepsTheFolder) {
    CSettings& settings = *CSettings::getSingleton();
    // A known starting folder, so the checks below can tell a folder that was kept from one that
    // was replaced.
    settings.APSetLastImageImportDir("/nowhere/before");
    std::vector<IMainWindow::ImageRequest> asked;
    IMainWindow::ImageAnswer answer;
    // The chooser stands in for the image panel: it records each request and returns the answer as
    // it is at that moment. It holds answer by reference, so assigning to answer later changes the
    // next reply without installing a new chooser.
    m_window->setImageChooser([&](const IMainWindow::ImageRequest& request) {
        asked.push_back(request);
        return answer;
    });
    answer.accepted = false;
    answer.folder = "/nowhere/cancelled";
    item("insertImage")->trigger();
    EXPECT_EQ(settings.APGetLastImageImportDir(), "/nowhere/before") << "cancel keeps the folder";

    answer = {true, "/nowhere/chosen", {"/nowhere/chosen/a.png", "/nowhere/chosen/b.png"}, 2, 1024};
    // Called directly because the result is needed, which triggering the item would not give. The
    // panel was accepted, so the folder is remembered even though the files do not exist and
    // nothing is inserted.
    EXPECT_FALSE(m_window->insertImage()) << "the missing file is not inserted";
    EXPECT_EQ(settings.APGetLastImageImportDir(), "/nowhere/chosen") << "updated even when insertion fails";

    m_window->setMainWindowViewMode(IMainWindow::kView3D, false);
    item("insertImage")->trigger();
    // Three requests: the cancelled one, the one with missing files and the one from the 3D view.
    // The count is asserted first because the entries are indexed right after.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].typeMask, 3);
    EXPECT_EQ(asked[0].choice, 2);
    EXPECT_EQ(asked[0].folder, "/nowhere/before");
    // Mask and choice are separate codes: the 3D image alone is mask 2 but choice 1, while with
    // the plan showing the mask is 3 and the preselected choice 2.
    EXPECT_EQ(asked[2].typeMask, 2) << "without the 2D pane only the 3D image";
    EXPECT_EQ(asked[2].choice, 1);
    // The chooser refers to local variables of this test, so it is taken out before they go away.
    m_window->setImageChooser({});
}


// The view switches from each of the five modes: the split keeps the 2D view that was active,
// the other window goes to the 3D view alone when the 3D pane is hidden, else to the active 2D view
// alone.
TEST_F(MainMenu, theSplitAndTheOtherWindowFollowTheModeAndTheActive2DView) {
    // The numbers are view modes that combine panes: 1 is the 3D view alone, 2 the plan alone, 3
    // both, 4 the elevation alone and 5 the elevation with the 3D view.
    struct Case {
        int from;
        const char* action;
        int to;
    };
    // Modes 1 to 3 with the plan as the active 2D view, then 4, 5 and 1 with the elevation.
    const Case cases[] = {
        {1, "switchToAnotherWindow", 2}, {2, "switchToAnotherWindow", 1}, {3, "switchToAnotherWindow", 2},
        {1, "switchToSplitMode", 3},     {2, "switchToSplitMode", 3},     {4, "switchToAnotherWindow", 1},
        {5, "switchToAnotherWindow", 4}, {4, "switchToSplitMode", 5},     {5, "switchToSplitMode", 5},
        {1, "switchToAnotherWindow", 4}, {1, "switchToSplitMode", 5},
    };
    // Lets queued events run, waits until the animated mode change has finished, then lets through
    // what its end has queued. A mode read before that could still belong to the change in
    // progress.
    const auto settle = [this] {
        QApplication::processEvents();
        while (m_window->isAnimatingViewMode())
            QTest::qWait(20);
        QApplication::processEvents();
    };
    // Starting modes with the elevation bit, 4 and 5, are entered through switchToElevationView,
    // the others directly. The order of the rows matters: mode 1 leads to 2 or 3 while the plan is
    // the active 2D view, but to 4 or 5 in the last two rows, which rely on the elevation rows
    // before them.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " from " + std::to_string(c.from));
        (c.from & IMainWindow::kViewElevation) ? m_window->switchToElevationView(c.from)
                                               : m_window->setMainWindowViewMode(c.from, false);
        settle();
        // Makes sure the starting mode was reached, so that a wrong end mode can be put down to
        // the action.
        ASSERT_EQ(m_window->mainWindowViewMode(), c.from);
        m_window->performAction(c.action);
        settle();
        EXPECT_EQ(m_window->mainWindowViewMode(), c.to);
    }
}

// A sprite made from an image goes to the centre of the plan at its own elevation, selected
// alone, as one step; a nameless image is "image.png", a file keeps its name without extension,
// and a point that is not a number changes nothing.
TEST_F(MainMenu, aSpriteFromAnImageStandsAtThePlanCentreSelectedAloneAsOneStep) {
    CSelection* selection = project().getSelection();
    const auto walls = twoWalls();
    // Two walls are selected beforehand so that "selected alone" means something: the insertion
    // has to replace this selection, not add to it.
    selection->setSelectedProducts(walls);
    const CXRect visible = m_window->getPlanController()->getVisibleRect();
    // The centre of the visible part of the plan, worked out before anything is inserted. All
    // three cases are compared with it, including the one given a point, because that point is not
    // a number.
    const CXPoint centre(visible.origin.x + visible.size.width / 2, visible.origin.y + visible.size.height / 2);
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    const std::string before = saved(*m_window);
    const std::string beforeTitle = undoTitle();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const CXPoint nowhere(nan, nan);

    struct Case {
        const char* name;
        // Wraps the two entry points, image in memory and image file, behind one call so both go
        // through the same checks.
        std::function<bool()> insert;
        const char* source;
    };
    TemporaryFolder folder;
    const std::string file = (folder.path() / "garden view.png").string();
    ASSERT_TRUE(image.save(QString::fromStdString(file)));
    const Case cases[] = {
        {"a nameless image", [&] { return m_window->importImageAsSpriteFromImage(image, "", nullptr); }, "image.png"},
        {"a named image at no number",
         [&] { return m_window->importImageAsSpriteFromImage(image, "/somewhere/flower.png", &nowhere); },
         "flower.png"},
        {"a file", [&] { return m_window->importImageAsSpriteFromFile(file, nullptr); }, "garden view"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case ends with an undo back to the starting document, so the next one begins from
        // the same content.
        ASSERT_TRUE(c.insert());
        ASSERT_EQ(selection->selectionCount(), 1);
        auto* sprite = dynamic_cast<CSprite*>(selection->getMainProduct());
        ASSERT_NE(sprite, nullptr);
        EXPECT_NEAR(sprite->getLocation().x, centre.x, 1e-3f);
        EXPECT_NEAR(sprite->getLocation().y, centre.y, 1e-3f);
        EXPECT_TRUE(std::isfinite(sprite->getLocation().z));
        ASSERT_TRUE(sprite->getMaterialPtr());
        // The material's recorded names must contain "Imported/" followed by the row's source, for
        // example "Imported/flower.png" for the image passed with a folder in its path: the folder
        // is dropped.
        const std::string names = CMaterialAttributes::get(sprite->getMaterialPtr().get()).m_fullNames;
        EXPECT_NE(names.find(std::string("Imported/") + c.source), std::string::npos) << names;
        EXPECT_EQ(undoTitle(), "Undo Insert Image");
        // Whatever the insertion queued runs before the undo. A further step added by that work
        // would be the one undone, and the title and document checks would then fail.
        QApplication::processEvents();
        item("undo")->trigger();
        EXPECT_EQ(undoTitle(), beforeTitle) << "one step";
        EXPECT_EQ(saved(*m_window), before);
    }
    // An empty path, a file that does not exist and a null image are each refused with false, and
    // the title afterwards shows that none of them opened a step.
    EXPECT_FALSE(m_window->importImageAsSpriteFromFile("", nullptr));
    EXPECT_FALSE(m_window->importImageAsSpriteFromFile((folder.path() / "missing.png").string(), nullptr));
    EXPECT_FALSE(m_window->importImageAsSpriteFromImage(QImage(), "", nullptr));
    EXPECT_EQ(undoTitle(), beforeTitle) << "nothing inserted, no step";
}

// Insert Image with a real picture file: a plan picture while the plan shows, a 3D image from the
// 3D pane alone, each one "Insert Image" step that undoes to the document before.
TEST_F(MainMenu, insertImageOfAPictureFilePutsAPlanPictureOrA3DImageInOneStep) {
    TemporaryFolder folder;
    const std::string file = (folder.path() / "garden.png").string();
    QImage image(32, 16, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(QString::fromStdString(file)));
    IMainWindow::ImageAnswer answer;
    m_window->setImageChooser([&](const IMainWindow::ImageRequest&) { return answer; });
    // Counts the products of one type in the current storey, over both the ordinary and the
    // auxiliary list. The argument only carries the type: callers pass a null pointer cast to the
    // wanted class, and it is never dereferenced.
    const auto count = [&](auto* typed) {
        using T = std::remove_pointer_t<decltype(typed)>;
        CBuildingStorey* storey = project().getCurrentBuildingStorey();
        size_t found = 0;
        for (const auto* list : {&storey->getProducts(), &storey->getAuxiliaryProducts()})
            for (const auto& product : *list)
                found += dynamic_cast<T*>(product.get()) != nullptr;
        return found;
    };
    struct Case {
        const char* name;
        int mode;
        int choice;
        bool picture;
    };
    const Case cases[] = {{"a plan picture", IMainWindow::kViewPlan, 2, true},
                          {"a 3D image from the 3D pane", IMainWindow::kView3D, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_window->setMainWindowViewMode(c.mode, false);
        QApplication::processEvents();
        // Taken after the mode switch and its events, so the comparison after the undo covers the
        // insertion alone.
        const std::string before = saved(*m_window);
        const std::string beforeTitle = undoTitle();
        answer = {true, folder.path().string(), {file}, c.choice, 1024};
        ASSERT_TRUE(m_window->insertImage());
        // Exactly one product of the wanted kind and none of the other. The second case can expect
        // no CImage only because the first was undone.
        EXPECT_EQ(count(static_cast<CImage*>(nullptr)), c.picture ? 1u : 0u);
        EXPECT_EQ(count(static_cast<CSprite*>(nullptr)), c.picture ? 0u : 1u);
        EXPECT_EQ(undoTitle(), "Undo Insert Image");
        QApplication::processEvents();
        item("undo")->trigger();
        EXPECT_EQ(undoTitle(), beforeTitle) << "one step";
        EXPECT_EQ(saved(*m_window), before);
    }
    m_window->setImageChooser({});
}

// Insert Image of a picture whose header claims more pixels than may be held inserts nothing, in
// the plan or as a 3D image, and says which picture and why.
TEST_F(MainMenu, insertImageOfAPictureBeyondTheLimitsSaysWhyItRefuses) {
    TemporaryFolder folder;
    const std::string file = (folder.path() / "huge.png").string();
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the window reads it. The header claims 60000 by 60000, that is 3.6 billion
    // pixels, without the file holding them.
    std::ofstream(file, std::ios::binary) << pngClaiming(60000, 60000);
    IMainWindow::ImageAnswer answer;
    m_window->setImageChooser([&](const IMainWindow::ImageRequest&) { return answer; });
    for (const auto& [mode, choice] : {std::pair{IMainWindow::kViewPlan, 2}, std::pair{IMainWindow::kView3D, 1}}) {
        SCOPED_TRACE(mode);
        m_window->setMainWindowViewMode(mode, false);
        QApplication::processEvents();
        const std::string before = saved(*m_window);
        // Messages gathered so far are dropped, so the count of one below belongs to this
        // insertion alone and the second mode does not see the message of the first.
        m_asked.clear();
        answer = {true, folder.path().string(), {file}, choice, 1024};
        EXPECT_FALSE(m_window->insertImage());
        EXPECT_EQ(saved(*m_window), before);
        ASSERT_EQ(m_asked.size(), 1u);
        // The message has to name the picture and the further text the limit, 16384, which the
        // claimed side of 60000 exceeds.
        EXPECT_NE(m_asked[0].message.find("huge.png"), std::string::npos) << m_asked[0].message;
        EXPECT_NE(m_asked[0].informative.find("16384"), std::string::npos) << m_asked[0].informative;
    }
    m_window->setImageChooser({});
}

// A material goes through the material page's collector while that page shows, else straight to
// the selected products; without a selection nothing happens.
TEST_F(MainMenu, aMaterialGoesThroughTheMaterialPageOrToTheSelectedProducts) {
    const auto material = std::make_shared<CMaterialInfo>("Concrete", "Concrete", nullptr);
    // Nothing is selected yet: the query says no, applying returns false and the saved document
    // stays the same.
    EXPECT_FALSE(m_window->canApplyMaterialToAnySelection());
    const std::string empty = saved(*m_window);
    EXPECT_FALSE(m_window->applyMaterialToAnySelection(material));
    EXPECT_EQ(saved(*m_window), empty);

    for (const bool page : {false, true}) {
        SCOPED_TRACE(page ? "the material page" : "another page");
        UIController& controller = *project().getUIController();
        // The page first: the inspector settles on it before the walls are selected.
        m_window->performAction(page ? "showMaterialsInspector" : "showPropertiesInspector");
        QTest::qWait(50);
        // The rest of the case depends on which page shows, so a page that did not settle in time
        // ends the test here.
        ASSERT_EQ(m_window->getEmbeddedInspector()->isMaterialTabSelected(), page);
        // The same window both times: the second pair lies exactly on the first, and the refresh
        // that rebuilds the joints keeps the walls just added, which stay selected.
        const auto walls = twoWalls();
        project().getSelection()->setSelectedProducts(walls);
        // Visitors gathered for an earlier selection are discarded, so the summary read below is
        // built for the two walls just selected.
        controller.invalidateInspectorVisitors();
        EXPECT_TRUE(m_window->canApplyMaterialToAnySelection());
        // Shows which way the material will go: the collector is valid on the material page only.
        // On the other page applying must still succeed, which leaves the selected products as the
        // way.
        EXPECT_EQ(controller.getInspectorSummary<CMaterialSelectionCollector>().isValid(), page);
        const std::string before = saved(*m_window);
        EXPECT_TRUE(m_window->applyMaterialToAnySelection(material));
        EXPECT_NE(saved(*m_window), before);
    }
    // The walls of the last round are still selected, so this refusal is due to the missing
    // material and not to an empty selection.
    EXPECT_FALSE(m_window->applyMaterialToAnySelection(nullptr));
}

} // namespace
} // namespace quillotest
