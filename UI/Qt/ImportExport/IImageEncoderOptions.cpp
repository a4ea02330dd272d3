/*
 * Turns TIFF compression numbers into FreeImage save flags, which are different values: 5 becomes
 * TIFF_LZW, 32773 becomes TIFF_PACKBITS.
 */
#include "UI/Qt/ImportExport/IImageEncoderOptions.h"

#include <FreeImage.h>

namespace quillo {

int IImageEncoderOptions::tiffFlags() const {
    if (!compressionMethod)
        return 0;
    switch (*compressionMethod) {
    case kTIFFLZW:
        return TIFF_LZW;
    case kTIFFPackBits:
        return TIFF_PACKBITS;
    default:
        return TIFF_NONE;
    }
}

} // namespace quillo
