#include "Core/Library/CRepresentItemVectorImage.h"

namespace zelkcore {

CRepresentItemVectorImage::CRepresentItemVectorImage() = default;

CRepresentItemVectorImage::~CRepresentItemVectorImage() = default;

void CRepresentItemVectorImage::destroy() { m_image.reset(); }

void CRepresentItemVectorImage::eq(const CRepresentItem& other) {
    const auto* item = dynamic_cast<const CRepresentItemVectorImage*>(&other);
    if (!item || item == this)
        return;
    m_name = item->m_name;
    m_flags = item->m_flags;
    m_rect = item->m_rect;
    m_image = item->m_image;
}

} // namespace zelkcore
