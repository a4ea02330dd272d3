#include "Core/Serialization/CRootSerializer.h"

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <locale.h>

namespace zelkcore {

namespace {

// Texts of fixed groups of numbers are read from at most this many characters, as they are
// written into a buffer of this size.
constexpr size_t kNumberTextLimit = 128;

locale_t cLocale() {
    static const locale_t handle = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return handle;
}

const char* skipBlanks(const char* p) {
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

} // namespace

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

bool CRootSerializer::loadFloats(const char* key, float* values, unsigned count) const {
    std::string text;
    if (!loadValue(key, text))
        return false;
    if (text.size() > kNumberTextLimit - 1)
        text.resize(kNumberTextLimit - 1);

    float parsed[8];
    if (count > sizeof parsed / sizeof parsed[0])
        return false;
    const char* p = text.c_str();
    for (unsigned i = 0; i < count; ++i) {
        if (i > 0) {
            p = skipBlanks(p);
            if (*p != ',')
                return false;
            ++p;
        }
        p = skipBlanks(p);
        char* end = nullptr;
        parsed[i] = strtof_l(p, &end, cLocale());
        if (end == p)
            return false;
        p = end;
    }
    if (*skipBlanks(p) != '\0')
        return false;
    for (unsigned i = 0; i < count; ++i)
        values[i] = parsed[i];
    return true;
}

void CRootSerializer::storeFloats(const char* key, const float* values, unsigned count) {
    char text[kNumberTextLimit];
    char* p = text;
    char* const last = text + sizeof text - 1;
    for (unsigned i = 0; i < count; ++i) {
        if (i > 0) {
            if (p == last)
                return;
            *p++ = ',';
        }
        const std::to_chars_result written = std::to_chars(p, last, values[i]);
        if (written.ec != std::errc())
            return;
        p = written.ptr;
    }
    if (p == text)
        return;
    storeValue(key, std::string(text, p));
}

bool CRootSerializer::loadValue(const char* key, Ogre::Vector3& value) const {
    float v[3];
    if (!loadFloats(key, v, 3))
        return false;
    value = Ogre::Vector3(v[0], v[1], v[2]);
    return true;
}

void CRootSerializer::storeValue(const char* key, const Ogre::Vector3& value) {
    const float v[3] = {value.x, value.y, value.z};
    storeFloats(key, v, 3);
}

bool CRootSerializer::loadValue(const char* key, Ogre::Quaternion& value) const {
    float v[4];
    if (!loadFloats(key, v, 4))
        return false;
    value = Ogre::Quaternion(v[3], v[0], v[1], v[2]);
    return true;
}

void CRootSerializer::storeValue(const char* key, const Ogre::Quaternion& value) {
    const float v[4] = {value.x, value.y, value.z, value.w};
    storeFloats(key, v, 4);
}

} // namespace zelkcore
