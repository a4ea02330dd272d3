/*
 * Turns a rectangle dragged in an elevation view into an opening, a wall panel or a niche on the
 * shown host. startRectToolOperation checks that a product could be made and sets m_started,
 * moveActivePoint updates the band and two live dimensions, and endRectToolOperation calls
 * createProduct and clears the display. The rectangle stays in view coordinates during the drag;
 * it is carried into draw space, then into the structure's or the product's space, where it is
 * measured or built. createProduct leaves its undo group open on success, and endRectToolOperation
 * names and closes it.
 */
#include "Core/Elevation/CInputHandlerView2DPanelHostCreateRectProduct.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CPanelHost.h"
#include "Core/Walls/CWallPanel.h"

#include <OgreMatrix3.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// The named cursors "cursor_create_niche", "cursor_create_opening" and "cursor_create_panel".
constexpr ECursorType kNicheCursor = ECursorType(26);
constexpr ECursorType kOpeningCursor = ECursorType(27);
constexpr ECursorType kPanelCursor = ECursorType(28);

// A default rectangle stands for "no rectangle" throughout this class; it is also what the band is
// set to when there is nothing to show.
bool isZero(const CXRect& rect) { return rect == CXRect(); }

// False as soon as one component is NaN or infinite, so a broken host transform is caught before a
// product is placed with it.
bool finite(const Ogre::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

CInputHandlerView2DPanelHostCreateRectProduct::CInputHandlerView2DPanelHostCreateRectProduct(
    CView2DPanelHostResourcer* view, E2DTool tool)
    : CInputHandlerView2DCreateRectToolBase(view), m_panelHostView(view), m_tool(tool) {}

CInputHandlerView2DPanelHostCreateRectProduct::~CInputHandlerView2DPanelHostCreateRectProduct() = default;

// The number returned here drives the other switches on kind, the thickness and the depth, so a
// new tool number has to be added here first. Tools 48 and 49 both give 0, while 50 gives -1,
// which startRectToolOperation refuses.
int CInputHandlerView2DPanelHostCreateRectProduct::productKindForTool(int tool) {
    switch (tool) {
    case 48:
    case 49:
        return 0;
    case 52:
    case 53:
        return 1;
    case 56:
    case 57:
        return 2;
    default:
        return -1;
    }
}

// The names are string literals, so the pointer stays valid and is not null even for an unknown
// tool.
const char* CInputHandlerView2DPanelHostCreateRectProduct::actionNameForTool(int tool) {
    switch (productKindForTool(tool)) {
    case 0:
        return "Create Opening";
    case 1:
        return "Create Wall Panel";
    case 2:
        return "Create Niche";
    default:
        return "";
    }
}

ECursorType CInputHandlerView2DPanelHostCreateRectProduct::getCursor(const CXPoint*) const {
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

// The texts are static because a reference is returned and must outlive the call. They are looked
// up once, at the first call, and kept from then on.
const std::string& CInputHandlerView2DPanelHostCreateRectProduct::getHelpString() const {
    static const std::string opening = CXLocalizedString("tool_opening_rect_helpstr", "tool_opening_rect_helpstr");
    static const std::string panel = CXLocalizedString("tool_wall_panel_rect_helpstr", "tool_wall_panel_rect_helpstr");
    static const std::string niche = CXLocalizedString("tool_niche_rect_helpstr", "tool_niche_rect_helpstr");
    static const std::string none;
    switch (productKindForTool(m_tool)) {
    case 0:
        return opening;
    case 1:
        return panel;
    case 2:
        return niche;
    default:
        return none;
    }
}

const std::string& CInputHandlerView2DPanelHostCreateRectProduct::getHelpInstructorStringID() const {
    static const std::string opening = "tool_create_opening_rect";
    static const std::string panel = "tool_create_wall_panel_rect";
    static const std::string niche = "tool_create_niche_rect";
    static const std::string none;
    switch (productKindForTool(m_tool)) {
    case 0:
        return opening;
    case 1:
        return panel;
    case 2:
        return niche;
    default:
        return none;
    }
}

// A host thickness that is NaN or infinite counts as missing and falls through to the project's
// default. A thickness of zero is finite and is returned as it is. Without a view there is no
// project to ask either, and the result is 0.
float CInputHandlerView2DPanelHostCreateRectProduct::hostThickness(const CView2DPanelHostResourcer* view) {
    const CProduct* host = view ? view->getInspectedPanelHost() : nullptr;
    const CPanelHost* panelHost = host ? host->asPanelHost() : nullptr;
    if (panelHost) {
        const float t = panelHost->getCurrentPanelHostThickness(view);
        if (std::isfinite(t))
            return t;
    }
    const CProject* project = view ? view->getProject() : nullptr;
    return project ? project->getDefaultWallThickness() : 0.0f;
}

// The sign carries meaning: with t = 0.2 an opening gets 0.2, a niche -0.1 and a panel 0.
float CInputHandlerView2DPanelHostCreateRectProduct::thicknessForKind(int kind, float t) {
    switch (kind) {
    case 0:
        return t;
    case 2:
        return -0.5f * t;
    default:
        return 0.0f;
    }
}

float CInputHandlerView2DPanelHostCreateRectProduct::depthForKind(int kind, float t, int side) {
    if (kind != 0)
        return 0.0f;
    return side == 0 ? 0.5f * t : -0.5f * t;
}

Ogre::Quaternion CInputHandlerView2DPanelHostCreateRectProduct::hostOrientation(const CView2DPanelHostResourcer* view,
                                                                                int) {
    if (!view)
        return Ogre::Quaternion::IDENTITY;
    // The product's axes are taken from the face: its x is the face's x, its up axis z is the
    // face's y, and its y is the face's negative z. That minus sign keeps the three axes
    // right-handed, as a quaternion built from them needs.
    const Ogre::Matrix3 linear = view->getCurrentPanelHostTransform().linear();
    Ogre::Vector3 x = linear * Ogre::Vector3::UNIT_X, y = linear * Ogre::Vector3::NEGATIVE_UNIT_Z,
                  z = linear * Ogre::Vector3::UNIT_Y;
    // An axis of zero length has no direction to normalise, so a collapsed or non-finite transform
    // gives the identity instead.
    if (!finite(x) || !finite(y) || !finite(z) || x.isZeroLength() || y.isZeroLength() || z.isZeroLength())
        return Ogre::Quaternion::IDENTITY;
    // Normalising takes any scale out of the transform, leaving only directions for the
    // quaternion.
    x.normalise();
    y.normalise();
    z.normalise();
    Ogre::Quaternion q(x, y, z);
    q.normalise();
    // Seen from side 0 every product faces the other way: half a turn about its own up axis. A wall
    // panel or a niche left unturned there would count as one of side 1.
    if (view->getCurrentSide() == 0)
        q = q * Ogre::Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
    return q;
}

bool CInputHandlerView2DPanelHostCreateRectProduct::startRectToolOperation(const CPointerEventArgs& args) {
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    const CObjPointer<CSpatialStructure> structure =
        m_panelHostView ? m_panelHostView->getCurrentSpatialStructure() : CObjPointer<CSpatialStructure>();
    // The order of the tests matters: a null m_panelHostView gives a null structure, so the
    // condition is already true before the view is dereferenced. The operation data is asked for
    // here because createProduct cannot work without it.
    if (!controller || controller->isReadOnly() || !structure || !controller->getOperationData() ||
        !m_panelHostView->getInspectedPanelHost() || productKindForTool(m_tool) < 0) {
        // With the state finished, endRectToolOperation makes no product, and m_started is still
        // false, so it has nothing to clear.
        m_state = ES_Finished;
        return false;
    }
    m_view->removeAllMeasurementsAndGuides();
    m_project->setOperationInProgress(true);
    m_view->setContourProductBandRect(CXRect(), false);
    // From here on endRectToolOperation has to take back the operation flag, the band and the
    // dimensions, even if no product comes of the drag.
    m_started = true;
    CInputHandlerView2DCreateRectToolBase::startRectToolOperation(args);
    controller->updateUserInterface(true, false);
    return true;
}

bool CInputHandlerView2DPanelHostCreateRectProduct::snapIdleActivePoint(const CXPoint& position, bool snap,
                                                                        CXPoint& result, float tolerance) {
    // During a drag the point belongs to moveActivePoint; result is left untouched and the caller
    // gets false.
    if (m_state >= ES_Dragging)
        return false;
    result = position;
    if (snap && m_panelHostView) {
        // Snapping works in draw space; the pointer's points are in the view's mirrored space.
        CXPoint drawn = m_panelHostView->transformPoint(result);
        // No anchor is passed because no first corner exists yet; moveActivePoint passes the start
        // point.
        m_view->snapRectToolPointToBaseMetric(drawn, nullptr, tolerance);
        // The same transformPoint leads back to view space, since the mirroring undoes itself when
        // applied twice.
        result = m_panelHostView->transformPoint(drawn);
    }
    return true;
}

void CInputHandlerView2DPanelHostCreateRectProduct::moveActivePoint(const CPointerEventArgs& args) {
    m_activePoint = args.position;
    if (m_panelHostView && shouldUseSnapWithPointerEvent(m_view, args)) {
        CXPoint active = m_panelHostView->transformPoint(m_activePoint);
        const CXPoint anchor = m_panelHostView->transformPoint(m_startPoint);
        m_view->snapRectToolPointToBaseMetric(active, &anchor, 0.0f);
        m_activePoint = m_panelHostView->transformPoint(active);
    }
    const CXRect rect = calculateCurrentRect();
    // The shorter side decides, by the same test as in endRectToolOperation, so the band shows
    // only when a release would try to make a product. With a minimum side of 5, a drag of 80 by 4
    // shows no band.
    const bool valid = !isZero(rect) && std::min(rect.size.width, rect.size.height) >= m_minimumSide;
    m_view->setContourProductBandRect(valid ? rect : CXRect(), true);
    // The dimensions ask only for a rectangle that is not zero, so they can already be seen while
    // the band is still hidden for being too small.
    updateAdditionalMeasurements();
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
}

bool CInputHandlerView2DPanelHostCreateRectProduct::addAdditionalMeasurementsIfNeeded(bool needed) {
    if (!needed) {
        m_view->removeAllOperMeasurements();
        return false;
    }
    // Dimensions made by an earlier move are reused; updateAdditionalMeasurements only shifts
    // their ends.
    if (!m_view->getOperMeasurements().empty())
        return true;
    const CObjPointer<CSpatialStructure> structure = m_view->getCurrentSpatialStructure();
    if (!structure)
        return false;
    const CViewContext* context = m_view->getViewContext();
    const float scale = context ? context->getTargetScale() : 0.01f;
    for (int i = 0; i < 2; ++i) {
        CObjPointer<CMeasurement> dimension =
            CMeasurement::createEmptyMeasurement(structure.get(), Ogre::Vector3::ZERO, scale, ELEVATION_VIEW);
        if (!dimension)
            return false;
        dimension->setMeasurementBehaviour(CMeasurement::EMB_WithinElevationPlane);
        dimension->updateViewBindingPlane(m_view);
        dimension->setOperationalColors();
        m_view->addOperMeasurement(dimension);
    }
    return true;
}

void CInputHandlerView2DPanelHostCreateRectProduct::updateAdditionalMeasurements() {
    const CXRect rect = calculateCurrentRect();
    if (!addAdditionalMeasurementsIfNeeded(!isZero(rect)) || !m_panelHostView)
        return;
    const std::vector<CObjPointer<CMeasurement>> dimensions = m_view->getOperMeasurements();
    // The list may hold just one dimension if the second could not be created, and both indexes
    // are used below.
    if (dimensions.size() < 2)
        return;
    const float distance = m_view->getOperationMeasurementDist();
    const Ogre::Matrix4 toStructure = m_panelHostView->getCurrentPanelHostTransform();
    // The rectangle's width along its top edge, its height along its left edge, as seen.
    auto measure = [&](CMeasurement* dimension, const CXPoint& a, const CXPoint& b) {
        if (!dimension->getLimit(0) || !dimension->getLimit(1))
            return;
        const CXPoint da = m_panelHostView->transformPoint(a), db = m_panelHostView->transformPoint(b);
        // Invalidated before and after the change, so that both the old place and the new one are
        // redrawn.
        m_view->invalidateRect(dimension, false, EDCT_Operated);
        // The ends go from view to draw space and then, at depth 0 on the face, into the
        // structure's space.
        dimension->getLimit(0)->setProductBinding(toStructure * Ogre::Vector3(da.x, da.y, 0.0f));
        dimension->getLimit(1)->setProductBinding(toStructure * Ogre::Vector3(db.x, db.y, 0.0f));
        dimension->setDistToLine(-distance);
        dimension->updateSpatialPoints(true);
        dimension->updateText(m_view);
        m_view->invalidateRect(dimension, false, EDCT_Operated);
    };
    // For an origin of (10, 20) and a size of 30 by 40, the first dimension runs from (10, 60) to
    // (40, 60) and the second from (10, 20) to (10, 60).
    measure(dimensions[0].get(), CXPoint(rect.origin.x, rect.getMaxY()), CXPoint(rect.getMaxX(), rect.getMaxY()));
    measure(dimensions[1].get(), CXPoint(rect.origin.x, rect.origin.y), CXPoint(rect.origin.x, rect.getMaxY()));
}

// The refusals all come before beginUndoGrouping, so false means that no group was opened. On true
// the group is still open and the caller must close it.
bool CInputHandlerView2DPanelHostCreateRectProduct::createProduct(const CXRect& rect) {
    CView2DPanelHostResourcer* view = m_panelHostView;
    const CObjPointer<CSpatialStructure> structure = view->getCurrentSpatialStructure();
    UIController* controller = m_project->getUIController();
    COperationData* operation = controller ? controller->getOperationData() : nullptr;
    CCommands* commands = m_project->getCommands(true);
    const int kind = productKindForTool(m_tool);
    if (!structure || !operation || !commands || kind < 0 || !view->getInspectedPanelHost())
        return false;
    const float t = hostThickness(view);
    if (!std::isfinite(t))
        return false;
    const CXRect drawn = view->transformRect(rect);
    // The corner is transformed by itself and not read from drawn, because mirroring can make it a
    // different corner. If x turned into -x, a rectangle from 10 to 40 would become -40 to -10,
    // with the anchor at -10.
    const CXPoint anchor = view->transformPoint(rect.origin);
    const Ogre::Matrix4 toStructure = view->getCurrentPanelHostTransform();
    const Ogre::Vector3 position = toStructure * Ogre::Vector3(anchor.x, anchor.y, depthForKind(kind, t, view->getCurrentSide()));
    if (!finite(position))
        return false;
    const CViewContext* context = view->getViewContext();
    const float scale = context ? context->getTargetScale() : 0.01f;
    CObjPointer<CPanel> product;
    if (kind == 0)
        product = COpening::createEmptyOpening(structure.get(), scale, position, thicknessForKind(kind, t));
    else
        product = CWallPanel::createEmptyWallPanel(structure.get(), scale, position, thicknessForKind(kind, t));
    if (!product)
        return false;
    product->orientTo(hostOrientation(view, kind));
    if (CSelection* selection = view->selection())
        selection->deselectAll();
    // Opened before the insertion, so that inserting and shaping the product end up in the same
    // undo step.
    commands->beginUndoGrouping();
    commands->addProductToSpatialStructure(product.get(), structure.get(), false);
    operation->beginOperation({CObjPointer<CProduct>(product)}, EOper_NewProducts, 0, false, nullptr);
    // The rectangle, from draw space into the product's own elevation outline.
    auto path = std::make_shared<CXBezierPath>();
    path->appendBezierPathWithRect(drawn);
    CXAffineTransformStruct toShape = product->getTransformMatrix(view);
    // The product's matrix is inverted because the outline goes the other way, from draw space
    // into the product. If it has no inverse, the outline is used with its draw-space coordinates
    // unchanged.
    if (!toShape.invert())
        toShape = CXAffineTransformStruct::IDENTITY;
    path->transformUsingAffineTransform(toShape);
    // Done between beginOperation and endOperation, so the new shape belongs to the operation; the
    // 3D form is brought up to date only afterwards.
    product->rebuildShapeFromLShape(path, ELEVATION_VIEW, true);
    operation->endOperation();
    product->update3DRepresentationIfInvalid();
    if (CSelection* selection = view->selection())
        selection->selectProduct(CObjPointer<CProduct>(product));
    return true;
}

void CInputHandlerView2DPanelHostCreateRectProduct::endRectToolOperation() {
    bool made = false;
    const CXRect rect = calculateCurrentRect();
    // Checked again here because the last move may have left a rectangle that is too small. Any
    // state other than dragging, such as a refused start, makes nothing.
    if (m_state == ES_Dragging && !isZero(rect) && std::min(rect.size.width, rect.size.height) >= m_minimumSide &&
        m_panelHostView)
        made = createProduct(rect);
    if (m_started) {
        // Reset first, so a second call does not clear the display or the operation flag again.
        m_started = false;
        m_view->setContourProductBandRect(CXRect(), false);
        m_view->removeAllMeasurementsAndGuides();
        m_project->setOperationInProgress(false);
        if (UIController* controller = m_project->getUIController())
            controller->updateUserInterface(true, true);
    }
    // Only a successful createProduct has left a group open; closing one without it would upset
    // the pairing of begin and end. It has also checked that the commands object exists, hence no
    // null test here.
    if (made) {
        CCommands* commands = m_project->getCommands(true);
        commands->setActionName(actionNameForTool(m_tool));
        commands->endUndoGrouping(true);
    }
    // The base class ends its part in every case, whether a product was made, the drag was too
    // small or the start was refused.
    CInputHandlerView2DCreateRectToolBase::endRectToolOperation();
}

} // namespace zelkcore
