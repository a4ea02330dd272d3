#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXFreeImage.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXNamedImages.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Tests/Support/MemoryBoundChild.h"
#include "Tests/Support/PngClaiming.h"
#include "Tests/Support/TemporaryFolder.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <fstream>

namespace {

using quillotest::TemporaryFolder;
using zelkcore::CXFreeImage;
using zelkcore::CXImage;
using zelkcore::CXNamedImages;
using zelkcore::CXPixelBuffer;
using zelkcore::CXSize;

// Writes a 3 x 2 picture with an opaque red top-left pixel and a half-transparent white
// bottom-right one, the rest transparent, in the given format.
std::string writeFixture(const std::filesystem::path& folder, const char* name, FREE_IMAGE_FORMAT format, int bpp) {
    FIBITMAP* bitmap = FreeImage_Allocate(3, 2, bpp);
    for (unsigned y = 0; y < 2; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap, y);
        for (unsigned x = 0; x < 3; ++x) {
            BYTE* p = row + x * (bpp / 8);
            p[FI_RGBA_RED] = p[FI_RGBA_GREEN] = p[FI_RGBA_BLUE] = 0;
            if (bpp == 32)
                p[FI_RGBA_ALPHA] = 0;
        }
    }
    // Rows run bottom to top in the decoder: scan line 1 is the top row.
    BYTE* topLeft = FreeImage_GetScanLine(bitmap, 1);
    topLeft[FI_RGBA_RED] = 255;
    if (bpp == 32)
        topLeft[FI_RGBA_ALPHA] = 255;
    BYTE* bottomRight = FreeImage_GetScanLine(bitmap, 0) + 2 * (bpp / 8);
    bottomRight[FI_RGBA_RED] = bottomRight[FI_RGBA_GREEN] = bottomRight[FI_RGBA_BLUE] = 255;
    if (bpp == 32)
        bottomRight[FI_RGBA_ALPHA] = 128;
    const std::string path = (folder / name).string();
    EXPECT_TRUE(FreeImage_Save(format, bitmap, path.c_str(), 0));
    FreeImage_Unload(bitmap);
    return path;
}

TEST(CXImage, decodesIntoPremultipliedArgbTopRowFirst) {
    TemporaryFolder folder;
    CXImage image;
    ASSERT_TRUE(image.initWithContentsOfFile(writeFixture(folder.path(), "a.png", FIF_PNG, 32)));
    EXPECT_EQ(image.getSize(), CXSize(3, 2));
    const std::shared_ptr<CXPixelBuffer>& pixels = image.getNativeImage();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->getStride(), 12);
    EXPECT_EQ(pixels->getPixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixels->getPixel(2, 1), 0x80808080u); // white at alpha 128, premultiplied
    EXPECT_EQ(pixels->getPixel(1, 0), 0x00000000u);

    // A format without alpha comes out opaque.
    ASSERT_TRUE(image.initWithContentsOfFile(writeFixture(folder.path(), "b.bmp", FIF_BMP, 24)));
    EXPECT_EQ(image.getNativeImage()->getPixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.getNativeImage()->getPixel(1, 1), 0xFF000000u);

    // A GIF, whose size the limits read from its own header, decodes too.
    CXFreeImage::Bitmap grey(FreeImage_Allocate(3, 2, 8));
    const std::string gif = (folder.path() / "c.gif").string();
    ASSERT_TRUE(FreeImage_Save(FIF_GIF, grey.get(), gif.c_str(), 0));
    ASSERT_TRUE(image.initWithContentsOfFile(gif));
    EXPECT_EQ(image.getSize(), CXSize(3, 2));
}

TEST(CXImage, aFileThatIsNotAnImageLeavesTheImageEmpty) {
    TemporaryFolder folder;
    CXImage image;
    ASSERT_TRUE(image.initWithContentsOfFile(writeFixture(folder.path(), "a.png", FIF_PNG, 32)));
    const std::filesystem::path garbage = folder.path() / "broken.png";
    std::ofstream(garbage) << "\x89PNG\r\n\x1a\nnot really";
    const std::filesystem::path text = folder.path() / "notes.txt";
    std::ofstream(text) << "hello";
    for (const std::filesystem::path& path : {folder.path() / "missing.png", garbage, text, folder.path()}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(image.initWithContentsOfFile(path.string())) << path;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(image.getNativeImage(), nullptr) << path;
        EXPECT_EQ(image.getSize(), CXSize::ZERO) << path;
    }
    // A picture not made yet is asked for often (previews): its absence is not logged.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(image.initWithContentsOfFile((folder.path() / "not-made-yet.png").string()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A bound on the side keeps the pixels few and the size in points whole, so the picture draws as
// large as before; a header claiming more than the limits is refused before any pixel is made.
TEST(CXImage, aBoundScalesThePixelsDownKeepingTheSizeAndAHugeHeaderIsRefused) {
    TemporaryFolder folder;
    // A blue picture 5000 x 20, as PNG (reduced as it is decoded) and as BMP (scaled after).
    CXFreeImage::Bitmap blue(FreeImage_Allocate(5000, 20, 24));
    for (unsigned y = 0; y < 20; ++y) {
        BYTE* row = FreeImage_GetScanLine(blue.get(), int(y));
        for (unsigned x = 0; x < 5000; ++x, row += 3) {
            row[FI_RGBA_RED] = row[FI_RGBA_GREEN] = 0;
            row[FI_RGBA_BLUE] = 255;
        }
    }
    for (const auto& [name, format] : {std::pair{"wide.png", FIF_PNG}, std::pair{"wide.bmp", FIF_BMP}}) {
        const std::string path = (folder.path() / name).string();
        ASSERT_TRUE(FreeImage_Save(format, blue.get(), path.c_str(), 0));
        const struct {
            uint32_t maxSide;
            int width, height;
        } cases[] = {{0, 5000, 20}, {4096, 4096, 16}, {5000, 5000, 20}, {100, 100, 1}};
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name) + " within " + std::to_string(c.maxSide));
            CXImage image;
            ASSERT_TRUE(image.initWithContentsOfFile(path, c.maxSide));
            EXPECT_EQ(image.getSize(), CXSize(5000, 20));
            ASSERT_NE(image.getNativeImage(), nullptr);
            EXPECT_EQ(image.getNativeImage()->getWidth(), c.width);
            EXPECT_EQ(image.getNativeImage()->getHeight(), c.height);
            EXPECT_EQ(image.getNativeImage()->getPixel(c.width / 2, 0), 0xFF0000FFu);
        }
    }

    const std::string huge = (folder.path() / "huge.png").string();
    std::ofstream(huge, std::ios::binary) << quillotest::pngClaiming(60000, 60000);
    const auto outcome = quillotest::runWithinAddedMemory(size_t(200) << 20, [&] {
        CXImage image;
        return !image.initWithContentsOfFile(huge) && !image.getNativeImage() && image.getSize() == CXSize::ZERO;
    });
    EXPECT_EQ(outcome, quillotest::ChildOutcome::True);
}

TEST(CXImage, encodesAsPngAndDecodesFromMemory) {
    auto pixels = CXPixelBuffer::create(3, 1);
    pixels->setPixel(0, 0, 0xFF0000FFu);
    pixels->setPixel(1, 0, 0x80808080u);
    pixels->setPixel(2, 0, 0x40FF0000u); // colour above its alpha: not a valid premultiplied pixel
    CXImage image;
    image.attachNativeImage(pixels);
    const std::shared_ptr<zelkcore::CXData> png = image.PNGRepresentation();
    ASSERT_NE(png, nullptr);
    ASSERT_GT(png->length(), 8u);
    EXPECT_EQ(std::string(static_cast<const char*>(png->bytes()), 4), "\x89PNG");

    CXImage decoded;
    ASSERT_TRUE(decoded.initWithData(png->bytes(), png->length()));
    EXPECT_EQ(decoded.getSize(), CXSize(3, 1));
    EXPECT_EQ(decoded.getNativeImage()->getPixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(decoded.getNativeImage()->getPixel(1, 0), 0x80808080u);
    EXPECT_EQ(decoded.getNativeImage()->getPixel(2, 0), 0x40400000u); // clamped to full red

    testing::internal::CaptureStderr();
    EXPECT_FALSE(decoded.initWithData("\x89PNG\r\n\x1a\nbroken", 16));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(decoded.getNativeImage(), nullptr);
    EXPECT_FALSE(decoded.initWithData(nullptr, 0));
    EXPECT_EQ(CXImage().PNGRepresentation(), nullptr);
}

TEST(CXImage, attachingTakesTheSizeOfThePixels) {
    CXImage image;
    image.attachNativeImage(CXPixelBuffer::create(5, 7));
    EXPECT_EQ(image.getSize(), CXSize(5, 7));
    image.attachNativeImage(nullptr);
    EXPECT_EQ(image.getSize(), CXSize::ZERO);
    EXPECT_EQ(CXPixelBuffer::create(0, 3), nullptr);
    EXPECT_EQ(CXPixelBuffer::create(CXPixelBuffer::kMaxSide + 1, 1), nullptr);
}

TEST(CXNamedImages, registrationFindingAndRelease) {
    bool created = false;
    std::shared_ptr<CXImage> image = CXNamedImages::createOrRetrieve("test.unknown", &created, false);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(CXNamedImages::find("test.unknown"), nullptr); // not registered until the caller does

    EXPECT_TRUE(CXNamedImages::registerWithName(image, "test.unknown"));
    EXPECT_TRUE(CXNamedImages::registerWithName(image, "test.unknown"));
    EXPECT_FALSE(CXNamedImages::registerWithName(std::make_shared<CXImage>(), "test.unknown"));
    EXPECT_TRUE(CXNamedImages::registerWithName(std::make_shared<CXImage>(), ""));
    EXPECT_EQ(CXNamedImages::find(""), nullptr);
    EXPECT_EQ(CXNamedImages::createOrRetrieve("test.unknown", &created, true), image);
    EXPECT_FALSE(created);

    // The application's own images: a name it has none of is left to the caller.
    EXPECT_NE(CXNamedImages::createOrRetrieve("test.no such picture", &created, true), nullptr);
    EXPECT_TRUE(created);

    EXPECT_TRUE(CXNamedImages::registerWithName(nullptr, "test.empty"));
    CXNamedImages::releaseUnreferenced();
    EXPECT_EQ(CXNamedImages::find("test.unknown"), image); // still held here
    EXPECT_EQ(CXNamedImages::find("test.empty"), nullptr);
    image.reset();
    CXNamedImages::releaseUnreferenced();
    EXPECT_EQ(CXNamedImages::find("test.unknown"), nullptr);
}

} // namespace

TEST(CXNamedImages, theApplicationsImagesAreNeverLookedUpOutsideItsResources) {
    quillotest::TemporaryFolder folder;
    const std::string path = (folder.path() / "outside.png").string();
    CXImage picture;
    picture.attachNativeImage(CXPixelBuffer::create(4, 4));
    ASSERT_TRUE(picture.PNGRepresentation()->writeToFile(path.c_str(), true));
    for (const std::string& name : {path, "../../../../../../../../.." + path}) {
        bool created = false;
        const std::shared_ptr<CXImage> image = CXNamedImages::createOrRetrieve(name, &created, true);
        EXPECT_TRUE(created) << name;
        EXPECT_FALSE(image->getNativeImage()) << name;
    }
}
