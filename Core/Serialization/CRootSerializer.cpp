#include "Core/Serialization/CRootSerializer.h"

namespace zelkcore {

const uint32_t CRootSerializer::ms_latestKnownSerializeVersion = 280;

CRootSerializer::CRootSerializer(uint32_t mode) : m_serializeVersion(ms_latestKnownSerializeVersion), m_mode(mode) {}

CRootSerializer::~CRootSerializer() = default;

bool CRootSerializer::loadValue(const char* key, _GUID& value) const {
    std::string text;
    if (!loadValue(key, text))
        return false;
    return getGuidFromString16(text.c_str(), &value);
}

void CRootSerializer::storeValue(const char* key, const _GUID& value) {
    char text[39];
    if (getString16FromGuid(value, text, sizeof text))
        storeValue(key, std::string(text));
}

} // namespace zelkcore
