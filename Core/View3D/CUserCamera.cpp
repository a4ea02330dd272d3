/*
 * Draws and edits a camera as a symbol on 2D views. One length, m_baseLeverLength, sizes
 * everything: getLocal2DBound derives the symbol's square from it, getItemTransform stretches the
 * shared symbol onto that square, and the lever handle sits on its right edge. The view context
 * sets this length through updateBaseLeverLength, on insertion or by setupViewContextEvent.
 * Dragging a handle changes the placement, which turns local coordinates into global ones for
 * drawing and picking alike.
 */
#include "Core/View3D/CUserCamera.h"

#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Graphics/CXNamedBezierPathes.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Commands/Events/CViewResourcer.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// The symbol is read from the resources once per run and then shared by name.
std::shared_ptr<CXBezierPath> sharedSymbol() {
    if (std::shared_ptr<CXBezierPath> found = CXNamedBezierPathes::find(CUserCamera::kSymbolName))
        return found;
    // A missing, unreadable or empty symbol yields null and registers nothing, so the next camera
    // constructed tries again. A camera with a null symbol draws no symbol but can still be
    // selected.
    const std::string path = CResourceLocator::getImagePath(CUserCamera::kSymbolName, true);
    if (path.empty())
        return nullptr;
    std::shared_ptr<CXBezierPath> symbol = CXBezierPath::createWithContentsOfFile(path, true);
    if (!symbol || symbol->isEmpty())
        return nullptr;
    CXNamedBezierPathes::registerWithName(symbol, CUserCamera::kSymbolName);
    // The registered instance is preferred over the one just loaded, so cameras share whatever the
    // registry holds under the name.
    if (std::shared_ptr<CXBezierPath> registered = CXNamedBezierPathes::find(CUserCamera::kSymbolName))
        return registered;
    return symbol;
}

// Keeps NaN and infinite points out of the placement and the hit test.
bool finite(const CXPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool inside(const CXRect& rect, const CXPoint& point) {
    return point.x >= rect.origin.x && point.x <= rect.getMaxX() && point.y >= rect.origin.y &&
           point.y <= rect.getMaxY();
}

} // namespace

// Serves both as the resource file name and as the key in the path registry.
const char* const CUserCamera::kSymbolName = "Camera.svg";

CUserCamera::CUserCamera(CSpatialStructure* parent, bool newGuid)
    : CCamera(parent, ECDT_None, newGuid), m_symbol(sharedSymbol()) {}

CUserCamera::~CUserCamera() = default;

bool CUserCamera::isKindOf(EClassIdentification classId) const {
    return classId == ECI_UserCamera || CCamera::isKindOf(classId);
}

EClassIdentification CUserCamera::getClassId() const { return ECI_UserCamera; }

void CUserCamera::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

void CUserCamera::afterInsertEvent(CViewResourcer* view) {
    CCamera::afterInsertEvent(view);
    const auto* view2D = dynamic_cast<const CView2DBaseResourcer*>(view);
    // A view that is not 2D passes null, which leaves the lever length as it was.
    setupViewContextEvent(view2D ? view2D->getViewContext() : nullptr);
}

void CUserCamera::setupViewContextEvent(CViewContext* context) { updateBaseLeverLength(context); }

void CUserCamera::updateBaseLeverLength(const CViewContext* context) {
    if (!context || (context->getViewKind() != PLAN_VIEW && context->getViewKind() != ELEVATION_VIEW))
        return;
    const float scale = context->getTargetScale() > 0.0f ? context->getTargetScale() : 0.01f;
    const float zoom = context->getZoom() > 0.0f ? context->getZoom() : 1.0f;
    // At scale 0.01 and zoom 1 the length is 2; scale 0.02 halves it to 1. Zooming in to 4
    // shortens it to 0.5, while zooming out to 0.5 leaves it at 2 because the factor is capped at
    // 1.
    const float length = 2.0f * (0.01f / scale) * std::min(1.0f, 1.0f / zoom);
    // An unchanged length returns early, so the cached bounds are invalidated only when the size
    // really differs.
    if (length == m_baseLeverLength || !std::isfinite(length))
        return;
    m_baseLeverLength = length;
    invalidate2DBoundBox();
}

CXRect CUserCamera::getLocal2DBound(IfcGeometricProjectionEnum) const {
    // The projection is ignored. With a length of 2 the square runs from -0.64 to 0.96 in x and
    // from -0.8 to 0.8 in y, so the camera's location lies inside it, left of the middle.
    const float l = m_baseLeverLength;
    return CXRect(-0.32f * l, -0.4f * l, 0.8f * l, 0.8f * l);
}

CXPoint CUserCamera::getXYHandleLocation(int handle) const {
    // 0.48 is -0.32 + 0.8, the middle of the right edge of getLocal2DBound; the factors must
    // change together.
    const CXPoint local = handle == 0 ? CXPoint(0.0f, 0.0f) : CXPoint(0.48f * m_baseLeverLength, 0.0f);
    return getPlacement().LPtoGP(local);
}

int CUserCamera::moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer*) {
    // Only the location (0) and the lever's end (1) are handles.
    if (!finite(point) || (handle != 0 && handle != 1))
        return -1;
    const int moved = handle;
    // Both ends are read before one is replaced, so dragging the location keeps the lever's end as
    // the target and turns the camera towards it. Dragging the lever changes only the heading,
    // since its length comes from the view.
    CXPoint location = getXYHandleLocation(0), lever = getXYHandleLocation(1);
    (moved == 0 ? location : lever) = point;
    const float dx = lever.x - location.x, dy = lever.y - location.y;
    // The tilt, the turn about the camera's own y axis, as the plan's angle split takes it.
    const Ogre::Radian tilt = getDirection().getYaw(false);
    CPlacement placement = getPlacement();
    // When both ends coincide there is no heading to compute, and the old direction stays.
    // Otherwise a location at (0, 0) with the lever at (0, 3) gives a heading of 90 degrees.
    if (dx != 0.0f || dy != 0.0f) {
        const Ogre::Radian heading(std::atan2(dy, dx));
        Ogre::Quaternion direction = Ogre::Quaternion(heading, Ogre::Vector3::UNIT_Z) *
                                     Ogre::Quaternion(tilt, Ogre::Vector3::UNIT_Y);
        direction.normalise();
        placement.m_direction = direction;
    }
    // Only x and y are written, so the camera keeps its height.
    placement.m_location.x = location.x;
    placement.m_location.y = location.y;
    setPlacementData(placement);
    return moved;
}

void CUserCamera::pickXYHandle(PickingParameterStruct& params) {
    params.handle = H_None;
    if (isLocked() || !isVisible() || !finite(params.point))
        return;
    const float r = params.radius;
    // The bounds grow by the radius because the lever's end lies on their edge, and half of its
    // pick circle would otherwise be rejected.
    if (!inside(get2DBound().insetRect(-r, -r), params.point))
        return;
    // The distance is measured in local coordinates, and only the lever's end is reported here,
    // not the location handle.
    const CXPoint local = getPlacement().GPtoLP(params.point);
    const float dx = local.x - 0.48f * m_baseLeverLength, dy = local.y;
    if (dx * dx + dy * dy <= r * r)
        params.handle = 1;
}

CXAffineTransformStruct CUserCamera::getItemTransform() const {
    if (!m_symbol)
        return CXAffineTransformStruct::IDENTITY;
    const CXRect from = m_symbol->getBounds();
    const CXRect to = getLocal2DBound(PLAN_VIEW);
    // A symbol without width or height keeps a scale of 1, avoiding a division by zero. For bounds
    // of 100 by 100 at the origin and a lever length of 2, the scale is 0.016 and the shift
    // (-0.64, -0.8), so (100, 50) lands on the lever's end at (0.96, 0).
    const float sx = from.size.width != 0.0f ? to.size.width / from.size.width : 1.0f;
    const float sy = from.size.height != 0.0f ? to.size.height / from.size.height : 1.0f;
    return CXAffineTransformStruct(sx, 0.0f, 0.0f, sy, to.origin.x - sx * from.origin.x,
                                   to.origin.y - sy * from.origin.y);
}

void CUserCamera::draw(CX2DContext* context, CView2DBaseResourcer* view) {
    if (!context || !view || !m_symbol || !view->shouldDrawFilter(*this) || !view->isBoundsInUpdateRect(this, false))
        return;
    context->saveGraphicsStateAndClip();
    // Symbol points pass through the item transform first and the placement second, so the
    // placement has to be concatenated before it.
    context->concatTransform(getPlacement().getAffineTransform());
    context->concatTransform(getItemTransform());
    context->drawShapePt(*m_symbol, getEffective2DColor(CXColor::blackColor()),
                         view->getCompassLineWidthPt(context->getDPI()));
    context->restoreGraphicsState();
}

void CUserCamera::drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) {
    if (!context || !view || !isVisible())
        return;
    context->saveGraphicsStateAndClip();
    context->concatTransform(getPlacement().getAffineTransform());
    drawRectSelection(context, view, getLocal2DBound(PLAN_VIEW), CXAffineTransformStruct::IDENTITY,
                      view->getFurnitureLineWidthPt(context->getDPI()), 0, nullptr, 0);
    // The handles come after the restore because getXYHandleLocation already returns global
    // points; under the placement transform they would be moved twice.
    context->restoreGraphicsState();
    if (!handles || view->areHandlesHidden() || getCurrentOper() == EOper_Move3D)
        return;
    const auto type = isLocked() ? CView2DBaseResourcer::EHDT_Locked : CView2DBaseResourcer::EHDT_Normal;
    view->drawHandle(context, getXYHandleLocation(0), CView2DBaseResourcer::ptrRoundHandleShape, false, type, nullptr);
    view->drawHandle(context, getXYHandleLocation(1), CView2DBaseResourcer::ptrSmallRoundHandleShape, false, type,
                     nullptr);
}

} // namespace zelkcore
