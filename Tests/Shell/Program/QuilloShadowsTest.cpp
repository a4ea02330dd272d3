// The program, set to its best render quality, opens a room lit by the sun through a window and by
// two lamps over a table, and saves it: the thumbnail of the saved document shows the table's
// shadow on the floor and the sunlit patch under the window.
#include "Core/Foundation/System/CXDateTime.h"
#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/View3D/CLight.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Walls/OpeningFixtures.h"

#include <QImage>
#include <QPoint>

#include <cmath>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

namespace quillotest {
namespace {

using namespace zelkcore;

// The eye: 2.3 m high by the north wall, under the ceiling, looking south and 50 degrees down
// (the view looks along +x before it turns), with the view's field of 60 degrees.
const Ogre::Vector3 kEye(0, 1.9f, 2.3f);
const Ogre::Quaternion kLook = Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_Z) *
                               Ogre::Quaternion(Ogre::Degree(50), Ogre::Vector3::UNIT_Y);
constexpr float kFieldOfView = 1.0471976f;

// Where a point of the model lands in a square picture of that view.
QPoint pixelOf(const Ogre::Vector3& world, int side) {
    const Ogre::Vector3 forward = kLook * Ogre::Vector3::UNIT_X, up = kLook * Ogre::Vector3::UNIT_Z;
    const Ogre::Vector3 right = forward.crossProduct(up);
    const Ogre::Vector3 d = world - kEye;
    const float t = std::tan(kFieldOfView / 2.0f), depth = d.dotProduct(forward);
    const float x = d.dotProduct(right) / depth / t, y = d.dotProduct(up) / depth / t;
    return QPoint(int((x + 1.0f) / 2.0f * side), int((1.0f - y) / 2.0f * side));
}

// A closed room of 6 x 4 m with an opening of 1.6 x 1.4 m in its south wall, east of the middle, a
// table top of 1.2 x 0.8 m standing 0.75 m over the floor's middle and two small lamps over it.
std::string writeRoom(const TemporaryFolder& folder) {
    const std::string path = (folder.path() / "shadows.qlzd").string();
    CommandsTestProject test;
    CProject& project = *test.project;
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 1;
    project.setInterfaceSettings(settings);
    project.setThumbnailMode(CProject::ETM_3DView);
    if (CViewContext* context = project.getViewContext(MODEL_VIEW))
        context->setCameraPositionAndOrientation(kEye, kLook);
    // Noon at the equinox, 30 degrees north: the sun stands 60 degrees high in the south.
    project.setDaytimeMode(CProject::EDM_Custom);
    project.setCustomDateTime(CXDateTime(int64_t(1774008000) * 1000000));
    project.setGeoLocation(30.0f / 90.0f, 0.0f);
    project.setTimeZoneName(std::string());
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    test.addWallRing(storey, {{-3, -2}, {3, -2}, {3, 2}, {-3, 2}});
    CWall* south = nullptr;
    for (const auto& product : storey->getProducts())
        if (auto* wall = dynamic_cast<CWall*>(product.get());
            wall && wall->getXYHandleLocation(0).y < -1.9f && wall->getXYHandleLocation(2).y < -1.9f)
            south = wall;
    if (!south) {
        ADD_FAILURE() << "no south wall";
        return std::string();
    }
    CObjPointer<COpening> window = addOpening(storey, Ogre::Vector3(1.0f, -2.0f, 0.9f), 0.2f);
    setElevationRect(*window, 1.6f, 1.4f);
    south->setPanelLinked(window.get(), true);

    auto outline = std::make_shared<CXBezierPath>();
    outline->moveToPoint(CXPoint(-0.6f, -0.4f));
    outline->lineToPoint(CXPoint(0.6f, -0.4f));
    outline->lineToPoint(CXPoint(0.6f, 0.4f));
    outline->lineToPoint(CXPoint(-0.6f, 0.4f));
    outline->closePath();
    CObjPointer<CPathBasedBlock> table =
        CPathBasedBlock::createEmptyBlock(storey, 1.0f, Ogre::Vector3(-0.6f, -0.4f, 0.0f), true);
    storey->insertProduct(table.get(), nullptr);
    table->rebuildShapeFromGShape(outline);
    table->setThickness(0.05f);
    table->setElevation(0.75f);

    // The lamps' meshes are not shipped: the program stands a small placeholder box over each
    // light.
    for (const float x : {-0.4f, 0.4f}) {
        CObjPointer<CFurniture> lamp = CFurniture::create(storey, "quilloShadowLamp.mesh", "shared_circle.svg", 0.01f, true);
        lamp->setPlacementData(
            CPlacement(Ogre::Vector3(x, 0.0f, 1.9f), Ogre::Quaternion::IDENTITY, Ogre::Vector3(0.1f, 0.1f, 0.1f)));
        CObjPointer<CLight> light(new CLight);
        light->setType(CLight::ELT_Point);
        light->setPosition(Ogre::Vector3(0, 0, -1.0f));
        lamp->addLight(light.get());
        storey->insertProduct(lamp.get(), nullptr);
    }
    test.endPass();
    return writeZippedDocument(project, path);
}

// The mean grey of the picture's 7 x 7 pixels around where a point of the floor lands.
double brightnessAt(const QImage& image, const Ogre::Vector3& floor) {
    const QPoint at = pixelOf(floor, image.width());
    double sum = 0;
    int count = 0;
    for (int y = at.y() - 3; y <= at.y() + 3; ++y)
        for (int x = at.x() - 3; x <= at.x() + 3; ++x)
            if (image.valid(x, y)) {
                sum += qGray(image.pixel(x, y));
                ++count;
            }
    return count ? sum / count : -1.0;
}

// The thumbnail the program itself reads out of a document.
QImage thumbnailOf(const TemporaryFolder& folder, const TemporaryFolder& home, const std::string& document) {
    const QString output = QString::fromStdString((folder.path() / "thumbnail.png").string());
    QProcess process;
    QProcessEnvironment environment = programEnvironment(home);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QUILLO_EXECUTABLE, {"--thumbnail", QString::fromStdString(document), output, "512"});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QImage();
    return QImage(output);
}

// The program's settings in that home ask for the best render quality, with shadows.
void askForBestQuality(const TemporaryFolder& home) {
    int status = -1;
    const QString output = runQuitAfterStart({}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    const std::filesystem::path preferences =
        home.path() / "config" / CXSettings::getFullApplicationName() / "Preferences.plist";
    ASSERT_TRUE(std::filesystem::exists(preferences)) << preferences;
    CXUserDefaults defaults(preferences.string());
    defaults.setValue("APRenderQuality", int64_t(2));
    defaults.setValue("APUseShadowMaps", true);
    ASSERT_TRUE(defaults.synchronize());
}

TEST(QuilloShadows, theSavedThumbnailShowsTheTablesShadowAndTheSunlitPatchUnderTheWindow) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = writeRoom(folder);
    ASSERT_FALSE(path.empty());
    ASSERT_NO_FATAL_FAILURE(askForBestQuality(home));
    const std::string before = contentsOf(path);
    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("shadows", window));
    ASSERT_NO_FATAL_FAILURE(saveAndQuit(process, "shadows", path, before, 60000));
    const QImage thumbnail = thumbnailOf(folder, home, path);
    ASSERT_FALSE(thumbnail.isNull());
    ASSERT_EQ(thumbnail.width(), thumbnail.height());
    // Under the table's edge the lamps' light is cut off; farther from them, out of the shadow,
    // the floor is brighter.
    const double shadow = brightnessAt(thumbnail, Ogre::Vector3(0, 0.55f, 0));
    const double lit = brightnessAt(thumbnail, Ogre::Vector3(0, 1.2f, 0));
    EXPECT_LT(shadow + 20.0, lit) << "shadow " << shadow << ", lit " << lit;
    // The sun comes in through the window, east of the middle: the floor under it is brighter than
    // the same place west of the middle, where only the lamps and the room's ambient light shine.
    const double sunlit = brightnessAt(thumbnail, Ogre::Vector3(1.4f, -1.2f, 0));
    const double mirrored = brightnessAt(thumbnail, Ogre::Vector3(-1.4f, -1.2f, 0));
    EXPECT_LT(mirrored + 15.0, sunlit) << "under the window " << sunlit << ", west of the middle " << mirrored;
}

} // namespace
} // namespace quillotest
