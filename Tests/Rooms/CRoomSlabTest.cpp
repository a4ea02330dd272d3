// The room slab's thickness and elevation rules and its record, read back from current and older
// documents and from damaged values.
#include "Core/Rooms/CRoomSlab.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMeasurementLimit.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Tests/Rooms/RoomsTestProject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

namespace quillotest {
namespace {

// Makes a slab with a 2 by 2 outline at height z and adds it to the ground storey, since the
// factory call alone is not what puts it there.
CObjPointer<CRoomSlab> userSlab(RoomsProject& p, ERoomSlabType type, float z) {
    auto shape = std::make_shared<CXBezierPath>();
    shape->appendBezierPathWithRect(CXRect(0, 0, 2, 2));
    CObjPointer<CRoomSlab> slab = CRoomSlab::createSlabFromShape(p.ground, type, Ogre::Vector3(0, 0, z), shape);
    p.ground->addProduct(slab.get());
    return slab;
}

TEST(CRoomSlab, theElevationIsTheWalkingSurfaceOrTheUndersideAndMovesOnlyTheThickness) {
    RoomsProject p;
    CObjPointer<CRoomSlab> floor = userSlab(p, ERST_Floor, 0.0f);
    CObjPointer<CRoomSlab> ceiling = userSlab(p, ERST_Ceiling, 2.5f);
    ASSERT_TRUE(floor->setThickness(0.2f));
    ASSERT_TRUE(ceiling->setThickness(0.2f));
    EXPECT_FLOAT_EQ(floor->getElevation(), 0.2f);
    EXPECT_FLOAT_EQ(ceiling->getElevation(), 2.3f);
    // Setting the elevation is turned into a thickness: 0.3 above a location of 0 makes the floor
    // 0.3 thick, and the location must not move.
    floor->setElevation(0.3f);
    EXPECT_FLOAT_EQ(floor->getThickness(), 0.3f);
    EXPECT_FLOAT_EQ(floor->getLocation().z, 0.0f);
    // Zero is a valid thickness for a room slab. A flat slab offers one material to choose instead
    // of two, and the second comes back as soon as it has thickness again.
    ASSERT_TRUE(floor->setThickness(0.0f));
    EXPECT_FLOAT_EQ(floor->getElevation(), 0.0f);
    EXPECT_EQ(floor->getVirtualMaterialNamesCount(), 1u);
    ASSERT_TRUE(floor->setThickness(0.1f));
    EXPECT_EQ(floor->getVirtualMaterialNamesCount(), 2u);

    // The limits come from the fixture's storey, not from fixed numbers: upwards the storey
    // height, downwards the thickness of the building slab below. Without such a slab the -50 is
    // expected to come through as asked.
    const float storeyHeight = p.ground->getHeight();
    const CBuildingSlab* below = p.ground->getBuildingSlabBelowThis();
    const struct {
        float asked, expected;
    } clamps[] = {
        {storeyHeight + 1.0f, storeyHeight},
        {-50.0f, below ? -below->getThickness() : -50.0f},
        {-0.01f, -0.01f},
    };
    // A value beyond a limit is cut to it and still reported as accepted. The -0.01 case has to
    // stay last, because the next loop expects the floor to be left at that thickness.
    for (const auto& c : clamps) {
        SCOPED_TRACE(c.asked);
        ASSERT_TRUE(floor->setThickness(c.asked));
        EXPECT_FLOAT_EQ(floor->getThickness(), c.expected);
    }
    // Values that are not finite are refused instead of cut to a limit, infinities included, so
    // the -0.01 from the last case above must survive each attempt.
    for (float bad : {std::nanf(""), INFINITY, -INFINITY}) {
        EXPECT_FALSE(floor->setThickness(bad));
        EXPECT_FLOAT_EQ(floor->getThickness(), -0.01f) << "refused, the thickness stays";
    }
    // A building slab is stricter than a room slab: it refuses zero as well, and a refusal leaves
    // its thickness as it was. These checks run only if the storey has a slab below.
    CObjPointer<CBuildingSlab> slab = p.ground->getBuildingSlabBelowThis();
    if (slab) {
        const float before = slab->getThickness();
        EXPECT_FALSE(slab->setThickness(std::nanf("")));
        EXPECT_FALSE(slab->setThickness(INFINITY));
        EXPECT_FALSE(slab->setThickness(0.0f));
        EXPECT_FLOAT_EQ(slab->getThickness(), before);
    }
}

TEST(CRoomSlab, furnitureGluedOnAFloorFollowsItsThickness) {
    RoomsProject p;
    CObjPointer<CRoomSlab> floor = userSlab(p, ERST_Floor, 0.0f);
    ASSERT_TRUE(floor->setThickness(0.2f));
    CObjPointer<CFurniture> table = p.addFurniture();
    CObjPointer<CFurniture> loose = p.addFurniture();
    // The table is put on the walking surface at 0.2 before it is glued, so the 0.05 the floor
    // gains afterwards should carry it to 0.25.
    table->moveTo(Ogre::Vector3(1, 1, 0.2f), false);
    ASSERT_TRUE(floor->glueObjectToElement(table.get(), EGBT_Bottom));
    ASSERT_TRUE(floor->setThickness(0.25f));
    EXPECT_NEAR(table->getLocation().z, 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(loose->getLocation().z, 0.0f) << "what is not glued stays";
}

TEST(CRoomSlab, aJustDrawnFloorShowsItsPictureAsTheProjectSays) {
    for (int setting : {0, 1}) {
        SCOPED_TRACE(setting);
        RoomsProject p;
        p.project->setUseAutoRepresentations(setting);
        CObjPointer<CRoomSlab> floor = userSlab(p, ERST_Floor, 0.0f);
        // An operation for new products, begun and ended without a view, plays the part of drawing
        // the floor. After it the lowest bit of the plan view's usage must equal the project's
        // setting.
        floor->beginOper(EOper_NewProducts, nullptr);
        floor->endOper(nullptr);
        EXPECT_EQ(floor->getAutoRepresentationUsage(PLAN_VIEW) & 1, setting);
    }
}

// Dimensions bind to the corners of a drawn floor, and after a half-turn their ends stay on the
// same ground, bound to the corner now there; an automatic floor's corners move with the walls and
// bind nothing.
TEST(CRoomSlab, dimensionsBindToUserSlabsAndFollowTheirCornersThroughAHalfTurn) {
    // The floor's 4 by 2 outline placed at (1, 1) has its corners 0 and 1 at (1, 1) and (5, 1) on
    // the storey; the dimension is bound to these two.
    RoomsProject p;
    auto shape = std::make_shared<CXBezierPath>();
    shape->appendBezierPathWithRect(CXRect(0, 0, 4, 2));
    CObjPointer<CRoomSlab> floor = CRoomSlab::createSlabFromShape(p.ground, ERST_Floor, Ogre::Vector3(1, 1, 0), shape);
    p.ground->addProduct(floor.get());
    CObjPointer<CRoomSlab> automatic = CRoomSlab::createAutoSlabFromShape(p.ground, ERST_Floor, 0.01f,
                                                                          Ogre::Vector3(10, 0, 0), shape, false);
    p.ground->addProduct(automatic.get());

    CObjPointer<CProduct> bound;
    float distance = 0.0f;
    CXPoint first;
    // The point asked about is taken from the automatic slab's own outline, so the -1 below cannot
    // come from asking too far from a corner.
    ASSERT_TRUE(automatic->getGlobalShape(PLAN_VIEW)->getElementEndPoint(0, first));
    const Ogre::Vector3 corner(first.x, first.y, 0.0f);
    EXPECT_EQ(automatic->getMeasurementBind(bound, 0.05f, corner, nullptr, distance), -1);
    EXPECT_FALSE(automatic->isMovedOrResizedByMeasurement());
    // The result is the index of the corner that was hit: (5, 1) is the location (1, 1) plus the
    // outline's (4, 0), corner 1. The slab itself comes back through the first argument.
    EXPECT_EQ(floor->getMeasurementBind(bound, 0.05f, Ogre::Vector3(5, 1, 0), nullptr, distance), 1);
    EXPECT_EQ(bound.get(), floor.get());

    CObjPointer<CMeasurement> dimension = CMeasurement::createEmptyMeasurement(p.ground, CXPoint(), 0.01f, PLAN_VIEW);
    dimension->getLimit(0)->setProductBinding(floor.get(), 0);
    dimension->getLimit(1)->setProductBinding(floor.get(), 1);
    p.ground->insertProduct(dimension.get(), nullptr);
    // Both ends get their place on the storey from their corners before the turn, so that there is
    // a place for them to keep.
    for (size_t i = 0; i < 2; ++i)
        dimension->getLimit(i)->updateSpatialPoint(p.ground);
    ASSERT_TRUE(floor->flipSides());
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const CMeasurementLimit* limit = dimension->getLimit(i);
        // The binding index is read again from the limit instead of assuming 0 and 1, because the
        // turn may have put another corner at that place. The corner is in the slab's own
        // coordinates and has to be brought into the storey's before comparing.
        const Ogre::Vector3 at = CProduct::get3DTransform(floor.get(), p.ground) *
                                 floor->getMeasurementPointAt(limit->getBindingIndex());
        EXPECT_TRUE(at.positionEquals(i == 0 ? Ogre::Vector3(1, 1, 0) : Ogre::Vector3(5, 1, 0), 1e-4f)) << at;
    }
}

// The floor and ceiling tools start from a slab of three points at its origin, in the material
// of drawn slabs.
TEST(CRoomSlab, anEmptySlabStartsAsThreePointsInTheDrawnMaterial) {
    RoomsProject p;
    const struct {
        ERoomSlabType type;
        const char* material;
    } cases[] = {{ERST_Floor, "{f432ed18-2d94-1547-b6ac-1288fc1b07ae}"},
                 {ERST_Ceiling, "{25950c93-ee9f-9741-b5d1-31d1deaca3a8}"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.material);
        // The 0.02 is the caption scale, as the check further down shows, and not a thickness.
        CObjPointer<CRoomSlab> slab = CRoomSlab::createEmptySlab(p.ground, c.type, 0.02f, Ogre::Vector3(1, 2, 0), true);
        ASSERT_TRUE(slab);
        EXPECT_FALSE(slab->isAutomatic());
        EXPECT_EQ(slab->getSlabType(), c.type);
        EXPECT_EQ(slab->getShape(PLAN_VIEW)->getElementCount(), 3);
        EXPECT_EQ(slab->getMaterialNameAt(0), c.material);
        EXPECT_FLOAT_EQ(slab->getMaterialTransform(0).m_tileSizeU, 0.64f);
        EXPECT_FLOAT_EQ(slab->getCaptionScale(), 0.02f);
        EXPECT_EQ(slab->getAutoRepresentationUsage(PLAN_VIEW) & 1, c.type == ERST_Floor ? 1 : 0)
            << "only floors show a rendered picture";
    }
}

TEST(CRoomSlab, newRepresentationsDrawTheOutlineInGrey) {
    RoomsProject p;
    CObjPointer<CRoomSlab> floor = userSlab(p, ERST_Floor, 0.0f);
    const CRepresentation* plan = floor->getRepresentations().getFirstRepresentation(PLAN_VIEW);
    ASSERT_NE(plan, nullptr);
    ASSERT_NE(plan->getDrawingInfo(0), nullptr);
    EXPECT_EQ(plan->getDrawingInfo(0)->m_strokeColor, CXColor::grayColor());
}

// A project's slabs after its document is read back, with the document text edited first.
struct ReadBack {
    // Members are destroyed in reverse order, so the slab pointers are let go before the project
    // they came from.
    std::unique_ptr<CProject> project;
    std::vector<CObjPointer<CRoomSlab>> slabs;
};

// A document that cannot be opened is reported and gives an empty result without a project, so
// callers have to check the number of slabs before they index them. Only the current storey is
// searched, and the slabs keep the order of its products.
ReadBack readBack(const std::string& text) {
    ReadBack result;
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(
        CXData::dataWithBytes(text.data(), text.size()), CRootSerializer::SM_Reader);
    EXPECT_TRUE(reader);
    if (!reader)
        return result;
    result.project = std::make_unique<CProject>(nullptr);
    EXPECT_TRUE(result.project->loadDocument(*reader));
    if (CBuildingStorey* storey = result.project->getCurrentBuildingStorey())
        for (const auto& product : storey->getProducts())
            if (product && product->isKindOf(ECI_RoomSlab))
                result.slabs.emplace_back(static_cast<CRoomSlab*>(product.get()));
    return result;
}

// Gives the first slab of the type, or null if there is none. The pointer is borrowed from the
// ReadBack, which has to outlive it.
const CRoomSlab* ofType(const ReadBack& r, ERoomSlabType type) {
    for (const auto& slab : r.slabs)
        if (slab->getSlabType() == type)
            return slab.get();
    return nullptr;
}

// The text with every match replaced; a pattern that matches nothing fails the test.
std::string edited(const std::string& text, const char* pattern, const std::string& replacement) {
    std::string result = std::regex_replace(text, std::regex(pattern), replacement);
    EXPECT_TRUE(result != text) << pattern;
    return result;
}

// Changes the version number only, the rest of the record stays in its present form. Asking for
// the version the document already has would leave the text unchanged and fail the test.
std::string withVersion(const std::string& text, const char* version) {
    return edited(text, "serializeVersion=\"[0-9]+\"", std::string("serializeVersion=\"") + version + "\"");
}

TEST(CRoomSlab, theRecordKeepsTypeScaleAndTheAutomaticMarkAndMendsOldAndDamagedValues) {
    RoomsProject p;
    // One closed square of walls makes one room, whose automatic floor and ceiling are the two
    // slabs expected in every document read back below.
    p.square(0, 0, 4);
    p.rooms();
    const std::string text = documentOf(*p.project);

    const ReadBack same = readBack(text);
    ASSERT_EQ(same.slabs.size(), 2u);
    const CRoomSlab* floor = ofType(same, ERST_Floor);
    const CRoomSlab* ceiling = ofType(same, ERST_Ceiling);
    ASSERT_TRUE(floor && ceiling);
    EXPECT_TRUE(floor->isAutomatic() && ceiling->isAutomatic());
    EXPECT_FLOAT_EQ(ceiling->getLocation().z, p.ground->getHeight());
    EXPECT_FLOAT_EQ(floor->getImage2DOpacity(), 0.5f);
    EXPECT_GT(floor->getCaptionScale(), 0.0f);
    EXPECT_FLOAT_EQ(floor->getCachedArea(), -1.0f) << "measured again after reading";

    // In older documents a full plan picture becomes half transparent; newer ones keep it.
    const std::string opaque = edited(text, "image2DOpacity=\"0.5\"", "image2DOpacity=\"1\"");
    // The two versions stand on either side of the change and get the same edited text, so only
    // the version number can explain the different opacities.
    const ReadBack old = readBack(withVersion(opaque, "256"));
    ASSERT_EQ(old.slabs.size(), 2u);
    EXPECT_FLOAT_EQ(old.slabs[0]->getImage2DOpacity(), 0.5f);
    const ReadBack newer = readBack(withVersion(opaque, "257"));
    ASSERT_EQ(newer.slabs.size(), 2u);
    EXPECT_FLOAT_EQ(newer.slabs[0]->getImage2DOpacity(), 1.0f);

    // Damaged values: a scale that is no positive number takes the plan's, a caption place that
    // is not a number goes to the middle, an unknown type keeps the one the slab was made with.
    std::string damaged =
        edited(text, "captionLocation=\"[^\"]*\" scale=\"[^\"]*\"", "captionLocation=\"nan,inf\" scale=\"nan\"");
    // The ceiling is the slab recorded as type 1. With the unknown 7 it stays the floor it was
    // made as during reading, which is why both slabs are expected to be floors below.
    damaged = edited(damaged, "slabType=\"1\"", "slabType=\"7\"");
    const ReadBack mended = readBack(damaged);
    ASSERT_EQ(mended.slabs.size(), 2u);
    for (const auto& slab : mended.slabs) {
        // Both conditions are needed: infinity is greater than zero but not finite, while zero and
        // negative numbers are finite but no usable scale.
        EXPECT_TRUE(std::isfinite(slab->getCaptionScale()) && slab->getCaptionScale() > 0.0f);
        EXPECT_EQ(slab->getSlabType(), ERST_Floor);
    }
}

} // namespace
} // namespace quillotest
