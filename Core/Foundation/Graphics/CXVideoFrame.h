#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zelkcore {

// One frame of a movie as the movie writer takes it: 32-bit pixels in the byte order blue, green,
// red, alpha, top row first, rows `getBytesPerRow()` bytes apart.
class CXVideoFrame {
public:
    static constexpr unsigned kMaxSide = 32767;

    // A black frame; null for a side of 0 or above kMaxSide, or when the memory cannot be had.
    static std::shared_ptr<CXVideoFrame> create(unsigned width, unsigned height) {
        if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
            return nullptr;
        try {
            return std::shared_ptr<CXVideoFrame>(new CXVideoFrame(width, height));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }

    unsigned getWidth() const { return m_width; }
    unsigned getHeight() const { return m_height; }
    size_t getBytesPerRow() const { return size_t(m_width) * 4; }
    uint8_t* getData() { return m_pixels.data(); }
    const uint8_t* getData() const { return m_pixels.data(); }
    uint8_t* getRow(unsigned row) { return m_pixels.data() + row * getBytesPerRow(); }

private:
    CXVideoFrame(unsigned width, unsigned height)
        : m_width(width), m_height(height), m_pixels(size_t(width) * height * 4, 0) {}

    unsigned m_width;
    unsigned m_height;
    std::vector<uint8_t> m_pixels;
};

} // namespace zelkcore
