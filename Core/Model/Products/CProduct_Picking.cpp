/*
 * Finds what lies under the pointer on a product's plan outline and works out what a drag of it
 * would do. Handles 0 to 7 belong to the bounding rectangle, while numbers from
 * H_FirstContourVertex up stand for path elements, and picking, locating, inserting and removing
 * share this numbering. Resizing happens in local space: the pointer comes in through the inverse
 * transform, one side or corner stays fixed, and the points go back out through the transform.
 * When a drag crosses the fixed side, the returned handle changes, so callers must go on with that
 * one. Output arguments are mostly left alone on failure.
 */
#include "Core/Model/Products/CProduct.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CContourAddRemovePointHelper.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zelkcore {

namespace {

// The outward directions of the eight rectangle handles, y up.
constexpr int kHandleDirections[8][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}};

// Also false for NaN sizes, as comparisons with NaN fail.
bool hasArea(const CXRect& rect) { return rect.size.width > 0.0f && rect.size.height > 0.0f; }

// With y up, corners 0 to 3 run clockwise from the top left and sides 4 to 7 run top, right,
// bottom, left. The order must match kHandleDirections, and the arithmetic in oppositeHandle
// depends on it: 0 faces 2, 4 faces 6 and 5 faces 7.
CXPoint rectHandlePoint(int handle, const CXRect& rect) {
    const float x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    switch (handle) {
    case 0: return CXPoint(x, y + h);
    case 1: return CXPoint(x + w, y + h);
    case 2: return CXPoint(x + w, y);
    case 3: return CXPoint(x, y);
    case 4: return CXPoint(x + w / 2.0f, y + h);
    case 5: return CXPoint(x + w, y + h / 2.0f);
    case 6: return CXPoint(x + w / 2.0f, y);
    case 7: return CXPoint(x, y + h / 2.0f);
    default: return CXPoint(0.0f, 0.0f);
    }
}

// The handle across the rectangle: the other end of a diagonal, or the facing edge.
int oppositeHandle(int handle) { return handle < 4 ? (handle + 2) % 4 : 4 + (handle - 2) % 4; }

bool isFinitePoint(const CXPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Left squared to save the root, so callers compare it with radius * radius.
float squaredDistance(const CXPoint& a, const CXPoint& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The corner handle of a rectangle nearest to the point, among the given ones.
int nearestHandle(const CXRect& rect, const CXPoint& point, std::initializer_list<int> candidates) {
    int best = -1;
    float bestDistance = 0.0f;
    for (int handle : candidates) {
        const float distance = squaredDistance(rectHandlePoint(handle, rect), point);
        // A strict comparison, so the earlier candidate wins a tie.
        if (best < 0 || distance < bestDistance) {
            best = handle;
            bestDistance = distance;
        }
    }
    return best;
}

// One side of a resize: the fixed coordinate and the signed new size along the drag direction.
struct Side {
    float fixed = 0.0f;
    // Negative once the pointer has crossed the fixed coordinate.
    float size = 0.0f;
    // 1 when the upper end is dragged, -1 for the lower end, 0 when the drag does not act on this
    // axis.
    int direction = 0;
};

// Turns a signed size into an origin and extent. Fixed 10, direction -1 and size 4 put the moving
// end at 6, giving origin 6 and size 4; with size -3 it lands at 13, so the result runs from 10 to
// 13. With direction 0, a side of 10 at origin 0 that grows to 14 gets origin -2.
void placeSide(const Side& side, float oldOrigin, float oldSize, float& origin, float& size) {
    if (side.direction == 0) {
        // A size changed only by proportions grows about the middle of the dragged edge.
        origin = oldOrigin + (oldSize - side.size) / 2.0f;
        size = side.size;
        return;
    }
    const float moving = side.fixed + float(side.direction) * side.size;
    origin = std::min(side.fixed, moving);
    size = std::fabs(moving - side.fixed);
}

// One element of a path, as its code and floats.
struct PathElement {
    CXBezierPathElement code;
    std::vector<float> floats;
};

// Takes copies of the floats, because rebuild clears the path they came from before it uses them.
std::vector<PathElement> elementsOf(const CXBezierPath& path) {
    std::vector<PathElement> elements;
    for (int i = 0; i < path.getElementCount(); ++i) {
        const float* floats = nullptr;
        const CXBezierPathElement code = path.elementAtIndex(i, &floats);
        // An element without floats gets a count of 0 and so an empty vector.
        const int count = floats ? CXBezierPath::floatsPerElement(code) : 0;
        elements.push_back({code, std::vector<float>(floats, floats + std::max(count, 0))});
    }
    return elements;
}

// Each code reads a fixed number of floats: two for a move or line, six for a curve, seven for an
// arc, whose two flags are stored as floats and count as set when not zero. A list entry must
// carry as many as its code needs.
void rebuild(CXBezierPath& path, const std::vector<PathElement>& elements) {
    path.removeAllPoints();
    for (const PathElement& e : elements) {
        const std::vector<float>& f = e.floats;
        switch (e.code) {
        case CXBezierMoveTo:
            path.moveToPoint(CXPoint(f[0], f[1]));
            break;
        case CXBezierLineTo:
            path.lineToPoint(CXPoint(f[0], f[1]));
            break;
        case CXBezierCurveTo:
            path.curveToPoints(CXPoint(f[0], f[1]), CXPoint(f[2], f[3]), CXPoint(f[4], f[5]));
            break;
        case CXBezierArcTo:
            path.arcToPoint(f[0], f[1], f[2], f[3] != 0.0f, f[4] != 0.0f, CXPoint(f[5], f[6]));
            break;
        case CXBezierClosePath:
            path.closePath();
            break;
        }
    }
}

} // namespace

bool CProduct::collectStartContourProductPointsForSnapingToBaseMetric(int handle, const CXBezierPath* path,
                                                                     const CXAffineTransformStruct& transform,
                                                                     std::vector<CXPoint>& points) {
    if (!path || path->isEmpty())
        return false;
    // The caller's list may already hold points; the result tells whether this call added some.
    const size_t before = points.size();
    // The last element closes the outline, so the vertices are the ends of all the others.
    const int vertices = path->getElementCount() - 1;
    if (handle >= CProduct::H_FirstContourVertex) {
        const int vertex = handle - CProduct::H_FirstContourVertex;
        if (vertex >= vertices || vertices < 2)
            return false;
        // Neighbours wrap around the outline: with 4 vertices, vertex 0 has 3 and 1. With 2
        // vertices both neighbours are the same one, which the test on next keeps from being added
        // twice.
        const int previous = vertex == 0 ? vertices - 1 : vertex - 1;
        const int next = vertex + 1 == vertices ? 0 : vertex + 1;
        CXPoint point;
        if (path->getElementEndPoint(previous, point))
            points.push_back(transform.transformPoint(point));
        if (next != previous && path->getElementEndPoint(next, point))
            points.push_back(transform.transformPoint(point));
    } else {
        // Any handle below the contour numbers offers the four corners of the path's bounds, taken
        // before the transform so that they turn with the product.
        const CXRect bounds = path->getBounds();
        const CXPoint corners[4] = {bounds.origin, CXPoint(bounds.getMaxX(), bounds.origin.y),
                                    CXPoint(bounds.getMaxX(), bounds.getMaxY()),
                                    CXPoint(bounds.origin.x, bounds.getMaxY())};
        for (const CXPoint& corner : corners)
            points.push_back(transform.transformPoint(corner));
    }
    return points.size() > before;
}

// Rectangle handles are placed on the path's bounds and contour handles on the end of their
// element. (0, 0) is returned when there is no such place, so it cannot be told from a real point
// at the origin.
CXPoint CProduct::getXYHandleLocationImpl(int handle, const CXBezierPath* path, const CXAffineTransformStruct& transform) {
    if (!path)
        return CXPoint(0.0f, 0.0f);
    if (handle >= 0 && handle <= 7)
        return getHandlePointForRectRepresentationProduct(handle, path->getBounds(), transform);
    CXPoint point;
    if (handle >= H_FirstContourVertex && handle - H_FirstContourVertex < path->getElementCount() &&
        path->getElementEndPoint(handle - H_FirstContourVertex, point))
        return transform.transformPoint(point);
    return CXPoint(0.0f, 0.0f);
}

bool CProduct::insertXYControlToImpl(int handle, const CXPoint& localPoint, CXBezierPath* path) {
    // The new point splits the segment that ends at vertex handle - 10 and takes its number.
    if (!path || handle <= H_FirstContourVertex || handle >= H_FirstContourVertex + path->getElementCount())
        return false;
    const int element = handle - H_FirstContourVertex;
    const float* floats = nullptr;
    if (path->elementAtIndex(element, &floats) == CXBezierArcTo) {
        // An arc is split into two arcs of the same curve; a straight piece before it would cut
        // its bend off.
        CContourAddRemovePointHelper editor(path->clone());
        // The editor works on a clone, so if it cannot add the point the path is still whole and
        // the plain insertion below takes over.
        if (editor.addPoint(localPoint, element) && editor.getPath()) {
            path->removeAllPoints();
            path->appendBezierPath(editor.getPath().get());
            return true;
        }
    }
    // Inserting at element 2 makes the new point element 2 and moves the old one to 3. For the
    // closing element the point goes in just before it, which splits the closing side.
    std::vector<PathElement> elements = elementsOf(*path);
    elements.insert(elements.begin() + (handle - H_FirstContourVertex),
                    PathElement{CXBezierLineTo, {localPoint.x, localPoint.y}});
    rebuild(*path, elements);
    return true;
}

bool CProduct::removeXYControlImpl(int handle, CXBezierPath* path) {
    const int vertex = handle - H_FirstContourVertex;
    // The last element closes the outline and is not a vertex, so it cannot be removed.
    if (!path || vertex < 0 || vertex >= path->getElementCount() - 1)
        return false;
    // The point editor refuses what would leave no area and, for the first point, starts the
    // outline at the point before it, so every point the contour menu offers can go.
    CContourAddRemovePointHelper editor(path->clone());
    if (!editor.removePoint(vertex) || !editor.getPath())
        return false;
    // Reached only after the editor has succeeded on its clone; a refused removal leaves the path
    // as it was.
    path->removeAllPoints();
    path->appendBezierPath(editor.getPath().get());
    return true;
}

bool CProduct::pickXYProductSelectionBound(const CXPoint& point, const CXBezierPath* path, float tolerance,
                                           const CView2DBaseResourcer* view) const {
    const CProject* project = getProject();
    // The bound can be picked only while the product is selected.
    if (!path || path->isEmpty() || !view || !project || !project->getSelection()->isSelectedProduct(this))
        return false;
    CXBezierPath outline;
    outline.appendBezierPathWithRect(path->getBounds());
    // Only the border of the bounding rectangle counts; a point well inside it is no hit.
    return outline.isPointNearStroke(point, tolerance, view->getLineWidth());
}

int CProduct::pickXYHandleImpl(const CXPoint& point, const CXBezierPath* path, const CXAffineTransformStruct& transform,
                               unsigned mode, float radius, float offset) {
    if (!path || path->isEmpty() || !(mode & (PM_RectHandles | PM_ContourMidpoints | PM_ContourVertices)))
        return H_None;
    // If several mode bits are set, rectangle handles win, then midpoints, then vertices; kinds
    // are not mixed in one search.
    if (mode & PM_RectHandles)
        return getHandleNumberForRectRepresentationProduct(point, path->getBounds(), transform, radius, offset,
                                                           mode & PM_HandleVisibility);
    std::vector<CXPoint> vertices;
    bool closed = false;
    for (int i = 0; i < path->getElementCount(); ++i) {
        CXPoint vertex;
        // An element without an end point marks the path as closed and adds no vertex.
        if (path->getElementEndPoint(i, vertex))
            vertices.push_back(transform.transformPoint(vertex));
        else
            closed = true;
    }
    // Each candidate with its handle number; the midpoint before vertex k inserts there.
    std::vector<std::pair<int, CXPoint>> candidates;
    if (mode & PM_ContourMidpoints) {
        // A closed outline of 4 vertices has 4 segments, an open one 3. The test for empty keeps
        // the unsigned subtraction from wrapping below zero.
        const size_t segments = closed ? vertices.size() : vertices.size() - (vertices.empty() ? 0 : 1);
        for (size_t k = 1; k <= segments; ++k) {
            const CXPoint& a = vertices[k - 1];
            // The remainder leads the last segment of a closed outline back to vertex 0. Its
            // midpoint gets the number after the last vertex, which insertXYControlToImpl takes as
            // the closing element.
            const CXPoint& b = vertices[k % vertices.size()];
            candidates.emplace_back(H_FirstContourVertex + int(k), CXPoint((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f));
        }
    } else {
        for (size_t k = 0; k < vertices.size(); ++k)
            candidates.emplace_back(H_FirstContourVertex + int(k), vertices[k]);
    }
    int best = H_None;
    float bestDistance = radius * radius;
    for (const auto& [handle, location] : candidates) {
        const float distance = squaredDistance(location, point);
        // A location exactly at the radius still counts, but after a first hit only a strictly
        // nearer one replaces it, so ties go to the lower number.
        if (distance <= bestDistance && (best == H_None || distance < bestDistance)) {
            best = handle;
            bestDistance = distance;
        }
    }
    return best;
}

bool CProduct::pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result,
                             CView2DBaseResourcer*, CProduct* excluded, bool pickLocked) {
    // Locked products can be hit only if the caller asks for them; excluded leaves out one
    // product.
    if ((isLocked() && !pickLocked) || excluded == this || !isVisible())
        return false;
    const CXRect bound = get2DBound();
    if (point.x < bound.origin.x - tolerance || point.x > bound.origin.x + bound.size.width + tolerance ||
        point.y < bound.origin.y - tolerance || point.y > bound.origin.y + bound.size.height + tolerance)
        return false;
    // The second test is in the product's own frame, so that a turned product is not hit in the
    // empty corners of its outer bound. A 10 by 10 square turned by 45 degrees has an outer bound
    // about 14.1 wide, and that bound's corners lie outside the square.
    const CXPoint local = m_placement.GPtoLP(point);
    const CXRect localBound = getLocal2DBound(PLAN_VIEW);
    if (local.x < localBound.origin.x - tolerance || local.x > localBound.origin.x + localBound.size.width + tolerance ||
        local.y < localBound.origin.y - tolerance || local.y > localBound.origin.y + localBound.size.height + tolerance)
        return false;
    result = CObjPointer<CProduct>(this);
    return true;
}

int CProduct::getRotateHandleNumber(const CXPoint& point, float lineLength, float radius) const {
    CXPoint handle;
    // The position is read only if the call says there is one; a distance equal to the radius is a
    // hit.
    if (getRotateHandlePointPosition(lineLength, handle) && squaredDistance(handle, point) <= radius * radius)
        return H_Rotate;
    return H_None;
}

CXPoint CProduct::getHandlePointForRectRepresentationProduct(int handle, const CXRect& rect,
                                                             const CXAffineTransformStruct& transform) {
    // Handles of a rectangle without area are not placed; the result is then (0, 0).
    if (!hasArea(rect) || handle < 0 || handle > 7)
        return CXPoint(0.0f, 0.0f);
    return transform.transformPoint(rectHandlePoint(handle, rect));
}

int CProduct::getHandleNumberForRectRepresentationProduct(const CXPoint& point, const CXRect& rect,
                                                          const CXAffineTransformStruct& transform, float radius,
                                                          float offset, unsigned) {
    if (!hasArea(rect))
        return H_None;
    // The handles stand on the rectangle's corners and side middles, where they are drawn; only
    // on a rectangle too small to hold them apart (a side under three handles) do they stand
    // outside it by the offset, turned with it.
    const float sx = std::hypot(transform.a, transform.b), sy = std::hypot(transform.c, transform.d);
    // The sides are measured after scaling. With an offset of 8 both must reach 24: a 100 by 20
    // rectangle at scale 1 keeps the offset for all its handles, because its height falls short.
    if (rect.size.width * sx >= 3.0f * offset && rect.size.height * sy >= 3.0f * offset)
        offset = 0.0f;
    // Taken from the transformed x axis. The offset is turned by this angle but not scaled, so
    // handles keep the same distance at any zoom.
    const float angle = std::atan2(transform.b, transform.a);
    const float c = std::cos(angle), s = std::sin(angle);
    int best = H_None;
    float bestDistance = radius * radius;
    for (int handle = 0; handle < 8; ++handle) {
        const float dx = float(kHandleDirections[handle][0]) * offset;
        const float dy = float(kHandleDirections[handle][1]) * offset;
        CXPoint p = transform.transformPoint(rectHandlePoint(handle, rect));
        p = CXPoint(p.x + c * dx - s * dy, p.y + s * dx + c * dy);
        const float distance = squaredDistance(p, point);
        // Corners are numbered before sides, so at equal distance a corner wins.
        if (distance <= bestDistance && (best == H_None || distance < bestDistance)) {
            best = handle;
            bestDistance = distance;
        }
    }
    return best;
}

// Gets the signed new sizes from the pointer, applies proportions and limits, then rebuilds the
// rectangle from the side that stays. Returns the handle now under the pointer, which differs from
// the given one after a flip, or H_None for a number outside 0 to 7, with out untouched.
int CProduct::calculateResizedRectImpl(int handle, const CXRect& rect, const CXPoint& point, CXRect& out,
                                       const ResizeLimits* limits) const {
    if (handle < 0 || handle > 7)
        return H_None;
    const float w = rect.size.width, h = rect.size.height;
    const int sx = kHandleDirections[handle][0], sy = kHandleDirections[handle][1];
    const CXPoint anchor = rectHandlePoint(handle, rect);
    const bool corner = handle < 4;
    // Proportions need two positive sizes, since both are divided by below.
    const bool proportional = (m_optionFlags & OF_KeepProportions) != 0 && w > 0.0f && h > 0.0f;

    // The direction sign makes an outward drag a growth on either side: for x from 0 to 10, the
    // left handle dragged to -3 gives 10 + 3 = 13. An axis the handle does not act on keeps its
    // size.
    float newWidth = sx ? w + float(sx) * (point.x - anchor.x) : w;
    float newHeight = sy ? h + float(sy) * (point.y - anchor.y) : h;
    float factor = 1.0f;
    if (proportional) {
        if (corner) {
            // Along the diagonal, so that both sizes change by one factor.
            const float diagonal = std::hypot(w, h);
            // Projects the drag onto the diagonal. A 30 by 40 rectangle has a diagonal of 50;
            // pulling its top right corner by (3, 4) gives (90 + 160) / 50 = 5, so the factor is
            // 1.1 and the result 33 by 44.
            const float along = ((point.x - anchor.x) * float(sx) * w + (point.y - anchor.y) * float(sy) * h) / diagonal;
            factor = 1.0f + along / diagonal;
        } else {
            // A side handle sets the factor from the dragged axis alone, and the other axis
            // follows.
            factor = sx ? newWidth / w : newHeight / h;
        }
    }

    if (limits) {
        if (proportional) {
            // One factor must satisfy both axes, so the stricter limit wins. For 10 by 20 with
            // minimum 5 and maximum 40 on both axes, the factor may run from 0.5 to 2.
            const float lowest = std::max(limits->minWidth / w, limits->minHeight / h);
            const float highest = std::min(limits->maxWidth / w, limits->maxHeight / h);
            // Limits that cannot both be met leave the rectangle as it is.
            factor = lowest <= highest ? std::clamp(factor, lowest, highest) : 1.0f;
        } else {
            // Only dragged axes are clamped; the other keeps its size even outside the limits.
            // With minimum sizes of zero or more, no clamped size is negative, so the rectangle
            // does not flip.
            newWidth = sx ? std::clamp(newWidth, limits->minWidth, limits->maxWidth) : w;
            newHeight = sy ? std::clamp(newHeight, limits->minHeight, limits->maxHeight) : h;
        }
    }
    if (proportional) {
        newWidth = w * factor;
        newHeight = h * factor;
    }

    // The fixed coordinate is the side facing the handle: the left edge when the right one is
    // dragged. For direction 0 placeSide does not read it.
    Side horizontal{sx > 0 ? rect.origin.x : rect.origin.x + w, newWidth, sx};
    Side vertical{sy > 0 ? rect.origin.y : rect.origin.y + h, newHeight, sy};
    CXRect result;
    placeSide(horizontal, rect.origin.x, w, result.origin.x, result.size.width);
    placeSide(vertical, rect.origin.y, h, result.origin.y, result.size.height);
    // A size of exactly zero does not count as flipped and keeps the handle.
    if (!(newWidth < 0.0f || newHeight < 0.0f)) {
        out = result;
        return handle;
    }
    // Dragged over the fixed side: the rectangle flips, and the handle under the pointer is now
    // another one.
    out = result;
    if (corner) {
        // One negative factor flips both axes together, so the corner can only stay or change to
        // the one diagonally across.
        if (proportional)
            return nearestHandle(result, point, {handle, (handle + 2) % 4});
        return nearestHandle(result, point, {0, 1, 2, 3});
    }
    // Without proportions, the right handle of x from 0 to 10 dragged to -4 gives a rectangle from
    // -4 to 0, and the left handle, 7, is now nearest.
    return sx ? nearestHandle(result, point, {5, 7}) : nearestHandle(result, point, {4, 6});
}

int CProduct::getMeasurementBind(CObjPointer<CProduct>& product, float tolerance, const Ogre::Vector3& point,
                                  CMeasurement* measurement, float& distance) {
    // An elevation dimension binds the elevation points, in space; any other the plan points.
    const bool elevation = measurement && measurement->getViewBinding().m_viewType == ELEVATION_VIEW;
    const IfcGeometricProjectionEnum kind = elevation ? ELEVATION_VIEW : PLAN_VIEW;
    const int first = getFirstBindingIndex(kind), last = getLastBindingIndex(kind);
    // An empty index range means there is nothing to bind to.
    if (first < 0 || last < first)
        return -1;
    // The point is in the space of the dimension's parent.
    const Ogre::Matrix4 toParent = get3DTransform(this, measurement ? measurement->getParent() : m_pParent);
    // Also an upper limit: a point this far away or farther is not bound, however large the
    // tolerance.
    float best = 1000000.0f;
    int answer = -1;
    for (int index = first; index <= last; ++index) {
        const Ogre::Vector3 p = toParent * getMeasurementPointAt(index);
        // In plan the height is left out, so points above one another are equally far.
        const float d = elevation ? p.distance(point) : std::hypot(p.x - point.x, p.y - point.y);
        // Strictly nearer, so of several points at the same distance the lowest index is bound.
        if (d < best && d <= tolerance) {
            best = d;
            answer = index;
        }
    }
    // The product and distance are written only on a hit; otherwise they keep the caller's values.
    if (answer >= 0) {
        product = CObjPointer<CProduct>(this);
        distance = best;
    }
    return answer;
}

// Finds where the product's origin must go to keep its relative place in the bound. With an old
// bound from -5 to 5 and a new one from -5 to 15, x becomes -5 - 20 * -5 / 10 = 5, the middle
// again. Both old sizes are divisors and must not be zero.
CXPoint CProduct::locationForResizedBound(const CXRect& old, const CXRect& resized) const {
    const CXPoint origin(resized.origin.x - resized.size.width * old.origin.x / old.size.width,
                         resized.origin.y - resized.size.height * old.origin.y / old.size.height);
    return getPlacement().LPtoGP(origin);
}

int CProduct::calculatePredictedResizedRectPoints(const CXPoint& point, int handle,
                                                  const CXAffineTransformStruct& transform,
                                                  IfcGeometricProjectionEnum view, CXPoint& first, CXPoint& second,
                                                  CXRect& rect) {
    // Inverted in place, so it has to be a copy; the original is needed to bring the points back.
    CXAffineTransformStruct toLocal = transform;
    if (handle < 0 || handle > 7 || !isFinitePoint(point) || !toLocal.invert())
        return H_None;
    const CXRect bound = getLocal2DBound(view);
    if (!hasArea(bound))
        return H_None;
    const CXPoint local = toLocal.transformPoint(point);
    CXRect resized;
    // The limits are applied here. The returned handle replaces the given one from here on, as a
    // flip may have changed it.
    const int dragged = calculateResizedRect(handle, bound, local, resized);
    if (dragged < 0 || dragged > 7)
        return H_None;
    CXPoint moved = rectHandlePoint(dragged, resized);
    // An edge handle stands where the pointer is along its edge, not at the edge's middle.
    if (dragged >= 4)
        (kHandleDirections[dragged][0] ? moved.y : moved.x) = kHandleDirections[dragged][0] ? local.y : local.x;
    // The dragged point comes first and the one across from it second, both in the transform's
    // space, while rect stays in local space.
    first = transform.transformPoint(moved);
    second = transform.transformPoint(rectHandlePoint(oppositeHandle(dragged), resized));
    rect = resized;
    return dragged;
}

bool CProduct::calculateResizedRectPointSnappedToBaseIncrement(int handle, const CXRect& rect, const CXPoint& point,
                                                               const CXAffineTransformStruct& transform,
                                                               const CView2DBaseResourcer* view, CXPoint& out) const {
    CXAffineTransformStruct toLocal = transform;
    if (!view || handle < 0 || handle > 7 || !hasArea(rect) || !isFinitePoint(point) || !toLocal.invert())
        return false;
    // Sizes count in the transform's space, so a scaled local frame snaps to whole steps there.
    const float scaleX = std::hypot(transform.a, transform.b), scaleY = std::hypot(transform.c, transform.d);
    // These limits are compared with scaled sizes, not local ones.
    const float minSize = getMinResizedRectSize(), maxSize = getMaxResizedRectSize();
    // The handle number, not the pointer's nearness, tells which side stays: on a tiny rectangle
    // all handles lie within one handle's size.
    const CXPoint fixed = rectHandlePoint(oppositeHandle(handle), rect);
    // Snaps the length measured from the fixed side and puts it back on the pointer's side of it.
    // From 0 to 47 at scale 2 the length is 94; if the view snaps that to 90, the result is 45.
    // Clamping comes after snapping, so a limit wins over a whole step.
    const auto snapped = [&](float from, float to, float scale) {
        const float size = std::fabs(to - from) * scale;
        const float steps = view->getNearestPointSnapedToBaseMetric(CXPoint(0.0f, 0.0f), CXPoint(size, 0.0f)).x;
        const float kept = std::clamp(steps, minSize, maxSize);
        return from + (to < from ? -kept : kept) / scale;
    };
    CXPoint local = toLocal.transformPoint(point);
    // Only the axes the handle drags are snapped; a side handle leaves the pointer's other
    // coordinate as it is.
    if (kHandleDirections[handle][0])
        local.x = snapped(fixed.x, local.x, scaleX);
    if (kHandleDirections[handle][1])
        local.y = snapped(fixed.y, local.y, scaleY);
    out = transform.transformPoint(local);
    return true;
}

} // namespace zelkcore
