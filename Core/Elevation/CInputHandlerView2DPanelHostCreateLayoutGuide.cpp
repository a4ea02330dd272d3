/*
 * Places a layout guide in an elevation view: one pointer event makes it in the site, later moves
 * drag it, and the end call keeps it or rolls it back. beginCreateLayoutGuide opens an undo group
 * and sets m_grouping, movingActivePoint keeps m_lastPoint up to date in draw space, and
 * endCreateLayoutGuide reads both to close the group. The destructor goes through that same end
 * when the group is still open.
 */
#include "Core/Elevation/CInputHandlerView2DPanelHostCreateLayoutGuide.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Elevation/CInputHandlerPanelHostCreateTextAnnotation.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"

namespace zelkcore {

CInputHandlerView2DPanelHostCreateLayoutGuide::CInputHandlerView2DPanelHostCreateLayoutGuide(
    CView2DPanelHostResourcer* view, E2DTool tool)
    : CInputHandlerView2DCreateLayoutGuideBase(view, tool), m_panelHostView(view) {}

CInputHandlerView2DPanelHostCreateLayoutGuide::~CInputHandlerView2DPanelHostCreateLayoutGuide() {
    if (m_grouping) {
        // Dropped in the middle: the guide goes with its step.
        m_lastPoint = CXPoint(NAN, NAN);
        // NaN fails every ordered comparison, so the bounds test in this call gives false and the
        // group is closed with false. Called from a destructor, the virtual call runs this class's
        // own version.
        endCreateLayoutGuide();
    }
}

bool CInputHandlerView2DPanelHostCreateLayoutGuide::beginCreateLayoutGuide(const CPointerEventArgs& args) {
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    CSite* site = m_project ? m_project->getSite() : nullptr;
    Ogre::Plane plane;
    // These refusals come before the first change, so returning false leaves no group open.
    // hostPlaneInSite also fills in the plane that the guide is created on.
    if (!controller || controller->isReadOnly() || !commands || !site || !m_panelHostView ||
        !CInputHandlerPanelHostCreateTextAnnotation::hostPlaneInSite(m_panelHostView, plane))
        return false;
    const CXPoint drawn = m_panelHostView->transformPoint(args.position);
    m_guide = CLayoutGuide::createLayoutGuide(site,
                                              CInputHandlerPanelHostCreateTextAnnotation::drawToSite(m_panelHostView, drawn),
                                              plane, m_tool == E2DT_CreateLayoutGuideHorizontal ? ELGT_Horizontal
                                                                                                : ELGT_Vertical);
    if (!m_guide)
        return false;
    m_guide->updateViewBindingPlane(m_view);
    m_view->removeAllOperMeasurements();
    if (m_view->isSnapEnabled())
        m_view->removeAllGuides();
    if (CSelection* selection = m_view->selection())
        selection->deselectAll();
    // The group must be open before the guide is inserted, or closing it with false would not take
    // the insertion back.
    commands->beginUndoGrouping();
    m_grouping = true;
    m_project->setOperationInProgress(true);
    m_guide->setViewBounds(m_panelHostView->transformRect(m_view->getVisibleRect()), true);
    commands->addProductToSpatialStructure(m_guide.get(), site, false);
    m_guide->beginOper(EOper_PlanMove, nullptr);
    // A guide dropped without any move is judged by this start point.
    m_lastPoint = drawn;
    return true;
}

void CInputHandlerView2DPanelHostCreateLayoutGuide::movingActivePoint(const CPointerEventArgs& args) {
    if (!m_guide || !m_panelHostView)
        return;
    CXPoint point = m_panelHostView->transformPoint(args.position);
    if (m_project->isShowGrid() && shouldUseSnapWithPointerEvent(m_view, args))
        m_view->snapPointToGridInplace(point, m_tool == E2DT_CreateLayoutGuideVertical, m_view->getSnapSens());
    // moveTo is given a point in the space of the guide's parent, so the draw-space point, at
    // depth 0, goes through the inverse matrix.
    const Ogre::Matrix4 parentToDraw = m_panelHostView->productToDrawSpace(m_guide->getParent());
    m_guide->moveTo(parentToDraw.inverse() * Ogre::Vector3(point.x, point.y, 0.0f), false);
    m_lastPoint = point;
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
}

void CInputHandlerView2DPanelHostCreateLayoutGuide::endCreateLayoutGuide() {
    if (m_guide)
        m_guide->endOper(nullptr);
    if (m_grouping) {
        // Cleared before the rest, so the destructor does not close the same group a second time.
        m_grouping = false;
        if (m_view->isSnapEnabled())
            m_view->removeAllGuides();
        m_project->setOperationInProgress(false);
        CCommands* commands = m_project->getCommands(true);
        commands->setActionName("Insert Layout Guide");
        // A guide dropped outside what the view shows goes with the roll-back of its insertion.
        const CXRect visible = m_panelHostView->transformRect(m_view->getVisibleRect());
        // Both sides are in draw space and the borders count as inside: with x visible from 0 to
        // 10, a drop at 10 stays and one at 10.1 goes.
        const bool inside = m_lastPoint.x >= visible.origin.x && m_lastPoint.x <= visible.getMaxX() &&
                            m_lastPoint.y >= visible.origin.y && m_lastPoint.y <= visible.getMaxY();
        commands->endUndoGrouping(inside);
        if (UIController* controller = m_project->getUIController())
            controller->updateUserInterface(true, true);
    }
    CInputHandlerView2DCreateLayoutGuideBase::endCreateLayoutGuide();
}

} // namespace zelkcore
