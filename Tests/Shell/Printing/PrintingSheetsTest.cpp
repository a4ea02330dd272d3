// Print sheets and the pictures placed on them, on their own: scale factors, rescaling, replaced
// images and the order of printed pages.
#include "Tests/Shell/Printing/PrintingLayoutFixture.h"
#include "UI/Qt/Printing/IPrintingPageInfo.h"
#include "UI/Qt/Printing/IPrintingSheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace quillotest {
namespace {

using quillo::IPrintingPageInfo;
using quillo::IPrintingSheet;
using quillo::NSMakePageLocation;
using zelkcore::CPrintInfo;

// A scale given as the ratio of paper to model, so 0.02 is 1:50.
CPrintInfo::SheetScaleInfo predefined(float ratio) {
    CPrintInfo::SheetScaleInfo info;
    info.predefinedScale = ratio;
    return info;
}

// A scale given as two lengths in text with their units. The customScale flag makes the texts
// count instead of predefinedScale.
CPrintInfo::SheetScaleInfo custom(const char* paper, const char* model) {
    CPrintInfo::SheetScaleInfo info;
    info.customScale = true;
    info.customScaleNominator = paper;
    info.customScaleDenominator = model;
    return info;
}

TEST(PrintingSheets, theFactorComesFromTheSheetScaleOverTheDocumentScaleAndStaysPositive) {
    struct Case {
        const char* what;
        CPrintInfo::SheetScaleInfo scale;
        double documentScale;
        double factor;
    };
    // The factor is paper over model, divided by the document scale: 1 cm to 2 m is 0.005, and
    // over 0.01 that is 0.5. A factor of 0 means that none could be worked out, whether from a
    // zero ratio, a zero document scale or a text that gives no usable length.
    const Case cases[] = {
        {"1:50 over 1:100", predefined(0.02f), 0.01, 2.0},
        {"1:100 over 1:100", predefined(0.01f), 0.01, 1.0},
        {"1 cm to 1 m over 1:100", custom("1 cm", "1 m"), 0.01, 1.0},
        {"1 cm to 2 m over 1:100", custom("1 cm", "2 m"), 0.01, 0.5},
        {"a zero ratio", predefined(0.0f), 0.01, 0.0},
        {"a zero document scale", predefined(0.02f), 0.0, 0.0},
        {"a text that is no length", custom("one", "1 m"), 0.01, 0.0},
        {"a zero length", custom("0 cm", "1 m"), 0.01, 0.0},
    };
    // The tolerance is needed because 0.02f and 0.01f are not exactly the doubles they are
    // compared with.
    for (const Case& c : cases)
        EXPECT_NEAR(IPrintingSheet::calcScale(c.scale, c.documentScale, zelkcore::METERS), c.factor, 1e-5) << c.what;

    // A stored scale without a factor shows the pictures as rendered, and is never divided by.
    const IPrintingSheet broken(predefined(0.0f), 0.01, zelkcore::METERS);
    EXPECT_EQ(broken.scale(), 1.0);
    // A sheet without pictures still has a grid of one page.
    EXPECT_EQ(broken.rows(), 1u);
    EXPECT_EQ(broken.cols(), 1u);
    EXPECT_TRUE(broken.data().empty());
}

// Ratios are kept in single precision, as the project stores them: 1:50 over 1:100 is exactly 2.
TEST(PrintingSheets, aNewScaleRescalesPicturesAndMovesEveryLocation) {
    IPrintingSheet sheet(predefined(0.01f), 0.01f, zelkcore::METERS);
    sheet.addDataWithImage(solidPicture(100, 50), QPointF(10, 20), sourceGuid(1), false);
    sheet.addDataWithImage(solidPicture(40, 30), QPointF(30, 5), sourceGuid(2), true);

    // The factor goes from 1 to 2, and locations are multiplied by new over old: (10, 20) becomes
    // (20, 40). The resizable picture takes part in the move but not in the change of size.
    ASSERT_TRUE(sheet.setScale(predefined(0.02f), 0.01f, zelkcore::METERS));
    EXPECT_DOUBLE_EQ(sheet.scale(), 2.0);
    EXPECT_EQ(sheet.data()[0].size(), QSizeF(200, 100));
    EXPECT_EQ(sheet.data()[0].location(), QPointF(20, 40));
    EXPECT_EQ(sheet.data()[0].realSize(), QSizeF(100, 50)) << "the real size is what is stored";
    EXPECT_EQ(sheet.data()[1].size(), QSizeF(40, 30)) << "a resizable picture keeps its shown size";
    EXPECT_EQ(sheet.data()[1].location(), QPointF(60, 10)) << "but moves with the drawing";

    // New over old is now 1. Multiplying by the full factor instead would push the picture on to
    // (40, 80).
    ASSERT_TRUE(sheet.setScale(predefined(0.02f), 0.01f, zelkcore::METERS));
    EXPECT_EQ(sheet.data()[0].location(), QPointF(20, 40)) << "the same scale again moves nothing";

    EXPECT_FALSE(sheet.setScale(custom("x", "1 m"), 0.01f, zelkcore::METERS));
    EXPECT_DOUBLE_EQ(sheet.scale(), 2.0) << "a scale without a factor is refused";
    EXPECT_EQ(sheet.scaleInfo(), predefined(0.02f));
}

TEST(PrintingSheets, replacedImagesAreEachPlacementsOwnAndKeepTheSizeTheUserGave) {
    // At a factor of 2 the fixed 10 × 10 pictures are shown at 20 × 20, which tells a scaled size
    // from a real one in the checks below.
    IPrintingSheet sheet(predefined(0.02f), 0.01f, zelkcore::METERS);
    sheet.addDataWithImage(solidPicture(10, 10), QPointF(0, 0), sourceGuid(1), false);
    sheet.addDataWithImage(solidPicture(10, 10), QPointF(50, 0), sourceGuid(1), true);
    sheet.addDataWithImage(solidPicture(10, 10), QPointF(90, 0), sourceGuid(2), false);
    ASSERT_TRUE(sheet.setSize(QSizeF(70, 35), 1));

    // Both placements of source 1 get the new image and become resizable. The first was fixed, so
    // it would have been shown at 120 × 60 had it stayed that way.
    sheet.replaceImagesWithImage(solidPicture(60, 30, Qt::blue), true, sourceText(1));
    EXPECT_EQ(sheet.data()[0].size(), QSizeF(60, 30)) << "now resizable: shown at its real size";
    EXPECT_EQ(sheet.data()[1].size(), QSizeF(70, 35)) << "the size the user gave stays";
    EXPECT_EQ(sheet.data()[2].size(), QSizeF(20, 20)) << "another source is left alone";
    // The two placements were given the same image in one call, so a shared one would change size
    // in both here.
    sheet.data()[0].setRealSize(QSizeF(12, 6));
    EXPECT_EQ(sheet.data()[1].size(), QSizeF(70, 35)) << "resizing one placement leaves the other's image alone";

    // The finer image is used for printing: its 600 × 300 pixels are laid over the 70 × 35 points
    // of the placement, so the resolution rises and the layout stays.
    sheet.setPrintingImage(solidPicture(600, 300), sourceText(1));
    EXPECT_EQ(sheet.data()[1].printableImage().size(), QSizeF(70, 35)) << "printed at the shown size";
    EXPECT_EQ(sheet.data()[1].printableImage().pixelSize(), QSize(600, 300));
    EXPECT_EQ(sheet.data()[2].printableImage().pixelSize(), QSize(10, 10)) << "without one, the shown image prints";

    EXPECT_FALSE(sheet.setSize(QSizeF(0, 10), 0)) << "a picture of no size is refused";
    // Three pictures make 2 the last valid index. A refused index removes nothing, so the next
    // call still leaves two.
    EXPECT_FALSE(sheet.deleteDataAtIndex(3));
    EXPECT_TRUE(sheet.deleteDataAtIndex(0));
    EXPECT_EQ(sheet.data().size(), 2u);
}

TEST(PrintingSheets, pageInfosOrderBySheetRowAndColumnAndHashAsTheyCompare) {
    const IPrintingPageInfo a(0, NSMakePageLocation(1, 0));
    const IPrintingPageInfo b(0, NSMakePageLocation(0, 5));
    const IPrintingPageInfo c(1, NSMakePageLocation(0, 0));
    std::vector<IPrintingPageInfo> pages = {c, a, b};
    std::sort(pages.begin(), pages.end());
    // The sheet counts first, then the row, then the column: b in row 0 comes before a in row 1
    // despite its column 5, and c is last because it is on the next sheet.
    EXPECT_EQ(pages, (std::vector<IPrintingPageInfo>{b, a, c}));
    EXPECT_EQ(a.compare(b), 1);
    EXPECT_EQ(b.compare(a), -1);
    const IPrintingPageInfo same(0, NSMakePageLocation(1, 0));
    EXPECT_EQ(a.compare(same), 0);
    EXPECT_TRUE(a == same);
    EXPECT_EQ(a.hash(), same.hash());
    // The sheet takes the low bits, the row starts at bit 8 and the column at bit 16: 2 + 768 +
    // 262144 = 262914.
    EXPECT_EQ(IPrintingPageInfo(2, NSMakePageLocation(3, 4)).hash(), size_t(2 | (3 << 8) | (4 << 16)));
    // Rows and columns are added separately and an offset may be negative: 1 + 3 = 4 and 2 - 1 =
    // 1.
    EXPECT_EQ(quillo::NSMoveLocation(NSMakePageLocation(1, 2), NSMakePageLocation(3, -1)), NSMakePageLocation(4, 1));
}

} // namespace
} // namespace quillotest
