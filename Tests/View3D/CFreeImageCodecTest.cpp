/*
 * Checks that raw pixels survive encoding, by writing them to PNG, JPEG, BMP or TIFF in memory and
 * reading the result back with FreeImage. The tests call the codec directly or through CWalkman,
 * which also attaches XMP metadata. A helper describes the pixel buffer for the codec, another
 * paints a two-coloured picture, and a small owner of the decoded bitmap answers questions about
 * its rows and its metadata packet. Wrong sizes and unsupported formats must end in an exception
 * from the codec, or in a null stream from CWalkman.
 */
#include "Core/View3D/CFreeImageCodec.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/View3D/CWalkman.h"

#include <FreeImage.h>
#include <OgreColourValue.h>
#include <OgreException.h>
#include <OgreImageCodec.h>
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

// A size of 0 means tightly packed rows: 2 x 2 BGR gives 2 * 2 * 3 = 12 bytes. A caller passes its
// own size to state padded rows or to claim more bytes than the buffer holds.
Ogre::Codec::CodecDataPtr describe(unsigned width, unsigned height, Ogre::PixelFormat format, size_t size = 0) {
    auto data = std::make_shared<Ogre::ImageCodec::ImageData>();
    data->width = width;
    data->height = height;
    data->depth = 1;
    data->format = format;
    data->size = size ? size : size_t(width) * height * Ogre::PixelUtil::getNumElemBytes(format);
    data->num_mipmaps = 0;
    data->flags = 0;
    return data;
}

// A decoded file, unloaded when the test ends.
struct Decoded {
    explicit Decoded(const void* bytes, size_t length) {
        // FreeImage reads straight from the caller's buffer here without copying it, so the bytes
        // must stay alive until loading is done. The const is cast away only because the function
        // takes a plain pointer.
        FIMEMORY* memory = FreeImage_OpenMemory(static_cast<BYTE*>(const_cast<void*>(bytes)), DWORD(length));
        // The type is detected from the bytes themselves, not from an extension. Data that
        // FreeImage cannot recognise or load leaves the bitmap null, which is why tests assert on
        // it before looking at pixels.
        bitmap = FreeImage_LoadFromMemory(FreeImage_GetFileTypeFromMemory(memory, 0), memory, 0);
        FreeImage_CloseMemory(memory);
    }
    explicit Decoded(const Ogre::DataStreamPtr& stream) {
        // A null stream, or one that does not hold its data in memory, fails this cast and leaves
        // the bitmap null, so a failed encoding shows up in the caller's check on the bitmap.
        auto memory = std::dynamic_pointer_cast<Ogre::MemoryDataStream>(stream);
        if (memory)
            *this = Decoded(memory->getPtr(), memory->size());
    }
    Decoded(Decoded&& other) noexcept : bitmap(std::exchange(other.bitmap, nullptr)) {}
    // Swapping hands the old bitmap to the other object, whose destructor unloads it, so each
    // bitmap is freed once.
    Decoded& operator=(Decoded&& other) noexcept {
        std::swap(bitmap, other.bitmap);
        return *this;
    }
    ~Decoded() {
        if (bitmap)
            FreeImage_Unload(bitmap);
    }
    // Red of the pixel in the top (true) or bottom row, first column.
    int redAt(bool top) const {
        RGBQUAD colour{};
        // FreeImage stores rows bottom-up, so row 0 is the bottom one and height - 1 the top. For
        // palette or grey 8-bit images the call fails and the colour stays at zero, so this helper
        // suits only true-colour results.
        FreeImage_GetPixelColor(bitmap, 0, top ? FreeImage_GetHeight(bitmap) - 1 : 0, &colour);
        return colour.rgbRed;
    }
    std::string xmp() const {
        FITAG* tag = nullptr;
        if (!FreeImage_GetMetadata(FIMD_XMP, bitmap, "XMLPacket", &tag) || !tag)
            return {};
        return std::string(static_cast<const char*>(FreeImage_GetTagValue(tag)));
    }
    FIBITMAP* bitmap = nullptr;
};

// A half-transparent red upper half above an opaque black lower half, in the byte order of
// `format`; 16 x 16 so that JPEG's blocks keep the halves apart.
std::vector<unsigned char> redOverBlack(Ogre::PixelFormat format, unsigned side = 16) {
    // The first half of the pixels in memory is red: with side 16 those are pixels 0 to 127, the
    // first eight rows. With side 2 it is the first row.
    const size_t bytes = Ogre::PixelUtil::getNumElemBytes(format);
    std::vector<unsigned char> pixels(size_t(side) * side * bytes);
    for (size_t i = 0; i < size_t(side) * side; ++i)
        Ogre::PixelUtil::packColour(i < size_t(side) * side / 2 ? Ogre::ColourValue(1, 0, 0, 0.5f)
                                                                 : Ogre::ColourValue(0, 0, 0, 1),
                                    format, pixels.data() + i * bytes);
    return pixels;
}

TEST(CFreeImageCodec, encodesEachLayoutTopRowFirstInADepthTheFormatStores) {
    struct Case {
        Ogre::PixelFormat format;
        const char* extension;
        unsigned bits;
    };
    // The expected depth depends on the target as well as the source: BGRA keeps 32 bits as PNG
    // but drops to 24 as JPEG, which has no alpha channel.
    const Case cases[] = {
        {Ogre::PF_BYTE_BGR, "png", 24},  {Ogre::PF_BYTE_BGRA, "png", 32}, {Ogre::PF_BYTE_BGRA, "jpg", 24},
        {Ogre::PF_BYTE_RGBA, "bmp", 32}, {Ogre::PF_BYTE_RGB, "tif", 24},  {Ogre::PF_L8, "png", 8},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> pixels = redOverBlack(c.format);
        // A copy taken before encoding shows that flipping rows or swapping channels for the file
        // does not happen in the caller's buffer.
        const std::vector<unsigned char> before = pixels;
        const int fif = CFreeImageCodec::formatForExtension(c.extension);
        ASSERT_GE(fif, 0);
        std::shared_ptr<CXData> data = CFreeImageCodec::encodeToDataExt(pixels, describe(16, 16, c.format), fif, false,
                                                                        nullptr, nullptr, nullptr);
        ASSERT_TRUE(data) << c.extension;
        EXPECT_EQ(pixels, before) << "the caller's pixels stay as they were";
        Decoded decoded(data->bytes(), data->length());
        ASSERT_NE(decoded.bitmap, nullptr) << c.extension;
        EXPECT_EQ(FreeImage_GetBPP(decoded.bitmap), c.bits) << c.extension << " " << c.format;
        // The grey case is checked for depth only, because redAt cannot read 8-bit pixels.
        if (c.format != Ogre::PF_L8) {
            // The bounds 200 and 50 leave room for JPEG loss around the exact values 255 and 0.
            EXPECT_GT(decoded.redAt(true), 200) << c.extension << ": the first row is the top row";
            EXPECT_LT(decoded.redAt(false), 50) << c.extension;
        }
    }
}

TEST(CFreeImageCodec, readsPaddedRowsAndRefusesPixelsShorterThanStated) {
    // Rows of two BGR pixels padded to eight bytes: the stated size says so.
    std::vector<unsigned char> padded = {0, 0, 255, 0, 0, 255, 9, 9, 0, 0, 0, 0, 0, 0, 9, 9};
    // The row length follows from the stated size: 16 bytes over 2 rows is 8 per row, of which two
    // BGR pixels use 6 and the values 9 are padding.
    std::shared_ptr<CXData> data = CFreeImageCodec::encodeToDataExt(
        padded, describe(2, 2, Ogre::PF_BYTE_BGR, padded.size()), FIF_PNG, false, nullptr, nullptr, nullptr);
    ASSERT_TRUE(data);
    Decoded decoded(data->bytes(), data->length());
    EXPECT_GT(decoded.redAt(true), 200);
    EXPECT_EQ(decoded.redAt(false), 0);

    // Two by two BGR pixels need 12 bytes, so 11 is one byte short.
    std::vector<unsigned char> shortPixels(11);
    EXPECT_THROW(CFreeImageCodec::encodeBitmapExt(shortPixels, describe(2, 2, Ogre::PF_BYTE_BGR), FIF_PNG, false),
                 Ogre::Exception);
    std::vector<unsigned char> stated(12);
    // Twelve bytes would do for tight rows, but the description claims 16, and the claim is what
    // the buffer is measured against.
    EXPECT_THROW(CFreeImageCodec::encodeBitmapExt(stated, describe(2, 2, Ogre::PF_BYTE_BGR, 16), FIF_PNG, false),
                 Ogre::Exception)
        << "shorter than the stated size";
    EXPECT_THROW(CFreeImageCodec::encodeBitmapExt(stated, describe(0, 2, Ogre::PF_BYTE_BGR), FIF_PNG, false),
                 Ogre::Exception);
    // A size whose byte count overflows is refused, not wrapped round.
    EXPECT_THROW(CFreeImageCodec::encodeBitmapExt(stated, describe(0xffffffffu, 0xffffffffu, Ogre::PF_FLOAT32_RGBA),
                                                  FIF_PNG, false),
                 Ogre::Exception);
    // Ogre reports 0 bytes per element for a compressed format, so describe states a size of 0
    // here.
    EXPECT_THROW(CFreeImageCodec::encodeBitmapExt(stated, describe(2, 2, Ogre::PF_DXT1), FIF_PNG, false),
                 Ogre::Exception)
        << "compressed formats cannot be encoded";
    auto stream = std::make_shared<Ogre::MemoryDataStream>(size_t(12));
    // The returned bitmap belongs to the caller, hence the unload. The 12 bytes of the stream are
    // exactly enough for 2 x 2 BGR; one more row in the next check needs 18 and is refused.
    EXPECT_NO_THROW(FreeImage_Unload(CFreeImageCodec::encodeBitmap(stream, describe(2, 2, Ogre::PF_BYTE_BGR), FIF_PNG)));
    EXPECT_THROW(CFreeImageCodec::encodeBitmap(stream, describe(2, 3, Ogre::PF_BYTE_BGR), FIF_PNG), Ogre::Exception);
}

TEST(CFreeImageCodec, encodeRawPixelsPicksTheFormatByLowerCaseExtensionAndFreesTheInput) {
    std::vector<unsigned char> pixels = redOverBlack(Ogre::PF_BYTE_BGR, 2);
    // Refusals come back as a null stream instead of an exception: an upper-case extension, a
    // format that is not offered, and a width of 3 that needs 18 bytes where 12 are held.
    EXPECT_FALSE(CWalkman::encodeRawPixels("JPG", pixels, 2, 2, Ogre::PF_BYTE_BGR, 0, nullptr));
    EXPECT_FALSE(CWalkman::encodeRawPixels("gif", pixels, 2, 2, Ogre::PF_BYTE_BGR, 0, nullptr));
    EXPECT_FALSE(CWalkman::encodeRawPixels("png", pixels, 3, 2, Ogre::PF_BYTE_BGR, 0, nullptr)) << "too few pixels";
    // Filled afresh, so that the successful call does not depend on what the refused ones left in
    // the buffer.
    pixels = redOverBlack(Ogre::PF_BYTE_BGR, 2);
    Ogre::DataStreamPtr png = CWalkman::encodeRawPixels("png", pixels, 2, 2, Ogre::PF_BYTE_BGR, 0, nullptr);
    ASSERT_TRUE(png);
    EXPECT_TRUE(pixels.empty());
    // Clearing a vector keeps its capacity, so a capacity of 0 shows that the memory itself was
    // given back.
    EXPECT_EQ(pixels.capacity(), 0u) << "the frame is released once encoded";
    Decoded decoded(png);
    ASSERT_NE(decoded.bitmap, nullptr);
    EXPECT_EQ(FreeImage_GetWidth(decoded.bitmap), 2u);
    EXPECT_TRUE(decoded.xmp().empty()) << "no packet without metadata";

    // An empty packet attaches nothing either.
    pixels = redOverBlack(Ogre::PF_BYTE_BGR, 2);
    CWalkman::CImageMetadataInfo empty;
    // A metadata object whose packet string is empty must behave like a null pointer.
    Decoded plain(CWalkman::encodeRawPixels("jpg", pixels, 2, 2, Ogre::PF_BYTE_BGR, 0, &empty));
    ASSERT_NE(plain.bitmap, nullptr);
    EXPECT_TRUE(plain.xmp().empty());
}

size_t occurrences(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST(CFreeImageCodec, aPanoramasGPanoPacketReadsBackFromTheEncodedFile) {
    // A comma locale would turn "90.0" into "90,0" in a locale-aware formatter.
    const std::string previous = setlocale(LC_NUMERIC, nullptr);
    // If this locale is not installed the call changes nothing and the check on "90.0" still
    // holds, though it then proves less.
    setlocale(LC_NUMERIC, "de_DE.UTF-8");
    CWalkman::CImageMetadataInfo metadata;
    CWalkman::createXMPmetadataStr(metadata.m_xmp, 4096, 2048, 90.0f);
    // Restored before the first assertion, so that a failing one cannot leave the process in
    // another locale for later tests. The earlier name was copied into a string because a later
    // setlocale call may overwrite the returned buffer.
    setlocale(LC_NUMERIC, previous.c_str());
    const std::string& packet = metadata.m_xmp;
    EXPECT_EQ(packet.find('\n'), std::string::npos) << "one line";
    EXPECT_EQ(packet.rfind("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>", 0), 0u);
    EXPECT_NE(packet.find("<GPano:PoseHeadingDegrees>90.0</GPano:PoseHeadingDegrees>"), std::string::npos);
    // With the angle brackets included, a number counts only when it is the whole text of an
    // element.
    EXPECT_EQ(occurrences(packet, ">4096<"), 2u);
    EXPECT_EQ(occurrences(packet, ">2048<"), 2u);
    EXPECT_NE(packet.find("<GPano:ProjectionType>equirectangular</GPano:ProjectionType>"), std::string::npos);
    EXPECT_EQ(packet.substr(packet.size() - 22), "   <?xpacket end=\"w\"?>");

    std::vector<unsigned char> pixels = redOverBlack(Ogre::PF_BYTE_BGR, 2);
    Decoded decoded(CWalkman::encodeRawPixels("jpg", pixels, 2, 2, Ogre::PF_BYTE_BGR, 90, &metadata));
    ASSERT_NE(decoded.bitmap, nullptr);
    // The packet must come back byte for byte after the trip through the JPEG file.
    EXPECT_EQ(decoded.xmp(), packet);

    std::string video;
    // A stereo frame stacks two pictures: of 3840 rows each eye gets 1920, while the full height
    // stays 3840.
    CWalkman::createVideoXMPmetadataStr(video, 3840, 3840, true);
    EXPECT_NE(video.find("<GSpherical:StereoMode>top-bottom</GSpherical:StereoMode>"), std::string::npos);
    EXPECT_NE(video.find("<GSpherical:CroppedAreaImageHeightPixels>1920<"), std::string::npos);
    EXPECT_NE(video.find("<GSpherical:FullPanoHeightPixels>3840<"), std::string::npos);
    // The same string is passed again, so the missing StereoMode also shows that the call replaces
    // the old text and does not append to it.
    CWalkman::createVideoXMPmetadataStr(video, 3840, 1920, false);
    EXPECT_EQ(video.find("StereoMode"), std::string::npos);
}

} // namespace
} // namespace quillotest
