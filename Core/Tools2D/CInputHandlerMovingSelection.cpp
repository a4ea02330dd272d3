/*
 * Moves the selected products in plan by pointer, by gesture or by arrow keys, as one undo step
 * named "Move". A start method opens the undo group; a pointer or gesture then runs one operation
 * until the end, while each arrow key begins and ends its own inside the same group. Each step
 * places the products by the cumulative delta, glues and snaps them, and then applies the snap
 * offset, with extra care for panels in their hosts. m_keep records whether something moved and
 * decides how the group is closed, and m_state selects the behaviour for pointer, gesture or keys.
 */
#include "Core/Tools2D/CInputHandlerMovingSelection.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/CManipulationEventArgs.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallMoveController.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

constexpr int kWallMiddleHandle = 1;

// Guards the static casts to CPanel in this code: a product is cast after this test has passed.
// Null gives false.
bool isPanelLike(const CProduct* product) {
    return product && (product->isKindOf(ECI_Opening) || product->isKindOf(ECI_WallPanel));
}

// Returns a list of its own, which stays as it is while the selection or the operation changes;
// without a selection it is empty.
std::vector<CObjPointer<CProduct>> selectedProducts(CSelection* selection) {
    std::vector<CObjPointer<CProduct>> products;
    if (selection)
        selection->getSortedSelectedProducts(products);
    return products;
}

} // namespace

// A moved product lets go of what it was glued to; the sides it was glued by come back with the
// move's undo.
void keepGluedSides(CProject* project, const std::vector<CObjPointer<CProduct>>& products) {
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    if (!commands)
        return;
    // Locked products keep their glue.
    for (const CObjPointer<CProduct>& product : products)
        if (product && !product->isLocked())
            commands->unglueProduct(product.get());
}

namespace {

CXPoint selectionCentre(CView2DBaseResourcer* view) {
    // The bounds are stored in the view, so they have to be recalculated before being read. A box
    // at (2,1) of size 4 by 6 has its centre at (4,4).
    view->calcSelectionAABBox();
    const CXRect& box = view->getSelectionBounds();
    return CXPoint(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
}

Ogre::Matrix4 translation(float x, float y) {
    Ogre::Matrix4 m = Ogre::Matrix4::IDENTITY;
    m.setTrans(Ogre::Vector3(x, y, 0.0f));
    return m;
}

} // namespace

CInputHandlerMovingSelection::CInputHandlerMovingSelection(CView2DBaseResourcer* view, const CXPoint& pressPoint)
    : CInputHandlerView2DMovingSelectionBase(view), m_lastPoint(pressPoint), m_currentPoint(pressPoint) {}

CInputHandlerMovingSelection::~CInputHandlerMovingSelection() = default;

ECursorType CInputHandlerMovingSelection::getCursor(const CXPoint*) const { return ECursorType(1); }

CObjPointer<CSpatialStructure> CInputHandlerMovingSelection::chooseRoot(const CObjPointer<CProduct>& product) const {
    // A member of a group, or a product that lives on the site only, is moved in the space of its
    // parent. Everything else, including no product at all, uses the view's current structure.
    if (product && product->getParent() && (product->isSiteOnly() || product->getParent()->isKindOf(ECI_Group)))
        return CObjPointer<CSpatialStructure>(product->getParent());
    return m_view->getCurrentSpatialStructure();
}

bool CInputHandlerMovingSelection::startCommon(EPointerDevice device) {
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    // The start methods and the steps after them rely on these checks and use the selection, the
    // commands and the operation data without testing them again. Nothing has been changed when
    // they fail.
    if (!controller || controller->isReadOnly() || !m_view->operationData() || !m_view->getCurrentSpatialStructure() ||
        !m_view->selection() || m_view->selection()->isSelectionEmpty() || !m_project->getCommands(true)) {
        m_state = ES_Done;
        return false;
    }
    m_device = device;
    m_keep = false;
    // Provisional; operatedProductsMovementWillBeStarted sets the real value once the operated
    // products are known.
    m_panelsOnly = true;
    m_snapped = false;
    m_snapping = true;
    // Compared later to notice that products were added to or taken from the selection during the
    // move.
    m_selectionCount = m_view->selection()->selectionCount();
    m_worldCumulativeDelta = Ogre::Matrix4::IDENTITY;
    m_worldCumulativeDeltaWithoutRotation = Ogre::Matrix4::IDENTITY;
    m_view->removeAllMeasurementsAndGuides();
    m_view->removeAllGuides();
    // Taken before anything moves, because learnDuplicateOffset compares it with the place where
    // Duplicate put the copy.
    m_startCentre = selectionCentre(m_view);
    // From here on endMovingSelectionOperation has to run, since it closes the group and clears
    // the in-progress flag.
    m_project->getCommands(true)->beginUndoGrouping();
    m_groupOpen = true;
    m_project->setOperationInProgress(true);
    return true;
}

bool CInputHandlerMovingSelection::beginPointerOperation() {
    CSelection* selection = m_view->selection();
    m_allWallsReachable = selection->areSelectedAllReachableWalls();
    CObjPointer<CProduct> picked;
    // The product under the press point decides the root, so m_lastPoint must already hold that
    // point.
    m_view->pickXYProductInCurrentSpatialStructure(m_lastPoint, getPickPrecision(m_view, m_device), picked);
    m_root = chooseRoot(picked);
    const uint32_t behaviour = m_allWallsReachable ? EOB_None : EOB_SkipJoinedWalls;
    // Ungluing happens inside the open undo group and before the operation begins.
    keepGluedSides(m_project, selectedProducts(selection));
    m_view->operationData()->beginOperation(selectedProducts(selection), EOper_PlanMove, behaviour, false, m_root);
    operatedProductsMovementWillBeStarted();
    return true;
}

bool CInputHandlerMovingSelection::startMovingSelectionOperation(const CPointerEventArgs& args) {
    if (!startCommon(args.device))
        return false;
    return beginPointerOperation();
}

bool CInputHandlerMovingSelection::startMovingSelectionOperation(const CKeyEventArgs& args) {
    // Remembered for the whole run of keys: each key press begins its operation with the option
    // state of the first.
    m_optionAtStart = (args.modifiers & EKM_Option) != 0;
    if (!startCommon(EPD_Mouse))
        return false;
    // No operation is begun here; keyboardMovingSelection does that for each key.
    m_allWallsReachable = m_view->selection()->areSelectedAllReachableWalls();
    return true;
}

bool CInputHandlerMovingSelection::startMovingSelectionOperation(const CManipulationEventArgs& args) {
    if (!startCommon(args.device))
        return false;
    // Has to be set before beginPointerOperation, which picks the product at this point.
    m_lastPoint = args.position;
    return beginPointerOperation();
}

void CInputHandlerMovingSelection::operatedProductsMovementWillBeStarted() {
    COperationData* data = m_view->operationData();
    CCommands* commands = m_project->getCommands(true);
    // True when at least one product is operated and each is panel-like or dependent. A door with
    // its dependents qualifies, a door together with a table does not, and an empty list gives
    // false.
    m_panelsOnly = !data->getOperatedProducts().empty();
    for (const CObjPointer<CProduct>& product : data->getOperatedProducts())
        if (!isPanelLike(product.get()) && product->getCurrentOper() != EOper_Dependent)
            m_panelsOnly = false;
    // Measurements are released for the move and bound again in
    // operatedProductsMovementWillBeEnded.
    for (const CObjPointer<CProduct>& product : data->getOperatedProducts())
        if (product->isKindOf(ECI_Measurement))
            commands->unbindMeasurement(product, -1);
    commands->createUndoForOperatedProducts(data);
}

// Runs after the products have been placed by the delta and before the snap offset is applied. It
// collects the panels that found a host for moveSelectionByOffset; with snapping off the list
// stays empty.
void CInputHandlerMovingSelection::glueAndSnap(PanelHostPairs& pairs) {
    if (!m_view->isSnapEnabled())
        return;
    // Placements the step computes are not steps of their own: the move's undo restores them.
    CCommands* commands = m_project->getCommands(false);
    for (const CObjPointer<CProduct>& product : m_view->operationData()->getOperatedProducts()) {
        if (m_panelsOnly && isPanelLike(product.get()) && commands) {
            const CObjPointer<CPanel> panel(static_cast<CPanel*>(product.get()));
            // A pointer drag looks for the host at the pointer; keys and gestures pass no point.
            const CObjPointer<CProduct> host =
                commands->snapPanelIntoHost(panel, m_state == ES_Pointer ? &m_currentPoint : nullptr, false);
            if (host)
                pairs.emplace_back(product, host);
        }
        // Dependent products take their place from the product they depend on, so they are not
        // glued on their own.
        if (product->getCurrentOper() != EOper_Dependent)
            product->gluingSnapToElement(m_view->getSnapSens(), false, nullptr);
    }
}

// Applies the snap offset, and also does work that is needed with a zero offset: dependents of
// panels are placed anew, and panel measures are updated. That is why callers do not skip it when
// nothing was snapped.
void CInputHandlerMovingSelection::moveSelectionByOffset(const CXPoint& offset, const PanelHostPairs& pairs) {
    COperationData* data = m_view->operationData();
    const auto& products = data->getOperatedProducts();
    const auto& records = data->getStartRecords();
    // Lives outside the loop because a dependent product does not compute its own vector: it is
    // moved by that of the last non-dependent product before it in the list.
    Ogre::Vector3 vector(0, 0, 0);
    const bool zero = offset.x == 0.0f && offset.y == 0.0f;
    for (size_t i = 0; i < products.size(); ++i) {
        // A wall that merely follows a joint is skipped; the walls it is joined to determine its
        // shape.
        CProduct* product = products[i].get();
        if (!product || (product->isKindOf(ECI_Wall) && product->getCurrentOper() == EOper_JoinedFollower))
            continue;
        // Start records are matched to products by index, so both lists must keep the same order.
        if (product->getCurrentOper() != EOper_Dependent && i < records.size()) {
            // The offset as a direction in the product's parent space.
            const Ogre::Vector4 v = records[i].structureToParent * Ogre::Vector4(offset.x, offset.y, 0.0f, 0.0f);
            vector = Ogre::Vector3(v.x, v.y, 0.0f);
        }
        // With keys, walls whose joined walls are not all selected slide by the middle handle, so
        // that their neighbours can stretch instead of being torn off.
        if (m_state == ES_Keyboard && product->isKindOf(ECI_Wall) && !m_allWallsReachable) {
            const CXPoint middle = product->getXYHandleLocation(kWallMiddleHandle);
            if (!zero)
                product->moveXYControlTo(kWallMiddleHandle, CXPoint(middle.x + vector.x, middle.y + vector.y), m_view);
            continue;
        }
        // The panel may have been shifted into its host by the snapping, so its dependents get
        // their placement calculated again rather than the plain offset.
        if (product->getCurrentOper() == EOper_Dependent && m_panelsOnly) {
            CPlacement placement;
            if (data->calculatePlacementForDependentProduct(products[i], placement))
                m_project->getCommands(false)->changePlacement(product, placement, false);
            continue;
        }
        if (!zero)
            product->moveBy(vector);
        if (m_view->isSnapEnabled() && m_panelsOnly && isPanelLike(product)) {
            for (const auto& [panel, host] : pairs)
                if (panel.get() == product) {
                    // A guide across the wall (its own side, say) pulls the panel out of it; the
                    // panel goes back in now, as the end of the move would put it, so that the
                    // distance rounded below is the one it keeps.
                    const bool pointer = m_state == ES_Pointer;
                    if (!zero && (pointer || m_state == ES_Gesture) && host->isKindOf(ECI_Wall))
                        if (CCommands* commands = m_project->getCommands(false))
                            commands->snapPanelIntoHost(CObjPointer<CPanel>(static_cast<CPanel*>(product)),
                                                        pointer ? &m_currentPoint : nullptr, false);
                    // Not caught by a guide: at a round distance along its wall.
                    CXPoint step;
                    if ((m_state == ES_Pointer || m_state == ES_Gesture) && m_snapping && !m_snapped &&
                        m_view->snapPanelHostsPanelToBaseMetric(host.get(), static_cast<CPanel*>(product), step) &&
                        (step.x != 0.0f || step.y != 0.0f))
                        product->moveBy(Ogre::Vector3(step.x, step.y, 0.0f));
                    // Comes after the last shift of the panel, so that the measures show its final
                    // distance.
                    static_cast<CPanel*>(product)->updateOperMeasureWithPanelHost(host, m_view);
                    break;
                }
        }
    }
    if ((m_state == ES_Pointer || m_state == ES_Gesture) && m_view->isSnapEnabled())
        m_view->invalidateGuides();
}

void CInputHandlerMovingSelection::mouseMovingSelection(const CPointerEventArgs& args) {
    COperationData* data = m_view->operationData();
    // A position that is not finite would spoil the cumulative delta for the rest of the drag, so
    // the event is ignored.
    if (!data || !std::isfinite(args.position.x) || !std::isfinite(args.position.y))
        return;
    m_currentPoint = args.position;
    // Each event adds its step to the cumulative delta, and the products are placed by the sum:
    // steps of (3,0) and (2,1) hand over (5,1). The snap offset is not added to it, so a caught
    // selection comes free again when the pointer moves far enough.
    const float dx = m_currentPoint.x - m_lastPoint.x, dy = m_currentPoint.y - m_lastPoint.y;
    calculateWorldCumulativeDelta(CXAffineTransformStruct(1, 0, 0, 1, dx, dy));
    calculateWorldCumulativeDeltaWithoutRotation(CXAffineTransformStruct(1, 0, 0, 1, dx, dy));
    data->changePlacementForOperatedProducts(m_worldCumulativeDelta, m_worldCumulativeDeltaWithoutRotation, PLAN_VIEW);
    // A drag back to where it began has changed nothing.
    m_keep = !(m_worldCumulativeDelta.getTrans().squaredLength() == 0.0f);
    m_snapping = shouldUseSnapWithPointerEvent(m_view, args);
    PanelHostPairs pairs;
    glueAndSnap(pairs);
    CXPoint offset(0, 0);
    if (m_snapping) {
        CXPoint snapped(0, 0);
        if (m_view->snapSelections(snapped, m_view->getSnapSens(), nullptr, nullptr)) {
            offset = snapped;
            m_snapped = offset.x != 0.0f && offset.y != 0.0f;
            // A snap can move the products even when the pointer is back at its start, and that
            // counts as a change.
            if (offset.x != 0.0f || offset.y != 0.0f)
                m_keep = true;
        } else {
            m_snapped = false;
        }
    }
    // Called with a zero offset too, when nothing was caught or snapping is off.
    moveSelectionByOffset(offset, pairs);
    // Besides being the base of the next step, this is the point at which insertIntoHost looks for
    // a panel's host when the drag ends.
    m_lastPoint = m_currentPoint;
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
}

// One key press is a complete operation: begin, move, settle and end. The undo group stays open
// between keys, so a run of presses is undone together.
void CInputHandlerMovingSelection::keyboardMovingSelection(const CKeyEventArgs& args) {
    COperationData* data = m_view->operationData();
    CSelection* selection = m_view->selection();
    if (!data || !selection || selection->isSelectionEmpty())
        return;
    float x = 0, y = 0;
    switch (args.keyCode) {
    case EVK_LeftArrow: x = -1; break;
    case EVK_RightArrow: x = 1; break;
    case EVK_DownArrow: y = -1; break;
    case EVK_UpArrow: y = 1; break;
    default: return;
    }
    // One press moves by the width of one point in the view, ten with Shift, so the step follows
    // the zoom. With a point width of 0.02, Shift and the right arrow give x = 0.2.
    const float scale = ((args.modifiers & EKM_Shift) ? 10.0f : 1.0f) * m_view->getOnePointLineWidth();
    x *= scale;
    y *= scale;
    const std::vector<CObjPointer<CProduct>> products = selectedProducts(selection);
    const CObjPointer<CProduct>& first = products.front();
    m_root = first && first->getParent() && first->getParent()->isKindOf(ECI_Group)
                 ? CObjPointer<CSpatialStructure>(first->getParent())
                 : m_view->getCurrentSpatialStructure();
    // m_keep doubles as the sign that an earlier key already moved the selection; ungluing and the
    // undo records are needed before the first move alone.
    if (!m_keep)
        keepGluedSides(m_project, products);
    data->beginOperation(products, EOper_PlanMove, EOB_JoinedWallsAsJoined | EOB_RebuildRoofsForDormers,
                         m_optionAtStart, m_root);
    // The operation just begun starts from the present placements, so the delta of the previous
    // key must not be applied again.
    m_worldCumulativeDelta = Ogre::Matrix4::IDENTITY;
    m_worldCumulativeDeltaWithoutRotation = Ogre::Matrix4::IDENTITY;
    if (!m_keep) {
        operatedProductsMovementWillBeStarted();
        m_keep = true;
    }
    // The walls that lead the operation are moved directly here, as a whole when all the joined
    // walls are selected, otherwise by the middle handle. The other products follow through the
    // delta below.
    for (const CObjPointer<CProduct>& product : data->getOperatedProducts()) {
        if (!product->isKindOf(ECI_Wall) || product->getCurrentOper() != EOper_HandleWithJoined)
            continue;
        if (m_allWallsReachable) {
            product->moveBy(Ogre::Vector3(x, y, 0));
        } else {
            const CXPoint middle = product->getXYHandleLocation(kWallMiddleHandle);
            product->moveXYControlTo(kWallMiddleHandle, CXPoint(middle.x + x, middle.y + y), m_view);
        }
    }
    m_worldCumulativeDelta = translation(x, y);
    m_worldCumulativeDeltaWithoutRotation = m_worldCumulativeDelta;
    data->changePlacementForOperatedProducts(m_worldCumulativeDelta, m_worldCumulativeDeltaWithoutRotation, PLAN_VIEW);
    PanelHostPairs pairs;
    glueAndSnap(pairs);
    // The offset is zero as keys do not snap to guides; the call serves the panels and their
    // dependents.
    moveSelectionByOffset(CXPoint(0, 0), pairs);
    operatedProductsMovementWillBeEnded();
    data->endOperation();
    // The operation of this key has ended, but the move goes on until endMovingSelectionOperation
    // clears the flag.
    m_project->setOperationInProgress(true);
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
}

void CInputHandlerMovingSelection::manipulationMovingSelection(const CManipulationEventArgs& args) {
    COperationData* data = m_view->operationData();
    if (!data)
        return;
    const float angle = args.delta.rotation;
    const float tx = args.delta.translation.width, ty = args.delta.translation.height;
    // An event without rotation or translation leaves the products and m_keep untouched.
    if (angle == 0.0f && tx == 0.0f && ty == 0.0f)
        return;
    // A turn about the gesture's centre, then its translation.
    const float c = std::cos(angle), s = std::sin(angle);
    const CXPoint p = args.position;
    // The last two values keep the gesture's centre fixed under the turn. For a quarter turn (c =
    // 0, s = 1) about (2,1) without translation they are 3 and -1, and the centre maps to (0 - 1 +
    // 3, 2 + 0 - 1) = (2,1).
    const CXAffineTransformStruct step(c, s, -s, c, p.x - c * p.x + s * p.y + tx, p.y - s * p.x - c * p.y + ty);
    calculateWorldCumulativeDelta(step);
    calculateWorldCumulativeDeltaWithoutRotation(step);
    data->changePlacementForOperatedProducts(m_worldCumulativeDelta, m_worldCumulativeDeltaWithoutRotation, PLAN_VIEW);
    m_keep = true;
    m_snapping = shouldUseSnapWithManipulationEvent(m_view, args);
    PanelHostPairs pairs;
    glueAndSnap(pairs);
    CXPoint offset(0, 0);
    if (m_snapping && m_view->snapSelections(offset, m_view->getSnapSens(), nullptr, nullptr))
        m_snapped = offset.x != 0.0f && offset.y != 0.0f;
    moveSelectionByOffset(offset, pairs);
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
}

// A panel dragged by the pointer goes into the host under the pointer; one moved by keys or a
// gesture into the host it now lies in. A panel that changed hosts leaves the ones it was in, so
// that no wall keeps a hole for a door that is gone.
void CInputHandlerMovingSelection::insertIntoHost(const CObjPointer<CPanel>& panel) {
    CCommands* commands = m_project->getCommands(true);
    if (m_state != ES_Pointer) {
        commands->snapAndInsertPanelIntoHost(panel, false);
        return;
    }
    // The hosts are copied before the panel is snapped, and the copy is what the loop below walks
    // while hosts are being removed from the panel.
    const std::vector<CObjPointer<CProduct>> before(panel->getPanelHosts());
    const CObjPointer<CProduct> host = commands->snapPanelIntoHost(panel, &m_lastPoint, false);
    // Without a host at the pointer the panel keeps the hosts it had.
    if (!host)
        return;
    // A door dragged from wall A to wall B has A in the list and B as its host, so it leaves A
    // before going into B. Moved along A itself, it leaves nothing.
    if (std::find(before.begin(), before.end(), host) == before.end())
        for (const CObjPointer<CProduct>& old : before)
            commands->removePanelFromHost(panel, old);
    commands->insertPanelIntoHosts(panel, host);
}

// Settles the products after a move, while the operation data still lists them, so it must run
// before endOperation. Panels go into their hosts first, then loose walls are joined and guides
// out of sight removed, and measurements are bound last, to the final geometry.
void CInputHandlerMovingSelection::operatedProductsMovementWillBeEnded() {
    COperationData* data = m_view->operationData();
    CCommands* commands = m_project->getCommands(true);
    if (!data || !commands)
        return;
    if (m_view->isSnapEnabled() && m_panelsOnly) {
        for (const CObjPointer<CProduct>& product : data->getOperatedProducts()) {
            if (isPanelLike(product.get())) {
                insertIntoHost(CObjPointer<CPanel>(static_cast<CPanel*>(product.get())));
                continue;
            }
            CPlacement placement;
            if (data->calculatePlacementForDependentProduct(product, placement))
                m_project->getCommands(false)->changePlacement(product.get(), placement, false);
        }
    }
    // A copy, since the steps below can remove products from the structure.
    const std::vector<CObjPointer<CProduct>> products = data->getOperatedProducts();
    if (m_state == ES_Pointer || m_state == ES_Gesture) {
        for (const CObjPointer<CProduct>& product : products) {
            auto* wall = dynamic_cast<CWall*>(product.get());
            // Walls free at both ends are offered a connection; one that already has a neighbour
            // keeps its joints as they are.
            if (wall && !wall->getConnection(false).hasNeighbour() && !wall->getConnection(true).hasNeighbour())
                CWallMoveController::tweakToConnect(CObjPointer<CWall>(wall), m_view, -1, nullptr);
        }
        const CXRect visible = m_view->getVisibleRect();
        for (const CObjPointer<CProduct>& product : products) {
            auto* guide = dynamic_cast<CLayoutGuide*>(product.get());
            if (!guide || visible.isEmpty())
                continue;
            // Tested where the view's centre lines cross the guide.
            const Ogre::Vector3 location = guide->getLocation();
            const CXPoint origin(location.x, location.y);
            // A horizontal guide is judged by its y, others by their x, with the borders counted
            // as visible. For a visible y range of 0 to 10, a guide at 10 stays and one at 12 is
            // removed.
            const bool horizontal = guide->getType() == ELayoutGuideType(0);
            const bool seen = horizontal ? origin.y >= visible.origin.y && origin.y <= visible.getMaxY()
                                         : origin.x >= visible.origin.x && origin.x <= visible.getMaxX();
            if (!seen)
                commands->removeProductFromSpatialStructure(guide, false);
        }
    }
    // Products without a parent are no longer in a structure and are not bound.
    for (const CObjPointer<CProduct>& product : products)
        if (product->isKindOf(ECI_Measurement) && product->getParent())
            commands->bindMeasurement(product, m_view->getSnapSens(), -1);
}

// A copy just made by Duplicate and moved from where Duplicate put it tells where the user wants
// copies: the next duplicate lands at the same offset from its source. Any other selection moved
// leaves the record alone.
void CInputHandlerMovingSelection::learnDuplicateOffset() {
    // This is a copy of the view's record, so the change takes effect through
    // setDuplicatePlacement at the end.
    CView2DBaseResourcer::DuplicatePlacement record = m_view->getDuplicatePlacement();
    if (!record.justDuplicated)
        return;
    // The tolerance grows with the offset but is at least 0.001; an offset of (3,-2) allows 0.005
    // on each axis.
    const float tolerance = 1e-3f * std::max(1.0f, std::fabs(record.offset.x) + std::fabs(record.offset.y));
    // The move must have begun where the copy was put. With the source centre at (10,10) and the
    // offset (3,-2), that is (13,8).
    if (std::fabs(m_startCentre.x - record.centre.x - record.offset.x) > tolerance ||
        std::fabs(m_startCentre.y - record.centre.y - record.offset.y) > tolerance)
        return;
    // The new offset is measured from the source, not from where the move began: a copy taken on
    // from (13,8) to (15,8) records (5,-2).
    const CXPoint now = selectionCentre(m_view);
    record.offset = CXPoint(now.x - record.centre.x, now.y - record.centre.y);
    record.offsetKnown = true;
    m_view->setDuplicatePlacement(record);
}

void CInputHandlerMovingSelection::endMovingSelectionOperation() {
    if (m_state == ES_Done)
        return;
    if (m_groupOpen) {
        COperationData* data = m_view->operationData();
        // Arrow keys have settled and ended their operation at each press, so this is for pointer
        // and gesture. If nothing was moved, the products are not settled, but the operation still
        // has to end.
        if (m_state == ES_Pointer || m_state == ES_Gesture) {
            if (m_keep)
                operatedProductsMovementWillBeEnded();
            if (data)
                data->endOperation();
        }
        m_project->setOperationInProgress(false);
        // Follows the settling, so that the centre read there is the final one.
        if (m_keep)
            learnDuplicateOffset();
        UIController* controller = m_project->getUIController();
        if (controller)
            controller->updateUserInterface(true, true);
        CCommands* commands = m_project->getCommands(true);
        // Named while the group is still open.
        commands->setActionName("Move");
        commands->endUndoGrouping(m_keep);
        m_groupOpen = false;
        // Closing the group without keeping it may have changed the document, so the interface is
        // refreshed a second time.
        if (!m_keep && controller)
            controller->updateUserInterface(true, true);
    }
    // Runs also when no group was opened.
    CInputHandlerView2DMovingSelectionBase::endMovingSelectionOperation();
}

// Carries a move on with a changed selection: the old operation is settled and ended, and a new
// one begins in the same undo group.
void CInputHandlerMovingSelection::updateOperatedProductsWithSelection() {
    CSelection* selection = m_view->selection();
    COperationData* data = m_view->operationData();
    if (!selection || !data || selection->selectionCount() == m_selectionCount)
        return;
    m_view->removeAllMeasurementsAndGuides();
    operatedProductsMovementWillBeEnded();
    data->endOperation();
    m_project->setOperationInProgress(true);
    // The new operation starts from where the products are now, so the movement so far must not be
    // applied to them twice.
    m_worldCumulativeDelta = Ogre::Matrix4::IDENTITY;
    m_worldCumulativeDeltaWithoutRotation = Ogre::Matrix4::IDENTITY;
    const std::vector<CObjPointer<CProduct>> products = selectedProducts(selection);
    // The root stays if at least one selected product lies directly in it; otherwise it is chosen
    // anew from the first product, or is the current structure when nothing is selected.
    bool rootKept = false;
    for (const CObjPointer<CProduct>& product : products)
        rootKept = rootKept || (m_root && product->getParent() == m_root.get());
    if (!rootKept)
        m_root = chooseRoot(products.empty() ? CObjPointer<CProduct>() : products.front());
    const uint32_t behaviour = selection->areSelectedAllReachableWalls() ? EOB_None : EOB_SkipJoinedWalls;
    data->beginOperation(products, EOper_PlanMove, behaviour, false, m_root);
    operatedProductsMovementWillBeStarted();
    m_selectionCount = selection->selectionCount();
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
}

} // namespace zelkcore
