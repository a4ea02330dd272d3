/*
 * Places a text annotation on the plan, driven by the pointer gesture of its base class. The start
 * creates an empty text at the press point, opens an undo group and inserts the text; moves drag
 * one of its handles; the end gives a clicked text its default size, selects it and closes the
 * group. Whether the group is kept or rolled back depends on the base's validity check, which must
 * run before the base's own end clears the text.
 */
#include "Core/Tools2D/CInputHandlerView2DCreateTextAnnotation.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DBaseResourcer.h"

namespace zelkcore {

namespace {

// The named cursor "cursor_create_text".
constexpr ECursorType kCreateTextCursor = ECursorType(30);

} // namespace

CInputHandlerView2DCreateTextAnnotation::CInputHandlerView2DCreateTextAnnotation(CView2DBaseResourcer* view)
    : CInputHandlerView2DCreateTextAnnotationBase(view) {}

CInputHandlerView2DCreateTextAnnotation::~CInputHandlerView2DCreateTextAnnotation() = default;

ECursorType CInputHandlerView2DCreateTextAnnotation::getCursor(const CXPoint*) const { return kCreateTextCursor; }

const std::string& CInputHandlerView2DCreateTextAnnotation::getHelpString() const {
    static const std::string help = CXLocalizedString("tool_textAnnotation_helpstr", "tool_textAnnotation_helpstr");
    return help;
}

const std::string& CInputHandlerView2DCreateTextAnnotation::getHelpInstructorStringID() const {
    static const std::string id = "tool_textAnnotation";
    return id;
}

// Both failures return before the undo group is opened, so m_grouping stays false and the end has
// nothing to close. A missing project, controller, structure or command list, or a read-only
// project, finishes the tool; a text that cannot be created only returns it to idle.
bool CInputHandlerView2DCreateTextAnnotation::beginCreateTextAnnotation(const CPointerEventArgs& args) {
    const CObjPointer<CSpatialStructure> structure = m_view->getCurrentSpatialStructure();
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    if (!controller || controller->isReadOnly() || !structure || !commands) {
        m_state = ES_Finished;
        return false;
    }
    if (m_view->isSnapEnabled())
        m_view->removeAllGuides();
    const CViewContext* context = m_view->getViewContext();
    // Uses the stored press point, not the event's position: for touch this runs on the first move
    // away, when the pointer has already left that point.
    m_text = CText::createEmptyText(structure.get(), m_pressPoint, context ? context->getTargetScale() : 0.01f);
    if (!m_text) {
        m_state = ES_Idle;
        return false;
    }
    commands->beginUndoGrouping();
    // Remembers the open group, so that endCreateTextAnnotation closes it exactly once, whichever
    // way the gesture ends.
    m_grouping = true;
    if (CSelection* selection = m_view->selection())
        selection->deselectAll();
    m_project->setOperationInProgress(true);
    commands->addProductToSpatialStructure(m_text.get(), structure.get(), false);
    commands->setActionName("Insert Text Annotation");
    m_text->beginOper(EOper_NewProducts, nullptr);
    // The base sets the handle, the state and m_notCreated last, once the text is in place.
    return CInputHandlerView2DCreateTextAnnotationBase::beginCreateTextAnnotation(args);
}

// Returns the handle reported by the text; pointerMoved stores it in m_movedHandle, and the next
// move continues with that one.
int CInputHandlerView2DCreateTextAnnotation::movingActivePoint(const CPointerEventArgs& args) {
    if (!m_text)
        return m_movedHandle;
    const int handle = m_text->moveXYControlTo(m_movedHandle, args.position, m_view);
    if (m_view->isSnapEnabled())
        m_view->invalidateGuides();
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
    return handle;
}

// Also runs after a failed start or a touch that never moved. Then there is neither a text nor an
// open group, and only the base's reset takes effect.
void CInputHandlerView2DCreateTextAnnotation::endCreateTextAnnotation() {
    if ((m_state == ES_Placed || m_state == ES_Dragging) && m_text) {
        // ES_Placed means the pointer never left the press point, so the box gets its default
        // size. With a line width of 0.02 that is 3 by 2. It is set before the validity check,
        // which measures this box.
        if (m_state == ES_Placed) {
            const float line = m_view->getLineWidth();
            m_text->setRealSize(CXSize(150.0f * line, 100.0f * line));
        }
        if (CSelection* selection = m_view->selection())
            selection->selectProduct(m_text);
        m_text->endOper(m_view->operationData());
        if (m_view->isSnapEnabled())
            m_view->removeAllGuides();
        m_project->setOperationInProgress(false);
    }
    if (m_grouping) {
        m_grouping = false;
        // A text not kept goes with the roll-back of its insertion, which leaves no redo step.
        const bool valid = isCreatedTextAnnotationValid();
        CCommands* commands = m_project->getCommands(true);
        commands->setActionName("Insert Text Annotation");
        // False rolls the insertion back, for a discarded text as well as for one whose box is too
        // small.
        commands->endUndoGrouping(valid);
        // The new text opens at once for typing.
        if (valid && m_text)
            m_view->startEditText(m_text);
        if (UIController* controller = m_project->getUIController())
            controller->updateUserInterface(true, false);
    }
    // Has to come last: it resets m_text and sets m_notCreated, which the steps above still read.
    CInputHandlerView2DCreateTextAnnotationBase::endCreateTextAnnotation();
}

} // namespace zelkcore
