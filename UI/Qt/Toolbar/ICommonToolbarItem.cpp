/*
 * Makes the selection, pan and zoom buttons from two small tables. The single-button create
 * methods and the tag getters pick rows by fixed position, so they agree with each other as long
 * as the row order stays. The zoom pair is also available as one popover button over its whole
 * table.
 */
#include "UI/Qt/Toolbar/ICommonToolbarItem.h"

#include "UI/Qt/Toolbar/IToolbarButtonWithTwoActions.h"
#include "UI/Qt/Toolbar/IViewDependedToolbarButtonWithPopover.h"
#include "UI/Qt/Toolbar/IToolbarDoubleActionButtonInfo.h"

namespace quillo {

namespace {

IToolbarButtonBase* make(IMainWindow* window, const IToolbarDoubleActionButtonInfo& row) {
    auto* button = new IToolbarButtonWithTwoActions(row, window);
    button->setButtonContext(IToolbarButtonBase::kContextCommon);
    return button;
}

} // namespace

const std::vector<IToolbarDoubleActionButtonInfo>& ICommonToolbarItem::commonTools() {
    // Selection must stay first and Pan second, since they are fetched as [0] and [1]. The tags go
    // on in zoomTools, so 0 to 3 are distinct over both tables.
    static const std::vector<IToolbarDoubleActionButtonInfo> rows = {
        {0, "txd_Selection", "Selection", "toolbarSelection", "", "", -1, "toolSelection", 0},
        {1, "t2d_PanHand", "Pan", "toolbarPan", "", "", -1, "toolPan", 44},
    };
    return rows;
}

const std::vector<IToolbarDoubleActionButtonInfo>& ICommonToolbarItem::zoomTools() {
    // Position and tag differ here: Zoom In is row 0 with tag 2, Zoom Out row 1 with tag 3.
    static const std::vector<IToolbarDoubleActionButtonInfo> rows = {
        {2, "t2d_ZoomIn", "Zoom In", "toolbarZoomIn", "toolbarZoomInBig", "", -1, "toolZoomIn", 42},
        {3, "t2d_ZoomOut", "Zoom Out", "toolbarZoomOut", "toolbarZoomOutBig", "", -1, "toolZoomOut", 43},
    };
    return rows;
}

IToolbarButtonBase* ICommonToolbarItem::createSelectionToolButton(IMainWindow* window) {
    return make(window, commonTools()[0]);
}
IToolbarButtonBase* ICommonToolbarItem::createPanToolButton(IMainWindow* window) { return make(window, commonTools()[1]); }
IToolbarButtonBase* ICommonToolbarItem::createZoomInToolButton(IMainWindow* window) { return make(window, zoomTools()[0]); }
IToolbarButtonBase* ICommonToolbarItem::createZoomOutToolButton(IMainWindow* window) {
    return make(window, zoomTools()[1]);
}
IToolbarButtonBase* ICommonToolbarItem::createZoomToolsButton(IMainWindow* window) {
    return IViewDependedToolbarButtonWithPopover::create("ToolbarCommonZoomTools", zoomTools().data(), int(zoomTools().size()),
                                                         window);
}

// Read from the row itself, so a changed tag in the table reaches the callers without an edit
// here.
int ICommonToolbarItem::selectionToolTag() { return commonTools()[0].tag; }
int ICommonToolbarItem::panToolTag() { return commonTools()[1].tag; }
int ICommonToolbarItem::zoomInToolTag() { return zoomTools()[0].tag; }
int ICommonToolbarItem::zoomOutToolTag() { return zoomTools()[1].tag; }

} // namespace quillo
