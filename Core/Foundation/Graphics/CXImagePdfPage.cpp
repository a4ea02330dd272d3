#include "Core/Foundation/Graphics/CXImagePdfPage.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"

#include <FreeImage.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zelkcore {

namespace {

// The largest side readers of PDF pages accept.
constexpr float kMaxPageSide = 14400.0f;

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

bool drawable(const CXImage* picture) {
    if (!picture || !picture->getNativeImage())
        return false;
    const CXPixelBuffer& pixels = *picture->getNativeImage();
    return pixels.getWidth() > 0 && pixels.getHeight() > 0;
}

// The picture as JPEG on the page's white, which it shows the same as the pixels (the page is
// white under it) at a fraction of the time deflating the pixels takes; null when it cannot be
// encoded. The bytes are the C library's, for cairo to release.
unsigned char* jpegOnWhite(const CXPixelBuffer& pixels, unsigned long& length) {
    const int width = pixels.getWidth();
    const int height = pixels.getHeight();
    FIBITMAP* bitmap = FreeImage_Allocate(width, height, 24, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
    if (!bitmap)
        return nullptr;
    for (int y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap, height - 1 - y);
        for (int x = 0; x < width; ++x, row += 3) {
            // Premultiplied colour over white: c + (255 - a).
            const uint32_t argb = pixels.getPixel(x, y);
            const uint32_t clear = 255 - (argb >> 24);
            row[FI_RGBA_RED] = BYTE(std::min<uint32_t>(255, ((argb >> 16) & 0xff) + clear));
            row[FI_RGBA_GREEN] = BYTE(std::min<uint32_t>(255, ((argb >> 8) & 0xff) + clear));
            row[FI_RGBA_BLUE] = BYTE(std::min<uint32_t>(255, (argb & 0xff) + clear));
        }
    }
    unsigned char* bytes = nullptr;
    FIMEMORY* memory = FreeImage_OpenMemory();
    BYTE* encoded = nullptr;
    DWORD size = 0;
    if (memory && FreeImage_SaveToMemory(FIF_JPEG, bitmap, memory, JPEG_QUALITYGOOD) &&
        FreeImage_AcquireMemory(memory, &encoded, &size) && encoded && size > 0) {
        bytes = static_cast<unsigned char*>(std::malloc(size));
        if (bytes) {
            std::memcpy(bytes, encoded, size);
            length = size;
        }
    }
    if (memory)
        FreeImage_CloseMemory(memory);
    FreeImage_Unload(bitmap);
    return bytes;
}

// Draws the picture centred in the cell, scaled down proportionally when it is larger.
void drawInCell(cairo_t* cr, const CXPixelBuffer& pixels, double cellX, double cellWidth, double cellHeight) {
    // The pixel buffer's layout is cairo's premultiplied ARGB32; cairo only reads it here.
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(pixels.getData()), CAIRO_FORMAT_ARGB32, pixels.getWidth(), pixels.getHeight(),
        pixels.getStride());
    unsigned long length = 0;
    if (unsigned char* jpeg = jpegOnWhite(pixels, length)) {
        if (cairo_surface_set_mime_data(image, CAIRO_MIME_TYPE_JPEG, jpeg, length, std::free, jpeg) !=
            CAIRO_STATUS_SUCCESS)
            std::free(jpeg);
    }
    const double width = pixels.getWidth();
    const double height = pixels.getHeight();
    const double scale = std::min({1.0, cellWidth / width, cellHeight / height});
    cairo_save(cr);
    cairo_rectangle(cr, cellX, 0, cellWidth, cellHeight);
    cairo_clip(cr);
    cairo_translate(cr, cellX + (cellWidth - width * scale) / 2, (cellHeight - height * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(image);
}

} // namespace

std::shared_ptr<CXData> CXImagePdfPage::create(const CXSize& pageSize, const std::vector<const CXImage*>& pictures) {
    if (pictures.empty() || !std::all_of(pictures.begin(), pictures.end(), drawable))
        return nullptr;
    // Written so that NaN fails too.
    if (!(pageSize.width >= 1.0f && pageSize.width <= kMaxPageSide && pageSize.height >= 1.0f &&
          pageSize.height <= kMaxPageSide))
        return nullptr;
    std::string bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(&appendBytes, &bytes, pageSize.width, pageSize.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const double cellWidth = double(pageSize.width) / double(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i)
        drawInCell(cr, *pictures[i]->getNativeImage(), cellWidth * double(i), cellWidth, pageSize.height);
    cairo_show_page(cr);
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool finished = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!drawn || !finished || bytes.empty())
        return nullptr;
    return CXData::dataWithBytes(bytes.data(), bytes.size());
}

} // namespace zelkcore
