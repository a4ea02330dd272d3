#pragma once

#include <string>
#include <vector>

namespace quillo {

class IMainWindowToolbar;
class IToolbarItem;

// What a toolbar asks of the object that fills it: which items it may hold, which it starts with,
// the item for an identifier, and whether an item is enabled.
class IToolbarDelegate {
public:
    virtual ~IToolbarDelegate() = default;

    virtual std::vector<std::string> toolbarAllowedItemIdentifiers(const IMainWindowToolbar& toolbar) const = 0;
    virtual std::vector<std::string> toolbarDefaultItemIdentifiers(const IMainWindowToolbar& toolbar) const = 0;
    // A new item the toolbar will own, or null for an identifier the delegate does not know.
    virtual IToolbarItem* toolbarItemForItemIdentifier(IMainWindowToolbar& toolbar, const std::string& identifier,
                                                      bool willBeInserted) = 0;

    virtual bool isToolbarItemValid(const IToolbarItem&) const { return true; }
    virtual bool isToolbarItemValidInCustomizationMode(const IToolbarItem&) const { return true; }
    // Items whose enabling another controller decides: validation leaves them alone.
    virtual bool isToolbarItemValidatedManually(const IToolbarItem&) const { return false; }
};

} // namespace quillo
