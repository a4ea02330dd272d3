#pragma once

#include "UI/Qt/Toolbar/IToolbarItem.h"

#include <vector>

namespace quillo {

class IMainWindow;
class IToolbarButtonBase;
struct IToolbarDoubleActionButtonInfo;

// The toolbar items of the 3D view's own tools.
class I3DToolbarItem : public IToolbarItem {
public:
    using IToolbarItem::IToolbarItem;

    static const std::vector<IToolbarDoubleActionButtonInfo>& separateTools();
    static IToolbarButtonBase* createLookAroundToolButton(IMainWindow* window);
    static IToolbarButtonBase* createFlyAroundToolButton(IMainWindow* window);
    static IToolbarButtonBase* createWalkToolButton(IMainWindow* window);
    // 1, 2 or 3 for the 3D tools 3, 4 and 5; -1 for any other.
    static int buttonTagFrom3DTool(int tool);
};

} // namespace quillo
