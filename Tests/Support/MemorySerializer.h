#pragma once

#include "Core/Serialization/CRootSerializer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace quillotest {

// A serializer double that keeps values as "group/sub/key" -> text in a map, so tests can write an
// object, look at or damage what was written, and read it back. Every group exists; it has no
// container, so documents and resources are not written.
class MemorySerializer : public zelkcore::CRootSerializer {
public:
    using CRootSerializer::loadValue;
    using CRootSerializer::readResource;
    using CRootSerializer::storeValue;
    using CRootSerializer::writeResource;

    explicit MemorySerializer(uint32_t mode, std::map<std::string, std::string> values = {})
        : CRootSerializer(mode), m_values(std::move(values)) {}

    SerializationFormat getFormat() const override { return SF_Zipped; }
    std::shared_ptr<zelkcore::CXData> writeDocumentToData() override { return nullptr; }
    bool writeDocumentToUrl(const std::string&) override { return false; }
    bool readResourceNames(const std::string&, const std::string&, std::vector<std::string>& names) override {
        names.clear();
        return false;
    }
    std::shared_ptr<zelkcore::CXData> readResource(const std::string&, const std::string&, uint32_t) override {
        return nullptr;
    }
    bool writeResource(std::shared_ptr<zelkcore::CXData>, const std::string&, const std::string&, uint32_t) override {
        return false;
    }

    bool beginGroup(const char* key, unsigned) override {
        m_path.push_back(key);
        return true;
    }
    bool endGroup(const char*) override {
        if (m_path.empty())
            return false;
        m_path.pop_back();
        return true;
    }

    bool loadValue(const char* key, char* buffer, unsigned& length) const override {
        auto found = m_values.find(fullKey(key));
        if (found == m_values.end() || length == 0)
            return false;
        const size_t copied = std::min<size_t>(found->second.size(), length - 1);
        std::memcpy(buffer, found->second.data(), copied);
        buffer[copied] = '\0';
        length = static_cast<unsigned>(copied);
        return true;
    }
    bool loadValue(const char* key, std::string& value) const override {
        auto found = m_values.find(fullKey(key));
        if (found == m_values.end())
            return false;
        value = found->second;
        return true;
    }
    void storeValue(const char* key, const char* value) override { m_values[fullKey(key)] = value; }
    void storeValue(const char* key, const std::string& value) override { m_values[fullKey(key)] = value; }

    const char* wkey2str(zelkcore::CRootSerializerWellKnownKey key) const override {
        switch (key) {
        case zelkcore::WKK_SerializeVersion:
            return "serializeVersion";
        case zelkcore::WKK_Class:
            return "class";
        case zelkcore::WKK_Count:
            return "count";
        }
        return nullptr;
    }
    const char* ikey2str(int index) const override {
        std::snprintf(m_indexKeyBuffer, sizeof m_indexKeyBuffer, "_%u", static_cast<unsigned>(index));
        return m_indexKeyBuffer;
    }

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
