// The Lights tab of the running program, worked through the X server: "Evening", then 18:30 typed
// into the time field, switch the project to its own time and save 18:30 on the same date, under Asia/Tokyo as under
// UTC; the switch of a lamp's row turns its light off in the saved document, and Ctrl+Z turns it on again.
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CLightOwner.h"
#include "Tests/Shell/ProgramDriving.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace quillotest {
namespace {

using namespace zelkcore;

// Takes a generated house through two time zones, each pass starting from the same document bytes
// and a new home folder. In a pass, a first run prints the frames of the controls and quits; a
// second, started with the zone in its environment, is clicked and typed into at those frames.
// After the main steps the document is saved and loaded into a fresh project, which gives the
// mode, time and lamp states to compare. The steps build on each other: the saved evening is the
// starting point for the lamp's switch, and the undo must follow the switch with no other change
// between.
constexpr const char* kTitle = "quillolights";

// A house of two storeys with a lamp on each, at 13:00 of 2026-12-15, when 18:30 is after sunset (the "day" mode), seen
// in 3D from outside.
std::string writeHouse(const TemporaryFolder& folder) {
    const std::string path = (folder.path() / (std::string(kTitle) + ".qlzd")).string();
    CProject project(nullptr);
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 3;
    project.setInterfaceSettings(settings);
    // Starts in a preset mode, so that the custom mode found later comes from the steps of the
    // test.
    project.setDaytimeMode(CProject::EDM_Day);
    // The date is the one the typed time must keep. The 10:00 here differs from 18:30, so a time
    // left unchanged cannot pass.
    project.setCustomDateTime(CXDateTime::fromGregorianDate(2026, 12, 15, 10, 0, 0.0f));
    CBuildingStorey* ground = project.getCurrentBuildingStorey();
    CBuildingStorey* upper = ground->getMyBuilding()->createNewStorey(ground->getHeight() + 0.2f);
    ground->setCustomName("Ground Floor");
    upper->setCustomName("Upper Floor");
    for (CBuildingStorey* storey : {ground, upper}) {
        CObjPointer<CFurniture> lamp =
            CFurniture::create(storey, "quilloLightsLamp.mesh", "shared_circle.svg", 0.01f, true);
        lamp->setCustomName(storey == ground ? "Hall Lamp" : "Bed Lamp");
        lamp->setPlacementData(
            CPlacement(Ogre::Vector3(1, 1, 1), Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
        // One light for each lamp, at index 0, which is the index savedLights reads; a product
        // without lights is left out there.
        CObjPointer<CLight> light(new CLight);
        light->setType(CLight::ELT_Point);
        lamp->addLight(light.get());
        storey->insertProduct(lamp.get(), nullptr);
    }
    // The right-hand rotation acts first: 15 degrees about Y tip the X axis down to about (0.97,
    // 0, -0.26), then 90 degrees about Z turn it to (0, 0.97, -0.26), which from (0, -12, 4)
    // points towards the house and down.
    if (CViewContext* view = project.getViewContext(MODEL_VIEW))
        view->setCameraPositionAndOrientation({0.0f, -12.0f, 4.0f},
                                              Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z) *
                                                  Ogre::Quaternion(Ogre::Degree(15), Ogre::Vector3::UNIT_Y));
    auto writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    if (!project.saveDocument(*writer) || !writer->writeDocumentToUrl(path)) {
        ADD_FAILURE() << "the document was not written";
        return std::string();
    }
    return path;
}

// The defaults are what a document that does not read gives back: mode -1, time 0 and no lamps.
struct SavedLights {
    int mode = -1;
    int64_t dateTime = 0;
    std::vector<bool> lampsOn;
};

SavedLights savedLights(const std::string& path) {
    SavedLights out;
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    CProject saved(nullptr);
    if (!reader || !saved.loadDocument(*reader)) {
        ADD_FAILURE() << "the saved document does not read";
        return out;
    }
    out.mode = saved.getDaytimeMode();
    // Kept as a count of microseconds, so a shift by the zone would show in the comparison:
    // Tokyo's nine hours are 32,400,000,000.
    out.dateTime = saved.getEffectiveDateTime().microseconds();
    const CBuilding* building = saved.getCurrentBuildingStorey()->getMyBuilding();
    // Goes down from the topmost storey until none is below, so the lamps are listed from the top
    // of the house. Products that own no lights are skipped.
    for (CBuildingStorey* storey = building->findTopmostStorey(); storey;
         storey = building->findStoreyBelowStorey(storey))
        for (const auto& product : storey->getProducts())
            if (const CLightOwner* lights = product ? product->asLightOwner() : nullptr)
                if (lights->getLightsCount() > 0)
                    out.lampsOn.push_back(lights->isLightVisible(0));
    return out;
}

SavedLights saveAndRead(const std::string& path) {
    saveInWindow(kTitle, path);
    return savedLights(path);
}

double brightness(const QRect& area) {
    QScreen* screen = QGuiApplication::primaryScreen();
    // The whole screen is grabbed, so the area's screen coordinates serve as positions in the
    // picture.
    const QImage shot = screen ? screen->grabWindow(0).toImage() : QImage();
    double sum = 0;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4)
        for (int x = area.left(); x <= area.right(); x += 4, ++count)
            sum += qGray(shot.pixel(x, y));
    // The mean grey, from 0 to 255, of one pixel in 16: an area of 40 by 40 gives 100 samples. An
    // empty area gives 0 instead of a division by zero.
    return count ? sum / count : 0.0;
}

void click(const XWindowFrame& window, const QRect& frame, int waitMs = 700) {
    // An empty frame has no meaningful centre, so it stops here before the pointer is moved.
    ASSERT_FALSE(frame.isEmpty());
    ASSERT_TRUE(clickXPointer(window.x + frame.center().x(), window.y + frame.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
}

TEST(QuilloLights, eveningThenTypedTimeSaveTheSameDateInEveryZoneAndALampsSwitchUndoes) {
    TemporaryFolder folder;
    const std::string path = writeHouse(folder);
    ASSERT_FALSE(path.empty());
    // Kept because the saves below overwrite the file; the next zone must not start with the time
    // and mode already set.
    const std::string original = contentsOf(path);
    for (const char* zone : {"Asia/Tokyo", "UTC"}) {
        SCOPED_TRACE(zone);
        {
            // The inner block closes the stream, so the bytes are on disk before the program opens
            // the file.
            std::ofstream reset(path, std::ios::binary);
            reset << original;
        }
        // New for each zone, so that settings left by the first pass cannot move the controls in
        // the second.
        TemporaryFolder home;
        int status = -1;
        const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
        const QString probe =
            runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
        ASSERT_EQ(status, 0) << probe.toStdString();
        const QRect tab = frameOf(probe, "lightstab"), evening = frameOf(probe, "evening");
        const QRect time = frameOf(probe, "timefield"), toggle = frameOf(probe, "lamptoggle");
        const QRect view3D = frameOf(probe, "3d");
        ASSERT_FALSE(tab.isEmpty() || evening.isEmpty() || time.isEmpty() || toggle.isEmpty() || view3D.isEmpty())
            << probe.toStdString();

        QProcess process;
        // The steps of startProgram are written out here because the zone has to be added to the
        // environment before the process starts.
        QProcessEnvironment environment = programEnvironment(home);
        environment.insert("TZ", zone);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QUILLO_EXECUTABLE, {QString::fromStdString(path)});
        ASSERT_TRUE(process.waitForStarted(30000));
        XWindowFrame window;
        ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
        // Moved in by 4 pixels on each side, hence 8 off the width and height, to keep the view's
        // edges out of the mean.
        const QRect sky(window.x + view3D.left() + 4, window.y + view3D.top() + 4, view3D.width() - 8,
                        view3D.height() - 8);
        const double day = brightness(sky);

        // The order matters: the tab has to be open before its controls can be clicked, and the
        // time is typed after "Evening" so that the typed value is the last one set.
        ASSERT_NO_FATAL_FAILURE(click(window, tab));
        ASSERT_NO_FATAL_FAILURE(click(window, evening, 1200));
        ASSERT_NO_FATAL_FAILURE(click(window, time, 300));
        // Ctrl+A selects the old text, so the typing replaces it. The colon is Shift with the
        // semicolon key, as on a US keyboard, and the long wait after Return lets the time be
        // applied before the save.
        ASSERT_TRUE(playInWindow(kTitle,
                                 {{"Control_L", true, 30},
                                  {"a", true, 30},
                                  {"a", false, 30},
                                  {"Control_L", false, 80},
                                  {"1", true, 30},
                                  {"1", false, 30},
                                  {"8", true, 30},
                                  {"8", false, 30},
                                  {"Shift_L", true, 30},
                                  {"semicolon", true, 30},
                                  {"semicolon", false, 30},
                                  {"Shift_L", false, 30},
                                  {"3", true, 30},
                                  {"3", false, 30},
                                  {"0", true, 30},
                                  {"0", false, 30},
                                  {"Return", true, 30},
                                  {"Return", false, 1500}},
                                 10000));
        // The live 3D view does not follow the time of day yet (the same brightness at 13:00 and
        // at 18:30 in December): what it shows is printed, not checked.
        std::printf("3D brightness at 13:00 %.1f, at 18:30 %.1f\n", day, brightness(sky));
        const SavedLights timed = saveAndRead(path);
        EXPECT_EQ(timed.mode, CProject::EDM_Custom);
        EXPECT_EQ(timed.dateTime, CXDateTime::fromGregorianDate(2026, 12, 15, 18, 30, 0.0f).microseconds());
        // Both lamps must be on here, or the single dark lamp counted after the click would prove
        // nothing about the switch.
        ASSERT_EQ(timed.lampsOn, (std::vector<bool>{true, true}));

        ASSERT_NO_FATAL_FAILURE(click(window, toggle, 1000));
        const SavedLights off = saveAndRead(path);
        // Counted instead of compared by position, so the check holds whichever lamp's row was
        // clicked.
        EXPECT_EQ(std::count(off.lampsOn.begin(), off.lampsOn.end(), false), 1) << "one lamp off";
        ASSERT_TRUE(pressCtrlKeyInWindow(kTitle, 'z', 10000));
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        const SavedLights on = saveAndRead(path);
        EXPECT_EQ(on.lampsOn, (std::vector<bool>{true, true}));
        // The undo took back the switch alone, not the time entered before it.
        EXPECT_EQ(on.dateTime, timed.dateTime);
        // The program must have ended before the next pass writes the original bytes over its
        // document.
        ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
    }
}

} // namespace
} // namespace quillotest
