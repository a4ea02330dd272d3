/*
 * Runs the Wavefront OBJ exporter on small scenes built in the test and compares its text with
 * numbers worked out by hand. The scene tests put elements into the ground storey, call exportAs
 * and inspect the Run it returns, which gathers the exporter's answer, the written texts and its
 * reports. Two further tests need no scene and call the metal correction and the texture naming
 * directly. Materials live in Ogre's global manager under their names, so the tests use names of
 * their own. Files go to a temporary folder, except one picture among the application's textures.
 */
#include "Plugins/Obj/CWavefrontObjExporter.h"

#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Serialization/ZipUtils.h"
#include "Core/View3D/CLight.h"
#include "Tests/Export/ExportFixture.h"

#include <tiny_obj_loader.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <set>

namespace {

using namespace quillotest;
using namespace zelkcore;
namespace fs = std::filesystem;

// The first point has three different coordinates, so a swapped axis or a wrong sign shows in the
// text; the zeros of the other two show whether a negated 0 is printed as -0.
const std::vector<Ogre::Vector3> kTriangle = {{1, 2, 3}, {0, 0, 0}, {1, 0, 0}};

// The names directly inside the folder, without those of deeper levels. A set makes the comparison
// independent of the order in which the file system lists them.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    // directory_iterator throws for a folder that does not exist; here such a folder simply gives
    // an empty set.
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
    return names;
}

// A material whose first texture unit shows the named picture, clamped or wrapped.
Ogre::MaterialPtr makeTextureMaterial(const std::string& name, const std::string& texture, bool clamp) {
    CXOgreLockGuard lock;
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // Ogre refuses to create a second material under a used name. An existing one is returned as
    // it is, so the texture and clamp arguments count only on the first call for a name.
    if (Ogre::MaterialPtr existing = materials.getByName(name, "General"))
        return existing;
    Ogre::MaterialPtr material = materials.create(name, "General");
    // A new Ogre material starts from the manager's default settings, which bring one technique
    // with one pass, so both indices 0 exist.
    Ogre::TextureUnitState* unit = material->getTechnique(0)->getPass(0)->createTextureUnitState();
    unit->setTextureName(texture);
    unit->setTextureAddressingMode(clamp ? Ogre::TextureUnitState::TAM_CLAMP : Ogre::TextureUnitState::TAM_WRAP);
    return material;
}

class CWavefrontObjExporterScene : public ExportScene {
protected:
    // What one export left behind, copied out of the files and the exporter, so that it stays
    // comparable after a later export overwrites the same path.
    struct Run {
        bool ok = false;
        std::string obj, mtl;
        std::vector<unsigned short> progress;
        // Paths that the exporter made and that were not there before; a file it merely replaced
        // is not expected here.
        std::vector<std::string> created;
        std::vector<CObjPointer<CProduct>> notExported;
    };
    // Exports to <folder>/<name>/<name>.obj (or the zip path); a report at or above `cancelAt`
    // answers "cancel".
    Run exportAs(CBaseExporter::ExportSource source, CBaseExporter::Options options, const std::string& path,
                 EExportFormatType format = FORMAT_OBJ, int cancelAt = 1000) {
        // Declared before the exporter because the progress callback holds a reference to it and
        // must not outlive it.
        Run run;
        CWavefrontObjExporter writer(project, path, options, format);
        writer.setUpdateProps(
            [&](void*, unsigned short percent) {
                run.progress.push_back(percent);
                // The default limit of 1000 lies above the closing 100, so such a run goes
                // through, while a limit of 0 cancels at the very first report.
                return percent >= cancelAt;
            },
            nullptr);
        run.ok = writer.doExport(source);
        run.created = writer.createdPaths();
        run.notExported = writer.getProductsNotExported();
        // Drops the extension: house/house.obj gives house/house, to which .obj and .mtl are
        // added. For a zip path no loose files stand there, so the zip test reads the texts from
        // the unpacked archive instead.
        const std::string base = (fs::path(path).parent_path() / fs::path(path).stem()).string();
        run.obj = readText(base + ".obj");
        run.mtl = readText(base + ".mtl");
        return run;
    }
    // Each name has a folder of its own, which the exporter has to make itself unless the test
    // made it first.
    std::string objPath(const std::string& name = "house") const { return (folder.path() / name / (name + ".obj")).string(); }
};

TEST_F(CWavefrontObjExporterScene, aLonelyElementIsWrittenAtTheOriginTurnedToYUp) {
    auto first = element("obj-first.mesh", {kTriangle}, Ogre::Vector3(5, 0, 0));
    select({first.get()});
    Run run = exportAs(CBaseExporter::SOURCE_SELECTION, 0, objPath());
    ASSERT_TRUE(run.ok);
    // rfind with position 0 can match only at the start, so this is a test for the first words of
    // the file.
    EXPECT_EQ(run.obj.rfind("# Wavefront OBJ Created by ", 0), 0u);
    EXPECT_NE(run.obj.find("\nmtllib house.mtl\n\n#QLLO export_type selection \n"), std::string::npos);
    // The turn maps (x, y, z) to (x, z, -y), so (1, 2, 3) becomes 1 3 -2. The location's 5 does
    // not appear in x because an element exported alone is moved to the origin.
    EXPECT_NE(run.obj.find("v 1 3 -2\nv 0 0 0\nv 1 0 0\n# 3 vertices \n"), std::string::npos) << run.obj;
    // The mesh's normal (0, 0, 1) takes the same turn as the points and becomes 0 1 0.
    EXPECT_NE(run.obj.find("vn 0 1 0\n"), std::string::npos);
    // Negative OBJ indices count back from the latest entry, so -3 -2 -1 are the three points just
    // written. The middle place stays empty because this mesh has no texture coordinates.
    EXPECT_NE(run.obj.find("\nf -3//-3 -2//-2 -1//-1\n# 1 faces \n"), std::string::npos) << "one triangle is kept";
    // The turn negates y, and two of the points have y = 0.
    EXPECT_EQ(run.obj.find("-0 "), std::string::npos) << "no negative zero";
    EXPECT_EQ(run.progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(run.progress.begin(), run.progress.end()));
    EXPECT_EQ(run.mtl.rfind("# OBJ Material File Created by ", 0), 0u);
    // The folder is listed too, since it did not exist before this export. Comparing sets leaves
    // the order of the list open.
    EXPECT_EQ(std::set<std::string>(run.created.begin(), run.created.end()),
              (std::set<std::string>{(folder.path() / "house").string(), objPath(),
                                     (folder.path() / "house" / "house.mtl").string()}));

    // With the terrain, or with a second element, it keeps its place in the world.
    struct Case {
        const char* name;
        CBaseExporter::Options options;
        std::vector<CProduct*> selection;
    };
    auto second = element("obj-second.mesh", {kTriangle}, Ogre::Vector3(0, 10, 0));
    project->getSite()->createTerrain();
    // In both cases the first element keeps its location: x = 1 + 5 gives the vertex 6 3 -2. The
    // site has a terrain in both, but it may be written only when the option asks for it.
    for (const Case& c : {Case{"terrain", CBaseExporter::OPTION_TERRAIN, {first.get()}},
                          Case{"two elements", 0, {first.get(), second.get()}}}) {
        SCOPED_TRACE(c.name);
        select(c.selection);
        run = exportAs(CBaseExporter::SOURCE_SELECTION, c.options, objPath(c.name[0] == 't' ? "terrain" : "two"));
        ASSERT_TRUE(run.ok);
        EXPECT_NE(run.obj.find("\nv 6 3 -2\n"), std::string::npos) << run.obj;
        const size_t terrain = run.obj.find("# Terrain");
        EXPECT_EQ(terrain != std::string::npos, (c.options & CBaseExporter::OPTION_TERRAIN) != 0);
        if (terrain != std::string::npos) {
            EXPECT_FALSE(linesStartingWith(run.obj.substr(terrain), "f ").empty()) << "the ground has faces";
            EXPECT_EQ(run.obj.find("inf"), std::string::npos);
            EXPECT_EQ(run.obj.find("nan"), std::string::npos);
        }
    }
    // The run still holds the last case, the two elements without terrain, so each element
    // accounts for one object line.
    EXPECT_EQ(linesStartingWith(run.obj, "o ").size(), 2u);
}

TEST_F(CWavefrontObjExporterScene, materialsAreNamedOnceAndTheirTexturesTravelWithTheFile) {
    // Part of a fresh identifier keeps the picture from meeting a real file, as it is written into
    // the application's own data folder and not into the temporary one.
    const std::string guid = IfcGloballyUniqueId::generateGUID().substr(1, 8);
    const std::string texture = "Wood/oak 2" + guid + ".jpg";
    const std::string picture = CXSettings::getApplicationDataPath() + "/Materials/textures/" + texture;
    fs::create_directories(fs::path(picture).parent_path());
    // The picture only has to arrive byte for byte, so plain text serves as its content.
    writeText(picture, "JPEG bytes");
    makeTextureMaterial("ExportClamped", texture, true);
    makeTextureMaterial("ExportWrapped", "Tiles/blue.png", false);
    // The three v values tell the two rules apart: 0.25 becomes 0.75 when clamped and -0.25 when
    // wrapped, 0.5 becomes 0.5 or -0.5, and 0 becomes 1 or 0.
    const std::vector<Ogre::Vector2> quarter = {{0.25f, 0.25f}, {0.25f, 0.5f}, {0.25f, 0.0f}};
    auto clamped = element("obj-clamped.mesh", {kTriangle, kTriangle}, Ogre::Vector3::ZERO,
                           {"ExportClamped", "ExportClamped"}, quarter);
    auto wrapped = element("obj-wrapped.mesh", {kTriangle}, Ogre::Vector3(3, 0, 0), {"ExportWrapped"}, quarter);
    Run run = exportAs(CBaseExporter::SOURCE_CURRENT_STOREY, 0, objPath());
    // Removed before the first assertion, because a failing ASSERT returns at once and would leave
    // the picture in the application data folder.
    fs::remove(picture);
    ASSERT_TRUE(run.ok);
    EXPECT_NE(run.obj.find("#QLLO export_type storey \n"), std::string::npos);
    EXPECT_EQ(linesStartingWith(run.obj, "usemtl ExportClamped").size(), 1u) << "two sub-meshes, one material";
    EXPECT_EQ(linesStartingWith(run.obj, "usemtl ExportWrapped").size(), 1u);
    // A clamped texture cannot take -v: it reads 1 - v; a wrapped one takes -v, and 0 stays 0.
    const size_t clampedAt = run.obj.find("#QLLO begin_mesh obj-clamped.mesh"),
                 wrappedAt = run.obj.find("#QLLO begin_mesh obj-wrapped.mesh");
    // Both positions must be found before they are used: substr throws when it is given npos as
    // its start.
    ASSERT_NE(clampedAt, std::string::npos);
    ASSERT_NE(wrappedAt, std::string::npos);
    // The end mark is searched from the mesh's own begin mark, so each piece holds one mesh,
    // whichever of the two was written first.
    const std::string clampedText = run.obj.substr(clampedAt, run.obj.find("#QLLO end_mesh", clampedAt) - clampedAt);
    const std::string wrappedText = run.obj.substr(wrappedAt, run.obj.find("#QLLO end_mesh", wrappedAt) - wrappedAt);
    EXPECT_NE(clampedText.find("vt 0.25 0.75\nvt 0.25 0.5\nvt 0.25 1\n"), std::string::npos) << clampedText;
    EXPECT_NE(wrappedText.find("vt 0.25 -0.25\nvt 0.25 -0.5\nvt 0.25 0\n"), std::string::npos) << wrappedText;
    EXPECT_NE(run.obj.find("f -3/-3/-3 -2/-2/-2 -1/-1/-1\n"), std::string::npos);

    // The slash and the space both turn into underscores, so a picture from a subfolder lies flat
    // beside the OBJ and its name has no space to split the map_Kd line.
    const std::string fileName = "Wood_oak_2" + guid + ".jpg";
    EXPECT_NE(run.mtl.find("newmtl ExportClamped\n"), std::string::npos);
    EXPECT_NE(run.mtl.find("map_Kd -clamp on " + fileName + "\n"), std::string::npos) << run.mtl;
    EXPECT_NE(run.mtl.find("map_Kd Tiles_blue.png\n"), std::string::npos);
    EXPECT_EQ(readText((folder.path() / "house" / fileName).string()), "JPEG bytes");
    // No picture was written under this name. The library still refers to it and the export still
    // succeeds; just the copy is left out.
    EXPECT_FALSE(fs::exists(folder.path() / "house" / "Tiles_blue.png")) << "a missing picture is skipped";
}

TEST_F(CWavefrontObjExporterScene, theMaterialLibraryFollowsTheSpecularRules) {
    // Held for the whole test, while makePointsMesh takes the same guard again inside element, so
    // this relies on one thread being able to take it twice.
    CXOgreLockGuard lock;
    struct Case {
        const char* name;
        Ogre::ColourValue specular;
        float shininess;
        const char* lines;
    };
    // A black specular is written as white with Ns 1, and its shininess of 10 does not show. With
    // a grey specular, 128 is written as 100 and 1 as 2. Each expectation is one block of text, so
    // the order of the four lines is checked as well.
    const Case cases[] = {
        {"ExportBlackSpecular", Ogre::ColourValue::Black, 10, "Ks 1 1 1\nNs 1\nd 1\nillum 2\n"},
        {"ExportShiny", Ogre::ColourValue(0.5f, 0.5f, 0.5f), 128, "Ks 0.5 0.5 0.5\nNs 100\nd 1\nillum 2\n"},
        {"ExportDull", Ogre::ColourValue(0.5f, 0.5f, 0.5f), 1, "Ks 0.5 0.5 0.5\nNs 2\nd 1\nillum 2\n"},
    };
    std::vector<std::string> names;
    for (const Case& c : cases) {
        Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create(c.name, "General");
        material->getTechnique(0)->getPass(0)->setSpecular(c.specular);
        material->getTechnique(0)->getPass(0)->setShininess(c.shininess);
        names.push_back(c.name);
    }
    // One sub-mesh for each material, matched slot by slot, so that all three are in use and reach
    // the library.
    auto lamp = element("obj-specular.mesh", {kTriangle, kTriangle, kTriangle}, Ogre::Vector3::ZERO, names);
    const Run run = exportAs(CBaseExporter::SOURCE_PROJECT, 0, objPath());
    ASSERT_TRUE(run.ok);
    for (const Case& c : cases) {
        // The line break after the name makes the whole name match and not just its beginning.
        const size_t at = run.mtl.find(std::string("newmtl ") + c.name + "\n");
        ASSERT_NE(at, std::string::npos) << c.name;
        // The search starts at the material's own entry, and the three blocks differ in Ns, so the
        // block of another case cannot satisfy it.
        EXPECT_NE(run.mtl.find(c.lines, at), std::string::npos) << c.name << "\n" << run.mtl.substr(at, 120);
    }
}

// An empty project still exports successfully when it has a terrain to write, whereas an empty
// selection without terrain is expected to fail in the test of failed exports.
TEST_F(CWavefrontObjExporterScene, aSiteWithoutElementsGetsTheDefaultGroundAndNoInfiniteNumbers) {
    project->getSite()->createTerrain();
    const Run run = exportAs(CBaseExporter::SOURCE_PROJECT, CBaseExporter::OPTION_TERRAIN, objPath());
    ASSERT_TRUE(run.ok);
    const size_t terrain = run.obj.find("# Terrain");
    ASSERT_NE(terrain, std::string::npos);
    float farthest = 0;
    for (const std::string& line : linesStartingWith(run.obj.substr(terrain), "v ")) {
        float x = 0, y = 0, z = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "v %f %f %f", &x, &y, &z), 3) << line;
        // sscanf also reads inf and nan as numbers, so three successful conversions do not yet
        // prove that the values are finite.
        ASSERT_TRUE(std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) << line;
        // After the turn y is the height and the ground lies in x and z, so the distance from the
        // centre is taken from these two.
        farthest = std::max(farthest, std::hypot(x, z));
    }
    EXPECT_NEAR(farthest, 1000.0f, 1.0f) << "the ground keeps its own radius";
}

TEST(CWavefrontObjExporter, metalsBecomeFlatColoursWithAGloss) {
    struct Case {
        const char* display;
        const char* base;
        const char* environment;
        Ogre::ColourValue diffuse;
        bool changed;
    };
    // A change needs both a display name under Metals and a known environment picture. The fourth
    // case has the steel picture but lies under Woods, the fifth lies under Metals with an unknown
    // picture; both must stay as they were.
    const Case cases[] = {
        {"Metals/Steel", "Any.jpg", "EnvEffects/env_street_probe.png", Ogre::ColourValue(0.7f, 0.7f, 0.7f, 1), true},
        {"Metals/Bronze", "EnvEffects/BronzeBlock.jpg", "EnvEffects/env_metal3.png", Ogre::ColourValue(0.5f, 0.3f, 0.1f, 1), true},
        {"Metals/Gold", "Any.jpg", "EnvEffects/env_gold_warm.png", Ogre::ColourValue(1.0f, 0.88f, 0.36f, 1), true},
        {"Woods/Steel", "Any.jpg", "EnvEffects/env_street_probe.png", Ogre::ColourValue(1, 1, 1, 1), false},
        {"Metals/Odd", "Any.jpg", "EnvEffects/other.png", Ogre::ColourValue(1, 1, 1, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        CMeshUtils::MaterialProperties properties;
        // The first unit holds the base picture and the second the reflected environment, by which
        // the metals are told apart.
        properties.textures.resize(2);
        properties.textures[0].textureName = c.base;
        properties.textures[1].textureName = c.environment;
        correctPhisicalMaterials(properties, c.display);
        // The unchanged cases expect opaque white, the colour these properties start with.
        EXPECT_EQ(properties.diffuse, c.diffuse);
        EXPECT_EQ(properties.hasReflection, c.changed);
        // Every case starts with a base picture, so an empty name means that the correction took
        // it away and left the flat colour alone.
        EXPECT_EQ(properties.textures[0].textureName.empty(), c.changed);
    }
}

TEST(CWavefrontObjExporter, textureFileNamesStayInsideTheExportFolder) {
    // Separators, spaces and dots become underscores, except the dot before the extension: the six
    // characters of ../../ give six underscores. A name without an extension ends in a dot, and in
    // a.b/c the dot does not count as one because a slash follows it.
    const std::pair<const char*, const char*> cases[] = {
        {"Wood/oak 2.jpg", "Wood_oak_2.jpg"},
        {"../../etc/passwd", "______etc_passwd."},
        {"/abs/pic.png", "_abs_pic.png"},
        {"plain", "plain."},
        {"a.b/c", "a_b_c."},
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ(zelkTextureName2FileName(name), file) << name;
}

TEST_F(CWavefrontObjExporterScene, aFailedExportLeavesWhatWasThereAndRemovesWhatItMade) {
    std::vector<Ogre::Vector3> many;
    // Forty separate triangles of three points each, which the successful export at the end must
    // show as 40 face lines.
    for (int i = 0; i < 40; ++i)
        many.insert(many.end(), {{float(i), 0, 0}, {float(i) + 1, 0, 0}, {float(i), 1, 0}});
    auto big = element("obj-many.mesh", {many});
    const fs::path target = folder.path() / "house";
    fs::create_directories(target);
    // One file that the export would replace and one that it has no business with; both must
    // survive every failed run.
    writeText((target / "house.obj").string(), "an older export\n");
    writeText((target / "notes.txt").string(), "mine\n");
    // A plain file cannot hold a folder, so the path file/x/x.obj cannot be made.
    writeText((folder.path() / "file").string(), "a file, not a folder\n");

    struct Case {
        const char* name;
        CBaseExporter::ExportSource source;
        std::string path;
        int cancelAt;
        std::set<std::string> left;
    };
    const std::vector<Case> cases = {
        {"cancel at half way", CBaseExporter::SOURCE_CURRENT_STOREY, objPath(), 50, {"house.obj", "notes.txt"}},
        {"cancel at once", CBaseExporter::SOURCE_CURRENT_STOREY, objPath(), 0, {"house.obj", "notes.txt"}},
        {"empty selection", CBaseExporter::SOURCE_SELECTION, objPath(), 1000, {"house.obj", "notes.txt"}},
        {"unwritable folder", CBaseExporter::SOURCE_PROJECT, (folder.path() / "file" / "x" / "x.obj").string(), 1000,
         {"house.obj", "notes.txt"}},
        {"cancelled into a new folder", CBaseExporter::SOURCE_CURRENT_STOREY, objPath("fresh"), 50, {"house.obj", "notes.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the empty selection case really empty; the other cases take the storey or the
        // project and do not depend on it.
        select({});
        const Run run = exportAs(c.source, 0, c.path, FORMAT_OBJ, c.cancelAt);
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(namesIn(target), c.left);
        EXPECT_EQ(readText((target / "house.obj").string()), "an older export\n");
        // The parent folder is checked too, so the case that exports into a new folder must also
        // take that folder away again.
        EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"file", "house"})) << "no folder or file made";
    }

    // A successful export replaces its own files and leaves the others.
    const Run run = exportAs(CBaseExporter::SOURCE_PROJECT, 0, objPath());
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(namesIn(target), (std::set<std::string>{"house.obj", "house.mtl", "notes.txt"}));
    EXPECT_EQ(linesStartingWith(readText((target / "house.obj").string()), "f ").size(), 40u);
    // The folder existed as well, so the material library is the one path that this run added.
    EXPECT_EQ(run.created, std::vector<std::string>{(target / "house.mtl").string()}) << "the OBJ was there before";
}

TEST_F(CWavefrontObjExporterScene, aMeshWithPointsThatAreNotNumbersIsLeftOutAndListed) {
    auto good = element("obj-good.mesh", {kTriangle});
    // A single coordinate that is not a number is enough to leave out the whole mesh, while the
    // export itself still succeeds. makePointsMesh keeps that point out of the bounds, which
    // therefore stay finite.
    auto bad = element("obj-bad.mesh", {{{std::numeric_limits<float>::quiet_NaN(), 0, 0}, {1, 0, 0}, {0, 1, 0}}},
                       Ogre::Vector3(2, 0, 0));
    const Run run = exportAs(CBaseExporter::SOURCE_CURRENT_STOREY, 0, objPath());
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.obj.find("nan"), std::string::npos);
    EXPECT_EQ(linesStartingWith(run.obj, "f ").size(), 1u);
    ASSERT_EQ(run.notExported.size(), 1u);
    // The listed product is the very object placed in the storey, compared by address.
    EXPECT_EQ(run.notExported[0].get(), bad.get());
}

TEST_F(CWavefrontObjExporterScene, theZipHoldsTheSameFilesAsTheFolderAndOtherReadersReadThem) {
    makeColourMaterial("ExportRed", Ogre::ColourValue::Red);
    CObjPointer<CFurniture> lamp(new CFurniture(ground, true));
    giveModelItems(*lamp, {makePointsMesh("obj-lamp.mesh", {kTriangle})});
    lamp->addMaterialName("ExportRed");
    CObjPointer<CLight> spot(new CLight);
    spot->setType(CLight::ELT_Spot);
    spot->setSpotlightRange(0.5f, 1.0f, 1.0f);
    spot->setPosition(Ogre::Vector3(0, 0, 1));
    spot->setDirection(Ogre::Vector3(0, 0, -1));
    lamp->addLight(spot.get());
    ground->insertProduct(lamp.get(), nullptr);
    lamp->applyMaterials();
    // One material name for two sub-meshes: the second slot gets no name from the test.
    auto chair = element("obj-chair.mesh", {kTriangle, kTriangle}, Ogre::Vector3(2, 0, 0), {"ExportRed"});

    const Run plain = exportAs(CBaseExporter::SOURCE_CURRENT_STOREY, CBaseExporter::OPTION_LIGHTS, objPath());
    ASSERT_TRUE(plain.ok);
    EXPECT_NE(plain.obj.find("#QLLO light 0 for object"), std::string::npos);
    // The light brings a material of its own, which the OBJ uses and the library has to define.
    EXPECT_NE(plain.obj.find("usemtl emissive_material_0 \n"), std::string::npos);
    EXPECT_NE(plain.mtl.find("newmtl emissive_material_0\n"), std::string::npos);

    const std::string zip = (folder.path() / "zipped" / "house.zip").string();
    fs::create_directories(fs::path(zip).parent_path());
    const Run packed = exportAs(CBaseExporter::SOURCE_CURRENT_STOREY, CBaseExporter::OPTION_LIGHTS, zip, FORMAT_OBJ_ZIP);
    ASSERT_TRUE(packed.ok);
    // The exporter may leave nothing but the archive here, neither loose texts nor working files.
    EXPECT_EQ(namesIn(fs::path(zip).parent_path()), std::set<std::string>{"house.zip"});
    const fs::path unpacked = folder.path() / "unpacked";
    std::vector<std::string> entries;
    ASSERT_TRUE(ZipUtils::unzipFileToFolder(zip, unpacked.string(), &entries));
    // The entries carry no folder in front, so the mtllib line finds house.mtl beside the OBJ
    // after unpacking.
    EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()), (std::set<std::string>{"house.obj", "house.mtl"}));
    // Both exports have the base name house, so even the mtllib line is the same and the texts can
    // be compared whole.
    EXPECT_EQ(readText((unpacked / "house.obj").string()), plain.obj);
    EXPECT_EQ(readText((unpacked / "house.mtl").string()), plain.mtl);

    tinyobj::ObjReader reader;
    tinyobj::ObjReaderConfig config;
    // Faces are kept as they stand in the file, so their number can be compared with the face
    // lines of the text.
    config.triangulate = false;
    ASSERT_TRUE(reader.ParseFromFile(objPath(), config)) << reader.Error();
    EXPECT_EQ(reader.Warning(), "");
    EXPECT_EQ(reader.GetMaterials().size(), 3u);
    size_t faces = 0;
    for (const auto& shape : reader.GetShapes())
        faces += shape.mesh.num_face_vertices.size();
    EXPECT_EQ(faces, linesStartingWith(plain.obj, "f ").size());

    // assimp's reader, as another program would open the file: no faces lost or turned to lines.
    const AssimpInfo info = assimpInfo(objPath());
    // Comes after the checks that need no outside program, because a skip ends the test here.
    if (info.missing())
        GTEST_SKIP() << "assimp-utils is not installed";
    ASSERT_EQ(info.status, 0) << info.output;
    EXPECT_EQ(info.materials, 3);
    EXPECT_EQ(size_t(info.faces), faces);
    EXPECT_EQ(info.output.find("| line]"), std::string::npos) << info.output;
}

} // namespace
