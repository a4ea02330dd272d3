#pragma once

// Attribute readers shared by the home file's element readers. A number that is missing is told
// apart from one that is there but no usable number (not a number, infinite, or beyond the
// largest coordinate of a home), whose element the readers skip.
#include <tinyxml.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>
#include <string>

namespace zelkcore::sh3dxml {

enum class Read { Absent, Ok, Bad };

inline std::string text(const TiXmlElement* element, const char* name) {
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? std::string(value) : std::string();
}

inline bool has(const TiXmlElement* element, const char* name) {
    return element && element->Attribute(name) != nullptr;
}

// True exactly for the text "true"; `absent` when there is no such attribute.
inline bool flag(const TiXmlElement* element, const char* name, bool absent) {
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? std::string(value) == "true" : absent;
}

// A finite number in [begin, end), read without the locale, which may want a decimal comma.
inline bool parseNumber(const char* begin, const char* end, double& out) {
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r'))
        ++begin;
    if (begin < end && *begin == '+')
        ++begin;
    double parsed = 0.0;
    const auto [stop, error] = std::from_chars(begin, end, parsed);
    if (error != std::errc() || stop == begin || !std::isfinite(parsed))
        return false;
    out = parsed;
    return true;
}

// A plain number (angles, fractions, powers): finite and within `largest`, or Bad.
inline Read number(const TiXmlElement* element, const char* name, double& out, double largest = 1e30) {
    const char* value = element ? element->Attribute(name) : nullptr;
    if (!value)
        return Read::Absent;
    double parsed = 0.0;
    if (!parseNumber(value, value + std::strlen(value), parsed) || std::fabs(parsed) > largest)
        return Read::Bad;
    out = parsed;
    return Read::Ok;
}

// A length or coordinate in centimetres, times the scale.
inline Read length(const TiXmlElement* element, const char* name, float scale, float& out) {
    double value = 0.0;
    const Read read = number(element, name, value, 1e6);
    if (read == Read::Ok)
        out = float(value) * scale;
    return read;
}

// Whether the text of a document nests its elements no deeper than `limit`: the parser descends
// one call per level and would run out of stack on a hostile file. Tags are scanned with their
// quoted attribute values, comments, declarations and CDATA sections skipped.
inline bool nestsNoDeeperThan(const std::string& xml, int limit) {
    int depth = 0;
    const size_t n = xml.size();
    size_t i = 0;
    while (i < n) {
        if (xml[i] != '<') {
            ++i;
            continue;
        }
        if (xml.compare(i, 4, "<!--") == 0) {
            const size_t end = xml.find("-->", i + 4);
            if (end == std::string::npos)
                return true;
            i = end + 3;
            continue;
        }
        if (xml.compare(i, 9, "<![CDATA[") == 0) {
            const size_t end = xml.find("]]>", i + 9);
            if (end == std::string::npos)
                return true;
            i = end + 3;
            continue;
        }
        const bool closing = i + 1 < n && xml[i + 1] == '/';
        const bool special = i + 1 < n && (xml[i + 1] == '?' || xml[i + 1] == '!');
        char quote = 0;
        size_t j = i + 1;
        for (; j < n; ++j) {
            const char c = xml[j];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        if (j >= n)
            return true;
        if (closing) {
            --depth;
        } else if (!special && xml[j - 1] != '/') {
            if (++depth > limit)
                return false;
        }
        i = j + 1;
    }
    return true;
}

} // namespace zelkcore::sh3dxml
