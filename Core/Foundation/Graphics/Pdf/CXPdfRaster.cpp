#include "Core/Foundation/Graphics/Pdf/CXPdfRaster.h"

#include "Core/Foundation/Graphics/CXPixelBuffer.h"

#include <cairo.h>
#include <poppler.h>

#include <cmath>
#include <cstring>
#include <fstream>

namespace zelkcore {

namespace {

struct Document {
    Document(const void* bytes, size_t length) {
        if (!bytes || length < 5 || std::memcmp(bytes, "%PDF-", 5) != 0)
            return;
        GBytes* data = g_bytes_new(bytes, length);
        GError* error = nullptr;
        document = poppler_document_new_from_bytes(data, nullptr, &error);
        g_bytes_unref(data);
        if (error)
            g_error_free(error);
        if (document && poppler_document_get_n_pages(document) > 0)
            page = poppler_document_get_page(document, 0);
    }
    explicit Document(const std::string& path) {
        GError* error = nullptr;
        gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
        if (uri) {
            document = poppler_document_new_from_file(uri, nullptr, &error);
            g_free(uri);
        }
        if (error)
            g_error_free(error);
        if (document && poppler_document_get_n_pages(document) > 0)
            page = poppler_document_get_page(document, 0);
    }
    ~Document() {
        if (page)
            g_object_unref(page);
        if (document)
            g_object_unref(document);
    }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    PopplerDocument* document = nullptr;
    PopplerPage* page = nullptr;
};

std::shared_ptr<CXPixelBuffer> render(PopplerPage* page, double scale) {
    double width = 0, height = 0;
    poppler_page_get_size(page, &width, &height);
    if (!std::isfinite(scale) || scale <= 0.0 || !std::isfinite(width) || !std::isfinite(height))
        return nullptr;
    const double pixelWidth = std::ceil(width * scale), pixelHeight = std::ceil(height * scale);
    if (pixelWidth < 1.0 || pixelHeight < 1.0 || pixelWidth > CXPixelBuffer::kMaxSide ||
        pixelHeight > CXPixelBuffer::kMaxSide)
        return nullptr;
    std::shared_ptr<CXPixelBuffer> pixels = CXPixelBuffer::create(int(pixelWidth), int(pixelHeight));
    if (!pixels)
        return nullptr;
    // The buffer's words are cairo's own ARGB32: premultiplied, native order, top row first.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        pixels->getData(), CAIRO_FORMAT_ARGB32, pixels->getWidth(), pixels->getHeight(), pixels->getStride());
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    poppler_page_render(page, cr);
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return drawn ? pixels : nullptr;
}

} // namespace

bool CXPdfRaster::firstPageSizeOfData(const void* bytes, size_t length, double& width, double& height) {
    const Document pdf(bytes, length);
    if (!pdf.page)
        return false;
    poppler_page_get_size(pdf.page, &width, &height);
    return std::isfinite(width) && std::isfinite(height) && width > 0.0 && height > 0.0;
}

std::shared_ptr<CXPixelBuffer> CXPdfRaster::renderFirstPageOfData(const void* bytes, size_t length, double scale) {
    const Document pdf(bytes, length);
    return pdf.page ? render(pdf.page, scale) : nullptr;
}

bool CXPdfRaster::hasPdfSignature(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[5] = {};
    return in.read(head, sizeof head) && std::memcmp(head, "%PDF-", sizeof head) == 0;
}

bool CXPdfRaster::firstPageSize(const std::string& path, double& width, double& height) {
    if (!hasPdfSignature(path))
        return false;
    const Document pdf(path);
    if (!pdf.page)
        return false;
    poppler_page_get_size(pdf.page, &width, &height);
    return std::isfinite(width) && std::isfinite(height);
}

std::shared_ptr<CXPixelBuffer> CXPdfRaster::renderFirstPage(const std::string& path) {
    if (!hasPdfSignature(path))
        return nullptr;
    const Document pdf(path);
    if (!pdf.page)
        return nullptr;
    double width = 0, height = 0;
    poppler_page_get_size(pdf.page, &width, &height);
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1.0 || height < 1.0 ||
        width > CXPixelBuffer::kMaxSide || height > CXPixelBuffer::kMaxSide)
        return nullptr;
    std::shared_ptr<CXPixelBuffer> pixels = CXPixelBuffer::create(int(std::ceil(width)), int(std::ceil(height)));
    if (!pixels)
        return nullptr;
    // The buffer's words are cairo's own ARGB32: premultiplied, native order, top row first.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        pixels->getData(), CAIRO_FORMAT_ARGB32, pixels->getWidth(), pixels->getHeight(), pixels->getStride());
    cairo_t* cr = cairo_create(surface);
    poppler_page_render(pdf.page, cr);
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return drawn ? pixels : nullptr;
}

} // namespace zelkcore
