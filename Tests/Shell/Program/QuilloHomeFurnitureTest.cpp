// A home file's furniture in the 3D view of the running program: a room's floor and, in its
// middle, a chair whose model has a texture of green and white squares. The chair shows its
// texture on the floor's colour; a click on the chair's middle selects the chair, which Delete
// then takes away, as the autosaved copy shows.
#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/HomeProbes.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Shell/Program/XwdScreen.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using namespace zelkcore;

const fs::path kHomes = QUILLO_SH3D_DIR;

// The autosaved copy of the untitled home; empty while there is none.
fs::path autosavedCopy(const TemporaryFolder& home) {
    const fs::path folder = home.path() / "data" / CXSettings::getFullApplicationName() / "Autosave";
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        if (entry.path().extension() == ".qlzd")
            return entry.path();
    return fs::path();
}

// The pieces of furniture and the room slabs of the ground storey of a saved document.
void countSaved(const fs::path& path, size_t& furniture, size_t& slabs) {
    furniture = slabs = 0;
    CProject project(nullptr);
    ASSERT_TRUE(readSavedDocument(path.string(), project));
    CBuilding* building = project.getSite()->findBuilding(0);
    ASSERT_NE(building, nullptr);
    for (const auto& product : building->findStorey(0)->getProducts()) {
        furniture += product->isKindOf(ECI_Furniture);
        slabs += product->isKindOf(ECI_RoomSlab);
    }
}

TEST(QuilloHomeFurniture, theChairShowsItsTextureIn3DAndAClickOnItSelectsIt) {
    TemporaryFolder folder;
    TemporaryFolder home;
    {
        CXUserDefaults defaults(
            (home.path() / "config" / CXSettings::getFullApplicationName() / "Preferences.plist").string());
        defaults.setValue("APAutosaveInterval", 1);
        ASSERT_TRUE(defaults.synchronize());
    }
    const std::string file = (kHomes / "furniture.sh3d").string();
    // Where the 3D view lies: a start on the autosaved copy of a first opening, which keeps the
    // window's frame, grabs the window and quits. The copy goes, so that the next start is not
    // offered it.
    const fs::path saved = folder.path() / "furniture.qlzd";
    {
        QProcess process;
        ASSERT_NO_FATAL_FAILURE(startProgram(process, home, file));
        XWindowFrame window;
        ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("furniture", window));
        ASSERT_TRUE(waitFor([&] { return !autosavedCopy(home).empty(); }, 30000)) << "no autosaved copy";
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        process.kill();
        process.waitForFinished();
        fs::copy_file(autosavedCopy(home), saved);
        fs::remove_all(autosavedCopy(home).parent_path());
    }
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString output =
        runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(saved.string())}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    const QRect planFrame = frameOf(output, "plan");
    ASSERT_FALSE(planFrame.width() < 200 || planFrame.height() < 150) << output.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, file, {"--print-frames"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("furniture", window));
    ASSERT_TRUE(waitFor([&] { return !autosavedCopy(home).empty(); }, 30000)) << "no autosaved copy";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    size_t furniture = 0, slabs = 0;
    ASSERT_NO_FATAL_FAILURE(countSaved(autosavedCopy(home), furniture, slabs));
    ASSERT_EQ(furniture, 1u) << "the chair";
    ASSERT_GE(slabs, 1u) << "the room's floor";
    // The home opens on its plan; Ctrl+Alt+1 shows the 3D view alone in the plan's place.
    ASSERT_TRUE(show3DViewAlone("furniture", printed));

    QString error;
    const QImage screen = screenAsXwdReadsIt(&error);
    ASSERT_FALSE(screen.isNull()) << error.toStdString();
    const QRect v = planFrame.adjusted(10, 10, -10, -10).translated(window.x, window.y);
    // The view opens on the whole home, the chair in its middle and the floor all round it.
    const QRect centre(v.center().x() - v.width() / 16, v.center().y() - v.height() / 16, v.width() / 8, v.height() / 8);
    EXPECT_GT(shareOf(screen, centre, isGreen), 0.1) << "the texture's green squares";
    EXPECT_GT(shareOf(screen, centre, isWhite), 0.1) << "the texture's white squares";
    const QRect belowChair(v.center().x() - v.width() / 20, v.center().y() + v.height() / 5, v.width() / 10,
                           v.height() / 20);
    EXPECT_GT(shareOf(screen, belowChair, isFloorBlue), 0.8) << "the floor's colour";

    // A click on the chair's middle, then Delete: what the click selected goes.
    const std::string before = contentsOf(autosavedCopy(home).string());
    ASSERT_TRUE(clickXPointer(v.center().x(), v.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ASSERT_NO_FATAL_FAILURE(pressKeysInWindow({"Delete"}, "furniture"));
    ASSERT_TRUE(waitFor([&] { return contentsOf(autosavedCopy(home).string()) != before; }, 30000))
        << "no autosave after the deletion";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_NO_FATAL_FAILURE(countSaved(autosavedCopy(home), furniture, slabs));
    EXPECT_EQ(furniture, 0u) << "the click selected the chair";
    EXPECT_GE(slabs, 1u) << "the floor stays";
    process.kill();
    process.waitForFinished();
}

} // namespace
} // namespace quillotest
