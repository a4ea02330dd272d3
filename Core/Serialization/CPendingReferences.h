#pragma once

#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/CRefCounter.h"

#include <algorithm>
#include <iterator>
#include <cstddef>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace zelkcore {

// The pointers of objects being read that wait for the object of a GUID, kept by GUID and then
// by slot. A slot is found again when it is filled, through the container and index it was
// registered with, so that appends to that container in the meantime cannot leave it dangling.
// Each entry holds its owner (the object the slot belongs to), so a slot never outlives it, and
// the slots of an owner that is thrown away can be taken out again. A document of thousands of
// walls registers a slot for every joint: each registration takes logarithmic time.
template <class T> class CPendingReferences {
public:
    // Finds the slot when it is filled; null when it is gone (its container shrank).
    using Locator = std::function<CObjPointer<T>*()>;

    bool empty() const { return m_entries.empty(); }
    size_t size() const { return m_count; }

    // `container` and `index` name the slot: the same pair registered twice with the same GUID
    // is kept once.
    void add(const IfcGloballyUniqueId& guid, const void* container, size_t index, Locator locate,
             CRefCounter* owner) {
        if (!locate)
            return;
        Slots& waiting = m_entries[guid];
        if (waiting.emplace(Slot{container, index}, Entry{std::move(locate), CObjPointer<CRefCounter>(owner)}).second)
            ++m_count;
    }

    // Every slot waiting for the object's GUID takes it; those entries are then erased.
    void resolve(const IfcGloballyUniqueId& guid, T* object) {
        if (!object || m_entries.empty())
            return;
        const auto found = m_entries.find(guid);
        if (found == m_entries.end())
            return;
        for (auto& [slot, entry] : found->second)
            if (CObjPointer<T>* target = entry.locate())
                *target = object;
        m_count -= found->second.size();
        m_entries.erase(found);
    }

    // Every GUID that the map has is replaced by its new GUID.
    void replaceGUIDs(const std::map<IfcGloballyUniqueId, IfcGloballyUniqueId>& guidMap) {
        if (m_entries.empty() || guidMap.empty())
            return;
        std::map<IfcGloballyUniqueId, Slots> old = std::move(m_entries);
        m_entries.clear();
        m_count = 0;
        for (auto& [guid, waiting] : old) {
            const auto found = guidMap.find(guid);
            const IfcGloballyUniqueId& key = found != guidMap.end() ? found->second : guid;
            for (auto& [slot, entry] : waiting)
                add(key, slot.container, slot.index, std::move(entry.locate), entry.owner.get());
        }
    }

    // Takes out every entry whose owner the predicate names.
    template <class Predicate> void removeOwnedBy(Predicate owned) {
        for (auto guid = m_entries.begin(); guid != m_entries.end();) {
            m_count -= std::erase_if(guid->second, [&](const auto& item) {
                return item.second.owner && owned(item.second.owner.get());
            });
            guid = guid->second.empty() ? m_entries.erase(guid) : std::next(guid);
        }
    }

    void clear() {
        m_entries.clear();
        m_count = 0;
    }

private:
    struct Slot {
        const void* container;
        size_t index;
        bool operator<(const Slot& other) const {
            return std::less<const void*>()(container, other.container) ||
                   (container == other.container && index < other.index);
        }
    };
    struct Entry {
        Locator locate;
        CObjPointer<CRefCounter> owner;
    };
    using Slots = std::map<Slot, Entry>;

    std::map<IfcGloballyUniqueId, Slots> m_entries;
    size_t m_count = 0;
};

} // namespace zelkcore
