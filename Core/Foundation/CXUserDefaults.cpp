/*
 * A map from key to typed value behind one mutex, which every method that touches the map locks
 * for its whole run.
 */
#include "Core/Foundation/CXUserDefaults.h"

namespace zelkcore {

CXUserDefaults& CXUserDefaults::shared() {
    static CXUserDefaults defaults;
    return defaults;
}

bool CXUserDefaults::hasValue(const std::string& key) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_values.count(key) != 0;
}

std::optional<CXUserDefaults::Value> CXUserDefaults::value(const std::string& key) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto found = m_values.find(key);
    if (found == m_values.end())
        return std::nullopt;
    // Returns a copy, so the caller's value stays valid after the lock is released.
    return found->second;
}

void CXUserDefaults::setValue(const std::string& key, Value value) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Replaces any earlier value, even one of another type.
    m_values[key] = std::move(value);
}

void CXUserDefaults::removeValue(const std::string& key) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_values.erase(key);
}

} // namespace zelkcore
