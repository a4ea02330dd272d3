#include "Core/Elevation/CInputHandlerPanelHostMovingSelection.h"

#include "Core/Commands/CCommands.h"
#include "Core/Commands/COperationData.h"
#include "Core/Commands/CSelection.h"
#include "Core/Commands/UIController.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include <cmath>

namespace zelkcore {

CInputHandlerPanelHostMovingSelection::CInputHandlerPanelHostMovingSelection(CView2DPanelHostResourcer* view,
                                                                             const CXPoint& pressPoint)
    : CInputHandlerView2DMovingSelectionBase(view), m_panelHostView(view), m_pressPoint(pressPoint) {}

CInputHandlerPanelHostMovingSelection::~CInputHandlerPanelHostMovingSelection() {
    // A sub-handler dropped in the middle of a move leaves no group open.
    if (m_groupOpen)
        rollBackMovingSelection();
}

ECursorType CInputHandlerPanelHostMovingSelection::getCursor(const CXPoint*) const { return ECT_Arrow; }

bool CInputHandlerPanelHostMovingSelection::startMovingSelectionOperation(const CPointerEventArgs& args) {
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    COperationData* data = m_view->operationData();
    if (!controller || controller->isReadOnly() || !commands || !data || !m_panelHostView ||
        !m_panelHostView->getCurrentPanelHost() || !std::isfinite(args.position.x) || !std::isfinite(args.position.y)) {
        m_state = ES_Done;
        return false;
    }
    std::vector<CObjPointer<CProduct>> active;
    m_panelHostView->getActiveSelectedProducts(active, nullptr, 0);
    m_products.clear();
    for (const auto& product : active)
        if (product && product.get() != m_panelHostView->getCurrentPanelHost() && !product->isLocked())
            m_products.push_back(product);
    if (m_products.empty()) {
        m_state = ES_Done;
        return false;
    }
    m_keep = false;
    m_pointerOffset = CXPoint(0.0f, 0.0f);
    m_appliedOffset = CXPoint(0.0f, 0.0f);
    m_view->removeAllMeasurementsAndGuides();
    commands->beginUndoGrouping();
    m_groupOpen = true;
    for (const auto& product : m_products)
        commands->createUndoForProductPlacement(product.get(), false);
    m_project->setOperationInProgress(true);
    data->beginOperation(m_products, EOper_PlanMove, 0, false, CObjPointer<CSpatialStructure>());
    return true;
}

// Only the pointer moves the elevation's selection yet.
bool CInputHandlerPanelHostMovingSelection::startMovingSelectionOperation(const CKeyEventArgs&) {
    m_state = ES_Done;
    return false;
}

bool CInputHandlerPanelHostMovingSelection::startMovingSelectionOperation(const CManipulationEventArgs&) {
    m_state = ES_Done;
    return false;
}

void CInputHandlerPanelHostMovingSelection::keyboardMovingSelection(const CKeyEventArgs&) {}

void CInputHandlerPanelHostMovingSelection::manipulationMovingSelection(const CManipulationEventArgs&) {}

void CInputHandlerPanelHostMovingSelection::updateOperatedProductsWithSelection() {}

void CInputHandlerPanelHostMovingSelection::moveBy(const CXPoint& drawDelta) {
    if (drawDelta.x == 0.0f && drawDelta.y == 0.0f)
        return;
    for (const auto& product : m_products) {
        m_view->invalidateRect(product.get(), false, EDCT_Operated);
        product->moveXYByInElevationView(drawDelta, m_view);
        m_view->invalidateRect(product.get(), false, EDCT_Operated);
    }
    m_appliedOffset = CXPoint(m_appliedOffset.x + drawDelta.x, m_appliedOffset.y + drawDelta.y);
}

void CInputHandlerPanelHostMovingSelection::mouseMovingSelection(const CPointerEventArgs& args) {
    if (!m_panelHostView || !std::isfinite(args.position.x) || !std::isfinite(args.position.y))
        return;
    // The pointer's way since the press, taken into draw space (mirrored on side 0).
    const CXPoint now = m_panelHostView->transformPoint(args.position);
    const CXPoint start = m_panelHostView->transformPoint(m_pressPoint);
    m_pointerOffset = CXPoint(now.x - start.x, now.y - start.y);
    moveBy(CXPoint(m_pointerOffset.x - m_appliedOffset.x, m_pointerOffset.y - m_appliedOffset.y));
    if (shouldUseSnapWithPointerEvent(m_view, args)) {
        CXPoint snapped(0.0f, 0.0f);
        if (m_view->snapSelections(snapped, m_view->getSnapSens(), nullptr, nullptr))
            moveBy(snapped);
    } else {
        m_view->removeAllGuides();
    }
    // Back where it began, nothing has changed.
    m_keep = m_appliedOffset.x != 0.0f || m_appliedOffset.y != 0.0f;
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
}

void CInputHandlerPanelHostMovingSelection::endMovingSelectionOperation() {
    if (m_state == ES_Done)
        return;
    if (m_groupOpen) {
        m_groupOpen = false;
        if (!m_keep)
            moveBy(CXPoint(-m_appliedOffset.x, -m_appliedOffset.y));
        if (COperationData* data = m_view->operationData())
            data->endOperation();
        m_project->setOperationInProgress(false);
        m_view->removeAllMeasurementsAndGuides();
        // What the refresh records about the moved products (their cuts in the hosts) joins the step.
        UIController* controller = m_project->getUIController();
        if (controller)
            controller->updateUserInterface(true, true);
        CCommands* commands = m_project->getCommands(true);
        commands->setActionName("Move");
        commands->endUndoGrouping(m_keep);
        if (!m_keep && controller)
            controller->updateUserInterface(true, true);
    }
    CInputHandlerView2DMovingSelectionBase::endMovingSelectionOperation();
}

} // namespace zelkcore
