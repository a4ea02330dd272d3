// The running program on fresh settings with a document: its library panel opens on the materials
// tab and keeps that tab and the cell sizes through a restart, and a stored tab or cell size out of
// range is read back as the materials tab and a clamped size; opened on a category of objects, its
// grid lays the cells out in the columns its width holds and reaches every one; a tab and a cell
// size chosen with the pointer come back after a restart.
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Shell/Program/ProgramRuns.h"

#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Walls/CWall.h"

#include <gtest/gtest.h>

#include <QRect>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using namespace zelkcore;

std::string writeWalls(const TemporaryFolder& folder) {
    const std::string path = (folder.path() / "librarypanel.qlzd").string();
    CProject project(nullptr);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(0, 0, 0), 2.5f, 0.2f);
    storey->addProduct(wall.get());
    wall->moveXYControlTo(2, CXPoint(4, 0), false);
    auto writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    if (!project.saveDocument(*writer) || !writer->writeDocumentToUrl(path))
        return std::string();
    return path;
}

fs::path preferences(const TemporaryFolder& home) { return home.path() / "config" / "Quillo" / "Preferences.plist"; }

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The integer stored under the key in the settings file; -1000 when it is not there.
int storedInteger(const std::string& plist, const std::string& key) {
    std::smatch found;
    const std::regex entry("<key>" + key + "</key>\\s*<integer>(-?[0-9]+)</integer>");
    return std::regex_search(plist, found, entry) ? std::stoi(found[1]) : -1000;
}

void replaceInteger(const fs::path& path, const std::string& key, int value) {
    std::string plist = read(path);
    std::smatch found;
    ASSERT_TRUE(std::regex_search(plist, found, std::regex("<key>" + key + "</key>\\s*<integer>(-?[0-9]+)</integer>")))
        << key;
    plist.replace(size_t(found.position(1)), size_t(found.length(1)), std::to_string(value));
    std::ofstream(path, std::ios::binary) << plist;
}

TEST(QuilloLibraryPanel, opensOnTheMaterialsTabAndKeepsItsSettingsThroughRestarts) {
    TemporaryFolder folder, home;
    const std::string document = writeWalls(folder);
    ASSERT_FALSE(document.empty());
    int status = -1;
    const QString first = runQuitAfterStart({QString::fromStdString(document)}, home, status);
    ASSERT_EQ(status, 0) << first.toStdString();
    const std::string plist = read(preferences(home));
    ASSERT_FALSE(plist.empty()) << "no settings were written";
    EXPECT_EQ(storedInteger(plist, "APLibraryTab"), 1) << plist;
    EXPECT_EQ(storedInteger(plist, "APLibMaterialPreviewSizePercent"), 25);

    // Out of range on disk: the next start reads the materials tab and a clamped size.
    replaceInteger(preferences(home), "APLibraryTab", 9);
    replaceInteger(preferences(home), "APLibMaterialPreviewSizePercent", 400);
    const QString second = runQuitAfterStart({QString::fromStdString(document)}, home, status);
    ASSERT_EQ(status, 0) << second.toStdString();
    const std::string again = read(preferences(home));
    EXPECT_EQ(storedInteger(again, "APLibraryTab"), 1) << again;
    EXPECT_EQ(storedInteger(again, "APLibMaterialPreviewSizePercent"), 100);
}

// Opened on the objects tab's Bedroom category at the default cell size, the grid shows every cell
// of it, or scrolls far enough to: its columns fill its width, and no cell lies out of reach.
TEST(QuilloLibraryPanel, theBedroomCategoryShowsItsCellsInColumnsOrScrollsToThem) {
    TemporaryFolder folder, home;
    const std::string document = writeWalls(folder);
    ASSERT_FALSE(document.empty());
    int status = -1;
    const QString first = runQuitAfterStart({QString::fromStdString(document)}, home, status);
    ASSERT_EQ(status, 0) << first.toStdString();
    replaceInteger(preferences(home), "APLibraryTab", 0);
    std::string plist = read(preferences(home));
    const std::regex category("<key>APBuildingElementCategory</key>\\s*<string>[^<]*</string>");
    ASSERT_TRUE(std::regex_search(plist, category)) << plist;
    plist = std::regex_replace(plist, category,
                               "<key>APBuildingElementCategory</key><string>Furnishing/Bedroom</string>");
    std::ofstream(preferences(home), std::ios::binary) << plist;

    const QString shot = QString::fromStdString((folder.path() / "library.png").string());
    const QString output =
        runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(document)}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    const QRect grid = frameOf(output, "objectgrid");
    ASSERT_FALSE(grid.isEmpty()) << output.toStdString();
    int count = 0, scroll = 0, shown = 0;
    std::set<int> columns;
    for (const QString& line : output.split('\n')) {
        const QStringList words = line.trimmed().split(' ');
        if (words.size() == 2 && words[0] == "objectcount")
            count = words[1].toInt();
        if (words.size() == 3 && words[0] == "objectscroll")
            scroll = words[1].toInt();
        if (words.size() == 5 && words[0].startsWith("objectcell")) {
            ++shown;
            columns.insert(words[1].toInt());
        }
    }
    ASSERT_GT(count, 4) << output.toStdString();
    // Cells of the default size (105.5 points wide) in whole columns across the grid.
    EXPECT_EQ(int(columns.size()), std::min(count, int(grid.width() / 105.5))) << output.toStdString();
    EXPECT_TRUE(shown == count || scroll > 0) << shown << " of " << count << " cells in sight and no scrolling";
}

// The user's own choices through the panel, with the real pointer through the X server: the
// materials tab's "+" twice, then the objects tab; quit and started again, the window shows the
// objects tab, and the materials keep their larger cells.
TEST(QuilloLibraryPanel, theTabAndCellSizeChosenWithThePointerComeBackAfterARestart) {
    TemporaryFolder folder, home;
    const std::string document = writeWalls(folder);
    ASSERT_FALSE(document.empty());
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString first = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(document)}, home, status);
    ASSERT_EQ(status, 0) << first.toStdString();
    const QRect larger = frameOf(first, "librarylarger"), objectsTab = frameOf(first, "libraryobjectstab");
    ASSERT_FALSE(larger.isEmpty() || objectsTab.isEmpty()) << first.toStdString();
    EXPECT_TRUE(frameOf(first, "objectgrid").isEmpty()) << "fresh settings open on the materials";
    const int size = storedInteger(read(preferences(home)), "APLibMaterialPreviewSizePercent");

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, document));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("librarypanel", window));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(clickXPointer(window.x + larger.center().x(), window.y + larger.center().y()));
        QTest::qWait(400);
    }
    ASSERT_TRUE(clickXPointer(window.x + objectsTab.center().x(), window.y + objectsTab.center().y()));
    QTest::qWait(500);
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, "librarypanel"));
    const std::string plist = read(preferences(home));
    EXPECT_EQ(storedInteger(plist, "APLibraryTab"), 0) << plist;
    EXPECT_GT(storedInteger(plist, "APLibMaterialPreviewSizePercent"), size);

    const QString again = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(document)}, home, status);
    ASSERT_EQ(status, 0) << again.toStdString();
    EXPECT_FALSE(frameOf(again, "objectgrid").isEmpty()) << "the objects tab is not shown: " << again.toStdString();
    EXPECT_GT(storedInteger(read(preferences(home)), "APLibMaterialPreviewSizePercent"), size);
}

} // namespace
} // namespace quillotest
