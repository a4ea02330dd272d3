// The menu side of the 2D views: actions by name, their validation and the tidying of context
// menus.
#include "UI/Qt/Views/I2DViewBase.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Model/Products/EClassIdentification.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "UI/Qt/Pages/IPanelComposerExtScrollView.h"
#include "UI/Qt/Window/IViewHostWindow.h"

#include <QAction>
#include <QMenu>

#include <cstring>

namespace quillo {

using namespace zelkcore;

namespace {

// Maps menu action names to work in the 2D view and decides how the matching items look. A name
// passes through performAction, which tries the view's own zoom and ruler actions, then the zoom
// tables, then the controller's named commands, and last paste. validateMenuItem looks names up in
// the same tables, so an entry added to one of them is both run and validated. CustomizeCustomMenu
// prepares a context menu instead: it hides and enables items by what the window, the selection
// and the controller allow, and tidies the separators once visibility is settled.
struct CommandAction {
    const char* action;
    const char* command;
};

// Edit and arrangement actions that are the controller's named commands.
constexpr CommandAction kCommandActions[] = {
    {"selectAll", "SelectAll"},
    {"cut", "Cut"},
    {"copy", "Copy"},
    {"delete", "Delete"},
    {"deleteSubproductOrProducts", "Delete"},
    {"duplicate", "Duplicate"},
    {"alignHLeft", "AlignHLeft"},
    {"alignHCenters", "AlignHCenters"},
    {"alignHRight", "AlignHRight"},
    {"alignVTop", "AlignVTop"},
    {"alignVCenters", "AlignVCenters"},
    {"alignVBottom", "AlignVBottom"},
    {"distributeSpacesHorizontally", "DistributeHSpaces"},
    {"distributeSpacesVertically", "DistributeVSpaces"},
    {"distributeCentersHorizontally", "DistributeHCenters"},
    {"distributeCentersVertically", "DistributeVCenters"},
    {"createHorizontalGuide", "AddHorizontalGuide"},
    {"createVerticalGuide", "AddVerticalGuide"},
    {"createHorizontalGuideHere", "AddHorizontalGuide_RClk"},
    {"createVerticalGuideHere", "AddVerticalGuide_RClk"},
    {"activateMeasurementTool", "ActivateMeasurementTool"},
    {"activateTextAnnotationTool", "ActivateTextAnnotationTool"},
    {"insertAutoMeasurements", "InsertAutoMeasurements"},
    {"removeAutoMeasurements", "RemoveAutoMeasurements"},
    {"flattenArcSegment", "FlattenArcSegment"},
};

struct FixedZoom {
    const char* action;
    float zoom;
};

// These factors are exact in binary floating point, so validateMenuItem can compare them with the
// current zoom by ==.
constexpr FixedZoom kFixedZooms[] = {
    {"viewZoomTo25", 0.25f}, {"viewZoomTo50", 0.5f},  {"viewZoomTo75", 0.75f}, {"viewZoomTo100", 1.0f},
    {"viewZoomTo150", 1.5f}, {"viewZoomTo200", 2.0f}, {"viewZoomTo400", 4.0f},
};

struct FitZoom {
    const char* action;
    int mode;
};

// The modes are the ones viewZoomToFit takes and getZoomFitMode reports, which lets one table
// serve both running and ticking.
constexpr FitZoom kFitZooms[] = {{"viewZoomToFitPlan", 1}, {"viewZoomToFitWidth", 2}, {"viewZoomToFitHeight", 3}};

// Linear search by exact, case-sensitive name. The result points into the constant table, so it
// stays valid and needs no freeing.
const char* commandOf(const std::string& action) {
    for (const CommandAction& entry : kCommandActions)
        if (action == entry.action)
            return entry.command;
    // Null tells both callers that the name is no controller command, and they go on to their
    // other cases.
    return nullptr;
}

void setChecked(QAction* item, bool checked) {
    // Qt shows a mark only on a checkable action, so this comes before setChecked. A plain item
    // becomes checkable when it first needs a mark and stays so; clearing a mark never makes a
    // plain item checkable.
    item->setCheckable(checked || item->isCheckable());
    item->setChecked(checked);
}

} // namespace

// True means that the name is known here, not that anything changed: "cut" without a controller
// still answers true.
bool I2DViewBase::performAction(const std::string& action) {
    if (action == "viewZoomIn") {
        viewZoomIn();
        return true;
    }
    if (action == "viewZoomOut") {
        viewZoomOut();
        return true;
    }
    if (action == "viewActualSize") {
        viewActualSize();
        return true;
    }
    if (action == "viewZoomToCustom") {
        viewZoomToCustom();
        return true;
    }
    if (action == "toggleRulerText" || action == "showHideInfoText") {
        toggleRulerText();
        return true;
    }
    for (const FixedZoom& entry : kFixedZooms)
        if (action == entry.action) {
            // "viewZoomTo150" arrives here with 1.5, for instance, and takes the same path as
            // viewActualSize.
            setZoomByVal(entry.zoom);
            return true;
        }
    for (const FitZoom& entry : kFitZooms)
        if (action == entry.action) {
            viewZoomToFit(entry.mode);
            return true;
        }
    // "deleteSubproductOrProducts" and "delete" both come out as "Delete", so the controller sees
    // one command for the two items.
    if (const char* command = commandOf(action)) {
        if (m_viewResourcer)
            m_viewResourcer->execute(command);
        return true;
    }
    // The view's own Paste is its context menu's: the clipboard lands where that menu was opened.
    if (action == "paste") {
        // Paste is no entry of the command table because it needs arguments: the clipboard and the
        // point of the context menu.
        if (m_viewResourcer)
            m_viewResourcer->paste(CXClipboard(false), m_viewResourcer->getContextMenuPoint());
        return true;
    }
    return false;
}

bool I2DViewBase::validateMenuItem(QAction* item) const {
    // Without a controller there is nothing to ask, so an item is left enabled; a null item also
    // answers true.
    if (!item || !m_viewResourcer) {
        if (item)
            item->setEnabled(true);
        return true;
    }
    const std::string action = item->objectName().toStdString();
    bool enabled = true;
    const bool hasZoomState = m_viewResourcer->getViewContext() != nullptr;
    const float zoom = getZoom();
    const int fit = getZoomFitMode();
    if (action == "toggleRulerText" || action == "showHideInfoText") {
        // The text belongs to the rulers, so hidden rulers disable the item and also clear its
        // mark. A view outside a scroll view keeps it enabled.
        enabled = !m_scrollView || m_scrollView->rulersVisible();
        setChecked(item, enabled && m_viewResourcer->isShowRulerText());
    } else if (action == "viewZoomIn") {
        // At the limit of 25 another step could do nothing, so the item goes grey; at 24.9 it is
        // still enabled.
        enabled = !hasZoomState || zoom < kMaxZoom;
    } else if (action == "viewZoomOut") {
        enabled = !hasZoomState || zoom > kMinZoom;
    } else if (action == "viewActualSize") {
        // Actual Size is a one-time command and carries no mark, even at 100%; the "viewZoomTo100"
        // item shows that state.
        setChecked(item, false);
    } else if (const char* command = commandOf(action)) {
        // The controller decides with the same command name that performAction would execute.
        enabled = m_viewResourcer->canExecute(command);
    } else {
        // Names found in neither table, "paste" among them, pass through both loops unchanged and
        // stay enabled. A fixed zoom is ticked only outside a fit mode: if fitting the width
        // happens to give exactly 1.0, the fit item has the mark and the 100% item has none. Two
        // Zoom In steps from 1.0 give about 1.999998, which does not tick 200%.
        for (const FixedZoom& entry : kFixedZooms)
            if (action == entry.action)
                setChecked(item, hasZoomState && fit == 0 && zoom == entry.zoom);
        for (const FitZoom& entry : kFitZooms)
            if (action == entry.action)
                setChecked(item, hasZoomState && fit == entry.mode);
    }
    item->setEnabled(enabled);
    return enabled;
}

QMenu* I2DViewBase::CustomizeCustomMenu(QMenu* menu, bool from2DView) const {
    if (!menu || !m_window)
        return nullptr;
    // Viewing mode hides the items that change the plan; copy is not in the list below and stays
    // visible.
    const bool viewing = m_window->isInViewingMode();
    const CSelection* selection = m_viewResourcer ? m_viewResourcer->selection() : nullptr;
    for (const char* action :
         {"cut", "delete", "deleteSubproductOrProducts", "duplicate", "paste", "addObjectsToLibrary"})
        ValidateMenuItem(menu, action, !viewing);
    // The pairs reuse CommandAction, but here the command goes to the window and not to this
    // view's controller.
    const CommandAction byWindow[] = {
        {"makeObjectsInvisible", "MakeInvisible"},
        {"makeObjectsVisible", "MakeVisible"},
        {"lockObjects", "Lock"},
        {"unlockObjects", "Unlock"},
        {"switchToElevationView", "ShowInElevationView"},
        {"group", "Group"},
        {"ungroup", "Ungroup"},
        {"merge", "Merge"},
    };
    for (const CommandAction& entry : byWindow)
        ValidateMenuItem(menu, entry.action, m_window->canExecute(entry.command));
    ValidateMenuItem(menu, "viewObjectIn3DView", m_window->canExecuteViewerCommand("JumpToSelection"));
    // The editing items stay in place and are enabled only for what the window can do now.
    const CommandAction editing[] = {{"cut", "Cut"},           {"copy", "Copy"},     {"paste", "Paste"},
                                     {"duplicate", "Duplicate"}, {"delete", "Delete"},
                                     {"deleteSubproductOrProducts", "Delete"}};
    // This changes only the enabled state, so an item hidden above for viewing mode stays hidden
    // whatever the window answers.
    for (const CommandAction& entry : editing)
        EnableMenuItem(menu, entry.action, m_window->canExecute(entry.command));
    if (viewing) {
        for (const char* action :
             {"editBehaviorRepresent", "editLights", "editInSketchUp", "converAutoRoofToCustom", "changeRoofType"})
            ValidateMenuItem(menu, action, false);
    } else {
        ValidateMenuItem(menu, "editBehaviorRepresent", m_window->canExecute("TypeAndRepresentation"));
        // The selection is null without a controller, and the items that depend on it are then
        // hidden.
        ValidateMenuItem(menu, "editLights", selection && selection->isEditLightSourcesAllowed(true));
        ValidateMenuItem(menu, "editInSketchUp", selection && selection->isEditInGoogleSketchUpAllowed());
        ValidateMenuItem(menu, "converAutoRoofToCustom", selection && selection->isConvertAutoRoofToCustomAllowed());
        // A roof type can be changed for exactly one selected object, and that object must be a
        // roof; two selected roofs hide the item.
        ValidateMenuItem(menu, "changeRoofType",
                         selection && selection->selectionCount() == 1 && selection->areAllSelectedOf(ECI_Roof));
    }
    const CommandAction geometry[] = {
        {"makeArcWall", "MakeArcWall"}, {"editArcWall", "EditArcWall"}, {"editContourGeometry", "EditContourGeometry"}};
    // These act on geometry in the 2D view, so the view's own controller is asked, and a menu
    // opened from elsewhere does not offer them.
    for (const CommandAction& entry : geometry)
        ValidateMenuItem(menu, entry.action,
                         !viewing && from2DView && m_viewResourcer && m_viewResourcer->canExecute(entry.command));
    // This must stay last: it reads the final visibility of the items, and hiding one afterwards
    // could leave two separators side by side.
    ValidateMenuSeparators(menu);
    return menu;
}

void ValidateMenuItem(QMenu* menu, const std::string& action, bool visible) {
    if (!menu)
        return;
    const QString name = QString::fromStdString(action);
    // Only the menu's direct items are searched, not those of submenus. The search ends at the
    // first match, so a second item with the same action keeps its state.
    for (QAction* item : menu->actions())
        if (!item->isSeparator() && item->objectName() == name) {
            item->setVisible(visible);
            return;
        }
}

void EnableMenuItem(QMenu* menu, const std::string& action, bool enabled) {
    if (!menu)
        return;
    const QString name = QString::fromStdString(action);
    for (QAction* item : menu->actions())
        if (!item->isSeparator() && item->objectName() == name) {
            item->setEnabled(enabled);
            return;
        }
}

void ValidateMenuSeparators(QMenu* menu) {
    if (!menu)
        return;
    // Qt's own collapsing would hide separators behind this rule's back.
    menu->setSeparatorsCollapsible(false);
    // Starting with false hides separators at the top of the menu, since no visible item comes
    // before them.
    bool visibleSinceSeparator = false;
    QAction* lastShown = nullptr;
    for (QAction* item : menu->actions()) {
        if (!item->isSeparator()) {
            if (item->isVisible())
                visibleSinceSeparator = true;
            continue;
        }
        // With Cut, separator, hidden Group, separator, Copy, separator, the first separator
        // shows, the second is hidden because nothing visible came after the first, and the third
        // shows for now.
        item->setVisible(visibleSinceSeparator);
        if (visibleSinceSeparator) {
            lastShown = item;
            visibleSinceSeparator = false;
        }
    }
    // A separator shown with nothing visible after it would end the menu, as the third one in that
    // example, so it is hidden again. An empty menu has no lastShown and skips this.
    if (!visibleSinceSeparator && lastShown)
        lastShown->setVisible(false);
}

} // namespace quillo
