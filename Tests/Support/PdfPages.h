#pragma once

// PDF bytes read back with poppler, to check what a writer produced as a reader sees it. The
// reader compiles apart (quillo_test_pdf): glib's headers and Qt's keywords do not mix.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillotest {

struct PdfPages {
    int count = -1; // -1 when poppler cannot read the bytes
    double width = 0, height = 0; // of the first page, in points
    // The first page drawn at one pixel a point, 0xAARRGGBB, row by row; empty without a page.
    std::vector<uint32_t> pixels;
    int pixelWidth = 0, pixelHeight = 0;

    uint32_t rgbAt(int x, int y) const { return pixels[size_t(y) * size_t(pixelWidth) + size_t(x)] & 0xffffffu; }
};

// The pages of PDF bytes as poppler reads them.
PdfPages readPdfPages(const void* bytes, size_t length);

} // namespace quillotest
