#pragma once
// PNG files written byte by byte, for tests of what a header alone may claim and of pictures too
// large to be made any other way in a test.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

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

// A real RGBA picture of that size in one colour, its rows deflated as they are made: a few
// hundred kilobytes for a picture whose pixels take gigabytes.
inline std::string pngOfOneColour(uint32_t width, uint32_t height, uint32_t rgba) {
    using namespace pngbytes;
    std::string header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::vector<unsigned char> row(1 + size_t(width) * 4);
    for (size_t x = 0; x < width; ++x)
        for (int c = 0; c < 4; ++c)
            row[1 + x * 4 + size_t(c)] = static_cast<unsigned char>(rgba >> (24 - 8 * c));
    z_stream stream{};
    deflateInit(&stream, 1);
    std::string packed;
    std::vector<unsigned char> out(1 << 16);
    for (uint32_t y = 0; y < height; ++y) {
        stream.next_in = row.data();
        stream.avail_in = static_cast<uInt>(row.size());
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, y + 1 == height ? Z_FINISH : Z_NO_FLUSH);
            packed.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}

} // namespace quillotest
