// Stairs in a slab opening: their height model with handrail and elevation, their place in the
// opening, and their record, with meshes made by the test.
#include "Core/Rooms/CStairs.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Tests/Geometry/MeshBuilders.h"
#include "Tests/Rooms/RoomsTestProject.h"
#include "Tests/Support/OgreTestEnvironment.h"
#include "Tests/Walls/OpeningFixtures.h"

#include <gtest/gtest.h>

#include <OgreMesh.h>
#include <OgreMeshManager.h>

#include <cmath>
#include <limits>
#include <regex>

namespace quillotest {
namespace {

// A mesh with one triangle and the given box.
Ogre::MeshPtr boxMesh(const std::string& name, const Ogre::AxisAlignedBox& box) {
    Ogre::MeshPtr mesh = makeEmptyMesh(name);
    const Ogre::Vector3 lo = box.getMinimum(), hi = box.getMaximum();
    mesh->sharedVertexData = makeVertexData({lo, {hi.x, lo.y, lo.z}, hi});
    addSubMesh(*mesh, Ogre::RenderOperation::OT_TRIANGLE_LIST, {0, 1, 2}, "BaseWhite");
    mesh->_setBounds(box, false);
    return mesh;
}

class StairsTest : public OgreHeadlessTest {
protected:
    void SetUp() override {
        // A flight 1 m high hanging from its origin, 1 by 2 in plan; and one without height. Library
        // objects show their reduced meshes.
        for (const char* suffix : {"", ".lod"}) {
            boxMesh(std::string("flight.mesh") + suffix, Ogre::AxisAlignedBox(-0.5f, -1, -1, 0.5f, 1, 0));
            boxMesh(std::string("flat.mesh") + suffix, Ogre::AxisAlignedBox(-0.5f, -1, 0, 0.5f, 1, 0));
        }
    }
    void TearDown() override { Ogre::MeshManager::getSingleton().removeAll(); }

    // A 4 by 2 slab opening at (2, 1) in the ground storey holding new stairs of the mesh.
    static CObjPointer<CStairs> stairsIn(RoomsProject& p, const char* mesh = "flight.mesh") {
        CObjPointer<CSlabOpening> opening = CSlabOpening::createOpeningWithFilling(
            p.ground, ECI_Stairs, mesh, CPlacement(), std::string(), 0.01f, false);
        if (!opening || opening->getFillings().empty())
            return CObjPointer<CStairs>();
        opening->moveTo(Ogre::Vector3(2, 1, 0), false);
        std::shared_ptr<CXBezierPath> shape = opening->getShape(PLAN_VIEW);
        shape->removeAllPoints();
        shape->appendBezierPathWithRect(CXRect(0, 0, 4, 2));
        p.ground->addProduct(opening.get());
        CObjPointer<CStairs> stairs(static_cast<CStairs*>(opening->getFillings().front().get()));
        opening->invalidateModel();
        // In the middle of the opening.
        stairs->setOpeningOffset(Ogre::Vector3::ZERO);
        stairs->autoLocate();
        return stairs;
    }
    // The Z extent of the scaled mesh.
    static float scaledMesh(const CStairs& stairs) { return 1.0f * stairs.getScale().z; }
};

TEST_F(StairsTest, theHeightStaysWhileHandrailAndElevationChange) {
    RoomsProject p;
    CObjPointer<CStairs> s = stairsIn(p);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isKindOf(ECI_OpenFilling) && s->isKindOf(ECI_Furniture));
    EXPECT_FLOAT_EQ(s->getHeight(), 1.0f) << "the unscaled mesh";
    ASSERT_TRUE(s->setHandrailHeight(0.9f));
    EXPECT_NEAR(s->getHeight(), 1.0f, 1e-5) << "the handrail is added to the mesh";
    EXPECT_NEAR(scaledMesh(*s), 1.9f, 1e-5);
    ASSERT_TRUE(s->_setHeight(2.8f));
    EXPECT_NEAR(scaledMesh(*s), 3.7f, 1e-5);
    s->setElevation(0.2f);
    EXPECT_FLOAT_EQ(s->getElevation(), 0.2f);
    EXPECT_NEAR(s->getHeight(), 2.8f, 1e-5);
    EXPECT_NEAR(scaledMesh(*s), 3.5f, 1e-5);

    // Below elevation less handrail the scaled mesh keeps its least height.
    ASSERT_TRUE(s->_setHeight(-5.0f));
    EXPECT_NEAR(scaledMesh(*s), 0.01f, 1e-6);
    ASSERT_TRUE(s->setHandrailHeight(-0.3f));
    EXPECT_FLOAT_EQ(s->getHandrailHeight(), 0.0f);

    // Values that are not numbers change nothing.
    const float scale = s->getScale().z;
    EXPECT_FALSE(s->_setHeight(std::nanf("")));
    EXPECT_FALSE(s->setHandrailHeight(std::numeric_limits<float>::infinity()));
    s->setElevation(std::nanf(""));
    EXPECT_FLOAT_EQ(s->getElevation(), 0.2f);
    EXPECT_FLOAT_EQ(s->getScale().z, scale);
}

// The handrail is typed in as its own key: one step, undone whole.
TEST_F(StairsTest, aHandrailHeightTypedInIsOneUndoStep) {
    RoomsProject p;
    CObjPointer<CStairs> s = stairsIn(p);
    ASSERT_TRUE(s);
    p.settle();
    const float old = s->getHandrailHeight();
    float read = -1.0f;
    ASSERT_TRUE(p.commands->getValueForKey(s.get(), makePropertyKey(100), &read));
    EXPECT_FLOAT_EQ(read, old);
    // The height is kept by scaling the mesh again, in float: undo and redo give the scale back
    // exactly, not a float step off, whatever the handrail typed.
    for (const float handrail : {old + 0.4f, 0.37f, 1.13f, 0.071f}) {
        const CPlacement before = s->getPlacement();
        ASSERT_TRUE(p.commands->setValueForKey(s.get(), makePropertyKey(100), handrail));
        p.endPass();
        EXPECT_FLOAT_EQ(s->getHandrailHeight(), handrail);
        EXPECT_STREQ(p.stack().undoActionName(), "Set Stairs Handrail Height");
        const CPlacement after = s->getPlacement();
        p.stack().undo();
        EXPECT_FLOAT_EQ(s->getHandrailHeight(), old);
        EXPECT_EQ(s->getPlacement().m_scale, before.m_scale) << handrail;
        EXPECT_EQ(s->getPlacement().m_location, before.m_location) << handrail;
        p.stack().redo();
        EXPECT_FLOAT_EQ(s->getHandrailHeight(), handrail);
        EXPECT_EQ(s->getPlacement().m_scale, after.m_scale) << handrail;
        p.stack().undo();
        EXPECT_EQ(s->getPlacement().m_scale, before.m_scale) << handrail << " undone again";
    }
    EXPECT_FALSE(p.commands->setValueForKey(s.get(), makePropertyKey(100), std::nanf("")));
}

TEST_F(StairsTest, aFlatMeshOrNoMeshRefusesAHeight) {
    RoomsProject p;
    CObjPointer<CStairs> flat = stairsIn(p, "flat.mesh");
    ASSERT_TRUE(flat);
    EXPECT_FALSE(flat->_setHeight(2.5f)) << "no height to scale: the scale would be infinite";
    EXPECT_FLOAT_EQ(flat->getScale().z, 1.0f);
    CObjPointer<CStairs> bare(new CStairs(p.ground, true));
    EXPECT_FALSE(bare->_setHeight(2.5f));
    EXPECT_FLOAT_EQ(bare->getHeight(), 0.0f);
    // The handrail is stored even when the height cannot be kept.
    EXPECT_TRUE(bare->setHandrailHeight(0.5f));
    EXPECT_FLOAT_EQ(bare->getHandrailHeight(), 0.5f);
}

TEST_F(StairsTest, theStairsHangFromTheUpperSlabAndFollowTheirOpening) {
    RoomsProject p;
    CObjPointer<CStairs> s = stairsIn(p);
    ASSERT_TRUE(s);
    CSlabOpening* opening = s->getOpeningProvider();
    ASSERT_TRUE(opening);
    const float top = std::fabs(opening->getSignedThicknessFromTopSlab());
    ASSERT_GT(top, 0.0f);
    EXPECT_NEAR(s->getLocation().x, 4.0f, 1e-5) << "new stairs stand in the middle";
    EXPECT_NEAR(s->getLocation().y, 2.0f, 1e-5);
    const float z = opening->getLocation().z;
    EXPECT_NEAR(s->getLocation().z, z + top, 1e-5) << "the origin at the top of the slab above";
    ASSERT_TRUE(s->setHandrailHeight(0.9f));
    EXPECT_NEAR(s->getLocation().z, z + top + 0.9f, 1e-5) << "and the handrail above it";

    // A move by the user is remembered in the opening's stretched coordinates.
    s->moveTo(Ogre::Vector3(5, 1.5f, 0), false);
    EXPECT_NEAR(s->getOpeningOffset().x, 0.5f, 1e-5);
    EXPECT_NEAR(s->getOpeningOffset().y, -0.5f, 1e-5);
    // A flip mirrors the place, and the opening carries the stairs to the mirrored spot.
    ASSERT_TRUE(s->flipX());
    EXPECT_NEAR(s->getOpeningOffset().x, -0.5f, 1e-5);
    EXPECT_NEAR(s->getLocation().x, 3.0f, 1e-5);
    opening->moveBy(Ogre::Vector3(10, 0, 0));
    opening->invalidateModel();
    EXPECT_NEAR(s->getLocation().x, 13.0f, 1e-5);
    EXPECT_NEAR(s->getLocation().y, 1.5f, 1e-5);
    ASSERT_TRUE(s->flipY());
    EXPECT_NEAR(s->getLocation().y, 2.5f, 1e-5);
    // The opening's rotation is the stairs' rotation.
    opening->setPlacementData(CPlacement(opening->getLocation(), Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z),
                                         Ogre::Vector3::UNIT_SCALE));
    opening->invalidateModel();
    EXPECT_LT((s->getDirection() - opening->getDirection()).Norm(), 1e-5);
}

// An edit of the opening's outline records where the stairs stand in it: undone, the outline, the
// stairs' place in the opening and their place in the plan all come back, and redone go again.
TEST_F(StairsTest, anOutlineEditOfTheOpeningUndoesTheStairsPlaceInIt) {
    RoomsProject p;
    CObjPointer<CStairs> s = stairsIn(p);
    ASSERT_TRUE(s);
    s->moveTo(Ogre::Vector3(5, 1.5f, 0), false);
    p.settle();
    CSlabOpening* opening = s->getOpeningProvider();
    const Ogre::Vector3 offset = s->getOpeningOffset(), at = s->getLocation();
    ASSERT_NEAR(offset.x, 0.5f, 1e-5);
    p.commands->beginUndoGrouping();
    ASSERT_TRUE(p.commands->createUndoForChangeContourGeometry(opening, PLAN_VIEW));
    // The outline widened to 6 on the right, as a moved vertex leaves it.
    auto wider = std::make_shared<CXBezierPath>();
    wider->appendBezierPathWithRect(CXRect(0, 0, 6, 2));
    ASSERT_TRUE(opening->rebuildShapeFromLShape(wider, PLAN_VIEW, true));
    p.commands->setActionName("Edit Contour");
    p.commands->endUndoGrouping(true);
    p.endPass();
    const Ogre::Vector3 edited = s->getOpeningOffset();
    ASSERT_GT(std::fabs(edited.x - offset.x), 1e-3f) << "the place in the wider opening is another";
    p.stack().undo();
    EXPECT_EQ(s->getOpeningOffset(), offset);
    EXPECT_NEAR(s->getLocation().x, at.x, 1e-5f);
    EXPECT_NEAR(s->getLocation().y, at.y, 1e-5f);
    p.stack().redo();
    EXPECT_EQ(s->getOpeningOffset(), edited);
}

// The stairs of a document read back, with the document text edited first.
CObjPointer<CStairs> readStairs(const std::string& text, std::unique_ptr<CProject>& project) {
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(
        CXData::dataWithBytes(text.data(), text.size()), CRootSerializer::SM_Reader);
    EXPECT_TRUE(reader);
    project = std::make_unique<CProject>(nullptr);
    EXPECT_TRUE(reader && project->loadDocument(*reader));
    project->afterLoadEvent(IfcGeometricProjectionEnum(0));
    if (CBuildingStorey* storey = project->getCurrentBuildingStorey())
        for (const auto& product : storey->getProducts())
            if (auto* opening = dynamic_cast<CSlabOpening*>(product.get()); opening && !opening->getFillings().empty())
                if (opening->getFillings().front()->isKindOf(ECI_Stairs))
                    return CObjPointer<CStairs>(static_cast<CStairs*>(opening->getFillings().front().get()));
    return CObjPointer<CStairs>();
}

std::string edited(const std::string& text, const char* pattern, const std::string& replacement) {
    std::string result = std::regex_replace(text, std::regex(pattern), replacement);
    EXPECT_TRUE(result != text) << pattern;
    return result;
}

TEST_F(StairsTest, theRecordKeepsHandrailElevationAndPlaceAndMendsOldAndDamagedValues) {
    RoomsProject p;
    CObjPointer<CStairs> s = stairsIn(p);
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->setHandrailHeight(0.9f));
    ASSERT_TRUE(s->_setHeight(2.8f));
    s->setElevation(0.2f);
    s->moveTo(Ogre::Vector3(5, 1.4f, 0), false);
    const std::string text = documentOf(*p.project);
    std::unique_ptr<CProject> project;
    CObjPointer<CStairs> same = readStairs(text, project);
    ASSERT_TRUE(same);
    EXPECT_FLOAT_EQ(same->getHandrailHeight(), 0.9f);
    EXPECT_FLOAT_EQ(same->getElevation(), 0.2f);
    EXPECT_NEAR(same->getHeight(), 2.8f, 1e-5);
    EXPECT_NEAR(same->getOpeningOffset().x, 0.5f, 1e-5);
    EXPECT_NEAR(same->getOpeningOffset().y, -0.6f, 1e-5);

    const auto withVersion = [&](const char* version) {
        return edited(text, "serializeVersion=\"[0-9]+\"", std::string("serializeVersion=\"") + version + "\"");
    };
    // Documents up to version 206 kept the place mirrored in both axes.
    const struct {
        const char* version;
        float x, y;
    } versions[] = {{"206", -0.5f, 0.6f}, {"207", 0.5f, -0.6f}};
    for (const auto& v : versions) {
        CObjPointer<CStairs> old = readStairs(withVersion(v.version), project);
        ASSERT_TRUE(old) << v.version;
        EXPECT_NEAR(old->getOpeningOffset().x, v.x, 1e-5) << v.version;
        EXPECT_NEAR(old->getOpeningOffset().y, v.y, 1e-5) << v.version;
    }

    // Damaged values take the defaults.
    std::string damaged = edited(text, "handrailHeight=\"[^\"]*\"", "handrailHeight=\"nan\"");
    damaged = edited(damaged, "stairsElevation=\"[^\"]*\"", "stairsElevation=\"inf\"");
    CObjPointer<CStairs> mended = readStairs(damaged, project);
    ASSERT_TRUE(mended);
    EXPECT_FLOAT_EQ(mended->getHandrailHeight(), 0.0f);
    EXPECT_FLOAT_EQ(mended->getElevation(), 0.0f);
    CObjPointer<CStairs> negative = readStairs(edited(text, "handrailHeight=\"[^\"]*\"", "handrailHeight=\"-0.3\""), project);
    ASSERT_TRUE(negative);
    EXPECT_FLOAT_EQ(negative->getHandrailHeight(), 0.0f);
}

TEST_F(StairsTest, aCopyTakesHandrailAndElevation) {
    RoomsProject p;
    CObjPointer<CStairs> s = stairsIn(p);
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->setHandrailHeight(0.7f));
    s->setElevation(0.3f);
    CObjPointer<CProduct> copy = s->clone();
    ASSERT_TRUE(copy && copy->isKindOf(ECI_Stairs));
    EXPECT_FLOAT_EQ(static_cast<CStairs*>(copy.get())->getHandrailHeight(), 0.7f);
    EXPECT_FLOAT_EQ(copy->getElevation(), 0.3f);
}

} // namespace
} // namespace quillotest
