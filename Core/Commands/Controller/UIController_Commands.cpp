/*
 * Looks a command up by name in one table and either tells whether it may run now or runs it.
 * canExecute asks the row's condition; execute runs the row's action without asking that
 * condition, then refreshes the views as the row says. Both refuse when there is no project, and
 * in read-only mode both let just a short list of names through. The two reset commands have no
 * row and are handled by name. Some rows call the helpers at the end: the text format toggle,
 * which goes through setTextAttribute, and the two pastes, which hand the clipboard to a view.
 */
#include "Core/Commands/Controller/UIController.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/CViewResourcer.h"
#include "Core/Commands/Selection/EDeleteSelectionFlags.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Project/CProject.h"

#include <array>
#include <cstring>
#include <functional>

namespace zelkcore {

namespace {

// The enabled test of Paste looks for exactly this type on the clipboard; PasteToCenter has no
// such test.
const char* const kProductsType = "com.vantrelsoft.quillo.arrayofzippedxmldocuments";

// How the interface is brought up to date after a row's action.
enum class ERefresh {
    None,       // the action's answer stands, nothing is refreshed
    Full,       // both the 2D and the 3D views after success
    Plan,       // the 2D views after success
    FullAlways, // as Full, and the row answers true whatever the action said
    // As Plan, but the row answers true whatever the action said.
    PlanAlways,
};

struct CommandRow {
    const char* name;
    // Null: the controller never enables the name, though it runs it.
    bool (*enabled)(UIController&);
    // Answers whether the command took effect. With Full and Plan this also decides whether the
    // views are refreshed, so an action that changed something must not answer false there.
    bool (*action)(UIController&);
    ERefresh refresh;
};

// Dereferences the project unchecked. That holds because canExecute and execute both return early
// without a project, before any row is reached; a new caller has to make the same check first.
CSelection& selectionOf(UIController& c) {
    return *c.getProject()->getSelection();
}
CCommands& commandsOf(UIController& c) {
    return *c.getProject()->getCommands(true);
}
// The selection is not empty and not all of it has the state `value`.
bool notAll(std::pair<int, bool> agreement, bool value) {
    // The first number is 2 for a mixed selection and 1 for an agreeing one, whose state is then
    // the second. Lock asks with true: {1, true} gives false as all is locked already, {1, false}
    // and {2, either} give true, and 0 gives false.
    return agreement.first == 2 || (agreement.first == 1 && agreement.second != value);
}
CMovieTrack* selectedTrack(UIController& c) {
    return commandsOf(c).getSelectedMovieTrack();
}
bool canShowInElevation(UIController& c) {
    return selectionOf(c).isEditWallPanelAllowed() != nullptr;
}

// Stands for a row without a condition of its own. The name is still refused without a project or
// in read-only mode, since canExecute tests those before it calls this.
bool always(UIController&) {
    return true;
}

// Names must be unique, because rowFor stops at the first match. A row with ERefresh::None gets no
// refresh from execute, so its action has to see to that itself: the text toggles, for example,
// end in setTextAttribute, which refreshes after changing whole texts.
const CommandRow kRows[] = {
    {"Cut", [](UIController& c) { return selectionOf(c).isCutAllowed(); },
     [](UIController& c) { return commandsOf(c).cutSelection(); }, ERefresh::Full},
    {"Copy", [](UIController& c) { return selectionOf(c).isCopyPasteAllowed(); },
     [](UIController& c) { return commandsOf(c).copySelection(); }, ERefresh::Full},
    {"Paste", [](UIController&) { return CXClipboard(false).contains(kProductsType); },
     [](UIController& c) { return c.forwardPasteToPointerPoint(); }, ERefresh::None},
    {"PasteToCenter", nullptr, [](UIController& c) { return c.forwardPasteToCenter(); }, ERefresh::None},
    {"Duplicate", [](UIController& c) { return selectionOf(c).isCopyPasteAllowed(); },
     [](UIController& c) { return commandsOf(c).duplicateSelection(nullptr); }, ERefresh::Full},
    {"Delete", [](UIController& c) { return selectionOf(c).isDeleteAllowed(); },
     [](UIController& c) { return commandsOf(c).deleteSelection(EDSF_None); }, ERefresh::Full},
    {"DeleteBasic", [](UIController& c) { return selectionOf(c).isDeleteAllowed(); },
     [](UIController& c) { return commandsOf(c).deleteSelection(EDSF_None); }, ERefresh::Full},
    {"DeleteFrom2D", [](UIController& c) { return selectionOf(c).isDeleteAllowed(); },
     [](UIController& c) { return commandsOf(c).deleteSelection(EDSF_MovieNode); }, ERefresh::Full},
    {"DeleteFrom3D", [](UIController& c) { return selectionOf(c).isDeleteAllowed(); },
     [](UIController& c) { return commandsOf(c).deleteSelection(EDeleteSelectionFlags(EDSF_MovieNode | EDSF_RoofSegment)); },
     ERefresh::Full},
    {"ToggleBold", [](UIController& c) { return c.isToggleTextFormatEffectAllowed(); },
     [](UIController& c) { return c.toggleTextFormatEffect(CXTextAttributes::ETFE_Bold); }, ERefresh::None},
    {"ToggleItalic", [](UIController& c) { return c.isToggleTextFormatEffectAllowed(); },
     [](UIController& c) { return c.toggleTextFormatEffect(CXTextAttributes::ETFE_Italic); }, ERefresh::None},
    {"ToggleUnderline", [](UIController& c) { return c.isToggleTextFormatEffectAllowed(); },
     [](UIController& c) { return c.toggleTextFormatEffect(CXTextAttributes::ETFE_Underline); }, ERefresh::None},
    {"ToggleStrikethrough", [](UIController& c) { return c.isToggleTextFormatEffectAllowed(); },
     [](UIController& c) { return c.toggleTextFormatEffect(CXTextAttributes::ETFE_Strikethrough); }, ERefresh::None},
    {"Group", [](UIController& c) { return selectionOf(c).canGroup(); },
     [](UIController& c) { return commandsOf(c).groupSelection(); }, ERefresh::Full},
    {"Ungroup", [](UIController& c) { return selectionOf(c).canUngroup(); },
     [](UIController& c) { return commandsOf(c).ungroupSelection(); }, ERefresh::Full},
    {"Merge", [](UIController& c) { return selectionOf(c).canMerge(); },
     [](UIController& c) { return commandsOf(c).mergeSelection(); }, ERefresh::Full},
    {"Lock", [](UIController& c) { return notAll(selectionOf(c).isSelectionLocked(), true); },
     [](UIController& c) {
         // The answer of the setter is not used, so the action reports true by itself; the row
         // refreshes both kinds of view in either case.
         commandsOf(c).setLockedSelection(true);
         return true;
     },
     ERefresh::FullAlways},
    {"Unlock", [](UIController& c) { return notAll(selectionOf(c).isSelectionLocked(), false); },
     [](UIController& c) {
         commandsOf(c).setLockedSelection(false);
         return true;
     },
     ERefresh::FullAlways},
    {"MakeVisible", [](UIController& c) { return notAll(selectionOf(c).isSelectionVisible(), true); },
     [](UIController& c) {
         commandsOf(c).setVisibleSelection(true);
         return true;
     },
     ERefresh::FullAlways},
    {"MakeInvisible", [](UIController& c) { return notAll(selectionOf(c).isSelectionVisible(), false); },
     [](UIController& c) {
         commandsOf(c).setVisibleSelection(false);
         return true;
     },
     ERefresh::FullAlways},
    {"JumpToSelection", [](UIController& c) { return selectionOf(c).isJumpToSelectionAllowed(); },
     [](UIController& c) { return c.jumpToSelection(); }, ERefresh::None},
    {"AddToLibrary", [](UIController& c) { return selectionOf(c).isCopyPasteAllowed(); },
     [](UIController& c) {
         // The library is shown before the selection is added to it. Only the answer of the adding
         // is reported; whether the library could be shown does not count.
         c.performUICommand(EUIC_ShowLibraryObjects);
         return c.addSelectionToLibrary();
     },
     ERefresh::None},
    {"TypeAndRepresentation", [](UIController& c) { return selectionOf(c).isEditTypeAndRepresentationAllowed(); },
     [](UIController& c) { return c.performUICommand(EUIC_ShowTypeAndRepresentation); }, ERefresh::None},
    {"EditLightSources", [](UIController& c) { return selectionOf(c).isEditLightSourcesAllowed(false); },
     [](UIController& c) { return c.performUICommand(EUIC_ShowLightSourceEditor); }, ERefresh::None},
    {"MakeRoofEditable", [](UIController& c) { return selectionOf(c).isConvertAutoRoofToCustomAllowed(); },
     [](UIController& c) { return c.convertAutoRoofToCustom(); }, ERefresh::None},
    {"ChangeRoofType", [](UIController& c) { return selectionOf(c).isChangeRoofTypeAllowed(); },
     [](UIController& c) { return c.changeRoofType(); }, ERefresh::None},
    {"ToggleSnapping", always,
     [](UIController& c) {
         c.toggleSnapping();
         return true;
     },
     ERefresh::None},
    {"AddMovieTrackVP", [](UIController& c) { return c.is3DViewVisible(); },
     [](UIController& c) {
         commandsOf(c).addMovieTrackFromCurrentView();
         return true;
     },
     ERefresh::FullAlways},
    {"AddMovieCameraVP",
     [](UIController& c) { return c.is3DViewVisible() && commandsOf(c).canEditMovie(false, false); },
     [](UIController& c) {
         // The enabled test also wants canEditMovie, but execute does not repeat it, so this call
         // can be reached while the command is shown as disabled.
         commandsOf(c).addMovieCameraFromCurrentView();
         return true;
     },
     ERefresh::PlanAlways},
    {"AddMovieCameraOrTrackVP", [](UIController& c) { return c.is3DViewVisible(); },
     [](UIController& c) {
         commandsOf(c).addMovieCameraOrTrackFromCurrentView();
         return true;
     },
     ERefresh::PlanAlways},
    {"AddPhotoCameraVP", [](UIController& c) { return c.is3DViewVisible(); },
     [](UIController& c) {
         commandsOf(c).addPhotoCameraFromCurrentView();
         return true;
     },
     ERefresh::PlanAlways},
    {"MovieAddCameraAfter", [](UIController& c) { return commandsOf(c).canEditMovie(true, false); },
     [](UIController& c) { return commandsOf(c).movieAddNode(); }, ERefresh::Plan},
    {"MovieAddCameraBefore", [](UIController& c) { return commandsOf(c).canEditMovie(true, false); },
     [](UIController& c) { return commandsOf(c).movieAddNodeBefore(); }, ERefresh::Plan},
    {"MovieDeleteCamera", [](UIController& c) { return commandsOf(c).canEditMovie(true, true); },
     [](UIController& c) { return commandsOf(c).movieDeleteNode(); }, ERefresh::Plan},
    {"MovieToggleLoopTrack", [](UIController& c) { return selectedTrack(c) != nullptr; },
     [](UIController& c) { return selectedTrack(c) && commandsOf(c).movieFlipLoopMode(); }, ERefresh::Plan},
    {"MovieLoopTrack", [](UIController& c) { return selectedTrack(c) && !selectedTrack(c)->isClosed(); },
     [](UIController& c) {
         // The enabled test is repeated here because execute does not ask it. Without a selected
         // track, or with one that is closed already, the action answers false and Plan leaves the
         // views as they are.
         return selectedTrack(c) && !selectedTrack(c)->isClosed() && commandsOf(c).movieSetLoopMode(true);
     },
     ERefresh::Plan},
    {"MovieUnloopTrack", [](UIController& c) { return selectedTrack(c) && selectedTrack(c)->isClosed(); },
     [](UIController& c) {
         // The mirror of MovieLoopTrack: only a closed track is opened, so running the command
         // twice answers false the second time if the first one opened the track.
         return selectedTrack(c) && selectedTrack(c)->isClosed() && commandsOf(c).movieSetLoopMode(false);
     },
     ERefresh::Plan},
    {"InsertAutoMeasurements", nullptr, [](UIController& c) { return commandsOf(c).insertAutoMeasurements(); },
     ERefresh::Plan},
    {"RemoveAutoMeasurements", nullptr, [](UIController& c) { return commandsOf(c).removeAutoMeasurements(); },
     ERefresh::Plan},
    {"EditContourGeometry", nullptr, [](UIController& c) { return c.editContourGeometry(); }, ERefresh::None},
    {"ShowInElevationView", canShowInElevation,
     [](UIController& c) { return c.performUICommand(EUIC_ShowElevationView); }, ERefresh::None},
    {"ShowInElevationViewFromViewMenu",
     [](UIController& c) { return !c.is2DElevationViewVisible() && canShowInElevation(c); },
     [](UIController& c) { return c.performUICommand(EUIC_ShowElevationView); }, ERefresh::None},
    {"ShowInElevationViewFromCamera",
     [](UIController& c) { return c.is2DElevationViewVisible() && canShowInElevation(c); },
     [](UIController& c) { return c.performUICommand(EUIC_ShowElevationView); }, ERefresh::None},
    {"DistributePanelsSpacing", [](UIController& c) { return commandsOf(c).canDistributePanels(); },
     [](UIController& c) { return commandsOf(c).distributePanels(EDistributePanelsMode(0)); }, ERefresh::Full},
    {"DistributePanelsCenters", [](UIController& c) { return commandsOf(c).canDistributePanels(); },
     [](UIController& c) { return commandsOf(c).distributePanels(EDistributePanelsMode(1)); }, ERefresh::Full},
    // The elevation view has changed the side already; here the interface only follows.
    {"FlipCurrentSide", nullptr, [](UIController&) { return true; }, ERefresh::FullAlways},
    {"SetCurrentSide0", nullptr, [](UIController&) { return true; }, ERefresh::FullAlways},
    {"SetCurrentSide1", nullptr, [](UIController&) { return true; }, ERefresh::FullAlways},
    // The platform runs the imports; the controller only enables them.
    {"ImportFromPhotos", always, [](UIController&) { return false; }, ERefresh::None},
    {"ImportFromFile", always, [](UIController&) { return false; }, ERefresh::None},
    {"ToggleMaterialPicker", [](UIController& c) { return c.is2DPlanViewVisible() || c.is3DViewVisible(); },
     [](UIController& c) {
         c.toggleMaterialPicker();
         return true;
     },
     ERefresh::FullAlways},
};

// The match is exact and case-sensitive. The result points into the static table, so it stays
// valid and is not to be freed; it is null for an unknown name and also for the two reset
// commands.
const CommandRow* rowFor(const std::string& command) {
    for (const CommandRow& row : kRows)
        if (command == row.name)
            return &row;
    return nullptr;
}

// These names stay out of the table because execute must run them before it asks whether a tool
// operation is under way. As ordinary rows they would be blocked by the very operation they are
// meant to reset.
bool isReset(const std::string& command) {
    return command == "ResetSelectionAndCurrentTool" || command == "ResetCurrentTool";
}

} // namespace

bool UIController::canExecute(const std::string& command) {
    // The read-only list is a gate, not a permission: "Copy" passes it but still needs its row's
    // condition, while "Delete" is refused here whatever is selected.
    if (!getProject() || (isReadOnly() && !canExecuteInReadOnlyMode(command)))
        return false;
    if (isReset(command))
        return true;
    const CommandRow* row = rowFor(command);
    // A row without a condition answers false here although execute runs it, as with PasteToCenter
    // or FlipCurrentSide. A false answer therefore does not mean that the name is unknown.
    return row && row->enabled && row->enabled(*this);
}

// Runs in a fixed order: the gate, a reset if one is asked for, the test for an active tool
// operation, then the row's action and its refresh. The enabled condition is not consulted, so
// actions must cope with a selection that does not suit them.
bool UIController::execute(const std::string& command) {
    if (!getProject() || (isReadOnly() && !canExecuteInReadOnlyMode(command)))
        return false;
    // Tells a reset that took effect from a name that is simply unknown; both arrive below with a
    // null row, and only the first refreshes and answers true.
    bool reset = false;
    // Here the answer of the reset counts: if it is false, nothing is refreshed and the command
    // answers false. ResetCurrentTool instead counts as done whatever its call answers.
    if (command == "ResetSelectionAndCurrentTool")
        reset = resetSelectionAndCurrentTool();
    else if (command == "ResetCurrentTool")
        reset = resetCurrentTool() || true;
    // While a tool operation is under way no command runs and nothing is refreshed.
    if (hasActiveViewResourcer())
        return false;
    const CommandRow* row = isReset(command) ? nullptr : rowFor(command);
    if (!row) {
        if (!reset)
            return false;
        updateUserInterface(true, true);
        return true;
    }
    const bool done = row->action(*this);
    switch (row->refresh) {
    case ERefresh::None: return done;
    case ERefresh::FullAlways: updateUserInterface(true, true); return true;
    case ERefresh::PlanAlways: updateUserInterface(true, false); return true;
    case ERefresh::Full:
    case ERefresh::Plan:
        if (!done)
            return false;
        // The second argument covers the 3D views: Full passes true, Plan passes false. A failed
        // action has already left above without a refresh.
        updateUserInterface(true, row->refresh == ERefresh::Full);
        return true;
    }
    // Reached only if the refresh value is none of the enumerators above; each of them returns
    // inside the switch.
    return done;
}

// Shared by canExecute and execute so that both let the same names through in read-only mode. The
// two reset names must be listed too, as the gate comes before their own handling.
bool UIController::canExecuteInReadOnlyMode(const std::string& command) {
    // The size has to equal the number of names. If it were larger, the spare entries would be
    // null pointers, and comparing a std::string with a null pointer is undefined.
    static const std::array<const char*, 5> names = {"Copy", "JumpToSelection", "AddToLibrary",
                                                     "ResetSelectionAndCurrentTool", "ResetCurrentTool"};
    for (const char* name : names)
        if (command == name)
            return true;
    return false;
}

// Tests the project and read-only mode itself, so it can also be asked directly and not only
// through canExecute.
bool UIController::isToggleTextFormatEffectAllowed() const {
    const CProject* project = getProject();
    return project && !isReadOnly() && project->getSelection()->isToggleTextFormatEffectAllowed();
}

bool UIController::toggleTextFormatEffect(CXTextAttributes::ETextFormatEffect effect) {
    if (isReadOnly() || !getProject())
        return false;
    const CMultiValue<bool> state = getInspectorCollector<C2DDrawingInfoCollectorVisitor>().getTextFormatEffect(effect);
    // An effect is switched off only if the whole selection has it. All bold gives 0, none bold
    // gives 1, and a mixed selection gives 1, so the first toggle makes it uniform and the second
    // clears it.
    const int on = state.isSingle() && state.getValue() ? 0 : 1;
    // The effect goes into the bits from 16 upwards, above property number 74.
    // applyTextAttributeToEditor splits the key again to choose between bold, italic, underline
    // and strikethrough.
    return setTextAttribute(&on, makePropertyKey(74, 0, 0) + (unsigned(effect) << 16));
}

// Pastes at the pointer in the view that getPointerViewResourcer names, which also fills in the
// point. True means that a view was found to take the paste, not that something was inserted.
bool UIController::forwardPasteToPointerPoint() {
    if (isReadOnly() || hasActiveViewResourcer())
        return false;
    CXPoint point;
    CViewResourcer* target = getPointerViewResourcer(&point);
    if (!target)
        return false;
    target->paste(CXClipboard(false), point);
    return true;
}

bool UIController::forwardPasteToCenter() {
    if (isReadOnly() || hasActiveViewResourcer())
        return false;
    CViewResourcer* target = getFirstViewResourcer();
    if (!target)
        return false;
    const CXRect visible = target->getVisibleRect();
    // The middle of the visible part, not of the whole drawing: an origin x of 10 and a width of
    // 200 give x = 110.
    target->paste(CXClipboard(false),
                  CXPoint(visible.origin.x + 0.5f * visible.size.width, visible.origin.y + 0.5f * visible.size.height));
    return true;
}

} // namespace zelkcore
