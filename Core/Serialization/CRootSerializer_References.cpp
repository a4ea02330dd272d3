#include "Core/Serialization/CRootSerializer.h"

#include "Core/Walls/CWall.h"

#include <algorithm>

namespace zelkcore {

namespace {

using WallReference = std::pair<IfcGloballyUniqueId, CObjPointer<CWall>*>;

bool referenceBefore(const WallReference& a, const WallReference& b) {
    if (a.first < b.first)
        return true;
    if (b.first < a.first)
        return false;
    return std::less<const void*>()(a.second, b.second);
}

} // namespace

void CRootSerializer::addWallReference(const IfcGloballyUniqueId& guid, CObjPointer<CWall>* slot) {
    if (!slot)
        return;
    const WallReference entry(guid, slot);
    auto at = std::lower_bound(m_wallReferences.begin(), m_wallReferences.end(), entry, referenceBefore);
    if (at != m_wallReferences.end() && at->first == guid && at->second == slot)
        return;
    m_wallReferences.insert(at, entry);
}

void CRootSerializer::resolveReferences2Wall(const CObjPointer<CWall>& wall) {
    if (!wall || m_wallReferences.empty())
        return;
    const IfcGloballyUniqueId guid(wall->getGUID());
    auto first = std::lower_bound(m_wallReferences.begin(), m_wallReferences.end(), guid,
                                  [](const WallReference& entry, const IfcGloballyUniqueId& id) { return entry.first < id; });
    auto last = first;
    for (; last != m_wallReferences.end() && last->first == guid; ++last)
        *last->second = wall;
    m_wallReferences.erase(first, last);
}

} // namespace zelkcore
