#include "Core/Foundation/Graphics/CXPngReducer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace zelkcore {

namespace {

uint32_t bigEndian(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

struct Header {
    uint32_t width = 0, height = 0;
    uint8_t depth = 0, colourType = 0;
    unsigned channels = 0;
};

bool validHeader(const uint8_t* data, uint32_t length, Header& out) {
    if (length != 13)
        return false;
    out.width = bigEndian(data);
    out.height = bigEndian(data + 4);
    out.depth = data[8];
    out.colourType = data[9];
    // Compression and filter method 0 are the only ones there are; interlaced pictures go to the
    // general decoder.
    if (out.width == 0 || out.height == 0 || data[10] != 0 || data[11] != 0 || data[12] != 0)
        return false;
    const uint8_t d = out.depth;
    switch (out.colourType) {
    case 0: out.channels = 1; return d == 1 || d == 2 || d == 4 || d == 8 || d == 16;
    case 2: out.channels = 3; return d == 8 || d == 16;
    case 3: out.channels = 1; return d == 1 || d == 2 || d == 4 || d == 8;
    case 4: out.channels = 2; return d == 8 || d == 16;
    case 6: out.channels = 4; return d == 8 || d == 16;
    default: return false;
    }
}

uint8_t paeth(uint8_t a, uint8_t b, uint8_t c) {
    const int p = int(a) + int(b) - int(c);
    const int pa = std::abs(p - int(a)), pb = std::abs(p - int(b)), pc = std::abs(p - int(c));
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

bool unfilter(uint8_t type, uint8_t* row, const uint8_t* previous, size_t length, size_t step) {
    switch (type) {
    case 0: return true;
    case 1:
        for (size_t i = step; i < length; ++i)
            row[i] = uint8_t(row[i] + row[i - step]);
        return true;
    case 2:
        for (size_t i = 0; i < length; ++i)
            row[i] = uint8_t(row[i] + previous[i]);
        return true;
    case 3:
        for (size_t i = 0; i < length; ++i)
            row[i] = uint8_t(row[i] + ((i >= step ? row[i - step] : 0) + previous[i]) / 2);
        return true;
    case 4:
        for (size_t i = 0; i < length; ++i)
            row[i] = uint8_t(row[i] + paeth(i >= step ? row[i - step] : 0, previous[i], i >= step ? previous[i - step] : 0));
        return true;
    default: return false;
    }
}

// Sums the source rows falling into each output row and writes the row once its band is over.
class BoxAccumulator {
public:
    BoxAccumulator(const Header& header, uint32_t width, uint32_t height, std::vector<uint8_t>& out)
        : m_header(header), m_width(width), m_height(height), m_out(out), m_sums(size_t(width) * 4),
          m_columns(header.width), m_columnCounts(width) {
        for (uint32_t x = 0; x < header.width; ++x) {
            m_columns[x] = uint32_t(uint64_t(x) * width / header.width);
            ++m_columnCounts[m_columns[x]];
        }
        m_out.assign(size_t(width) * height * 4, 0);
    }

    void addRow(uint32_t y, const std::array<uint8_t, 4>* pixels) {
        const uint32_t band = uint32_t(uint64_t(y) * m_height / m_header.height);
        if (band != m_band)
            flush();
        m_band = band;
        ++m_rows;
        for (uint32_t x = 0; x < m_header.width; ++x) {
            uint64_t* sum = &m_sums[size_t(m_columns[x]) * 4];
            for (int c = 0; c < 4; ++c)
                sum[c] += pixels[x][c];
        }
    }

    void flush() {
        if (m_rows == 0)
            return;
        uint8_t* row = &m_out[size_t(m_band) * m_width * 4];
        for (uint32_t x = 0; x < m_width; ++x) {
            const uint64_t count = uint64_t(m_columnCounts[x]) * m_rows;
            for (int c = 0; c < 4; ++c)
                row[x * 4 + c] = count ? uint8_t((m_sums[x * 4 + c] + count / 2) / count) : 0;
        }
        std::fill(m_sums.begin(), m_sums.end(), 0);
        m_rows = 0;
    }

private:
    const Header& m_header;
    uint32_t m_width, m_height;
    std::vector<uint8_t>& m_out;
    std::vector<uint64_t> m_sums;
    std::vector<uint32_t> m_columns, m_columnCounts;
    uint32_t m_band = 0, m_rows = 0;
};

// The row's pixels as RGBA.
void expand(const Header& h, const uint8_t* row, const std::vector<std::array<uint8_t, 4>>& palette,
            std::vector<std::array<uint8_t, 4>>& pixels) {
    const unsigned d = h.depth;
    for (uint32_t x = 0; x < h.width; ++x) {
        std::array<uint8_t, 4>& p = pixels[x];
        if (d < 8) {
            const size_t bit = size_t(x) * d;
            const unsigned value = (row[bit / 8] >> (8 - d - bit % 8)) & ((1u << d) - 1);
            if (h.colourType == 3) {
                p = value < palette.size() ? palette[value] : std::array<uint8_t, 4>{0, 0, 0, 255};
            } else {
                const uint8_t g = uint8_t(value * 255 / ((1u << d) - 1));
                p = {g, g, g, 255};
            }
            continue;
        }
        // Sixteen-bit samples keep their high byte.
        const size_t stride = d / 8;
        const uint8_t* s = row + size_t(x) * h.channels * stride;
        auto sample = [&](unsigned c) { return s[c * stride]; };
        switch (h.colourType) {
        case 0: p = {sample(0), sample(0), sample(0), 255}; break;
        case 2: p = {sample(0), sample(1), sample(2), 255}; break;
        case 3: p = s[0] < palette.size() ? palette[s[0]] : std::array<uint8_t, 4>{0, 0, 0, 255}; break;
        case 4: p = {sample(0), sample(0), sample(0), sample(1)}; break;
        default: p = {sample(0), sample(1), sample(2), sample(3)}; break;
        }
    }
}

bool decode(const void* bytes, size_t length, uint32_t width, uint32_t height, std::vector<uint8_t>& rgba,
            bool& hasAlpha) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto* data = static_cast<const uint8_t*>(bytes);
    if (!data || length < 8 || std::memcmp(data, kSignature, 8) != 0 || width == 0 || height == 0)
        return false;

    Header header;
    bool haveHeader = false;
    std::vector<std::array<uint8_t, 4>> palette;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    struct StreamEnd {
        z_stream& s;
        ~StreamEnd() { inflateEnd(&s); }
    } streamEnd{stream};

    std::vector<uint8_t> current, previous;
    std::vector<std::array<uint8_t, 4>> pixels;
    std::unique_ptr<BoxAccumulator> boxes;
    size_t rowLength = 0, filled = 0, step = 1;
    uint32_t y = 0;
    bool streamEnded = false;

    size_t at = 8;
    while (at + 12 <= length) {
        const uint32_t size = bigEndian(data + at);
        const uint8_t* type = data + at + 4;
        const uint8_t* chunk = data + at + 8;
        if (size > length - at - 12)
            return false;
        at += 12 + size_t(size);
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (haveHeader || !validHeader(chunk, size, header) || width > header.width || height > header.height)
                return false;
            haveHeader = true;
            hasAlpha = header.colourType == 4 || header.colourType == 6;
            const uint64_t bits = uint64_t(header.width) * header.channels * header.depth;
            rowLength = size_t((bits + 7) / 8);
            step = std::max<size_t>(1, header.channels * header.depth / 8);
            current.assign(rowLength + 1, 0);
            previous.assign(rowLength, 0);
            pixels.resize(header.width);
            boxes = std::make_unique<BoxAccumulator>(header, width, height, rgba);
        } else if (!haveHeader) {
            return false;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            if (size % 3 != 0 || size / 3 > 256)
                return false;
            palette.resize(size / 3);
            for (size_t i = 0; i < palette.size(); ++i)
                palette[i] = {chunk[3 * i], chunk[3 * i + 1], chunk[3 * i + 2], 255};
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            // A colour key on a picture without a palette is the general decoder's to apply.
            if (header.colourType != 3)
                return false;
            for (size_t i = 0; i < size && i < palette.size(); ++i)
                palette[i][3] = chunk[i];
            hasAlpha = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0 && !streamEnded) {
            if (header.colourType == 3 && palette.empty())
                return false;
            stream.next_in = const_cast<Bytef*>(chunk);
            stream.avail_in = size;
            while (stream.avail_in > 0 && y < header.height) {
                stream.next_out = current.data() + filled;
                stream.avail_out = uInt(current.size() - filled);
                const int result = inflate(&stream, Z_NO_FLUSH);
                if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                    return false;
                filled = current.size() - stream.avail_out;
                if (filled == current.size()) {
                    if (!unfilter(current[0], current.data() + 1, previous.data(), rowLength, step))
                        return false;
                    expand(header, current.data() + 1, palette, pixels);
                    boxes->addRow(y++, pixels.data());
                    std::copy(current.begin() + 1, current.end(), previous.begin());
                    filled = 0;
                }
                if (result == Z_STREAM_END) {
                    streamEnded = true;
                    break;
                }
                // No progress is possible on what is there.
                if (result == Z_BUF_ERROR)
                    break;
            }
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
    }
    if (!haveHeader || y != header.height)
        return false;
    boxes->flush();
    return true;
}

} // namespace

bool CXPngReducer::decodeReduced(const void* bytes, size_t length, uint32_t width, uint32_t height,
                                 std::vector<uint8_t>& rgba, bool& hasAlpha) {
    rgba.clear();
    hasAlpha = false;
    if (decode(bytes, length, width, height, rgba, hasAlpha))
        return true;
    rgba.clear();
    hasAlpha = false;
    return false;
}

} // namespace zelkcore
