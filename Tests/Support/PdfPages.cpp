#include "Tests/Support/PdfPages.h"

#include <cairo.h>
#include <poppler.h>

namespace quillotest {

PdfPages readPdfPages(const void* bytes, size_t length) {
    PdfPages pages;
    GBytes* data = g_bytes_new(bytes, length);
    GError* error = nullptr;
    PopplerDocument* document = poppler_document_new_from_bytes(data, nullptr, &error);
    g_bytes_unref(data);
    if (!document) {
        if (error)
            g_error_free(error);
        return pages;
    }
    pages.count = poppler_document_get_n_pages(document);
    if (PopplerPage* page = pages.count > 0 ? poppler_document_get_page(document, 0) : nullptr) {
        poppler_page_get_size(page, &pages.width, &pages.height);
        pages.pixelWidth = int(pages.width + 0.5);
        pages.pixelHeight = int(pages.height + 0.5);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pages.pixelWidth, pages.pixelHeight);
        cairo_t* cr = cairo_create(surface);
        poppler_page_render(page, cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* row = cairo_image_surface_get_data(surface);
        for (int y = 0; y < pages.pixelHeight; ++y, row += stride) {
            const auto* line = reinterpret_cast<const uint32_t*>(row);
            pages.pixels.insert(pages.pixels.end(), line, line + pages.pixelWidth);
        }
        cairo_surface_destroy(surface);
        g_object_unref(page);
    }
    g_object_unref(document);
    return pages;
}

} // namespace quillotest
