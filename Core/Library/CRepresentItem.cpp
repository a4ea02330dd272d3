#include "Core/Library/CRepresentItem.h"

#include "Core/Foundation/CXLogMessage.h"

namespace zelkcore {

CRepresentItem::~CRepresentItem() = default;

void CRepresentItem::destroy() {}

void CRepresentItem::eq(const CRepresentItem&) {}

ERepresentItemType CRepresentItem::getRepresentType() const { return ERIT_None; }

bool CRepresentItem::is2D() const { return false; }

bool CRepresentItem::is3D() const { return false; }

CXRect CRepresentItem::getLocal2DBounds() const { return CXRect::ZERO; }

CXRect CRepresentItem::get2DBounds() const { return CXRect::ZERO; }

void CRepresentItem::set2DBounds(const CXRect&) {}

bool CRepresentItem::loadExternal() { return false; }

bool CRepresentItem::isLoaded() const { return false; }

unsigned CRepresentItem::getTrianglesCount() const { return 0; }

CObjPointer<CRepresentItem> CRepresentItem::create(ERepresentItemType) {
    // Each item class is made here by its type; with none defined in the core, every type is refused.
    CX_SOFT_ASSERT(false);
    return nullptr;
}

CObjPointer<CRepresentItem> CRepresentItem::clone() const {
    CObjPointer<CRepresentItem> copy = create(getRepresentType());
    if (copy)
        copy->eq(*this);
    return copy;
}

} // namespace zelkcore
