#pragma once
// PNG files written byte by byte, for tests of what a header alone may claim.
#include <cstdint>
#include <string>

namespace quillotest {

namespace pngbytes {

inline uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void appendBigEndian(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((value >> shift) & 0xffu));
}

inline std::string chunk(const std::string& type, const std::string& data) {
    std::string out;
    appendBigEndian(out, uint32_t(data.size()));
    out += type + data;
    appendBigEndian(out, crc32(type + data));
    return out;
}

} // namespace pngbytes

// A PNG whose header claims the size; its image data is not there, which only a decoder would
// notice (after it has made room for every pixel).
inline std::string pngClaiming(uint32_t width, uint32_t height) {
    using namespace pngbytes;
    std::string header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header += std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", std::string("\x78\x01", 2)) +
           chunk("IEND", "");
}

} // namespace quillotest
