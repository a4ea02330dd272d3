// Choosing tools from the toolbar: the two-action buttons, the command buttons' switches, the
// popover buttons over whole tables, and the way back from a view's tool to its button.
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/E2DTool.h"
#include "Tests/Shell/ToolbarFixture.h"
#include "Tests/Support/XPointer.h"
#include "UI/Qt/Toolbar/I2DToolbarItem.h"
#include "UI/Qt/Toolbar/I3DToolbarItem.h"
#include "UI/Qt/Toolbar/ICommonToolbarItem.h"
#include "UI/Qt/Toolbar/IPopoverView.h"
#include "UI/Qt/Toolbar/IPopoverViewButton.h"
#include "UI/Qt/Toolbar/IToolbarButton.h"
#include "UI/Qt/Toolbar/IToolbarButtonWithTwoActions.h"
#include "UI/Qt/Toolbar/IToolbarCustomizationPalette.h"
#include "UI/Qt/Toolbar/IViewDependedToolbarButtonWithPopover.h"

#include <QMenu>
#include <QPainter>

#include <set>

namespace quillotest {
namespace {

using namespace quillo;
using namespace zelkcore;

// Checks how a toolbar button's state, the action it sends and the view's current tool stay in
// step. The first tests need no document: they click a recording button, draw into an image and
// walk the tool tables value by value. The switches are driven by posted notifications, whose
// sender decides which window's button listens. The popover tests use a real window and the X
// pointer, so each step waits for events to come back before the plan's tool is read. Their steps
// build on one another: a click's result depends on the state left by the one before.
constexpr int kOff = IToolbarButtonBase::kOff;
constexpr int kOn = IToolbarButtonBase::kOn;
constexpr int kMixed = IToolbarButtonBase::kMixed;

// A two-action button that records what it sends instead of handing it to a window.
class RecordingButton : public IToolbarButtonWithTwoActions {
public:
    using IToolbarButtonWithTwoActions::IToolbarButtonWithTwoActions;
    // Grows over the button's whole life in the order of sending, so one comparison checks the
    // number, order and content of all clicks so far.
    std::vector<std::pair<std::string, int>> sent;

protected:
    // Replaces the sending only; the click handling and the state changes under test stay those of
    // the base class.
    void sendToolAction(const char* action, int tool) override { sent.emplace_back(action, tool); }
};

TEST(ToolbarButtons, ClicksCycleByTheActionsTheRowHas) {
    // In these rows the tag comes first, then the one-use action with its tool value, then the
    // staying action with its own. Zero is a real tag and a real tool value, as the next row
    // shows, so an action the row lacks carries -1.
    const IToolbarDoubleActionButtonInfo both{1, "t2d_StraightWall", "Straight Wall", "toolbarStraightWall", "", "once", 2,
                                              "stay", 1};
    const IToolbarDoubleActionButtonInfo stayingOnly{0, "txd_Selection", "Selection", "toolbarSelection", "", "", -1,
                                                     "stay", 0};
    const IToolbarDoubleActionButtonInfo oneUseOnly{10, "t2d_MovieTrack", "Movie Track", "toolbarMovie", "", "once", 40,
                                                    "", -1};
    struct Case {
        const IToolbarDoubleActionButtonInfo* row;
        std::vector<int> states;
        std::vector<std::pair<std::string, int>> sent;
        bool badge;
    };
    // Each case lists the state after each of three clicks and what was sent. With both actions
    // the first click gives kMixed and sends tool 2, the second gives kOn and sends tool 1, and
    // the third starts over. With a single action every click sends it again and the state stays
    // put.
    const Case cases[] = {
        {&both, {kMixed, kOn, kMixed}, {{"once", 2}, {"stay", 1}, {"once", 2}}, true},
        {&stayingOnly, {kOn, kOn, kOn}, {{"stay", 0}, {"stay", 0}, {"stay", 0}}, false},
        {&oneUseOnly, {kMixed, kMixed, kMixed}, {{"once", 40}, {"once", 40}, {"once", 40}}, true},
    };
    for (const Case& c : cases) {
        RecordingButton button(*c.row, nullptr);
        button.show();
        std::vector<int> states;
        // One button takes all three clicks, because the state left by a click decides what the
        // next one sends.
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
            states.push_back(button.state());
            EXPECT_EQ(button.shownState(), button.state()) << c.row->uid;
        }
        EXPECT_EQ(states, c.states) << c.row->uid;
        EXPECT_EQ(button.sent, c.sent) << c.row->uid;
        // Read after the third click, when the row with both actions is back at kMixed. The row
        // that has only a staying action shows no badge.
        EXPECT_EQ(button.drawBadgeImage(), c.badge) << c.row->uid;
        EXPECT_EQ(button.size(), QSize(47, 27));
        // Disabled, the button neither sends nor changes.
        button.setEnabled(false);
        // The state must still be the one from the third click and the record must still hold
        // three entries, so the disabled click left no trace in either.
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(button.state(), c.states.back()) << c.row->uid;
        EXPECT_EQ(button.sent.size(), 3u) << c.row->uid;
    }
    // The view's report confirms the button or turns it off.
    RecordingButton button(both, nullptr);
    // The tag is matched first and the second argument then picks the state: tag 1 with true gives
    // kOn, with false kMixed. Tag -1 belongs to another tool, so the button goes to kOff although
    // the flag is true.
    button.activateToolByTag(1, true, false);
    EXPECT_EQ(button.state(), kOn);
    button.activateToolByTag(1, false, false);
    EXPECT_EQ(button.state(), kMixed);
    button.activateToolByTag(-1, true, false);
    EXPECT_EQ(button.state(), kOff);
    RecordingButton selection(stayingOnly, nullptr);
    // For a row with a one-use action the same false would give kMixed; here there is no such
    // state to fall back to.
    selection.activateToolByTag(0, false, false);
    EXPECT_EQ(selection.state(), kOn) << "a row without a one-use action is always on";
}

TEST(ToolbarButtons, ADisabledButtonDrawsItsImageAndBadgeAtHalfOpacity) {
    // The 8 by 8 image centred in 20 by 20 covers pixels 6 to 13 both ways. The badge is 4 wide
    // and starts 2 inside the right edge, so it covers columns 12 to 15 and rows 1 to 4, clear of
    // the image.
    QPixmap image(8, 8), badge(4, 4);
    image.fill(Qt::black);
    badge.fill(Qt::blue);
    for (const bool enabled : {true, false}) {
        QImage canvas(20, 20, QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        // The canvas is white and the image black, so opacity can be read straight from one colour
        // channel.
        IToolbarButtonBase::drawImage(painter, QRect(0, 0, 20, 20), image, badge, enabled);
        // Drawing is ended before any pixel is read, so the canvas holds the finished picture.
        painter.end();
        // The image sits centred; the badge's left edge is half its width inside the image's right
        // edge, one point below the top.
        const int grey = qRed(canvas.pixel(7, 10));
        // Black at half opacity over white gives 127.5, which no whole channel value can hold; the
        // tolerance of 1 accepts rounding either way.
        EXPECT_NEAR(grey, enabled ? 0 : 127.5, 1) << enabled;
        const QRgb badged = canvas.pixel(13, 2);
        // Blue over white keeps the blue channel full at any opacity, so only the red channel
        // tells how strongly the badge was drawn.
        EXPECT_EQ(qBlue(badged), 255);
        EXPECT_NEAR(qRed(badged), enabled ? 0 : 127.5, 1) << enabled;
        // These two pixels lie just outside: row 0 is above the badge and column 5 is left of the
        // image. They catch a picture shifted or scaled by a single pixel.
        EXPECT_EQ(canvas.pixel(13, 0), qRgb(255, 255, 255));
        EXPECT_EQ(canvas.pixel(5, 10), qRgb(255, 255, 255));
    }
}

TEST_F(ToolbarTest, SwitchesTakeOnlyZeroOrOneAndLightingFromAnyWindow) {
    IMainWindow* window = openWindow(1);
    IMainWindow* other = openWindow(1);
    std::unique_ptr<IToolbarButton> lighting(IToolbarButton::create3DQualityButton(window));
    std::unique_ptr<IToolbarButton> collisions(IToolbarButton::createConsiderCollisionsButton(window));
    // The value travels as text, as a string entry of the notification, and the sender is the
    // window the change is said to come from.
    const auto post = [](const char* name, const void* sender, const char* value) {
        CXEventCenter::postNotification(name, sender, {{"buttonState", value}});
    };
    post("Toolbar Lighting Button State Changed", other, "1");
    EXPECT_TRUE(lighting->isChecked()) << "lighting follows every window";
    // Sent while the switch is on, so a value wrongly taken for off would show at once.
    for (const char* ignored : {"2", "-1", "on"}) {
        post("Toolbar Lighting Button State Changed", window, ignored);
        EXPECT_TRUE(lighting->isChecked()) << ignored;
    }
    EXPECT_EQ(lighting->shownImageName(), "toolbarLightOn");
    post("Toolbar Lighting Button State Changed", window, "0");
    EXPECT_FALSE(lighting->isChecked());
    EXPECT_EQ(lighting->shownImageName(), "toolbarLightOff");
    // Each switch shows its own picture of each state, drawn by the project, in the menu form too.
    std::unique_ptr<IToolbarButton> furniture(IToolbarButton::createShowEVProductsInSliceButton(window));
    for (IToolbarButton* button : {lighting.get(), collisions.get(), furniture.get()}) {
        // Collects the picture names of both states; a set drops repeats, so a size of two proves
        // the names differ.
        std::set<std::string> names;
        for (const bool on : {false, true}) {
            button->setChecked(on);
            names.insert(button->shownImageName());
            const QImage shown = button->icon().pixmap(24, 24).toImage();
            EXPECT_FALSE(shown.isNull()) << button->shownImageName();
            // Created without a parent, so the pointer here has to delete it. Its picture is
            // compared pixel by pixel with the button's own in the same state.
            std::unique_ptr<QAction> item(button->menuRepresentationItem(nullptr));
            EXPECT_EQ(item->icon().pixmap(24, 24).toImage(), shown) << button->shownImageName();
        }
        EXPECT_EQ(names.size(), 2u) << button->objectName().toStdString();
    }
    lighting->setChecked(false);
    // The current state is read rather than assumed, and the opposite is posted, so that a button
    // that listened would visibly change. The first post comes from the other window and must do
    // nothing; the second comes from its own.
    const bool before = collisions->isChecked();
    post("Toolbar Collisions Button State Changed", other, before ? "0" : "1");
    EXPECT_EQ(collisions->isChecked(), before) << "collisions follow their own window only";
    post("Toolbar Collisions Button State Changed", window, before ? "0" : "1");
    EXPECT_EQ(collisions->isChecked(), !before);
    // Commands show no state.
    for (IToolbarButton* button : {IToolbarButton::createPrintButton(nullptr), IToolbarButton::createGroupButton(nullptr),
                                   IToolbarButton::createUngroupButton(nullptr),
                                   IToolbarButton::createAddToPrintQueueButton(nullptr)}) {
        // These commands are made without a window, and a click must still leave them unchecked.
        // The checks do not end the test on failure, so the delete below is reached for each
        // button.
        button->show();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(button->isChecked()) << button->objectName().toStdString();
        delete button;
    }
}

TEST(ToolTables, EveryToolValueFindsItsButtonOrNone) {
    // The range runs past both ends of the valid tools, so the values just outside are checked as
    // well.
    for (int tool = -1; tool <= 60; ++tool) {
        bool doubleAction = false;
        // Kind 4 is the plan. The flag is passed in as false and may be written by the call.
        const int tag = I2DToolbarItem::buttonTagFrom2DTool(tool, 4, doubleAction);
        const bool none = tool < 1 || tool > 40 || tool == 7 || tool == 36 || tool == 37;
        EXPECT_EQ(tag < 0, none) << tool;
        if (none) {
            // For a tool without a button the plan lookup still sets the flag to true; the
            // elevation lookup below leaves it as it was.
            EXPECT_TRUE(doubleAction) << tool;
        }
        // Both starting values are tried, since a flag left alone cannot be told from one
        // overwritten with the same value.
        for (const bool flag : {false, true}) {
            bool elevationFlag = flag;
            const int elevationTag = I2DToolbarItem::buttonTagFrom2DTool(tool, 7, elevationFlag);
            // Kind 7, the elevation, has buttons for tools 32 to 35 and 46 to 57. They come in odd
            // and even pairs: 33 gives false and 34 gives true.
            const bool shown = (tool >= 32 && tool <= 35) || (tool >= 46 && tool <= 57);
            EXPECT_EQ(elevationTag >= 0, shown) << tool;
            if (!shown)
                EXPECT_EQ(elevationFlag, flag) << "the flag stays for " << tool;
            else
                EXPECT_EQ(elevationFlag, tool % 2 == 0) << tool;
        }
        // Only three 3D tools have a button: 3, 4 and 5 map to tags 1, 2 and 3, and all other
        // values give -1.
        EXPECT_EQ(I3DToolbarItem::buttonTagFrom3DTool(tool), tool >= 3 && tool <= 5 ? tool - 2 : -1) << tool;
    }
    // Each table's popover has one entry a row, tagged as the row.
    const std::pair<const char*, const std::vector<IToolbarDoubleActionButtonInfo>*> layouts[] = {
        {"ToolbarConstructTools", &I2DToolbarItem::planConstructTools()},
        {"ToolbarAuxTools", &I2DToolbarItem::planAuxTools()},
        {"ToolbarElevationConstructTools", &I2DToolbarItem::elevationConstructTools()},
        {"ToolbarElevationAuxTools", &I2DToolbarItem::elevationAuxTools()},
        {"ToolbarCommonZoomTools", &ICommonToolbarItem::zoomTools()},
    };
    for (const auto& [name, table] : layouts) {
        // The button is built from a plain pointer and a row count, so the count has to match the
        // table the pointer leads into.
        std::unique_ptr<IViewDependedToolbarButtonWithPopover> button(
            IViewDependedToolbarButtonWithPopover::create(name, table->data(), int(table->size()), nullptr));
        ASSERT_TRUE(button) << name;
        // Stops the test on a mismatch, because the loop below would otherwise pass over missing
        // entries unnoticed.
        ASSERT_EQ(button->popover()->entries().size(), table->size()) << name;
        for (IPopoverViewButton* entry : button->popover()->entries()) {
            ASSERT_TRUE(entry->row()) << name;
            EXPECT_EQ(entry->row()->tag, entry->tag()) << name;
            EXPECT_EQ(entry->parentWidget(), button->popover()) << "entries are the popover's direct children";
        }
        // Before any tool is reported, a new button stands on the first row of its table.
        EXPECT_EQ(button->tag(), table->front().tag) << name;
    }
    // One row, or a layout that does not exist, gives no button.
    const auto& aux = I2DToolbarItem::planAuxTools();
    EXPECT_EQ(IViewDependedToolbarButtonWithPopover::create("ToolbarAuxTools", aux.data(), 1, nullptr), nullptr);
    EXPECT_EQ(IViewDependedToolbarButtonWithPopover::create("NoSuchLayout", aux.data(), int(aux.size()), nullptr), nullptr);
}

TEST(ToolTables, MenuFormOfAPopoverButtonListsEveryRow) {
    const auto& aux = I2DToolbarItem::planAuxTools();
    std::unique_ptr<IViewDependedToolbarButtonWithPopover> button(
        IViewDependedToolbarButtonWithPopover::create("ToolbarAuxTools", aux.data(), int(aux.size()), nullptr));
    // Tag 4 is the second row of this table, so the menu must later show entry 1 as the checked
    // one.
    button->activateToolByTag(4, true, true);
    QObject owner;
    QAction* item = button->menuRepresentationItem(&owner);
    ASSERT_TRUE(item && item->menu());
    const QList<QAction*> entries = item->menu()->actions();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[3]->objectName(), "toolMovieTrack2D") << "a row without a staying action offers its one-use action";
    EXPECT_TRUE(entries[1]->isChecked());
    EXPECT_FALSE(entries[0]->isChecked());
    // Choosing from the menu form makes that row the button's.
    entries[2]->trigger();
    EXPECT_EQ(button->tag(), 6);
    EXPECT_EQ(button->state(), kOn);
}

// The popover button in a document window, driven by the pointer through the X server.
class ToolPopoverTest : public ToolbarTest {
protected:
    // Gives null when the toolbar has no such item or its view is of another type, so callers
    // assert the result before using it.
    IViewDependedToolbarButtonWithPopover* construct(IMainWindow& window) {
        IToolbarItem* entry = item(window, "Construct 2D Tools Item");
        return entry ? dynamic_cast<IViewDependedToolbarButtonWithPopover*>(entry->view()) : nullptr;
    }
    // The X pointer works in screen coordinates. The point holds only for the widget's present
    // place, so it is taken when needed and not kept across a layout change.
    static QPoint centreOf(const QWidget& widget) { return widget.mapToGlobal(widget.rect().center()); }
    static int planTool(IMainWindow& window) { return int(window.getPlanController()->getCurrent2DTool()); }
    // A failed assertion here returns from this helper only, and the test goes on. The wait runs
    // the event loop, so the press and release can arrive and the tool change can take effect
    // before the caller looks.
    static void click(const QPoint& at) {
        ASSERT_TRUE(clickXPointer(at.x(), at.y()));
        QTest::qWait(150);
    }
    // Searches by tag rather than by position, so the tests do not depend on the order of the
    // rows. The result is null if no entry has the tag.
    static IPopoverViewButton* entry(IViewDependedToolbarButtonWithPopover& button, int tag) {
        for (IPopoverViewButton* found : button.popover()->entries())
            if (found->tag() == tag)
                return found;
        return nullptr;
    }
};

TEST_F(ToolPopoverTest, ClicksHoldsAndDragsChooseThePlansTools) {
    IMainWindow* window = openWindow(2);
    window->activateWindow();
    QApplication::processEvents();
    IViewDependedToolbarButtonWithPopover* button = construct(*window);
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(button->tag(), 13) << "the construct button shows Room";
    // This point is in the button's image part, where a click chooses a tool; x = 40, used further
    // down, is in the arrow zone.
    const QPoint image = button->mapToGlobal(QPoint(15, 13));
    click(image);
    EXPECT_EQ(planTool(*window), 4) << "a click starts the one-use room tool";
    EXPECT_EQ(button->state(), kMixed);
    EXPECT_TRUE(button->drawBadgeImage());
    click(image);
    EXPECT_EQ(planTool(*window), 3) << "a second click the staying one";
    EXPECT_EQ(button->state(), kOn);
    EXPECT_FALSE(button->isPopoverShown());

    // A short press is a click; it opens nothing.
    ASSERT_TRUE(pressXPointer(image.x(), image.y()));
    QTest::qWait(100);
    ASSERT_TRUE(releaseXPointer());
    QTest::qWait(150);
    EXPECT_FALSE(button->isPopoverShown());
    EXPECT_EQ(planTool(*window), 4);

    // Held over 0.3 s it opens the popover; the release over Straight Wall starts that tool.
    ASSERT_TRUE(pressXPointer(image.x(), image.y()));
    QTest::qWait(200);
    EXPECT_FALSE(button->isPopoverShown());
    QTest::qWait(250);
    ASSERT_TRUE(button->isPopoverShown());
    IPopoverViewButton* wall = entry(*button, 1);
    ASSERT_TRUE(wall);
    EXPECT_EQ(entry(*button, 13)->state(), kMixed) << "the entry of the shown tool shows its state";
    const QPoint target = centreOf(*wall);
    // The move is made with the button held. The wait after it lets the popover follow the pointer
    // before the release arrives.
    ASSERT_TRUE(moveXPointer(image.x(), image.y(), target.x(), target.y(), 8));
    QTest::qWait(100);
    ASSERT_TRUE(releaseXPointer());
    QTest::qWait(200);
    // Straight Wall was not the running tool, so its entry starts with the one-use tool, 2, and
    // not the staying one, 1.
    EXPECT_EQ(planTool(*window), 2);
    EXPECT_EQ(button->tag(), 1) << "the button shows Straight Wall";
    EXPECT_EQ(button->state(), kMixed);
    EXPECT_FALSE(button->isPopoverShown()) << "the tool change closes the popover";

    // The arrow zone opens it at once; a release on the button keeps it; an outside click closes it.
    const QPoint arrow = button->mapToGlobal(QPoint(40, 13));
    // Checked after 60 ms, far below the hold limit, so it is the place of the press and not its
    // length that opens the popover.
    ASSERT_TRUE(pressXPointer(arrow.x(), arrow.y()));
    QTest::qWait(60);
    EXPECT_TRUE(button->isPopoverShown());
    ASSERT_TRUE(releaseXPointer());
    QTest::qWait(100);
    EXPECT_TRUE(button->isPopoverShown());
    // Its entry in the one-use state sends the staying action.
    click(centreOf(*entry(*button, 1)));
    EXPECT_EQ(planTool(*window), 1);
    EXPECT_EQ(button->state(), kOn);
    EXPECT_FALSE(button->isPopoverShown());
    // No wait in between: the popover must open and stay open even when press and release come
    // right after each other.
    ASSERT_TRUE(pressXPointer(arrow.x(), arrow.y()));
    ASSERT_TRUE(releaseXPointer());
    QTest::qWait(100);
    ASSERT_TRUE(button->isPopoverShown());
    // The point is near the window's lower left corner, inside the frame but clear of the popover
    // and the button.
    const QRect frame = window->frameGeometry();
    click(QPoint(frame.left() + 20, frame.bottom() - 40));
    EXPECT_FALSE(button->isPopoverShown());
    EXPECT_EQ(planTool(*window), 1) << "the outside click chose nothing";
}

TEST_F(ToolPopoverTest, ASeparateButtonShowsItsToolAndAHiddenToolbarLetsThePopoverAdoptEveryTool) {
    IMainWindow* window = openWindow(2);
    // The toolbar is cut down to the two items under test. The change takes effect with finish(),
    // so the buttons are looked up only afterwards.
    window->toolbar()->runCustomizationPalette();
    window->toolbar()->customizationPalette()->setShownIdentifiers(
        {"Construct 2D Tools Item", "Separated 2D Straight Wall Tool Item"});
    window->toolbar()->customizationPalette()->finish();
    QApplication::processEvents();
    IViewDependedToolbarButtonWithPopover* button = construct(*window);
    ASSERT_TRUE(button);
    auto* wall = dynamic_cast<IToolbarButtonBase*>(item(*window, "Separated 2D Straight Wall Tool Item")->view());
    ASSERT_TRUE(wall);
    window->activateWindow();
    QApplication::processEvents();
    // The popover's table has this tool too. The separate button takes precedence, so the popover
    // button goes off and keeps tag 13.
    click(centreOf(*wall));
    EXPECT_EQ(planTool(*window), 2);
    EXPECT_EQ(wall->state(), kMixed);
    EXPECT_EQ(button->state(), kOff) << "the separate button shows the tool";
    EXPECT_EQ(button->tag(), 13) << "and the popover button keeps its row";
    // A tool only the popover offers becomes its row.
    window->getPlanController()->setCurrent2DTool(E2DTool(10), true);
    QApplication::processEvents();
    EXPECT_EQ(button->tag(), 16);
    EXPECT_EQ(button->state(), kOn);
    // With the toolbar hidden nothing counts: the button adopts whatever its table holds.
    window->toolbar()->setShown(false);
    // With the toolbar shown, tag 1 would go to the separate button, as it did above; now the
    // popover button takes it.
    button->activateToolByTag(1, false, false);
    EXPECT_EQ(button->tag(), 1);
    EXPECT_EQ(button->state(), kMixed);
    // No row has tag 99. The button turns off but keeps row 1, so it still has a tool to show.
    button->activateToolByTag(99, true, false);
    EXPECT_EQ(button->state(), kOff);
    EXPECT_EQ(button->tag(), 1);
}

} // namespace
} // namespace quillotest
