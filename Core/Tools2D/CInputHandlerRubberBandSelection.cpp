/*
 * Selects products with a rectangle pulled out by a mouse or a pen, updating the selection while
 * the pointer moves. The state goes from idle through pressed to drawn, and the way it ends
 * depends on how far it got. startBand saves the selection and the modifiers, pointerMoved applies
 * the band, and endBand cleans up for all the ways out. Cancelling must restore the saved
 * selection before endBand empties it.
 */
#include "Core/Tools2D/CInputHandlerRubberBandSelection.h"

#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <cmath>

namespace zelkcore {

namespace {

// A pen counts unless its event comes from a gesture; touch does not, so a finger draws no band.
bool isMouseLike(const CPointerEventArgs& args) {
    return args.device == EPD_Mouse || (args.device == EPD_Pen && !args.gestureSource);
}

bool finite(const CXPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

} // namespace

CInputHandlerRubberBandSelection::CInputHandlerRubberBandSelection(CView2DBaseResourcer* view, const CXPoint& start)
    : CInputHandlerView2DBase(view), m_start(start) {}

CInputHandlerRubberBandSelection::~CInputHandlerRubberBandSelection() = default;

ECursorType CInputHandlerRubberBandSelection::getCursor(const CXPoint*) const { return ECursorType(1); }

bool CInputHandlerRubberBandSelection::startBand(const CPointerEventArgs& args) {
    if (!m_view || !m_view->getCurrentSpatialStructure() || !m_view->selection()) {
        m_state = ES_Done;
        return false;
    }
    CSelection* selection = m_view->selection();
    // The selection is saved before the first band changes it; kind and room index are kept too,
    // because the product list alone cannot rebuild a room selection.
    m_savedSelection.clear();
    selection->getSortedSelectedProducts(m_savedSelection);
    m_savedKind = selection->getSelectionKind();
    m_savedRoomIndex = selection->getRoomHint();
    // The keys are read once here, so pressing or releasing Shift or Option later does not change
    // a running band.
    const uint32_t modifiers = CKeyEventArgs::getKeyModifiers() | args.modifiers;
    m_option = (modifiers & EKM_Option) != 0;
    m_shift = (modifiers & EKM_Shift) != 0;
    // Two equal points leave the view with an empty band until the first move.
    m_view->setRubberBandPoints(CXPoint(0, 0), CXPoint(0, 0));
    startSmoothScrolling(args, 1.0f);
    m_state = ES_Pressed;
    return true;
}

bool CInputHandlerRubberBandSelection::pointerPressed(const CPointerEventArgs& args) {
    if (!args.primary)
        return false;
    // A press by touch is reported as handled but starts nothing.
    if (!isMouseLike(args))
        return true;
    if (m_state == ES_Idle)
        return startBand(args);
    return true;
}

bool CInputHandlerRubberBandSelection::pointerMoved(const CPointerEventArgs& args) {
    if (!args.primary || !isMouseLike(args) || !finite(args.position))
        return isActive();
    // The band can also start with a move when no press was seen; its origin is the constructor's
    // point in both cases.
    if (m_state == ES_Idle && !startBand(args))
        return false;
    continueSmoothScrolling(args);
    m_view->setRubberBandPoints(m_start, args.position);
    const CXRect band = m_view->getRubberBandRect();
    // A band that shrinks back to empty returns here as well: the state stays ES_Drawn and the
    // selection stays as the last band left it.
    if (band.isEmpty())
        return true;
    m_state = ES_Drawn;
    m_view->selectByRubberBand(band, !m_option, m_shift);
    if (UIController* controller = m_project ? m_project->getUIController() : nullptr)
        controller->updateUserInterface(true, false);
    return true;
}

void CInputHandlerRubberBandSelection::endBand(bool releasedWithoutBand) {
    const int state = m_state;
    stopSmoothScrolling();
    if (m_view)
        m_view->setRubberBandPoints(CXPoint(0, 0), CXPoint(0, 0));
    // The argument is true for a release in general, so ES_Pressed is what shows that no band was
    // drawn. With Shift or Option held a plain click keeps the selection.
    if (releasedWithoutBand && state == ES_Pressed && !m_option && !m_shift && m_view && m_view->selection())
        m_view->selection()->deselectAll();
    m_savedSelection.clear();
    if ((state == ES_Pressed || state == ES_Drawn) && m_project && m_project->getUIController())
        m_project->getUIController()->updateUserInterface(true, true);
    m_state = ES_Done;
}

void CInputHandlerRubberBandSelection::restoreSelection() {
    CSelection* selection = m_view ? m_view->selection() : nullptr;
    // While idle nothing has been saved, and restoring would replace the selection with an empty
    // list.
    if (!selection || m_state == ES_Idle)
        return;
    if (m_savedKind == 1)
        selection->setSelectedProductsAsRoomSelection(m_savedSelection, m_savedRoomIndex);
    else
        selection->setSelectedProducts(m_savedSelection);
}

bool CInputHandlerRubberBandSelection::pointerReleased(const CPointerEventArgs& args) {
    if (!args.primary || !isMouseLike(args))
        return isActive();
    if (isActive())
        endBand(true);
    return true;
}

// Passing false keeps the selection as it stands, even if no band was drawn yet.
void CInputHandlerRubberBandSelection::pointerCaptureLost(const CPointerEventArgs&) {
    if (isActive())
        endBand(false);
}

void CInputHandlerRubberBandSelection::pointerCanceled(const CPointerEventArgs&) { discardEditing(); }

bool CInputHandlerRubberBandSelection::doubleTapped(const CTappingEventArgs&) {
    if (isActive())
        endBand(false);
    return true;
}

void CInputHandlerRubberBandSelection::discardEditing() {
    if (!isActive())
        return;
    // This order matters, since endBand clears m_savedSelection.
    restoreSelection();
    endBand(false);
}

// The band has applied its selection during the moves, so committing just ends it.
bool CInputHandlerRubberBandSelection::commitEditing() {
    if (isActive())
        endBand(false);
    return true;
}

} // namespace zelkcore
