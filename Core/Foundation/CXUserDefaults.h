#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace zelkcore {

// The user's typed defaults by key: the values that the settings store and CXSettings read and
// write. One process-wide store, safe to use from any thread.
class CXUserDefaults {
public:
    using Value = std::variant<bool, int64_t, double, std::string>;

    static CXUserDefaults& shared();

    bool hasValue(const std::string& key) const;
    std::optional<Value> value(const std::string& key) const;
    void setValue(const std::string& key, Value value);
    void removeValue(const std::string& key);

private:
    mutable std::recursive_mutex m_mutex;
    std::map<std::string, Value> m_values;
};

} // namespace zelkcore
