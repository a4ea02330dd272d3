/*
 * Turns a block of raw pixels into an encoded image file held in memory. The public encoders meet
 * in makeBitmap, which chooses a pixel layout, fits it to the file format, checks the sizes and
 * copies the rows into a FreeImage bitmap. saveToMemory then consumes that bitmap and yields a
 * memory stream, whose bytes are handed on before it is closed. Unusable input raises the engine's
 * exception, while a failed save comes back as null, so callers must expect both.
 */
#include "Core/View3D/CFreeImageCodec.h"

#include "Core/Foundation/Data/CXData.h"

#include <OgreDataStream.h>
#include <OgreException.h>
#include <OgreImageCodec.h>
#include <OgrePixelFormat.h>

#include <FreeImage.h>

#include <cstring>
#include <limits>
#include <vector>

namespace zelkcore {

namespace {

// A default-constructed layout, with FIT_UNKNOWN, marks a pixel format that cannot be encoded;
// makeBitmap turns it into an exception.
struct Layout {
    FREE_IMAGE_TYPE type = FIT_UNKNOWN;
    Ogre::PixelFormat format = Ogre::PF_UNKNOWN;
};

// The FreeImage image type and the engine format the pixels are handed over in. `wide` keeps
// 16-bit short colour as 16 bits a channel.
Layout layoutFor(Ogre::PixelFormat source, bool wide) {
    using namespace Ogre;
    switch (source) {
    // Both are one byte a pixel, so keeping the source format avoids a conversion; PF_A8 coverage
    // ends up stored as grey.
    case PF_L8:
    case PF_A8:
        return {FIT_BITMAP, source};
    case PF_L16:
        return {FIT_UINT16, source};
    case PF_SHORT_RGBA:
        if (wide)
            return {FIT_RGBA16, source};
        return {FIT_BITMAP, PF_BYTE_BGRA};
    // FreeImage has no two-channel 16-bit type, so two-channel pixels are widened to three
    // channels.
    case PF_SHORT_GR:
    case PF_SHORT_RGB:
        if (wide)
            return {FIT_RGB16, PF_SHORT_RGB};
        return {FIT_BITMAP, PF_BYTE_BGR};
    case PF_BYTE_LA:
    case PF_R5G6B5:
    case PF_B5G6R5:
    case PF_R3G3B2:
    case PF_A4R4G4B4:
    case PF_A1R5G5B5:
    case PF_R8G8B8:
    case PF_B8G8R8:
    case PF_A8R8G8B8:
    case PF_A8B8G8R8:
    case PF_B8G8R8A8:
    case PF_R8G8B8A8:
    case PF_X8R8G8B8:
    case PF_X8B8G8R8:
    case PF_A2R10G10B10:
    case PF_A2B10G10R10:
        // FreeImage keeps 24 and 32-bit bitmaps in BGR order on little-endian machines. Packed
        // formats are expanded to 8 bits a channel or, for the 10-bit ones, reduced to it; the X
        // formats count as having no alpha and become 24-bit.
        return {FIT_BITMAP, PixelUtil::hasAlpha(source) ? PF_BYTE_BGRA : PF_BYTE_BGR};
    case PF_FLOAT16_RGB:
    case PF_FLOAT32_RGB:
    case PF_FLOAT16_GR:
    case PF_FLOAT32_GR:
        return {FIT_RGBF, PF_FLOAT32_RGB};
    case PF_FLOAT16_RGBA:
    case PF_FLOAT32_RGBA:
        return {FIT_RGBAF, PF_FLOAT32_RGBA};
    case PF_FLOAT16_R:
    case PF_FLOAT32_R:
        return {FIT_FLOAT, PF_FLOAT32_R};
    default:
        return {};
    }
}

unsigned bitsOf(Ogre::PixelFormat format) { return unsigned(Ogre::PixelUtil::getNumElemBits(format)); }

// Type and depth must both be accepted: PF_BYTE_BGRA, for instance, needs FIT_BITMAP and 32 bits a
// pixel.
bool exportable(int fif, const Layout& layout) {
    const auto format = static_cast<FREE_IMAGE_FORMAT>(fif);
    return FreeImage_FIFSupportsExportType(format, layout.type) &&
           FreeImage_FIFSupportsExportBPP(format, int(bitsOf(layout.format)));
}

// Drops the alpha channel, or falls back to a depth the format can store.
void fitToFormat(int fif, Layout& layout) {
    using namespace Ogre;
    // FreeImage offers 32-bit JPEG for CMYK only, so an alpha channel never goes into a JPEG file.
    if (exportable(fif, layout) && !(fif == FIF_JPEG && PixelUtil::hasAlpha(layout.format)))
        return;
    // Dropping alpha takes 32 bits to 24 and leaves the image type as it is. This is the path of a
    // BGRA image saved as JPEG, which then passes the second test.
    if (layout.format == PF_BYTE_BGRA)
        layout.format = PF_BYTE_BGR;
    else if (layout.format == PF_BYTE_RGBA)
        layout.format = PF_BYTE_RGB;
    if (exportable(fif, layout))
        return;
    const auto format = static_cast<FREE_IMAGE_FORMAT>(fif);
    // Float colour gives up its alpha only if the format takes 96 bits, three floats of 32. A
    // layout that matches no fallback, such as 64-bit FIT_RGBA16, stays unchanged.
    if (layout.format == PF_FLOAT32_RGBA && FreeImage_FIFSupportsExportBPP(format, 96))
        layout = {FIT_RGBF, PF_FLOAT32_RGB};
    else if (bitsOf(layout.format) == 32 && PixelUtil::hasAlpha(layout.format) &&
             FreeImage_FIFSupportsExportBPP(format, 24))
        layout = {FIT_BITMAP, PF_BYTE_BGR};
}

[[noreturn]] void invalidFormat() {
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "Invalid image format", "FreeImageCodec::encode");
}

bool multiplies(size_t a, size_t b, size_t& product) {
    // Dividing first detects the overflow without causing it. With a 64-bit size_t, a = 2^33 and b
    // = 2^31 fail because the largest value divided by a is 2^31 - 1. On failure the product is
    // left untouched.
    if (a != 0 && b > std::numeric_limits<size_t>::max() / a)
        return false;
    product = a * b;
    return true;
}

// The row pitch of the source in bytes; throws when the pixels do not hold every row, or when
// the image's byte count does not fit in memory arithmetic.
size_t checkedSourcePitch(const Ogre::ImageCodec::ImageData& data, size_t available) {
    const size_t width = data.width, height = data.height;
    const size_t bytes = Ogre::PixelUtil::getNumElemBytes(data.format);
    size_t rowBytes = 0, tight = 0;
    // The order matters: rowBytes is set by the first multiplication and read by the second. A row
    // must also fit an int, the type FreeImage takes for a pitch.
    if (width == 0 || height == 0 || bytes == 0 || data.depth > 1 || !multiplies(width, bytes, rowBytes) ||
        !multiplies(rowBytes, height, tight) || rowBytes > size_t(std::numeric_limits<int>::max()))
        invalidFormat();
    // A stated size above the tight one is spread over the rows and rounded down to whole pixels.
    // For 3 x 2 pixels of 3 bytes, tight is 18; a stated 24 gives a pitch of 12, and 21 bytes are
    // needed because the last row's padding is not counted. A size of 0 means tight rows.
    size_t pitch = rowBytes;
    if (data.size > tight)
        pitch = data.size / height / bytes * bytes;
    // Pixels shorter than stated are refused, even where the rows would fit.
    const size_t needed = pitch * (height - 1) + rowBytes;
    // The sum above cannot overflow, since pitch * height is at most the larger of data.size and
    // tight. A padded pitch needs its own int check.
    if (available < needed || available < data.size || pitch > size_t(std::numeric_limits<int>::max()))
        invalidFormat();
    return pitch;
}

// clear() would keep the capacity; swapping with a temporary gives the memory back.
void releaseVector(std::vector<unsigned char>& pixels) { std::vector<unsigned char>().swap(pixels); }

// The shared rules of both bitmap builders over a pixel block the caller keeps alive.
FIBITMAP* makeBitmap(uint8_t* source, size_t available, const Ogre::ImageCodec::ImageData& data, int fif, bool wide,
                     std::vector<unsigned char>* releasable, const char* operation) {
    Layout layout = layoutFor(data.format, wide);
    if (layout.type == FIT_UNKNOWN)
        invalidFormat();
    fitToFormat(fif, layout);
    // This has to precede the reads below, which trust that each row start plus a full row lies
    // within the block.
    const size_t pitch = checkedSourcePitch(data, available);
    const size_t width = data.width, height = data.height;

    uint8_t* bits = source;
    size_t bitsPitch = pitch;
    std::vector<uint8_t> converted;
    const bool convert = layout.format != data.format;
    if (convert) {
        const size_t bytes = Ogre::PixelUtil::getNumElemBytes(layout.format);
        converted.resize(width * height * bytes);
        // The source rows may be padded while the converted ones are tight, so each row is
        // converted separately with its own offsets.
        for (size_t row = 0; row < height; ++row)
            Ogre::PixelUtil::bulkPixelConversion(source + row * pitch, data.format,
                                                 converted.data() + row * width * bytes, layout.format,
                                                 unsigned(width));
        bits = converted.data();
        bitsPitch = width * bytes;
        // The source is no longer read once bits points at the converted copy. Freeing it here
        // means that source, copy and bitmap are not all in memory at once.
        if (releasable)
            releaseVector(*releasable);
    }
    // FreeImage stores rows bottom-up: a bitmap that referred to top-down pixels would turn the
    // caller's rows upside down in place, so the rows are always copied.
    FIBITMAP* bitmap = FreeImage_ConvertFromRawBitsEx(TRUE, bits, layout.type, int(width), int(height),
                                                      int(bitsPitch), bitsOf(layout.format), 0, 0, 0, TRUE);
    if (!bitmap)
        OGRE_EXCEPT(Ogre::Exception::ERR_INTERNAL_ERROR,
                    "FreeImage_ConvertFromRawBitsEx failed - possibly out of memory. ", operation);
    // The conversion makes a second bitmap, so the first is unloaded. Should it fail, null is
    // returned, which saveToMemory passes on.
    if (data.format == Ogre::PF_L8 || data.format == Ogre::PF_A8) {
        FIBITMAP* grey = FreeImage_ConvertToGreyscale(bitmap);
        FreeImage_Unload(bitmap);
        bitmap = grey;
    }
    return bitmap;
}

const Ogre::ImageCodec::ImageData& imageDataOf(const Ogre::Codec::CodecDataPtr& imageData) {
    // A null description and one of another codec data type both give null here and are refused.
    const auto* data = dynamic_cast<const Ogre::ImageCodec::ImageData*>(imageData.get());
    if (!data)
        invalidFormat();
    return *data;
}

// Saves the bitmap (unloading it) into a new memory stream; null on failure.
FIMEMORY* saveToMemory(FIBITMAP* bitmap, int fif, int flags, const std::string* xmp) {
    if (!bitmap)
        return nullptr;
    if (xmp && !xmp->empty()) {
        if (FITAG* tag = FreeImage_CreateTag()) {
            // The length counts the terminating zero, so "abc" gives 4. Type, length and count are
            // set before the value because FreeImage uses them when it copies the text. The bitmap
            // keeps a clone of the tag, so this one is deleted. If no tag can be made, the image
            // is saved without the packet.
            const DWORD length = DWORD(xmp->size() + 1);
            FreeImage_SetTagKey(tag, "XMLPacket");
            FreeImage_SetTagType(tag, FIDT_ASCII);
            FreeImage_SetTagLength(tag, length);
            FreeImage_SetTagCount(tag, length);
            FreeImage_SetTagValue(tag, xmp->c_str());
            FreeImage_SetMetadata(FIMD_XMP, bitmap, "XMLPacket", tag);
            FreeImage_DeleteTag(tag);
        }
    }
    FIMEMORY* memory = FreeImage_OpenMemory();
    if (memory && !FreeImage_SaveToMemory(static_cast<FREE_IMAGE_FORMAT>(fif), bitmap, memory, flags)) {
        FreeImage_CloseMemory(memory);
        memory = nullptr;
    }
    // The bitmap is released whether or not the save worked, so callers must not use it
    // afterwards.
    FreeImage_Unload(bitmap);
    return memory;
}

// The bytes of an encoded memory stream, which it closes.
std::shared_ptr<CXData> takeData(FIMEMORY* memory) {
    std::shared_ptr<CXData> result;
    BYTE* bytes = nullptr;
    DWORD size = 0;
    // The acquired pointer refers to the stream's own buffer, so the bytes must be used before the
    // stream is closed.
    if (FreeImage_AcquireMemory(memory, &bytes, &size))
        result = CXData::dataWithBytes(bytes, size);
    FreeImage_CloseMemory(memory);
    return result;
}

} // namespace

int CFreeImageCodec::formatForExtension(const std::string& extension) {
    // The match is exact: "JPG" or ".png" gives -1, the value of FIF_UNKNOWN.
    if (extension == "jpg" || extension == "jpeg")
        return FIF_JPEG;
    if (extension == "png")
        return FIF_PNG;
    if (extension == "bmp")
        return FIF_BMP;
    if (extension == "tif" || extension == "tiff")
        return FIF_TIFF;
    return -1;
}

FIBITMAP* CFreeImageCodec::encodeBitmap(const Ogre::MemoryDataStreamPtr& pixels,
                                        const Ogre::Codec::CodecDataPtr& imageData, int fif) {
    const Ogre::ImageCodec::ImageData& data = imageDataOf(imageData);
    if (!pixels)
        invalidFormat();
    return makeBitmap(pixels->getPtr(), pixels->size(), data, fif, false, nullptr, "encodeBitmap");
}

FIBITMAP* CFreeImageCodec::encodeBitmapExt(std::vector<unsigned char>& pixels,
                                           const Ogre::Codec::CodecDataPtr& imageData, int fif, bool freeInput) {
    const Ogre::ImageCodec::ImageData& data = imageDataOf(imageData);
    FIBITMAP* bitmap =
        makeBitmap(pixels.data(), pixels.size(), data, fif, true, freeInput ? &pixels : nullptr, "encodeBitmapExt");
    // Covers pixels that needed no conversion, which had to live until FreeImage copied them.
    // After a conversion the vector is already empty and this changes nothing. If the input is
    // refused with an exception, the vector keeps its pixels.
    if (freeInput)
        releaseVector(pixels);
    return bitmap;
}

FIMEMORY* CFreeImageCodec::encodeToFIMEMORY(std::vector<unsigned char>& pixels,
                                            const Ogre::Codec::CodecDataPtr& imageData, int fif, bool freeInput,
                                            const std::string* xmp, float*, float*) {
    FIBITMAP* bitmap = encodeBitmapExt(pixels, imageData, fif, freeInput);
    // The description can be read again because encodeBitmapExt has already accepted it.
    return saveToMemory(bitmap, fif, int(imageDataOf(imageData).flags), xmp);
}

std::shared_ptr<CXData> CFreeImageCodec::encodeToDataExt(std::vector<unsigned char>& pixels,
                                                         const Ogre::Codec::CodecDataPtr& imageData, int fif,
                                                         bool freeInput, const std::string* xmp, float* a, float* b) {
    FIMEMORY* memory = encodeToFIMEMORY(pixels, imageData, fif, freeInput, xmp, a, b);
    if (!memory)
        return nullptr;
    return takeData(memory);
}

Ogre::MemoryDataStreamPtr CFreeImageCodec::encodeToMemorySteamExt(std::vector<unsigned char>& pixels,
                                                                  const Ogre::Codec::CodecDataPtr& imageData, int fif,
                                                                  bool freeInput, const std::string* xmp, float* a,
                                                                  float* b) {
    FIMEMORY* memory = encodeToFIMEMORY(pixels, imageData, fif, freeInput, xmp, a, b);
    if (!memory)
        return Ogre::MemoryDataStreamPtr();
    Ogre::MemoryDataStreamPtr result;
    BYTE* bytes = nullptr;
    DWORD size = 0;
    // An empty encoding gives a null stream. Otherwise the new stream owns its buffer and frees it
    // on close, so the copy outlives the FreeImage stream.
    if (FreeImage_AcquireMemory(memory, &bytes, &size) && size > 0) {
        result = std::make_shared<Ogre::MemoryDataStream>(size, true);
        std::memcpy(result->getPtr(), bytes, size);
    }
    FreeImage_CloseMemory(memory);
    return result;
}

std::shared_ptr<CXData> CFreeImageCodec::encodeToData(const Ogre::MemoryDataStreamPtr& pixels,
                                                      const Ogre::Codec::CodecDataPtr& imageData, int fif) {
    // Going through encodeBitmap stores 16-bit short colour at 8 bits a channel.
    FIBITMAP* bitmap = encodeBitmap(pixels, imageData, fif);
    FIMEMORY* memory = saveToMemory(bitmap, fif, int(imageDataOf(imageData).flags), nullptr);
    if (!memory)
        return nullptr;
    return takeData(memory);
}

} // namespace zelkcore
