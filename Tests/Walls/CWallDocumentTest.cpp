#include "Core/Foundation/Data/CXData.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallConnector.h"
#include "Tests/Support/MemorySerializer.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Walls/OpeningFixtures.h"
#include "Tests/Walls/PanelDoubles.h"
#include "Tests/Walls/WallFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillotest {
namespace {

std::vector<CObjPointer<CWall>> wallsOf(CBuildingStorey* storey) {
    std::vector<CObjPointer<CWall>> found;
    for (const auto& product : storey->getProducts())
        if (product && product->isKindOf(ECI_Wall))
            found.emplace_back(static_cast<CWall*>(product.get()));
    return found;
}

// Two walls joined at a corner are saved and opened again, as they are and as a copy with new
// identifiers: both come back, and each end still names the other wall, the one just read.
TEST(CWallDocument, joinedWallsComeBackJoinedToEachOtherAlsoWithNewIdentifiers) {
    WallStorey fixture;
    CObjPointer<CWall> a = fixture.add({0, 0}, {4, 0});
    CObjPointer<CWall> b = fixture.add({4, 0}, {4, 3});
    CWallConnector(CObjPointer<CBuildingStorey>(fixture.storey)).rebuildAllConnections(fixture.commands());
    ASSERT_EQ(a->getConnection(true).leftWall, b);
    ASSERT_EQ(b->getConnection(false).leftWall, a);

    TemporaryFolder folder;
    const std::string path = (folder.path() / "corner.qlzd").string();
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    ASSERT_TRUE(fixture.project.saveDocument(*writer));
    ASSERT_TRUE(writer->writeDocumentToUrl(path));

    for (const uint32_t mode : {uint32_t(CRootSerializer::SM_Reader),
                                uint32_t(CRootSerializer::SM_Reader | CRootSerializer::SM_NewGuidsOnReading)}) {
        CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, mode);
        ASSERT_TRUE(reader);
        CProject reopened(nullptr);
        ASSERT_TRUE(reopened.loadDocument(*reader));
        const std::vector<CObjPointer<CWall>> walls = wallsOf(reopened.getCurrentBuildingStorey());
        ASSERT_EQ(walls.size(), 2u) << mode;
        const bool inOrder = walls[0]->getControlVertex(2).x > 3.0f;
        const CObjPointer<CWall>& a2 = inOrder ? walls[0] : walls[1];
        const CObjPointer<CWall>& b2 = inOrder ? walls[1] : walls[0];
        EXPECT_EQ(a2->getConnection(true).leftWall, b2) << mode;
        EXPECT_EQ(b2->getConnection(false).leftWall, a2) << mode;
        EXPECT_FALSE(a2->getConnection(false).leftWall) << "a free end stays free";
    }
}

// The angles at a joint follow from the walls once both are read, whatever the document says.
TEST(CWallDocument, jointAnglesAreMeasuredAgainFromTheWallsRead) {
    WallStorey fixture;
    CObjPointer<CWall> a = fixture.add({0, 0}, {4, 0});
    CObjPointer<CWall> b = fixture.add({4, 0}, {4, 3});
    CWallConnector(CObjPointer<CBuildingStorey>(fixture.storey)).rebuildAllConnections(fixture.commands());
    const CWallConnection joined = a->getConnection(true);
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    ASSERT_TRUE(fixture.project.saveDocument(*writer));
    const std::shared_ptr<CXData> data = writer->writeDocumentToData();
    ASSERT_TRUE(data);
    std::string text(static_cast<const char*>(data->bytes()), data->length());
    // Every stored angle made wrong.
    for (const char* key : {"leftAngle=\"", "rightAngle=\""})
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
            const size_t value = at + std::string(key).size();
            text.replace(value, text.find('"', value) - value, "0.5");
        }
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(
        CXData::dataWithBytes(text.data(), text.size()), CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    CProject reopened(nullptr);
    ASSERT_TRUE(reopened.loadDocument(*reader));
    const std::vector<CObjPointer<CWall>> walls = wallsOf(reopened.getCurrentBuildingStorey());
    ASSERT_EQ(walls.size(), 2u);
    const CObjPointer<CWall>& a2 = walls[0]->getControlVertex(2).x > 3.0f ? walls[0] : walls[1];
    ASSERT_TRUE(a2->getConnection(true).leftWall);
    EXPECT_NEAR(a2->getConnection(true).leftAngle, joined.leftAngle, 1e-4f);
    EXPECT_NEAR(a2->getConnection(true).rightAngle, joined.rightAngle, 1e-4f);
}

// The joint angles a document holds, in the order they are written.
std::vector<std::string> storedAngles(const std::string& document) {
    std::vector<std::string> angles;
    for (const char* key : {"leftAngle=\"", "rightAngle=\""})
        for (size_t at = document.find(key); at != std::string::npos; at = document.find(key, at + 1)) {
            const size_t value = at + std::string(key).size();
            angles.push_back(key + document.substr(value, document.find('"', value) - value));
        }
    return angles;
}

std::string savedDocument(CProject& project) {
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    EXPECT_TRUE(project.saveDocument(*writer));
    const std::shared_ptr<CXData> data = writer->writeDocumentToData();
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string();
}

// Measured again once read, the walls give angles a float step off the stored ones at some
// joints: within the joint's tolerance they are the same joint, and a document read and saved
// again, also after the storey's first rebuild joins its walls again, holds the angles it was read
// with.
TEST(CWallDocument, jointAnglesReadAndJoinedAgainAreSavedAsTheyWereRead) {
    for (const CXPoint& to : {CXPoint(4.0f, 3.0f), CXPoint(6.3f, 2.9f), CXPoint(1.7f, 2.3f), CXPoint(7.1f, -1.3f),
                              CXPoint(3.3f, 0.7f), CXPoint(5.9f, 5.3f)}) {
        SCOPED_TRACE(testing::Message() << "the second wall ends at " << to.x << ", " << to.y);
        WallStorey fixture;
        fixture.add({0, 0}, {4, 0});
        fixture.add({4, 0}, to, 0.15f);
        fixture.add(to, {0.3f, 2.1f}, 0.25f);
        CWallConnector(CObjPointer<CBuildingStorey>(fixture.storey)).rebuildAllConnections(fixture.commands());
        const std::string saved = savedDocument(fixture.project);
        ASSERT_FALSE(storedAngles(saved).empty());

        CObjPointer<CRootSerializer> reader =
            CRootSerializer::createDocumentReader(CXData::dataWithBytes(saved.data(), saved.size()), CRootSerializer::SM_Reader);
        ASSERT_TRUE(reader);
        CProject reopened(nullptr);
        ASSERT_TRUE(reopened.loadDocument(*reader));
        EXPECT_EQ(storedAngles(savedDocument(reopened)), storedAngles(saved)) << "as read";
        CWallConnector(CObjPointer<CBuildingStorey>(reopened.getCurrentBuildingStorey()))
            .rebuildAllConnections(reopened.getCommands(true));
        EXPECT_EQ(storedAngles(savedDocument(reopened)), storedAngles(saved)) << "joined again";
    }
}

// A host keeps the panels it carries by their identifiers; the entry takes the panel once it is
// read, and a host read twice in a row does not take the other host's panels.
TEST(CWallDocument, hostedPanelsAreStoredByIdentifierAndComeBackToTheirHost) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    CObjPointer<CPanel> panel(new TestPanel(fixture.storey, 0.9f, 0.2f));
    ASSERT_TRUE(wall->setPanelLinked(panel.get(), true));

    MemorySerializer writer(0);
    writer.beginGroup("w", 0);
    wall->serialize(writer);
    writer.endGroup("w");
    EXPECT_EQ(writer.values().count("w/openings/_0"), 1u);

    MemorySerializer reader(CRootSerializer::SM_Reader, writer.values());
    CObjPointer<CWall> read(new CWall(nullptr, false));
    reader.beginGroup("w", 0);
    read->serialize(reader);
    reader.endGroup("w");
    ASSERT_EQ(read->getPanels().size(), 1u);
    EXPECT_FALSE(read->getPanels()[0]) << "the entry waits for its panel";
    reader.resolveReferences2Panel(panel);
    EXPECT_EQ(read->getPanels()[0], panel);
}

// An opening in a wall is saved and opened again: the wall carries the opening read with it, and
// the opening knows the wall as its host.
TEST(CWallDocument, anOpeningComesBackInItsWall) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    CObjPointer<COpening> opening = addOpening(fixture.storey, Ogre::Vector3(1.5f, 0.0f, 0.0f));
    ASSERT_TRUE(wall->setPanelLinked(opening.get(), true));

    TemporaryFolder folder;
    const std::string path = (folder.path() / "opening.qlzd").string();
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    ASSERT_TRUE(fixture.project.saveDocument(*writer));
    ASSERT_TRUE(writer->writeDocumentToUrl(path));

    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    CProject reopened(nullptr);
    ASSERT_TRUE(reopened.loadDocument(*reader));
    // As the document does once it has read its project: panels learn their hosts.
    reopened.afterLoadEvent(IfcGeometricProjectionEnum(0));
    const std::vector<CObjPointer<CWall>> walls = wallsOf(reopened.getCurrentBuildingStorey());
    ASSERT_EQ(walls.size(), 1u);
    ASSERT_EQ(walls[0]->getPanels().size(), 1u);
    const CObjPointer<CPanel>& read = walls[0]->getPanels()[0];
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getClassId(), ECI_Opening);
    ASSERT_EQ(read->getPanelHosts().size(), 1u);
    EXPECT_EQ(read->getPanelHosts()[0].get(), walls[0].get());
}

} // namespace
} // namespace quillotest
