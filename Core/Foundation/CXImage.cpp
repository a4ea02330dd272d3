/*
 * Decodes an image file with FreeImage and copies it into a CXPixelBuffer as premultiplied 32-bit
 * pixels, top row first. Loading goes through format detection, decoding, conversion to 32 bits
 * and the copy; the result is attached only when all of them succeeded.
 */
#include "Core/Foundation/CXImage.h"

#include "Core/Foundation/CXLogMessage.h"
#include "Core/Foundation/CXPixelBuffer.h"

#include <FreeImage.h>

#include <memory>

namespace zelkcore {

namespace {

void logDecoderMessage(FREE_IMAGE_FORMAT, const char* message) { CXLogMessage(0, "CXImage: %s", message); }

void initialiseDecoders() {
    // A function-local static is initialised once even when several threads arrive together, so
    // FreeImage is set up before the first decode and not again.
    static const bool initialised = [] {
        FreeImage_Initialise(FALSE);
        FreeImage_SetOutputMessage(&logDecoderMessage);
        return true;
    }();
    (void)initialised;
}

struct BitmapDeleter {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

// Any decoded bitmap as 32 bits with alpha, the only layout the copy below reads.
Bitmap to32Bits(Bitmap bitmap) {
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(bitmap.get());
    // Other types, such as floating-point or 16-bit grey images, are first scaled linearly to 8
    // bits, which the 32-bit conversion can then take.
    if (type != FIT_BITMAP && type != FIT_RGB16 && type != FIT_RGBA16) {
        bitmap.reset(FreeImage_ConvertToStandardType(bitmap.get(), TRUE));
        if (!bitmap)
            return nullptr;
    }
    if (FreeImage_GetImageType(bitmap.get()) == FIT_BITMAP && FreeImage_GetBPP(bitmap.get()) == 32)
        return bitmap;
    return Bitmap(FreeImage_ConvertTo32Bits(bitmap.get()));
}

// Returns alpha, red, green, blue from the highest byte down. Adding 127 rounds to nearest: colour
// 200 with alpha 128 gives (25600 + 127) / 255 = 100.
uint32_t premultiplied(const BYTE* bgra) {
    const uint32_t a = bgra[FI_RGBA_ALPHA];
    auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (scale(bgra[FI_RGBA_RED]) << 16) | (scale(bgra[FI_RGBA_GREEN]) << 8) | scale(bgra[FI_RGBA_BLUE]);
}

} // namespace

void CXImage::attachNativeImage(std::shared_ptr<CXPixelBuffer> image) {
    m_nativeImage = std::move(image);
    m_size = m_nativeImage ? CXSize(static_cast<float>(m_nativeImage->getWidth()),
                                    static_cast<float>(m_nativeImage->getHeight()))
                           : CXSize::ZERO;
}

bool CXImage::initWithContentsOfFile(const std::string& path) {
    // Dropping the old image first means a failed load leaves this object empty, with size zero.
    attachNativeImage(nullptr);
    initialiseDecoders();

    // The content decides; the file name is asked only when no signature is recognised.
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    if (format == FIF_UNKNOWN)
        format = FreeImage_GetFIFFromFilename(path.c_str());
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format))
        return false;
    Bitmap decoded(FreeImage_Load(format, path.c_str(), 0));
    if (!decoded)
        return false;
    const int width = static_cast<int>(FreeImage_GetWidth(decoded.get()));
    const int height = static_cast<int>(FreeImage_GetHeight(decoded.get()));
    // Created before the conversion, so a size that cannot be held is refused without that work.
    std::shared_ptr<CXPixelBuffer> pixels = CXPixelBuffer::create(width, height);
    if (!pixels) {
        CXLogMessage(0, "CXImage: %s: an image of %d x %d pixels cannot be held", path.c_str(), width, height);
        return false;
    }
    const Bitmap converted = to32Bits(std::move(decoded));
    if (!converted)
        return false;

    // The decoder's rows run bottom to top.
    for (int y = 0; y < height; ++y) {
        const BYTE* row = FreeImage_GetScanLine(converted.get(), height - 1 - y);
        for (int x = 0; x < width; ++x)
            pixels->setPixel(x, y, premultiplied(row + 4 * x));
    }
    attachNativeImage(std::move(pixels));
    return true;
}

} // namespace zelkcore
