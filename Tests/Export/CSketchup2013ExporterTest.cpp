// The SketchUp writer builds its model in memory (shared definitions, sub-mesh groups, soft
// edges, materials) and then fails, as files cannot be written here, leaving no file.
#include "Plugins/SketchUp/CSketchup2013Exporter.h"
#include "Tests/Export/ExportFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

using namespace quillotest;
using namespace zelkcore;
namespace fs = std::filesystem;

// The points run anticlockwise in the plane z = 0, so the face normal is (0, 0, 1), the same way
// the vertex normals point.
const std::vector<Ogre::Vector3> kFlat = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
// Upright: its face normal is horizontal while the vertex normals point up.
const std::vector<Ogre::Vector3> kUpright = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};

// The material manager is global, so a name made by an earlier test may still be there, and
// creating it twice is an error in Ogre. The diffuse colour is set again on a reused material, so
// the caller gets the colour it asked for.
Ogre::MaterialPtr colouredMaterial(const std::string& name, const Ogre::ColourValue& colour) {
    CXOgreLockGuard lock;
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    Ogre::MaterialPtr material = materials.getByName(name, "General");
    if (!material)
        material = materials.create(name, "General");
    material->getTechnique(0)->getPass(0)->setDiffuse(colour);
    return material;
}

class SketchupExport : public ExportScene {
protected:
    // Exports the storey; the model stays for the test to read.
    bool run(CSketchup2013Exporter& writer) { return writer.doExport(CBaseExporter::SOURCE_CURRENT_STOREY); }

    // Names are not unique in the model, so all matches are returned in model order. The pointers
    // are borrowed from the model and must not outlive it.
    static std::vector<skpapi::ComponentDefinition*> definitionsNamed(skpapi::SUModelRef model, const std::string& name) {
        std::vector<skpapi::ComponentDefinition*> out;
        for (const auto& definition : model->definitions)
            if (definition->name == name)
                out.push_back(definition.get());
        return out;
    }
    // Counts placements as they would appear in the scene: a definition's contents are walked
    // again for each instance of it. An outer definition placed three times and holding one
    // instance of the wanted one gives 3.
    static size_t instancesOf(const skpapi::Entities& entities, const skpapi::ComponentDefinition* definition) {
        size_t n = 0;
        for (const auto& instance : entities.instances)
            n += instance->definition == definition;
        // Instances without a definition, or whose definition has no entities, have nothing below
        // them and are passed over.
        for (const auto& instance : entities.instances)
            if (instance->definition && instance->definition->entities)
                n += instancesOf(*instance->definition->entities, definition);
        for (const auto& group : entities.groups)
            if (group->entities)
                n += instancesOf(*group->entities, definition);
        return n;
    }
    // Goes down through groups but not into instances, so a face is found once however often its
    // definition is placed. Faces are appended; the caller supplies an empty list.
    static void facesBelow(const skpapi::Entities& entities, std::vector<const skpapi::Face*>& faces) {
        for (const auto& face : entities.faces)
            faces.push_back(face.get());
        for (const auto& group : entities.groups)
            if (group->entities)
                facesBelow(*group->entities, faces);
    }

    // Another element showing the mesh an earlier element was made with.
    void another(const std::string& meshName, const Ogre::Vector3& location, const std::string& material) {
        // Looks the mesh up by name, so element() must have made it before this is called.
        Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().getByName(meshName, "General");
        // A fatal assertion returns from this helper alone; the calling test goes on with one
        // element fewer.
        ASSERT_TRUE(mesh);
        CObjPointer<ElementAs> made(new ElementAs(ground, ECI_Furniture));
        giveModelItems(*made, {mesh});
        made->addMaterialName(material);
        made->setPlacementData(CPlacement(location, Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
        ground->insertProduct(made.get(), nullptr);
    }

    const fs::path path() const { return folder.path() / "house.skp"; }
};

// Three elements show one mesh, two in red and one in blue, so sharing has to depend on mesh and
// material together.
TEST_F(SketchupExport, equalMeshesWithEqualMaterialsShareOneDefinitionAndTheSaveFails) {
    colouredMaterial("SkpRed", Ogre::ColourValue(1, 0, 0));
    colouredMaterial("SkpBlue", Ogre::ColourValue(0, 0, 1));
    element("skp-seat.mesh", {kFlat}, Ogre::Vector3(0, 0, 0), {"SkpRed"});
    another("skp-seat.mesh", Ogre::Vector3(2, 0, 0), "SkpRed");
    another("skp-seat.mesh", Ogre::Vector3(4, 0, 0), "SkpBlue");
    CSketchup2013Exporter writer(project, path().string());
    EXPECT_FALSE(run(writer));
    EXPECT_EQ(writer.lastError(), "SketchUp files cannot be written on this platform");
    EXPECT_FALSE(fs::exists(path()));
    skpapi::SUModelRef model = writer.builtModel();
    ASSERT_NE(model, nullptr);
    // The red pair shares a definition; the blue one, another material, has its own.
    const auto chairs = definitionsNamed(model, "skp-seat.mesh");
    // Fatal, because both entries are indexed next.
    ASSERT_EQ(chairs.size(), 2u);
    // The order of the two definitions in the model is left open: counts of 2 and 1 compare equal
    // to 1 and 2 in a multiset.
    std::multiset<size_t> uses{instancesOf(model->entities, chairs[0]), instancesOf(model->entities, chairs[1])};
    EXPECT_EQ(uses, (std::multiset<size_t>{1, 2}));
    // Geometry only in the filled definitions: one triangle each.
    for (const auto* chair : chairs) {
        // Declared inside the loop so that each definition is counted from zero.
        std::vector<const skpapi::Face*> faces;
        facesBelow(*chair->entities, faces);
        EXPECT_EQ(faces.size(), 1u);
    }
    std::set<std::string> materials;
    for (const auto& material : model->materials) {
        materials.insert(material->name);
        // The test materials have a diffuse colour and no texture unit, so the texture expected
        // here has to come from the writer.
        EXPECT_TRUE(material->texture) << "every material carries a texture";
    }
    EXPECT_EQ(materials, (std::set<std::string>{"SkpRed", "SkpBlue"}));
}

TEST_F(SketchupExport, subMeshesGetNumberedGroupsAndBentNormalsSoftEdges) {
    colouredMaterial("SkpRed", Ogre::ColourValue(1, 0, 0));
    // Twelve sub-meshes take the index past 9, which shows the padding to two digits: 0 becomes 00
    // and 11 stays 11.
    std::vector<std::vector<Ogre::Vector3>> twelve(12, kFlat);
    twelve[11] = kUpright;
    element("skp-twelve.mesh", twelve, Ogre::Vector3::ZERO, std::vector<std::string>(12, "SkpRed"));
    CSketchup2013Exporter writer(project, path().string());
    EXPECT_FALSE(run(writer));
    skpapi::SUModelRef model = writer.builtModel();
    ASSERT_NE(model, nullptr);
    const auto definitions = definitionsNamed(model, "skp-twelve.mesh");
    ASSERT_EQ(definitions.size(), 1u);
    ASSERT_EQ(definitions[0]->entities->groups.size(), 1u);
    // The nesting is definition, one wrapping group, then one group per sub-mesh with the faces
    // inside it.
    const skpapi::Entities& inner = *definitions[0]->entities->groups[0]->entities;
    ASSERT_EQ(inner.groups.size(), 12u);
    EXPECT_EQ(inner.groups[0]->name, ".zelksubmesh00");
    EXPECT_EQ(inner.groups[11]->name, ".zelksubmesh11");
    // at(0) throws on a group without faces, so the test fails there instead of reading past the
    // end.
    const skpapi::Face* flat = inner.groups[0]->entities->faces.at(0).get();
    const skpapi::Face* upright = inner.groups[11]->entities->faces.at(0).get();
    EXPECT_EQ(flat->softEdges, (std::vector<bool>{false, false, false}));
    // The upright triangle's face normal is (0, -1, 0), at right angles to its vertex normals (0,
    // 0, 1), so all three edges become soft and smooth. In the flat one both normals agree and the
    // edges stay hard.
    EXPECT_EQ(upright->softEdges, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(upright->smoothEdges, (std::vector<bool>{true, true, true}));
}

TEST(SketchupNames, meshNamesAndVersions) {
    // A trailing .flipX goes first and then a trailing .lod, each once: Bed.lod.flipX ends as Bed,
    // while Sofa.flipX.lod loses just .lod. The case of .flipX matters, that of .lod does not.
    for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{
             {"Chair.flipX", "Chair"}, {"Table.LOD", "Table"}, {"Lamp.flipx", "Lamp.flipx"},
             {"Sofa.flipX.lod", "Sofa.flipX"}, {"Bed.lod.flipX", "Bed"}, {"plain", "plain"}})
        EXPECT_EQ(CSketchup2013Exporter::getMeshName(in), out) << in;
    // Numbers outside 2 to 12 are brought to the nearer end, so 0 gives 2 and 20 gives 12, while 7
    // passes unchanged.
    EXPECT_EQ(CSketchup2013Exporter::saveVersion(0), 2);
    EXPECT_EQ(CSketchup2013Exporter::saveVersion(7), 7);
    EXPECT_EQ(CSketchup2013Exporter::saveVersion(20), 12);
}

} // namespace
