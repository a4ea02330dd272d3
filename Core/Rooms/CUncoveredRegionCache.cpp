#include "Core/Rooms/CUncoveredRegionCache.h"

namespace zelkcore {

size_t CUncoveredRegionCache::keyOf(const CPolyContour& region, const std::vector<const CPolyContour*>& slabs) {
    size_t key = region.getHash();
    for (const CPolyContour* slab : slabs)
        key = key * 1000003u ^ (slab ? slab->getHash() : 0u);
    return key ^ slabs.size();
}

bool CUncoveredRegionCache::matches(const Entry& entry, const CPolyContour& region,
                                    const std::vector<const CPolyContour*>& slabs) {
    if (entry.slabs.size() != slabs.size() || !entry.region.isIdentical(region))
        return false;
    for (size_t i = 0; i < slabs.size(); ++i)
        if (!slabs[i] || !entry.slabs[i].isIdentical(*slabs[i]))
            return false;
    return true;
}

const CPolyContour* CUncoveredRegionCache::find(const CPolyContour& region,
                                                const std::vector<const CPolyContour*>& slabs) const {
    const auto [first, last] = m_entries.equal_range(keyOf(region, slabs));
    for (auto it = first; it != last; ++it)
        if (matches(it->second, region, slabs))
            return &it->second.open;
    return nullptr;
}

void CUncoveredRegionCache::store(const CPolyContour& region, const std::vector<const CPolyContour*>& slabs,
                                  const CPolyContour& open, size_t limit) {
    if (m_entries.size() >= limit)
        m_entries.clear();
    Entry entry{region, {}, open};
    entry.slabs.reserve(slabs.size());
    for (const CPolyContour* slab : slabs)
        entry.slabs.push_back(slab ? *slab : CPolyContour());
    m_entries.emplace(keyOf(region, slabs), std::move(entry));
}

} // namespace zelkcore
