/*
 * Computes the placement, outline and labels of a dimension and draws them. The local frame starts
 * at the first limit with x along the measured line, and the dimension line lies at y =
 * m_distanceToLine. validateTextPosition measures the labels and decides whether they fit between
 * the ends; the line, the text rectangle and the bounds all read that result, so it has to run
 * first. draw then moves the context into the local frame, strokes the cached outline and places
 * the texts. For a flagged elevation view the outline is mirrored about the local x axis, and code
 * that places something on the line has to change the sign of y to match.
 */
#include "Core/Model/Annotations/CMeasurement.h"

#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Foundation/Text/CXTextAttributes.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Model/Units/CMetrics.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kDegree = 0.017453292f;
constexpr float kAngleTolerance = 1e-5f;
// Half of one 8-bit step: a colour below it would not show.
constexpr float kVisibleAlpha = 1.0f / 510.0f;
// The margin, in points, that a label keeps from the edge of the view.
constexpr float kLabelMarginPt = 10.0f;

// std::fmod keeps the sign of its argument, so a negative angle needs one more turn: -90 degrees
// becomes 270.
float normalisedAngle(float angle) {
    angle = std::fmod(angle, kTwoPi);
    return angle < 0.0f ? angle + kTwoPi : angle;
}

// Zero counts as positive, so a line at distance 0 still gets a side for its extension lines.
float signOf(float value) { return value < 0.0f ? -1.0f : 1.0f; }

// The rectangle of a label of that size anchored at the point by the kind (y up).
CXRect labelRect(const CXPoint& anchor, CXRectPlacementKind kind, const CXSize& size) {
    // The kind counts in rows of three. Column 0 puts the anchor on the left edge and column 2 on
    // the right; row 0 puts the label below the anchor and row 2 above it. For anchor (5, 1), size
    // 2 by 1, row 2 and column 1, the rectangle runs from (4, 1) to (6, 2).
    const int column = kind % 3, row = kind / 3;
    const float x = column == 0 ? anchor.x : column == 1 ? anchor.x - size.width * 0.5f : anchor.x - size.width;
    const float y = row == 0 ? anchor.y - size.height : row == 1 ? anchor.y - size.height * 0.5f : anchor.y;
    return CXRect(x, y, size.width, size.height);
}

// The note sits on the other side of the anchor from the value label.
CXRectPlacementKind oppositeVerticalKind(CXRectPlacementKind kind) {
    switch (kind) {
    case CXRectPlacementTopLeft: return CXRectPlacementBottomLeft;
    case CXRectPlacementTopCenter: return CXRectPlacementBottomCenter;
    case CXRectPlacementTopRight: return CXRectPlacementBottomRight;
    case CXRectPlacementBottomLeft: return CXRectPlacementTopLeft;
    case CXRectPlacementBottomCenter: return CXRectPlacementTopCenter;
    case CXRectPlacementBottomRight: return CXRectPlacementTopRight;
    // The middle row has no opposite side, so whatever is left becomes centred.
    default: return CXRectPlacementCenter;
    }
}

CXRect unionRect(const CXRect& a, const CXRect& b) {
    // A zero rectangle at the origin means that there is no bound yet; merging it would stretch
    // the result to the origin. A flat rectangle elsewhere still counts.
    if (a.size.width <= 0.0f && a.size.height <= 0.0f && a.origin.x == 0.0f && a.origin.y == 0.0f)
        return b;
    const float minX = std::min(a.origin.x, b.origin.x), minY = std::min(a.origin.y, b.origin.y);
    const float maxX = std::max(a.getMaxX(), b.getMaxX()), maxY = std::max(a.getMaxY(), b.getMaxY());
    return CXRect(minX, minY, maxX - minX, maxY - minY);
}

bool rectContains(const CXRect& outer, const CXRect& inner) {
    return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y && inner.getMaxX() <= outer.getMaxX() &&
           inner.getMaxY() <= outer.getMaxY();
}

// A turn can make any corner the outermost one, so all four are mapped: a 2 by 1 rectangle turned
// by 90 degrees gives a bound of 1 by 2.
CXRect transformedBound(const CXAffineTransformStruct& t, const CXRect& rect) {
    const CXPoint corners[4] = {t.transformPoint(rect.origin), t.transformPoint(CXPoint(rect.getMaxX(), rect.origin.y)),
                                t.transformPoint(CXPoint(rect.getMaxX(), rect.getMaxY())),
                                t.transformPoint(CXPoint(rect.origin.x, rect.getMaxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const CXPoint& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return CXRect(minX, minY, maxX - minX, maxY - minY);
}

// The part [t0, t1] of the segment from a to b inside the rectangle; false when none is.
bool clipSegment(const CXPoint& a, const CXPoint& b, const CXRect& rect, float& t0, float& t1) {
    t0 = 0.0f;
    t1 = 1.0f;
    const float d[2] = {b.x - a.x, b.y - a.y};
    const float lo[2] = {rect.origin.x - a.x, rect.origin.y - a.y};
    const float hi[2] = {rect.getMaxX() - a.x, rect.getMaxY() - a.y};
    for (int axis = 0; axis < 2; ++axis) {
        // The segment runs parallel to these two edges, so it is either outside for its whole
        // length or not limited by this axis. This also avoids a division by zero.
        if (d[axis] == 0.0f) {
            if (lo[axis] > 0.0f || hi[axis] < 0.0f)
                return false;
            continue;
        }
        // From (0, 0) to (10, 0) with a rectangle from x = 2 to x = 6 this gives 0.2 and 0.6. A
        // segment that runs the other way meets the far edge first, hence the swap.
        float enter = lo[axis] / d[axis], leave = hi[axis] / d[axis];
        if (enter > leave)
            std::swap(enter, leave);
        t0 = std::max(t0, enter);
        t1 = std::min(t1, leave);
        if (t0 > t1)
            return false;
    }
    return true;
}

} // namespace

// ---- Sizes -----------------------------------------------------------------------------------

float CMeasurement::getZoomDependentNotch(IfcGeometricProjectionEnum view) const {
    const float targetScale = getCurrentTargetScale() > 0.0f ? getCurrentTargetScale() : 0.01f;
    // The size is inverse to the scale: 0.1 at a scale of 0.01 and 0.05 at 0.02. An unset scale
    // counts as 0.01, which also keeps the divisor above zero.
    const float notch = 0.1f / (targetScale / 0.01f);
    if (!hasOption(OF_OperationDimension))
        return notch;
    const CProject* project = getProject();
    const CViewContext* context = project ? project->getViewContext(view) : nullptr;
    const float zoom = context && context->getZoom() > 0.0f ? context->getZoom() : 1.0f;
    // Dividing by the zoom keeps the size on screen constant, and the clamp lets it follow the
    // zoom between 0.75 and 1.5. In that range the two cancel; at zoom 3 the notch is halved.
    return notch / zoom * std::clamp(zoom, 0.75f, 1.5f);
}

// The length that one end mark takes along the line. Without a view it is the plain notch,
// whatever the arrow option says.
float CMeasurement::getArrowWidth(const CView2DBaseResourcer* view) const {
    if (!view) {
        const float targetScale = getCurrentTargetScale() > 0.0f ? getCurrentTargetScale() : 0.01f;
        return 0.1f / (targetScale / 0.01f);
    }
    const float notch = getZoomDependentNotch(view->getViewKind());
    // Matches the barbs in getLocalShape: a size of 2 notches times the 1.8 in addArrowNotch.
    // Change the three together.
    return hasOption(OF_Arrows) ? notch * 3.6f : notch;
}

// ---- Placement -------------------------------------------------------------------------------

Ogre::Vector3 CMeasurement::projectedPoint(size_t index) const {
    const CMeasurementLimit* limit = getLimit(index);
    if (!limit)
        return Ogre::Vector3::ZERO;
    const Ogre::Vector3& point = limit->getPoint();
    const Ogre::Plane& plane = m_viewBinding.m_viewPlane;
    // Drops the point onto the view plane along its normal, which must have unit length. A zero
    // normal means that no plane is bound, and the point is used as it is.
    return plane.normal.isZeroLength() ? point : point - plane.getDistance(point) * plane.normal;
}

float CMeasurement::getLocalLength() const {
    if (m_limits.empty())
        return 0.0f;
    const Ogre::Vector3 delta = projectedPoint(1) - projectedPoint(0);
    // A plan dimension measures in plan, so a height difference between its ends adds nothing.
    return isElevationDimension() ? delta.length() : Ogre::Vector2(delta.x, delta.y).length();
}

// Goes from the parent to the inspected product and then into its drawing. Without a project or an
// elevation context the result is the identity.
Ogre::Matrix4 CMeasurement::parentToEVDrawSpace() const {
    const CProject* project = getProject();
    const CViewContext* context = project ? project->getViewContext(ELEVATION_VIEW) : nullptr;
    if (!context)
        return Ogre::Matrix4::IDENTITY;
    return context->getDrawMatrix() * get3DTransform(getParent(), context->getInspectedProduct());
}

// Reduces the 3D placement to a turn and a shift in draw space. The x axis is brought back to unit
// length, so no scale comes through, and y is x turned by 90 degrees, so the result can't mirror
// either; mirrored views are handled through m_flipped instead.
CXAffineTransformStruct CMeasurement::placementToEVDrawSpace(const CAxis2Placement& placement) const {
    const Ogre::Matrix4 m = parentToEVDrawSpace() * placement.get3DTransform();
    const Ogre::Vector3 origin = m * Ogre::Vector3::ZERO;
    Ogre::Vector3 axis = m.linear() * Ogre::Vector3::UNIT_X;
    float length = Ogre::Vector2(axis.x, axis.y).length();
    // The line is seen end on and has no direction in the drawing. The fallback also prevents a
    // division by almost zero.
    if (length < 0.001f) {
        axis = Ogre::Vector3::UNIT_X;
        length = 1.0f;
    }
    const float c = axis.x / length, s = axis.y / length;
    return CXAffineTransformStruct(c, s, -s, c, origin.x, origin.y);
}

CXAffineTransformStruct CMeasurement::getProjectedLocalToEVDrawSpace(const CView2DBaseResourcer*) const {
    return placementToEVDrawSpace(getPlacement());
}

// Works out the placement from the limits as they are now and the bound that goes with it, without
// changing the dimension. Returns false, with both outputs untouched, for fewer than two limits or
// for a view that is neither plan nor elevation.
bool CMeasurement::updatePlacementAnd2DBound(CAxis2Placement& placement, CXRect& bound) const {
    if (m_limits.size() < 2)
        return false;
    const IfcGeometricProjectionEnum kind = m_viewBinding.m_viewType;
    if (kind != PLAN_VIEW && kind != ELEVATION_VIEW)
        return false;
    const Ogre::Vector3 a = projectedPoint(0), b = projectedPoint(1);
    // Starting from the stored placement keeps its direction for the case below where the ends
    // meet.
    placement = getPlacement();
    if (kind == PLAN_VIEW) {
        placement.m_location = Ogre::Vector3(a.x, a.y, 0.0f);
        const float dx = b.x - a.x, dy = b.y - a.y;
        // While an extension line slides the ends may meet: the line keeps its direction.
        if (!(m_handleGuide.isSet() && dx == 0.0f && dy == 0.0f))
            placement.m_direction =
                Ogre::Quaternion(Ogre::Radian(normalisedAngle(std::atan2(dy, dx))), Ogre::Vector3::UNIT_Z);
        bound = placement.AABoundLRtoGR(getLocal2DBound(PLAN_VIEW));
        return true;
    }
    placement.m_location = a;
    const Ogre::Vector3 delta = b - a;
    // Closer than 0.001, the difference is too short to give a reliable direction.
    const bool coincide = delta.squaredLength() < 1e-6f;
    if (!(coincide && m_handleGuide.isSet())) {
        Ogre::Vector3 z = m_viewBinding.m_viewPlane.normal.normalisedCopy();
        if (z.isZeroLength())
            z = Ogre::Vector3::UNIT_Z;
        // With coinciding ends and no guide, the x axis of the view stands in for the missing
        // direction.
        const Ogre::Vector3 x =
            coincide ? m_viewBinding.m_viewOrientation * Ogre::Vector3::UNIT_X : delta.normalisedCopy();
        // With a bound plane both ends were projected onto it, so x is perpendicular to z, and
        // this order of the product gives a right-handed frame that a quaternion can hold.
        const Ogre::Vector3 y = z.crossProduct(x);
        placement.m_direction = Ogre::Quaternion(x, y, z);
        placement.m_direction.normalise();
    }
    bound = transformedBound(placementToEVDrawSpace(placement), getLocal2DBound(ELEVATION_VIEW));
    return true;
}

// Stores what updatePlacementAnd2DBound computes; when that fails, the old placement stays.
// localToViewSpace reads the stored placement, so drawing follows moved limits only after this has
// run.
void CMeasurement::recalculatePlacement() {
    CAxis2Placement placement;
    CXRect bound;
    if (!updatePlacementAnd2DBound(placement, bound))
        return;
    // The base moves the placement itself; this class's moveTo would free the ends.
    CScaleDependentProduct::moveTo(placement.m_location, false);
    CScaleDependentProduct::orientTo(placement.m_direction);
}

CXRect CMeasurement::get2DBoundImpl(IfcGeometricProjectionEnum) const {
    CAxis2Placement placement;
    CXRect bound;
    return updatePlacementAnd2DBound(placement, bound) ? bound : CXRect::ZERO;
}

// Must stay free of the placement: getTextRect would ask getDirectionInView, which calls
// updatePlacementAnd2DBound, which calls back here without end. That is why textRectForTurn is
// used directly.
CXRect CMeasurement::getLocal2DBound(IfcGeometricProjectionEnum) const {
    CXRect bound = getLocalShape(nullptr, false)->getBounds();
    // The label may be turned either way, so the bound holds both; the turn needs the placement
    // that this bound is computed for.
    for (bool turned : {false, true}) {
        const TextRect text = textRectForTurn(nullptr, turned);
        if (!(text.size.width > 0.0f) && !(text.size.height > 0.0f))
            continue;
        CXRect label = labelRect(text.anchor, text.kind, text.size);
        if (turned)
            label = CXRect(2.0f * text.anchor.x - label.getMaxX(), 2.0f * text.anchor.y - label.getMaxY(),
                           label.size.width, label.size.height);
        bound = unionRect(bound, label);
    }
    return bound;
}

// ---- Local shape -----------------------------------------------------------------------------

void CMeasurement::getExtensionLinesPoints(bool picking, float length, CXPoint points[4]) const {
    const float d = m_distanceToLine;
    // The overshoot lies on the far side of the line: with d = -0.5 and a notch of 0.1 the
    // extension lines end at -0.6.
    const float e = getZoomDependentNotch(m_viewBinding.m_viewType) * signOf(d);
    float g = 0.0f;
    if (hasOption(OF_ShortExtensionLines)) {
        // Short lines reach one notch to each side of the dimension line, from -0.4 to -0.6 in the
        // same example.
        g = d - e;
        // Picking never reaches past the measured point.
        if (picking && g * signOf(d) < 0.0f)
            g = 0.0f;
    } else if (!picking && m_offset > 0.0f) {
        // The gap at the measured point ends at the dimension line at the latest, however large
        // the offset is.
        g = signOf(d) * std::min(m_offset, std::fabs(d));
    }
    points[0] = CXPoint(0.0f, g);
    points[1] = CXPoint(0.0f, d + e);
    points[2] = CXPoint(length, g);
    points[3] = CXPoint(length, d + e);
}

void CMeasurement::getDimensionLinePoints(float length, CXPoint points[2]) const {
    const float notch = getZoomDependentNotch(m_viewBinding.m_viewType);
    const bool arrows = hasOption(OF_Arrows);
    float a, b;
    if (m_labelsOutside) {
        // Slightly longer than the 3.6 notches of an outside arrow, so the line shows beyond its
        // barbs.
        a = arrows ? -3.8f * notch : -notch;
        // The extension covers the arrow and the widest label, so the line runs on under a label
        // placed outside.
        b = length + m_outsideExtension;
    } else {
        const float t = arrows ? 0.0f : notch;
        // Slanted ticks let the line overshoot by a notch at both ends; arrows end exactly on
        // them.
        a = -t;
        b = length + t;
    }
    points[0] = CXPoint(a, m_distanceToLine);
    points[1] = CXPoint(b, m_distanceToLine);
}

// Adds an open V with its tip at the point and its barbs towards positive x, or towards negative x
// when reversed. A size of 0.2 puts the barbs 0.36 away and 0.1 to either side.
void CMeasurement::addArrowNotch(CXBezierPath& path, const CXPoint& point, bool reversed, float size) {
    const float w = reversed ? -1.0f : 1.0f;
    const float x = point.x + 1.8f * size * w;
    path.moveToPoint(CXPoint(x, point.y - size * 0.5f));
    path.lineToPoint(point);
    path.lineToPoint(CXPoint(x, point.y + size * 0.5f));
}

std::shared_ptr<CXBezierPath> CMeasurement::getLocalShape(const CView2DBaseResourcer*, bool picking) const {
    // One cached path for drawing and one for picking, kept until invalidateShapes. The caller
    // gets the cached object itself, so it must clone the path before changing it, as getViewShape
    // does.
    std::shared_ptr<CXBezierPath>& cached = picking ? m_pickingShape : m_shape;
    if (cached)
        return cached;
    auto path = std::make_shared<CXBezierPath>();
    const float length = getLocalLength();
    const float d = m_distanceToLine;
    const float notch = getZoomDependentNotch(m_viewBinding.m_viewType);
    CXPoint extension[4];
    getExtensionLinesPoints(picking, length, extension);
    CXPoint line[2];
    getDimensionLinePoints(length, line);
    // The points come in pairs, a start and an end for each of the two extension lines.
    for (int i = 0; i < 4; i += 2) {
        path->moveToPoint(extension[i]);
        path->lineToPoint(extension[i + 1]);
    }
    path->moveToPoint(line[0]);
    path->lineToPoint(line[1]);
    if (hasOption(OF_Arrows)) {
        // Inside, the barbs point to the middle; outside, away from it.
        const float size = 2.0f * notch;
        addArrowNotch(*path, CXPoint(0.0f, d), m_labelsOutside, size);
        addArrowNotch(*path, CXPoint(length, d), !m_labelsOutside, size);
    } else {
        path->moveToPoint(CXPoint(-notch, d - notch));
        path->lineToPoint(CXPoint(notch, d + notch));
        path->moveToPoint(CXPoint(length - notch, d - notch));
        path->lineToPoint(CXPoint(length + notch, d + notch));
    }
    // An elevation view seen from the front shows draw space upside down.
    if (isElevationDimension() && m_viewBinding.m_flipped)
        path->transformUsingAffineTransform(CXAffineTransformStruct(1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f));
    cached = path;
    return cached;
}

std::shared_ptr<CXBezierPath> CMeasurement::getViewShape(const CXAffineTransformStruct& transform,
                                                         const CView2DBaseResourcer* view) const {
    std::shared_ptr<CXBezierPath> shape = getLocalShape(view, false)->clone();
    shape->transformUsingAffineTransform(transform);
    // Lines on pixel centres stay one pixel wide and sharp.
    for (int i = 0; i < shape->getElementCount(); ++i) {
        CXPoint points[3];
        const CXBezierPathElement code = shape->elementAtIndex(i, points);
        if (code != CXBezierMoveTo && code != CXBezierLineTo && code != CXBezierCurveTo)
            continue;
        const int count = code == CXBezierCurveTo ? 3 : 1;
        for (int k = 0; k < count; ++k)
            points[k] = CXPoint(std::floor(points[k].x) + 0.5f, std::floor(points[k].y) + 0.5f);
        shape->setAssociatedPoints(points, i);
    }
    // Moving the points dropped the drawable form, which the output strokes.
    shape->ensureNativeGeometryValid();
    return shape;
}

// ---- Labels ----------------------------------------------------------------------------------

float CMeasurement::labelFactor(const CView2DBaseResourcer* view) const {
    const CViewContext* context = view ? view->getViewContext() : nullptr;
    float zoom = context && context->getZoom() > 0.0f ? context->getZoom() : 1.0f;
    float scale = context && context->getTargetScale() > 0.0f ? context->getTargetScale() : getCurrentTargetScale();
    if (!(scale > 0.0f))
        scale = 0.01f;
    const float f = hasOption(OF_OperationDimension) ? std::clamp(zoom, 1.0f, 1.5f) : zoom;
    // Turns text points into model units. Normally the zoom cancels out and the label grows with
    // the drawing. For an operation dimension the clamp takes over: at zoom 3 the factor is
    // halved, and at zoom 0.5 it is doubled, which keeps the label readable.
    return kMetersPerPoint / (zoom * scale) * f;
}

CXSize CMeasurement::layoutLabel(CXText& text, const CView2DBaseResourcer* view) const {
    // The container fits the text exactly.
    text.setTextContainerSize(CXSize());
    text.ensureLayoutValid();
    // The suggested size is known only after the first layout, and the new container size needs a
    // second one before the layout size is read.
    text.setTextContainerSize(text.getSuggestedSize());
    text.ensureLayoutValid();
    const float factor = labelFactor(view);
    const CXSize& size = text.getLayoutSize();
    return CXSize(size.width * factor, size.height * factor);
}

Ogre::Vector3 CMeasurement::viewPlaneNormal() const {
    if (!isElevationDimension() || m_viewBinding.m_viewPlane.normal.isZeroLength())
        return Ogre::Vector3::UNIT_Z;
    return m_viewBinding.m_viewPlane.normal;
}

// Refreshes the value text, measures the labels and decides whether they go between the ends or
// outside. The drawing and bound code reads the stored sizes and flags, so call this after a
// change of length, text, options or zoom.
void CMeasurement::validateTextPosition(CView2DBaseResourcer* view) {
    if (hasOption(OF_ShowValueLabel) && m_text) {
        const CProject* project = getProject();
        const EMetric metric = project ? project->getDefaultMetricIndex() : METERS;
        const EMetricPrecision precision = project ? project->getFormattingPrecision() : DEFAULT_PRECISION;
        const EMetricFlags flags = project && project->getSuppressUnits() ? NO_METRIC_FLAGS : WITH_UNIT;
        // A text that already has content keeps the attributes of its first character; an empty
        // one gets the caption style.
        const CXTextAttributes attributes = m_text->getAttributedString().getLength() > 0
                                                ? m_text->getAttributedString().attributesAtIndex(0)
                                                : CXTextAttributes::captionAttributes(ECI_Measurement);
        m_text->setAttributedString(
            CXAttributedString(CMetrics::toMetricStr(getSizeValue(), metric, precision, flags), attributes));
        const CXSize size = layoutLabel(*m_text, view);
        // Without a view the label factor lacks the view's zoom, so the size from the last view is
        // kept.
        if (view)
            m_valueLabelSize = size;
    }
    if (hasOption(OF_ShowTextNote) && m_textNote) {
        const CXSize size = layoutLabel(*m_textNote, view);
        if (view)
            m_noteLabelSize = size;
    }
    const float measured = getMeasuredDistanceForPlane(viewPlaneNormal());
    const float arrow = getArrowWidth(view);
    const bool wasOutside = m_labelsOutside;
    // Start from the inside state, so that the result depends on the present sizes and not on the
    // last decision.
    m_labelsOutside = false;
    m_outsideExtension = 0.0f;
    if (hasOption(OF_Arrows) && measured < 2.0f * arrow) {
        m_labelsOutside = true;
        m_outsideExtension = arrow;
    }
    const bool valueShown = hasOption(OF_ShowValueLabel) && m_text;
    const bool noteShown = hasOption(OF_ShowTextNote) && m_textNote && m_textNote->getAttributedString().getLength() > 0;
    if (valueShown || noteShown) {
        const float width = std::max(valueShown ? m_valueLabelSize.width : 0.0f, noteShown ? m_noteLabelSize.width : 0.0f);
        // The label needs room between both end marks. With arrow 0.36 and width 0.5 that is 1.22,
        // so a measured length of 1 moves it outside with an extension of 0.86. This replaces the
        // shorter extension set for the arrows alone.
        if (measured < 2.0f * arrow + width) {
            m_labelsOutside = true;
            m_outsideExtension = arrow + width;
        }
    }
    // Both cached outlines contain the dimension line, whose ends follow the flag and the
    // extension.
    invalidateShapes();
    if (m_labelsOutside != wasOutside)
        invalidate2DBoundBox();
}

// The angle of the line as drawn, from 0 up to a full turn, which decides whether the label has to
// be turned round.
float CMeasurement::getDirectionInView(const CView2DBaseResourcer* view) const {
    if (isElevationDimension()) {
        CAxis2Placement placement;
        CXRect bound;
        if (!updatePlacementAnd2DBound(placement, bound))
            placement = getPlacement();
        const CXAffineTransformStruct toView = placementToEVDrawSpace(placement);
        return normalisedAngle(std::atan2(toView.b, toView.a));
    }
    const Ogre::Vector3 delta = projectedPoint(1) - projectedPoint(0);
    CXPoint direction(delta.x, delta.y);
    if (view) {
        // Into the space of the structure the view shows.
        const CXAffineTransformStruct toView = view->get2DTransformToViewSpace(getParent());
        // A direction takes only the linear part of the transform; the shift would falsify it.
        direction = CXPoint(toView.a * delta.x + toView.c * delta.y, toView.b * delta.x + toView.d * delta.y);
    }
    // Ends that coincide have no direction of their own, so the angle of the stored placement is
    // used.
    if (direction.x == 0.0f && direction.y == 0.0f)
        return normalisedAngle(getPlacement().getPlanAngle().valueRadians());
    return normalisedAngle(std::atan2(direction.y, direction.x));
}

CMeasurement::TextRect CMeasurement::getTextRect(const CView2DBaseResourcer* view) const {
    if (!hasOption(OF_ShowValueLabel) && !(hasOption(OF_ShowTextNote) && m_textNote))
        return TextRect();
    const float angle = getDirectionInView(view);
    bool turned = false;
    if (isElevationDimension()) {
        // The binding's flag: the view is not seen from behind, so its drawing is mirrored.
        const bool unflipped = m_viewBinding.m_flipped;
        const float w = (unflipped ? -10.0f : 10.0f) * kDegree;
        const bool inside = angle >= 90.0f * kDegree + w && angle < 270.0f * kDegree + w;
        // In a mirrored drawing the test is inverted and its limits are 80 and 260 degrees, so a
        // line at 0 degrees turns its label. In one that isn't mirrored they are 100 and 280, and
        // the same line leaves it alone.
        turned = unflipped ? !inside : inside;
    } else {
        // The bounds are shifted by the rounding of a float turn, so that a line drawn at exactly
        // 100 degrees turns its label and one at exactly 280 degrees does not.
        turned = angle >= 1.7453292f - kAngleTolerance && angle < 4.8869219f - kAngleTolerance;
    }
    return textRectForTurn(view, turned);
}

// Gives the anchor and kind before any mirroring and before the half turn itself, which
// drawTextLabels applies. Since the turn is passed in, this can be used while the placement is
// still being computed.
CMeasurement::TextRect CMeasurement::textRectForTurn(const CView2DBaseResourcer* view, bool turned) const {
    TextRect rect;
    if (!hasOption(OF_ShowValueLabel) && !(hasOption(OF_ShowTextNote) && m_textNote))
        return rect;
    const bool otherSide = hasOption(OF_LabelsOnOtherSide);
    const float length = getLocalLength();
    const float d = m_distanceToLine;
    const float arrow = getArrowWidth(view);
    rect.size = m_valueLabelSize;
    rect.turned = turned;
    if (m_labelsOutside && turned) {
        // Turned, the label reads from the other end.
        rect.anchor = CXPoint(-arrow, d);
        rect.kind = otherSide ? CXRectPlacementTopRight : CXRectPlacementBottomRight;
    } else if (m_labelsOutside) {
        rect.anchor = CXPoint(length + arrow, d);
        rect.kind = otherSide ? CXRectPlacementTopLeft : CXRectPlacementBottomLeft;
    } else {
        rect.anchor = CXPoint(length * 0.5f, d);
        // The bottom edge of the label rests on the line, so the text stands above it; the
        // other-side option hangs it below.
        rect.kind = otherSide ? CXRectPlacementTopCenter : CXRectPlacementBottomCenter;
    }
    return rect;
}

// Slides the value label along the line when it would leave the visible part of the view. The
// anchor and kind stay as they are when the label already fits, when the line is out of sight or
// when its visible part is too short.
void CMeasurement::adjustTextPosition(const CView2DBaseResourcer* view, CXPoint& anchor, CXRectPlacementKind& kind,
                                      bool turned) const {
    if (!view)
        return;
    const CXRect& visible = view->getVisibleRect();
    if (!(visible.size.width > 0.0f) || !(visible.size.height > 0.0f))
        return;
    const float margin = kLabelMarginPt * labelFactor(view);
    const CXRect inset(visible.origin.x + margin, visible.origin.y + margin, visible.size.width - 2.0f * margin,
                       visible.size.height - 2.0f * margin);
    // In a very small view the margins use up the whole rectangle.
    if (!(inset.size.width > 0.0f) || !(inset.size.height > 0.0f))
        return;
    const CXAffineTransformStruct toView = localToViewSpace(view);
    CXRect local = labelRect(anchor, kind, m_valueLabelSize);
    if (turned) {
        // Half a turn about the anchor.
        local = CXRect(2.0f * anchor.x - local.getMaxX(), 2.0f * anchor.y - local.getMaxY(), local.size.width,
                       local.size.height);
    }
    if (rectContains(inset, transformedBound(toView, local)))
        return;
    CXPoint line[2];
    getDimensionLinePoints(getLocalLength(), line);
    float t0 = 0.0f, t1 = 1.0f;
    if (!clipSegment(toView.transformPoint(line[0]), toView.transformPoint(line[1]), inset, t0, t1))
        return;
    // The clip parameters were found in view space, but they are fractions of the same segment and
    // so hold in the local frame too: a line from 0 to 10 with t0 = 0.2 starts at 2.
    const float start = line[0].x + (line[1].x - line[0].x) * t0;
    const float end = line[0].x + (line[1].x - line[0].x) * t1;
    const float arrow = getArrowWidth(view);
    const float width = m_valueLabelSize.width;
    if (end - start <= arrow + width)
        return;
    // Only the column of the kind changes below; keeping the row leaves the label on its side of
    // the line.
    const int row = kind / 3;
    const bool firstCut = t0 > 0.0f, secondCut = t1 < 1.0f;
    if (firstCut && secondCut) {
        anchor.x = (start + end) * 0.5f;
        kind = static_cast<CXRectPlacementKind>(row * 3 + 1);
    } else if (secondCut) {
        // Next to the visible first end, reading into the visible part.
        anchor.x = start + arrow;
        // The half turn swaps left and right about the anchor: a right-aligned label covers the
        // stretch before the anchor, and turned it covers the stretch after it.
        kind = static_cast<CXRectPlacementKind>(row * 3 + (turned ? 2 : 0));
    } else if (firstCut) {
        anchor.x = end - arrow;
        kind = static_cast<CXRectPlacementKind>(row * 3 + (turned ? 0 : 2));
    }
}

// ---- Drawing ---------------------------------------------------------------------------------

CXAffineTransformStruct CMeasurement::localToViewSpace(const CView2DBaseResourcer* view) const {
    if (isElevationDimension())
        return getProjectedLocalToEVDrawSpace(view);
    return getPlacement().getAffineTransform();
}

void CMeasurement::draw(CX2DContext* context, CView2DBaseResourcer* view) {
    if (!context || !view || !view->shouldDrawFilter(*this))
        return;
    const IfcGeometricProjectionEnum kind = view->getViewKind();
    if ((kind != PLAN_VIEW && kind != ELEVATION_VIEW) || kind != m_viewBinding.m_viewType ||
        !view->isBoundsInUpdateRect(this, false))
        return;
    // The local transform is meant for this dimension alone, so the state is saved here and
    // restored at the end.
    context->saveGraphicsStateAndClip();
    context->concatTransform(localToViewSpace(view));
    drawShape(context, view);
    drawTextLabels(context, view);
    context->restoreGraphicsState();
}

void CMeasurement::drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) {
    if (!context || !view || !handles || !isVisible() || view->getViewKind() != m_viewBinding.m_viewType)
        return;
    const int style = isLocked() ? 2 : 1;
    // The ends and the middle of the line in the local frame, drawn in the view's space.
    const float ySign = isElevationDimension() && m_viewBinding.m_flipped ? -1.0f : 1.0f;
    const float length = getLocalLength();
    const CXAffineTransformStruct toView = localToViewSpace(view);
    // The end handles sit on the measured points at y = 0, and only the middle one follows the
    // line and its mirroring. No transform is set on the context here, so each spot is mapped by
    // hand.
    const CXPoint spots[3] = {CXPoint(0.0f, 0.0f), CXPoint(length, 0.0f),
                              CXPoint(length * 0.5f, m_distanceToLine * ySign)};
    for (const CXPoint& local : spots)
        drawHandleAt(context, view, toView.transformPoint(local), style);
}

void CMeasurement::drawResizeOperationProduct(CX2DContext* context, CView2DBaseResourcer* view) {
    if (!context || !view || !hasOption(OF_ResizeArrows) || view->getViewKind() != m_viewBinding.m_viewType)
        return;
    // Type 1 moves only the first end, type 2 only the second; any other moves both.
    const int type = int(getLengthResizeType());
    const bool atFirst = type != 2, atSecond = type != 1;
    // An unflipped elevation drawing is mirrored, as the dimension's own shape is.
    const float d = isElevationDimension() && m_viewBinding.m_flipped ? -m_distanceToLine : m_distanceToLine;
    context->saveGraphicsStateAndClip();
    context->concatTransform(localToViewSpace(view));
    if (atFirst)
        view->drawOperationArrow(context, CXPoint(0.0f, d), false);
    if (atSecond)
        view->drawOperationArrow(context, CXPoint(getLocalLength(), d), true);
    context->restoreGraphicsState();
}

void CMeasurement::drawShape(CX2DContext* context, CView2DBaseResourcer* view) {
    if (!context || !view)
        return;
    const CRepresentation* representation = getRepresentations().getFirstRepresentation(m_viewBinding.m_viewType);
    const CDrawingInfo* info = representation ? representation->getDrawingInfo(0) : nullptr;
    // Without a visible stroke nothing is drawn, not even for an operation dimension, although
    // that one takes its colour from elsewhere.
    if (!info || !(info->m_flags & CDrawingInfo::kStroke) || info->m_strokeColor.getAlpha() <= kVisibleAlpha)
        return;
    const CXColor colour =
        hasOption(OF_OperationDimension) ? CXColor::operationShapeColor() : getEffective2DColor(info->m_strokeColor);
    const std::shared_ptr<CXBezierPath> shape = getViewShape(context->getTransform(), view);
    const CXSize dpi = context->getDPI();
    // Outside printing the line is one device pixel wide, given in points: 0.5 at 144 dpi. A
    // missing resolution counts as 72.
    const float width = view->isPrinting() ? 0.48f : 72.0f / (dpi.width > 0.0f ? dpi.width : 72.0f);
    context->saveGraphicsStateAndClip();
    // getViewShape has already applied the context's transform to the points, so leaving it set
    // would apply it twice.
    context->setTransform(CXAffineTransformStruct::IDENTITY);
    context->drawShapePt(*shape, colour, width);
    context->restoreGraphicsState();
}

void CMeasurement::drawTextLabels(CX2DContext* context, CView2DBaseResourcer* view) {
    if (!context || !view)
        return;
    TextRect rect = getTextRect(view);
    const bool valueShown = hasOption(OF_ShowValueLabel) && m_text;
    const bool noteShown = hasOption(OF_ShowTextNote) && m_textNote && m_textNote->getAttributedString().getLength() > 0;
    if (!valueShown && !noteShown)
        return;
    if (isElevationDimension() && m_viewBinding.m_flipped) {
        // The line is drawn mirrored; the labels stay readable on the same side of it.
        rect.anchor.y = -rect.anchor.y;
        rect.kind = oppositeVerticalKind(rect.kind);
    }
    // Comes after the mirroring, so that the final side of the label is tested, and before the
    // turn, which needs the final anchor as its centre.
    adjustTextPosition(view, rect.anchor, rect.kind, rect.turned);
    const float factor = labelFactor(view);
    context->saveGraphicsStateAndClip();
    if (rect.turned)
        context->concatTransform(
            CXAffineTransformStruct(-1.0f, 0.0f, 0.0f, -1.0f, 2.0f * rect.anchor.x, 2.0f * rect.anchor.y));
    if (valueShown)
        context->drawText(m_text, factor, rect.anchor, rect.kind);
    if (noteShown)
        context->drawText(m_textNote, factor, rect.anchor, oppositeVerticalKind(rect.kind));
    context->restoreGraphicsState();
}

} // namespace zelkcore
