#pragma once

#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/CRefCounter.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace zelkcore {

// The pointers of objects being read that wait for the object of a GUID, sorted by GUID and then
// by slot. A slot is found again when it is filled, through the container and index it was
// registered with, so that appends to that container in the meantime cannot leave it dangling.
// Each entry holds its owner (the object the slot belongs to), so a slot never outlives it, and
// the slots of an owner that is thrown away can be taken out again.
template <class T> class CPendingReferences {
public:
    // Finds the slot when it is filled; null when it is gone (its container shrank).
    using Locator = std::function<CObjPointer<T>*()>;

    bool empty() const { return m_entries.empty(); }
    size_t size() const { return m_entries.size(); }

    // `container` and `index` name the slot: the same pair registered twice with the same GUID
    // is kept once.
    void add(const IfcGloballyUniqueId& guid, const void* container, size_t index, Locator locate,
             CRefCounter* owner) {
        if (!locate)
            return;
        Entry entry{guid, container, index, std::move(locate), CObjPointer<CRefCounter>(owner)};
        const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), entry, before);
        if (it != m_entries.end() && it->guid == guid && it->container == container && it->index == index)
            return;
        m_entries.insert(it, std::move(entry));
    }

    // Every slot waiting for the object's GUID takes it; those entries are then erased.
    void resolve(const IfcGloballyUniqueId& guid, T* object) {
        if (!object || m_entries.empty())
            return;
        auto first = std::lower_bound(m_entries.begin(), m_entries.end(), guid,
                                      [](const Entry& entry, const IfcGloballyUniqueId& key) { return entry.guid < key; });
        auto last = first;
        for (; last != m_entries.end() && last->guid == guid; ++last)
            if (CObjPointer<T>* slot = last->locate())
                *slot = object;
        m_entries.erase(first, last);
    }

    // Every GUID that the map has is replaced by its new GUID.
    void replaceGUIDs(const std::map<IfcGloballyUniqueId, IfcGloballyUniqueId>& guidMap) {
        if (m_entries.empty() || guidMap.empty())
            return;
        std::vector<Entry> old = std::move(m_entries);
        m_entries.clear();
        for (Entry& entry : old) {
            const auto found = guidMap.find(entry.guid);
            add(found != guidMap.end() ? found->second : entry.guid, entry.container, entry.index,
                std::move(entry.locate), entry.owner.get());
        }
    }

    // Takes out every entry whose owner the predicate names.
    template <class Predicate> void removeOwnedBy(Predicate owned) {
        std::erase_if(m_entries, [&](const Entry& entry) { return entry.owner && owned(entry.owner.get()); });
    }

    void clear() { m_entries.clear(); }

private:
    struct Entry {
        IfcGloballyUniqueId guid;
        const void* container;
        size_t index;
        Locator locate;
        CObjPointer<CRefCounter> owner;
    };

    static bool before(const Entry& a, const Entry& b) {
        if (a.guid < b.guid)
            return true;
        if (b.guid < a.guid)
            return false;
        return std::less<const void*>()(a.container, b.container) ||
               (a.container == b.container && a.index < b.index);
    }

    std::vector<Entry> m_entries;
};

} // namespace zelkcore
