#include "Core/Library/CRepresentItem3D.h"

#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXNamedBezierPathes.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"

#include <OgreEdgeListBuilder.h>
#include <OgreException.h>
#include <OgreHardwareBuffer.h>
#include <OgreMatrix3.h>
#include <OgreMatrix4.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreVertexIndexData.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <exception>
#include <map>
#include <vector>

namespace zelkcore {

namespace {

// Outlines are simplified to a thousandth of their size, and at most to a hundredth when that is
// what it takes to stay below the element cap that keeps plan drawing cheap.
constexpr float kRelativeTolerance = 0.001f;
constexpr float kRelativeToleranceCap = 0.01f;
constexpr int kMaxElements = 2048;
constexpr float kMaxToleranceGrowth = 10.0f;
constexpr int kSimplificationPasses = 5;

struct OgreLockGuard {
    OgreLockGuard() { CXOgreLock::lock(); }
    ~OgreLockGuard() { CXOgreLock::unlock(); }
    OgreLockGuard(const OgreLockGuard&) = delete;
    OgreLockGuard& operator=(const OgreLockGuard&) = delete;
};

// One silhouette edge while the outline is chained, already projected into the plan.
struct CProcessingEdge {
    const Ogre::EdgeData::Edge* edge = nullptr;
    bool taken = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The placeholder when the engine knows it: already made, or declared by a resource location.
Ogre::MeshPtr findPlaceholderMesh() {
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    if (Ogre::MeshPtr existing = meshes.getByName(CRepresentItem3D::kPlaceholderMeshName,
                                                  Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME))
        return existing;
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (!groups.resourceExistsInAnyGroup(CRepresentItem3D::kPlaceholderMeshName))
        return Ogre::MeshPtr();
    return meshes.load(CRepresentItem3D::kPlaceholderMeshName,
                       groups.findGroupContainingResource(CRepresentItem3D::kPlaceholderMeshName));
}

// The positions of one vertex set, read once for all of its edges; empty when the positions are
// not three floats or cannot be read.
std::vector<Ogre::Vector3> readPositions(const Ogre::VertexData* data) {
    std::vector<Ogre::Vector3> positions;
    if (!data)
        return positions;
    const Ogre::VertexElement* element = data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    if (!element || Ogre::VertexElement::getBaseType(element->getType()) != Ogre::VET_FLOAT1 ||
        Ogre::VertexElement::getTypeCount(element->getType()) < 3)
        return positions;
    const Ogre::HardwareVertexBufferSharedPtr& buffer = data->vertexBufferBinding->getBuffer(element->getSource());
    if (!buffer)
        return positions;
    Ogre::HardwareBufferLockGuard lock(buffer.get(), Ogre::HardwareBuffer::HBL_READ_ONLY);
    const auto* base = static_cast<const unsigned char*>(lock.pData) + data->vertexStart * buffer->getVertexSize();
    positions.resize(data->vertexCount);
    for (size_t i = 0; i < data->vertexCount; ++i) {
        float* p = nullptr;
        element->baseVertexPointerToElement(const_cast<unsigned char*>(base + i * buffer->getVertexSize()), &p);
        positions[i] = Ogre::Vector3(p[0], p[1], p[2]);
    }
    return positions;
}

// The direction taken into the frame the positions are given in. Facing is decided by normals,
// which a transform carries by its inverse transpose, so the direction goes through the inverse of
// the linear part only: a placement's position never tilts the view.
Ogre::Vector3 directionInMeshFrame(const Ogre::Matrix4& projection, const Ogre::Vector3& direction) {
    const Ogre::Matrix3 linear = projection.linear();
    Ogre::Matrix3 inverse;
    Ogre::Vector3 local = linear.Inverse(inverse, 1e-12f) ? inverse * direction : direction;
    if (local.length() > 0.0f)
        local.normalise();
    return local;
}

// The silhouette edges of the edge list for a viewer along `direction`, projected by `projection`
// into the plan, each running with the facing triangle on its left.
std::vector<CProcessingEdge> collectSilhouette(Ogre::EdgeData& edges, const Ogre::Matrix4& projection,
                                               const Ogre::Vector3& direction, bool useZ) {
    const Ogre::Vector3 local = directionInMeshFrame(projection, direction);
    edges.updateTriangleLightFacing(Ogre::Vector4(local.x, local.y, local.z, 0.0f));
    const auto& facing = edges.triangleLightFacings;
    std::vector<CProcessingEdge> result;
    std::map<const Ogre::VertexData*, std::vector<Ogre::Vector3>> positionsBySet;
    for (const Ogre::EdgeData::EdgeGroup& group : edges.edgeGroups) {
        auto found = positionsBySet.find(group.vertexData);
        if (found == positionsBySet.end())
            found = positionsBySet.emplace(group.vertexData, readPositions(group.vertexData)).first;
        const std::vector<Ogre::Vector3>& positions = found->second;
        for (const Ogre::EdgeData::Edge& edge : group.edges) {
            // A degenerate edge has one triangle; its second index means nothing.
            if (edge.triIndex[0] >= facing.size() || (!edge.degenerate && edge.triIndex[1] >= facing.size()))
                continue;
            const bool firstFaces = facing[edge.triIndex[0]] != 0;
            const bool silhouette = edge.degenerate ? firstFaces : firstFaces != (facing[edge.triIndex[1]] != 0);
            if (!silhouette)
                continue;
            const size_t from = firstFaces ? edge.vertIndex[0] : edge.vertIndex[1];
            const size_t to = firstFaces ? edge.vertIndex[1] : edge.vertIndex[0];
            if (from >= positions.size() || to >= positions.size())
                continue;
            const Ogre::Vector3 a = projection * positions[from];
            const Ogre::Vector3 b = projection * positions[to];
            CProcessingEdge e;
            e.edge = &edge;
            e.x0 = a.x;
            e.y0 = useZ ? a.z : a.y;
            e.x1 = b.x;
            e.y1 = useZ ? b.z : b.y;
            // A degenerate projection would break the ordering the chaining relies on.
            if (std::isfinite(e.x0) && std::isfinite(e.y0) && std::isfinite(e.x1) && std::isfinite(e.y1))
                result.push_back(e);
        }
    }
    std::sort(result.begin(), result.end(), [](const CProcessingEdge& l, const CProcessingEdge& r) {
        if (l.y0 != r.y0)
            return l.y0 < r.y0;
        return std::less<const Ogre::EdgeData::Edge*>()(l.edge, r.edge);
    });
    return result;
}

// Chains the sorted edges into sub-paths: each follows the untaken edge whose start is nearest to
// its current end until it comes back to its start exactly or nothing is left.
void chainEdges(std::vector<CProcessingEdge>& edges, CXBezierPath& path) {
    path.reserveLinearElements(2 * edges.size());
    const size_t count = edges.size();
    const auto byStartY = [](const CProcessingEdge& e, float y) { return e.y0 < y; };
    for (size_t first = 0; first < count; ++first) {
        if (edges[first].taken)
            continue;
        CProcessingEdge& start = edges[first];
        start.taken = true;
        path.moveToPoint({start.x0, start.y0});
        path.lineToPoint({start.x1, start.y1});
        float endX = start.x1, endY = start.y1;
        while (!(endX == start.x0 && endY == start.y0)) {
            size_t best = count;
            float bestDistance = FLT_MAX;
            const auto consider = [&](size_t k) {
                const float dy = edges[k].y0 - endY;
                if (dy * dy >= bestDistance)
                    return false;
                if (!edges[k].taken) {
                    const float dx = edges[k].x0 - endX;
                    const float distance = dx * dx + dy * dy;
                    if (distance < bestDistance) {
                        bestDistance = distance;
                        best = k;
                    }
                }
                return true;
            };
            // Every edge before the chain's first one started a chain of its own and is taken.
            const size_t from =
                size_t(std::lower_bound(edges.begin() + first, edges.end(), endY, byStartY) - edges.begin());
            for (size_t k = from; k < count && consider(k); ++k) {
            }
            for (size_t k = from; k-- > first && consider(k);) {
            }
            if (best == count)
                break;
            CProcessingEdge& next = edges[best];
            next.taken = true;
            path.lineToPoint({next.x1, next.y1});
            endX = next.x1;
            endY = next.y1;
        }
    }
}

float diagonalOf(const CXRect& rect) {
    return std::hypot(rect.size.width, rect.size.height);
}

// Simplifies the traced outline into `registered`, or puts the traced outline's bounding rectangle
// there when even the coarsest tolerance leaves too many elements.
void simplifyInto(const CXBezierPath& traced, CXBezierPath& registered) {
    const CXRect bounds = traced.getBounds();
    const float diagonal = diagonalOf(bounds);
    float tolerance = std::max(kRelativeTolerance, kRelativeTolerance * diagonal);
    std::shared_ptr<CXBezierPath> simplified = traced.getSimplifiedCopy(tolerance);
    const float cap = kRelativeToleranceCap * diagonal;
    for (int pass = 0; pass < kSimplificationPasses && cap > tolerance; ++pass) {
        const int elements = simplified->getElementCount();
        if (elements <= kMaxElements)
            break;
        const float factor = std::min(kMaxToleranceGrowth, std::ceil(float(elements) / float(kMaxElements)));
        tolerance = std::min(cap, tolerance * factor);
        simplified = simplified->getSimplifiedCopy(tolerance);
    }
    if (simplified->getElementCount() <= kMaxElements) {
        registered.eq(simplified.get());
    } else {
        registered.removeAllPoints();
        registered.appendBezierPathWithRect(bounds);
    }
}

} // namespace

std::shared_ptr<CXBezierPath> CRepresentItem3D::extract2DShape(const std::string& name, const Ogre::Vector3& direction,
                                                               bool useZ, const Ogre::Matrix4* transform,
                                                               bool traceLargeMesh) {
    if (!m_mesh)
        loadExternal();
    // The placeholder's outline is not the mesh's, and would be registered under the mesh's name.
    if (!m_mesh || m_missing)
        return nullptr;
    std::shared_ptr<CXBezierPath> registered = CXNamedBezierPathes::findOrCreate(name);
    if (!registered->isEmpty())
        return registered;

    auto traced = std::make_shared<CXBezierPath>();
    {
        OgreLockGuard lock;
        try {
            Ogre::Matrix4 projection = transform ? *transform * getItemTransform() : getItemTransform();
            Ogre::MeshPtr source = m_mesh;
            if (!isVolumeShadowCompatible(m_mesh) && !traceLargeMesh) {
                // The placeholder's outline stretched over the mesh's box stands in for it.
                source = findPlaceholderMesh();
                if (source) {
                    const Ogre::Vector3 meshSize = m_mesh->getBounds().getSize();
                    const Ogre::Vector3 placeholderSize = source->getBounds().getSize();
                    Ogre::Vector3 stretch;
                    for (int axis = 0; axis < 3; ++axis)
                        stretch[axis] = placeholderSize[axis] == 0.0f ? 1.0f : meshSize[axis] / placeholderSize[axis];
                    Ogre::Matrix4 stretching = Ogre::Matrix4::IDENTITY;
                    stretching.setScale(stretch);
                    projection = projection * stretching;
                }
            }
            if (source) {
                if (!source->isLoaded())
                    source->load();
                if (!source->isEdgeListBuilt())
                    source->buildEdgeList();
                if (Ogre::EdgeData* edges = source->getEdgeList(0)) {
                    std::vector<CProcessingEdge> silhouette = collectSilhouette(*edges, projection, direction, useZ);
                    chainEdges(silhouette, *traced);
                }
            }
        } catch (const Ogre::Exception& e) {
            CXLogOgreException(__FILE__, __LINE__, e.getFullDescription().c_str());
            traced->removeAllPoints();
        } catch (const std::exception& e) {
            CXLogStdException(__FILE__, __LINE__, e.what());
            traced->removeAllPoints();
        }
    }
    if (traced->isEmpty())
        return nullptr;
    simplifyInto(*traced, *registered);
    return registered;
}

} // namespace zelkcore
