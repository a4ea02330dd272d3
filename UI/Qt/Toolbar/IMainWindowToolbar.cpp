/*
 * Runs one window's toolbar. Lists of identifiers become items through makeItem, which builds
 * spaces itself and asks the delegate for the rest. setDisplayMode and setShown apply a change
 * here and then pass it to the app delegate for the other windows, unless m_syncLock is set;
 * applying a stored configuration takes a path without that step. In a main window, customization
 * runs as a session: the shared configuration is loaded, the palette opens, and on closing this
 * toolbar's configuration replaces the shared one.
 */
#include "UI/Qt/Toolbar/IMainWindowToolbar.h"

#include "Core/Foundation/System/CStatisticsCollector.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Toolbar/IToolbarCustomizationPalette.h"
#include "UI/Qt/Toolbar/IToolbarDelegate.h"
#include "UI/Qt/Toolbar/IToolbarItem.h"
#include "UI/Qt/Toolbar/IToolbarItemIdentifiers.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>

#include <algorithm>

namespace quillo {

using namespace zelkcore;

namespace {

QString localized(const char* text) { return QString::fromStdString(CXLocalizedString(text)); }

IMainWindow* mainWindowOf(IToolbarDelegate* delegate) { return dynamic_cast<IMainWindow*>(delegate); }

} // namespace

IMainWindowToolbar::IMainWindowToolbar(const std::string& identifier, QWidget* parent)
    : QToolBar(parent), m_identifier(identifier) {
    setObjectName(QStringLiteral("IMainWindowToolbar"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // The toolbar is shown or hidden through `setShown` only, so that every window follows.
    toggleViewAction()->setVisible(false);
}

// The palette was given a reference to this toolbar, so it must not outlive it.
IMainWindowToolbar::~IMainWindowToolbar() {
    if (m_palette)
        delete m_palette.data();
}

void IMainWindowToolbar::setDelegate(IToolbarDelegate* delegate) {
    m_delegate = delegate;
    // Defaults go only into a toolbar with no actions and no configured list, so a later change of
    // delegate does not rebuild it.
    if (m_delegate && actions().isEmpty() && m_configured.empty())
        setItemIdentifiers(m_delegate->toolbarDefaultItemIdentifiers(*this));
}

std::vector<IToolbarItem*> IMainWindowToolbar::items() const {
    std::vector<IToolbarItem*> result;
    for (QAction* action : actions())
        if (auto* item = dynamic_cast<IToolbarItem*>(action))
            result.push_back(item);
    return result;
}

std::vector<std::string> IMainWindowToolbar::itemIdentifiers() const {
    std::vector<std::string> result;
    for (IToolbarItem* item : items())
        result.push_back(item->itemIdentifier());
    return result;
}

IToolbarItem* IMainWindowToolbar::makeItem(const std::string& identifier) {
    IToolbarItem* item = nullptr;
    if (identifier == SpaceItemIdentifier || identifier == FlexibleSpaceItemIdentifier) {
        item = new IToolbarItem(identifier);
        auto* gap = new QWidget;
        if (identifier == SpaceItemIdentifier) {
            gap->resize(8, 27);
            item->setView(gap);
        } else {
            // The flexible space takes what the other items leave.
            gap->resize(1, 27);
            item->setView(gap);
            gap->setMinimumWidth(1);
            gap->setMaximumWidth(QWIDGETSIZE_MAX);
            gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            // The toolbar's layout deals with the container, so it has to expand as well or the
            // gap inside could not grow.
            if (QWidget* container = item->defaultWidget())
                container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        }
        item->setLabel(QString(), std::string());
    } else if (m_delegate) {
        item = m_delegate->toolbarItemForItemIdentifier(*this, identifier, true);
    }
    if (!item)
        return nullptr;
    item->setParent(this);
    item->setToolbar(this);
    // applyDisplayMode reaches the items present at that time, so a new one has to take over the
    // current mode here.
    item->setLabelShown(m_displayMode != IToolbarConfiguration::kDisplayModeIconOnly);
    return item;
}

bool IMainWindowToolbar::insertItemWithItemIdentifier(const std::string& identifier, int index) {
    IToolbarItem* item = makeItem(identifier);
    if (!item)
        return false;
    const QList<QAction*> present = actions();
    // Out-of-range positions are pulled in: with 5 actions, -3 becomes 0 and 99 becomes 5. At 5
    // there is no action to insert before, and a null one makes Qt append.
    index = std::clamp(index, 0, int(present.size()));
    insertAction(index < present.size() ? present[index] : nullptr, item);
    return true;
}

void IMainWindowToolbar::removeItemAtIndex(int index) {
    const QList<QAction*> present = actions();
    if (index < 0 || index >= present.size())
        return;
    QAction* item = present[index];
    removeAction(item);
    delete item;
}

void IMainWindowToolbar::setItemIdentifiers(const std::vector<std::string>& identifiers) {
    setUpdatesEnabled(false);
    // actions() returns a list by value, so removing from the toolbar does not disturb the loop.
    // removeAction detaches without deleting, hence the separate delete.
    for (QAction* action : actions()) {
        removeAction(action);
        delete action;
    }
    // The whole request is kept, even identifiers for which makeItem gives no item, so
    // configurationDictionary still returns them.
    m_configured = identifiers;
    for (const std::string& identifier : identifiers)
        insertItemWithItemIdentifier(identifier, int(actions().size()));
    setUpdatesEnabled(true);
    validateVisibleItems();
}

IToolbarConfiguration IMainWindowToolbar::configurationDictionary() const {
    IToolbarConfiguration configuration;
    configuration.setItemIdentifiers(m_configured);
    configuration.setDisplayMode(m_displayMode);
    configuration.setShown(isShown());
    // What the calls above leave unset is taken from the configuration applied last, so it
    // survives a round trip.
    configuration.addMissingKeysFrom(m_lastApplied);
    return configuration;
}

void IMainWindowToolbar::setConfigurationFromDictionary(const IToolbarConfiguration& configuration) {
    m_lastApplied = configuration;
    std::optional<std::vector<std::string>> identifiers = configuration.itemIdentifiers();
    if (!identifiers && m_delegate)
        identifiers = m_delegate->toolbarDefaultItemIdentifiers(*this);
    if (identifiers)
        setItemIdentifiers(*identifiers);
    // A missing mode falls back to icon and label, whereas a missing visibility leaves the toolbar
    // as it is. applyDisplayMode and setVisible are used directly, so nothing is sent to the other
    // windows.
    applyDisplayMode(configuration.displayMode().value_or(IToolbarConfiguration::kDisplayModeIconAndLabel));
    if (const std::optional<bool> shown = configuration.isShown())
        setVisible(*shown);
}

bool IMainWindowToolbar::allowsDisplayMode(int mode) { return mode != IToolbarConfiguration::kDisplayModeLabelOnly; }

bool IMainWindowToolbar::allowsSizeMode(int mode) { return mode != 2; }

void IMainWindowToolbar::applyDisplayMode(int mode) {
    // The default, a refused mode and any number the store does not know show icon and label.
    m_displayMode = mode == IToolbarConfiguration::kDisplayModeIconOnly ? mode
                                                                         : IToolbarConfiguration::kDisplayModeIconAndLabel;
    setToolButtonStyle(m_displayMode == IToolbarConfiguration::kDisplayModeIconOnly ? Qt::ToolButtonIconOnly
                                                                                      : Qt::ToolButtonTextUnderIcon);
    for (IToolbarItem* item : items())
        item->setLabelShown(m_displayMode != IToolbarConfiguration::kDisplayModeIconOnly);
}

void IMainWindowToolbar::setDisplayMode(int mode) {
    if (!allowsDisplayMode(mode))
        return;
    // An unknown number passes the check above but is stored as icon and label, so the app gets
    // m_displayMode and not the argument.
    applyDisplayMode(mode);
    if (!m_syncLock)
        if (IAppDelegate* app = IAppDelegate::sharedAppDelegate())
            app->setSharedToolbarDisplayMode(m_displayMode, this);
}

void IMainWindowToolbar::setShown(bool shown) {
    setVisible(shown);
    if (!m_syncLock)
        if (IAppDelegate* app = IAppDelegate::sharedAppDelegate())
            app->setSharedToolbarVisibility(shown, this);
}

void IMainWindowToolbar::runCustomizationPalette() {
    if (!m_delegate || !m_allowsUserCustomization)
        return;
    IAppDelegate* app = IAppDelegate::sharedAppDelegate();
    // With an app and a main window the palette edits the shared configuration, so a palette
    // running anywhere in the app blocks a second one. Otherwise just this toolbar's own palette
    // counts.
    const bool shared = app && mainWindowOf(m_delegate);
    if (shared) {
        if (app->isCustomizationPaletteRunning())
            return;
        if (!isShown())
            setShown(true);
        CStatisticsCollector::collectCustomEvent("Show Customise Toolbar");
        if (const std::optional<IToolbarConfiguration>& configuration = app->sharedToolbarDictionary()) {
            // The old lock value is restored rather than cleared, so a lock held by a caller stays
            // in force. While it is set, setShown and setDisplayMode keep their changes local.
            const bool locked = m_syncLock;
            m_syncLock = true;
            setConfigurationFromDictionary(*configuration);
            m_syncLock = locked;
        }
    } else if (isPaletteOpen()) {
        return;
    }
    m_palette = new IToolbarCustomizationPalette(*this, window());
    QObject::connect(m_palette, &QDialog::finished, this, [this] { paletteClosed(); });
    // Marks that closing this palette has to publish the result; customizationPaletteIsRunning
    // reads and clears it.
    m_observeCustomizationPalette = shared;
    m_palette->show();
    validateVisibleItems();
}

IToolbarCustomizationPalette* IMainWindowToolbar::customizationPalette() const { return m_palette.data(); }

bool IMainWindowToolbar::isPaletteOpen() const { return m_palette && m_palette->isVisible(); }

// This query also ends the session: the first call that finds the palette closed publishes the
// toolbar's configuration. The flag is cleared before publishing, so a nested or later call does
// not publish again.
bool IMainWindowToolbar::customizationPaletteIsRunning() {
    const bool running = isPaletteOpen();
    if (!running && m_observeCustomizationPalette) {
        m_observeCustomizationPalette = false;
        if (IAppDelegate* app = IAppDelegate::sharedAppDelegate())
            app->replaceSharedToolbarDictionaryFromToolbar(this);
    }
    return running;
}

void IMainWindowToolbar::paletteClosed() {
    if (m_palette) {
        // Hidden first, because customizationPaletteIsRunning below would take a visible palette
        // as still running and publish nothing. deleteLater is needed since this runs from the
        // palette's own finished signal.
        m_palette->hide();
        m_palette->deleteLater();
    }
    customizationPaletteIsRunning();
    validateVisibleItems();
}

void IMainWindowToolbar::validateVisibleItems() {
    if (IMainWindow* window = mainWindowOf(m_delegate))
        window->bindFlexibilitySpaceToSplitViews();
    for (IToolbarItem* item : items())
        item->validate();
}

QMenu* IMainWindowToolbar::createDisplayMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    auto* modes = new QActionGroup(menu);
    const std::pair<int, const char*> kModes[] = {{IToolbarConfiguration::kDisplayModeIconAndLabel, "Icon and Text"},
                                                  {IToolbarConfiguration::kDisplayModeIconOnly, "Icon Only"}};
    for (const auto& [mode, title] : kModes) {
        QAction* item = menu->addAction(localized(title));
        item->setObjectName(QStringLiteral("displayMode%1").arg(mode));
        item->setCheckable(true);
        item->setChecked(m_displayMode == mode);
        modes->addAction(item);
        // The lambda copies the mode, as the local table is gone when the user picks an entry.
        connect(item, &QAction::triggered, this, [this, mode = mode] { setDisplayMode(mode); });
    }
    menu->addSeparator();
    QAction* customize = menu->addAction(localized("Customize Toolbar..."));
    customize->setObjectName(QStringLiteral("runToolbarCustomizationPalette"));
    customize->setEnabled(m_allowsUserCustomization && !isPaletteOpen());
    connect(customize, &QAction::triggered, this, [this] { runCustomizationPalette(); });
    QAction* hide = menu->addAction(localized("Hide Toolbar"));
    hide->setObjectName(QStringLiteral("hideToolbar"));
    connect(hide, &QAction::triggered, this, [this] { setShown(false); });
    return menu;
}

void IMainWindowToolbar::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createDisplayMenu(this);
    // popup returns at once, so the menu lives on the heap and deletes itself on closing. A new
    // one is built for each request because check marks and enabled states are set at creation.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

} // namespace quillo
