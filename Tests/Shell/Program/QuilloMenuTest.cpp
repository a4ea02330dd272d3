// The menu bar of the running program worked with the real pointer through the X server: Plan ▸
// Units ▸ Feet and Inches redraws the rulers in feet and Ctrl+Z brings metres back in one step;
// View ▸ Hide Rulers takes the rulers away. Each state is saved with Ctrl+S and read back.
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Units/EMetric.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "menurulers";

std::string writePlanInMetres(const TemporaryFolder& folder) {
    const std::string path = (folder.path() / (std::string(kTitle) + ".qlzd")).string();
    CProject project(nullptr);
    project.setDefaultMetricIndex(METERS, false);
    if (CViewContext* plan = project.getViewContext(PLAN_VIEW)) {
        plan->setZoomMode(CViewContext::EZM_Explicit);
        plan->setZoom(1.0f);
        plan->setLocation(CXPoint(20, 0));
    }
    return writeZippedDocument(project, path);
}

struct Saved {
    int metric = -1;
    int precision = 0;
    bool rulers = true;
};

Saved savedState(const std::string& path) {
    Saved state;
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    CProject saved(nullptr);
    if (!reader || !saved.loadDocument(*reader)) {
        ADD_FAILURE() << "the saved document does not read";
        return state;
    }
    state.metric = saved.getDefaultMetricIndex();
    state.precision = saved.getFormattingPrecision();
    state.rulers = saved.getInterfaceSettings().m_rulersVisible2D;
    return state;
}

Saved saveAndRead(const std::string& path) {
    saveInWindow(kTitle, path);
    return savedState(path);
}

// The screen inside the window's frame at that rectangle.
QImage grabbed(const XWindowFrame& window, const QRect& frame) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QImage();
    return screen->grabWindow(0, window.x + frame.x(), window.y + frame.y(), frame.width(), frame.height()).toImage();
}

int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += pixelsDiffer(a.pixel(x, y), b.pixel(x, y));
    return count;
}

// Pixels of the horizontal ruler's strip that are neither near white nor the plan's paper: the
// ruler's ticks and figures.
bool looksLikeRuler(const QImage& strip) {
    int dark = 0;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            dark += qGray(strip.pixel(x, y)) < 140;
    return dark > strip.width() / 4;
}

TEST(QuilloMenu, unitsFromTheMenuRedrawTheRulersInFeetUndoInOneStepAndHideRulersTakesThemAway) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = writePlanInMetres(folder);
    ASSERT_FALSE(path.empty());

    int status = -1;
    const QString shotPath = QString::fromStdString((folder.path() / "shot.png").string());
    const QString probe = runQuitAfterStart({"--grab-after-start", shotPath, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << probe.toStdString();
    const QRect ruler = frameOf(probe, "hruler"), viewMenu = frameOf(probe, "viewmenu"),
                hideRulers = frameOf(probe, "hiderulersitem"), planMenu = frameOf(probe, "planmenu"),
                units = frameOf(probe, "unitsitem"), feet = frameOf(probe, "feetitem");
    ASSERT_FALSE(ruler.isEmpty() || viewMenu.isEmpty() || hideRulers.isEmpty() || planMenu.isEmpty() ||
                 units.isEmpty() || feet.isEmpty())
        << probe.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    // The ruler in metres, once two looks in a row agree on it.
    QImage metres;
    ASSERT_TRUE(waitFor([&] {
        const QImage last = std::exchange(metres, grabbed(window, ruler));
        return looksLikeRuler(metres) && metres == last;
    })) << "no ruler shows";

    // Plan, then Units: its submenu opens beside the Plan menu, and Feet and Inches is clicked in it.
    ASSERT_TRUE(clickXPointer(window.x + planMenu.center().x(), window.y + planMenu.center().y()));
    ASSERT_TRUE(waitFor([] { return !shownXPopups().empty(); })) << "the Plan menu did not open";
    ASSERT_TRUE(clickXPointer(window.x + units.center().x(), window.y + units.center().y()));
    std::vector<XWindowFrame> popups;
    ASSERT_TRUE(waitFor([&] { return (popups = shownXPopups()).size() >= 2; })) << "the Units submenu did not open";
    const XWindowFrame submenu =
        *std::max_element(popups.begin(), popups.end(), [](const XWindowFrame& a, const XWindowFrame& b) { return a.x < b.x; });
    ASSERT_TRUE(clickXPointer(submenu.x + feet.center().x(), submenu.y + feet.center().y()));
    EXPECT_TRUE(waitFor([&] { return differingPixels(metres, grabbed(window, ruler)) > 20; }))
        << "the ruler was not redrawn";
    const Saved feetSaved = saveAndRead(path);
    EXPECT_EQ(feetSaved.metric, FEET_INCHES_FRACTIONAL);
    EXPECT_EQ(feetSaved.precision, DEFAULT_PRECISION);

    // One Ctrl+Z takes the unit and its precision back together.
    std::vector<InputStep> undo{{"Control_L", true, 30}, {"z", true, 30}, {"z", false, 30}, {"Control_L", false, 30}};
    ASSERT_TRUE(playInWindow(kTitle, undo, 10000));
    EXPECT_TRUE(waitFor([&] { return differingPixels(metres, grabbed(window, ruler)) < 10; }))
        << "the ruler is not in metres again";
    const Saved undone = saveAndRead(path);
    EXPECT_EQ(undone.metric, METERS);
    EXPECT_TRUE(undone.rulers);

    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(window, viewMenu, hideRulers));
    EXPECT_TRUE(waitFor([&] { return !looksLikeRuler(grabbed(window, ruler)); })) << "the ruler still shows";
    const std::string before = contentsOf(path);
    ASSERT_NO_FATAL_FAILURE(saveAndQuit(process, kTitle, path, before));
    EXPECT_FALSE(savedState(path).rulers);
}

} // namespace
} // namespace quillotest
