// The FBX writer on elements made in the test: shared geometry, a node per mesh item, material
// slots that follow the sub-meshes' materials, and meshes with points that are no numbers left out
// and listed.
#include "Plugins/Fbx/CFbxExporter.h"
#include "Tests/Export/ExportFixture.h"
#include "Tests/Fbx/FbxRecordReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

namespace {

using namespace quillotest;
using namespace zelkcore;
namespace fs = std::filesystem;

// One triangle stands for one polygon, so an element that lists it three times gets three
// sub-meshes of one polygon each, and polygon n can be checked against sub-mesh n.
const std::vector<Ogre::Vector3> kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

// Seven points on a line and one line-list sub-mesh over the segments (0,1), (1,2), (5,6).
Ogre::MeshPtr makeLineMesh(const std::string& name) {
    CXOgreLockGuard lock;
    // createManual throws when the name is already registered, so a test that calls this helper
    // has to remove the mesh before the name can be used again.
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, "General");
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->operationType = Ogre::RenderOperation::OT_LINE_LIST;
    sub->useSharedVertices = false;
    sub->vertexData = new Ogre::VertexData;
    sub->vertexData->vertexCount = 7;
    sub->vertexData->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    std::vector<float> points;
    // Point i is (i, i * i, 0): (0, 0), (1, 1), (2, 4) and so on up to (6, 36), which is where the
    // box below gets its 6 and 36.
    for (int i = 0; i < 7; ++i)
        points.insert(points.end(), {float(i), float(i * i), 0});
    // Twelve bytes are the three floats of one position. The last argument asks for a shadow copy
    // in main memory, through which a write-only buffer can still be read back.
    auto buffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        12, 7, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
    buffer->writeData(0, points.size() * 4, points.data(), true);
    sub->vertexData->vertexBufferBinding->setBinding(0, buffer);
    // Points 3 and 4 belong to no segment, which leaves a gap between the run 0-1-2 and the run
    // 5-6.
    const uint16_t indices[] = {0, 1, 1, 2, 5, 6};
    sub->indexData->indexCount = 6;
    sub->indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
        Ogre::HardwareIndexBuffer::IT_16BIT, 6, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
    sub->indexData->indexBuffer->writeData(0, sizeof indices, indices, true);
    // Ogre does not work out the bounds of a manual mesh, so they are set by hand. The radius of
    // 40 covers the farthest point, (6, 36), about 36.5 from the origin.
    mesh->_setBounds(Ogre::AxisAlignedBox(0, 0, 0, 6, 36, 1));
    mesh->_setBoundingSphereRadius(40);
    mesh->load();
    return mesh;
}

// Call run() once in a test and before the lookups: it fills the maps and lists by adding to them,
// and a second call would replace the records that the geometry pointers refer to.
class FbxExport : public ExportScene {
protected:
    // Exports the storey and reads the file's objects and connections back.
    bool run(std::vector<CObjPointer<CProduct>>* notExported = nullptr) {
        const fs::path path = folder.path() / "model.fbx";
        CFbxExporter writer(project, path.string(), CBaseExporter::OPTION_LIGHTS);
        const bool ok = writer.doExport(CBaseExporter::SOURCE_CURRENT_STOREY);
        // Copied out before the early return, so a test can look at the left-out products even
        // when the export reports failure.
        if (notExported)
            *notExported = writer.getProductsNotExported();
        if (!ok)
            return false;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        read = FbxRecordReader(bytes.str()).read();
        EXPECT_TRUE(read.error.empty()) << read.error;
        const CFbxRecord* objects = findRecord(read.records, "Objects");
        const CFbxRecord* connections = findRecord(read.records, "Connections");
        if (!objects || !connections)
            return false;
        for (const CFbxRecord& object : objects->children) {
            // The name is what stands before the first zero byte of the property. Without such a
            // byte find gives npos and the whole string is kept.
            const std::string& full = object.properties[1].bytes;
            names[object.properties[0].integer] = full.substr(0, full.find('\0'));
            kinds[object.properties[0].integer] = object.name;
            if (object.name == "Geometry")
                geometries.push_back(&object);
        }
        // Property 1 is the child and property 2 the object it is connected to, so each link is
        // stored as (child, parent). File order is kept, and childrenOf relies on it for material
        // slots and mesh items.
        for (const CFbxRecord& c : connections->children)
            links.emplace_back(c.properties[1].integer, c.properties[2].integer);
        return true;
    }
    // The objects of the kind connected to the object, in connection order.
    std::vector<int64_t> childrenOf(int64_t parent, const std::string& kind) const {
        std::vector<int64_t> out;
        // The parent is compared first, so kinds.at sees just the children of this object; it
        // throws if such a child has no record under Objects.
        for (const auto& [child, to] : links)
            if (to == parent && kinds.at(child) == kind)
                out.push_back(child);
        return out;
    }
    // Node names are looked up by their beginning because the writer puts more text after the
    // custom name. With several matches the lowest id wins, and 0 means there is none.
    int64_t modelNamed(const std::string& prefix) const {
        for (const auto& [id, name] : names)
            if (kinds.at(id) == "Model" && name.rfind(prefix, 0) == 0)
                return id;
        return 0;
    }

    FbxRead read;
    std::map<int64_t, std::string> names, kinds;
    // These point into read.records and are valid as long as read is left unchanged.
    std::vector<const CFbxRecord*> geometries;
    std::vector<std::pair<int64_t, int64_t>> links;
};

TEST_F(FbxExport, aMeshIsStoredOnceAndItsSlotsFollowTheDistinctMaterials) {
    auto first = element("fbx-seat.mesh", {kTriangle, kTriangle, kTriangle}, Ogre::Vector3::ZERO,
                         {"BaseWhite", "BaseWhite", "BaseWhiteNoLighting"});
    first->setCustomName("First");
    auto second = element("fbx-other.mesh", {kTriangle}, Ogre::Vector3(2, 0, 0), {"BaseWhite"});
    second->setCustomName("Second");
    // A third element showing the first one's mesh with the same materials.
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().getByName("fbx-seat.mesh", "General");
    // Put together by hand so that it receives the mesh object already registered for the first
    // element, which is the case of sharing under test.
    CObjPointer<ElementAs> third(new ElementAs(ground, ECI_Furniture));
    giveModelItems(*third, {mesh});
    for (const char* material : {"BaseWhite", "BaseWhite", "BaseWhiteNoLighting"})
        third->addMaterialName(material);
    third->setCustomName("Third");
    ground->insertProduct(third.get(), nullptr);
    ASSERT_TRUE(run());
    const int64_t a = modelNamed("First_"), c = modelNamed("Third_");
    ASSERT_TRUE(a && c);
    // Equal id lists mean that both nodes are connected to the same geometry record. The total of
    // 2 then stands for three elements: one shared mesh and fbx-other.mesh.
    EXPECT_EQ(childrenOf(a, "Geometry"), childrenOf(c, "Geometry"));
    EXPECT_EQ(geometries.size(), 2u);
    // Two slots for three sub-meshes, the polygons on the slots of their sub-meshes' materials.
    const std::vector<int64_t> materials = childrenOf(a, "Material");
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(names[materials[0]], "BaseWhite");
    EXPECT_EQ(names[materials[1]], "BaseWhiteNoLighting");
    // The geometry list has no names to search by, so the record is picked by the id connected to
    // the first node.
    for (const CFbxRecord* geometry : geometries) {
        if (childrenOf(a, "Geometry").front() != geometry->properties[0].integer)
            continue;
        const CFbxRecord* layer = geometry->find("LayerElementMaterial");
        ASSERT_NE(layer, nullptr);
        // One entry for each polygon: the first two triangles are BaseWhite, slot 0, and the third
        // is BaseWhiteNoLighting, slot 1.
        EXPECT_EQ(layer->find("Materials")->properties[0].integers, (std::vector<int64_t>{0, 0, 1}));
    }
}

TEST_F(FbxExport, meshItemsKeepANodeEachAndPointsThatAreNoNumbersAreLeftOut) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A single coordinate of one vertex is enough to make the whole mesh unusable.
    auto broken = element("fbx-nan.mesh", {{{nan, 0, 0}, {1, 0, 0}, {0, 1, 0}}});
    broken->setCustomName("Broken");
    CObjPointer<ElementAs> both(new ElementAs(ground, ECI_Furniture));
    giveModelItems(*both, {makePointsMesh("fbx-left.mesh", {kTriangle}), makePointsMesh("fbx-right.mesh", {kTriangle})});
    both->setCustomName("Both");
    ground->insertProduct(both.get(), nullptr);
    std::vector<CObjPointer<CProduct>> left;
    const bool ok = run(&left);
    // Removed before the first ASSERT, because a failing ASSERT leaves the test at once and the
    // names would stay registered.
    for (const char* name : {"fbx-left.mesh", "fbx-right.mesh"})
        Ogre::MeshManager::getSingleton().remove(name, "General");
    ASSERT_TRUE(ok);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].get(), broken.get());
    // This holds whether or not a node was written for the element: without one modelNamed gives
    // 0, and nothing of kind Geometry may hang on id 0 either.
    EXPECT_TRUE(childrenOf(modelNamed("Broken_"), "Geometry").empty());
    const int64_t node = modelNamed("Both_");
    ASSERT_NE(node, 0);
    const std::vector<int64_t> items = childrenOf(node, "Model");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(childrenOf(items[0], "Geometry").size(), 1u);
    EXPECT_EQ(childrenOf(items[1], "Geometry").size(), 1u);
    EXPECT_NE(childrenOf(items[0], "Geometry"), childrenOf(items[1], "Geometry"));
}

TEST_F(FbxExport, segmentsThatMeetBecomeOnePolyline) {
    CObjPointer<ElementAs> railing(new ElementAs(ground, ECI_Furniture));
    giveModelItems(*railing, {makeLineMesh("fbx-lines.mesh")});
    railing->setCustomName("Railing");
    ground->insertProduct(railing.get(), nullptr);
    const bool ok = run();
    Ogre::MeshManager::getSingleton().remove("fbx-lines.mesh", "General");
    ASSERT_TRUE(ok);
    // Both polylines go into one geometry; the negative entries in its index list tell them apart,
    // -3 being ~2 and -7 being ~6.
    ASSERT_EQ(geometries.size(), 1u);
    EXPECT_EQ(geometries[0]->properties[2].bytes, "Line");
    EXPECT_EQ(names[geometries[0]->properties[0].integer], "fbx-lines.mesh_line");
    // End points are written as their one's complement: 0, 1, 2 | 5, 6.
    EXPECT_EQ(geometries[0]->find("PointsIndex")->properties[0].integers, (std::vector<int64_t>{0, 1, -3, 5, -7}));
}

} // namespace

// Untitled lamps of the shipped library, two of them the same item: each light and its node keeps
// a name of its own, which assimp's validation asks of a scene.
TEST_F(FbxExport, everyLampOfTheLibraryGivesALightOfItsOwnName) {
    std::vector<CObjPointer<CProduct>> lamps;
    for (const char* name : {"Lamp", "Lamp", "Desk lamp", "Outdoor lamp"}) {
        CObjPointer<CProduct> lamp = libraryProduct(ground, "Furnishing/Lighting", name);
        ASSERT_TRUE(lamp) << name;
        ground->insertProduct(lamp.get(), nullptr);
        lamps.push_back(lamp);
    }
    project->update(false, true, {});
    size_t lights = 0;
    for (const auto& lamp : lamps)
        lights += lamp->asLightOwner() ? lamp->asLightOwner()->getLightsCount() : 0;
    // Guards the comparisons below, which would also hold for 0 lights and 0 records.
    ASSERT_GE(lights, lamps.size());
    ASSERT_TRUE(run());
    // Sets drop repeated names, so a set as large as the number of lights proves that no two are
    // alike.
    std::set<std::string> attributes, lightNodes;
    size_t written = 0;
    for (const CFbxRecord& object : findRecord(read.records, "Objects")->children) {
        // The size is tested before property 2 is read, as the loop passes over records of other
        // kinds too.
        if (object.name != "NodeAttribute" || object.properties.size() < 3 || object.properties[2].bytes != "Light")
            continue;
        ++written;
        const int64_t id = object.properties[0].integer;
        attributes.insert(names[id]);
        // A parent without a record under Objects is skipped by the count, which also keeps
        // kinds.at from throwing.
        for (const auto& [child, parent] : links)
            if (child == id && kinds.count(parent) && kinds.at(parent) == "Model")
                lightNodes.insert(names[parent]);
    }
    EXPECT_EQ(written, lights);
    EXPECT_EQ(attributes.size(), lights) << "light names repeat";
    EXPECT_EQ(lightNodes.size(), lights) << "light node names repeat";

    // Reads the file that run() left in the folder. The skip comes after the checks on the
    // records, so those count even where the tool is absent.
    const AssimpInfo info = assimpInfo((folder.path() / "model.fbx").string());
    if (info.missing())
        GTEST_SKIP() << "assimp is not installed";
    EXPECT_EQ(info.status, 0) << info.output.substr(0, 2000);
    EXPECT_EQ(countAfter(info.output, "Lights"), int(lights)) << info.output.substr(0, 2000);
}
