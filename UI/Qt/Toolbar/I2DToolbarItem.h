#pragma once

#include "UI/Qt/Toolbar/IToolbarItem.h"

#include <vector>

namespace quillo {

class IMainWindow;
class IToolbarButtonBase;
struct IToolbarDoubleActionButtonInfo;

// The toolbar items of the plan's and the elevation's tools, their tool tables and the way back
// from a view's tool to the tag of the button that shows it.
class I2DToolbarItem : public IToolbarItem {
public:
    using IToolbarItem::IToolbarItem;

    static const std::vector<IToolbarDoubleActionButtonInfo>& planConstructTools();
    static const std::vector<IToolbarDoubleActionButtonInfo>& planAuxTools();
    static const std::vector<IToolbarDoubleActionButtonInfo>& elevationConstructTools();
    static const std::vector<IToolbarDoubleActionButtonInfo>& elevationAuxTools();

    // The button of the row tagged `tag` of the table, for that view kind; null for no such row.
    static IToolbarButtonBase* createToolButton(IMainWindow* window, const std::vector<IToolbarDoubleActionButtonInfo>& table,
                                                int tag, int context);
    // The grouped tool buttons: one button over a whole table, with its popover.
    static IToolbarButtonBase* createConstructToolButton(IMainWindow* window);
    static IToolbarButtonBase* createAuxToolButton(IMainWindow* window);
    static IToolbarButtonBase* createConstructEVToolButton(IMainWindow* window);
    static IToolbarButtonBase* createAuxEVToolButton(IMainWindow* window);

    // The tag of the button of view kind `context` (4 plan, 7 elevation) that shows the tool, and
    // whether it is the staying variant; -1 for none. Kind 7 leaves the flag alone for a tool it
    // has no button for.
    static int buttonTagFrom2DTool(int tool, int context, bool& isDoubleAction);
};

} // namespace quillo
