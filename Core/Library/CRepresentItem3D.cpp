#include "Core/Library/CRepresentItem3D.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/Text/CXFormatString.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Core/Library/LodMeshLoader.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"

#include <OgreException.h>
#include <OgreHardwareBuffer.h>
#include <OgreMatrix4.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSubMesh.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

CRepresentItem3D::CRepresentItem3D() = default;

CRepresentItem3D::~CRepresentItem3D() { destroy(); }

void CRepresentItem3D::destroy() {
    // A generated mesh names its product as loader: it leaves the engine with the item, or a later
    // reload would call back into a product that may be gone.
    if (m_mesh && isOgreAlive()) {
        CXOgreLockGuard lock;
        Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
        // Whoever else removed the mesh from the manager first leaves nothing to remove here.
        const bool managed = bool(meshes.getByHandle(m_mesh->getHandle()));
        if (!managed) {
        } else if (m_generated || isAutomatic()) {
            meshes.remove(m_mesh->getHandle());
        } else if (m_mesh.use_count() == long(Ogre::ResourceGroupManager::RESOURCE_SYSTEM_NUM_REFERENCE_COUNTS) + 1) {
            // Nobody else shows the mesh. The library's manual meshes (the loader's variants, the
            // mirrored clones) leave the manager, as the next load makes them again; one the
            // engine reads from its own file is only unloaded. A manual mesh made elsewhere
            // cannot be made again, so it stays.
            const Ogre::MeshPtr reduced =
                LodMeshLoader::reducedLevelName(m_mesh.get()).empty() ? Ogre::MeshPtr() : m_mesh->getLodLevel(1).manualMesh;
            if (m_mesh->isManuallyLoaded()) {
                if (m_mesh->getGroup() == CGlobals::getContentGroupName())
                    meshes.remove(m_mesh->getHandle());
            } else {
                m_mesh->unload();
            }
            m_mesh.reset();
            // The reduction drawn for the mesh goes with it, unless an item shows it itself.
            const bool reducedManaged = reduced && bool(meshes.getByHandle(reduced->getHandle()));
            if (reducedManaged &&
                reduced.use_count() == long(Ogre::ResourceGroupManager::RESOURCE_SYSTEM_NUM_REFERENCE_COUNTS) + 1)
                meshes.remove(reduced->getHandle());
        }
    }
    m_mesh.reset();
    m_areasComputed = false;
}

void CRepresentItem3D::eq(const CRepresentItem& other) {
    const auto* item = dynamic_cast<const CRepresentItem3D*>(&other);
    if (!item || item == this)
        return;
    CRepresentItem::eq(other);
    // A generated mesh stays with its own product; the copy's product generates its own.
    m_mesh = item->m_generated ? Ogre::MeshPtr() : item->m_mesh;
    m_position = item->m_position;
    m_orientation = item->m_orientation;
    m_scale = item->m_scale;
    m_missing = item->m_missing;
    m_generated = item->m_generated;
    m_documentBounds = item->m_documentBounds;
    m_areasComputed = false;
}

bool CRepresentItem3D::loadExternal() {
    if (m_mesh && !m_missing)
        return true;
    if (m_name.empty())
        return false;
    Ogre::MeshPtr mesh = loadMesh(m_name, m_flags & 0xff);
    if (!mesh) {
        set3DMeshAsMissing();
        return false;
    }
    set3DMesh(mesh);
    return true;
}

void CRepresentItem3D::set3DMeshAsMissing() {
    set3DMesh(loadMesh(kPlaceholderMeshName, 0));
    m_missing = true;
}

Ogre::MeshPtr CRepresentItem3D::loadMesh(const std::string& name, uint32_t flags) {
    if (name.empty() || !isOgreAlive() || !LodMeshLoader::isPlainMeshName(name))
        return Ogre::MeshPtr();
    CXOgreLockGuard lock;
    const char* group = CGlobals::getContentGroupName();
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    const auto createAndLoad = [&](const std::string& meshName) {
        // A mesh the program made itself, or one already loaded, is found in whatever group it is.
        Ogre::MeshPtr mesh = meshes.getByName(meshName, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        if (!mesh)
            mesh = Ogre::static_pointer_cast<Ogre::Mesh>(
                meshes
                    .createOrRetrieve(meshName, group, true, &LodMeshLoader::s_lodMeshLoader, nullptr,
                                      Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
                                      Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true)
                    .first);
        try {
            mesh->load();
        } catch (...) {
            // A mesh that failed stays out of the manager, so that a later call reads the file again.
            if (mesh->isManuallyLoaded() && mesh->isReloadable() && !mesh->isLoaded())
                meshes.remove(mesh);
            throw;
        }
        return mesh;
    };
    try {
        if (flags & kUseLodMesh)
            return createAndLoad(name + ((flags & kMirrorX) ? ".lod.flipX" : ".lod"));
        if (!(flags & kMirrorX))
            return createAndLoad(name);
        const std::string mirroredName = name + ".flipX";
        if (Ogre::MeshPtr existing = meshes.getByName(mirroredName, group))
            return existing;
        Ogre::MeshPtr plain = createAndLoad(name);
        Ogre::MeshPtr mirrored = plain->clone(mirroredName, group);
        // The clone took the plain mesh's reduced level, which is not mirrored.
        const bool hasReduced = !LodMeshLoader::reducedLevelName(plain.get()).empty();
        if (hasReduced)
            mirrored->removeLodLevels();
        Ogre::Matrix4 mirror = Ogre::Matrix4::IDENTITY;
        mirror[0][0] = -1.0f;
        CMeshUtils::applyMatrixToMesh(mirror, mirrored.get());
        if (hasReduced)
            LodMeshLoader::attachReducedLevel(mirrored.get(), loadMesh(name, kUseLodMesh | kMirrorX));
        // The mirror of the plain mesh's box, padding and all, so that both variants take the
        // same room.
        const Ogre::AxisAlignedBox& box = plain->getBounds();
        if (box.isFinite()) {
            mirrored->_setBounds(Ogre::AxisAlignedBox(-box.getMaximum().x, box.getMinimum().y, box.getMinimum().z,
                                                      -box.getMinimum().x, box.getMaximum().y, box.getMaximum().z),
                                 false);
            mirrored->_setBoundingSphereRadius(plain->getBoundingSphereRadius());
        }
        return mirrored;
    } catch (const Ogre::Exception& e) {
        CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", __FILE__, unsigned(__LINE__), e.what());
    } catch (const std::exception& e) {
        CXLogMessage(0, "%s:%u: exception was caught: %s", __FILE__, unsigned(__LINE__), e.what());
    }
    return Ogre::MeshPtr();
}

bool CRepresentItem3D::isTooComplex(const Ogre::MeshPtr& mesh) {
    if (!mesh)
        return false;
    return !isVolumeShadowCompatible(mesh) || mesh->getOrigin() == "suspiciousLOD";
}

void CRepresentItem3D::removePadFromBounds(Ogre::AxisAlignedBox& box) {
    if (!isOgreAlive() || box.isNull())
        return;
    const float pad = Ogre::MeshManager::getSingleton().getBoundsPaddingFactor();
    if (pad == 0.0f || 1.0f + 2.0f * pad == 0.0f)
        return;
    Ogre::Vector3 low = box.getMinimum(), high = box.getMaximum();
    for (int axis = 0; axis < 3; ++axis) {
        const float grown = (high[axis] - low[axis]) * pad / (1.0f + 2.0f * pad);
        float a = low[axis] + grown, b = high[axis] - grown;
        low[axis] = std::min(a, b);
        high[axis] = std::max(a, b);
    }
    box.setExtents(low, high);
}

bool CRepresentItem3D::isLoaded() const { return m_mesh && m_mesh->isLoaded(); }

unsigned CRepresentItem3D::getTrianglesCount() const {
    if (!m_mesh)
        return 0;
    size_t count = 0;
    for (const Ogre::SubMesh* sub : m_mesh->getSubMeshes())
        if (sub->indexData && sub->operationType == Ogre::RenderOperation::OT_TRIANGLE_LIST)
            count += sub->indexData->indexCount / 3;
    return unsigned(count);
}

void CRepresentItem3D::set3DMesh(const Ogre::MeshPtr& mesh) {
    m_areasComputed = false;
    m_mesh = mesh;
    m_missing = false;
    if (m_mesh && isVolumeShadowCompatible(m_mesh)) {
        CXOgreLockGuard lock;
        m_mesh->setAutoBuildEdgeLists(true);
    }
}

void CRepresentItem3D::setPlacement(const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                                    const Ogre::Vector3& scale) {
    m_position = position;
    m_orientation = orientation;
    m_scale = scale;
    m_areasComputed = false;
}

void CRepresentItem3D::flipOuterX(bool aboutCentre) {
    if (isAutomatic())
        return;
    const Ogre::AxisAlignedBox box = get3DBounds();
    const float centre = aboutCentre && box.isFinite() ? box.getCenter().x : 0.0f;
    // A mirror in x turns a rotation (w, x, y, z) into (w, x, -y, -z); the mirror itself is the
    // mirrored variant of the mesh, whose faces are turned to point outwards again.
    m_position.x = 2.0f * centre - m_position.x;
    if (m_generated) {
        // A generated mesh has no mirrored variant: its product builds it, so the mirror stays
        // in the scale.
        m_orientation = Ogre::Quaternion(m_orientation.w, m_orientation.x, -m_orientation.y, -m_orientation.z);
        m_scale.x = -m_scale.x;
        m_areasComputed = false;
        return;
    }
    m_orientation = Ogre::Quaternion(m_orientation.w, m_orientation.x, -m_orientation.y, -m_orientation.z);
    toggleMirroredMesh();
}

void CRepresentItem3D::flipOuterY(bool aboutCentre) {
    if (isAutomatic())
        return;
    const Ogre::AxisAlignedBox box = get3DBounds();
    const float centre = aboutCentre && box.isFinite() ? box.getCenter().y : 0.0f;
    // A mirror in y is the mirror in x followed by a half turn about z.
    m_position.y = 2.0f * centre - m_position.y;
    if (m_generated) {
        m_orientation = Ogre::Quaternion(m_orientation.w, -m_orientation.x, m_orientation.y, -m_orientation.z);
        m_scale.y = -m_scale.y;
        m_areasComputed = false;
        return;
    }
    m_orientation = Ogre::Quaternion(m_orientation.z, m_orientation.y, m_orientation.x, m_orientation.w);
    toggleMirroredMesh();
}

void CRepresentItem3D::toggleMirroredMesh() {
    m_flags ^= kMirrorX;
    m_areasComputed = false;
    if (m_mesh) {
        m_mesh.reset();
        loadExternal();
    }
}

Ogre::AxisAlignedBox CRepresentItem3D::get3DBounds() const {
    if (!m_mesh)
        return Ogre::AxisAlignedBox();
    Ogre::AxisAlignedBox box = m_mesh->getBounds();
    if (box.isFinite()) {
        Ogre::Matrix4 transform;
        transform.makeTransform(m_position, m_scale, m_orientation);
        box.transform(transform);
    }
    return box;
}

void CRepresentItem3D::updatePlaneProjectionAreas() {
    for (float& area : m_areas)
        area = 0.0f;
    m_areasComputed = true;
    const Ogre::AxisAlignedBox box = get3DBounds();
    if (!box.isFinite())
        return;
    // Without reading the vertex buffers back, the box's faces stand in for the projected surface.
    const Ogre::Vector3 size = box.getSize();
    const float xz = size.x * size.z, yz = size.y * size.z, xy = size.x * size.y;
    const float areas[6] = {xz, xz, yz, yz, xy, xy};
    for (int i = 0; i < 6; ++i)
        m_areas[i] = areas[i];
}

float CRepresentItem3D::getPlaneProjectionArea(int face) const {
    return face >= 1 && face <= 6 ? m_areas[face - 1] : 0.0f;
}

namespace {

// Components this close to zero print as 0, so that rounding noise and -0 do not split names.
float cleaned(float value, float threshold) { return std::fabs(value) < threshold ? 0.0f : value; }

} // namespace

Ogre::Matrix4 CRepresentItem3D::getItemTransform() const {
    Ogre::Matrix4 transform;
    transform.makeTransform(m_position, m_scale, m_orientation);
    return transform;
}

Ogre::AxisAlignedBox CRepresentItem3D::calculate3DBounds(const Ogre::Matrix4* transform) const {
    if (!m_mesh)
        return Ogre::AxisAlignedBox();
    Ogre::AxisAlignedBox box = m_mesh->getBounds();
    if (!box.isFinite())
        return box;
    box.transform(transform ? *transform * getItemTransform() : getItemTransform());
    // A flat mesh still gets a box with a volume, so that whatever is fitted into it has a size.
    const float minimum = 0.001f;
    Ogre::Vector3 low = box.getMinimum(), high = box.getMaximum();
    for (int axis = 0; axis < 3; ++axis) {
        const float missing = minimum - (high[axis] - low[axis]);
        if (missing > 0.0f) {
            low[axis] -= missing * 0.5f;
            high[axis] += missing * 0.5f;
        }
    }
    box.setExtents(low, high);
    return box;
}

namespace {

std::string meshNameStem(const std::string& itemName, const Ogre::MeshPtr& mesh) {
    const std::string& name = !itemName.empty() ? itemName : (mesh ? mesh->getName() : itemName);
    return CXFileManager::stringByDeletingPathExtension(name);
}

} // namespace

std::string CRepresentItem3D::generateShared2DShapeName(const Ogre::Vector3& direction,
                                                        const Ogre::Matrix4* transform) const {
    std::string name = meshNameStem(m_name, m_mesh);
    if (name.empty())
        return name;
    char buffer[160];
    zelk_snprintf(buffer, sizeof buffer, "_a2d%s%.3g_%.3g_%.3g", (m_flags & kMirrorX) ? "_fX_" : "_",
                  cleaned(direction.x, 0.001f), cleaned(direction.y, 0.001f), cleaned(direction.z, 0.001f));
    name += buffer;
    const Ogre::Quaternion q = transform ? Ogre::Quaternion(transform->linear()) * m_orientation : m_orientation;
    const float w = q.Dot(Ogre::Quaternion::IDENTITY);
    const bool unturned = 1.0f - w * w < 0.001f;
    const bool unscaled = std::fabs(m_scale.x - 1.0f) <= 0.001f && std::fabs(m_scale.y - 1.0f) <= 0.001f &&
                          std::fabs(m_scale.z - 1.0f) <= 0.001f;
    if (!(unturned && unscaled)) {
        // Proportions, not sizes: items scaled alike share one outline, which is fitted into each
        // item's own rectangle.
        float largest = std::max({m_scale.x, m_scale.y, m_scale.z});
        if (!(std::fabs(largest) > 0.0f))
            largest = 1.0f;
        zelk_snprintf(buffer, sizeof buffer, "_%.3g_%.3g_%.3g_%.3g_%.3g_%.3g_%.3g", cleaned(q.x, 0.001f),
                      cleaned(q.y, 0.001f), cleaned(q.z, 0.001f), cleaned(q.w, 0.001f),
                      cleaned(m_scale.x / largest, 0.001f), cleaned(m_scale.y / largest, 0.001f),
                      cleaned(m_scale.z / largest, 0.001f));
        name += buffer;
    }
    return name;
}

std::string CRepresentItem3D::generateShared2DEVShapeName(const Ogre::Matrix4* transform) const {
    std::string name = meshNameStem(m_name, m_mesh);
    if (name.empty())
        return name;
    const Ogre::Matrix4 placed = transform ? *transform * getItemTransform() : getItemTransform();
    appendShared2DEVShapeSuffix(name, placed, (m_flags & kMirrorX) != 0);
    return name;
}

void CRepresentItem3D::appendShared2DEVShapeSuffix(std::string& name, const Ogre::Matrix4& transform, bool mirrored) {
    const auto c = [&](int row, int column) { return cleaned(transform[row][column], 0.0001f); };
    char buffer[256];
    zelk_snprintf(buffer, sizeof buffer, "_a2d_ev%s%.4g_%.4g_%.4g_%.4g_%.4g_%.4g_%.4g_%.4g_%.4g",
                  mirrored ? "_fX_" : "_", c(0, 0), c(0, 1), c(0, 2), c(1, 0), c(1, 1), c(1, 2), c(2, 0), c(2, 1),
                  c(2, 2));
    name += buffer;
}

size_t CRepresentItem3D::getVertexCount(const Ogre::MeshPtr& mesh) {
    if (!mesh)
        return 0;
    size_t count = mesh->sharedVertexData ? mesh->sharedVertexData->vertexCount : 0;
    for (const Ogre::SubMesh* sub : mesh->getSubMeshes())
        if (!sub->useSharedVertices && sub->vertexData)
            count += sub->vertexData->vertexCount;
    return count;
}

bool CRepresentItem3D::isVolumeShadowCompatible(const Ogre::MeshPtr& mesh) {
    if (!mesh)
        return false;
    for (const Ogre::SubMesh* sub : mesh->getSubMeshes())
        if (sub->operationType != Ogre::RenderOperation::OT_TRIANGLE_LIST)
            return false;
    // Edge lists of larger meshes cost more to build and walk than their shadows and outlines
    // are worth.
    return getVertexCount(mesh) < 32768;
}

void CRepresentItem3D::serialize(CRootSerializer& serializer) {
    if (!serializer.isReading()) {
        if (m_flags != 0)
            serializer.storeValue(key_flags, m_flags);
        if (isAutomatic() || m_name.empty())
            return;
        serializer.storeValue(key_mesh3Dname, m_name);
        CPlacement placement(m_position, m_orientation, m_scale);
        placement.serialize(serializer);
        // The placeholder's box is not the mesh's: a missing mesh keeps the box the document had.
        serializer.storeValue(key_aabb, m_mesh && !m_missing ? m_mesh->getBounds() : m_documentBounds);
        if (!m_missing)
            serializer.addMeshName(m_name);
        return;
    }
    m_flags = 0;
    serializer.loadValue(key_flags, m_flags);
    std::string name;
    if (serializer.loadValue(key_mesh3Dname, name)) {
        // A same-named mesh of other content was imported from the document under a new name.
        if (CRootSerializer::isValidResourceName(name))
            m_name = serializer.getImportedResourceName(CResourceLocator::Meshes, name);
        else
            CXLogMessage(0, "CRepresentItem3D: refused mesh name %s", name.c_str());
    }
    CPlacement placement(m_position, m_orientation, m_scale);
    placement.serialize(serializer);
    Ogre::AxisAlignedBox box;
    // Older documents stored boxes that do not fit the meshes; they are computed again on loading.
    if (serializer.getSerializeVersion() > 237 && serializer.loadValue(key_aabb, box))
        m_documentBounds = box;
    // Mirrors were once written as negative scales; they are the mirrored mesh variant now.
    const Ogre::Vector3& read = placement.getScale();
    if (((read.x < 0.0f) != (read.y < 0.0f)) != (read.z < 0.0f))
        m_flags ^= kMirrorX;
    const CPlacement plain = placement.withoutFlips();
    const Ogre::Vector3& position = plain.getLocation();
    const Ogre::Quaternion& orientation = plain.getDirection();
    const Ogre::Vector3& scale = plain.getScale();
    // A damaged placement would throw the mesh out of reach; the item's own stays.
    if (!position.isNaN() && !orientation.isNaN() && !scale.isNaN() && scale.x != 0.0f && scale.y != 0.0f &&
        scale.z != 0.0f)
        setPlacement(position, orientation.Norm() > 0.0f ? orientation : Ogre::Quaternion::IDENTITY, scale);
}

} // namespace zelkcore
