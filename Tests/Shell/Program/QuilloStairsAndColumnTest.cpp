// The program opens a document with a column standing in a room of the ground storey and stairs in
// a slab opening up to the storey above, their meshes written by the test: both show in the plan
// and in 3D, compared with the same document without them.
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CColumn.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Rooms/CStairs.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Library/LibraryMeshFiles.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramRuns.h"
#include "Tests/Support/TemporaryFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace quillotest {
namespace {

using namespace zelkcore;

// The user's meshes of the test: a shaft 0.5 square and 1 high; a flight 0.8 square in plan hanging 1
// from its origin. The document takes them along.
void writeMeshes() {
    writeMeshFile("window-check-shaft.mesh", boxData({-0.25f, -0.25f, 0}, {0.25f, 0.25f, 1}), true);
    writeMeshFile("window-check-flight.mesh", boxData({-0.4f, -0.4f, -1}, {0.4f, 0.4f, 0}), true);
}

enum Objects : unsigned { kNone = 0, kColumn = 1, kStairs = 2 };

// Plan and 3D side by side; a 6 m square room about the origin, whose north-east corner the 3D
// view's first camera looks at from near the middle; on the way there a column at (1.6, 2.4) and stairs
// in a 1 m square slab opening about (2.4, 2.4), climbing to the storey above. The ceilings and the
// slab above are hidden, so that the light of the sky comes in.
std::string writeDocument(const TemporaryFolder& folder, const char* name, unsigned objects) {
    const std::string path = (folder.path() / name).string();
    CommandsTestProject test;
    CProject& project = *test.project;
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 3;
    project.setInterfaceSettings(settings);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    const CXPoint corners[4] = {{-3, -3}, {3, -3}, {3, 3}, {-3, 3}};
    for (int i = 0; i < 4; ++i) {
        CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(corners[i].x, corners[i].y, 0.0f), 2.5f, 0.2f);
        storey->addProduct(wall.get());
        wall->moveXYControlTo(2, corners[(i + 1) % 4], false);
        wall->createRepresentation(PLAN_VIEW, 0.01f);
    }
    storey->invalidateWallConnections(EWT_StoreyWall);
    CBuildingStorey* upper = storey->getMyBuilding()->createNewStorey(storey->getElevation() + storey->getHeight() + 0.2f);
    if (!upper) {
        ADD_FAILURE() << "no storey above";
        return std::string();
    }
    if (objects & kColumn) {
        CObjPointer<CColumn> column = CColumn::create(storey, "window-check-shaft.mesh", std::string(), std::string(),
                                                      std::string(), std::string(), std::string(), 0.01f);
        if (!column) {
            ADD_FAILURE() << "no column";
            return std::string();
        }
        column->moveTo(Ogre::Vector3(1.6f, 2.4f, 0), false);
        storey->addProduct(column.get());
    }
    if (objects & kStairs) {
        CObjPointer<CSlabOpening> opening = CSlabOpening::createOpeningWithFilling(
            storey, ECI_Stairs, "window-check-flight.mesh", CPlacement(), std::string(), 0.01f, false);
        if (!opening || opening->getFillings().empty()) {
            ADD_FAILURE() << "no stairs";
            return std::string();
        }
        opening->moveTo(Ogre::Vector3(1.9f, 1.9f, storey->getHeight()), false);
        std::shared_ptr<CXBezierPath> shape = opening->getShape(PLAN_VIEW);
        shape->removeAllPoints();
        shape->appendBezierPathWithRect(CXRect(0, 0, 1, 1));
        storey->addProduct(opening.get());
        opening->invalidateModel();
        auto* stairs = static_cast<CStairs*>(opening->getFillings().front().get());
        stairs->setOpeningOffset(Ogre::Vector3::ZERO);
        stairs->autoLocate();
        stairs->_setHeight(storey->getHeight() + 0.2f);
    }
    test.commands->updateAllRoomDatabasesIfRequired();
    test.endPass();
    for (const auto& product : storey->getProducts())
        if (auto* slab = dynamic_cast<CRoomSlab*>(product.get()); slab && slab->getSlabType() == ERST_Ceiling)
            slab->setVisible(false);
    if (CProduct* slab = storey->getBuildingSlabAboveThis())
        slab->setVisible(false);
    return writeZippedDocument(project, path);
}

using Shot = ProgramShot;

// The pixels of the rectangle that differ from every pixel of the other picture a pixel round
// them, and their bounds: the fitted plan may come out a pixel apart.
int changedIn(const QImage& a, const QImage& b, const QRect& rect, QRect* bounds = nullptr) {
    int changed = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            bool alike = false;
            for (int dy = -1; dy <= 1 && !alike; ++dy)
                for (int dx = -1; dx <= 1 && !alike; ++dx)
                    alike = !pixelsDiffer(a.pixel(x, y), b.pixel(x + dx, y + dy));
            if (!alike) {
                ++changed;
                if (bounds)
                    *bounds |= QRect(x, y, 1, 1);
            }
        }
    return changed;
}

TEST(QuilloStairsAndColumn, theStairsShowInThePlanAndIn3DAndTheColumnIn3D) {
    ASSERT_NE(Ogre::Root::getSingletonPtr(), nullptr) << "the suite runs the engine";
    writeMeshes();
    TemporaryFolder folder;
    const std::string room = writeDocument(folder, "room.qlzd", kNone);
    const std::string stairs = writeDocument(folder, "stairs.qlzd", kStairs);
    const std::string column = writeDocument(folder, "column.qlzd", kColumn);
    ASSERT_FALSE(room.empty() || stairs.empty() || column.empty());
    const Shot empty = grabProgram(folder, room, "room.png");
    const Shot withStairs = grabProgram(folder, stairs, "stairs.png");
    const Shot withColumn = grabProgram(folder, column, "column.png");
    ASSERT_FALSE(empty.image.isNull() || withStairs.image.isNull() || withColumn.image.isNull());
    ASSERT_EQ(withStairs.plan, empty.plan);
    ASSERT_EQ(withStairs.view3D, empty.view3D);
    ASSERT_EQ(withColumn.view3D, empty.view3D);

    // In the plan the stairs and their opening are drawn as one small block.
    QRect drawn;
    ASSERT_GT(changedIn(withStairs.image, empty.image, empty.plan, &drawn), 100) << "no stairs in the plan";
    EXPECT_LT(drawn.width() * drawn.height(), empty.plan.width() * empty.plan.height() / 20);
    EXPECT_GT(drawn.width(), 10);
    EXPECT_GT(drawn.height(), 10);

    // In 3D each stands between the camera and the corner it looks at.
    const int minimum = empty.view3D.width() * empty.view3D.height() / 100;
    EXPECT_GT(changedIn(withStairs.image, empty.image, empty.view3D), minimum) << "no stairs in 3D";
    EXPECT_GT(changedIn(withColumn.image, empty.image, empty.view3D), minimum) << "no column in 3D";
}

} // namespace
} // namespace quillotest
