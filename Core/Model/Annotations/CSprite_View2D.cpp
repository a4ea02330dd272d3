#include "Core/Model/Annotations/CSprite.h"

#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace zelkcore {

namespace {

// The outward directions of the eight rectangle handles, y up.
constexpr int kDirections[8][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}};

CXPoint handlePoint(int handle, const CXRect& r) {
    const float x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
    const float hx = kDirections[handle][0] < 0 ? x : kDirections[handle][0] > 0 ? x + w : x + w / 2.0f;
    const float hy = kDirections[handle][1] < 0 ? y : kDirections[handle][1] > 0 ? y + h : y + h / 2.0f;
    return CXPoint(hx, hy);
}

int nearest(const CXRect& rect, const CXPoint& point, std::initializer_list<int> candidates) {
    int best = -1;
    float bestDistance = 0.0f;
    for (int handle : candidates) {
        const CXPoint p = handlePoint(handle, rect);
        const float distance = (p.x - point.x) * (p.x - point.x) + (p.y - point.y) * (p.y - point.y);
        if (best < 0 || distance < bestDistance) {
            best = handle;
            bestDistance = distance;
        }
    }
    return best;
}

bool insideGrown(const CXRect& rect, float tolerance, const CXPoint& point) {
    return point.x >= rect.origin.x - tolerance && point.x <= rect.getMaxX() + tolerance &&
           point.y >= rect.origin.y - tolerance && point.y <= rect.getMaxY() + tolerance;
}

} // namespace

int CSprite::resizeKeepingAspect(int handle, const CXRect& rect, const CXPoint& point, CXRect& out,
                                 const ResizeLimits* limits) {
    const float w = rect.size.width, h = rect.size.height;
    if (handle < 0 || handle > 7 || !(w > 0.0f) || !(h > 0.0f))
        return H_None;
    const int sx = kDirections[handle][0], sy = kDirections[handle][1];
    const CXPoint anchor = handlePoint(handle, rect);
    const float dx = point.x - anchor.x, dy = point.y - anchor.y;
    float factor = 1.0f;
    if (sx != 0 && sy != 0) {
        // Only the drag along the diagonal through the corner counts.
        const float diagonal = std::hypot(w, h);
        factor = 1.0f + (dx * float(sx) * w + dy * float(sy) * h) / (diagonal * diagonal);
    } else if (sx != 0) {
        factor = 1.0f + float(sx) * dx / w;
    } else {
        factor = 1.0f + float(sy) * dy / h;
    }
    if (limits) {
        const float lowest = std::max(limits->minWidth / w, limits->minHeight / h);
        const float highest = std::min(limits->maxWidth / w, limits->maxHeight / h);
        factor = lowest <= highest ? std::clamp(factor, lowest, highest) : 1.0f;
    }
    const float newWidth = w * factor, newHeight = h * factor;
    // The side (or corner) opposite to the handle stays; a side handle's other size grows about
    // the middle of the dragged side.
    float x0, x1, y0, y1;
    if (sx != 0) {
        const float fixed = sx > 0 ? rect.origin.x : rect.getMaxX();
        x0 = fixed;
        x1 = fixed + float(sx) * newWidth;
    } else {
        const float middle = rect.origin.x + w / 2.0f;
        x0 = middle - std::fabs(newWidth) / 2.0f;
        x1 = middle + std::fabs(newWidth) / 2.0f;
    }
    if (sy != 0) {
        const float fixed = sy > 0 ? rect.origin.y : rect.getMaxY();
        y0 = fixed;
        y1 = fixed + float(sy) * newHeight;
    } else {
        const float middle = rect.origin.y + h / 2.0f;
        y0 = middle - std::fabs(newHeight) / 2.0f;
        y1 = middle + std::fabs(newHeight) / 2.0f;
    }
    out = CXRect(std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0));
    if (factor >= 0.0f)
        return handle;
    // Dragged over the opposite side: the pointer now holds the mirrored handle of the same kind.
    if (sx != 0 && sy != 0)
        return nearest(out, point, {0, 1, 2, 3});
    return sx != 0 ? nearest(out, point, {5, 7}) : nearest(out, point, {4, 6});
}

int CSprite::calculateResizedRect(int handle, const CXRect& rect, const CXPoint& point, CXRect& out) {
    const float scale = std::fabs(getScale().x) > 0.0f ? std::fabs(getScale().x) : 1.0f;
    const float lowest = getMinResizedRectSize() / scale, highest = getMaxResizedRectSize() / scale;
    const ResizeLimits limits{lowest, highest, lowest, highest};
    return resizeKeepingAspect(handle, rect, point, out, &limits);
}

int CSprite::moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer* view) {
    if (!view || view->getViewKind() != PLAN_VIEW || getSizeLock() != 0)
        return H_None;
    const CXRect old = getLocal2DBound(PLAN_VIEW);
    if (!(old.size.width > 0.0f) || !(old.size.height > 0.0f))
        return H_None;
    CXRect resized;
    const int answer = calculateResizedRect(handle, old, getPlacement().GPtoLP(point), resized);
    if (answer == H_None)
        return H_None;
    const CXPoint location = locationForResizedBound(old, resized);
    const float height = getHeight() * resized.size.width / old.size.width;
    moveTo(Ogre::Vector3(location.x, location.y, getLocation().z), false);
    _setWidth(resized.size.width * getScale().x);
    if (getOptionFlags() & OF_KeepProportions)
        _setHeight(height);
    return answer;
}

void CSprite::draw(CX2DContext* context, CView2DBaseResourcer* view) {
    if (context && view)
        drawImpl(context, view, view->getFurnitureLineWidthPt(context->getDPI()));
}

void CSprite::drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) {
    if (!context || !view || view->getViewKind() != PLAN_VIEW)
        return;
    drawPlanBoundSelection(context, view, handles, getSizeLock() != 0);
}

void CSprite::pickXYHandle(PickingParameterStruct& params) {
    params.handle = H_None;
    if (isLocked() || !isVisible())
        return;
    params.handle = getRotateHandleNumber(params.point, params.rotatingDotLineLength, params.radius);
    if (params.handle != H_None || getSizeLock() != 0 || !insideGrown(getCached2DBound(), params.radius, params.point))
        return;
    params.handle = getHandleNumberForRectRepresentationProduct(params.point, getLocal2DBound(PLAN_VIEW),
                                                                getPlacement().getAffineTransform(), params.radius,
                                                                params.handleOffset,
                                                                params.pickingMode & PM_HandleVisibility);
}

CXPoint CSprite::getXYHandleLocation(int handle) const {
    return getHandlePointForRectRepresentationProduct(handle, getLocal2DBound(PLAN_VIEW),
                                                      getPlacement().getAffineTransform());
}

} // namespace zelkcore
