#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace zelkcore {

class CXPixelBuffer;

// The first page of a PDF file as a picture: pasted PDF data becomes a plan picture drawn from it.
// It compiles apart from the rest of the core, since the PDF reader's headers bring their own
// compile flags.
class CXPdfRaster {
public:
    CXPdfRaster() = delete;

    // Whether the file starts as a PDF file does.
    static bool hasPdfSignature(const std::string& path);
    // The first page's size in points; false when the file is no PDF the reader opens or has no
    // page.
    static bool firstPageSize(const std::string& path, double& width, double& height);
    // The first page drawn at one pixel a point on a clear background, premultiplied ARGB; null
    // when the file cannot be read, has no page or the page has no whole pixel.
    static std::shared_ptr<CXPixelBuffer> renderFirstPage(const std::string& path);

    // The same for PDF bytes in memory: the first page's size in points, and the page drawn at
    // `scale` pixels a point (each side rounded up, at most the largest buffer side). False or null
    // for bytes that are no PDF, a page without area or a scale that is not a finite positive number.
    static bool firstPageSizeOfData(const void* bytes, size_t length, double& width, double& height);
    static std::shared_ptr<CXPixelBuffer> renderFirstPageOfData(const void* bytes, size_t length, double scale);
};

} // namespace zelkcore
