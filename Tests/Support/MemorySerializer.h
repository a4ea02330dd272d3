#pragma once

#include "Core/Serialization/CRootSerializer.h"

#include <map>
#include <string>
#include <vector>

namespace quillotest {

// A serializer double that keeps values as "group/sub/key" -> text in a map, so tests can write an
// object, look at or damage what was written, and read it back.
class MemorySerializer : public zelkcore::CRootSerializer {
public:
    using CRootSerializer::loadValue;
    using CRootSerializer::storeValue;

    explicit MemorySerializer(uint32_t mode, std::map<std::string, std::string> values = {})
        : CRootSerializer(mode), m_values(std::move(values)) {}

    bool beginGroup(const char* key, unsigned) override {
        m_path.push_back(key);
        return true;
    }
    void endGroup(const char*) override { m_path.pop_back(); }

    bool loadValue(const char* key, std::string& value) const override {
        auto found = m_values.find(fullKey(key));
        if (found == m_values.end())
            return false;
        value = found->second;
        return true;
    }
    void storeValue(const char* key, const std::string& value) override { m_values[fullKey(key)] = value; }

    const std::map<std::string, std::string>& values() const { return m_values; }

private:
    std::string fullKey(const char* key) const {
        std::string text;
        for (const std::string& group : m_path)
            text += group + "/";
        return text + key;
    }

    std::map<std::string, std::string> m_values;
    std::vector<std::string> m_path;
};

} // namespace quillotest
