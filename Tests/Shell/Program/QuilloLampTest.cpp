// The program opens a room at night whose only lamp hangs near one end of a wall: in 3D that end
// of the wall is brighter than the far end, and brighter than the same wall without the lamp;
// so with a lamp of the shipped library, which brings its own light.
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/View3D/CLight.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramRuns.h"
#include "Tests/Support/ShippedLibraryItems.h"
#include "Tests/Support/TemporaryFolder.h"

#include <QImage>

#include <gtest/gtest.h>

namespace quillotest {
namespace {

using namespace zelkcore;

// The lamps the room may hold: none, a lamp of a mesh that is not shipped, whose light the test
// gives (the program stands its placeholder there), or a lamp of the shipped library as it comes.
enum class Lamp { None, Placeholder, Shipped };

// A closed room of 6 x 4 m seen from inside, looking north at its far wall; with a lamp, standing
// 0.5 m in front of that wall's west end.
std::string writeRoom(const TemporaryFolder& folder, const char* name, Lamp lamp) {
    const std::string path = (folder.path() / name).string();
    CommandsTestProject test;
    CProject& project = *test.project;
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 1;
    project.setInterfaceSettings(settings);
    project.setDaytimeMode(CProject::EDM_Night);
    if (CViewContext* context = project.getViewContext(MODEL_VIEW))
        context->setCameraPositionAndOrientation(Ogre::Vector3(0, -1.8f, 1.3f),
                                                 Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z));
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    test.addWallRing(storey, {{-3, -2}, {3, -2}, {3, 2}, {-3, 2}});
    if (lamp == Lamp::Shipped) {
        CObjPointer<CProduct> shipped = libraryProduct(storey, "Furnishing/Lighting", "Lamp");
        EXPECT_TRUE(shipped && shipped->asLightOwner() && shipped->asLightOwner()->getLightsCount() > 0);
        if (!shipped)
            return std::string();
        shipped->setPlacementData(
            CPlacement(Ogre::Vector3(-2.4f, 1.5f, 1.2f), Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
        storey->insertProduct(shipped.get(), nullptr);
        test.endPass();
    } else if (lamp == Lamp::Placeholder) {
        CObjPointer<CFurniture> furniture =
            CFurniture::create(storey, "quilloLampTest.mesh", "shared_circle.svg", 0.01f, true);
        furniture->setPlacementData(
            CPlacement(Ogre::Vector3(-2.4f, 1.5f, 1.2f), Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
        CObjPointer<CLight> light(new CLight);
        light->setType(CLight::ELT_Point);
        light->setPosition(Ogre::Vector3(0, 0, 0.2f));
        furniture->addLight(light.get());
        storey->insertProduct(furniture.get(), nullptr);
        test.endPass();
    }
    return writeZippedDocument(project, path);
}

double brightness(const QImage& image, const QRect& rect) {
    double sum = 0;
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x, ++count)
            sum += qGray(image.pixel(x, y));
    return count ? sum / count : 0.0;
}

TEST(QuilloLamp, theWallNearALampIsBrighterThanItsFarEndAndThanWithoutTheLamp) {
    TemporaryFolder folder;
    const std::string dark = writeRoom(folder, "dark.qlzd", Lamp::None);
    ASSERT_FALSE(dark.empty());
    const ProgramShot without = grabProgram(folder, dark, "dark.png");
    ASSERT_FALSE(without.image.isNull());
    for (const Lamp lamp : {Lamp::Placeholder, Lamp::Shipped}) {
        const bool shipped = lamp == Lamp::Shipped;
        SCOPED_TRACE(shipped ? "the shipped lamp" : "the placeholder lamp");
        const std::string lit = writeRoom(folder, shipped ? "shipped.qlzd" : "lit.qlzd", lamp);
        ASSERT_FALSE(lit.empty());
        const ProgramShot with = grabProgram(folder, lit, shipped ? "shipped.png" : "lit.png");
        ASSERT_FALSE(with.image.isNull());
        ASSERT_EQ(with.view3D, without.view3D);
        // Bands of the far wall below the ceiling: beside the lamp at the west end, and at the east
        // end.
        const QRect v = with.view3D;
        const QRect nearLamp(v.left() + v.width() / 10, v.top() + v.height() * 2 / 5, v.width() / 8, v.height() / 5);
        const QRect farEnd(v.right() - v.width() / 20 - v.width() / 8, nearLamp.top(), nearLamp.width(),
                           nearLamp.height());
        const double near = brightness(with.image, nearLamp), far = brightness(with.image, farEnd);
        EXPECT_GT(near, far + 10.0) << "far " << far;
        EXPECT_GT(near, brightness(without.image, nearLamp) + 10.0);
        EXPECT_NEAR(far, brightness(without.image, farEnd), 10.0) << "the lamp's light fades along the wall";
    }
}

} // namespace
} // namespace quillotest
