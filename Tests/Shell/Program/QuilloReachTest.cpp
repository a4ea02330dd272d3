// Commands reached the way a user reaches them, with the real pointer and keyboard through the X
// server. In the plan: the rulers' corner button offers the unit systems, the roof's context menu
// opens the roof assistant on it (Cancel keeps the roof), Edit ▸ Add to Library asks for the new
// object's name before it stores a wall, and the 3D View menu sets when the walk controls show (its
// frame rate item stays off while no 3D pane shows). In the elevation shown alone: the toolbar's Add to Print Queue,
// Plan ▸ Align and View ▸ Zoom In.
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Units/EMetric.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <regex>
#include <thread>
#include <tuple>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using namespace zelkcore;

constexpr const char* kPlanTitle = "reachplan";
constexpr const char* kElevationTitle = "reachelevation";
constexpr const char* kObjectName = "ReachWallObject";

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool click(const QRect& rect) { return !rect.isEmpty() && clickXPointer(rect.center().x(), rect.center().y()); }

QRect rectOf(const QStringList& words) {
    return words.size() >= 4 ? QRect(words[0].toInt(), words[1].toInt(), words[2].toInt(), words[3].toInt())
                             : QRect();
}

// The printed lines after `from` that start with `name` and a space, in the order they came.
std::vector<QStringList> linesAfter(Printed& printed, qsizetype from, const QString& name) {
    std::vector<QStringList> found;
    QTest::qWait(300);
    for (const QString& line : printed.all().mid(from).split('\n'))
        if (line.startsWith(name + " "))
            found.push_back(line.mid(name.size() + 1).split(' '));
    return found;
}

// A 3 by 3 custom roof about the origin and a wall south of it, from (-2, -3) to (2, -3), on the
// ground storey; the plan shown alone at zoom 1.
std::string writeRoofPlan(const TemporaryFolder& folder) {
    const std::string path = (folder.path() / (std::string(kPlanTitle) + ".qlzd")).string();
    CommandsTestProject test;
    CProject& project = *test.project;
    showPlanAloneAtZoomOne(project, CXPoint(0.0f, 0.0f));
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 2;
    project.setInterfaceSettings(settings);
    project.setDefaultMetricIndex(METERS, false);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CObjPointer<CRoof> roof = CRoof::createCustomRoof(storey, Ogre::Vector3(-1.5f, -1.5f, 0.0f));
    auto contour = std::make_shared<CXBezierPath>();
    contour->moveToPoint(CXPoint(0, 0));
    contour->lineToPoint(CXPoint(0, 3));
    contour->lineToPoint(CXPoint(3, 3));
    contour->lineToPoint(CXPoint(3, 0));
    contour->lineToPoint(CXPoint(0, 0));
    roof->setCustomContour(contour);
    roof->invalidateModel();
    storey->addProduct(roof.get());
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(-2.0f, -3.0f, 0.0f), 2.5f, 0.2f);
    storey->addProduct(wall.get());
    wall->moveXYControlTo(2, CXPoint(2.0f, -3.0f), false);
    wall->createRepresentation(PLAN_VIEW, 0.01f);
    storey->invalidateWallConnections(EWT_StoreyWall);
    test.commands->updateAllRoomDatabasesIfRequired();
    test.commands->rebuildAllRoofs();
    test.endPass();
    return writeZippedDocument(project, path);
}

// The document without the lines of its views' contexts: where the cameras look is the session's.
std::string withoutViewContexts(const std::string& document) {
    std::string kept;
    size_t from = 0;
    while (from < document.size()) {
        const size_t end = std::min(document.find('\n', from), document.size());
        const std::string line = document.substr(from, end - from);
        if (line.find(" viewType=") == std::string::npos)
            kept += line + '\n';
        from = end + 1;
    }
    return kept;
}

// The integer stored under the key in the program's settings file; -1000 when it is not there.
int storedSetting(const TemporaryFolder& home, const std::string& key) {
    const std::string plist =
        contentsOf((home.path() / "config" / CXSettings::getFullApplicationName() / "Preferences.plist").string());
    std::smatch found;
    const std::regex entry("<key>" + key + "</key>\\s*<integer>(-?[0-9]+)</integer>");
    return std::regex_search(plist, found, entry) ? std::stoi(found[1]) : -1000;
}

// Whether any file under the folder holds the text.
bool anyFileHolds(const fs::path& folder, const std::string& text) {
    std::error_code ignored;
    for (fs::recursive_directory_iterator it(folder, ignored), end; it != end; it.increment(ignored))
        if (it->is_regular_file(ignored) && contentsOf(it->path().string()).find(text) != std::string::npos)
            return true;
    return false;
}

TEST(QuilloReach, thePlansUnitButtonRoofMenuAddToLibraryAndWalkControlsMenuWork) {
    TemporaryFolder folder, home;
    const std::string path = writeRoofPlan(folder);
    ASSERT_FALSE(path.empty());
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString probe = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << probe.toStdString();
    const QRect unit = frameOf(probe, "unit"), unitLine = frameOf(probe, "planunit"),
                editMenu = frameOf(probe, "menubar_Edit"), menu3D = frameOf(probe, "menubar_3DView");
    ASSERT_FALSE(unit.isEmpty() || editMenu.isEmpty() || menu3D.isEmpty()) << probe.toStdString();
    ASSERT_GT(unitLine.width(), 20) << probe.toStdString();
    // The middle of the roof's west eave, where the plan draws its outline.
    const QPoint roofAt = unitLine.topLeft() + QPoint(int(std::lround(-1.5f * float(unitLine.width()))), 0);
    const QPoint wallAt = unitLine.topLeft() + QPoint(0, int(std::lround(-3.0f * float(unitLine.height()))));

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-dialogs"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kPlanTitle, window));
    const auto inWindow = [&window](const QRect& r) { return r.translated(window.x, window.y); };

    // The corner button between the rulers pops up the unit systems; the last of them is yards.
    printed.mark();
    ASSERT_TRUE(click(inWindow(unit)));
    const QStringList yards = printed.waitFor("menuitem measureMenuItemAction");
    ASSERT_EQ(yards.value(5), "Yards") << printed.all().toStdString();
    ASSERT_TRUE(click(rectOf(yards)));
    pause(500);
    {
        saveInWindow(kPlanTitle, path);
        CProject saved(nullptr);
        ASSERT_TRUE(readSavedDocument(path, saved));
        EXPECT_EQ(saved.getDefaultMetricIndex(), YARDS);
    }

    // Edit ▸ Add to Library with the wall selected: the new-object dialog asks for its name.
    ASSERT_TRUE(clickXPointer(window.x + wallAt.x(), window.y + wallAt.y()));
    pause(800);
    printed.mark();
    ASSERT_TRUE(click(inWindow(editMenu)));
    const QStringList add = printed.waitFor("menuitem addObjectsToLibrary");
    ASSERT_EQ(add.value(4), "1") << printed.all().toStdString();
    EXPECT_FALSE(printed.waitFor("menuitem editBehaviorRepresent", 2000).isEmpty()) << "no Type & Representation";
    printed.mark();
    ASSERT_TRUE(click(rectOf(add)));
    const QRect title = printed.rect("LibraryItemEdit/title");
    ASSERT_FALSE(title.isEmpty()) << printed.all().toStdString();
    ASSERT_TRUE(click(title));
    std::vector<InputStep> typing{{"Control_L", true, 30}, {"a", true, 30}, {"a", false, 30}, {"Control_L", false, 30}};
    for (const char c : std::string(kObjectName)) {
        const bool upper = std::isupper(static_cast<unsigned char>(c));
        if (upper)
            typing.push_back({"Shift_L", true, 20});
        const std::string key(1, char(std::tolower(static_cast<unsigned char>(c))));
        typing.push_back({key, true, 20});
        typing.push_back({key, false, 20});
        if (upper)
            typing.push_back({"Shift_L", false, 20});
    }
    typing.push_back({"Return", true, 30});
    typing.push_back({"Return", false, 800});
    ASSERT_TRUE(playInWindow("Library Object", typing, 10000));
    ASSERT_TRUE(QTest::qWaitFor([] {
        XWindowFrame shown;
        return !findXWindow("Library Object", 0, shown);
    }, 10000)) << "Return leaves the dialog open";

    saveInWindow(kPlanTitle, path);
    CProject before(nullptr);
    ASSERT_TRUE(readSavedDocument(path, before));
    const std::string unchanged = withoutViewContexts(documentWithoutSession(before));

    // The roof clicked, then its context menu's Change Roof Type opens the assistant on it;
    // Cancel leaves the roof as it was.
    ASSERT_TRUE(clickXPointer(window.x + roofAt.x(), window.y + roofAt.y()));
    pause(800);
    printed.mark();
    ASSERT_TRUE(playInWindow(kPlanTitle,
                             {{"@rightclick", true, 0, (float(roofAt.x()) + 0.5f) / float(window.width),
                               (float(roofAt.y()) + 0.5f) / float(window.height)},
                              {"@popup", true, 300}},
                             10000));
    const QStringList change = printed.waitFor("menuitem changeRoofType");
    ASSERT_EQ(change.value(4), "1") << printed.all().toStdString();
    printed.mark();
    ASSERT_TRUE(click(rectOf(change)));
    const QRect cancel = printed.rect("RoofAssistant/RoofCancel");
    XWindowFrame assistant;
    ASSERT_TRUE(findXWindow("Roof Assistant", 15000, assistant)) << printed.all().toStdString();
    ASSERT_TRUE(click(cancel)) << printed.all().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([] {
        XWindowFrame shown;
        return !findXWindow("Roof Assistant", 0, shown);
    }, 10000)) << "Cancel leaves the assistant open";
    {
        saveInWindow(kPlanTitle, path);
        CProject saved(nullptr);
        ASSERT_TRUE(readSavedDocument(path, saved));
        EXPECT_EQ(firstDifference(withoutViewContexts(documentWithoutSession(saved)), unchanged), "")
            << "a cancelled assistant";
    }

    // 3D View: no frame rate without a 3D pane; Navigation Controls ▸ Never is stored.
    qsizetype from = printed.all().size();
    ASSERT_TRUE(click(inWindow(menu3D)));
    const QStringList fps = printed.waitFor("menuitem view3DShowFPS");
    EXPECT_EQ(fps.value(4), "0") << "Frames per Second with the 3D pane hidden";
    const QStringList navigation = printed.waitFor("menuitem Navigation_Controls");
    ASSERT_FALSE(navigation.isEmpty()) << printed.all().toStdString();
    from = printed.all().size();
    ASSERT_TRUE(click(rectOf(navigation)));
    printed.waitFor("menuitem click3DWalkControlDisplayMode");
    const std::vector<QStringList> modes = linesAfter(printed, from, "menuitem click3DWalkControlDisplayMode");
    ASSERT_EQ(modes.size(), 3u) << printed.all().toStdString();
    ASSERT_TRUE(click(rectOf(modes.front())));
    pause(500);

    // Nothing is left to save: the settings are written as the program ends.
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kPlanTitle));
    EXPECT_EQ(storedSetting(home, "AP3DWalkControlDisplayMode"), 0);
    EXPECT_TRUE(anyFileHolds(home.path(), kObjectName)) << "the named wall is not in the library";
}

// One wall from (0, 0) to (6, 0) with two windows of different heights and tops, shown alone in
// the elevation on its side 1, fitted to the pane.
std::string writeElevation(const TemporaryFolder& folder) {
    const std::string path = (folder.path() / (std::string(kElevationTitle) + ".qlzd")).string();
    CProject project(nullptr);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(0, 0, 0), 2.5f, 0.2f);
    storey->addProduct(wall.get());
    wall->moveXYControlTo(2, CXPoint(6, 0), false);
    wall->addEmptyRepresentation(ELEVATION_VIEW);
    storey->invalidateWallConnections(EWT_StoreyWall);
    storey->getRoomDatabase()->updateWallConnectionsIfRequired();
    for (const auto& [x, z, height] : {std::tuple{1.0f, 0.6f, 1.0f}, std::tuple{3.5f, 0.9f, 1.2f}}) {
        CObjPointer<COpening> window = COpening::createEmptyOpening(storey, 1.0f, Ogre::Vector3(x, 0.0f, z), 0.3f);
        std::shared_ptr<CXBezierPath> shape = window->getShape(ELEVATION_VIEW);
        shape->removeAllPoints();
        shape->appendBezierPathWithRect(CXRect(0.0f, 0.0f, 1.0f, height));
        window->updateRepresentation(PLAN_VIEW);
        window->invalidateModel();
        storey->addProduct(window.get());
        wall->setPanelLinked(window.get(), true);
    }
    CViewContext* context = project.getViewContext(ELEVATION_VIEW);
    CView2DPanelHostResourcer view(&project, context);
    view.setPanelHost(wall.get(), 1, -1);
    context->setViewMode(int16_t(CView2DPanelHostResourcer::determineElevationViewMode(wall.get(), 1)));
    context->setZoomMode(CViewContext::EZM_Fit);
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 4;
    project.setInterfaceSettings(settings);
    return writeZippedDocument(project, path);
}

struct ElevationSaved {
    size_t queued = 0; // the elevations in the print queue
    std::vector<float> tops; // the windows' top edges, by their x
    float zoom = NAN;
    int zoomMode = -1;
};

ElevationSaved readElevation(const std::string& path) {
    ElevationSaved saved;
    CProject project(nullptr);
    if (!readSavedDocument(path, project))
        return saved;
    saved.queued = project.getEVPrintingElements().size();
    std::vector<std::pair<float, float>> tops;
    for (const auto& product : project.getCurrentBuildingStorey()->getProducts())
        if (auto* window = dynamic_cast<COpening*>(product.get())) {
            const CXRect bounds = window->getShape(ELEVATION_VIEW)->getBounds();
            tops.emplace_back(window->getLocation().x, window->getLocation().z + bounds.size.height);
        }
    std::sort(tops.begin(), tops.end());
    for (const auto& [x, top] : tops)
        saved.tops.push_back(top);
    if (const CViewContext* context = project.getViewContext(ELEVATION_VIEW)) {
        saved.zoom = context->getZoom();
        saved.zoomMode = int(context->getZoomMode());
    }
    return saved;
}

TEST(QuilloReach, theToolbarsPrintQueuePlanAlignAndViewZoomInWorkOnTheElevationShownAlone) {
    TemporaryFolder folder, home;
    const std::string path = writeElevation(folder);
    ASSERT_FALSE(path.empty());
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString probe = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << probe.toStdString();
    const QRect elevation = frameOf(probe, "elevation"), planMenu = frameOf(probe, "menubar_Plan"),
                viewMenu = frameOf(probe, "menubar_View"), queue = frameOf(probe, "printqueue");
    ASSERT_FALSE(elevation.isEmpty() || planMenu.isEmpty() || viewMenu.isEmpty() || queue.isEmpty())
        << probe.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-dialogs"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kElevationTitle, window));
    const auto inWindow = [&window](const QRect& r) { return r.translated(window.x, window.y); };
    saveInWindow(kElevationTitle, path);
    const ElevationSaved before = readElevation(path);
    ASSERT_EQ(before.tops.size(), 2u);
    ASSERT_GT(std::abs(before.tops[0] - before.tops[1]), 0.1f);
    EXPECT_EQ(before.queued, 0u);

    // The toolbar's Add to Print Queue takes the elevation shown, as the Elevation menu does.
    ASSERT_TRUE(click(inWindow(queue)));
    pause(500);

    // A click on the pane's empty corner gives it the keyboard; Ctrl+A selects both windows.
    ASSERT_TRUE(clickXPointer(window.x + elevation.left() + 8, window.y + elevation.top() + 8));
    pause(500);
    ASSERT_NO_FATAL_FAILURE(pressShortcutInWindow(kElevationTitle, "a", false));

    // Plan ▸ Align ▸ Top Edges.
    printed.mark();
    ASSERT_TRUE(click(inWindow(planMenu)));
    const QStringList align = printed.waitFor("menuitem Align");
    ASSERT_FALSE(align.isEmpty()) << printed.all().toStdString();
    printed.mark();
    ASSERT_TRUE(click(rectOf(align)));
    const QStringList top = printed.waitFor("menuitem alignVTop");
    ASSERT_EQ(top.value(4), "1") << printed.all().toStdString();
    ASSERT_TRUE(click(rectOf(top)));
    pause(500);

    // View ▸ Zoom In.
    printed.mark();
    ASSERT_TRUE(click(inWindow(viewMenu)));
    const QStringList zoomIn = printed.waitFor("menuitem viewZoomIn");
    ASSERT_EQ(zoomIn.value(4), "1") << printed.all().toStdString();
    ASSERT_TRUE(click(rectOf(zoomIn)));
    pause(500);

    const std::string last = contentsOf(path);
    ASSERT_NO_FATAL_FAILURE(saveAndQuit(process, kElevationTitle, path, last));
    const ElevationSaved after = readElevation(path);
    ASSERT_EQ(after.tops.size(), 2u);
    EXPECT_NEAR(after.tops[0], after.tops[1], 1e-3f) << "the tops are not aligned";
    EXPECT_NEAR(after.tops[1], before.tops[1], 1e-3f) << "the higher top stays";
    EXPECT_EQ(after.queued, 1u) << "the toolbar queued nothing";
    EXPECT_EQ(after.zoomMode, int(CViewContext::EZM_Explicit));
    EXPECT_GT(after.zoom, before.zoom) << "the elevation did not zoom in";
}

} // namespace
} // namespace quillotest
