/*
 * Creates a text on the shown host's plane, in the site's space. beginCreateTextAnnotation finds
 * the plane, creates and turns the text and opens an undo group; movingActivePoint drags one of
 * its handles; endCreateTextAnnotation settles the size, closes the group and starts editing a
 * text that was kept. hostPlaneInSite and drawToSite carry the geometry from the host and from
 * draw space into the site, and the dimension tool uses drawToSite too. m_grouping marks the time
 * between begin and end in which the undo group is open.
 */
#include "Core/Elevation/CInputHandlerPanelHostCreateTextAnnotation.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Elevation/CBasePlaneIntersectionHelper.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include <OgreMatrix3.h>

#include <cmath>

namespace zelkcore {

namespace {

// The named cursor "cursor_create_text".
constexpr ECursorType kCreateTextCursor = ECursorType(30);

} // namespace

CInputHandlerPanelHostCreateTextAnnotation::CInputHandlerPanelHostCreateTextAnnotation(CView2DPanelHostResourcer* view)
    : CInputHandlerView2DCreateTextAnnotationBase(view), m_panelHostView(view) {}

// discardEditing has to come first, because endCreateTextAnnotation then asks whether the text is
// valid and closes the group by that answer.
CInputHandlerPanelHostCreateTextAnnotation::~CInputHandlerPanelHostCreateTextAnnotation() {
    if (m_grouping) {
        discardEditing();
        endCreateTextAnnotation();
    }
}

ECursorType CInputHandlerPanelHostCreateTextAnnotation::getCursor(const CXPoint*) const { return kCreateTextCursor; }

const std::string& CInputHandlerPanelHostCreateTextAnnotation::getHelpString() const {
    static const std::string help = CXLocalizedString("tool_textAnnotation_helpstr", "tool_textAnnotation_helpstr");
    return help;
}

const std::string& CInputHandlerPanelHostCreateTextAnnotation::getHelpInstructorStringID() const {
    static const std::string id = "tool_textAnnotation";
    return id;
}

// The helper gives the plane in the host's own space, and the host-to-site transform carries it
// over. The output is written before the last check, so it may be used only when the result is
// true.
bool CInputHandlerPanelHostCreateTextAnnotation::hostPlaneInSite(const CView2DPanelHostResourcer* view,
                                                                 Ogre::Plane& plane) {
    CProduct* host = view ? view->getInspectedPanelHost() : nullptr;
    const CProject* project = view ? view->getProject() : nullptr;
    CSite* site = project ? project->getSite() : nullptr;
    if (!host || !site)
        return false;
    const CBasePlaneIntersectionHelper helper(host, view->getDrawSpaceMatrix(), view->getCurrentSide(), 0.0f);
    if (!helper.isValid())
        return false;
    plane = CProduct::get3DTransform(host, site) * helper.getPlane();
    // A collapsed or broken transform can leave a normal without length or values that are not
    // finite; such a plane is refused here, before a text is built on it.
    return std::isfinite(plane.d) && std::isfinite(plane.normal.x) && !plane.normal.isZeroLength();
}

// The point is taken at depth 0 in draw space and sent through the inverse of the site-to-draw
// matrix. The view must not be null: unlike hostPlaneInSite, this method does not test it.
Ogre::Vector3 CInputHandlerPanelHostCreateTextAnnotation::drawToSite(const CView2DPanelHostResourcer* view,
                                                                     const CXPoint& point) {
    const CProject* project = view->getProject();
    const Ogre::Matrix4 siteToDraw = view->productToDrawSpace(project ? project->getSite() : nullptr);
    return siteToDraw.inverse() * Ogre::Vector3(point.x, point.y, 0.0f);
}

bool CInputHandlerPanelHostCreateTextAnnotation::beginCreateTextAnnotation(const CPointerEventArgs& args) {
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    CSite* site = m_project ? m_project->getSite() : nullptr;
    // A missing service or a read-only document ends the tool in ES_Finished, while a missing
    // plane or text below leaves it in ES_Idle. All these exits come before the undo group is
    // opened.
    if (!controller || controller->isReadOnly() || !commands || !site || !m_panelHostView) {
        m_state = ES_Finished;
        return false;
    }
    Ogre::Plane plane;
    if (!hostPlaneInSite(m_panelHostView, plane)) {
        m_state = ES_Idle;
        return false;
    }
    if (m_view->isSnapEnabled())
        m_view->removeAllGuides();
    const CXPoint drawn = m_panelHostView->transformPoint(m_pressPoint);
    const Ogre::Vector3 position = drawToSite(m_panelHostView, drawn);
    const CViewContext* context = m_view->getViewContext();
    m_text = CText::createEmptyText(site, position, plane, context ? context->getTargetScale() : 0.01f);
    if (!m_text) {
        m_state = ES_Idle;
        return false;
    }
    // The text faces the viewer: draw-space axes (x and z turned round on side 0) in the site.
    const Ogre::Matrix4 siteToDraw = m_panelHostView->productToDrawSpace(site);
    // Only the linear part is taken, because axes are directions and must not pick up the matrix's
    // translation.
    const Ogre::Matrix3 toSite = siteToDraw.inverse().linear();
    // On side 0 both x and z are negated, which is a half turn about y: the determinant is
    // (-1)(1)(-1) = 1. Negating only one of them would mirror the axes, and a quaternion cannot
    // hold a mirroring.
    const float flip = m_panelHostView->getCurrentSide() == 0 ? -1.0f : 1.0f;
    Ogre::Vector3 x = toSite * Ogre::Vector3(flip, 0, 0), y = toSite * Ogre::Vector3::UNIT_Y,
                  z = toSite * Ogre::Vector3(0, 0, flip);
    // The matrix may carry a scale, and a quaternion built from axes needs them at unit length.
    x.normalise(), y.normalise(), z.normalise();
    m_text->orientTo(Ogre::Quaternion(x, y, z));
    // Bound after it is turned: the binding keeps the plane in the text's own space.
    m_text->updateViewBindingPlane(m_view);
    // The group is opened after the last early return and before the text enters the site, so the
    // insertion is inside the step and no failed start leaves a group behind.
    commands->beginUndoGrouping();
    m_grouping = true;
    if (CSelection* selection = m_view->selection())
        selection->deselectAll();
    m_project->setOperationInProgress(true);
    commands->addProductToSpatialStructure(m_text.get(), site, false);
    commands->setActionName("Insert Text Annotation");
    m_text->beginOper(EOper_NewProducts, nullptr);
    return CInputHandlerView2DCreateTextAnnotationBase::beginCreateTextAnnotation(args);
}

// Returns the handle to go on dragging. A negative answer from the text means no new handle, so
// m_movedHandle stays in use.
int CInputHandlerPanelHostCreateTextAnnotation::movingActivePoint(const CPointerEventArgs& args) {
    if (!m_text || !m_panelHostView)
        return m_movedHandle;
    const CXPoint drawn = m_panelHostView->transformPoint(args.position);
    const int handle = m_text->moveXYControlToInElevationView(m_movedHandle, drawn, m_view);
    if (m_view->isSnapEnabled())
        m_view->invalidateGuides();
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
    return handle >= 0 ? handle : m_movedHandle;
}

void CInputHandlerPanelHostCreateTextAnnotation::endCreateTextAnnotation() {
    if ((m_state == ES_Placed || m_state == ES_Dragging) && m_text) {
        // A text that was placed without a drag has no drawn box and gets a default one in
        // proportion to the line width: at a width of 0.5 it is 75 by 50. A dragged text keeps its
        // box.
        if (m_state == ES_Placed) {
            const float line = m_view->getLineWidth();
            m_text->setRealSize(CXSize(150.0f * line, 100.0f * line));
        }
        if (CSelection* selection = m_view->selection())
            selection->selectProduct(m_text);
        m_text->endOper(m_view->operationData());
        if (m_view->isSnapEnabled())
            m_view->removeAllGuides();
        m_project->setOperationInProgress(false);
    }
    if (m_grouping) {
        m_grouping = false;
        const bool valid = isCreatedTextAnnotationValid();
        // Repeated here because the block above is skipped when the tool ends in another state or
        // without a text, and the flag must be released then as well.
        m_project->setOperationInProgress(false);
        CCommands* commands = m_project->getCommands(true);
        commands->setActionName("Insert Text Annotation");
        commands->endUndoGrouping(valid);
        // Editing starts once the group is closed, so what it does falls outside the insertion's
        // group.
        if (valid && m_text)
            m_view->startEditText(m_text);
        if (UIController* controller = m_project->getUIController())
            controller->updateUserInterface(true, false);
    }
    CInputHandlerView2DCreateTextAnnotationBase::endCreateTextAnnotation();
}

} // namespace zelkcore
