#include "Core/Foundation/Graphics/CXImage.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXFreeImage.h"
#include "Core/Foundation/Graphics/CXPictureLimits.h"
#include "Core/Foundation/Graphics/CXPngReducer.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Foundation/Graphics/Pdf/CXPdfRaster.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace zelkcore {

namespace {

void logDecoderMessage(FREE_IMAGE_FORMAT, const char* message) { CXLogMessage(0, "CXImage: %s", message); }

void initialiseDecoders() {
    static const bool initialised = [] {
        CXFreeImage::initialise();
        FreeImage_SetOutputMessage(&logDecoderMessage);
        return true;
    }();
    (void)initialised;
}

using Bitmap = CXFreeImage::Bitmap;

// Any decoded bitmap as 32 bits with alpha, the only layout the copy below reads.
Bitmap to32Bits(Bitmap bitmap) {
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(bitmap.get());
    if (type != FIT_BITMAP && type != FIT_RGB16 && type != FIT_RGBA16) {
        bitmap.reset(FreeImage_ConvertToStandardType(bitmap.get(), TRUE));
        if (!bitmap)
            return nullptr;
    }
    if (FreeImage_GetImageType(bitmap.get()) == FIT_BITMAP && FreeImage_GetBPP(bitmap.get()) == 32)
        return bitmap;
    return Bitmap(FreeImage_ConvertTo32Bits(bitmap.get()));
}

uint32_t premultiplied(const BYTE* bgra) {
    const uint32_t a = bgra[FI_RGBA_ALPHA];
    auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (scale(bgra[FI_RGBA_RED]) << 16) | (scale(bgra[FI_RGBA_GREEN]) << 8) | scale(bgra[FI_RGBA_BLUE]);
}

// Pixels whose colour exceeds their alpha are invalid; they are clamped rather than wrapped.
void unpremultiplied(uint32_t argb, BYTE* bgra) {
    const uint32_t a = argb >> 24;
    auto scale = [a](uint32_t c) -> BYTE {
        return a == 0 ? 0 : static_cast<BYTE>(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
    };
    bgra[FI_RGBA_RED] = scale((argb >> 16) & 0xFF);
    bgra[FI_RGBA_GREEN] = scale((argb >> 8) & 0xFF);
    bgra[FI_RGBA_BLUE] = scale(argb & 0xFF);
    bgra[FI_RGBA_ALPHA] = static_cast<BYTE>(a);
}

using Memory = CXFreeImage::Memory;

// The decoded bitmap as the core's pixels; null when it is too large to hold. `what` names the
// source in the log.
std::shared_ptr<CXPixelBuffer> toPixels(Bitmap decoded, const char* what) {
    const int width = static_cast<int>(FreeImage_GetWidth(decoded.get()));
    const int height = static_cast<int>(FreeImage_GetHeight(decoded.get()));
    std::shared_ptr<CXPixelBuffer> pixels = CXPixelBuffer::create(width, height);
    if (!pixels) {
        CXLogMessage(0, "CXImage: %s: an image of %d x %d pixels cannot be held", what, width, height);
        return nullptr;
    }
    const Bitmap converted = to32Bits(std::move(decoded));
    if (!converted)
        return nullptr;

    // The decoder's rows run bottom to top.
    for (int y = 0; y < height; ++y) {
        const BYTE* row = FreeImage_GetScanLine(converted.get(), height - 1 - y);
        for (int x = 0; x < width; ++x)
            pixels->setPixel(x, y, premultiplied(row + 4 * x));
    }
    return pixels;
}

// The bitmap scaled down, keeping its proportions, to at most `maxSide` pixels a side (at least
// one); unchanged when it fits or without a bound. Scaling first keeps the copies made for the
// core's layout as small as what is kept.
Bitmap scaledToFit(Bitmap decoded, uint32_t maxSide) {
    const unsigned width = FreeImage_GetWidth(decoded.get());
    const unsigned height = FreeImage_GetHeight(decoded.get());
    if (maxSide == 0 || (width <= maxSide && height <= maxSide))
        return decoded;
    const double scale = double(maxSide) / double(std::max(width, height));
    const int scaledWidth = std::max(1, static_cast<int>(width * scale + 0.5));
    const int scaledHeight = std::max(1, static_cast<int>(height * scale + 0.5));
    Bitmap scaled(FreeImage_Rescale(decoded.get(), scaledWidth, scaledHeight, FILTER_BOX));
    if (scaled)
        return scaled;
    // Layouts the scaler does not take are scaled in the common one.
    decoded = to32Bits(std::move(decoded));
    return decoded ? Bitmap(FreeImage_Rescale(decoded.get(), scaledWidth, scaledHeight, FILTER_BOX)) : nullptr;
}

// A PNG picture larger than `maxSide` a side reduced as its rows are decoded, so that its full
// pixels are never held; null when it fits, is no PNG or the reducer leaves it to the decoder.
std::shared_ptr<CXPixelBuffer> reducedPng(const std::string& path, uint32_t maxSide, CXSize& fullSize) {
    const Bitmap header(FreeImage_Load(FIF_PNG, path.c_str(), FIF_LOAD_NOPIXELS));
    if (!header)
        return nullptr;
    const unsigned width = FreeImage_GetWidth(header.get()), height = FreeImage_GetHeight(header.get());
    if (width <= maxSide && height <= maxSide)
        return nullptr;
    const double scale = double(maxSide) / double(std::max(width, height));
    const uint32_t scaledWidth = std::max(1u, uint32_t(width * scale + 0.5));
    const uint32_t scaledHeight = std::max(1u, uint32_t(height * scale + 0.5));
    const std::shared_ptr<CXData> bytes = CXData::dataWithContentsOfFile(path.c_str());
    std::vector<uint8_t> rgba;
    bool alpha = false;
    if (!bytes || !CXPngReducer::decodeReduced(bytes->bytes(), bytes->length(), scaledWidth, scaledHeight, rgba, alpha))
        return nullptr;
    std::shared_ptr<CXPixelBuffer> pixels = CXPixelBuffer::create(int(scaledWidth), int(scaledHeight));
    if (!pixels)
        return nullptr;
    for (uint32_t y = 0; y < scaledHeight; ++y)
        for (uint32_t x = 0; x < scaledWidth; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * scaledWidth + x) * 4];
            BYTE bgra[4];
            bgra[FI_RGBA_RED] = p[0];
            bgra[FI_RGBA_GREEN] = p[1];
            bgra[FI_RGBA_BLUE] = p[2];
            bgra[FI_RGBA_ALPHA] = p[3];
            pixels->setPixel(int(x), int(y), premultiplied(bgra));
        }
    fullSize = CXSize(float(width), float(height));
    return pixels;
}

} // namespace

void CXImage::attachNativeImage(std::shared_ptr<CXPixelBuffer> image) {
    m_nativeImage = std::move(image);
    m_size = m_nativeImage ? CXSize(static_cast<float>(m_nativeImage->getWidth()),
                                    static_cast<float>(m_nativeImage->getHeight()))
                           : CXSize::ZERO;
}

bool CXImage::initWithContentsOfFile(const std::string& path, uint32_t maxSide) {
    attachNativeImage(nullptr);
    // A picture not made yet (a preview, say) is no failure to report: the decoder would name it
    // by its extension and log that it cannot open it.
    bool isDirectory = false;
    if (path.empty() || !CXFileManager::fileExistsAtPath(path, isDirectory) || isDirectory)
        return false;
    // A header claiming more pixels than may be held never reaches the decoder.
    if (!CXPictureLimits::isFileAllowed(path))
        return false;
    initialiseDecoders();

    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    // A PDF picture (pasted PDF data) shows its first page.
    if (format == FIF_UNKNOWN && CXPdfRaster::hasPdfSignature(path)) {
        std::shared_ptr<CXPixelBuffer> page = CXPdfRaster::renderFirstPage(path);
        if (!page)
            return false;
        attachNativeImage(std::move(page));
        return true;
    }
    if (format == FIF_UNKNOWN)
        format = FreeImage_GetFIFFromFilename(path.c_str());
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format))
        return false;
    CXSize reducedFrom;
    if (format == FIF_PNG && maxSide > 0) {
        if (std::shared_ptr<CXPixelBuffer> reduced = reducedPng(path, maxSide, reducedFrom)) {
            attachNativeImage(std::move(reduced));
            m_size = reducedFrom;
            return true;
        }
    }
    Bitmap decoded(FreeImage_Load(format, path.c_str(), 0));
    if (!decoded)
        return false;
    const CXSize fullSize(static_cast<float>(FreeImage_GetWidth(decoded.get())),
                          static_cast<float>(FreeImage_GetHeight(decoded.get())));
    decoded = scaledToFit(std::move(decoded), maxSide);
    if (!decoded)
        return false;
    std::shared_ptr<CXPixelBuffer> pixels = toPixels(std::move(decoded), path.c_str());
    if (!pixels)
        return false;
    attachNativeImage(std::move(pixels));
    m_size = fullSize;
    return true;
}

bool CXImage::initWithData(const void* bytes, size_t length) {
    attachNativeImage(nullptr);
    if (!bytes || length == 0 || length > std::numeric_limits<DWORD>::max())
        return false;
    initialiseDecoders();

    // The decoder only reads memory it is given, whatever its signature says.
    Memory memory(FreeImage_OpenMemory(static_cast<BYTE*>(const_cast<void*>(bytes)), static_cast<DWORD>(length)));
    if (!memory)
        return false;
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(memory.get(), 0);
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format))
        return false;
    Bitmap decoded(FreeImage_LoadFromMemory(format, memory.get(), 0));
    if (!decoded)
        return false;
    std::shared_ptr<CXPixelBuffer> pixels = toPixels(std::move(decoded), "image data");
    if (!pixels)
        return false;
    attachNativeImage(std::move(pixels));
    return true;
}

std::shared_ptr<CXData> CXImage::PNGRepresentation() const {
    if (!m_nativeImage)
        return nullptr;
    initialiseDecoders();
    const int width = m_nativeImage->getWidth();
    const int height = m_nativeImage->getHeight();
    Bitmap bitmap(FreeImage_Allocate(width, height, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
    if (!bitmap)
        return nullptr;
    for (int y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), height - 1 - y);
        for (int x = 0; x < width; ++x)
            unpremultiplied(m_nativeImage->getPixel(x, y), row + 4 * x);
    }
    Memory memory(FreeImage_OpenMemory());
    if (!memory || !FreeImage_SaveToMemory(FIF_PNG, bitmap.get(), memory.get(), PNG_DEFAULT))
        return nullptr;
    BYTE* encoded = nullptr;
    DWORD size = 0;
    if (!FreeImage_AcquireMemory(memory.get(), &encoded, &size) || !encoded)
        return nullptr;
    return CXData::dataWithBytes(encoded, size);
}

} // namespace zelkcore
