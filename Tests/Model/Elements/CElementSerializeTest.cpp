/*
 * Feeds elements small in-memory documents stamped with a chosen version and checks which values
 * come out, so that the upgrade rules for older documents stay put. Each test fills a map whose
 * keys are slash-separated paths, with lists stored as a count and entries _0, _1 and so on, and
 * passes it to read, which runs a new product's serialize over a VersionedReader. The same map is
 * mostly read at versions on both sides of a change, so a different result can come from the
 * version alone. One test also writes a product back and compares two rounds of output.
 */
#include "Core/Model/Elements/CElement.h"

#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Elements/CPlanarTerrain.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/View3D/CLight.h"
#include "Tests/Support/MemorySerializer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace zelkcore;
using quillotest::MemorySerializer;

// A reader of a document of the given version, its values below the product's group.
struct VersionedReader : MemorySerializer {
    // The map is taken by value and moved on to the base, so a caller can hand over one constant
    // map for several reads.
    VersionedReader(unsigned version, std::map<std::string, std::string> values)
        : MemorySerializer(SM_Reader, std::move(values)) {
        // Assigned in the body because an inherited member cannot stand in the initializer list.
        // It has to be set before serialize runs, as the version decides which keys count.
        m_serializeVersion = version;
    }
};

// T needs a constructor taking a parent and a bool. The product gets no parent, so these tests run
// without a project, storey or scene. The reader dies on return; the product is handed back with
// its values already loaded.
template <class T> CObjPointer<T> read(unsigned version, std::map<std::string, std::string> values) {
    CObjPointer<T> product(new T(nullptr, false));
    VersionedReader reader(version, std::move(values));
    product->serialize(reader);
    return product;
}

TEST(CElementRecord, materialSizesOfOldDocumentsBecomeTextureTransforms) {
    // Both the old sizes and the newer transforms are present, with different numbers, so the
    // result shows which of the two a version used.
    const std::map<std::string, std::string> values = {
        {"materials/count", "2"},         {"materials/_0", "Wood"},          {"materials/_1", "Stone"},
        {"materialSizes/count", "2"},     {"materialSizes/_0", "-100,50"},   {"materialSizes/_1", "20,20"},
        {"materialTransforms/count", "1"}, {"materialTransforms/_0", "-0.5,0.25,0.1,0.2,0.3"},
    };
    // Version 199 takes materialSizes: the sign is dropped and the value divided by 100. So
    // "-100,50" gives 1.0 and 0.5, and "20,20" gives 0.2. Had the transforms been used, slot 0
    // would show 0.5 and 0.25.
    CObjPointer<CFurniture> old = read<CFurniture>(199, values);
    ASSERT_EQ(old->getMaterialNamesCount(), 2u);
    EXPECT_EQ(old->getMaterialTransform(0).m_tileSizeU, 1.0f);
    EXPECT_EQ(old->getMaterialTransform(0).m_tileSizeV, 0.5f);
    EXPECT_FLOAT_EQ(old->getMaterialTransform(1).m_tileSizeU, 0.2f);
    // Newer documents read the transforms, their sizes never negative.
    CObjPointer<CFurniture> current = read<CFurniture>(280, values);
    // The stored -0.5 comes out as 0.5, while the other four numbers pass through unchanged.
    EXPECT_EQ(current->getMaterialTransform(0), (CTextureTransform{0.5f, 0.25f, 0.1f, 0.2f, 0.3f}));
}

TEST(CElementRecord, everyMaterialSlotIsWrittenWithItsTextureTransform) {
    // Three slots read with one transform: the others take the default, as the getter gives it.
    const std::map<std::string, std::string> values = {
        {"materials/count", "3"}, {"materials/_0", "Wood"}, {"materials/_1", "Stone"}, {"materials/_2", "Glass"},
        {"materialTransforms/count", "1"}, {"materialTransforms/_0", "0.5,0.25,0.1,0.2,0.3"},
    };
    CObjPointer<CFurniture> furniture = read<CFurniture>(280, values);
    ASSERT_EQ(furniture->getMaterialNamesCount(), 3u);
    // Mode 0 makes the serializer collect values instead of supplying them; values() then holds
    // what was written.
    MemorySerializer writer(0);
    furniture->serialize(writer);
    // The count follows the three names, not the single transform that was read, so names and
    // transforms stay parallel in the document.
    EXPECT_EQ(writer.values().at("materialTransforms/count"), "3");
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_TRUE(writer.values().count("materialTransforms/_" + std::to_string(i))) << i;
    // What is read back writes the same values again.
    CObjPointer<CFurniture> again = read<CFurniture>(280, writer.values());
    MemorySerializer second(0);
    again->serialize(second);
    // Comparing whole maps catches a key that is added, lost or altered in a round trip. The two
    // checks after it are still needed, since two outputs could agree while both had lost the
    // transform.
    EXPECT_EQ(second.values(), writer.values());
    EXPECT_EQ(again->getMaterialTransform(0), (CTextureTransform{0.5f, 0.25f, 0.1f, 0.2f, 0.3f}));
    // Slot 2 had no transform in the first document, so its default was filled in on writing and
    // is now read as a stored value.
    EXPECT_EQ(again->getMaterialTransform(2), CTextureTransform::getDefault());
}

TEST(CElementRecord, olderTerrainsTakeTheGrassMaterial) {
    // Slot 0 holds an ordinary name and tile size, so a replacement at version 205 is visible:
    // "Sand" turns into the fixed identifier and 0.1 into 1.28. From 206 on the stored name
    // stands.
    const std::map<std::string, std::string> values = {{"materials/count", "1"}, {"materials/_0", "Sand"},
                                                       {"materialTransforms/count", "1"},
                                                       {"materialTransforms/_0", "0.1,0.1,0,0,0"}};
    // The product is a temporary that lives until the comparison has finished, so nothing taken
    // from it may be kept by reference for a later line.
    EXPECT_EQ(read<CPlanarTerrain>(205, values)->getMaterialNameAt(0), "{6ea97e2d-867d-714d-80b5-b8885ce48512}");
    EXPECT_FLOAT_EQ(read<CPlanarTerrain>(205, values)->getMaterialTransform(0).m_tileSizeU, 1.28f);
    EXPECT_EQ(read<CPlanarTerrain>(206, values)->getMaterialNameAt(0), "Sand");
}

TEST(CElementRecord, theAutomaticPlanPictureIsMadeAndReadOnlyFromItsVersions) {
    const std::map<std::string, std::string> values = {{"autoRepresentItem/itemType", "3"},
                                                       {"autoRepresentItem/image2Dname", "auto.png"}};
    // One version for each of three behaviours: 225 makes no plan at all, 228 makes an automatic
    // item and reads its name, 240 still makes the item but leaves the stored name unread.
    for (unsigned version : {225u, 228u, 240u}) {
        SCOPED_TRACE(version);
        CObjPointer<CFurniture> furniture = read<CFurniture>(version, values);
        const CRepresentation* plan = furniture->getRepresentations().getFirstRepresentation(PLAN_VIEW);
        if (version < 226) {
            EXPECT_FALSE(plan);
            // There is no plan to look into below 226, and the lines after this one dereference
            // it.
            continue;
        }
        ASSERT_TRUE(plan && !plan->getItems().empty());
        EXPECT_TRUE(plan->getItems()[0]->isAutomatic());
        EXPECT_EQ(plan->getItems()[0]->getName(), version <= 230 ? "auto.png" : "");
    }
}

TEST(CElementRecord, pointLightsOfOldDocumentsShineDown) {
    const std::map<std::string, std::string> values = {{"lights/count", "1"},
                                                       {"lights/_0/lightType", "0"},
                                                       {"lights/_0/direction", "1,0,0"},
                                                       {"lights/_0/luminosity", "50"}};
    // At 203 the stored direction 1,0,0 gives way to straight down and the luminosity of 50
    // becomes 10. One version later the direction is kept as stored.
    CObjPointer<CFurniture> old = read<CFurniture>(203, values);
    ASSERT_EQ(old->getLightsCount(), 1u);
    EXPECT_EQ(old->getLightAt(0)->getDirection(), Ogre::Vector3::NEGATIVE_UNIT_Z);
    EXPECT_EQ(old->getLightAt(0)->getLuminosity(), 10.0f);
    EXPECT_EQ(read<CFurniture>(204, values)->getLightAt(0)->getDirection(), Ogre::Vector3::UNIT_X);
}

TEST(CElementRecord, imageItemsOfOldDocumentsTakeTheirSizeAndAutomaticMark) {
    // The item carries both imageFlags and a size, which are honoured up to version 235. At 236
    // the same entries leave it unmarked and with a height of 0 instead of the 3 in "2,3".
    const std::map<std::string, std::string> values = {{"representations/count", "1"},
                                                       {"representations/_0/GUID", "{50000000-0000-0000-0000-000000000000}"},
                                                       {"representations/_0/viewType", "4"},
                                                       {"representations/_0/items/count", "1"},
                                                       {"representations/_0/items/_0/itemType", "3"},
                                                       {"representations/_0/items/_0/imageFlags", "3"},
                                                       {"representations/_0/items/_0/image2Dsize", "2,3"}};
    for (unsigned version : {235u, 236u}) {
        SCOPED_TRACE(version);
        // Read as a plain CElement, so the rule has to hold in the base class and not just for
        // furniture.
        CObjPointer<CElement> element = read<CElement>(version, values);
        const CRepresentation* plan = element->getRepresentations().getFirstRepresentation(PLAN_VIEW);
        ASSERT_TRUE(plan && plan->getItems().size() == 1);
        EXPECT_EQ(plan->getItems()[0]->isAutomatic(), version <= 235);
        EXPECT_EQ(plan->getItems()[0]->get2DBounds().size.height, version <= 235 ? 3.0f : 0.0f);
    }
}

// What furniture of older documents kept in its own values or took for granted: an outlined plan,
// its glue sides, its plan flips and the meshes' detail levels.
TEST(CElementRecord, furnitureOfOlderDocumentsIsBroughtToTodaysValues) {
    // One document serves all the rows below. Its first representation is the plan with a vector
    // image, its second the model with a mesh, matching the two views looked up in the loop.
    const std::map<std::string, std::string> values = {
        {"gluedBy", "6"},
        {"flips", "6"},
        {"representations/count", "2"},
        {"representations/_0/GUID", "{50000000-0000-0000-0000-000000000001}"},
        {"representations/_0/viewType", "4"},
        {"representations/_0/drawingParamsItems/count", "1"},
        {"representations/_0/drawingParamsItems/_0/flags", "2"},
        {"representations/_0/items/count", "1"},
        {"representations/_0/items/_0/itemType", "5"},
        {"representations/_0/items/_0/image2Dname", "chair.svg"},
        {"representations/_1/GUID", "{50000000-0000-0000-0000-000000000002}"},
        {"representations/_1/viewType", "3"},
        {"representations/_1/items/count", "1"},
        {"representations/_1/items/_0/itemType", "2"},
        {"representations/_1/items/_0/mesh3Dname", "chair.mesh"},
    };
    // Rows come in neighbouring versions around each change: the outline stops between 221 and
    // 222, the plan flips between 235 and 236, the detail levels between 261 and 262. Shifting a
    // limit by one version fails a row.
    struct Case {
        unsigned version;
        bool stroke, flips, detailLevels;
    } cases[] = {
        {221, true, true, true},    {222, false, true, true},   {223, false, true, true},
        {224, false, true, true},   {235, false, true, true},   {236, false, false, true},
        {261, false, false, true},  {262, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CObjPointer<CFurniture> furniture = read<CFurniture>(c.version, values);
        CRepresentation* plan = furniture->getRepresentations().getFirstRepresentation(PLAN_VIEW);
        const CRepresentation* model = furniture->getRepresentations().getFirstRepresentation(MODEL_VIEW);
        // The checks that follow dereference both representations and index the model's first
        // item, so a missing one must end the test here.
        ASSERT_TRUE(plan && model && model->getItems().size() == 1);
        // The stored drawing flags give no stroke by themselves, as the rows from 222 on show; in
        // 221 the upgrade adds it.
        EXPECT_EQ((plan->getFirstDrawingInfo()->m_flags & CDrawingInfo::kStroke) != 0, c.stroke);
        EXPECT_EQ(furniture->getGluedBy(), 6) << "read by the furniture, later by its glue part";
        const uint32_t mirrored = CRepresentItem::kMirrorX | CRepresentItem::kMirrorY;
        // Masked to the two mirror bits, which must be both set or both clear, so other flip flags
        // cannot disturb the result.
        EXPECT_EQ(furniture->getPlanView2DFlips() & mirrored, c.flips ? mirrored : 0u);
        EXPECT_EQ((model->getItems()[0]->getFlags() & CRepresentItem::kUseLodMesh) != 0, c.detailLevels);
    }
}

} // namespace
