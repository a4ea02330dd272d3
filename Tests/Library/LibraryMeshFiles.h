#pragma once

// Mesh files among the user's meshes, written by the tests through the engine's serializer.
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Tests/Library/MeshOutlineFixtures.h"

#include <Ogre.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace quillotest {

// A flat sheet of `columns` x `rows` vertices over 1 x 1 units, facing +Z, with a low ridge
// along its middle: most of it can be collapsed at no cost.
inline MeshData sheetData(int columns, int rows) {
    MeshData data;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const float x = 100.0f * float(column) / float(columns - 1), y = 100.0f * float(row) / float(rows - 1);
            data.positions.emplace_back(x, y, column == columns / 2 ? 0.05f : 0.0f);
        }
    for (int row = 0; row + 1 < rows; ++row)
        for (int column = 0; column + 1 < columns; ++column) {
            const auto a = uint32_t(row * columns + column);
            data.addQuad(a, a + 1, a + 1 + uint32_t(columns), a + uint32_t(columns));
        }
    return data;
}

// A mesh of positions and normals (from the faces) with shadowed buffers, so that it can be read
// back for writing.
inline Ogre::MeshPtr makeReadableMesh(const std::string& name, const MeshData& data) {
    zelkcore::CXOgreLockGuard lock;
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, "General");
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->useSharedVertices = false;
    sub->operationType = Ogre::RenderOperation::OT_TRIANGLE_LIST;
    sub->vertexData = new Ogre::VertexData;
    sub->vertexData->vertexCount = data.positions.size();
    sub->vertexData->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    sub->vertexData->vertexDeclaration->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
    std::vector<Ogre::Vector3> normals(data.positions.size(), Ogre::Vector3::ZERO);
    for (const auto& t : data.triangles) {
        const Ogre::Vector3 n = (data.positions[t[1]] - data.positions[t[0]])
                                    .crossProduct(data.positions[t[2]] - data.positions[t[0]]);
        for (uint32_t i : t)
            normals[i] += n;
    }
    std::vector<float> vertices;
    for (size_t i = 0; i < data.positions.size(); ++i) {
        const Ogre::Vector3 n = normals[i].normalisedCopy();
        vertices.insert(vertices.end(), {data.positions[i].x, data.positions[i].y, data.positions[i].z, n.x, n.y, n.z});
    }
    auto buffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        24, data.positions.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
    buffer->writeData(0, buffer->getSizeInBytes(), vertices.data(), true);
    sub->vertexData->vertexBufferBinding->setBinding(0, buffer);
    std::vector<uint32_t> indexes;
    for (const auto& triangle : data.triangles)
        indexes.insert(indexes.end(), triangle.begin(), triangle.end());
    sub->indexData->indexCount = indexes.size();
    sub->indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
        Ogre::HardwareIndexBuffer::IT_32BIT, indexes.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
    sub->indexData->indexBuffer->writeData(0, indexes.size() * sizeof(uint32_t), indexes.data(), true);
    Ogre::AxisAlignedBox box;
    for (const Ogre::Vector3& p : data.positions)
        box.merge(p);
    mesh->_setBounds(box, false);
    mesh->_setBoundingSphereRadius(box.getHalfSize().length());
    mesh->load();
    return mesh;
}

// The user's path of a mesh file.
inline std::string userMeshPath(const std::string& name) {
    return zelkcore::CResourceLocator::constructUserPath(zelkcore::CResourceLocator::Meshes, name);
}

// Writes the mesh data as the user's mesh file `name`, gzip-compressed or plain.
inline void writeMeshFile(const std::string& name, const MeshData& data, bool gzip) {
    Ogre::MeshPtr mesh = makeReadableMesh(name + ".source", data);
    const std::string path = userMeshPath(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    {
        zelkcore::CXOgreLockGuard lock;
        if (gzip)
            zelkcore::CMeshUtils::storeMeshToPath(mesh.get(), path);
        else
            Ogre::MeshSerializer().exportMesh(mesh.get(), path);
        Ogre::MeshManager::getSingleton().remove(mesh);
    }
}

} // namespace quillotest
