// The COLLADA writer: identifiers, image URIs, the light matrix and the texture baking on their
// own; then whole exports read back as XML, by assimp and by the program's own COLLADA importer.
#include "Plugins/Collada/CDaeExporter.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Serialization/ZipUtils.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CLightOwner.h"
#include "Core/View3D/CUserCamera.h"
#include "Plugins/Collada/CDaeImporter.h"
#include "Tests/Export/ExportFixture.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <set>
#include <sstream>

namespace {

using namespace quillotest;
using namespace zelkcore;
namespace fs = std::filesystem;

// The first corner has three different coordinates, so a swapped or negated axis shows in the
// written points.
const std::vector<Ogre::Vector3> kTriangle = {{1, 2, 3}, {0, 0, 0}, {1, 0, 0}};

// Reading ends at the first text that is not a number. A missing node gives an empty vector, which
// is why the size is asserted before several of the lookups by index.
std::vector<double> numbersOf(const std::string& text) {
    std::vector<double> values;
    std::istringstream in(text);
    for (double v; in >> v;)
        values.push_back(v);
    return values;
}

// Lists the direct entries only, files and folders alike. A folder that does not exist gives an
// empty set, so a test can ask about one that should not have been made.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
    return names;
}

// Scale and rotation take effect only together with a texture, because they belong to the texture
// unit.
Ogre::MaterialPtr makeMaterial(const std::string& name, const std::string& texture = {}, float scale = 1,
                               float rotation = 0) {
    CXOgreLockGuard lock;
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // A material of that name left by an earlier test is replaced, since creating a second one
    // under the same name would throw.
    if (Ogre::MaterialPtr existing = materials.getByName(name, "General"))
        materials.remove(existing);
    Ogre::MaterialPtr material = materials.create(name, "General");
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setDiffuse(0.25f, 0.5f, 0.75f, 1.0f);
    if (!texture.empty()) {
        Ogre::TextureUnitState* unit = pass->createTextureUnitState();
        unit->setTextureName(texture);
        unit->setTextureScale(scale, scale);
        unit->setTextureRotate(Ogre::Degree(rotation));
    }
    return material;
}

// A mesh of four shared vertices (a unit square) with a strip and a fan over them, and a third
// sub-mesh of its own three vertices as a list.
Ogre::MeshPtr makeStripFanMesh(const std::string& name) {
    CXOgreLockGuard lock;
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, "General");
    auto vertexData = [](const std::vector<float>& points) {
        auto* data = new Ogre::VertexData;
        // Three floats make a point, and the buffer's stride of 12 bytes holds nothing but the
        // position.
        data->vertexCount = points.size() / 3;
        data->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
        auto buffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
            12, data->vertexCount, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
        buffer->writeData(0, points.size() * sizeof(float), points.data(), true);
        data->vertexBufferBinding->setBinding(0, buffer);
        return data;
    };
    // Four corners of the unit square, used by the first two sub-meshes through their indices 0 to
    // 3.
    mesh->sharedVertexData = vertexData({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
    auto addSub = [&](Ogre::RenderOperation::OperationType type, std::vector<uint16_t> indices, bool shared) {
        Ogre::SubMesh* sub = mesh->createSubMesh();
        sub->operationType = type;
        sub->useSharedVertices = shared;
        // A sub-mesh with vertices of its own counts its indices from 0 again, so the writer has
        // to shift them when it puts all vertices into one list.
        if (!shared)
            sub->vertexData = vertexData({5, 0, 0, 6, 0, 0, 5, 1, 0});
        sub->indexData->indexCount = indices.size();
        sub->indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
            Ogre::HardwareIndexBuffer::IT_16BIT, indices.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
        // Two bytes an index, to match IT_16BIT.
        sub->indexData->indexBuffer->writeData(0, indices.size() * 2, indices.data(), true);
    };
    addSub(Ogre::RenderOperation::OT_TRIANGLE_STRIP, {0, 1, 2, 3}, true);
    addSub(Ogre::RenderOperation::OT_TRIANGLE_FAN, {0, 1, 3, 2}, true);
    addSub(Ogre::RenderOperation::OT_TRIANGLE_LIST, {0, 1, 2}, false);
    // Ogre does not work out the bounds of a manual mesh from its buffers, so they are set by hand
    // and must enclose the x values up to 6.
    mesh->_setBounds(Ogre::AxisAlignedBox(0, 0, 0, 6, 1, 1));
    mesh->_setBoundingSphereRadius(10);
    mesh->load();
    return mesh;
}

// A furniture that carries lights.
class LitElement : public ElementAs, public CLightOwner {
public:
    // The product has to answer asLightOwner() in both its const and non-const form, since a
    // caller that holds only a CProduct reaches the lights that way.
    explicit LitElement(CSpatialStructure* parent) : ElementAs(parent, ECI_Furniture) {}
    CLightOwner* asLightOwner() override { return this; }
    const CLightOwner* asLightOwner() const override { return this; }
};

// Letters, digits, dots and hyphens stay; any other byte becomes an underscore and two hex digits,
// behind the prefix ID. The underscore must be escaped too: "a 0" gives IDa_200, and the name
// "a_200" would give the same if its underscore were kept. A character of two UTF-8 bytes, such as
// Ä, gives two escapes.
TEST(CDaeExporterNames, identifiersAreOneToOneAndValidIds) {
    const std::vector<std::pair<std::string, std::string>> table = {
        {"wood/oak 1", "IDwood_2Foak_201"},
        {"a 0", "IDa_200"},
        {"a&00", "IDa_2600"},
        {"a_200", "IDa_5F200"},
        {"(x)'!*\"", "ID_28x_29_27_21_2A_22"},
        {"Ä.b-c", "ID_C3_84.b-c"},
        {"", "ID"},
    };
    const std::regex ncname("^[A-Za-z_][A-Za-z0-9._-]*$");
    std::set<std::string> results;
    for (const auto& [name, id] : table) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CDaeExporter::mangleName(name), id);
        EXPECT_TRUE(std::regex_match(id, ncname));
        results.insert(id);
    }
    EXPECT_EQ(results.size(), table.size()) << "distinct names stay distinct";
}

// Slashes stay as separators, and the unreserved characters hyphen, dot, underscore and tilde stay
// as they are. A percent sign in the file name must become %25, or a reader would take it for the
// start of an escape.
TEST(CDaeExporterNames, imagePathsArePercentEncoded) {
    EXPECT_EQ(CDaeExporter::encodeUriPath("/tmp/my pics/oak#2 100%.jpg"), "/tmp/my%20pics/oak%232%20100%25.jpg");
    EXPECT_EQ(CDaeExporter::encodeUriPath("house-images/Wood/a_b~c.png"), "house-images/Wood/a_b~c.png");
}

TEST(CDaeExporterMath, lightsLookAtTheirTargetEvenStraightDown) {
    const Ogre::Vector3 eye(1, 2, 3);
    // The first two directions are parallel to the up vector, where the cross product that
    // normally gives the side axis is zero and dividing by its length would give NaN. The third is
    // an ordinary slanted case and is not of unit length.
    for (const Ogre::Vector3& direction : {Ogre::Vector3(0, 0, -1), Ogre::Vector3(0, 0, 1), Ogre::Vector3(1, 1, -1)}) {
        SCOPED_TRACE(Ogre::StringConverter::toString(direction));
        const Ogre::Matrix4 m = CDaeExporter::lookat2matrix(eye, eye + direction, Ogre::Vector3::UNIT_Z);
        for (unsigned r = 0; r < 4; ++r)
            for (unsigned c = 0; c < 4; ++c)
                ASSERT_TRUE(std::isfinite(m[r][c]));
        // The node's -Z is the light's direction, and the axes stay a rotation.
        const Ogre::Vector3 minusZ = -Ogre::Vector3(m[0][2], m[1][2], m[2][2]);
        EXPECT_TRUE(minusZ.positionEquals(direction.normalisedCopy(), 1e-5f));
        // A determinant of 1 rules out a mirrored or scaled frame, which the check of the
        // direction alone would let pass.
        EXPECT_NEAR(m.linear().Determinant(), 1.0f, 1e-5f);
        EXPECT_TRUE(m.getTrans().positionEquals(eye));
    }
}

TEST(CDaeExporterMath, bakingTransformsEachReferencedPairOnce) {
    CMeshUtils::TextureProperties texture;
    // A scale of 2 halves the distance of a coordinate from the centre 0.5, so 0 becomes 0.25 and
    // 1 becomes 0.75.
    texture.scale[0] = texture.scale[1] = 2;
    Ogre::Matrix4 scale;
    texture.fillOgreTransformMatrix(scale);
    // Pair 1 is used by both lists, pair 3 by none.
    std::vector<double> values = {0, 0, 1, 1, 0.5, 0.5, 0.9, 0.1};
    const std::vector<uint64_t> a = {0, 1}, b = {1, 2};
    // The lists hold indices of pairs, so index 1 means values[2] and values[3]. Pair 1 stands in
    // both lists and must be changed once: a second pass would turn its 0.75 into 0.625. Pair 3
    // keeps 0.9 and 0.1 because no list names it.
    CDaeExporter::bakeUVList(scale, {&a, &b}, values);
    EXPECT_EQ(values, (std::vector<double>{0.25, 0.25, 0.75, 0.75, 0.5, 0.5, 0.9, 0.1})) << "about the centre";

    texture.scale[0] = texture.scale[1] = 1;
    texture.rotation = 90;
    Ogre::Matrix4 turn;
    texture.fillOgreTransformMatrix(turn);
    // The pair lies 0.5 to the right of the centre; the quarter turn puts it 0.5 above, at (0.5,
    // 1).
    std::vector<double> turned = {1, 0.5};
    const std::vector<uint64_t> only = {0};
    CDaeExporter::bakeUVList(turn, {&only}, turned);
    EXPECT_NEAR(turned[0], 0.5, 1e-6);
    EXPECT_NEAR(turned[1], 1.0, 1e-6);
}

class CDaeExporterScene : public ExportScene {
protected:
    // Everything a test may want to know about one export, gathered so that it outlives the
    // writer.
    struct Run {
        bool ok = false;
        std::string dae;
        pugi::xml_document xml;
        std::vector<unsigned short> progress;
        std::vector<std::string> created;
        std::vector<CObjPointer<CProduct>> notExported;
        // Entries of an archive, unpacked into `unpacked`.
        std::vector<std::string> entries;
        fs::path unpacked;
        std::string daePath;
    };
    // Runs one export and reads its result back, unpacking an archive first. cancelAt is the
    // number of the progress report that is answered with a cancel; a value of 0 lets the export
    // run through.
    std::unique_ptr<Run> exportAs(CBaseExporter::ExportSource source, const fs::path& path,
                                  EExportFormatType format = FORMAT_DAE, CBaseExporter::Options options = 0,
                                  CDaeExporter::UpAxis axis = CDaeExporter::UP_Z, size_t cancelAt = 0) {
        // Held on the heap because a pugixml document cannot be copied and the nodes taken from it
        // must stay valid for the caller.
        auto run = std::make_unique<Run>();
        {
            // The writer lives only in this inner block, so its destructor has run before the
            // files are read or listed.
            CDaeExporter writer(project, path.string(), source, options, axis, format);
            writer.setUpdateProps(
                [&](void*, unsigned short percent) {
                    // The report is stored before the comparison, so the count is at least 1 and
                    // cancelAt 0 can never match.
                    run->progress.push_back(percent);
                    return run->progress.size() == cancelAt;
                },
                nullptr);
            run->ok = writer.doExport(source);
            run->created = writer.createdPaths();
            run->notExported = writer.getProductsNotExported();
        }
        run->daePath = path.string();
        if (run->ok && format != FORMAT_DAE) {
            run->unpacked = folder.path() / ("unpacked-" + path.filename().string());
            // An earlier export of the same file name may have left its unpacked folder, whose old
            // files would mix with the new ones.
            fs::remove_all(run->unpacked);
            EXPECT_TRUE(ZipUtils::unzipFileToFolder(path.string(), run->unpacked.string(), &run->entries));
            // The document inside an archive carries the archive's own stem: house.zae holds
            // house.dae.
            run->daePath = (run->unpacked / (path.stem().string() + ".dae")).string();
        }
        // After a failed export the text and the XML stay empty, so tests check ok before they
        // look into them.
        if (run->ok) {
            run->dae = readText(run->daePath);
            EXPECT_TRUE(run->xml.load_string(run->dae.c_str())) << run->dae.substr(0, 300);
        }
        return run;
    }
    void TearDown() override {
        // The base class tears its scene down first; the manual meshes go afterwards. One that
        // stayed in the manager would make a later createManual of the same name throw.
        ExportScene::TearDown();
        for (const std::string& name : m_extraMeshes)
            Ogre::MeshManager::getSingleton().remove(name, "General");
    }
    // A node that was not found gives an empty string, so a wrong path shows as a failed
    // comparison and not as a crash.
    static std::string text(const pugi::xml_node& node) { return node.text().get(); }

    // Meshes made here rather than through `element`.
    std::vector<std::string> m_extraMeshes;
};

TEST_F(CDaeExporterScene, twoChairsShareOneGeometryAndTheUpAxisTurnsPointsAndPlacements) {
    makeMaterial("DaeChairWood");
    auto first = element("dae-chair.mesh", {kTriangle}, Ogre::Vector3(2, 0, 0), {"DaeChairWood"},
                         {{0.25f, 0.75f}, {0, 0}, {1, 0}});
    CObjPointer<ElementAs> second(new ElementAs(ground, ECI_Furniture));
    // The second chair takes the very mesh of the first from the manager, which is what lets the
    // writer share one geometry between the two.
    giveModelItems(*second, {Ogre::MeshManager::getSingleton().getByName("dae-chair.mesh", "General")});
    second->addMaterialName("DaeChairWood");
    second->setPlacementData(CPlacement(Ogre::Vector3(0, 4, 0), Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
    ground->insertProduct(second.get(), nullptr);

    auto run = exportAs(CBaseExporter::SOURCE_CURRENT_STOREY, folder.path() / "chairs.dae", FORMAT_DAE, 0,
                        CDaeExporter::UP_Y);
    ASSERT_TRUE(run->ok);
    const pugi::xml_node root = run->xml.child("COLLADA");
    EXPECT_EQ(text(root.select_node("asset/contributor/authoring_tool").node()), "Quillo");
    EXPECT_EQ(text(root.select_node("asset/up_axis").node()), "Y_UP");
    // One geometry and two instances of it: the placements belong to the nodes and not to the
    // points, or sharing would not be possible.
    ASSERT_EQ(root.select_nodes("library_geometries/geometry").size(), 1u);
    const pugi::xml_node geometry = root.select_node("library_geometries/geometry").node();
    EXPECT_STREQ(geometry.attribute("id").value(), "IDdae-chair.mesh");
    const pugi::xpath_node_set instances = root.select_nodes("//instance_geometry");
    ASSERT_EQ(instances.size(), 2u);
    for (const auto& instance : instances) {
        EXPECT_STREQ(instance.node().attribute("url").value(), "#IDdae-chair.mesh");
        EXPECT_STREQ(instance.node().select_node(".//instance_material").node().attribute("target").value(),
                     "#IDDaeChairWood");
    }
    // (1, 2, 3) is written (1, 3, -2) for Y up; v is written 1 - v.
    const std::vector<double> points = numbersOf(text(geometry.select_node(".//source[contains(@id,'POSITION')]/float_array").node()));
    ASSERT_EQ(points.size(), 9u);
    EXPECT_EQ(std::vector<double>(points.begin(), points.begin() + 3), (std::vector<double>{1, 3, -2}));
    const std::vector<double> uv = numbersOf(text(geometry.select_node(".//source[contains(@id,'TEXCOORD')]/float_array").node()));
    ASSERT_GE(uv.size(), 2u);
    EXPECT_EQ(uv[0], 0.25);
    EXPECT_EQ(uv[1], 0.25);
    // Progress may repeat a value but must not fall, and the last report is 100.
    EXPECT_EQ(run->progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(run->progress.begin(), run->progress.end()));

    // Every identifier is given once.
    std::set<std::string> ids;
    // Inserting into a set fails for an id that is already there, which would leave a reference in
    // the document ambiguous.
    for (const auto& node : run->xml.select_nodes("//*[@id]"))
        EXPECT_TRUE(ids.insert(node.node().attribute("id").value()).second) << node.node().attribute("id").value();

    const AssimpInfo info = assimpInfo(run->daePath);
    if (info.missing())
        GTEST_SKIP() << "assimp is not installed";
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_EQ(info.meshes, 1) << info.output;
    EXPECT_EQ(info.faces, 1) << info.output;
    // The node listing of assimp names the mesh at every node that shows it, so two hits mean two
    // instances. The search goes on one character behind the last hit.
    size_t instancesRead = 0;
    for (size_t at = info.output.find("(mesh 0)"); at != std::string::npos; at = info.output.find("(mesh 0)", at + 1))
        ++instancesRead;
    EXPECT_EQ(instancesRead, 2u) << "one mesh, instanced by two nodes: " << info.output;

    // The program's own importer reads the document back as two chairs of one triangle each.
    CDaeImporter importer(run->daePath, false, 2, false, false);
    // The import goes into a project of its own, so the chairs read back do not mix with the
    // exported ones.
    CObjPointer<CProject> other(new CProject(nullptr, CProject::SKY_None));
    CBaseImporterExtras extras;
    CObjPointer<CProduct> imported = importer.importNative(other->getCurrentBuildingStorey(), extras);
    ASSERT_TRUE(imported);
    EXPECT_TRUE(importer.fromOwnExporter());
    // The importer gives 1 for this document, which was written with UP_Y.
    EXPECT_EQ(importer.upAxis(), 1);
    EXPECT_EQ(importer.getImportedMeshNameList().size(), 1u);
}

TEST_F(CDaeExporterScene, stripsAndFansBecomeTrianglesOverTheSharedVertices) {
    // Noted before the mesh is made, so that TearDown removes it even when an assertion ends the
    // test early.
    m_extraMeshes.push_back("dae-stripfan.mesh");
    Ogre::MeshPtr mesh = makeStripFanMesh("dae-stripfan.mesh");
    CObjPointer<ElementAs> shape(new ElementAs(ground, ECI_Furniture));
    giveModelItems(*shape, {mesh});
    ground->insertProduct(shape.get(), nullptr);
    auto run = exportAs(CBaseExporter::SOURCE_CURRENT_STOREY, folder.path() / "shapes.dae");
    ASSERT_TRUE(run->ok);
    const pugi::xml_node geometryMesh = run->xml.select_node("//geometry/mesh").node();
    // Strips and fans have to be unrolled into plain lists, one triangles element per sub-mesh.
    EXPECT_EQ(geometryMesh.select_nodes("tristrips|trifans").size(), 0u);
    const pugi::xpath_node_set triangles = geometryMesh.select_nodes("triangles");
    ASSERT_EQ(triangles.size(), 3u);
    // The strip's second triangle is turned back to the strip's winding; the fan keeps its first
    // corner; the own vertices follow the four shared ones.
    const std::vector<std::pair<const char*, std::vector<double>>> expected = {
        {"2", {0, 1, 2, 2, 1, 3}}, {"2", {0, 1, 3, 0, 3, 2}}, {"1", {4, 5, 6}}};
    // The strip 0, 1, 2, 3 gives (0, 1, 2) and then (2, 1, 3), the second with two corners swapped
    // to keep its facing. The fan 0, 1, 3, 2 gives (0, 1, 3) and (0, 3, 2). The own indices 0, 1,
    // 2 move behind the four shared vertices and become 4, 5, 6.
    for (size_t j = 0; j < expected.size(); ++j) {
        SCOPED_TRACE(j);
        const pugi::xml_node t = triangles[j].node();
        // The material symbol counts the sub-meshes, so the binding at the node can match it.
        EXPECT_STREQ(t.attribute("material").value(), ("material-" + std::to_string(j)).c_str());
        EXPECT_STREQ(t.attribute("count").value(), expected[j].first);
        EXPECT_EQ(numbersOf(text(t.child("p"))), expected[j].second);
    }
    // Seven points of three numbers make 21; writing the shared vertices once per sub-mesh would
    // give 33.
    EXPECT_EQ(numbersOf(text(geometryMesh.select_node("source/float_array").node())).size(), 21u)
        << "four shared vertices once, three own ones";
    const AssimpInfo info = assimpInfo(run->daePath);
    // Without assimp only this last check falls away. Two triangles of the strip, two of the fan
    // and one of the list make 5 faces.
    if (!info.missing()) {
        EXPECT_EQ(info.faces, 5) << info.output;
    }
}

TEST_F(CDaeExporterScene, materialsShareTheirImageAndBakedTransformsGoIntoCopiesOfTheGeometry) {
    // A random part keeps the name apart from any real picture in the application's texture
    // folder, where the file is put for a while and removed again.
    const std::string guid = IfcGloballyUniqueId::generateGUID().substr(1, 8);
    // The subfolder, the spaces and the # are there on purpose: they must survive copying as a
    // path and be escaped in the URI.
    const std::string texture = "Dae/oak #" + guid + " 1.png";
    const std::string picture = CXSettings::getApplicationDataPath() + "/Materials/textures/" + texture;
    fs::create_directories(fs::path(picture).parent_path());
    // The content only has to be recognisable, since the test compares bytes and no step here
    // needs a decodable picture.
    writeText(picture, "PNG bytes");
    makeMaterial("DaeOakPlain", texture);
    // Same picture as the plain material but scaled by 2 and turned by 90 degrees, so the two
    // share an image while their effects differ.
    makeMaterial("DaeOakTurned", texture, 2, 90);
    const std::vector<Ogre::Vector2> uv = {{1, 0.5f}, {0, 0}, {1, 0}};
    auto plain = element("dae-plain.mesh", {kTriangle}, Ogre::Vector3::ZERO, {"DaeOakPlain"}, uv);
    auto turned = element("dae-turned.mesh", {kTriangle}, Ogre::Vector3(3, 0, 0), {"DaeOakTurned"}, uv);

    struct Case {
        CBaseExporter::Options options;
        std::string initFrom;
    };
    const std::string images = (folder.path() / "oak-images").string();
    // Without options the document points at the original picture. With copying it points at the
    // file in the folder oak-images beside the document, by absolute path, or by a path relative
    // to the document when that option is added.
    for (const Case& c : std::vector<Case>{
             {0, "file://" + CDaeExporter::encodeUriPath(picture)},
             {CBaseExporter::OPTION_COPY_TEXTURES, "file://" + CDaeExporter::encodeUriPath(images + "/" + texture)},
             {CBaseExporter::OPTION_COPY_TEXTURES | CBaseExporter::OPTION_RELATIVE_TEXTURE_PATHS,
              "oak-images/Dae/oak%20%23" + guid + "%201.png"},
         }) {
        SCOPED_TRACE(c.options);
        auto run = exportAs(CBaseExporter::SOURCE_CURRENT_STOREY, folder.path() / "oak.dae", FORMAT_DAE, c.options);
        ASSERT_TRUE(run->ok);
        const pugi::xpath_node_set imageNodes = run->xml.select_nodes("//library_images/image");
        ASSERT_EQ(imageNodes.size(), 1u) << "two materials, one picture";
        EXPECT_EQ(text(imageNodes[0].node().child("init_from")), c.initFrom);
        // Two effects refer to the single image, and both carry the extra element for the
        // transform, the unturned one included.
        EXPECT_EQ(run->xml.select_nodes("//effect//diffuse/texture").size(), 2u);
        EXPECT_EQ(run->xml.select_nodes("//technique[@profile='ZELK']/rotateUV").size(), 2u);
        // The images folder may exist only when copying was asked for. The case without it has to
        // run first, as the later ones create the folder.
        if (c.options & CBaseExporter::OPTION_COPY_TEXTURES)
            EXPECT_EQ(readText(images + "/" + texture), "PNG bytes");
        else
            EXPECT_FALSE(fs::exists(images));
    }
    fs::remove_all(images);

    // Baked: no transform extra; the turned chair shows a copy whose coordinates carry the
    // scale 2 and the quarter turn, and the original, now unused by it, stays for the plain one.
    auto run = exportAs(CBaseExporter::SOURCE_CURRENT_STOREY, folder.path() / "oak.dae", FORMAT_DAE,
                        CBaseExporter::OPTION_FIX_UV);
    // Removed right after the last export that needs it, ahead of the assertions, so that a
    // failing one does not leave the file in the data folder.
    fs::remove(picture);
    ASSERT_TRUE(run->ok);
    EXPECT_EQ(run->xml.select_nodes("//technique[@profile='ZELK']/rotateUV").size(), 0u);
    const pugi::xpath_node_set geometries = run->xml.select_nodes("//library_geometries/geometry");
    // The two are the plain mesh's geometry and the baked copy. With the turned mesh's original
    // kept as well there would be three.
    ASSERT_EQ(geometries.size(), 2u) << "the turned mesh's own geometry was dropped for its copy";
    std::string turnedUrl;
    // The copy's id still contains the mesh name, which is how it is found without knowing the
    // rest of the id.
    for (const auto& instance : run->xml.select_nodes("//instance_geometry"))
        if (std::string(instance.node().attribute("url").value()).find("dae-turned") != std::string::npos)
            turnedUrl = instance.node().attribute("url").value();
    // The copy must have an id other than the mesh's plain one, or its baked coordinates would
    // pass for the original's.
    ASSERT_NE(turnedUrl, "#IDdae-turned.mesh");
    const pugi::xml_node copy =
        run->xml.select_node(("//geometry[@id='" + turnedUrl.substr(1) + "']").c_str()).node();
    ASSERT_TRUE(copy);
    const pugi::xml_node uvArray = copy.select_node(".//source[contains(@id,'TEXCOORD')]/float_array").node();
    // The engine's matrix on (u, v) = (1, 0.5): scaled to (0.75, 0.5) about the centre, then
    // turned a quarter about it to (0.5, 0.75); written as t = 1 - v.
    const std::vector<double> baked = numbersOf(text(uvArray));
    ASSERT_EQ(baked.size(), 6u);
    EXPECT_NEAR(baked[0], 0.5, 1e-6);
    EXPECT_NEAR(baked[1], 0.25, 1e-6);
    // Every reference inside the copy names an element of the copy.
    for (const auto& input : copy.select_nodes(".//*[@source]")) {
        // References start with #, which is cut off to get the id. A copied geometry that still
        // named the original's sources would show unbaked coordinates or point at nothing.
        const std::string target = std::string(input.node().attribute("source").value()).substr(1);
        EXPECT_TRUE(copy.select_node((".//*[@id='" + target + "']").c_str()).node()) << target;
    }
}

TEST_F(CDaeExporterScene, archivesHoldTheDocumentTheManifestAndThePictures) {
    const std::string guid = IfcGloballyUniqueId::generateGUID().substr(1, 8);
    const std::string texture = "DaeZip" + guid + ".png";
    const std::string picture = CXSettings::getApplicationDataPath() + "/Materials/textures/" + texture;
    fs::create_directories(fs::path(picture).parent_path());
    writeText(picture, "PNG bytes");
    makeMaterial("DaeZipped", texture);
    auto chair = element("dae-zip.mesh", {kTriangle}, Ogre::Vector3::ZERO, {"DaeZipped"}, {{0, 0}});
    for (EExportFormatType format : {FORMAT_DAE_ZIP, FORMAT_ZAE}) {
        SCOPED_TRACE(format);
        // Both archives have the stem house, so the document and the images folder inside have the
        // same names in either format.
        const fs::path path = folder.path() / (format == FORMAT_ZAE ? "house.zae" : "house.zip");
        auto run = exportAs(CBaseExporter::SOURCE_PROJECT, path, format,
                            CBaseExporter::OPTION_COPY_TEXTURES | CBaseExporter::OPTION_RELATIVE_TEXTURE_PATHS);
        ASSERT_TRUE(run->ok);
        // An archive holds exactly these files; only the ZAE adds a manifest, whose dae_root names
        // the document a reader should open.
        std::set<std::string> expected = {"house.dae", "house-images/" + texture};
        if (format == FORMAT_ZAE)
            expected.insert("manifest.xml");
        EXPECT_EQ(std::set<std::string>(run->entries.begin(), run->entries.end()), expected);
        EXPECT_EQ(readText(run->unpacked / "house-images" / texture), "PNG bytes");
        if (format == FORMAT_ZAE) {
            pugi::xml_document manifest;
            ASSERT_TRUE(manifest.load_file((run->unpacked / "manifest.xml").c_str()));
            EXPECT_EQ(text(manifest.child("dae_root")), "house.dae");
        }
        // Only the archive counts as created, not the files that were packed into it.
        EXPECT_EQ(run->created, std::vector<std::string>{path.string()});
        EXPECT_EQ(namesIn(folder.path()).count("house-images"), 0u) << "the pictures travel only inside";
    }
    fs::remove(picture);
}

TEST_F(CDaeExporterScene, theThreeFormatsAreRegisteredAndWriteYUpByDefault) {
    auto chair = element("dae-registered.mesh", {kTriangle});
    // The exporter enters the registry here, so the loop takes the same way as the program: it
    // asks by format and gets a writer it does not know the class of.
    registerColladaExporter();
    for (EExportFormatType format : {FORMAT_DAE, FORMAT_DAE_ZIP, FORMAT_ZAE}) {
        SCOPED_TRACE(format);
        EXPECT_TRUE(CBaseExporter::isFormatAvailable(format));
        const fs::path path = folder.path() / (std::string("registered.") + CBaseExporter::getFileExtension(format));
        // The factory gets no axis, so the document shows the default it chooses. This differs
        // from exportAs above, which passes UP_Z unless told otherwise.
        std::shared_ptr<CBaseExporter> writer = CBaseExporter::createExporter(format, project, path.string(), 0);
        ASSERT_TRUE(std::dynamic_pointer_cast<CDaeExporter>(writer));
        ASSERT_TRUE(writer->doExport(CBaseExporter::SOURCE_PROJECT));
        std::string text;
        if (format == FORMAT_DAE) {
            text = readText(path);
        } else {
            // One folder per format, because both archives hold a document called registered.dae.
            const fs::path unpacked = folder.path() / ("unpacked-" + std::to_string(format));
            ASSERT_TRUE(ZipUtils::unzipFileToFolder(path.string(), unpacked.string(), nullptr));
            text = readText(unpacked / "registered.dae");
        }
        EXPECT_NE(text.find("<up_axis>Y_UP</up_axis>"), std::string::npos) << text.substr(0, 400);
    }
}

// An export killed on its way left its staged document and archive and an empty images folder
// beside the old files: the next export of those names takes them away.
TEST_F(CDaeExporterScene, theNextExportClearsWhatAKilledExportLeftBesideItsFiles) {
    auto chair = element("dae-litter.mesh", {kTriangle});
    // The child ends at once and serves only to provide the id of a process that has really
    // existed and is gone. It leaves by _exit so that it does not run the parent's cleanup.
    const pid_t killed = fork();
    if (killed == 0)
        _exit(0);
    int status = 0;
    // Until it is waited for, an ended child still holds its process id and would look alive to a
    // check for running owners.
    waitpid(killed, &status, 0);
    // A staged file is named after its target, then the id of the process that made it, then a
    // random ending, as in kept.dae.~save-4711-Ab3dE6.
    const std::string stale = ".~save-" + std::to_string(killed) + "-Ab3dE6";
    const fs::path dae = folder.path() / "kept.dae", zip = folder.path() / "kept.zip";
    writeText(dae, "an older document\n");
    writeText(zip, "an older archive\n");
    writeText(folder.path() / ("kept.dae" + stale), "half a document");
    writeText(folder.path() / ("kept.zip" + stale), "half an archive");
    // Left empty on purpose: an empty images folder is litter, whereas one with a file in it may
    // be the user's.
    fs::create_directories(folder.path() / "kept-images");
    for (const auto& [path, format] : {std::pair{dae, FORMAT_DAE}, std::pair{zip, FORMAT_DAE_ZIP}})
        ASSERT_TRUE(exportAs(CBaseExporter::SOURCE_PROJECT, path, format)->ok) << path;
    // The folder unpacked-kept.zip comes from exportAs, not from the writer. Everything else
    // beside the two new files must be gone.
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"kept.dae", "kept.zip", "unpacked-kept.zip"}));
}

// An archive export killed on its way leaves its work folder in the temporary folder and its staged
// archive beside the target; the next start takes both away and keeps the older archive.
TEST_F(CDaeExporterScene, whatAKilledArchiveExportLeftIsGoneAfterTheNextStart) {
    auto chair = element("dae-killed.mesh", {kTriangle});
    const fs::path zae = folder.path() / "killed.zae";
    writeText(zae, "an older archive\n");
    // The export runs in a child because it is to die in the middle, without any destructor
    // getting the chance to clean up.
    const pid_t killed = fork();
    if (killed == 0) {
        CDaeExporter writer(project, zae.string(), CBaseExporter::SOURCE_PROJECT, CBaseExporter::OPTION_COPY_TEXTURES,
                            CDaeExporter::UP_Z, FORMAT_ZAE);
        writer.setUpdateProps(
            [&](void*, unsigned short) {
                // Killed as the archive is being packed, with the staged archive beside its target.
                CXFileManager::createTemporaryFileBeside(zae.string());
                ::raise(SIGKILL);
                return false;
            },
            nullptr);
        writer.doExport(CBaseExporter::SOURCE_PROJECT);
        // Reached only if the callback was never called; the parent then sees a normal exit and
        // fails at WIFSIGNALED.
        _exit(0);
    }
    int status = 0;
    // Waiting also reaps the child, so that its process id counts as ended when the cleanup looks
    // at it.
    ASSERT_EQ(waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string mark = std::to_string(killed);
    // Names the leftovers of this one process by kind, so files of other programs or tests in the
    // temporary folder do not disturb the comparison. The work folder is known by _id_ in its
    // name, the staged archive by the target's name followed by .~save-id-.
    auto litter = [&] {
        std::set<std::string> left;
        for (const std::string& name : namesIn(CXSettings::getTmpDirectory()))
            if (name.find("_" + mark + "_") != std::string::npos)
                left.insert("work folder");
        for (const std::string& name : namesIn(folder.path()))
            if (name.rfind("killed.zae.~save-" + mark + "-", 0) == 0)
                left.insert("staged archive");
        return left;
    };
    // Both kinds must be there first; otherwise the empty set after the cleanup would prove
    // nothing.
    ASSERT_EQ(litter(), (std::set<std::string>{"work folder", "staged archive"}));
    // Called directly in place of a real restart. It has to tell the dead child's leftovers from
    // the archive that was there before, which keeps its old text.
    CGlobals::removeWhatEndedProcessesLeft();
    EXPECT_EQ(litter(), std::set<std::string>{});
    EXPECT_EQ(readText(zae), "an older archive\n");
}

TEST_F(CDaeExporterScene, failuresLeaveEarlierFilesAsTheyWereAndTakeAwayWhatTheyMade) {
    auto chair = element("dae-fail.mesh", {kTriangle});
    // One coordinate that is not a number is enough to make this mesh unfit for writing.
    auto bad = element("dae-nan.mesh", {{{std::numeric_limits<float>::quiet_NaN(), 0, 0}, {1, 0, 0}, {0, 1, 0}}},
                       Ogre::Vector3(2, 0, 0));
    const fs::path dae = folder.path() / "old.dae", zae = folder.path() / "old.zae";
    writeText(dae, "an older document\n");
    writeText(zae, "an older archive\n");
    // The listing taken before any export; after a failure the folder must match it exactly, with
    // no staged file, images folder or new subfolder.
    const std::set<std::string> before = namesIn(folder.path());

    struct Case {
        const char* name;
        fs::path path;
        EExportFormatType format;
        size_t cancelAt;
    };
    // The document is cancelled at its first report and the archive at its second. The other two
    // cases fail for want of a folder, which the writer must not create: it would appear in the
    // listing as missing.
    for (const Case& c : std::vector<Case>{
             {"cancelled document", dae, FORMAT_DAE, 1},
             {"cancelled archive", zae, FORMAT_ZAE, 2},
             {"unwritable folder", folder.path() / "missing" / "x.dae", FORMAT_DAE, 0},
             {"archive in a missing folder", folder.path() / "missing" / "x.zae", FORMAT_ZAE, 0},
         }) {
        SCOPED_TRACE(c.name);
        auto run = exportAs(CBaseExporter::SOURCE_PROJECT, c.path, c.format, CBaseExporter::OPTION_COPY_TEXTURES,
                            CDaeExporter::UP_Z, c.cancelAt);
        EXPECT_FALSE(run->ok);
        EXPECT_EQ(readText(dae), "an older document\n");
        EXPECT_EQ(readText(zae), "an older archive\n");
        EXPECT_EQ(namesIn(folder.path()), before);
    }

    // A rename that fails (the name is taken by a folder) fails the export and leaves the folder.
    const fs::path taken = folder.path() / "taken.zip";
    // A folder with something in it cannot be replaced by renaming a file onto it, so the export
    // fails at its very last step.
    fs::create_directories(taken / "inside");
    auto blocked = exportAs(CBaseExporter::SOURCE_PROJECT, taken, FORMAT_DAE_ZIP);
    EXPECT_FALSE(blocked->ok);
    EXPECT_EQ(namesIn(taken), std::set<std::string>{"inside"});
    // The one extra name is taken.zip itself.
    EXPECT_EQ(namesIn(folder.path()).size(), before.size() + 1) << "no temporary archive left beside it";

    // The mesh whose points are not numbers is left out and listed; the rest is written.
    auto run = exportAs(CBaseExporter::SOURCE_PROJECT, dae);
    ASSERT_TRUE(run->ok);
    EXPECT_EQ(run->dae.find("nan"), std::string::npos);
    // Two meshes went in and one geometry comes out; the product left out is reported through
    // notExported while the export as a whole succeeds.
    EXPECT_EQ(run->xml.select_nodes("//library_geometries/geometry").size(), 1u);
    ASSERT_EQ(run->notExported.size(), 1u);
    EXPECT_EQ(run->notExported[0].get(), bad.get());
    EXPECT_TRUE(run->created.empty()) << "the document was there before";

    // A cancel after a picture was copied into the images folder that was there takes the copy
    // away and leaves the folder's own file.
    const std::string texture = "DaeFail" + IfcGloballyUniqueId::generateGUID().substr(1, 8) + ".png";
    const std::string picture = CXSettings::getApplicationDataPath() + "/Materials/textures/" + texture;
    fs::create_directories(fs::path(picture).parent_path());
    writeText(picture, "PNG bytes");
    makeMaterial("DaeFailTextured", texture);
    auto textured = element("dae-textured.mesh", {kTriangle}, Ogre::Vector3(4, 0, 0), {"DaeFailTextured"}, {{0, 0}});
    const fs::path images = folder.path() / "old-images";
    fs::create_directories(images);
    // A file that is not the writer's, so removing the whole folder on a cancel would be noticed.
    writeText(images / "mine.txt", "mine\n");
    auto cancelled =
        exportAs(CBaseExporter::SOURCE_PROJECT, dae, FORMAT_DAE, CBaseExporter::OPTION_COPY_TEXTURES, CDaeExporter::UP_Z, 2);
    // The source picture goes before the checks, whatever they find.
    fs::remove(picture);
    EXPECT_FALSE(cancelled->ok);
    EXPECT_EQ(namesIn(images), std::set<std::string>{"mine.txt"});
    // The document must still be byte for byte the one from the successful export above.
    EXPECT_EQ(readText(dae), run->dae);
}

TEST_F(CDaeExporterScene, camerasAndFurnitureLightsAreWrittenWithTheirValues) {
    CObjPointer<LitElement> lamp(new LitElement(ground));
    m_extraMeshes.push_back("dae-lamp.mesh");
    giveModelItems(*lamp, {makePointsMesh("dae-lamp.mesh", {kTriangle})});
    ground->insertProduct(lamp.get(), nullptr);
    // Adds a light to the lamp with the same position, colour and cone, so the lights differ only
    // in kind, direction and whether they are switched on.
    auto addLight = [&](CLight::ELightType type, const Ogre::Vector3& direction, bool on) {
        CObjPointer<CLight> light(new CLight);
        light->setType(type);
        light->setPosition(Ogre::Vector3(0, 0, 2));
        light->setDirection(direction);
        light->setDiffuseColour(CXColor(1.0f, 0.5f, 0.25f, 1.0f));
        light->setSpotlightRange(0.5f, Ogre::Math::PI / 4, 1.0f);
        light->setVisible(on);
        lamp->addLight(light.get());
    };
    addLight(CLight::ELT_Spot, Ogre::Vector3::NEGATIVE_UNIT_Z, true);
    // This one is switched off: it must still be written, but marked as not visible.
    addLight(CLight::ELT_Point, Ogre::Vector3::NEGATIVE_UNIT_Z, false);
    addLight(CLight::ELT_Directional, Ogre::Vector3(0, 1, 0), true);
    CObjPointer<CUserCamera> user = CCamera::createUserCamera(project->getSite(), Ogre::Vector3(3, -4, 1.7f));
    ASSERT_TRUE(user);
    user->setCustomName("My View");
    project->getSite()->insertProduct(user.get(), nullptr);

    auto run = exportAs(CBaseExporter::SOURCE_PROJECT, folder.path() / "lit.dae", FORMAT_DAE,
                        CBaseExporter::OPTION_LIGHTS | CBaseExporter::OPTION_USER_CAMERAS |
                            CBaseExporter::OPTION_PREDEFINED_CAMERAS,
                        CDaeExporter::UP_Y);
    ASSERT_TRUE(run->ok);
    const pugi::xml_node lights = run->xml.select_node("//library_lights").node();
    // The switched-off light counts as well.
    ASSERT_EQ(lights.select_nodes("light").size(), 3u);
    const pugi::xml_node spot = lights.select_node("light/technique_common/spot").node();
    // Only red, green and blue are written, without the alpha; the cone angle PI / 4 comes out in
    // degrees as 45.
    EXPECT_EQ(numbersOf(text(spot.child("color"))), (std::vector<double>{1, 0.5, 0.25}));
    EXPECT_EQ(text(spot.child("falloff_angle")), "45");
    EXPECT_TRUE(lights.select_node("light/extra/technique[@profile='ZELK']/luminosity").node());
    EXPECT_FALSE(lights.select_node("light/extra/technique/glowName").node());
    // Visibility is expressed by the layer of the node, and only the point light is switched off.
    EXPECT_EQ(run->xml.select_nodes("//node[@layer='notVisible']/instance_light").size(), 1u);
    // The directional light shines along its node's -Z: +Y of the model, which is -Z with Y up.
    const pugi::xml_node directional = lights.select_node("light[technique_common/directional]").node();
    ASSERT_TRUE(directional);
    const pugi::xml_node directionalNode =
        run->xml
            .select_node(("//node[instance_light/@url='#" + std::string(directional.attribute("id").value()) + "']").c_str())
            .node();
    // The matrix is written row by row, so its third column, the node's Z axis, stands at the
    // indices 2, 6 and 10. Its negative must be (0, 0, -1): the model's (0, 1, 0) under the rule
    // that turns (x, y, z) into (x, z, -y).
    const std::vector<double> m = numbersOf(text(directionalNode.child("matrix")));
    ASSERT_EQ(m.size(), 16u);
    EXPECT_NEAR(-m[2], 0.0, 1e-6);
    EXPECT_NEAR(-m[6], 0.0, 1e-6);
    EXPECT_NEAR(-m[10], -1.0, 1e-6);
    // Every light node hangs under the lamp's mesh node, and every matrix is made of numbers.
    EXPECT_EQ(run->xml.select_nodes("//node[@name='mesh_node']/node/instance_light").size(), 3u);
    for (const auto& matrix : run->xml.select_nodes("//matrix"))
        for (double v : numbersOf(text(matrix.node())))
            ASSERT_TRUE(std::isfinite(v)) << text(matrix.node());

    std::set<std::string> predefined;
    // Indexed by the camera's kind; the first entry is empty because the kinds named here begin at
    // 1.
    static const char* const kKindNames[] = {"", "front", "back", "left", "right", "top", "bottom"};
    // The expected kinds are read from the site, so the test does not fix which predefined cameras
    // a project has.
    for (const CCamera* camera : project->getSite()->getCameras())
        if (camera->isPredefined())
            predefined.insert(kKindNames[camera->getCameraDefType()]);
    ASSERT_FALSE(predefined.empty());
    const pugi::xpath_node_set cameras = run->xml.select_nodes("//library_cameras/camera");
    ASSERT_EQ(cameras.size(), predefined.size() + 1) << "the user camera first, then the predefined ones";
    // The id holds a running number and the camera's name without its space, so "My View" ends as
    // MyView.
    EXPECT_TRUE(std::regex_match(std::string(cameras[0].node().attribute("id").value()),
                                 std::regex("camera-[0-9]+-MyView")));
    std::set<std::string> kinds;
    // Starts at 1 to skip the user camera. Cutting off the numbered prefix leaves the kind, to be
    // compared as a set because the order does not matter.
    for (size_t i = 1; i < cameras.size(); ++i)
        kinds.insert(std::regex_replace(cameras[i].node().attribute("id").value(), std::regex("camera-[0-9]+-"), ""));
    EXPECT_EQ(kinds, predefined);
    const pugi::xml_node render = run->xml.select_node("//evaluate_scene/render").node();
    ASSERT_TRUE(render);
    // The scene names a node, and that node names the camera, so two steps lead to the first
    // camera: the user's view is the one a reader opens with.
    const std::string cameraNode = std::string(render.attribute("camera_node").value()).substr(1);
    EXPECT_STREQ(run->xml.select_node(("//node[@id='" + cameraNode + "']/instance_camera").c_str())
                     .node()
                     .attribute("url")
                     .value(),
                 ("#" + std::string(cameras[0].node().attribute("id").value())).c_str());
    // The model keeps the angle in radians while COLLADA wants degrees.
    EXPECT_NEAR(numbersOf(text(cameras[0].node().select_node(".//yfov").node()))[0],
                Ogre::Radian(user->getCameraParameters().m_fovY).valueDegrees(), 1e-3);

    const AssimpInfo info = assimpInfo(run->daePath);
    if (info.missing())
        GTEST_SKIP() << "assimp is not installed";
    EXPECT_EQ(countAfter(info.output, "Lights"), 3) << info.output;
    EXPECT_EQ(countAfter(info.output, "Cameras"), int(cameras.size())) << info.output;
}

// Every lamp of the shipped library, set into the storey as a drop sets it, takes its light into
// the document: under the lamp's node, of the lamp's kind, in the lamp's colour.
TEST_F(CDaeExporterScene, everyShippedLampTakesItsLightIntoTheDocument) {
    const std::vector<CBaseOrganizer::BasicItemInfo> lamps = libraryItems("Furnishing/Lighting");
    std::set<std::string> names;
    std::vector<CObjPointer<CProduct>> products;
    for (const CBaseOrganizer::BasicItemInfo& item : lamps) {
        names.insert(item.m_name);
        CObjPointer<CProduct> lamp = libraryProduct(ground, "Furnishing/Lighting", item.m_name);
        ASSERT_TRUE(lamp) << item.m_name;
        // A numbered title makes the lamp's node easy to find by name in the document, even if two
        // library items had the same title.
        lamp->setCustomName("lamp_" + std::to_string(products.size()));
        ground->insertProduct(lamp.get(), nullptr);
        products.push_back(lamp);
    }
    // Without these three names a library that came back empty would let the loops below pass
    // without checking a lamp.
    for (const char* name : {"Lamp", "Desk lamp", "Outdoor lamp"})
        EXPECT_TRUE(names.count(name)) << name;
    // The project is brought up to date after the inserts and before the export reads it.
    project->update(false, true, {});
    auto run = exportAs(CBaseExporter::SOURCE_PROJECT, folder.path() / "lamps.dae", FORMAT_DAE,
                        CBaseExporter::OPTION_LIGHTS);
    ASSERT_TRUE(run->ok);
    for (const CObjPointer<CProduct>& lamp : products) {
        SCOPED_TRACE(lamp->getTitleName());
        const CLightOwner* owner = lamp->asLightOwner();
        ASSERT_TRUE(owner && owner->getLightsCount() > 0) << "a shipped lamp gives light";
        const pugi::xpath_node_set written = run->xml.select_nodes(
            ("//node[@name='" + lamp->getTitleName() + "']/node[@name='mesh_node']/node/instance_light").c_str());
        // Counts must agree before the loop pairs the written light i with the owner's light i.
        ASSERT_EQ(written.size(), owner->getLightsCount());
        for (size_t i = 0; i < written.size(); ++i) {
            const CLight* light = owner->getLightAt(i);
            const std::string id = std::string(written[i].node().attribute("url").value()).substr(1);
            const pugi::xml_node common =
                run->xml.select_node(("//library_lights/light[@id='" + id + "']/technique_common").c_str()).node();
            // A kind other than spot is looked up as a point light, so a directional one would be
            // missing here and fail the next assertion.
            const pugi::xml_node typed = common.child(light->getType() == CLight::ELT_Spot ? "spot" : "point");
            ASSERT_TRUE(typed) << id;
            const CXColor& colour = light->getDiffuseColour();
            const std::vector<double> rgb = numbersOf(text(typed.child("color")));
            ASSERT_EQ(rgb.size(), 3u);
            // The colour has gone through decimal text, hence a small tolerance.
            EXPECT_NEAR(rgb[0], colour.getRed(), 1e-4);
            EXPECT_NEAR(rgb[1], colour.getGreen(), 1e-4);
            EXPECT_NEAR(rgb[2], colour.getBlue(), 1e-4);
        }
    }
}

// Every name, id and sid the document writes is an xs:NCName, as COLLADA 1.4.1 types them: titles
// with characters a name may not hold keep what they can, and ids stay distinct.
TEST_F(CDaeExporterScene, titlesBecomeNamesTheSchemaTakesAndIdsStayDistinct) {
    // A character that a name may not hold becomes one underscore, however many bytes it has: the
    // curly apostrophe of three bytes gives one, and " & " gives three. A title starting with a
    // digit, a hyphen or a middle dot gets an underscore in front, because these are allowed only
    // further on. Bytes that are not valid UTF-8 become underscores too. The literals are split
    // after a hex escape so that a following letter is not read as part of it.
    const struct {
        const char* title;
        const char* written;
    } cases[] = {
        {"Fridge & Freezer", "Fridge___Freezer"},
        {"2nd bed", "_2nd_bed"},
        {"-lamp.1", "_-lamp.1"},
        {"Stra\xC3\x9F" "e", "Stra\xC3\x9F" "e"},
        {"Kid\xE2\x80\x99s desk", "Kid_s_desk"},
        {"\xC2\xB7" "dot", "_\xC2\xB7" "dot"},
        {"a:b<c>\"d\"", "a_b_c__d_"},
        {"bad\xFF" "byte\xC3", "bad_byte_"},
    };
    makeMaterial("Dae Wood & Oak");
    int n = 0;
    for (const auto& c : cases) {
        // The mesh and material names also hold spaces and an ampersand, which puts ids made from
        // names to the test along with the titles.
        auto made = element("dae name " + std::to_string(n++) + " & co.mesh", {kTriangle}, Ogre::Vector3::ZERO,
                            {"Dae Wood & Oak"});
        made->setCustomName(c.title);
    }
    auto untitled = element("dae-untitled.mesh", {kTriangle});
    // An empty title must still not lead to an empty name attribute.
    untitled->setCustomName("");
    auto run = exportAs(CBaseExporter::SOURCE_PROJECT, folder.path() / "names.dae");
    ASSERT_TRUE(run->ok);
    for (const auto& c : cases)
        EXPECT_TRUE(run->xml.select_node(("//node[@name='" + std::string(c.written) + "']").c_str()))
            << c.title << " as " << c.written;
    // ASCII by the rule; other characters are the writer's to judge.
    const auto isNcName = [](const std::string& value) {
        // The first byte must be a letter, an underscore or part of a non-ASCII character; digits,
        // hyphens and dots are taken from the second on. An empty value is no name.
        for (size_t i = 0; i < value.size(); ++i) {
            const auto byte = static_cast<unsigned char>(value[i]);
            const bool start = std::isalpha(byte) || byte == '_' || byte >= 0x80;
            if (!(start || (i > 0 && (std::isdigit(byte) || byte == '-' || byte == '.'))))
                return false;
        }
        return !value.empty();
    };
    std::set<std::string> ids;
    size_t checked = 0;
    for (const pugi::xpath_node& attribute : run->xml.select_nodes("//@id | //@sid | //@name")) {
        const std::string value = attribute.attribute().value();
        const std::string kind = attribute.attribute().name();
        ++checked;
        EXPECT_TRUE(isNcName(value)) << kind << "=\"" << value << "\"";
        // Only ids have to differ across the whole document; names may repeat, and sids are not
        // compared here.
        if (kind == "id") {
            EXPECT_TRUE(ids.insert(value).second) << "repeated id " << value;
        }
    }
    // Guards against a query that finds nothing: eight titles must give more than 24 attributes.
    EXPECT_GT(checked, 3 * std::size(cases));

    // The document against the format's schema, where a package ships it.
    const fs::path schema = "/usr/lib/python3/dist-packages/collada/resources/schema-1.4.1.xml";
    const fs::path xmlNamespaceSchema = schema.parent_path() / "xsd.xml";
    // The tests on names and ids above have run by now, so a machine without the schema loses only
    // the validation.
    if (!fs::exists(schema) || !fs::exists(xmlNamespaceSchema) || !fs::exists("/usr/bin/xmllint"))
        GTEST_SKIP() << "the COLLADA 1.4.1 schema (python3-collada) or xmllint is not installed";
    // It imports the XML namespace's schema from the web: the package's copy stands in.
    std::string text = readText(schema);
    const std::string remote = "http://www.w3.org/2001/03/xml.xsd";
    ASSERT_NE(text.find(remote), std::string::npos);
    // The reference is made a plain file name, which resolves to the copy put beside the schema
    // below. The call of xmllint forbids network access, so without this the import would fail.
    text.replace(text.find(remote), remote.size(), "xml.xsd");
    std::ofstream(folder.path() / "collada.xsd") << text;
    fs::copy_file(xmlNamespaceSchema, folder.path() / "xml.xsd");
    const CommandOutput lint = runCommand("xmllint --noout --nonet --schema '" + (folder.path() / "collada.xsd").string() +
                                          "' '" + run->daePath + "'");
    EXPECT_EQ(lint.status, 0) << lint.output.substr(0, 2000);
}

// A mesh whose arrays and index list would each pass ten million characters is written as several
// geometries the piece's node shows together, so that strict XML readers take the document.
TEST_F(CDaeExporterScene, aMeshTooLargeForOneTextNodeIsWrittenAsSeveralGeometries) {
    // With as many triangles as vertices there are 1,800,000 indices; at up to six digits and a
    // space they can come to more than twelve million characters.
    constexpr size_t kVertices = 600000;
    m_extraMeshes.push_back("dae-large.mesh");
    CObjPointer<ElementAs> large(new ElementAs(ground, ECI_Furniture));
    giveModelItems(*large, {makeLargeMesh("dae-large.mesh", kVertices, kVertices, 1.001f)});
    large->setCustomName("Large");
    ground->insertProduct(large.get(), nullptr);
    auto run = exportAs(CBaseExporter::SOURCE_PROJECT, folder.path() / "large.dae");
    ASSERT_TRUE(run->ok);
    size_t longest = 0;
    // Visits all text nodes and keeps the length of the longest. It writes through a pointer
    // because a local struct cannot use the function's local variables.
    struct Longest : pugi::xml_tree_walker {
        size_t* longest;
        bool for_each(pugi::xml_node& node) override {
            if (node.type() == pugi::node_pcdata)
                *longest = std::max(*longest, std::strlen(node.value()));
            // Returning true keeps the walk going to the end of the document.
            return true;
        }
    } walker;
    walker.longest = &longest;
    run->xml.traverse(walker);
    EXPECT_LE(longest, 10000000u);

    // The pieces must hang under the one product's node, so that together they still show a single
    // object.
    const pugi::xpath_node_set instances = run->xml.select_nodes("//node[@name='Large']/node/instance_geometry");
    ASSERT_GE(instances.size(), 2u);
    size_t triangles = 0;
    std::set<std::string> shown;
    for (const pugi::xpath_node& instance : instances) {
        const std::string id = std::string(instance.node().attribute("url").value()).substr(1);
        // A geometry shown twice would draw its triangles twice and spoil the sum below.
        EXPECT_TRUE(shown.insert(id).second) << id;
        const pugi::xml_node geometry = run->xml.select_node(("//geometry[@id='" + id + "']").c_str()).node();
        ASSERT_TRUE(geometry) << id;
        // The size of the first source, the points, is the bound for the indices: every piece has
        // its own vertices and counts from 0 again.
        const size_t points = geometry.select_node(".//source/technique_common/accessor").node().attribute("count").as_ullong();
        for (const pugi::xpath_node& list : geometry.select_nodes(".//triangles")) {
            triangles += list.node().attribute("count").as_ullong();
            const std::vector<double> indices = numbersOf(text(list.node().child("p")));
            // One index per corner, shared by all the inputs, hence three numbers a triangle.
            EXPECT_EQ(indices.size(), 3 * list.node().attribute("count").as_ullong());
            EXPECT_LT(*std::max_element(indices.begin(), indices.end()), double(points)) << id;
        }
    }
    // None lost and none doubled where the mesh was cut.
    EXPECT_EQ(triangles, kVertices) << "every triangle in one of the geometries";
    if (fs::exists("/usr/bin/xmllint")) {
        // Called without the option that lifts the parser's limits, so xmllint itself refuses a
        // text node that is too long.
        const CommandOutput lint = runCommand("xmllint --noout '" + run->daePath + "'");
        EXPECT_EQ(lint.status, 0) << lint.output.substr(0, 500);
    }
}

} // namespace
