// Where a library preview looks from, for the products of an object's document.
#include "Core/Library/CPreviewCamera.h"

#include <gtest/gtest.h>

#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CSlabOpening.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/GlobalsWithRoots.h"

namespace quillotest {
namespace {

void expectDirection(const Ogre::Vector3& actual, const Ogre::Vector3& expected, const char* what) {
    const Ogre::Vector3 unit = expected.normalisedCopy();
    EXPECT_NEAR(actual.x, unit.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, unit.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, unit.z, 1e-4f) << what;
}

struct Scene {
    GlobalsWithRoots globals;
    CommandsTestProject p;
};

TEST(CPreviewCamera, objectsAreSeenFromAboveCeilingsFromBelowAndALoneDoorFromItsFront) {
    Scene scene;
    CBuildingStorey* storey = scene.p.ground;
    CObjPointer<CProduct> chair(scene.p.addFurniture().get());
    expectDirection(CPreviewCamera::viewDirection({chair}, storey), {0.75f, -1.0f, 0.5f}, "furniture");

    CObjPointer<CProduct> ceiling(new CRoomSlab(storey, ERST_Ceiling, true));
    CObjPointer<CProduct> other(new CRoomSlab(storey, ERST_Ceiling, true));
    CObjPointer<CProduct> floor(new CRoomSlab(storey, ERST_Floor, true));
    expectDirection(CPreviewCamera::viewDirection({ceiling, other}, storey), {0.75f, -1.0f, -0.5f}, "ceilings");
    expectDirection(CPreviewCamera::viewDirection({ceiling, floor}, storey), {0.75f, -1.0f, 0.5f},
                    "a ceiling with a floor");

    // A door turned by 90 degrees is seen from its front, along its own -Y.
    CObjPointer<CSlabOpening> made =
        CSlabOpening::createOpeningWithFilling(storey, ECI_Door, "missing.mesh", CPlacement(), "door.svg", 1.0f, true);
    CObjPointer<CProduct> door(made.get());
    door->orientTo(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z));
    const Ogre::Vector3 front = CProduct::get3DTransform(door.get(), storey).linear() * Ogre::Vector3::NEGATIVE_UNIT_Y;
    EXPECT_GT(std::abs(front.x), 0.99f) << "the door is turned";
    expectDirection(CPreviewCamera::viewDirection({door}, storey), front, "a door alone");
    expectDirection(CPreviewCamera::viewDirection({door, chair}, storey), {0.75f, -1.0f, 0.5f}, "a door with more");
}

} // namespace
} // namespace quillotest
