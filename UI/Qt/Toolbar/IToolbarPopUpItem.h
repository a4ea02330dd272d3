/*
 * Gives pull-down buttons their tables and construction as static functions, while the item itself
 * behaves just like its base class.
 */
#pragma once

#include "UI/Qt/Toolbar/IToolbarItem.h"

namespace quillo {

class IMainWindow;
class IToolbarPopUpButton;
struct IToolbarButtonPopUpInfo;

// The toolbar items of the five pull-down buttons and their tables.
class IToolbarPopUpItem : public IToolbarItem {
public:
    using IToolbarItem::IToolbarItem;

    // Each of these writes the row count, face included, to count and returns a table that lives
    // as long as the program.
    static const IToolbarButtonPopUpInfo* viewMenuPopUpInfo(int& count);
    static const IToolbarButtonPopUpInfo* importPopUpInfo(int& count);
    static const IToolbarButtonPopUpInfo* sharePopUpInfo(int& count);
    static const IToolbarButtonPopUpInfo* alignPopUpInfo(int& count);
    static const IToolbarButtonPopUpInfo* distributePopUpInfo(int& count);

    // Each returns a new, parentless button; the window may be null.
    static IToolbarPopUpButton* createAlignPopUpButton(IMainWindow* window);
    static IToolbarPopUpButton* createDistributePopUpButton(IMainWindow* window);
    static IToolbarPopUpButton* createViewModePopUpButton(IMainWindow* window);
    static IToolbarPopUpButton* createImportPopUpButton(IMainWindow* window);
    static IToolbarPopUpButton* createSharePopUpButton(IMainWindow* window);
};

} // namespace quillo
