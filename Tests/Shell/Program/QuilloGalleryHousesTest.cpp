// The first start as a newcomer meets it, with the real pointer and keyboard: the project gallery's
// cells at their default size each hold a picture and a name, and each shipped house chosen there
// opens with its windows drawn with their glass and its doors with their leaf and swing in the
// plan, as the root window's pixels show them: not the crossed box of a missing symbol, not a plain
// gap in the wall; a window shown with Show Selection in 3D View shows its pane in 3D, not a white
// block. Run once more over a copy of the content without the door and window symbols and the
// glass, the plan shows what a newcomer met before they shipped. The plan and the window in 3D
// are kept as screenshots of both runs.
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Walls/COpening.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Shell/Program/ResourceCopies.h"
#include "Tests/Shell/Program/TestScreenshots.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using namespace zelkcore;

const fs::path kHouses = fs::path(QUILLO_TEST_RESOURCES_DIR) / "Content" / "Content.bundle" / "Templates" / "Houses";

bool isInk(QRgb pixel) { return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 140; }

// A door or window of the storey the template opens on, in metres: the opening's stretch of its
// wall (the templates' openings all stand in walls along x) and the side its rooms lie on.
struct Filling {
    bool door = false;
    float left = 0, right = 0, wallY = 0, roomSide = 1;
};

std::vector<Filling> fillingsOf(const std::string& path) {
    std::vector<Filling> fillings;
    CProject project(nullptr);
    if (!readSavedDocument(path, project) || !project.getCurrentBuildingStorey())
        return fillings;
    float low = 1e9f, high = -1e9f;
    for (const auto& product : project.getCurrentBuildingStorey()->getProducts()) {
        auto* opening = dynamic_cast<COpening*>(product.get());
        if (!opening || opening->getFillings().empty())
            continue;
        const Ogre::Vector3 at = opening->getLocation();
        fillings.push_back({opening->getFillings().front()->isKindOf(ECI_Door), at.x, at.x + opening->getWidth(), at.y, 1});
        low = std::min(low, at.y);
        high = std::max(high, at.y);
    }
    for (Filling& filling : fillings)
        filling.roomSide = filling.wallY < (low + high) / 2 ? 1.0f : -1.0f;
    return fillings;
}

// The plan as the screen shows it: the plan's origin and the pixels of a metre, on the screen.
struct PlanOnScreen {
    QImage screen;
    QPoint origin;
    QSize metre;
    QPoint at(float x, float y) const {
        return origin + QPoint(int(x * float(metre.width())), int(y * float(metre.height())));
    }
    bool inkedNear(float x, float y) const {
        const QPoint p = at(x, y);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (screen.rect().contains(p + QPoint(dx, dy)) && isInk(screen.pixel(p + QPoint(dx, dy))))
                    return true;
        return false;
    }
    // The share of points along the line that lie on or near ink, and the number of separate
    // stretches of ink the line crosses, taken pixel by pixel.
    std::pair<double, int> inkAlong(float x0, float y0, float x1, float y1) const {
        const int steps = std::max(2, int((at(x1, y1) - at(x0, y0)).manhattanLength()));
        int inked = 0, runs = 0;
        bool previous = false;
        for (int i = 0; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            const QPoint p = at(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
            const bool ink = screen.rect().contains(p) && isInk(screen.pixel(p));
            runs += ink && !previous ? 1 : 0;
            previous = ink;
            inked += inkedNear(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t) ? 1 : 0;
        }
        return {double(inked) / (steps + 1), runs};
    }
};

// What is wrong with the filling's symbol on the screen; empty when a window shows its glass
// and a door its leaf and swing in the room without the diagonals of a crossed box. Glass is drawn
// as straight lines along the wall: the rows of pixels round the wall's middle are each inked
// across the window or not at all, and one of them is. A crossed box has rows its diagonals cross
// in part; a gap in the wall has none inked.
std::string symbolFault(const PlanOnScreen& plan, const Filling& f) {
    const float width = f.right - f.left, margin = 0.1f * width;
    if (!f.door) {
        const int x0 = plan.at(f.left + margin, f.wallY).x(), x1 = plan.at(f.right - margin, f.wallY).x();
        const int middle = plan.at(f.left, f.wallY).y();
        bool lined = false;
        for (int y = middle - 3; y <= middle + 3; ++y) {
            int inked = 0;
            for (int x = x0; x <= x1; ++x)
                inked += plan.screen.valid(x, y) && qGray(plan.screen.pixel(x, y)) < 200 ? 1 : 0;
            const double share = double(inked) / std::max(1, x1 - x0 + 1);
            if (share > 0.1 && share < 0.9)
                return "a row " + std::to_string(y - middle) + " px off the wall's middle inked in part (" +
                       std::to_string(share) + "), as by the diagonals of a crossed box";
            lined = lined || share >= 0.9;
        }
        return lined ? std::string() : "no glass along the wall's middle";
    }
    const float wallFace = f.wallY + f.roomSide * 0.125f, swingEnd = f.wallY + f.roomSide * 0.8f * width;
    if (plan.inkAlong(f.left + margin, wallFace, f.right - margin, swingEnd).first > 0.9 &&
        plan.inkAlong(f.left + margin, swingEnd, f.right - margin, wallFace).first > 0.9)
        return "the diagonals of a crossed box";
    // Halfway into the swing the line along the wall crosses the leaf and the arc.
    const float y = f.wallY + f.roomSide * 0.45f * width;
    const int crossed = plan.inkAlong(f.left - 0.05f, y, f.right + 0.05f, y).second;
    return crossed >= 2 ? std::string() : "no leaf and swing in the room (" + std::to_string(crossed) + " lines)";
}

// Distinct colours in the rectangle of the picture, every second pixel.
size_t coloursIn(const QImage& picture, const QRect& rect) {
    std::set<QRgb> colours;
    for (int y = rect.top(); y <= rect.bottom(); y += 2)
        for (int x = rect.left(); x <= rect.right(); x += 2)
            if (picture.rect().contains(x, y))
                colours.insert(picture.pixel(x, y));
    return colours.size();
}

// Pixels of the rectangle that stand out from its commonest colour, as the letters of a name do.
int pixelsOffBackground(const QImage& picture, const QRect& rect) {
    std::map<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (picture.rect().contains(x, y))
                ++counts[picture.pixel(x, y)];
    if (counts.empty())
        return 0;
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    int off = 0;
    for (const auto& [colour, count] : counts)
        off += pixelsDiffer(colour, background) ? count : 0;
    return off;
}

// The printed cells of the gallery's sections, by their printed names.
std::map<std::string, QRect> galleryCells(Printed& printed) {
    std::map<std::string, QRect> cells;
    for (const QString& line : printed.all().split('\n')) {
        // A section's name may hold spaces: the rectangle is the four numbers after the cell's name.
        const qsizetype cell = line.indexOf("/cell");
        if (!line.startsWith("Assistant/section:") || cell < 0)
            continue;
        const qsizetype end = line.indexOf(' ', cell);
        const QStringList numbers = line.mid(end + 1).split(' ');
        if (numbers.size() >= 4)
            cells[line.left(end).toStdString()] =
                QRect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt());
    }
    return cells;
}

// A content tree like the build's, each file a link to the build's, without the named pictures
// and without the glass the engine draws windows' panes and the slab over the top storey with.
void writeContentWithout(const fs::path& copy, const std::vector<std::string>& pictures) {
    linkResourcesInto(copy);
    for (const std::string& picture : pictures)
        fs::remove(copy / "Images" / picture);
    EXPECT_TRUE(removeEngineMaterial(copy, "fx/clean_glass"));
}

// Where the 3D view lies when the template shows it alone, from a start on a copy of it that does.
QRect view3DFrameAtStart(const TemporaryFolder& folder, const fs::path& house, int index) {
    CProject project(nullptr);
    if (!readSavedDocument(house.string(), project))
        return QRect();
    CInterfaceSettings shown = project.getInterfaceSettings();
    shown.m_viewsMode = 1;
    project.setInterfaceSettings(shown);
    const std::string copy = writeZippedDocument(project, (folder.path() / ("house3d" + std::to_string(index) + ".qlzd")).string());
    TemporaryFolder home;
    int status = -1;
    const QString output = runQuitAfterStart(
        {"--grab-after-start", QString::fromStdString((folder.path() / "shot3d.png").string()), QString::fromStdString(copy)},
        home, status);
    EXPECT_EQ(status, 0) << output.toStdString();
    return frameOf(output, "3d").adjusted(2, 2, -2, -2);
}

// One first start: the welcome window closed, the gallery shown, the house of that index in
// Houses chosen and opened; the plan checked at the frames it draws and kept as a screenshot.
void openHouseFromGallery(int index, const PlanFrames& frames, const QRect& view3D, const std::vector<Filling>& fillings,
                          const std::string& shotName, const fs::path& resources, bool expectSymbols) {
    TemporaryFolder home;
    QProcessEnvironment environment = programEnvironment(home, true);
    if (!resources.empty())
        environment.insert("QUILLO_RESOURCES_DIR", QString::fromStdString(resources.string()));
    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startWithoutDocument(process, environment, {"--print-dialogs", "--print-frames"}));
    Printed printed(process);
    ASSERT_FALSE(printed.rect("WelcomeWnd/welcomePage", 60000).isEmpty()) << printed.all().toStdString();
    printed.mark();
    ASSERT_TRUE(playInWindow("Welcome to", {{"Escape", true, 30}, {"Escape", false, 600}}, 20000));
    const QString cellName = "Assistant/section:Houses/cell" + QString::number(index);
    const QRect cell = printed.rect(cellName, 30000);
    const QRect ok = printed.rect("Assistant/ok");
    ASSERT_FALSE(cell.isEmpty() || ok.isEmpty()) << printed.all().toStdString();
    if (index == 0 && expectSymbols) {
        // Every cell shown at the default size holds its picture over its name, once the previews came.
        const std::map<std::string, QRect> cells = galleryCells(printed);
        ASSERT_GE(cells.size(), 2u) << printed.all().toStdString();
        const auto pictured = [&] {
            const QImage screen = screenShot();
            for (const auto& [name, rect] : cells)
                if (coloursIn(screen, rect.adjusted(0, 0, 0, -rect.height() / 4)) <= 8)
                    return false;
            return true;
        };
        EXPECT_TRUE(QTest::qWaitFor(pictured, 30000)) << "a cell without its picture";
        const QImage screen = screenShot();
        for (const auto& [name, rect] : cells) {
            SCOPED_TRACE(name);
            // The smallest thumbnail is 48 points wide, its name under it.
            EXPECT_GE(rect.width(), 48);
            EXPECT_GE(rect.height(), 48) << "a sliver of a cell";
            const QRect nameBand(rect.left(), rect.bottom() - 18, rect.width(), 18);
            EXPECT_GT(pixelsOffBackground(screen, nameBand), 10) << "no name under the picture";
        }
        keepScreenshot(screen, "gallery-after");
    }
    ASSERT_TRUE(clickXPointer(cell.center().x(), cell.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_TRUE(clickXPointer(ok.center().x(), ok.center().y()));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("Untitled", window));
    PlanOnScreen plan{QImage(), QPoint(window.x, window.y) + frames.unit.topLeft(),
                      QSize(frames.unit.width(), frames.unit.height())};
    std::vector<std::string> faults;
    const auto check = [&] {
        plan.screen = screenShot();
        faults.clear();
        for (const Filling& filling : fillings)
            if (const std::string fault = symbolFault(plan, filling); !fault.empty())
                faults.push_back(std::string(filling.door ? "door" : "window") + " at x " + std::to_string(filling.left) +
                                 ", y " + std::to_string(filling.wallY) + ": " + fault);
        return faults.empty() == expectSymbols;
    };
    const bool shown = printed.waitForDrawnFrameWhere("plan", 0, check, 30000);
    keepScreenshot(plan.screen, shotName);
    if (expectSymbols)
        EXPECT_TRUE(shown) << ::testing::PrintToString(faults);
    else
        EXPECT_TRUE(shown) << "every symbol drew although the content has none";
    // A window in 3D: clicked in the plan (the roof over it takes the first click, the window the
    // next), View > Switch Between 2D and 3D and 3D View > Show Selection in 3D View; the middle of
    // the view shows its pane, not a white block.
    const auto pane = std::find_if(fillings.begin(), fillings.end(), [](const Filling& f) { return !f.door; });
    ASSERT_NE(pane, fillings.end());
    const QPoint onPlan = plan.at((pane->left + pane->right) / 2, pane->wallY);
    for (int click = 0; click < 2; ++click) {
        ASSERT_TRUE(clickXPointer(onPlan.x(), onPlan.y()));
        std::this_thread::sleep_for(std::chrono::milliseconds(900));
    }
    int before = 0;
    for (const auto& [menu, action] : {std::pair{"menubar_View", "switchToAnotherWindow"},
                                       std::pair{"menubar_3DView", "viewObjectIn3DView"}}) {
        const QRect title = frameOf(frames.output, menu);
        ASSERT_FALSE(title.isEmpty()) << frames.output.toStdString();
        printed.mark();
        ASSERT_TRUE(clickXPointer(window.x + title.center().x(), window.y + title.center().y()));
        const QRect item = printed.rect(QString("menuitem ") + action);
        ASSERT_FALSE(item.isEmpty()) << printed.all().toStdString();
        before = printed.framesDrawn("3d");
        ASSERT_TRUE(clickXPointer(item.center().x(), item.center().y()));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    const QRect view = view3D.translated(window.x, window.y);
    const QRect middle(view.center() - QPoint(view.width() / 30, view.height() / 30),
                       QSize(view.width() / 15, view.height() / 15));
    QImage screen;
    double white = -1.0;
    const auto paneShown = [&] {
        screen = screenShot();
        int count = 0;
        for (int y = middle.top(); y <= middle.bottom(); ++y)
            for (int x = middle.left(); x <= middle.right(); ++x) {
                const QRgb p = screen.pixel(x, y);
                count += std::min({qRed(p), qGreen(p), qBlue(p)}) > 235 ? 1 : 0;
            }
        white = double(count) / (double(middle.width()) * middle.height());
        return white < 0.5;
    };
    // Without the glass the pane is left out rather than drawn white: that run keeps its picture only.
    const bool glass = printed.waitForDrawnFrameWhere("3d", before, paneShown, 30000);
    keepScreenshot(screen, shotName.substr(0, shotName.find("-plan-")) + "-3d-" + (expectSymbols ? "after" : "before"));
    if (expectSymbols) {
        EXPECT_TRUE(glass) << "the window shows as a white block; white share of the view's middle " << white;
    }
    process.kill();
    process.waitForFinished();
}

TEST(QuilloGalleryHouses, cellsHoldAPictureAndANameAndEachHouseShowsItsWindowsGlassAndItsDoorsSwing) {
    std::vector<fs::path> houses;
    for (const auto& entry : fs::directory_iterator(kHouses))
        if (entry.path().extension() == ".qlzd")
            houses.push_back(entry.path());
    std::sort(houses.begin(), houses.end());
    ASSERT_GE(houses.size(), 2u);
    TemporaryFolder folder;
    const fs::path bare = folder.path() / "bare";
    writeContentWithout(bare, {"shared_door_1.svg", "shared_win_rect.svg"});
    ptrdiff_t doors = 0;
    for (size_t i = 0; i < houses.size(); ++i) {
        SCOPED_TRACE(houses[i].filename().string());
        const std::vector<Filling> fillings = fillingsOf(houses[i].string());
        ASSERT_GE(fillings.size(), 2u);
        doors += std::count_if(fillings.begin(), fillings.end(), [](const Filling& f) { return f.door; });
        // Where the plan shows the house, from a start on a copy of the template.
        const fs::path copy = folder.path() / ("house" + std::to_string(i) + ".qlzd");
        fs::copy_file(houses[i], copy);
        TemporaryFolder home;
        const PlanFrames frames = planFramesAtStart(folder, home, copy.string());
        ASSERT_FALSE(::testing::Test::HasFailure());
        const std::string stem = "template-" + std::to_string(i + 1) + "-plan";
        const QRect view3D = view3DFrameAtStart(folder, houses[i], int(i));
        ASSERT_FALSE(view3D.isEmpty());
        ASSERT_NO_FATAL_FAILURE(openHouseFromGallery(int(i), frames, view3D, fillings, stem + "-after", {}, true));
        // The content without the door and window symbols: what a newcomer met before.
        ASSERT_NO_FATAL_FAILURE(openHouseFromGallery(int(i), frames, view3D, fillings, stem + "-before", bare, false));
    }
    EXPECT_GT(doors, 0) << "no house opens on a storey with a door";
}

} // namespace
} // namespace quillotest
