// Home files given to the running program: named on its command line, one opens as an untitled
// document named after the file, autosaved as a document of two storeys holding the home's walls
// and furniture; one left in the "Autosave" folder is offered at the start and opens the same way;
// one of the older format only tells so. Shown in 3D, the chair picked in the plan shows its
// texture on the room's floor colour; saved by keys and reopened, the home saves the same bytes.
#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/HomeProbes.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Shell/Program/XwdScreen.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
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

// Types the text into the focused field of the window, then Return.
void typeText(const char* title, const std::string& text) {
    std::vector<InputStep> steps;
    for (const char c : text) {
        const bool capital = c >= 'A' && c <= 'Z';
        const std::string key = c == '/' ? "slash" : c == '.' ? "period" : c == '-' ? "minus" : c == '_' ? "underscore"
                                : capital ? std::string(1, char(c - 'A' + 'a')) : std::string(1, c);
        if (capital)
            steps.push_back({"Shift_L", true, 20});
        steps.push_back({key, true, 30});
        steps.push_back({key, false, 30});
        if (capital)
            steps.push_back({"Shift_L", false, 20});
    }
    steps.push_back({"Return", true, 30});
    steps.push_back({"Return", false, 600});
    ASSERT_TRUE(playInWindow(title, steps, 20000));
}

// The save panel, opened by `open`, filled with `path`; then the program's end once the file is
// written.
void saveUnderAndQuit(QProcess& process, Printed& printed, const std::function<void()>& open, const std::string& path,
                      const char* savedTitle) {
    printed.mark();
    ASSERT_NO_FATAL_FAILURE(open());
    QRect field;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QString& line : printed.all().split('\n')) {
                const QStringList words = line.trimmed().split(' ');
                if (words.size() >= 5 && words[0].endsWith("/fileNameEdit"))
                    field = QRect(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt());
            }
            return !field.isEmpty();
        },
        30000))
        << printed.all().toStdString();
    ASSERT_TRUE(clickXPointer(field.center().x(), field.center().y()));
    ASSERT_TRUE(playInWindow("Save As",
                             {{"Control_L", true, 30}, {"a", true, 30}, {"a", false, 30}, {"Control_L", false, 60}},
                             10000));
    ASSERT_NO_FATAL_FAILURE(typeText("Save As", path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(path); }, 30000)) << printed.all().toStdString();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, savedTitle));
}

// The home on the command line, saved under `first` by keys.
void saveOpenedHome(TemporaryFolder& home, const std::string& file, const std::string& first) {
    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, file, {"--print-dialogs"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("home", window));
    ASSERT_NO_FATAL_FAILURE(saveUnderAndQuit(
        process, printed, [] { ASSERT_TRUE(pressCtrlKeyInWindow("home", 's', 10000)); }, first, "first"));
}

// Where the views and menus lie: the saved home keeps the window's views as they were.
struct HomeFrames {
    QRect plan, unit, menu3D, fileMenu;
};

void framesOf(TemporaryFolder& folder, TemporaryFolder& home, const std::string& saved, HomeFrames& frames) {
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString output = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(saved)}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    frames = {frameOf(output, "plan"), frameOf(output, "planunit"), frameOf(output, "menubar_3DView"),
              frameOf(output, "menubar_File")};
    ASSERT_FALSE(frames.plan.width() < 200 || frames.menu3D.isEmpty() || frames.fileMenu.isEmpty() ||
                 frames.unit.width() < 10)
        << output.toStdString();
}

// The untitled home saved under a name by keys, opened in a second run and saved again under
// another name from the File menu: the two files are the same, byte for byte.
TEST(QuilloHomeFile, aHomeSavedAndReopenedSavesTheSameBytes) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string file = (kHomes / "home.sh3d").string();
    const std::string first = (folder.path() / "first.qlzd").string(), second = (folder.path() / "second.qlzd").string();
    ASSERT_NO_FATAL_FAILURE(saveOpenedHome(home, file, first));
    HomeFrames frames;
    ASSERT_NO_FATAL_FAILURE(framesOf(folder, home, first, frames));
    const QRect fileMenu = frames.fileMenu;
    {
        QProcess process;
        ASSERT_NO_FATAL_FAILURE(startProgram(process, home, first, {"--print-dialogs"}));
        Printed printed(process);
        XWindowFrame window;
        ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("first", window));
        const auto saveAs = [&] {
            ASSERT_TRUE(clickXPointer(window.x + fileMenu.center().x(), window.y + fileMenu.center().y()));
            const QRect item = printed.rect("menuitem saveDocumentAs");
            ASSERT_FALSE(item.isEmpty()) << printed.all().toStdString();
            ASSERT_TRUE(clickXPointer(item.center().x(), item.center().y()));
        };
        ASSERT_NO_FATAL_FAILURE(saveUnderAndQuit(process, printed, saveAs, second, "second"));
    }
    const std::string a = contentsOf(first), b = contentsOf(second);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.size(), b.size());
    const auto differ = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    EXPECT_TRUE(a == b) << "first difference at byte " << (differ.first - a.begin());
}

// The home opened again: a user clicks the chair in the plan near one of its corners, off the
// room's caption over its middle, and asks the 3D view to show the selection, which puts the
// camera in the room looking down at the chair: its texture shows, on the floor's colour. The home
// makes its room after its furniture: the click must take the chair that stands over the room.
TEST(QuilloHomeFile, aChairPickedInThePlanAndShownIn3DShowsItsTextureOnTheFloor) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string file = (kHomes / "home.sh3d").string();
    const std::string first = (folder.path() / "first.qlzd").string();
    ASSERT_NO_FATAL_FAILURE(saveOpenedHome(home, file, first));
    HomeFrames frames;
    ASSERT_NO_FATAL_FAILURE(framesOf(folder, home, first, frames));
    const QRect planFrame = frames.plan, unit = frames.unit, menu3D = frames.menu3D;
    // A point of the chair near one of its corners, from the saved home: the room's caption sits
    // over the chair's middle and a click there picks the room.
    Ogre::Vector3 chair = Ogre::Vector3::ZERO;
    bool found = false;
    {
        CProject project(nullptr);
        ASSERT_TRUE(readSavedDocument(first, project));
        for (const auto& product : project.getSite()->findBuilding(0)->findStorey(0)->getProducts())
            if (product->isKindOf(ECI_Furniture) && product->getCustomName() == "Chair") {
                const CXRect plan = product->getLocal2DBound(PLAN_VIEW);
                ASSERT_GT(plan.size.width, 0.1f) << "the chair's plan symbol";
                const Ogre::Vector3 inside(plan.origin.x + 0.875f * plan.size.width,
                                           plan.origin.y + 0.875f * plan.size.height, 0.0f);
                chair = CProduct::get3DTransform(product.get(), nullptr) * inside;
                found = true;
            }
    }
    ASSERT_TRUE(found) << "no chair";
    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, file, {"--print-dialogs", "--print-frames"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("home", window));
    const QPoint onPlan(window.x + unit.left() + int(std::lround(chair.x * float(unit.width()))),
                        window.y + unit.top() + int(std::lround(chair.y * float(unit.height()))));
    ASSERT_TRUE(planFrame.translated(window.x, window.y).contains(onPlan)) << chair;
    ASSERT_TRUE(clickXPointer(onPlan.x(), onPlan.y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    // The 3D view alone, where the plan was, then shown the selection.
    ASSERT_TRUE(show3DViewAlone("home", printed)) << printed.all().toStdString();
    printed.mark();
    ASSERT_TRUE(clickXPointer(window.x + menu3D.center().x(), window.y + menu3D.center().y()));
    const QRect item = printed.rect("menuitem viewObjectIn3DView");
    ASSERT_FALSE(item.isEmpty()) << printed.all().toStdString();
    const int before = printed.framesDrawn("3d");
    ASSERT_TRUE(clickXPointer(item.center().x(), item.center().y()));
    ASSERT_TRUE(printed.waitForFrameDrawn("3d", before));
    QString error;
    const QImage screen = screenAsXwdReadsIt(&error);
    ASSERT_FALSE(screen.isNull()) << error.toStdString();

    const QRect v = planFrame.adjusted(20, 20, -20, -20).translated(window.x, window.y);
    // The chair fills the middle of the view; the floor takes most of its lower corners.
    const QRect centre(v.center().x() - v.width() / 10, v.center().y() - v.height() / 10, v.width() / 5, v.height() / 5);
    EXPECT_GT(shareOf(screen, centre, isGreen), 0.1) << "the texture's green squares";
    EXPECT_GT(shareOf(screen, centre, isWhite), 0.1) << "the texture's white squares";
    for (const QRect& corner : {QRect(v.left(), v.bottom() - v.height() / 8, v.width() / 8, v.height() / 8),
                                QRect(v.right() - v.width() / 8, v.bottom() - v.height() / 8, v.width() / 8, v.height() / 8)})
        EXPECT_GT(shareOf(screen, corner, isFloorBlue), 0.5) << "the floor's colour at " << corner.x();
    process.kill();
    process.waitForFinished();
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
