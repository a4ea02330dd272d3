// Each of the gallery's templates as a newcomer opens it with the real pointer: in the plan the
// walls show their fill where each of them lies, and in 3D, seen from outside, each door and window
// shows a hole in its wall, not the uncut wall. The plan of each template and the 3D views of its
// fronts are kept as screenshots.
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CPanelHost.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Shell/Program/TestScreenshots.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using namespace zelkcore;

const fs::path kTemplates = fs::path(QUILLO_TEST_RESOURCES_DIR) / "Content" / "Content.bundle" / "Templates";

// The gallery's cells of a section hold its templates in the order of their file names.
struct Shipped {
    std::string section;
    int cell = 0;
    fs::path path;
    std::string name() const { return section + "-" + std::to_string(cell); }
};

std::vector<Shipped> shippedTemplates() {
    std::vector<Shipped> all;
    for (const std::string section : {"Apartments", "Empty Projects", "Houses"}) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(kTemplates / section))
            if (entry.path().extension() == ".qlzd")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (size_t i = 0; i < files.size(); ++i)
            all.push_back({section, int(i), files[i]});
    }
    return all;
}

struct WallLine {
    CXPoint start, end;
};
struct Hole {
    CXPoint left, right; // along its wall, in the plan
    float bottom = 0, top = 0; // above the ground
};
// What the template holds on each storey, as read from its file.
struct StoreyContent {
    bool current = false; // the storey the template opens on
    float elevation = 0;
    std::vector<WallLine> walls;
    std::vector<Hole> holes;
};

std::vector<StoreyContent> contentOf(CProject& project) {
    std::vector<StoreyContent> storeys;
    CBuildingStorey* const current = project.getCurrentBuildingStorey();
    CBuildingStorey* storey = current;
    while (storey && storey->getBuildingStoreyBelowThis())
        storey = storey->getBuildingStoreyBelowThis();
    for (; storey; storey = storey->getBuildingStoreyAboveThis()) {
        StoreyContent content;
        content.current = storey == current;
        content.elevation = storey->getElevation();
        for (const auto& product : storey->getProducts()) {
            if (auto* wall = dynamic_cast<CWall*>(product.get()))
                content.walls.push_back({wall->getXYHandleLocation(0), wall->getXYHandleLocation(2)});
            if (auto* opening = dynamic_cast<COpening*>(product.get())) {
                const Ogre::Vector3 at = opening->getLocation();
                const Ogre::Vector3 end = at + opening->getDirection() * Ogre::Vector3(opening->getWidth(), 0, 0);
                content.holes.push_back({CXPoint(at.x, at.y), CXPoint(end.x, end.y), content.elevation + at.z,
                                         content.elevation + at.z + opening->getHeight()});
            }
        }
        storeys.push_back(content);
    }
    return storeys;
}

// The plan's background and rooms are white; a wall's fill is grey.
bool isFill(QRgb pixel) { return qGray(pixel) < 240; }

// The share of points along the middle part of the wall, off its openings, that show fill.
double fillAlong(const QImage& screen, const PlanFrames& frames, QPoint window, const WallLine& wall,
                 const std::vector<Hole>& holes) {
    const float dx = wall.end.x - wall.start.x, dy = wall.end.y - wall.start.y, length = std::hypot(dx, dy);
    int points = 0, filled = 0;
    for (float along = 0.3f; along < length - 0.3f; along += 0.1f) {
        const CXPoint p(wall.start.x + dx * along / length, wall.start.y + dy * along / length);
        const bool inHole = std::any_of(holes.begin(), holes.end(), [&](const Hole& h) {
            return std::fabs(p.y - h.left.y) < 0.05f && p.x > std::min(h.left.x, h.right.x) - 0.15f &&
                   p.x < std::max(h.left.x, h.right.x) + 0.15f;
        });
        if (inHole)
            continue;
        const QPoint at = window + frames.at(p.x, p.y);
        ++points;
        filled += screen.rect().contains(at) && isFill(screen.pixel(at)) ? 1 : 0;
    }
    return points ? double(filled) / points : 0.0;
}

// The template opened from the gallery: the welcome window closed, the template's cell chosen and
// OK clicked; the plan waits for every wall of the storey it opens on to show its fill.
void openFromGalleryAndCheckThePlan(const Shipped& shipped, const StoreyContent& shown, const PlanFrames& frames) {
    TemporaryFolder home;
    QProcess process;
    ASSERT_NO_FATAL_FAILURE(
        startWithoutDocument(process, programEnvironment(home, true), {"--print-dialogs", "--print-frames"}));
    Printed printed(process);
    ASSERT_FALSE(printed.rect("WelcomeWnd/welcomePage", 60000).isEmpty()) << printed.all().toStdString();
    printed.mark();
    ASSERT_TRUE(playInWindow("Welcome to", {{"Escape", true, 30}, {"Escape", false, 600}}, 20000));
    const QRect cell =
        printed.rect(QString::fromStdString("Assistant/section:" + shipped.section + "/cell" + std::to_string(shipped.cell)),
                     30000);
    const QRect ok = printed.rect("Assistant/ok");
    ASSERT_FALSE(cell.isEmpty() || ok.isEmpty()) << printed.all().toStdString();
    ASSERT_TRUE(clickXPointer(cell.center().x(), cell.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_TRUE(clickXPointer(ok.center().x(), ok.center().y()));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("Untitled", window));
    QImage screen;
    std::vector<std::string> faults;
    const auto wallsShown = [&] {
        screen = screenShot();
        faults.clear();
        for (const WallLine& wall : shown.walls)
            if (const double share = fillAlong(screen, frames, QPoint(window.x, window.y), wall, shown.holes); share < 0.9)
                faults.push_back("the wall from (" + std::to_string(wall.start.x) + ", " + std::to_string(wall.start.y) +
                                 ") to (" + std::to_string(wall.end.x) + ", " + std::to_string(wall.end.y) + ") shows " +
                                 std::to_string(share) + " of its fill");
        return faults.empty();
    };
    const bool drawn = printed.waitForDrawnFrameWhere("plan", 0, wallsShown, 30000);
    keepScreenshot(screen, "template-" + shipped.name() + "-plan");
    EXPECT_TRUE(drawn) << ::testing::PrintToString(faults);
    process.kill();
    process.waitForFinished();
}

constexpr float kFieldOfView = 1.0471976f; // 60 degrees, upright
constexpr float kDistance = 16.0f;

// A point of the model on the 3D view's picture, from a camera at `eye` looking level along
// `forward` (+y or -y).
QPointF onPicture(const Ogre::Vector3& eye, float forward, const Ogre::Vector3& point, QSize picture) {
    const Ogre::Vector3 d = point - eye;
    const float depth = d.y * forward, right = d.x * forward, up = d.z;
    const float half = std::tan(kFieldOfView / 2.0f) * depth;
    const float aspect = float(picture.width()) / float(picture.height());
    return QPointF(picture.width() / 2.0 * (1.0 + right / (half * aspect)), picture.height() / 2.0 * (1.0 - up / half));
}

// The template's copy with the 3D view alone, looking level at the front that lies along y =
// `front` from `kDistance` outside it; without its openings on request, as though never cut.
std::string writeFrontView(const fs::path& source, const fs::path& target, float front, float forward, float width,
                           float eyeHeight, bool withoutOpenings) {
    CProject project(nullptr);
    if (!readSavedDocument(source.string(), project))
        return std::string();
    CInterfaceSettings shown = project.getInterfaceSettings();
    shown.m_viewsMode = 1;
    shown.m_inspectorVisible = false;
    shown.m_libraryVisible = false;
    project.setInterfaceSettings(shown);
    if (CViewContext* view = project.getViewContext(MODEL_VIEW)) {
        view->setFieldOfView(kFieldOfView);
        view->setCameraPositionAndOrientation(Ogre::Vector3(width / 2, front - forward * kDistance, eyeHeight),
                                              Ogre::Quaternion(Ogre::Degree(forward > 0 ? 90.0f : -90.0f), Ogre::Vector3::UNIT_Z));
    }
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    while (withoutOpenings && storey && storey->getBuildingStoreyBelowThis())
        storey = storey->getBuildingStoreyBelowThis();
    for (; withoutOpenings && storey; storey = storey->getBuildingStoreyAboveThis()) {
        std::vector<CObjPointer<CProduct>> openings;
        for (const auto& product : storey->getProducts())
            if (dynamic_cast<COpening*>(product.get()))
                openings.push_back(product);
        for (const auto& product : openings) {
            auto* opening = static_cast<COpening*>(product.get());
            for (const auto& host : opening->getPanelHosts())
                if (CPanelHost* panels = host ? host->asPanelHost() : nullptr)
                    panels->setPanelLinked(opening, false);
            storey->removeProduct(opening);
        }
    }
    return writeZippedDocument(project, target.string());
}

// The share of the middle of the hole's picture that differs between the two pictures.
double differingIn(const QImage& a, const QImage& b, const QRectF& hole) {
    const QRect middle = QRectF(hole.center() - QPointF(hole.width() / 4, hole.height() / 4),
                                QSizeF(hole.width() / 2, hole.height() / 2))
                             .toAlignedRect();
    int count = 0, differing = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x)
            if (a.rect().contains(x, y) && b.rect().contains(x, y)) {
                ++count;
                differing += pixelsDiffer(a.pixel(x, y), b.pixel(x, y)) ? 1 : 0;
            }
    return count ? double(differing) / count : 0.0;
}

TEST(QuilloTemplatesOnScreen, eachTemplateShowsItsWallsInThePlanAndAHoleForEachDoorAndWindowIn3D) {
    const std::vector<Shipped> shipped = shippedTemplates();
    ASSERT_EQ(shipped.size(), 6u);
    TemporaryFolder folder;
    size_t holes = 0, walls = 0;
    for (const Shipped& each : shipped) {
        SCOPED_TRACE(each.path.filename().string());
        CProject project(nullptr);
        ASSERT_TRUE(readSavedDocument(each.path.string(), project));
        const std::vector<StoreyContent> storeys = contentOf(project);
        ASSERT_FALSE(storeys.empty());
        const auto shown = std::find_if(storeys.begin(), storeys.end(), [](const StoreyContent& c) { return c.current; });
        ASSERT_NE(shown, storeys.end());
        const fs::path copy = folder.path() / (each.name() + ".qlzd");
        fs::copy_file(each.path, copy);
        TemporaryFolder home;
        const PlanFrames frames = planFramesAtStart(folder, home, copy.string());
        ASSERT_GE(frames.unit.width(), 20) << frames.output.toStdString();
        walls += shown->walls.size();
        ASSERT_NO_FATAL_FAILURE(openFromGalleryAndCheckThePlan(each, *shown, frames));
        // Each front of each storey in 3D, as shipped and without its openings: each hole shows
        // something else than the uncut wall would.
        float width = 0, low = 1e9f, high = -1e9f;
        for (const StoreyContent& storey : storeys)
            for (const WallLine& wall : storey.walls) {
                width = std::max({width, wall.start.x, wall.end.x});
                low = std::min({low, wall.start.y, wall.end.y});
                high = std::max({high, wall.start.y, wall.end.y});
            }
        for (size_t s = 0; s < storeys.size(); ++s)
            for (const float front : {low, high}) {
                std::vector<Hole> facing;
                for (const Hole& hole : storeys[s].holes)
                    if (std::fabs(hole.left.y - front) < 0.05f)
                        facing.push_back(hole);
                if (facing.empty())
                    continue;
                const float forward = front == low ? 1.0f : -1.0f;
                const float eyeHeight = storeys[s].elevation + 1.4f;
                const std::string stem = "template-" + each.name() + "-3d-storey" + std::to_string(s) +
                                         (forward > 0 ? "-front" : "-back");
                const ProgramShot cut = grabProgram(
                    folder, writeFrontView(each.path, folder.path() / (stem + ".qlzd"), front, forward, width, eyeHeight, false),
                    (stem + ".png").c_str());
                const ProgramShot uncut = grabProgram(
                    folder, writeFrontView(each.path, folder.path() / (stem + "-uncut.qlzd"), front, forward, width, eyeHeight, true),
                    (stem + "-uncut.png").c_str());
                ASSERT_FALSE(cut.view3D.isEmpty() || uncut.view3D.isEmpty());
                const QImage a = cut.image.copy(cut.view3D), b = uncut.image.copy(uncut.view3D);
                QImage marked = a;
                QPainter painter(&marked);
                painter.setPen(Qt::magenta);
                const Ogre::Vector3 eye(width / 2, front - forward * kDistance, eyeHeight);
                for (const Hole& hole : facing) {
                    ++holes;
                    const QPointF corner0 = onPicture(eye, forward, Ogre::Vector3(hole.left.x, hole.left.y, hole.top), a.size());
                    const QPointF corner1 = onPicture(eye, forward, Ogre::Vector3(hole.right.x, hole.right.y, hole.bottom), a.size());
                    const QRectF rect = QRectF(corner0, corner1).normalized();
                    painter.drawRect(rect);
                    EXPECT_GT(differingIn(a, b, rect), 0.5)
                        << "the opening at x " << hole.left.x << " to " << hole.right.x << ", y " << hole.left.y
                        << " on storey " << s << " shows the uncut wall";
                }
                painter.end();
                keepScreenshot(marked, stem);
            }
    }
    EXPECT_GT(walls, 20u);
    EXPECT_GE(holes, 15u) << "every template's doors and windows looked at";
}

} // namespace
} // namespace quillotest
