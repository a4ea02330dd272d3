// A one-storey house seen from above in an off-screen render: the building slab over its only
// storey is glass, so the room's floor shows through it in the floor's own colour.
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/View3D/CWalkman.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/EngineSuite.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreSubEntity.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

class TopSlabRender : public EngineSuite {
protected:
    static constexpr unsigned kSide = 160;
    static constexpr float kFovY = 0.9f;

    // A colour of the picture, 0 to 255 a channel.
    struct Colour {
        double r = 0, g = 0, b = 0;
    };
    // Renders the project from 12 m above the house's middle, looking down.
    bool render(CProject& project) {
        CWalkman walkman(&project, false);
        const Ogre::Quaternion down(Ogre::Degree(89.0f), Ogre::Vector3::UNIT_Y);
        if (!walkman.setCamera(Ogre::Vector3(2, 2, 12), down, AdditionalCameraParameters(), false))
            return false;
        const bool done =
            walkman.createRawPixelsScreenshot(pixels, Ogre::PF_BYTE_RGB, kSide, kSide, kFovY, 0x10, EWF_None, nullptr);
        view = walkman.getWalkmanCamera()->getViewMatrix();
        return done;
    }
    // The mean colour of the picture around a point of the scene.
    Colour colourAt(const Ogre::Vector3& world) const {
        const Ogre::Vector3 p = view * world;
        const float t = std::tan(kFovY / 2.0f);
        const int cx = int((p.x / -p.z / t * 0.5f + 0.5f) * kSide);
        const int cy = int((0.5f - p.y / -p.z / t * 0.5f) * kSide);
        Colour sum;
        int count = 0;
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x) {
                if (x < 0 || y < 0 || x >= int(kSide) || y >= int(kSide))
                    continue;
                const unsigned char* px = &pixels[(size_t(y) * kSide + x) * 3];
                sum.r += px[0];
                sum.g += px[1];
                sum.b += px[2];
                ++count;
            }
        if (count)
            sum = Colour{sum.r / count, sum.g / count, sum.b / count};
        return sum;
    }

    std::vector<unsigned char> pixels;
    Ogre::Affine3 view;
};

TEST_F(TopSlabRender, aOneStoreyHouseSeenFromAboveShowsItsRoomsFloorThroughTheTopSlab) {
    CommandsTestProject test;
    CProject& project = *test.project;
    test.addWallRing(test.ground, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    CBuildingSlab* lid = test.ground->getBuildingSlabAboveThis();
    ASSERT_NE(lid, nullptr);
    ASSERT_TRUE(lid->isSemiTransparentSlab());
    project.update(false, true, {});
    Ogre::Entity* body = lid->getEntity(0);
    ASSERT_TRUE(body && body->isInScene()) << "the slab over the storey is in the scene";
    const Ogre::Vector3 room(2, 2, 0);
    ASSERT_TRUE(render(project));
    const Colour throughLid = colourAt(room);

    // The room's floor as it is without the slab over it.
    lid->setVisible(false);
    project.update(false, true, {});
    ASSERT_TRUE(render(project));
    const Colour floor = colourAt(room);
    EXPECT_LT(std::min({floor.r, floor.g, floor.b}), 200.0) << "the floor itself is not white";
    EXPECT_NEAR(throughLid.r, floor.r, 30.0);
    EXPECT_NEAR(throughLid.g, floor.g, 30.0);
    EXPECT_NEAR(throughLid.b, floor.b, 30.0);

    // A lid drawn opaque, as a slab without its glass would be, hides the floor: the render sees it.
    lid->setVisible(true);
    project.update(false, true, {});
    body = lid->getEntity(0);
    ASSERT_NE(body, nullptr);
    {
        CXOgreLockGuard lock;
        body->setMaterialName("BaseWhite");
    }
    ASSERT_TRUE(render(project));
    EXPECT_GT(std::min({colourAt(room).r, colourAt(room).g, colourAt(room).b}), 200.0);
}

} // namespace
} // namespace quillotest
