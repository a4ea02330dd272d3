// The Lights tab's location box in the running program, with the real pointer and keyboard through
// the X server: its Show Compass box hides the plan's compass, and a quarter turn of its compass
// dial, dragged clockwise from the top round to the right, turns the project's north by a quarter;
// each is one undo step, and two Ctrl+Z give back the document saved before.
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Project/CProject.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "reachcompass";

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string writeProject(const TemporaryFolder& folder) {
    std::string name = kTitle;
    name += ".qlzd";
    const std::string path = (folder.path() / name).string();
    CProject project(nullptr);
    showPlanAloneAtZoomOne(project, CXPoint(0.0f, 0.0f));
    return writeZippedDocument(project, path);
}

struct Saved {
    bool compass = false, visible = false;
    float north = NAN;
    std::string project;
};

Saved saveAndRead(const std::string& path) {
    saveInWindow(kTitle, path);
    Saved saved;
    CProject project(nullptr);
    if (!readSavedDocument(path, project))
        return saved;
    const CCompass* compass = project.getCompass();
    saved.compass = compass != nullptr;
    saved.visible = compass && compass->isVisible();
    saved.north = project.getWorldOrientationAngle();
    saved.project = documentWithoutSession(project);
    return saved;
}

// The angle's difference from `expected`, the short way round.
float turnFrom(float angle, float expected) {
    return float(std::remainder(double(angle) - double(expected), 2.0 * M_PI));
}

TEST(QuilloReachCompass, theLocationBoxHidesTheCompassAndItsDialTurnsTheNorthEachOneUndoStep) {
    TemporaryFolder folder, home;
    const std::string path = writeProject(folder);
    ASSERT_FALSE(path.empty());
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString probe = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << probe.toStdString();
    const QRect tab = frameOf(probe, "lightstab"), dial = frameOf(probe, "compassdial"),
                check = frameOf(probe, "showcompass");
    ASSERT_FALSE(tab.isEmpty() || dial.isEmpty() || check.isEmpty()) << probe.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    const Saved before = saveAndRead(path);
    ASSERT_TRUE(before.compass && before.visible) << "a new project shows its compass";
    ASSERT_NEAR(before.north, 0.0f, 1e-6f);

    ASSERT_TRUE(clickXPointer(window.x + tab.center().x(), window.y + tab.center().y()));
    pause(800);
    ASSERT_TRUE(clickXPointer(window.x + check.left() + 8, window.y + check.center().y()));
    pause(800);
    const Saved hidden = saveAndRead(path);
    EXPECT_TRUE(hidden.compass);
    EXPECT_FALSE(hidden.visible) << "Show Compass left the compass shown";
    EXPECT_NEAR(hidden.north, 0.0f, 1e-6f);

    // From the dial's top round to its right in small steps: a quarter turn clockwise.
    const QPoint centre(window.x + dial.center().x(), window.y + dial.center().y());
    const int radius = std::min(dial.width(), dial.height()) / 2 - 4;
    ASSERT_TRUE(pressXPointer(centre.x(), centre.y() - radius));
    QPoint last(centre.x(), centre.y() - radius);
    for (int i = 1; i <= 9; ++i) {
        QTest::qWait(40);
        const double a = i * M_PI / 18;
        const QPoint next(centre.x() + int(std::lround(radius * std::sin(a))),
                          centre.y() - int(std::lround(radius * std::cos(a))));
        ASSERT_TRUE(moveXPointer(last.x(), last.y(), next.x(), next.y(), 1));
        last = next;
    }
    QTest::qWait(40);
    ASSERT_TRUE(releaseXPointer());
    pause(800);
    const Saved turned = saveAndRead(path);
    EXPECT_NEAR(turnFrom(turned.north, -float(M_PI / 2)), 0.0f, 0.1f) << turned.north;
    EXPECT_FALSE(turned.visible);

    ASSERT_NO_FATAL_FAILURE(pressShortcutInWindow(kTitle, "z", false));
    EXPECT_EQ(firstDifference(saveAndRead(path).project, hidden.project), "") << "one undo";
    ASSERT_NO_FATAL_FAILURE(pressShortcutInWindow(kTitle, "z", false));
    EXPECT_EQ(firstDifference(saveAndRead(path).project, before.project), "") << "two undos";
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
