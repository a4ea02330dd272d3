// The library's drags in the running program, worked with the real pointer and keyboard through the
// X server: a shipped chair dragged from the objects tab into the plan stands at the drop point and
// is saved, and Ctrl+Z takes it away.
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Tests/Shell/ProgramDriving.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using namespace zelkcore;

// Runs the program twice on one generated document: a first run prints where the plan and the
// library's cells lie and quits, and a second is worked with the pointer and keys at those
// positions. Both runs share one home folder, so the settings written there beforehand apply to
// both and the printed frames can be used in the second. Results are checked in two ways, by
// colours read from the screen and by loading the saved file into a fresh project. The constant
// below names both the document and the window looked up.
constexpr const char* kTitle = "librarydrags";

// An empty storey, the plan at zoom 1 about the origin, and settings that open the library panel on
// its objects tab.
std::string writeEmptyPlan(const TemporaryFolder& folder, const TemporaryFolder& home) {
    const fs::path settings = home.path() / "config" / "Quillo" / "Preferences.plist";
    // An output stream creates no folders, so without this the settings would silently not be
    // written.
    fs::create_directories(settings.parent_path());
    std::ofstream(settings) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                               "<key>APLibraryTab</key><integer>0</integer></dict></plist>\n";
    const std::string path = (folder.path() / (std::string(kTitle) + ".qlzd")).string();
    CProject project(nullptr);
    // Changed on a copy: the project takes the two flags when the copy is set back.
    CInterfaceSettings shown = project.getInterfaceSettings();
    shown.m_libraryVisible = true;
    shown.m_inspectorVisible = false;
    project.setInterfaceSettings(shown);
    if (CViewContext* plan = project.getViewContext(PLAN_VIEW)) {
        plan->setZoomMode(CViewContext::EZM_Explicit);
        plan->setZoom(1.0f);
        // Puts the origin at the plan's middle, which is why a drop on the centre of its frame is
        // later expected at (0, 0).
        plan->setLocation(CXPoint(0.0f, 0.0f));
    }
    auto writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    if (!project.saveDocument(*writer) || !writer->writeDocumentToUrl(path)) {
        ADD_FAILURE() << "the document was not written";
        return std::string();
    }
    return path;
}

// The furniture of the saved document: name and where its plan outline's middle lies.
struct Placed {
    std::string name;
    CXPoint middle;
};

// Loads the file into a new project, so what is returned comes from the disk. An unreadable file
// also gives an empty list, but a failure is then recorded, so the check after Ctrl+Z cannot pass
// because of it.
std::vector<Placed> savedFurniture(const std::string& path) {
    std::vector<Placed> placed;
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    CProject project(nullptr);
    if (!reader || !project.loadDocument(*reader)) {
        ADD_FAILURE() << "the saved document does not read";
        return placed;
    }
    for (const auto& product : project.getCurrentBuildingStorey()->getProducts())
        if (product && product->isKindOf(ECI_Furniture)) {
            const Ogre::Vector3& at = product->getLocation();
            placed.push_back({product->getCustomName(), CXPoint(at.x, at.y)});
        }
    return placed;
}

// The frames and names of the grab: the plan and the objects tab's visible cells.
struct Frames {
    QRect plan;
    std::map<int, QRect> cells;
    std::map<int, std::string> names;
    // The first cell whose object's name holds the word.
    int cellNamed(const std::string& word) const {
        // Rows are tried in ascending order, and one with a name but no cell is passed over, so
        // the row returned can be looked up in the cells. The match is case-sensitive.
        for (const auto& [row, name] : names)
            if (name.find(word) != std::string::npos && cells.count(row))
                return row;
        return -1;
    }
};

Frames probe(const TemporaryFolder& folder, const TemporaryFolder& home, const std::string& path) {
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString output = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    EXPECT_EQ(status, 0) << output.toStdString();
    Frames frames;
    frames.plan = frameOf(output, "plan");
    // Reads lines such as "objectcell3 12 40 80 80": row 3 at x 12, y 40, 80 wide and 80 high.
    // Both prefixes are ten characters long, so mid(10) leaves the row number. A name is what
    // follows the first space, so "objectname3 Dining Chair" keeps both words.
    for (const QString& line : output.split('\n')) {
        const QStringList words = line.trimmed().split(' ');
        if (words.size() == 5 && words[0].startsWith("objectcell"))
            frames.cells[words[0].mid(10).toInt()] =
                QRect(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt());
        if (words.size() >= 2 && words[0].startsWith("objectname"))
            frames.names[words[0].mid(10).toInt()] = line.trimmed().section(' ', 1).toStdString();
    }
    EXPECT_FALSE(frames.plan.isEmpty() || frames.cells.empty()) << output.toStdString();
    return frames;
}

// Frames are relative to the window, the pointer to the screen: with the window at x 100, a frame
// 80 wide at x 20 has its centre at 59, or 159 on the screen.
QPoint centreOn(const XWindowFrame& window, const QRect& frame) {
    return QPoint(window.x + frame.center().x(), window.y + frame.center().y());
}

void pressKeys(const std::vector<std::string>& keys, int pauseMs = 600) {
    std::vector<InputStep> steps;
    for (const std::string& key : keys) {
        steps.push_back({key, true, 30});
        steps.push_back({key, false, 30});
    }
    steps.back().waitMs = pauseMs;
    ASSERT_TRUE(playInWindow(kTitle, steps, 10000));
}

// Ctrl goes down first and up last, so the key arrives as a shortcut; the 800 ms after the last
// release give the program time to act on it.
void pressCtrl(const char* key) {
    ASSERT_TRUE(playInWindow(kTitle, {{"Control_L", true, 30}, {key, true, 30}, {key, false, 30}, {"Control_L", false, 800}},
                             10000));
}

// How many colours the screen shows in the frame, sampled every other pixel.
int coloursIn(const XWindowFrame& frame) {
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(0, frame.x, frame.y, frame.width, frame.height).toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < shown.height(); y += 2)
        for (int x = 0; x < shown.width(); x += 2)
            colours.insert(shown.pixel(x, y));
    // One means an even surface. A grab that gave no picture has no rows and counts 0, which fails
    // both of the test's checks, more than 1 and exactly 1.
    return int(colours.size());
}

TEST(QuilloLibraryDrags, aShippedChairDraggedIntoThePlanStandsAtTheDropPointAndCtrlZTakesItAway) {
    TemporaryFolder folder, home;
    const std::string path = writeEmptyPlan(folder, home);
    ASSERT_FALSE(path.empty());
    const Frames frames = probe(folder, home, path);
    const int chairCell = frames.cellNamed("Chair");
    ASSERT_GE(chairCell, 0) << "no chair shown";
    QProcess process;
    // A fatal assertion inside a helper leaves the helper alone; the wrapper makes it end the test
    // too.
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));

    // The chair dragged from its cell into the plan's middle, over the origin.
    const QPoint from = centreOn(window, frames.cells.at(chairCell));
    const QPoint to = centreOn(window, frames.plan);
    ASSERT_TRUE(dragXPointer(from.x(), from.y(), to.x(), to.y(), 30));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // A square of 30 pixels about the drop point, looked at again after the undo; every other
    // pixel makes 15 by 15, or 225, samples.
    const XWindowFrame dropArea{to.x() - 15, to.y() - 15, 30, 30};
    EXPECT_GT(coloursIn(dropArea), 1) << "the chair is drawn where it was dropped";
    saveInWindow(kTitle, path);
    const std::vector<Placed> dropped = savedFurniture(path);
    // Fatal, because the first element is read next.
    ASSERT_EQ(dropped.size(), 1u) << process.readAll().toStdString();
    EXPECT_NEAR(dropped[0].middle.x, 0.0f, 0.1f);
    EXPECT_NEAR(dropped[0].middle.y, 0.0f, 0.1f);
    ASSERT_NO_FATAL_FAILURE(pressCtrl("z"));
    saveInWindow(kTitle, path);
    EXPECT_TRUE(savedFurniture(path).empty()) << "Ctrl+Z takes the chair away";
    EXPECT_EQ(coloursIn(dropArea), 1) << "and the plan shows nothing there";

    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
