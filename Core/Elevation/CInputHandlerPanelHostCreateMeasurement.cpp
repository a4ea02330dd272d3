/*
 * Builds one dimension in the elevation from a run of presses. beginCreateMeasurement makes the
 * empty measurement and opens an undo group, movingActivePoint drags the current handle,
 * setActivePoint fixes the second end and then confirms the line, and endCreateMeasurement closes
 * the group and keeps or drops the result. Pointer positions go through transformPoint into draw
 * space before they are used. m_candidates is gathered once at the start and serves the binding of
 * both ends. While m_grouping is set, an undo group and the project's operation flag are open, and
 * endCreateMeasurement must release both.
 */
#include "Core/Elevation/CInputHandlerPanelHostCreateMeasurement.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Elevation/CElevationIntersectionVisitor.h"
#include "Core/Elevation/CInputHandlerPanelHostCreateTextAnnotation.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include <algorithm>

namespace zelkcore {

namespace {

// The named cursor "cursor_create_measurement".
constexpr ECursorType kCreateMeasurementCursor = ECursorType(23);
// What a dimension's ends may bind to: the host and its panels, furniture and solids of the slice.
constexpr int kCandidatesMode = 13;

} // namespace

CInputHandlerPanelHostCreateMeasurement::CInputHandlerPanelHostCreateMeasurement(CView2DPanelHostResourcer* view)
    : CInputHandlerView2DCreateMeasurementBase(view), m_panelHostView(view) {}

// A handler destroyed with its group still open ends as discarded: m_discarded makes keep false,
// so the group is closed without being kept. Inside a destructor the virtual call resolves to this
// class's own endCreateMeasurement, the one that knows m_grouping.
CInputHandlerPanelHostCreateMeasurement::~CInputHandlerPanelHostCreateMeasurement() {
    if (m_grouping) {
        m_discarded = true;
        endCreateMeasurement();
    }
}

ECursorType CInputHandlerPanelHostCreateMeasurement::getCursor(const CXPoint*) const { return kCreateMeasurementCursor; }

const std::string& CInputHandlerPanelHostCreateMeasurement::getHelpString() const {
    // The strings are looked up once, on the first call, and live until the program ends, which
    // keeps the returned reference valid.
    static const std::string first = CXLocalizedString("tool_measurement_1_helpstr", "tool_measurement_1_helpstr");
    static const std::string second = CXLocalizedString("tool_measurement_2_helpstr", "tool_measurement_2_helpstr");
    static const std::string line =
        CXLocalizedString("tool_measurement_distance_helpstr", "tool_measurement_distance_helpstr");
    return m_state == ES_SecondEnd ? second : m_state == ES_Line ? line : first;
}

const std::string& CInputHandlerPanelHostCreateMeasurement::getHelpInstructorStringID() const {
    static const std::string id = "tool_measurement";
    return id;
}

bool CInputHandlerPanelHostCreateMeasurement::beginCreateMeasurement(const CPointerEventArgs& args) {
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    CSite* site = m_project ? m_project->getSite() : nullptr;
    // Every refusal in this method comes before the undo group is opened, so returning false
    // leaves nothing to close.
    if (!controller || controller->isReadOnly() || !commands || !site || !m_panelHostView) {
        m_state = ES_Finished;
        return false;
    }
    CXPoint start = m_panelHostView->transformPoint(m_pressPoint);
    // Snapping comes before the conversion to site space, so that the created point, the search
    // for a binding and m_lastPoint all start from the same snapped position.
    if (shouldUseSnapWithPointerEvent(m_view, args))
        m_view->snapPointInplace(start, args.device == EPD_Mouse ? 0.0f : getPickPrecision(m_view, args.device),
                                 nullptr, nullptr);
    if (m_view->isSnapEnabled())
        m_view->removeAllGuides();
    const Ogre::Vector3 at = CInputHandlerPanelHostCreateTextAnnotation::drawToSite(m_panelHostView, start);
    const CViewContext* context = m_view->getViewContext();
    CObjPointer<CMeasurement> measurement =
        CMeasurement::createEmptyMeasurement(site, at, context ? context->getTargetScale() : 0.01f, ELEVATION_VIEW);
    // Limit 0 is dereferenced further down when the first end is bound, so its presence is settled
    // here, while nothing is open yet.
    if (!measurement || !measurement->getLimit(0))
        return false;
    measurement->setMeasurementBehaviour(CMeasurement::EMB_WithinElevationPlane);
    measurement->updateViewBindingPlane(m_view);
    m_measurement = measurement;
    m_candidates.clear();
    // The visitor is a temporary used only for what it puts into m_candidates. Without a host the
    // list stays empty.
    if (CProduct* host = m_panelHostView->getCurrentPanelHost())
        CElevationIntersectionVisitor(host, m_panelHostView->getDrawSpaceMatrix(), m_panelHostView->getCurrentSide(),
                                      CElevationIntersectionVisitor::EWorkingMode(kCandidatesMode), m_candidates);
    // The group has to be open before the measurement enters the site, so that the insertion
    // belongs to the undo step. m_grouping is set at once, since the destructor relies on it to
    // close the group.
    commands->beginUndoGrouping();
    m_grouping = true;
    m_project->setOperationInProgress(true);
    std::vector<CMeasurement::MeasureBindInfo> binds;
    const float reach = m_view->getSnapSens();
    // The search radius is passed squared: a reach of 5 gives 25. A negative or out-of-range
    // index, or an entry without a product, leaves the first end unbound at the point it was
    // created with.
    const int best = measurement->getAllMeasurementBinds(binds, m_candidates, at, reach * reach);
    if (best >= 0 && size_t(best) < binds.size() && binds[best].product)
        measurement->getLimit(0)->setProductBinding(binds[best].product.get(), binds[best].index);
    commands->addProductToSpatialStructure(measurement.get(), site, false);
    commands->setActionName("Insert Dimension");
    if (CSelection* selection = m_view->selection()) {
        selection->deselectAll();
        selection->selectProduct(m_measurement);
    }
    measurement->beginOper(EOper_NewProducts, nullptr);
    // setActivePoint compares against this point, so a press that stays on the first end is not
    // taken for the second.
    m_lastPoint = start;
    return CInputHandlerView2DCreateMeasurementBase::beginCreateMeasurement(args);
}

void CInputHandlerPanelHostCreateMeasurement::movingActivePoint(const CPointerEventArgs& args) {
    if (!m_measurement || !m_panelHostView)
        return;
    // The state's number doubles as the index of the dragged handle, so renumbering the states
    // would change which handle moves.
    const int handle = m_state;
    CXPoint point = m_panelHostView->transformPoint(args.position);
    if (shouldUseSnapWithPointerEvent(m_view, args))
        m_view->snapPointToBaseMetric(point, m_measurement.get(), handle, 0.0f);
    m_measurement->moveXYControlToInElevationView(handle, point, m_view);
    if (m_view->isSnapEnabled())
        m_view->invalidateGuides();
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
}

void CInputHandlerPanelHostCreateMeasurement::setActivePoint(const CPointerEventArgs& args) {
    if (!m_measurement || !m_panelHostView)
        return;
    CXPoint point = m_panelHostView->transformPoint(args.position);
    // A point that coincides with the last accepted one is ignored and the state stays as it is.
    // The mouse's tolerance is used here whatever the device.
    if (arePointsEqual(m_view, EPD_Mouse, point, m_lastPoint))
        return;
    // The last press only confirms: the line stays where movingActivePoint last put it, and the
    // point of this press is not applied.
    if (m_state == ES_Line) {
        if (CSelection* selection = m_view->selection())
            selection->selectProduct(m_measurement);
        endCreateMeasurement();
        return;
    }
    if (m_state != ES_SecondEnd)
        return;
    CMeasurementLimit* first = m_measurement->getLimit(0);
    CMeasurementLimit* second = m_measurement->getLimit(1);
    if (!first || !second)
        return;
    const Ogre::Matrix4 parentToDraw = m_panelHostView->productToDrawSpace(m_measurement->getParent());
    CMeasurementLimit found[2];
    // Both ends are compared in the space of the measurement's parent. The first is read back from
    // the measurement, the second is the drawn point at depth 0 taken through the inverse of
    // parentToDraw.
    const Ogre::Vector3 ends[2] = {first->getProjectedGlobalPoint(m_measurement.get(), true),
                                   parentToDraw.inverse() * Ogre::Vector3(point.x, point.y, 0.0f)};
    const float reach = m_view->getSnapSens();
    m_measurement->getBestMeasureFor2Points(m_candidates, found, ends, reach * reach);
    // Binding here is for both ends or neither. If only the second end finds a product, the else
    // branch places that end freely and the first keeps whatever binding it got in
    // beginCreateMeasurement.
    if (found[0].getProduct() && found[1].getProduct() && found[0].getBindingIndex() >= 0 &&
        found[1].getBindingIndex() >= 0) {
        first->setProductBinding(found[0].getProduct().get(), found[0].getBindingIndex());
        second->setProductBinding(found[1].getProduct().get(), found[1].getBindingIndex());
    } else {
        if (shouldUseSnapWithPointerEvent(m_view, args))
            m_view->snapPointToBaseMetric(point, m_measurement.get(), 1, 0.0f);
        m_measurement->moveXYControlToInElevationView(1, point, m_view);
    }
    m_measurement->updateSpatialPoints(true);
    m_lastPoint = point;
    m_state = ES_Line;
    notifyHelpContextChanged();
}

void CInputHandlerPanelHostCreateMeasurement::endCreateMeasurement() {
    if ((m_state == ES_SecondEnd || m_state == ES_Line) && m_measurement) {
        m_measurement->endOper(m_view->operationData());
        if (m_view->isSnapEnabled())
            m_view->removeAllGuides();
    }
    if (m_grouping) {
        // Cleared before the work, so that a later call, such as the destructor's, does not close
        // the group twice.
        m_grouping = false;
        m_project->setOperationInProgress(false);
        const CSite* site = m_project->getSite();
        // The conditional yields a temporary whose life the reference extends, so the search below
        // also works on an empty list when there is no site.
        const auto& auxiliary = site ? site->getAuxiliaryProducts() : CSpatialStructure::Products();
        // The step is kept only if the measurement is still among the site's auxiliary products;
        // one that was taken out in the meantime closes the group with false.
        const bool keep = !m_discarded && m_measurement &&
                          std::find(auxiliary.begin(), auxiliary.end(), CObjPointer<CProduct>(m_measurement)) !=
                              auxiliary.end();
        CCommands* commands = m_project->getCommands(true);
        commands->setActionName("Insert Dimension");
        commands->endUndoGrouping(keep);
        if (UIController* controller = m_project->getUIController())
            controller->updateUserInterface(true, false);
    }
    m_candidates.clear();
    CInputHandlerView2DCreateMeasurementBase::endCreateMeasurement();
}

} // namespace zelkcore
