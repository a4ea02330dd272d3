// File > Export to File... in the running program, worked with the real pointer and keyboard
// through the X server: the panel opens on the plan with the document's name proposed; the plan is
// written as a JPEG, the next proposal skips it, the 3D model kind writes an OBJ file that assimp
// reads under "Export succeeded" with its "View..." offer, the 3D view is written as a PNG of the
// stored size with its preview drawn in the panel, a walk is written as a movie of its preset's size
// and film rate (23.976 as 24000 / 1001), and a target in a folder that does not exist
// shows "Export failed" and leaves nothing.
#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Shell/Window3DHelpers.h"

#include <QImageReader>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "House";

// The text the program printed after "text=" for a field.
std::string printedText(Printed& printed, const QString& name) {
    const QStringList words = printed.waitFor(name);
    return words.size() >= 5 && words[4].startsWith("text=") ? words[4].mid(5).toStdString() : std::string();
}

class QuilloExport : public ::testing::Test {
protected:
    void openPanel(const XWindowFrame& window, const QRect& fileMenu) {
        ExportPanelFrames frames;
        ASSERT_NO_FATAL_FAILURE(openExportPanel(*m_printed, window, fileMenu, frames));
        m_kinds = frames.kinds;
        m_name = frames.name;
        m_types = frames.types;
    }
    bool skipResult(const char* button) { return skipExportResult(*m_printed, button); }
    std::unique_ptr<Printed> m_printed;
    QRect m_kinds, m_name, m_types;
};

TEST_F(QuilloExport, thePanelWritesThePlanTheModelAndTheViewAndAFailureLeavesNothing) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::filesystem::path out = folder.path() / "out";
    std::filesystem::create_directories(out);
    std::string fileName = kTitle;
    fileName += ".qlzd";
    const std::string path = (folder.path() / fileName).string();
    {
        CProject project(nullptr);
        addWallTo(project.getCurrentBuildingStorey(), Ogre::Vector3(0, 0, 0), CXPoint(5, 0), 0.3f);
        addTwoMetreWalk(project);
        showPlanAloneAtZoomOne(project, CXPoint(2.5f, 0.0f));
        ASSERT_FALSE(writeZippedDocument(project, path).empty());
    }
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString output = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    const QRect fileMenu = frameOf(output, "menubar_File");
    ASSERT_FALSE(fileMenu.isEmpty()) << output.toStdString();
    {
        CXUserDefaults defaults(
            (home.path() / "config" / CXSettings::getFullApplicationName() / "Preferences.plist").string());
        for (const char* key : {"APLastImageExportDir", "APLastExportDir", "APLastVideoExportDir"})
            defaults.setValue(key, out.string());
        defaults.setValue("APLast2DPlanFormatIdx", 3);
        defaults.setValue("APLastScreenshotSizeTag", 200);
        defaults.setValue("APLastScreenshotCustomWidth", 128);
        defaults.setValue("APLastScreenshotCustomHeight", 96);
        defaults.setValue("APExportFormatType", 7);
        // The device preset of 640 x 480 at the film rate of 23.976 frames a second.
        defaults.setValue("APLastMovieExportCodecTypeTag", int64_t(10));
        ASSERT_TRUE(defaults.synchronize());
    }

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-dialogs"}));
    m_printed = std::make_unique<Printed>(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));

    // The plan, under the document's name, as a JPEG.
    ASSERT_NO_FATAL_FAILURE(openPanel(window, fileMenu));
    EXPECT_EQ(printedText(*m_printed, "ExportToFilePanel/fileNameEdit"), "House.jpg");
    m_printed->mark();
    ASSERT_NO_FATAL_FAILURE(retypeField(m_name, "House", "Export 2D Plan"));
    ASSERT_TRUE(skipResult("view"));
    QImageReader plan(QString::fromStdString((out / "House.jpg").string()));
    EXPECT_EQ(plan.format(), "jpeg");
    EXPECT_GT(plan.size().width(), 0);

    // The next proposal skips the plan; the 3D model kind writes the OBJ file into its folder.
    ASSERT_NO_FATAL_FAILURE(openPanel(window, fileMenu));
    EXPECT_EQ(printedText(*m_printed, "ExportToFilePanel/fileNameEdit"), "House-1.jpg");
    m_printed->mark();
    ASSERT_NO_FATAL_FAILURE(chooseFromPopup(m_kinds, 8, "Export 2D Plan"));
    m_name = m_printed->rect("ExportToFilePanel/fileNameEdit");
    ASSERT_NO_FATAL_FAILURE(retypeField(m_name, "house", "Export 3D Model"));
    ASSERT_TRUE(skipResult("view")) << m_printed->all().toStdString();
    const std::filesystem::path obj = out / "house" / "house.obj";
    ASSERT_TRUE(std::filesystem::exists(obj));
    QProcess assimp;
    assimp.start("assimp", {"info", QString::fromStdString(obj.string())});
    ASSERT_TRUE(assimp.waitForFinished(60000));
    EXPECT_EQ(assimp.exitCode(), 0) << assimp.readAll().toStdString();

    // The 3D view as a PNG of the stored size, previewed in the panel first.
    ASSERT_NO_FATAL_FAILURE(openPanel(window, fileMenu));
    m_printed->mark();
    ASSERT_NO_FATAL_FAILURE(chooseFromPopup(m_kinds, 2, "Export 3D Model"));
    const QRect preview = m_printed->rect("ExportToFilePanel/preview3d");
    ASSERT_FALSE(preview.isEmpty()) << m_printed->all().toStdString();
    const bool drawn = QTest::qWaitFor(
        [&] {
            const QImage seen = screenIn(preview.adjusted(2, 2, -2, -2));
            for (int y = 0; y < seen.height(); y += 3)
                for (int x = 0; x < seen.width(); x += 3)
                    if (pixelsDiffer(seen.pixel(x, y), qRgb(128, 128, 128)))
                        return true;
            return false;
        },
        15000);
    EXPECT_TRUE(drawn) << "the preview shows the view, not its blank";
    const QRect formats = m_printed->rect("ExportToFilePanel/screenshotFileType");
    ASSERT_FALSE(formats.isEmpty()) << m_printed->all().toStdString();
    ASSERT_NO_FATAL_FAILURE(chooseFromPopup(formats, 3, "Export 3D View"));
    m_printed->mark();
    ASSERT_NO_FATAL_FAILURE(retypeField(m_name, "view", "Export 3D View"));
    ASSERT_TRUE(skipResult("view")) << m_printed->all().toStdString();
    QImageReader view(QString::fromStdString((out / "view.png").string()));
    EXPECT_EQ(view.format(), "png");
    EXPECT_EQ(view.size(), QSize(128, 96));

    // The walk as a movie of the preset's size and film rate, kept as a fraction.
    ASSERT_NO_FATAL_FAILURE(openPanel(window, fileMenu));
    m_printed->mark();
    ASSERT_NO_FATAL_FAILURE(chooseFromPopup(m_kinds, 4, "Export 3D View"));
    m_name = m_printed->rect("ExportToFilePanel/fileNameEdit");
    m_printed->mark();
    ASSERT_NO_FATAL_FAILURE(retypeField(m_name, "walk", "Record Video"));
    ASSERT_TRUE(skipResult("view")) << m_printed->all().toStdString();
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height,r_frame_rate",
                            "-of", "csv=p=0", QString::fromStdString((out / "walk.mp4").string())});
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toStdString(), "640,480,24000/1001");

    // A folder that is not there.
    ASSERT_NO_FATAL_FAILURE(openPanel(window, fileMenu));
    m_printed->mark();
    ASSERT_NO_FATAL_FAILURE(retypeField(m_name, (out / "missing" / "broken.mp4").string(), "Record Video"));
    const QRect ok = m_printed->rect("ExportResultSheet/ok", 30000);
    ASSERT_FALSE(ok.isEmpty()) << m_printed->all().toStdString();
    EXPECT_FALSE(std::filesystem::exists(out / "missing"));
    ASSERT_TRUE(clickXPointer(ok.center().x(), ok.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
