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
    // Whether the pixel is within `tolerance` of the colour in every channel: pictures may reach
    // the page compressed with loss.
    bool rgbNear(int x, int y, uint32_t rgb, int tolerance = 8) const {
        const uint32_t found = rgbAt(x, y);
        for (int shift : {0, 8, 16}) {
            const int a = int((found >> shift) & 0xffu);
            const int b = int((rgb >> shift) & 0xffu);
            if (a - b > tolerance || b - a > tolerance)
                return false;
        }
        return true;
    }
};

// The pages of PDF bytes as poppler reads them.
PdfPages readPdfPages(const void* bytes, size_t length);

} // namespace quillotest
