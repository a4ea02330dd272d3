/*
 * Turns raw pointer, tap, gesture and key events into the states of one pick, held in m_pickState,
 * and hands drags over to an internal handler. A press picks a product or a handle, a move beyond
 * the tolerance lets decideDragState choose the kind of drag, and from then on events go through
 * forward. A click or tap on something already selected may be held back with its arguments until
 * periodic fires, so that a double click can still replace it. Mouse clicks finish in endPick,
 * while touch and gesture-fed pen input selects through the tap events. The state must be set
 * before forwarding, and the timer restarted whenever a wait begins or ends, because both depend
 * on m_pickState.
 */
#include "Core/Tools2D/CInputHandlerView2DSelectionBase.h"

#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Walls/CPanel.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <cmath>

namespace zelkcore {

namespace {

// This lies below kFirstContourHandle, so the rotate dot can never be mistaken for a point of an
// outline.
constexpr int kRotateHandle = 8;
// The outline's own points are numbered from 10.
constexpr int kFirstContourHandle = 10;

// NaN makes every ordered comparison false, so a bad position could slip through distance and hit
// tests. The event methods that store or pick with a position turn it away first.
bool finite(const CXPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The mouse, and a pen that does not feed the gesture recogniser.
bool isMouseLike(const CPointerEventArgs& args) {
    // A pen with gestureSource set is not mouse-like and follows the touch path, where the
    // selection is made by the tap and not by the release.
    return args.device == EPD_Mouse || (args.device == EPD_Pen && !args.gestureSource);
}

bool isMouseLike(const CTappingEventArgs& args) {
    return args.device == EPD_Mouse || (args.device == EPD_Pen && !args.gestureSource);
}

// The range test relies on the arrow key codes being contiguous, with left as the lowest and up as
// the highest.
bool isArrow(uint32_t key) { return key >= EVK_LeftArrow && key <= EVK_UpArrow; }

// No modifier, or Option or Shift among them.
bool arrowModifiersAllowed(uint32_t modifiers) {
    return modifiers == EKM_None || (modifiers & (EKM_Option | EKM_Shift)) != 0;
}

} // namespace

// The mouse precision is only a starting value: presses and taps replace it with the precision of
// their own device before they pick.
CInputHandlerView2DSelectionBase::CInputHandlerView2DSelectionBase(CView2DBaseResourcer* view)
    : CInputHandlerView2DBase(view), m_pickPrecision(getPickPrecision(view, EPD_Mouse)) {}

CInputHandlerView2DSelectionBase::~CInputHandlerView2DSelectionBase() = default;

// Returns null for a product that is neither a path based block nor a panel, so callers have to
// test the result before counting its elements.
std::shared_ptr<CXBezierPath> CInputHandlerView2DSelectionBase::getPlanOutline(const CProduct* product) {
    if (const auto* block = dynamic_cast<const CPathBasedBlock*>(product))
        return block->getShape(PLAN_VIEW);
    if (const auto* panel = dynamic_cast<const CPanel*>(product))
        return panel->getShape(PLAN_VIEW);
    return nullptr;
}

// By default no side is ever picked. tapped compares this value with the selected part of the
// product, so an override must use the same numbering as getSelProductPart.
int CInputHandlerView2DSelectionBase::getPickedSide(const CXPoint&, const CObjPointer<CProduct>&) const { return -1; }

// A compass has a rotate dot even when canRotate says no. Other products need both handle 8 and
// canRotate.
bool CInputHandlerView2DSelectionBase::isRotateDot(const CProduct* product, int handle) {
    return product && handle == kRotateHandle && (product->canRotate() || product->isKindOf(ECI_Compass));
}

bool CInputHandlerView2DSelectionBase::isVirtualDot(const CView2DBaseResourcer* view, const CProduct* product,
                                                    int handle) {
    if (!view || !product || handle < kFirstContourHandle || !product->doesProductHaveContourDots(view->getViewKind()))
        return false;
    // The dots follow the outline's own points in the numbering of the contour helper.
    const std::shared_ptr<CXBezierPath> outline = getPlanOutline(product);
    // An outline with 4 elements owns handles 10 to 13, so 14 is the first virtual dot. A product
    // without a plan outline has none.
    return outline && handle >= kFirstContourHandle + outline->getElementCount();
}

// Changes the pick in place to what the user may operate: the product itself, the group that
// contains it, or nothing. Views other than plan and elevation leave the pick as it was. On
// refusal product is null and handle is -1, so callers must test product again afterwards.
void CInputHandlerView2DSelectionBase::updateSelectedProductIfItIsNotOperableImpl(CView2DBaseResourcer* view,
                                                                                 CObjPointer<CProduct>& product,
                                                                                 int& handle, bool deselect) {
    if (!view || !product)
        return;
    const IfcGeometricProjectionEnum kind = view->getViewKind();
    if (kind != PLAN_VIEW && kind != ELEVATION_VIEW)
        return;
    CSelection* selection = view->selection();
    // A member of a group is operated through the outermost group that is not itself locked.
    if (!(selection && selection->isSelectedProduct(product.get()))) {
        CProduct* outer = nullptr;
        // The walk goes on to the root and overwrites outer at each group, so the outermost one
        // remains. For a product in G1, itself in G2, the result is G2.
        for (CSpatialStructure* parent = product->getParent(); parent; parent = parent->getParent())
            if (parent->isKindOf(ECI_Group))
                outer = parent;
        if (outer && !(selection && selection->isSelectedProduct(outer)) && outer->getParent()) {
            // If something inside the outer group is already selected, the user is working within
            // that group and the member stays picked. With nothing selected, a click on A in group
            // G yields G; with B of the same group selected, it yields A.
            bool insideSelectedGroup = false;
            if (selection && !selection->isSelectionEmpty()) {
                std::vector<CObjPointer<CProduct>> selected;
                selection->getSortedSelectedProducts(selected);
                for (const CObjPointer<CProduct>& s : selected)
                    for (CSpatialStructure* p = s ? s->getParent() : nullptr; p; p = p->getParent())
                        if (p == outer)
                            insideSelectedGroup = true;
            }
            if (!insideSelectedGroup) {
                product = CObjPointer<CProduct>(outer);
                // The handle number belonged to the member and means nothing on the group, so the
                // pick becomes one of the body.
                handle = -1;
            }
        }
    }
    // Only a pick on an outline dot is refused here. A pick on the body, with handle -1, still
    // passes when the contour may not be edited.
    const bool contourDotLocked = handle >= kFirstContourHandle && product->doesProductHaveContourDots(kind) &&
                                  !view->canEditContourGeometryForProduct(product.get());
    // These tests come after the group substitution, so it is the lock and visibility of the group
    // that count once it has replaced its member.
    if (product->isLocked() || !product->isVisible() || contourDotLocked) {
        // Deselecting has to come before the reset below, which clears the pointer that names the
        // product.
        if (deselect && selection)
            selection->deselectProduct(product);
        product.reset();
        handle = -1;
    }
}

void CInputHandlerView2DSelectionBase::updateSelectedProductIfItIsNotOperable() {
    updateSelectedProductIfItIsNotOperableImpl(m_view, m_pickedProduct, m_pickedHandle, true);
}

// When the pick gives a whole group but the selection already lies inside it, this picks again
// among the members of the group being edited. If that finds nothing, product remains the group,
// and with deselect set the selected members inside it are dropped from the selection. It works
// only in the plan view and does not change point.
void CInputHandlerView2DSelectionBase::updateSelectedProductForNestedGroupImpl(CView2DBaseResourcer* view,
                                                                               float precision,
                                                                               CObjPointer<CProduct>& product,
                                                                               CXPoint& point, bool deselect) {
    if (!view || !product || !product->isKindOf(ECI_Group) || view->getViewKind() != PLAN_VIEW)
        return;
    CSelection* selection = view->selection();
    if (!selection || selection->isSelectionEmpty())
        return;
    auto* group = static_cast<CGroup*>(product.get());
    std::vector<CObjPointer<CProduct>> selected;
    selection->getSortedSelectedProducts(selected);
    // The parent of the first selected product stands for the group being edited. front is valid
    // because an empty selection has already returned.
    CSpatialStructure* editedGroup = selected.front() ? selected.front()->getParent() : nullptr;
    bool inside = false;
    // Walking up from the edited group also accepts deeper nesting: if the selection is in G1 and
    // G1 is in the picked G2, the search takes place in G1.
    for (CSpatialStructure* p = editedGroup; p; p = p->getParent())
        if (p == group)
            inside = editedGroup && editedGroup->isKindOf(ECI_Group);
    if (inside) {
        // Pick again inside the group being edited, in its own plan space.
        const CObjPointer<CSpatialStructure> current = view->getCurrentSpatialStructure();
        // The third coordinate of 1 makes the translation part of the matrix apply to the point as
        // well as its rotation.
        const Ogre::Matrix3 m = CProduct::get2DTransform(current.get(), editedGroup);
        const Ogre::Vector3 local = m * Ogre::Vector3(point.x, point.y, 1.0f);
        CObjPointer<CProduct> picked;
        if (editedGroup->pickXYProduct(CXPoint(local.x, local.y), precision, picked, view, nullptr, false) &&
            picked) {
            product = picked;
            return;
        }
    }
    // The loop runs over its own list, so deselecting does not disturb it, and the break keeps a
    // product from being deselected again further up its parents.
    if (deselect)
        for (const CObjPointer<CProduct>& s : selected)
            for (CSpatialStructure* p = s ? s->getParent() : nullptr; p; p = p->getParent())
                if (p == group) {
                    selection->deselectProduct(s);
                    break;
                }
}

void CInputHandlerView2DSelectionBase::updateSelectedProductForNestedGroup(CXPoint& point) {
    // Passing false keeps the members selected when the second pick finds nothing.
    updateSelectedProductForNestedGroupImpl(m_view, m_pickPrecision, m_pickedProduct, point, false);
}

void CInputHandlerView2DSelectionBase::hideMagnifier() {
    // No magnifier on this platform: only the held record goes.
    m_hasHeldPointer = false;
}

bool CInputHandlerView2DSelectionBase::isSubHandlerState() const {
    // This relies on the order of the enum: the states driven by the internal handler must stay
    // together between EPS_RubberBand and EPS_ContinueTrack, and a state added between them is
    // forwarded too.
    return m_pickState >= EPS_RubberBand && m_pickState <= EPS_ContinueTrack;
}

ECursorType CInputHandlerView2DSelectionBase::getCursor(const CXPoint* position) const {
    if (m_internalHandler)
        return m_internalHandler->getCursor(position);
    return CInputHandlerView2DBase::getCursor(position);
}

// With an internal handler the edit is its own to discard, and it is released afterwards.
// Otherwise the pick is dropped and the tool ends in EPS_Done, not EPS_Idle.
void CInputHandlerView2DSelectionBase::discardEditing() {
    if (m_internalHandler) {
        m_internalHandler->discardEditing();
        resetInternalHandlerIfNeeded();
        return;
    }
    if (isActive()) {
        hideMagnifier();
        m_pickedProduct.reset();
        m_pickedHandle = -1;
        m_pickState = EPS_Done;
        // The pick may have been waiting for a second click, and getPeriodicInterval gives another
        // value once that wait is over.
        if (m_view)
            m_view->restartPeriodicTimer();
    }
}

bool CInputHandlerView2DSelectionBase::commitEditing() {
    if (m_internalHandler) {
        // The result is kept in a local because the handler is released before returning.
        const bool committed = m_internalHandler->commitEditing();
        resetInternalHandlerIfNeeded();
        return committed;
    }
    if (isActive()) {
        hideMagnifier();
        m_pickedProduct.reset();
        m_pickedHandle = -1;
        m_pickState = EPS_Done;
        if (m_view)
            m_view->restartPeriodicTimer();
    }
    // With no internal handler there is nothing that could fail to commit, so the answer is true
    // even when idle.
    return true;
}

// ---- Pointer events ----

bool CInputHandlerView2DSelectionBase::pointerPressed(const CPointerEventArgs& args) {
    if (!finite(args.position))
        return false;
    // The precision is set before picking because the hit tests below and those of the later drag
    // use it.
    m_pickPrecision = getPickPrecision(m_view, args.device);
    const bool leftPress = args.updateKind == CPointerEventArgs::UK_LeftPressed;
    if (isMouseLike(args)) {
        // This must run before the test for beginPick, which accepts only EPS_Idle; otherwise the
        // second press of a quick pair would start no pick.
        if (m_pickState == EPS_WaitingAfterPress) {
            // A second press within the wait: the held click is not decided any more.
            m_pickState = EPS_Idle;
            m_hasHeldPointer = false;
            if (m_view)
                m_view->restartPeriodicTimer();
        }
        if (!m_internalHandler && leftPress && args.primary && m_pickState == EPS_Idle)
            beginPick(args);
    } else if (!m_internalHandler) {
        // A second finger means a gesture and not a pick, so the pick begun by the first one is
        // given up.
        if (m_view && m_view->getRecognizer().getPointers().size() > 1) {
            hideMagnifier();
            m_pickState = EPS_Idle;
        } else {
            // pointerMoved measures the drag tolerance from this point, and decideDragState picks
            // there again, so it must be where the press landed and not where the drag was
            // noticed.
            m_pressPoint = args.position;
            if (m_pickState == EPS_Idle && leftPress) {
                CObjPointer<CProduct> product;
                int handle = -1;
                // A finger that misses the selection leaves the state idle and waits for its tap.
                // A pen that misses goes to EPS_PenOutside, from which a drag can start a rubber
                // band.
                if (pickInSelectedProduct(args.position, false, product, handle)) {
                    m_pickState = EPS_TouchInSelection;
                    m_pickedProduct = product;
                    m_pickedHandle = handle;
                    if (handle >= 0) {
                        CSelection* selection = m_view ? m_view->selection() : nullptr;
                        m_pickState = selection && selection->selectionCount() == 1 ? EPS_TouchHandleOfOne
                                                                                   : EPS_TouchHandleOfSeveral;
                    }
                } else if (args.device == EPD_Pen) {
                    m_pickState = EPS_PenOutside;
                }
            }
        }
    }
    if (isMouseLike(args) || isSubHandlerState())
        return forward([&](CInputHandler& h) { return h.pointerPressed(args); }) || isActive();
    return isActive();
}

// Runs once the pointer has left the press tolerance and turns an undecided press into a
// sub-handler state. It leaves the state alone when the view has no selection object or neither
// branch applies. Picks are made at m_pressPoint, since the pointer may already have moved off a
// small handle.
void CInputHandlerView2DSelectionBase::decideDragState(const CPointerEventArgs& args) {
    CSelection* selection = m_view ? m_view->selection() : nullptr;
    if (!selection)
        return;
    const int state = m_pickState;
    const bool dragFromPick = state == EPS_TouchHandleOfSeveral || state == EPS_InSelection ||
                              state == EPS_InSelectionToo || state == EPS_TouchInSelection;
    if (dragFromPick && m_pickedProduct && selection->isSelectedProduct(m_pickedProduct.get())) {
        if (m_pickedHandle < 0 && m_pickedProduct->isKindOf(ECI_Measurement)) {
            // A dimension dragged by its body moves the end or the line under the press.
            CObjPointer<CProduct> product;
            const int handle =
                m_view->pickXYSelectedProductHandle(m_pressPoint, m_pickPrecision, product, false, true);
            if (product.get() == m_pickedProduct.get()) {
                const auto* measurement = static_cast<const CMeasurement*>(m_pickedProduct.get());
                // The picked numbers 0 and 1 become 3 and 4, while 3 and 4 stay as they are. 2 is
                // accepted only for a measurement bound to a product. Otherwise the handle stays
                // -1 and the whole measurement moves.
                if (handle == 0 || handle == 1)
                    m_pickedHandle = handle + 3;
                else if (handle == 3 || handle == 4)
                    m_pickedHandle = handle;
                else if (handle == 2 && measurement->isBoundToAnyProduct())
                    m_pickedHandle = 2;
            }
        }
        // For example, -1 moves the product, 8 rotates it if it can turn, and with contour dots on
        // an outline of 4 elements 14 is a virtual dot while 11 is an ordinary handle.
        if (m_pickedHandle < 0)
            m_pickState = EPS_Move;
        else if (isRotateDot(m_pickedProduct.get(), m_pickedHandle))
            m_pickState = EPS_Rotate;
        else if (isVirtualDot(m_view, m_pickedProduct.get(), m_pickedHandle))
            m_pickState = EPS_VirtualDot;
        else
            m_pickState = EPS_Handle;
    } else if ((state == EPS_HandleOfOne || state == EPS_TouchHandleOfOne) && selection->selectionCount() >= 1) {
        CObjPointer<CProduct> product;
        const int handle = m_view->pickXYSelectedProductHandle(m_pressPoint, m_pickPrecision, product, false, false);
        // The second pick must hit the same product, or a handle of a neighbour under the press
        // would be dragged instead.
        if (handle >= 0 && product && product.get() == m_pickedProduct.get() && product->isKindOf(ECI_Wall)) {
            m_pickedHandle = handle;
            m_pickState = EPS_WallHandle;
        } else {
            m_pickedHandle = -1;
            m_pickState = EPS_RoomOrFailedHandle;
        }
    }
    (void)args;
}

bool CInputHandlerView2DSelectionBase::pointerMoved(const CPointerEventArgs& args) {
    if (!finite(args.position))
        return false;
    const bool undecided = m_pickState == EPS_TouchInSelection || m_pickState == EPS_TouchHandleOfSeveral ||
                           m_pickState == EPS_HandleOfOne || m_pickState == EPS_TouchHandleOfOne ||
                           m_pickState == EPS_InSelection || m_pickState == EPS_InSelectionToo;
    // Small jitter within the tolerance of the device leaves the press undecided, so it can still
    // end as a click or tap.
    if (!m_internalHandler && undecided && args.primary && !arePointsEqual(m_view, args.device, args.position, m_pressPoint)) {
        if (isMouseLike(args) || m_pickState != EPS_TouchInSelection || m_pickedProduct)
            decideDragState(args);
    }
    if (m_pickState == EPS_PenOutside && !m_internalHandler && args.primary &&
        !arePointsEqual(m_view, args.device, args.position, m_pressPoint))
        m_pickState = EPS_RubberBand;
    // Tested after the changes above, so the very move that crosses the tolerance already reaches
    // the internal handler.
    if (isSubHandlerState())
        return forward([&](CInputHandler& h) { return h.pointerMoved(args); }) || isActive();
    return isActive();
}

bool CInputHandlerView2DSelectionBase::pointerReleased(const CPointerEventArgs& args) {
    // The release counts as handled whatever the internal handler answers; the call still comes
    // first, so the handler sees it.
    if (m_internalHandler || isSubHandlerState())
        return forward([&](CInputHandler& h) { return h.pointerReleased(args); }) || true;
    // Another range over the enum: the undecided states must stay together between
    // EPS_TouchHandleOfSeveral and EPS_InSelectionToo. EPS_TouchInSelection and EPS_PenOutside are
    // therefore named separately below.
    const bool undecided = m_pickState >= EPS_TouchHandleOfSeveral && m_pickState <= EPS_InSelectionToo;
    if (undecided || m_pickState == EPS_TouchInSelection || m_pickState == EPS_PenOutside) {
        if (!isMouseLike(args)) {
            // Touch and pen taps select through the tap that follows.
            m_pickState = EPS_Idle;
            m_pickedProduct.reset();
            m_pickedHandle = -1;
            return true;
        }
        // Only a click on a product that was already selected is held, as a double click on it may
        // follow. Other clicks end at once, so a fresh selection shows no delay.
        if (m_wasSelected && m_pickedProduct) {
            // Decided half a double-click interval later, unless a double click comes first.
            m_heldPointer = args;
            m_hasHeldPointer = true;
            // Saved because the next line overwrites the state, and periodic puts it back before
            // it calls endPick.
            m_stateBeforeWait = m_pickState;
            m_pickState = EPS_WaitingAfterPress;
            if (m_view)
                m_view->restartPeriodicTimer();
            return true;
        }
        endPick(args);
        return true;
    }
    return false;
}

bool CInputHandlerView2DSelectionBase::pointerEntered(const CPointerEventArgs& args) {
    return m_internalHandler ? m_internalHandler->pointerEntered(args) : false;
}

bool CInputHandlerView2DSelectionBase::pointerExited(const CPointerEventArgs& args) {
    return m_internalHandler ? m_internalHandler->pointerExited(args) : false;
}

void CInputHandlerView2DSelectionBase::pointerCaptureLost(const CPointerEventArgs& args) {
    if (m_internalHandler) {
        m_internalHandler->pointerCaptureLost(args);
        resetInternalHandlerIfNeeded();
        return;
    }
    // A held click or tap has already been released, so losing the capture must not drop it;
    // periodic still has to decide it.
    if (isActive() && m_pickState != EPS_WaitingAfterPress && m_pickState != EPS_WaitingAfterTap) {
        m_pickedProduct.reset();
        m_pickedHandle = -1;
        m_pickState = EPS_Idle;
    }
}

void CInputHandlerView2DSelectionBase::pointerCanceled(const CPointerEventArgs& args) {
    if (m_internalHandler) {
        m_internalHandler->pointerCanceled(args);
        resetInternalHandlerIfNeeded();
        return;
    }
    // Unlike a lost capture, a cancel also ends the waits, which is why the timer is restarted
    // here.
    if (isActive()) {
        hideMagnifier();
        m_pickedProduct.reset();
        m_pickedHandle = -1;
        m_pickState = EPS_Idle;
        if (m_view)
            m_view->restartPeriodicTimer();
    }
}

// ---- Taps ----

bool CInputHandlerView2DSelectionBase::tapped(const CTappingEventArgs& args) {
    // Mouse clicks have been dealt with in pointerReleased, so taking their taps here as well
    // would select twice.
    if (isMouseLike(args) || !finite(args.position))
        return false;
    if (m_pickState == EPS_ContinueTrack && m_internalHandler)
        return forward([&](CInputHandler& h) { return h.tapped(args); });
    m_pickPrecision = getPickPrecision(m_view, args.device);
    if (m_pickState == EPS_WaitingAfterTap) {
        // The next tap drops the one held back.
        m_pickState = EPS_Idle;
        if (m_view)
            m_view->restartPeriodicTimer();
    }
    CSelection* selection = m_view ? m_view->selection() : nullptr;
    CObjPointer<CProduct> product;
    int handle = -1;
    pickInProduct(args.position, product, handle);
    // The tap is held only if it would change nothing at first sight: the product is selected and
    // its selected part equals the side under the finger. A tap on another side of the same
    // product is acted on at once.
    if (product && selection && selection->isSelectedProduct(product.get()) &&
        selection->getSelProductPart(product.get()) == getPickedSide(args.position, product)) {
        m_heldTap = args;
        m_pickState = EPS_WaitingAfterTap;
        if (m_view)
            m_view->restartPeriodicTimer();
        return true;
    }
    tappedProduct(args, false, false);
    return true;
}

bool CInputHandlerView2DSelectionBase::doubleTapped(const CTappingEventArgs& args) {
    if (!finite(args.position))
        return false;
    // Leaving the wait keeps periodic from carrying out the held click after the double click has
    // been handled.
    if (m_pickState == EPS_WaitingAfterTap || m_pickState == EPS_WaitingAfterPress) {
        m_pickState = EPS_Idle;
        if (m_view)
            m_view->restartPeriodicTimer();
    }
    hideMagnifier();
    if (isMouseLike(args)) {
        m_pickedProduct.reset();
        m_pickedHandle = -1;
        // A mouse double click picks afresh, since the product held from the press may no longer
        // be the one under the pointer.
        pickInProduct(args.position, m_pickedProduct, m_pickedHandle);
    }
    bool handled = false;
    const int state = m_pickState;
    if (!m_internalHandler && (state == EPS_Idle || state == EPS_TouchInSelection || state == EPS_PenOutside ||
                               state == EPS_TouchHandleOfSeveral || state == EPS_InSelection ||
                               state == EPS_InSelectionToo || state == EPS_HandleOfOne)) {
        handled = doubleTappedProduct(args);
        // doubleTappedProduct may itself move to EPS_ContinueTrack without reporting success, and
        // that state must survive for the forwarding below.
        if (!handled && m_pickState != EPS_ContinueTrack)
            m_pickState = EPS_Idle;
    }
    // If handling the double tap has entered a sub-handler state, the handler receives the same
    // event. forward stands first in the expression so that it runs even when handled is already
    // true.
    if (isSubHandlerState())
        handled = forward([&](CInputHandler& h) { return h.doubleTapped(args); }) || handled;
    return handled;
}

bool CInputHandlerView2DSelectionBase::rightTapped(const CTappingEventArgs& args) {
    if (isMouseLike(args) || m_pickState != EPS_Idle || !finite(args.position))
        return false;
    // The selection is adjusted before the menu is shown, so that the menu meets the selection it
    // is meant to act on.
    adjustSelectionForContextMenu(args.position, args.device);
    if (m_project && m_project->getUIController())
        m_project->getUIController()->setContextMenuVisibility(true, args.position, args.device);
    return true;
}

bool CInputHandlerView2DSelectionBase::secondaryTapped(const CTappingEventArgs& args) {
    if (isMouseLike(args) || !finite(args.position))
        return false;
    if (m_pickState == EPS_Move && m_internalHandler)
        return forward([&](CInputHandler& h) { return h.secondaryTapped(args); });
    const int state = m_pickState;
    if (state == EPS_Idle || state == EPS_WaitingAfterTap || state == EPS_TouchInSelection ||
        state == EPS_PenOutside) {
        m_pickPrecision = getPickPrecision(m_view, args.device);
        tappedProduct(args, false, false);
        // Whatever state tappedProduct leaves is overwritten, so the touch or the held tap that
        // was under way goes on as before.
        m_pickState = state;
        return true;
    }
    return false;
}

// ---- Gestures ----

bool CInputHandlerView2DSelectionBase::manipulationStarted(const CManipulationEventArgs& args) {
    // The start of a gesture decides a touch or pen press that is still open. A single pen outside
    // the selection begins a rubber band. A touch on the body of a selected product moves it,
    // unless a room is selected, which is tested first and has its own state. With an internal
    // handler present the state is left alone.
    if (!m_internalHandler) {
        CSelection* selection = m_view ? m_view->selection() : nullptr;
        if (m_pickState == EPS_PenOutside)
            m_pickState = m_view && m_view->getRecognizer().getPointers().size() == 1 ? EPS_RubberBand : EPS_Idle;
        else if (m_pickState == EPS_TouchInSelection && m_pickedHandle < 0)
            m_pickState = selection && selection->isRoomSelection() ? EPS_RoomOrFailedHandle
                          : m_pickedProduct                          ? EPS_Move
                                                                     : EPS_Idle;
        else if (m_pickState == EPS_TouchInSelection)
            m_pickState = EPS_Idle;
    }
    if (isSubHandlerState())
        return forward([&](CInputHandler& h) { return h.manipulationStarted(args); });
    return false;
}

bool CInputHandlerView2DSelectionBase::manipulationDelta(const CManipulationEventArgs& args) {
    // Without an internal handler the gesture is not this tool's, and false tells the caller so.
    if (!m_internalHandler)
        return false;
    return forward([&](CInputHandler& h) { return h.manipulationDelta(args); });
}

bool CInputHandlerView2DSelectionBase::manipulationCompleted(const CManipulationEventArgs& args) {
    if (!m_internalHandler)
        return false;
    return forward([&](CInputHandler& h) { return h.manipulationCompleted(args); });
}

// ---- Keys ----

bool CInputHandlerView2DSelectionBase::keyDown(const CKeyEventArgs& args) {
    // A running edit gets the keys first, so Escape during a drag reaches the internal handler and
    // does not clear the selection.
    if (m_internalHandler)
        return forward([&](CInputHandler& h) { return h.keyDown(args); });
    CSelection* selection = m_view ? m_view->selection() : nullptr;
    if (m_pickState == EPS_Idle && selection) {
        // With an empty selection Escape falls through to the base class instead of being
        // swallowed here.
        if (args.keyCode == EVK_Escape && args.modifiers == EKM_None && !selection->isSelectionEmpty()) {
            selection->deselectAll();
            if (m_project && m_project->getUIController())
                m_project->getUIController()->updateUserInterface(true, true);
            return true;
        }
        // m_view needs no test of its own, because selection is non-null only when there is a
        // view.
        if (isArrow(args.keyCode) && m_view->hasKeyboardFocus() && arrowModifiersAllowed(args.modifiers) &&
            !selection->isSelectionEmpty()) {
            const CObjPointer<CProduct> track = selection->getSingleSelectedWithClassId(ECI_MovieTrack, true);
            // Arrow keys start an edit without any pointer. They normally move the selection, but
            // when one movie track is the sole selection and getSelMovieOpt gives 0 or more, they
            // work through the handle state with that track as the picked product.
            m_pickState = selection->selectionCount() == 1 && track && selection->getSelMovieOpt(track.get()) >= 0
                              ? EPS_Handle
                              : EPS_Move;
            if (m_pickState == EPS_Handle) {
                m_pickedProduct = track;
                m_pickedHandle = -1;
            }
            return forward([&](CInputHandler& h) { return h.keyDown(args); });
        }
    }
    return CInputHandlerView2DBase::keyDown(args);
}

bool CInputHandlerView2DSelectionBase::keyUp(const CKeyEventArgs& args) {
    if (m_internalHandler)
        return forward([&](CInputHandler& h) { return h.keyUp(args); });
    return CInputHandlerView2DBase::keyUp(args);
}

bool CInputHandlerView2DSelectionBase::keyModifiers(const CKeyEventArgs& args) {
    if (m_internalHandler)
        return forward([&](CInputHandler& h) { return h.keyModifiers(args); });
    return CInputHandlerView2DBase::keyModifiers(args);
}

// ---- The periodic event ----

float CInputHandlerView2DSelectionBase::getPeriodicInterval() const {
    // The waits are tested before the internal handler, in the same order as in periodic, so the
    // interval belongs to the action that will run. An interval of 0.5 gives a held click 0.25 and
    // a held tap the full 0.5.
    if (m_pickState == EPS_WaitingAfterPress)
        return 0.5f * CPointerEventArgs::doubleClickInterval();
    if (m_pickState == EPS_WaitingAfterTap)
        return CPointerEventArgs::doubleClickInterval();
    if (m_internalHandler)
        return m_internalHandler->getPeriodicInterval();
    return CInputHandlerView2DBase::getPeriodicInterval();
}

bool CInputHandlerView2DSelectionBase::periodic() {
    if (m_pickState == EPS_WaitingAfterPress) {
        // Back to the state of the press, which the pick's end reads.
        m_pickState = m_stateBeforeWait;
        // The copy keeps the arguments intact if endPick leads to m_heldPointer being written
        // again.
        const CPointerEventArgs held = m_heldPointer;
        m_hasHeldPointer = false;
        endPick(held);
        if (m_view)
            m_view->restartPeriodicTimer();
        return true;
    }
    if (m_pickState == EPS_WaitingAfterTap) {
        // The wait ends before the tap is carried out, so tappedProduct starts from the idle
        // state. Its true argument marks the tap as delayed, unlike the direct calls in tapped and
        // secondaryTapped.
        m_pickState = EPS_Idle;
        const CTappingEventArgs tap = m_heldTap;
        tappedProduct(tap, true, false);
        if (m_view)
            m_view->restartPeriodicTimer();
        return true;
    }
    if (m_internalHandler)
        return forward([&](CInputHandler& h) { return h.periodic(); });
    return CInputHandlerView2DBase::periodic();
}

} // namespace zelkcore
