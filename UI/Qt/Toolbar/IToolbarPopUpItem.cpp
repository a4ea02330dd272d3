/*
 * Holds the fixed tables behind the pull-down buttons and hands them out. Each table function
 * returns a pointer and writes the row count, and each create function passes both to
 * IToolbarPopUpButton::create along with the window. A row gives kind, uid, title, image, action
 * and tag in that order. The first row is the button's face and does not appear in its menu. The
 * tables have static storage, so a button may keep the pointer for its whole life.
 */
#include "UI/Qt/Toolbar/IToolbarPopUpItem.h"

#include "UI/Qt/Toolbar/IToolbarButtonPopUpInfo.h"
#include "UI/Qt/Toolbar/IToolbarPopUpButton.h"

#include <iterator>

namespace quillo {

namespace {

// The view pop-up runs the View menu's actions, so the library and inspector items follow
// whatever those actions do.
constexpr IToolbarButtonPopUpInfo kViewMenuPopUpInfo[] = {
    {5, "", "View", "toolbarView", "", 0},
    {0, "cmd_ShowLibrary", "Show Library", "toolbarHideLibrary", "showOrHideLibrary", 502},
    {0, "cmd_AttachLibrary", "Attach Library", "toolbarDetachLibrary", "attachOrDetachLibrary", 502},
    {0, "cmd_ShowInspector", "Show Inspector", "toolbarHideInspector", "showOrHideInspector", 502},
    {0, "cmd_AttachInspector", "Attach Inspector", "toolbarDetachInspector", "attachOrDetachInspector", 502},
    {2, "", "", "", "", 0},
    {0, "cmd_ShowRulers", "Show Rulers", "toolbarShowRulers", "showOrHideRulers", 0},
    {0, "cmd_ShowGrid", "Show Grid", "toolbarShowGrid", "showOrHideGrid", 0},
};

// Three rows give a face and two menu items. The last number of a row only becomes the action's
// tag property; the window is told which action to run by the name before it.
constexpr IToolbarButtonPopUpInfo kImportPopUpInfo[] = {
    {5, "", "Import", "toolbarImport", "", 0},
    {0, "cmd_Trimble3DWarehouse", "Trimble 3D Warehouse(TM)", "toolbarWarehouse", "libShowWarehouse3D", 502},
    {0, "cmd_ImportFromFile_", "Import from File...", "toolbarFolder", "import3DObject", 0},
};

// Not every row reaches the menu: createMenuItem returns null for toFacebook and toVimeo, so of
// the seven rows the menu shows toTwitter, toFile, a separator and sendDocViaService. Rows with an
// empty uid have just their localised title.
constexpr IToolbarButtonPopUpInfo kSharePopUpInfo[] = {
    {5, "", "Share", "toolbarShare", "", 0},
    {0, "", "Facebook", "toolbarFacebook", "toFacebook", 0},
    {0, "", "Twitter", "toolbarTwitter", "toTwitter", 0},
    {0, "", "Vimeo", "toolbarVimeo", "toVimeo", 0},
    {0, "cmd_ExportToFile_", "Export to File...", "toolbarFolder", "toFile", 0},
    {2, "", "", "", "", 0},
    {0, "cmd_SendProjectCopy", "Send a Project Copy", "toolbarShareDocument", "sendDocViaService", 0},
};

// The two centre rows share their uids with the centre rows of the distribute table, so a change
// to those localised texts shows in both menus. The action names differ, and they are what the
// window acts on.
constexpr IToolbarButtonPopUpInfo kAlignPopUpInfo[] = {
    {5, "", "Align", "toolbarAlign", "", 0},
    {0, "cmd_LeftEdges", "Left Edges", "toolbarAlignLeft", "alignHLeft", 0},
    {0, "cmd_RightEdges", "Right Edges", "toolbarAlignRight", "alignHRight", 0},
    {0, "cmd_TopEdges", "Top Edges", "toolbarAlignTop", "alignVTop", 0},
    {0, "cmd_BottomEdges", "Bottom Edges", "toolbarAlignBottom", "alignVBottom", 0},
    {2, "", "", "", "", 0},
    {0, "cmd_HorizontalCenters", "Horizontal Centers", "toolbarAlignCenHor", "alignHCenters", 0},
    {0, "cmd_VerticalCenters", "Vertical Centers", "toolbarAlignCenVer", "alignVCenters", 0},
};

// The horizontal distributions take the images ending in Ver, the vertical ones those in Hor.
constexpr IToolbarButtonPopUpInfo kDistributePopUpInfo[] = {
    {5, "", "Distribute", "toolbarDistribute", "", 0},
    {0, "cmd_HorizontalSpacing", "Horizontal Spacing", "toolbarDisSpacingVer", "distributeSpacesHorizontally", 0},
    {0, "cmd_VerticalSpacing", "Vertical Spacing", "toolbarDisSpacingHor", "distributeSpacesVertically", 0},
    {0, "cmd_HorizontalCenters", "Horizontal Centers", "toolbarDisCentersVer", "distributeCentersHorizontally", 0},
    {0, "cmd_VerticalCenters", "Vertical Centers", "toolbarDisCentersHor", "distributeCentersVertically", 0},
    {2, "", "", "", "", 0},
    {0, "cmd_OpeningsAndPanelsSpacing", "Openings & Panels Spacing", "toolbarDisPanelsSpacing",
     "distributePanelsSpacing", 0},
    {0, "cmd_OpeningsAndPanelsCenters", "Openings & Panels Centers", "toolbarDisPanelsCenters",
     "distributePanelsCenters", 0},
};

} // namespace

// The count comes from the array itself, so a row added to the table needs no change here. For
// this table it is 8: the face, six items and a separator.
const IToolbarButtonPopUpInfo* IToolbarPopUpItem::viewMenuPopUpInfo(int& count) {
    count = int(std::size(kViewMenuPopUpInfo));
    return kViewMenuPopUpInfo;
}

// Rows are counted with the face, so this gives 3 for a menu of two items.
const IToolbarButtonPopUpInfo* IToolbarPopUpItem::importPopUpInfo(int& count) {
    count = int(std::size(kImportPopUpInfo));
    return kImportPopUpInfo;
}

// The count is of table rows, 7, including the two that createMenuItem drops, so it must not be
// used as the number of menu items.
const IToolbarButtonPopUpInfo* IToolbarPopUpItem::sharePopUpInfo(int& count) {
    count = int(std::size(kSharePopUpInfo));
    return kSharePopUpInfo;
}

// The pointer refers to the shared constant table; the caller must neither free it nor copy it to
// keep it.
const IToolbarButtonPopUpInfo* IToolbarPopUpItem::alignPopUpInfo(int& count) {
    count = int(std::size(kAlignPopUpInfo));
    return kAlignPopUpInfo;
}

// Two titles of this table hold an ampersand, which createMenuItem doubles for Qt; the table keeps
// the plain text.
const IToolbarButtonPopUpInfo* IToolbarPopUpItem::distributePopUpInfo(int& count) {
    count = int(std::size(kDistributePopUpInfo));
    return kDistributePopUpInfo;
}

// Returns a new button without a parent, so the caller has to place it, for instance with setView,
// whose layout gives it one.
IToolbarPopUpButton* IToolbarPopUpItem::createAlignPopUpButton(IMainWindow* window) {
    int count = 0;
    // The table function must run before create, as it fills count; a count still 0 would make
    // create return null.
    const IToolbarButtonPopUpInfo* info = alignPopUpInfo(count);
    return IToolbarPopUpButton::create(info, count, window);
}

// A null window still gives a working menu, but its items are neither validated nor connected to
// an action.
IToolbarPopUpButton* IToolbarPopUpItem::createDistributePopUpButton(IMainWindow* window) {
    int count = 0;
    const IToolbarButtonPopUpInfo* info = distributePopUpInfo(count);
    return IToolbarPopUpButton::create(info, count, window);
}

// Despite the name, this button uses the View menu's table, so it shows and hides panels, rulers
// and grid.
IToolbarPopUpButton* IToolbarPopUpItem::createViewModePopUpButton(IMainWindow* window) {
    int count = 0;
    const IToolbarButtonPopUpInfo* info = viewMenuPopUpInfo(count);
    return IToolbarPopUpButton::create(info, count, window);
}

// The window is kept for the menu's actions and must outlive the button.
IToolbarPopUpButton* IToolbarPopUpItem::createImportPopUpButton(IMainWindow* window) {
    int count = 0;
    const IToolbarButtonPopUpInfo* info = importPopUpInfo(count);
    return IToolbarPopUpButton::create(info, count, window);
}

// create tests the number of rows, not of surviving items; this table passes with 7.
IToolbarPopUpButton* IToolbarPopUpItem::createSharePopUpButton(IMainWindow* window) {
    int count = 0;
    const IToolbarButtonPopUpInfo* info = sharePopUpInfo(count);
    return IToolbarPopUpButton::create(info, count, window);
}

} // namespace quillo
