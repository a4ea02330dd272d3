// The window's menu bar, built from one table: every item names its action, and every action goes
// through `performAction`; each menu validates its items when it is about to show, and the items
// with shortcuts are validated again whenever the window's state moves on.
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/App/ICustomTemplateController.h"
#include "UI/Qt/Inspector/ILampComposer.h"
#include "UI/Qt/Inspector/ITypeAndRepresentationController.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoManager.h"
#include "Core/Commands/Events/CViewResourcer.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Units/EMetric.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/View2D/E2DTool.h"
#include "Core/View3D/CCollisionDetection.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Views/I3DView.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Views/IElevationViewController.h"
#include "UI/Qt/Inspector/IInspectorController.h"
#include "UI/Qt/Toolbar/IMainWindowToolbar.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Pages/IPanelComposerExtScrollView.h"
#include "UI/Qt/App/MyDocument.h"
#include "UI/Qt/Controls/UidLocalization.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>

#include <cmath>
#include <cstring>
#include <unordered_map>

namespace quillo {

using namespace zelkcore;

namespace {

// One item of the menu bar. The menu is a title path ("Plan/Units"); an empty action is a
// separator; "@viewModes" and "@zooms" place the View menu's groups built elsewhere.
struct MenuRow {
    // The path is also the key of the window's menu registry and is compared as plain text, so the
    // rows of one menu must spell it alike: "&3D View/Lighting" finds its parent through the exact
    // text "&3D View". The part after the last slash, once localized, is the title the user sees.
    const char* menu;
    // Becomes the item's object name, which validateMenuItem reads back, and the string
    // performAction branches on. Renaming an action here means changing it in those methods too.
    const char* action;
    const char* title = "";
    const char* uid = "";
    // Has two uses. A large number such as 3062 picks a case at the start of validateMenuItem,
    // while a small one is the item's value among rows that share an action, as with the units,
    // the elevation sides and the walk control modes. Zero matches none of the tag cases.
    int tag = 0;
    // Read only when `standard` is UnknownKey, since buildMenus gives the standard key precedence.
    const char* keys = "";
    QKeySequence::StandardKey standard = QKeySequence::UnknownKey;
    // Makes the item checkable from the start. setState also makes an item checkable, so a row
    // whose mark comes from validation, such as "toolWalk3D", can leave this false.
    bool checkable = false;
};

// The top-level paths as the rows spell them. Submenu rows write their paths in full, so
// "Plan/Units" has to keep starting with the text of kPlan; a differing prefix would create
// another top-level menu.
constexpr const char* kFile = "File";
constexpr const char* kEdit = "Edit";
constexpr const char* kView = "View";
constexpr const char* kPlan = "Plan";
constexpr const char* kElevation = "Elevation";
constexpr const char* k3D = "&3D View";
constexpr const char* kWindow = "Window";
constexpr const char* kHelp = "Help";

// The table is built once, on the first call, and then returned by reference; the menu bar and the
// unit popup both read it. Row order is menu order, and a submenu takes its place where its first
// row stands: "File/Insert" comes right after "toFile".
const std::vector<MenuRow>& menuRows() {
    static const std::vector<MenuRow> rows = [] {
        std::vector<MenuRow> r = {
            {kFile, "newDocument", "New", "", 0, "", QKeySequence::New},
            {kFile, "openDocument", "Open...", "", 0, "", QKeySequence::Open},
            {kFile, "runAssistant", "New from Assistant..."},
            {kFile, ""},
            {kFile, "performClose", "Close", "", 0, "", QKeySequence::Close},
            {kFile, "saveDocument", "Save", "", 0, "", QKeySequence::Save},
            {kFile, "saveDocumentAs", "Save As...", "", 0, "", QKeySequence::SaveAs},
            {kFile, "saveDocumentAsTemplate", "Save as Template..."},
            {kFile, "revertDocumentToSaved", "Revert to Saved"},
            {kFile, "showProjectSetupDialog", "Project Settings..."},
            {kFile, ""},
            {kFile, "import3DObject", "Import from File...", "cmd_ImportFromFile_"},
            {kFile, "import3DMesh", "Import Mesh..."},
            {kFile, "toFile", "Export to File...", "cmd_ExportToFile_"},
            {"File/Insert", "insertImage", "Image...", "", 402},
            {"File/Share", "toTwitter", "Twitter..."},
            {"File/Share", "toFacebook", "Facebook..."},
            {"File/Share", "toVimeo", "Vimeo..."},
            {kFile, ""},
            {kFile, "printDocument", "Print...", "", 0, "", QKeySequence::Print},
            {kFile, ""},
            {kFile, "backupLibrary", "Back Up Library..."},
            {kFile, "restoreLibrary", "Restore Library..."},
            {kFile, ""},
            {kFile, "terminate", "Quit", "", 0, "", QKeySequence::Quit},

            {kEdit, "undo", "Undo", "", 0, "", QKeySequence::Undo},
            {kEdit, "redo", "Redo", "", 0, "Ctrl+Shift+Z"},
            {kEdit, ""},
            {kEdit, "cut", "Cut", "", 0, "", QKeySequence::Cut},
            {kEdit, "copy", "Copy", "", 0, "", QKeySequence::Copy},
            {kEdit, "paste", "Paste", "", 0, "", QKeySequence::Paste},
            {kEdit, "duplicate", "Duplicate", "", 0, "Ctrl+D"},
            {kEdit, "delete", "Delete", "", 0, "", QKeySequence::Delete},
            {kEdit, "selectAll", "Select All", "", 0, "", QKeySequence::SelectAll},
            {kEdit, ""},
            {kEdit, "lockSelection", "Lock", "", 0, "", QKeySequence::UnknownKey, true},
            {kEdit, "makeSelectionInvisible", "Hide", "", 0, "", QKeySequence::UnknownKey, true},
            {kEdit, ""},
            {kEdit, "group", "Group", "", 0, "Ctrl+G"},
            {kEdit, "ungroup", "Ungroup", "", 0, "Ctrl+Shift+G"},
            {kEdit, "merge", "Merge"},
            {kEdit, ""},
            {kEdit, "addObjectsToLibrary", "Add to Library"},
            {kEdit, "editLightsMainMenu", "Edit Lights..."},
            {kEdit, "editBehaviorRepresent", "Type && Representation..."},
            {kEdit, ""},
            {kEdit, "showAppPreferencesWindow", "Preferences...", "", 0, "Ctrl+,"},

            {kView, "@viewModes"},
            {kView, "switchToSplitMode", "Split View"},
            {kView, "switchToAnotherWindow", "Switch Between 2D and 3D"},
            {kView, ""},
            {kView, "@zooms"},
            {kView, ""},
            {kView, "toggleToolbarShown", "Toolbar", "", 309, "", QKeySequence::UnknownKey, true},
            {kView, "showOrHideLibrary", "Hide Library", "cmd_HideLibrary"},
            {kView, "attachOrDetachLibrary", "Detach Library", "cmd_DetachLibrary"},
            {kView, "showOrHideInspector", "Hide Inspector", "cmd_HideInspector"},
            {kView, "attachOrDetachInspector", "Detach Inspector", "cmd_DetachInspector"},
            {kView, ""},
            {kView, "showOrHideRulers", "Hide Rulers", "cmd_HideRulers"},
            {kView, "showRulerlines", "Ruler Lines", "", 0, "", QKeySequence::UnknownKey, true},
            {kView, "showHideInfoText", "Info Text", "", 0, "", QKeySequence::UnknownKey, true},
            {kView, "toggleToolUsageHints", "Tool Usage Hints", "", 0, "", QKeySequence::UnknownKey, true},
            {kView, "showOrHideGrid", "Show Grid", "cmd_ShowGrid"},
            {kView, "showGuidelines", "Guidelines", "", 0, "", QKeySequence::UnknownKey, true},
            {kView, "showSlabLabels", "Slab Labels", "", 0, "", QKeySequence::UnknownKey, true},
            {kView, "showFrustum", "Camera Frustum", "", 0, "", QKeySequence::UnknownKey, true},
            {kView, "showBottomStoreyIn2D", "Storey Below", "", 0, "", QKeySequence::UnknownKey, true},
            {kView, "showTopStoreyIn2D", "Storey Above", "", 0, "", QKeySequence::UnknownKey, true},
            {kView, "setFadeLockedObjectsIn2D", "Fade Locked Objects", "", 0, "", QKeySequence::UnknownKey, true},
            {kView, "showCeilingLamps", "Ceiling Lamps", "", 0, "", QKeySequence::UnknownKey, true},
            {kView, "showCompass", "Compass", "", 0, "", QKeySequence::UnknownKey, true},
            {kView, ""},
            {"View/2D Representation", "set2DRepresentationsAsVector", "Vector", "", 0, "",
             QKeySequence::UnknownKey, true},
            {"View/2D Representation", "set2DRepresentationsAsRaster", "Raster", "", 0, "",
             QKeySequence::UnknownKey, true},
            {kView, "showProductsInSlice", "Products in Slice", "", 0, "", QKeySequence::UnknownKey, true},
            {kView, "switchToElevationViewMainMenu", "Show in Elevation View"},
            {kView, "toggleSnapping", "Disable 2D View Snapping"},
        };
        // The plan tools, each with its variant that draws once; those variants share a submenu,
        // which keeps the Plan menu within a screen's height.
        const std::pair<const char*, const char*> tools[] = {
            {"StraightWall", "Straight Wall"},
            {"CreateRoom", "Room"},
            {"ArcWall", "Arc Wall"},
            {"Floor", "Floor"},
            {"RectFloor", "Rectangular Floor"},
            {"Ceiling", "Ceiling"},
            {"RectCeiling", "Rectangular Ceiling"},
            {"FloorAndCeiling", "Floor and Ceiling"},
            {"RectFloorAndCeiling", "Rectangular Floor and Ceiling"},
            {"FloorOpening", "Slab Opening"},
            {"RectFloorOpening", "Rectangular Slab Opening"},
            {"CustomRoof", "Roof"},
            {"RectCustomRoof", "Rectangular Roof"},
            {"Block", "Block"},
            {"RectBlock", "Rectangular Block"},
            {"TextAnnotation", "Text"},
            {"Measurement", "Dimension"},
            {"Camera", "Camera"},
        };
        // MenuRow holds bare pointers, so the generated action names need an owner that lives as
        // long as the rows. A local vector would leave every generated row pointing at freed text.
        static std::vector<std::string> names;
        // Reserved up front because growth would move the strings, and a pointer from c_str() into
        // a short string, whose text may sit inside the string object itself, would then dangle.
        // Eighteen tools need 36 names, which is exactly what is reserved.
        names.reserve(std::size(tools) * 2);
        for (const auto& [name, title] : tools) {
            // For "ArcWall" this makes "toolArcWall2D", and the next name is "toolArcWallOnce2D",
            // both spelled as in kPlanTools. A tool added here without its entries there would get
            // items that planToolOf does not find.
            names.push_back("tool" + std::string(name) + "2D");
            const char* action = names.back().c_str();
            names.push_back("tool" + std::string(name) + "Once2D");
            const char* once = names.back().c_str();
            // Both items of a pair carry the same title; it is the submenu's name that tells the
            // second one apart.
            r.push_back({kPlan, action, title, "", 0, "", QKeySequence::UnknownKey, true});
            r.push_back({"Plan/Draw Once", once, title, "", 0, "", QKeySequence::UnknownKey, true});
        }
        const std::vector<MenuRow> rest = {
            {kPlan, "toolMovieTrack2D", "Camera Path", "", 0, "", QKeySequence::UnknownKey, true},
            {kPlan, "toolGuideHorizontal2D", "Horizontal Guide", "", 0, "", QKeySequence::UnknownKey, true},
            {kPlan, "toolGuideVertical2D", "Vertical Guide", "", 0, "", QKeySequence::UnknownKey, true},
            {kPlan, "toolPickMaterial2D", "Pick Material", "", 0, "", QKeySequence::UnknownKey, true},
            {kPlan, ""},
            {kPlan, "toolSelection", "Select", "", 0, "", QKeySequence::UnknownKey, true},
            {kPlan, "toolPan", "Pan", "", 0, "", QKeySequence::UnknownKey, true},
            {kPlan, "toolZoomIn", "Zoom In Tool", "", 0, "", QKeySequence::UnknownKey, true},
            {kPlan, "toolZoomOut", "Zoom Out Tool", "", 0, "", QKeySequence::UnknownKey, true},
            {kPlan, ""},
            {"Plan/Align", "alignHLeft", "Left Edges"},
            {"Plan/Align", "alignHCenters", "Horizontal Centers"},
            {"Plan/Align", "alignHRight", "Right Edges"},
            {"Plan/Align", "alignVTop", "Top Edges"},
            {"Plan/Align", "alignVCenters", "Vertical Centers"},
            {"Plan/Align", "alignVBottom", "Bottom Edges"},
            {"Plan/Distribute", "distributeSpacesHorizontally", "Spaces Horizontally"},
            {"Plan/Distribute", "distributeSpacesVertically", "Spaces Vertically"},
            {"Plan/Distribute", "distributeCentersHorizontally", "Centers Horizontally"},
            {"Plan/Distribute", "distributeCentersVertically", "Centers Vertically"},
            {"Plan/Distribute", "distributePanelsSpacing", "Panels by Spacing"},
            {"Plan/Distribute", "distributePanelsCenters", "Panels by Centers"},
            {"Plan/Storey", "addStoreyAboveCurrent", "Add Storey Above"},
            {"Plan/Storey", "addStoreyBelowCurrent", "Add Storey Below"},
            {"Plan/Storey", "deleteCurrentStorey", "Delete Current Storey"},
            {"Plan/Storey", "markCurrentStoreyAsGround", "Mark Current Storey as Ground"},
            {"Plan/Storey", "addOrRemoveRoofAbove", "Add AutoRoof Above Current Story",
             "cmd_AddAutoRoofAboveCurrentStorey"},
            {"Plan/Storey", "addOrRemoveRoofOnCurrent", "Add AutoRoof On Current Story",
             "cmd_AddAutoRoofOnCurrentStorey"},
            {"Plan/Units", "measureMenuItemAction", "Millimeters", "", MILLIMETERS, "", QKeySequence::UnknownKey, true},
            {"Plan/Units", "measureMenuItemAction", "Centimeters", "", CENTIMETERS, "", QKeySequence::UnknownKey, true},
            {"Plan/Units", "measureMenuItemAction", "Meters", "", METERS, "", QKeySequence::UnknownKey, true},
            {"Plan/Units", "measureMenuItemAction", "Feet and Inches", "", FEET_INCHES_FRACTIONAL, "",
             QKeySequence::UnknownKey, true},
            {"Plan/Units", "measureMenuItemAction", "Inches", "", INCHES_DECIMAL, "", QKeySequence::UnknownKey, true},
            {"Plan/Units", "measureMenuItemAction", "Yards", "", YARDS, "", QKeySequence::UnknownKey, true},
            {"Plan/Units", ""},
            {"Plan/Units", "measureMenuMoreSettingsAction", "More Settings..."},

            {kElevation, "createOpeningInElevationView", "Opening", "", 0, "", QKeySequence::UnknownKey, true},
            {kElevation, "createRectOpeningInElevationView", "Rectangular Opening", "", 0, "", QKeySequence::UnknownKey,
             true},
            {kElevation, "createWallPanelInElevationView", "Wall Panel", "", 0, "", QKeySequence::UnknownKey, true},
            {kElevation, "createRectWallPanelInElevationView", "Rectangular Wall Panel", "", 0, "",
             QKeySequence::UnknownKey, true},
            {kElevation, "createNicheInElevationView", "Niche", "", 0, "", QKeySequence::UnknownKey, true},
            {kElevation, "createRectNicheInElevationView", "Rectangular Niche", "", 0, "", QKeySequence::UnknownKey,
             true},
            {kElevation, "toolMeasurementInElevationView", "Dimension", "", 0, "", QKeySequence::UnknownKey, true},
            {kElevation, "toolTextAnnotationInElevationView", "Text", "", 0, "", QKeySequence::UnknownKey, true},
            {"Elevation/Draw Once", "createOpeningInElevationViewOnce", "Opening", "", 0, "",
             QKeySequence::UnknownKey, true},
            {"Elevation/Draw Once", "createRectOpeningInElevationViewOnce", "Rectangular Opening", "", 0, "",
             QKeySequence::UnknownKey, true},
            {"Elevation/Draw Once", "createWallPanelInElevationViewOnce", "Wall Panel", "", 0, "",
             QKeySequence::UnknownKey, true},
            {"Elevation/Draw Once", "createRectWallPanelInElevationViewOnce", "Rectangular Wall Panel", "", 0, "",
             QKeySequence::UnknownKey, true},
            {"Elevation/Draw Once", "createNicheInElevationViewOnce", "Niche", "", 0, "", QKeySequence::UnknownKey,
             true},
            {"Elevation/Draw Once", "createRectNicheInElevationViewOnce", "Rectangular Niche", "", 0, "",
             QKeySequence::UnknownKey, true},
            {"Elevation/Draw Once", "toolMeasurementInElevationViewOnce", "Dimension", "", 0, "",
             QKeySequence::UnknownKey, true},
            {"Elevation/Draw Once", "toolTextAnnotationInElevationViewOnce", "Text", "", 0, "",
             QKeySequence::UnknownKey, true},
            {kElevation, ""},
            {kElevation, "toolZoomInElevationView", "Zoom In Tool"},
            {kElevation, "toolZoomOutInElevationView", "Zoom Out Tool"},
            {kElevation, ""},
            {"Elevation/Side", "changeSideInElevationView", "Side 1", "", 0},
            {"Elevation/Side", "changeSideInElevationView", "Side 2", "", 1},
            {kElevation, "addToPrintingQueue", "Add to Print Queue"},

            {k3D, "toolWalk3D", "Walk", "", 3062},
            {k3D, "toolLookAround3D", "Look Around", "", 3063},
            {k3D, "toolFlyAround3D", "Fly Around", "", 3064},
            {k3D, ""},
            {k3D, "setDetectCollision", "&Collision Detection", "", 3065},
            {"&3D View/Lighting", "qualityAmbient", "Ambient Light", "", 30641},
            {"&3D View/Lighting", "qualityIntermediate", "Intermediate", "", 30642},
            {"&3D View/Lighting", "qualityShadows", "Lights and Shadows", "", 30643},
            {k3D, "qualityWireframe", "Wireframe"},
            {"&3D View/Daytime", "daytimeMorning", "Morning", "", 30631},
            {"&3D View/Daytime", "daytimeDay", "Day", "", 30632},
            {"&3D View/Daytime", "daytimeEvening", "Evening", "", 30633},
            {"&3D View/Daytime", "daytimeNight", "Night", "", 30634},
            {"&3D View/Daytime", "daytimeUserDefined", "User Defined", "", 30635},
            {k3D, ""},
            {k3D, "addPhotoCameraFromCurrentView", "Add Camera from Current View"},
            {k3D, "addMovieCameraFromCurrentView", "Add Movie Camera from Current View"},
            {k3D, "viewObjectIn3DView", "Show Selection in 3D View"},
            {k3D, ""},
            {k3D, "movieNodeAdd", "Add Path Node After"},
            {k3D, "movieNodeAddBefore", "Add Path Node Before"},
            {k3D, "movieNodeDelete", "Delete Path Node"},
            {k3D, "movieFlipLoopMode", "Loop Camera Path"},
            {k3D, ""},
            {k3D, "view3DShowFPS", "Frames per Second"},
            {"&3D View/Navigation Controls", "click3DWalkControlDisplayMode", "Never", "", 0, "",
             QKeySequence::UnknownKey, true},
            {"&3D View/Navigation Controls", "click3DWalkControlDisplayMode", "When the Pointer Is Over Them", "", 1,
             "", QKeySequence::UnknownKey, true},
            {"&3D View/Navigation Controls", "click3DWalkControlDisplayMode", "Always", "", 2, "",
             QKeySequence::UnknownKey, true},

            {kWindow, "libShowBuildingElements", "Objects Library"},
            {kWindow, "libShowMaterials", "Materials Library"},
            {kWindow, "libShowProjectTree", "Project Tree"},
            {kWindow, ""},
            {kWindow, "showPropertiesInspector", "Properties Inspector"},
            {kWindow, "showMaterialsInspector", "Materials Inspector"},
            {kWindow, "showGeneralInspector", "General Inspector"},
            {kWindow, "show3DCamerasInspector", "Cameras Inspector"},
            {kWindow, "show3DInspector", "Light Inspector"},
            {kWindow, "showBuildingInspector", "Building Inspector"},
            {kWindow, ""},
            {kWindow, "showDownloadsWindow", "Downloads"},
            {kWindow, "showWelcomeDialog", "Welcome"},
            {kWindow, "libShowWarehouse3D", "3D Warehouse", "", 501},

            {kHelp, "showHelp", "<ApplicationName> Help", "", 0, "F1"},
            {kHelp, "showOrHideHelpInstructor", "Show Help Instructor", "cmd_ShowHelpInstructor"},
            {kHelp, "showTutorialWindow", "Tutorial"},
            {kHelp, ""},
            {kHelp, "checkForUpdate", "Check for Update..."},
            {kHelp, ""},
            {kHelp, "aboutWindow", "About <ApplicationName>"},
        };
        // Appended last, so the generated plan tools stand ahead of the other Plan rows. The rows
        // are copied, but their pointers refer to string literals, which outlive the local vector.
        r.insert(r.end(), rest.begin(), rest.end());
        return r;
    }();
    return rows;
}

// The plan tool an item marks: the first value of its pair.
struct PlanTool {
    const char* action;
    // Given to setCurrent2DTool as an E2DTool when the item is chosen. The check mark is worked
    // out through markedToolOf instead.
    int tool;
};

// A tool with a Once variant takes two consecutive values, the repeating one first: 5 and 6 for
// the arc wall. markedToolOf relies on that spacing, since it subtracts one for a Once entry. The
// camera path, the two guides and the material picker have no Once entry.
constexpr PlanTool kPlanTools[] = {
    {"toolStraightWall2D", 1},   {"toolStraightWallOnce2D", 2},   {"toolCreateRoom2D", 3},
    {"toolCreateRoomOnce2D", 4}, {"toolArcWall2D", 5},            {"toolArcWallOnce2D", 6},
    {"toolFloor2D", 8},          {"toolFloorOnce2D", 9},          {"toolRectFloor2D", 10},
    {"toolRectFloorOnce2D", 11}, {"toolCeiling2D", 12},           {"toolCeilingOnce2D", 13},
    {"toolRectCeiling2D", 14},   {"toolRectCeilingOnce2D", 15},   {"toolFloorAndCeiling2D", 16},
    {"toolFloorAndCeilingOnce2D", 17},     {"toolRectFloorAndCeiling2D", 18},
    {"toolRectFloorAndCeilingOnce2D", 19}, {"toolFloorOpening2D", 20},
    {"toolFloorOpeningOnce2D", 21},        {"toolRectFloorOpening2D", 22},
    {"toolRectFloorOpeningOnce2D", 23},    {"toolCustomRoof2D", 24},
    {"toolCustomRoofOnce2D", 25},          {"toolRectCustomRoof2D", 26},
    {"toolRectCustomRoofOnce2D", 27},      {"toolBlock2D", 28},
    {"toolBlockOnce2D", 29},               {"toolRectBlock2D", 30},
    {"toolRectBlockOnce2D", 31},           {"toolTextAnnotation2D", 32},
    {"toolTextAnnotationOnce2D", 33},      {"toolMeasurement2D", 34},
    {"toolMeasurementOnce2D", 35},         {"toolCamera2D", 38},
    {"toolCameraOnce2D", 39},              {"toolMovieTrack2D", 40},
    {"toolGuideHorizontal2D", E2DT_CreateLayoutGuideHorizontal},
    {"toolGuideVertical2D", E2DT_CreateLayoutGuideVertical},
    {"toolPickMaterial2D", E2DT_PickMaterial},
};

// Searches by full name. Null means that the action is no plan tool, and both validateMenuItem and
// performAction use that result as their test.
const PlanTool* planToolOf(const std::string& action) {
    for (const PlanTool& entry : kPlanTools)
        if (action == entry.action)
            return &entry;
    return nullptr;
}

// The value an item of a pair marks: the first of its pair, so the Once item is marked only
// while the tool's first value is current.
int markedToolOf(const PlanTool& entry) {
    const std::string action = entry.action;
    // The name decides, not the position in the table: "toolFloor2D" returns its own 8, while
    // "toolFloorOnce2D" goes on to 9 - 1 = 8.
    if (action.find("Once2D") == std::string::npos)
        return entry.tool;
    return entry.tool - 1;
}

// Pairs a menu action with the command string handed to execute or canExecute. The two spellings
// can differ widely: "movieNodeAdd" runs "MovieAddCameraAfter".
struct NamedCommand {
    const char* action;
    const char* command;
};

// The actions that are one named command of the core.
constexpr NamedCommand kNamedCommands[] = {
    {"cut", "Cut"},
    {"copy", "Copy"},
    {"delete", "Delete"},
    {"deleteSubproductOrProducts", "DeleteFrom2D"},
    {"duplicate", "Duplicate"},
    {"selectAll", "SelectAll"},
    {"addObjectsToLibrary", "AddToLibrary"},
    {"makeObjectsVisible", "MakeVisible"},
    {"makeObjectsInvisible", "MakeInvisible"},
    {"lockObjects", "Lock"},
    {"unlockObjects", "Unlock"},
    {"distributePanelsSpacing", "DistributePanelsSpacing"},
    {"distributePanelsCenters", "DistributePanelsCenters"},
    {"group", "Group"},
    {"ungroup", "Ungroup"},
    {"merge", "Merge"},
    {"movieNodeAdd", "MovieAddCameraAfter"},
    {"movieNodeAddBefore", "MovieAddCameraBefore"},
    {"movieNodeDelete", "MovieDeleteCamera"},
    {"movieFlipLoopMode", "MovieToggleLoopTrack"},
    {"addPhotoCameraFromCurrentView", "AddPhotoCameraVP"},
    {"addMovieCameraFromCurrentView", "AddMovieCameraOrTrackVP"},
    {"viewObjectIn3DView", "JumpToSelection"},
};

// Null for an action without a row. validateMenuItem passes the result straight to canExecute for
// the editing, grouping, panel and path node actions, so those have to keep their rows in the
// table.
const char* namedCommandOf(const std::string& action) {
    for (const NamedCommand& entry : kNamedCommands)
        if (action == entry.action)
            return entry.command;
    return nullptr;
}

// The arrangement actions that the visible 2D view answers.
bool isArrangement(const std::string& action) {
    // rfind with position 0 is a prefix test, as it can match at index 0 alone.
    // "distributeSpacesVertically" passes; "distributePanelsSpacing" does not and runs as a named
    // command instead.
    return action.rfind("alignH", 0) == 0 || action.rfind("alignV", 0) == 0 ||
           action.rfind("distributeSpaces", 0) == 0 || action.rfind("distributeCenters", 0) == 0;
}

// Besides routing these actions to the visible 2D view, this test keeps them from the focused view
// in performAction. The zoom tools, such as "toolZoomIn", do not match, because their names start
// differently.
bool isZoom(const std::string& action) {
    return action.rfind("viewZoom", 0) == 0 || action == "viewActualSize";
}

// Ties together three names for a time of day: the tag that validation compares, the value the
// project stores and the action performAction receives. Tags and values run in different orders,
// 30631 being 2 and 30632 being 0, so the value cannot be computed from the tag as the lighting
// quality is.
struct DaytimeTag {
    int tag;
    int daytime;
    const char* action;
};

constexpr DaytimeTag kDaytimes[] = {{30631, 2, "daytimeMorning"},
                                    {30632, 0, "daytimeDay"},
                                    {30633, 3, "daytimeEvening"},
                                    {30634, 1, "daytimeNight"},
                                    {30635, 4, "daytimeUserDefined"}};

QString localized(const char* text) { return QString::fromStdString(CXLocalizedString(text)); }

// The states are 1 for on, 0 for off and -1 for mixed. A QAction is either checked or not, so the
// full value is kept in the "state" property, where itemState finds it, and a mixed item shows as
// unchecked. The call also makes the item checkable, whatever its row said.
void setState(QAction* item, int state) {
    item->setCheckable(true);
    item->setProperty("state", state);
    item->setChecked(state == 1);
}

// For items whose title names the next step instead of carrying a mark. Title and uid are given
// together because each wording has its own uid, such as "cmd_HideGrid" and "cmd_ShowGrid".
void retitle(QAction* item, const char* title, const char* uid) {
    item->setText(localized(title));
    applyUid(item, uid);
}

// Hands back the value it has just set, so a validation branch can end in one statement and
// performAction can use the result to refuse a disabled item.
bool answer(QAction* item, bool enabled) {
    item->setEnabled(enabled);
    return enabled;
}

// The sharing entries the desktop offers: e-mail through its mail helper.
bool canComposeEmail() { return !QStandardPaths::findExecutable("xdg-email").isEmpty(); }

} // namespace

// --- Building ---

void IMainWindow::buildMenus() {
    // Returns the menu of a path and creates it on first demand. A submenu's parent has to be
    // registered already, or `parent` would still be null at the addMenu call; the loop over the
    // path's prefixes below sees to that.
    const auto menuOf = [this](const std::string& path) {
        for (const auto& [name, menu] : m_menus)
            if (name == path)
                return menu;
        QMenu* menu = nullptr;
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos) {
            menu = menuBar()->addMenu(localized(path.c_str()));
        } else {
            QMenu* parent = nullptr;
            for (const auto& [name, known] : m_menus)
                if (name == path.substr(0, slash))
                    parent = known;
            menu = parent->addMenu(localized(path.substr(slash + 1).c_str()));
        }
        // Registered at once, so the next row with the same path finds this menu instead of making
        // a second one with the same title.
        m_menus.emplace_back(path, menu);
        // The menu's items are validated each time it is about to open. The entries of its
        // submenus are among its actions too; those created here have no object name, apart from
        // the sharing one, so validateMenuItem sees an empty action for them.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            callQtHandler("menu validation", [&] {
                for (QAction* item : menu->actions())
                    if (!item->isSeparator())
                        validateMenuItem(item);
            });
        });
        return menu;
    };
    for (const MenuRow& row : menuRows()) {
        // A submenu's parent exists before its items.
        std::string path = row.menu;
        // For "Plan/Draw Once" the single slash, at index 4, yields "Plan", which is found or made
        // before the full path is asked for. A deeper path would have its prefixes created from
        // the outermost inwards.
        for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
            menuOf(path.substr(0, slash));
        QMenu* menu = menuOf(path);
        const std::string action = row.action;
        if (action.empty()) {
            menu->addSeparator();
            continue;
        }
        // A placeholder row hands its place in the menu to a builder of its own. The rest of the
        // pass has to be skipped, since the marker is no action and must not become an item.
        if (action == "@viewModes") {
            buildViewModeItems(menu);
            continue;
        }
        if (action == "@zooms") {
            buildZoomItems(menu);
            continue;
        }
        QAction* item = menu->addAction(localized(row.title));
        // The object name and the "tag" property carry the row's identity along with the item.
        // validateMenuItem receives nothing but the QAction, so without them it could not tell one
        // item from another.
        item->setObjectName(QString::fromLatin1(row.action));
        item->setProperty("tag", row.tag);
        applyUid(item, row.uid);
        // setShortcuts takes the platform's whole list of bindings for a standard key, whereas the
        // text form gives one. A row with neither gets no shortcut here.
        if (row.standard != QKeySequence::UnknownKey)
            item->setShortcuts(row.standard);
        else if (*row.keys)
            item->setShortcut(QKeySequence(QString::fromLatin1(row.keys)));
        item->setCheckable(row.checkable);
        // The connection keeps its own copy of the action name, because the local string ends with
        // this pass of the loop while the item lives on.
        connect(item, &QAction::triggered, this, [this, item, action] {
            callQtHandler("menu action", [&] { performAction(action, item); });
        });
        // Kept for lookup by name and for validateShortcutItems. Rows that share an action, such
        // as "measureMenuItemAction", each get an entry, and menuAction then returns the first of
        // them.
        m_menuActions.emplace_back(action, item);
    }
    // Runs once the table has been worked through, so the edition's changes apply to menus that
    // already hold their items and submenus.
    for (QAction* top : menuBar()->actions())
        IAppDelegate::editionDependModifyMenu(top->menu());
    // The items the edition took away (the development ones) are deleted: no longer the window's.
    std::erase_if(m_menuActions, [](const auto& entry) { return entry.second->associatedObjects().isEmpty(); });
    // The sharing submenu's parent item carries the action that Note C validates.
    if (QMenu* share = menuAt("File/Share")) {
        // Naming the submenu's own entry makes the validation of the File menu reach it as
        // "sendDocViaService". That branch adds the e-mail item, and it runs before the user can
        // open the submenu, so the item is there in time.
        share->menuAction()->setObjectName(QStringLiteral("sendDocViaService"));
        m_menuActions.emplace_back("sendDocViaService", share->menuAction());
    }
    // Looked up after the edition's changes have been taken into account. Each of these four is
    // null when its item is no longer in the list, so users of the pointers have to allow for
    // that.
    m_save = menuAction("saveDocument");
    m_revert = menuAction("revertDocumentToSaved");
    m_undo = menuAction("undo");
    m_redo = menuAction("redo");
    // A disabled item does not answer its shortcut: those items follow the window's state.
    for (const char* name : {"Selection Changed Notification", "Tool 2D Changed", "Tool 3D Changed",
                             "Main Window Mode Changed"})
        CXEventCenter::addObserver(
            &m_observer, [this] { QTimer::singleShot(0, this, [this] { validateShortcutItems(); }); }, name);
    // Qt passes a null widget when the application loses the focus and also reports moves in other
    // windows; both are ignored. A move within this window can change which view answers an
    // action, so the shortcut items are checked again.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window() == this)
            validateShortcutItems();
    });
    // Returns at once while the panes are not built yet, since m_splitView is still null then. The
    // events and focus changes connected above bring the later validations.
    validateShortcutItems();
}

// Offers the units of the Plan menu below the lower left corner of `rect`, which is in the
// coordinates of `view`. The menu is filled on the first call and reused afterwards. Its items are
// not entered in m_menuActions, so lookups by name still find the menu bar's own.
void IMainWindow::showMeasurementMenuPopup(QWidget* view, const QRect& rect) {
    if (!view)
        return;
    if (!m_measurementPopupMenu) {
        // The same unit systems as Plan > Units, each item tagged with its unit.
        m_measurementPopupMenu = new QMenu(this);
        m_measurementPopupMenu->setObjectName(QStringLiteral("measurementPopupMenu"));
        for (const MenuRow& row : menuRows()) {
            // Compares the text, not the addresses: equal literals need not share storage, so a
            // pointer comparison could miss every row.
            if (std::strcmp(row.menu, "Plan/Units") != 0)
                continue;
            if (!*row.action) {
                m_measurementPopupMenu->addSeparator();
                continue;
            }
            QAction* item = m_measurementPopupMenu->addAction(localized(row.title));
            item->setObjectName(QString::fromLatin1(row.action));
            // The tag carries the unit both to the validation, which marks the project's present
            // metric, and to performAction, which applies the chosen one.
            item->setProperty("tag", row.tag);
            item->setCheckable(row.checkable);
            const std::string action = row.action;
            connect(item, &QAction::triggered, this, [this, item, action] {
                callQtHandler("unit menu", [&] { performAction(action, item); });
            });
        }
    }
    // This menu has no aboutToShow connection, so its marks and enabled states are brought up to
    // date here before each showing.
    for (QAction* item : m_measurementPopupMenu->actions())
        if (!item->isSeparator())
            validateMenuItem(item);
    // popup returns without waiting for a choice. The triggered connections do the work later,
    // which is why the menu belongs to the window and is not a local object.
    m_measurementPopupMenu->popup(view->mapToGlobal(rect.bottomLeft()));
}

// Gives the first entry of that name, or null when there is none, for instance because the edition
// took the item away.
QAction* IMainWindow::menuAction(const std::string& action) const {
    for (const auto& [name, item] : m_menuActions)
        if (name == action)
            return item;
    return nullptr;
}

QMenu* IMainWindow::menuAt(const std::string& path) const {
    for (const auto& [name, menu] : m_menus)
        if (name == path)
            return menu;
    return nullptr;
}

// Narrows menuAction to names that contain "3D" and to five fixed ones. "toolWalk3D" passes, while
// "qualityAmbient" gives null although it has a menu item.
QAction* IMainWindow::view3DAction(const std::string& action) const {
    QAction* item = menuAction(action);
    return item && (action.find("3D") != std::string::npos || action == "toolSelection" || action == "toolPan" ||
                    action == "toolZoomIn" || action == "toolZoomOut" || action == "setDetectCollision")
               ? item
               : nullptr;
}

// The property comes first because the checked flag cannot tell mixed from off, and because
// QAction flips that flag on a checkable item before it emits triggered. An item setState has not
// touched falls back on the flag, and a null item counts as off.
int IMainWindow::itemState(const QAction* item) {
    if (!item)
        return 0;
    const QVariant state = item->property("state");
    return state.isValid() ? state.toInt() : (item->isChecked() ? 1 : 0);
}

// Covers the items a key press can reach without their menu being opened. The others can wait
// until their menu is about to show.
void IMainWindow::validateShortcutItems() {
    // The items read the panes, which the window builds after its menus.
    if (!m_splitView)
        return;
    for (const auto& [name, item] : m_menuActions)
        if (!item->shortcuts().isEmpty())
            validateMenuItem(item);
}

// --- Validation ---

bool IMainWindow::validateMenuItem(QAction* item) {
    // The method is a chain of early returns, so the order is part of the rules: application
    // actions, items that need no project, tags, then names. Almost every branch updates the
    // item's mark or title as well as its enabled state and returns the latter. A new action has
    // to stand ahead of any prefix or pattern test that would also catch it.
    if (!item)
        return false;
    const std::string action = item->objectName().toStdString();
    // Application actions are settled by the delegate, before any question about a project.
    // Without a delegate the item is disabled.
    if (IAppDelegate::isApplicationAction(action)) {
        IAppDelegate* app = IAppDelegate::sharedAppDelegate();
        return app ? app->validateApplicationItem(item) : answer(item, false);
    }
    // The application's own items need no project.
    if (action == "newDocument" || action == "openDocument" || action == "terminate" || action == "performClose")
        return answer(item, true);
    CProject* project = getProject();
    UIController* controller = project ? project->getUIController() : nullptr;
    // From here on both pointers are set, and the branches below use them without testing again.
    if (!project || !controller)
        return answer(item, false);
    const CSettings* settings = CSettings::getSingleton();
    const CSelection* selection = project->getSelection();
    const CView3DResourcer* view3D = get3DController();
    // Without settings 2 counts as the current quality, which marks the third lighting item: 30643
    // - 30641 = 2.
    const int quality = settings ? settings->APGetRenderQuality() : 2;
    const int tag = item->property("tag").toInt();

    // Tags first.
    switch (tag) {
    case 309: {
        const QList<QToolBar*> bars = findChildren<QToolBar*>();
        setState(item, !bars.isEmpty() && bars.front()->isVisible() ? 1 : 0);
        // The window has no toolbar yet: nothing to show or hide.
        return answer(item, !bars.isEmpty());
    }
    case 402:
        return answer(item, is3DViewVisible() || isPlan2DViewVisible());
    case 3062:
    case 3063:
    case 3064: {
        // The mark follows the 3D view's current tool, so at most one of the three items carries
        // it. They stay disabled while the 3D view is hidden.
        const E3DTool tool = tag == 3062 ? E3DT_Walk : tag == 3063 ? E3DT_LookAround : E3DT_FlyAround;
        setState(item, view3D && view3D->getCurrent3DTool() == tool ? 1 : 0);
        return answer(item, is3DViewVisible() && view3D);
    }
    case 3065: {
        const CCollisionDetection* detection = project->getCollisionDetection();
        setState(item, detection && detection->isEnabled() ? 1 : 0);
        return answer(item, detection != nullptr);
    }
    // These tags are consecutive, so the difference is the quality itself: 30642 gives 1, the
    // value performAction sets for "qualityIntermediate". The numbering has to stay without gaps.
    case 30641:
    case 30642:
    case 30643:
        setState(item, quality == tag - 30641 ? 1 : 0);
        return answer(item, true);
    default:
        break;
    }
    // Sets the mark without returning, so the enabled state is left to the tests further down. The
    // value comes from the table: the item tagged 30633 is marked while the project's daytime mode
    // is 3.
    for (const DaytimeTag& entry : kDaytimes)
        if (tag == entry.tag)
            setState(item, project->getDaytimeMode() == entry.daytime ? 1 : 0);

    // Then the actions.
    const bool viewing = m_inViewingMode;
    const bool noModal = !IAppDelegate::isThereAnyModal();
    // These items carry their mode in data(), not in the tag, and performAction reads the same
    // value when one is chosen.
    if (action.rfind("viewMode", 0) == 0) {
        setState(item, item->data().toInt() == mainWindowViewMode() ? 1 : 0);
        return answer(item, true);
    }
    // validateEditItems does the work for this pair, so the answer is read back from the item
    // afterwards.
    if (action == "undo" || action == "redo") {
        validateEditItems();
        return item->isEnabled();
    }
    // An import needs a storey of the plan to go into, and changes the project.
    if (action == "import3DObject" || action == "import3DMesh")
        return answer(item, !viewing && noModal && project->getCurrentSpatialStructurePtr(PLAN_VIEW) != nullptr);
    // The title names what the next click will do, so it is chosen from the present state: a
    // visible inspector gives "Hide Inspector". While a modal dialog is open the item is disabled.
    if (action == "showOrHideInspector") {
        inspectorVisible() ? retitle(item, "Hide Inspector", "cmd_HideInspector")
                           : retitle(item, "Show Inspector", "cmd_ShowInspector");
        return answer(item, noModal);
    }
    if (action == "attachOrDetachInspector") {
        inspectorAttached() ? retitle(item, "Detach Inspector", "cmd_DetachInspector")
                            : retitle(item, "Attach Inspector", "cmd_AttachInspector");
        // A hidden inspector offers nothing to attach or detach, so the item leaves the menu
        // altogether until the inspector is shown. The library's item below follows the same rule.
        item->setVisible(inspectorVisible());
        return answer(item, noModal);
    }
    if (action == "showOrHideLibrary") {
        libraryVisible() ? retitle(item, "Hide Library", "cmd_HideLibrary")
                         : retitle(item, "Show Library", "cmd_ShowLibrary");
        return answer(item, noModal);
    }
    if (action == "attachOrDetachLibrary") {
        libraryAttached() ? retitle(item, "Detach Library", "cmd_DetachLibrary")
                          : retitle(item, "Attach Library", "cmd_AttachLibrary");
        item->setVisible(libraryVisible());
        return answer(item, noModal);
    }
    // The elevation's items follow its own table, whichever view is in front.
    if (IElevationViewController::isElevationAction(action)) {
        // Until the elevation controller exists, a default ItemState supplies the answer.
        const IElevationViewController::ItemState state =
            m_elevationViewController ? m_elevationViewController->validateMenuAction(action)
                                      : IElevationViewController::ItemState();
        // setState makes an item checkable, so items without a mark, such as
        // "toolZoomInElevationView", must be kept away from it or they would gain a check box.
        if (item->isCheckable())
            setState(item, state.checked ? 1 : 0);
        return answer(item, state.enabled);
    }
    const CView2DBaseResourcer* plan = getPlanController();
    if (action == "toolSelection") {
        // The tool is read from the elevation when that is the active 2D view, else from the plan.
        // The mark needs the 3D view and this one both on their selection tool, because choosing
        // the item sets both; once either moves to another tool, the mark goes.
        const auto* active = dynamic_cast<const CView2DBaseResourcer*>(
            getActive2DView() == getElevationView() ? getElevationController() : plan);
        setState(item, view3D && view3D->getCurrent3DTool() == E3DT_Selection && active &&
                               active->getCurrent2DTool() == E2DT_Selection
                           ? 1
                           : 0);
        return answer(item, true);
    }
    // These three are marked from the 3D view's tool alone, although choosing one also changes the
    // tool of the active 2D view.
    if (action == "toolPan" || action == "toolZoomIn" || action == "toolZoomOut") {
        const E3DTool tool = action == "toolPan" ? E3DT_PanHand : action == "toolZoomIn" ? E3DT_ZoomIn : E3DT_ZoomOut;
        setState(item, view3D && view3D->getCurrent3DTool() == tool ? 1 : 0);
        return answer(item, true);
    }
    if (const PlanTool* entry = planToolOf(action)) {
        // Note A.
        setState(item, plan && plan->getCurrent2DTool() == markedToolOf(*entry) ? 1 : 0);
        return answer(item, !viewing && isPlan2DViewVisible());
    }
    // Neither name has a row in the table. performAction treats them as further names for the two
    // 2D representation actions.
    if (action == "quality2DVector" || action == "quality2DRaster")
        return answer(item, !viewing && isPlan2DViewVisible());
    // The elevation edits only what its host shows, never the host: it answers for itself.
    if ((action == "delete" || action == "copy" || action == "duplicate" || action == "cut") &&
        controller->getFirstViewResourcer() == getElevationController() && getElevationController())
        return answer(item, !viewing && canExecute(namedCommandOf(action)));
    // The case of the elevation being the first view has returned above, so from here the
    // selection decides for delete, copy, duplicate and cut.
    if (action == "delete" || action == "deleteSubproductOrProducts")
        return answer(item, !viewing && selection && selection->isDeleteAllowed());
    if (action == "copy" || action == "duplicate")
        return answer(item, !viewing && selection && selection->isCopyPasteAllowed());
    if (action == "cut")
        return answer(item, !viewing && selection && selection->isCutAllowed());
    if (action == "paste")
        return answer(item, canExecute("Paste"));
    if (action == "selectAll")
        return answer(item, canExecute("SelectAll"));
    if (action == "movieNodeAdd" || action == "movieNodeAddBefore" || action == "movieNodeDelete")
        return answer(item, canExecute(namedCommandOf(action)));
    CCommands* commands = project->getCommands(true);
    // Kept apart from the other path node commands because it also shows a mark. The selected
    // camera track decides both: no track disables the item, and a closed track checks it.
    if (action == "movieFlipLoopMode") {
        const CMovieTrack* track = commands ? commands->getSelectedMovieTrack() : nullptr;
        setState(item, track && track->isClosed() ? 1 : 0);
        return answer(item, track != nullptr);
    }
    if (action == "addStoreyAboveCurrent")
        return answer(item, controller->canInsertStoreyAboveCurrent());
    if (action == "addStoreyBelowCurrent")
        return answer(item, controller->canInsertStoreyBelowCurrent());
    if (action == "deleteCurrentStorey")
        return answer(item, controller->canDeleteCurrentStorey());
    if (action == "markCurrentStoreyAsGround")
        return answer(item, controller->canMarkCurrentStoreyAsGround());
    if (action == "addOrRemoveRoofAbove") {
        CBuildingStorey* above = controller->getBuildingStoreyAboveCurrent();
        // True when the storey above is already an auto roof. It chooses the title and, negated,
        // tells the controller whether the question is about adding (true) or removing (false).
        // performAction works out the same value, so the title and the effect agree.
        const bool loft = above && controller->isStoreyLoft(above);
        loft ? retitle(item, "Remove AutoRoof Above Current Story", "cmd_RemoveAutoRoofAboveCurrentStorey")
             : retitle(item, "Add AutoRoof Above Current Story", "cmd_AddAutoRoofAboveCurrentStorey");
        return answer(item, controller->canAddOrRemoveRoofAbove(!loft));
    }
    if (action == "addOrRemoveRoofOnCurrent") {
        CBuildingStorey* current = project->getCurrentBuildingStorey();
        const bool loft = current && controller->isStoreyLoft(current);
        loft ? retitle(item, "Remove AutoRoof From Current Story", "cmd_RemoveAutoRoofFromCurrentStorey")
             : retitle(item, "Add AutoRoof On Current Story", "cmd_AddAutoRoofOnCurrentStorey");
        return answer(item, controller->canAddOrRemoveRoofOnCurrent(!loft));
    }
    if (action == "addPhotoCameraFromCurrentView" || action == "addMovieCameraFromCurrentView")
        return answer(item, is3DViewVisible());
    if (action == "showOrHideRulers") {
        m_rulersVisible ? retitle(item, "Hide Rulers", "cmd_HideRulers")
                        : retitle(item, "Show Rulers", "cmd_ShowRulers");
        return answer(item, true);
    }
    if (action == "showRulerlines") {
        // The mark keeps showing the stored setting while the rulers are hidden; the item is
        // merely disabled until they return.
        setState(item, settings && settings->APGetShowRulerlines() ? 1 : 0);
        return answer(item, m_rulersVisible);
    }
    if (action == "showHideInfoText") {
        // The 2D view answers for its own info text, mark included, and without that view there is
        // nothing to switch.
        if (I2DView* view = get2DView())
            return view->validateMenuItem(item);
        return answer(item, false);
    }
    if (action == "toggleToolUsageHints") {
        setState(item, toolUsageHintsVisible() ? 1 : 0);
        return answer(item, true);
    }
    if (action == "showSlabLabels") {
        setState(item, project->getShowSlabLabels() ? 1 : 0);
        return answer(item, true);
    }
    if (action == "showGuidelines") {
        setState(item, project->isShowGuidelines() ? 1 : 0);
        return answer(item, true);
    }
    if (action == "showOrHideGrid") {
        project->isShowGrid() ? retitle(item, "Hide Grid", "cmd_HideGrid") : retitle(item, "Show Grid", "cmd_ShowGrid");
        return answer(item, true);
    }
    if (action == "showFrustum") {
        setState(item, project->isShowFrustum() ? 1 : 0);
        return answer(item, true);
    }
    if (action == "showBottomStoreyIn2D") {
        setState(item, project->getShowBottomStoreyIn2D() ? 1 : 0);
        return answer(item, true);
    }
    if (action == "showTopStoreyIn2D") {
        setState(item, project->getShowTopStoreyIn2D() ? 1 : 0);
        return answer(item, true);
    }
    if (action == "setFadeLockedObjectsIn2D") {
        setState(item, project->getFadeLockedObjectsIn2D() ? 1 : 0);
        return answer(item, true);
    }
    if (action == "showCompass") {
        // A document without a compass has nothing to show or hide.
        const CCompass* compass = project->getCompass();
        setState(item, compass && compass->isVisible() ? 1 : 0);
        return answer(item, compass != nullptr);
    }
    if (action == "editLightsMainMenu") {
        // The last condition refuses the item while a lamp composer is open, so choosing it cannot
        // ask for a second one. The type and representation item below guards its dialog in the
        // same way.
        const CSelection* lit = project->getSelection();
        return answer(item, noModal && lit && lit->isEditLightSourcesAllowed(true) && !openLampComposer());
    }
    if (action == "editBehaviorRepresent")
        return answer(item, noModal && canExecute("TypeAndRepresentation") &&
                                !typeAndRepresentationDialog());
    if (action == "view3DShowFPS") {
        const CSettings* fps = CSettings::getSingleton();
        setState(item, fps && fps->m_fpsDisplayEnabled ? 1 : 0);
        // The figure shows over the 3D pane only.
        return answer(item, fps != nullptr && is3DViewVisible());
    }
    if (action == "click3DWalkControlDisplayMode") {
        setState(item, settings && settings->APGet3DWalkControlDisplayMode() == tag ? 1 : 0);
        return answer(item, true);
    }
    if (action == "distributePanelsSpacing" || action == "distributePanelsCenters" || action == "group" ||
        action == "ungroup" || action == "merge")
        return answer(item, canExecute(namedCommandOf(action)));
    if (action == "showCeilingLamps") {
        setState(item, project->getShowCeilingLamps() ? 1 : 0);
        return answer(item, true);
    }
    if (action == "toggleSnapping") {
        // A sensitivity below 1 counts as off, and so do missing settings: 0 gives the title
        // "Enable 2D View Snapping" and 1 gives "Disable 2D View Snapping".
        const bool off = !settings || settings->APGetSnapSensitivity() < 1;
        item->setText(localized(off ? "Enable 2D View Snapping" : "Disable 2D View Snapping"));
        return answer(item, true);
    }
    if (action == "addObjectsToLibrary")
        return answer(item, noModal && m_libController && canExecute("AddToLibrary"));
    if (action == "viewObjectIn3DView")
        return answer(item, canExecute("JumpToSelection"));
    // The visible 2D view judges its own zooms. Without one no zoom can be the current one, so a
    // mark left from earlier is cleared along with the enabled state.
    if (isZoom(action)) {
        if (I2DViewBase* view = getVisible2DView())
            return view->validateMenuItem(item);
        item->setChecked(false);
        return answer(item, false);
    }
    if (isArrangement(action)) {
        I2DViewBase* view = getVisible2DView();
        if (viewing || !view)
            return answer(item, false);
        return view->validateMenuItem(item);
    }
    if (action == "lockSelection" || action == "makeSelectionInvisible") {
        // Note B.
        const auto [state, value] = !selection ? std::pair{0, false}
                                    : action == "lockSelection" ? selection->isSelectionLocked()
                                                                : selection->isSelectionVisible();
        // State 0 means the item does not apply, which is also what a missing selection is turned
        // into above.
        if (state == 0)
            return answer(item, false);
        // State 2 is the mixed case and is stored as -1. Otherwise the lock item shows the value
        // as it is, while the hide item shows its opposite, because the query asks whether the
        // selection is visible: visible true gives 0, an unmarked Hide.
        if (state == 2)
            setState(item, -1);
        else
            setState(item, (action == "lockSelection" ? value : !value) ? 1 : 0);
        return answer(item, !viewing);
    }
    if (action == "set2DRepresentationsAsVector" || action == "set2DRepresentationsAsRaster") {
        // Comparing two truth values marks exactly one item of the pair. With a stored value of 0,
        // `raster` is false: the vector item compares false with false and gets 1, and the raster
        // item compares true with false and gets 0.
        const bool raster = project->getUseAutoRepresentations() == 1;
        setState(item, (action == "set2DRepresentationsAsRaster") == raster ? 1 : 0);
        return answer(item, true);
    }
    if (action == "measureMenuItemAction") {
        // Here the tag is a unit, so among the items sharing this action the marked one is the one
        // whose unit is the project's metric.
        setState(item, project->getDefaultMetricIndex() == tag ? 1 : 0);
        return answer(item, true);
    }
    if (action == "measureMenuMoreSettingsAction" || action == "showProjectSetupDialog")
        return answer(item, m_document && m_document->getProject());
    if (action == "toFacebook" || action == "toVimeo") {
        // Hidden as well as disabled. The false answer also stops performAction when one of these
        // items is the sender.
        item->setVisible(false);
        return answer(item, false);
    }
    if (action == "sendDocViaService") {
        // Note C: the submenu is built once, from what the desktop offers.
        QMenu* menu = item->menu();
        // The flag is set before the mail helper is looked for, so the search runs once per window
        // even if it finds nothing. Without the flag each opening of the File menu would add
        // another e-mail item.
        if (menu && !menu->property("sharingBuilt").toBool()) {
            menu->setProperty("sharingBuilt", true);
            if (canComposeEmail()) {
                QAction* mail = menu->addAction(localized("E-mail"));
                mail->setObjectName(QStringLiteral("sendDocViaServiceEmail"));
                // This value is what lets performAction tell the e-mail item from the submenu's
                // own entry, since both arrive there as "sendDocViaService". Any other data sends
                // nothing.
                mail->setData(QStringLiteral("email"));
                connect(mail, &QAction::triggered, this, [this, mail] { performAction("sendDocViaService", mail); });
            }
        }
        // The desktop's entries and the uploader's Twitter count: the hidden Facebook and Vimeo
        // items offer nothing.
        bool any = false;
        // It is enough that one such entry exists. Whether that entry is itself enabled is settled
        // when the submenu is about to show.
        if (menu)
            for (QAction* entry : menu->actions())
                any = any || entry->objectName() == "sendDocViaServiceEmail" || entry->objectName() == "toTwitter";
        return answer(item, any);
    }
    if (action == "sendDocViaServiceEmail")
        return answer(item, m_document != nullptr);
    if (action == "toFile")
        return answer(item, true);
    if (action == "toTwitter")
        return answer(item, m_document && m_document->getProject());
    if (action == "printDocument")
        return answer(item, m_document && m_document->getProject());
    if (action == "switchToElevationViewMainMenu")
        return answer(item, canExecute("ShowInElevationView"));
    if (action == "showProductsInSlice") {
        // Note D.
        CView2DBaseResourcer* active = controller->getActiveView2DResourcer();
        // The cast gives null for a missing view as well as for a view that is no panel host, so
        // the view kind is asked only of a view that exists.
        auto* host = dynamic_cast<CView2DPanelHostResourcer*>(active);
        if (!host || active->getViewKind() != ELEVATION_VIEW) {
            setState(item, 0);
            return answer(item, false);
        }
        // The mark and the enabled state are two separate questions to the host, so the item can
        // be marked while it is disabled, and the other way round.
        setState(item, host->canProductsInSliceBeShown(false) ? 1 : 0);
        return answer(item, host->canExecute("ShowProductsInSlice"));
    }
    if (action == "qualityWireframe")
        return answer(item, view3D != nullptr);
    if (action == "libShowBuildingElements" || action == "libShowMaterials" || action == "libShowProjectTree")
        return answer(item, m_libController != nullptr);
    // One pattern serves the whole family from "showPropertiesInspector" to
    // "showBuildingInspector". "showOrHideInspector" would fit it too but has been answered above,
    // and "showOrHideHelpInstructor" does not fit, as it contains "Instructor".
    if (action.rfind("show", 0) == 0 && action.find("Inspector") != std::string::npos)
        return answer(item, m_inspector != nullptr);
    // An action no branch has claimed is enabled while there is a project. A new row that depends
    // on some condition therefore needs a branch of its own above.
    return answer(item, true);
}

// --- Actions ---

void IMainWindow::execute(const std::string& command) {
    CProject* project = getProject();
    UIController* controller = project ? project->getUIController() : nullptr;
    if (!controller)
        return;
    // A view, when there is one, takes the command in place of the controller. The controller is
    // the fallback for having no view, not for a view that does nothing with the command.
    if (CViewResourcer* view = controller->getFirstViewResourcer())
        view->execute(command);
    else
        controller->execute(command);
}

// Changes the project's length unit and resets the formatting precision to its default as one undo
// group. Returns whether the unit changed. A missing project or a tag outside MILLIMETERS to
// FEET_INCHES_DECIMAL gives false before anything has been touched.
bool IMainWindow::changeMeasureUsingTag(int tag) {
    CProject* project = getProject();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    // Only the unit systems of lengths; any other number would leave the rulers unreadable.
    if (!commands || tag < MILLIMETERS || tag > FEET_INCHES_DECIMAL)
        return false;
    UIController* controller = project->getUIController();
    CUndoManager* undo = controller ? controller->getUndoManager() : nullptr;
    // Opened ahead of the first change so that the unit and the precision fall into the same
    // group. There is no return between here and endUndoGrouping, and none should be added, or the
    // group would stay open.
    if (undo)
        undo->beginUndoGrouping();
    const bool changed = commands->setProjectMetricIndex(EMetric(tag));
    if (changed)
        commands->setValueForKey(nullptr, nullptr, kKeyFormattingPrecision, int(DEFAULT_PRECISION));
    if (undo) {
        // The group gets its name only when it holds a change; it is closed in either case.
        if (changed)
            undo->setActionName("Set Measurements Options");
        undo->endUndoGrouping(true);
    }
    if (controller)
        controller->updateUserInterface(true, true);
    validateEditItems();
    return changed;
}

// The setting is written before synchronizeRenderQuality is called, because that call is not given
// the new value. A missing settings object, delegate or project skips its own step and no other,
// and the toolbar notification is posted in any case.
void IMainWindow::setRenderingQuality(int quality) {
    if (CSettings* settings = CSettings::getSingleton())
        settings->APSetRenderQuality(quality);
    if (IAppDelegate* app = IAppDelegate::sharedAppDelegate())
        app->synchronizeRenderQuality();
    if (CProject* project = getProject())
        if (UIController* controller = project->getUIController())
            controller->updateUserInterface(true, false);
    post("Toolbar Lighting Button State Changed");
}

bool IMainWindow::toolUsageHintsVisible() const {
    const CProject* project = getProject();
    return project && project->getInterfaceSettings().m_toolUsageHintsShown;
}

void IMainWindow::setToolUsageHintsVisible(bool visible) {
    CProject* project = getProject();
    if (!project)
        return;
    // Works on a copy and writes the whole of it back, which leaves the other interface settings
    // as they were.
    CInterfaceSettings settings = project->getInterfaceSettings();
    settings.m_toolUsageHintsShown = visible;
    project->setInterfaceSettings(settings);
}

// Application actions come first, then the focused 2D view may take the action, then the chain
// below runs the first branch that matches. A null sender is allowed: it skips validation, and
// branches that need a tag or data use a default or do nothing. For a real sender the validation
// also restores the mark that QAction flipped before triggering, so the branches read the state
// from before the click.
void IMainWindow::performAction(const std::string& action, QAction* sender) {
    // A shortcut may come while the item's last validation is out of date.
    if (sender && !validateMenuItem(sender))
        return;
    if (IAppDelegate::isApplicationAction(action)) {
        // The tag goes along because the delegate receives no item; a call without a sender passes
        // 0.
        if (IAppDelegate* app = IAppDelegate::sharedAppDelegate())
            app->performApplicationAction(action, sender ? sender->property("tag").toInt() : 0);
        return;
    }
    // The application's own commands.
    if (action == "newDocument" || action == "openDocument" || action == "terminate") {
        // Quitting depends on closeAllDocuments: when it returns false the application goes on
        // running. Without a delegate there is nothing to ask and the application quits directly.
        IAppDelegate* app = IAppDelegate::sharedAppDelegate();
        if (action == "newDocument" && app)
            app->newDocument();
        else if (action == "openDocument" && app)
            app->openDocumentsFromPanel();
        else if (action == "terminate" && (!app || app->closeAllDocuments()))
            QApplication::quit();
        return;
    }
    if (action == "performClose") {
        close();
        return;
    }
    CProject* project = getProject();
    UIController* controller = project ? project->getUIController() : nullptr;
    if (!project || !controller)
        return;
    // The focused 2D view answers its own editing actions. The zooms go to the visible 2D view,
    // and the menu bar's Paste goes to the pointer, whichever view has the focus.
    if (auto* focused = dynamic_cast<I2DViewBase*>(QApplication::focusWidget());
        focused && focused->window() == this && !isZoom(action) && action != "paste" &&
        focused->performAction(action))
        return;
    CCommands* commands = project->getCommands(true);
    CSettings* settings = CSettings::getSingleton();
    const auto update = [controller](bool update3D) { controller->updateUserInterface(true, update3D); };
    // Takes the flag's present value, gives the setter the opposite and then updates the 2D views.
    // The setter comes in as a lambda because each flag has its own method on the project, while
    // the rest is the same.
    const auto flipPlanFlag = [&](bool value, auto set) {
        set(!value);
        project->_update2DViews();
    };

    if (action == "saveDocument") {
        m_document->saveDocument();
    } else if (action == "saveDocumentAs") {
        m_document->saveDocumentAs();
    } else if (action == "saveDocumentAsTemplate") {
        // The dialog object can live on the stack because exec does not return until the dialog
        // has been closed.
        ICustomTemplateController sheet(m_document, this);
        sheet.exec();
    } else if (action == "revertDocumentToSaved") {
        std::string error;
        m_document->revertDocumentToSaved(error);
    } else if (action == "insertImage") {
        insertImage();
    } else if (action == "import3DObject") {
        import3DObject();
    } else if (action == "import3DMesh") {
        import3DMesh();
    } else if (action == "sendDocViaService") {
        if (sender && sender->data().toString() == "email")
            sendProjectCopyByEmail();
    } else if (action == "toFile" || action == "exportSketchUp") {
        toFile();
    } else if (action == "toTwitter") {
        toTwitter();
    } else if (action == "toFacebook") {
        toFacebook();
    } else if (action == "toYoutube") {
        toYoutube();
    } else if (action == "export3DView") {
        export3DView();
    } else if (action == "exportMovie") {
        exportMovie();
    } else if (action == "printDocument") {
        printDocument();
    } else if (action == "showProjectSetupDialog" || action == "measureMenuMoreSettingsAction") {
        // Both items lead to the same dialog: the project settings open tab 0, and the unit menu's
        // "More Settings..." opens tab 1.
        showProjectSetupDialogWithTab(action == "showProjectSetupDialog" ? 0 : 1);
    } else if (action == "undo" || action == "redo") {
        stepUndo(action == "undo");
    } else if (action == "paste") {
        // getPointerViewResourcer both chooses the view and fills in the position, so the two
        // belong together. When it returns null nothing is pasted.
        CXPoint position;
        if (CViewResourcer* view = controller->getPointerViewResourcer(&position))
            view->paste(CXClipboard(false), position);
    } else if (action == "lockSelection") {
        // Uses the state set by the validation at the top of the method. A marked item unlocks; 0
        // and the mixed -1 both lock, so a mixed selection ends up going one way. A null sender
        // counts as 0 and locks too.
        execute(itemState(sender) == 1 ? "Unlock" : "Lock");
    } else if (action == "makeSelectionInvisible") {
        // The mark means hidden here, so 1 runs "MakeVisible", while an unmarked or mixed item
        // hides the selection.
        execute(itemState(sender) == 1 ? "MakeVisible" : "MakeInvisible");
    } else if (const char* command = namedCommandOf(action)) {
        // Goes to the controller itself, whereas execute would hand the command to the first view
        // whenever there is one.
        if (action == "viewObjectIn3DView")
            controller->execute(command);
        else
            execute(command);
    } else if (action.rfind("viewMode", 0) == 0) {
        // The elevation is tested as a bit, so a mode that combines it with another pane also
        // takes the elevation route. A missing sender gives mode 0, which has no bits set and goes
        // to setMainWindowViewMode.
        const int mode = sender ? sender->data().toInt() : 0;
        (mode & kViewElevation) ? switchToElevationView(mode) : setMainWindowViewMode(mode, true);
    } else if (action == "switchToSplitMode") {
        isElevationViewActive() ? switchToElevationView(5) : setMainWindowViewMode(3, false);
    } else if (action == "switchToAnotherWindow") {
        // A hidden 3D view is brought up first. When it is already visible, the switch goes to the
        // 2D side, and the active view decides whether that means the elevation or the plan.
        if (!is3DViewVisible())
            setMainWindowViewMode(kView3D, false);
        else if (isElevationViewActive())
            switchToElevationView(kViewElevation);
        else
            setMainWindowViewMode(kViewPlan, false);
    } else if (IElevationViewController::isElevationAction(action)) {
        // Does nothing until the elevation controller exists. The two actions named here have
        // methods of their own; the other elevation actions are passed on by name.
        if (IElevationViewController* elevation = m_elevationViewController.get()) {
            if (action == "changeSideInElevationView") {
                // The two menu items give side 0 or 1 through their tags, and a call without an
                // item gives -1.
                elevation->changeSideInElevationView(sender ? sender->property("tag").toInt() : -1);
                update(false);
            } else if (action == "addToPrintingQueue") {
                elevation->addToPrintingQueue();
            } else {
                elevation->performToolAction(action);
            }
        }
    } else if (action == "switchToElevationViewMainMenu") {
        switchToElevationView(kViewElevation);
    } else if (isZoom(action)) {
        if (I2DViewBase* view = getVisible2DView())
            view->performAction(action);
    } else if (isArrangement(action)) {
        if (I2DViewBase* view = getVisible2DView())
            view->performAction(action);
    } else if (const PlanTool* entry = planToolOf(action)) {
        // The entry's own value is used here, not the one that decides the mark:
        // "toolArcWallOnce2D" sets 6, although its item is compared with 5.
        if (CView2DBaseResourcer* plan = getPlanController())
            plan->setCurrent2DTool(E2DTool(entry->tool), true);
    } else if (action == "toolSelection" || action == "toolPan" || action == "toolZoomIn" || action == "toolZoomOut") {
        // The 2D and 3D views name their tools in separate enums, so the action is translated
        // twice and both sides change together. The mark of "toolSelection" depends on the two
        // staying in step.
        const E3DTool tool = action == "toolSelection" ? E3DT_Selection
                             : action == "toolPan"     ? E3DT_PanHand
                             : action == "toolZoomIn"  ? E3DT_ZoomIn
                                                       : E3DT_ZoomOut;
        const E2DTool tool2D = action == "toolSelection" ? E2DT_Selection
                               : action == "toolPan"     ? E2DT_PanHand
                               : action == "toolZoomIn"  ? E2DT_ZoomIn
                                                         : E2DT_ZoomOut;
        if (CView3DResourcer* view = get3DController())
            view->setCurrent3DTool(tool);
        // The elevation has priority, and the plan is taken while some 2D view is active. With
        // neither, the 3D view's tool changes alone.
        CView2DBaseResourcer* active =
            isElevationViewActive() ? getElevationController() : getActive2DView() ? getPlanController() : nullptr;
        if (active)
            active->setCurrent2DTool(tool2D, true);
    } else if (action == "toolWalk3D" || action == "toolLookAround3D" || action == "toolFlyAround3D") {
        if (CView3DResourcer* view = get3DController())
            view->setCurrent3DTool(action == "toolWalk3D"         ? E3DT_Walk
                                   : action == "toolLookAround3D" ? E3DT_LookAround
                                                                  : E3DT_FlyAround);
    } else if (action == "view3DShowFPS") {
        view3DShowFPS();
    } else if (action == "click3DWalkControlDisplayMode") {
        if (sender)
            click3DWalkControlDisplayMode(sender->property("tag").toInt());
    } else if (action == "setDetectCollision") {
        CCollisionDetection* detection = project->getCollisionDetection();
        if (!detection)
            return;
        detection->setEnabled(!detection->isEnabled());
        // Switched on, the camera lands on the floor below it.
        if (CView3DResourcer* view = get3DController())
            detection->useOnlyGravity(view->getViewCamera());
        update(false);
        post("Toolbar Collisions Button State Changed");
    } else if (action == "qualityAmbient" || action == "qualityIntermediate" || action == "qualityShadows") {
        // The same numbers that validateMenuItem derives from the tags: 0, 1 and 2 for 30641,
        // 30642 and 30643.
        setRenderingQuality(action == "qualityAmbient" ? 0 : action == "qualityIntermediate" ? 1 : 2);
    } else if (action == "quality3DChanged") {
        // A two-way switch between the ends of the scale: 2 drops to 0, while 0, 1 or missing
        // settings go to 2.
        setRenderingQuality(settings && settings->APGetRenderQuality() == 2 ? 0 : 2);
    } else if (action == "qualityWireframe") {
        if (CView3DResourcer* view = get3DController())
            view->execute("ToggleWireframe");
    } else if (action == "set2DRepresentationsAsVector" || action == "set2DRepresentationsAsRaster" ||
               action == "quality2DVector" || action == "quality2DRaster") {
        // Two pairs of names meet here and write a single project value, 1 for raster and 0 for
        // vector. Validation compares that value with 1 to place the mark.
        const bool raster = action == "set2DRepresentationsAsRaster" || action == "quality2DRaster";
        if (commands)
            commands->setProjectAutoRepUsage(EAutoRepUsage(raster ? 1 : 0));
        update(false);
    } else if (action.rfind("daytime", 0) == 0) {
        // Matched by name and not by tag, so it works without a sender as well: "daytimeEvening"
        // stores 3. The stored number is the one validateMenuItem compares.
        for (const DaytimeTag& entry : kDaytimes)
            if (action == entry.action && commands) {
                commands->setValueForKey(nullptr, nullptr, kKeyDaytimeMode, entry.daytime);
                update(false);
            }
    } else if (action == "showOrHideRulers") {
        setRulersVisible(!m_rulersVisible);
    } else if (action == "showRulerlines") {
        if (settings)
            settings->APSetShowRulerlines(!settings->APGetShowRulerlines());
    } else if (action == "showHideInfoText") {
        if (I2DView* view = get2DView())
            view->performAction("showHideInfoText");
    } else if (action == "toggleToolUsageHints") {
        setToolUsageHintsVisible(!toolUsageHintsVisible());
    } else if (action == "showSlabLabels") {
        project->setShowSlabLabels(!project->getShowSlabLabels());
        project->_update2DViews();
    } else if (action == "showFrustum") {
        flipPlanFlag(project->isShowFrustum(), [&](bool v) { project->setShowFrustum(v); });
    } else if (action == "showGuidelines") {
        flipPlanFlag(project->isShowGuidelines(), [&](bool v) { project->setShowGuidelines(v); });
    } else if (action == "showOrHideGrid") {
        flipPlanFlag(project->isShowGrid(), [&](bool v) { project->setShowGrid(v); });
    } else if (action == "showTopStoreyIn2D") {
        flipPlanFlag(project->getShowTopStoreyIn2D(), [&](bool v) { project->setShowTopStoreyIn2D(v); });
    } else if (action == "showBottomStoreyIn2D") {
        flipPlanFlag(project->getShowBottomStoreyIn2D(), [&](bool v) { project->setShowBottomStoreyIn2D(v); });
    } else if (action == "setFadeLockedObjectsIn2D") {
        flipPlanFlag(project->getFadeLockedObjectsIn2D(), [&](bool v) { project->setFadeLockedObjectsIn2D(v); });
    } else if (action == "showCeilingLamps") {
        project->setShowCeilingLamps(!project->getShowCeilingLamps());
        project->_update2DViews();
    } else if (action == "editLightsMainMenu" || action == "editLights") {
        editLights();
    } else if (action == "editBehaviorRepresent") {
        editBehaviorRepresent();
    } else if (action == "converAutoRoofToCustom") {
        controller->convertAutoRoofToCustom();
    } else if (action == "changeRoofType") {
        // The assistant edits one roof: the command's own test keeps it from anything else.
        if (controller->canExecute("ChangeRoofType"))
            controller->changeRoofType();
    } else if (action == "showCompass") {
        // A document without a compass has nothing to change.
        const CCompass* compass = project->getCompass();
        // The commands object makes the change, and its result decides on the refresh: when it
        // returns false neither the 2D view nor the rest of the interface is redrawn.
        if (compass && commands && commands->setCompassVisible(!compass->isVisible())) {
            if (QWidget* view = get2DView())
                view->update();
            update(false);
        }
    } else if (action == "showProductsInSlice") {
        // The flag belongs to the project, so it is flipped even when there is no elevation view
        // to repaint.
        project->setShowEVProductsInSlice(!project->getShowEVProductsInSlice());
        if (QWidget* view = getElevationView())
            view->update();
    } else if (action == "toggleSnapping") {
        controller->execute("ToggleSnapping");
    } else if (action == "addStoreyAboveCurrent") {
        controller->insertStoreyAboveCurrent();
    } else if (action == "addStoreyBelowCurrent") {
        controller->insertStoreyBelowCurrent();
    } else if (action == "deleteCurrentStorey") {
        controller->deleteCurrentStorey();
    } else if (action == "markCurrentStoreyAsGround") {
        controller->markCurrentStoreyAsGround();
    } else if (action == "addOrRemoveRoofAbove") {
        CBuildingStorey* above = controller->getBuildingStoreyAboveCurrent();
        // Repeats the test made during validation: an auto roof above makes the argument false and
        // the call a removal. With no storey above, the argument is true.
        controller->addOrRemoveRoofAbove(!(above && controller->isStoreyLoft(above)));
    } else if (action == "addOrRemoveRoofOnCurrent") {
        CBuildingStorey* current = project->getCurrentBuildingStorey();
        controller->addOrRemoveRoofOnCurrent(!(current && controller->isStoreyLoft(current)));
    } else if (action == "measureMenuItemAction") {
        // The unit is known from the item's tag alone, so a call without a sender changes nothing.
        // changeMeasureUsingTag checks the range itself.
        if (sender)
            changeMeasureUsingTag(sender->property("tag").toInt());
    } else if (action == "toggleToolbarShown") {
        if (m_toolbar)
            m_toolbar->setShown(!m_toolbar->isShown());
    } else if (action == "showOrHideLibrary") {
        setLibraryVisible(!libraryVisible());
    } else if (action == "showOrHideInspector") {
        setInspectorVisible(!inspectorVisible());
    } else if (action == "attachOrDetachLibrary") {
        setLibraryAttached(!libraryAttached());
    } else if (action == "attachOrDetachInspector") {
        setInspectorAttached(!inspectorAttached());
    } else if (action == "libShowBuildingElements" || action == "libShowMaterials" || action == "libShowProjectTree") {
        // The library is shown before its tab is chosen, so the chosen tab comes up in a visible
        // library. The tabs go by number: 0 for objects, 1 for materials and 2 for the project
        // tree.
        setLibraryVisible(true);
        if (m_libController)
            m_libController->selectTabByTag(action == "libShowBuildingElements" ? 0
                                            : action == "libShowMaterials"      ? 1
                                                                                : 2);
    } else if (action.rfind("show", 0) == 0 && action.find("Inspector") != std::string::npos) {
        // "showOrHideInspector" also fits this pattern but has its own branch above, and that
        // branch has to stay ahead: here the inspector is made visible, not toggled.
        setInspectorVisible(true);
        if (!m_inspector)
            return;
        // A name that fits the pattern but none of these tests still shows the inspector and
        // leaves its tab as it is. "showProjectInspectorGeo", which has no menu row, shares the
        // light tab.
        if (action == "show3DCamerasInspector")
            m_inspector->switchToCamerasTab();
        else if (action == "show3DInspector" || action == "showProjectInspectorGeo")
            m_inspector->switchToLightTab();
        else if (action == "showPropertiesInspector")
            m_inspector->switchToPropertiesTab();
        else if (action == "showMaterialsInspector")
            m_inspector->switchToMaterialsTab();
        else if (action == "showGeneralInspector")
            m_inspector->switchToGeneralTab();
        else if (action == "showBuildingInspector")
            m_inspector->switchToBuildingTab();
    }
    // An action can alter what other items may do, for example by changing the selection or the
    // storey, so the shortcut items are checked once more. Branches that return early do not get
    // here.
    validateShortcutItems();
}

} // namespace quillo
