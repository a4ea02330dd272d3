/*
 * Adds the model side to the press gesture of the base class: it creates the dimension, binds its
 * ends to products and holds the insertion in one undo group. beginCreateMeasurement opens the
 * group and the operation, movingActivePoint drags the control that fits the current state, and
 * setActivePoint fixes the second end and later the line. endCreateMeasurement closes whatever was
 * opened. The state, the dimension and the last point live in the base class, so both the begin
 * and the end call the base version as their last step.
 */
#include "Core/Tools2D/CInputHandlerView2DCreateMeasurement.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <algorithm>
#include <vector>

namespace zelkcore {

namespace {

// The named cursor "cursor_create_measurement".
constexpr ECursorType kCreateMeasurementCursor = ECursorType(23);

} // namespace

CInputHandlerView2DCreateMeasurement::CInputHandlerView2DCreateMeasurement(CView2DBaseResourcer* view)
    : CInputHandlerView2DCreateMeasurementBase(view) {}

CInputHandlerView2DCreateMeasurement::~CInputHandlerView2DCreateMeasurement() = default;

ECursorType CInputHandlerView2DCreateMeasurement::getCursor(const CXPoint*) const { return kCreateMeasurementCursor; }

const std::string& CInputHandlerView2DCreateMeasurement::getHelpString() const {
    static const std::string first = CXLocalizedString("tool_measurement_1_helpstr", "tool_measurement_1_helpstr");
    static const std::string second = CXLocalizedString("tool_measurement_2_helpstr", "tool_measurement_2_helpstr");
    static const std::string line =
        CXLocalizedString("tool_measurement_distance_helpstr", "tool_measurement_distance_helpstr");
    return m_state == ES_SecondEnd ? second : m_state == ES_Line ? line : first;
}

const std::string& CInputHandlerView2DCreateMeasurement::getHelpInstructorStringID() const {
    static const std::string id = "tool_measurement";
    return id;
}

bool CInputHandlerView2DCreateMeasurement::beginCreateMeasurement(const CPointerEventArgs& args) {
    const CObjPointer<CSpatialStructure> structure = m_view->getCurrentSpatialStructure();
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    // Without a writable project and a current structure the tool is finished, and the base end
    // leaves that state alone. When only the creation of the dimension fails, further down, the
    // state is untouched and the base end chooses between idle and finished.
    if (!controller || controller->isReadOnly() || !structure || !commands) {
        m_state = ES_Finished;
        return false;
    }
    const bool snap = shouldUseSnapWithPointerEvent(m_view, args);
    if (m_view->isSnapEnabled())
        m_view->removeAllGuides();
    CXPoint start = m_pressPoint;
    // A mouse passes a precision of zero; other devices pass the pick precision of their kind.
    if (snap)
        m_view->snapPointInplace(start, args.device == EPD_Mouse ? 0.0f : getPickPrecision(m_view, args.device),
                                 nullptr, nullptr);
    const CViewContext* context = m_view->getViewContext();
    CObjPointer<CMeasurement> measurement = CMeasurement::createEmptyMeasurement(
        structure.get(), start, context ? context->getTargetScale() : 0.01f, PLAN_VIEW);
    if (!measurement || !measurement->getLimit(0))
        return false;
    m_measurement = measurement;
    // No path below returns false, so a failed begin never leaves a group open. From here on
    // endCreateMeasurement has to run to close the group and clear the operation flag.
    commands->beginUndoGrouping();
    m_grouping = true;
    m_project->setOperationInProgress(true);

    std::vector<CMeasurement::MeasureBindInfo> binds;
    // The reach is passed squared: a snap reach of 3 gives a limit of 9. The result is an index
    // into binds and may be negative, in which case the first end stays a free point.
    const float reach = m_view->getSnapSens();
    const int best = measurement->getAllMeasurementBinds(binds, structure->getProducts(),
                                                         Ogre::Vector3(start.x, start.y, 0.0f), reach * reach);
    if (best >= 0 && size_t(best) < binds.size() && binds[best].product)
        measurement->getLimit(0)->setProductBinding(binds[best].product.get(), binds[best].index);
    commands->addProductToSpatialStructure(measurement.get(), structure.get(), false);
    commands->setActionName("Insert Dimension");
    if (CSelection* selection = m_view->selection()) {
        selection->deselectAll();
        selection->selectProduct(m_measurement);
    }
    measurement->beginOper(EOper_NewProducts, nullptr);
    // setActivePoint compares the next press with this point, so it must hold the first end by
    // then.
    m_lastPoint = start;
    return CInputHandlerView2DCreateMeasurementBase::beginCreateMeasurement(args);
}

void CInputHandlerView2DCreateMeasurement::movingActivePoint(const CPointerEventArgs& args) {
    if (!m_measurement)
        return;
    // The state value doubles as the control index: ES_SecondEnd (1) moves the second end and
    // ES_Line (2) moves the line. Renumbering the enum would drag the wrong control.
    const int handle = m_state;
    CXPoint point = args.position;
    if (shouldUseSnapWithPointerEvent(m_view, args))
        m_view->snapPointToBaseMetric(point, m_measurement.get(), handle, 0.0f);
    m_measurement->moveXYControlTo(handle, point, m_view);
    if (m_view->isSnapEnabled())
        m_view->invalidateGuides();
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
}

void CInputHandlerView2DCreateMeasurement::setActivePoint(const CPointerEventArgs& args) {
    // A press on the last accepted point is ignored, so a double click neither puts the second end
    // on the first nor fixes the line at once. The mouse tolerance is used for every device.
    if (!m_measurement || arePointsEqual(m_view, EPD_Mouse, args.position, m_lastPoint))
        return;
    if (m_state == ES_Line) {
        if (CSelection* selection = m_view->selection())
            selection->selectProduct(m_measurement);
        endCreateMeasurement();
        return;
    }
    if (m_state != ES_SecondEnd)
        return;
    const CObjPointer<CSpatialStructure> structure = m_view->getCurrentSpatialStructure();
    CXPoint point = args.position;
    CMeasurementLimit* first = m_measurement->getLimit(0);
    CMeasurementLimit* second = m_measurement->getLimit(1);
    if (!structure || !first || !second)
        return;
    // Both ends are searched again as a pair, the first from its projected point and the second
    // from the pointer, so the first end may change its binding too.
    CMeasurementLimit found[2];
    const Ogre::Vector3 ends[2] = {first->getProjectedGlobalPoint(m_measurement.get(), true),
                                   Ogre::Vector3(point.x, point.y, 0.0f)};
    const float reach = m_view->getSnapSens();
    m_measurement->getBestMeasureFor2Points(structure->getProducts(), found, ends, reach * reach);
    // The pair is taken over only if the second end found a product point. Otherwise the first end
    // keeps what it has, and the second becomes a free point, snapped if snapping applies.
    if (found[1].getProduct() && found[1].getBindingIndex() >= 0) {
        if (found[0].getProduct())
            first->setProductBinding(found[0].getProduct().get(), found[0].getBindingIndex());
        else
            first->setProductBinding(found[0].getPoint());
        second->setProductBinding(found[1].getProduct().get(), found[1].getBindingIndex());
    } else {
        if (shouldUseSnapWithPointerEvent(m_view, args))
            m_view->snapPointToBaseMetric(point, m_measurement.get(), 1, 0.0f);
        second->setProductBinding(Ogre::Vector3(point.x, point.y, 0.0f));
    }
    m_measurement->updateSpatialPoints(true);
    m_lastPoint = point;
    m_state = ES_Line;
    notifyHelpContextChanged();
}

void CInputHandlerView2DCreateMeasurement::endCreateMeasurement() {
    // A touch that has not moved yet has no dimension and no operation to end.
    if ((m_state == ES_SecondEnd || m_state == ES_Line) && m_measurement) {
        m_measurement->endOper(m_view->operationData());
        if (m_view->isSnapEnabled())
            m_view->removeAllGuides();
        m_project->setOperationInProgress(false);
    }
    if (m_grouping) {
        m_grouping = false;
        const CObjPointer<CSpatialStructure> structure = m_view->getCurrentSpatialStructure();
        const auto& auxiliary = structure ? structure->getAuxiliaryProducts() : CSpatialStructure::Products();
        // The step survives only if it was not discarded and the dimension is still in the current
        // structure. Without a structure the list is empty and the group is rolled back.
        const bool keep = !m_discarded && m_measurement &&
                          std::find(auxiliary.begin(), auxiliary.end(), CObjPointer<CProduct>(m_measurement)) !=
                              auxiliary.end();
        CCommands* commands = m_project->getCommands(true);
        commands->setActionName("Insert Dimension");
        commands->endUndoGrouping(keep);
        if (UIController* controller = m_project->getUIController())
            controller->updateUserInterface(true, false);
    }
    // Must come last: it releases m_measurement and clears m_discarded, which the code above
    // reads.
    CInputHandlerView2DCreateMeasurementBase::endCreateMeasurement();
}

} // namespace zelkcore
