// The toolbar configuration that every document window shows: kept here, stored in the settings
// on every change, and copied from the window where it changed to every other window.
#include "UI/Qt/App/IAppDelegate.h"

#include "Core/Foundation/Data/CXUserDefaults.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Toolbar/IMainWindowToolbar.h"
#include "UI/Qt/Toolbar/IToolbarDelegate.h"
#include "UI/Qt/Toolbar/IToolbarItemIdentifiers.h"
#include "UI/Qt/App/MyDocument.h"

namespace quillo {

using namespace zelkcore;

namespace {

// Applies a change to another window's toolbar without reporting it back.
template <typename Change>
void underSyncLock(IMainWindowToolbar& toolbar, Change change) {
    // The earlier lock state is put back rather than simply cleared, so a toolbar that was already
    // locked stays locked after the change.
    const bool locked = toolbar.syncLock();
    toolbar.setSyncLock(true);
    change();
    toolbar.setSyncLock(locked);
}

// Gives null for a null toolbar, for one without a delegate, and for a delegate that is not an
// IMainWindow, so callers must check the result.
IMainWindow* windowOf(IMainWindowToolbar* toolbar) { return toolbar ? dynamic_cast<IMainWindow*>(toolbar->delegate()) : nullptr; }

} // namespace

void IAppDelegate::fillSharedToolbarAssociatedContextsDicionary() {
    // Cleared first, so that calling this again rebuilds the table instead of adding to it.
    m_toolbarAssociatedContexts.clear();
    // Assigns the same list of kinds to each identifier in the group. An identifier listed twice
    // would keep the kinds of the later call.
    const auto put = [this](std::initializer_list<const char*> identifiers, std::vector<int> kinds) {
        for (const char* identifier : identifiers)
            m_toolbarAssociatedContexts[identifier] = kinds;
    };
    // These get an entry with an empty list, which a lookup can tell apart from an identifier that
    // has no entry at all.
    put({ViewItemIdentifier, ImportItemIdentifier, ShareItemIdentifier, SelectionToolItemIdentifier,
         ZoomToolsItemIdentifier, PanToolItemIdentifier, SeparatedZoomInToolItemIdentifier,
         SeparatedZoomOutToolItemIdentifier, MainWindowModeItemIdentifier, PrintItemIdentifier,
         FlexibleSpaceItemIdentifier},
        {});
    put({Construct2DToolsItemIdentifier, Aux2DToolsItemIdentifier, AlignToolsItemIdentifier,
         DistributeToolsItemIdentifier, Separated2DDimensionToolItemIdentifier,
         Separated2DTextAnnotationToolItemIdentifier},
        {4, 7});
    put({GroupItemIdentifier, UngroupItemIdentifier}, {4, 3});
    put({Separated2DStraightWallToolItemIdentifier, Separated2DArcWallToolItemIdentifier,
         Separated2DRoomToolItemIdentifier, Separated2DRectFloorToolItemIdentifier,
         Separated2DPolyFloorToolItemIdentifier, Separated2DRectCeilingToolItemIdentifier,
         Separated2DPolyCeilingToolItemIdentifier, Separated2DRectFloorAndCeilingToolItemIdentifier,
         Separated2DPolyFloorAndCeilingToolItemIdentifier, Separated2DRectCeilingOpeningToolItemIdentifier,
         Separated2DPolyCeilingOpeningToolItemIdentifier, Separated2DRectCustomRoofToolItemIdentifier,
         Separated2DPolyCustomRoofToolItemIdentifier, Separated2DRectBlockToolItemIdentifier,
         Separated2DPolyBlockToolItemIdentifier, Separated2DCameraToolItemIdentifier,
         Separated2DMovieToolItemIdentifier, Quality2DItemIdentifier},
        {4});
    put({Separated2DElevationPolyWallPanelToolItemIdentifier, Separated2DElevationPolyNicheToolItemIdentifier,
         Separated2DElevationPolyWindowToolItemIdentifier, Separated2DElevationRectWallPanelToolItemIdentifier,
         Separated2DElevationRectNicheToolItemIdentifier, Separated2DElevationRectWindowToolItemIdentifier,
         ChangeElevationSideItemIdentifier, Show2DElevationProductsInSliceItemIdentifier,
         AddPrintQueueItemIdentifier},
        {7});
    put({Separated3DFlyAroundToolItemIdentifier, Separated3DLookAroundToolItemIdentifier,
         Separated3DWalkAroundToolItemIdentifier, Quality3DItemIdentifier, DetectCollisionsItemIdentifier},
        {3});
    put({SpaceItemIdentifier}, {4, 7, 3});
}

// Gives nullopt while there is no shared configuration; otherwise the answer is whatever the
// configuration holds.
std::optional<std::vector<std::string>> IAppDelegate::sharedToolbarItemItemIdentifiers() const {
    return m_sharedToolbarDictionary ? m_sharedToolbarDictionary->itemIdentifiers() : std::nullopt;
}

// When nothing can be loaded, the present shared configuration is kept rather than emptied.
void IAppDelegate::loadSharedToolbarDictionary() {
    if (std::optional<IToolbarConfiguration> stored =
            IToolbarConfiguration::load(CXUserDefaults::shared(), kSharedToolbarKey))
        m_sharedToolbarDictionary = std::move(stored);
}

void IAppDelegate::saveSharedToolbarDictionary() {
    if (m_sharedToolbarDictionary)
        m_sharedToolbarDictionary->save(CXUserDefaults::shared(), kSharedToolbarKey);
}

// Takes the toolbar's present state as the new shared configuration and saves it, without touching
// other windows; replaceSharedToolbarDictionaryFromToolbar adds that step.
void IAppDelegate::initSharedToolbarDictionaryFromToolbar(IMainWindowToolbar* toolbar) {
    if (!toolbar)
        return;
    IToolbarConfiguration configuration = toolbar->configurationDictionary();
    // Fills only the keys the toolbar left out, both from the delegate's default list; identifiers
    // already present are kept. Without a delegate, missing keys stay missing.
    if (IToolbarDelegate* delegate = toolbar->delegate()) {
        if (!configuration.has(IToolbarConfiguration::kItemIdentifiersKey))
            configuration.setItemIdentifiers(delegate->toolbarDefaultItemIdentifiers(*toolbar));
        if (!configuration.has(IToolbarConfiguration::kDefaultItemIdentifiersKey))
            configuration.setDefaultItemIdentifiers(delegate->toolbarDefaultItemIdentifiers(*toolbar));
    }
    m_sharedToolbarDictionary = std::move(configuration);
    saveSharedToolbarDictionary();
}

// Brings one toolbar in line with the whole shared configuration. Does nothing until a
// configuration has been loaded or taken from a toolbar.
void IAppDelegate::setSharedToolbarDictionaryForToolbar(IMainWindowToolbar* toolbar) {
    if (!toolbar || !m_sharedToolbarDictionary)
        return;
    underSyncLock(*toolbar, [&] { toolbar->setConfigurationFromDictionary(*m_sharedToolbarDictionary); });
}

// Follows the order of m_order and skips null entries, documents without a window and windows
// without a toolbar. The list is built anew on each call and its pointers are not owned, so it
// should not be kept beyond the current work.
std::vector<IMainWindowToolbar*> IAppDelegate::mainWindowToolbars() const {
    std::vector<IMainWindowToolbar*> toolbars;
    for (MyDocument* document : m_order)
        if (IMainWindow* window = document ? document->getMainWindowController() : nullptr)
            if (IMainWindowToolbar* toolbar = window->toolbar())
                toolbars.push_back(toolbar);
    return toolbars;
}

void IAppDelegate::replaceSharedToolbarDictionaryFromToolbar(IMainWindowToolbar* toolbar) {
    if (!toolbar)
        return;
    // Has to come before the loop, which copies from the shared configuration; the other way
    // round, the other windows would get the previous state.
    initSharedToolbarDictionaryFromToolbar(toolbar);
    for (IMainWindowToolbar* other : mainWindowToolbars()) {
        // The toolbar that changed already has the new state and is not written back to. Its
        // window still takes part in the visibility update below, as long as its document is in
        // m_order.
        if (other != toolbar)
            setSharedToolbarDictionaryForToolbar(other);
        if (IMainWindow* window = windowOf(other))
            window->adjustToolbarItemsVisibility();
    }
}

// Changes one property of the shared configuration and passes on that property alone, so the item
// lists of the other toolbars are not reapplied.
void IAppDelegate::setSharedToolbarDisplayMode(int mode, IMainWindowToolbar* toolbar) {
    // An open customization palette in any window blocks the change completely: it is neither
    // stored nor passed on. The same guard stands in setSharedToolbarVisibility.
    if (!toolbar || !m_sharedToolbarDictionary || isCustomizationPaletteRunning())
        return;
    m_sharedToolbarDictionary->setDisplayMode(mode);
    saveSharedToolbarDictionary();
    for (IMainWindowToolbar* other : mainWindowToolbars())
        if (other != toolbar)
            underSyncLock(*other, [&] { other->setDisplayMode(mode); });
}

// Works like setSharedToolbarDisplayMode, with one step more: each window found, including the one
// where the change began, also adjusts the visibility of its toolbar items.
void IAppDelegate::setSharedToolbarVisibility(bool shown, IMainWindowToolbar* toolbar) {
    if (!toolbar || !m_sharedToolbarDictionary || isCustomizationPaletteRunning())
        return;
    m_sharedToolbarDictionary->setShown(shown);
    saveSharedToolbarDictionary();
    for (IMainWindowToolbar* other : mainWindowToolbars()) {
        // Only the setShown call runs under the lock; the window's adjustment comes after the lock
        // state has been restored.
        if (other != toolbar)
            underSyncLock(*other, [&] { other->setShown(shown); });
        if (IMainWindow* window = windowOf(other))
            window->adjustToolbarItemsVisibility();
    }
}

// Looks at the toolbars of all listed documents, not just the one being changed, since a change in
// one window would reach the toolbar being customized in another.
bool IAppDelegate::isCustomizationPaletteRunning() const {
    for (IMainWindowToolbar* toolbar : mainWindowToolbars())
        if (toolbar->isPaletteOpen())
            return true;
    return false;
}

} // namespace quillo
