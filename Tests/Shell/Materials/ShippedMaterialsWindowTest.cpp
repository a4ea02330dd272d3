// The program draws a document's walls and ground with the shipped materials of its content.
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramRuns.h"
#include "Tests/Support/TemporaryFolder.h"

#include <QImage>

#include <algorithm>

#include <gtest/gtest.h>

#include <string>

namespace quillotest {
namespace {

using namespace zelkcore;

// The shipped red brick and grass: red well above green and blue; green above red and blue.
bool isBrick(QRgb p) { return qRed(p) > qGreen(p) + 35 && qRed(p) > qBlue(p) + 35; }
bool isGrass(QRgb p) { return qGreen(p) > qRed(p) + 12 && qGreen(p) > qBlue(p) + 12; }
bool isWhite(QRgb p) { return qRed(p) > 235 && qGreen(p) > 235 && qBlue(p) > 235; }

// A document with a plan and a 3D view, and a ring of four long walls
// around the plan's origin, of the shipped red brick on every face, on the site's ground.
std::string writeBrickWalls(const TemporaryFolder& folder) {
    const std::string path = (folder.path() / "walls.qlzd").string();
    CProject project(nullptr);
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 3;
    project.setInterfaceSettings(settings);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    const CXPoint corners[] = {{-6.0f, -6.0f}, {6.0f, -6.0f}, {6.0f, 6.0f}, {-6.0f, 6.0f}};
    for (int i = 0; i < 4; ++i) {
        const CXPoint& from = corners[i];
        const CXPoint& to = corners[(i + 1) % 4];
        CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(from.x, from.y, 0.0f), 3.0f, 0.3f);
        storey->addProduct(wall.get());
        wall->moveXYControlTo(2, to, false);
        // Brick on every face, one repeat of the texture every 2.56 m.
        for (unsigned slot = 0; slot < wall->getMaterialNamesCount(); ++slot) {
            wall->setMaterialNameAt(slot, "{7aab4d66-75f4-6743-bfdb-e7d72898935b}");
            wall->setMaterialSize(slot, Ogre::Vector2(256.0f, 256.0f));
        }
    }
    return writeZippedDocument(project, path);
}

TEST(ShippedMaterialsWindow, wallsShowTheRedBrickAndTheGroundItsMaterial) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string document = writeBrickWalls(folder);
    ASSERT_FALSE(document.empty());
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    int status = -1;
    const QString output = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(document)}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    const QRect view = frameOf(output, "3d").adjusted(2, 2, -2, -2);
    const QImage image(shot);
    ASSERT_FALSE(image.isNull());
    ASSERT_GT(view.width(), 100) << output.toStdString();
    ASSERT_TRUE(image.rect().contains(view)) << output.toStdString();

    int brick = 0, grass = 0, white = 0, all = 0;
    for (int y = view.top(); y <= view.bottom(); y += 2)
        for (int x = view.left(); x <= view.right(); x += 2, ++all) {
            const QRgb p = image.pixel(x, y);
            brick += isBrick(p);
            grass += isGrass(p);
            white += isWhite(p);
        }
    EXPECT_GT(brick, all / 50) << "no brick on the walls";
    // The ring of walls makes a room, which gets its floor: the ground in front of the camera is
    // the terrain's grass or that floor's wood, either one a coloured material and not a plain
    // grey or white.
    int coloured = 0, bottom = 0;
    for (int y = view.bottom() - view.height() / 5; y <= view.bottom(); y += 2)
        for (int x = view.left(); x <= view.right(); x += 2, ++bottom) {
            const QRgb p = image.pixel(x, y);
            const int high = std::max({qRed(p), qGreen(p), qBlue(p)}), low = std::min({qRed(p), qGreen(p), qBlue(p)});
            coloured += grass > all / 20 ? isGrass(p) : high - low > 25;
        }
    EXPECT_GT(coloured, bottom / 2) << "the ground shows no material";
    EXPECT_LT(white, all / 4) << "surfaces drawn without their materials";
}

} // namespace
} // namespace quillotest
