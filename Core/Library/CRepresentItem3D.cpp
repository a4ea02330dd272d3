#include "Core/Library/CRepresentItem3D.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/CXFormatString.h"
#include "Core/Foundation/CXLogMessage.h"
#include "Core/Foundation/CXOgreLock.h"

#include <OgreException.h>
#include <OgreMatrix4.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreSubMesh.h>

#include <cmath>

namespace zelkcore {

CRepresentItem3D::CRepresentItem3D() = default;

CRepresentItem3D::~CRepresentItem3D() { destroy(); }

void CRepresentItem3D::destroy() {
    // A generated mesh names its product as loader: it leaves the engine with the item, or a later
    // reload would call back into a product that may be gone.
    if (m_generated && m_mesh && isOgreAlive()) {
        CXOgreLock::lock();
        Ogre::MeshManager::getSingleton().remove(m_mesh);
        CXOgreLock::unlock();
    }
    m_mesh.reset();
    m_areasComputed = false;
}

void CRepresentItem3D::eq(const CRepresentItem& other) {
    const auto* item = dynamic_cast<const CRepresentItem3D*>(&other);
    if (!item || item == this)
        return;
    m_name = item->m_name;
    m_flags = item->m_flags;
    // A generated mesh stays with its own product; the copy's product generates its own.
    m_mesh = item->m_generated ? Ogre::MeshPtr() : item->m_mesh;
    m_position = item->m_position;
    m_orientation = item->m_orientation;
    m_scale = item->m_scale;
    m_missing = item->m_missing;
    m_generated = item->m_generated;
    m_areasComputed = false;
}

bool CRepresentItem3D::loadExternal() {
    if (m_mesh)
        return true;
    if (m_name.empty() || !isOgreAlive())
        return false;
    try {
        m_mesh = Ogre::MeshManager::getSingleton().load(m_name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    } catch (const Ogre::Exception& e) {
        CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", __FILE__, unsigned(__LINE__), e.what());
        m_mesh.reset();
    }
    m_missing = !m_mesh;
    return bool(m_mesh);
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
    m_mesh = mesh;
    m_missing = false;
    m_areasComputed = false;
}

void CRepresentItem3D::setPlacement(const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                                    const Ogre::Vector3& scale) {
    m_position = position;
    m_orientation = orientation;
    m_scale = scale;
    m_areasComputed = false;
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

std::string shapeName(const Ogre::MeshPtr& mesh, const char* kind, const Ogre::Vector3& direction,
                      const Ogre::Matrix4* transform) {
    if (!mesh)
        return std::string();
    std::string name = mesh->getName();
    char buffer[64];
    zelk_snprintf(buffer, sizeof buffer, "_%s_%g_%g_%g", kind, direction.x, direction.y, direction.z);
    name += buffer;
    if (transform) {
        uint32_t hash = 2166136261u;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const float value = (*transform)[r][c];
                const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
                for (size_t b = 0; b < sizeof value; ++b)
                    hash = (hash ^ bytes[b]) * 16777619u;
            }
        zelk_snprintf(buffer, sizeof buffer, "_%08X", hash);
        name += buffer;
    }
    return name;
}

} // namespace

std::string CRepresentItem3D::generateShared2DShapeName(const Ogre::Vector3& direction,
                                                        const Ogre::Matrix4* transform) const {
    return shapeName(m_mesh, "P", direction, transform);
}

std::string CRepresentItem3D::generateShared2DEVShapeName(const Ogre::Matrix4* transform) const {
    return shapeName(m_mesh, "E", Ogre::Vector3::NEGATIVE_UNIT_Y, transform);
}

bool CRepresentItem3D::isVolumeShadowCompatible(const Ogre::MeshPtr& mesh) {
    if (!mesh)
        return false;
    for (const Ogre::SubMesh* sub : mesh->getSubMeshes())
        if (sub->operationType != Ogre::RenderOperation::OT_TRIANGLE_LIST)
            return false;
    return true;
}

} // namespace zelkcore
