// An opening's outline taken from its filling's mesh: the convex hull of the mesh's vertices seen
// along the opening's drawing plane.
#include "Core/Walls/CSlabOpening.h"

#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"

#include <OgreException.h>
#include <OgreHardwareBufferManager.h>
#include <OgreMatrix4.h>
#include <OgreMesh.h>
#include <OgreSubMesh.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zelkcore {

namespace {

// Ties the lock to a scope, so each return and a passing exception unlock it without an explicit
// call.
struct OgreLockGuard {
    OgreLockGuard() { CXOgreLock::lock(); }
    ~OgreLockGuard() { CXOgreLock::unlock(); }
};

// Twice the signed area of o, a, b: positive for a counter-clockwise turn.
double cross(const CXPoint& o, const CXPoint& a, const CXPoint& b) {
    // The coordinates are widened to double before subtracting because callers compare the result
    // with exact zero. For o (0,0), a (1,0), b (0,1) it gives 1 * 1 - 0 * 0 = 1, a left turn.
    return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

// The first element with the position semantic of the binding's source, when it is three floats
// that fit in the vertex.
const Ogre::VertexElement* positionOf(const Ogre::VertexDeclaration& declaration, unsigned short source,
                                      size_t vertexSize) {
    // The first position element of the source decides: if its type or offset does not fit, the
    // result is null and no later element is tried.
    for (const Ogre::VertexElement& element : declaration.getElements())
        if (element.getSource() == source && element.getSemantic() == Ogre::VES_POSITION)
            return element.getType() == Ogre::VET_FLOAT3 && element.getOffset() + 3 * sizeof(float) <= vertexSize
                       ? &element
                       : nullptr;
    return nullptr;
}

} // namespace

// Appends to points without clearing it, so calls for several meshes add up. Each vertex becomes
// (x, z) with useZ and (x, y) without.
void CSlabOpening::collectPointsFromVertexData(std::vector<CXPoint>& points, const Ogre::VertexData* vertexData,
                                               bool useZ, const Ogre::Matrix4* matrix,
                                               const Ogre::IndexData* indexData) {
    if (!vertexData || !vertexData->vertexDeclaration || !vertexData->vertexBufferBinding)
        return;
    // The indices to read, relative to the vertex start; none stands for every vertex in turn.
    std::vector<size_t> named;
    // Index data without a buffer counts as no index data, and every vertex is then read.
    const bool indexed = indexData && indexData->indexBuffer;
    if (indexed) {
        const Ogre::HardwareIndexBufferSharedPtr& buffer = indexData->indexBuffer;
        const size_t available = buffer->getNumIndexes();
        // The start is clamped first so that the unsigned available - start cannot wrap. With 12
        // indices, a start of 10 and a count of 6, two are read.
        const size_t start = std::min(indexData->indexStart, available);
        const size_t count = std::min(indexData->indexCount, available - start);
        const bool wide = buffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
        try {
            const auto* data = static_cast<const unsigned char*>(buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
            named.reserve(count);
            for (size_t i = start; i < start + count; ++i) {
                // The lock covers the whole buffer, so i counts from the buffer's beginning and
                // already includes the start.
                const size_t index =
                    wide ? reinterpret_cast<const uint32_t*>(data)[i] : reinterpret_cast<const uint16_t*>(data)[i];
                // An index past the vertex range is dropped here. Repeated indices stay, since the
                // hull discards duplicate points later.
                if (index < vertexData->vertexCount)
                    named.push_back(index);
            }
            buffer->unlock();
        } catch (const Ogre::Exception& e) {
            CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", "CSlabOpening", unsigned(__LINE__), e.what());
            // Without its indices the call adds nothing, rather than falling back to vertices that
            // no triangle may use.
            return;
        } catch (...) {
            CXLogMessage(0, "%s:%u: C++ exception was caught", "CSlabOpening", unsigned(__LINE__));
            return;
        }
    }
    for (const auto& [source, buffer] : vertexData->vertexBufferBinding->getBindings()) {
        if (!buffer)
            continue;
        const size_t vertexSize = buffer->getVertexSize();
        const Ogre::VertexElement* element = positionOf(*vertexData->vertexDeclaration, source, vertexSize);
        if (!element)
            continue;
        const size_t available = buffer->getNumVertices();
        const size_t start = vertexData->vertexStart;
        // A start at or past the buffer's end must give zero, because available - start would wrap
        // to a huge count.
        const size_t count = start < available ? std::min(vertexData->vertexCount, available - start) : 0;
        const auto append = [&](const unsigned char* vertex) {
            float xyz[3];
            // Copying the bytes avoids reading floats through a pointer that may not be aligned
            // for them.
            std::memcpy(xyz, vertex + element->getOffset(), sizeof(xyz));
            Ogre::Vector3 p(xyz[0], xyz[1], xyz[2]);
            // The transform needs all three coordinates, so it comes before one is dropped: a
            // rotation can turn depth into height.
            if (matrix)
                p = *matrix * p;
            points.emplace_back(p.x, useZ ? p.z : p.y);
        };
        try {
            const auto* data = static_cast<const unsigned char*>(buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
            if (indexed) {
                // The indices were checked against vertexCount only. The buffer may hold fewer
                // vertices, so they are checked again before the vertex start is added.
                for (const size_t index : named)
                    if (index < count)
                        append(data + (start + index) * vertexSize);
            } else {
                for (size_t i = 0; i < count; ++i)
                    append(data + (start + i) * vertexSize);
            }
            buffer->unlock();
        } catch (const Ogre::Exception& e) {
            // A failed buffer is logged and the loop goes on with the next binding; points already
            // appended stay.
            CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", "CSlabOpening", unsigned(__LINE__), e.what());
        } catch (...) {
            CXLogMessage(0, "%s:%u: C++ exception was caught", "CSlabOpening", unsigned(__LINE__));
        }
    }
}

// Shifts the points so that their bounding box has its low corner, or its centre, at zero, and
// returns the amount subtracted. For x from 2 to 6 the result runs from 0 to 4, or with centre
// from -2 to 2 with 4 returned.
CXPoint CSlabOpening::normalizePoints(std::vector<CXPoint>& points, bool centre) {
    if (points.empty())
        return CXPoint();
    CXPoint low = points.front(), high = points.front();
    for (const CXPoint& p : points) {
        low = CXPoint(std::min(low.x, p.x), std::min(low.y, p.y));
        high = CXPoint(std::max(high.x, p.x), std::max(high.y, p.y));
    }
    CXPoint origin = low;
    if (centre)
        origin = CXPoint(float(double(low.x) + (double(high.x) - low.x) * 0.5),
                         float(double(low.y) + (double(high.y) - low.y) * 0.5));
    for (CXPoint& p : points)
        p = CXPoint(p.x - origin.x, p.y - origin.y);
    return origin;
}

// Filters, extends and sorts the caller's points as it works. On false the hull is empty. With
// more than three finite points the hull runs counter-clockwise from the leftmost, lowest one and
// does not repeat its start.
bool CSlabOpening::extractContourFromPointsAMC(std::vector<CXPoint>& points, std::vector<CXPoint>& hull) {
    hull.clear();
    // A point that is not a number has no place in an order: it would break the sort.
    points.erase(std::remove_if(points.begin(), points.end(),
                                [](const CXPoint& p) { return !std::isfinite(p.x) || !std::isfinite(p.y); }),
                 points.end());
    if (points.size() < 3)
        return false;
    if (points.size() == 3) {
        // Three points on one line enclose nothing.
        if (cross(points[0], points[1], points[2]) == 0.0)
            return false;
        // A triangle is its own hull and keeps the order it was given, which may be clockwise.
        hull = points;
        return true;
    }
    // Akl-Toussaint: drop what lies inside the quadrilateral of four extreme points.
    CXPoint a = points[0], b = points[0], c = points[0], d = points[0];
    // The four extremes lie along the diagonals and come out counter-clockwise. For a unit square
    // a is (0,0), b (1,0), c (1,1) and d (0,1).
    for (const CXPoint& p : points) {
        if (p.x + p.y < a.x + a.y)
            a = p;
        if (p.y - p.x < b.y - b.x)
            b = p;
        if (p.x + p.y > c.x + c.y)
            c = p;
        if (p.y - p.x > d.y - d.x)
            d = p;
    }
    points.erase(std::remove_if(points.begin(), points.end(),
                                [&](const CXPoint& p) {
                                    // A point to the right of any edge is outside and stays.
                                    // Points on an edge go too, and with them the four corners.
                                    return !(cross(a, b, p) < 0.0 || cross(b, c, p) < 0.0 || cross(c, d, p) < 0.0 ||
                                             cross(d, a, p) < 0.0);
                                }),
                 points.end());
    // The corners were erased with the rest and are put back. Some may coincide, which the chain
    // below tolerates.
    points.insert(points.end(), {a, b, c, d});
    std::sort(points.begin(), points.end(),
              [](const CXPoint& l, const CXPoint& r) { return l.x < r.x || (l.x == r.x && l.y < r.y); });
    // Andrew's monotone chain.
    hull.reserve(points.size() + 1);
    for (const CXPoint& p : points) {
        // Comparing with <= also pops points on a straight run and duplicates, so only true
        // corners remain.
        while (hull.size() >= 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0.0)
            hull.pop_back();
        hull.push_back(p);
    }
    const size_t lower = hull.size();
    // The last sorted point already ends the lower chain, so the way back begins one before it:
    // with 5 points i runs 3, 2, 1, 0. The bound on lower keeps this pass from popping the lower
    // chain.
    for (size_t i = points.size() - 1; i-- > 0;) {
        while (hull.size() >= lower + 1 && cross(hull[hull.size() - 2], hull.back(), points[i]) <= 0.0)
            hull.pop_back();
        hull.push_back(points[i]);
    }
    // The upper chain ends on the first point again.
    hull.pop_back();
    // Points that all lie on one line leave just the two ends here.
    if (hull.size() < 3) {
        hull.clear();
        return false;
    }
    return true;
}

// In wall space the elevation outline is rebuilt from x and z with its low corner at zero;
// otherwise the plan outline is rebuilt from x and y, centred on zero.
void CSlabOpening::updateRepresentFromFilling(const CObjPointer<COpenFilling>& filling, bool merge, bool inWallSpace) {
    if (!filling)
        return;
    const CRepresentation* model = filling->getRepresentations().getFirstRepresentation(MODEL_VIEW);
    const std::shared_ptr<CXBezierPath> outline = getShape(inWallSpace ? ELEVATION_VIEW : PLAN_VIEW);
    if (!model || !outline)
        return;
    OgreLockGuard lock;
    std::vector<CXPoint> points;
    for (const auto& item : model->getItems()) {
        const auto* mesh3D = dynamic_cast<const CRepresentItem3D*>(item.get());
        if (!mesh3D || !mesh3D->get3DMesh() || !mesh3D->get3DMesh()->isLoaded())
            continue;
        const Ogre::MeshPtr& mesh = mesh3D->get3DMesh();
        Ogre::Matrix4 transform;
        transform.makeTransform(mesh3D->getPosition(), mesh3D->getScale(), mesh3D->getOrientation());
        // Shared vertices are read whole. A submesh with vertices of its own is read through its
        // indices, so vertices it does not use cannot widen the outline.
        collectPointsFromVertexData(points, mesh->sharedVertexData, inWallSpace, &transform);
        for (const Ogre::SubMesh* sub : mesh->getSubMeshes())
            if (sub && !sub->useSharedVertices)
                collectPointsFromVertexData(points, sub->vertexData, inWallSpace, &transform, sub->indexData);
    }
    if (!points.empty()) {
        // The mesh points are shifted before the old outline's points join them; the other order
        // would shift the old outline as well.
        normalizePoints(points, !inWallSpace);
        if (merge && outline->getElementCount() >= 3)
            outline->collectPoints(points);
        std::vector<CXPoint> hull;
        // The old path is emptied only once a hull exists, so a mesh that yields none leaves the
        // outline as it was.
        if (extractContourFromPointsAMC(points, hull)) {
            outline->removeAllPoints();
            outline->moveToPoint(hull.front());
            for (size_t i = 1; i < hull.size(); ++i)
                outline->lineToPoint(hull[i]);
            outline->closePath();
        }
    }
    invalidateModel();
}

} // namespace zelkcore
