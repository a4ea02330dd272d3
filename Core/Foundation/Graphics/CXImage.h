#pragma once

#include "Core/Foundation/Geometry/CXSize.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zelkcore {

class CXData;
class CXPixelBuffer;

// A picture as the core holds it: shared pixels (the native image) and its size in points, one
// point a pixel.
class CXImage {
public:
    CXImage() = default;

    // Holds `image` (or nothing) and takes its size, (0, 0) for nothing.
    void attachNativeImage(std::shared_ptr<CXPixelBuffer> image);
    // Drops the current image and decodes the file at the UTF-8 path; false, leaving the image
    // empty, when the file is missing, not an image that can be decoded, or beyond the picture
    // limits by its header. With `maxSide` a larger picture holds pixels scaled down to that many
    // a side and keeps its full size in points, so it draws as large as before.
    bool initWithContentsOfFile(const std::string& path, uint32_t maxSide = 0);
    // The same for an encoded image held in memory (any format the file reader decodes).
    bool initWithData(const void* bytes, size_t length);
    // The pixels encoded as PNG, the form in which images are stored as data; empty when there are
    // no pixels or the encoder fails.
    std::shared_ptr<CXData> PNGRepresentation() const;

    const std::shared_ptr<CXPixelBuffer>& getNativeImage() const { return m_nativeImage; }
    // The pixels exist as soon as an image is attached; kept for callers that ask before reading
    // the size.
    void ensureNativeImage() {}
    const CXSize& getSize() const { return m_size; }

private:
    std::shared_ptr<CXPixelBuffer> m_nativeImage;
    CXSize m_size;
};

} // namespace zelkcore
