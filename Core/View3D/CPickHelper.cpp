#include "Core/View3D/CPickHelper.h"

#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Core/Model/Elements/CSceneNodeOwner.h"

#include <OgreEntity.h>
#include <OgreHardwareBuffer.h>
#include <OgreMath.h>
#include <OgreMatrix4.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubMesh.h>

#include <algorithm>

namespace zelkcore {

namespace {

bool isReadable(const Ogre::HardwareBuffer& buffer) {
    return buffer.hasShadowBuffer() || buffer.isSystemMemory();
}

size_t trianglesOf(const Ogre::SubMesh* sub) {
    const size_t indexes = sub->indexData ? sub->indexData->indexCount : 0;
    if (indexes <= 2)
        return 0;
    switch (sub->operationType) {
    case Ogre::RenderOperation::OT_TRIANGLE_LIST:
        return indexes / 3;
    case Ogre::RenderOperation::OT_TRIANGLE_STRIP:
    case Ogre::RenderOperation::OT_TRIANGLE_FAN:
        return indexes - 2;
    default:
        return 0;
    }
}

// Reads the positions of one vertex data into `out` from `offset` on.
void readPositions(const Ogre::VertexData* data, std::vector<Ogre::Vector3>& out, size_t offset,
                   const Ogre::Matrix4* transform) {
    const Ogre::VertexElement* element = data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    if (!element)
        return;
    const Ogre::HardwareVertexBufferSharedPtr buffer = data->vertexBufferBinding->getBuffer(element->getSource());
    const auto* bytes = static_cast<const unsigned char*>(buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
    for (size_t i = 0; i < data->vertexCount && offset + i < out.size(); ++i) {
        float* position = nullptr;
        element->baseVertexPointerToElement(
            const_cast<unsigned char*>(bytes + (data->vertexStart + i) * buffer->getVertexSize()), &position);
        const Ogre::Vector3 local(position[0], position[1], position[2]);
        out[offset + i] = transform ? *transform * local : local;
    }
    buffer->unlock();
}

// A 3D image's billboard set that the filter accepts, hit by its own ray test; the normal is that
// of the billboard's plane, facing the ray.
bool hitSprite(const Ogre::Camera* camera, const Ogre::Ray& ray, Ogre::MovableObject* object,
               CPickHelper::SideFilter sideFilter, void* userData, CPickHelper::PickedObjInfo& out) {
    if (!camera || (sideFilter && sideFilter(object, -1, userData) == Ogre::Plane::NO_SIDE))
        return false;
    CSceneNodeOwner* owner = CSceneNodeOwner::getOwnerOfMovableObject(object);
    CRoot* root = owner ? owner->getRoot() : nullptr;
    if (!root || !root->isKindOf(ECI_Sprite))
        return false;
    const auto* sprite = static_cast<const CSprite*>(root);
    float distance = 0.0f;
    Ogre::Vector3 point;
    if (!sprite->intersectWithRay(ray, camera, distance, &point))
        return false;
    Ogre::Vector3 origin, xEnd, yEnd;
    Ogre::Vector3 normal = -ray.getDirection();
    if (sprite->getBillboardPlane(camera, origin, xEnd, yEnd)) {
        normal = (xEnd - origin).crossProduct(yEnd - origin);
        if (normal.dotProduct(ray.getDirection()) > 0.0f)
            normal = -normal;
    }
    out = CPickHelper::PickedObjInfo{object, 0, normal, distance};
    return true;
}

} // namespace

std::unique_ptr<CPickHelper> CPickHelper::create(Ogre::SceneManager* sceneManager) {
    if (!sceneManager)
        return nullptr;
    return std::unique_ptr<CPickHelper>(new CPickHelper(sceneManager));
}

CPickHelper::CPickHelper(Ogre::SceneManager* sceneManager) : m_pSceneManager(sceneManager) {
    CXOgreLockGuard lock;
    m_pQuery = sceneManager->createRayQuery(Ogre::Ray(Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_Z));
    m_pQuery->setQueryTypeMask(~Ogre::SceneManager::LIGHT_TYPE_MASK);
    m_pQuery->setSortByDistance(true);
}

CPickHelper::~CPickHelper() {
    if (m_pQuery && m_pSceneManager) {
        CXOgreLockGuard lock;
        m_pSceneManager->destroyQuery(m_pQuery);
    }
}

bool CPickHelper::vertexDataPositionBufferIsShadowedOrInSystemMemory(const Ogre::VertexData* data) {
    if (!data)
        return false;
    const Ogre::VertexElement* element = data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    if (!element)
        return false;
    const Ogre::HardwareVertexBufferSharedPtr buffer = data->vertexBufferBinding->getBuffer(element->getSource());
    return buffer && isReadable(*buffer);
}

Ogre::MeshPtr CPickHelper::getCommonMesh(const Ogre::Entity* entity) {
    return entity ? entity->getMesh() : Ogre::MeshPtr();
}

void CPickHelper::GetBasicMeshInformation(const Ogre::MeshPtr& mesh, size_t& vertexCount, size_t& triangleCount,
                                          bool* readable) {
    vertexCount = 0;
    triangleCount = 0;
    if (readable)
        *readable = true;
    if (!mesh)
        return;
    bool sharedCounted = false;
    for (const Ogre::SubMesh* sub : mesh->getSubMeshes()) {
        if (!sub->indexData || sub->indexData->indexCount <= 2)
            continue;
        const Ogre::VertexData* data = sub->useSharedVertices ? mesh->sharedVertexData : sub->vertexData;
        if (!data)
            continue;
        if (!sub->useSharedVertices || !sharedCounted) {
            vertexCount += data->vertexCount;
            sharedCounted |= sub->useSharedVertices;
            if (readable && !vertexDataPositionBufferIsShadowedOrInSystemMemory(data))
                *readable = false;
        }
        triangleCount += trianglesOf(sub);
        if (readable && (!sub->indexData->indexBuffer || !isReadable(*sub->indexData->indexBuffer)))
            *readable = false;
    }
}

bool CPickHelper::GetMeshInformation(const Ogre::MeshPtr& mesh, std::vector<Ogre::Vector3>& vertices,
                                     std::vector<t_triangle>& triangles, const Ogre::Matrix4* transform) {
    CXOgreLockGuard lock;
    size_t vertexCount = 0, triangleCount = 0;
    bool readable = false;
    GetBasicMeshInformation(mesh, vertexCount, triangleCount, &readable);
    if (!readable || vertexCount <= 2 || triangleCount == 0)
        return false;
    if (transform && *transform == Ogre::Matrix4::IDENTITY)
        transform = nullptr;
    vertices.assign(vertexCount, Ogre::Vector3::ZERO);
    triangles.clear();
    triangles.reserve(triangleCount);

    size_t nextOffset = 0;
    size_t sharedOffset = 0;
    bool sharedRead = false;
    const auto& subMeshes = mesh->getSubMeshes();
    for (uint32_t s = 0; s < subMeshes.size(); ++s) {
        const Ogre::SubMesh* sub = subMeshes[s];
        if (!sub->indexData || sub->indexData->indexCount <= 2)
            continue;
        const Ogre::VertexData* data = sub->useSharedVertices ? mesh->sharedVertexData : sub->vertexData;
        if (!data)
            continue;
        size_t offset;
        if (sub->useSharedVertices) {
            if (!sharedRead) {
                sharedOffset = nextOffset;
                readPositions(data, vertices, sharedOffset, transform);
                nextOffset += data->vertexCount;
                sharedRead = true;
            }
            offset = sharedOffset;
        } else {
            offset = nextOffset;
            readPositions(data, vertices, offset, transform);
            nextOffset += data->vertexCount;
        }

        const Ogre::HardwareIndexBufferSharedPtr indexBuffer = sub->indexData->indexBuffer;
        const bool wide = indexBuffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
        const size_t count = sub->indexData->indexCount;
        const size_t start = sub->indexData->indexStart;
        const void* raw = indexBuffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY);
        const auto index = [&](size_t i) -> uint32_t {
            const uint32_t value = wide ? static_cast<const uint32_t*>(raw)[start + i]
                                        : static_cast<const uint16_t*>(raw)[start + i];
            return uint32_t(offset) + value;
        };
        const auto add = [&](size_t a, size_t b, size_t c) {
            const uint32_t ia = index(a), ib = index(b), ic = index(c);
            // A damaged index would read past the vertices.
            if (ia < vertices.size() && ib < vertices.size() && ic < vertices.size())
                triangles.push_back(t_triangle{{ia, ib, ic}, s});
        };
        switch (sub->operationType) {
        case Ogre::RenderOperation::OT_TRIANGLE_LIST:
            for (size_t i = 0; i + 2 < count; i += 3)
                add(i, i + 1, i + 2);
            break;
        case Ogre::RenderOperation::OT_TRIANGLE_STRIP:
            // Every other triangle of a strip runs the other way round.
            for (size_t i = 0; i + 2 < count; ++i)
                if (i % 2 == 0)
                    add(i, i + 1, i + 2);
                else
                    add(i + 1, i, i + 2);
            break;
        case Ogre::RenderOperation::OT_TRIANGLE_FAN:
            for (size_t i = 1; i + 1 < count; ++i)
                add(0, i, i + 1);
            break;
        default:
            break;
        }
        indexBuffer->unlock();
    }
    return true;
}

bool CPickHelper::visit(const Ogre::Camera* camera, const Ogre::Ray& ray, float limit, PickedObjInfo& best, Ogre::MeshPtr* bestMesh,
                        std::vector<PickedObjInfo>* collect, SideFilter sideFilter, void* userData,
                        MeshProvider meshProvider) {
    bool found = false;
    m_pSceneManager->getRootSceneNode()->_update(true, false);
    m_pQuery->setRay(ray);
    Ogre::RaySceneQueryResult& result = m_pQuery->execute();
    std::vector<Ogre::Vector3> vertices;
    std::vector<t_triangle> triangles;
    for (const Ogre::RaySceneQueryResultEntry& entry : result) {
        if (!entry.movable)
            break;
        if (!collect && entry.distance > best.m_distance)
            break;
        if (collect && entry.distance > limit)
            continue;
        if (entry.movable->getMovableType() == "BillboardSet") {
            PickedObjInfo info;
            if (!hitSprite(camera, ray, entry.movable, sideFilter, userData, info))
                continue;
            const float bound = collect ? limit : best.m_distance;
            if (!(info.m_distance < bound))
                continue;
            found = true;
            if (collect)
                collect->push_back(info);
            else
                best = info;
            continue;
        }
        if (entry.movable->getMovableType() != "Entity")
            continue;
        auto* entity = static_cast<Ogre::Entity*>(entry.movable);
        const Ogre::MeshPtr mesh = meshProvider(entity);
        if (!mesh)
            continue;
        const Ogre::Matrix4 transform = entity->getParentNode() ? entity->getParentNode()->_getFullTransform()
                                                                : Ogre::Matrix4::IDENTITY;
        if (!GetMeshInformation(mesh, vertices, triangles, &transform))
            continue;
        int lastSubMesh = -1;
        bool front = false, back = false;
        for (const t_triangle& triangle : triangles) {
            if (int(triangle.m_subMesh) != lastSubMesh) {
                lastSubMesh = int(triangle.m_subMesh);
                const Ogre::Plane::Side side =
                    sideFilter ? sideFilter(entity, lastSubMesh, userData) : Ogre::Plane::BOTH_SIDE;
                front = side == Ogre::Plane::POSITIVE_SIDE || side == Ogre::Plane::BOTH_SIDE;
                back = side == Ogre::Plane::NEGATIVE_SIDE || side == Ogre::Plane::BOTH_SIDE;
            }
            if (!front && !back)
                continue;
            const Ogre::Vector3& a = vertices[triangle.m_vertices[0]];
            const Ogre::Vector3& b = vertices[triangle.m_vertices[1]];
            const Ogre::Vector3& c = vertices[triangle.m_vertices[2]];
            const std::pair<bool, Ogre::Real> hit = Ogre::Math::intersects(ray, a, b, c, front, back);
            if (!hit.first)
                continue;
            const float distance = float(hit.second);
            const float bound = collect ? limit : best.m_distance;
            if (!(distance < bound))
                continue;
            PickedObjInfo info{entity, lastSubMesh, Ogre::Math::calculateBasicFaceNormalWithoutNormalize(a, b, c),
                               distance};
            found = true;
            if (collect) {
                collect->push_back(info);
            } else {
                best = info;
                if (bestMesh)
                    *bestMesh = mesh;
            }
        }
    }
    return found;
}

bool CPickHelper::pickMovableObject(const Ogre::Camera* camera, const Ogre::Ray& ray, float& distance,
                                    Ogre::MovableObject*& object, int* subMesh, Ogre::Vector3* normal,
                                    Ogre::MeshPtr& mesh, SideFilter sideFilter, void* userData,
                                    MeshProvider meshProvider) {
    if (!m_pQuery) {
        CXLogMessage(0, "Cannot raycast without RaySceneQuery instance");
        return false;
    }
    if (!meshProvider)
        return false;
    CXOgreLockGuard lock;
    PickedObjInfo best;
    best.m_distance = distance;
    if (!visit(camera, ray, distance, best, &mesh, nullptr, sideFilter, userData, meshProvider))
        return false;
    distance = best.m_distance;
    object = best.m_object;
    if (subMesh)
        *subMesh = best.m_subMesh;
    if (normal)
        *normal = best.m_normal;
    return true;
}

void CPickHelper::getPickedObjects(const Ogre::Camera* camera, const Ogre::Ray& ray, float maxDistance,
                                   std::vector<PickedObjInfo>& out, SideFilter sideFilter, void* userData,
                                   MeshProvider meshProvider) {
    if (!m_pQuery) {
        CXLogMessage(0, "Cannot raycast without RaySceneQuery instance");
        return;
    }
    if (!meshProvider)
        return;
    CXOgreLockGuard lock;
    PickedObjInfo unused;
    std::vector<PickedObjInfo> hits;
    visit(camera, ray, maxDistance, unused, nullptr, &hits, sideFilter, userData, meshProvider);
    std::stable_sort(hits.begin(), hits.end(),
                     [](const PickedObjInfo& a, const PickedObjInfo& b) { return a.m_distance < b.m_distance; });
    out.insert(out.end(), hits.begin(), hits.end());
}

} // namespace zelkcore
