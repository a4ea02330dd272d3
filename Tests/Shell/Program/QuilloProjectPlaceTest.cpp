// Placing the project and setting it up in the running program, through the X server: from the
// Lights tab the location dialog finds "Buenos Aires (Argentina)" from "bue", OK moves the sun
// and one Ctrl+Z gives back latitude, longitude, city and zone; the clock's hand pressed at 3 in
// the afternoon gives 15:00; Plan > Units > More Settings... to feet and inches without unit
// names and with a storey height of 9', OK, and one Ctrl+Z gives every value back. Saved, undone and redone documents
// are compared without the session's window state.
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Units/EMetric.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "quilloplace";

// Oslo at 16:00 on 2026-12-15, after its sunset, in the project's own time, seen in 3D from
// outside; the plan is drawn for the document's preview, so saves are the same for the same project.
std::string writeProject(const TemporaryFolder& folder) {
    const std::string path = (folder.path() / (std::string(kTitle) + ".qlzd")).string();
    CProject project(nullptr);
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 3;
    project.setInterfaceSettings(settings);
    project.setDaytimeMode(CProject::EDM_Custom);
    project.setCustomDateTime(CXDateTime::fromGregorianDate(2026, 12, 15, 16, 0, 0.0f));
    project.setGeoLocation(59.91f / 90.0f, 10.75f / 180.0f);
    project.setTimeZoneName("Europe/Oslo");
    project.setNearestCity("Oslo (Norway)");
    project.setDefaultMetricIndex(METERS, false);
    project.setDefaultStoreyHeight(2.5f);
    project.setThumbnailMode(CProject::ETM_Plan);
    if (CViewContext* view = project.getViewContext(MODEL_VIEW))
        view->setCameraPositionAndOrientation({0.0f, -12.0f, 4.0f},
                                              Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z) *
                                                  Ogre::Quaternion(Ogre::Degree(15), Ogre::Vector3::UNIT_Y));
    return writeZippedDocument(project, path);
}

struct Saved {
    std::string document;
    float latitude = 0, longitude = 0;
    std::string city, zone;
    int64_t dateTime = 0;
    int metric = -1;
    float storeyHeight = 0;
    bool suppressUnits = false;
};

Saved saveAndRead(const std::string& path) {
    saveInWindow(kTitle, path);
    Saved out;
    CProject saved(nullptr);
    if (!readSavedDocument(path, saved))
        return out;
    out.latitude = saved.getLatitudeKoef() * 90.0f;
    out.longitude = saved.getLongitudeKoef() * 180.0f;
    out.city = saved.getNearestCity();
    out.zone = saved.getTimeZoneName();
    out.dateTime = saved.getEffectiveDateTime().microseconds();
    out.metric = saved.getDefaultMetricIndex();
    out.storeyHeight = saved.getDefaultStoreyHeight();
    out.suppressUnits = saved.getSuppressUnits();
    out.document = documentWithoutSession(saved);
    return out;
}

// The mean difference of two pictures of the same area, in grey levels.
double meanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < a.height(); y += 3)
        for (int x = 0; x < a.width(); x += 3, ++count)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return count ? sum / count : 0.0;
}

void press(const std::vector<std::string>& keys, const char* title = kTitle, int waitMs = 800) {
    std::vector<InputStep> steps;
    for (const std::string& key : keys) {
        steps.push_back({key, true, 30});
        steps.push_back({key, false, 40});
    }
    steps.back().waitMs = waitMs;
    ASSERT_TRUE(playInWindow(title, steps, 10000));
}

void clickAt(const QPoint& point, int waitMs = 700) {
    ASSERT_TRUE(clickXPointer(point.x(), point.y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
}

void clickPrinted(Printed& printed, const QString& name, int waitMs = 700) {
    const QRect rect = printed.rect(name, 30000);
    ASSERT_FALSE(rect.isEmpty()) << name.toStdString() << "\n" << printed.all().toStdString();
    clickAt(rect.center(), waitMs);
}

// Opens a menu item through the menu bar and the submenus on the way, by their printed rows.
void chooseMenuPath(Printed& printed, const XWindowFrame& window, const QRect& title, const QStringList& rows) {
    printed.mark();
    clickAt(QPoint(window.x + title.center().x(), window.y + title.center().y()));
    for (const QString& row : rows) {
        const QStringList words = printed.waitFor("menuitem " + row);
        ASSERT_GE(words.size(), 5) << row.toStdString() << "\n" << printed.all().toStdString();
        EXPECT_EQ(words[4], "1") << row.toStdString() << " is enabled";
        printed.mark();
        clickAt(QRect(words[0].toInt(), words[1].toInt(), words[2].toInt(), words[3].toInt()).center());
    }
}

TEST(QuilloProjectPlace, theLocationTheClockAndTheProjectSettingsEachUndoInOneStep) {
    TemporaryFolder folder, home;
    const std::string path = writeProject(folder);
    ASSERT_FALSE(path.empty());
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString probe = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << probe.toStdString();
    const QRect tab = frameOf(probe, "lightstab"), location = frameOf(probe, "locationbutton");
    const QRect clock = frameOf(probe, "clockface"), view3D = frameOf(probe, "3d");
    const QRect planMenu = frameOf(probe, "menubar_Plan");
    ASSERT_FALSE(tab.isEmpty() || location.isEmpty() || clock.isEmpty() || view3D.isEmpty() || planMenu.isEmpty())
        << probe.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-dialogs", "--print-frames"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    const QRect sky(window.x + view3D.left() + 4, window.y + view3D.top() + 4, view3D.width() - 8,
                    view3D.height() - 8);
    clickAt(QPoint(window.x + tab.center().x(), window.y + tab.center().y()), 1000);
    const Saved before = saveAndRead(path);
    ASSERT_EQ(before.city, "Oslo (Norway)");
    ASSERT_TRUE(printed.waitForFrameDrawn("3d")) << printed.all().toStdString();
    const QImage oslo = screenIn(sky);
    const int framesInOslo = printed.framesDrawn("3d");

    // The location dialog: three letters search, the first row is taken, OK.
    printed.mark();
    clickAt(QPoint(window.x + location.center().x(), window.y + location.center().y()), 2500);
    ASSERT_NO_FATAL_FAILURE(clickPrinted(printed, "GeoLocationDialog/GeoLocationCity", 400));
    ASSERT_TRUE(playInWindow("Geo Location",
                             {{"Control_L", true, 30}, {"a", true, 30}, {"a", false, 30}, {"Control_L", false, 60}},
                             10000));
    ASSERT_NO_FATAL_FAILURE(press({"b", "u", "e"}, "Geo Location", 1500));
    ASSERT_NO_FATAL_FAILURE(press({"Down", "Return"}, "Geo Location", 800));
    ASSERT_NO_FATAL_FAILURE(clickPrinted(printed, "GeoLocationDialog/GeoLocationOK", 2500));
    const Saved placed = saveAndRead(path);
    EXPECT_EQ(placed.city, "Buenos Aires (Argentina)");
    EXPECT_EQ(placed.zone, "America/Argentina/Buenos_Aires");
    EXPECT_NEAR(placed.latitude, -34.60f, 0.01f);
    EXPECT_NEAR(placed.longitude, -58.45f, 0.01f);
    QImage buenosAires;
    EXPECT_TRUE(printed.waitForDrawnFrameWhere("3d", framesInOslo, [&] {
        buenosAires = screenIn(sky);
        return meanDifference(oslo, buenosAires) > 5.0;
    })) << "16:00 is after sunset in Oslo, day in Buenos Aires";

    ASSERT_TRUE(pressCtrlKeyInWindow(kTitle, 'z', 10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const Saved unplaced = saveAndRead(path);
    EXPECT_EQ(unplaced.document, before.document) << "one Ctrl+Z gives back all four values";
    ASSERT_NO_FATAL_FAILURE(pressShortcutInWindow(kTitle, "z", true));
    const Saved replaced = saveAndRead(path);
    EXPECT_EQ(replaced.document, placed.document);

    // The clock's hand at 3 o'clock in the afternoon: pressed there, dragged a little, let go.
    const QPoint centre(window.x + clock.x() + clock.width() / 2, window.y + clock.y() + clock.height() / 2);
    const int reach = std::min(clock.width(), clock.height()) * 35 / 100;
    const int framesBeforeClock = printed.framesDrawn("3d");
    ASSERT_NO_FATAL_FAILURE(dragXPointer(centre + QPoint(reach / 2, 0), centre + QPoint(reach, 0)));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    const Saved afternoon = saveAndRead(path);
    EXPECT_EQ(afternoon.dateTime, CXDateTime::fromGregorianDate(2026, 12, 15, 15, 0, 0.0f).microseconds());
    EXPECT_TRUE(printed.waitForDrawnFrameWhere("3d", framesBeforeClock,
                                               [&] { return meanDifference(buenosAires, screenIn(sky)) > 0.5; }))
        << "the sun moved";

    // Plan > Units > More Settings... opens on the measurements.
    ASSERT_NO_FATAL_FAILURE(chooseMenuPath(printed, window, planMenu, {"Units", "measureMenuMoreSettingsAction"}));
    // "Hide unit names" on; from there back to the unit, one down is Feet and Inches; then two
    // tabs on to the storeys.
    const QRect suppress = printed.rect("ProjectSetup/ProjectSetupSuppressUnits", 30000);
    ASSERT_FALSE(suppress.isEmpty()) << printed.all().toStdString();
    clickAt(QPoint(suppress.x() + 8, suppress.center().y()), 500); // on its box
    printed.mark();
    ASSERT_TRUE(playInWindow("Project Settings",
                             {{"Shift_L", true, 30},
                              {"Tab", true, 30},
                              {"Tab", false, 100},
                              {"Tab", true, 30},
                              {"Tab", false, 30},
                              {"Shift_L", false, 200},
                              {"Down", true, 30},
                              {"Down", false, 400},
                              {"Control_L", true, 30},
                              {"Tab", true, 30},
                              {"Tab", false, 300},
                              {"Tab", true, 30},
                              {"Tab", false, 30},
                              {"Control_L", false, 800}},
                             10000));
    const QRect height = printed.rect("ProjectSetup/ProjectSetupStoreyHeight", 30000);
    ASSERT_FALSE(height.isEmpty()) << printed.all().toStdString();
    clickAt(height.center(), 400);
    ASSERT_TRUE(playInWindow("Project Settings",
                             {{"Control_L", true, 30}, {"a", true, 30}, {"a", false, 30}, {"Control_L", false, 60}},
                             10000));
    ASSERT_NO_FATAL_FAILURE(press({"9", "apostrophe"}, "Project Settings", 400));
    ASSERT_NO_FATAL_FAILURE(clickPrinted(printed, "ProjectSetup/ProjectSetupOK", 1500));
    const Saved setUp = saveAndRead(path);
    EXPECT_EQ(setUp.metric, FEET_INCHES_FRACTIONAL);
    EXPECT_TRUE(setUp.suppressUnits);
    EXPECT_NEAR(setUp.storeyHeight, 9 * 0.3048f, 1e-4f);
    ASSERT_TRUE(pressCtrlKeyInWindow(kTitle, 'z', 10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const Saved undone = saveAndRead(path);
    EXPECT_EQ(undone.document, afternoon.document) << "one Ctrl+Z gives back every setting";
    ASSERT_NO_FATAL_FAILURE(pressShortcutInWindow(kTitle, "z", true));
    EXPECT_EQ(saveAndRead(path).document, setUp.document);
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
