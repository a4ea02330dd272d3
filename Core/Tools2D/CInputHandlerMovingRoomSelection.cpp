/*
 * Drags a selected room across the plan by mouse, pen or touch gesture. Starting the drag opens an
 * undo group, replaces the room's walls and automatic slabs with copies, and begins a move
 * operation on these and the other selected products. Each move adds to one cumulative offset,
 * which places the products and the drawn room outline, with snapping applied on top. Ending
 * rebinds measurements, settles the rooms, closes the group and selects the room that results. The
 * mode runs from not started through mouse, pen or gesture to ended, and decides which events are
 * heeded and how the final room is found.
 */
#include "Core/Tools2D/CInputHandlerMovingRoomSelection.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Events/CManipulationEventArgs.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/ContourPathConversion.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CRoomContentVisitor.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Tools2D/CInputHandlerView2DSelection.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CWall.h"

#include <cmath>

namespace zelkcore {

namespace {

Ogre::Matrix4 translation(const CXPoint& t) {
    Ogre::Matrix4 m = Ogre::Matrix4::IDENTITY;
    m.setTrans(Ogre::Vector3(t.x, t.y, 0.0f));
    return m;
}

bool finitePoint(const CXPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

} // namespace

// The press point is the base of the first mouse step, so the distance covered before the drag
// starts is not lost.
CInputHandlerMovingRoomSelection::CInputHandlerMovingRoomSelection(CView2DBaseResourcer* view,
                                                                   const CXPoint& pressPoint)
    : CInputHandlerView2DBase(view), m_lastPoint(pressPoint) {}

// A handler destroyed in mid-drag still closes its undo group and operation, keeping what was
// moved.
CInputHandlerMovingRoomSelection::~CInputHandlerMovingRoomSelection() {
    if (m_mode > EM_NotStarted && m_mode < EM_Ended)
        endMovingRoomSelectionOperation();
}

ECursorType CInputHandlerMovingRoomSelection::getCursor(const CXPoint*) const { return ECursorType(1); }

// Null when there is no current structure, no storey or no database; starting fails on that, while
// ending just skips the room updates.
CRoomDatabase* CInputHandlerMovingRoomSelection::roomDatabase() const {
    const CObjPointer<CSpatialStructure> structure = m_view->getCurrentSpatialStructure();
    CBuildingStorey* storey = structure ? structure->getMyBuildingStorey() : nullptr;
    return storey ? storey->getRoomDatabase() : nullptr;
}

// The preconditions are checked before the undo group is opened. On failure the mode is set to
// ended, so later moves do nothing and there is nothing to close.
bool CInputHandlerMovingRoomSelection::startMovingRoomSelectionOperation() {
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    const CObjPointer<CSpatialStructure> structure = m_view->getCurrentSpatialStructure();
    CSelection* selection = m_view->selection();
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    CRoomDatabase* rooms = roomDatabase();
    if (!controller || controller->isReadOnly() || !m_view->operationData() || !structure || !selection ||
        !commands || !rooms) {
        m_mode = EM_Ended;
        return false;
    }
    m_moved = false;
    m_cumulative = CXPoint(0, 0);
    commands->beginUndoGrouping();
    m_groupOpen = true;

    // The shared-wall test, the product list, the room index and the contour are all read here,
    // because the loop below deselects products and removes walls.
    const bool onlyShared = selection->isSelectedRoomContenOnlySharedWalls();
    std::vector<CObjPointer<CProduct>> selected;
    selection->getSortedSelectedProducts(selected);
    const int roomIndex = selection->getRoomHint();
    m_outline = createBezierPathFromContour(rooms->getRoomContour(roomIndex, false), -1);

    std::vector<CObjPointer<CProduct>> moved;
    for (const CObjPointer<CProduct>& product : selected) {
        if (!product)
            continue;
        // Measurements are freed from what they are bound to, then move along like other products;
        // they are bound again when the drag ends.
        if (product->isKindOf(ECI_Measurement))
            commands->unbindMeasurement(product, -1);
        if (auto* wall = dynamic_cast<CWall*>(product.get())) {
            const int h0 = wall->getRoomHint(0), h1 = wall->getRoomHint(1);
            // The side of the wall that faces this room. With hints 4 and 7 and room 7 it is 1;
            // with neither matching it is -1. A gesture uses it at the end to find the room again.
            const int side = h0 == roomIndex ? 0 : h1 == roomIndex ? 1 : -1;
            selection->deselectProduct(product);
            // The clone is made before the source may be removed, and it is the clone that gets
            // moved.
            m_copies.emplace_back(wall->clone(), side);
            // A wall between this room and another one stays for the other room.
            const bool shared = h0 > 0 && h1 > 0 && h0 != h1;
            // With hints 4 and 7 the wall is shared and its source stays; with 4 and 0, or 4 on
            // both sides, it is removed. If the selection's walls are all shared, the sources are
            // removed too.
            if (!shared || onlyShared)
                commands->removeProductFromSpatialStructure(wall, false);
        } else if (auto* slab = dynamic_cast<CRoomSlab*>(product.get())) {
            // A slab that is not automatic is neither copied nor moved.
            if (!slab->isAutomatic())
                continue;
            selection->deselectProduct(product);
            m_copies.emplace_back(slab->clone(), -1);
            // An unlocked source slab is left in the structure; a locked one is removed, and its
            // copy is unlocked below.
            if (slab->isLocked())
                commands->removeProductFromSpatialStructure(slab, true);
        } else {
            moved.push_back(product);
        }
    }
    // Copies join the structure after the loop, when the source walls to be replaced are already
    // gone. The duplicate flag marks them for the length of the drag and is reset at its end.
    for (const auto& [copy, side] : m_copies) {
        if (!copy)
            continue;
        copy->setJustDuplicated(true);
        copy->setLocked(false);
        commands->addProductToSpatialStructure(copy.get(), structure.get(), false);
        moved.push_back(copy);
    }
    // Joints and rooms are brought up to date with the exchanged walls before the selection and
    // the move operation are built on them.
    if (CBuildingStorey* storey = structure->getMyBuildingStorey())
        storey->invalidateWallConnections(3);
    rooms->updateIfRequired(false);
    // The source walls that left the structure are not moved.
    std::erase_if(moved, [](const CObjPointer<CProduct>& p) { return !p->getParent(); });

    // The selection now holds the copies, and -1 stands in place of a room index.
    selection->setSelectedProductsAsRoomSelection(moved, -1);
    controller->updateUserInterface(true, true);
    m_view->removeAllMeasurementsAndGuides();
    if (m_view->isSnapEnabled())
        m_view->removeAllGuides();

    m_project->setOperationInProgress(true);
    COperationData* data = m_view->operationData();
    // The operation comes first because it supplies the list of operated products. Their
    // placements are then recorded for undo before the first offset changes them.
    data->beginOperation(moved, EOper_PlanMove, EOB_None, false, CObjPointer<CSpatialStructure>());
    for (const CObjPointer<CProduct>& product : data->getOperatedProducts())
        commands->createUndoForProductPlacement(product.get(), false);
    showOutline();
    return true;
}

// The path keeps the coordinates of the room's starting position; only the transform carries the
// offset. Without a contour nothing is drawn.
void CInputHandlerMovingRoomSelection::showOutline() {
    if (!m_outline)
        return;
    m_view->setOperatedPathAndText(m_outline, nullptr,
                                   CXAffineTransformStruct(1, 0, 0, 1, m_cumulative.x, m_cumulative.y));
}

// Takes a step but applies the sum of all steps. After (3, 0) and (2, 1) the products are placed
// with (5, 1), so rounding does not build up in their placements. A step that is not finite is
// refused, since it would spoil the sum for the rest of the drag.
void CInputHandlerMovingRoomSelection::moveRoomSelectionByOffset(const CXPoint& step) {
    COperationData* data = m_view->operationData();
    if (!data || !finitePoint(step))
        return;
    m_cumulative = CXPoint(m_cumulative.x + step.x, m_cumulative.y + step.y);
    const Ogre::Matrix4 change = translation(m_cumulative);
    data->changePlacementForOperatedProducts(change, change, PLAN_VIEW);
    showOutline();
}

// Must follow moveRoomSelectionByOffset(), as it shifts the products from where that put them. The
// snap offset is not added to m_cumulative: at 100 with a snap of 3 the room stands at 103, and a
// further step of 1 gives 101 before snapping again. That lets the room leave a snap position.
void CInputHandlerMovingRoomSelection::snapRoomSelection() {
    COperationData* data = m_view->operationData();
    CXPoint offset(0, 0);
    if (!data || !m_view->snapSelections(offset, m_view->getSnapSens(), nullptr, nullptr))
        return;
    if (offset.x == 0.0f && offset.y == 0.0f)
        return;
    const auto& products = data->getOperatedProducts();
    const auto& records = data->getStartRecords();
    for (size_t i = 0; i < products.size(); ++i) {
        if (!products[i] || products[i]->getCurrentOper() == EOper_Dependent)
            continue;
        // The fourth component is 0, so the matrix turns and scales the offset but does not add
        // its own translation. Products and start records are paired by index; a product without a
        // record gets the offset as it is.
        Ogre::Vector4 v(offset.x, offset.y, 0.0f, 0.0f);
        if (i < records.size())
            v = records[i].structureToParent * v;
        products[i]->moveBy(Ogre::Vector3(v.x, v.y, 0.0f));
    }
    if (m_outline)
        m_view->setOperatedPathAndText(m_outline, nullptr,
                                       CXAffineTransformStruct(1, 0, 0, 1, m_cumulative.x + offset.x,
                                                               m_cumulative.y + offset.y));
}

// The step is the distance from the last accepted position. A position that is not finite is
// dropped without touching m_lastPoint, so the next good one covers the whole way.
void CInputHandlerMovingRoomSelection::mouseMovingRoomSelection(const CPointerEventArgs& args) {
    if (!finitePoint(args.position))
        return;
    moveRoomSelectionByOffset(CXPoint(args.position.x - m_lastPoint.x, args.position.y - m_lastPoint.y));
    if (shouldUseSnapWithPointerEvent(m_view, args))
        snapRoomSelection();
    m_moved = true;
    // Also read when the drag ends, to find the room under the pointer.
    m_lastPoint = args.position;
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
}

// Takes just the translation of the gesture. A step of zero returns early, so a gesture that never
// shifts leaves m_moved false.
void CInputHandlerMovingRoomSelection::manipulationMovingRoomSelection(const CManipulationEventArgs& args) {
    const CXPoint step(args.delta.translation.width, args.delta.translation.height);
    if ((step.x == 0.0f && step.y == 0.0f) || !finitePoint(step))
        return;
    moveRoomSelectionByOffset(step);
    if (shouldUseSnapWithManipulationEvent(m_view, args))
        snapRoomSelection();
    m_moved = true;
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
}

// Closes the drag from any mode but ended. The order matters: products are settled while the undo
// group is open, and the resulting room is selected after it is closed.
void CInputHandlerMovingRoomSelection::endMovingRoomSelectionOperation() {
    if (m_mode == EM_Ended)
        return;
    // The mode is kept for choosing the room below, and set to ended right away so that a nested
    // or second call returns at once.
    const int mode = m_mode;
    m_mode = EM_Ended;
    CCommands* commands = m_project->getCommands(true);
    CRoomDatabase* rooms = roomDatabase();
    CSelection* selection = m_view->selection();
    UIController* controller = m_project->getUIController();
    const CObjPointer<CSpatialStructure> structure = m_view->getCurrentSpatialStructure();
    if (m_groupOpen) {
        commands->resetAllJustDuplicatedFlags();
        if (rooms)
            rooms->updateIfRequired(false);
        COperationData* data = m_view->operationData();
        // Measurements are bound before endOperation(), while the list of operated products is
        // still at hand. Those no longer in the structure are skipped.
        if (data) {
            for (const CObjPointer<CProduct>& product : data->getOperatedProducts())
                if (product->isKindOf(ECI_Measurement) && product->getParent())
                    commands->bindMeasurement(product, m_view->getSnapSens(), -1);
            data->endOperation();
        }
        // The walls' joints and the automatic slabs settle within the step, so that its redo gives
        // the same document.
        if (rooms)
            rooms->updateIfRequired(true);
        m_project->setOperationInProgress(false);
        if (controller)
            controller->updateUserInterface(true, true);
        commands->setActionName("Move Room");
        // m_moved decides what becomes of the group; a cancel or discard clears it beforehand.
        commands->endUndoGrouping(m_moved);
        m_groupOpen = false;
        if (selection)
            selection->deselectAll();
        // The rooms are updated once more before they are looked up, so that the index and content
        // below fit the moved walls.
        if (rooms)
            rooms->updateIfRequired(true);
        // The room the drag ended in, or the room the moved walls now enclose.
        if (selection && structure && m_moved) {
            // A mouse or pen has a last position to look under; if no room is there, the selection
            // stays empty.
            if (mode == EM_Mouse || mode == EM_Pen) {
                const int index = CInputHandlerView2DSelection::roomIndexAt(m_view, m_lastPoint);
                if (index > 0) {
                    CRoomContentVisitor content(structure.get(), index);
                    if (!content.getContent().empty())
                        selection->setSelectedProductsAsRoomSelection(content.getContent(), index);
                }
            } else {
                // A gesture has no such position, so the room is sought from the copied walls, on
                // the side that faced it at the start. The loop runs on after a match, so the last
                // wall that yields a room decides.
                for (const auto& [copy, side] : m_copies) {
                    auto* wall = dynamic_cast<CWall*>(copy.get());
                    if (!wall || side < 0 || !wall->getParent())
                        continue;
                    CRoomContentVisitor content(structure.get(), CObjPointer<CWall>(wall), unsigned(side));
                    if (!content.getContent().empty() && content.getRoomIndex() > 0)
                        selection->setSelectedProductsAsRoomSelection(content.getContent(), content.getRoomIndex());
                }
            }
            if (controller)
                controller->updateUserInterface(true, true);
        }
    }
    // Also done when no group was open, so a failed start leaves no outline behind. The copies are
    // dropped here because the room search above still needs them.
    m_view->setOperatedPathAndText(nullptr, nullptr, CXAffineTransformStruct::IDENTITY);
    m_outline.reset();
    m_copies.clear();
    if (getScrollMode() != 0)
        stopSmoothScrolling();
}

// ---- Events ----

bool CInputHandlerMovingRoomSelection::pointerMoved(const CPointerEventArgs& args) {
    if (!args.primary)
        return isActive();
    // Mouse and pen start the drag on their first move. Touch, and a pen that feeds gestures, are
    // left to the manipulation events; the move is consumed but the mode is unchanged.
    if (m_mode == EM_NotStarted) {
        if (args.device != EPD_Mouse && args.device != EPD_Pen)
            return true;
        if (args.device == EPD_Pen && args.gestureSource)
            return true;
        // Set before the start, which overwrites it with the ended mode on failure.
        m_mode = args.device == EPD_Mouse ? EM_Mouse : EM_Pen;
        if (!startMovingRoomSelectionOperation())
            return true;
        startSmoothScrolling(args, 1.0f);
    }
    if (m_mode == EM_Mouse || m_mode == EM_Pen) {
        continueSmoothScrolling(args);
        mouseMovingRoomSelection(args);
    }
    return true;
}

// A primary press during a mouse or pen drag finishes it and keeps the move; during a gesture it
// is consumed without effect.
bool CInputHandlerMovingRoomSelection::pointerPressed(const CPointerEventArgs& args) {
    if (args.primary && (m_mode == EM_Mouse || m_mode == EM_Pen))
        endMovingRoomSelectionOperation();
    return true;
}

bool CInputHandlerMovingRoomSelection::pointerReleased(const CPointerEventArgs& args) {
    // Released before any drag began: no group is open, so setting the mode is enough.
    if (m_mode == EM_NotStarted)
        m_mode = EM_Ended;
    else if (args.primary && (m_mode == EM_Mouse || m_mode == EM_Pen))
        endMovingRoomSelectionOperation();
    return true;
}

void CInputHandlerMovingRoomSelection::pointerCaptureLost(const CPointerEventArgs&) {
    if (m_mode == EM_Mouse || m_mode == EM_Pen)
        endMovingRoomSelectionOperation();
}

// A mouse or pen drag is closed at once as not moved. For a gesture just the flag is cleared, and
// closing is left to manipulationCompleted(), discardEditing() or the destructor.
void CInputHandlerMovingRoomSelection::pointerCanceled(const CPointerEventArgs&) {
    if (m_mode == EM_Gesture) {
        m_moved = false;
    } else if (m_mode == EM_Mouse || m_mode == EM_Pen) {
        m_moved = false;
        endMovingRoomSelectionOperation();
    }
}

// Refused once a mouse or pen drag is running. If the start fails the mode becomes ended, and the
// following deltas are declined.
bool CInputHandlerMovingRoomSelection::manipulationStarted(const CManipulationEventArgs&) {
    if (m_mode != EM_NotStarted)
        return false;
    m_mode = EM_Gesture;
    startMovingRoomSelectionOperation();
    return true;
}

bool CInputHandlerMovingRoomSelection::manipulationDelta(const CManipulationEventArgs& args) {
    if (m_mode != EM_Gesture)
        return false;
    manipulationMovingRoomSelection(args);
    return true;
}

bool CInputHandlerMovingRoomSelection::manipulationCompleted(const CManipulationEventArgs&) {
    if (m_mode != EM_Gesture)
        return false;
    endMovingRoomSelectionOperation();
    return true;
}

// Acts on a running drag alone; a handler that has not started stays ready to start.
void CInputHandlerMovingRoomSelection::discardEditing() {
    if (m_mode >= EM_Mouse && m_mode <= EM_Gesture) {
        m_moved = false;
        endMovingRoomSelectionOperation();
    }
}

// Returns whether there was a running drag to finish.
bool CInputHandlerMovingRoomSelection::commitEditing() {
    if (m_mode >= EM_Mouse && m_mode <= EM_Gesture) {
        endMovingRoomSelectionOperation();
        return true;
    }
    return false;
}

} // namespace zelkcore
