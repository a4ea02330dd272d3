#include "Core/Library/LodMeshLoader.h"

#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Geometry/CMeshFileCheck.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Serialization/ZipUtils.h"

#include <OgreDataStream.h>
#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreMatrix4.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgrePixelCountLodStrategy.h>
#include <OgreResourceGroupManager.h>
#include <OgreSubEntity.h>
#include <OgreSubMesh.h>
#include <OgreVertexIndexData.h>
#include <MeshLodGenerator/OgreLod0Stripifier.h>
#include <MeshLodGenerator/OgreLodConfig.h>
#include <MeshLodGenerator/OgreMeshLodGenerator.h>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

namespace zelkcore {

LodMeshLoader LodMeshLoader::s_lodMeshLoader;

namespace {

constexpr const char* kMirrorSuffix = ".flipX";
constexpr const char* kLodSuffix = ".lod";
constexpr const char* kSuspiciousLod = "suspiciousLOD";

bool endsWith(const std::string& text, const char* suffix, bool ignoreCase) {
    const size_t length = std::strlen(suffix);
    if (text.size() < length)
        return false;
    const char* tail = text.c_str() + text.size() - length;
    return ignoreCase ? strncasecmp(tail, suffix, length) == 0 : std::strncmp(tail, suffix, length) == 0;
}

[[noreturn]] void fail(const std::string& what, Ogre::Exception::ExceptionCodes code = Ogre::Exception::ERR_INVALID_STATE) {
    OGRE_EXCEPT(code, what, "LodMeshLoader");
}

// The bytes of a file, refusing one beyond the size a mesh may have.
std::vector<unsigned char> readWhole(const Ogre::DataStreamPtr& stream, const std::string& name) {
    std::vector<unsigned char> bytes;
    const size_t chunk = 1 << 16;
    while (!stream->eof()) {
        if (bytes.size() > LodMeshLoader::kMaxMeshFileSize)
            fail("the mesh file " + name + " is too large");
        const size_t used = bytes.size();
        bytes.resize(used + chunk);
        bytes.resize(used + stream->read(bytes.data() + used, chunk));
        if (bytes.size() == used)
            break;
    }
    return bytes;
}

// Gzip data inflated, no larger than the zip reader lets an entry grow.
std::vector<unsigned char> inflateGzip(const std::vector<unsigned char>& packed, const std::string& name) {
    const uint64_t limit =
        std::min<uint64_t>(ZipUtils::kMaxEntrySize, std::max<uint64_t>(ZipUtils::kCompressionRatioFloor,
                                                                        packed.size() * ZipUtils::kMaxCompressionRatio));
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK)
        fail("cannot inflate " + name);
    zs.next_in = const_cast<Bytef*>(packed.data());
    zs.avail_in = uInt(packed.size());
    std::vector<unsigned char> out;
    int status = Z_OK;
    while (status == Z_OK) {
        if (out.size() >= limit) {
            inflateEnd(&zs);
            fail("the mesh file " + name + " inflates beyond its limit");
        }
        const size_t used = out.size();
        const size_t grow = size_t(std::min<uint64_t>(limit - used, std::max<size_t>(used, 1 << 16)));
        out.resize(used + grow);
        zs.next_out = out.data() + used;
        zs.avail_out = uInt(grow);
        status = inflate(&zs, Z_NO_FLUSH);
        out.resize(used + grow - zs.avail_out);
        if (status == Z_BUF_ERROR && zs.avail_in == 0)
            break;
        if (status == Z_BUF_ERROR)
            status = Z_OK;
    }
    inflateEnd(&zs);
    if (status != Z_STREAM_END)
        fail("the mesh file " + name + " is damaged");
    return out;
}

// Removes what a failed import left in the mesh, so that the next import starts empty.
void clearMesh(Ogre::Mesh* mesh) {
    while (mesh->getNumSubMeshes() > 0)
        mesh->destroySubMesh(0);
    OGRE_DELETE mesh->sharedVertexData;
    mesh->sharedVertexData = nullptr;
    mesh->removeLodLevels();
}

} // namespace

std::string LodMeshLoader::reducedLevelName(const Ogre::Mesh* mesh) {
    if (!mesh || !mesh->hasManualLodLevel() || mesh->getNumLodLevels() != 2)
        return std::string();
    return mesh->getLodLevel(1).manualName;
}

void LodMeshLoader::attachReducedLevel(Ogre::Mesh* mesh, const Ogre::MeshPtr& reduced) {
    if (!mesh || !reduced || reduced.get() == mesh)
        return;
    if (mesh->getNumLodLevels() > 1) {
        if (reducedLevelName(mesh).empty())
            return;
        mesh->removeLodLevels();
    }
    // The engine's own levels of detail: a second level that is another mesh, whose entity stands
    // in for the whole one; the sub-meshes keep empty face lists for it, as the engine's
    // generator leaves them.
    mesh->_setLodInfo(2);
    for (unsigned short i = 0; i < mesh->getNumSubMeshes(); ++i)
        mesh->_setSubMeshLodFaceList(i, 1, OGRE_NEW Ogre::IndexData());
    Ogre::MeshLodUsage usage;
    usage.userValue = kReducedScreenShare;
    usage.manualName = reduced->getName();
    usage.manualMesh = reduced;
    mesh->_setLodUsage(1, usage);
    // Small on screen, near or far: the share of the view the piece takes decides.
    mesh->setLodStrategy(Ogre::ScreenRatioPixelCountLodStrategy::getSingletonPtr());
}

void LodMeshLoader::matchReducedEntities(Ogre::Entity* entity) {
    if (!entity)
        return;
    for (size_t level = 0; level < entity->getNumManualLodLevels(); ++level) {
        Ogre::Entity* reduced = entity->getManualLodLevel(level);
        if (!reduced || reduced == entity)
            continue;
        reduced->getUserObjectBindings().setUserAny(entity->getUserObjectBindings().getUserAny());
        if (reduced->getNumSubEntities() != entity->getNumSubEntities())
            continue;
        for (size_t i = 0; i < entity->getNumSubEntities(); ++i) {
            const Ogre::SubEntity* whole = entity->getSubEntity(i);
            Ogre::SubEntity* part = reduced->getSubEntity(i);
            if (part->getMaterial() != whole->getMaterial() && whole->getMaterial())
                part->setMaterial(whole->getMaterial());
            part->setVisible(whole->isVisible());
        }
    }
}

bool LodMeshLoader::isPlainMeshName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool LodMeshLoader::getLodConfig(Ogre::LodConfig& config, const Ogre::MeshPtr& mesh, const Lod0Setting& setting) {
    if (!mesh)
        return false;
    config = Ogre::LodConfig(const_cast<Ogre::MeshPtr&>(mesh));
    config.levels.clear();
    if (setting.first == ELM_Manual) {
        if (setting.second == 1.0f)
            return false;
        const float kept = std::isnan(setting.second) ? 1.0f : std::clamp(setting.second, 0.0f, 1.0f);
        config.createGeneratedLodLevel(0.0f, 1.0f - kept, Ogre::LodLevel::VRM_PROPORTIONAL);
        return true;
    }
    if (setting.first == ELM_Automatic || CRepresentItem3D::getVertexCount(mesh) > 32767) {
        // Collapses cheaper than a 8000th of the mesh's half diagonal do not show.
        const Ogre::AxisAlignedBox& box = mesh->getBounds();
        const float radius = box.isFinite() ? box.getHalfSize().length() : 1.0f;
        config.createGeneratedLodLevel(0.0f, radius / 8000.0f, Ogre::LodLevel::VRM_COLLAPSE_COST);
        return true;
    }
    return false;
}

Ogre::DataStreamPtr LodMeshLoader::loadAndUngzipMeshData(const std::string& name, const std::string& group) {
    Ogre::DataStreamPtr stream;
    std::string path;
    if (CResourceLocator::getResourceLocation(CResourceLocator::Meshes, name, &path, CResourceLocator::SilentMiss)) {
        auto* file = OGRE_NEW_T(std::ifstream, Ogre::MEMCATEGORY_GENERAL)(path.c_str(), std::ios::in | std::ios::binary);
        if (!file->is_open()) {
            OGRE_DELETE_T(file, basic_ifstream, Ogre::MEMCATEGORY_GENERAL);
            fail("cannot open " + name, Ogre::Exception::ERR_FILE_NOT_FOUND);
        }
        stream.reset(OGRE_NEW Ogre::FileStreamDataStream(name, file, true));
    } else {
        stream = Ogre::ResourceGroupManager::getSingleton().openResource(name, group, nullptr, true);
    }
    if (!stream)
        fail("cannot open " + name, Ogre::Exception::ERR_FILE_NOT_FOUND);
    std::vector<unsigned char> bytes = readWhole(stream, name);
    stream->close();
    if (ZipUtils::hasGzipHeader(bytes.data(), static_cast<unsigned long>(bytes.size())))
        bytes = inflateGzip(bytes, name);
    auto memory = std::make_shared<Ogre::MemoryDataStream>(name, bytes.size(), true);
    if (!bytes.empty())
        std::memcpy(memory->getPtr(), bytes.data(), bytes.size());
    return memory;
}

void LodMeshLoader::importMesh(const Ogre::DataStreamPtr& stream, Ogre::Mesh* mesh) {
    if (!stream)
        fail("no mesh data for " + mesh->getName(), Ogre::Exception::ERR_FILE_NOT_FOUND);
    // The engine's reader trusts its input: it sees only a mesh our own check has walked.
    std::shared_ptr<Ogre::MemoryDataStream> memory = std::dynamic_pointer_cast<Ogre::MemoryDataStream>(stream);
    if (!memory || memory->tell() != 0)
        memory = std::make_shared<Ogre::MemoryDataStream>(stream);
    const std::string refusal = CMeshFileCheck::refusal(memory->getPtr(), memory->size());
    if (!refusal.empty())
        fail("the mesh " + mesh->getName() + " is refused: " + refusal, Ogre::Exception::ERR_INVALIDPARAMS);
    Ogre::MeshSerializer serializer;
    try {
        serializer.importMesh(memory, mesh);
    } catch (...) {
        clearMesh(mesh);
        throw;
    }
}

void LodMeshLoader::loadResource(Ogre::Resource* resource) {
    auto* mesh = static_cast<Ogre::Mesh*>(resource);
    std::string name = mesh->getName();
    const bool mirrored = endsWith(name, kMirrorSuffix, false);
    if (mirrored)
        name.resize(name.size() - std::strlen(kMirrorSuffix));
    const bool reduced = endsWith(name, kLodSuffix, true);
    if (reduced)
        name.resize(name.size() - std::strlen(kLodSuffix));
    // The name picks the files read and written here: it may not reach outside the meshes folders.
    if (!isPlainMeshName(name))
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "refused mesh name " + mesh->getName(), "LodMeshLoader");
    const std::string lodName = name + kLodSuffix;
    bool fromStored = reduced && CResourceLocator::getResourceLocation(CResourceLocator::Meshes, lodName, nullptr,
                                                                       CResourceLocator::SilentMiss);
    if (fromStored) {
        // A stored reduction that cannot be read is replaced by a new one.
        try {
            importMesh(loadAndUngzipMeshData(lodName, mesh->getGroup()), mesh);
        } catch (const std::exception& e) {
            CXLogMessage(0, "LodMeshLoader: the stored reduction %s cannot be read: %s", lodName.c_str(), e.what());
            fromStored = false;
        }
    }
    if (!fromStored)
        importMesh(loadAndUngzipMeshData(name, mesh->getGroup()), mesh);

    std::string origin;
    if (!reduced && mesh->getNumLodLevels() == 1 &&
        CResourceLocator::getResourceLocation(CResourceLocator::Meshes, lodName, nullptr, CResourceLocator::SilentMiss))
        // A reduction that cannot be read leaves the mesh whole (the failure is logged).
        attachReducedLevel(mesh, CRepresentItem3D::loadMesh(name, CRepresentItem::kUseLodMesh |
                                                                       (mirrored ? CRepresentItem::kMirrorX : 0u)));
    if (reduced) {
        const Lod0Setting setting = CRepresentItem3D::getMeshLod0Value(name);
        bool hasLevels = fromStored;
        Ogre::LodConfig config;
        const Ogre::MeshPtr shared = Ogre::static_pointer_cast<Ogre::Mesh>(
            Ogre::MeshManager::getSingleton().getByHandle(mesh->getHandle()));
        if (!fromStored && Ogre::MeshLodGenerator::getSingletonPtr() && getLodConfig(config, shared, setting)) {
            Ogre::MeshLodGenerator::getSingleton().generateLodLevels(config);
            Ogre::Lod0Stripifier().StripLod0Vertices(shared, false);
            hasLevels = true;
            const std::string path = CResourceLocator::getReadWriteLocationForResource(CResourceLocator::Meshes, name) +
                                     kLodSuffix;
            try {
                if (CXFileManager::createParentDirectoryForPath(path))
                    CMeshUtils::storeMeshToPath(mesh, path);
            } catch (const std::exception& e) {
                // The reduction still shows; it is generated again next time.
                CXLogMessage(0, "LodMeshLoader: cannot store %s: %s", path.c_str(), e.what());
            }
        }
        if (hasLevels && setting.first == ELM_None)
            origin = kSuspiciousLod;
    }
    mesh->_notifyOrigin(origin);
    if (mirrored) {
        Ogre::Matrix4 mirror = Ogre::Matrix4::IDENTITY;
        mirror[0][0] = -1.0f;
        CMeshUtils::applyMatrixToMesh(mirror, mesh);
    }
}

} // namespace zelkcore
