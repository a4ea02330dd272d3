// The elevation view's named commands: which of them it answers, which it hands to the project's
// controller and when, and the selection, guide and printing commands.
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Events/CInputHandler.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Elevation/CBasePlaneIntersectionHelper.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"
#include "Core/View2D/CArrangeCommandNames.h"

#include <cmath>

namespace zelkcore {

// Kinds that the selection commands leave out. Walls and roof sides are excluded from both lists;
// a layout guide can be deleted, but not copied, cut or duplicated.
const EClassIdentification CView2DPanelHostResourcer::kDeleteExcluded[2] = {ECI_Wall, ECI_RoofSide};
const EClassIdentification CView2DPanelHostResourcer::kCopyExcluded[3] = {ECI_LayoutGuide, ECI_Wall, ECI_RoofSide};

namespace {

// The lists are passed as a pointer and a count, so these must change together with the arrays
// above. A larger count would read past the end.
constexpr unsigned kDeleteCount = 2;
constexpr unsigned kCopyCount = 3;
// ZoomIn is offered below this value and ZoomOut above the next one; at exactly 25 or 0.1 the
// matching command is disabled.
constexpr float kMaxZoom = 25.0f;
constexpr float kMinZoom = 0.1f;

bool isSideCommand(const std::string& command) {
    return command == "FlipCurrentSide" || command == "SetCurrentSide0" || command == "SetCurrentSide1";
}

bool isNeverHere(const std::string& command) {
    return command == "InsertAutoMeasurements" || command == "RemoveAutoMeasurements" ||
           command == "ImportFromPhotos" || command == "ImportFromFile";
}

} // namespace

// Answers whether a command is available now. Names are tested from top to bottom and the first
// match decides; what is left goes to the shared view commands and then to the controller. Without
// a controller nothing is available, not even the commands this view handles by itself.
bool CView2DPanelHostResourcer::canExecute(const std::string& command) {
    CProject* project = getProject();
    UIController* ui = project ? project->getUIController() : nullptr;
    if (!ui)
        return false;
    if (command == "SelectAll" || command == "Cancel" || command == "ActivateMeasurementTool" ||
        command == "ActivateTextAnnotationTool" || command == "t2d_GuidelineHor" || command == "t2d_GuidelineVert")
        return true;
    if (command == "Delete")
        return canDelete(kDeleteExcluded, kDeleteCount);
    // Both halves use the copy list, as execute does. With only a layout guide selected, Delete is
    // available but Cut is not.
    if (command == "Cut")
        return canCopy(kCopyExcluded, kCopyCount) && canDelete(kCopyExcluded, kCopyCount);
    if (command == "Copy" || command == "Duplicate")
        return canCopy(kCopyExcluded, kCopyCount);
    if (command == "Paste")
        return canPaste();
    bool atContextPoint = false;
    // The name lookups return a negative number for a name that is not theirs, so 0 is a valid
    // type or mode. The flag is needed only by execute, which uses it to choose the insertion
    // point.
    if (CArrangeCommandNames::guideTypeOf(command, atContextPoint) >= 0)
        return true;
    if (command == "AddContourPoint")
        return canAddContourPoint();
    if (command == "DeleteContourPoint")
        return canDeleteContourPoint();
    if (const int mode = CArrangeCommandNames::alignModeOf(command); mode >= 0)
        return canAlign(EAlignMode(mode));
    if (const int mode = CArrangeCommandNames::distributeModeOf(command); mode >= 0)
        return canDistribute(EDistributeMode(mode));
    // Must stand before the fallbacks at the end, which could otherwise say yes to these names.
    if (isNeverHere(command))
        return false;
    if (command == "EditContourGeometry")
        return canEditContourGeometry();
    if (command == "ZoomIn" || command == "ZoomOut") {
        const CViewContext* context = getViewContext();
        if (!context)
            return true;
        // A zoom that is zero or negative counts as 1, which lies inside the limits, so both
        // directions stay available.
        const float zoom = context->getZoom() > 0.0f ? context->getZoom() : 1.0f;
        return command == "ZoomIn" ? zoom < kMaxZoom : zoom > kMinZoom;
    }
    if (isSideCommand(command)) {
        const CProduct* inspected = getCurrentPanelHost();
        return ui->is2DElevationViewVisible() && inspected && inspected->asPanelHost();
    }
    if (command == "ShowProductsInSlice")
        return isPanelHostVertical();
    if (command == "FlattenArcSegment")
        return canFlattenArcSegment();
    // The return value means something only when handled is set. A false answer with handled set
    // is final and does not go on to the controller.
    bool handled = false;
    if (const bool answer = canExecuteSharedViewCommand(command, handled); handled)
        return answer;
    return ui->canExecute(command);
}

// Runs a command and reports success. Each branch picks one of three endings: refresh the
// interface, forward to the controller when the attempt here fails, or return the failure as it
// is. Names without a branch, such as ShowProductsInSlice, go to the controller at the end.
bool CView2DPanelHostResourcer::execute(const std::string& command) {
    CProject* project = getProject();
    if (!project)
        return false;
    UIController* ui = project->getUIController();
    // Holds the command by reference, so it may only be called while execute is running. Without a
    // controller it gives false.
    const auto forward = [ui, &command]() { return ui ? ui->execute(command) : false; };
    const auto refresh = [ui]() {
        if (ui)
            ui->updateUserInterface(true, true);
        return true;
    };
    // For commands the controller can also answer: a failure here gives it a try, and its result
    // becomes the result of the command.
    const auto onSuccess = [&](bool done) { return done ? refresh() : forward(); };

    if (command == "SelectAll") {
        selectAllCommand();
        return refresh();
    }
    if (command == "Cancel")
        return onSuccess(cancelCommand());
    // The controller's general forms would take the whole selection, host included: a failure
    // here stays a failure.
    if (command == "Delete")
        return deleteSelectionCommand(kDeleteExcluded, kDeleteCount) && refresh();
    if (command == "Cut")
        return cutSelectionCommand(kCopyExcluded, kCopyCount) && refresh();
    if (command == "Duplicate")
        return duplicateSelectionCommand(kCopyExcluded, kCopyCount) && refresh();
    // Unlike Delete, Cut and Duplicate above, a copy that fails here is passed on to the
    // controller.
    if (command == "Copy")
        return onSuccess(copySelectionCommand(kCopyExcluded, kCopyCount));
    bool atContextPoint = false;
    if (const int type = CArrangeCommandNames::guideTypeOf(command, atContextPoint); type >= 0)
        return onSuccess(addLayoutGuideCommand(ELayoutGuideType(type), atContextPoint));
    if (command == "AddContourPoint")
        return onSuccess(addContourPoint());
    if (command == "DeleteContourPoint")
        return onSuccess(deleteContourPoint());
    if (const int mode = CArrangeCommandNames::alignModeOf(command); mode >= 0)
        return onSuccess(alignSelection(EAlignMode(mode)));
    if (const int mode = CArrangeCommandNames::distributeModeOf(command); mode >= 0)
        return onSuccess(distributeSelection(EDistributeMode(mode)));
    if (command == "AddToPrintingQueue")
        return onSuccess(addToPrintingQueue());
    if (command == "ActivateMeasurementTool" || command == "ActivateTextAnnotationTool") {
        setCurrent2DTool(command == "ActivateMeasurementTool" ? E2DT_CreateMeasurement : E2DT_CreateText, true);
        return refresh();
    }
    if (command == "t2d_GuidelineHor" || command == "t2d_GuidelineVert") {
        setCurrent2DTool(command == "t2d_GuidelineHor" ? E2DT_CreateLayoutGuideHorizontal
                                                       : E2DT_CreateLayoutGuideVertical,
                         true);
        return refresh();
    }
    if (command == "ZoomIn" || command == "ZoomOut") {
        // The factors are the square root of 2 and its inverse, so two steps in double the zoom
        // and one step out undoes one step in: 1 becomes about 1.414 and then 1 again. Without a
        // usable zoom the factor itself is set, as if the zoom had been 1.
        const float factor = command == "ZoomIn" ? 1.414213f : 0.70710677f;
        const CViewContext* context = getViewContext();
        const float zoom = context ? context->getZoom() : 0.0f;
        setZoom(zoom > 0.0f ? zoom * factor : factor);
        return refresh();
    }
    if (isSideCommand(command)) {
        // The flip relies on the side being 0 or 1: 1 - 0 gives 1 and 1 - 1 gives 0.
        const int side = command == "FlipCurrentSide" ? 1 - getCurrentSide() : command == "SetCurrentSide0" ? 0 : 1;
        setCurrentSide(side);
        // The side is already set when the controller receives the command, and the controller's
        // answer is what the caller gets.
        return forward();
    }
    if (command == "FlattenArcSegment")
        return onSuccess(canFlattenArcSegment() && flattenArcSegment());
    if (command == "FitPlan") {
        setZoomToFit(1);
        return true;
    }
    if (command == "SelectWall" || command == "SelectNext") {
        CInputHandler* tool = getInputHandler();
        // The tool is asked first with the stored context menu point and device, and then run with
        // the same two. Only SelectWall sets the last argument. Without a tool, or if it declines,
        // the controller gets the command.
        const bool done = tool && tool->canProcessCyclicPickFromMenu(getContextMenuPoint(), getContextMenuDevice(),
                                                                     command == "SelectWall");
        if (done)
            tool->processCyclicPickFromMenu(getContextMenuPoint(), getContextMenuDevice());
        return onSuccess(done);
    }
    return forward();
}

// One unlocked product among the active ones is enough; a selection that is wholly locked or
// wholly excluded cannot be deleted.
bool CView2DPanelHostResourcer::canDelete(const EClassIdentification* excluded, unsigned count) const {
    std::vector<CObjPointer<CProduct>> active;
    getActiveSelectedProducts(active, excluded, count);
    for (const auto& product : active)
        if (product && !product->isLocked())
            return true;
    return false;
}

bool CView2DPanelHostResourcer::canCopy(const EClassIdentification* excluded, unsigned count) const {
    std::vector<CObjPointer<CProduct>> active;
    getActiveSelectedProducts(active, excluded, count);
    return !active.empty();
}

// Replaces the selection with the unlocked products shown on the current host. Without a selection
// object it does nothing and still reports true.
bool CView2DPanelHostResourcer::selectAllCommand() {
    CSelection* sel = selection();
    if (!sel)
        return true;
    sel->deselectAll();
    const std::vector<CObjPointer<CProduct>> shown = getProducts();
    for (const auto& product : shown)
        if (product && !product->isLocked() && doesProductBelongToCurrentPanelHost(product.get()))
            sel->selectProduct(product);
    return true;
}

// An empty selection counts as a failure and closes the group with false. The group may sit inside
// that of cutSelectionCommand.
bool CView2DPanelHostResourcer::deleteSelectionCommand(const EClassIdentification* excluded, unsigned count) {
    CProject* project = getProject();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    if (!commands)
        return false;
    std::vector<CObjPointer<CProduct>> active;
    getActiveSelectedProducts(active, excluded, count);
    commands->beginUndoGrouping();
    const bool deleted = !active.empty() && commands->deleteProducts(active);
    commands->setActionName("Delete");
    commands->endUndoGrouping(deleted);
    return deleted;
}

bool CView2DPanelHostResourcer::cutSelectionCommand(const EClassIdentification* excluded, unsigned count) {
    CProject* project = getProject();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    if (!commands)
        return false;
    commands->beginUndoGrouping();
    // The order matters: nothing is deleted unless the copy has succeeded, so a failed cut cannot
    // lose products.
    const bool cut = copySelectionCommand(excluded, count) && deleteSelectionCommand(excluded, count);
    // Named after the inner deletion has set its own name, "Delete", so that the whole step is
    // called "Cut".
    commands->setActionName("Cut");
    commands->endUndoGrouping(cut);
    return cut;
}

// Creates a guide on the host's plane and adds it to the site, either at the context menu point or
// in the middle of the visible area. The guide is set up before the undo group opens, so the early
// returns need no clean-up.
bool CView2DPanelHostResourcer::addLayoutGuideCommand(ELayoutGuideType type, bool atContextPoint) {
    CProject* project = getProject();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    CSite* site = project ? project->getSite() : nullptr;
    CProduct* inspected = getCurrentPanelHost();
    if (!commands || !site || !inspected)
        return false;
    const CBasePlaneIntersectionHelper helper(inspected, getDrawSpaceMatrix(), getCurrentSide(), 0.0f);
    if (!helper.isValid())
        return false;
    const CXRect visible = transformRect(getVisibleRect());
    // The middle is the origin plus half the size: a visible area starting at (100, 50) and
    // measuring 400 by 200 gives (300, 150).
    const CXPoint point = atContextPoint ? contextMenuPointInDrawSpace()
                                         : CXPoint(visible.origin.x + visible.size.width / 2,
                                                   visible.origin.y + visible.size.height / 2);
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return false;
    // Position and plane must both be in site space, as the guide is created in the site: the
    // point comes from draw space, the plane from the host's space.
    const Ogre::Vector3 position = productToDrawSpace(site).inverse() * Ogre::Vector3(point.x, point.y, 0.0f);
    const Ogre::Plane plane = CProduct::get3DTransform(inspected, site) * helper.getPlane();
    const CObjPointer<CLayoutGuide> guide = CLayoutGuide::createLayoutGuide(site, position, plane, type);
    if (!guide)
        return false;
    guide->updateViewBindingPlane(this);
    guide->setViewBounds(visible, true);
    commands->beginUndoGrouping();
    const bool added = commands->addProductToSpatialStructure(guide.get(), site, false);
    commands->setActionName("Insert Layout Guide");
    commands->endUndoGrouping(added);
    return added;
}

// Queues the host together with the view state it is shown in: side, roof side, draw matrix, view
// mode and the sliced products setting. The values are written into the element now, so turning
// the view afterwards does not change them.
bool CView2DPanelHostResourcer::addToPrintingQueue() {
    CProject* project = getProject();
    const CViewContext* context = getViewContext();
    const CProduct* inspected = getInspectedPanelHost();
    if (!project || !context || !inspected)
        return false;
    EVPrintingElement element;
    // The entry gets an identifier of its own besides the host's, so that two entries for the same
    // host can be told apart.
    ZelkCreateGuid(&element.EVPrintingElementGuid);
    element.GUID = inspected->getGUID();
    element.contextCurSide = context->getCurrentSide();
    element.contextCurRoofSideIndex = context->getCurrentRoofSideIndex();
    element.contextDrawMatrix = context->getDrawMatrix();
    element.contextViewMode = context->getViewMode();
    element.showEVProductsInSlice = project->getShowEVProductsInSlice();
    return project->addEVPrintingElement(element, inspected);
}

CXPoint CView2DPanelHostResourcer::contextMenuPointInDrawSpace() const { return transformPoint(getContextMenuPoint()); }

// Depends on the device that opened the context menu, so the pick tolerance fits the input that
// was used.
float CView2DPanelHostResourcer::contextMenuPrecision() const {
    return CInputHandlerView2DBase::getPickPrecision(this, getContextMenuDevice());
}

} // namespace zelkcore
