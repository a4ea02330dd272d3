// What the export panel says and writes for the choices a user makes in the running program: on a
// house without a camera path it says why the movies cannot be chosen, a 3D picture typed as
// "view3d.png" is written as a PNG although JPEG was chosen and without the outlines of what is
// selected, pictures are written with the mode every saved file gets, and the 3D model kind is
// titled as such.
#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Shell/Program/ProgramRuns.h"

#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using namespace zelkcore;

constexpr const char* kTitle = "House";

mode_t modeOf(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : mode_t(07777);
}

// Read, not set and set back: the program under test is another process, but a umask changed
// for a moment is a fault wherever threads run.
mode_t newFileMode() { return 0666 & ~mode_t(CXFileManager::processUmask()); }

TEST(QuilloExportChoices, theTypedExtensionChoosesTheFormatFilesFollowTheUmaskAndEachKindHasItsTitle) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const fs::path out = folder.path() / "out";
    fs::create_directories(out);
    fs::path path;
    QRect fileMenu;
    ASSERT_NO_FATAL_FAILURE(startOnExportHouse(folder, home, kTitle, path, fileMenu));
    {
        CXUserDefaults defaults(
            (home.path() / "config" / CXSettings::getFullApplicationName() / "Preferences.plist").string());
        for (const char* key : {"APLastImageExportDir", "APLastExportDir"})
            defaults.setValue(key, out.string());
        defaults.setValue("APLastScreenshotFormatTag", 3);
        defaults.setValue("APLastScreenshotSizeTag", 200);
        defaults.setValue("APLastScreenshotCustomWidth", 128);
        defaults.setValue("APLastScreenshotCustomHeight", 96);
        defaults.setValue("APExportFormatType", 7);
        ASSERT_TRUE(defaults.synchronize());
    }
    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path.string(), {"--print-dialogs"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    // Everything selected: the 3D view outlines it, a picture never does.
    ASSERT_TRUE(pressCtrlKeyInWindow(kTitle, 'a', 10000));

    // Without a camera path the panel says why there is no movie.
    ExportPanelFrames frames;
    ASSERT_NO_FATAL_FAILURE(openExportPanel(printed, window, fileMenu, frames));
    EXPECT_FALSE(printed.rect("ExportToFilePanel/movieKindsNote").isEmpty()) << printed.all().toStdString();
    printed.mark();
    ASSERT_NO_FATAL_FAILURE(chooseFromPopup(frames.kinds, 2, "Export 2D Plan"));
    printed.mark();
    ASSERT_NO_FATAL_FAILURE(retypeField(frames.name, "view3d.png", "Export 3D View"));
    ASSERT_TRUE(skipExportResult(printed, "view")) << printed.all().toStdString();
    const fs::path view = out / "view3d.png";
    QImageReader picture(QString::fromStdString(view.string()));
    EXPECT_EQ(picture.format(), "png") << "the typed extension chose the format";
    EXPECT_EQ(picture.size(), QSize(128, 96));
    const QImage pixels(QString::fromStdString(view.string()));
    int outline = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgb p = pixels.pixel(x, y);
            outline += qRed(p) > 200 && qGreen(p) > 170 && qBlue(p) < 100;
        }
    EXPECT_EQ(outline, 0) << "yellow pixels of the selection's outlines in " << view;
    EXPECT_EQ(modeOf(view), newFileMode());
    EXPECT_FALSE(fs::exists(out / "view3d.png.jpg"));

    // The model kind is titled as the model: the keys go to the window of that title.
    ASSERT_NO_FATAL_FAILURE(openExportPanel(printed, window, fileMenu, frames));
    printed.mark();
    ASSERT_NO_FATAL_FAILURE(chooseFromPopup(frames.kinds, 8, "Export 3D View"));
    frames.name = printed.rect("ExportToFilePanel/fileNameEdit");
    printed.mark();
    ASSERT_NO_FATAL_FAILURE(retypeField(frames.name, "model", "Export 3D Model"));
    ASSERT_TRUE(skipExportResult(printed, "view")) << printed.all().toStdString();
    EXPECT_TRUE(fs::exists(out / "model" / "model.obj"));
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
