#pragma once

#include <memory>
#include <string>

namespace zelkcore {

class CXData;
struct CTextureTransform;

// A reference to one material under the full name it was taken by, with an optional texture
// placement. Its byte form carries dragged materials on the clipboard: the id and the full name,
// each ending with a NUL byte, then, with a placement, its five floats in the machine's order.
class CMaterialInfo {
public:
    // Without a transform, a material the engine knows gets its own tile size (no offset or turn);
    // an unknown one gets none.
    CMaterialInfo(std::string materialId, std::string fullName, const CTextureTransform* transform);
    ~CMaterialInfo();
    CMaterialInfo(const CMaterialInfo&) = delete;
    CMaterialInfo& operator=(const CMaterialInfo&) = delete;

    std::shared_ptr<CXData> asData() const;
    // Empty for a missing or empty buffer and for one whose two texts do not end within it.
    static std::shared_ptr<CMaterialInfo> fromData(const std::shared_ptr<CXData>& data);

    std::string m_materialId;
    std::string m_fullName;
    std::unique_ptr<CTextureTransform> m_transform;
};

} // namespace zelkcore
