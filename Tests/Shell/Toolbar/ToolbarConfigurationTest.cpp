// The toolbar configuration every window shares: its table of view kinds, its stored form, and
// how a change in one window reaches the others and the settings.
#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Tests/Shell/ToolbarFixture.h"
#include "UI/Qt/Toolbar/IToolbarConfiguration.h"
#include "UI/Qt/Toolbar/IToolbarCustomizationPalette.h"
#include "UI/Qt/Toolbar/IToolbarDelegate.h"
#include "UI/Qt/Toolbar/IToolbarItemIdentifiers.h"

#include <QMenu>

#include <algorithm>

namespace quillotest {
namespace {

using namespace quillo;
using zelkcore::CXUserDefaults;

// Checks that the shared toolbar configuration survives being stored, read back and changed from
// several windows. stored() loads it from the settings anew at each call, so a test sees what was
// really saved and not a window's own copy; it is empty when the key holds no dictionary. Tests
// that begin with a given stored form save it first, then call restart() and only then open a
// window. Palette edits are shared at finish(), and events are processed before the other windows
// and the settings are read.
std::optional<IToolbarConfiguration> stored() {
    return IToolbarConfiguration::load(CXUserDefaults::shared(), IAppDelegate::kSharedToolbarKey);
}

TEST_F(ToolbarTest, ViewKindTableAndIdentifierLists) {
    const IAppDelegate::ToolbarContexts& table = m_app->sharedToolbarAssociatedContextsDictionary();
    // The numbers are view kinds: 4 for the plan, 7 for the elevation, 3 for the 3D view. A case
    // with no kinds is tied to none of them. The lists are compared with their order, so {4, 3}
    // and {3, 4} would not be equal.
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"Print Item", {}},
        {"Flexible Space Item", {}},
        {"Main Window Mode Item", {}},
        {"Group Item", {4, 3}},
        {"Ungroup Item", {4, 3}},
        {"Construct 2D Tools Item", {4, 7}},
        {"Separated 2D Text Annotation Tool", {4, 7}},
        {"Quality 2D Item", {4}},
        {"Separated 2D Movie Tool", {4}},
        {"Add Print Queue Item", {7}},
        {"Separated 2D Elevation Poly Niche Tool", {7}},
        {"Detect Collisions Item", {3}},
        {"Separated 3D Walk Tool Item", {3}},
        {"Space Item", {4, 7, 3}},
    };
    for (const auto& [identifier, kinds] : cases) {
        const auto found = table.find(identifier);
        // Stops here when the entry is missing, because the next line reads through the iterator.
        ASSERT_NE(found, table.end()) << identifier;
        EXPECT_EQ(found->second, kinds) << identifier;
    }
    // Every offered identifier has its entry, and nothing else has one.
    EXPECT_EQ(table.size(), toolbarAllowedItemIdentifiers().size());
    // Together with the equal sizes this shows that the two sets are the same: each offered
    // identifier is a key, and no keys are left over.
    for (const std::string& identifier : toolbarAllowedItemIdentifiers())
        EXPECT_EQ(table.count(identifier), 1u) << identifier;

    // Space and Flexible Space occur several times on purpose, so the default list can't be
    // treated as a set. Print is not in it, which a later test relies on when adding it.
    const std::vector<std::string> defaults = {
        "View Item", "Space Item", "Import Item", "Space Item", "Flexible Space Item", "Selection Tool Item",
        "Construct 2D Tools Item", "Aux 2D Tools Item", "Pan Tool Item", "Zoom Tools Item", "Space Item",
        "Quality 2D Item", "Space Item", "Change Elevation Side Item", "Show 2D Elevation Products In Slice Item",
        "Add Print Queue Item", "Flexible Space Item", "Separated 3D Fly Around Tool Item",
        "Separated 3D Look Around Tool Item", "Separated 3D Walk Tool Item", "Quality 3D Item",
        "Detect Collisions Item", "Flexible Space Item", "Share Item", "Space Item", "Main Window Mode Item"};
    EXPECT_EQ(toolbarDefaultItemIdentifiers(), defaults);
    const std::vector<std::string>& allowed = toolbarAllowedItemIdentifiers();
    // Must hold before the fixed positions below are read; the last of them, 51, is reached
    // through back().
    ASSERT_EQ(allowed.size(), 52u);
    EXPECT_EQ(allowed.front(), "View Item");
    EXPECT_EQ(allowed[10], "Separated 2D Room Tool Item");
    EXPECT_EQ(allowed[29], "Quality 2D Item");
    EXPECT_EQ(allowed[49], "Print Item");
    EXPECT_EQ(allowed.back(), "Flexible Space Item");
}

TEST_F(ToolbarTest, StoredConfigurationKeepsUnknownKeysAndRefusesMalformedIdentifiers) {
    IToolbarConfiguration configuration;
    // The second name is one the toolbar doesn't offer. At this level identifiers are plain
    // strings, so it is stored and read back like the first.
    configuration.setItemIdentifiers({"Print Item", "Future Item"});
    configuration.setDisplayMode(2);
    configuration.setShown(false);
    // This key goes in through the general setter. The integer type is spelled out here and in the
    // check below, so both sides hold the same kind of value.
    configuration.setValue("TB Size Mode", int64_t(1));
    // Saved under a key of its own, so the configuration the windows share is not touched.
    ASSERT_TRUE(configuration.save(CXUserDefaults::shared(), "probe"));
    std::optional<IToolbarConfiguration> back = IToolbarConfiguration::load(CXUserDefaults::shared(), "probe");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->itemIdentifiers(), (std::vector<std::string>{"Print Item", "Future Item"}));
    EXPECT_EQ(back->displayMode(), 2);
    EXPECT_EQ(back->isShown(), false);
    EXPECT_EQ(back->value("TB Size Mode"), CXUserDefaults::Value(int64_t(1)));

    // A value that is no list of strings reads as none.
    back->setValue(IToolbarConfiguration::kItemIdentifiersKey, std::string("View Item"));
    EXPECT_FALSE(back->itemIdentifiers());
    // A key that holds no dictionary is no configuration.
    CXUserDefaults::shared().setValue("notADictionary", std::string("x"));
    EXPECT_FALSE(IToolbarConfiguration::load(CXUserDefaults::shared(), "notADictionary"));
}

TEST_F(ToolbarTest, MalformedStoredIdentifiersGiveTheDefaultsAndStayStoredUntilCustomised) {
    IToolbarConfiguration bad;
    // Two faults at once: a single string where a list belongs, and a display mode of 7. Each must
    // fall back by itself without losing the other settings.
    bad.setValue(IToolbarConfiguration::kItemIdentifiersKey, std::string("View Item"));
    bad.setDisplayMode(7);
    ASSERT_TRUE(bad.save(CXUserDefaults::shared(), IAppDelegate::kSharedToolbarKey));
    // The application has to start with the bad form already in the settings, so the restart comes
    // after the save and before the window.
    restart();
    IMainWindow* window = openWindow(3);
    EXPECT_EQ(window->toolbar()->configuredItemIdentifiers(), toolbarDefaultItemIdentifiers());
    // An unknown display mode shows icon and label.
    EXPECT_EQ(window->toolbar()->displayMode(), IToolbarConfiguration::kDisplayModeIconAndLabel);
    // Opening the window used the defaults but wrote nothing back: the dictionary is still there
    // and its identifiers still can't be read.
    ASSERT_TRUE(stored());
    EXPECT_FALSE(stored()->itemIdentifiers());

    window->toolbar()->runCustomizationPalette();
    ASSERT_NE(window->toolbar()->customizationPalette(), nullptr);
    // Finishing without a single edit is enough to replace the malformed entry with the defaults.
    window->toolbar()->customizationPalette()->finish();
    QApplication::processEvents();
    ASSERT_TRUE(stored());
    EXPECT_EQ(stored()->itemIdentifiers(), toolbarDefaultItemIdentifiers());
}

TEST_F(ToolbarTest, UnknownIdentifiersMakeNoItemAndSurviveCustomisation) {
    IToolbarConfiguration newer;
    // The unknown name stands second, between known ones, so that a wrong count of places would
    // move the items after it.
    newer.setItemIdentifiers({"View Item", "Future Item", "Separated 3D Walk Tool Item", "Print Item"});
    ASSERT_TRUE(newer.save(CXUserDefaults::shared(), IAppDelegate::kSharedToolbarKey));
    restart();
    IMainWindow* window = openWindow(3);
    EXPECT_EQ(shown(*window), (std::vector<std::string>{"View Item", "Separated 3D Walk Tool Item", "Print Item"}));
    // The items after it keep their places through a switch of the views: the missing item takes
    // no place of its own.
    window->setMainWindowViewMode(2, false);
    EXPECT_EQ(shown(*window), (std::vector<std::string>{"View Item", "Print Item"}));
    window->setMainWindowViewMode(3, false);
    EXPECT_EQ(shown(*window), (std::vector<std::string>{"View Item", "Separated 3D Walk Tool Item", "Print Item"}));
    window->toolbar()->runCustomizationPalette();
    window->toolbar()->customizationPalette()->finish();
    QApplication::processEvents();
    ASSERT_TRUE(stored());
    // The palette writes the whole configured list, not just the items shown, so the unknown name
    // is back in its second place.
    EXPECT_EQ(stored()->itemIdentifiers(),
              (std::vector<std::string>{"View Item", "Future Item", "Separated 3D Walk Tool Item", "Print Item"}));
}

// A toolbar of another delegate: it never reaches the shared configuration's windows.
class PlainDelegate : public IToolbarDelegate {
public:
    // Allowed and default lists are the same single item, so this toolbar has nothing in common
    // with the shared defaults.
    std::vector<std::string> toolbarAllowedItemIdentifiers(const IMainWindowToolbar&) const override {
        return {"Print Item"};
    }
    std::vector<std::string> toolbarDefaultItemIdentifiers(const IMainWindowToolbar&) const override {
        return {"Print Item"};
    }
    // Makes a new item with a new view at each call and keeps no pointer to either. It does not
    // look at the identifier, since only one is ever allowed.
    IToolbarItem* toolbarItemForItemIdentifier(IMainWindowToolbar&, const std::string& identifier, bool) override {
        auto* made = new IToolbarItem(identifier);
        auto* view = new QWidget;
        view->resize(47, 27);
        made->setView(view);
        return made;
    }
};

TEST_F(ToolbarTest, WithoutSharedConfigurationDisplayAndVisibilityChangesAreIgnored) {
    // Holds only because no window has been opened yet; the next test shows that opening windows
    // leaves a stored configuration.
    ASSERT_FALSE(m_app->sharedToolbarDictionary());
    // Declared before the toolbar and so destroyed after it; the toolbar never holds a pointer to
    // a dead delegate.
    PlainDelegate delegate;
    IMainWindowToolbar toolbar("{probe}");
    toolbar.setDelegate(&delegate);
    toolbar.setDisplayMode(IToolbarConfiguration::kDisplayModeIconOnly);
    toolbar.setShown(false);
    // The toolbar itself does take the new mode. What doesn't happen is the creation of a shared
    // configuration from it, in memory or in the settings.
    EXPECT_EQ(toolbar.displayMode(), IToolbarConfiguration::kDisplayModeIconOnly);
    EXPECT_FALSE(m_app->sharedToolbarDictionary());
    EXPECT_FALSE(stored());
}

TEST_F(ToolbarTest, DisplayModeAndVisibilityFollowInEveryWindow) {
    IMainWindow* first = openWindow(3);
    IMainWindow* second = openWindow(3);
    ASSERT_TRUE(stored());
    // The toolbar's menu offers icon and label and icon only; label only is refused.
    QMenu* menu = first->toolbar()->createDisplayMenu(first);
    QStringList names;
    for (QAction* action : menu->actions())
        names << action->objectName();
    // The order matters beyond this check, as the steps below trigger actions by position: 1 is
    // icon only and 4 hides the toolbar.
    EXPECT_EQ(names, (QStringList{"displayMode1", "displayMode2", "", "runToolbarCustomizationPalette", "hideToolbar"}));
    EXPECT_FALSE(IMainWindowToolbar::allowsDisplayMode(IToolbarConfiguration::kDisplayModeLabelOnly));
    EXPECT_TRUE(IMainWindowToolbar::allowsDisplayMode(IToolbarConfiguration::kDisplayModeIconOnly));
    EXPECT_FALSE(IMainWindowToolbar::allowsSizeMode(2));
    EXPECT_TRUE(IMainWindowToolbar::allowsSizeMode(1));

    // No events are processed before the checks, so the other window and the settings must have
    // followed by the time trigger() returns.
    menu->actions()[1]->trigger();
    EXPECT_EQ(second->toolbar()->displayMode(), IToolbarConfiguration::kDisplayModeIconOnly);
    EXPECT_FALSE(item(*second, "View Item")->isLabelShown());
    EXPECT_EQ(stored()->displayMode(), IToolbarConfiguration::kDisplayModeIconOnly);
    // The refused mode must leave everything as it was, so the other window stays at icon only.
    first->toolbar()->setDisplayMode(IToolbarConfiguration::kDisplayModeLabelOnly);
    EXPECT_EQ(second->toolbar()->displayMode(), IToolbarConfiguration::kDisplayModeIconOnly);

    // Hiding in one window hides every toolbar; the View menu's item shows it again.
    menu->actions()[4]->trigger();
    EXPECT_FALSE(first->toolbar()->isShown());
    EXPECT_FALSE(second->toolbar()->isShown());
    EXPECT_EQ(stored()->isShown(), false);
    // Sent from the second window although the first did the hiding, which shows that the change
    // travels both ways.
    second->performAction("toggleToolbarShown", nullptr);
    EXPECT_TRUE(first->toolbar()->isShown());
    EXPECT_EQ(stored()->isShown(), true);
    // Items left out while hidden come back for the views shown.
    first->setMainWindowViewMode(2, false);
    EXPECT_EQ(item(*first, "Separated 3D Walk Tool Item"), nullptr);
    delete menu;
}

TEST_F(ToolbarTest, CustomisingOneWindowReachesTheOtherAndARestart) {
    IMainWindow* first = openWindow(3);
    IMainWindow* second = openWindow(3);
    first->toolbar()->runCustomizationPalette();
    IToolbarCustomizationPalette* palette = first->toolbar()->customizationPalette();
    ASSERT_NE(palette, nullptr);
    // A second palette does not open while one runs, in either window, and nothing is copied.
    second->toolbar()->runCustomizationPalette();
    EXPECT_EQ(second->toolbar()->customizationPalette(), nullptr);
    EXPECT_TRUE(m_app->isCustomizationPaletteRunning());
    // While the palette runs, a mode change stays in the window that made it: neither the first
    // window nor the settings follow.
    second->toolbar()->setDisplayMode(IToolbarConfiguration::kDisplayModeIconOnly);
    EXPECT_EQ(first->toolbar()->displayMode(), IToolbarConfiguration::kDisplayModeIconAndLabel);
    EXPECT_NE(stored()->displayMode(), IToolbarConfiguration::kDisplayModeIconOnly);
    // Put back by hand, as nothing was copied and the two windows would otherwise stay different.
    second->toolbar()->setDisplayMode(IToolbarConfiguration::kDisplayModeIconAndLabel);

    // Print moves to the front.
    palette->addIdentifier("Print Item", 0);
    std::vector<std::string> expected = toolbarDefaultItemIdentifiers();
    expected.insert(expected.begin(), "Print Item");
    EXPECT_EQ(palette->shownIdentifiers(), expected);
    palette->finish();
    QApplication::processEvents();
    EXPECT_FALSE(m_app->isCustomizationPaletteRunning());
    // Both lists are checked: the configured one holds every identifier, while the shown one
    // leaves out items not meant for the present views.
    EXPECT_EQ(second->toolbar()->configuredItemIdentifiers(), expected);
    EXPECT_EQ(shown(*second).front(), "Print Item");
    EXPECT_EQ(stored()->itemIdentifiers(), expected);

    restart();
    // A new window is opened after the restart, so its order can come only from the settings.
    IMainWindow* again = openWindow(3);
    EXPECT_EQ(shown(*again).front(), "Print Item");
    EXPECT_EQ(again->toolbar()->configuredItemIdentifiers(), expected);
}

TEST_F(ToolbarTest, UseDefaultSetRestoresTheDefaults) {
    IMainWindow* window = openWindow(3);
    window->toolbar()->runCustomizationPalette();
    IToolbarCustomizationPalette* palette = window->toolbar()->customizationPalette();
    palette->setShownIdentifiers({"Print Item"});
    // Removing the last item is allowed and leaves an empty list, not the defaults.
    palette->removeShownAt(0);
    EXPECT_TRUE(palette->shownIdentifiers().empty());
    // Spaces may repeat; any other item only once.
    palette->addIdentifier("Space Item");
    palette->addIdentifier("Space Item");
    palette->addIdentifier("Group Item");
    palette->addIdentifier("Group Item");
    EXPECT_EQ(palette->shownIdentifiers(), (std::vector<std::string>{"Space Item", "Space Item", "Group Item"}));
    // Replaces the whole list rather than adding what is missing: the two leading spaces and the
    // Group item are gone.
    palette->useDefaultSet();
    EXPECT_EQ(palette->shownIdentifiers(), toolbarDefaultItemIdentifiers());
}

} // namespace
} // namespace quillotest
