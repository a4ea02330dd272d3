// The text forms of the typed values: every form supplies raw text only, and numbers become text and
// back here, in the C locale.

#include "Core/Serialization/CRootSerializer.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/System/CXDateTime.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Serialization/ShortestNumber.h"

#include <OgreAxisAlignedBox.h>
#include <OgreMatrix4.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <type_traits>

namespace zelkcore {

namespace {

// Numbers and fixed groups of numbers are read from at most this many characters less one, as a
// writer formats them into a buffer of this size; boxes get a larger one.
constexpr unsigned kNumberTextSize = 128;
constexpr unsigned kBoxTextSize = 256;

locale_t cLocale() {
    static const locale_t handle = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return handle ? handle : LC_GLOBAL_LOCALE;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* skipBlanks(const char* p) {
    while (isBlank(*p))
        ++p;
    return p;
}

float strtoC(const char* text, char** end, float) {
    return strtof_l(text, end, cLocale());
}
double strtoC(const char* text, char** end, double) {
    return strtod_l(text, end, cLocale());
}

// One number at p, blanks before it skipped, in what strtod accepts; p is moved past it. The text
// ends with a NUL at `end`. The quick from_chars reads all but a plus sign, hexadecimal and values
// out of range, which strtod answers (with infinity, or 0 below the smallest value).
template <class T> bool parseNumber(const char*& p, const char* end, T& value) {
    const char* q = p;
    while (q < end && isBlank(*q))
        ++q;
    const char* digits = q < end && *q == '-' ? q + 1 : q;
    const bool hexadecimal = end - digits >= 2 && digits[0] == '0' && (digits[1] | 0x20) == 'x';
    if (q < end && *q != '+' && !hexadecimal) {
        const std::from_chars_result read = std::from_chars(q, end, value);
        if (read.ec == std::errc()) {
            p = read.ptr;
            return true;
        }
        if (read.ec != std::errc::result_out_of_range)
            return false;
    }
    char* stop = nullptr;
    const T parsed = strtoC(q, &stop, T());
    if (stop == q)
        return false;
    value = parsed;
    p = stop;
    return true;
}

bool onlyBlanks(const char* p, const char* end) {
    while (p < end && isBlank(*p))
        ++p;
    return p == end;
}

// The magnitude of an integer in the notation strtoll's base 0 reads: "0x" hexadecimal, a leading
// zero octal, else decimal. `p` advances past the digits.
bool parseMagnitude(const char*& p, const char* end, bool allowPrefixes, unsigned long long& magnitude) {
    int base = 10;
    if (allowPrefixes && end - p >= 2 && p[0] == '0' && (p[1] | 0x20) == 'x') {
        // "0x" without a hexadecimal digit after it is the number 0 followed by an "x".
        const char c = end - p >= 3 ? static_cast<char>(p[2] | 0x20) : '\0';
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            magnitude = 0;
            p += 1;
            return true;
        }
        p += 2;
        base = 16;
    } else if (allowPrefixes && p < end && p[0] == '0') {
        base = 8;
    }
    const std::from_chars_result read = std::from_chars(p, end, magnitude, base);
    if (read.ec != std::errc())
        return false;
    p = read.ptr;
    return true;
}

// The whole text: an integer with blanks around it and nothing else, in any notation of
// strtoll's base 0, within the range of long long and then of T.
template <class T> bool parseSigned(const char* text, const char* end, T& value) {
    const char* p = text;
    while (p < end && isBlank(*p))
        ++p;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+'))
        ++p;
    unsigned long long magnitude = 0;
    if (!parseMagnitude(p, end, true, magnitude) || !onlyBlanks(p, end))
        return false;
    const unsigned long long limit =
        negative ? static_cast<unsigned long long>(LLONG_MAX) + 1 : static_cast<unsigned long long>(LLONG_MAX);
    if (magnitude > limit)
        return false;
    const long long parsed = negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
    if (parsed < std::numeric_limits<T>::min() || parsed > std::numeric_limits<T>::max())
        return false;
    value = static_cast<T>(parsed);
    return true;
}

// Decimal only; a minus sign is refused rather than wrapped round to a huge count.
template <class T> bool parseUnsigned(const char* text, const char* end, T& value) {
    const char* p = text;
    while (p < end && isBlank(*p))
        ++p;
    if (p < end && *p == '-')
        return false;
    if (p < end && *p == '+')
        ++p;
    unsigned long long parsed = 0;
    if (!parseMagnitude(p, end, false, parsed) || !onlyBlanks(p, end))
        return false;
    if (parsed > std::numeric_limits<T>::max())
        return false;
    value = static_cast<T>(parsed);
    return true;
}

// Exactly `count` numbers separated by commas, blanks allowed around numbers and commas. The text
// ends with a NUL at `end`.
bool parseFloatGroup(const char* text, const char* end, float* values, unsigned count) {
    float parsed[6];
    if (count > sizeof parsed / sizeof parsed[0])
        return false;
    const char* p = text;
    for (unsigned i = 0; i < count; ++i) {
        if (i > 0) {
            p = skipBlanks(p);
            if (*p != ',')
                return false;
            ++p;
        }
        if (!parseNumber(p, end, parsed[i]))
            return false;
    }
    if (*skipBlanks(p) != '\0')
        return false;
    std::memcpy(values, parsed, count * sizeof(float));
    return true;
}

// The shortest text that reads back to the same value. `p` advances; false when it does not fit.
template <class T> bool appendNumber(char*& p, char* last, T value) {
    if constexpr (std::is_floating_point_v<T>) {
        // A zero is written without its sign: whether a sum lands on -0 or +0 depends on the order
        // of its terms, and the same model must give the same document.
        if (value == 0)
            value = 0;
        // Whole numbers of up to five digits are written as integers in the shortest form too; the
        // integer conversion is much quicker. (From six digits on, "1e+05" can be shorter.)
        if (value != 0 && value > -100000 && value < 100000 && value == static_cast<T>(static_cast<int>(value)))
            return appendNumber(p, last, static_cast<int>(value));
    }
    if constexpr (std::is_floating_point_v<T>) {
        char* const end = ShortestNumber::write(p, last, value);
        if (!end)
            return false;
        p = end;
        return true;
    } else {
        const std::to_chars_result written = std::to_chars(p, last, value);
        if (written.ec != std::errc())
            return false;
        p = written.ptr;
        return true;
    }
}

template <class T> void appendNumber(std::string& text, T value) {
    char buffer[32];
    char* p = buffer;
    if (appendNumber(p, buffer + sizeof buffer, value))
        text.append(buffer, p);
}

// Float and double arrays: "a,b,c", the empty text for no values.
template <class T> std::string arrayText(const T* values, unsigned count) {
    std::string text;
    if (!values)
        return text;
    text.reserve(static_cast<size_t>(count) * 12);
    for (unsigned i = 0; i < count; ++i) {
        if (i > 0)
            text += ',';
        appendNumber(text, values[i]);
    }
    return text;
}

// The text of a short array, the usual kind, laid out on the stack; a number takes at most 24
// characters and its comma. Longer arrays are left to arrayText().
class ShortArrayText {
public:
    template <class T> bool write(const T* values, unsigned count) {
        if (!values || count > kValues)
            return false;
        char* p = m_text;
        char* const last = m_text + sizeof m_text - 1;
        for (unsigned i = 0; i < count; ++i) {
            if (i > 0)
                *p++ = ',';
            appendNumber(p, last, values[i]);
        }
        *p = '\0';
        m_length = static_cast<size_t>(p - m_text);
        return true;
    }
    const char* begin() const { return m_text; }
    size_t length() const { return m_length; }

private:
    static constexpr unsigned kValues = 16;
    char m_text[kValues * 25 + 1];
    size_t m_length = 0;
};

// Hands the array's text to `store(text, length)`: laid out on the stack when it is short,
// built whole otherwise.
template <class T, class Store> void withArrayText(const T* values, unsigned count, Store store) {
    ShortArrayText text;
    if (text.write(values, count)) {
        store(text.begin(), text.length());
        return;
    }
    const std::string whole = arrayText(values, count);
    store(whole.c_str(), whole.size());
}

} // namespace

// The text of a value, read where the form holds it or else copied. A text of `limit` characters
// or more is cut to limit - 1, as a writer's buffer of that size would hold it; 0 reads it whole.
// Either way it ends with a NUL at end().
class CRootSerializer::ValueText {
public:
    bool load(const CRootSerializer& serializer, const char* key, unsigned limit,
              DirectText direct, const char* text, size_t length) {
        if (direct == DirectText::Missing)
            return false;
        if (direct == DirectText::Found && (limit == 0 || length < limit)) {
            m_begin = text;
            m_length = length;
            return true;
        }
        const unsigned size = limit ? limit : sizeof m_buffer;
        unsigned copied = size;
        if (!serializer.loadValue(key, m_buffer, copied))
            return false;
        if (limit || copied < sizeof m_buffer - 1) {
            m_begin = m_buffer;
            m_length = copied;
            return true;
        }
        if (!serializer.loadValue(key, m_long))
            return false;
        m_begin = m_long.c_str();
        m_length = m_long.size();
        return true;
    }
    const char* begin() const { return m_begin; }
    const char* end() const { return m_begin + m_length; }
    size_t length() const { return m_length; }

private:
    char m_buffer[512];
    std::string m_long;
    const char* m_begin = m_buffer;
    size_t m_length = 0;
};

CRootSerializer::DirectText CRootSerializer::directValueText(const char*, const char*&, size_t&) const {
    return DirectText::NotHeld;
}

void CRootSerializer::storePlainValue(const char* key, const char* text, size_t) {
    storeValue(key, text);
}

bool CRootSerializer::loadValueText(const char* key, unsigned limit, ValueText& text) const {
    const char* direct = nullptr;
    size_t length = 0;
    const DirectText found = directValueText(key, direct, length);
    return text.load(*this, key, limit, found, direct, length);
}

template <class T> bool CRootSerializer::loadSigned(const char* key, T& value) const {
    ValueText text;
    return loadValueText(key, kNumberTextSize, text) && parseSigned(text.begin(), text.end(), value);
}

template <class T> bool CRootSerializer::loadUnsigned(const char* key, T& value) const {
    ValueText text;
    return loadValueText(key, kNumberTextSize, text) && parseUnsigned(text.begin(), text.end(), value);
}

template <class T> void CRootSerializer::storeInteger(const char* key, T value) {
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text - 1, value);
    if (written.ec != std::errc())
        return;
    *written.ptr = '\0';
    storePlainValue(key, text, static_cast<size_t>(written.ptr - text));
}

bool CRootSerializer::loadValue(const char* key, bool& value) const {
    int number = 0;
    if (!loadSigned(key, number))
        return false;
    value = number != 0;
    return true;
}

bool CRootSerializer::loadValue(const char* key, short& value) const {
    return loadSigned(key, value);
}
bool CRootSerializer::loadValue(const char* key, int& value) const {
    return loadSigned(key, value);
}
bool CRootSerializer::loadValue(const char* key, long& value) const {
    return loadSigned(key, value);
}
bool CRootSerializer::loadValue(const char* key, long long& value) const {
    return loadSigned(key, value);
}

bool CRootSerializer::loadValue(const char* key, unsigned short& value) const {
    return loadUnsigned(key, value);
}
bool CRootSerializer::loadValue(const char* key, unsigned int& value) const {
    return loadUnsigned(key, value);
}
bool CRootSerializer::loadValue(const char* key, unsigned long& value) const {
    return loadUnsigned(key, value);
}
bool CRootSerializer::loadValue(const char* key, unsigned long long& value) const {
    return loadUnsigned(key, value);
}

void CRootSerializer::storeValue(const char* key, bool value) {
    storePlainValue(key, value ? "1" : "0", 1);
}
void CRootSerializer::storeValue(const char* key, short value) {
    storeInteger(key, value);
}
void CRootSerializer::storeValue(const char* key, int value) {
    storeInteger(key, value);
}
void CRootSerializer::storeValue(const char* key, long value) {
    storeInteger(key, value);
}
void CRootSerializer::storeValue(const char* key, long long value) {
    storeInteger(key, value);
}
void CRootSerializer::storeValue(const char* key, unsigned short value) {
    storeInteger(key, value);
}
void CRootSerializer::storeValue(const char* key, unsigned int value) {
    storeInteger(key, value);
}
void CRootSerializer::storeValue(const char* key, unsigned long value) {
    storeInteger(key, value);
}
void CRootSerializer::storeValue(const char* key, unsigned long long value) {
    storeInteger(key, value);
}

bool CRootSerializer::loadFloatGroup(const char* key, float* values, unsigned count) const {
    ValueText text;
    return loadValueText(key, kNumberTextSize, text) && parseFloatGroup(text.begin(), text.end(), values, count);
}

void CRootSerializer::storeFloatGroup(const char* key, const float* values, unsigned count) {
    char text[kNumberTextSize];
    char* p = text;
    char* const last = text + sizeof text - 1;
    for (unsigned i = 0; i < count; ++i) {
        if (i > 0) {
            if (p == last)
                return;
            *p++ = ',';
        }
        if (!appendNumber(p, last, values[i]))
            return;
    }
    if (p == text)
        return;
    *p = '\0';
    storePlainValue(key, text, static_cast<size_t>(p - text));
}

bool CRootSerializer::loadValue(const char* key, float& v0) const {
    return loadFloatGroup(key, &v0, 1);
}

bool CRootSerializer::loadValue(const char* key, float& v0, float& v1) const {
    float v[2];
    if (!loadFloatGroup(key, v, 2))
        return false;
    v0 = v[0];
    v1 = v[1];
    return true;
}

bool CRootSerializer::loadValue(const char* key, float& v0, float& v1, float& v2) const {
    float v[3];
    if (!loadFloatGroup(key, v, 3))
        return false;
    v0 = v[0];
    v1 = v[1];
    v2 = v[2];
    return true;
}

bool CRootSerializer::loadValue(const char* key, float& v0, float& v1, float& v2, float& v3) const {
    float v[4];
    if (!loadFloatGroup(key, v, 4))
        return false;
    v0 = v[0];
    v1 = v[1];
    v2 = v[2];
    v3 = v[3];
    return true;
}

bool CRootSerializer::loadValue(const char* key, float& v0, float& v1, float& v2, float& v3, float& v4) const {
    float v[5];
    if (!loadFloatGroup(key, v, 5))
        return false;
    v0 = v[0];
    v1 = v[1];
    v2 = v[2];
    v3 = v[3];
    v4 = v[4];
    return true;
}

bool CRootSerializer::loadValue(const char* key, int& i, float& v0, float& v1, float& v2, float& v3) const {
    ValueText text;
    if (!loadValueText(key, kNumberTextSize, text))
        return false;
    // The integer ends at the first comma; the rest is a group of four floats.
    const char* comma = static_cast<const char*>(std::memchr(text.begin(), ',', text.length()));
    if (!comma)
        return false;
    int number = 0;
    float v[4];
    if (!parseSigned(text.begin(), comma, number) || !parseFloatGroup(comma + 1, text.end(), v, 4))
        return false;
    i = number;
    v0 = v[0];
    v1 = v[1];
    v2 = v[2];
    v3 = v[3];
    return true;
}

void CRootSerializer::storeValue(const char* key, float v0) {
    storeFloatGroup(key, &v0, 1);
}

void CRootSerializer::storeValue(const char* key, float v0, float v1) {
    const float v[2] = {v0, v1};
    storeFloatGroup(key, v, 2);
}

void CRootSerializer::storeValue(const char* key, float v0, float v1, float v2) {
    const float v[3] = {v0, v1, v2};
    storeFloatGroup(key, v, 3);
}

void CRootSerializer::storeValue(const char* key, float v0, float v1, float v2, float v3) {
    const float v[4] = {v0, v1, v2, v3};
    storeFloatGroup(key, v, 4);
}

void CRootSerializer::storeValue(const char* key, float v0, float v1, float v2, float v3, float v4) {
    const float v[5] = {v0, v1, v2, v3, v4};
    storeFloatGroup(key, v, 5);
}

void CRootSerializer::storeValue(const char* key, int i, float v0, float v1, float v2, float v3) {
    char text[kNumberTextSize];
    char* p = text;
    char* const last = text + sizeof text - 1;
    if (!appendNumber(p, last, i))
        return;
    for (float v : {v0, v1, v2, v3}) {
        if (p == last)
            return;
        *p++ = ',';
        if (!appendNumber(p, last, v))
            return;
    }
    *p = '\0';
    storePlainValue(key, text, static_cast<size_t>(p - text));
}

bool CRootSerializer::loadValue(const char* key, float* values, unsigned count) const {
    ValueText text;
    if (!loadValueText(key, 0, text))
        return false;
    if (count > 0 && !values)
        return false;
    const char* p = text.begin();
    for (unsigned i = 0; i < count; ++i) {
        float value = 0.0f;
        const bool separated = i == 0 || *p == ',';
        if (i > 0 && separated)
            ++p;
        if (!separated || !parseNumber(p, text.end(), value)) {
            std::fill(values + i, values + count, 0.0f);
            return false;
        }
        values[i] = value;
    }
    return true;
}

void CRootSerializer::storeValue(const char* key, const float* values, unsigned count) {
    withArrayText(values, count, [this, key](const char* text, size_t length) { storePlainValue(key, text, length); });
}

void CRootSerializer::storeValue(const char* key, const double* values, unsigned count) {
    withArrayText(values, count, [this, key](const char* text, size_t length) { storePlainValue(key, text, length); });
}

bool CRootSerializer::loadValue(const char* key, std::vector<double>& values) const {
    ValueText text;
    if (!loadValueText(key, 0, text))
        return false;
    const char* p = skipBlanks(text.begin());
    for (bool first = true; *p != '\0'; first = false) {
        if (!first) {
            if (*p != ',')
                return false;
            ++p;
        }
        double value = 0.0;
        if (!parseNumber(p, text.end(), value))
            return false;
        values.push_back(value);
        // Blanks after the last number end the text as well.
        if (*skipBlanks(p) == '\0')
            break;
    }
    return true;
}

bool CRootSerializer::loadValue(const char* key, EClassIdentification& value) const {
    ValueText text;
    if (!loadValueText(key, kNumberTextSize, text) || text.length() == 0)
        return false;
    return EClassIdentificationFromStr(text.begin(), value);
}

void CRootSerializer::storeValue(const char* key, EClassIdentification value) {
    if (const char* name = EClassIdentificationToStr(value))
        storePlainValue(key, name, std::strlen(name));
}

bool CRootSerializer::loadValue(const char* key, _GUID& value) const {
    ValueText text;
    return loadValueText(key, kNumberTextSize, text) && getGuidFromString16(text.begin(), &value);
}

void CRootSerializer::storeValue(const char* key, const _GUID& value) {
    char text[39];
    if (getString16FromGuid(value, text, sizeof text))
        storePlainValue(key, text, std::strlen(text));
}

bool CRootSerializer::loadValue(const char* key, CXColor& value) const {
    float v[4];
    if (!loadValue(key, v[0], v[1], v[2], v[3]))
        return false;
    value = CXColor(v[0], v[1], v[2], v[3]);
    return true;
}

void CRootSerializer::storeValue(const char* key, const CXColor& value) {
    storeValue(key, value.getRed(), value.getGreen(), value.getBlue(), value.getAlpha());
}

bool CRootSerializer::loadValue(const char*, std::shared_ptr<CXImage>&) const {
    return false;
}

bool CRootSerializer::loadValue(const char*, std::shared_ptr<CXDictionary>&) const {
    return false;
}

void CRootSerializer::storeValue(const char*, const std::shared_ptr<CXImage>&) {}

bool CRootSerializer::loadValue(const char* key, CXPoint& value) const {
    float x, y;
    if (!loadValue(key, x, y))
        return false;
    value = CXPoint(x, y);
    return true;
}

void CRootSerializer::storeValue(const char* key, const CXPoint& value) {
    storeValue(key, value.x, value.y);
}

bool CRootSerializer::loadValue(const char* key, CXSize& value) const {
    float width, height;
    if (!loadValue(key, width, height))
        return false;
    value = CXSize(width, height);
    return true;
}

void CRootSerializer::storeValue(const char* key, const CXSize& value) {
    storeValue(key, value.width, value.height);
}

bool CRootSerializer::loadValue(const char* key, CXRect& value) const {
    float x, y, width, height;
    if (!loadValue(key, x, y, width, height))
        return false;
    value = CXRect(x, y, width, height);
    return true;
}

void CRootSerializer::storeValue(const char* key, const CXRect& value) {
    storeValue(key, value.origin.x, value.origin.y, value.size.width, value.size.height);
}

bool CRootSerializer::loadValue(const char* key, CXDateTime& value) const {
    long long microseconds = 0;
    if (!loadValue(key, microseconds))
        return false;
    value = CXDateTime(microseconds);
    return true;
}

void CRootSerializer::storeValue(const char* key, const CXDateTime& value) {
    storeValue(key, static_cast<long long>(value.microseconds()));
}

bool CRootSerializer::loadValue(const char* key, Ogre::Vector3& value) const {
    float x, y, z;
    if (!loadValue(key, x, y, z))
        return false;
    value = Ogre::Vector3(x, y, z);
    return true;
}

void CRootSerializer::storeValue(const char* key, const Ogre::Vector3& value) {
    storeValue(key, value.x, value.y, value.z);
}

bool CRootSerializer::loadValue(const char* key, CTextureTransform& value) const {
    CTextureTransform read;
    if (!loadValue(key, read.m_tileSizeU, read.m_tileSizeV, read.m_offsetU, read.m_offsetV, read.m_rotation))
        return false;
    value = read;
    return true;
}

void CRootSerializer::storeValue(const char* key, const CTextureTransform& value) {
    storeValue(key, value.m_tileSizeU, value.m_tileSizeV, value.m_offsetU, value.m_offsetV, value.m_rotation);
}

bool CRootSerializer::loadValue(const char* key, Ogre::Quaternion& value) const {
    float x, y, z, w;
    if (!loadValue(key, x, y, z, w))
        return false;
    value = Ogre::Quaternion(w, x, y, z);
    return true;
}

void CRootSerializer::storeValue(const char* key, const Ogre::Quaternion& value) {
    storeValue(key, value.x, value.y, value.z, value.w);
}

bool CRootSerializer::loadValue(const char* key, Ogre::Matrix4& value) const {
    float v[16];
    if (!loadValue(key, v, 16))
        return false;
    for (size_t row = 0; row < 4; ++row)
        for (size_t column = 0; column < 4; ++column)
            value[row][column] = v[row * 4 + column];
    return true;
}

void CRootSerializer::storeValue(const char* key, const Ogre::Matrix4& value) {
    float v[16];
    for (size_t row = 0; row < 4; ++row)
        for (size_t column = 0; column < 4; ++column)
            v[row * 4 + column] = value[row][column];
    storeValue(key, v, 16u);
}

bool CRootSerializer::loadValue(const char* key, Ogre::AxisAlignedBox& value) const {
    ValueText text;
    if (!loadValueText(key, kBoxTextSize, text))
        return false;
    if (std::strcmp(text.begin(), "NULL") == 0) {
        value.setNull();
        return true;
    }
    if (std::strcmp(text.begin(), "INFINITE") == 0) {
        value.setInfinite();
        return true;
    }
    float v[6];
    if (!parseFloatGroup(text.begin(), text.end(), v, 6))
        return false;
    // A box whose corners are swapped or not numbers is refused here: the engine asserts on it.
    if (!(v[0] <= v[3] && v[1] <= v[4] && v[2] <= v[5]))
        return false;
    value.setMinimum(v[0], v[1], v[2]);
    value.setMaximum(v[3], v[4], v[5]);
    return true;
}

void CRootSerializer::storeValue(const char* key, const Ogre::AxisAlignedBox& value) {
    if (value.isNull()) {
        storeValue(key, "NULL");
        return;
    }
    if (value.isInfinite()) {
        storeValue(key, "INFINITE");
        return;
    }
    const Ogre::Vector3& minimum = value.getMinimum();
    const Ogre::Vector3& maximum = value.getMaximum();
    const float v[6] = {minimum.x, minimum.y, minimum.z, maximum.x, maximum.y, maximum.z};
    storeFloatGroup(key, v, 6);
}

bool CRootSerializer::loadValue(const char* key, CPolyContour& value) {
    value.clear();
    if (!beginGroup(key, 0))
        return false;
    const unsigned count = loadListCount();
    std::vector<double> coordinates;
    std::vector<gpc_vertex> vertices;
    for (unsigned i = 0; i < count; ++i) {
        coordinates.clear();
        loadValue(ikey2str(static_cast<int>(i)), coordinates);
        const size_t vertexCount = coordinates.size() / 2;
        if (vertexCount == 0 || vertexCount > static_cast<size_t>(INT_MAX))
            continue;
        vertices.resize(vertexCount);
        for (size_t v = 0; v < vertexCount; ++v)
            vertices[v] = {coordinates[2 * v], coordinates[2 * v + 1]};
        value.add_contour(vertices.data(), static_cast<int>(vertexCount), 0);
    }
    endGroup(key);
    return true;
}

void CRootSerializer::storeValue(const char* key, const CPolyContour& value) {
    const int contourCount = value.getContourCount();
    if (!beginGroup(key, static_cast<unsigned>(contourCount) + 1))
        return;
    storeValue(wkey2str(WKK_Count), contourCount);
    const gpc_polygon& polygon = value.getPolygon();
    std::vector<double> coordinates;
    for (int i = 0; i < contourCount; ++i) {
        const gpc_vertex_list& contour = polygon.contour[i];
        coordinates.clear();
        for (int v = 0; v < contour.num_vertices; ++v) {
            coordinates.push_back(contour.vertex[v].x);
            coordinates.push_back(contour.vertex[v].y);
        }
        storeValue(ikey2str(i), coordinates.data(), static_cast<unsigned>(coordinates.size()));
    }
    endGroup(key);
}

} // namespace zelkcore
