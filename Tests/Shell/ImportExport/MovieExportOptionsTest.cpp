/*
 * Drives the movie export controls directly, without opening a dialog: each test builds the
 * controller on fresh user defaults, changes the movie kind, the codec or a control, and reads the
 * result through the getters. The tests cover the tables behind each movie kind, the locks a
 * preset codec puts on the controls, and the way choices return from the stored defaults. The
 * defaults object comes before the controller, because a new controller takes its starting choices
 * from there.
 */
#include "UI/Qt/ImportExport/IMovieExportAccessoryController.h"

#include "Core/Export/CXMovieWriter.h"
#include "UI/Qt/ImportExport/IMovieExportSavePanel.h"
#include "Tests/Support/FreshUserDefaults.h"

#include <QComboBox>
#include <QSlider>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillotest {
namespace {

using quillo::IMovieExportAccessoryController;

// Keeps just the latest list of extensions, so a check sees where the last codec change ended and
// not how many calls led there.
struct RecordingPanel : quillo::IMovieExportSavePanel {
    std::vector<std::string> m_allowed;
    void setAllowedFileTypes(const std::vector<std::string>& extensions) override { m_allowed = extensions; }
};

TEST(MovieExportOptions, tablesFollowTheKindOfMovie) {
    FreshUserDefaults defaults;
    IMovieExportAccessoryController options(nullptr);
    struct Case {
        bool pano, stereo;
        int codecs, sizes;
        const char* firstSize;
    };
    const Case cases[] = {
        {false, false, 14, 16, "320x240"},
        {false, true, 2, 13, "480x240 3D 240p"},
        {true, false, 2, 8, "1440x720 360° 360p"},
        {true, true, 2, 8, "1440x1440 3D 360° 360p"},
    };
    // One controller goes through the four kinds in turn, so each rebuild starts from a filled
    // list: the size list has to go from 16 rows to 13 and then 8 with no old row left behind.
    for (const Case& c : cases) {
        options.setMovie360(c.pano, c.stereo);
        EXPECT_EQ(options.codecTypesCount(), c.codecs);
        EXPECT_EQ(options.resolutionVariantsCount(), c.sizes);
        EXPECT_EQ(options.sizeControl()->count(), c.sizes);
        EXPECT_EQ(options.sizeControl()->itemText(0).toStdString(), c.firstSize);
        EXPECT_EQ(options.fpsControl()->count(), 7);
    }
    // A tag is not a row number: 24 is found in a table of 14 codecs, while an unknown tag gives
    // null.
    options.setMovie360(false, false);
    EXPECT_EQ(options.codecTypeWithTag(99), nullptr);
    EXPECT_STREQ(options.codecTypeWithTag(24)->m_title, "m4v HD 1080p");
    // The HEVC item exists exactly when its encoder does; separators are not items to choose.
    EXPECT_EQ(options.codecControl()->findData(1) >= 0,
              zelkcore::CXMovieWriter::isCodecAvailable(zelkcore::CXMovieWriter::ECodec::kHEVC));
}

TEST(MovieExportOptions, aPresetFixesSizeAndRateAndLocksTheControls) {
    FreshUserDefaults defaults;
    RecordingPanel panel;
    IMovieExportAccessoryController options(&panel);
    // No stored choice: the first codec, size row 2, 25 frames per second, middle quality.
    EXPECT_EQ(options.getWidth(), 640);
    EXPECT_EQ(options.getHeight(), 360);
    EXPECT_EQ(options.getFPS(), 25.0f);
    EXPECT_EQ(options.getFileType(), "mov");
    EXPECT_EQ(options.getAddImageAttributes().m_codec, "avc1");
    EXPECT_EQ(options.getAddImageAttributes().m_quality, 1);
    EXPECT_FALSE(options.getWriteToFileAttributes());

    ASSERT_TRUE(options.selectCodecTag(12)); // "mp4 HD 720p"
    EXPECT_EQ(options.getWidth(), 1280);
    EXPECT_EQ(options.getHeight(), 720);
    EXPECT_EQ(options.getBaseHeight(), 720);
    // 23.976 has no exact binary form, so a little rounding is allowed here; 25 is exact and is
    // compared as such.
    EXPECT_FLOAT_EQ(options.getFPS(), 23.976f);
    EXPECT_EQ(options.sizeControl()->currentText().toStdString(), "1280x720 HDTV");
    EXPECT_FALSE(options.sizeControl()->isEnabled());
    EXPECT_FALSE(options.fpsControl()->isEnabled());
    EXPECT_FALSE(options.qualityControl()->isEnabled());
    EXPECT_EQ(panel.m_allowed, std::vector<std::string>{"mp4"});
    // The first codec left these attributes empty and a preset fills them. The assert is fatal
    // because the next line dereferences them.
    ASSERT_TRUE(options.getWriteToFileAttributes());
    EXPECT_EQ(options.getWriteToFileAttributes()->m_preset, "1280x720");

    ASSERT_TRUE(options.selectCodecTag(24));
    EXPECT_EQ(options.getFileType(), "m4v");
    EXPECT_EQ(options.getWriteToFileAttributes()->m_codec, "M4VH");
    // Leaving the preset gives the controls back, so the lock follows the chosen codec.
    ASSERT_TRUE(options.selectCodecTag(0));
    EXPECT_TRUE(options.sizeControl()->isEnabled());
    EXPECT_EQ(panel.m_allowed, std::vector<std::string>{"mov"});

    options.setMovie360(true, true);
    // The handler is called by hand after the index is set, since setCurrentIndex does not emit
    // activated. Frame height and base height are separate values: 2304 and 960 here, but both 720
    // for the preset above.
    options.sizeControl()->setCurrentIndex(6);
    options.onResolutionSelected();
    EXPECT_TRUE(options.sizeHasChanged());
    EXPECT_EQ(options.getWidth(), 3840);
    EXPECT_EQ(options.getHeight(), 2304);
    EXPECT_EQ(options.getBaseHeight(), 960);
    EXPECT_EQ(options.getFileType(), "mp4");
}

TEST(MovieExportOptions, theChoicesComeBackFromTheDefaults) {
    FreshUserDefaults defaults;
    {
        // This controller is gone before the next one is built, so the choices can't pass directly
        // between them.
        IMovieExportAccessoryController options(nullptr);
        options.sizeControl()->setCurrentIndex(10);
        options.fpsControl()->setCurrentIndex(4);
        options.qualityControl()->setValue(2);
        options.savePreferences();
    }
    auto& stored = zelkcore::CXUserDefaults::shared();
    // Size, rate and quality are stored one higher than the control's value: row 10 as 11, row 4
    // as 5, quality 2 as 3. The untouched codec is stored as plain 0.
    EXPECT_EQ(std::get<int64_t>(*stored.value(IMovieExportAccessoryController::kSizeKey)), 11);
    EXPECT_EQ(std::get<int64_t>(*stored.value(IMovieExportAccessoryController::kFPSKey)), 5);
    EXPECT_EQ(std::get<int64_t>(*stored.value(IMovieExportAccessoryController::kQualityKey)), 3);
    EXPECT_EQ(std::get<int64_t>(*stored.value(IMovieExportAccessoryController::kCodecKey)), 0);
    defaults.reopen();
    IMovieExportAccessoryController again(nullptr);
    EXPECT_EQ(again.getWidth(), 1280);
    EXPECT_EQ(again.getFPS(), 30.0f);
    EXPECT_EQ(again.getAddImageAttributes().m_quality, 2);
    // A stored row beyond a shorter table falls back to row 2.
    again.setMovie360(true, false);
    // Row 10 does not fit the 8 rows of this table, and its row 2 is 2048 wide.
    EXPECT_EQ(again.getWidth(), 2048);
}

} // namespace
} // namespace quillotest
