/*
 * Draws an opening, wall panel or niche point by point on the host shown in the elevation. The
 * first point creates an empty product inside an open undo group, later changes of the points
 * rebuild its shape from the whole polygon, and the end either keeps the group or drops it if the
 * points enclose no area. The points are held in draw space, so they are carried into the
 * product's shape space for a rebuild and through the host's transform for its position. One kind
 * number derived from the tool selects cursor, texts, depth, thickness and class.
 */
#include "Core/Elevation/CInputHandlerView2DPanelHostCreateContourProduct.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Elevation/CInputHandlerView2DPanelHostCreateRectProduct.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWallPanel.h"

#include <cmath>

namespace zelkcore {

namespace {

// The named cursors "cursor_create_niche", "cursor_create_opening" and "cursor_create_panel".
constexpr ECursorType kNicheCursor = ECursorType(26);
constexpr ECursorType kOpeningCursor = ECursorType(27);
constexpr ECursorType kPanelCursor = ECursorType(28);

bool finite(const Ogre::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Twice the signed area of the polygon through the points.
double doubledArea(const std::vector<CXPoint>& points) {
    // The shoelace sum: the square (0,0), (1,0), (1,1), (0,1) gives 2, and the reverse order gives
    // -2. It is summed in double because float products of large coordinates nearly cancel.
    double sum = 0.0;
    for (size_t i = 0; i < points.size(); ++i) {
        const CXPoint& a = points[i];
        // The remainder joins the last point to the first, closing the polygon.
        const CXPoint& b = points[(i + 1) % points.size()];
        sum += double(a.x) * double(b.y) - double(b.x) * double(a.y);
    }
    return sum;
}

} // namespace

CInputHandlerView2DPanelHostCreateContourProduct::CInputHandlerView2DPanelHostCreateContourProduct(
    CView2DPanelHostResourcer* view, E2DTool tool)
    : CInputHandlerView2DCreateContourBase(view), m_panelHostView(view), m_tool(tool) {}

CInputHandlerView2DPanelHostCreateContourProduct::~CInputHandlerView2DPanelHostCreateContourProduct() {
    // A tool dropped in the middle of a drawing leaves no group open.
    if (m_groupOpen)
        endContour();
}

// Tools come in pairs that share a kind: 0 opening, 1 wall panel, 2 niche. The kind indexes the
// text tables below, so their rows must keep this order and -1 must be caught before indexing.
int CInputHandlerView2DPanelHostCreateContourProduct::productKindForTool(int tool) {
    switch (tool) {
    case 46:
    case 47:
        return 0;
    case 50:
    case 51:
        return 1;
    case 54:
    case 55:
        return 2;
    default:
        return -1;
    }
}

ECursorType CInputHandlerView2DPanelHostCreateContourProduct::getCursor(const CXPoint*) const {
    switch (productKindForTool(m_tool)) {
    case 0:
        return kOpeningCursor;
    case 1:
        return kPanelCursor;
    case 2:
        return kNicheCursor;
    default:
        return ECT_Arrow;
    }
}

const std::string& CInputHandlerView2DPanelHostCreateContourProduct::getHelpString() const {
    // Built at the first call and kept, because the method returns a reference. The second index
    // is 0 before the drawing is active and 1 while it is.
    static const std::string texts[3][2] = {
        {CXLocalizedString("tool_opening_helpstr", "tool_opening_helpstr"),
         CXLocalizedString("tool_opening_endpoint_helpstr", "tool_opening_endpoint_helpstr")},
        {CXLocalizedString("tool_wall_panel_helpstr", "tool_wall_panel_helpstr"),
         CXLocalizedString("tool_wall_panel_endpoint_helpstr", "tool_wall_panel_endpoint_helpstr")},
        {CXLocalizedString("tool_niche_helpstr", "tool_niche_helpstr"),
         CXLocalizedString("tool_niche_endpoint_helpstr", "tool_niche_endpoint_helpstr")},
    };
    static const std::string none;
    const int kind = productKindForTool(m_tool);
    return kind < 0 ? none : texts[kind][isActive() ? 1 : 0];
}

const std::string& CInputHandlerView2DPanelHostCreateContourProduct::getHelpInstructorStringID() const {
    static const std::string ids[3] = {"tool_create_opening", "tool_create_wall_panel", "tool_create_niche"};
    static const std::string none;
    const int kind = productKindForTool(m_tool);
    return kind < 0 ? none : ids[kind];
}

CXPoint CInputHandlerView2DPanelHostCreateContourProduct::projectPointInLimitedContour(const CXPoint& point) const {
    // afterContourChanged and beginContour read the contour's points as draw-space points, which
    // is what this conversion yields.
    return m_panelHostView ? m_panelHostView->transformPoint(point) : point;
}

CXPoint CInputHandlerView2DPanelHostCreateContourProduct::snapPointToBaseMetric(const CXPoint& point) const {
    // Before the first point has created the product there is nothing to snap with, and the point
    // comes back as it was.
    CXPoint snapped = point;
    if (m_product)
        m_view->snapPointToBaseMetric(snapped, m_product.get(), getLastHandleIdx(), 0.0f);
    return snapped;
}

// Contour handles start at 10, so one point gives 10 and four points give 13.
int CInputHandlerView2DPanelHostCreateContourProduct::getLastHandleIdx() const { return int(m_points.size()) + 9; }

bool CInputHandlerView2DPanelHostCreateContourProduct::beginContour() {
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    CView2DPanelHostResourcer* view = m_panelHostView;
    const CObjPointer<CSpatialStructure> structure =
        view ? view->getCurrentSpatialStructure() : CObjPointer<CSpatialStructure>();
    COperationData* operation = controller ? controller->getOperationData() : nullptr;
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    const int kind = productKindForTool(m_tool);
    // Marks the tool as finished and gives the false that beginContour returns. It is used only
    // before the group is opened, so it has nothing to close.
    const auto fail = [this] {
        m_state = ES_Finished;
        return false;
    };
    if (!controller || controller->isReadOnly() || !structure || !operation || !commands || kind < 0 ||
        !view->getInspectedPanelHost() || m_points.empty())
        return fail();
    const float t = CInputHandlerView2DPanelHostCreateRectProduct::hostThickness(view);
    if (!std::isfinite(t))
        return fail();
    const CXPoint& first = m_points.back();
    // The first point becomes the product's position: x and y in the host's plane and a depth that
    // depends on kind, host thickness and shown side, carried out by the host's transform.
    const Ogre::Vector3 position =
        view->getCurrentPanelHostTransform() *
        Ogre::Vector3(first.x, first.y,
                      CInputHandlerView2DPanelHostCreateRectProduct::depthForKind(kind, t, view->getCurrentSide()));
    if (!finite(position))
        return fail();
    const CViewContext* context = view->getViewContext();
    // Without a view context the product is created for a scale of 0.01, that is 1:100.
    const float scale = context ? context->getTargetScale() : 0.01f;
    const float thickness = CInputHandlerView2DPanelHostCreateRectProduct::thicknessForKind(kind, t);
    // Niches and wall panels are both made as CWallPanel; what sets them apart here is the depth,
    // thickness and orientation worked out from the kind.
    if (kind == 0)
        m_product = COpening::createEmptyOpening(structure.get(), scale, position, thickness);
    else
        m_product = CWallPanel::createEmptyWallPanel(structure.get(), scale, position, thickness);
    if (!m_product)
        return fail();
    m_view->removeAllMeasurementsAndGuides();
    if (CSelection* selection = view->selection()) {
        selection->deselectAll();
        selection->setSelectedProductAsContourProductSelection(CObjPointer<CProduct>(m_product));
    }
    // The group is opened before the product is added, so that dropping the group at the end can
    // take the product away again.
    commands->beginUndoGrouping();
    m_groupOpen = true;
    m_project->setOperationInProgress(true);
    commands->addProductToSpatialStructure(m_product.get(), structure.get(), false);
    m_product->orientTo(CInputHandlerView2DPanelHostCreateRectProduct::hostOrientation(view, kind));
    operation->beginOperation({CObjPointer<CProduct>(m_product)}, EOper_NewProducts, 0, false, nullptr);
    return CInputHandlerView2DCreateContourBase::beginContour();
}

void CInputHandlerView2DPanelHostCreateContourProduct::afterContourChanged() {
    if (!m_product || !m_panelHostView)
        return;
    // The live dimensions belong to the previous points. They go even when fewer than two points
    // remain and no new ones are added.
    m_view->removeAllOperMeasurements();
    // One point gives no side. Two already give a closed path, a line there and back, so the first
    // side shows while it is drawn.
    if (m_points.size() >= 2) {
        auto path = std::make_shared<CXBezierPath>();
        path->moveToPoint(m_points.front());
        for (size_t i = 1; i < m_points.size(); ++i)
            path->lineToPoint(m_points[i]);
        path->closePath();
        // The matrix is fetched anew at every change, so the path is converted with the product's
        // current placement. Without an inverse the points are used unconverted.
        CXAffineTransformStruct toShape = m_product->getTransformMatrix(m_panelHostView);
        if (!toShape.invert())
            toShape = CXAffineTransformStruct::IDENTITY;
        path->transformUsingAffineTransform(toShape);
        m_view->invalidateRect(m_product.get(), false, EDCT_Operated);
        m_product->rebuildShapeFromLShape(path, ELEVATION_VIEW, true);
        m_view->invalidateRect(m_product.get(), false, EDCT_Operated);
        m_product->addOperMeasurements(m_view, getLastHandleIdx());
    }
    if (m_view->isSnapEnabled())
        m_view->invalidateGuides();
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
    notifyHelpContextChanged();
}

void CInputHandlerView2DPanelHostCreateContourProduct::endContour() {
    // Whatever state the drawing ends in, a group it opened is closed here: left open, later edits
    // would join the drawing's step.
    if (m_groupOpen) {
        // Cleared first, so that a later call, such as the one from the destructor, skips this
        // block.
        m_groupOpen = false;
        UIController* controller = m_project->getUIController();
        if (COperationData* operation = controller ? controller->getOperationData() : nullptr)
            operation->endOperation();
        // Three points on a line such as (0,0), (1,0), (2,0) have a doubled area of 0 and are
        // dropped like a drawing of two points. The absolute value accepts both drawing
        // directions.
        const bool keep = m_product && m_points.size() >= 3 && std::fabs(doubledArea(m_points)) > 1e-8;
        if (keep) {
            m_product->update3DRepresentationIfInvalid();
            // Replaces the contour selection made in beginContour by an ordinary one, for a
            // product that stays.
            if (CSelection* selection = m_view->selection()) {
                selection->deselectAll();
                selection->selectProduct(CObjPointer<CProduct>(m_product));
            }
        }
        m_view->removeAllMeasurementsAndGuides();
        m_project->setOperationInProgress(false);
        if (controller)
            controller->updateUserInterface(true, true);
        CCommands* commands = m_project->getCommands(true);
        commands->setActionName("Create");
        commands->endUndoGrouping(keep);
        // Dropping the group changes the project after the refresh above, so the interface is
        // refreshed again.
        if (!keep && controller)
            controller->updateUserInterface(true, true);
    }
    // Released after the group is closed, because the keep test and the selection above still need
    // the product.
    m_product.reset();
    notifyHelpContextChanged();
    CInputHandlerView2DCreateContourBase::endContour();
}

} // namespace zelkcore
