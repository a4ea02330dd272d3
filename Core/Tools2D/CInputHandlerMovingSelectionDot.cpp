/*
 * Moves one handle of a single product, by pointer or by arrow keys on a movie track, as one
 * undoable step. Both start methods meet in startCommon, which refuses products that can't be
 * edited, opens the undo group, begins the operation and records the state to restore before
 * anything moves. Each move then converts its position to the parent's coordinates, snaps it if
 * allowed and hands it to the product. The end method joins, rebinds and closes the group, keeping
 * it only if a move took place. The group-open flag, the keep flag and the current handle carry
 * the state between these calls, so a move needs a successful start before it.
 */
#include "Core/Tools2D/CInputHandlerMovingSelectionDot.h"


#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Tools2D/CInputHandlerView2DSelection.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallMoveController.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

CInputHandlerMovingSelectionDot::CInputHandlerMovingSelectionDot(CView2DBaseResourcer* view,
                                                                 const CObjPointer<CProduct>& product, int handle,
                                                                 const CXPoint& pressPoint)
    : CInputHandlerView2DMovingSelectionDotBase(view, product, handle), m_pressPoint(pressPoint),
      m_lastPoint(pressPoint) {}

CInputHandlerMovingSelectionDot::~CInputHandlerMovingSelectionDot() = default;

ECursorType CInputHandlerMovingSelectionDot::getCursor(const CXPoint*) const {
    if (m_state == ES_Mouse)
        return CInputHandlerView2DSelection::getCursorForPickedHandle(m_view, m_product.get(), m_handle);
    return ECT_Arrow;
}

// Option is read at the press and held for the drag. It decides the operation kind in startCommon,
// so it has to be set before that call.
bool CInputHandlerMovingSelectionDot::startMovingSelectionDotOperation(const CPointerEventArgs& args) {
    m_optionAtStart = (args.modifiers & EKM_Option) != 0;
    return startCommon();
}

// With no product given, the sole selected item is adopted if it is a movie track. Otherwise the
// product stays null and startCommon refuses the start.
bool CInputHandlerMovingSelectionDot::startMovingSelectionDotOperation(const CKeyEventArgs&) {
    CSelection* selection = m_view ? m_view->selection() : nullptr;
    if (!m_product && selection && selection->selectionCount() == 1)
        m_product = selection->getSingleSelectedWithClassId(ECI_MovieTrack, true);
    return startCommon();
}

bool CInputHandlerMovingSelectionDot::startCommon() {
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    COperationData* data = m_view ? m_view->operationData() : nullptr;
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    // The operation data is null whenever the view is, so passing this test also means that the
    // view can be used below. Nothing has been opened yet, so a refusal only has to mark the state
    // as done.
    if (!controller || controller->isReadOnly() || !m_product || !m_product->getParent() || m_product->isLocked() ||
        !data || !commands) {
        m_state = ES_Done;
        return false;
    }
    // A handle the product does not have is refused.
    if (m_state != ES_Keyboard && !(m_handle >= 0)) {
        m_state = ES_Done;
        return false;
    }
    // Outlines edit a vertex through an editor made for that vertex.
    if (auto* block = dynamic_cast<CPathBasedBlock*>(m_product.get()))
        block->createContourEditorHelper(m_handle);
    else if (auto* panel = dynamic_cast<CPanel*>(m_product.get()))
        panel->createContourEditorHelper(m_handle);
    else
        m_product->createContourEditorHelper(m_view);
    // Decided once per drag, from the handle pressed. Of a measurement's handles, only 2 goes
    // without snapping.
    m_snappingAllowed = !(m_product->isKindOf(ECI_Camera) || m_product->isKindOf(ECI_Image) ||
                          m_product->isKindOf(ECI_Text) || m_product->isKindOf(ECI_MovieTrack) ||
                          (m_product->isKindOf(ECI_Measurement) && m_handle == 2));
    m_keep = false;
    m_actionName.clear();
    m_measurementsAdded = false;
    m_view->removeAllMeasurementsAndGuides();
    commands->beginUndoGrouping();
    m_groupOpen = true;
    m_project->setOperationInProgress(true);
    // The transform is fetched as parent to view and inverted in place, so that it takes pointer
    // positions into the parent's coordinates. If it can't be inverted, the identity is used and
    // positions pass through unchanged.
    m_viewToParent = m_view->get2DTransformToViewSpace(m_product->getParent());
    if (!m_viewToParent.invert())
        m_viewToParent = CXAffineTransformStruct(1, 0, 0, 1, 0, 0);
    const bool wall = m_product->isKindOf(ECI_Wall);
    const bool wallEnd = wall && (m_handle == 0 || m_handle == 2);
    // The press rarely hits the dot exactly, so the difference is kept. Pressing at (103, 50) with
    // the dot at (100, 50) gives a grab offset of (3, 0), which is later taken off the target so
    // that the wall doesn't jump.
    if (wall && m_handle == 1) {
        m_middleAtStart = m_product->getXYHandleLocation(1);
        m_lastMiddlePoint = m_viewToParent.transformPoint(m_pressPoint);
        m_grabOffset = m_lastMiddlePoint - m_middleAtStart;
    }
    // Option works in opposite ways here: at a wall's end (handle 0 or 2) it brings in the joined
    // operation, while for other handles it turns that operation off.
    int kind = m_optionAtStart ? EOper_Handle : EOper_HandleWithJoined;
    if (wallEnd)
        kind = m_optionAtStart ? EOper_HandleWithJoined : EOper_Handle;
    m_product->beginOper(kind, data);
    if (auto* track = dynamic_cast<CMovieTrack*>(m_product.get())) {
        commands->createUndoForMovie(track, false);
        m_actionName = "Change Movie Track";
    } else if (m_product->isKindOf(ECI_Camera)) {
        commands->createUndoForProductPlacement(m_product.get(), true);
        m_actionName = "Change Camera View";
    } else if (wall) {
        // The undo below covers the operated products, so the wall must be among them even if
        // beginning the operation listed none.
        if (data->getOperatedProducts().empty())
            data->beginOperateWithProduct(m_product);
        commands->createUndoForOperatedProducts(data);
        // The joints reshape the walls joined at its ends too, carried or not: their undo as well.
        const std::vector<CObjPointer<CProduct>>& operated = data->getOperatedProducts();
        for (const bool end : {false, true}) {
            const CWallConnection& connection = static_cast<CWall*>(m_product.get())->getConnection(end);
            for (const CObjPointer<CWall>& joined : {connection.leftWall, connection.rightWall})
                if (joined && joined.get() != m_product.get() &&
                    std::find(operated.begin(), operated.end(), CObjPointer<CProduct>(joined.get())) == operated.end())
                    commands->createUndoForWallPlacementAndControls(joined);
        }
        m_actionName = "Reshape";
    } else if (auto* measurement = dynamic_cast<CMeasurement*>(m_product.get())) {
        // The base line is set before the measurement is unbound and before its undo is recorded.
        // This branch sets no action name, and the end method skips naming the step while the name
        // is empty.
        if (m_handle == 3 || m_handle == 4)
            measurement->setBaseLine(m_view, m_handle);
        unbindMeasurement();
        commands->createUndoForMoveMeasurementHandle(m_product.get());
    } else {
        // A refused record undoes each thing begun above. Clearing the group flag and setting the
        // done state keep the end method from closing the group a second time.
        if (!commands->createUndoForMoveHandle(m_product.get(), m_handle, m_optionAtStart)) {
            // No record for that handle: it is not one of the product's.
            m_product->endOper(data);
            commands->endUndoGrouping(false);
            m_groupOpen = false;
            m_project->setOperationInProgress(false);
            m_product->destroyContourEditorHelper();
            m_state = ES_Done;
            return false;
        }
        m_actionName = "Reshape";
    }
    if (m_view)
        m_view->setDefaultCursor(getCursor(nullptr), false);
    return true;
}

void CInputHandlerMovingSelectionDot::mouseMovingSelectionDot(const CPointerEventArgs& args) {
    if (!m_product || !std::isfinite(args.position.x) || !std::isfinite(args.position.y))
        return;
    CXPoint target = m_viewToParent.transformPoint(args.position);
    m_view->setOperatedHandle(m_handle);
    const bool snapping = m_snappingAllowed && shouldUseSnapWithPointerEvent(m_view, args);
    if (auto* wall = dynamic_cast<CWall*>(m_product.get()); wall && m_handle == 1 && !m_optionAtStart) {
        // The middle dot moves by steps. Snapped, the wall slides across itself to where a wall
        // joined to it gets a round length; an axis the snap leaves unmoved keeps the last point,
        // so the wall catches up with the pointer there once the snap lets go. Unsnapped, the
        // dot follows the pointer's own step, never rounded by itself.
        const CXPoint current = wall->getXYHandleLocation(1);
        CXPoint slide, step;
        // The slide is counted from where the dot was at the start, not from where it is now. With
        // the start at (0, 100), a slide of (0, 50) and the dot now at (0, 120), the step is (0,
        // 30) and the dot lands on (0, 150).
        if (snapping && m_view->snapMiddleWallDotToBaseMetric(wall, m_middleAtStart, target - m_grabOffset, slide)) {
            step = m_middleAtStart + slide - current;
            if (step.x != 0.0f)
                m_lastMiddlePoint.x = target.x;
            if (step.y != 0.0f)
                m_lastMiddlePoint.y = target.y;
        } else {
            // Only the difference between two pointer positions counts here, so the grab offset
            // cancels out and isn't subtracted.
            step = target - m_lastMiddlePoint;
            m_lastMiddlePoint = target;
        }
        target = current + step;
    } else if (auto* wall = dynamic_cast<CWall*>(m_product.get()); wall && m_handle == 1) {
        // Moved on its own, the wall keeps the place under the pointer where it was grabbed, and
        // its outline is caught by guides as a moved selection is.
        target = target - m_grabOffset;
        if (snapping) {
            // With Shift the reach grows with the wall: ends 400 apart in x give 104. Without it
            // the reach is 0 and the view's snap sensitivity applies through the maximum below.
            const float reach = (args.modifiers & EKM_Shift) ? 0.26f * std::fabs(wall->getXYHandleLocation(2).x -
                                                                                wall->getXYHandleLocation(0).x)
                                                             : 0.0f;
            snapMovedWallMiddle(*wall, target, std::max(reach, m_view->getSnapSens()));
        }
    } else if (snapping) {
        float reach = 0.0f;
        if (auto* wall = dynamic_cast<CWall*>(m_product.get()); wall && (args.modifiers & EKM_Shift))
            reach = 0.26f * std::fabs(wall->getXYHandleLocation(2).x - wall->getXYHandleLocation(0).x);
        if (auto* measurement = dynamic_cast<CMeasurement*>(m_product.get());
            measurement && (m_handle == 3 || m_handle == 4)) {
            m_view->snapMeasurementPointToBaseMetric(target, measurement, m_handle, reach);
        } else if (m_product->doesProductHaveRectDots(PLAN_VIEW) && m_handle >= 0 && m_handle <= 7 &&
                   !m_product->isKindOf(ECI_Wall)) {
            // The matrix is indexed by row and column, while the placement takes the x axis, the y
            // axis and then the shift, so the elements are passed column by column.
            const Ogre::Matrix3 m = CProduct::get2DTransform(m_product.get(), m_product->getParent());
            const CXAffineTransformStruct placement(m[0][0], m[1][0], m[0][1], m[1][1], m[0][2], m[1][2]);
            m_view->snapRectResizedProduct(target, m_product.get(), placement, m_handle, reach);
        } else {
            m_view->snapPointToBaseMetric(target, m_product.get(), m_handle, reach);
        }
    }
    // Movie tracks and images follow the Option key as it is at each move; other products keep its
    // state from the press.
    const bool optionNow = m_product->isKindOf(ECI_MovieTrack) || m_product->isKindOf(ECI_Image)
                               ? (args.modifiers & EKM_Option) != 0
                               : m_optionAtStart;
    // The product answers with the handle to go on with. It is stored because the next move, the
    // measurements and the joining at the end all use it.
    m_handle = m_product->moveXYControlTo(m_handle, target, m_view, optionNow);
    // The live dimensions are added once, after the first move has been applied; later moves only
    // update their bounds.
    if (!m_measurementsAdded) {
        m_product->addOperMeasurements(m_view, m_handle);
        m_measurementsAdded = true;
    }
    m_view->updateOperMeasurementsBounds();
    if (m_snappingAllowed && m_view->isSnapEnabled())
        m_view->invalidateGuides();
    // A press without a move never gets here, so its undo group is closed as not kept.
    m_keep = true;
    m_lastPoint = args.position;
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
}

// Snaps the wanted movement in the shown structure's plan, then adds only the snap's correction to
// the target. Without a snap the target is left as it was.
void CInputHandlerMovingSelectionDot::snapMovedWallMiddle(const CWall& wall, CXPoint& target, float tolerance) {
    // The selection snaps by a move in the shown structure's plan; the target is in the wall's
    // parent's.
    CSpatialStructure* shown = m_view->getCurrentSpatialStructure().get();
    const Ogre::Matrix3 out = CProduct::get2DTransform(wall.getParent(), shown);
    const Ogre::Matrix3 in = CProduct::get2DTransform(shown, wall.getParent());
    // A movement has a direction but no place, so the matrix's shift is left out. For a parent
    // turned by 90 degrees, a move of (10, 0) becomes (0, 10); if that snaps to (0, 12), the
    // correction (0, 2) turns back into (2, 0).
    const auto turn = [](const Ogre::Matrix3& m, const CXPoint& v) {
        return CXPoint(float(m[0][0] * v.x + m[0][1] * v.y), float(m[1][0] * v.x + m[1][1] * v.y));
    };
    const CXPoint move = turn(out, target - wall.getXYHandleLocation(1));
    CXPoint snapped = move;
    if (m_view->snapSelections(snapped, tolerance, nullptr, nullptr))
        target = target + turn(in, snapped - move);
}

void CInputHandlerMovingSelectionDot::keyboardMovingSelectionDot(const CKeyEventArgs& args) {
    CSelection* selection = m_view->selection();
    auto* track = dynamic_cast<CMovieTrack*>(m_product.get());
    // A negative option index means there is no handle to step, so the key is ignored and nothing
    // is marked to keep.
    if (!track || !selection || selection->selectionCount() != 1 || selection->getSelMovieOpt(track) < 0)
        return;
    float x = 0, y = 0;
    switch (args.keyCode) {
    case EVK_LeftArrow: x = -1; break;
    case EVK_RightArrow: x = 1; break;
    case EVK_DownArrow: y = -1; break;
    case EVK_UpArrow: y = 1; break;
    default: return;
    }
    // The step is scaled by the view's one-point width: if that is 2, an arrow moves the handle by
    // 2 and Shift with an arrow by 20.
    const float step = ((args.modifiers & EKM_Shift) ? 10.0f : 1.0f) * m_view->getOnePointLineWidth();
    // Each option spans four handle numbers and its last one is moved: option 0 gives handle 3,
    // option 2 gives handle 11.
    const int handle = int(selection->getSelMovieOpt(track)) * 4 + 3;
    const CXPoint at = track->getXYHandleLocation(handle);
    m_project->getCommands(false)->moveHandle(track, CXPoint(at.x + x * step, at.y + y * step), handle, false);
    m_keep = true;
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
}

void CInputHandlerMovingSelectionDot::endMovingSelectionDotOperation() {
    // A refused start has already cleaned up after itself, so there is nothing to end.
    if (m_state == ES_Done)
        return;
    if (m_view)
        m_view->setOperatedHandle(-1);
    if (m_groupOpen && m_product) {
        m_product->destroyContourEditorHelper();
        // Joining a dragged wall end to other walls happens while the undo group is still open, so
        // it belongs to the same step as the drag. A wall that was only pressed is not joined.
        if (auto* wall = dynamic_cast<CWall*>(m_product.get()); wall && m_keep && (m_handle == 0 || m_handle == 2))
            CWallMoveController::tweakToConnect(CObjPointer<CWall>(wall), m_view, m_handle, nullptr);
        if (m_keep)
            bindMeasurement();
        // The live dimensions live in the structure: they go before the step is closed.
        m_view->removeAllOperMeasurements();
        if (COperationData* data = m_view->operationData())
            data->endOperation();
        m_project->setOperationInProgress(false);
        UIController* controller = m_project->getUIController();
        if (controller)
            controller->updateUserInterface(true, true);
        CCommands* commands = m_project->getCommands(true);
        if (!m_actionName.empty())
            commands->setActionName(m_actionName.c_str());
        // The name has to be set before this call, while the group is still open. The keep flag
        // decides whether the step stays.
        commands->endUndoGrouping(m_keep);
        m_groupOpen = false;
        // The refresh above ran with the group still open, so after a group that isn't kept the
        // interface is updated once more.
        if (!m_keep && controller)
            controller->updateUserInterface(true, true);
    }
    CInputHandlerView2DMovingSelectionDotBase::endMovingSelectionDotOperation();
}

} // namespace zelkcore
