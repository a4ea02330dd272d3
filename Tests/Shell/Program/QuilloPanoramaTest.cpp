// File > Export to File... > 360° Panorama at its Large size in the running program, worked with
// the real pointer and keyboard, on a new project's open site: the lawn, green, runs across every
// border of the panorama's cube faces without a step, with the plan alone, with the 3D view shown
// beside it (redrawn while the faces are drawn) and with Lights and Shadows chosen from the menu,
// under shadow maps and under stencil shadows.
#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Tests/Shell/Program/ProgramDriving.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace quillotest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTitle = "Untitled";

// The largest step between neighbouring columns of the lawn's band (between the horizon and 45
// degrees down), across the borders of the faces round the horizon and elsewhere. The faces'
// centres lie a quarter of the width apart from the picture's left edge on, so their borders lie
// an eighth of the width from each centre.
struct Steps {
    double across = 0.0, within = 0.0;
};

Steps lawnSteps(const QImage& picture) {
    Steps steps;
    const int w = picture.width(), h = picture.height();
    const int top = h / 2 + h / 16, bottom = 3 * h / 4 - h / 16;
    for (int channel = 0; channel < 3; ++channel) {
        std::vector<double> column(size_t(w), 0.0);
        for (int y = top; y < bottom; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for (int x = 0; x < w; ++x)
                column[size_t(x)] += channel == 0 ? qRed(row[x]) : channel == 1 ? qGreen(row[x]) : qBlue(row[x]);
        }
        for (int x = 1; x < w; ++x) {
            const double step = std::fabs(column[size_t(x)] - column[size_t(x - 1)]) / (bottom - top);
            double& largest = (x % (w / 4)) == w / 8 ? steps.across : steps.within;
            largest = std::max(largest, step);
        }
    }
    return steps;
}

// The mean green over blue of the lower half: a lawn, not a white or grey floor.
double lawnGreenOverBlue(const QImage& picture) {
    double green = 0.0, blue = 0.0;
    for (int y = picture.height() / 2 + picture.height() / 8; y < picture.height() * 7 / 8; y += 4)
        for (int x = 0; x < picture.width(); x += 4) {
            green += qGreen(picture.pixel(x, y));
            blue += qBlue(picture.pixel(x, y));
        }
    return green / std::max(1.0, blue);
}

class QuilloPanorama : public ::testing::Test {
protected:
    // File > Export to File..., the panorama's Large size chosen in its list and the name typed.
    void exportPanorama(const std::string& name) {
        ExportPanelFrames frames;
        ASSERT_NO_FATAL_FAILURE(openExportPanel(*m_printed, m_window, m_fileMenu, frames));
        const QRect sizes = m_printed->rect("ExportToFilePanel/sizeChoice");
        ASSERT_FALSE(sizes.isEmpty()) << m_printed->all().toStdString();
        ASSERT_NO_FATAL_FAILURE(chooseFromPopup(sizes, 2, "Export"));
        m_printed->mark();
        ASSERT_NO_FATAL_FAILURE(retypeField(frames.name, name, "Export"));
        ASSERT_TRUE(skipExportResult(*m_printed, "view")) << m_printed->all().toStdString();
    }
    // Chooses the item of a menu of the menu bar, through its submenu when one is named.
    void chooseMenuItem(const QRect& title, const QString& item, const QString& submenu = {}) {
        m_printed->mark();
        ASSERT_TRUE(clickXPointer(m_window.x + title.center().x(), m_window.y + title.center().y()));
        if (!submenu.isEmpty()) {
            const QRect sub = m_printed->rect("menuitem " + submenu);
            ASSERT_FALSE(sub.isEmpty()) << m_printed->all().toStdString();
            m_printed->mark();
            ASSERT_TRUE(clickXPointer(sub.center().x(), sub.center().y()));
        }
        const QRect rect = m_printed->rect("menuitem " + item);
        ASSERT_FALSE(rect.isEmpty()) << m_printed->all().toStdString();
        ASSERT_TRUE(clickXPointer(rect.center().x(), rect.center().y()));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }

    std::unique_ptr<Printed> m_printed;
    XWindowFrame m_window;
    QRect m_fileMenu;
};

TEST_F(QuilloPanorama, theLawnRunsAcrossTheFaceBordersOfALargePanoramaWithTheViewShownAndWithShadows) {
    TemporaryFolder home;
    const fs::path out = home.path() / "out";
    fs::create_directories(out);
    int status = -1;
    const QString probe =
        runQuitAfterStart({"--grab-after-start", QString::fromStdString((home.path() / "shot.png").string())}, home, status);
    ASSERT_EQ(status, 0) << probe.toStdString();
    m_fileMenu = frameOf(probe, "menubar_File");
    const QRect viewMenu = frameOf(probe, "menubar_View"), menu3D = frameOf(probe, "menubar_3DView");
    ASSERT_FALSE(m_fileMenu.isEmpty() || viewMenu.isEmpty() || menu3D.isEmpty()) << probe.toStdString();
    struct Shot {
        const char* name;
        std::function<void()> before;
    };
    // With shadow maps, as the program starts at first, and with stencil shadows, which draw the
    // lawn's texture in a stage of its own.
    for (const bool shadowMaps : {true, false}) {
        SCOPED_TRACE(shadowMaps ? "shadow maps" : "stencil shadows");
        {
            zelkcore::CXUserDefaults defaults(
                (home.path() / "config" / zelkcore::CXSettings::getFullApplicationName() / "Preferences.plist").string());
            defaults.setValue("APLastImageExportDir", out.string());
            defaults.setValue("APLastExportDir", out.string());
            defaults.setValue("APLastExportWhat", 21);
            defaults.setValue("APUseShadowMaps", shadowMaps);
            defaults.setValue("APRenderQuality", int64_t(2));
            ASSERT_TRUE(defaults.synchronize());
        }
        QProcess process;
        process.setProcessEnvironment(programEnvironment(home));
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QUILLO_EXECUTABLE, {"--print-dialogs", "--print-frames"});
        ASSERT_TRUE(process.waitForStarted(30000));
        m_printed = std::make_unique<Printed>(process);
        ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, m_window));
        // The plan alone first; then the 3D view beside it, which draws while the faces are drawn;
        // then Lights and Shadows chosen again from the menu.
        std::vector<Shot> shots{{"split", [&] { chooseMenuItem(viewMenu, "switchToSplitMode"); }},
                                {"shadows", [&] { chooseMenuItem(menu3D, "qualityShadows", "Lighting"); }}};
        if (shadowMaps)
            shots.insert(shots.begin(), Shot{"alone", [] {}});
        for (const Shot& shot : shots) {
            SCOPED_TRACE(shot.name);
            ASSERT_NO_FATAL_FAILURE(shot.before());
            // The name typed without signs; the picture found as the one new file, since a busy
            // machine may let a held key repeat in the typed name.
            const std::string name = std::string(shot.name) + (shadowMaps ? "maps" : "stencil");
            std::set<fs::path> before;
            for (const auto& entry : fs::directory_iterator(out))
                before.insert(entry.path());
            ASSERT_NO_FATAL_FAILURE(exportPanorama(name));
            fs::path written;
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    for (const auto& entry : fs::directory_iterator(out))
                        if (!before.count(entry.path()) && entry.path().extension() == ".jpg")
                            written = entry.path();
                    return !written.empty();
                },
                10000));
            const QImage picture(QString::fromStdString(written.string()));
            ASSERT_EQ(picture.size(), QSize(4096, 2048)) << written;
            const Steps steps = lawnSteps(picture);
            EXPECT_GT(lawnGreenOverBlue(picture), 1.15) << "the lower half is lawn";
            EXPECT_LE(steps.across, steps.within + 2.0) << "within a face " << steps.within;
        }
        ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
    }
}

} // namespace
} // namespace quillotest
