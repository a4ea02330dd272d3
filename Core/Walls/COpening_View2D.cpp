/*
 * Draws an opening and lets it be edited in the 2D views: picking and dragging its two plan ends,
 * showing its selection and mirroring it in an elevation. Picking yields the handle number that
 * the drag then takes, and both work from the bounds of the plan outline along local y = 0. A drag
 * turns the placement but stretches the elevation outline, after which the plan shape is updated.
 * Drawing splits by view kind, and selection drawing splits again by selection kind. Points
 * arriving from the views are in the parent's plan and pass through the placement to become local.
 */
#include "Core/Walls/COpening.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Model/Products/EAxesCombination.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include <OgreMatrix4.h>

#include <cmath>
#include <vector>

namespace zelkcore {

namespace {

// Below this an outline has no width to scale from: the move keeps the scale.
constexpr float kMinScalableWidth = 1e-6f;

bool insideGrown(const CXRect& rect, float grow, const CXPoint& point) {
    return point.x >= rect.origin.x - grow && point.x <= rect.getMaxX() + grow && point.y >= rect.origin.y - grow &&
           point.y <= rect.getMaxY() + grow;
}

// std::fmod keeps the sign of its argument, so a negative remainder needs one more full turn:
// -pi/2 becomes 3pi/2, while 5pi/2 becomes pi/2.
float wrapAngle(float angle) {
    const float full = 2.0f * float(M_PI);
    angle = std::fmod(angle, full);
    return angle < 0.0f ? angle + full : angle;
}

} // namespace

// ---- Plan handles ------------------------------------------------------------------------------

CXPoint COpening::getXYHandleLocation(int handle) const {
    // The zero point returned for a missing plan shape or another handle number looks the same as
    // a real handle at the origin, so callers have to pass 0 or 1.
    const std::shared_ptr<CXBezierPath> plan = getShape(PLAN_VIEW);
    if (!plan || (handle != 0 && handle != 1))
        return CXPoint::ZERO;
    const CXRect b = plan->getBounds();
    return getPlacement().LPtoGP(CXPoint(b.origin.x + (handle == 1 ? b.size.width : 0.0f), 0.0f));
}

void COpening::pickXYHandle(PickingParameterStruct& params) {
    params.handle = H_None;
    if (isLocked() || !isVisible() || !isUpright())
        return;
    // The rotation handle is tried first and wins where it overlaps an end. It also comes before
    // the size lock test, so an opening of fixed size can still be turned.
    params.handle = getRotateHandleNumber(params.point, params.rotatingDotLineLength, params.radius);
    if (params.handle != H_None)
        return;
    const unsigned sizeLock = getSizeLock();
    // Dragging an end changes the width, and with kept proportions the height as well, so a lock
    // on the height blocks the ends only in that case.
    if ((sizeLock & EAC_Width) || ((getOptionFlags() & OF_KeepProportions) && (sizeLock & EAC_Height)))
        return;
    const std::shared_ptr<CXBezierPath> plan = getShape(PLAN_VIEW);
    // A cheap rejection in the parent's plan; the bound is grown by the pick radius because an end
    // can be hit from just outside the footprint.
    if (!plan || !insideGrown(get2DBound(), params.radius, params.point))
        return;
    const CXRect b = plan->getBounds();
    const CXPoint local = getPlacement().GPtoLP(params.point);
    const CXPoint ends[2] = {CXPoint(b.origin.x, 0.0f), CXPoint(b.origin.x + b.size.width, 0.0f)};
    // End 0 is tested first, so it wins when the opening is so narrow that both ends lie within
    // the radius.
    for (int i = 0; i < 2; ++i)
        if (std::hypot(local.x - ends[i].x, local.y - ends[i].y) <= params.radius) {
            params.handle = i;
            return;
        }
}

int COpening::moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer*) {
    // A negative handle names no end of the opening.
    if (handle < 0)
        return H_None;
    const int end = handle % 2;
    const std::shared_ptr<CXBezierPath> plan = getShape(PLAN_VIEW);
    if (!plan)
        return end;
    // The glued products and their positions are collected before the placement changes, as they
    // are put back against the new one at the end, together with the change of roll.
    std::vector<CObjPointer<CProduct>> glued(getGluedProducts().begin(), getGluedProducts().end());
    std::vector<Ogre::Vector3> gluedPositions;
    getGluedElemLPos(glued, gluedPositions);
    const float oldRoll = getRoll();

    const float oldWidth = plan->getBounds().size.width;
    // The end that is not dragged stays where it is in the parent's plan. With end 0 at (0, 0), an
    // old width of 2 and end 1 dragged to (0, 3), the new width is 3, the angle pi/2 and the
    // factor 1.5.
    CXPoint ends[2] = {getPlacement().LPtoGP(CXPoint(0.0f, 0.0f)), getPlacement().LPtoGP(CXPoint(oldWidth, 0.0f))};
    ends[end] = point;
    const float dx = ends[1].x - ends[0].x, dy = ends[1].y - ends[0].y;
    const float newWidth = std::hypot(dx, dy);
    // Two ends on one point give no direction: the opening keeps the one it had.
    const float angle = newWidth >= kMinScalableWidth ? wrapAngle(std::atan2(dy, dx)) : wrapAngle(getRoll());
    // The factor stays 1 if either width is near zero, which avoids dividing by nothing and keeps
    // the outline from collapsing to a width it could not be stretched back from.
    const float factor = oldWidth >= kMinScalableWidth && newWidth >= kMinScalableWidth ? newWidth / oldWidth : 1.0f;

    Ogre::Vector3 scale = getScale();
    scale.x = factor;
    if (getOptionFlags() & OF_KeepProportions)
        scale.z = factor;
    // The stretch goes into the outline itself, about the local origin, and the scale returns to
    // 1. Leaving the factor in the placement too would apply it twice. Without an elevation
    // outline the placement carries it.
    if (const std::shared_ptr<CXBezierPath> elevation = getShape(ELEVATION_VIEW)) {
        elevation->transformUsingAffineTransform(CXAffineTransformStruct(scale.x, 0.0f, 0.0f, scale.z, 0.0f, 0.0f));
        scale.x = 1.0f;
        scale.z = 1.0f;
    }
    // End 0 becomes the placement's origin whichever end was dragged; the height above the plan is
    // kept.
    setPlacementData(CPlacement(Ogre::Vector3(ends[0].x, ends[0].y, getLocation().z),
                                Ogre::Quaternion(Ogre::Radian(angle), Ogre::Vector3::UNIT_Z), scale));
    onPlacementChanged();
    updateRepresentation(PLAN_VIEW);
    setGluedElemLPosRoll(glued, gluedPositions, getRoll() - oldRoll);
    return end;
}

// ---- Drawing -----------------------------------------------------------------------------------

void COpening::draw(CX2DContext* context, CView2DBaseResourcer* view) {
    if (!context || !view || !view->shouldDrawFilter(*this))
        return;
    const IfcGeometricProjectionEnum kind = view->getViewKind();
    // The elevation view skips the footprint and goes straight to the fillings; a view that is
    // neither plan nor elevation stops after the base class has drawn.
    if (kind != ELEVATION_VIEW) {
        CBuildingElement::draw(context, view);
        if (kind != PLAN_VIEW || !isUpright())
            return;
    }
    for (const auto& filling : Fillings(getFillings()))
        if (filling && filling->isVisible())
            filling->draw(context, view);
}

void COpening::drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool showHandles) {
    if (!context || !view)
        return;
    // Handles appear only while the selection tool is idle; during an operation the outline is
    // still drawn, without usable handles.
    const bool active = showHandles && isVisible() && view->getCurrent2DTool() == E2DT_Selection &&
                        getCurrentOper() == EOper_None;
    const bool sizeLocked = (getSizeLock() & (EAC_Width | EAC_Height)) != 0;
    const CProject* project = getProject();
    const CSelection* selection = project ? project->getSelection() : nullptr;
    const float lineWidth = view->getBuildingElementsLineWidthPt();
    using HandleType = CView2DBaseResourcer::EHandleDrawingTypes;

    if (view->getViewKind() == ELEVATION_VIEW) {
        const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
        const int selectionKind = selection ? selection->getSelectionKind() : CSelection::ESK_Ordinary;
        if (!shape || (selectionKind != CSelection::ESK_Ordinary && selectionKind != CSelection::ESK_ContourProduct))
            return;
        // The cast is unchecked, so a view that reports ELEVATION_VIEW has to be a
        // CView2DPanelHostResourcer.
        const CXAffineTransformStruct toView = getTransformMatrix(static_cast<const CView2DPanelHostResourcer*>(view));
        if (selectionKind == CSelection::ESK_ContourProduct) {
            context->saveGraphicsStateAndClip();
            context->concatTransform(toView);
            shape->ensureNativeGeometryValid();
            context->drawShapePt(*shape, CXColor::selectionShapeColor(), lineWidth);
            const HandleType type = !active ? CView2DBaseResourcer::EHDT_Hidden
                                    : isLocked() || isGeometryLocked() ? CView2DBaseResourcer::EHDT_Locked
                                                                       : CView2DBaseResourcer::EHDT_Normal;
            for (int i = 0; i < shape->getElementCount(); ++i) {
                const float* floats = nullptr;
                // The last two floats of an element are taken as its point: one with six floats
                // gets its dot at floats[4] and floats[5], and one with none gets no dot.
                const int count = CXBezierPath::floatsPerElement(shape->elementAtIndex(i, &floats));
                if (floats && count >= 2)
                    view->drawHandle(context, CXPoint(floats[count - 2], floats[count - 1]),
                                     CView2DBaseResourcer::ptrSmallDiamondShape, false, type, nullptr);
            }
            context->restoreGraphicsState();
            return;
        }
        const CXRect b = shape->getBounds();
        if (b.size.width > 0.0f && b.size.height > 0.0f) {
            const int style = !active ? 0 : isLocked() || sizeLocked ? 2 : 1;
            // The transform is handed over instead of being concatenated to the context, so this
            // branch has no graphics state to restore.
            drawRectSelection(context, view, b, toView, lineWidth, style, nullptr, 0);
        }
        return;
    }

    const std::shared_ptr<CXBezierPath> plan = getShape(PLAN_VIEW);
    if (!plan)
        return;
    const CXRect b = plan->getBounds();
    context->saveGraphicsStateAndClip();
    context->concatTransform(getPlacement().getAffineTransform());
    // The context strokes the path's built form, which edits of the outline drop.
    plan->ensureNativeGeometryValid();
    context->drawShapePt(*plan, CXColor::selectionShapeColor(), lineWidth);
    if (isUpright() && selection) {
        // Side 0 is the +y face and side 1 the -y face: at a thickness of 0.3 centred on the axis,
        // the thicker line runs at y = 0.15 or y = -0.15. Another value marks no face.
        const int side = selection->getSelProductSide(this);
        if (side == 0 || side == 1) {
            const float y = side == 1 ? b.origin.y : b.origin.y + b.size.height;
            context->drawLinePt(CXPoint(b.origin.x, y), CXPoint(b.getMaxX(), y), CXColor::selectionShapeColor(),
                                2.0f * lineWidth);
        }
    }
    if (active) {
        CXPoint rotate;
        if (canRotate() && getRotateHandlePointPosition(view->getRotatingDotLineLength(this), rotate)) {
            // The rotation handle's position comes in the parent's plan, while the context already
            // draws in local space; without this conversion the placement would be applied twice.
            const CXPoint local = getPlacement().GPtoLP(rotate);
            const CXPoint top(b.origin.x + 0.5f * b.size.width, b.origin.y + b.size.height);
            context->drawLinePt(top, local, CXColor::selectionShapeColor(), 1.0f);
            view->drawHandle(context, local, CView2DBaseResourcer::ptrRotateHandleShape, false,
                             isLocked() ? CView2DBaseResourcer::EHDT_Locked : CView2DBaseResourcer::EHDT_Normal,
                             nullptr);
        }
        const HandleType type =
            isLocked() || sizeLocked ? CView2DBaseResourcer::EHDT_Locked : CView2DBaseResourcer::EHDT_Normal;
        view->drawHandle(context, CXPoint(0.0f, 0.0f), CView2DBaseResourcer::ptrSmallDiamondShape, false, type, nullptr);
        view->drawHandle(context, CXPoint(b.size.width, 0.0f), CView2DBaseResourcer::ptrSmallDiamondShape, false, type,
                         nullptr);
    }
    context->restoreGraphicsState();
}

// ---- Flip in the elevation view ----------------------------------------------------------------

void COpening::flipAroundPt(const CXPoint& point, CView2DBaseResourcer* view) {
    const auto* elevation = dynamic_cast<const CView2DPanelHostResourcer*>(view);
    if (!elevation || !elevation->getCurrentPanelHost() || !getShape(ELEVATION_VIEW))
        return;
    const Ogre::Matrix4 toDrawSpace = elevation->productToDrawSpace(getParent());
    // The new position is brought back through the inverse of this matrix, which a nearly singular
    // one does not usefully have.
    if (std::fabs(toDrawSpace.determinant()) < 1e-12f)
        return;
    const Ogre::Vector3 origin = toDrawSpace * getLocation();
    // Only x is mirrored: with the line at x = 5, an origin at x = 3 moves to 7.
    const Ogre::Vector3 mirrored(2.0f * point.x - origin.x, origin.y, origin.z);
    // A half turn about the local vertical keeps the same face towards the viewer.
    const Ogre::Quaternion q = getDirection();
    // The components, in the order w, x, y, z, are those of q multiplied on the right by a half
    // turn about z; an unturned opening (1, 0, 0, 0) becomes (0, 0, 0, 1).
    setPlacementData(CPlacement(toDrawSpace.inverse() * mirrored, Ogre::Quaternion(-q.z, q.y, -q.x, q.w), getScale()));
    // The half turn exchanges the places of the two faces, so the room hints are swapped to stay
    // with the rooms they refer to.
    const int hint0 = getRoomHintForSide(0);
    setRoomHintForSide(0, getRoomHintForSide(1));
    setRoomHintForSide(1, hint0);
    onPlacementChanged();
}

} // namespace zelkcore
