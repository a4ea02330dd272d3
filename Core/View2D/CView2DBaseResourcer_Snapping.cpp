// Guides, grid and round distances: how the 2D views correct the points that tools move.
#include "Core/View2D/CView2DBaseResourcer.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Model/Units/CMetrics.h"
#include "Core/Tools2D/CInputHandlerMovingRoomSelectionDot.h"
#include "Core/View2D/BaseMetricRoomSnappingStruct.h"
#include "Core/View2D/CPlanViewNearGuidesCollector.h"
#include "Core/View2D/CPlanViewSnapPointsCollector.h"
#include "Core/View2D/CRoomBandNearGuidesCollector.h"
#include "Core/Foundation/Geometry/CAxis2Placement.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CWall.h"

#include <cmath>
#include <limits>

namespace zelkcore {

namespace {

// Start value for the nearest-so-far searches. Where best still equals it afterwards, nothing was
// found.
constexpr double kLargest = 3.4028235e38;
// A guide passes through a point within this distance.
constexpr double kOnGuide = 0.001;
// No unit system subdivides more often than this before a step reaches 5 points; a search that
// goes on longer has been given a scale, zoom or step that cannot end it.
constexpr int kMaxGridLevels = 64;

CXRect onePointSquare(const CXPoint& point, float onePoint) {
    return CXRect(point.x - 0.5f * onePoint, point.y - 0.5f * onePoint, onePoint, onePoint);
}

// Evaluates the line equation without dividing by the length of (a, b), so the result is a
// distance for a guide whose normal has unit length. Callers ask about a guide only after
// snapPointsToGuides has reported a catch.
bool passesThrough(const CGuide& guide, const CXPoint& point) {
    return std::fabs(guide.a() * point.x + guide.b() * point.y + guide.c()) <= kOnGuide;
}

bool finitePoint(const CXPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

} // namespace

// ---- Guides ----

void CView2DBaseResourcer::invalidateGuides() {
    if (m_guides.empty())
        return;
    // Half a point on each side. A horizontal or vertical guide has a flat bounding box, and
    // without this margin the area to repaint would have no height or no width.
    const float a = 0.5f * getOnePointLineWidth();
    for (const CDistGuide& guide : m_guides) {
        CXPoint p, q;
        // The segment is cut with m_guidesBounds, so the bounds have to be the ones that belong to
        // the guides still in the list.
        if (guide.getIntersectionWithRect(m_guidesBounds, p, q)) {
            const CXRect rect(std::min(p.x, q.x) - a, std::min(p.y, q.y) - a, std::fabs(p.x - q.x) + 2 * a,
                              std::fabs(p.y - q.y) + 2 * a);
            invalidateRect(transformRectInViewSpace(rect), false, EDCT_Operated);
        }
        const CProduct* product = guide.m_product.get();
        // The product a guide comes from is repainted along with it, except for building elements;
        // in an elevation view, path-based blocks among those are repainted too.
        if (product && (!product->isKindOf(ECI_BuildingElement) ||
                        (getViewKind() == ELEVATION_VIEW && product->isKindOf(ECI_PathBasedBlock))))
            invalidateRect(product, true, EDCT_Operated);
    }
}

// The repaint request has to come first, because it reads the list that is about to be emptied.
void CView2DBaseResourcer::removeAllGuides() {
    invalidateGuides();
    m_guides.clear();
}

// Requests a repaint twice: once for the old guides with their old bounds, so that they vanish,
// and once for the new ones. The collector writes into m_guides through the reference it is given.
// Callers set m_selectionBounds before they come here.
void CView2DBaseResourcer::collectNearGuides(const std::vector<CXPoint>& points, float tolerance) {
    invalidateGuides();
    m_guides.clear();
    { CPlanViewNearGuidesCollector collector(points, tolerance, m_guides, this); }
    m_guidesBounds = getGuidesClipRect();
    invalidateGuides();
}

// Works like collectNearGuides, but with the room collector, which is also given the walls under
// edit. Tools that have no such walls yet pass an empty list.
void CView2DBaseResourcer::collectNearRoomGuides(const std::vector<CXPoint>& points, float tolerance,
                                                 const std::vector<CObjPointer<CWall>>& walls) {
    invalidateGuides();
    m_guides.clear();
    { CRoomBandNearGuidesCollector collector(points, tolerance, m_guides, this, walls); }
    m_guidesBounds = getGuidesClipRect();
    invalidateGuides();
}

// Finds the finest subdivision of the unit whose lines are at least 5 points apart on screen, and
// returns it in model units with two coarser multiples. If no such step can be found, a
// default-constructed description comes back.
CView2DBaseResourcer::GridDescription CView2DBaseResourcer::calculateGridDescription(EMetric metric) const {
    const EMetric row = metric > LAST_METRIC || metric < 0 ? MILLIMETERS : metric;
    const double pt = getUnitsPerPoint();
    const double base = CMetrics::m_sArrMetric[row].metersPerUnit;
    GridDescription none;
    if (!(pt > 0.0) || !std::isfinite(pt) || !(base > 0.0) || !std::isfinite(base))
        return none;
    // Length of one unit in points. Suppose a unit of 1 m, 0.01 m per point and subdivisions of 10
    // throughout: the length starts at 100 and the first loop takes it through 10 down to 1, with
    // k at -2.
    double length = base / pt;
    int k = 0;
    int levels = 0;
    while (length > 5.0) {
        const unsigned step = CMetrics::getStepForIndex(metric, k);
        // A subdivision of 1 or 0 would never bring the length down, so the search gives up. The
        // level count is shared with the loop below.
        if (step <= 1 || ++levels > kMaxGridLevels)
            return none;
        length /= step;
        --k;
    }
    unsigned h = CMetrics::getStepForIndex(metric, k + 1);
    // Climbs back to the first length that is not below 5. In the example 1 becomes 10 points, k
    // becomes -1, and the step is 10 * 0.01 = 0.1 m.
    while (length < 5.0) {
        if (h <= 1 || ++levels > kMaxGridLevels)
            return none;
        length *= h;
        h = CMetrics::getStepForIndex(metric, k + 2);
        ++k;
    }
    const double step = length * pt;
    if (!std::isfinite(step) || !(step > 0.0))
        return none;
    // h leads from the step to the next coarser level, and one more subdivision leads to the level
    // after that. The example gives multiples 10 and 100, so lines every 1 m and every 10 m.
    return GridDescription{float(step), int(h), int(h * CMetrics::getStepForIndex(metric, k + 2))};
}

// ---- Guide snapping ----

bool CView2DBaseResourcer::snapPointsToGuides(const std::vector<CXPoint>& points, float tolerance, CXPoint& delta,
                                              CDistGuide* first, CDistGuide* second) const {
    // Works in two stages. The first takes the guide that needs the shortest move; the second
    // looks for a crossing of that guide with another one, so that the point can meet both. Take a
    // point at (0.3, 0.4) with guides x = 0 and y = 0: the first stage picks x = 0 with delta
    // (-0.3, 0).
    delta = CXPoint(0.0f, 0.0f);
    double best = kLargest;
    int caught = 0;
    const CDistGuide* bestGuide = nullptr;
    for (const CDistGuide& guide : m_guides) {
        CXPoint offset;
        if (!guide.snapPointsIfNear(points, tolerance, offset))
            continue;
        const double length2 = double(offset.x) * offset.x + double(offset.y) * offset.y;
        if (!bestGuide || length2 < best) {
            best = length2;
            bestGuide = &guide;
            delta = offset;
        }
        ++caught;
    }
    const double tolerance2 = double(tolerance) * tolerance;
    // Cleared up front, so a set second guide always means that delta leads to a crossing. Callers
    // rely on this to know that both coordinates are fixed.
    if (second)
        *second = CDistGuide();
    if (caught > 1) {
        double nearest = kLargest;
        for (const CDistGuide& guide : m_guides) {
            if (&guide == bestGuide || guide.isNearEnough(*bestGuide, tolerance2))
                continue;
            CXPoint corner;
            if (!guide.getIntersectionWithGuide(*bestGuide, corner))
                continue;
            double distance2 = 0.0;
            CXPoint offset;
            // With tolerance 0.6 the crossing (0, 0) of the example has a squared distance of
            // 0.25, below 0.36, and delta becomes (-0.3, -0.4). With 0.45 the limit is 0.2025, so
            // delta stays on the single guide and second stays unset.
            if (isPointNearPoints(corner, points, tolerance2, distance2, offset) && distance2 < tolerance2 &&
                distance2 < nearest) {
                nearest = distance2;
                delta = offset;
                if (second)
                    *second = guide;
            }
        }
    }
    if (first)
        *first = bestGuide ? *bestGuide : CDistGuide();
    return caught > 0;
}

// The limit is a squared distance. The offset leads from the nearest of the points to the given
// one, and both outputs are written only on success. An empty list gives false.
bool CView2DBaseResourcer::isPointNearPoints(const CXPoint& point, const std::vector<CXPoint>& points, double limit,
                                             double& distance2, CXPoint& offset) {
    const CXPoint* nearest = nullptr;
    double best = kLargest;
    for (const CXPoint& p : points) {
        const double dx = double(point.x) - p.x, dy = double(point.y) - p.y;
        const double d2 = dx * dx + dy * dy;
        if (d2 < best) {
            best = d2;
            nearest = &p;
        }
    }
    if (!nearest || best > limit)
        return false;
    distance2 = best;
    offset = point - *nearest;
    return true;
}

// A point that is not finite is left alone, and then first and second are not written either.
void CView2DBaseResourcer::snapPointInplace(CXPoint& point, float tolerance, CDistGuide* first, CDistGuide* second) {
    if (!finitePoint(point))
        return;
    CXPoint delta;
    if (snapOnePointToGuides(point, tolerance, delta, first, second))
        point = point + delta;
}

bool CView2DBaseResourcer::snapOnePointToGuides(const CXPoint& point, float tolerance, CXPoint& delta,
                                                CDistGuide* first, CDistGuide* second) {
    // A caller may widen the tolerance but can't bring it below the view's own snap sensitivity.
    tolerance = std::max(getSnapSens(), tolerance);
    const CXRect square = onePointSquare(point, getOnePointLineWidth());
    CSelection* sel = selection();
    // The bounds must be ready before the guides are collected. With a selection they cover it and
    // the point together, otherwise just a small square around the point.
    if (!sel || sel->isSelectionEmpty()) {
        m_selectionBounds = square;
    } else {
        calcSelectionAABBox();
        m_selectionBounds = m_selectionBounds.unionRect(square, true);
    }
    const std::vector<CXPoint> points{point};
    collectNearGuides(points, tolerance);
    return snapPointsToGuides(points, tolerance, delta, first, second);
}

// On entry delta is the proposed move in the shown structure's space; on success it is the whole
// corrected move, not just the correction. A false result leaves it as it was.
bool CView2DBaseResourcer::snapSelections(CXPoint& delta, float tolerance, CDistGuide* first, CDistGuide* second) {
    CSelection* sel = selection();
    if (!sel || sel->isSelectionEmpty() || !finitePoint(delta))
        return false;
    CProject* project = getProject();
    CSpatialStructure* shown = getCurrentSpatialStructure().get();
    CSpatialStructure* operated = getCurrentOperatedSpatialStructure();
    const Ogre::Matrix3 in = CProduct::get2DTransform(shown, operated);
    // Uses the 2x2 part of the matrix alone: a move has a direction and a length but no position,
    // so the translation must not be added.
    const CXPoint moved(float(in[0][0] * delta.x + in[0][1] * delta.y), float(in[1][0] * delta.x + in[1][1] * delta.y));
    removeAllGuides();
    CPlanViewSnapPointsCollector collector(sel, operated, moved, tolerance);
    m_selectionBounds = collector.m_selectionBounds;
    const bool allOf = (sel->areAllSelectedOf(ECI_Wall) || sel->areAllSelectedOf(ECI_Opening) ||
                        sel->areAllSelectedOf(ECI_RoomSlab));
    // Selections made up entirely of walls, openings or room slabs snap to guides even when the
    // project does not show guidelines. When this is false, first and second are not written.
    const bool tryGuides = (project && project->isShowGuidelines()) || allOf || (m_flags & 0x28) != 0;
    CXPoint offset(0.0f, 0.0f);
    bool guides = false;
    if (tryGuides && !collector.m_snapPoints.empty()) {
        // Selections of this kind use the room collector and hand it the selected walls.
        if (sel->getSelectionKind() == 1) {
            std::vector<CObjPointer<CWall>> walls;
            for (const CObjPointer<CProduct>& product : sel->getAllSelectedWithClassId(ECI_Wall, false))
                walls.push_back(CObjPointer<CWall>(dynamic_cast<CWall*>(product.get())));
            collectNearRoomGuides(collector.m_snapPoints, tolerance, walls);
        } else {
            collectNearGuides(collector.m_snapPoints, tolerance);
        }
        guides = snapPointsToGuides(collector.m_snapPoints, tolerance, offset, first, second);
    }
    bool gridX = false, gridY = false;
    if (project && project->isShowGrid()) {
        float y = 0.0f, x = 0.0f;
        gridY = snapPointsToGrid(collector.m_horizontalGuidePoints, false, tolerance, y);
        // On each axis the grid replaces the guide's correction only if its own is smaller. If a
        // guide gives (0.2, 0), a grid offset of 0.05 in x takes over, while y keeps its 0 because
        // nothing is smaller.
        if (gridY && (!guides || std::fabs(y) < std::fabs(offset.y)))
            offset.y = y;
        gridX = snapPointsToGrid(collector.m_verticalGuidePoints, true, tolerance, x);
        if (gridX && (!guides || std::fabs(x) < std::fabs(offset.x)))
            offset.x = x;
    }
    if (!guides && !gridX && !gridY)
        return false;
    // Guides and grid were worked out in the operated structure's space, so the sum is turned back
    // before it is returned.
    const CXPoint sum = moved + offset;
    const Ogre::Matrix3 out = CProduct::get2DTransform(operated, shown);
    delta = CXPoint(float(out[0][0] * sum.x + out[0][1] * sum.y), float(out[1][0] * sum.x + out[1][1] * sum.y));
    return true;
}

// ---- Grid ----

bool CView2DBaseResourcer::snapPointToGrid(const CXPoint& point, bool xAxis, float tolerance, float& offset) const {
    // Looks along one axis for the nearest grid line within the tolerance. The offset is the
    // signed distance to it and is written only when a line is found.
    const double s = m_gridDescription.step;
    const double c = xAxis ? point.x : point.y;
    if (!(s > 0.0) || !std::isfinite(s) || !std::isfinite(c) || !(tolerance >= 0.0f))
        return false;
    // Indices of the steps within reach. For c = 2.3, a tolerance of 0.4 and a step of 0.5 they
    // are 4 and 5, at 2.0 and 2.5.
    const double from = std::ceil((c - tolerance) / s), to = std::floor((c + tolerance) / s);
    // A tolerance of many grid steps is a caller's mistake; a few thousand lines are plenty.
    if (to - from > 4096)
        return false;
    const auto divides = [](long long i, int n) { return n != 0 && i % n == 0; };
    bool found = false;
    double best = 0.0;
    for (long long i = (long long)from; i <= (long long)to; ++i) {
        // The same rule as in drawGrid, so points do not catch on steps that have no visible line.
        if (!divides(i, m_gridDescription.multiple1) && !divides(i, m_gridDescription.multiple2))
            continue;
        const double candidate = double(i) * s - c;
        // If both lines of the example are visible, the offsets are -0.3 and 0.2, and 0.2 wins. On
        // a tie the strict comparison keeps the lower line.
        if (!found || std::fabs(candidate) < std::fabs(best)) {
            best = candidate;
            found = true;
        }
    }
    if (found)
        offset = float(best);
    return found;
}

// The points move together, so the one closest to a line decides the shift for the whole group.
// The offset has a meaning only when the result is true.
bool CView2DBaseResourcer::snapPointsToGrid(const std::vector<CXPoint>& points, bool xAxis, float tolerance,
                                            float& offset) const {
    bool found = false;
    for (const CXPoint& point : points) {
        float candidate = 0.0f;
        if (snapPointToGrid(point, xAxis, tolerance, candidate) && (!found || std::fabs(candidate) < std::fabs(offset))) {
            offset = candidate;
            found = true;
        }
    }
    return found;
}

bool CView2DBaseResourcer::snapPointToGridInplace(CXPoint& point, bool xAxis, float tolerance) const {
    float offset = 0.0f;
    if (!snapPointToGrid(point, xAxis, tolerance, offset))
        return false;
    (xAxis ? point.x : point.y) += offset;
    return true;
}

// ---- Round distances ----

CXPoint CView2DBaseResourcer::getNearestPointSnapedToBaseMetric(const CXPoint& base, const CXPoint& point) const {
    // Rounds the distance from base to point and keeps the direction. The point comes back
    // unchanged when there is no project, no usable increment or no distance to round.
    const CProject* project = getProject();
    if (!project || !finitePoint(base) || !finitePoint(point))
        return point;
    const double increment = CMetrics::getNiceLookingMetricIncrement(project->getDefaultMetricIndex(),
                                                                     project->getFormattingPrecision(),
                                                                     getOnePointLineWidth());
    if (!(increment > 0.0) || !std::isfinite(increment) || point == base)
        return point;
    const double dx = double(point.x) - base.x, dy = double(point.y) - base.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0))
        return point;
    const double quotient = length / increment;
    double n = std::floor(quotient);
    // Halves round up. With an increment of 0.05 a length of 1.23 gives 24.6, then 25, and so
    // 1.25. A length below half an increment gives 0, and the result is base itself.
    if (quotient - n >= 0.5)
        n += 1.0;
    const double f = n * increment / length;
    return CXPoint(float(base.x + dx * f), float(base.y + dy * f));
}

void CView2DBaseResourcer::snapPointToBaseMetric(CXPoint& point, CProduct* product, int handle, float tolerance) {
    if (!product || !finitePoint(point))
        return;
    std::vector<CXPoint> bases;
    // Without start points there is no distance to round, so guides are the only correction left.
    if (!product->collectStartPointsForSnapingToBaseMetric(handle, this, bases) || bases.empty()) {
        snapPointInplace(point, tolerance, nullptr, nullptr);
        return;
    }
    CDistGuide first, second;
    CXPoint delta;
    const bool caught = snapOnePointToGuides(point, tolerance, delta, &first, &second);
    const int oper = product->getCurrentOper();
    // These cases measure from a single point, the first of the bases.
    if (product->isKindOf(ECI_Wall) || product->isKindOf(ECI_Measurement) || oper == 1) {
        const CXPoint& base = bases.front();
        if (caught) {
            point = point + delta;
            // Rounding moves the point along the line through base. It stays on the guide only if
            // base is on the guide too, and with two guides caught there is no freedom left.
            if (!second.isSet() && passesThrough(first, base))
                point = getNearestPointSnapedToBaseMetric(base, point);
        } else {
            point = getNearestPointSnapedToBaseMetric(base, point);
        }
    } else if ((oper == 2 || oper == 3) && bases.size() >= 2 && caught) {
        point = point + delta;
        // With two candidate bases, the distance is rounded from the first one that the guide
        // passes through. If neither lies on it, the guide's correction stands alone.
        if (!second.isSet())
            for (size_t i = 0; i < 2; ++i)
                if (passesThrough(first, bases[i])) {
                    point = getNearestPointSnapedToBaseMetric(bases[i], point);
                    break;
                }
    }
}

void CView2DBaseResourcer::snapRectResizedProduct(CXPoint& point, CProduct* product,
                                                  const CXAffineTransformStruct& transform, int handle,
                                                  float tolerance) {
    // Handles 0 to 7 are accepted; those from 4 upwards are the edge handles.
    if (!product || handle < 0 || handle > 7 || !finitePoint(point))
        return;
    CXPoint dragged, opposite;
    CXRect resized;
    // The side that stays put, in the parent's space.
    if (product->calculatePredictedResizedRectPoints(point, handle, transform, PLAN_VIEW, dragged, opposite,
                                                     resized) < 0)
        return;
    const CXRect rect = product->getLocal2DBound(PLAN_VIEW);
    // Edge handles, and corners of a product that keeps its proportions, move along one line.
    const bool proportional = handle >= 4 || (product->getOptionFlags() & CProduct::OF_KeepProportions) != 0;
    // Corrections are looked for in the parent's space, where the point is given, so the product's
    // local bound goes through the transform before it becomes the selection bounds.
    tolerance = std::max(getSnapSens(), tolerance);
    m_selectionBounds = transform.transformRect(rect);
    const std::vector<CXPoint> points{point};
    collectNearGuides(points, tolerance);
    CDistGuide first, second;
    CXPoint delta;
    CXPoint stepped;
    // Reads the point by reference, so it works on a position that a guide may already have
    // corrected, and replaces it only if the product finds a step.
    const auto toSteps = [&] {
        if (product->calculateResizedRectPointSnappedToBaseIncrement(handle, rect, point, transform, this, stepped))
            point = stepped;
    };
    if (proportional) {
        // The allowed line of movement joins the lists as a guide of its own for one search. The
        // point lies on it, so its offset is about zero and it tends to be the best guide; the
        // second stage then looks for crossings of other guides with it, which keeps the point on
        // its line.
        CDistGuide along(CGuide(opposite, point));
        const bool usable = along.isSet();
        if (usable)
            m_guides.push_back(along);
        const bool caught = snapPointsToGuides(points, tolerance, delta, &first, &second);
        // Has to be removed again before the repaint below, since it is not a real guide and must
        // not stay in the list.
        if (usable)
            m_guides.pop_back();
        if (caught) {
            point = point + delta;
            // No crossing was found, so the position along the line is still free and can go to a
            // step.
            if (!second.isSet())
                toSteps();
        } else {
            toSteps();
        }
        invalidateGuides();
        return;
    }
    if (snapPointsToGuides(points, tolerance, delta, &first, &second))
        point = point + delta;
    else
        toSteps();
}

void CView2DBaseResourcer::snapRectToolPointToBaseMetric(CXPoint& point, const CXPoint* anchor, float tolerance) {
    if (!finitePoint(point))
        return;
    m_selectionBounds = onePointSquare(point, getOnePointLineWidth());
    tolerance = std::max(getSnapSens(), tolerance);
    const bool room = m_current2DTool == E2DT_CreateRoom || m_current2DTool == E2DT_CreateRoomOnce;
    const std::vector<CXPoint> points{point};
    if (room)
        collectNearRoomGuides(points, tolerance, {});
    else
        collectNearGuides(points, tolerance);
    CDistGuide first, second;
    CXPoint delta;
    const bool caught = snapPointsToGuides(points, tolerance, delta, &first, &second);
    // No opposite corner has been set yet, so there is no width or height to round and guides
    // alone apply.
    if (!anchor) {
        if (caught)
            point = point + delta;
        return;
    }
    const CXPoint a = *anchor;
    if (caught)
        point = point + delta;
    float hx = 0.0f, hy = 0.0f;
    // For rooms the rounded size is the one between the inner faces of the walls. Each end is
    // moved inwards by half the default wall thickness, and the sign follows the direction of the
    // drag.
    if (room && getProject()) {
        const float half = 0.5f * getProject()->getDefaultWallThickness();
        hx = a.x < point.x ? half : -half;
        hy = a.y < point.y ? half : -half;
    }
    const CXPoint corner(point.x - hx, point.y - hy);
    // Each helper keeps the other coordinate equal to the corner's, so it rounds purely along one
    // axis. With the anchor at x = 0, the point at 4.23, a thickness of 0.2 and an increment of
    // 0.05, the inner width 4.03 becomes 4.05, and adding the half thickness back puts the point
    // at 4.25.
    const auto horizontal = [&] { return getNearestPointSnapedToBaseMetric(CXPoint(a.x + hx, point.y - hy), corner); };
    const auto vertical = [&] { return getNearestPointSnapedToBaseMetric(CXPoint(point.x - hx, a.y + hy), corner); };
    // With no guide both axes are free, so width and height are rounded independently and then
    // combined.
    if (!caught) {
        const CXPoint h = horizontal(), v = vertical();
        point = CXPoint(hx + h.x, hy + v.y);
        return;
    }
    if (second.isSet())
        return;
    // The guide already holds the point. If it also passes through the anchor's x at the same
    // height it is horizontal, and the width may still be rounded; the next test does the same for
    // a vertical guide and the height. A slanted guide leaves the point where it is.
    if (passesThrough(first, CXPoint(a.x, point.y)))
        point = horizontal() + CXPoint(hx, hy);
    else if (passesThrough(first, CXPoint(point.x, a.y)))
        point = vertical() + CXPoint(hx, hy);
}

// Follows the same rule as for straight walls: the distance to the anchor is rounded if no guide
// is caught, or if a single one runs through the anchor.
void CView2DBaseResourcer::snapArcWallPointToBaseMetric(CXPoint& point, const CXPoint& anchor, float tolerance) {
    if (!finitePoint(point))
        return;
    m_selectionBounds = onePointSquare(point, getOnePointLineWidth());
    tolerance = std::max(getSnapSens(), tolerance);
    const std::vector<CXPoint> points{point};
    collectNearRoomGuides(points, tolerance, {});
    CDistGuide first, second;
    CXPoint delta;
    if (snapPointsToGuides(points, tolerance, delta, &first, &second)) {
        point = point + delta;
        if (!second.isSet() && passesThrough(first, anchor))
            point = getNearestPointSnapedToBaseMetric(anchor, point);
    } else {
        point = getNearestPointSnapedToBaseMetric(anchor, point);
    }
}

// ---- The middle dot of a wall ----

bool CView2DBaseResourcer::snapMiddleWallDotToBaseMetric(const CWall* wall, const CXPoint& start,
                                                         const CXPoint& current, CXPoint& delta) const {
    // Stays zero whenever the result is false.
    delta = CXPoint();
    if (!wall || !finitePoint(start) || !finitePoint(current))
        return false;
    const CXPoint a = wall->getXYHandleLocation(0), b = wall->getXYHandleLocation(2);
    const double ux0 = double(b.x) - a.x, uy0 = double(b.y) - a.y;
    const double length = std::hypot(ux0, uy0);
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    // u runs along the wall and n is perpendicular to it. Only the part of the drag along n
    // counts, since sliding a wall along itself does not change its distance from anything beside
    // it.
    const double ux = ux0 / length, uy = uy0 / length, nx = -uy, ny = ux;
    const double across = (double(current.x) - start.x) * nx + (double(current.y) - start.y) * ny;
    bool found = false;
    double best = 0.0, bestCorrection = kLargest;
    // Up to four joined walls can offer a rounded length, two at each end; the one that changes
    // the drag least is used.
    for (const bool end : {false, true}) {
        const CXPoint joint = end ? b : a;
        const CWallConnection& connection = wall->getConnection(end);
        for (const CObjPointer<CWall>& other : {connection.leftWall, connection.rightWall}) {
            if (!other || other.get() == wall)
                continue;
            const CXPoint o0 = other->getXYHandleLocation(0), o2 = other->getXYHandleLocation(2);
            // The joined wall's far end stays while its near end follows the dragged wall.
            const bool farIsStart = std::hypot(o0.x - joint.x, o0.y - joint.y) > std::hypot(o2.x - joint.x, o2.y - joint.y);
            const CXPoint base = farIsStart ? o0 : o2, near = farIsStart ? o2 : o0;
            const double wx0 = double(near.x) - base.x, wy0 = double(near.y) - base.y;
            const double wl = std::hypot(wx0, wy0);
            if (!(wl > 0.0))
                continue;
            const double wx = wx0 / wl, wy = wy0 / wl;
            // Nearly parallel walls give no length to round.
            const double sine = wx * nx + wy * ny;
            // The sine is the divisor below, and a small one would throw the meeting point far
            // away along the joined wall.
            if (std::abs(sine) < 0.1736482)
                continue;
            // Where the slid axis meets the joined wall's axis: base + t·w with
            // (base + t·w − start)·n = across.
            const double t = (across - ((double(base.x) - start.x) * nx + (double(base.y) - start.y) * ny)) / sine;
            // Example: the wall lies along the x axis, the joined wall runs from base (0, -3) up
            // to it, and the drag is 0.42 upwards. Then t is 3.42 and the meeting point is (0,
            // 0.42).
            const CXPoint meeting(float(base.x + t * wx), float(base.y + t * wy));
            const CXPoint rounded = getNearestPointSnapedToBaseMetric(base, meeting);
            if (!finitePoint(rounded))
                continue;
            // Turns the rounded length back into a slide along n. In the example, with an
            // increment of 0.05, 3.42 becomes 3.40 and the slide becomes 0.40.
            const double snapped = (double(rounded.x) - start.x) * nx + (double(rounded.y) - start.y) * ny;
            if (std::abs(snapped - across) < bestCorrection) {
                bestCorrection = std::abs(snapped - across);
                best = snapped;
                found = true;
            }
        }
    }
    // The whole slide from start, to be used in place of the drag and not added to current.
    if (found)
        delta = CXPoint(float(best * nx), float(best * ny));
    return found;
}

// ---- Panels in their walls ----

bool CView2DBaseResourcer::snapPanelHostsPanelToBaseMetric(const CProduct* host, const CPanel* panel,
                                                           CXPoint& delta) const {
    // Here delta is the correction to add to the reference point, unlike the middle dot's delta,
    // which is the full move. It can be zero although the result is true, when the distance is
    // already round.
    delta = CXPoint();
    const auto* wall = dynamic_cast<const CWall*>(host);
    CXPoint base, reference;
    if (!wall || !panel || !panel->getMetricPointsForWall(const_cast<CWall*>(wall), base, reference) ||
        !finitePoint(base) || !finitePoint(reference))
        return false;
    const CXPoint rounded = getNearestPointSnapedToBaseMetric(base, reference);
    if (!finitePoint(rounded))
        return false;
    delta = CXPoint(rounded.x - reference.x, rounded.y - reference.y);
    return true;
}

// ---- Dimension ends along their line ----

void CView2DBaseResourcer::snapMeasurementPointToBaseMetric(CXPoint& point, CMeasurement* measurement, int handle,
                                                            float tolerance) {
    if (!measurement || (handle != CMeasurement::EH_FirstExtensionLine && handle != CMeasurement::EH_SecondExtensionLine) ||
        !finitePoint(point))
        return;
    const CGuide& line = measurement->getHandleGuide();
    if (!line.isSet())
        return;
    // The length is measured from the end that stays: dragging the first extension line uses the
    // second end, and the other way round.
    const CXPoint base = measurement->getXYHandleLocation(
        handle == CMeasurement::EH_FirstExtensionLine ? CMeasurement::EH_SecondEnd : CMeasurement::EH_FirstEnd);
    if (!finitePoint(base))
        return;
    // Dropping the point onto the dimension's line first means that everything after it is a
    // choice along that line.
    point = line.getPointOrthoProjection(point);
    tolerance = std::max(getSnapSens(), tolerance);
    const CXRect square = onePointSquare(point, getOnePointLineWidth());
    CSelection* sel = selection();
    if (!sel || sel->isSelectionEmpty()) {
        m_selectionBounds = square;
    } else {
        calcSelectionAABBox();
        m_selectionBounds = m_selectionBounds.unionRect(square, true);
    }
    const std::vector<CXPoint> points{point};
    collectNearGuides(points, tolerance);
    // Where a guide crosses the dimension's line near the point.
    const double limit = double(tolerance) * tolerance;
    double best = kLargest;
    CXPoint crossing;
    for (const CDistGuide& guide : m_guides) {
        CXPoint x;
        // A guide that nearly coincides with the line has no single crossing to offer.
        if (guide.isNearEnough(line, limit) || !guide.getIntersectionWithGuide(line, x) || !finitePoint(x))
            continue;
        const double d = (double(x.x) - point.x) * (double(x.x) - point.x) + (double(x.y) - point.y) * (double(x.y) - point.y);
        if (d <= limit && d < best) {
            best = d;
            crossing = x;
        }
    }
    // A crossing within the tolerance wins over a rounded length, even if the rounded point would
    // be closer.
    point = best < kLargest ? crossing : getNearestPointSnapedToBaseMetric(base, point);
}

// ---- Room corners and sides ----

namespace {

// cos 85°: walls closer to a right angle than that are taken as perpendicular.
constexpr double kRoomPerpendicularCosine = 0.0871557;

// The direction does not have to be of unit length; users of it divide by the cross product or by
// its length.
struct Line {
    CXPoint origin, direction;
};

// The wall's side facing the room, in its parent's space, as it lies now.
bool innerLineOf(const CWall* wall, int roomHint, Line& line, CXPoint* farCorner, int cornerEnd) {
    // Two default points mean that the wall has no inner side for this room.
    const std::pair<CXPoint, CXPoint> inner =
        CInputHandlerMovingRoomSelectionDot::getWallInnerPointsForRoomHint(wall, roomHint, false);
    if (inner.first == CXPoint() && inner.second == CXPoint())
        return false;
    const CAxis2Placement& placement = wall->getPlacement();
    // The line runs along the wall's local x axis at the height of its inner face, so it extends
    // past the ends of the wall. That lets two walls be intersected even where their faces do not
    // touch.
    const CXPoint at = placement.LPtoGP(CXPoint(0.0f, inner.first.y));
    const CXPoint ahead = placement.LPtoGP(CXPoint(1.0f, inner.first.y));
    line.origin = at;
    line.direction = CXPoint(ahead.x - at.x, ahead.y - at.y);
    // Gives the corner at the end that is not being moved: when handle 2 moves this is the first
    // inner point, otherwise the second.
    if (farCorner)
        *farCorner = placement.LPtoGP(cornerEnd == 2 ? inner.first : inner.second);
    return finitePoint(line.origin) && finitePoint(line.direction) &&
           (line.direction.x != 0.0f || line.direction.y != 0.0f);
}

// The absolute value makes the sense of either direction irrelevant. A zero vector counts as
// parallel, so the caller does not treat the walls as perpendicular.
double absCosineOf(const CXPoint& a, const CXPoint& b) {
    const double la = std::hypot(double(a.x), double(a.y)), lb = std::hypot(double(b.x), double(b.y));
    if (la == 0.0 || lb == 0.0)
        return 1.0;
    return std::abs((double(a.x) * b.x + double(a.y) * b.y) / (la * lb));
}

} // namespace

// Makes the inner length of one wall round by shifting the other wall. Positions are read from the
// walls themselves, so both must already have been moved to where the drag puts them.
bool CView2DBaseResourcer::snapRoomWallToBaseMetric(int roomHint, const BaseMetricRoomSnappingStruct& along,
                                                    const BaseMetricRoomSnappingStruct& moved) {
    CWall* a = along.wall.get();
    CWall* m = moved.wall.get();
    if (!a || !m || a == m || (along.handle != 0 && along.handle != 2))
        return false;
    // The far end of `along` stays where it is while the corner moves: its inner corner there is
    // the base the length is measured from.
    Line alongLine, movedLine;
    CXPoint base;
    if (!innerLineOf(a, roomHint, alongLine, &base, along.handle) || !innerLineOf(m, roomHint, movedLine, nullptr, 0))
        return false;
    const double cross = double(alongLine.direction.x) * movedLine.direction.y -
                         double(alongLine.direction.y) * movedLine.direction.x;
    // Parallel sides have no corner between them, and the division below needs a cross product
    // that is not close to zero.
    if (std::abs(cross) < 1e-9)
        return false;
    // Where the room's side along `moved` meets the side along `along`.
    const double t = ((double(movedLine.origin.x) - base.x) * movedLine.direction.y -
                      (double(movedLine.origin.y) - base.y) * movedLine.direction.x) /
                     cross;
    // Example: a side runs along x from base (0, 0) and the other wall's face stands at x = 4.03.
    // The corner is (4.03, 0), and an increment of 0.05 rounds it to (4.05, 0).
    const CXPoint corner(float(base.x + t * alongLine.direction.x), float(base.y + t * alongLine.direction.y));
    const CXPoint rounded = getNearestPointSnapedToBaseMetric(base, corner);
    if (!finitePoint(rounded))
        return false;
    const double length = std::hypot(double(movedLine.direction.x), double(movedLine.direction.y));
    const double nx = -movedLine.direction.y / length, ny = movedLine.direction.x / length;
    // Only the part across the moved wall matters, as a shift along its own line leaves the corner
    // in place. In the example the normal is (-1, 0) and the shift is -0.02, which moves the wall
    // by 0.02 in x.
    const double shift = (double(rounded.x) - corner.x) * nx + (double(rounded.y) - corner.y) * ny;
    const CXPoint middle = m->getXYHandleLocation(1);
    m->moveXYControlTo(1, CXPoint(float(middle.x + shift * nx), float(middle.y + shift * ny)), this);
    return true;
}

void CView2DBaseResourcer::snapRoomBandPointToBaseMetric(CXPoint& point, int roomHint,
                                                         const BaseMetricRoomSnappingStruct& first,
                                                         const BaseMetricRoomSnappingStruct& second,
                                                         float tolerance) {
    if (!finitePoint(point) || !first.wall)
        return;
    // Handle 1 means that a side is dragged, with second as its neighbour. Otherwise a corner is
    // dragged, and both walls move with it.
    const bool side = first.handle == 1;
    m_selectionBounds = onePointSquare(point, getOnePointLineWidth());
    tolerance = std::max(getSnapSens(), tolerance);
    // The walls that follow the drag are handed to the collector. A dragged side's neighbour is
    // left out of this list.
    std::vector<CObjPointer<CWall>> skipped{first.wall};
    if (!side && second.wall)
        skipped.push_back(second.wall);
    const std::vector<CXPoint> points{point};
    collectNearRoomGuides(points, tolerance, skipped);
    CDistGuide guide, other;
    CXPoint delta;
    const bool caught = snapPointsToGuides(points, tolerance, delta, &guide, &other);
    if (caught)
        point = point + delta;
    // The walls must be moved before any rounding, because snapRoomWallToBaseMetric reads their
    // current position. From here on the rounding shifts walls, while the point keeps just the
    // guide's correction.
    first.wall->moveXYControlTo(1, point, this);
    if (!side && second.wall)
        second.wall->moveXYControlTo(1, point, this);
    // A caught guide takes precedence: rounding a length afterwards would pull the wall off it.
    if (caught || !second.wall)
        return;
    if (side) {
        // The side sets the length of the neighbour that meets it.
        snapRoomWallToBaseMetric(roomHint, second, first);
        return;
    }
    Line a, b;
    // Both lengths can be rounded in turn only if the walls are nearly perpendicular. Each then
    // shifts along the other, so the second step hardly disturbs the length set by the first.
    if (!innerLineOf(first.wall.get(), roomHint, a, nullptr, 0) || !innerLineOf(second.wall.get(), roomHint, b, nullptr, 0) ||
        absCosineOf(a.direction, b.direction) >= kRoomPerpendicularCosine)
        return;
    // Each wall's length is set by the other wall's position; the preferred one first.
    if (second.preferred && !first.preferred) {
        snapRoomWallToBaseMetric(roomHint, second, first);
        snapRoomWallToBaseMetric(roomHint, first, second);
    } else {
        snapRoomWallToBaseMetric(roomHint, first, second);
        snapRoomWallToBaseMetric(roomHint, second, first);
    }
}

} // namespace zelkcore
