/*
 * Turns the events of the 3D view into changes of the selection and into drags of selected
 * products. A mouse press picks along a ray and adjusts the selection at once; a move past the tap
 * tolerance then picks again at m_pressPosition, and beginMoveOnOperatedProduct chooses the moving
 * state. The next forwarded event builds the mover that fits that state, and once the mover
 * reports itself done the tool drops it and falls back to idle. Touch takes another path: the
 * press only stores its position, a tap selects, and manipulationStarted begins the drag. m_state,
 * m_operatedProduct and m_subHandler belong together, so the code that ends an operation resets
 * all three.
 */
#include "Core/View3D/CInputHandlerView3DSelection.h"

#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/CManipulationEventArgs.h"
#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Commands/Events/PointerDescription.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Products/CVisitor.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Model/Project/PickedProductInfo.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/View3D/CInputHandlerView3DMovingPanelSelection.h"
#include "Core/View3D/CInputHandlerView3DMovingSelection.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CPanel.h"

#include <OgreCamera.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zelkcore {

namespace {

// As far as picking looks along the ray.
constexpr float kPickDistance = 100.0f;

// Walls, roof sides and openings keep the part picked, so that one side or face is selected.
bool keepsPart(const CProduct* product) {
    const EClassIdentification id = product->getClassId();
    return id == ECI_Wall || id == ECI_RoofSide || id == ECI_Opening;
}

bool isPanelMover(const CProduct* product) {
    const EClassIdentification id = product->getClassId();
    return id == ECI_WallPanel || id == ECI_Opening;
}

// Accepts null, so the result of a pick that hit nothing can be passed straight in.
bool isSelectable(const CProduct* product) { return product && !product->isLocked() && product->isVisible(); }

// The visible openings that hold no filling: they have no faces of their own to be hit.
class CEmptyOpeningsCollector : public CVisitor {
public:
    void visit(COpening* opening, Flags) override {
        if (opening && opening->isVisible() && opening->getFillings().empty())
            found.push_back(opening);
    }
    std::vector<COpening*> found;
};

// The ray parameter at which the ray enters the box, when it meets it before `limit`.
bool entersBox(const Ogre::Vector3& origin, const Ogre::Vector3& direction, const Ogre::AxisAlignedBox& box,
               float limit, float& enter) {
    // A null or infinite box has no usable corners, so it is never entered.
    if (!box.isFinite())
        return false;
    // Clips the stretch from 0 to `limit` by the two planes of each axis in turn; what is left
    // lies inside the box. With origin x -1, direction x 1 and a box from 0 to 2 in x, the stretch
    // shrinks to 1..3. An origin already inside the box leaves low at 0, so the ray enters at
    // once.
    float low = 0.0f, high = limit;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = origin[axis], d = direction[axis];
        const float min = box.getMinimum()[axis], max = box.getMaximum()[axis];
        // A ray parallel to this pair of planes never crosses them, and dividing by its direction
        // could give infinity or NaN. It either runs between them for its whole length, which
        // leaves the stretch as it is, or misses the box.
        if (std::fabs(d) < 1e-12f) {
            if (o < min || o > max)
                return false;
            continue;
        }
        float t0 = (min - o) / d, t1 = (max - o) / d;
        // A ray running towards smaller coordinates meets the maximum plane first. From x 5 with
        // direction -1 and a box from 0 to 2, t0 is 5 and t1 is 3 until they are swapped.
        if (t0 > t1)
            std::swap(t0, t1);
        low = std::max(low, t0);
        high = std::min(high, t1);
        if (low > high)
            return false;
    }
    enter = low;
    return true;
}

// The nearest empty opening the ray enters before `limit`; a hit on the reveals a wall makes
// round the hole lies on the opening's box, so it counts as inside.
COpening* emptyOpeningOnRay(CProject& project, const Ogre::Ray& ray, float limit, float& distance) {
    CEmptyOpeningsCollector openings;
    project.visitAll(&openings, CVisitor::kBeforeChildren, -1);
    COpening* nearest = nullptr;
    for (COpening* opening : openings.found) {
        // The box is axis-aligned only in the opening's own space, so the ray is brought there
        // instead of turning the box into the world. The direction takes just the linear part,
        // since a translation must not change it.
        const Ogre::Matrix4 toLocal = CProduct::get3DTransform(nullptr, opening);
        const Ogre::Vector3 origin = toLocal * ray.getOrigin();
        // Parameters along an affinely mapped line stay those of the world ray.
        const Ogre::Vector3 direction = toLocal.linear() * ray.getDirection();
        float enter = 0.0f;
        // `distance` is compared only once a nearest opening exists, so its value before the call
        // does not matter. Of two openings entered at the same parameter, the first one visited
        // stays.
        if (entersBox(origin, direction, opening->getPanelLocalAABB(), limit, enter) && (!nearest || enter < distance)) {
            nearest = opening;
            distance = enter;
        }
    }
    return nearest;
}

} // namespace

CInputHandlerView3DSelection::CInputHandlerView3DSelection(CView3DResourcer* view) : CInputHandlerView3DBase(view) {}

CInputHandlerView3DSelection::~CInputHandlerView3DSelection() = default;

CProduct* CInputHandlerView3DSelection::pickInProduct(const CView3DResourcer* view, const CXPoint& position, int& part) {
    // Set before any return, so `part` is -1 whenever null comes back.
    part = -1;
    CProject* project = view ? view->getProject() : nullptr;
    const Ogre::Camera* camera = view ? view->getViewCamera() : nullptr;
    if (!project || !camera || !std::isfinite(position.x) || !std::isfinite(position.y))
        return nullptr;
    // View positions count y upwards while Ogre's viewport counts it down from the top, so y 0.25
    // becomes 0.75. The ray's direction has unit length, which lets its parameters be compared
    // with picked distances.
    const Ogre::Ray ray = camera->getCameraToViewportRay(position.x, 1.0f - position.y);
    PickedProductInfo picked;
    const bool hit = project->getFirstProductPickedByRay(camera, ray, picked, false) && picked.m_product;
    float distance = 0.0f;
    // An empty opening wins over the product hit when the ray enters its box no more than a
    // thousandth behind that hit. With a wall hit at 4.0 the limit is 4.001: an opening entered at
    // 4.0 is returned, one entered at 4.2 is hidden by the wall. Without a hit the search goes as
    // far as kPickDistance.
    if (COpening* opening = emptyOpeningOnRay(*project, ray, hit ? picked.m_distance + 1e-3f : kPickDistance, distance)) {
        part = 0;
        return opening;
    }
    if (!hit || !picked.m_product->isVisible())
        return nullptr;
    part = picked.m_part;
    return picked.m_product.get();
}

CProduct* CInputHandlerView3DSelection::pickInSelectedProduct(const CView3DResourcer* view, const CXPoint& position,
                                                              bool usePart) {
    CSelection* selection = view ? view->selection() : nullptr;
    int part = -1;
    CProduct* product = selection ? pickInProduct(view, position, part) : nullptr;
    if (!product || !selection->isSelectedProduct(product))
        return nullptr;
    if (usePart) {
        // A selected part of -1 stands for the whole product and matches whichever part was hit.
        // With part 1 selected and part 2 hit, the pick is refused.
        const int selected = selection->getSelProductPart(product);
        if (selected != -1 && selected != part)
            return nullptr;
    }
    return product;
}

bool CInputHandlerView3DSelection::canProductBeMoved(const CProduct* product) {
    if (!product || product->isLocked() || !product->isVisible())
        return false;
    // Building elements are fixed by default; the three kinds named here are the exceptions. The
    // checks that follow narrow the rule further for slabs and roof sides.
    if (product->isKindOf(ECI_BuildingElement) && !product->isKindOf(ECI_Panel) &&
        !product->isKindOf(ECI_PathBasedBlock) && !product->isKindOf(ECI_RoofSide))
        return false;
    if (product->isKindOf(ECI_RoomSlab))
        if (const auto* slab = dynamic_cast<const CRoomSlab*>(product); slab && slab->isAutomatic())
            return false;
    // The sides of a roof are built from its outline; only a side standing alone is the user's.
    if (product->isKindOf(ECI_RoofSide) && product->getParent() && product->getParent()->getClassId() == ECI_Roof)
        return false;
    return true;
}

bool CInputHandlerView3DSelection::arePointsEqual(const CView3DResourcer* view, EPointerDevice device,
                                                  const CXPoint& a, const CXPoint& b) {
    // The tolerance goes from inches to pixels by the DPI and then to view units by the input
    // transform. At 96 DPI and a scale of 0.001, touch allows 0.125 * 96 * 0.001 = 0.012, so
    // points 0.006 and 0.01 apart along the axes still count as equal (0.000136 against 0.000144).
    // Without a view the scale is 0 and only identical points match.
    const float inches = device == EPD_Touch ? 0.125f : 1.0f / 18.0f;
    const float dpi = CViewResourcer::getLogicalDPI(view ? view->getHostView() : nullptr).width;
    const float scale = view ? std::fabs(view->getInputTransform().a) : 0.0f;
    const float tolerance = inches * dpi * scale;
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy <= tolerance * tolerance;
}

void CInputHandlerView3DSelection::updateInterface() const {
    if (UIController* controller = ui())
        controller->updateUserInterface(true, true);
}

// What is allowed depends on m_state: outside a move any visible, unlocked product passes, during
// a move of the selection the product must be movable itself, and during a panel move nothing
// passes. Both a Shift pick and the trimming in beginMoveOnOperatedProduct ask this.
bool CInputHandlerView3DSelection::canProductBeMovedWhileOperation(const CProduct* product) const {
    if (!product || product->isLocked() || !product->isVisible() || m_state == ES_MovingPanel)
        return false;
    if (m_state != ES_MovingSelection)
        return true;
    if (!canProductBeMoved(product))
        return false;
    // A panel that already has hosts cannot join a group move.
    if (isPanelMover(product))
        if (const auto* panel = dynamic_cast<const CPanel*>(product); panel && !panel->getPanelHosts().empty())
            return false;
    return true;
}

// The result tells pointerPressed whether to enter ES_Pressed. A plain click returns true even
// over empty space, where it clears the selection; an extending click that may not take the
// product returns false and changes nothing.
bool CInputHandlerView3DSelection::pickAndAdjustSelection(const CXPoint& position, EPointerDevice, bool extend) {
    CSelection* selection = m_pView ? m_pView->selection() : nullptr;
    if (!selection || !project())
        return false;
    int part = -1;
    CProduct* picked = pickInProduct(m_pView, position, part);
    const bool selectable = isSelectable(picked);
    const CObjPointer<CProduct> product(picked);
    if (extend) {
        if (!canProductBeMovedWhileOperation(picked))
            return false;
        toggle(*selection, picked, part);
    } else if (!selectable) {
        selection->deselectAll();
    } else {
        const bool selected = selection->isSelectedProduct(picked);
        const int selectedPart = selected ? selection->getSelProductPart(picked) : -1;
        // A product that is already selected as a whole, or by the part hit, keeps the selection
        // as it stands, so that a press on one of several selected products can go on to drag them
        // all. With part 1 of a wall selected, a click on part 2 starts the selection afresh with
        // part 2.
        if (!selected || (selectedPart != -1 && selectedPart != part)) {
            selection->deselectAll();
            selection->selectProduct(product);
            if (keepsPart(picked))
                selection->setSelProductPart(picked, part);
        }
    }
    updateInterface();
    return true;
}

// Leaves the interface alone, so the caller has to refresh it. Lock and visibility matter only for
// joining: a product that is already selected can be taken out even when it is locked.
void CInputHandlerView3DSelection::toggle(CSelection& selection, CProduct* picked, int part) {
    const CObjPointer<CProduct> product(picked);
    const bool selected = selection.isSelectedProduct(picked);
    const int selectedPart = selected ? selection.getSelProductPart(picked) : -1;
    // The product leaves when it is selected as a whole or by the very part hit. If part 1 is
    // selected and part 2 is hit, the branch below moves the selected part to 2 and the product
    // stays in.
    if (selected && (selectedPart == -1 || selectedPart == part)) {
        selection.deselectProduct(product);
    } else if (selected || isSelectable(picked)) {
        selection.selectProduct(product);
        if (keepsPart(picked))
            selection.setSelProductPart(picked, part);
    }
}

bool CInputHandlerView3DSelection::toggleInSelection(const CView3DResourcer* view, const CXPoint& position) {
    CSelection* selection = view ? view->selection() : nullptr;
    int part = -1;
    CProduct* picked = selection ? pickInProduct(view, position, part) : nullptr;
    if (!picked)
        return false;
    toggle(*selection, picked, part);
    // True means that a product was hit, not that the selection changed: a locked, unselected one
    // is left out by toggle and still gives true.
    return true;
}

void CInputHandlerView3DSelection::adjustSelectionForContextMenu(const CXPoint& position, EPointerDevice) {
    CSelection* selection = m_pView ? m_pView->selection() : nullptr;
    if (!selection || !project())
        return;
    int part = -1;
    CProduct* picked = pickInProduct(m_pView, position, part);
    if (!picked) {
        // A right click on empty space clears the selection, while one on a selected product keeps
        // it whole, so that the menu opens on everything selected. Unlike a click, this also
        // selects a locked product.
        selection->deselectAll();
    } else if (!selection->isSelectedProduct(picked)) {
        selection->deselectAll();
        selection->selectProduct(CObjPointer<CProduct>(picked));
        if (keepsPart(picked))
            selection->setSelProductPart(picked, part);
    }
    updateInterface();
}

ECursorType CInputHandlerView3DSelection::getCursor(const CXPoint* position) const {
    return m_subHandler ? m_subHandler->getCursor(position) : ECT_Arrow;
}

const std::string& CInputHandlerView3DSelection::getHelpString() const {
    return helpText("tool3D_selection_helpstr");
}

const std::string& CInputHandlerView3DSelection::getHelpInstructorStringID() const {
    static const std::string id = "tool3D_selection";
    return id;
}

void CInputHandlerView3DSelection::updateUIOnRenderingEvent() {
    // The handler is stored as a plain CInputHandler, and the call exists only on 3D tools. The
    // cast also gives null when there is no mover.
    if (auto* tool = dynamic_cast<CInputHandlerView3DBase*>(m_subHandler.get()))
        tool->updateUIOnRenderingEvent();
}

void CInputHandlerView3DSelection::setInternalHandlerIfNeeded() {
    // A mover lives for the whole drag, so an existing one is never replaced. Without an operated
    // product there is nothing to grip, and the forwarded event stays unhandled.
    if (m_subHandler || !m_operatedProduct)
        return;
    if (m_state == ES_MovingSelection)
        m_subHandler = std::make_unique<CInputHandlerView3DMovingSelection>(m_pView, m_operatedProduct);
    else if (m_state == ES_MovingPanel)
        m_subHandler = std::make_unique<CInputHandlerView3DMovingPanelSelection>(m_pView, m_operatedProduct);
}

void CInputHandlerView3DSelection::resetInternalHandlerIfNeeded() {
    // Must run after each event given to the mover, and only once the event's result has been
    // stored, because it destroys the mover. The cursor is refreshed last: getCursor asks the
    // mover while there is one, so an earlier refresh would still show the mover's cursor.
    if (m_subHandler && m_subHandler->isDone()) {
        m_subHandler.reset();
        m_operatedProduct = CObjPointer<CProduct>();
        m_state = ES_Idle;
        updateCursor();
    }
}

bool CInputHandlerView3DSelection::beginMoveOnOperatedProduct(bool whileOperation) {
    CSelection* selection = m_pView ? m_pView->selection() : nullptr;
    CProduct* product = m_operatedProduct.get();
    // A refusal clears the operated product and leaves m_state alone. After a mouse press the tool
    // therefore stays in ES_Pressed and swallows the drag until the release.
    if (!selection || !canProductBeMoved(product)) {
        m_operatedProduct = CObjPointer<CProduct>();
        return false;
    }
    if (isPanelMover(product)) {
        // The part is read before the selection is cleared and put back afterwards, as the panel
        // is selected anew. A panel moves alone, so everything else leaves the selection.
        const int part = selection->getSelProductPart(product);
        selection->deselectAll();
        selection->selectProduct(m_operatedProduct);
        selection->setSelProductPart(product, part);
        m_state = ES_MovingPanel;
    } else {
        // The state has to be set before the loop: canProductBeMovedWhileOperation applies its
        // stricter rules only in ES_MovingSelection, and in ES_Idle it would let unmovable
        // products through.
        m_state = ES_MovingSelection;
        std::vector<CObjPointer<CProduct>> refused;
        // The list starts with everything selected, and the loop takes out those that may not
        // move. Working on this separate list lets the selection shrink during the loop.
        selection->getSortedSelectedProducts(refused);
        for (const CObjPointer<CProduct>& selected : refused)
            if (whileOperation ? !canProductBeMovedWhileOperation(selected.get()) : !canProductBeMoved(selected.get()))
                selection->deselectProduct(selected);
    }
    return true;
}

bool CInputHandlerView3DSelection::pointerPressed(const CPointerEventArgs& args) {
    if (m_state == ES_Idle) {
        if (!args.primary || args.updateKind != CPointerEventArgs::UK_LeftPressed)
            return false;
        m_pressPosition = args.position;
        // A finger only marks where a gesture began: its taps select, and a press that left the
        // tool pressed would wait for a release touch never hands on, refusing every gesture after.
        if (!isMouseLike(args.device, args.gestureSource))
            return false;
        if (!pickAndAdjustSelection(args.position, EPD_Mouse, (args.modifiers & EKM_Shift) != 0))
            return false;
        m_state = ES_Pressed;
        return true;
    }
    // Further presses before the drag starts, such as a second button, are swallowed so that they
    // do not disturb the press in progress.
    if (m_state == ES_Pressed)
        return true;
    return forwardToSubHandler(&CInputHandler::pointerPressed, args);
}

bool CInputHandlerView3DSelection::pointerMoved(const CPointerEventArgs& args) {
    if (!isMouseLike(args.device, args.gestureSource))
        return isActive();
    if (m_state == ES_Pressed) {
        if (arePointsEqual(m_pView, args.device, m_pressPosition, args.position))
            return true;
        // Picked where the button went down, because by now the pointer may already be off the
        // product. Any part of a selected product will do as a grip, hence no part check.
        m_operatedProduct = CObjPointer<CProduct>(pickInSelectedProduct(m_pView, m_pressPosition, false));
        if (!beginMoveOnOperatedProduct(false))
            return true;
        // The mover starts where the press gripped the product, so that the grip stays under the
        // pointer however far it went before this move came (the view lets moves wait for frames).
        CPointerEventArgs grip = args;
        grip.position = m_pressPosition;
        forwardToSubHandler(&CInputHandler::pointerMoved, grip);
        // The mover may finish on the grip event alone. The tool is then idle again, and passing
        // on the current position would reach no mover.
        if (m_state == ES_Idle)
            return true;
    }
    if (m_state == ES_Idle)
        return false;
    return forwardToSubHandler(&CInputHandler::pointerMoved, args);
}

bool CInputHandlerView3DSelection::pointerReleased(const CPointerEventArgs& args) {
    if (!isMouseLike(args.device, args.gestureSource))
        return isActive();
    // The press never became a drag. The selection was already changed when the button went down,
    // so only the state has to be cleared.
    if (m_state == ES_Pressed) {
        updateInterface();
        m_operatedProduct = CObjPointer<CProduct>();
        m_state = ES_Idle;
        return true;
    }
    if (m_state == ES_Idle)
        return false;
    if (m_state == ES_MovingSelection || m_state == ES_MovingPanel) {
        // The view lets moves wait while a frame is pending, so the last ones before the release
        // may never have come: the drag goes on to where the pointer was let go.
        CPointerEventArgs move = args;
        // The copy still carries the release as its update kind; clearing it lets the mover see a
        // plain move.
        move.updateKind = CPointerEventArgs::UK_None;
        forwardToSubHandler(&CInputHandler::pointerMoved, move);
        // If that last move ended the drag, the mover is gone and there is nobody left to take the
        // release.
        if (m_state == ES_Idle)
            return true;
    }
    return forwardToSubHandler(&CInputHandler::pointerReleased, args);
}

void CInputHandlerView3DSelection::pointerCanceled(const CPointerEventArgs&) { discardEditing(); }

void CInputHandlerView3DSelection::discardEditing() {
    if (m_subHandler) {
        // The mover takes back its own changes first. One that is neither done nor inactive
        // afterwards stays, and then the state and the operated product stay with it.
        m_subHandler->discardEditing();
        resetInternalHandlerIfNeeded();
        // A mover that never began is dropped as well.
        if (m_subHandler && !m_subHandler->isActive())
            m_subHandler.reset();
    }
    if (!m_subHandler) {
        m_operatedProduct = CObjPointer<CProduct>();
        m_state = ES_Idle;
    }
}

bool CInputHandlerView3DSelection::commitEditing() {
    // Without a mover there is nothing to commit, which counts as success; a bare press simply
    // returns to idle.
    bool result = true;
    if (m_subHandler) {
        result = m_subHandler->commitEditing();
        resetInternalHandlerIfNeeded();
        if (m_subHandler && !m_subHandler->isActive())
            m_subHandler.reset();
    }
    if (!m_subHandler) {
        m_operatedProduct = CObjPointer<CProduct>();
        m_state = ES_Idle;
    }
    return result;
}

bool CInputHandlerView3DSelection::tapped(const CTappingEventArgs& args) {
    // A mouse click has already selected through its press: its tap would toggle a Shift-click
    // a second time.
    if (isMouseLike(args.device, args.gestureSource))
        return false;
    // With Shift held the tap extends the selection, and it may do so during a move, whereas a
    // plain tap is refused unless the tool is idle.
    if (CKeyEventArgs::getKeyModifiers() & EKM_Shift)
        return secondaryTapped(args);
    if (m_state != ES_Idle)
        return false;
    return pickAndAdjustSelection(args.position, args.device, false);
}

bool CInputHandlerView3DSelection::secondaryTapped(const CTappingEventArgs& args) {
    if (isMouseLike(args.device, args.gestureSource))
        return false;
    // The tap serves both the selection and the mover: during a group move a second finger can add
    // a product, and the mover still gets the event. Either one suffices to count as handled.
    const bool picked = pickAndAdjustSelection(args.position, args.device, true);
    const bool handled = m_subHandler && m_subHandler->secondaryTapped(args);
    resetInternalHandlerIfNeeded();
    return picked || handled;
}

bool CInputHandlerView3DSelection::rightTapped(const CTappingEventArgs& args) {
    // The selection is adjusted before the menu is shown, so that the menu finds the product under
    // the pointer selected. The tap is consumed even when no menu opens, as during a drag or while
    // walking.
    if (m_state == ES_Idle && m_pView && m_pView->getWalkingBits() == 0) {
        adjustSelectionForContextMenu(args.position, args.device);
        if (UIController* controller = ui())
            controller->setContextMenuVisibility(true, args.position, args.device);
    }
    return true;
}

bool CInputHandlerView3DSelection::manipulationStarted(const CManipulationEventArgs& args) {
    m_operatedProduct = CObjPointer<CProduct>();
    // Only a gesture of a single finger may start a move; with two or more the tool stays idle and
    // leaves the gesture unhandled. m_pressPosition comes from pointerPressed, which stores it for
    // touch as well, and the product there must already be selected.
    if (m_state == ES_Idle && m_pView && m_pView->getRecognizer().getPointers().size() < 2) {
        m_operatedProduct = CObjPointer<CProduct>(pickInSelectedProduct(m_pView, m_pressPosition, false));
        if (!beginMoveOnOperatedProduct(true))
            return false;
    }
    if (m_state != ES_MovingSelection && m_state != ES_MovingPanel)
        return false;
    return forwardToSubHandler(&CInputHandler::manipulationStarted, args);
}

bool CInputHandlerView3DSelection::manipulationDelta(const CManipulationEventArgs& args) {
    // Unlike forwardToSubHandler this never builds a mover: a gesture that manipulationStarted
    // refused stays unhandled to its end.
    if (!m_subHandler)
        return false;
    const bool handled = m_subHandler->manipulationDelta(args);
    resetInternalHandlerIfNeeded();
    return handled;
}

bool CInputHandlerView3DSelection::manipulationCompleted(const CManipulationEventArgs& args) {
    if (!m_subHandler)
        return false;
    const bool handled = m_subHandler->manipulationCompleted(args);
    resetInternalHandlerIfNeeded();
    return handled;
}

bool CInputHandlerView3DSelection::keyDown(const CKeyEventArgs& args) {
    // Escape during a drag takes the move back. Left to the view, it would reset the tool, which
    // commits what the tool is doing.
    if (args.keyCode == EVK_Escape && args.modifiers == EKM_None &&
        (m_state == ES_MovingSelection || m_state == ES_MovingPanel)) {
        discardEditing();
        return true;
    }
    bool handled = false;
    if (args.keyCode == EVK_Escape && args.modifiers == EKM_None && m_state == ES_Idle) {
        CSelection* selection = m_pView ? m_pView->selection() : nullptr;
        // With nothing selected, Escape stays unhandled and is free for others to use.
        if (selection && !selection->isSelectionEmpty()) {
            selection->deselectAll();
            updateInterface();
            handled = true;
        }
    }
    if (m_subHandler) {
        handled = m_subHandler->keyDown(args);
        resetInternalHandlerIfNeeded();
    }
    return handled;
}

bool CInputHandlerView3DSelection::keyModifiers(const CKeyEventArgs& args) {
    if (!m_subHandler)
        return false;
    const bool handled = m_subHandler->keyModifiers(args);
    resetInternalHandlerIfNeeded();
    return handled;
}

bool CInputHandlerView3DSelection::useCustomManipulationSpace() const {
    // Only a mover can ask for a space of its own; without one the gesture keeps the usual
    // coordinates.
    return m_subHandler && m_subHandler->useCustomManipulationSpace();
}

bool CInputHandlerView3DSelection::transformToCustomManipulationSpace(uint64_t pointerId, const CXPoint& position,
                                                                      CXPoint& out) const {
    return m_subHandler && m_subHandler->transformToCustomManipulationSpace(pointerId, position, out);
}

bool CInputHandlerView3DSelection::pointerPressedWhileManipulation(PointerDescription& pointer) {
    return m_subHandler && m_subHandler->pointerPressedWhileManipulation(pointer);
}

bool CInputHandlerView3DSelection::pointerReleasedWhileManipulation(PointerDescription& pointer) {
    return m_subHandler && m_subHandler->pointerReleasedWhileManipulation(pointer);
}

} // namespace zelkcore
