#pragma once

#include "UI/Qt/Toolbar/IToolbarItem.h"

#include <vector>

namespace quillo {

class IMainWindow;
class IToolbarButtonBase;
struct IToolbarDoubleActionButtonInfo;

// The toolbar items of the tools every view shares: selection, pan and the zooms, each setting
// the 3D view's tool and the active 2D view's tool at once.
class ICommonToolbarItem : public IToolbarItem {
public:
    using IToolbarItem::IToolbarItem;

    static const std::vector<IToolbarDoubleActionButtonInfo>& commonTools();
    static const std::vector<IToolbarDoubleActionButtonInfo>& zoomTools();
    static IToolbarButtonBase* createSelectionToolButton(IMainWindow* window);
    static IToolbarButtonBase* createPanToolButton(IMainWindow* window);
    static IToolbarButtonBase* createZoomInToolButton(IMainWindow* window);
    static IToolbarButtonBase* createZoomOutToolButton(IMainWindow* window);
    // The zoom pair, one button with its popover.
    static IToolbarButtonBase* createZoomToolsButton(IMainWindow* window);

    static int selectionToolTag();
    static int panToolTag();
    static int zoomInToolTag();
    static int zoomOutToolTag();
};

} // namespace quillo
