/*
 * Drives a roof side through its setters, its serializer, the command layer and its plan picking,
 * then reads the results back through its getters. A side is a stack of one to thirty segments
 * counted up from the base line, with five material slots to a segment, so slot numbers are
 * segment times five plus the slot. The faces are handed in as plain rectangles, which lets
 * expected areas, elevations and bounds be worked out by hand. Stored records are maps from key to
 * string, so old or broken input can be written literally. Several tests use one side for a whole
 * run of checks, and there the order of the steps matters.
 */
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CAdjustRoofMaterialsVisitor.h"
#include "Core/Model/Project/CProject.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Tests/Support/MemorySerializer.h"
#include "Tests/Support/View2DDoubles.h"
#include "Tests/Walls/PanelDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>

namespace {

using namespace quillotest;
using namespace zelkcore;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Thickness and overhang are left at the defaults of the struct, which is why later checks expect
// an untouched overhang of 0.5. The default slope of 1 is an angle of 45 degrees.
CRoofSideAttributes segment(ESegmentType type, float slope = 1.0f, float height = 2.0f) {
    CRoofSideAttributes a;
    a.type = type;
    a.slope = slope;
    a.height = height;
    return a;
}

// A face of `kind` on `segment`: a rectangle in the side's plan, x 0 ... width, y 0 ... -depth.
CRoofFace planFace(unsigned kind, unsigned segmentIndex, float width, float depth, float height = -1.0f,
                   float from = 0.0f) {
    CRoofFace face;
    face.kind = kind;
    face.segment = segmentIndex;
    face.height = height;
    // The plan extends to negative y, away from the base line at y 0. `from` pushes the rectangle
    // back without changing its depth: from 1 with depth 2 covers y -1 to -3, the place of a
    // segment lying above one that is 1 deep.
    const CXPoint points[4] = {{0, -from}, {width, -from}, {width, -from - depth}, {0, -from - depth}};
    face.contour.add_contour(points, 4, 0);
    return face;
}

// Feeds literal values to serialize() under a chosen format version, so the branches for older
// records can be reached without a stored document.
struct Reader : MemorySerializer {
    Reader(std::map<std::string, std::string> values, unsigned version)
        : MemorySerializer(SM_Reader, std::move(values)) {
        m_serializeVersion = version;
    }
};

// Returns everything the product wrote. Comparing two such maps compares the whole record,
// including keys that no getter exposes.
std::map<std::string, std::string> write(CProduct& product) {
    MemorySerializer writer(0);
    product.serialize(writer);
    return writer.values();
}

// Every test gets its own project and a side with one slope segment of 45 degrees and height 2.
// `side` is made by `f`, so `f` must be declared first; it is then also destroyed last.
struct RoofSideTest : testing::Test {
    ProjectWithStorey f;
    CObjPointer<CRoofSide> side = f.add<CRoofSide>(true);
    void SetUp() override { side->setAttributes({segment(EST_Slope)}); }
};

TEST_F(RoofSideTest, anglesAreRoundedClampedAndRefusedWhereTheyCannotApply) {
    const struct {
        float set;
        bool accepted;
        float read;
    } cases[] = {{45.04f, true, 45.0f}, {2.0f, true, 3.0f}, {95.0f, true, 89.0f}, {30.0f, true, 30.0f},
                 {kNaN, false, 30.0f},  {std::numeric_limits<float>::infinity(), false, 30.0f}};
    // The rows run in order on one segment. The two refused values must leave the 30 degrees of
    // the row before them, so that row has to stay directly ahead of them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        EXPECT_EQ(side->setSegmentAngle(0, c.set), c.accepted);
        EXPECT_NEAR(side->getSegmentAngle(0), c.read, 1e-4f);
    }
    // The slope is stored as run over rise, the cotangent of the angle: 30 degrees is about 1.732.
    // A larger slope value therefore means a flatter roof.
    EXPECT_NEAR(side->getAttributes()[0].slope, 1.0f / std::tan(30.0f * float(M_PI) / 180.0f), 1e-6f);
    EXPECT_FALSE(side->setSegmentAngle(1, 40.0f)) << "out of range";
    // Reading a segment that does not exist gives 45 degrees instead of failing, so a caller
    // cannot tell from the value that the index was wrong.
    EXPECT_EQ(side->getSegmentAngle(1), 45.0f);

    side->setAttributes({segment(EST_Slope), segment(EST_Gable)});
    EXPECT_FALSE(side->setSegmentAngle(1, 40.0f));
    // A gable reads as upright although its record still holds the slope of 1 from segment(), so
    // the angle comes from the type here and not from the slope.
    EXPECT_EQ(side->getSegmentAngle(1), 90.0f);
    EXPECT_TRUE(side->hasGable());
}

TEST_F(RoofSideTest, theOverhangOfSegmentsAboveAGableLivesOnTheGable) {
    side->setAttributes({segment(EST_Slope), segment(EST_Gable), segment(EST_Slope)});
    EXPECT_TRUE(side->setSegmentOverhang(0, 0.3f));
    // Segment 2 lies above the gable at 1, so the value is written to record 1 while record 2
    // keeps its 0.5. Segment 0 lies below the gable and keeps its own. Code that reads the
    // attribute directly, without getSegmentOverhang(), sees the unused 0.5.
    EXPECT_TRUE(side->setSegmentOverhang(2, 0.8f));
    EXPECT_FLOAT_EQ(side->getAttributes()[1].overhang, 0.8f);
    EXPECT_FLOAT_EQ(side->getAttributes()[2].overhang, 0.5f);
    EXPECT_FLOAT_EQ(side->getSegmentOverhang(2), 0.8f);
    EXPECT_FLOAT_EQ(side->getSegmentOverhang(1), 0.8f);
    EXPECT_FLOAT_EQ(side->getSegmentOverhang(0), 0.3f);
    for (const float refused : {-0.1f, 100.5f, kNaN})
        EXPECT_FALSE(side->setSegmentOverhang(2, refused)) << refused;
    EXPECT_FLOAT_EQ(side->getSegmentOverhang(2), 0.8f);
    EXPECT_FALSE(side->setSegmentOverhang(3, 0.1f));
    // As with the angle, an index past the end reads as the default.
    EXPECT_FLOAT_EQ(side->getSegmentOverhang(3), 0.5f);
}

TEST_F(RoofSideTest, aSideKeepsOneToThirtySegments) {
    EXPECT_FALSE(side->removeSegment(0)) << "the last segment stays";
    // SetUp() already supplied segment 0, so 29 insertions fill the side. Inserting at n equal to
    // the count appends.
    for (unsigned n = 1; n < CRoofSide::kMaxSegments; ++n)
        ASSERT_TRUE(side->insertSegment(n, segment(EST_Slope, 1.0f, float(n))));
    EXPECT_EQ(side->getSegmentsCount(), 30u);
    EXPECT_FALSE(side->insertSegment(0, segment(EST_Gable)));
    EXPECT_FALSE(side->insertSegment(31, segment(EST_Gable)));
    // Thirty segments of five slots.
    EXPECT_EQ(side->getMaterialNamesCount(), 150u);
    EXPECT_TRUE(side->removeSegment(29));
    // The removal just before left 29 segments, with 28 as the last index, so the same call now
    // points past the end.
    EXPECT_FALSE(side->removeSegment(29));
    EXPECT_TRUE(side->insertSegment(0, segment(EST_Gable)));
    EXPECT_EQ(side->getAttributes()[0].type, EST_Gable);
    // The segment from SetUp() with height 2 has moved from index 0 to 1, as insertion shifts what
    // lies at and above the index.
    EXPECT_FLOAT_EQ(side->getAttributes()[1].height, 2.0f);
}

TEST_F(RoofSideTest, theMaterialsListShowsTheLastPossibleSegmentFirstAndOnlyWornMaterials) {
    EXPECT_EQ(side->getVirtualMaterialNamesCount(), 150u);
    // Table rows run from segment 29 down, while the slots within a segment keep their order. Row
    // t maps to (29 - t / 5) * 5 + t % 5: row 7 is slot 2 of segment 28, so 28 * 5 + 2 = 142, and
    // row 149 is slot 4 of segment 0.
    EXPECT_EQ(side->getVirtualMaterialIndexFromTableIndex(0), 145u);
    EXPECT_EQ(side->getVirtualMaterialIndexFromTableIndex(7), 142u);
    EXPECT_EQ(side->getVirtualMaterialIndexFromTableIndex(149), 4u);
    side->setAttributes({segment(EST_Slope), segment(EST_Slope)});
    side->setFaces({planFace(2, 0, 4, 2), planFace(9, 0, 4, 2), planFace(3, 1, 4, 2)});
    // The argument is a material index, segment times five plus slot, and not a table row; as a
    // row, 0 would mean segment 29. A slot shows when a face of its segment wears it: kind 2 wears
    // slot 0, kind 3 slot 1 and kind 9 slot 3.
    EXPECT_TRUE(side->isVirtualMaterialVisible(0));  // outer of segment 0
    EXPECT_FALSE(side->isVirtualMaterialVisible(1)); // no inner face on segment 0
    EXPECT_TRUE(side->isVirtualMaterialVisible(3));  // the level cut wears the overhang material
    EXPECT_TRUE(side->isVirtualMaterialVisible(6));  // inner of segment 1
    EXPECT_FALSE(side->isVirtualMaterialVisible(5));
    EXPECT_FALSE(side->isVirtualMaterialVisible(10)) << "no segment 2";
}

TEST_F(RoofSideTest, elevationAtAPointWalksTheSegmentsUpTheSlope) {
    // The direction is given with length 2 to show that it is normalised, while the base length of
    // 10 is a separate value and is not scaled with it.
    side->setBaseInfo({Ogre::Vector3(2, 1, 1), Ogre::Vector2(0, 2), 10.0f, 0});
    EXPECT_EQ(side->getBaseDirection(), Ogre::Vector2(0, 1)) << "normalised";
    // Segment 0 rises 1 over a run of 1, segment 1 rises 2 over a run of 1.
    side->setAttributes({segment(EST_Slope, 1.0f, 1.0f), segment(EST_Slope, 0.5f, 2.0f)});
    side->setFaces({planFace(2, 0, 10, 1, 1.0f), planFace(2, 1, 10, 2, 2.0f)});
    // The base runs up +y from (2, 1); the roof rises towards +x.
    const struct {
        float x, y;
        bool found;
        float z;
    } cases[] = {{2.5f, 3, true, 1.5f}, {3.5f, 3, true, 3.0f}, {2.1f, 5, true, 1.1f}, {1.5f, 3, false, 0}, {2.5f, 12, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const auto z = side->getElevationAtPoint(Ogre::Vector2(c.x, c.y));
        // Must stop the test on a mismatch, since the optional is dereferenced below.
        ASSERT_EQ(z.has_value(), c.found);
        if (c.found) {
            EXPECT_NEAR(*z, c.z, 1e-5f);
        }
    }
    EXPECT_FLOAT_EQ(side->getSegmentEffectiveHeight(0), 1.0f);
    EXPECT_FLOAT_EQ(side->getSegmentEffectiveHeight(1), 2.0f);
    // The contours count as they lie in the plan, 10 * 1 + 10 * 2, with no lengthening for the
    // pitch.
    EXPECT_NEAR(side->getOuterBigFacesArea(), 30.0f, 1e-4f);
}

TEST_F(RoofSideTest, theBaseBlockIsTwentyEightFiniteBytesWithADirection) {
    const CRoofSide::BaseInfo info{Ogre::Vector3(1, 2, 3), Ogre::Vector2(0, 1), 4.0f, 7};
    unsigned char bytes[CRoofSide::BaseInfo::kBytes];
    info.toBytes(bytes);
    CRoofSide::BaseInfo read;
    ASSERT_TRUE(read.fromBytes(bytes, sizeof bytes));
    EXPECT_EQ(read.basePoint, info.basePoint);
    EXPECT_EQ(read.roofIndex, 7);
    // One byte short is enough for a refusal.
    EXPECT_FALSE(read.fromBytes(bytes, 27));
    unsigned char bad[sizeof bytes];
    std::memcpy(bad, bytes, sizeof bytes);
    // Overwrites one float within the base point, which fills the first twelve bytes. The
    // direction follows in the eight bytes from offset 12.
    std::memcpy(bad + 4, &kNaN, 4);
    EXPECT_FALSE(read.fromBytes(bad, sizeof bad));
    const float zero[2] = {0, 0};
    // Starts again from the good block, so that the zero direction is the sole reason for the
    // refusal and not the NaN left from before.
    std::memcpy(bad, bytes, sizeof bytes);
    std::memcpy(bad + 12, zero, 8);
    EXPECT_FALSE(read.fromBytes(bad, sizeof bad));
}

TEST_F(RoofSideTest, aSideIsReadBackAsWritten) {
    // The direction already has unit length, so normalising it does not disturb the comparison of
    // the written values.
    side->setBaseInfo({Ogre::Vector3(1, 2, 3), Ogre::Vector2(0.6f, 0.8f), 5.5f, 2});
    side->setAttributes({segment(EST_Slope, 0.75f, 1.5f), segment(EST_Gable), segment(EST_Hole)});
    side->setFaces({planFace(2, 0, 5.5f, 2, 1.5f), planFace(7, 1, 1, 1)});
    const auto values = write(*side);
    EXPECT_EQ(values.count("roofAttributes/count"), 1u);
    EXPECT_EQ(values.count("roofFaces/_1/height"), 1u) << "every face writes its height";

    CObjPointer<CRoofSide> read(new CRoofSide(f.storey.get(), false));
    // The version is taken from a document writer, so the reader follows the current format and
    // this test needs no change when the version number rises.
    Reader reader(values, CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0)->getSerializeVersion());
    read->serialize(reader);
    // Writing the copy again and comparing the maps catches a key that is dropped or altered on
    // reading, even if none of the getters below covers it.
    EXPECT_EQ(write(*read), values);
    EXPECT_EQ(read->getBasePoint(), Ogre::Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(read->getBaseLength(), 5.5f);
    EXPECT_EQ(read->getRoofIndex(), 2);
    ASSERT_EQ(read->getSegmentsCount(), 3u);
    EXPECT_EQ(read->getAttributes()[2].type, EST_Hole);
    ASSERT_EQ(read->getFaces().size(), 2u);
    EXPECT_FLOAT_EQ(read->getFaces()[0].height, 1.5f);
    // The placement of the product has to follow the base point after reading, not just the stored
    // base values.
    EXPECT_NEAR(read->getLocation().distance(Ogre::Vector3(1, 2, 3)), 0.0f, 1e-6f);
}

TEST_F(RoofSideTest, oldAndDamagedRecordsGetDefaults) {
    // Version 214 takes the base line from its two points, whatever the direction says.
    {
        CObjPointer<CRoofSide> read(new CRoofSide(f.storey.get(), false));
        // The points are 3 apart in the plan and 4 in height. The direction uses the plan alone
        // and becomes (0, 1), while the length is taken in space: sqrt(9 + 16) = 5. The stored
        // direction and the stored length of 9 are both ignored.
        Reader reader({{"roofBasePt0", "1,1,0"}, {"roofBasePt1", "1,4,4"}, {"roofBaseOri", "1,0"}, {"roofBaseLen", "9"}}, 214);
        read->serialize(reader);
        EXPECT_EQ(read->getBaseDirection(), Ogre::Vector2(0, 1));
        EXPECT_FLOAT_EQ(read->getBaseLength(), 5.0f);
    }
    // Version 212 outlined the sides in the plan, nothing more.
    {
        CObjPointer<CRoofSide> read = CRoofSide::create(f.storey.get(), false);
        CDrawingInfo* info = read->getRepresentations().getFirstRepresentation(PLAN_VIEW)->getFirstDrawingInfo();
        ASSERT_TRUE(info);
        // Sets flags that differ from the expected result, so the check shows that reading version
        // 212 replaces them, even from an empty record.
        info->m_flags = CDrawingInfo::kFill | CDrawingInfo::kHatch;
        Reader reader({}, 212);
        read->serialize(reader);
        EXPECT_EQ(info->m_flags, CDrawingInfo::kStroke);
    }
    // Version 215 stores no type: a slope of 0 is a gable.
    {
        CObjPointer<CRoofSide> read(new CRoofSide(f.storey.get(), false));
        // These items hold slope, height, thickness and overhang, with no type in front. The first
        // has slope 0 and becomes a gable whose slope is reset to 1, and its height of 3 is kept.
        Reader reader({{"roofAttributes/count", "2"}, {"roofAttributes/_0", "0,3,0.2,0.4"}, {"roofAttributes/_1", "2,1,0.2,0.4"}}, 215);
        read->serialize(reader);
        ASSERT_EQ(read->getSegmentsCount(), 2u);
        EXPECT_EQ(read->getAttributes()[0].type, EST_Gable);
        EXPECT_FLOAT_EQ(read->getAttributes()[0].slope, 1.0f);
        EXPECT_FLOAT_EQ(read->getAttributes()[0].height, 3.0f);
        EXPECT_EQ(read->getAttributes()[1].type, EST_Slope);
        EXPECT_FLOAT_EQ(read->getAttributes()[1].slope, 2.0f);
    }
    // Values out of range, types outside 0 ... 2, too many segments, faces of no segment and a
    // base that is no usable line.
    std::map<std::string, std::string> values{{"roofBasePt0", "nan,0,0"}, {"roofBaseOri", "0,0"}, {"roofBaseLen", "inf"},
                                              {"roofAttributes/count", "40"}, {"roofFaces/count", "3"},
                                              {"roofFaces/_0/segment", "0"}, {"roofFaces/_0/kind", "2"},
                                              {"roofFaces/_1/segment", "30"}, {"roofFaces/_2/segment", "-1"}};
    // Version 280 puts the type first, then slope, height, thickness and overhang. Each item
    // breaks some values and keeps others good, so a bad value must be replaced on its own without
    // discarding the rest of its record.
    const char* items[] = {"0,0,2,0.15,0.5", "0,-1,2,0.15,0.5", "-3,1,2,0.15,0.5", "7,1,200,0,-1", "1,nan,0.001,0.15,101"};
    // All 40 records exist, so the count of 30 checked below comes from the limit and not from
    // records running out.
    for (unsigned i = 0; i < 40; ++i)
        values["roofAttributes/_" + std::to_string(i)] = i < 5 ? items[i] : "0,1,1,0.2,0.3";
    CObjPointer<CRoofSide> read(new CRoofSide(f.storey.get(), false));
    Reader reader(values, 280);
    read->serialize(reader);
    // The NaN point falls back to the origin, the zero direction to (1, 0) and the infinite length
    // to 1.
    EXPECT_EQ(read->getBasePoint(), Ogre::Vector3::ZERO);
    EXPECT_EQ(read->getBaseDirection(), Ogre::Vector2(1, 0));
    EXPECT_FLOAT_EQ(read->getBaseLength(), 1.0f);
    ASSERT_EQ(read->getSegmentsCount(), 30u);
    const auto& a = read->getAttributes();
    // With a stored type, a slope of 0 or less stays a slope and becomes the steepest one allowed,
    // 89 degrees, unlike in version 215 where 0 means a gable. The stored value must stay above 0.
    for (unsigned i = 0; i < 2; ++i) {
        EXPECT_GT(a[i].slope, 0.0f) << i;
        EXPECT_NEAR(read->getSegmentAngle(i), 89.0f, 1e-3f) << i;
    }
    EXPECT_EQ(a[2].type, EST_Slope);
    EXPECT_EQ(a[3].type, EST_Slope);
    // The height of 200, the thickness of 0 and the overhang of -1 are out of range and take the
    // defaults; type 7 becomes a slope.
    EXPECT_FLOAT_EQ(a[3].height, 2.0f);
    EXPECT_FLOAT_EQ(a[3].thickness, 0.15f);
    EXPECT_FLOAT_EQ(a[3].overhang, 0.5f);
    EXPECT_EQ(a[4].type, EST_Gable);
    EXPECT_FLOAT_EQ(a[4].slope, 1.0f);
    EXPECT_FLOAT_EQ(a[4].height, 2.0f);
    EXPECT_FLOAT_EQ(a[4].overhang, 0.5f);
    // Segment 30 would exist if all 40 records counted, so faces are held against the limited
    // number of segments. The face of segment -1 goes as well.
    ASSERT_EQ(read->getFaces().size(), 1u);
    EXPECT_EQ(read->getFaces()[0].kind, 2u);
}

// The base line and each segment value travel through the commands, one undo step each (their
// redo goes to the document's own commands, which a project without a window does not keep).
TEST_F(RoofSideTest, theBaseLineAndSegmentValuesAreEditedByCommand) {
    side->setAttributes({segment(EST_Slope), segment(EST_Slope)});
    CXSimpleRunLoop loop;
    CUndoStack stack(loop);
    CCommands commands(f.project.get(), &stack);
    // Each edit one gesture, one undo step.
    auto step = [&stack](auto edit) {
        stack.beginUndoGrouping();
        const bool done = edit();
        stack.endUndoGrouping(true);
        return done;
    };

    unsigned char block[CRoofSide::BaseInfo::kBytes];
    CRoofSide::BaseInfo{Ogre::Vector3(1, 2, 0), Ogre::Vector2(0, 1), 6.0f, 0}.toBytes(block);
    // Key 110 carries the whole base line as one packed block, so point, direction, length and
    // roof index change together and are undone together.
    ASSERT_TRUE(step([&] { return commands.setDataForKey(side.get(), 110, block, sizeof block); }));
    EXPECT_EQ(side->getBasePoint(), Ogre::Vector3(1, 2, 0));
    EXPECT_NEAR(side->getLocation().distance(Ogre::Vector3(1, 2, 0)), 0.0f, 1e-6f);
    EXPECT_FALSE(step([&] { return commands.setDataForKey(side.get(), 110, block, 27); }));
    CRoofSide::BaseInfo{Ogre::Vector3(1, 2, 0), Ogre::Vector2(0, 0), 6.0f, 0}.toBytes(block);
    EXPECT_FALSE(step([&] { return commands.setDataForKey(side.get(), 110, block, sizeof block); })) << "no direction";

    // The second part of the key is the segment index. Key 122 is the type, 123 the angle, 124 the
    // height and 126 the overhang.
    EXPECT_TRUE(step([&] { return commands.setValueForKey(side.get(), makePropertyKey(123, 1), 30.0f); }));
    EXPECT_NEAR(side->getSegmentAngle(1), 30.0f, 1e-4f);
    EXPECT_FALSE(step([&] { return commands.setValueForKey(side.get(), makePropertyKey(123, 2), 30.0f); })) << "no segment 2";
    EXPECT_TRUE(step([&] { return commands.setValueForKey(side.get(), makePropertyKey(124, 0), 3.5f); }));
    EXPECT_FALSE(step([&] { return commands.setValueForKey(side.get(), makePropertyKey(125, 0), kNaN); }));
    EXPECT_TRUE(step([&] { return commands.setValueForKey(side.get(), makePropertyKey(126, 1), 0.7f); }));
    // The type travels as an int through another overload than the float values, and a number that
    // is no segment type is refused.
    EXPECT_TRUE(step([&] { return commands.setValueForKey(side.get(), nullptr, makePropertyKey(122, 1), int(EST_Gable)); }));
    EXPECT_FALSE(step([&] { return commands.setValueForKey(side.get(), nullptr, makePropertyKey(122, 1), 5); }));
    EXPECT_EQ(side->getAttributes()[1].type, EST_Gable);
    EXPECT_FLOAT_EQ(side->getAttributes()[0].height, 3.5f);
    // The overhang was set while segment 1 was still a slope, and it survives the change to a
    // gable because both use the same record.
    EXPECT_FLOAT_EQ(side->getSegmentOverhang(1), 0.7f);

    // Undo runs backwards through the accepted edits, so these checks must stay in the reverse
    // order of the edits above.
    commands.undo(); // the type
    EXPECT_EQ(side->getAttributes()[1].type, EST_Slope);
    commands.undo(); // the overhang
    EXPECT_FLOAT_EQ(side->getSegmentOverhang(1), 0.5f);
    commands.undo(); // the height
    EXPECT_FLOAT_EQ(side->getAttributes()[0].height, 2.0f);
    commands.undo(); // the angle
    EXPECT_NEAR(side->getSegmentAngle(1), 45.0f, 1e-4f);
    commands.undo(); // the base line
    EXPECT_EQ(side->getBasePoint(), Ogre::Vector3::ZERO);

    // The side's own setter goes through the same key when handed the commands.
    EXPECT_TRUE(step([&] { return side->setBaseInfo({Ogre::Vector3(4, 0, 1), Ogre::Vector2(-1, 0), 3.0f, 2}, &commands); }));
    EXPECT_EQ(side->getBasePoint(), Ogre::Vector3(4, 0, 1));
    EXPECT_EQ(side->getRoofIndex(), 2);
    EXPECT_FALSE(step([&] { return side->setBaseInfo({Ogre::Vector3(4, 0, 1), Ogre::Vector2::ZERO, 3.0f, 2}, &commands); }));
    // The refused zero direction left no step, so this single undo takes back the accepted base
    // line.
    commands.undo();
    EXPECT_EQ(side->getBasePoint(), Ogre::Vector3::ZERO);
    EXPECT_EQ(side->getRoofIndex(), 0);
}

// A gable of 4 x 2 in the side's own x-y plane, and 1 x 1 panels standing in it.
TEST_F(RoofSideTest, aGableNeedsTheSolidKernelOnlyForAHostedPanelAcrossItsEdge) {
    side->setAttributes({segment(EST_Gable), segment(EST_Slope)});
    // On segment 0, kinds 4 and 5 are the outer and inner faces of the gable. Both are needed for
    // a positive answer, as the last check shows by leaving out kind 5.
    side->setFaces({planFace(4, 0, 4, 2), planFace(5, 0, 4, 2), planFace(2, 1, 4, 2)});
    // The panel's x-z plane laid into the side's x-y plane.
    auto panelAt = [&](float x, bool hosted) {
        CObjPointer<TestPanel> panel = f.add<TestPanel>(1.0f, 1.0f, ECI_Opening);
        // The quarter turn about x sends the panel's z to the side's -y, so it covers y -0.5 to
        // -1.5, well inside the face's 0 to -2. Only x then decides the case: from 3.5 it reaches
        // 4.5 and crosses the edge at 4, from 1 it ends at 2, and from 10 it misses the face.
        panel->setPlacementData(CPlacement(Ogre::Vector3(x, -0.5f, 0.0f),
                                           Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_X),
                                           Ogre::Vector3::UNIT_SCALE));
        if (hosted) {
            EXPECT_TRUE(side->setPanelLinked(panel.get(), true));
        }
        return CObjPointer<CProduct>(panel);
    };
    const struct {
        const char* what;
        float x;
        bool hosted;
        int segment;
        bool solid;
    } cases[] = {{"across the edge", 3.5f, true, 0, true},
                 {"wholly on the face", 1.0f, true, 0, false},
                 {"wholly beyond it", 10.0f, true, 0, false},
                 {"hosted elsewhere", 3.5f, false, 0, false},
                 {"on a slope segment", 3.5f, true, 1, false},
                 {"a segment out of range", 3.5f, true, 2, false}};
    for (const auto& c : cases)
        EXPECT_EQ(side->doesMeshHaveToGenerateUsingSgCore({panelAt(c.x, c.hosted)}, c.segment), c.solid) << c.what;
    // Panels were linked to this side by the rows above, yet an empty list gives false: the answer
    // is drawn from the products handed in.
    EXPECT_FALSE(side->doesMeshHaveToGenerateUsingSgCore({}, 0)) << "no dependents";
    side->setFaces({planFace(4, 0, 4, 2)});
    EXPECT_FALSE(side->doesMeshHaveToGenerateUsingSgCore({panelAt(3.5f, true)}, 0)) << "no inner face";
}

TEST_F(RoofSideTest, gablesTakeTheProjectsWallMaterials) {
    side->setAttributes({segment(EST_Slope), segment(EST_Gable)});
    const std::string slopeOuter = side->getMaterialNameAt(0);
    ASSERT_TRUE(f.project->setDefWallMaterialName(0, "outside paint"));
    ASSERT_TRUE(f.project->setDefWallMaterialName(1, "inside paint"));
    // The size set on the project comes back divided by 100 as the tile size of the slot, so 200
    // by 100 reads as 2 by 1.
    ASSERT_TRUE(f.project->setDefWallMaterialSize(1, CXSize(200, 100)));
    CAdjustRoofMaterialsVisitor visitor(f.project.get());
    side->visit(&visitor, CVisitor::kVisitAlone);
    EXPECT_EQ(side->getMaterialNameAt(0), slopeOuter) << "slopes keep theirs";
    // Slots 5 and 6 are the outer and inner slots of segment 1, and they take the project's wall
    // materials 0 and 1.
    EXPECT_EQ(side->getMaterialNameAt(5), "outside paint");
    EXPECT_EQ(side->getMaterialNameAt(6), "inside paint");
    EXPECT_FLOAT_EQ(side->getMaterialTransform(6).m_tileSizeU, 2.0f);
    EXPECT_FLOAT_EQ(side->getMaterialTransform(6).m_tileSizeV, 1.0f);
}

// The slots follow their segments: a segment inserted below moves the materials up with theirs,
// a removed one takes its own along, and a segment of another type takes that type's defaults.
TEST_F(RoofSideTest, materialSlotsMoveWithTheirSegmentsAndDefaultsFollowTheType) {
    side->setAttributes({segment(EST_Slope), segment(EST_Slope)});
    // Both names are kept as strings for comparison once the slots have moved, since the same
    // index will then belong to another segment.
    const std::string roofing = side->getMaterialNameAt(0), plain = side->getMaterialNameAt(1);
    EXPECT_NE(roofing, plain) << "a slope's outer surface wears roofing";
    CTextureTransform tiles;
    tiles.m_tileSizeU = 0.3f;
    side->setMaterialNameAt(5, "slate");
    side->setMaterialTransform(5, tiles);
    EXPECT_EQ(side->getAttributes()[1].getMaterialName(CRoofSideAttributes::EMK_Outer), "slate");
    // An empty stored name makes getMaterialNameAt() answer with the default for the segment's
    // type. That is how a later change of type can change the material, while a name set
    // explicitly stays.
    EXPECT_TRUE(side->getAttributes()[0].materialNames[0].empty()) << "a default is stored as none";

    ASSERT_TRUE(side->insertSegment(0, segment(EST_Gable)));
    EXPECT_EQ(side->getMaterialNamesCount(), 15u);
    EXPECT_EQ(side->getMaterialNameAt(0), plain) << "a gable's outside is plain";
    EXPECT_EQ(side->getMaterialNameAt(5), roofing);
    EXPECT_EQ(side->getMaterialNameAt(10), "slate") << "segment 1 is now segment 2";
    EXPECT_FLOAT_EQ(side->getMaterialTransform(10).m_tileSizeU, 0.3f);

    // Removes the original first slope, which the gable had pushed to index 1. The slate segment
    // drops from 2 to 1, and its slot from 10 back to 5.
    ASSERT_TRUE(side->removeSegment(1));
    EXPECT_EQ(side->getMaterialNameAt(5), "slate");
    // Typed into a slope, the gable takes the roofing it now defaults to.
    CRoofSide::Attributes attributes = side->getAttributes();
    // Only the type of the copy changes. The slate name is carried within the attributes, so
    // replacing them all does not lose it.
    attributes[0].type = EST_Slope;
    side->setAttributes(attributes);
    EXPECT_EQ(side->getMaterialNameAt(0), roofing);
    EXPECT_EQ(side->getMaterialNameAt(5), "slate");
}

TEST(RoofSidePlan, segmentShapesPickingAndDrawingSettings) {
    ProjectWithStorey f;
    CObjPointer<CRoofSide> side = CRoofSide::create(f.storey.get(), false);
    f.storey->insertProduct(side.get(), nullptr);
    side->setBaseInfo({Ogre::Vector3::ZERO, Ogre::Vector2::UNIT_X, 10.0f, 0});
    side->setAttributes({segment(EST_Slope, 1.0f, 1.0f), segment(EST_Slope, 1.0f, 2.0f)});
    // Segment 1 lies from 1 to 3 behind the base line; a cut face (kind 1) is no part of the plan.
    side->setFaces({planFace(2, 0, 10, 1), planFace(2, 1, 10, 2, -1.0f, 1.0f), planFace(1, 1, 10, 6)});

    // Index -1 asks for the shape of the whole side. The cut face is 6 deep, so the lower bound
    // would be -6 instead of -3 if it were counted.
    const CXRect whole = side->getLocalPlanViewShape(-1, nullptr)->getBounds();
    EXPECT_NEAR(whole.origin.y, -3.0f, 1e-5f);
    EXPECT_NEAR(whole.getMaxY(), 0.0f, 1e-5f);
    const auto first = side->getLocalPlanViewShape(0, nullptr);
    const auto second = side->getLocalPlanViewShape(1, nullptr);
    EXPECT_NEAR(first->getBounds().getMaxY(), 0.0f, 1e-5f);
    EXPECT_NEAR(second->getBounds().getMaxY(), -1.0f, 1e-5f) << "no base line";
    EXPECT_NEAR(second->getBounds().origin.y, -3.0f, 1e-5f);
    const CXRect bound = side->getLocal2DBound(PLAN_VIEW);
    EXPECT_NEAR(bound.size.width, 10.0f, 1e-5f);
    EXPECT_NEAR(bound.size.height, 3.0f, 1e-5f);

    auto context = planContext();
    CView2DBaseResourcer view(nullptr, context.get());
    side->updateBoundBoxIfInvalid();
    CRepresentation* plan = side->getRepresentations().getFirstRepresentation(PLAN_VIEW);
    ASSERT_TRUE(plan && plan->getFirstDrawingInfo());
    CDrawingInfo* info = plan->getFirstDrawingInfo();
    const struct {
        uint16_t flags;
        float alpha;
        // A fill counts for picking only if it can be seen: the last row has the fill flag but an
        // almost transparent colour, and its inside does not pick.
        bool insidePicks;
    } cases[] = {{CDrawingInfo::kStroke, 1.0f, false},
                 {uint16_t(CDrawingInfo::kStroke | CDrawingInfo::kFill), 1.0f, true},
                 {uint16_t(CDrawingInfo::kStroke | CDrawingInfo::kFill), 0.0019607844f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " at " << c.alpha);
        info->m_flags = c.flags;
        info->m_fillColor = CXColor(1, 1, 1, c.alpha);
        CObjPointer<CProduct> picked;
        // The point lies 1 away from the nearest outline, far beyond the tolerance of 0.01, so
        // only the fill can pick it.
        EXPECT_EQ(side->pickXYProduct(CXPoint(5.0f, -2.0f), 0.01f, picked, &view, nullptr, false), c.insidePicks);
        // 0.005 outside the upper edge at -3 is within the tolerance, so the outline picks
        // whatever the fill is. At -3.5 nothing is near enough.
        EXPECT_TRUE(side->pickXYProduct(CXPoint(5.0f, -3.005f), 0.01f, picked, &view, nullptr, false));
        EXPECT_EQ(picked.get(), side.get());
        EXPECT_FALSE(side->pickXYProduct(CXPoint(5.0f, -3.5f), 0.01f, picked, &view, nullptr, false));
    }
    CObjPointer<CProduct> picked;
    // The same point that picked before now finds nothing, as the side itself is passed as the
    // product to leave out.
    EXPECT_FALSE(side->pickXYProduct(CXPoint(5.0f, -3.005f), 0.01f, picked, &view, side.get(), false));

    CRepresentation* elevation = side->getRepresentations().getFirstRepresentation(ELEVATION_VIEW);
    ASSERT_TRUE(elevation);
    // Ends when there are two drawing infos or when no more can be added, so it cannot run
    // forever; the assertion below catches the second case.
    while (elevation->getDrawingInfosCount() < 2 && elevation->addDrawingInfo()) {
    }
    side->redefineInitialDrawSettings(ELEVATION_VIEW);
    ASSERT_EQ(elevation->getDrawingInfosCount(), 2u);
    EXPECT_EQ(elevation->getDrawingInfo(0)->m_hatchPattern, "SPANISH3");
    EXPECT_EQ(elevation->getDrawingInfo(1)->m_hatchPattern, "SBBRICKS");
    EXPECT_TRUE(elevation->getDrawingInfo(0)->m_flags & CDrawingInfo::kHatch);
}

} // namespace
