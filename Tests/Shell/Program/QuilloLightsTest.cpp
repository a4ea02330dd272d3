// The Lights tab of the running program, worked through the X server: "Evening", then 18:30 typed
// into the time field, switch the project to its own time, darken the 3D pane and save 18:30 on the
// same date, under Asia/Tokyo as under UTC; the switch of a lamp's row turns its light off in the
// saved document, and Ctrl+Z turns it on again. Under UTC the same process goes on: the lamp
// editor opened by a double click saves a new luminosity on OK as one step and changes nothing on
// Cancel; in the Cameras tab "+" adds "User Camera 1", renamed in place and raised, each undone.
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Products/CCameraMoviePtrCollectorVisitor.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CLightOwner.h"
#include "Core/View3D/CUserCamera.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace quillotest {
namespace {

using namespace zelkcore;

// Names the document file and is also the title by which the window helpers find the program's
// window, so the two have to stay the same.
constexpr const char* kTitle = "quillolights";

// A house of two storeys with a lamp on each, at 13:00 of 2026-12-15, when 18:30 is after sunset (the "day" mode), seen
// in 3D from outside.
std::string writeHouse(const TemporaryFolder& folder) {
    const std::string path = (folder.path() / (std::string(kTitle) + ".qlzd")).string();
    CProject project(nullptr);
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 3;
    project.setInterfaceSettings(settings);
    project.setDaytimeMode(CProject::EDM_Day);
    project.setCustomDateTime(CXDateTime::fromGregorianDate(2026, 12, 15, 10, 0, 0.0f));
    CBuildingStorey* ground = project.getCurrentBuildingStorey();
    CBuildingStorey* upper = ground->getMyBuilding()->createNewStorey(ground->getHeight() + 0.2f);
    ground->setCustomName("Ground Floor");
    upper->setCustomName("Upper Floor");
    // Both storeys get the same lamp at the same placement, one point light each, so a saved
    // document yields exactly two entries in the lamp lists. The light is added before the lamp
    // goes into the storey.
    for (CBuildingStorey* storey : {ground, upper}) {
        CObjPointer<CFurniture> lamp =
            CFurniture::create(storey, "quilloLightsLamp.mesh", "shared_circle.svg", 0.01f, true);
        lamp->setCustomName(storey == ground ? "Hall Lamp" : "Bed Lamp");
        lamp->setPlacementData(
            CPlacement(Ogre::Vector3(1, 1, 1), Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
        CObjPointer<CLight> light(new CLight);
        light->setType(CLight::ELT_Point);
        lamp->addLight(light.get());
        storey->insertProduct(lamp.get(), nullptr);
    }
    // The right factor turns first: 15 degrees about Y tips the forward X axis down, then 90
    // degrees about Z swings it to +Y. From y = -12 and height 4 the line of sight falls by 12 *
    // tan(15°), about 3.2, and so passes y = 0 at a height of about 0.8.
    if (CViewContext* view = project.getViewContext(MODEL_VIEW))
        view->setCameraPositionAndOrientation({0.0f, -12.0f, 4.0f},
                                              Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z) *
                                                  Ogre::Quaternion(Ogre::Degree(15), Ogre::Vector3::UNIT_Y));
    return writeZippedDocument(project, path);
}

// lampsOn and luminosities run in parallel: the same index is the same lamp. The initial values
// remain when the document cannot be read, so mode -1 and empty lists mean that nothing was
// loaded.
struct SavedLights {
    int mode = -1;
    int64_t dateTime = 0;
    std::vector<bool> lampsOn;
    std::vector<float> luminosities;
    // The user cameras' names and heights.
    std::vector<std::pair<std::string, float>> cameras;
};

// Loads the file into a fresh project, so the result shows what was saved and not what the running
// program holds. A failed read is recorded as a test failure and returns the defaults; callers
// check the list sizes before they index.
SavedLights savedLights(const std::string& path) {
    SavedLights out;
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    CProject saved(nullptr);
    if (!reader || !saved.loadDocument(*reader)) {
        ADD_FAILURE() << "the saved document does not read";
        return out;
    }
    out.mode = saved.getDaytimeMode();
    out.dateTime = saved.getEffectiveDateTime().microseconds();
    const CBuilding* building = saved.getCurrentBuildingStorey()->getMyBuilding();
    // Walking from the topmost storey down gives the lamps a fixed order, which lets two saves be
    // compared index by index. Products without lights are skipped, and only the first light of a
    // lamp is read.
    for (CBuildingStorey* storey = building->findTopmostStorey(); storey;
         storey = building->findStoreyBelowStorey(storey))
        for (const auto& product : storey->getProducts())
            if (const CLightOwner* lights = product ? product->asLightOwner() : nullptr)
                if (lights->getLightsCount() > 0) {
                    out.lampsOn.push_back(lights->isLightVisible(0));
                    out.luminosities.push_back(lights->getLightAt(0)->getLuminosity());
                }
    CCameraMoviePtrCollectorVisitor collector;
    collector.collect(&saved);
    for (const CUserCamera* camera : collector.m_userCameras)
        out.cameras.emplace_back(camera->getTitleName(), camera->getPlacement().getLocation().z);
    return out;
}

// Each call makes the program overwrite the document at path, so a caller that needs the earlier
// bytes must have read them before.
SavedLights saveAndRead(const std::string& path) {
    saveInWindow(kTitle, path);
    return savedLights(path);
}

// The mean grey value, 0 to 255, of every fourth pixel in both directions, about one in sixteen.
// QRect's bottom and right are the last pixels inside, hence the <= in the loops. An empty area
// gives 0 instead of a division by zero.
double brightness(const QRect& area) {
    const QImage shot = screenShot();
    double sum = 0;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4)
        for (int x = area.left(); x <= area.right(); x += 4, ++count)
            sum += qGray(shot.pixel(x, y));
    return count ? sum / count : 0.0;
}

// The frame is relative to the window, so the window's origin is added to reach screen
// coordinates. The wait gives the program time to react before the next step. An ASSERT here only
// leaves this function, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
void click(const XWindowFrame& window, const QRect& frame, int waitMs = 700) {
    ASSERT_FALSE(frame.isEmpty());
    ASSERT_TRUE(clickXPointer(window.x + frame.center().x(), window.y + frame.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
}

// Keys pressed and released one after the other in the document's window.
void typeKeys(const std::vector<std::string>& keys, int waitMs = 1000) {
    std::vector<InputStep> steps;
    for (const std::string& key : keys) {
        steps.push_back({key, true, 30});
        steps.push_back({key, false, 40});
    }
    // Only the last release gets the long wait, so the keys follow quickly and the program then
    // has time to act on them. The list must not be empty, since back() needs an element.
    steps.back().waitMs = waitMs;
    ASSERT_TRUE(playInWindow(kTitle, steps, 10000));
}

void pressUndo(bool redo = false) {
    std::vector<InputStep> steps{{"Control_L", true, 30}};
    if (redo)
        steps.push_back({"Shift_L", true, 30});
    steps.push_back({"z", true, 30});
    steps.push_back({"z", false, 30});
    if (redo)
        steps.push_back({"Shift_L", false, 30});
    // Control is let go last, so that z is both pressed and released as part of the shortcut. The
    // second of waiting lets the step take effect before a caller saves.
    steps.push_back({"Control_L", false, 1000});
    ASSERT_TRUE(playInWindow(kTitle, steps, 10000));
}

// A double click on the lamp's row opens the lamp editor; a click beside the luminosity slider's
// handle moves it a page; the editor ends with the button at `button`.
void editLuminosity(const XWindowFrame& window, const QRect& row, const QRect& slider, const QRect& button) {
    // The row lies in the document's window, while slider and button are relative to the editor's
    // own window, so the clicks further down add the editor's origin.
    ASSERT_TRUE(doubleClickXPointer(window.x + row.center().x(), window.y + row.center().y()));
    XWindowFrame editor;
    ASSERT_TRUE(findXWindow("Edit Light Sources", 15000, editor)) << "the lamp editor opened";
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    // The frame is read again after the pause, because the window may still be moved once it has
    // appeared and the clicks depend on its final position.
    ASSERT_TRUE(findXWindow("Edit Light Sources", 1000, editor));
    // Four pixels from the right end lies beyond the handle unless the slider is already near its
    // maximum, so the value goes up.
    ASSERT_TRUE(clickXPointer(editor.x + slider.right() - 4, editor.y + slider.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_TRUE(clickXPointer(editor.x + button.center().x(), editor.y + button.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
}

// The lamp editor's OK leaves one step, its Cancel none; in the Cameras tab "+" adds "User Camera
// 1", renamed in place to "Kitchen" and raised to 1.2, each undone by Ctrl+Z.
void lampEditorAndCameras(const XWindowFrame& window, const QString& probe, const std::string& path) {
    const QRect row = frameOf(probe, "lamprow"), slider = frameOf(probe, "lampluminosity");
    const QRect ok = frameOf(probe, "lampok"), cancel = frameOf(probe, "lampcancel");
    const QRect camerasTab = frameOf(probe, "camerastab"), add = frameOf(probe, "addcamera");
    const QRect elevation = frameOf(probe, "cameraelevation"), cameraRow = frameOf(probe, "camerarow");
    // An absent frame would turn a later click into one at a wrong place, so all eight are checked
    // before the program is touched.
    for (const QRect& frame : {row, slider, ok, cancel, camerasTab, add, elevation, cameraRow})
        ASSERT_FALSE(frame.isEmpty()) << probe.toStdString();

    const SavedLights before = saveAndRead(path);
    ASSERT_EQ(before.luminosities.size(), 2u);
    ASSERT_NO_FATAL_FAILURE(editLuminosity(window, row, slider, ok));
    const SavedLights brighter = saveAndRead(path);
    ASSERT_EQ(brighter.luminosities.size(), 2u);
    // The two comparisons count as 0 or 1, so the sum is 1 when exactly one lamp changed and 2
    // when both did. The test thus need not know which lamp the row stands for.
    EXPECT_EQ((brighter.luminosities[0] != before.luminosities[0]) + (brighter.luminosities[1] != before.luminosities[1]),
              1)
        << "one lamp's luminosity changed";
    // A single undo has to bring back all the values; had OK left two steps, one of them would
    // still show in the save.
    ASSERT_NO_FATAL_FAILURE(pressUndo());
    const SavedLights undone = saveAndRead(path);
    EXPECT_EQ(undone.luminosities, before.luminosities) << "OK left one step";
    EXPECT_EQ(undone.lampsOn, before.lampsOn);
    // Read after the undo has been saved, so it is the state the cancelled edit starts from.
    // Comparing bytes also catches changes outside the lights, and EXPECT_TRUE keeps the file
    // contents out of the failure message.
    const std::string unchanged = contentsOf(path);
    ASSERT_NO_FATAL_FAILURE(editLuminosity(window, row, slider, cancel));
    saveInWindow(kTitle, path);
    EXPECT_TRUE(contentsOf(path) == unchanged) << "Cancel leaves the saved document byte-identical";

    ASSERT_NO_FATAL_FAILURE(click(window, camerasTab));
    ASSERT_NO_FATAL_FAILURE(click(window, add, 1000));
    const SavedLights added = saveAndRead(path);
    ASSERT_EQ(added.cameras.size(), 1u);
    EXPECT_EQ(added.cameras[0].first, "User Camera 1");
    ASSERT_TRUE(doubleClickXPointer(window.x + cameraRow.x() + cameraRow.width() / 3, window.y + cameraRow.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    // Ctrl+A selects the old name so that the typing replaces it. Shift is held only for the k,
    // which gives "K"; typeKeys adds "itchen" and Return ends the entry.
    ASSERT_TRUE(playInWindow(kTitle,
                             {{"Control_L", true, 30}, {"a", true, 30}, {"a", false, 30}, {"Control_L", false, 60},
                              {"Shift_L", true, 30}, {"k", true, 30}, {"k", false, 30}, {"Shift_L", false, 30}},
                             10000));
    ASSERT_NO_FATAL_FAILURE(typeKeys({"i", "t", "c", "h", "e", "n", "Return"}));
    const SavedLights renamed = saveAndRead(path);
    ASSERT_EQ(renamed.cameras.size(), 1u);
    EXPECT_EQ(renamed.cameras[0].first, "Kitchen");
    ASSERT_NO_FATAL_FAILURE(pressUndo());
    // Names and heights are compared with the state just after the addition, so the undo must take
    // back the name but leave the camera.
    EXPECT_EQ(saveAndRead(path).cameras, added.cameras);

    // The click puts the keyboard into the elevation field; Ctrl+A then selects its value, so that
    // 1.2 replaces it instead of being added to it.
    ASSERT_NO_FATAL_FAILURE(click(window, elevation, 300));
    ASSERT_TRUE(playInWindow(kTitle, {{"Control_L", true, 30}, {"a", true, 30}, {"a", false, 30}, {"Control_L", false, 60}},
                             10000));
    ASSERT_NO_FATAL_FAILURE(typeKeys({"1", "period", "2", "Return"}));
    const SavedLights raised = saveAndRead(path);
    ASSERT_EQ(raised.cameras.size(), 1u);
    EXPECT_NEAR(raised.cameras[0].second, 1.2f, 1e-4f);
    ASSERT_NO_FATAL_FAILURE(pressUndo());
    EXPECT_EQ(saveAndRead(path).cameras, added.cameras);
    // The renaming was undone before the raising, so after the first undo here only the addition
    // is left of the camera's steps, and this one removes the camera.
    ASSERT_NO_FATAL_FAILURE(pressUndo());
    EXPECT_TRUE(saveAndRead(path).cameras.empty()) << "the camera's addition undone";
}

TEST(QuilloLights, eveningThenTypedTimeSaveTheSameDateInEveryZoneAndALampsSwitchUndoes) {
    TemporaryFolder folder;
    const std::string path = writeHouse(folder);
    ASSERT_FALSE(path.empty());
    // Every save goes over the document, so its first bytes are kept to give each zone the same
    // start.
    const std::string original = contentsOf(path);
    // Where the controls lie: one start that grabs and quits. Each zone's run starts from a copy of
    // the home that start left, as a second start of the program.
    TemporaryFolder probed;
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString probe = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, probed, status);
    ASSERT_EQ(status, 0) << probe.toStdString();
    const QRect tab = frameOf(probe, "lightstab"), evening = frameOf(probe, "evening");
    const QRect time = frameOf(probe, "timefield"), toggle = frameOf(probe, "lamptoggle");
    const QRect view3D = frameOf(probe, "3d");
    ASSERT_FALSE(tab.isEmpty() || evening.isEmpty() || time.isEmpty() || toggle.isEmpty() || view3D.isEmpty())
        << probe.toStdString();
    // Tokyo is nine hours ahead of UTC, so a time converted on its way to the file would be off
    // there, 18:30 becoming 09:30, while under UTC the same mistake would not show.
    for (const char* zone : {"Asia/Tokyo", "UTC"}) {
        SCOPED_TRACE(zone);
        {
            // The inner block closes the stream, which puts the bytes on disk before the program
            // opens the file.
            std::ofstream reset(path, std::ios::binary);
            reset << original;
        }
        TemporaryFolder home;
        std::error_code copied;
        // Copying the probed home gives each run the same stored state, so the frames measured
        // once still fit, and nothing one zone's run stores reaches the next.
        std::filesystem::copy(probed.path(), home.path(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                              copied);
        ASSERT_FALSE(copied) << copied.message();

        QProcess process;
        QProcessEnvironment environment = programEnvironment(home);
        // The zone is set for the child process only; the test's own zone, in which the expected
        // time is computed, stays as it is.
        environment.insert("TZ", zone);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QUILLO_EXECUTABLE, {"--print-frames", QString::fromStdString(path)});
        ASSERT_TRUE(process.waitForStarted(30000));
        Printed printed(process);
        XWindowFrame window;
        // The sky rectangle below is computed once from the window's position, so the window has
        // to have come to rest first.
        ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
        // Four pixels are cut from each side, which is why width and height lose eight, to keep
        // the pane's edge out of the mean.
        const QRect sky(window.x + view3D.left() + 4, window.y + view3D.top() + 4, view3D.width() - 8,
                        view3D.height() - 8);
        // Without a drawn frame the day value would be measured on a pane that does not show the
        // scene yet.
        ASSERT_TRUE(printed.waitForFrameDrawn("3d")) << printed.all().toStdString();
        const double day = brightness(sky);

        ASSERT_NO_FATAL_FAILURE(click(window, tab));
        ASSERT_NO_FATAL_FAILURE(click(window, evening, 1200));
        ASSERT_NO_FATAL_FAILURE(click(window, time, 300));
        // Counted before the keys are sent, so that the wait below looks at frames drawn after
        // this point and not at older ones.
        const int beforeTyped = printed.framesDrawn("3d");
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
                                  {"Return", false, 30}},
                                 10000));
        // At 18:30 in December the sun is well below the horizon of the project's place.
        double dusk = day;
        // The brightness is measured anew at each try and kept in dusk for the message. It must
        // fall by more than 10 grey levels: a day value of 120 needs less than 110.
        EXPECT_TRUE(printed.waitForDrawnFrameWhere("3d", beforeTyped, [&] {
            dusk = brightness(sky);
            return dusk < day - 10.0;
        })) << "the 3D pane darkens: " << day << " at 13:00, " << dusk << " at 18:30";
        const SavedLights timed = saveAndRead(path);
        EXPECT_EQ(timed.mode, CProject::EDM_Custom);
        // The expected value is the same in both rounds: the date written by writeHouse with the
        // typed time, whatever zone the program ran in.
        EXPECT_EQ(timed.dateTime, CXDateTime::fromGregorianDate(2026, 12, 15, 18, 30, 0.0f).microseconds());
        ASSERT_EQ(timed.lampsOn, (std::vector<bool>{true, true}));

        ASSERT_NO_FATAL_FAILURE(click(window, toggle, 1000));
        const SavedLights off = saveAndRead(path);
        // Counting the lamps that are off leaves open which of the two the switch belongs to.
        EXPECT_EQ(std::count(off.lampsOn.begin(), off.lampsOn.end(), false), 1) << "one lamp off";
        ASSERT_TRUE(pressCtrlKeyInWindow(kTitle, 'z', 10000));
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        const SavedLights on = saveAndRead(path);
        EXPECT_EQ(on.lampsOn, (std::vector<bool>{true, true}));
        // The undo takes back the switch alone; the time typed before it is an earlier step and
        // has to stay.
        EXPECT_EQ(on.dateTime, timed.dateTime);
        // Runs in the last round only, in the same process, where the undo has just left both
        // lamps on.
        if (std::string(zone) == "UTC") {
            ASSERT_NO_FATAL_FAILURE(lampEditorAndCameras(window, probe, path));
        }
        // The program has to end within the round, before its QProcess and home are destroyed and
        // the next round rewrites the document.
        ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
    }
}

} // namespace
} // namespace quillotest
