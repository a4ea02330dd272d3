/*
 * Checks the option panes of the image exports and the conversion of texture files. A pane reads
 * its stored choices when it is constructed, tells the save panel which file type to offer, and
 * writes to the settings when savePreferences is called. The tests therefore store a value first,
 * build a pane and read its getters, or operate its widgets through the two helpers, which send
 * the signals a user's action would. The texture test works on files in the fixture's folder and
 * answers the replace question from a prepared list.
 */
#include "UI/Qt/ImportExport/I2DExportAccessoryController.h"
#include "UI/Qt/ImportExport/I3DScreenshotAccessoryController.h"
#include "UI/Qt/ImportExport/IExportOptionsSavePanel.h"
#include "UI/Qt/ImportExport/IJPGExportController.h"
#include "UI/Qt/ImportExport/IPNGExportController.h"
#include "UI/Qt/ImportExport/ITIFExportController.h"

#include "Core/Foundation/System/CXSettings.h"
#include "Core/View3D/CWalkman.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Support/FreshUserDefaults.h"

#include <FreeImage.h>

#include <QComboBox>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QSlider>

#include <cmath>
#include <filesystem>
#include <limits>

namespace quillotest {
namespace {

using quillo::I2DExportAccessoryController;
using quillo::I3DScreenshotAccessoryController;
using quillo::IPNGExportController;
using zelkcore::CXSettings;

// Keeps just the latest offer, so a test sees the file type the pane settled on last.
struct RecordingPanel : quillo::IExportOptionsSavePanel {
    std::string m_filter, m_extension;
    void offerFileType(const std::string& filter, const std::string& extension) override {
        m_filter = filter;
        m_extension = extension;
    }
    void proposeFreeName(const char*) override {}
};

// Picks an item by its data, not its position. A failed assertion here leaves only this helper, so
// callers that must stop as well wrap the call in ASSERT_NO_FATAL_FAILURE.
void chooseItem(QComboBox* popup, int data) {
    const int index = popup->findData(data);
    ASSERT_GE(index, 0) << data;
    popup->setCurrentIndex(index);
    // Qt sends activated for a user's choice but not for setCurrentIndex, so it is sent by hand.
    emit popup->activated(index);
}

void typeInto(QLineEdit* field, const QString& text) {
    field->setText(text);
    // setText does not send editingFinished, the signal that stands for the user leaving the
    // field.
    emit field->editingFinished();
}

// The tests count on starting without stored choices: the first expects the defaults, and the
// second that no format is stored before the export.
class ExportImageOptions : public ShellTest {
protected:
    FreshUserDefaults m_defaults;
    RecordingPanel m_panel;
};

TEST_F(ExportImageOptions, thePanoramaTakesItsOwnSizesAndStaysSquare) {
    I3DScreenshotAccessoryController options(&m_panel);
    EXPECT_EQ(options.getFileType(), 3) << "JPEG when nothing is stored";
    EXPECT_EQ(m_panel.m_filter, "JPEG (*.jpg)");
    EXPECT_EQ(options.sizePopup()->currentText().toStdString(), "Normal, 1024x768");
    EXPECT_EQ(options.getWidth(), 1024);
    EXPECT_EQ(options.getHeight(), 768);
    int formats = 0, sizes = 0;
    // Set after construction, so the counts leave out whatever the constructor does.
    options.formatHasChanged = [&formats] { ++formats; };
    options.sizeHasChanged = [&sizes] { ++sizes; };

    ASSERT_NO_FATAL_FAILURE(chooseItem(options.fileTypePopup(), I3DScreenshotAccessoryController::kPanorama));
    EXPECT_EQ(options.getFileType(), -2000);
    EXPECT_EQ(options.getFileTypeString(), "jpg");
    EXPECT_EQ(options.sizePopup()->count(), 6);
    // The size tag survives the change of format but is looked up in another table, which turns
    // 1024x768 into 1024x1024.
    EXPECT_EQ(options.sizePopup()->currentText().toStdString(), "Large, 1024x1024") << "the same tag in its table";
    EXPECT_EQ(options.getWidth(), 1024);
    EXPECT_EQ(options.getHeight(), 1024);
    EXPECT_EQ(formats, 1);
    EXPECT_GE(sizes, 1);

    // A custom panorama: square, its side within 4096; nonsense keeps the side.
    ASSERT_NO_FATAL_FAILURE(chooseItem(options.sizePopup(), I3DScreenshotAccessoryController::kCustomSizeTag));
    EXPECT_TRUE(options.isCustomSizeVisible());
    EXPECT_EQ(options.getWidth(), 1024) << "the panorama's preset custom size";
    // The rows build on each other: "800" sets the side that the unusable entries after it must
    // keep. "1e300" is a real number, merely too large, so it is limited to 4096 like "20000" and
    // not ignored.
    const struct {
        const char* width;
        int side;
    } sides[] = {{"20000", 4096}, {"800", 800}, {"0", 800}, {"nan", 800}, {"-5", 800}, {"", 800}, {"1e300", 4096}};
    for (const auto& c : sides) {
        typeInto(options.customWidthField(), c.width);
        EXPECT_EQ(options.getWidth(), c.side) << c.width;
        EXPECT_EQ(options.getHeight(), c.side) << c.width;
    }
    typeInto(options.customHeightField(), "640");
    EXPECT_EQ(options.getWidth(), 640) << "the width follows the height";

    // Back to a picture: the pictures' table, unlinked, custom sides up to 16384.
    ASSERT_NO_FATAL_FAILURE(chooseItem(options.fileTypePopup(), I3DScreenshotAccessoryController::kBMP));
    // The choice of a custom size carries over from the panorama, though the limits and the link
    // between the sides do not.
    EXPECT_TRUE(options.isCustomSizeChoosen());
    typeInto(options.customWidthField(), "20000");
    typeInto(options.customHeightField(), "300");
    EXPECT_EQ(options.getWidth(), 16384);
    EXPECT_EQ(options.getHeight(), 300);
    EXPECT_FALSE(options.getDictionary().compressionFactor) << "BMP has no options";
    // Tag 1 is the size of the current view, reported as 0 by 0 because the pane holds no numbers
    // for it.
    ASSERT_NO_FATAL_FAILURE(chooseItem(options.sizePopup(), 1));
    EXPECT_EQ(options.getWidth(), 0) << "as the current view";
    EXPECT_EQ(options.getHeight(), 0);
    EXPECT_FALSE(options.isCustomSizeVisible());
}

// The blocks end the first pane's life before the second is built, so what the second shows can
// only have come through the settings.
TEST_F(ExportImageOptions, theChoicesAreStoredOnlyWhenAskedAndReadBackWithFallbacks) {
    {
        I3DScreenshotAccessoryController options(&m_panel);
        ASSERT_NO_FATAL_FAILURE(chooseItem(options.fileTypePopup(), I3DScreenshotAccessoryController::kPNG));
        ASSERT_NO_FATAL_FAILURE(chooseItem(options.sizePopup(), I3DScreenshotAccessoryController::kCustomSizeTag));
        typeInto(options.customWidthField(), "333");
        EXPECT_FALSE(CXSettings::hasValueForKey("APLastScreenshotFormatTag")) << "nothing before the export";
        options.savePreferences();
    }
    {
        I3DScreenshotAccessoryController options(&m_panel);
        EXPECT_EQ(options.getFileType(), 4);
        EXPECT_EQ(m_panel.m_filter, "PNG (*.png)");
        EXPECT_TRUE(options.isCustomSizeChoosen());
        EXPECT_EQ(options.getWidth(), 333);
        // The height was never typed; 960 is the custom height the pane supplies for pictures.
        EXPECT_EQ(options.getHeight(), 960);
    }
    // A format tag that is none of the popup's keeps JPEG; a size tag not in the table takes the third row.
    for (int tag : {0, 5, 7, -2000}) {
        CXSettings::setIntValueForKey(tag, "APLastScreenshotFormatTag");
        CXSettings::setIntValueForKey(77, "APLastScreenshotSizeTag");
        I3DScreenshotAccessoryController options(&m_panel);
        EXPECT_EQ(options.getFileType(), 3) << tag;
        EXPECT_EQ(options.sizePopup()->currentIndex(), 2) << tag;
    }
    // The count is an output that is written only when the type has a table, and -1 shows whether
    // it was touched. Type 2 yields the panorama's own table by address, with the six sizes its
    // popup listed.
    int count = -1;
    EXPECT_EQ(&I3DScreenshotAccessoryController::getSizeTableForType(2, count), &zelkcore::CWalkman::choiceVariants_pano);
    EXPECT_EQ(count, 6);
    count = -1;
    I3DScreenshotAccessoryController::getSizeTableForType(1, count);
    EXPECT_EQ(count, -1) << "left alone for other types";
}

TEST_F(ExportImageOptions, tiffAndJpegOptionsComeFromTheirSettingsClamped) {
    // The settings hold the TIFF compression codes 1, 5 and 32773. A value that is none of these
    // becomes 1, no compression, in both the dictionary and the popup.
    const struct {
        int stored;
        int method;
        const char* shown;
    } methods[] = {{1, 1, "None"}, {5, 5, "LZW"}, {32773, 32773, "Packbits"}, {7, 1, "None"}, {-1, 1, "None"}};
    for (const auto& c : methods) {
        CXSettings::setIntValueForKey(c.stored, "APTIFFCompressionMethod");
        // Built anew for each value, because the setting is read on construction.
        quillo::ITIFExportController tiff;
        EXPECT_EQ(tiff.getDictionary().compressionMethod, c.method) << c.stored;
        EXPECT_EQ(tiff.compressionPopup()->currentText().toStdString(), c.shown);
    }
    quillo::ITIFExportController tiff;
    // The popup's data are 0, 1 and 2, not the codes kept in the settings: LZW is item 1 here but
    // is stored as 5.
    chooseItem(tiff.compressionPopup(), 1);
    EXPECT_EQ(tiff.getDictionary().tiffFlags(), TIFF_LZW);
    chooseItem(tiff.compressionPopup(), 2);
    EXPECT_EQ(tiff.getDictionary().tiffFlags(), TIFF_PACKBITS);
    chooseItem(tiff.compressionPopup(), 0);
    EXPECT_EQ(tiff.getDictionary().tiffFlags(), TIFF_NONE) << "none is asked for, not the library's default";
    tiff.savePreferences();
    // The loop above left -1 in the setting, so the 1 read here was written by savePreferences.
    EXPECT_EQ(CXSettings::getIntValueForKey("APTIFFCompressionMethod", 0), 1);

    // The factor is held within 0 and 1. NaN has no nearest limit, so it takes the default of 0.7.
    const struct {
        float stored;
        float factor;
    } factors[] = {{0.4f, 0.4f}, {1.5f, 1.0f}, {-2.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.7f}};
    for (const auto& c : factors) {
        CXSettings::setFloatValueForKey(c.stored, "APJPEGCompression");
        quillo::IJPGExportController jpeg;
        ASSERT_TRUE(jpeg.getDictionary().compressionFactor);
        EXPECT_FLOAT_EQ(*jpeg.getDictionary().compressionFactor, c.factor) << c.stored;
    }
    quillo::IJPGExportController jpeg;
    // The slider counts in hundredths: 25 is a factor of 0.25, and that factor is what gets
    // stored.
    jpeg.compressionSlider()->setValue(25);
    EXPECT_FLOAT_EQ(*jpeg.getDictionary().compressionFactor, 0.25f);
    jpeg.savePreferences();
    EXPECT_FLOAT_EQ(CXSettings::getFloatValueForKey("APJPEGCompression", 0), 0.25f);
}

// The stored index counts the formats from PDF at 0 to PNG at 4. An index past the end, such as 9,
// falls back to PDF.
TEST_F(ExportImageOptions, thePlanFormatsFollowTheirTabsAndTheStoredIndex) {
    const struct {
        int stored;
        const char* type;
        const char* filter;
    } cases[] = {{0, "pdf", "PDF (*.pdf)"}, {1, "bmp", "BMP (*.bmp)"}, {2, "tif", "TIFF (*.tif)"},
                 {3, "jpg", "JPEG (*.jpg)"}, {4, "png", "PNG (*.png)"},  {9, "pdf", "PDF (*.pdf)"}};
    for (const auto& c : cases) {
        CXSettings::setIntValueForKey(c.stored, "APLast2DPlanFormatIdx");
        I2DExportAccessoryController options(&m_panel);
        EXPECT_EQ(options.getFileType(), c.type) << c.stored;
        EXPECT_EQ(m_panel.m_filter, c.filter);
        EXPECT_EQ(m_panel.m_extension, c.type);
    }
    I2DExportAccessoryController options(&m_panel);
    ASSERT_NO_FATAL_FAILURE(chooseItem(options.fileTypePopup(), I2DExportAccessoryController::kJPEG));
    EXPECT_TRUE(options.getDictionary().compressionFactor);
    // JPEG is missing from this list, so the choice has to move. It goes to BMP although PNG is
    // named first, so the order of the list does not decide.
    options.setFilters(QStringList{"png (*.PNG)", "BMP (*.bmp)"});
    EXPECT_EQ(options.getFileType(), "bmp") << "the chosen format hidden, the first shown one is chosen";
    // Lifting the restriction does not bring JPEG back; the replacement stays chosen and is the
    // one saved, as index 1.
    options.setFilters(std::nullopt);
    EXPECT_EQ(options.getFileType(), "bmp");
    options.savePreferences();
    EXPECT_EQ(CXSettings::getIntValueForKey("APLast2DPlanFormatIdx", -1), 1);
}

// The target is both input and output: the caller passes a wished path or an empty string, and
// reads back the path actually written.
TEST_F(ExportImageOptions, aTextureIsConvertedBesideItsSourceAndNeverOverIt) {
    QImage picture(3000, 1500, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // A picture whose name the reader does not know: it is read by its contents.
    ASSERT_TRUE(picture.save(QString::fromStdString(file("wood.psd")), "PNG"));
    ASSERT_TRUE(picture.save(QString::fromStdString(file("tiles.png")), "PNG"));
    // The longer side is brought down to this limit and the other follows: 3000 by 1500 becomes
    // 1024 by 1500 * 1024 / 3000 = 512. A picture already within it, such as 600 by 800, is not
    // enlarged.
    CXSettings::setIntValueForKey(1024, "APTextureSizeLimit");

    std::string target;
    ASSERT_TRUE(IPNGExportController::saveTextureFromFile(file("wood.psd"), target));
    // With an empty target the result goes beside the source, under its name with the extension
    // png.
    EXPECT_EQ(target, file("wood.png"));
    QImageReader written(QString::fromStdString(target));
    EXPECT_EQ(written.format(), "png");
    EXPECT_EQ(written.size(), QSize(1024, 512));
    EXPECT_EQ(IPNGExportController::fittedSize(QSize(600, 800), 1024), QSize(600, 800));

    // The typed extension selects the format whatever its case, and the name is kept as typed. For
    // webp the file is written as PNG and its extension is replaced to match.
    const struct {
        const char* typed;
        const char* written;
        const char* format;
    } targets[] = {{"Copy.JPEG", "Copy.JPEG", "jpeg"}, {"copy.tiff", "copy.tiff", "tiff"}, {"copy.webp", "copy.png", "png"}};
    for (const auto& c : targets) {
        target = file(c.typed);
        ASSERT_TRUE(IPNGExportController::saveTextureFromFile(file("wood.psd"), target)) << c.typed;
        EXPECT_EQ(target, file(c.written));
        EXPECT_EQ(QImageReader(QString::fromStdString(target)).format().toStdString(), c.format);
    }

    // A PNG with no target would be written over itself: refused, the source untouched.
    const std::string before = readAll(file("tiles.png"));
    // Four ways to arrive at the source itself: the default name, the same path, the path through
    // "./", and a name that becomes tiles.png once the extension is added.
    for (const std::string& typed : {std::string(), file("tiles.png"), file("./tiles.png"), file("tiles")}) {
        target = typed;
        EXPECT_FALSE(IPNGExportController::saveTextureFromFile(file("tiles.png"), target)) << typed;
    }
    EXPECT_EQ(readAll(file("tiles.png")), before);
    // The refusal comes before the replace question, so the user cannot agree to overwrite the
    // source.
    EXPECT_TRUE(m_asked.empty());

    // An existing file is replaced only when the user says so.
    const std::string old = readAll(file("wood.png"));
    // Cutting the earlier result to 10 bytes makes an untouched file distinguishable from a
    // rewritten one.
    std::filesystem::resize_file(file("wood.png"), 10);
    const std::string stub = readAll(file("wood.png"));
    // Answer 0 declines and 1 agrees. After declining, the stub must still be there byte for byte.
    m_answers = {0};
    target.clear();
    EXPECT_FALSE(IPNGExportController::saveTextureFromFile(file("wood.psd"), target));
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_NE(m_asked[0].message.find("wood.png"), std::string::npos);
    EXPECT_EQ(readAll(file("wood.png")), stub);
    m_answers = {1};
    // Cleared again because the declined call may have filled it in, and this run should derive
    // the name afresh.
    target.clear();
    EXPECT_TRUE(IPNGExportController::saveTextureFromFile(file("wood.psd"), target));
    // Converting the same source again gives the same bytes as the first time, so the stub was
    // fully replaced.
    EXPECT_EQ(readAll(file("wood.png")), old);
}

} // namespace
} // namespace quillotest
