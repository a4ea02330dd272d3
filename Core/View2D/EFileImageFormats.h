#pragma once

namespace zelkcore {

// The encoded forms an off-screen plan render can be written in.
enum EFileImageFormats : int {
    EFIF_PDF = 1,
    EFIF_BMP = 2,
    EFIF_TIFF = 3,
    EFIF_JPEG = 4,
    // The only one that keeps transparency: its background is white at alpha 0.
    EFIF_PNG = 5,
};

} // namespace zelkcore
