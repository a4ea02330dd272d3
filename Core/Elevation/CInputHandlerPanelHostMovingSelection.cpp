/*
 * Moves the selected products in the elevation by pointer, arrow keys or gesture, as one undo
 * step. The start methods all lead to startCommon, which picks the products, opens the undo group
 * and begins the operation. Each input then becomes a step in draw space that reaches moveBy,
 * directly for keys and through snapAndMoveIfNeeded otherwise. m_appliedOffset holds the whole
 * shift since the operation began, and m_keep tells whether the move is worth keeping.
 * endMovingSelectionOperation finishes or takes back the move by m_keep and closes the group.
 */
#include "Core/Elevation/CInputHandlerPanelHostMovingSelection.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/CManipulationEventArgs.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CDistGuide.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CPanelHost.h"

#include <cmath>

namespace zelkcore {

namespace {

// m_appliedOffset is a running sum, so a single NaN or infinite step would spoil every later
// placement; positions and steps are therefore tested before they are added.
bool finite(const CXPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

} // namespace

CInputHandlerPanelHostMovingSelection::CInputHandlerPanelHostMovingSelection(CView2DPanelHostResourcer* view,
                                                                             const CXPoint& pressPoint)
    : CInputHandlerView2DMovingSelectionBase(view), m_panelHostView(view), m_pressPoint(pressPoint) {}

CInputHandlerPanelHostMovingSelection::~CInputHandlerPanelHostMovingSelection() {
    // A sub-handler dropped in the middle of a move leaves no group open.
    if (m_groupOpen)
        rollBackMovingSelection();
}

ECursorType CInputHandlerPanelHostMovingSelection::getCursor(const CXPoint*) const {
    // A guide moves across its own direction, so a horizontal one shows the vertical resize
    // cursor. This holds only while the pointer moves that one guide alone.
    if (m_state == ES_Pointer && m_products.size() == 1 && m_products[0]->getClassId() == ECI_LayoutGuide)
        return static_cast<const CLayoutGuide*>(m_products[0].get())->getType() == ELGT_Horizontal
                   ? ECT_ResizeVertical
                   : ECT_ResizeHorizontal;
    return ECT_Arrow;
}

// Leaves out the shown host, which is the frame the move is measured in, and locked products. An
// empty result makes startCommon refuse the move.
std::vector<CObjPointer<CProduct>> CInputHandlerPanelHostMovingSelection::candidates() const {
    std::vector<CObjPointer<CProduct>> active, moved;
    m_panelHostView->getActiveSelectedProducts(active, nullptr, 0);
    for (const auto& product : active)
        if (product && product.get() != m_panelHostView->getCurrentPanelHost() && !product->isLocked())
            moved.push_back(product);
    return moved;
}

// Both refusals set ES_Done before anything is opened, and endMovingSelectionOperation returns at
// once in that state. On success the caller owes an end, since the undo group and the operation
// flag stay open until then.
bool CInputHandlerPanelHostMovingSelection::startCommon() {
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    COperationData* data = m_view->operationData();
    if (!controller || controller->isReadOnly() || !commands || !data || !m_panelHostView ||
        !m_panelHostView->getCurrentPanelHost()) {
        m_state = ES_Done;
        return false;
    }
    m_products = candidates();
    if (m_products.empty()) {
        m_state = ES_Done;
        return false;
    }
    m_keep = false;
    m_movedBefore = false;
    m_pointerOffset = CXPoint(0.0f, 0.0f);
    m_appliedOffset = CXPoint(0.0f, 0.0f);
    m_view->removeAllMeasurementsAndGuides();
    m_project->setOperationInProgress(true);
    // The group has to be open before operatedProductsMovementWillBeStarted records placements and
    // parents, so that these records belong to the same step as the move.
    commands->beginUndoGrouping();
    m_groupOpen = true;
    data->beginOperation(m_products, EOper_PlanMove, 0, false, CObjPointer<CSpatialStructure>());
    operatedProductsMovementWillBeStarted();
    takeHostShape();
    return true;
}

// The contour is fetched once per operation and kept for the steps that follow. With a hidden
// host, or one that is not a panel host, it is null, and areActiveSelectedProductsInPanelHostShape
// then answers false.
void CInputHandlerPanelHostMovingSelection::takeHostShape() {
    const CProduct* host = m_panelHostView->getInspectedPanelHost();
    const CPanelHost* panelHost = host && host->isVisible() ? host->asPanelHost() : nullptr;
    m_hostShape = panelHost ? panelHost->getCurrentWorkingPanelHostContour(m_panelHostView) : nullptr;
}

void CInputHandlerPanelHostMovingSelection::operatedProductsMovementWillBeStarted() {
    CCommands* commands = m_project->getCommands(true);
    // One product with a locked elevation holds the whole selection: if one of three is locked,
    // all three move only sideways. m_onlyGuides works the other way and stays true only if no
    // other kind is found.
    m_elevationLocked = false;
    m_onlyGuides = true;
    for (const auto& product : m_products) {
        // A measurement is freed from its bindings for the time of the move;
        // operatedProductsMovementWillBeEnded binds it again where it then lies.
        if (product->isKindOf(ECI_Measurement))
            commands->unbindMeasurement(product, -1);
        m_elevationLocked = m_elevationLocked || product->isElevationLocked();
        m_onlyGuides = m_onlyGuides && product->getClassId() == ECI_LayoutGuide;
        // Placement is recorded before the first step changes it. Elements also get their parent
        // recorded, because finishMovement may hand them to another storey.
        commands->createUndoForProductPlacement(product.get(), false);
        if (product->isKindOf(ECI_Element))
            commands->createUndoForChangeProductParent(product.get());
        if (auto* measurement = dynamic_cast<CMeasurement*>(product.get()))
            measurement->snapIntoEVSpace();
    }
}

bool CInputHandlerPanelHostMovingSelection::startMovingSelectionOperation(const CPointerEventArgs& args) {
    if (!finite(args.position)) {
        m_state = ES_Done;
        return false;
    }
    return startCommon();
}

bool CInputHandlerPanelHostMovingSelection::startMovingSelectionOperation(const CKeyEventArgs&) {
    return startCommon();
}

bool CInputHandlerPanelHostMovingSelection::startMovingSelectionOperation(const CManipulationEventArgs&) {
    return startCommon();
}

// Switches to a changed selection in the middle of a move. The running operation is finished, a
// new one begins with the new products, and both stay in the undo group opened by startCommon.
void CInputHandlerPanelHostMovingSelection::updateOperatedProductsWithSelection() {
    COperationData* data = m_view->operationData();
    if (!m_groupOpen || !m_panelHostView || !data)
        return;
    std::vector<CObjPointer<CProduct>> now = candidates();
    if (now.size() == m_products.size())
        return;
    m_view->removeAllMeasurementsAndGuides();
    // What moved so far is finished as at the end of a move, except that a product glued by its
    // top or bottom is not glued anew halfway through: the gesture goes on carrying it.
    std::vector<std::pair<CGlueableObject*, uint16_t>> held;
    std::vector<CObjPointer<CProduct>> selected;
    if (const CSelection* selection = m_view->selection())
        selection->getSortedSelectedProducts(selected);
    for (const auto& product : selected) {
        CGlueableObject* glueable = product ? product->asGlueableObject() : nullptr;
        if (glueable && product->canBeGlued() && (glueable->getGlueOptions() & (EGBT_Top | EGBT_Bottom))) {
            // The options are stored before gluing is switched off and put back after
            // finishMovement, because ending the operation happens inside that call.
            held.emplace_back(glueable, glueable->getGlueOptions());
            glueable->setGlueOptions(CGlueableObject::kGluingOff);
        }
    }
    finishMovement(m_keep);
    for (const auto& [glueable, options] : held)
        glueable->setGlueOptions(options);
    // Carries the earlier part of the move over: if the first products were moved and the new ones
    // stay at offset 0, m_keep still comes out true and the group is kept.
    m_movedBefore = m_keep;
    m_pointerOffset = CXPoint(0.0f, 0.0f);
    m_appliedOffset = CXPoint(0.0f, 0.0f);
    m_products = std::move(now);
    data->beginOperation(m_products, EOper_PlanMove, 0, false, CObjPointer<CSpatialStructure>());
    operatedProductsMovementWillBeStarted();
    takeHostShape();
    refresh(false);
}

void CInputHandlerPanelHostMovingSelection::moveBy(CXPoint drawDelta) {
    // The lock is applied here as well as in snapAndMoveIfNeeded, because arrow keys call this
    // method directly. A purely vertical step on a locked selection becomes zero and ends at the
    // next test.
    if (m_elevationLocked)
        drawDelta.y = 0.0f;
    COperationData* data = m_view->operationData();
    if (!data || !finite(drawDelta) || (drawDelta.x == 0.0f && drawDelta.y == 0.0f))
        return;
    // Redrawn once before and once after the change, so that both the place left and the place
    // reached are refreshed.
    for (const auto& product : m_products)
        m_view->invalidateRect(product.get(), false, EDCT_Operated);
    m_appliedOffset = CXPoint(m_appliedOffset.x + drawDelta.x, m_appliedOffset.y + drawDelta.y);
    // The operation places every product from where it began by the whole way so far, carried
    // from draw space into the world.
    const Ogre::Matrix4 drawToWorld =
        CProduct::get3DTransform(m_panelHostView->getCurrentSpatialStructure().get(), nullptr) *
        m_panelHostView->getCurrentPanelHostTransform();
    Ogre::Matrix4 change = Ogre::Matrix4::IDENTITY;
    // The offset is a direction, so only the linear part of the matrix applies to it; the host's
    // own position must not be added. The zero depth keeps the shift within the elevation plane.
    change.setTrans(drawToWorld.linear() * Ogre::Vector3(m_appliedOffset.x, m_appliedOffset.y, 0.0f));
    data->changePlacementForOperatedProducts(change, change, ELEVATION_VIEW);
    for (const auto& product : m_products)
        m_view->invalidateRect(product.get(), false, EDCT_Operated);
}

// Tests the products as they would stand after the pending step, without moving them: a bound with
// origin (5, 5) and a pending step of (10, 0) is tested at (15, 5). All outlines are joined into
// one path, so a single product outside the host's contour makes the answer false.
bool CInputHandlerPanelHostMovingSelection::areActiveSelectedProductsInPanelHostShape(const CXPoint& pending) const {
    if (!m_hostShape || !m_panelHostView)
        return false;
    CXBezierPath outline;
    bool added = false;
    const CSelection* selection = m_view->selection();
    const bool contour = selection && selection->getSelectionKind() == CSelection::ESK_ContourProduct;
    for (const auto& product : m_products) {
        if (!product->isEVProduct(7))
            continue;
        const auto* panel = dynamic_cast<const CPanel*>(product.get());
        // With a contour product selected, a panel is judged by its real outline instead of its
        // bounding rectangle. A panel that yields no outline adds nothing and does not fall back
        // to the rectangle.
        if (contour && panel) {
            if (const std::shared_ptr<CXBezierPath> path = panel->transformBezierPathInElevationView(m_panelHostView)) {
                path->transformUsingAffineTransform(CXAffineTransformStruct(1, 0, 0, 1, pending.x, pending.y));
                outline.appendBezierPath(path.get());
                added = true;
            }
            continue;
        }
        CXRect bound;
        if (product->get2DBoundInEV(bound, m_panelHostView)) {
            bound.origin = bound.origin + pending;
            outline.appendBezierPathWithRect(bound);
            added = true;
        }
    }
    // If no product gave an outline there is nothing to test, and the answer is false whatever the
    // contour would say of an empty path.
    return added && m_hostShape->containsBezierPath(&outline);
}

void CInputHandlerPanelHostMovingSelection::snapAndMoveIfNeeded(CXPoint step, bool snap) {
    if (m_elevationLocked)
        step.y = 0.0f;
    if (!finite(step))
        return;
    // Every correction is worked out on the products as they will stand, so that they move once:
    // each move of a panel re-cuts what it touches.
    bool fixedX = false, fixedY = false;
    if (snap) {
        CXPoint snapped = step;
        CDistGuide first, second;
        if (m_view->snapSelections(snapped, m_view->getSnapSens(), &first, &second)) {
            // Only the correction matters for the flags. A step of (10, 4) snapped to (12, 4)
            // gives an offset of (2, 0): x is fixed, and y stays free for the base-metric snapping
            // below.
            CXPoint offset(snapped.x - step.x, snapped.y - step.y);
            if (m_elevationLocked)
                offset.y = 0.0f;
            fixedX = offset.x != 0.0f;
            fixedY = offset.y != 0.0f;
            step = step + offset;
        }
    } else {
        m_view->removeAllGuides();
    }
    CView2DPanelHostResourcer::BindingPair bindings[4];
    const bool inside = !m_onlyGuides && areActiveSelectedProductsInPanelHostShape(step);
    if (inside) {
        // Looked up before the move and used twice: the first two pairs steer the snapping to the
        // base metric, and all four go to the operation's measurements after the move.
        m_panelHostView->findBoundProductsAndMeasurementIndexes(m_products, bindings);
        if (snap && !(fixedX && fixedY)) {
            const CView2DPanelHostResourcer::BindingPair pair[2] = {bindings[0], bindings[1]};
            CXPoint offset(0.0f, 0.0f);
            if (m_panelHostView->snapMovingProductsToBaseMetric(pair, offset, step)) {
                // An axis that snapSelections has already corrected keeps that correction, as a
                // second one would pull the products off the guide. A locked elevation likewise
                // takes no vertical correction.
                if (fixedX)
                    offset.x = 0.0f;
                if (fixedY || m_elevationLocked)
                    offset.y = 0.0f;
                step = step + offset;
            }
        }
    }
    moveBy(step);
    // Runs after moveBy, so the measurements are updated for the products' new places. Once the
    // products leave the host's contour the measurements are removed; a move of guides alone does
    // neither.
    if (inside)
        m_panelHostView->updateOperMeasurementWithPanelHost(bindings);
    else if (!m_onlyGuides)
        m_view->removeAllOperMeasurements();
    if (m_view->isSnapEnabled())
        m_view->invalidateGuides();
}

void CInputHandlerPanelHostMovingSelection::refresh(bool done) {
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, done);
}

void CInputHandlerPanelHostMovingSelection::mouseMovingSelection(const CPointerEventArgs& args) {
    if (!m_panelHostView || !finite(args.position))
        return;
    // The pointer's way since the press, taken into draw space (mirrored on side 0); the snapping
    // corrections of the last step are given back first, so that the products follow the pointer.
    const CXPoint now = m_panelHostView->transformPoint(args.position);
    const CXPoint start = m_panelHostView->transformPoint(m_pressPoint);
    m_pointerOffset = CXPoint(now.x - start.x, now.y - start.y);
    // If the pointer has gone 12 and snapping had brought the applied shift to 13, the raw step is
    // -1. Snapping then starts again from the pointer's true position, so corrections do not add
    // up from one event to the next.
    snapAndMoveIfNeeded(CXPoint(m_pointerOffset.x - m_appliedOffset.x, m_pointerOffset.y - m_appliedOffset.y),
                        shouldUseSnapWithPointerEvent(m_view, args));
    // Back where it began, nothing has changed.
    m_keep = m_movedBefore || m_appliedOffset.x != 0.0f || m_appliedOffset.y != 0.0f;
    refresh(false);
}

void CInputHandlerPanelHostMovingSelection::keyboardMovingSelection(const CKeyEventArgs& args) {
    if (!m_panelHostView || !m_groupOpen)
        return;
    float x = 0.0f, y = 0.0f;
    switch (args.keyCode) {
    case EVK_LeftArrow: x = -1.0f; break;
    case EVK_RightArrow: x = 1.0f; break;
    case EVK_DownArrow: y = -1.0f; break;
    case EVK_UpArrow: y = 1.0f; break;
    default: return;
    }
    // The step follows the view's one-point line width: at 0.5 an arrow key moves by 0.5, and with
    // Shift by 5.
    const float step = ((args.modifiers & EKM_Shift) ? 10.0f : 1.0f) * m_view->getOnePointLineWidth();
    // The step as seen on the screen, into draw space.
    const CXPoint a = m_panelHostView->transformPoint(CXPoint(0.0f, 0.0f));
    // The difference of two transformed points drops any shift in transformPoint and leaves its
    // scale and mirroring, which is all a step needs.
    const CXPoint b = m_panelHostView->transformPoint(CXPoint(x * step, y * step));
    moveBy(CXPoint(b.x - a.x, b.y - a.y));
    // One step right and one step left bring the offset back to 0, so m_keep turns false again
    // unless an earlier part of the move was kept.
    m_keep = m_movedBefore || m_appliedOffset.x != 0.0f || m_appliedOffset.y != 0.0f;
    refresh(false);
}

void CInputHandlerPanelHostMovingSelection::manipulationMovingSelection(const CManipulationEventArgs& args) {
    if (!m_panelHostView || !m_groupOpen)
        return;
    // Products on a host do not turn in its plane: the gesture carries them along.
    const CXSize& t = args.delta.translation;
    if (!std::isfinite(t.width) || !std::isfinite(t.height) || (t.width == 0.0f && t.height == 0.0f))
        return;
    const CXPoint a = m_panelHostView->transformPoint(CXPoint(0.0f, 0.0f));
    const CXPoint b = m_panelHostView->transformPoint(CXPoint(t.width, t.height));
    // The gesture reports only what was added since its last event, so the step is used as it is,
    // without subtracting m_appliedOffset as the pointer's path needs.
    snapAndMoveIfNeeded(CXPoint(b.x - a.x, b.y - a.y), shouldUseSnapWithManipulationEvent(m_view, args));
    m_keep = m_movedBefore || m_appliedOffset.x != 0.0f || m_appliedOffset.y != 0.0f;
    refresh(false);
}

// Runs only for a move that is kept, while the undo group is still open, so removed guides and new
// bindings belong to the same step. m_products shrinks to what remains, and finishMovement
// afterwards walks that list.
void CInputHandlerPanelHostMovingSelection::operatedProductsMovementWillBeEnded() {
    CCommands* commands = m_project->getCommands(true);
    const CXRect visible = m_panelHostView->transformRect(m_view->getVisibleRect());
    std::vector<CObjPointer<CProduct>> kept;
    for (const auto& product : m_products) {
        // A guide dragged out of sight goes.
        if (product->getClassId() == ECI_LayoutGuide) {
            const auto* guide = static_cast<const CLayoutGuide*>(product.get());
            CXPoint at;
            // Only the coordinate across the guide counts: a horizontal guide is judged by y
            // alone, and one lying exactly on the edge still counts as shown. A guide that gives
            // no origin is treated as out of sight.
            const bool shown =
                guide->getOriginPt(at) &&
                (guide->getType() == ELGT_Horizontal ? at.y >= visible.origin.y && at.y <= visible.getMaxY()
                                                     : at.x >= visible.origin.x && at.x <= visible.getMaxX());
            if (!shown) {
                commands->removeProductFromSpatialStructure(product.get(), false);
                continue;
            }
        }
        // The radius is squared here too, matching the squared reach the dimension tool uses for
        // its binding search.
        if (product->isKindOf(ECI_Measurement))
            commands->bindMeasurement(product, m_view->getSnapSens() * m_view->getSnapSens(), -1);
        kept.push_back(product);
    }
    m_products = kept;
}

// Ends the operation in both cases. A move that is not kept is first taken back by the negated
// offset, which brings m_appliedOffset to exactly 0; if it was 0 already, moveBy does nothing.
void CInputHandlerPanelHostMovingSelection::finishMovement(bool moved) {
    if (!moved)
        moveBy(CXPoint(-m_appliedOffset.x, -m_appliedOffset.y));
    else
        operatedProductsMovementWillBeEnded();
    // Ending the operation puts each moved panel into the host it now lies on.
    if (COperationData* data = m_view->operationData())
        data->endOperation();
    if (!moved)
        return;
    // Then the other elements follow the storey of the panels, whatever the selection's order:
    // the last panel's, as the panels were walked.
    CCommands* commands = m_project->getCommands(true);
    CBuildingStorey* storey = nullptr;
    for (const auto& product : m_products)
        if (product->isKindOf(ECI_Panel))
            if (CBuildingStorey* own = product->getMyBuildingStorey())
                storey = own;
    // Without a panel that has a storey, parents stay as they are. Panels themselves are passed
    // over, and so is an element already under the chosen storey, which saves a needless change of
    // parent.
    if (storey)
        for (const auto& product : m_products)
            if (product->isKindOf(ECI_Element) && !product->isKindOf(ECI_Panel) && product->getParent() != storey)
                commands->changeProductParent(product.get(), CObjPointer<CSpatialStructure>(storey), true);
}

// Measures how far a fresh duplicate was dragged from its source, and does nothing unless the
// view's record says the last step was a duplicate. It needs the final position, so it must run
// after finishMovement.
void CInputHandlerPanelHostMovingSelection::learnDuplicateOffset() {
    CView2DBaseResourcer::DuplicatePlacement record = m_view->getDuplicatePlacement();
    if (!record.justDuplicated)
        return;
    // The copy's centre, as the duplicate measured its source: without walls, roof sides and guides.
    static const EClassIdentification excluded[] = {ECI_Wall, ECI_RoofSide, ECI_LayoutGuide};
    const CXRect box = m_panelHostView->calculateFilteredSelectionAABBox(excluded, 3);
    // Written as a negated comparison so that a NaN size is refused together with an empty box.
    if (!(box.size.width > 0.0f && box.size.height > 0.0f))
        return;
    // A box at (10, 0) sized 4 by 2 has its centre at (12, 1); with a recorded centre of (2, 1)
    // the offset becomes (10, 0). The record is a local copy and has to be written back to the
    // view.
    record.offset = CXPoint(box.origin.x + box.size.width / 2 - record.centre.x,
                            box.origin.y + box.size.height / 2 - record.centre.y);
    record.offsetKnown = true;
    m_view->setDuplicatePlacement(record);
}

void CInputHandlerPanelHostMovingSelection::endMovingSelectionOperation() {
    if (m_state == ES_Done)
        return;
    if (m_groupOpen) {
        // Cleared before the work starts, because the destructor takes a set flag as a move still
        // to be rolled back.
        m_groupOpen = false;
        finishMovement(m_keep);
        m_project->setOperationInProgress(false);
        m_view->removeAllMeasurementsAndGuides();
        if (m_keep)
            learnDuplicateOffset();
        CCommands* commands = m_project->getCommands(true);
        // What the refresh records about the moved products (their cuts in the hosts) joins the step.
        refresh(true);
        commands->setActionName("Move");
        commands->endUndoGrouping(m_keep);
        // A rejected group is closed only now, so the interface is refreshed once more to show the
        // state after it.
        if (!m_keep)
            refresh(true);
        m_hostShape.reset();
        m_products.clear();
    }
    // Reached even when no group was open, so the base class gets its end call in every state but
    // ES_Done.
    CInputHandlerView2DMovingSelectionBase::endMovingSelectionOperation();
}

} // namespace zelkcore
