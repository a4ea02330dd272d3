#include "Core/View2D/CView2DPlanResourcer.h"

#include "Core/Commands/CCommands.h"
#include "Core/Commands/CSelection.h"
#include "Core/Commands/UIController.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"
#include "Core/View2D/CContourHelper.h"
#include "Core/View2D/CPlanViewSelectByRubberBandVisitor.h"
#include "Core/Walls/CPanel.h"

#include <vector>

namespace zelkcore {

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

bool CView2DPlanResourcer::canExecute(const std::string& command) {
    if (guideToolOf(command) != E2DTool(-1))
        return getProject() != nullptr;
    if (command == "FlattenArcSegment")
        return getProject() && canFlattenArcSegment();
    if (command == "MakeArcWall" || command == "EditArcWall")
        return arcWallCommandApplies(command);
    return CView2DBaseResourcer::canExecute(command);
}

bool CView2DPlanResourcer::execute(const std::string& command) {
    const E2DTool guide = guideToolOf(command);
    if (guide != E2DTool(-1)) {
        if (!getProject())
            return false;
        setCurrent2DTool(guide, true);
        return true;
    }
    if (command == "Duplicate")
        return duplicateSelectionCommand();
    if (command == "MakeArcWall" || command == "EditArcWall") {
        CCommands* commands = getProject() ? getProject()->getCommands(true) : nullptr;
        if (!commands || !arcWallCommandApplies(command))
            return false;
        if (command == "MakeArcWall")
            commands->makeArcWallFromSelected();
        else
            commands->editArcWall();
        return true;
    }
    if (command == "FlattenArcSegment") {
        if (!getProject())
            return false;
        // The outline must still be open to the edit when the command comes.
        const bool flattened = canFlattenArcSegment() && flattenArcSegment();
        if (UIController* ui = getProject()->getUIController())
            ui->updateUserInterface(true, true);
        return flattened;
    }
    return CView2DBaseResourcer::execute(command);
}

bool CView2DPlanResourcer::arcWallCommandApplies(const std::string& command) const {
    CProject* project = getProject();
    UIController* controller = project ? project->getUIController() : nullptr;
    const CSelection* sel = project ? project->getSelection() : nullptr;
    if (!controller || controller->isReadOnly() || !sel || sel->isSelectionEmpty())
        return false;
    // One straight wall becomes an arc; a whole arc of walls is reshaped.
    if (command == "MakeArcWall")
        return sel->isMakeArcWallAllowed();
    return sel->getSelectionKind() == CSelection::ESK_ArcWall && sel->areAllSelectedOf(ECI_Wall);
}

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
    if (!commands->duplicateSelection(&record.offset))
        return false;
    if (UIController* ui = project->getUIController())
        ui->updateUserInterface(true, true);
    setDuplicatePlacement(record);
    return true;
}

std::shared_ptr<CXBezierPath> CView2DPlanResourcer::getFlattenableShape(CProduct* product) {
    if (auto* block = dynamic_cast<CPathBasedBlock*>(product))
        return block->getShape(PLAN_VIEW);
    if (auto* panel = dynamic_cast<CPanel*>(product))
        return panel->getShape(PLAN_VIEW);
    return nullptr;
}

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
    if (params.handle >= CProduct::H_FirstContourVertex && params.handle < CProduct::H_FirstContourVertex + vertexCount)
        return false;

    const int nearest = product->pickXYContourNearestHandle(point, precision, this);
    std::vector<CContourHelper::VirtualHandleInfo> infos;
    CContourHelper(shape).findVirtualHandleInfosForContourIndex(nearest - (CProduct::H_FirstContourVertex - 1), infos);
    return infos.size() == 1 && infos.front().kind == CContourHelper::EHK_Arc;
}

bool CView2DPlanResourcer::flattenArcSegment() {
    CProject* project = getProject();
    const CSelection* sel = selection();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    if (!commands || !sel || sel->selectionCount() != 1)
        return false;
    CProduct* product = sel->getMainProduct();
    if (!getFlattenableShape(product))
        return false;
    const float precision = CInputHandlerView2DBase::getPickPrecision(this, getContextMenuDevice());
    const int nearest = product->pickXYContourNearestHandle(getContextMenuPoint(), precision, this);
    return commands->flattenContourProductSegment(product, product->getContourFlatnessKoef(),
                                                  nearest - (CProduct::H_FirstContourVertex - 1), PLAN_VIEW);
}

} // namespace zelkcore
