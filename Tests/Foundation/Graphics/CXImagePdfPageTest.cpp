#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXImagePdfPage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Tests/Support/PdfPages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using zelkcore::CXImage;
using zelkcore::CXImagePdfPage;
using zelkcore::CXSize;

std::shared_ptr<CXImage> filled(int width, int height, uint32_t argb) {
    auto image = std::make_shared<CXImage>();
    auto pixels = zelkcore::CXPixelBuffer::create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels->setPixel(x, y, argb);
    image->attachNativeImage(pixels);
    return image;
}

quillotest::PdfPages pagesOf(const std::shared_ptr<zelkcore::CXData>& pdf) {
    return pdf ? quillotest::readPdfPages(pdf->bytes(), pdf->length()) : quillotest::PdfPages{};
}

TEST(CXImagePdfPage, picturesSitCentredInTheirCellsOnWhiteScaledDownOnly) {
    // A large green picture fills the left cell; a small red one keeps its size in the right one.
    const auto green = filled(1024, 1024, 0xff00ff00u);
    const auto red = filled(100, 50, 0xffff0000u);
    const quillotest::PdfPages page = pagesOf(CXImagePdfPage::create(CXSize(1024, 512), {green.get(), red.get()}));
    ASSERT_EQ(page.count, 1);
    EXPECT_DOUBLE_EQ(page.width, 1024);
    EXPECT_DOUBLE_EQ(page.height, 512);
    ASSERT_EQ(page.pixelWidth, 1024);
    EXPECT_TRUE(page.rgbNear(10, 10, 0x00ff00u));
    EXPECT_TRUE(page.rgbNear(500, 500, 0x00ff00u));
    EXPECT_TRUE(page.rgbNear(768, 256, 0xff0000u));
    EXPECT_TRUE(page.rgbNear(768 - 45, 256 - 20, 0xff0000u));
    EXPECT_TRUE(page.rgbNear(768 - 55, 256, 0xffffffu));
    EXPECT_TRUE(page.rgbNear(768, 256 + 30, 0xffffffu));
    EXPECT_TRUE(page.rgbNear(1020, 10, 0xffffffu));

    // A wide picture is scaled by its width and centred upright.
    const auto wide = filled(2000, 100, 0xff0000ffu);
    const quillotest::PdfPages thin = pagesOf(CXImagePdfPage::create(CXSize(400, 200), {wide.get()}));
    ASSERT_EQ(thin.count, 1);
    EXPECT_TRUE(thin.rgbNear(200, 100, 0x0000ffu));
    EXPECT_TRUE(thin.rgbNear(200, 80, 0xffffffu));
    EXPECT_TRUE(thin.rgbNear(5, 100, 0x0000ffu));

    // A half-transparent blue shows as it would over the page's white.
    const auto half = filled(100, 100, 0x80000080u);
    const quillotest::PdfPages faded = pagesOf(CXImagePdfPage::create(CXSize(100, 100), {half.get()}));
    ASSERT_EQ(faded.count, 1);
    EXPECT_TRUE(faded.rgbNear(50, 50, 0x7f7fffu)) << std::hex << faded.rgbAt(50, 50);
}

TEST(CXImagePdfPage, noPageWithoutEveryPictureOrForASizeNoPageCanHave) {
    const auto picture = filled(8, 8, 0xff000000u);
    const CXImage empty;
    EXPECT_FALSE(CXImagePdfPage::create(CXSize(100, 100), {}));
    EXPECT_FALSE(CXImagePdfPage::create(CXSize(100, 100), {picture.get(), nullptr}));
    EXPECT_FALSE(CXImagePdfPage::create(CXSize(100, 100), {&empty}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const CXSize size : {CXSize(0, 100), CXSize(100, -1), CXSize(nan, 100), CXSize(100, 1e9f)})
        EXPECT_FALSE(CXImagePdfPage::create(size, {picture.get()})) << size.width << " x " << size.height;
}

} // namespace
