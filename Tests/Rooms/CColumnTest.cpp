// Columns stacked from a capital, a shaft and a base mesh: their heights, sizes, dimension points
// and records, with meshes made by the test.
#include "Core/Rooms/CColumn.h"

#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Tests/Geometry/MeshBuilders.h"
#include "Tests/Rooms/RoomsTestProject.h"
#include "Tests/Support/OgreTestEnvironment.h"

#include <gtest/gtest.h>

#include <OgreMesh.h>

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

class ColumnTest : public OgreHeadlessTest {
protected:
    void SetUp() override {
        // Parts off the axis, so that centring shows: a 0.4 square capital 0.2 high, a 0.3 square
        // shaft 1 high and a 0.5 square base 0.25 high.
        boxMesh("capital.mesh", Ogre::AxisAlignedBox(1, 1, 0, 1.4f, 1.4f, 0.2f));
        boxMesh("shaft.mesh", Ogre::AxisAlignedBox(0, 0, 5, 0.3f, 0.3f, 6));
        boxMesh("base.mesh", Ogre::AxisAlignedBox(-0.5f, -0.5f, 0, 0, 0, 0.25f));
        boxMesh("flat.mesh", Ogre::AxisAlignedBox(0, 0, 0, 0, 0.3f, 1));
    }
    void TearDown() override { Ogre::MeshManager::getSingleton().removeAll(); }

    CObjPointer<CColumn> column(RoomsProject& p, const char* shaft = "shaft.mesh") {
        CObjPointer<CColumn> made =
            CColumn::create(p.ground, shaft, std::string(), "base.mesh", std::string(), "capital.mesh", std::string(), 0.01f);
        if (made)
            p.ground->addProduct(made.get());
        return made;
    }
    static Ogre::AxisAlignedBox partBox(const CColumn& column, size_t index) {
        const auto* item = dynamic_cast<const CRepresentItem3D*>(column.getRepresentations().getFirstRepresentation(MODEL_VIEW)->getItems().at(index).get());
        return item ? item->get3DBounds() : Ogre::AxisAlignedBox();
    }
};

TEST_F(ColumnTest, thePartsStackToTheHeightCentredOnTheAxis) {
    RoomsProject p;
    ASSERT_FALSE(CColumn::create(p.ground, std::string(), "", "", "", "", "", 0.01f)) << "no shaft, no column";
    CObjPointer<CColumn> c = column(p);
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->getHeight(), p.ground->getHeight()) << "a new column is as high as its storey";
    EXPECT_FLOAT_EQ(c->getCapitalHeight(), 0.2f) << "from the capital's mesh";
    EXPECT_FLOAT_EQ(c->getBaseHeight(), 0.25f);
    ASSERT_TRUE(c->_setHeight(3.0f));
    // Heights 3, capital 0.2, base 0.25: shaft 0.25 ... 2.8, capital 2.8 ... 3.
    const struct {
        size_t item;
        float bottom, top, half;
    } parts[] = {{CColumn::kCapitalItem, 2.8f, 3.0f, 0.2f}, {CColumn::kShaftItem, 0.25f, 2.8f, 0.15f}, {CColumn::kBaseItem, 0.0f, 0.25f, 0.25f}};
    for (const auto& part : parts) {
        const Ogre::AxisAlignedBox box = partBox(*c, part.item);
        EXPECT_NEAR(box.getMinimum().z, part.bottom, 1e-5) << part.item;
        EXPECT_NEAR(box.getMaximum().z, part.top, 1e-5) << part.item;
        EXPECT_NEAR(box.getMinimum().x, -part.half, 1e-5) << part.item;
        EXPECT_NEAR(box.getMaximum().y, part.half, 1e-5) << part.item;
    }
    const Ogre::AxisAlignedBox local = c->getLocalAABB(0);
    EXPECT_FLOAT_EQ(local.getMinimum().z, 0.0f);
    EXPECT_FLOAT_EQ(local.getMaximum().z, 3.0f);
    // The height must stay above base and capital together.
    EXPECT_FALSE(c->_setHeight(0.45f));
    EXPECT_FALSE(c->_setHeight(std::nanf("")));
    EXPECT_FLOAT_EQ(c->getHeight(), 3.0f);
    EXPECT_TRUE(c->_setHeight(0.46f));
}

TEST_F(ColumnTest, sizesScaleTheFootprintAndAFlatMeshKeepsScaleOne) {
    RoomsProject p;
    CObjPointer<CColumn> c = column(p);
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->getWidth(), 0.5f, 1e-5) << "the widest part, the base";
    ASSERT_TRUE(c->_setWidth(1.0f));
    EXPECT_NEAR(c->getScale().x, 2.0f, 1e-5);
    EXPECT_FALSE(c->_setDepth(std::numeric_limits<float>::infinity()));
    EXPECT_FLOAT_EQ(c->getScale().y, 1.0f);
    CObjPointer<CColumn> flat =
        CColumn::create(p.ground, "flat.mesh", std::string(), "", "", "", "", 0.01f);
    ASSERT_TRUE(flat);
    EXPECT_TRUE(flat->_setWidth(2.0f));
    EXPECT_FLOAT_EQ(flat->getScale().x, 1.0f) << "no extent to scale";
}

// The column of a document read back, with the document text edited first.
CObjPointer<CColumn> readColumn(const std::string& text, std::unique_ptr<CProject>& project) {
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(
        CXData::dataWithBytes(text.data(), text.size()), CRootSerializer::SM_Reader);
    EXPECT_TRUE(reader);
    project = std::make_unique<CProject>(nullptr);
    EXPECT_TRUE(reader && project->loadDocument(*reader));
    project->afterLoadEvent(IfcGeometricProjectionEnum(0));
    if (CBuildingStorey* storey = project->getCurrentBuildingStorey())
        for (const auto& product : storey->getProducts())
            if (product && product->getClassId() == ECI_Column)
                return CObjPointer<CColumn>(static_cast<CColumn*>(product.get()));
    return CObjPointer<CColumn>();
}

std::string edited(const std::string& text, const char* pattern, const std::string& replacement) {
    std::string result = std::regex_replace(text, std::regex(pattern), replacement);
    EXPECT_TRUE(result != text) << pattern;
    return result;
}

TEST_F(ColumnTest, theRecordKeepsTheHeightsAndMendsOldAndDamagedValues) {
    RoomsProject p;
    CObjPointer<CColumn> c = column(p);
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->_setHeight(3.0f));
    c->setElevation(0.5f);
    const std::string text = documentOf(*p.project);
    std::unique_ptr<CProject> project;
    CObjPointer<CColumn> same = readColumn(text, project);
    ASSERT_TRUE(same);
    EXPECT_FLOAT_EQ(same->getHeight(), 3.0f);
    EXPECT_FLOAT_EQ(same->getBaseHeight(), 0.25f);
    EXPECT_FLOAT_EQ(same->getCapitalHeight(), 0.2f);
    EXPECT_FLOAT_EQ(same->getLocation().z, 0.5f);
    EXPECT_NEAR(partBox(*same, CColumn::kCapitalItem).getMinimum().z, 2.8f, 1e-5) << "stacked again";
    EXPECT_TRUE(documentOf(*project) == text) << "written back the same";

    const auto withVersion = [&](const std::string& t, const char* version) {
        return edited(t, "serializeVersion=\"[0-9]+\"", std::string("serializeVersion=\"") + version + "\"");
    };
    // Older documents stand the column on the storey floor; the oldest also stroke its plan.
    const struct {
        const char* version;
        float z;
    } versions[] = {{"242", 0.0f}, {"243", 0.5f}};
    for (const auto& v : versions) {
        CObjPointer<CColumn> old = readColumn(withVersion(text, v.version), project);
        ASSERT_TRUE(old) << v.version;
        EXPECT_FLOAT_EQ(old->getLocation().z, v.z) << v.version;
    }
    CDrawingInfo* info = c->getRepresentations().getFirstRepresentation(PLAN_VIEW)->getFirstDrawingInfo();
    ASSERT_NE(info, nullptr);
    info->m_flags &= uint16_t(~CDrawingInfo::kStroke);
    const std::string unstroked = documentOf(*p.project);
    for (const char* version : {"221", "222"}) {
        CObjPointer<CColumn> old = readColumn(withVersion(unstroked, version), project);
        ASSERT_TRUE(old);
        CDrawingInfo* read = old->getRepresentations().getFirstRepresentation(PLAN_VIEW)->getFirstDrawingInfo();
        ASSERT_NE(read, nullptr);
        EXPECT_EQ((read->m_flags & CDrawingInfo::kStroke) != 0, version[2] == '1') << version;
    }

    // Damaged heights take the defaults; a base and capital filling more than the height leave a
    // thin shaft the right way up instead of one turned inside out.
    std::string damaged = edited(text, "columnHeight=\"[^\"]*\"", "columnHeight=\"nan\"");
    damaged = edited(damaged, "baseHeight=\"[^\"]*\"", "baseHeight=\"-1\"");
    CObjPointer<CColumn> mended = readColumn(damaged, project);
    ASSERT_TRUE(mended);
    EXPECT_FLOAT_EQ(mended->getHeight(), project->getCurrentBuildingStorey()->getHeight());
    EXPECT_FLOAT_EQ(mended->getBaseHeight(), 0.0f);
    CObjPointer<CColumn> inverted = readColumn(edited(text, "columnHeight=\"[^\"]*\"", "columnHeight=\"0.3\""), project);
    ASSERT_TRUE(inverted);
    const Ogre::AxisAlignedBox shaft = partBox(*inverted, CColumn::kShaftItem);
    EXPECT_NEAR(shaft.getSize().z, 0.001f, 1e-5);
    EXPECT_GT(shaft.getMaximum().z, shaft.getMinimum().z);
}

TEST_F(ColumnTest, measurementPointsAreThePlanCornersThenTheBoxCorners) {
    RoomsProject p;
    CObjPointer<CColumn> c = column(p);
    ASSERT_TRUE(c);
    CRepresentation* plan = c->getRepresentations().getFirstRepresentation(PLAN_VIEW);
    ASSERT_NE(plan, nullptr);
    ASSERT_GE(plan->getItems().size(), 3u);
    for (const auto& item : plan->getItems())
        item->set2DBounds(CXRect(-0.2f, -0.2f, 0.4f, 0.4f));
    c->invalidateModel();
    EXPECT_EQ(c->getMeasurementPointsCount(), 12);
    EXPECT_EQ(c->getFirstBindingIndex(PLAN_VIEW), 0);
    EXPECT_EQ(c->getLastBindingIndex(ELEVATION_VIEW), 11);
    EXPECT_TRUE(c->getMeasurementPointAt(2).positionEquals(Ogre::Vector3(0.2f, 0.2f, 0), 1e-5f));
    EXPECT_EQ(c->getMeasurementPointAt(12), Ogre::Vector3::ZERO);
    EXPECT_FLOAT_EQ(c->getMeasurementPointAt(4 + 4).z, c->getHeight()) << "a top corner of the box";
}

TEST_F(ColumnTest, theElevationImageIsNamedAfterTheMeshesAndTheHeights) {
    RoomsProject p;
    CObjPointer<CColumn> c = column(p);
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->_setHeight(3.0f));
    const std::string name = c->generateAutoRepresentationImageName(2, ELEVATION_VIEW, Ogre::Vector3::UNIT_Y, CXSize(64, 64));
    EXPECT_EQ(name.rfind("capital_shaft_base_3_0.25_0.2", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".svg");
}

} // namespace
} // namespace quillotest
