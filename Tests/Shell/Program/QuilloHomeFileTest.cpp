// Home files given to the running program: named on its command line, one opens as an untitled
// document named after the file, autosaved as a document of two storeys holding the home's walls
// and furniture; one left in the "Autosave" folder is offered at the start and opens the same way;
// one of the older format only tells so.
#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using namespace zelkcore;

const fs::path kHomes = QUILLO_SH3D_DIR;

std::vector<fs::path> autosavedCopies(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        if (entry.path().extension() == ".qlzd")
            found.push_back(entry.path());
    return found;
}

void autosaveEverySecond(const TemporaryFolder& home) {
    CXUserDefaults defaults((home.path() / "config" / CXSettings::getFullApplicationName() / "Preferences.plist").string());
    defaults.setValue("APAutosaveInterval", 1);
    ASSERT_TRUE(defaults.synchronize());
}

TEST(QuilloHomeFile, aHomeOnTheCommandLineOpensAsAnUntitledDocumentOfTwoStoreys) {
    TemporaryFolder home;
    ASSERT_NO_FATAL_FAILURE(autosaveEverySecond(home));
    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, (kHomes / "home.sh3d").string()));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("home", window));
    const fs::path autosaves = home.path() / "data" / CXSettings::getFullApplicationName() / "Autosave";
    ASSERT_TRUE(waitFor([&] { return !autosavedCopies(autosaves).empty(); }, 30000)) << "no autosaved copy";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const fs::path copy = autosavedCopies(autosaves).front();
    process.kill();
    process.waitForFinished();

    CProject project(nullptr);
    ASSERT_TRUE(readSavedDocument(copy.string(), project));
    CBuilding* building = project.getSite()->findBuilding(0);
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->getStoreysCount(), 2);
    size_t walls = 0, furniture = 0;
    for (const auto& product : building->findStorey(0)->getProducts()) {
        walls += product->isKindOf(ECI_Wall);
        furniture += product->isKindOf(ECI_Furniture);
    }
    EXPECT_GE(walls, 4u) << "straight walls and the segments of the arc";
    EXPECT_EQ(furniture, 2u) << "the chair and the lamp";
}

TEST(QuilloHomeFile, aHomeLeftInTheAutosaveFolderIsOfferedAndOpens) {
    TemporaryFolder home;
    const fs::path folder = home.path() / "data" / CXSettings::getFullApplicationName() / "Autosave";
    fs::create_directories(folder);
    fs::copy_file(kHomes / "home.sh3d", folder / "home.sh3d");
    QProcess process;
    process.setProcessEnvironment(programEnvironment(home));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QUILLO_EXECUTABLE, QStringList());
    ASSERT_TRUE(process.waitForStarted(30000));
    // Return answers Open.
    ASSERT_TRUE(playInWindow("has detected an auto-saved document \"home.sh3d\"",
                             {{"Return", true, 50}, {"Return", false, 1500}}, 60000))
        << process.readAll().toStdString();
    XWindowFrame window;
    EXPECT_TRUE(findXWindow("home", 60000, window)) << process.readAll().toStdString();
    process.kill();
    process.waitForFinished();
}

TEST(QuilloHomeFile, aHomeOfTheOlderFormatOnlyTellsSo) {
    TemporaryFolder home;
    int status = -1;
    const QString output = runQuitAfterStart({QString::fromStdString((kHomes / "old.sh3d").string())}, home, status);
    EXPECT_EQ(status, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("Sweet Home 3D SH3D object could not be loaded")) << output.toStdString();
    EXPECT_TRUE(output.contains("Old file format.")) << output.toStdString();
}

} // namespace
} // namespace quillotest
