// The COLLADA writer's names: titles as the xs:NCName the document's name attributes are.
#include "Plugins/Collada/CDaeExporter.h"

#include <cctype>
#include <cstdint>

namespace zelkcore {

namespace {

// XML's name characters outside ASCII, the colon excepted; `first` asks for those that may start one.
bool isNameCodePoint(uint32_t c, bool first) {
    if ((c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
        (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || c == 0x200C || c == 0x200D ||
        (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
        (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF))
        return true;
    return !first && (c == 0xB7 || (c >= 0x300 && c <= 0x36F) || c == 0x203F || c == 0x2040);
}

// The UTF-8 sequence at `at` as a code point, advancing past it; 0 for a malformed one (one byte).
uint32_t nextCodePoint(const std::string& text, size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    const int length = lead >= 0xF5 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || at + size_t(length - 1) > text.size())
        return 0;
    uint32_t c = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[at + size_t(k - 1)]);
        if ((byte & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte & 0x3F);
    }
    at += size_t(length - 1);
    return c;
}

} // namespace

std::string CDaeExporter::ncName(const std::string& text) {
    std::string result;
    result.reserve(text.size() + 1);
    for (size_t at = 0; at < text.size();) {
        const size_t start = at;
        const bool first = result.empty();
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            ++at;
            const bool letter = std::isalpha(byte) || byte == '_';
            const bool follower = std::isdigit(byte) || byte == '-' || byte == '.';
            if (first && follower)
                result += '_';
            result += letter || follower ? char(byte) : '_';
            continue;
        }
        const uint32_t c = nextCodePoint(text, at);
        if (c != 0 && first && isNameCodePoint(c, false) && !isNameCodePoint(c, true))
            result += '_';
        if (c != 0 && isNameCodePoint(c, false))
            result.append(text, start, at - start);
        else
            result += '_';
    }
    return result;
}

} // namespace zelkcore
