#include "Core/Model/Annotations/CImage.h"

#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <cmath>

namespace zelkcore {

namespace {

// Half of one 8-bit step: a colour below it would not show.
constexpr float kVisibleAlpha = 0.0019607844f;
constexpr int kCreateOper = 1;

float scaleOrOne(float scale) { return std::fabs(scale) > 0.0f && std::isfinite(scale) ? std::fabs(scale) : 1.0f; }

bool insideGrown(const CXRect& rect, float tolerance, const CXPoint& point) {
    return point.x >= rect.origin.x - tolerance && point.x <= rect.getMaxX() + tolerance &&
           point.y >= rect.origin.y - tolerance && point.y <= rect.getMaxY() + tolerance;
}

} // namespace

void CImage::draw(CX2DContext* context, CView2DBaseResourcer* view) {
    if (!context || !view || view->getViewKind() != PLAN_VIEW || !view->shouldDrawFilter(*this) ||
        !view->isBoundsInUpdateRect(this, false))
        return;
    const CRepresentation* representation = getRepresentations().getFirstRepresentation(PLAN_VIEW);
    const CDrawingInfo* info = representation ? representation->getDrawingInfo(0) : nullptr;
    const bool strokes = info && (info->m_flags & CDrawingInfo::kStroke) && info->m_strokeColor.getAlpha() > kVisibleAlpha;
    const float lineWidth = view->getFurnitureLineWidthPt(context->getDPI());
    if (strokes || getCurrentOper() == kCreateOper) {
        context->saveGraphicsStateAndClip();
        context->concatTransform(getPlacement().getAffineTransform());
        // A frame on the pixel grid stays one pixel wide.
        const CXRect frame = CView2DBaseResourcer::snapToPixelBound(context, getLocal2DBound(PLAN_VIEW));
        context->drawRectPt(frame, getEffective2DColor(info ? info->m_strokeColor : CXColor::clearColor()), lineWidth);
        context->restoreGraphicsState();
    }
    drawImpl(context, view, lineWidth);
}

void CImage::drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) {
    if (!context || !view || view->getViewKind() != PLAN_VIEW)
        return;
    drawPlanBoundSelection(context, view, handles, (getSizeLock() & (EAC_Width | EAC_Depth)) != 0);
}

void CImage::pickXYHandle(PickingParameterStruct& params) {
    params.handle = H_None;
    if (isLocked() || !isVisible())
        return;
    params.handle = getRotateHandleNumber(params.point, params.rotatingDotLineLength, params.radius);
    if (params.handle != H_None)
        return;
    const uint64_t resizable = OF_WidthMayChange | OF_DepthMayChange;
    if ((getOptionFlags() & resizable) != resizable || !insideGrown(getCached2DBound(), params.radius, params.point))
        return;
    params.handle = getHandleNumberForRectRepresentationProduct(params.point, getLocal2DBound(PLAN_VIEW),
                                                                getPlacement().getAffineTransform(), params.radius,
                                                                params.handleOffset,
                                                                params.pickingMode & PM_HandleVisibility);
}

CXPoint CImage::getXYHandleLocation(int handle) const {
    return getHandlePointForRectRepresentationProduct(handle, getLocal2DBound(PLAN_VIEW),
                                                      getPlacement().getAffineTransform());
}

int CImage::calculateResizedRect(int handle, const CXRect& rect, const CXPoint& point, CXRect& out) {
    const float sx = scaleOrOne(getScale().x), sy = scaleOrOne(getScale().y);
    const ResizeLimits limits{getMinResizedRectSize() / sx, getMaxResizedRectSize() / sx,
                              getMinResizedRectSize() / sy, getMaxResizedRectSize() / sy};
    return calculateResizedRectImpl(handle, rect, point, out, &limits);
}

int CImage::moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer* view) {
    if (!view || view->getViewKind() != PLAN_VIEW || (getSizeLock() & (EAC_Width | EAC_Depth)) != 0)
        return H_None;
    const CXRect old = getLocal2DBound(PLAN_VIEW);
    // A picture without an image rectangle has nothing to resize.
    if (!(old.size.width > 0.0f) || !(old.size.height > 0.0f))
        return H_None;
    CXRect resized;
    const int answer = calculateResizedRect(handle, old, getPlacement().GPtoLP(point), resized);
    if (answer == H_None)
        return H_None;
    const CXPoint location = locationForResizedBound(old, resized);
    moveTo(Ogre::Vector3(location.x, location.y, getLocation().z), false);
    _setWidth(resized.size.width * getScale().x);
    _setDepth(resized.size.height * getScale().y);
    return answer;
}

} // namespace zelkcore
