#include "Core/Library/CRepresentItemImage.h"

namespace zelkcore {

CRepresentItemImage::CRepresentItemImage() = default;

CRepresentItemImage::~CRepresentItemImage() = default;

void CRepresentItemImage::destroy() { m_image.reset(); }

void CRepresentItemImage::eq(const CRepresentItem& other) {
    const auto* item = dynamic_cast<const CRepresentItemImage*>(&other);
    if (!item || item == this)
        return;
    CRepresentItem::eq(other);
    m_rect = item->m_rect;
    m_image = item->m_image;
}

} // namespace zelkcore
