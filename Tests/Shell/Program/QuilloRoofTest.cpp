// The program opens a document whose top storey is a loft over four joined walls with a custom
// roof beside them: the roofs show in the plan of the loft and in 3D, and so do a dormer on the
// custom roof and a roof window in the automatic roof. Each picture is compared with the same
// document without what it looks for.
#include "Core/Commands/Command/CCommands.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofDormer.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Walls/COpening.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramRuns.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Walls/OpeningFixtures.h"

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
enum Extras { kNone = 0, kDormer = 1, kWindow = 2 };

std::string writeDocument(const TemporaryFolder& folder, const char* name, bool roofs, int extras = kNone) {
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
    test.addWallRing(ground, {{-3, -3}, {3, -3}, {3, 3}, {-3, 3}});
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
        CRoof* automatic = CRoof::getAutomaticRoof(loft);
        if (!automatic || sidesOf(*automatic) != 4 || sidesOf(*custom) != 4) {
            ADD_FAILURE() << "the roofs were not built";
            return std::string();
        }
        if (extras & kDormer) {
            // On the custom roof's west slope, half a metre up.
            CObjPointer<CRoofDormer> dormer =
                CRoofDormer::createRoofDormer(custom.get(), Ogre::Vector3(0.5f, 2.0f, 0.5f), 0.0f, 1.2f, 0.0f, 0.0f);
            custom->addProduct(dormer.get());
            custom->invalidateModel();
            test.commands->rebuildAllRoofs();
            test.endPass();
            if (dormer->getParent() != custom.get()) {
                ADD_FAILURE() << "the dormer was not cut in";
                return std::string();
            }
        }
        if (extras & kWindow) {
            // A roof window in the automatic roof's south slope.
            CObjPointer<COpening> window = addOpening(loft, Ogre::Vector3(-0.6f, -1.6f, 1.4f), 0.15f);
            setElevationRect(*window, 1.2f, 1.0f);
            if (!test.commands->snapAndInsertPanelIntoHost(window, false) || window->getPanelHosts().empty()) {
                ADD_FAILURE() << "the roof window found no side";
                return std::string();
            }
            test.endPass();
        }
    }
    return writeZippedDocument(project, path);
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

int changedPixels(const QImage& a, const QImage& b, const QRect& rect) {
    int changed = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            changed += differs(a.pixel(x, y), b.pixel(x, y));
    return changed;
}

TEST(QuilloRoof, aDormerAndARoofWindowShowIn3D) {
    TemporaryFolder folder;
    const std::string roofs = writeDocument(folder, "roofs.qlzd", true);
    const std::string dormer = writeDocument(folder, "dormer.qlzd", true, kDormer);
    const std::string window = writeDocument(folder, "window.qlzd", true, kWindow);
    ASSERT_FALSE(roofs.empty() || dormer.empty() || window.empty());
    const Shot plain = grab(folder, roofs, "roofs.png");
    const Shot withDormer = grab(folder, dormer, "dormer.png");
    const Shot withWindow = grab(folder, window, "window.png");
    ASSERT_FALSE(plain.image.isNull() || withDormer.image.isNull() || withWindow.image.isNull());
    ASSERT_EQ(plain.view3D, withDormer.view3D);
    ASSERT_EQ(plain.view3D, withWindow.view3D);
    const QPoint middle = plain.view3D.center();
    EXPECT_GT(changedPixels(withDormer.image, plain.image, plain.view3D), 40) << "no dormer in the 3D view";
    EXPECT_GT(changedPixels(withWindow.image, plain.image, plain.view3D), 40) << "no roof window in the 3D view";
    // Both lie where they were put. Seen from above the view's up is the plan's +x: the custom roof
    // with the dormer stands above the middle, and the window, south of the middle, right of it.
    // The window changes nothing north of the ridge's middle: its frame stands in its own hole,
    // not beside the hip.
    int dormerAbove = 0, windowRight = 0, windowLeft = 0;
    for (int y = plain.view3D.top(); y <= plain.view3D.bottom(); ++y)
        for (int x = plain.view3D.left(); x <= plain.view3D.right(); ++x) {
            dormerAbove += y < middle.y() - 80 && differs(withDormer.image.pixel(x, y), plain.image.pixel(x, y));
            const bool changed = std::abs(y - middle.y()) < 80 && differs(withWindow.image.pixel(x, y), plain.image.pixel(x, y));
            windowRight += x > middle.x() + 10 && changed;
            windowLeft += x < middle.x() - 1 && changed;
        }
    EXPECT_GT(dormerAbove, 40);
    EXPECT_GT(windowRight, 40);
    EXPECT_EQ(windowLeft, 0);
}

} // namespace
} // namespace quillotest
