/*
 * Answers which plan view commands are available and carries them out by name. Both entry points
 * try the guide, align and distribute names first, then the plan's own commands, and leave what
 * remains to the base class. Commands on outlines and arcs depend on the selection together with
 * the point and device of the context menu, and the same pair is read again when the command runs,
 * so the test and the action refer to one spot. Changes to the model go through the project's
 * command object.
 */
#include "Core/View2D/CView2DPlanResourcer.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"
#include "Core/View2D/CArrangeCommandNames.h"
#include "Core/View2D/CContourHelper.h"
#include "Core/View2D/CPlanViewSelectByRubberBandVisitor.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Rooms/CRoof.h"
#include "Core/View2D/CContourAddRemovePointHelper.h"
#include "Core/Walls/CPanel.h"

#include <cmath>

#include <vector>

namespace zelkcore {

// An empty band selects nothing and leaves the present selection as it is, whatever the two flags
// say.
void CView2DPlanResourcer::selectByRubberBand(const CXRect& band, bool select, bool keep) {
    const CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure();
    if (!structure || band.isEmpty())
        return;
    CPlanViewSelectByRubberBandVisitor visitor(this, band, select, keep);
    visitor.selectProducts(structure.get());
}


namespace {

// The option bit that keeps an outline's geometry as it is.
constexpr uint64_t kGeometryLocked = 0x8000;

// The value -1 stands for a name that is not a guide tool, and both callers compare against it.
E2DTool guideToolOf(const std::string& command) {
    if (command == "t2d_GuidelineHor")
        return E2DT_CreateLayoutGuideHorizontal;
    if (command == "t2d_GuidelineVert")
        return E2DT_CreateLayoutGuideVertical;
    return E2DTool(-1);
}

} // namespace

CView2DPlanResourcer::CView2DPlanResourcer(I2DHostView* host, CProject* project, CViewContext* viewContext)
    : CView2DBaseResourcer(host, project, viewContext) {}

namespace {

constexpr float kMaxZoom = 25.0f;
constexpr float kMinZoom = 0.1f;

} // namespace

// The checks run from the particular to the general, and the first one that knows the name gives
// the answer. A new command therefore needs a branch here as well as in execute, unless the shared
// or base check already covers it.
bool CView2DPlanResourcer::canExecute(const std::string& command) {
    CProject* project = getProject();
    if (!project)
        return false;
    if (guideToolOf(command) != E2DTool(-1))
        return true;
    bool atContextPoint = false;
    if (CArrangeCommandNames::guideTypeOf(command, atContextPoint) >= 0)
        return true;
    // The lookup returns a negative number for a foreign name. Zero is a valid mode, hence the
    // comparison instead of a plain truth test.
    if (const int mode = CArrangeCommandNames::alignModeOf(command); mode >= 0)
        return canAlign(EAlignMode(mode));
    if (const int mode = CArrangeCommandNames::distributeModeOf(command); mode >= 0)
        return canDistribute(EDistributeMode(mode));
    if (command == "SelectAll" || command == "Cancel" || command == "ActivateMeasurementTool" ||
        command == "ActivateTextAnnotationTool")
        return true;
    if (command == "AddContourPoint")
        return canAddContourPoint();
    if (command == "DeleteContourPoint")
        return canDeleteContourPoint();
    if (command == "EditContourGeometry")
        return canEditContourGeometry();
    if (command == "ZoomIn" || command == "ZoomOut") {
        const CViewContext* context = getViewContext();
        if (!context)
            return true;
        // A zoom of zero or less counts as 1, which leaves both zoom commands available.
        const float zoom = context->getZoom() > 0.0f ? context->getZoom() : 1.0f;
        return command == "ZoomIn" ? zoom < kMaxZoom : zoom > kMinZoom;
    }
    if (command == "FlattenArcSegment")
        return canFlattenArcSegment();
    if (command == "MakeArcWall")
        return canMakeArcWall();
    if (command == "EditArcWall")
        return canEditArcWall();
    // The flag separates a refusal from an unknown name: a false answer with handled set is final,
    // while handled unset passes the name on to the base class.
    bool handled = false;
    if (const bool answer = canExecuteSharedViewCommand(command, handled); handled)
        return answer;
    return CView2DBaseResourcer::canExecute(command);
}

// The result mostly says that the name was recognised: aligning, distributing and adding a guide
// or contour point return true whatever the step itself achieved. Duplicate, flattening and the
// arc wall commands report refusal or failure.
bool CView2DPlanResourcer::execute(const std::string& command) {
    CProject* project = getProject();
    if (!project)
        return false;
    UIController* ui = project->getUIController();
    // Refreshes the interface and passes the result through, so a branch can do both in its return
    // statement. Without a controller just the refresh is left out.
    const auto refreshed = [ui](bool result) {
        if (ui)
            ui->updateUserInterface(true, true);
        return result;
    };
    const E2DTool guide = guideToolOf(command);
    if (guide != E2DTool(-1)) {
        setCurrent2DTool(guide, true);
        return true;
    }
    bool atContextPoint = false;
    if (const int type = CArrangeCommandNames::guideTypeOf(command, atContextPoint); type >= 0) {
        addLayoutGuide(type, atContextPoint);
        return refreshed(true);
    }
    if (const int mode = CArrangeCommandNames::alignModeOf(command); mode >= 0) {
        alignSelection(EAlignMode(mode));
        return refreshed(true);
    }
    if (const int mode = CArrangeCommandNames::distributeModeOf(command); mode >= 0) {
        distributeSelection(EDistributeMode(mode));
        return refreshed(true);
    }
    if (command == "SelectAll") {
        // With another view active the project's controller selects in that view.
        if (ui && ui->hasActiveViewResourcer())
            return CView2DBaseResourcer::execute(command);
        CSelection* sel = selection();
        const CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure();
        if (sel && structure)
            sel->selectAll(structure.get(), true);
        if (ui)
            ui->updateUserInterface(true, true);
        return true;
    }
    if (command == "Cancel") {
        cancelCommand();
        return refreshed(true);
    }
    if (command == "AddContourPoint") {
        addContourPoint();
        return refreshed(true);
    }
    if (command == "DeleteContourPoint") {
        deleteContourPoint();
        return refreshed(true);
    }
    if (command == "ActivateMeasurementTool" || command == "ActivateTextAnnotationTool") {
        setCurrent2DTool(command == "ActivateMeasurementTool" ? E2DT_CreateMeasurement : E2DT_CreateText, true);
        return true;
    }
    if (command == "Duplicate")
        return duplicateSelectionCommand();
    if (command == "ZoomIn" || command == "ZoomOut") {
        // The factors are the square root of 2 and its reciprocal, so one step in and one step out
        // cancel: zoom 2 goes to about 2.83 and back to 2. Without a known zoom the step starts
        // from 1.
        const float factor = command == "ZoomIn" ? 1.414213f : 0.70710677f;
        const CViewContext* context = getViewContext();
        const float zoom = context ? context->getZoom() : 0.0f;
        setZoom(zoom > 0.0f ? zoom * factor : factor);
        return true;
    }
    if (command == "FlattenArcSegment") {
        // The outline must still be open to the edit when the command comes.
        const bool flattened = canFlattenArcSegment() && flattenArcSegment();
        return refreshed(flattened);
    }
    if (command == "MakeArcWall" || command == "EditArcWall") {
        CCommands* commands = project->getCommands(true);
        // The condition is tested again because execute can be called without canExecute having
        // been asked first.
        if (!commands || !(command == "MakeArcWall" ? canMakeArcWall() : canEditArcWall()))
            return false;
        if (command == "MakeArcWall")
            commands->makeArcWallFromSelected();
        else
            commands->editArcWall();
        return true;
    }
    if (command == "FitPlan") {
        setZoomToFit(1);
        return true;
    }
    if (command == "SelectWall" || command == "SelectNext") {
        CInputHandler* tool = getInputHandler();
        // The question and the action get the same menu point and device, so the pick acts on the
        // spot that was tested.
        if (!tool || !tool->canProcessCyclicPickFromMenu(getContextMenuPoint(), getContextMenuDevice(),
                                                         command == "SelectWall"))
            return false;
        tool->processCyclicPickFromMenu(getContextMenuPoint(), getContextMenuDevice());
        return true;
    }
    return CView2DBaseResourcer::execute(command);
}

// Type must be 0 or 1, which is checked before the cast to the enumeration. True means that the
// command returned a guide; a missing structure or a point that is not finite gives false.
bool CView2DPlanResourcer::addLayoutGuide(int type, bool atContextPoint) {
    CProject* project = getProject();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    const CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure();
    if (!commands || !structure || (type != 0 && type != 1))
        return false;
    const CXRect visible = getVisibleRect();
    // A command not tied to the context menu puts the guide through the middle of what is visible,
    // so that it appears on screen.
    const CXPoint point = atContextPoint ? getContextMenuPoint()
                                         : CXPoint(visible.origin.x + visible.size.width / 2,
                                                   visible.origin.y + visible.size.height / 2);
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return false;
    return commands->createLayoutGuide(structure, point, ELayoutGuideType(type)) != nullptr;
}

// Roofs are asked for their custom outline, everything else goes through the contour helper. The
// result may be null, which the caller takes as not editable.
std::shared_ptr<CXBezierPath> CView2DPlanResourcer::getEditableContour(CProduct* product) {
    if (auto* roof = dynamic_cast<CRoof*>(product))
        return roof->getCustomContour();
    return CContourAddRemovePointHelper::getPlanContour(product);
}

// One test serves both commands, and at one spot at most one of them is offered: adding needs an
// edge near the pointer and no vertex under it, deleting needs a vertex. A closed outline has one
// element more than it has vertices, so a square with 5 elements may lose a point and a triangle
// with 4 may not.
bool CView2DPlanResourcer::canAddRemoveContourPoint(bool add) {
    const CSelection* sel = selection();
    if (!sel || sel->selectionCount() != 1 || sel->getSelectionKind() != CSelection::ESK_ContourProduct)
        return false;
    CProduct* product = sel->getMainProduct();
    if (!product || !product->doesProductHaveContourDots(PLAN_VIEW))
        return false;
    const std::shared_ptr<CXBezierPath> contour = getEditableContour(product);
    if (!contour)
        return false;
    const float precision = CInputHandlerView2DBase::getPickPrecision(this, getContextMenuDevice());
    CProduct::PickingParameterStruct params;
    params.point = getContextMenuPoint();
    params.radius = precision;
    params.pickingMode = CProduct::PM_ContourVertices;
    params.handleOffset = getViewSpaceResizeHandleSize();
    product->pickXYHandle(params);
    // A handle below the first vertex number means that the pointer is not on a vertex. The
    // outline itself must then be within the pick precision for a point to be added.
    if (params.handle < CProduct::H_FirstContourVertex)
        return add && product->pickXYContourNearestHandle(getContextMenuPoint(), precision, this) >=
                          CProduct::H_FirstContourVertex;
    // On a vertex only deleting is offered, and only while the outline keeps a triangle.
    return !add && contour->getElementCount() > 4;
}

// Takes the point and precision from the same sources as the availability test, so the new point
// falls on the edge that was found there.
bool CView2DPlanResourcer::addContourPoint() {
    CCommands* commands = getProject() ? getProject()->getCommands(true) : nullptr;
    const CSelection* sel = selection();
    if (!commands || !sel || !sel->getMainProduct())
        return false;
    return commands->addHandleToContourProduct(sel->getMainProduct(), getContextMenuPoint(),
                                               CInputHandlerView2DBase::getPickPrecision(this, getContextMenuDevice()));
}

bool CView2DPlanResourcer::deleteContourPoint() {
    CCommands* commands = getProject() ? getProject()->getCommands(true) : nullptr;
    const CSelection* sel = selection();
    if (!commands || !sel || !sel->getMainProduct())
        return false;
    return commands->removeHandleFromContourProduct(
        sel->getMainProduct(), getContextMenuPoint(),
        CInputHandlerView2DBase::getPickPrecision(this, getContextMenuDevice()));
}

// Anything but a single ordinary product is passed on as null, which leaves the decision for that
// case to the helper.
bool CView2DPlanResourcer::canEditContourGeometry() {
    const CSelection* sel = selection();
    if (sel && sel->selectionCount() == 1 && sel->getSelectionKind() == CSelection::ESK_Ordinary)
        return canEditContourGeometryForProduct(sel->getMainProduct());
    return canEditContourGeometryForProduct(nullptr);
}

bool CView2DPlanResourcer::canMakeArcWall() {
    const CSelection* sel = selection();
    const UIController* controller = getProject() ? getProject()->getUIController() : nullptr;
    // One straight wall becomes an arc; never in a document that cannot be changed.
    return controller && !controller->isReadOnly() && sel && !sel->isSelectionEmpty() && sel->isMakeArcWallAllowed();
}

bool CView2DPlanResourcer::canEditArcWall() {
    const CSelection* sel = selection();
    const UIController* controller = getProject() ? getProject()->getUIController() : nullptr;
    // A whole arc of walls is reshaped.
    return controller && !controller->isReadOnly() && sel && !sel->isSelectionEmpty() &&
           sel->getSelectionKind() == CSelection::ESK_ArcWall && sel->areAllSelectedOf(ECI_Wall);
}

// The rectangle is measured before the command runs, so the stored centre is that of the originals
// and not of the copies. Nothing is remembered if there are no commands or the duplication fails.
bool CView2DPlanResourcer::duplicateSelectionCommand() {
    CProject* project = getProject();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    if (!commands)
        return false;
    calcSelectionAABBox();
    const CXRect box = getSelectionBounds();
    DuplicatePlacement record = getDuplicatePlacement();
    record.justDuplicated = true;
    record.centre = CXPoint(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    // The command gets the address of the offset in a local record. Whatever it leaves there
    // reaches the view's own record only after success.
    if (!commands->duplicateSelection(&record.offset))
        return false;
    if (UIController* ui = project->getUIController())
        ui->updateUserInterface(true, true);
    setDuplicatePlacement(record);
    return true;
}

// Path-based blocks and panels are the two kinds whose segments can be flattened. Null, for
// another kind or a null product, means that there is nothing to flatten.
std::shared_ptr<CXBezierPath> CView2DPlanResourcer::getFlattenableShape(CProduct* product) {
    if (auto* block = dynamic_cast<CPathBasedBlock*>(product))
        return block->getShape(PLAN_VIEW);
    if (auto* panel = dynamic_cast<CPanel*>(product))
        return panel->getShape(PLAN_VIEW);
    return nullptr;
}

// Allowed when one unlocked contour product with arcs is selected and the menu was opened on an
// arc segment, away from the vertices. The cheap tests on selection and product come first, the
// picking last.
bool CView2DPlanResourcer::canFlattenArcSegment() {
    const CSelection* sel = selection();
    if (!sel || sel->selectionCount() != 1 || sel->getSelectionKind() != CSelection::ESK_ContourProduct)
        return false;
    CProduct* product = sel->getMainProduct();
    if (!product || product->isLocked() || (product->getOptionFlags() & kGeometryLocked))
        return false;
    const std::shared_ptr<CXBezierPath> shape = getFlattenableShape(product);
    if (!shape || !shape->hasArcs())
        return false;

    const CXPoint& point = getContextMenuPoint();
    const float precision = CInputHandlerView2DBase::getPickPrecision(this, getContextMenuDevice());
    CProduct::PickingParameterStruct params;
    params.point = point;
    params.radius = precision;
    params.pickingMode = CProduct::PM_ContourVertices;
    params.handleOffset = getViewSpaceResizeHandleSize();
    product->pickXYHandle(params);
    // On one of the outline's points the menu offers that point's commands instead.
    const int vertexCount = shape->getElementCount() - 1;
    // The closing element is not a vertex of its own: 5 elements make 4 vertices, whose handles
    // run from the first vertex number to that number plus 3. Handles outside this range do not
    // block the command.
    if (params.handle >= CProduct::H_FirstContourVertex && params.handle < CProduct::H_FirstContourVertex + vertexCount)
        return false;

    // The handle is turned into a contour index that starts at 1: the first vertex handle gives 1,
    // the next gives 2.
    const int nearest = product->pickXYContourNearestHandle(point, precision, this);
    std::vector<CContourHelper::VirtualHandleInfo> infos;
    CContourHelper(shape).findVirtualHandleInfosForContourIndex(nearest - (CProduct::H_FirstContourVertex - 1), infos);
    // More than one virtual handle would leave the segment ambiguous, so exactly one is accepted
    // and it must belong to an arc.
    return infos.size() == 1 && infos.front().kind == CContourHelper::EHK_Arc;
}

// Finds the segment again from the menu point instead of receiving it from the test, so both must
// use the same precision and the same index shift.
bool CView2DPlanResourcer::flattenArcSegment() {
    CProject* project = getProject();
    const CSelection* sel = selection();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    if (!commands || !sel || sel->selectionCount() != 1)
        return false;
    CProduct* product = sel->getMainProduct();
    // This also catches a null product, since a dynamic_cast of null yields null; the product can
    // be dereferenced after it.
    if (!getFlattenableShape(product))
        return false;
    const float precision = CInputHandlerView2DBase::getPickPrecision(this, getContextMenuDevice());
    const int nearest = product->pickXYContourNearestHandle(getContextMenuPoint(), precision, this);
    // The tolerance for flattening comes from the product itself, so the result does not depend on
    // the zoom at which the command was given.
    return commands->flattenContourProductSegment(product, product->getContourFlatnessKoef(),
                                                  nearest - (CProduct::H_FirstContourVertex - 1), PLAN_VIEW);
}

} // namespace zelkcore
