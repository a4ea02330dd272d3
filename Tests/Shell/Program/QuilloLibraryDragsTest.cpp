// The library's drags in the running program, worked with the real pointer and keyboard through the
// X server, in one program process: a shipped chair dragged from the objects tab into the plan
// stands at the drop point and is saved, and Ctrl+Z takes it away; Space on the selected cell opens
// the 3D preview beside it, showing the chair, and the preview follows the next selected cell; a
// shipped sofa dropped in the plan and dragged from there (Alt held) onto the objects grid opens the
// object dialog, and "My Sofa" with OK adds it to the user's library with a 256-point preview;
// renaming it to a sibling's name ("Sofa") is refused with an alert.
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"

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

constexpr const char* kTitle = "librarydrags";

// An empty storey, the plan at zoom 1 about the origin, and settings that open the library panel on
// its objects tab.
std::string writeEmptyPlan(const TemporaryFolder& folder, const TemporaryFolder& home) {
    const fs::path settings = home.path() / "config" / "Quillo" / "Preferences.plist";
    fs::create_directories(settings.parent_path());
    std::ofstream(settings) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                               "<key>APLibraryTab</key><integer>0</integer><key>APBuildingElementCategory</key>"
                               "<string>Furnishing/Living Room</string></dict></plist>\n";
    const std::string path = (folder.path() / (std::string(kTitle) + ".qlzd")).string();
    CProject project(nullptr);
    CInterfaceSettings shown = project.getInterfaceSettings();
    shown.m_libraryVisible = true;
    shown.m_inspectorVisible = false;
    project.setInterfaceSettings(shown);
    if (CViewContext* plan = project.getViewContext(PLAN_VIEW)) {
        plan->setZoomMode(CViewContext::EZM_Explicit);
        plan->setZoom(1.0f);
        plan->setLocation(CXPoint(0.0f, 0.0f));
    }
    return writeZippedDocument(project, path);
}

// The furniture of the saved document: name and where its plan outline's middle lies.
struct Placed {
    std::string name;
    CXPoint middle;
};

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
    QRect plan, grid;
    std::map<int, QRect> cells;
    std::map<int, std::string> names;
    // The first cell whose object's name holds the word.
    int cellNamed(const std::string& word) const {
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
    frames.grid = frameOf(output, "objectgrid");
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

void pressCtrl(const char* key) {
    ASSERT_TRUE(playInWindow(kTitle, {{"Control_L", true, 30}, {key, true, 30}, {key, false, 30}, {"Control_L", false, 800}},
                             10000));
}

QImage screenIn(const XWindowFrame& frame) {
    return QGuiApplication::primaryScreen()->grabWindow(0, frame.x, frame.y, frame.width, frame.height).toImage();
}

// Where the screen shows the colour inside the frame: the middle of its pixels' bounds, in screen
// pixels; null when it shows none.
QPoint middleOfColour(const XWindowFrame& frame, QRgb colour) {
    const QImage shown = screenIn(frame);
    QRect bounds;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) == colour)
                bounds |= QRect(x, y, 1, 1);
    return bounds.isEmpty() ? QPoint() : QPoint(frame.x + bounds.center().x(), frame.y + bounds.center().y());
}

// How many colours the screen shows in the frame, sampled every other pixel.
int coloursIn(const XWindowFrame& frame) {
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(0, frame.x, frame.y, frame.width, frame.height).toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < shown.height(); y += 2)
        for (int x = 0; x < shown.width(); x += 2)
            colours.insert(shown.pixel(x, y));
    return int(colours.size());
}

TEST(QuilloLibraryDrags, aChairDroppedInThePlanThePreviewBesideItsCellsAndASofaFromThePlanAddedAsMySofa) {
    TemporaryFolder folder, home;
    const std::string path = writeEmptyPlan(folder, home);
    ASSERT_FALSE(path.empty());
    const Frames frames = probe(folder, home, path);
    const int chairCell = frames.cellNamed("Chair");
    ASSERT_GE(chairCell, 0) << "no chair shown";
    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));

    // The chair dragged from its cell into the plan's middle, over the origin.
    const QPoint from = centreOn(window, frames.cells.at(chairCell));
    const QPoint to = centreOn(window, frames.plan);
    const XWindowFrame dropArea{to.x() - 15, to.y() - 15, 30, 30};
    ASSERT_TRUE(waitFor([&] { return coloursIn(dropArea) == 1; })) << "the plan is empty before the drop";
    ASSERT_TRUE(dragXPointer(from.x(), from.y(), to.x(), to.y(), 30));
    EXPECT_TRUE(waitFor([&] { return coloursIn(dropArea) > 1; })) << "the chair is drawn where it was dropped";
    saveInWindow(kTitle, path);
    const std::vector<Placed> dropped = savedFurniture(path);
    ASSERT_EQ(dropped.size(), 1u) << process.readAll().toStdString();
    EXPECT_NEAR(dropped[0].middle.x, 0.0f, 0.1f);
    EXPECT_NEAR(dropped[0].middle.y, 0.0f, 0.1f);
    ASSERT_NO_FATAL_FAILURE(pressCtrl("z"));
    saveInWindow(kTitle, path);
    EXPECT_TRUE(savedFurniture(path).empty()) << "Ctrl+Z takes the chair away";
    EXPECT_TRUE(waitFor([&] { return coloursIn(dropArea) == 1; })) << "and the plan shows nothing there";


    // Space on the selected chair's cell: the preview beside the cell, showing the chair.
    const QRect chairOnScreen = frames.cells.at(chairCell).translated(window.x, window.y);
    const int nextCell = frames.cellNamed("Oak");
    ASSERT_GE(nextCell, 0);
    const QRect nextOnScreen = frames.cells.at(nextCell).translated(window.x, window.y);
    // The selected cell's name lies on the selection's colour; where a cell that is not selected
    // shows its plain ground.
    const auto underName = [](const QRect& cell) {
        return screenIn({cell.center().x(), cell.bottom() - 4, 1, 1}).pixel(0, 0);
    };
    ASSERT_TRUE(clickXPointer(from.x(), from.y()));
    QRgb selectedColour = 0;
    ASSERT_TRUE(waitFor([&] {
        const QRgb shown = underName(chairOnScreen);
        const bool settled = shown == selectedColour && shown != underName(nextOnScreen);
        selectedColour = shown;
        return settled;
    })) << "the chair's cell does not show the selection";
    const QImage beforePreview = screenShot();
    ASSERT_NO_FATAL_FAILURE(pressKeys({"space"}, 0));
    XWindowFrame preview;
    ASSERT_TRUE(findXWindow("3D Preview", 20000, preview)) << "no preview popover";
    EXPECT_TRUE(preview.x > chairOnScreen.right() || preview.x + preview.width <= chairOnScreen.left());
    EXPECT_TRUE(preview.y <= chairOnScreen.center().y() && chairOnScreen.center().y() <= preview.y + preview.height);
    // The picture above the buttons, once drawn over what was there: the chair's shades on the
    // light ground, not one colour.
    const XWindowFrame picture{preview.x + 10, preview.y + 10, preview.width - 20, preview.height - 60};
    const QRect pictureRect(picture.x, picture.y, picture.width, picture.height);
    EXPECT_TRUE(waitFor([&] { return screenIn(picture) != beforePreview.copy(pictureRect) && coloursIn(picture) > 8; }))
        << "a rendered chair";
    const QImage chairPicture = screenIn(picture);
    // The next selected cell, a row further down, takes the preview with it.
    const QPoint next = centreOn(window, frames.cells.at(nextCell));
    ASSERT_TRUE(clickXPointer(next.x(), next.y()));
    XWindowFrame moved;
    EXPECT_TRUE(waitFor([&] { return findXWindow("3D Preview", 5000, moved) && moved.y > preview.y; }))
        << "beside the oak chair's cell";
    // Its picture drawn anew, no longer the chair's.
    const XWindowFrame movedPicture{moved.x + 10, moved.y + 10, moved.width - 20, moved.height - 60};
    EXPECT_TRUE(waitFor([&] { return screenIn(movedPicture) != chairPicture && coloursIn(movedPicture) > 8; }));
    ASSERT_NO_FATAL_FAILURE(pressKeys({"space"}, 800));

    // A shipped sofa dropped in the plan is selected there; dragged from the plan with Alt held onto
    // the objects grid it opens the object dialog, where "My Sofa" and OK add it to the library.
    const int sofaCell = frames.cellNamed("Sofa");
    ASSERT_GE(sofaCell, 0);
    const QPoint sofa = centreOn(window, frames.cells.at(sofaCell));
    // Away from the compass, which stands by the plan's middle.
    const QPoint sofaAt = to + QPoint(-200, 200);
    const XWindowFrame sofaArea{sofaAt.x() - 15, sofaAt.y() - 15, 30, 30};
    const QImage beforeSofa = screenIn(sofaArea);
    ASSERT_TRUE(dragXPointer(sofa.x(), sofa.y(), sofaAt.x(), sofaAt.y(), 30));
    ASSERT_TRUE(waitFor([&] { return screenIn(sofaArea) != beforeSofa; })) << "the sofa is drawn where it was dropped";
    const QPoint onGrid = centreOn(window, frames.cells.begin()->second);
    const QRect grid = frames.grid.translated(window.x, window.y);
    const XWindowFrame gridFrame{grid.x(), grid.y(), grid.width(), grid.height()};
    const QPoint selectedBefore = middleOfColour(gridFrame, selectedColour);
    ASSERT_TRUE(playInWindow(kTitle, {{"Alt_L", true, 200}}, 10000));
    ASSERT_TRUE(pressXPointer(sofaAt.x(), sofaAt.y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(moveXPointer(sofaAt.x(), sofaAt.y(), onGrid.x(), onGrid.y(), 40));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(releaseXPointer());
    ASSERT_TRUE(playInWindow(kTitle, {{"Alt_L", false, 200}}, 10000));
    XWindowFrame dialog;
    ASSERT_TRUE(findXWindow("Library Object", 10000, dialog)) << "no object dialog";
    ASSERT_TRUE(playInWindow("Library Object",
                             {{"Control_L", true, 30}, {"a", true, 30}, {"a", false, 30}, {"Control_L", false, 100},
                              {"Shift_L", true, 30}, {"m", true, 30}, {"m", false, 30}, {"Shift_L", false, 30},
                              {"y", true, 30}, {"y", false, 30}, {"space", true, 30}, {"space", false, 30},
                              {"Shift_L", true, 30}, {"s", true, 30}, {"s", false, 30}, {"Shift_L", false, 30},
                              {"o", true, 30}, {"o", false, 30}, {"f", true, 30}, {"f", false, 30},
                              {"a", true, 30}, {"a", false, 30}, {"Return", true, 30}, {"Return", false, 30}},
                             10000));
    // The new object is selected and shown: once the dialog has gone, the selection stands on
    // another cell than before and stays there while the grid fills in its preview.
    QPoint mySofa;
    int sameTimes = 0;
    EXPECT_TRUE(waitFor([&] {
        XWindowFrame open;
        if (findXWindow("Library Object", 0, open))
            return false;
        const QPoint shown = middleOfColour(gridFrame, selectedColour);
        sameTimes = !shown.isNull() && shown != selectedBefore && shown == mySofa ? sameTimes + 1 : 0;
        mySofa = shown;
        return sameTimes >= 3;
    })) << "no newly selected cell";
    ASSERT_FALSE(mySofa.isNull()) << "no selected cell";
    // A double click on it opens its dialog, where a sibling's name is refused with the alert.
    ASSERT_TRUE(doubleClickXPointer(mySofa.x(), mySofa.y()));
    ASSERT_TRUE(findXWindow("Library Object", 10000, dialog)) << "no dialog for My Sofa";
    ASSERT_TRUE(playInWindow("Library Object",
                             {{"Control_L", true, 30}, {"a", true, 30}, {"a", false, 30}, {"Control_L", false, 100},
                              {"Shift_L", true, 30}, {"s", true, 30}, {"s", false, 30}, {"Shift_L", false, 30},
                              {"o", true, 30}, {"o", false, 30}, {"f", true, 30}, {"f", false, 30},
                              {"a", true, 30}, {"a", false, 30}, {"Return", true, 30}, {"Return", false, 500}},
                             10000));
    XWindowFrame alert;
    EXPECT_TRUE(findXWindow("Object already exists", 10000, alert)) << "a sibling's name is refused";
    ASSERT_TRUE(playInWindow("Object already exists", {{"Return", true, 30}, {"Return", false, 500}}, 10000));
    ASSERT_TRUE(playInWindow("Library Object", {{"Escape", true, 30}, {"Escape", false, 800}}, 10000));

    // The sofa stays in the document: saved, the program quits without asking.
    saveInWindow(kTitle, path);
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));

    // The user's library holds the new object's document, named "My Sofa", and its 256-point preview.
    std::string added;
    for (const auto& entry : fs::recursive_directory_iterator(home.path()))
        // An object's document is named after its identifier; the category tree beside it names it too.
        if (entry.path().extension() == ".xml" && entry.path().parent_path().filename() == "Items" &&
            entry.path().stem().string().front() == '{' && contentsOf(entry.path().string()).find("My Sofa") != std::string::npos)
            added = entry.path().stem().string();
    ASSERT_FALSE(added.empty()) << "no object named My Sofa in the user's library";
    std::string previewPath;
    for (const auto& entry : fs::recursive_directory_iterator(home.path()))
        if (entry.path().stem() == added && entry.path().extension() == ".png")
            previewPath = entry.path().string();
    const QImage preview256(QString::fromStdString(previewPath));
    ASSERT_FALSE(preview256.isNull()) << previewPath << " of " << added;
    EXPECT_EQ(std::max(preview256.width(), preview256.height()), 256);
}

} // namespace
} // namespace quillotest
