/*
 * The press opens an undo group and records the product's state, pointer moves then edit the
 * product live inside that group, and the end closes it. m_groupOpen says whether a group is still
 * waiting to be closed, and m_keep whether a pointer move was processed since the press, which
 * decides if the group is kept. Panels, measurements and other products are prepared and snapped
 * in different ways, but the edit itself goes through one call on the product. An arrow key or the
 * destruction of the handler during a drag rolls the edit back.
 */
#include "Core/Elevation/CInputHandlerPanelHostMovingSelectionDot.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Elevation/CInputHandlerView2DPanelHostSelection.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/CPanel.h"

#include <cmath>

namespace zelkcore {

CInputHandlerPanelHostMovingSelectionDot::CInputHandlerPanelHostMovingSelectionDot(
    CView2DPanelHostResourcer* view, const CObjPointer<CProduct>& product, int handle)
    : CInputHandlerView2DMovingSelectionDotBase(view, product, handle), m_panelHostView(view) {}

// The group has to be closed from here: once the base destructor runs, this class's overrides and
// m_groupOpen no longer exist.
CInputHandlerPanelHostMovingSelectionDot::~CInputHandlerPanelHostMovingSelectionDot() {
    // Dropped in the middle of a drag: nothing stays changed and no group open.
    if (m_groupOpen)
        rollBackMovingSelectionDot();
}

// A panel passes whatever view it belongs to, while a measurement or text is judged by its view
// binding. Null gives false, so callers may pass an empty pointer's content.
bool CInputHandlerPanelHostMovingSelectionDot::qualifies(const CProduct* product) {
    if (!product)
        return false;
    if (product->isKindOf(ECI_Panel))
        return true;
    if (const auto* measurement = dynamic_cast<const CMeasurement*>(product))
        return measurement->getViewBinding().m_viewType == ELEVATION_VIEW;
    if (const auto* text = dynamic_cast<const CText*>(product))
        return text->getViewBinding().m_viewType == ELEVATION_VIEW;
    return false;
}

// The position is ignored, which is why the start can pass null. The picture follows m_handle,
// which may change during the drag.
ECursorType CInputHandlerPanelHostMovingSelectionDot::getCursor(const CXPoint*) const {
    if (m_state == ES_Mouse && m_panelHostView)
        return CInputHandlerView2DPanelHostSelection::getCursorForPickedHandle(m_panelHostView, m_product.get(),
                                                                               m_handle);
    return ECT_Arrow;
}

bool CInputHandlerPanelHostMovingSelectionDot::keyDown(const CKeyEventArgs& args) {
    // The range test counts on the arrow keys having the codes from EVK_LeftArrow up to
    // EVK_UpArrow. Outside a drag, arrow keys go on to the base class like other keys.
    if (isDragging() && args.keyCode >= EVK_LeftArrow && args.keyCode <= EVK_UpArrow) {
        rollBackMovingSelectionDot();
        return true;
    }
    return CInputHandlerView2DMovingSelectionDotBase::keyDown(args);
}

// ES_Done also makes endMovingSelectionDotOperation return at once, so a refused start needs no
// clean-up.
bool CInputHandlerPanelHostMovingSelectionDot::startMovingSelectionDotOperation(const CKeyEventArgs&) {
    m_state = ES_Done;
    return false;
}

bool CInputHandlerPanelHostMovingSelectionDot::startMovingSelectionDotOperation(const CPointerEventArgs&) {
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    COperationData* data = m_view ? m_view->operationData() : nullptr;
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    // These tests come before the first change, so a refusal leaves no group, no editor helper and
    // no running operation behind.
    if (!controller || controller->isReadOnly() || !data || !commands || !m_panelHostView || !m_product ||
        m_product->isLocked() || !qualifies(m_product.get()) || m_handle < 0) {
        m_state = ES_Done;
        return false;
    }
    auto* panel = dynamic_cast<CPanel*>(m_product.get());
    if (panel)
        panel->createContourEditorHelper(m_handle);
    else
        m_product->createContourEditorHelper(m_view);
    // Cleared here and set by the first processed move, so a press and release without a move
    // drops the group.
    m_keep = false;
    m_view->removeAllOperMeasurements();
    if (m_view->isSnapEnabled())
        m_view->removeAllGuides();
    // The group must be open before the undo records below are made, or they would not fall into
    // the one step. m_groupOpen is set straight after, so that the destructor can roll back from
    // here on.
    commands->beginUndoGrouping();
    m_groupOpen = true;
    m_project->setOperationInProgress(true);
    m_product->beginOper(EOper_HandleWithJoined, data);
    if (panel) {
        m_project->invalidateSubtractedProduct(panel, true);
        // A resize moves the panel's origin with its outline: both are given back together.
        commands->createUndoForProductPlacement(panel, false);
        commands->createUndoForChangeContourGeometry(panel, ELEVATION_VIEW);
        panel->addOperMeasurementsInEV(m_panelHostView, m_handle);
    } else if (auto* measurement = dynamic_cast<CMeasurement*>(m_product.get())) {
        // The same two handles get their own snapping during the drag, in mouseMovingSelectionDot;
        // both tests must change together.
        if (m_handle == 3 || m_handle == 4)
            measurement->setBaseLine(m_view, m_handle);
        // Counterpart of bindMeasurement at the end of the drag, which binds again when a move was
        // processed.
        unbindMeasurement();
        commands->createUndoForMoveMeasurementHandle(measurement);
        measurement->snapIntoEVSpace();
    } else {
        commands->createUndoForMoveHandle(m_product.get(), m_handle, false);
    }
    m_view->setDefaultCursor(getCursor(nullptr), false);
    return true;
}

void CInputHandlerPanelHostMovingSelectionDot::mouseMovingSelectionDot(const CPointerEventArgs& args) {
    // A position that is not finite is dropped before it can reach the geometry, and it does not
    // count as a move either.
    if (!m_product || !m_panelHostView || !std::isfinite(args.position.x) || !std::isfinite(args.position.y))
        return;
    CXPoint point = m_panelHostView->transformPoint(args.position);
    const bool isText = m_product->isKindOf(ECI_Text);
    // Texts follow the pointer unsnapped. For the rest the most specific rule wins: handle 5 of a
    // panel with rectangle dots is snapped as a resize of the rectangle, whereas handle 10 of the
    // same panel, being outside 0 to 7, is snapped as a single point.
    if (!isText && shouldUseSnapWithPointerEvent(m_view, args)) {
        auto* panel = dynamic_cast<CPanel*>(m_product.get());
        auto* measurement = dynamic_cast<CMeasurement*>(m_product.get());
        if (panel && panel->doesProductHaveRectDots(ELEVATION_VIEW) && m_handle >= 0 && m_handle <= 7)
            m_view->snapRectResizedProduct(point, panel, panel->getTransformMatrix(m_panelHostView), m_handle, 0.0f);
        else if (measurement && (m_handle == 3 || m_handle == 4))
            m_view->snapMeasurementPointToBaseMetric(point, measurement, m_handle, 0.0f);
        else
            m_view->snapPointToBaseMetric(point, m_product.get(), m_handle, 0.0f);
    }
    // Invalidated before and after the change, so that both the area the product leaves and the
    // one it now covers are redrawn.
    m_view->invalidateRect(m_product.get(), false, EDCT_Operated);
    // The product may answer with another handle number than it was given; the drag then goes on
    // with that one.
    const int handle = m_product->moveXYControlToInElevationView(m_handle, point, m_view);
    // A refused step keeps the handle the drag began with.
    if (handle >= 0)
        m_handle = handle;
    m_view->invalidateRect(m_product.get(), false, EDCT_Operated);
    if (m_view->isSnapEnabled())
        m_view->invalidateGuides();
    m_view->updateOperMeasurementsBounds();
    m_keep = true;
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
}

void CInputHandlerPanelHostMovingSelectionDot::endMovingSelectionDotOperation() {
    if (m_state == ES_Done)
        return;
    if (m_groupOpen && m_product) {
        // Cleared before the work below, so a second call does not close the group twice.
        m_groupOpen = false;
        m_product->destroyContourEditorHelper();
        // Binding comes before endUndoGrouping, so that what it changes belongs to the same step
        // as the drag.
        if (m_keep)
            bindMeasurement();
        if (COperationData* data = m_view->operationData())
            data->endOperation();
        m_view->removeAllMeasurementsAndGuides();
        m_project->setOperationInProgress(false);
        UIController* controller = m_project->getUIController();
        if (controller)
            controller->updateUserInterface(true, true);
        CCommands* commands = m_project->getCommands(true);
        commands->setActionName("Move Handle");
        commands->endUndoGrouping(m_keep);
        // The refresh above ran while the group was still open. When the group is then dropped,
        // the interface has to be brought up to date once more.
        if (!m_keep && controller)
            controller->updateUserInterface(true, true);
    }
    CInputHandlerView2DMovingSelectionDotBase::endMovingSelectionDotOperation();
}

} // namespace zelkcore
