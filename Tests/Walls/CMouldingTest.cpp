/*
 * Checks wall mouldings from their profile numbers and sizes, through slots, sweep geometry,
 * records, copies, flips and undo, to the finished mesh. Most tests add a wall to a WallStorey,
 * fill its slots with setMoulding, then judge either the swept vertices or the wall's record. The
 * record helpers write and read under the same group "w", so a record taken from one wall can be
 * edited, compared as a plain map or replayed onto another. A sweep needs a wall with length, and
 * joints or openings must be linked before the runs are read. Only the last test builds real
 * meshes, on the engine fixture.
 */
#include "Core/Walls/CMoulding.h"
#include "Core/Commands/Command/CCommands.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallConnector.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Support/MemorySerializer.h"
#include "Tests/Support/View2DDoubles.h"
#include "Tests/Walls/OpeningFixtures.h"
#include "Tests/Walls/WallFixture.h"

#include <OgreMesh.h>
#include <OgreSubMesh.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quillotest {
namespace {

// The x of each run's cuts along the wall, at the face line and at the profile's first point:
// one entry per run, {face start, face end, first point start, first point end}.
struct SweptRun {
    float faceStart, faceEnd, firstStart, firstEnd;
};

// Relies on the sweep's vertex layout: each run holds a start and an end vertex for each profile
// point, then one such pair on the face line. A four-point profile therefore gives 2 * 4 + 2 = 10
// vertices a run, with the face pair at 8 and 9. The caller must pass the point count of the
// profile in use, or the slices fall in the wrong places.
std::vector<SweptRun> runsOf(const CMoulding& moulding, size_t profilePoints) {
    std::vector<Ogre::Vector3> vertices;
    std::vector<uint16_t> indices;
    moulding.collectVertexesAndFaces(vertices, indices);
    std::vector<SweptRun> runs;
    const size_t perRun = 2 * profilePoints + 2;
    // The bound admits complete runs only, so an incomplete tail is never read out of range; the
    // remainder check below reports it.
    for (size_t first = 0; first + perRun <= vertices.size(); first += perRun)
        runs.push_back(
            {vertices[first + perRun - 2].x, vertices[first + perRun - 1].x, vertices[first].x, vertices[first + 1].x});
    // A remainder means the point count passed in does not fit the layout. The expectation is not
    // fatal, so the complete runs are still returned.
    EXPECT_EQ(vertices.size() % perRun, 0u);
    for (const uint16_t index : indices)
        EXPECT_LT(index, vertices.size());
    return runs;
}

// The wall has one serialize method for both directions, and the serializer's mode decides which;
// mode 0 writes. The resulting keys start with "w/", which readRecord depends on.
std::map<std::string, std::string> recordOf(CWall& wall) {
    MemorySerializer writer(0);
    writer.beginGroup("w", 0);
    wall.serialize(writer);
    writer.endGroup("w");
    return writer.values();
}

// The "mouldings" group of the wall's record.
std::map<std::string, std::string> mouldingsRecordOf(CWall& wall) {
    std::map<std::string, std::string> values = recordOf(wall);
    // rfind with position 0 can match only at the very start of the key, which makes it a prefix
    // test.
    std::erase_if(values, [](const auto& value) { return value.first.rfind("w/mouldings/", 0) != 0; });
    return values;
}

// Reads into the wall as it stands, so mouldings it already has take part in the reading. The
// group has to be the one recordOf wrote, as the keys carry its name.
void readRecord(CWall& wall, const std::map<std::string, std::string>& values,
                uint32_t mode = CRootSerializer::SM_Reader) {
    MemorySerializer reader(mode, values);
    reader.beginGroup("w", 0);
    wall.serialize(reader);
    reader.endGroup("w");
}

// A document that counts profile numbers from 0.
class OldDocument : public MemorySerializer {
public:
    // The version is replaced after the base constructor has run and before anything is read, so
    // the wall meets the old number from its first key on.
    OldDocument(std::map<std::string, std::string> values) : MemorySerializer(SM_Reader, std::move(values)) {
        m_serializeVersion = 199;
    }
};

// These lookups count profiles from 0, while setMouldingShape counts from 1: index 0 here is the
// profile a moulding calls 1.
TEST(CMoulding, profilesHaveTheirNamesAndSizes) {
    EXPECT_STREQ(CMoulding::getBaseMouldingShapeName(0), "Base 2x5 1");
    EXPECT_STREQ(CMoulding::getCrownMouldingShapeName(6), "Crown 3.5x3.5 7");
    // The last valid index is 6, so a role has seven profiles. An index past the end or below 0
    // gives null.
    EXPECT_EQ(CMoulding::getBaseMouldingShapeName(7), nullptr);
    EXPECT_FALSE(CMoulding::getCrownMouldingShape(-1));
    // The row's points, a line down to y = 0 and the close.
    ASSERT_TRUE(CMoulding::getCrownMouldingShape(0));
    // Two profile points, the line down and the close make the four elements. The same two points
    // are why crown runs are read with a point count of 2 further on.
    EXPECT_EQ(CMoulding::getCrownMouldingShape(0)->getElementCount(), 4);

    struct Case {
        CMoulding::EMouldingRole role;
        int shape;
        float width, height;
    };
    for (const Case& c :
         {Case{CMoulding::EMR_Base, 1, 0.02f, 0.05f}, Case{CMoulding::EMR_Base, 4, 0.02f, 0.05f},
          Case{CMoulding::EMR_Base, 5, 0.0127f, 0.0762f}, Case{CMoulding::EMR_Crown, 7, 0.035f, 0.035f}}) {
        // A moulding can exist without a wall: its width and height come from the profile and its
        // own scale.
        CMoulding moulding(nullptr, c.role, true, true);
        moulding.setMouldingShape(c.shape);
        EXPECT_NEAR(moulding.getWidth(), c.width, 1e-6f) << c.shape;
        EXPECT_NEAR(moulding.getHeight(), c.height, 1e-6f) << c.shape;
        // Doubling the size and asking for 0 brings back the profile's own size.
        ASSERT_TRUE(moulding._setWidth(2.0f * c.width));
        EXPECT_NEAR(moulding.getWidth(), 2.0f * c.width, 1e-6f);
        ASSERT_TRUE(moulding._setWidth(0.0f));
        EXPECT_NEAR(moulding.getWidth(), c.width, 1e-6f);
    }
}

TEST(CMoulding, profileNumbersOutsideTheTableAreRefusedAndChangeNothing) {
    CMoulding crown(nullptr, EMS_LeftCrown, 2, true);
    // The flag is cleared first, so that a refused call that still marked the mesh as invalid
    // would show up below.
    crown.clearStateFlags(CProduct::SF_3DRepresentationInvalid);
    // Zero is no profile, 2 is the one already set, and 8 and -8 lie beyond the seven profiles in
    // either sign. A false result thus means that nothing changed, which covers setting the same
    // number again.
    for (const int refused : {0, 2, 8, -8})
        EXPECT_FALSE(crown.setMouldingShape(refused)) << refused;
    EXPECT_EQ(crown.getMouldingShape(), 2);
    EXPECT_FALSE(crown.hasStateFlags(CProduct::SF_3DRepresentationInvalid)) << "the mesh stays valid";
    // A negative number marks an automatic profile. Its magnitude picks the table row, so -3
    // sweeps profile 3 here, where no wall side can hide it.
    EXPECT_TRUE(crown.setMouldingShape(-3));
    EXPECT_EQ(crown.getEffectiveMouldingShape(), 3);

    // A moulding of neither role has no table to choose from.
    CMoulding other(nullptr, CMoulding::EMR_Other, false, true);
    EXPECT_FALSE(other.setMouldingShape(1));
}

// A damaged document names a profile that does not exist: no points, so no size change, no
// sweep and no mesh, and what the moulding had stays.
TEST(CMoulding, aProfileWithoutPointsIsRefusedEverywhere) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    CObjPointer<CMoulding> moulding = wall->setMoulding(EMS_LeftBase, 1);
    ASSERT_TRUE(moulding);
    std::map<std::string, std::string> values = recordOf(*wall);
    // Writing the number into the record goes round the range check in setMouldingShape, because
    // reading takes it as it is. Mouldings are keyed by their index in the wall's list, so "_0" is
    // the only one here.
    values["w/mouldings/_0/mouldingType"] = "12";
    readRecord(*wall, values);
    ASSERT_EQ(wall->getMouldings().size(), 1u);
    EXPECT_EQ(wall->getMouldings()[0], moulding);
    // Starting at -1 shows that the call itself writes 0 when there is no contour.
    int count = -1;
    EXPECT_EQ(moulding->getMouldingContour(count), nullptr);
    EXPECT_EQ(count, 0);
    std::vector<CXPoint> points;
    EXPECT_FALSE(moulding->getContourPoints(points));
    const Ogre::Vector3 scale = moulding->getScale();
    EXPECT_FALSE(moulding->_setWidth(0.05f));
    EXPECT_FALSE(moulding->_setHeight(0.05f));
    EXPECT_EQ(moulding->getScale(), scale);
    std::vector<Ogre::Vector3> vertices;
    std::vector<uint16_t> indices;
    moulding->collectVertexesAndFaces(vertices, indices);
    EXPECT_TRUE(vertices.empty());
    EXPECT_TRUE(indices.empty());
}

// A wall just started by a drawing tool has no length yet: its mouldings sweep nothing.
TEST(CMoulding, aWallWithoutLengthGivesNoSweep) {
    WallStorey fixture;
    CObjPointer<CWall> wall = CWall::createEmptyWall(fixture.storey, Ogre::Vector3(1, 1, 0), 2.5f, 0.2f);
    fixture.storey->addProduct(wall.get());
    CObjPointer<CMoulding> base = wall->setMoulding(EMS_LeftBase, 1);
    std::vector<Ogre::Vector3> vertices;
    std::vector<uint16_t> indices;
    base->collectVertexesAndFaces(vertices, indices);
    EXPECT_TRUE(indices.empty());
}

TEST(CMoulding, sizesThatAreNotNumbersAreRefused) {
    CMoulding moulding(nullptr, EMS_RightBase, 1, true);
    // NaN compares false with everything, so a plain test for negative values would let it
    // through. Zero is missing from the list because it is a valid request for the profile's own
    // size.
    for (const float bad : {-0.01f, std::nanf(""), INFINITY}) {
        EXPECT_FALSE(moulding._setWidth(bad));
        EXPECT_FALSE(moulding._setHeight(bad));
    }
    EXPECT_EQ(moulding.getScale(), Ogre::Vector3::UNIT_SCALE);
}

TEST(CMoulding, slotsAreFoundSetAndUndoneThroughTheirNumbers) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    CObjPointer<CMoulding> crown = wall->setMoulding(EMS_RightCrown, 2);
    ASSERT_TRUE(crown);
    // Null comes back although the profile was changed, so a null result from setMoulding does not
    // by itself mean failure. A new object is returned only when the slot was empty.
    EXPECT_FALSE(wall->setMoulding(EMS_RightCrown, 5)) << "a taken slot only changes its profile";
    EXPECT_EQ(crown->getMouldingShape(), 5);
    EXPECT_EQ(wall->getMoulding(EMS_RightCrown), crown.get());
    EXPECT_EQ(wall->findMoulding(true, false), crown.get());
    EXPECT_EQ(wall->getMoulding(EMS_LeftCrown), nullptr);
    // Operations on a moulding go to its wall, but its parent is the wall's own parent: in the
    // product tree the two are siblings.
    EXPECT_EQ(crown->getOperationRoot(), wall.get());
    EXPECT_EQ(crown->getParent(), wall->getParent());
    EXPECT_EQ(crown->getInstanceSortingWeight(), 2);

    int slot = -1;
    ASSERT_TRUE(wall->hasMoulding(crown.get(), slot));
    // The number is the slot plus one, which leaves 0 free to say that the moulding is not in this
    // wall. The return value says something else: whether the product is a moulding at all.
    EXPECT_EQ(slot, EMS_RightCrown + 1);
    // Takes the same numbering as hasMoulding reports: 0 removes the moulding and slot plus one
    // puts it back. Passing back a number noted earlier therefore restores that state, with the
    // same object.
    ASSERT_TRUE(wall->setMouldingInserted(CObjPointer<CProduct>(crown.get()), 0));
    EXPECT_TRUE(wall->getMouldings().empty());
    EXPECT_EQ(crown->getWall(), nullptr);
    ASSERT_TRUE(wall->hasMoulding(crown.get(), slot));
    EXPECT_EQ(slot, 0) << "no longer this wall's";
    ASSERT_TRUE(wall->setMouldingInserted(CObjPointer<CProduct>(crown.get()), EMS_RightCrown + 1));
    EXPECT_EQ(wall->getMoulding(EMS_RightCrown), crown.get());
    EXPECT_EQ(crown->getWall(), wall.get());
    // With four slots numbered 0 to 3, the valid insert numbers end at 4; 5 would stand for a
    // fifth slot.
    EXPECT_FALSE(wall->setMouldingInserted(CObjPointer<CProduct>(crown.get()), 5));
    EXPECT_FALSE(wall->hasMoulding(wall.get(), slot)) << "a wall is no moulding";
}

TEST(CMoulding, anAutomaticProfileShowsOnlyWhileItsSideFacesARoom) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    CObjPointer<CMoulding> base = wall->setMoulding(EMS_LeftBase, -2);
    ASSERT_TRUE(base);
    // No room hint has been given yet, and the automatic profile is shown in that state. Only an
    // explicit hint of 0 hides it.
    EXPECT_EQ(base->getEffectiveMouldingShape(), 2);
    base->clearStateFlags(CProduct::SF_3DRepresentationInvalid);
    // Side 0 is the left side and room 0 means no room.
    wall->setRoomHintForWallSide(0, 0);
    EXPECT_EQ(base->getEffectiveMouldingShape(), 0);
    // The hint alters what is swept without touching the stored number, so it has to invalidate
    // the mesh itself; otherwise the old sweep would stay on show.
    EXPECT_TRUE(base->hasStateFlags(CProduct::SF_3DRepresentationInvalid));
    wall->setRoomHintForWallSide(1, 0);
    EXPECT_EQ(base->getEffectiveMouldingShape(), 0) << "the other side's room does not count";
    wall->setRoomHintForWallSide(0, 3);
    EXPECT_EQ(base->getEffectiveMouldingShape(), 2);
}

TEST(CMoulding, aCrownSitsUnderTheHigherEndAndABaseOnTheFloorOnItsFace) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({1, 1}, {1, 5});
    CObjPointer<CMoulding> crown = wall->setMoulding(EMS_LeftCrown, 1);
    CObjPointer<CMoulding> base = wall->setMoulding(EMS_RightBase, 1);
    // The wall runs along +y: its left side lies at x = 1 - 0.1.
    EXPECT_NEAR(crown->getLocation().x, 0.9f, 1e-5f);
    EXPECT_NEAR(crown->getLocation().y, 1.0f, 1e-5f);
    const float top = wall->getControlVertex(0).z;
    // The location is the lower edge of the profile, so a crown sits at the wall's top less its
    // own height: 0.035 lower for profile 1, and 0.1 lower once the height is set to 0.1. A base
    // needs no such offset, since its lower edge is on the floor.
    EXPECT_NEAR(crown->getLocation().z, top - 0.035f, 1e-5f);
    EXPECT_NEAR(base->getLocation().x, 1.1f, 1e-5f);
    EXPECT_NEAR(base->getLocation().z, 0.0f, 1e-6f);
    ASSERT_TRUE(crown->_setHeight(0.1f));
    EXPECT_NEAR(crown->getLocation().z, top - 0.1f, 1e-5f) << "a taller crown keeps its top under the wall's";
}

// Two walls in an L, 0.2 thick: the inner side of the corner ends at the inner corner and each
// line of the profile further out ends earlier on the mitre; the outer side runs on to the outer
// corner.
TEST(CMoulding, aSweepIsCutAtAnLJointOnTheMitre) {
    WallStorey fixture;
    CObjPointer<CWall> a = fixture.add({0, 0}, {4, 0});
    CObjPointer<CWall> b = fixture.add({4, 0}, {4, 3});
    // The mitre comes from the wall's connections, so the joint must exist before the runs are
    // read. The second wall turns off to the left, which makes the left side the inner one.
    CWallConnector(CObjPointer<CBuildingStorey>(fixture.storey)).rebuildAllConnections(fixture.commands());
    ASSERT_EQ(a->getConnection(true).leftWall, b);
    CObjPointer<CMoulding> inner = a->setMoulding(EMS_LeftBase, 1);
    CObjPointer<CMoulding> outer = a->setMoulding(EMS_RightBase, 1);

    // Base 2x5 1 has four points, the first 2 cm out from the face.
    const std::vector<SweptRun> in = runsOf(*inner, 4);
    ASSERT_EQ(in.size(), 1u);
    // The start is free and cut square, so the face line and the profile's first point both begin
    // at 0.
    EXPECT_NEAR(in[0].faceStart, 0.0f, 1e-4f);
    // The inner corner lies half a thickness before the axis corner: 4 - 0.1 = 3.9. On the 45
    // degree mitre a point 0.02 out from the face ends 0.02 earlier, at 3.88.
    EXPECT_NEAR(in[0].faceEnd, 3.9f, 1e-4f);
    EXPECT_NEAR(in[0].firstStart, 0.0f, 1e-4f);
    EXPECT_NEAR(in[0].firstEnd, 3.88f, 1e-4f);
    const std::vector<SweptRun> out = runsOf(*outer, 4);
    ASSERT_EQ(out.size(), 1u);
    // The outer side mirrors this: 4 + 0.1 = 4.1 at the face, and 0.02 further, 4.12, for the
    // first point.
    EXPECT_NEAR(out[0].faceEnd, 4.1f, 1e-4f);
    EXPECT_NEAR(out[0].firstEnd, 4.12f, 1e-4f);

    std::vector<Ogre::Vector3> vertices;
    std::vector<uint16_t> indices;
    inner->collectVertexesAndFaces(vertices, indices);
    // Four profile pairs and the face pair; three strip quads and the end fans.
    EXPECT_EQ(vertices.size(), 10u);
    // Three quads give 6 triangles. Each end is a five-cornered outline, four profile points and
    // the face point, which a fan fills with 3 triangles, so both ends add 6 more. Twelve
    // triangles make 36 indices.
    EXPECT_EQ(indices.size(), 6u * 6u);
    // Vertices come in start and end pairs, so 1 is the end of the first profile point and 7 the
    // end of the fourth.
    EXPECT_NEAR(vertices[1].y, 0.02f, 1e-5f) << "local y is the profile's distance from the face";
    EXPECT_NEAR(vertices[7].z, 0.05f, 1e-5f) << "local z its height";
}

// A door-sized opening from 1.5 to 2.5 along a free 4 m wall splits the base moulding into two
// runs ending at its jambs; the crown above the opening's top runs through.
TEST(CMoulding, aSweepIsCutAtAnOpeningThatCrossesItsHeight) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    CObjPointer<COpening> opening = addOpening(fixture.storey, Ogre::Vector3(1.5f, 0.0f, 0.0f));
    // The opening cuts the sweep through its link to the wall; standing at the same place is not
    // what the test relies on.
    ASSERT_TRUE(wall->setPanelLinked(opening.get(), true));
    CObjPointer<CMoulding> base = wall->setMoulding(EMS_LeftBase, 4);
    CObjPointer<CMoulding> crown = wall->setMoulding(EMS_RightCrown, 1);

    const std::vector<SweptRun> runs = runsOf(*base, 4);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(runs[0].faceStart, 0.0f, 1e-4f);
    EXPECT_NEAR(runs[0].faceEnd, 1.5f, 1e-4f);
    EXPECT_NEAR(runs[1].faceStart, 2.5f, 1e-4f);
    EXPECT_NEAR(runs[1].faceEnd, 4.0f, 1e-4f);
    float length = 0.0f;
    for (const SweptRun& run : runs)
        length += run.faceEnd - run.faceStart;
    // The 4 m wall less the 1 m opening leaves 3 m, 1.5 on each side.
    EXPECT_NEAR(length, 3.0f, 1e-4f);

    // A crown profile with two points has 2 * 2 + 2 = 6 vertices a run.
    const std::vector<SweptRun> top = runsOf(*crown, 2);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_NEAR(top[0].faceEnd - top[0].faceStart, 4.0f, 1e-4f);
}

TEST(CMoulding, recordsComeBackWithRoleSideProfileAndSize) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    CObjPointer<CMoulding> crown = wall->setMoulding(EMS_LeftCrown, 3);
    CObjPointer<CMoulding> base = wall->setMoulding(EMS_RightBase, -4);
    crown->setMaterialNameAt(0, "{00000000-0000-0000-0000-000000000001}");
    ASSERT_TRUE(base->_setHeight(0.1f));
    const std::map<std::string, std::string> values = recordOf(*wall);
    EXPECT_EQ(values.count("w/mouldings/_1/mouldingType"), 1u);

    // Plain reading restores identity, as loading or undo needs, while the second mode gives the
    // objects that are read new identifiers, as a paste does.
    for (const uint32_t mode : {uint32_t(CRootSerializer::SM_Reader),
                                uint32_t(CRootSerializer::SM_Reader | CRootSerializer::SM_NewGuidsOnReading)}) {
        CObjPointer<CWall> read(new CWall(fixture.storey, false));
        readRecord(*read, values, mode);
        ASSERT_EQ(read->getMouldings().size(), 2u) << mode;
        const CMoulding* c = read->getMoulding(EMS_LeftCrown);
        const CMoulding* b = read->getMoulding(EMS_RightBase);
        ASSERT_TRUE(c && b);
        EXPECT_EQ(c->getMouldingShape(), 3);
        EXPECT_EQ(b->getMouldingShape(), -4);
        EXPECT_EQ(c->getMaterialNameAt(0), "{00000000-0000-0000-0000-000000000001}");
        EXPECT_NEAR(b->getHeight(), 0.1f, 1e-6f);
        EXPECT_EQ(c->getWall(), read.get());
        // The new wall was never added to the storey's products, yet its mouldings already get the
        // storey as their parent.
        EXPECT_EQ(c->getParent(), fixture.storey);
        // The comparison works both ways: identifiers must match in plain reading and must differ
        // in the other mode.
        EXPECT_EQ(c->getGUID() == crown->getGUID(), mode == CRootSerializer::SM_Reader) << mode;
        // Identifiers are part of the record, so the whole record can only be equal again when
        // they were kept.
        EXPECT_EQ(recordOf(*read) == values, mode == CRootSerializer::SM_Reader) << "the same record again";
    }

    // Old documents count profiles from 0.
    OldDocument old(values);
    CObjPointer<CWall> legacy(new CWall(fixture.storey, false));
    old.beginGroup("w", 0);
    legacy->serialize(old);
    old.endGroup("w");
    ASSERT_TRUE(legacy->getMoulding(EMS_LeftCrown));
    EXPECT_EQ(legacy->getMoulding(EMS_LeftCrown)->getMouldingShape(), 4);
    // One is added to the signed number as it was stored: 3 becomes 4, and -4 becomes -3, not -5.
    EXPECT_EQ(legacy->getMoulding(EMS_RightBase)->getMouldingShape(), -3);
}

// Reading a wall's record again (undo, a paste onto the wall) keeps its moulding objects by index
// and brings back what the record holds, including fewer mouldings.
TEST(CMoulding, aRecordReadAgainReusesTheMouldingsByIndex) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    CObjPointer<CMoulding> first = wall->setMoulding(EMS_LeftBase, 1);
    CObjPointer<CMoulding> second = wall->setMoulding(EMS_RightBase, 2);
    const std::map<std::string, std::string> values = recordOf(*wall);

    // Both the changed profile and the third moulding come after the record was taken, so reading
    // it has to undo one and drop the other.
    first->setMouldingShape(6);
    CObjPointer<CMoulding> added = wall->setMoulding(EMS_LeftCrown, 1);
    ASSERT_EQ(wall->getMouldings().size(), 3u);
    readRecord(*wall, values);
    ASSERT_EQ(wall->getMouldings().size(), 2u);
    EXPECT_EQ(wall->getMouldings()[0], first);
    EXPECT_EQ(wall->getMouldings()[1], second);
    EXPECT_EQ(first->getMouldingShape(), 1);
    // The test's own pointer keeps the dropped object alive, which lets it check that both links,
    // to the wall and to the parent, were cleared.
    EXPECT_EQ(added->getWall(), nullptr) << "the moulding added since is gone";
    EXPECT_EQ(added->getParent(), nullptr);
    EXPECT_EQ(recordOf(*wall), values);

    // A record without mouldings takes them all away.
    CObjPointer<CWall> bare = fixture.add({0, 2}, {4, 2});
    std::map<std::string, std::string> bareValues = recordOf(*bare);
    readRecord(*wall, bareValues);
    EXPECT_TRUE(wall->getMouldings().empty());
}

// A wall copied to the clipboard's product document and pasted with new identifiers comes back
// with mouldings of its own, bound to it; pasting the same document again onto the pasted wall
// keeps those moulding objects.
TEST(CMoulding, aPastedWallBringsItsMouldingsAndKeepsThemWhenReadAgain) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    CObjPointer<CMoulding> base = wall->setMoulding(EMS_RightBase, 6);
    const std::shared_ptr<CXData> data = CRootSerializerClients::documentDataForProducts({CObjPointer<CProduct>(wall.get())});
    ASSERT_TRUE(data);

    CObjPointer<CRootSerializer> reader =
        CRootSerializer::createDocumentReader(data, CRootSerializer::SM_Reader | CRootSerializer::SM_NewGuidsOnReading);
    ASSERT_TRUE(reader);
    std::vector<CObjPointer<CProduct>> pasted;
    CSpatialStructure::serialize(CObjPointer<CSpatialStructure>(fixture.storey), *reader, pasted, false);
    ASSERT_EQ(pasted.size(), 1u);
    // The kind is asserted before the static_cast, which makes no check of its own.
    ASSERT_TRUE(pasted[0]->isKindOf(ECI_Wall));
    auto* copy = static_cast<CWall*>(pasted[0].get());
    ASSERT_EQ(copy->getMouldings().size(), 1u);
    CMoulding* pastedBase = copy->getMoulding(EMS_RightBase);
    ASSERT_TRUE(pastedBase);
    EXPECT_NE(pastedBase, base.get());
    EXPECT_NE(pastedBase->getGUID(), base->getGUID());
    EXPECT_EQ(pastedBase->getWall(), copy);
    EXPECT_EQ(pastedBase->getMouldingShape(), 6);
    EXPECT_EQ(base->getWall(), wall.get()) << "the source keeps its own";

    // Moves the profile away from 6, so that finding 6 at the end proves the second reading wrote
    // it.
    pastedBase->setMouldingShape(2);
    const std::map<std::string, std::string> source = recordOf(*wall);
    // Even in the mode that hands out new identifiers, an object already at the same index is
    // filled again instead of being replaced.
    MemorySerializer again(CRootSerializer::SM_Reader | CRootSerializer::SM_NewGuidsOnReading, source);
    again.beginGroup("w", 0);
    copy->serialize(again);
    again.endGroup("w");
    EXPECT_EQ(copy->getMoulding(EMS_RightBase), pastedBase) << "reused by index";
    EXPECT_EQ(pastedBase->getMouldingShape(), 6);
}

TEST(CMoulding, aCopiedWallCarriesCopiesOfItsMouldings) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    CObjPointer<CMoulding> base = wall->setMoulding(EMS_LeftBase, 2);
    CObjPointer<CProduct> copy = wall->clone();
    auto* copied = static_cast<CWall*>(copy.get());
    ASSERT_EQ(copied->getMouldings().size(), 1u);
    const CMoulding* copiedBase = copied->getMoulding(EMS_LeftBase);
    ASSERT_TRUE(copiedBase);
    EXPECT_NE(copiedBase, base.get());
    EXPECT_EQ(copiedBase->getWall(), copied);
    EXPECT_EQ(copiedBase->getMouldingShape(), 2);
    // A clone's moulding is a product of its own, so it must not share the source's identifier.
    EXPECT_NE(copiedBase->getGUID(), base->getGUID());

    // A copy made for another storey takes its mouldings there.
    CObjPointer<CBuildingStorey> other(new CBuildingStorey(nullptr, true, 3.0f));
    CObjPointer<CWall> moved = CWall::createWallFromMaster(wall, other.get(), Ogre::Vector3(0, 5, 0));
    ASSERT_TRUE(moved && moved->getMoulding(EMS_LeftBase));
    EXPECT_EQ(moved->getMoulding(EMS_LeftBase)->getParent(), other.get());
}

TEST(CMoulding, flippingSwapsTheSidesMouldingsAndTwiceIsTheIdentity) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    CObjPointer<CMoulding> crown = wall->setMoulding(EMS_LeftCrown, 2);
    CObjPointer<CMoulding> leftBase = wall->setMoulding(EMS_LeftBase, 3);
    CObjPointer<CMoulding> rightBase = wall->setMoulding(EMS_RightBase, 5);
    // Only the mouldings group is compared after the second flip, so the test says nothing about
    // the rest of the wall's record.
    const std::map<std::string, std::string> before = mouldingsRecordOf(*wall);

    ASSERT_TRUE(wall->flipSides());
    // The same objects change sides; profiles are not copied between slots. The wall has one crown
    // and two bases, which covers both a move into an empty slot and a true exchange of two filled
    // ones.
    EXPECT_EQ(wall->getMoulding(EMS_RightCrown), crown.get());
    EXPECT_EQ(wall->getMoulding(EMS_LeftCrown), nullptr);
    EXPECT_EQ(wall->getMoulding(EMS_RightBase), leftBase.get());
    EXPECT_EQ(wall->getMoulding(EMS_LeftBase), rightBase.get());
    EXPECT_TRUE(crown->isCrown());

    ASSERT_TRUE(wall->flipSides());
    EXPECT_EQ(wall->getMoulding(EMS_LeftCrown), crown.get());
    EXPECT_EQ(wall->getMoulding(EMS_LeftBase), leftBase.get());
    EXPECT_EQ(wall->getMoulding(EMS_RightBase), rightBase.get());
    EXPECT_EQ(mouldingsRecordOf(*wall), before);
}

// A wall a drawing tool starts with takes the project's default mouldings, shown only toward
// rooms, with their material and size.
TEST(CMoulding, aNewWallTakesTheProjectsDefaultMouldings) {
    WallStorey fixture;
    // setDefMoulding takes no slot argument, so the entry must carry it. Editing a copy of the
    // project's own entry keeps the slot right.
    CDefaultMoulding crown = *fixture.project.getDefMoulding(EMS_LeftCrown);
    crown.m_type = 5;
    crown.m_materialName = "{00000000-0000-0000-0000-000000000002}";
    // A negative size means that none is set, so the height falls back to the profile's 0.035
    // while the width of 0.07 is used.
    crown.m_size = CXSize(0.07f, -1.0f);
    fixture.project.setDefMoulding(crown);
    CDefaultMoulding none = *fixture.project.getDefMoulding(EMS_RightBase);
    // Type 0 leaves the slot empty on new walls, which is why three of the four slots are filled
    // below.
    none.m_type = 0;
    fixture.project.setDefMoulding(none);
    TestViewResourcer view(&fixture.project, fixture.project.getViewContext(PLAN_VIEW));

    CObjPointer<CWall> wall = CWall::createWallForResourcer(fixture.storey, Ogre::Vector3::ZERO, 2.5f, &view);
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->getMouldings().size(), 3u);
    const CMoulding* made = wall->getMoulding(EMS_LeftCrown);
    ASSERT_TRUE(made);
    // The default 5 is stored as -5, the automatic form that follows the room on its side.
    EXPECT_EQ(made->getMouldingShape(), -5);
    EXPECT_EQ(made->getMaterialNameAt(0), "{00000000-0000-0000-0000-000000000002}");
    EXPECT_NEAR(made->getWidth(), 0.07f, 1e-6f);
    EXPECT_NEAR(made->getHeight(), 0.035f, 1e-6f) << "no height of its own: the profile's";
    EXPECT_EQ(wall->getMoulding(EMS_RightBase), nullptr);
}

// The slot command inserts, changes and removes a wall's moulding, each step one undo record that
// brings back the record of the wall as it was.
TEST(CMoulding, theSlotCommandInsertsChangesAndRemovesWithUndo) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    CCommands* commands = fixture.commands();
    const CObjPointer<CProduct> product(wall.get());
    const std::map<std::string, std::string> bare = recordOf(*wall);

    // Clearing an empty slot counts as success but leaves no undo record, so undo never gets a
    // step that does nothing.
    EXPECT_TRUE(commands->setMouldingShape(product, EMS_LeftBase, 0)) << "nothing to remove";
    EXPECT_EQ(fixture.undo.count(), 0u);
    EXPECT_FALSE(commands->setMouldingShape(product, EMS_LeftBase, 9)) << "no such profile";
    EXPECT_FALSE(commands->setMouldingShape(product, EMouldingSlot(4), 1)) << "no such slot";
    EXPECT_EQ(fixture.undo.count(), 0u);
    EXPECT_TRUE(wall->getMouldings().empty());

    ASSERT_TRUE(commands->setMouldingShape(product, EMS_LeftBase, 2));
    // A bare pointer, good only while the wall holds the moulding; the test stops using it before
    // the removal.
    CMoulding* base = wall->getMoulding(EMS_LeftBase);
    ASSERT_TRUE(base);
    EXPECT_EQ(base->getMouldingShape(), 2);
    const std::map<std::string, std::string> inserted = recordOf(*wall);
    // The command takes either the wall or the moulding itself. Given a moulding, the slot must be
    // the one it occupies, as the refusal below shows.
    ASSERT_TRUE(commands->setMouldingShape(CObjPointer<CProduct>(base), EMS_LeftBase, 5)) << "through the moulding";
    EXPECT_EQ(base->getMouldingShape(), 5);
    EXPECT_FALSE(commands->setMouldingShape(CObjPointer<CProduct>(base), EMS_RightBase, 3)) << "not its slot";
    ASSERT_TRUE(commands->setMouldingShape(product, EMS_LeftBase, 0));
    EXPECT_TRUE(wall->getMouldings().empty());
    // One record each for the insertion, the change and the removal; the refused call in between
    // adds none.
    EXPECT_EQ(fixture.undo.count(), 3u);

    wall->setLocked(true);
    EXPECT_FALSE(commands->setMouldingShape(product, EMS_RightCrown, 1));
    wall->setLocked(false);

    // Undo the removal and the profile change: the moulding is back as inserted.
    std::vector<std::shared_ptr<CUndoAction>> records = fixture.undo.records();
    // The list was copied out first, so the records survive this clearing.
    fixture.undo.clear();
    // Runs newest first and stops before index 0: with three records it invokes 2, then 1. The
    // insertion stays in place, so the wall must now match the record taken right after it.
    for (size_t i = records.size(); i-- > 1;)
        records[i]->Invoke();
    EXPECT_EQ(recordOf(*wall), inserted);
    records[0]->Invoke();
    EXPECT_EQ(recordOf(*wall), bare);
}

// The tests above only collect vertices; this one creates Ogre meshes and entities, which need the
// running engine that the suite sets up.
class MouldingMesh : public EngineSuite {};

// The moulding's mesh is one sub-mesh on shared vertices with a normal and a texture coordinate
// per vertex, rebuilt with its wall; a crown on a free wall has none.
TEST_F(MouldingMesh, aMouldingBuildsItsSweptMeshAsItsOwnLoader) {
    auto project = std::make_unique<CProject>(nullptr, CProject::SKY_Wanted);
    CBuildingStorey* storey = project->getCurrentBuildingStorey();
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(0, 0, 0), 2.5f, 0.2f);
    storey->addProduct(wall.get());
    // createEmptyWall gives a wall without length, so its end is moved to x = 4 first; otherwise
    // there would be nothing to sweep.
    wall->moveXYControlTo(2, CXPoint(4, 0), false);
    CObjPointer<CMoulding> base = wall->setMoulding(EMS_LeftBase, 2);
    CObjPointer<CMoulding> crown = wall->setMoulding(EMS_RightCrown, 3);
    // Updating the wall also builds the meshes of its mouldings; the test never updates them
    // directly.
    wall->updateRepresentation(MODEL_VIEW);

    const auto* item = dynamic_cast<const CRepresentItem3D*>(base->getFirstRepresentItem(MODEL_VIEW));
    ASSERT_TRUE(item && item->get3DMesh());
    const Ogre::MeshPtr& mesh = item->get3DMesh();
    EXPECT_EQ(mesh->getGroup(), "Moldings");
    ASSERT_EQ(mesh->getNumSubMeshes(), 1u);
    EXPECT_TRUE(mesh->getSubMeshNameMap().count("0"));
    const Ogre::SubMesh* sub = mesh->getSubMesh(0);
    EXPECT_TRUE(sub->useSharedVertices);
    std::vector<Ogre::Vector3> vertices;
    std::vector<uint16_t> indices;
    base->collectVertexesAndFaces(vertices, indices);
    // The mesh must carry the same sweep that collectVertexesAndFaces returns, so index and vertex
    // counts are compared with a fresh call.
    EXPECT_EQ(sub->indexData->indexCount, indices.size());
    ASSERT_TRUE(mesh->sharedVertexData);
    EXPECT_EQ(mesh->sharedVertexData->vertexCount, vertices.size());
    // Three floats of position, three of normal and two of texture coordinates: 12 + 12 + 8 = 32
    // bytes.
    EXPECT_EQ(mesh->sharedVertexData->vertexDeclaration->getVertexSize(0), 32u);
    EXPECT_NE(base->getEntity(0), nullptr);
    EXPECT_NE(crown->getEntity(0), nullptr);

    // Changing the type alone is not checked for any effect on the entities; the update that
    // follows removes the crown's and keeps the base's.
    ASSERT_TRUE(wall->setWallType(EWT_FreeWall));
    wall->updateRepresentation(MODEL_VIEW);
    EXPECT_EQ(crown->getEntity(0), nullptr) << "crowns only under the ceiling of storey walls";
    EXPECT_NE(base->getEntity(0), nullptr);
    // The wall and its mouldings are let go before the project, so no product held by these
    // pointers outlives the project and storey it belongs to.
    wall.reset();
    base.reset();
    crown.reset();
    project.reset();
}

} // namespace
} // namespace quillotest
