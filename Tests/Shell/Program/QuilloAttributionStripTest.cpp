// The attribution strip of the running program, worked with the real pointer: a chair of a saved
// document that came from the model site, clicked in the plan, is credited in the status bar with a
// link to its page, and a click on the link hands the page to the desktop's opener.
#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/System/CModelBrowserSite.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Tests/Shell/Program/ChairDocument.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "attribution";
constexpr const char* kMesh = "quillo-attribution-chair.mesh";
constexpr const char* kPage = "https://models.example/model.html?id=7";

// The model site named in the program's settings.
void configureSite(const TemporaryFolder& home) {
    const std::filesystem::path preferences =
        home.path() / "config" / CXSettings::getFullApplicationName() / "Preferences.plist";
    std::filesystem::create_directories(preferences.parent_path());
    CXUserDefaults defaults(preferences.string());
    defaults.setValue(CModelBrowserSite::kHomeKey, std::string("https://models.example/"));
    defaults.synchronize();
}

TEST(QuilloAttributionStrip, aClickedChairFromTheSiteIsCreditedWithALinkToItsPage) {
    TemporaryFolder folder;
    TemporaryFolder home;
    configureSite(home);
    std::string fileName = kTitle;
    fileName += ".qlzd";
    const std::string path = writeChairDocument(folder, kMesh, fileName, kPage);
    ASSERT_FALSE(path.empty());
    int status = -1;
    const QString shotPath = QString::fromStdString((folder.path() / "shot.png").string());
    const QString probe = runQuitAfterStart({"--grab-after-start", shotPath, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << probe.toStdString();
    const QRect unit = frameOf(probe, "planunit");
    ASSERT_GE(unit.width(), 20) << probe.toStdString();
    const QPoint chairAt = unit.topLeft() + QPoint(-unit.width(), unit.height() / 2);

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-dialogs"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    printed.mark();
    ASSERT_TRUE(clickXPointer(window.x + chairAt.x(), window.y + chairAt.y()));
    const QStringList strip = printed.waitFor("licenselink");
    ASSERT_GE(strip.size(), 5) << printed.all().toStdString();
    const QString text = strip.mid(4).join(' ');
    EXPECT_EQ(text.toStdString(), "text=Powered by Trimble 3D Warehouse. This <a "
                                  "href=\"https://models.example/model.html?id=7\">object</a> may be subject to "
                                  "copyright.");
    const QRect link(strip[0].toInt(), strip[1].toInt(), strip[2].toInt(), strip[3].toInt());
    ASSERT_FALSE(link.isEmpty()) << printed.all().toStdString();
    // The strip lies in the status bar, at the foot of the window.
    EXPECT_GT(link.top(), window.y + window.height - 40);

    printed.mark();
    ASSERT_TRUE(clickXPointer(link.center().x(), link.center().y()));
    const QStringList opened = printed.waitFor("openurl");
    EXPECT_EQ(opened.join(' ').toStdString(), kPage) << printed.all().toStdString();

    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
