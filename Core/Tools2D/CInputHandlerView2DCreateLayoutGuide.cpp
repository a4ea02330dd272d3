/*
 * Places one straight guide, horizontal or vertical, that follows the pointer. The begin makes the
 * guide at the pointer, opens an undo group and inserts it; each move snaps and shifts it; the end
 * stops its operation and closes the group, kept or rolled back. m_grouping records that a group
 * is open, and m_lastPoint carries the guide's last position to the end.
 */
#include "Core/Tools2D/CInputHandlerView2DCreateLayoutGuide.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DBaseResourcer.h"

namespace zelkcore {

CInputHandlerView2DCreateLayoutGuide::CInputHandlerView2DCreateLayoutGuide(CView2DBaseResourcer* view, E2DTool tool)
    : CInputHandlerView2DCreateLayoutGuideBase(view, tool) {}

CInputHandlerView2DCreateLayoutGuide::~CInputHandlerView2DCreateLayoutGuide() = default;

const std::string& CInputHandlerView2DCreateLayoutGuide::getHelpString() const {
    static const std::string help = CXLocalizedString("tool_guideline_helpstr", "tool_guideline_helpstr");
    return help;
}

const std::string& CInputHandlerView2DCreateLayoutGuide::getHelpInstructorStringID() const {
    static const std::string id = "tool_guideline";
    return id;
}

bool CInputHandlerView2DCreateLayoutGuide::beginCreateLayoutGuide(const CPointerEventArgs& args) {
    const CObjPointer<CSpatialStructure> structure = m_view->getCurrentSpatialStructure();
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    // These tests and the creation below come before the undo group opens, so a false return
    // leaves no group to close.
    if (!controller || controller->isReadOnly() || !structure || !commands)
        return false;
    if (m_view->isSnapEnabled())
        m_view->removeAllGuides();
    // Any tool other than the horizontal one gives a vertical guide.
    m_guide = CLayoutGuide::createLayoutGuide(
        structure.get(), args.position, m_tool == E2DT_CreateLayoutGuideHorizontal ? ELGT_Horizontal : ELGT_Vertical);
    if (!m_guide)
        return false;
    commands->beginUndoGrouping();
    m_grouping = true;
    if (CSelection* selection = m_view->selection())
        selection->deselectAll();
    m_project->setOperationInProgress(true);
    commands->addProductToSpatialStructure(m_guide.get(), structure.get(), false);
    m_guide->beginOper(EOper_PlanMove, nullptr);
    // Stored here too, so that a guide ended without a move is judged by the position it was made
    // at.
    m_lastPoint = args.position;
    return true;
}

void CInputHandlerView2DCreateLayoutGuide::movingActivePoint(const CPointerEventArgs& args) {
    if (!m_guide)
        return;
    // Without a visible grid, or when the pointer event rules snapping out, the guide takes the
    // pointer's position unchanged.
    CXPoint point = args.position;
    // A horizontal guide keeps the pointer's x and snaps its y, a vertical one the other way.
    if (m_project->isShowGrid() && shouldUseSnapWithPointerEvent(m_view, args))
        m_view->snapPointToGridInplace(point, m_tool == E2DT_CreateLayoutGuideVertical, m_view->getSnapSens());
    m_guide->moveTo(Ogre::Vector3(point.x, point.y, 0.0f), false);
    // The snapped point is kept, not the pointer's, so the end judges the guide where it stands.
    m_lastPoint = point;
    if (m_view->isSnapEnabled())
        m_view->invalidateGuides();
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
}

void CInputHandlerView2DCreateLayoutGuide::endCreateLayoutGuide() {
    // The operation ends while the undo group is still open, ahead of the decision to keep or roll
    // back.
    if (m_guide)
        m_guide->endOper(m_view->operationData());
    // Unset when the begin failed, so a group that was never opened is not closed. Clearing the
    // flag at once keeps a repeated call from closing it twice.
    if (m_grouping) {
        m_grouping = false;
        if (m_view->isSnapEnabled())
            m_view->removeAllGuides();
        m_project->setOperationInProgress(false);
        CCommands* commands = m_project->getCommands(true);
        commands->setActionName("Insert Layout Guide");
        // A guide dropped outside what the view shows goes with the roll-back of its insertion.
        commands->endUndoGrouping(m_view->hitTest(m_lastPoint));
        if (UIController* controller = m_project->getUIController())
            controller->updateUserInterface(true, false);
    }
    CInputHandlerView2DCreateLayoutGuideBase::endCreateLayoutGuide();
}

} // namespace zelkcore
