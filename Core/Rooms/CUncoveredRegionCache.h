#pragma once

#include "Core/Foundation/Geometry/CPolyContour.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace zelkcore {

// What a region keeps open once an ordered list of slab outlines is cut from it, kept by its
// exact inputs. After an edit most rooms of a storey and the slabs over them are what they were,
// and cutting each room by its slabs again was most of what bringing the sky's light into a storey
// of many rooms cost. A result is found only for the very region and slabs, bit for bit and in the
// same order, so a kept result is always the one the cuts would give.
class CUncoveredRegionCache {
public:
    // The kept result for the region cut by the slabs in that order, or null.
    const CPolyContour* find(const CPolyContour& region, const std::vector<const CPolyContour*>& slabs) const;
    // Keeps the result of a cut not found; past `limit` entries every kept one is dropped first.
    void store(const CPolyContour& region, const std::vector<const CPolyContour*>& slabs, const CPolyContour& open,
               size_t limit);
    void clear() { m_entries.clear(); }
    size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        CPolyContour region;
        std::vector<CPolyContour> slabs;
        CPolyContour open;
    };
    static size_t keyOf(const CPolyContour& region, const std::vector<const CPolyContour*>& slabs);
    static bool matches(const Entry& entry, const CPolyContour& region, const std::vector<const CPolyContour*>& slabs);

    std::unordered_multimap<size_t, Entry> m_entries;
};

} // namespace zelkcore
