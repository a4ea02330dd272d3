/*
 * Holds a material reference and turns it into a flat byte buffer and back. asData writes two
 * NUL-terminated texts and an optional block of five floats, and fromData tells from the total
 * length alone whether that block is there. The two functions must therefore change together: the
 * order of the floats and kTransformBytes are shared by both.
 */
#include "Core/Materials/CMaterialInfo.h"

#include <OgreMaterialManager.h>

#include <cstring>
#include <vector>

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Materials/CTextureTransform.h"

namespace zelkcore {

namespace {

constexpr size_t kTransformBytes = 5 * sizeof(float);

// Gives an empty pointer for an empty id or when the engine or its material manager is not
// running, so callers need only test the result.
Ogre::MaterialPtr engineMaterial(const std::string& id) {
    if (id.empty() || !isOgreAlive() || !Ogre::MaterialManager::getSingletonPtr())
        return Ogre::MaterialPtr();
    return Ogre::MaterialManager::getSingleton().getByName(id, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
}

} // namespace

CMaterialInfo::CMaterialInfo(std::string materialId, std::string fullName, const CTextureTransform* transform)
    : m_materialId(std::move(materialId)), m_fullName(std::move(fullName)) {
    // A given placement is copied and wins outright: the engine is not asked for a tile size.
    if (transform) {
        m_transform = std::make_unique<CTextureTransform>(*transform);
        return;
    }
    // Looks up the member, since the parameter has been moved from by now.
    if (const Ogre::MaterialPtr material = engineMaterial(m_materialId)) {
        const Ogre::Vector2 tile = CMaterialOrganizer::getMaterialTileSize(material);
        m_transform = std::make_unique<CTextureTransform>();
        m_transform->m_tileSizeU = tile.x;
        m_transform->m_tileSizeV = tile.y;
    }
}

CMaterialInfo::~CMaterialInfo() = default;

std::shared_ptr<CXData> CMaterialInfo::asData() const {
    std::vector<char> bytes;
    // An id "ab" with the name "c/d" takes 2 + 3 + 2 = 7 bytes, plus the float block when there is
    // a placement. Neither text may hold a NUL of its own, as fromData would end it there.
    bytes.reserve(m_materialId.size() + m_fullName.size() + 2 + (m_transform ? kTransformBytes : 0));
    bytes.insert(bytes.end(), m_materialId.begin(), m_materialId.end());
    bytes.push_back('\0');
    bytes.insert(bytes.end(), m_fullName.begin(), m_fullName.end());
    bytes.push_back('\0');
    if (m_transform) {
        const float values[5] = {m_transform->m_tileSizeU, m_transform->m_tileSizeV, m_transform->m_offsetU,
                                 m_transform->m_offsetV, m_transform->m_rotation};
        const char* raw = reinterpret_cast<const char*>(values);
        bytes.insert(bytes.end(), raw, raw + kTransformBytes);
    }
    return CXData::dataWithBytes(bytes.data(), bytes.size());
}

std::shared_ptr<CMaterialInfo> CMaterialInfo::fromData(const std::shared_ptr<CXData>& data) {
    if (!data || data->length() == 0)
        return nullptr;
    const char* bytes = static_cast<const char*>(data->bytes());
    const size_t length = data->length();
    // Both texts must end within the buffer: a damaged or cut payload is no reference.
    const void* firstEnd = std::memchr(bytes, '\0', length);
    if (!firstEnd)
        return nullptr;
    const size_t idLength = size_t(static_cast<const char*>(firstEnd) - bytes);
    // When the first NUL is the last byte, the remaining length is 0, so nothing is found and the
    // buffer is refused.
    const void* secondEnd = std::memchr(bytes + idLength + 1, '\0', length - idLength - 1);
    if (!secondEnd)
        return nullptr;
    const size_t nameLength = size_t(static_cast<const char*>(secondEnd) - (bytes + idLength + 1));
    std::string id(bytes, idLength);
    std::string fullName(bytes + idLength + 1, nameLength);
    // The length must match exactly. With any other tail the floats are ignored and the reference
    // is made without a placement, so the constructor may still fill in the engine's tile size.
    if (length == idLength + nameLength + 2 + kTransformBytes) {
        float values[5];
        // Copied rather than read in place, because the floats follow texts of any length and need
        // not be aligned.
        std::memcpy(values, bytes + idLength + nameLength + 2, kTransformBytes);
        CTextureTransform transform;
        transform.m_tileSizeU = values[0];
        transform.m_tileSizeV = values[1];
        transform.m_offsetU = values[2];
        transform.m_offsetV = values[3];
        transform.m_rotation = values[4];
        return std::make_shared<CMaterialInfo>(std::move(id), std::move(fullName), &transform);
    }
    return std::make_shared<CMaterialInfo>(std::move(id), std::move(fullName), nullptr);
}

} // namespace zelkcore
