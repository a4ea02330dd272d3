// How a roof side shows and picks in the elevation view: the bound of the faces the view shows,
// whether it edits this side or looks at another host, and hits near the edited face's outline.
#include "Core/Rooms/CRoofSide.h"

#include "Core/Elevation/CBasePlaneIntersectionHelper.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include <cmath>
#include <vector>

namespace zelkcore {

namespace {

// Soffit and inner faces look down their frame's -z, every other face up its +z.
Ogre::Vector3 faceNormal(unsigned kind) {
    return kind == 3 || kind == 5 || kind == 10 || kind == 12 ? Ogre::Vector3::NEGATIVE_UNIT_Z : Ogre::Vector3::UNIT_Z;
}

// Even kinds are the outer surfaces and odd ones the inner; getFace and the edit side use 0 for
// outer and 1 for inner.
bool isOuter(unsigned kind) { return kind == 2 || kind == 4; }
bool isInner(unsigned kind) { return kind == 3 || kind == 5; }

} // namespace

// Works in two steps: gather the faces the view shows, then join their points in draw space. The
// rectangle is zero and the result false when the view is of another type, has no host or context,
// or shows no usable point.
bool CRoofSide::get2DBoundInEV(CXRect& rect, CView2DBaseResourcer* view) const {
    rect = CXRect::ZERO;
    const auto* elevation = dynamic_cast<const CView2DPanelHostResourcer*>(view);
    CProduct* host = elevation ? elevation->getCurrentPanelHost() : nullptr;
    const CViewContext* context = elevation ? elevation->getViewContext() : nullptr;
    if (!host || !context)
        return false;
    const int side = context->getCurrentSide();
    const CBasePlaneIntersectionHelper plane(host, elevation->getDrawSpaceMatrix(), side, 0.01f);
    if (!plane.isValid())
        return false;
    const int layer = elevation->getViewMode();
    std::vector<const CRoofFace*> counted;
    if (host == this) {
        const int segment = context->getCurrentRoofSideIndex();
        // The edited segment's face and its counterpart across the slab are looked up first,
        // because they count whichever way they look; 1 - side turns 0 into 1 and 1 into 0.
        const CRoofFace* current = segment >= 0 ? getFace(side, unsigned(segment)) : nullptr;
        const CRoofFace* other = segment >= 0 ? getFace(1 - side, unsigned(segment)) : nullptr;
        for (const CRoofFace& face : m_faces) {
            // Matched by address, ahead of the layer and direction tests that could drop them.
            if (&face == current || &face == other) {
                counted.push_back(&face);
                continue;
            }
            // Layer 0 hides the inner faces and layer 1 the outer ones, another layer neither.
            // Kind 1 is left out in each case.
            if (face.kind == 1 || (layer == 0 && isInner(face.kind)) || (layer == 1 && isOuter(face.kind)))
                continue;
            if (plane.doesProductFaceHasVisibleOrientation(this, face.transform, faceNormal(face.kind)))
                counted.push_back(&face);
        }
    } else if (layer == 1) {
        // Seen from inside another host: only a side standing in that host's plane, by its cut
        // and edge faces that look the plane's way.
        if (!plane.doesProductIntersectWithPlane(this) ||
            !plane.doesProductHasPlaneOrientation(this, Ogre::Vector3::NEGATIVE_UNIT_Y))
            return false;
        for (const CRoofFace& face : m_faces)
            if (face.kind != 1 && !isOuter(face.kind) && face.kind != 14 &&
                plane.doesProductFaceHasPlaneDirection(this, face.transform, faceNormal(face.kind)))
                counted.push_back(&face);
    } else {
        // Seen from another host on a layer other than 1, the side shows its outer and edge faces
        // as far as they look towards the view; footprints of kind 14 stay out.
        for (const CRoofFace& face : m_faces)
            if (face.kind != 1 && !isInner(face.kind) && face.kind != 14 &&
                plane.doesProductFaceHasVisibleOrientation(this, face.transform, faceNormal(face.kind)))
                counted.push_back(&face);
    }
    // Taken once, as it is the same for the whole side; each face then adds its own transform.
    const Ogre::Matrix4 toDrawSpace = elevation->productToDrawSpace(this);
    bool any = false;
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    std::vector<CXPoint> points;
    for (const CRoofFace* face : counted) {
        const Ogre::Matrix4 m = toDrawSpace * face->transform;
        for (int i = 0; i < face->contour.getContourCount(); ++i) {
            // Contours of a type other than 0 and those with fewer than three points do not widen
            // the bound.
            if (face->contour.getContourTypeAndPoints(i, points) != 0 || points.size() < 3)
                continue;
            for (const CXPoint& p : points) {
                const Ogre::Vector3 v = m * Ogre::Vector3(p.x, p.y, 0.0f);
                // One infinite coordinate would stretch the whole bound, so such a point is passed
                // over and the rest still count.
                if (!std::isfinite(v.x) || !std::isfinite(v.y))
                    continue;
                // The first good point sets all four limits. Starting from zero instead would pull
                // the origin in: a face from x 5 to 8 would get a bound from 0 to 8.
                if (!any) {
                    minX = maxX = v.x;
                    minY = maxY = v.y;
                    any = true;
                }
                minX = std::min(minX, v.x);
                maxX = std::max(maxX, v.x);
                minY = std::min(minY, v.y);
                maxY = std::max(maxY, v.y);
            }
        }
    }
    if (any)
        rect = CXRect(minX, minY, maxX - minX, maxY - minY);
    return any;
}

bool CRoofSide::pickXYProductInElevationView(const CXPoint& point, CObjPointer<CProduct>& result,
                                             CView2DBaseResourcer* view, float tolerance) {
    const auto* elevation = dynamic_cast<const CView2DPanelHostResourcer*>(view);
    // The side can be picked here only while the view edits it, not when it is seen from another
    // host.
    if (!elevation || elevation->getCurrentPanelHost() != this || !std::isfinite(point.x) || !std::isfinite(point.y))
        return false;
    // The cached bound, or the bound itself while the view keeps none.
    CXRect bound = get2DViewBoundFast(view);
    if (bound.isEmpty() && !get2DBoundInEV(bound, view))
        return false;
    // Turns away distant points before the outline is built, which needs a new path on each call.
    if (point.x < bound.origin.x - tolerance || point.x > bound.getMaxX() + tolerance ||
        point.y < bound.origin.y - tolerance || point.y > bound.getMaxY() + tolerance)
        return false;
    const std::shared_ptr<CXBezierPath> outline = getRealPanelHostContour(elevation);
    // A point well inside the face is no hit; it has to lie within the tolerance of the outline.
    if (!outline || !outline->isPointNearStroke(point, tolerance, view->getLineWidth()))
        return false;
    result = CObjPointer<CProduct>(this);
    return true;
}

} // namespace zelkcore
