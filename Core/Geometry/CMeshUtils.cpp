#include "Core/Geometry/CMeshUtils.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Geometry/IndexDataVariant.h"
#include "Core/Geometry/VertexDataVariantList.h"
#include "Core/Serialization/ZipUtils.h"

#include <OgreHardwareBufferManager.h>
#include <OgreMath.h>
#include <OgreMesh.h>
#include <OgreMeshSerializer.h>
#include <OgreSubMesh.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace zelkcore {

namespace {

float determinant3x3(const Ogre::Matrix4& m) {
    Ogre::Matrix3 linear;
    linear = m.linear();
    return linear.Determinant();
}

// The 3 x 4 part only: vertices are baked without a perspective divide.
Ogre::Vector3 affine(const Ogre::Matrix4& m, const Ogre::Vector3& p) {
    return Ogre::Vector3(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                         m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                         m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]);
}

template <typename Index>
void reverseTriangles(Index* indices, size_t count, Ogre::RenderOperation::OperationType type) {
    switch (type) {
    case Ogre::RenderOperation::OT_TRIANGLE_LIST:
        for (size_t i = 0; i + 2 < count; i += 3)
            std::swap(indices[i], indices[i + 2]);
        break;
    case Ogre::RenderOperation::OT_TRIANGLE_STRIP:
        std::reverse(indices, indices + count);
        break;
    case Ogre::RenderOperation::OT_TRIANGLE_FAN:
        if (count > 1)
            std::reverse(indices + 1, indices + count);
        break;
    default:
        break;
    }
}

// A strip of an even triangle count cannot be flipped in place: reversing it keeps the winding.
// A copy with the first index repeated in front makes every former triangle odd, which flips it.
void prependDegenerateIndex(Ogre::IndexData& indexData) {
    const auto view = IndexDataVariant::create(&indexData, Ogre::HardwareBuffer::HBL_READ_ONLY);
    if (!view)
        return;
    const Ogre::HardwareIndexBufferSharedPtr& old = indexData.indexBuffer;
    Ogre::HardwareBufferManagerBase* manager =
        old->getManager() ? old->getManager() : Ogre::HardwareBufferManager::getSingletonPtr();
    const size_t count = view->getCount();
    Ogre::HardwareIndexBufferSharedPtr buffer =
        manager->createIndexBuffer(old->getType(), count + 1, old->getUsage(), old->hasShadowBuffer());
    {
        Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_DISCARD);
        for (size_t i = 0; i <= count; ++i) {
            const uint32_t value = view->at(i == 0 ? 0 : i - 1);
            if (view->is32Bit())
                static_cast<uint32_t*>(lock.pData)[i] = value;
            else
                static_cast<uint16_t*>(lock.pData)[i] = uint16_t(value);
        }
    }
    indexData.indexBuffer = buffer;
    indexData.indexStart = 0;
    indexData.indexCount = count + 1;
}

} // namespace

Ogre::AxisAlignedBox CMeshUtils::calculateMesh3DBound(const Ogre::Matrix4& matrix, const Ogre::Mesh* mesh) {
    Ogre::AxisAlignedBox box;
    if (!mesh)
        return box;
    CXOgreLockGuard guard;
    for (size_t i = 0; i < mesh->getNumSubMeshes(); ++i) {
        const Ogre::SubMesh* subMesh = mesh->getSubMesh(i);
        if (!subMesh || !subMesh->indexData)
            continue;
        const Ogre::VertexData* vertexData = subMesh->useSharedVertices ? mesh->sharedVertexData : subMesh->vertexData;
        const auto view = IndexDataVariant::create(subMesh->indexData, Ogre::HardwareBuffer::HBL_READ_ONLY);
        if (!view || !vertexData)
            continue;
        VertexDataVariantList readers;
        const auto positions = VertexDataVariantList::create(readers, vertexData, Ogre::VES_POSITION);
        if (!positions->isPresent())
            continue;
        for (size_t k = 0; k < view->getCount(); ++k) {
            const uint32_t index = view->at(k);
            if (index >= positions->getCount())
                continue;
            const Ogre::Vector3 point(positions->get(index, 0), positions->get(index, 1), positions->get(index, 2));
            box.merge(matrix * point);
        }
    }
    return box;
}

bool CMeshUtils::applyMatrixToMesh(const Ogre::Matrix4& matrix, Ogre::Mesh* mesh) {
    if (!mesh || matrix == Ogre::Matrix4::IDENTITY)
        return false;
    CXOgreLockGuard guard;
    const bool mirrored = determinant3x3(matrix) < 0.0f;
    Ogre::AxisAlignedBox box;
    bool changed = false;
    const bool sharedChanged = mesh->sharedVertexData && applyMatrixToVertexData(matrix, mesh->sharedVertexData, box);
    changed = sharedChanged;
    for (size_t i = 0; i < mesh->getNumSubMeshes(); ++i) {
        Ogre::SubMesh* subMesh = mesh->getSubMesh(i);
        if (!subMesh)
            continue;
        if (subMesh->useSharedVertices) {
            if (mirrored && sharedChanged && subMesh->indexData)
                reverseIndexData(subMesh->indexData, subMesh->operationType);
        } else if (subMesh->vertexData && applyMatrixToVertexData(matrix, subMesh->vertexData, box)) {
            changed = true;
            if (mirrored && subMesh->indexData)
                reverseIndexData(subMesh->indexData, subMesh->operationType);
        }
    }
    if (changed) {
        mesh->_setBounds(box, false);
        mesh->_setBoundingSphereRadius(box.isFinite() ? Ogre::Math::boundingRadiusFromAABB(box) : 0.0f);
    }
    mesh->freeEdgeList();
    return changed;
}

bool CMeshUtils::applyMatrixToVertexData(const Ogre::Matrix4& matrix, Ogre::VertexData* vertexData,
                                         Ogre::AxisAlignedBox& box) {
    if (!vertexData || !vertexData->vertexDeclaration || !vertexData->vertexBufferBinding)
        return false;
    CXOgreLockGuard guard;
    Ogre::Matrix3 linear;
    linear = matrix.linear();
    bool found = false;
    const size_t count = VertexDataVariantList::getReadableVertexCount(vertexData);
    for (const auto& [source, buffer] : vertexData->vertexBufferBinding->getBindings()) {
        std::vector<const Ogre::VertexElement*> positions;
        std::vector<const Ogre::VertexElement*> normals;
        for (const Ogre::VertexElement& element : vertexData->vertexDeclaration->getElements()) {
            if (element.getSource() != source || element.getType() != Ogre::VET_FLOAT3 ||
                element.getOffset() + 3 * sizeof(float) > buffer->getVertexSize())
                continue;
            if (element.getSemantic() == Ogre::VES_POSITION)
                positions.push_back(&element);
            else if (element.getSemantic() == Ogre::VES_NORMAL)
                normals.push_back(&element);
        }
        if (positions.empty() && normals.empty())
            continue;
        found = true;
        if (count == 0)
            continue;
        Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_NORMAL);
        auto* base = static_cast<uint8_t*>(lock.pData) + vertexData->vertexStart * buffer->getVertexSize();
        for (size_t v = 0; v < count; ++v, base += buffer->getVertexSize()) {
            for (const Ogre::VertexElement* element : positions) {
                float* p = reinterpret_cast<float*>(base + element->getOffset());
                const Ogre::Vector3 moved = affine(matrix, Ogre::Vector3(p[0], p[1], p[2]));
                p[0] = moved.x;
                p[1] = moved.y;
                p[2] = moved.z;
                box.merge(moved);
            }
            for (const Ogre::VertexElement* element : normals) {
                float* n = reinterpret_cast<float*>(base + element->getOffset());
                Ogre::Vector3 turned = linear * Ogre::Vector3(n[0], n[1], n[2]);
                if (turned.length() > 0.0f)
                    turned.normalise();
                n[0] = turned.x;
                n[1] = turned.y;
                n[2] = turned.z;
            }
        }
    }
    return found;
}

void CMeshUtils::reverseIndexData(Ogre::IndexData* indexData, Ogre::RenderOperation::OperationType operationType) {
    if (!indexData || !indexData->indexBuffer)
        return;
    if (operationType != Ogre::RenderOperation::OT_TRIANGLE_LIST &&
        operationType != Ogre::RenderOperation::OT_TRIANGLE_STRIP &&
        operationType != Ogre::RenderOperation::OT_TRIANGLE_FAN)
        return;
    const Ogre::HardwareIndexBufferSharedPtr& buffer = indexData->indexBuffer;
    const size_t available = buffer->getNumIndexes();
    const size_t start = indexData->indexStart;
    const size_t count = start >= available ? 0 : std::min(indexData->indexCount, available - start);
    if (count < 3)
        return;
    if (operationType == Ogre::RenderOperation::OT_TRIANGLE_STRIP && (count - 2) % 2 == 0) {
        prependDegenerateIndex(*indexData);
        return;
    }
    const bool wide = buffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
    const size_t size = wide ? 4 : 2;
    Ogre::HardwareBufferLockGuard lock(buffer.get(), start * size, count * size, Ogre::HardwareBuffer::HBL_NORMAL);
    if (wide)
        reverseTriangles(static_cast<uint32_t*>(lock.pData), count, operationType);
    else
        reverseTriangles(static_cast<uint16_t*>(lock.pData), count, operationType);
}

void CMeshUtils::fixBoundBoxSizesToMinIfLess(Ogre::AxisAlignedBox& box, float minimum) {
    if (!box.isFinite())
        return;
    const Ogre::Vector3 size = box.getSize();
    if (size.x >= minimum && size.y >= minimum && size.z >= minimum)
        return;
    const Ogre::Vector3 centre = box.getCenter();
    const Ogre::Vector3 half(minimum * 0.5f);
    box.merge(centre + half);
    box.merge(centre - half);
}

void CMeshUtils::storeMeshToPath(const Ogre::Mesh* mesh, const std::string& path, EStoredMeshFormat format) {
    if (!mesh)
        return;
    // The finished file only ever replaces the old one whole. The mesh is written plain first and
    // compressed here: the engine's compressing stream opens a temporary file of its own for each
    // write and never closes it, so every stored mesh kept a descriptor (and the file's blocks)
    // until the process ran out of them.
    const std::string plain = path + ".write.raw";
    const std::string temporary = path + ".write.tmp";
    try {
        {
            auto* file = OGRE_NEW_T(std::fstream, Ogre::MEMCATEGORY_GENERAL)(
                plain.c_str(), std::ios::out | std::ios::binary | std::ios::trunc);
            const bool opened = file->is_open();
            Ogre::DataStreamPtr fileStream(OGRE_NEW Ogre::FileStreamDataStream(file, true));
            if (!opened)
                OGRE_EXCEPT(Ogre::Exception::ERR_CANNOT_WRITE_TO_FILE, "cannot open " + plain,
                            "CMeshUtils::storeMeshToPath");
            Ogre::MeshSerializer serializer;
            serializer.exportMesh(mesh, fileStream,
                                  format == EStoredMeshFormat::Current ? Ogre::MESH_VERSION_LATEST
                                                                       : Ogre::MESH_VERSION_1_8,
                                  Ogre::Serializer::ENDIAN_NATIVE);
            fileStream->close();
        }
        const std::shared_ptr<CXData> bytes = CXData::dataWithContentsOfFile(plain.c_str());
        std::remove(plain.c_str());
        // Every import stores its meshes: at zlib's highest level most of an import is spent in
        // deflate, for files a few tenths of a percent smaller than at its default.
        const std::shared_ptr<CXData> packed =
            bytes ? ZipUtils::gzipData(bytes->bytes(), static_cast<unsigned long>(bytes->length()),
                                       ZipUtils::kDefaultCompression)
                  : nullptr;
        if (!packed || !packed->writeToFile(temporary.c_str(), false))
            OGRE_EXCEPT(Ogre::Exception::ERR_CANNOT_WRITE_TO_FILE, "cannot write " + temporary,
                        "CMeshUtils::storeMeshToPath");
        if (std::rename(temporary.c_str(), path.c_str()) != 0)
            OGRE_EXCEPT(Ogre::Exception::ERR_CANNOT_WRITE_TO_FILE, "cannot rename " + temporary + " to " + path,
                        "CMeshUtils::storeMeshToPath");
    } catch (...) {
        std::remove(plain.c_str());
        std::remove(temporary.c_str());
        throw;
    }
}

bool CMeshUtils::storeMeshToLibrary(const Ogre::Mesh* mesh, std::string& name, bool* reused, const char* suffix) {
    if (reused)
        *reused = false;
    if (!mesh)
        return false;
    CXOgreLockGuard guard;
    std::string fileName = name;
    if (suffix)
        fileName += suffix;
    // The name becomes a file in the meshes folder: it may not reach any other folder.
    if (fileName.empty() || fileName == "." || fileName == ".." ||
        fileName.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        return false;
    std::string path = CResourceLocator::constructTempUserPath(CResourceLocator::Meshes, fileName);
    if (!CXFileManager::createParentDirectoryForPath(path))
        return false;
    storeMeshToPath(mesh, path);
    name = fileName;
    if (CGlobals::avoidFileDuplication(path, true, true)) {
        if (reused)
            *reused = true;
        name = CXFileManager::lastPathComponent(path);
        if (CXFileManager::hasPathExtension(name, "lod", false))
            CXFileManager::deletePathExtension(name);
    }
    return CXFileManager::fileExistsAtPath(path);
}

} // namespace zelkcore
