// The toolbar of a real document window: the items each view mode shows, the tool buttons that
// follow the views' tools, the enabling rules, the pop-up buttons and the segmented controls.
#include "Core/Model/Project/CProject.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/E2DTool.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Core/View3D/E3DTool.h"
#include "Tests/Shell/ToolbarFixture.h"
#include "Tests/Support/XPointer.h"
#include "UI/Qt/Toolbar/I2DToolbarItem.h"
#include "UI/Qt/Toolbar/I3DToolbarItem.h"
#include "UI/Qt/Toolbar/ICommonToolbarItem.h"
#include "UI/Qt/Views/IElevationSideSegmentedControl.h"
#include "UI/Qt/Toolbar/ISegmentedControl.h"
#include "UI/Qt/Toolbar/IToolbarButtonBase.h"
#include "UI/Qt/Toolbar/IToolbarButtonInfo.h"
#include "UI/Qt/Toolbar/IToolbarButtonPopUpInfo.h"
#include "UI/Qt/Toolbar/IToolbarCustomizationPalette.h"
#include "UI/Qt/Toolbar/IToolbarItemIdentifiers.h"
#include "UI/Qt/Toolbar/IToolbarPopUpButton.h"
#include "UI/Qt/Toolbar/IToolbarPopUpItem.h"
#include "UI/Qt/Toolbar/IWindowModeSegmentedControl.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace quillotest {
namespace {

using namespace quillo;
using namespace zelkcore;

using Ids = std::vector<std::string>;

// Short names keep the expected strips below readable as one row each. The tests match them
// against itemIdentifier(), so each text has to equal the registered identifier exactly. The names
// S and F stand for spaces, which may occur several times in one strip.
constexpr const char* V = "View Item";
constexpr const char* S = "Space Item";
constexpr const char* I = "Import Item";
constexpr const char* F = "Flexible Space Item";
constexpr const char* Sel = "Selection Tool Item";
constexpr const char* C2 = "Construct 2D Tools Item";
constexpr const char* A2 = "Aux 2D Tools Item";
constexpr const char* Pan = "Pan Tool Item";
constexpr const char* Zoom = "Zoom Tools Item";
constexpr const char* Q2 = "Quality 2D Item";
constexpr const char* Side = "Change Elevation Side Item";
constexpr const char* Slice = "Show 2D Elevation Products In Slice Item";
constexpr const char* Queue = "Add Print Queue Item";
constexpr const char* Fly = "Separated 3D Fly Around Tool Item";
constexpr const char* Look = "Separated 3D Look Around Tool Item";
constexpr const char* Walk = "Separated 3D Walk Tool Item";
constexpr const char* Q3 = "Quality 3D Item";
constexpr const char* Col = "Detect Collisions Item";
constexpr const char* Share = "Share Item";
constexpr const char* Mode = "Main Window Mode Item";

// One window walks through all the rows, so each row also checks the change from the mode before
// it, beginning with 3 to 1. The lists are compared in order and with their spaces: a misplaced
// space fails the row as a missing button does.
TEST_F(ToolbarTest, EachViewModeShowsTheItemsOfItsViews) {
    IMainWindow* window = openWindow(3);
    // Modes 2 and 4 are modes 3 and 5 without the run from Fly to Col. The two flexible spaces
    // around that run stay, which is why F, F stand side by side there.
    const std::pair<int, Ids> cases[] = {
        {1, {V, S, I, S, F, Sel, Pan, Zoom, F, Fly, Look, Walk, Q3, Col, F, Share, S, Mode}},
        {2, {V, S, I, S, F, Sel, C2, A2, Pan, Zoom, S, Q2, F, F, Share, S, Mode}},
        {3, {V, S, I, S, F, Sel, C2, A2, Pan, Zoom, S, Q2, F, Fly, Look, Walk, Q3, Col, F, Share, S, Mode}},
        // The space before Quality 2D goes with it; the one before the side switch stays.
        {4, {V, S, I, S, F, Sel, C2, A2, Pan, Zoom, S, Side, Slice, Queue, F, F, Share, S, Mode}},
        {5, {V, S, I, S, F, Sel, C2, A2, Pan, Zoom, S, Side, Slice, Queue, F, Fly, Look, Walk, Q3, Col, F, Share, S, Mode}},
    };
    for (const auto& [mode, expected] : cases) {
        window->setMainWindowViewMode(mode, false);
        EXPECT_EQ(shown(*window), expected) << "mode " << mode;
    }
    // Back and forth ends where it began.
    window->setMainWindowViewMode(3, false);
    // The rows start at mode 1, so index 2 is the row of mode 3, the mode the window was opened
    // in.
    EXPECT_EQ(shown(*window), cases[2].second);
}

// What the screen shows: every control of the default set is drawn in the toolbar strip, with
// its pictogram and its label.
TEST_F(ToolbarTest, TheDefaultToolbarIsOnScreen) {
    IMainWindow* window = openWindow(3);
    window->raise();
    // The picture is read from the screen and not from the widget, so the window has to be on top
    // and painted first. The wait runs the event loop for that.
    QTest::qWait(200);
    const QImage strip = onScreen(*window->toolbar());
    // Nothing below reads this file; it stays in the temporary directory to be looked at when an
    // assertion fails.
    strip.save(QString::fromStdString(::testing::TempDir() + "toolbar-default.png"));
    ASSERT_FALSE(strip.isNull());
    for (IToolbarItem* entry : window->toolbar()->items()) {
        // A space has no pictogram, label or name to look for, so the checks below would fail on
        // it.
        if (entry->itemIdentifier() == S || entry->itemIdentifier() == F)
            continue;
        QWidget* view = entry->view();
        ASSERT_TRUE(view->isVisible()) << entry->itemIdentifier();
        // The grab begins at the toolbar's top left corner, so a position within the toolbar is
        // also a position in the strip.
        const QRect area(view->mapTo(window->toolbar(), QPoint(0, 0)), view->size());
        int ink = 0;
        // QRect's bottom and right are the last row and column inside the area, hence the <=. A
        // control may reach past the strip, and those pixels are skipped because QImage::pixel
        // must not be asked for a point outside the image.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (strip.rect().contains(x, y) && qGray(strip.pixel(x, y)) < 100)
                    ++ink;
        // Ink is a pixel with a grey value below 100. A handful of them could be an edge or a
        // shadow, so more than 20 are asked for.
        EXPECT_GT(ink, 20) << entry->itemIdentifier() << " shows no pictogram";
        EXPECT_TRUE(entry->isLabelShown()) << entry->itemIdentifier();
        // Found by its name, as a screen reader finds it.
        EXPECT_EQ(view->accessibleName(), entry->paletteLabel()) << entry->itemIdentifier();
        EXPECT_FALSE(view->accessibleName().isEmpty()) << entry->itemIdentifier();
    }
    // The label under a control may differ from its identifier, and, as with Look below, from the
    // longer palette label.
    EXPECT_EQ(item(*window, "Quality 2D Item")->label(), "2D Representation");
    // Without translations the labels are the texts given, and the tool tip the long label.
    EXPECT_EQ(item(*window, Look)->label(), "Look");
    EXPECT_EQ(item(*window, Look)->paletteLabel(), "Look Around");
    EXPECT_EQ(item(*window, Look)->itemToolTip(), "Look Around");
    // Every item is as large as its control was made.
    EXPECT_EQ(item(*window, Look)->minSize(), QSize(47, 27));
    EXPECT_EQ(item(*window, Look)->maxSize(), QSize(47, 27));
}

// The user picks plan only in the View menu with the pointer: the 3D items go, and the elevation
// mode brings the elevation's items.
TEST_F(ToolbarTest, ThePointerSwitchesToPlanOnlyThroughTheViewMenu) {
    // This goes by the real pointer through the menu bar, so it covers the menu's wiring, which a
    // direct call of setMainWindowViewMode would pass by.
    IMainWindow* window = openWindow(3);
    window->raise();
    window->activateWindow();
    QTest::qWait(200);
    // The area is given in the widget's own coordinates and its centre is mapped to the screen. A
    // failed ASSERT_TRUE leaves only this lambda, not the test; the checks after the calls catch a
    // click that did not land.
    const auto clickAt = [](QWidget* widget, const QRect& area) {
        const QPoint centre = widget->mapToGlobal(area.center());
        ASSERT_TRUE(clickXPointer(centre.x(), centre.y()));
        QTest::qWait(300);
    };
    QMenu* view = window->menuAt("View");
    ASSERT_NE(view, nullptr);
    clickAt(window->menuBar(), window->menuBar()->actionGeometry(view->menuAction()));
    // The next click aims at an entry inside the open menu, so there is no point in going on
    // unless the first click has opened it.
    ASSERT_TRUE(view->isVisible());
    QAction* planOnly = window->viewModeAction(2);
    clickAt(view, view->actionGeometry(planOnly));
    QTest::qWait(400);
    EXPECT_EQ(window->mainWindowViewMode(), 2);
    // The parentheses around the list are needed: without them the preprocessor would take its
    // commas as separators of the macro's arguments.
    EXPECT_EQ(shown(*window), (Ids{V, S, I, S, F, Sel, C2, A2, Pan, Zoom, S, Q2, F, F, Share, S, Mode}));
}

// The strip is chosen once, in mode 3, and the modes then only filter it. Mode 2 drops Walk
// together with the space before it, leaving Select, Group and Print; mode 4 drops Group too. Mode
// 1 shows all five again.
TEST_F(ToolbarTest, GroupStaysForThePlanAndTheThreeDView) {
    IMainWindow* window = openWindow(3);
    window->toolbar()->runCustomizationPalette();
    // The identifiers given here replace the whole default strip, in this order. The palette has
    // to be running before they are set, and finish() ends it before the strip is read.
    window->toolbar()->customizationPalette()->setShownIdentifiers({Sel, "Group Item", S, Walk, "Print Item"});
    window->toolbar()->customizationPalette()->finish();
    QApplication::processEvents();
    const std::pair<int, Ids> cases[] = {
        {1, {Sel, "Group Item", S, Walk, "Print Item"}},
        {2, {Sel, "Group Item", "Print Item"}},
        {4, {Sel, "Print Item"}},
    };
    for (const auto& [mode, expected] : cases) {
        window->setMainWindowViewMode(mode, false);
        EXPECT_EQ(shown(*window), expected) << "mode " << mode;
    }
}

// Select, Pan and the zooms act on both views at once, so such a button may be marked only if the
// plan and the 3D view both have the matching tool.
TEST_F(ToolbarTest, CommonButtonsAreMarkedOnlyWhenBothViewsUseTheirTool) {
    IMainWindow* window = openWindow(3);
    window->toolbar()->runCustomizationPalette();
    // Only buttons are chosen, with no spaces and no pop-ups, because the loop below expects every
    // view in the strip to be an IToolbarButtonBase.
    window->toolbar()->customizationPalette()->setShownIdentifiers(
        {Sel, Pan, "Separated ZoomIn Tool", "Separated ZoomOut Tool"});
    window->toolbar()->customizationPalette()->finish();
    QApplication::processEvents();
    struct Case {
        int tool2D, tool3D;
        const char* marked;
    };
    // Each row is a pair of tool numbers, plan first. 0 with 2 marks Select and 44 with 7 marks
    // Pan, while the mixed pairs 44 with 2 and 0 with 7 mark nothing.
    const Case cases[] = {{0, 2, Sel},
                          {44, 2, nullptr},
                          {0, 7, nullptr},
                          {44, 7, Pan},
                          {42, 8, "Separated ZoomIn Tool"},
                          {43, 9, "Separated ZoomOut Tool"}};
    for (const Case& c : cases) {
        window->getPlanController()->setCurrent2DTool(E2DTool(c.tool2D), true);
        window->get3DController()->setCurrent3DTool(E3DTool(c.tool3D));
        // The marks are brought up to date after both tools are set; between the two setters the
        // pair would still be mixed with the row before.
        window->updateCommonToolbarTool();
        for (IToolbarItem* entry : window->toolbar()->items()) {
            auto* button = dynamic_cast<IToolbarButtonBase*>(entry->view());
            ASSERT_NE(button, nullptr);
            // Unmarked buttons are checked as well, so a second marked one fails the row. The null
            // test comes first so that a row without a marked button never compares a null pointer
            // as text.
            EXPECT_EQ(button->isActive(), c.marked && entry->itemIdentifier() == c.marked)
                << entry->itemIdentifier() << " for " << c.tool2D << "/" << c.tool3D;
        }
    }
}

// These maps are static and need no window. The context matters as much as the tool: tool 35 gives
// tag 5 in context 4 but tag 7 in context 7.
TEST_F(ToolbarTest, ToolTagMaps) {
    struct Case {
        int tool, context;
        int tag;
        bool doubleAction;
    };
    // Tools 1 and 2 share tag 1 and differ only in the flag, so one button serves both. A tag of
    // -1 means that no button belongs to the tool.
    const Case cases[] = {
        {1, 4, 1, true},    {2, 4, 1, false},  {3, 4, 13, true},  {22, 4, 19, true}, {34, 4, 5, true},
        {35, 4, 5, false},  {40, 4, 10, true}, {7, 4, -1, true},  {36, 4, -1, true}, {37, 4, -1, true},
        {41, 4, -1, true},  {32, 7, 8, true},  {35, 7, 7, false}, {46, 7, 3, true},  {53, 7, 4, false},
        {57, 7, 5, false},  {1, 3, -1, true},
    };
    for (const Case& c : cases) {
        // The flag starts as the opposite of what is expected, so a map that does not write it
        // fails. That holds for the -1 rows too: tool 7 in context 4 has no button, yet the flag
        // must turn from false to true.
        bool doubleAction = !c.doubleAction;
        EXPECT_EQ(I2DToolbarItem::buttonTagFrom2DTool(c.tool, c.context, doubleAction), c.tag)
            << c.tool << " in " << c.context;
        EXPECT_EQ(doubleAction, c.doubleAction) << c.tool << " in " << c.context;
    }
    // A tool of the elevation without a button leaves the flag alone.
    for (const bool flag : {true, false}) {
        // Both starting values are tried, since with one alone a map that always wrote that value
        // would pass.
        bool doubleAction = flag;
        EXPECT_EQ(I2DToolbarItem::buttonTagFrom2DTool(40, 7, doubleAction), -1);
        EXPECT_EQ(doubleAction, flag);
    }
    // 3D tool 2 has no tag of its own here: it is the one that marks the common Select button when
    // paired with plan tool 0 in the test above.
    EXPECT_EQ(I3DToolbarItem::buttonTagFrom3DTool(2), -1);
    EXPECT_EQ(I3DToolbarItem::buttonTagFrom3DTool(3), 1);
    EXPECT_EQ(I3DToolbarItem::buttonTagFrom3DTool(5), 3);
    EXPECT_EQ(I3DToolbarItem::buttonTagFrom3DTool(6), -1);
    // The four tags must stay distinct and in this order.
    EXPECT_EQ((std::vector<int>{ICommonToolbarItem::selectionToolTag(), ICommonToolbarItem::panToolTag(),
                                ICommonToolbarItem::zoomInToolTag(), ICommonToolbarItem::zoomOutToolTag()}),
              (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(ToolbarTest, ViewingModeEnablesOnlyTheViewingItems) {
    IMainWindow* window = openWindow(3);
    window->setInViewingMode(true);
    // Side and Slice belong here although mode 3 shows no elevation: in viewing mode these answers
    // do not depend on the views shown.
    const Ids viewing = {Sel, Pan, Zoom, "Separated ZoomIn Tool", "Separated ZoomOut Tool", Side, Fly, Look, Walk, Q3,
                         Col, Mode, Slice};
    // The loop runs over all allowed identifiers and not only those in the strip. An identifier
    // newly added to the allowed ones is therefore expected to be invalid in viewing mode until it
    // is listed above.
    for (const std::string& identifier : toolbarAllowedItemIdentifiers())
        EXPECT_EQ(window->isToolbarItemWithIdentifierValid(identifier),
                  std::find(viewing.begin(), viewing.end(), identifier) != viewing.end())
            << identifier;
    // The loop above only asks the window for its answers. Here a validation pass is run first,
    // and then the state of the items themselves is read; the same is done after viewing mode
    // ends.
    window->toolbar()->validateVisibleItems();
    EXPECT_FALSE(item(*window, I)->isEnabled());
    EXPECT_TRUE(item(*window, Mode)->isEnabled());
    window->setInViewingMode(false);
    window->toolbar()->validateVisibleItems();
    EXPECT_TRUE(item(*window, I)->isEnabled());
    // Nothing is selected: Group has nothing to group.
    EXPECT_FALSE(window->isToolbarItemWithIdentifierValid("Group Item"));
}

// Some items are enabled by the elevation and not by the toolbar's validation. Which ones they are
// depends on the mode: the construct tools count among them in mode 4 but not in mode 2.
TEST_F(ToolbarTest, ElevationDecidesItsOwnItems) {
    IMainWindow* window = openWindow(4);
    ASSERT_TRUE(window->isElevation2DViewVisible());
    EXPECT_TRUE(window->isToolbarItemWithIdentifierValidatedManually(C2));
    EXPECT_TRUE(window->isToolbarItemWithIdentifierValidatedManually(Side));
    EXPECT_TRUE(window->isToolbarItemWithIdentifierValidatedManually("Separated 2D Elevation Rect Niche Tool"));
    EXPECT_FALSE(window->isToolbarItemWithIdentifierValidatedManually(Queue));
    // The print queue takes the elevation shown, as the Elevation menu's item does.
    EXPECT_TRUE(window->isToolbarItemWithIdentifierValid(Queue));
    // The first argument is the state for the elevation's controls in general and the list holds
    // the exceptions. With false and Side set to true, Slice and the construct tools go grey while
    // Side stays usable.
    window->enableElevationViewControls(false, {{Side, true}});
    EXPECT_TRUE(item(*window, Side)->isEnabled());
    EXPECT_FALSE(item(*window, Slice)->isEnabled());
    EXPECT_FALSE(item(*window, C2)->isEnabled());
    // Validation leaves them as the elevation set them.
    window->toolbar()->validateVisibleItems();
    EXPECT_FALSE(item(*window, Slice)->isEnabled());
    // Pan is not among the elevation's controls, so the call above leaves it enabled.
    EXPECT_TRUE(item(*window, Pan)->isEnabled());
    // The construct tools are the window's to enable in the plan.
    window->setMainWindowViewMode(2, false);
    EXPECT_FALSE(window->isToolbarItemWithIdentifierValidatedManually(C2));
    EXPECT_FALSE(window->isToolbarItemWithIdentifierValid(Queue)) << "no elevation to queue";
    // While the palette runs, the items of the views shown are enabled.
    window->setMainWindowViewMode(4, false);
    window->toolbar()->runCustomizationPalette();
    // Validation normally leaves Slice to the elevation, but with the palette running the same
    // call must leave it enabled.
    window->toolbar()->validateVisibleItems();
    EXPECT_TRUE(item(*window, Slice)->isEnabled());
}

// Real clicks are followed from the button to the views' current tools and back to the marks on
// the buttons.
TEST_F(ToolbarTest, ClickingAToolButtonMakesItsToolCurrent) {
    IMainWindow* window = openWindow(2);
    window->toolbar()->runCustomizationPalette();
    window->toolbar()->customizationPalette()->setShownIdentifiers({Sel, "Separated 2D Straight Wall Tool Item", Walk});
    window->toolbar()->customizationPalette()->finish();
    // Walk was chosen in mode 2, which does not show it. The change to mode 3 brings it into the
    // strip, and the last part of the test needs it there.
    window->setMainWindowViewMode(3, false);
    QApplication::processEvents();
    // The buttons are looked up only after the palette has finished and the mode has changed, so
    // that the pointers belong to the strip as it now stands.
    auto* wall = dynamic_cast<IToolbarButtonBase*>(item(*window, "Separated 2D Straight Wall Tool Item")->view());
    auto* select = dynamic_cast<IToolbarButtonBase*>(item(*window, Sel)->view());
    ASSERT_TRUE(wall && select);
    window->activateWindow();
    QApplication::processEvents();
    const auto click = [](QWidget* widget) {
        // The click goes to the middle of the button on the screen, so the window must be in
        // front. The wait lets the event arrive before the tools are read.
        const QPoint centre = widget->mapToGlobal(widget->rect().center());
        ASSERT_TRUE(clickXPointer(centre.x(), centre.y()));
        QTest::qWait(150);
    };
    // The first click starts the wall for one use, a second makes it stay.
    click(wall);
    EXPECT_EQ(window->getPlanController()->getCurrent2DTool(), E2DT_CreateWallOnce);
    EXPECT_TRUE(wall->isOneUse());
    click(wall);
    EXPECT_EQ(window->getPlanController()->getCurrent2DTool(), E2DT_CreateWall);
    EXPECT_TRUE(wall->isActive());
    EXPECT_FALSE(wall->isOneUse());
    EXPECT_FALSE(select->isActive());
    // Tag 1 is the wall's and counts the tool just chosen. Tag 13, which ToolTagMaps gives for
    // tool 3, must count none.
    EXPECT_EQ(window->getActiveToolCountWithSameTag(1), 1);
    EXPECT_EQ(window->getActiveToolCountWithSameTag(13), 0);
    click(select);
    // One click on Select resets the tool in both views, which is what lets its button be marked.
    EXPECT_EQ(window->getPlanController()->getCurrent2DTool(), E2DT_Selection);
    EXPECT_EQ(window->get3DController()->getCurrent3DTool(), E3DT_Selection);
    EXPECT_TRUE(select->isActive());
    EXPECT_FALSE(wall->isActive());
    // The 3D view alone walking leaves Select unmarked.
    auto* walk = dynamic_cast<IToolbarButtonBase*>(item(*window, Walk)->view());
    // Walk changes the 3D tool only. The plan stays on its selection tool, so the two views no
    // longer agree and Select loses its mark.
    click(walk);
    EXPECT_EQ(window->get3DController()->getCurrent3DTool(), E3DT_Walk);
    EXPECT_TRUE(walk->isActive());
    EXPECT_FALSE(select->isActive());
}

TEST_F(ToolbarTest, ViewPopUpRunsTheViewMenusActions) {
    IMainWindow* window = openWindow(3);
    auto* view = dynamic_cast<IToolbarPopUpButton*>(item(*window, V)->view());
    ASSERT_NE(view, nullptr);
    QMenu* menu = view->popUpMenu();
    // The signal is emitted by hand to bring the entries up to date without opening the menu,
    // which would need a user to close it.
    Q_EMIT menu->aboutToShow();
    QAction* library = nullptr;
    // The entry is found by its object name because its text changes between Hide and Show.
    for (QAction* entry : menu->actions())
        if (entry->objectName() == "showOrHideLibrary")
            library = entry;
    ASSERT_NE(library, nullptr);
    ASSERT_TRUE(window->libraryVisible());
    EXPECT_EQ(library->text(), "Hide Library");
    library->trigger();
    EXPECT_FALSE(window->libraryVisible());
    // The same action object is read again: its text is checked after the menu has been told once
    // more that it is about to show.
    Q_EMIT menu->aboutToShow();
    EXPECT_EQ(library->text(), "Show Library");
}

TEST_F(ToolbarTest, PopUpMenusFollowTheirTables) {
    // Kind 3 opens a submenu up to kind 4; kind 2 is a separator; kind 1 is hidden.
    const IToolbarButtonPopUpInfo table[] = {
        {5, "", "Face", "", "", 0},     {0, "", "First", "", "a", 0},  {3, "", "More", "", "b", 0},
        {0, "", "Inner1", "", "c", 0},  {0, "", "Inner2", "", "d", 0}, {4, "", "", "", "", 0},
        {2, "", "", "", "", 0},         {1, "", "Hidden", "", "e", 0}, {0, "", "Vimeo", "", "toVimeo", 0},
    };
    QMenu* menu = IToolbarPopUpButton::createMenu(table, 1, int(std::size(table)), nullptr);
    const QList<QAction*> entries = menu->actions();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0]->objectName(), "a");
    ASSERT_NE(entries[1]->menu(), nullptr);
    EXPECT_EQ(entries[1]->menu()->actions().size(), 2);
    EXPECT_EQ(entries[1]->menu()->actions()[1]->objectName(), "d");
    EXPECT_TRUE(entries[2]->isSeparator());
    EXPECT_EQ(entries[3]->objectName(), "e");
    EXPECT_FALSE(entries[3]->isVisible());
    // The menu was made without a parent, so the test has to delete it.
    delete menu;
    // A table of one entry gives no button.
    EXPECT_EQ(IToolbarPopUpButton::create(table, 1, nullptr), nullptr);
    // A null table gives no button either, even with a count of 5.
    EXPECT_EQ(IToolbarPopUpButton::create(nullptr, 5, nullptr), nullptr);

    // Share offers neither Facebook nor Vimeo.
    std::unique_ptr<IToolbarPopUpButton> share(IToolbarPopUpItem::createSharePopUpButton(nullptr));
    QStringList names;
    // Separators have no name to compare, so a dash stands for each; this way their place in the
    // order is checked too.
    for (QAction* entry : share->popUpMenu()->actions())
        names << (entry->isSeparator() ? QStringLiteral("-") : entry->objectName());
    EXPECT_EQ(names, (QStringList{"toTwitter", "toFile", "-", "sendDocViaService"}));
    EXPECT_EQ(share->size(), QSize(47, 27));

    // The menu form of Import: its face with a submenu of the others.
    std::unique_ptr<IToolbarPopUpButton> import(IToolbarPopUpItem::createImportPopUpButton(nullptr));
    // The form is made without a parent and is owned by the test. The button's face becomes the
    // text of the form and is not repeated among the entries of its submenu.
    std::unique_ptr<QAction> form(import->menuRepresentationItem(nullptr));
    ASSERT_TRUE(form && form->menu());
    EXPECT_EQ(form->text(), "Import");
    ASSERT_EQ(form->menu()->actions().size(), 2);
    EXPECT_EQ(form->menu()->actions()[0]->objectName(), "libShowWarehouse3D");
    EXPECT_EQ(form->menu()->actions()[1]->objectName(), "import3DObject");
}

TEST_F(ToolbarTest, MenuFormOfAnItemCarriesItsPaletteLabel) {
    IMainWindow* window = openWindow(3);
    std::unique_ptr<QAction> form(item(*window, I)->menuFormRepresentation(nullptr));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->text(), item(*window, I)->paletteLabel());
    // Of the import items, only the import from a file is reached: no model browser site is set.
    QMenu* menu = dynamic_cast<IToolbarPopUpButton*>(item(*window, I)->view())->popUpMenu();
    // The enabled state is read after this signal, as it is for the texts of the View pop-up.
    Q_EMIT menu->aboutToShow();
    for (QAction* entry : menu->actions())
        EXPECT_EQ(entry->isEnabled(), entry->objectName() == "import3DObject") << entry->objectName().toStdString();
    // A space is no control: it has no menu form.
    EXPECT_EQ(std::unique_ptr<QAction>(item(*window, S)->menuFormRepresentation(nullptr)), nullptr);
}

// Modes 3 and 5 share tag 2, so the selected segment alone cannot tell them apart; the picture on
// it does. A number outside 1 to 5 gives -1, which selects nothing.
TEST_F(ToolbarTest, ViewModeSwitchFollowsTheWindow) {
    const std::pair<int, int> cases[] = {{1, 3}, {2, 1}, {3, 2}, {4, 0}, {5, 2}, {0, -1}, {6, -1}};
    for (const auto& [mode, tag] : cases)
        EXPECT_EQ(IWindowModeSegmentedControl::windowModeSegmentedControlTag(mode), tag) << mode;
    IMainWindow* window = openWindow(3);
    auto* control = dynamic_cast<IWindowModeSegmentedControl*>(item(*window, Mode)->view());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->width(), 169);
    EXPECT_EQ(control->selectedSegmentTag(), 2);
    EXPECT_EQ(control->imageNameOfSegment(2), "toolbarPlan3DView");
    window->setMainWindowViewMode(5, false);
    EXPECT_EQ(control->selectedSegmentTag(), 2);
    EXPECT_EQ(control->imageNameOfSegment(2), "toolbarElevation3DView");
    window->setMainWindowViewMode(1, false);
    EXPECT_EQ(control->selectedSegmentTag(), 3);
    // Clicking the plan segment switches the window.
    control->clickSegment(0);
    // Segments are clicked by position, which is not the tag: position 0 leads to mode 2, whose
    // tag is 1.
    QTest::qWait(400);
    EXPECT_EQ(window->mainWindowViewMode(), 2);
    // With no segment selected a click sends nothing.
    control->setSelectedSegment(-1);
    EXPECT_FALSE(control->sendAction());
    EXPECT_EQ(window->mainWindowViewMode(), 2);
}

TEST_F(ToolbarTest, QualitySwitchFollowsTheProjectsPictures) {
    IMainWindow* window = openWindow(2);
    auto* control = dynamic_cast<ISegmentedControl*>(item(*window, Q2)->view());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->selectedSegmentTag(), 0);
    // The segment number ends up in the project as its representation setting, so the switch and
    // the project are checked together.
    control->clickSegment(1);
    EXPECT_EQ(window->getProject()->getUseAutoRepresentations(), 1);
    EXPECT_EQ(control->selectedSegmentTag(), 1);
    // The menu's item and the switch agree.
    window->performAction("set2DRepresentationsAsVector", window->menuAction("set2DRepresentationsAsVector"));
    window->adjustToolbarItemsVisibility();
    // The control is fetched again because the strip has just been adjusted, and the earlier
    // pointer need not be the one shown now.
    control = dynamic_cast<ISegmentedControl*>(item(*window, Q2)->view());
    EXPECT_EQ(control->selectedSegmentTag(), 0);
    // The menu form lists both choices, the selected one checked.
    std::unique_ptr<QAction> form(control->menuRepresentationItem(nullptr));
    ASSERT_TRUE(form && form->menu());
    ASSERT_EQ(form->menu()->actions().size(), 2);
    EXPECT_TRUE(form->menu()->actions()[0]->isChecked());
    EXPECT_EQ(form->menu()->actions()[1]->objectName(), "quality2DRaster");
}

TEST_F(ToolbarTest, SideSwitchTakesTheRoofPicturesOnlyForRoofSides) {
    IMainWindow* window = openWindow(4);
    auto* control = dynamic_cast<IElevationSideSegmentedControl*>(item(*window, Side)->view());
    ASSERT_NE(control, nullptr);
    // The argument decides the pictures and the label: 37 and 12 take the roof's, 9 the wall's.
    // Since 12 follows 37 the pictures are already the roof's and must stay, while 9 must bring
    // back both the wall's picture and its label.
    control->changeElevationSideImage(37);
    EXPECT_EQ(control->imageNameOfSegment(0), "toolbarRoofInnerSide");
    EXPECT_EQ(control->imageNameOfSegment(1), "toolbarRoofOuterSide");
    EXPECT_EQ(item(*window, Side)->label(), "Roof Side");
    std::unique_ptr<QAction> form(control->menuRepresentationItem(nullptr));
    ASSERT_TRUE(form && form->menu());
    // The menu form must carry the same pictures as the segments. They are read by name from a
    // property, which avoids comparing icons.
    EXPECT_EQ(form->menu()->actions()[0]->property("imageName").toString(), "toolbarRoofInnerSide");
    EXPECT_EQ(form->menu()->actions()[1]->property("imageName").toString(), "toolbarRoofOuterSide");
    control->changeElevationSideImage(12);
    EXPECT_EQ(control->imageNameOfSegment(0), "toolbarRoofInnerSide");
    control->changeElevationSideImage(9);
    EXPECT_EQ(control->imageNameOfSegment(0), "toolbarWallSideRight");
    EXPECT_EQ(item(*window, Side)->label(), "Wall Side");
    // Changing the side is separate from changing the pictures: it moves the selection to the
    // segment with that tag.
    control->changeElevationSide(0);
    EXPECT_EQ(control->selectedSegmentTag(), 0);
}

} // namespace
} // namespace quillotest
