#pragma once

#include "UI/Qt/Toolbar/IToolbarConfiguration.h"

#include <QPointer>
#include <QToolBar>

#include <string>
#include <vector>

namespace quillo {

class IToolbarCustomizationPalette;
class IToolbarDelegate;
class IToolbarItem;

// The toolbar of a document window: a fixed row of items that its delegate makes by identifier.
// Display mode, visibility and customisation are reported to the application delegate, which
// copies them to every other window; while the sync lock is set nothing is reported, so that a
// copied change does not come back.
class IMainWindowToolbar : public QToolBar {
public:
    explicit IMainWindowToolbar(const std::string& identifier, QWidget* parent = nullptr);
    ~IMainWindowToolbar() override;

    const std::string& identifier() const { return m_identifier; }
    // Setting a delegate fills an empty toolbar with the delegate's default items.
    void setDelegate(IToolbarDelegate* delegate);
    IToolbarDelegate* delegate() const { return m_delegate; }
    void setAllowsUserCustomization(bool allows) { m_allowsUserCustomization = allows; }
    bool allowsUserCustomization() const { return m_allowsUserCustomization; }
    void setSyncLock(bool locked) { m_syncLock = locked; }
    bool syncLock() const { return m_syncLock; }

    // The items shown, in order.
    std::vector<IToolbarItem*> items() const;
    std::vector<std::string> itemIdentifiers() const;
    // The configured identifiers, unknown ones included: they make no item but stay in the
    // configuration, so a newer version's items survive.
    const std::vector<std::string>& configuredItemIdentifiers() const { return m_configured; }
    // The item the delegate makes (or a space) at the index, clamped to the items there; false
    // when no item was made.
    bool insertItemWithItemIdentifier(const std::string& identifier, int index);
    void removeItemAtIndex(int index);
    // Shows exactly these items; they become the configured identifiers.
    void setItemIdentifiers(const std::vector<std::string>& identifiers);

    // The configuration to store: the configured identifiers, the display mode, the visibility,
    // and every other key of the configuration last applied.
    IToolbarConfiguration configurationDictionary() const;
    // Items (the delegate's defaults when the stored identifiers are not a list of strings),
    // display mode and visibility from a stored configuration; nothing is reported.
    void setConfigurationFromDictionary(const IToolbarConfiguration& configuration);

    int displayMode() const { return m_displayMode; }
    // The display mode, then the report unless sync-locked. A mode the toolbar refuses gives
    // icon and label.
    void setDisplayMode(int mode);
    // Label only and the small size are refused.
    static bool allowsDisplayMode(int mode);
    static bool allowsSizeMode(int mode);
    bool isShown() const { return !isHidden(); }
    // Shows or hides the toolbar, then the report unless sync-locked.
    void setShown(bool shown);

    // Opens the customisation palette (nothing while any window's palette runs); its end hands
    // the new configuration to every window.
    void runCustomizationPalette();
    // The platform's answer; noticing the end of this toolbar's palette spreads the result.
    bool customizationPaletteIsRunning();
    bool isPaletteOpen() const;
    IToolbarCustomizationPalette* customizationPalette() const;

    // Enables every item as its validation says.
    void validateVisibleItems();

    // A menu with both display modes, Customize Toolbar... and Hide Toolbar.
    QMenu* createDisplayMenu(QWidget* parent);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    IToolbarItem* makeItem(const std::string& identifier);
    void applyDisplayMode(int mode);
    void paletteClosed();

    std::string m_identifier;
    IToolbarDelegate* m_delegate = nullptr;
    std::vector<std::string> m_configured;
    IToolbarConfiguration m_lastApplied;
    int m_displayMode = IToolbarConfiguration::kDisplayModeIconAndLabel;
    bool m_allowsUserCustomization = true;
    bool m_observeCustomizationPalette = false;
    bool m_syncLock = false;
    QPointer<IToolbarCustomizationPalette> m_palette;
};

} // namespace quillo
