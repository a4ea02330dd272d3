// The program opens a document whose top storey is a loft over four joined walls with a custom
// roof beside them: the roof shows in the plan of the loft and in 3D. Each picture is compared
// with the same document whose loft carries no roof.
#include "Core/Commands/CCommands.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Shell/ProgramRuns.h"
#include "Tests/Support/TemporaryFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace quillotest {
namespace {

using namespace zelkcore;

int sidesOf(const CRoof& roof) {
    return int(std::count_if(roof.getProducts().begin(), roof.getProducts().end(),
                             [](const CObjPointer<CProduct>& p) { return p && p->isKindOf(ECI_RoofSide); }));
}

// Plan and 3D side by side, the loft current. With roofs the loft is marked as one, and its
// roofs are built before the document is written.
std::string writeDocument(const TemporaryFolder& folder, const char* name, bool roofs) {
    const std::string path = (folder.path() / name).string();
    CommandsTestProject test;
    CProject& project = *test.project;
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 3;
    project.setInterfaceSettings(settings);
    // The 3D view looks straight down on the loft from high above the middle of the walls.
    if (CViewContext* context = project.getViewContext(MODEL_VIEW))
        context->setCameraPositionAndOrientation(Ogre::Vector3(0, 0, 30),
                                                 Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y));
    CBuildingStorey* ground = project.getCurrentBuildingStorey();
    const CXPoint corners[4] = {{-3, -3}, {3, -3}, {3, 3}, {-3, 3}};
    for (int i = 0; i < 4; ++i) {
        CObjPointer<CWall> wall =
            CWall::createEmptyWall(ground, Ogre::Vector3(corners[i].x, corners[i].y, 0.0f), 2.5f, 0.2f);
        ground->addProduct(wall.get());
        wall->moveXYControlTo(2, corners[(i + 1) % 4], false);
        wall->createRepresentation(PLAN_VIEW, 0.01f);
    }
    ground->invalidateWallConnections(EWT_StoreyWall);
    test.commands->updateAllRoomDatabasesIfRequired();
    test.endPass();
    CBuildingStorey* loft = ground->getMyBuilding()->createNewStorey(ground->getElevation() + ground->getHeight() + 0.2f);
    if (!loft) {
        ADD_FAILURE() << "no loft storey";
        return std::string();
    }
    project.setCurrentSpatialStructure(loft);
    if (roofs) {
        loft->setOptionFlags(loft->getOptionFlags() | CBuildingStorey::OF_LoftStorey);
        CObjPointer<CRoof> custom = CRoof::createCustomRoof(loft, Ogre::Vector3(5, -2, 0));
        auto contour = std::make_shared<CXBezierPath>();
        contour->moveToPoint(CXPoint(0, 0));
        contour->lineToPoint(CXPoint(0, 4));
        contour->lineToPoint(CXPoint(3, 4));
        contour->lineToPoint(CXPoint(3, 0));
        contour->lineToPoint(CXPoint(0, 0));
        custom->setCustomContour(contour);
        custom->invalidateModel();
        loft->addProduct(custom.get());
        test.commands->rebuildAllRoofs();
        test.endPass();
        const CRoof* automatic = CRoof::getAutomaticRoof(loft);
        if (!automatic || sidesOf(*automatic) != 4 || sidesOf(*custom) != 4) {
            ADD_FAILURE() << "the roofs were not built";
            return std::string();
        }
    }
    auto writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    if (!project.saveDocument(*writer) || !writer->writeDocumentToUrl(path)) {
        ADD_FAILURE() << "the document was not written";
        return std::string();
    }
    return path;
}

struct Shot {
    QImage image;
    QRect plan, view3D;
};

Shot grab(const TemporaryFolder& folder, const std::string& document, const char* name) {
    TemporaryFolder home;
    const QString path = QString::fromStdString((folder.path() / name).string());
    int status = -1;
    const QString output = runQuitAfterStart({"--grab-after-start", path, QString::fromStdString(document)}, home, status);
    EXPECT_EQ(status, 0) << output.toStdString();
    Shot shot{QImage(path), frameOf(output, "plan").adjusted(2, 2, -2, -2), frameOf(output, "3d").adjusted(2, 2, -2, -2)};
    EXPECT_FALSE(shot.image.isNull()) << output.toStdString();
    EXPECT_TRUE(shot.image.rect().contains(shot.plan) && shot.image.rect().contains(shot.view3D))
        << output.toStdString();
    return shot;
}

bool differs(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 24;
}

bool isDark(QRgb pixel) { return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 110; }

int darkPixels(const QImage& image, const QRect& rect) {
    int dark = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            dark += isDark(image.pixel(x, y));
    return dark;
}

double changedShare(const QImage& a, const QImage& b, const QRect& rect) {
    int changed = 0, all = 0;
    for (int y = rect.top(); y <= rect.bottom(); y += 2)
        for (int x = rect.left(); x <= rect.right(); x += 2, ++all)
            changed += differs(a.pixel(x, y), b.pixel(x, y));
    return all ? double(changed) / all : 0.0;
}

TEST(QuilloRoof, aCustomRoofOnTheLoftIsOutlinedInThePlanAndMeshedIn3D) {
    TemporaryFolder folder;
    const std::string roofs = writeDocument(folder, "roofs.qlzd", true);
    const std::string bare = writeDocument(folder, "bare.qlzd", false);
    ASSERT_FALSE(roofs.empty() || bare.empty());
    const Shot with = grab(folder, roofs, "roofs.png");
    const Shot without = grab(folder, bare, "bare.png");
    ASSERT_FALSE(with.image.isNull() || without.image.isNull());
    ASSERT_EQ(with.view3D, without.view3D);

    // In the plan of the loft the roofs are outlined in black; the bare loft shows only the
    // storey below, in grey.
    EXPECT_GT(darkPixels(with.image, with.plan), 200) << "no roof outlined in the plan";
    EXPECT_LT(darkPixels(without.image, without.plan), 20);

    // In 3D the custom roof's slopes stand beside the walls, where the bare loft shows the ground.
    EXPECT_GT(changedShare(with.image, without.image, with.view3D), 0.02) << "no roof meshed in the 3D view";
}

} // namespace
} // namespace quillotest
