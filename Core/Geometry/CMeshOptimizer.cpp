#include "Core/Geometry/CMeshOptimizer.h"

#include "Core/Geometry/IndexDataVariant.h"
#include "Core/Geometry/LinesEnumerator.h"
#include "Core/Geometry/TrianglesEnumerator.h"
#include "Core/Geometry/VertexDataVariantList.h"

#include <OgreHardwareBufferManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreSubMesh.h>

#include <limits>

namespace zelkcore {

namespace {

bool isTriangleType(int type) {
    return type == Ogre::RenderOperation::OT_TRIANGLE_LIST || type == Ogre::RenderOperation::OT_TRIANGLE_STRIP ||
           type == Ogre::RenderOperation::OT_TRIANGLE_FAN;
}

bool isLineType(int type) {
    return type == Ogre::RenderOperation::OT_LINE_LIST || type == Ogre::RenderOperation::OT_LINE_STRIP;
}

// The references a sub-mesh's primitives give when written out as a list.
size_t referenceCount(int type, size_t indexCount) {
    switch (type) {
    case Ogre::RenderOperation::OT_TRIANGLE_LIST:
        return 3 * (indexCount / 3);
    case Ogre::RenderOperation::OT_TRIANGLE_STRIP:
    case Ogre::RenderOperation::OT_TRIANGLE_FAN:
        return indexCount < 3 ? 0 : 3 * (indexCount - 2);
    case Ogre::RenderOperation::OT_LINE_LIST:
        return 2 * (indexCount / 2);
    case Ogre::RenderOperation::OT_LINE_STRIP:
        return indexCount < 2 ? 0 : 2 * (indexCount - 1);
    default:
        return 0;
    }
}

const Ogre::VertexData* vertexDataOf(const Ogre::Mesh& mesh, const Ogre::SubMesh& subMesh) {
    return subMesh.useSharedVertices ? mesh.sharedVertexData : subMesh.vertexData;
}

} // namespace

CMeshOptimizer::CMeshOptimizer() = default;

CMeshOptimizer::~CMeshOptimizer() = default;

CMeshOptimizer::SubmeshInfo& CMeshOptimizer::findOrAddGroup(const std::string& materialName, bool lines) {
    for (SubmeshInfo& group : m_data->submeshes) {
        if (group.lines == lines && group.materialName == materialName)
            return group;
    }
    SubmeshInfo& group = m_data->submeshes.emplace_back();
    group.materialName = materialName;
    group.lines = lines;
    return group;
}

Ogre::MeshPtr CMeshOptimizer::createOgreMesh(const std::string& name) const {
    if (!m_data)
        return Ogre::MeshPtr();
    Ogre::MeshPtr mesh;
    try {
        mesh = Ogre::MeshManager::getSingleton().createManual(name, Ogre::RGN_DEFAULT);
    } catch (const Ogre::Exception&) {
        return Ogre::MeshPtr();
    }
    if (!mesh)
        return mesh;
    mesh->setVertexBufferPolicy(Ogre::HardwareBuffer::HBU_DYNAMIC, false);
    mesh->setIndexBufferPolicy(Ogre::HardwareBuffer::HBU_DYNAMIC, false);

    Ogre::AxisAlignedBox box;
    for (const SubmeshInfo& group : m_data->submeshes) {
        Ogre::SubMesh* subMesh = mesh->createSubMesh();
        subMesh->setMaterialName(group.materialName, Ogre::RGN_AUTODETECT);
        subMesh->operationType =
            group.lines ? Ogre::RenderOperation::OT_LINE_LIST : Ogre::RenderOperation::OT_TRIANGLE_LIST;
        subMesh->useSharedVertices = false;
        initOgreSubMeshData(*mesh, group, box);
    }
    mesh->_setBounds(box, true);
    float radius = 0.0f;
    if (box.isInfinite())
        radius = std::numeric_limits<float>::infinity();
    else if (box.isFinite())
        radius = box.getSize().length() * 0.5f;
    mesh->_setBoundingSphereRadius(radius);
    // A manual mesh left unloaded keeps its sub-meshes and buffers when it is destroyed: loaded, it
    // gives them back.
    mesh->load();
    return mesh;
}

void CMeshOptimizer::initOgreSubMeshData(Ogre::Mesh& mesh, const SubmeshInfo& group, Ogre::AxisAlignedBox& box) const {
    Ogre::SubMesh* subMesh = mesh.getSubMesh(mesh.getNumSubMeshes() - 1);
    // Number the vertices in first-use order; a vertex referenced several times is stored once.
    // The vertex list is shared by all groups, so the numbers are reset before each group.
    auto& vertices = const_cast<std::vector<Vertex>&>(m_data->vertices);
    for (uint32_t reference : group.references)
        vertices[reference].index = -1;
    size_t numbered = 0;
    for (uint32_t reference : group.references) {
        if (vertices[reference].index < 0)
            vertices[reference].index = int(numbered++);
    }

    auto* vertexData = new Ogre::VertexData();
    subMesh->vertexData = vertexData;
    vertexData->vertexStart = 0;
    vertexData->vertexCount = numbered;
    Ogre::VertexDeclaration* declaration = vertexData->vertexDeclaration;
    size_t offset = 0;
    offset += declaration->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_POSITION).getSize();
    offset += declaration->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_NORMAL).getSize();
    declaration->addElement(0, offset, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0);

    Ogre::HardwareBufferManagerBase* manager = mesh.getHardwareBufferManager();
    const bool wide = numbered > 65535;
    const size_t referenceTotal = group.references.size();
    Ogre::HardwareVertexBufferSharedPtr vertexBuffer;
    Ogre::HardwareIndexBufferSharedPtr indexBuffer;
    if (numbered > 0) {
        vertexBuffer = manager->createVertexBuffer(8 * sizeof(float), numbered, mesh.getVertexBufferUsage(),
                                                   mesh.isVertexBufferShadowed());
        indexBuffer = manager->createIndexBuffer(wide ? Ogre::HardwareIndexBuffer::IT_32BIT
                                                      : Ogre::HardwareIndexBuffer::IT_16BIT,
                                                 referenceTotal, mesh.getIndexBufferUsage(),
                                                 mesh.isIndexBufferShadowed());
        Ogre::HardwareBufferLockGuard vertexLock(vertexBuffer, Ogre::HardwareBuffer::HBL_DISCARD);
        Ogre::HardwareBufferLockGuard indexLock(indexBuffer, Ogre::HardwareBuffer::HBL_DISCARD);
        auto* out = static_cast<float*>(vertexLock.pData);
        auto* out16 = static_cast<uint16_t*>(indexLock.pData);
        auto* out32 = static_cast<uint32_t*>(indexLock.pData);
        size_t written = 0;
        for (size_t i = 0; i < referenceTotal; ++i) {
            const Vertex& vertex = vertices[group.references[i]];
            const size_t number = size_t(vertex.index);
            if (number == written) {
                float* slot = out + number * 8;
                std::copy(vertex.position, vertex.position + 3, slot);
                std::copy(vertex.normal, vertex.normal + 3, slot + 3);
                std::copy(vertex.uv, vertex.uv + 2, slot + 6);
                box.merge(Ogre::Vector3(vertex.position[0], vertex.position[1], vertex.position[2]));
                ++written;
            }
            if (wide)
                out32[i] = uint32_t(number);
            else
                out16[i] = uint16_t(number);
        }
        vertexData->vertexBufferBinding->setBinding(0, vertexBuffer);
    }
    delete subMesh->indexData;
    subMesh->indexData = new Ogre::IndexData();
    subMesh->indexData->indexBuffer = indexBuffer;
    subMesh->indexData->indexStart = 0;
    subMesh->indexData->indexCount = numbered > 0 ? referenceTotal : 0;
}

COgreMeshOptimizer::COgreMeshOptimizer(const Ogre::Mesh* mesh, const std::vector<std::string>* materialNames)
    : m_materialNames(materialNames) {
    if (!mesh)
        return;
    m_data = std::make_unique<Data>();
    reserveSpace(*mesh);
    loadMesh(*mesh);
}

std::string COgreMeshOptimizer::submeshMaterial(const Ogre::Mesh& mesh, size_t index) const {
    if (m_materialNames && index < m_materialNames->size())
        return (*m_materialNames)[index];
    return mesh.getSubMesh(index)->getMaterialName();
}

void COgreMeshOptimizer::reserveSpace(const Ogre::Mesh& mesh) {
    size_t vertexCount = mesh.sharedVertexData ? mesh.sharedVertexData->vertexCount : 0;
    for (size_t i = 0; i < mesh.getNumSubMeshes(); ++i) {
        const Ogre::SubMesh* subMesh = mesh.getSubMesh(i);
        if (!subMesh)
            continue;
        if (!subMesh->useSharedVertices && subMesh->vertexData)
            vertexCount += subMesh->vertexData->vertexCount;
        const int type = subMesh->operationType;
        const size_t references =
            subMesh->indexData ? referenceCount(type, subMesh->indexData->indexCount) : 0;
        if (references == 0)
            continue;
        findOrAddGroup(submeshMaterial(mesh, i), isLineType(type)).reserveCount += references;
    }
    m_data->vertices.reserve(vertexCount);
    for (SubmeshInfo& group : m_data->submeshes)
        group.references.reserve(group.reserveCount);
}

void COgreMeshOptimizer::loadMesh(const Ogre::Mesh& mesh) {
    size_t sharedCount = 0;
    loadVertexData(mesh.sharedVertexData, sharedCount);
    for (size_t i = 0; i < mesh.getNumSubMeshes(); ++i) {
        const Ogre::SubMesh* subMesh = mesh.getSubMesh(i);
        if (!subMesh)
            continue;
        const int type = subMesh->operationType;
        if (!isTriangleType(type) && !isLineType(type))
            continue;
        if (!subMesh->indexData || referenceCount(type, subMesh->indexData->indexCount) == 0)
            continue;
        SubmeshInfo& group = findOrAddGroup(submeshMaterial(mesh, i), isLineType(type));
        size_t offset = 0;
        size_t vertexCount = sharedCount;
        if (!subMesh->useSharedVertices)
            offset = loadVertexData(vertexDataOf(mesh, *subMesh), vertexCount);
        loadIndexData(subMesh->indexData, type, offset, vertexCount, group);
    }
}

size_t COgreMeshOptimizer::loadVertexData(const Ogre::VertexData* vertexData, size_t& count) {
    const size_t first = m_data->vertices.size();
    count = VertexDataVariantList::getReadableVertexCount(vertexData);
    if (count == 0)
        return first;
    VertexDataVariantList readers;
    auto positions = VertexDataVariantList::create(readers, vertexData, Ogre::VES_POSITION);
    auto normals = VertexDataVariantList::create(readers, vertexData, Ogre::VES_NORMAL);
    auto uvs = VertexDataVariantList::create(readers, vertexData, Ogre::VES_TEXTURE_COORDINATES);
    m_data->vertices.resize(first + count);
    for (size_t i = 0; i < count; ++i) {
        Vertex& vertex = m_data->vertices[first + i];
        for (unsigned k = 0; k < 3; ++k) {
            vertex.position[k] = positions->get(i, k);
            vertex.normal[k] = normals->get(i, k);
        }
        vertex.uv[0] = uvs->get(i, 0);
        vertex.uv[1] = uvs->get(i, 1);
    }
    return first;
}

void COgreMeshOptimizer::loadIndexData(const Ogre::IndexData* indexData, int operationType, size_t offset,
                                       size_t vertexCount, SubmeshInfo& group) {
    auto view = IndexDataVariant::create(indexData, Ogre::HardwareBuffer::HBL_READ_ONLY);
    const auto type = Ogre::RenderOperation::OperationType(operationType);
    // A primitive naming a vertex its data does not hold is dropped whole.
    if (isTriangleType(operationType)) {
        TrianglesEnumerator triangles(view, type);
        triangles.forEachTriangleBelow(vertexCount, [&](uint32_t a, uint32_t b, uint32_t c) {
            group.references.insert(group.references.end(),
                                    {uint32_t(offset + a), uint32_t(offset + b), uint32_t(offset + c)});
        });
    } else {
        LinesEnumerator lines(view, type);
        uint32_t a, b;
        while (lines.getNextLine(a, b)) {
            if (a >= vertexCount || b >= vertexCount)
                continue;
            group.references.push_back(uint32_t(offset + a));
            group.references.push_back(uint32_t(offset + b));
        }
    }
}

} // namespace zelkcore
