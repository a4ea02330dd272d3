/*
 * Writes openings, doors, windows, slab openings and wall panels into a map of named text values
 * and reads them back through the same serialize method. write makes the map, a test may then
 * change one value or pick an older document version, and Reader feeds the map to a product,
 * either directly or through readInto. The result is compared with the written product or with
 * what the older version has to give. Openings read with fillings get deleteRootEvent with
 * themselves as the argument once a test is done with them.
 */
#include "Core/Walls/COpening.h"

#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Tests/Support/MemorySerializer.h"
#include "Tests/Walls/OpeningFixtures.h"
#include "Tests/Walls/WallFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace zelkcore;
using namespace quillotest;

// The version is set before a product reads, so serialize meets a document of that age. The
// default of 280 lies above the versions tested here, 200 to 211, so a test that names none stays
// off those old-document paths.
struct Reader : MemorySerializer {
    explicit Reader(std::map<std::string, std::string> values, unsigned version = 280)
        : MemorySerializer(SM_Reader, std::move(values)) {
        m_serializeVersion = version;
    }
};

// The map is returned by value, so a test can alter entries and read them several times without
// touching the product.
std::map<std::string, std::string> write(CProduct& product) {
    MemorySerializer writer(0);
    product.serialize(writer);
    return writer.values();
}

// The parent may be null, which gives a product with nothing to make its fillings. The map is
// taken by value, so a caller's own map stays whole for another pass.
template <class T> CObjPointer<T> readInto(CSpatialStructure* parent, std::map<std::string, std::string> values) {
    CObjPointer<T> product(new T(parent, false));
    Reader reader(std::move(values));
    product->serialize(reader);
    return product;
}

// Only the first filling gets an offset and the opened flag, so values that landed on the other
// filling would show as a failure.
TEST(OpeningRecords, anOpeningIsReadBackWithItsDoorAndWindowBoundToIt) {
    WallStorey f;
    auto opening = addOpeningWithFilling(f.storey, ECI_Door, Ogre::Vector3(1.0f, 0.0f, 0.0f));
    CObjPointer<CProduct> window = f.storey->createNewProduct(ECI_Window, true);
    opening->addFilling(CObjPointer<COpenFilling>(static_cast<COpenFilling*>(window.get())), false);
    opening->setThicknessSplitRatio(0.3f);
    opening->getFillings()[0]->setOpeningOffset(Ogre::Vector3(0.5f, -0.5f, 0.0f));
    opening->getFillings()[0]->setOpenedOrTransparent(true);
    const auto values = write(*opening);
    EXPECT_EQ(values.at("openingFillings/count"), "2");

    CObjPointer<COpening> read = readInto<COpening>(f.storey, values);
    EXPECT_EQ(read->getGUID(), opening->getGUID());
    EXPECT_FLOAT_EQ(read->getThickness(), opening->getThickness());
    EXPECT_FLOAT_EQ(read->getThicknessSplitRatio(), 0.3f);
    EXPECT_FLOAT_EQ(read->getWidth(), 1.0f);
    EXPECT_FLOAT_EQ(read->getHeight(), 2.0f);
    ASSERT_EQ(read->getFillings().size(), 2u);
    EXPECT_EQ(read->getFillings()[0]->getClassId(), ECI_Door);
    EXPECT_EQ(read->getFillings()[1]->getClassId(), ECI_Window);
    EXPECT_EQ(read->getFillings()[0]->getGUID(), opening->getFillings()[0]->getGUID());
    EXPECT_EQ(read->getFillings()[0]->getOpeningOffset(), Ogre::Vector3(0.5f, -0.5f, 0.0f));
    EXPECT_TRUE(read->getFillings()[0]->isOpenedOrTransparent());
    for (const auto& filling : read->getFillings())
        EXPECT_EQ(filling->getOpeningProvider(), read.get());
    read->deleteRootEvent(read.get());

    // Read again, the opening keeps the filling of the same class at the same place.
    COpenFilling* door = opening->getFillings()[0].get();
    Reader again(values);
    // Reading into an opening that already has both fillings must reuse them: the count stays 2
    // instead of growing to 4. Comparing the pointer, not the GUID, proves that the door object
    // itself was kept.
    opening->serialize(again);
    ASSERT_EQ(opening->getFillings().size(), 2u);
    EXPECT_EQ(opening->getFillings()[0].get(), door);
}

// The record says "opened" in both passes. Read as version 200 the door must come back closed,
// because the stored flag does not count and the door was given no transparent material; read as
// version 201 it must come back opened. The boundary therefore lies between these two versions.
TEST(OpeningRecords, aDoorOfAnOldDocumentIsOpenedOnlyWhenItsMaterialsAreTransparent) {
    WallStorey f;
    CObjPointer<CDoor> door(new CDoor(f.storey, true));
    door->setOpenedOrTransparent(true);
    const auto values = write(*door);
    for (unsigned version : {200u, 201u}) {
        CObjPointer<CDoor> read(new CDoor(f.storey, false));
        Reader reader(values, version);
        read->serialize(reader);
        EXPECT_EQ(read->isOpenedOrTransparent(), version == 201u) << version;
    }
}

TEST(OpeningRecords, anItemOfTheFillingsThatIsNoFillingIsSkipped) {
    WallStorey f;
    auto opening = addOpeningWithFilling(f.storey, ECI_Window, Ogre::Vector3::ZERO);
    CObjPointer<CProduct> door = f.storey->createNewProduct(ECI_Door, true);
    opening->addFilling(CObjPointer<COpenFilling>(static_cast<COpenFilling*>(door.get())), false);
    auto values = write(*opening);
    for (const char* damaged : {"9", "13", "32", "999"}) {
        SCOPED_TRACE(damaged);
        // Only the class of the first item, the window, is overwritten; the stored count still
        // says 2. The reader must pass over item 0 and go on to item 1, the door, rather than stop
        // at the first item it can't use.
        values["openingFillings/_0/class"] = damaged;
        CObjPointer<COpening> read = readInto<COpening>(f.storey, values);
        ASSERT_EQ(read->getFillings().size(), 1u) << "only the door is taken";
        EXPECT_EQ(read->getFillings()[0]->getClassId(), ECI_Door);
        read->deleteRootEvent(read.get());
    }
    // Without a parent to make them, no filling is read at all.
    CObjPointer<COpening> orphan = readInto<COpening>(nullptr, write(*opening));
    EXPECT_TRUE(orphan->getFillings().empty());
}

// A ratio of 0 lies on one face of the wall and 1 on the other, so 5 comes back as 1 and -3 as 0.
// NaN has its own case because it compares false with both limits, so clamping alone would not
// catch it; it becomes the middle, 0.5.
TEST(OpeningRecords, aSplitRatioOutsideTheWallIsBroughtBackBetweenItsFaces) {
    WallStorey f;
    auto opening = addOpening(f.storey, Ogre::Vector3::ZERO);
    auto values = write(*opening);
    const std::pair<const char*, float> cases[] = {{"0.25", 0.25f}, {"5", 1.0f}, {"-3", 0.0f}, {"nan", 0.5f}};
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        values["thicknessSplitRatio"] = stored;
        // Exact comparison works here because 0.25, 0.5, 0 and 1 have exact float values.
        EXPECT_EQ(readInto<COpening>(f.storey, values)->getThicknessSplitRatio(), expected);
    }
}

TEST(OpeningRecords, oldOpeningsWithAFillingAreFilledInThePlan) {
    WallStorey f;
    auto opening = addOpeningWithFilling(f.storey, ECI_Window, Ogre::Vector3::ZERO);
    CRepresentation* plan = opening->getRepresentations().getFirstRepresentation(PLAN_VIEW);
    ASSERT_TRUE(plan);
    plan->addDrawingInfo();
    ASSERT_TRUE(plan->getDrawingInfo(0));
    // Only the stroke flag is written, so a fill flag found afterwards was added while reading:
    // expected for version 210, not for 211.
    plan->getDrawingInfo(0)->m_flags = CDrawingInfo::kStroke;
    const auto values = write(*opening);
    for (unsigned version : {210u, 211u}) {
        CObjPointer<COpening> read(new COpening(f.storey, false));
        Reader reader(values, version);
        read->serialize(reader);
        const CDrawingInfo* info = read->getRepresentations().getFirstRepresentation(PLAN_VIEW)->getDrawingInfo(0);
        ASSERT_TRUE(info);
        EXPECT_EQ((info->m_flags & CDrawingInfo::kFill) != 0, version == 210u) << version;
        read->deleteRootEvent(read.get());
    }
}

TEST(OpeningRecords, aSlabOpeningAndAWallPanelAreReadBackAsWritten) {
    WallStorey f;
    CObjPointer<CSlabOpening> hole = CSlabOpening::createEmptySlabOpening(f.storey, Ogre::Vector3(1.0f, 2.0f, 0.0f));
    ASSERT_TRUE(hole);
    std::shared_ptr<CXBezierPath> shape = hole->getShape(PLAN_VIEW);
    // The outline the slab opening was created with has to go first, or the bounds would span both
    // shapes and the size would not be 2 by 3.
    shape->removeAllPoints();
    shape->appendBezierPathWithRect(CXRect(0.0f, 0.0f, 2.0f, 3.0f));
    CObjPointer<CSlabOpening> readHole = readInto<CSlabOpening>(f.storey, write(*hole));
    EXPECT_EQ(readHole->getLocation(), Ogre::Vector3(1.0f, 2.0f, 0.0f));
    EXPECT_FLOAT_EQ(readHole->getWidth(), 2.0f);
    EXPECT_FLOAT_EQ(readHole->getDepth(), 3.0f);
    EXPECT_TRUE(readHole->getFillings().empty());
    EXPECT_EQ(write(*hole).count("openingFillings/count"), 0u) << "no group without fillings";

    // The thickness is negative on purpose: the sign has to survive writing and reading, not just
    // the amount.
    CObjPointer<CWallPanel> niche = CWallPanel::createEmptyWallPanel(f.storey, 1.0f, Ogre::Vector3(0, 0, 0.5f), -0.1f);
    setElevationRect(*niche, 0.8f, 1.2f);
    CObjPointer<CWallPanel> readNiche = readInto<CWallPanel>(f.storey, write(*niche));
    EXPECT_FLOAT_EQ(readNiche->getThickness(), -0.1f);
    EXPECT_FLOAT_EQ(readNiche->getWidth(), 0.8f);
    EXPECT_FLOAT_EQ(readNiche->getHeight(), 1.2f);
    EXPECT_EQ(readNiche->getMaterialNamesCount(), 2u);
}

TEST(OpeningRecords, aStoreyMakesOpeningsFillingsSlabOpeningsAndWallPanelsFromTheirClasses) {
    WallStorey f;
    for (EClassIdentification classId : {ECI_Opening, ECI_Door, ECI_Window, ECI_SlabOpening, ECI_WallPanel}) {
        CObjPointer<CProduct> product = f.storey->createNewProduct(classId, false);
        ASSERT_TRUE(product) << classId;
        EXPECT_EQ(product->getClassId(), classId);
    }
    EXPECT_FALSE(f.storey->createNewProduct(ECI_OpenFilling, false)) << "plain fillings live in openings only";
}

} // namespace
