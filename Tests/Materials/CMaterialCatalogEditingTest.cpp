// Filing materials into categories and taking them out again, with the user's script files
// checked after each step, over the shipped content.
#include "Core/Materials/CMaterialOrganizer.h"

#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreSubMesh.h>
#include <OgreMeshManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Foundation/Data/CXData.h"
#include "Core/Materials/CMaterialAttributes.h"
#include "Tests/Support/EngineSuite.h"

namespace {

namespace fs = std::filesystem;
using zelkcore::CMaterialAttributes;
using zelkcore::CMaterialOrganizer;

// The tests that compare whole name lists count on Black and Olive starting with their Colors name
// alone. A test that leaves a second name on either of them breaks those lists.
const std::string kBlack = "{ae0b6517-0cb7-4f5a-8ec8-129282e394bd}"; // Colors/Black, no favourite
const std::string kOlive = "{a7c5f31d-44b4-4dc4-9bbd-bddec5bfe2c6}"; // Colors/Olive, no favourite
const std::string kBrick = "{7aab4d66-75f4-6743-bfdb-e7d72898935b}"; // a favourite

// The id keeps its braces in the file name, so kBlack's copy is looked for as
// {ae0b6517-0cb7-4f5a-8ec8-129282e394bd}.zelk_material.
fs::path userScript(const std::string& id) {
    return fs::path(zelkcore::CXSettings::getApplicationDataPath()) / "Materials" / "scripts" / (id + ".zelk_material");
}
// Same file name as userScript under a parallel Temp tree, so a script that moves between the two
// is followed by asking for both paths with one id.
fs::path tempScript(const std::string& id) {
    return fs::path(zelkcore::CXSettings::getApplicationDataPath()) / "Temp" / "Materials" / "scripts" /
           (id + ".zelk_material");
}

// Binary mode hands back the bytes as written. A file that cannot be opened gives an empty string
// rather than an error, so a check that some text is absent proves little unless another check
// shows that the script was read.
std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The callers compare the whole vector, so the order of the names counts as well as their number.
std::vector<std::string> namesOf(CMaterialOrganizer& catalog, const std::string& id) {
    std::vector<std::string> names;
    catalog.getMaterialNamesById(id, names);
    return names;
}

// A missing category answers false instead of being dereferenced, so a false result does not tell
// whether the category or the entry is absent. The id is matched together with the name: after an
// edit, Mine/Black can stand for a new material and no longer for kBlack.
bool standsAt(CMaterialOrganizer& catalog, const std::string& path, const std::string& name, const std::string& id) {
    const auto* category = catalog.findCategoryWithId(path);
    return category && category->findItem(name, id);
}

using CMaterialCatalogEditing = quillotest::EngineSuite;

// Files nothing itself: the second name of the brick and its script have to be there from the
// start of the engine alone.
TEST_F(CMaterialCatalogEditing, theFirstStartFillsTheFavouritesWithUserCopiesOfShippedMaterials) {
    CMaterialOrganizer& catalog = *globals()->getMaterialOrganizer();
    EXPECT_TRUE(standsAt(catalog, "Favorites", "Red brick", kBrick));
    // The library's own name comes first and the user's after it.
    EXPECT_EQ(namesOf(catalog, kBrick), (std::vector<std::string>{"Bricks/Red brick", "Favorites/Red brick"}));
    const std::string script = read(userScript(kBrick));
    // The quotes are part of the search, so only the complete name matches and not a longer path
    // that happens to contain it.
    EXPECT_NE(script.find("\"Favorites/Red brick\""), std::string::npos) << script;
    EXPECT_FALSE(CMaterialOrganizer::isMaterialEditable(kBrick)) << "the library material stays read-only";
}

// Follows one library material through its user names: Mine, then Mine and Dark, then Dark, then
// none. The script has to exist as long as at least one of the user's names is left, and the name
// under Colors can't be taken away.
TEST_F(CMaterialCatalogEditing, aLibraryMaterialFiledByTheUserGetsAUserCopyThatGoesWithItsLastReference) {
    CMaterialOrganizer& catalog = *globals()->getMaterialOrganizer();
    // A script left over from elsewhere would let the later checks on this path pass or fail for
    // the wrong reason, so the test stops here if there is one.
    ASSERT_FALSE(fs::exists(userScript(kBlack)));
    EXPECT_FALSE(catalog.removeMaterial("Colors/Black", kBlack)) << "never filed by the user";

    ASSERT_TRUE(catalog.addMaterial("Mine/Black", kBlack));
    EXPECT_FALSE(catalog.addMaterial("Mine/Black", kBlack)) << "already one of its names";
    EXPECT_TRUE(standsAt(catalog, "Mine", "Black", kBlack));
    // Both lookups must give the same Ogre material: filing adds a name and makes no second
    // material.
    EXPECT_EQ(catalog.getMaterialByName("Mine/Black"), catalog.getMaterialById(kBlack));
    std::string script = read(userScript(kBlack));
    EXPECT_NE(script.find("zelk_full_names \"Colors/Black\" \"Mine/Black\""), std::string::npos) << script;
    EXPECT_NE(script.find("zelk_flags 0"), std::string::npos) << "a saved script is editable";
    // The 0 written in the copy's script does not carry over to the loaded material, which stays
    // read-only while its file says otherwise.
    EXPECT_FALSE(CMaterialOrganizer::isMaterialEditable(kBlack));

    // The second name is filed before the first is removed. In the other order the removal would
    // take the last user name and the script with it, and there would be no rewritten script to
    // look at.
    ASSERT_TRUE(catalog.addMaterial("Dark/Black", kBlack));
    ASSERT_TRUE(catalog.removeMaterial("Mine/Black", kBlack));
    script = read(userScript(kBlack));
    // An unreadable script would pass this check too. The search for Dark/Black that follows shows
    // that the file was there and has been rewritten.
    EXPECT_EQ(script.find("Mine/Black"), std::string::npos) << script;
    EXPECT_NE(script.find("\"Dark/Black\""), std::string::npos) << script;
    EXPECT_FALSE(standsAt(catalog, "Mine", "Black", kBlack));
    EXPECT_TRUE(standsAt(catalog, "Colors", "Black", kBlack)) << "the library's own entry stays";

    ASSERT_TRUE(catalog.removeMaterial("Dark/Black", kBlack));
    EXPECT_FALSE(fs::exists(userScript(kBlack))) << "only the library's own name is left";
    EXPECT_EQ(namesOf(catalog, kBlack), std::vector<std::string>{"Colors/Black"});
    // Both categories are taken out again, because the test of a blocked filing expects that no
    // Mine category exists.
    catalog.removeCategory("Mine");
    catalog.removeCategory("Dark");
}

// For a material that the user made, the script is not a mere copy of something in the library, so
// removing its last name moves the file to the temporary folder where a library material's copy
// would be deleted.
TEST_F(CMaterialCatalogEditing, aNewUserMaterialMovesToTheTemporaryScriptsWhenRemovedAndComesBackWhenFiledAgain) {
    CMaterialOrganizer& catalog = *globals()->getMaterialOrganizer();
    const std::string id = "{55555555-5555-4555-8555-555555555555}";
    // The clone takes the id as its Ogre name, which is how getMaterialById and the script file
    // name later refer to the same thing.
    Ogre::MaterialPtr made = catalog.getMaterialById(kOlive)->clone(id);
    ASSERT_TRUE(made);
    // Clears the catalog attributes from the clone before it is filed, so that it enters the
    // catalog as a material of its own and not with anything that belongs to Olive.
    CMaterialAttributes::erase(made.get());

    ASSERT_TRUE(catalog.addNewMaterial("Mine/Moss", id));
    EXPECT_TRUE(CMaterialOrganizer::isMaterialEditable(id));
    // The origin is the bare file name without a folder, so it reads the same whether the script
    // lies in the user's folder or in the temporary one.
    EXPECT_EQ(made->getOrigin(), id + ".zelk_material");
    EXPECT_TRUE(fs::exists(userScript(id)));
    EXPECT_TRUE(standsAt(catalog, "Mine", "Moss", id));
    // The call's answer and the flag are two results, and both must be true. The flag starts as
    // false so that a call that leaves it alone fails the check.
    bool isUser = false;
    EXPECT_TRUE(catalog.isUserCategory("Mine", isUser) && isUser);

    ASSERT_TRUE(catalog.removeMaterial("Mine/Moss", id));
    EXPECT_FALSE(fs::exists(userScript(id)));
    EXPECT_TRUE(fs::exists(tempScript(id))) << "kept for undo";
    EXPECT_TRUE(catalog.getMaterialById(id)) << "the material stays in the engine";
    EXPECT_FALSE(standsAt(catalog, "Mine", "Moss", id));
    EXPECT_FALSE(catalog.getMaterialByLegacyName("Mine/Moss")) << "the removed name no longer resolves";

    // Filed again (undo): the script returns to the user's folder and the temporary one is gone.
    ASSERT_TRUE(catalog.addMaterial("Mine/Moss", id));
    // Both paths are checked because the script has to be moved: a copy left in the temporary
    // folder would be a second script for the same id.
    EXPECT_TRUE(fs::exists(userScript(id)));
    EXPECT_FALSE(fs::exists(tempScript(id)));
    EXPECT_TRUE(standsAt(catalog, "Mine", "Moss", id));

    // The catalog lets go of the material first, then the file goes, and the Ogre material last,
    // so the catalog keeps no entry for a material that has been destroyed.
    catalog.removeMaterialFromLibrary(made);
    fs::remove(userScript(id));
    CMaterialOrganizer::destroyRemoveOgreMaterial(made);
    catalog.removeCategory("Mine");
}

// A filing is all or nothing: after the failed write the name list, the category tree and the
// lookup by name must each look as they did before the call.
TEST_F(CMaterialCatalogEditing, aFilingWhoseScriptCannotBeWrittenAnswersFalseAndChangesNothing) {
    CMaterialOrganizer& catalog = *globals()->getMaterialOrganizer();
    // A folder where the script should go makes the write fail.
    fs::create_directories(userScript(kOlive) / "blocker");
    EXPECT_FALSE(catalog.addMaterial("Mine/Olive", kOlive));
    EXPECT_EQ(namesOf(catalog, kOlive), std::vector<std::string>{"Colors/Olive"});
    EXPECT_FALSE(catalog.isPresentCategory("Mine"));
    EXPECT_FALSE(catalog.getMaterialByLegacyName("Mine/Olive"));
    // The script's path is a folder with another folder inside, which a plain fs::remove refuses
    // to delete. Left in place, it would block each later write of Olive's script.
    fs::remove_all(userScript(kOlive));
}

// Takes an import through its whole life: filed as temporary, converted to a regular material with
// its script and textures, converted back, and removed.
TEST_F(CMaterialCatalogEditing, aTemporaryImportIsFiledOnlyByConvertingItAndConvertsBack) {
    CMaterialOrganizer& catalog = *globals()->getMaterialOrganizer();
    const std::string id = "{77777777-7777-4777-8777-777777777771}";
    Ogre::MaterialPtr made = catalog.getMaterialById(kOlive)->clone(id);
    CMaterialAttributes::erase(made.get());
    // The import's textures: one only in the temporary mirror, one the user's folder has already.
    const fs::path data = zelkcore::CXSettings::getApplicationDataPath();
    const fs::path tempTextures = data / "Temp" / "Materials" / "textures";
    const fs::path userTextures = data / "Materials" / "textures";
    // An ofstream does not create folders. Without these two calls the files below would silently
    // not be written.
    fs::create_directories(tempTextures);
    fs::create_directories(userTextures);
    // The contents are plain words and not images, since only the bytes are compared. The two
    // imported_back.png files differ, so reading the user's one afterwards shows which of them
    // survived.
    std::ofstream(tempTextures / "imported_seat.png", std::ios::binary) << "seat";
    std::ofstream(tempTextures / "imported_back.png", std::ios::binary) << "new back";
    std::ofstream(userTextures / "imported_back.png", std::ios::binary) << "the user's back";
    Ogre::Pass* pass = made->getTechnique(0)->getPass(0);
    // The conversion is given only a name and an id, so these texture units are what ties the two
    // files to the material.
    pass->createTextureUnitState("imported_seat.png");
    pass->createTextureUnitState("imported_back.png");
    // An import takes two steps: this call files the name, and saveMaterial with true writes the
    // script into the temporary folder.
    ASSERT_TRUE(catalog.addTempMaterial("Imported/Chair", id));
    ASSERT_TRUE(catalog.saveMaterial(made, true)) << "the importer writes the temporary script";
    EXPECT_TRUE(catalog.isImportedTempMaterial(id));
    EXPECT_FALSE(catalog.addMaterial("Mine/Chair", id)) << "a temporary import is filed only by converting it";

    // The plain addMaterial was refused just before for the same name and id. The conversion is
    // the call that accepts a temporary import and moves its files.
    ASSERT_TRUE(catalog.convertTempToRegularMaterial("Mine/Chair", id));
    EXPECT_TRUE(fs::exists(userScript(id)));
    EXPECT_FALSE(fs::exists(tempScript(id)));
    // Its textures go with it, never over one of the user's.
    EXPECT_EQ(read(userTextures / "imported_seat.png"), "seat");
    EXPECT_FALSE(fs::exists(tempTextures / "imported_seat.png"));
    // On a name clash the user's file wins: it still reads "the user's back" and not "new back".
    EXPECT_EQ(read(userTextures / "imported_back.png"), "the user's back");
    EXPECT_FALSE(catalog.isImportedTempMaterial(id));
    EXPECT_TRUE(standsAt(catalog, "Mine", "Chair", id));
    EXPECT_NE(read(userScript(id)).find("\"Mine/Chair\""), std::string::npos);

    ASSERT_TRUE(catalog.convertRegularToTempMaterial("Mine/Chair", id));
    EXPECT_FALSE(fs::exists(userScript(id)));
    EXPECT_TRUE(fs::exists(tempScript(id)));
    EXPECT_FALSE(standsAt(catalog, "Mine", "Chair", id));
    // Only Mine/Chair was passed to the conversion, yet the list holds the name given at import,
    // and that name alone.
    EXPECT_EQ(namesOf(catalog, id), std::vector<std::string>{"Imported/Chair"});
    EXPECT_TRUE(catalog.removeTempMaterial("Imported/Chair", id));
    EXPECT_FALSE(standsAt(catalog, "Imported", "Chair", id));

    fs::remove(tempScript(id));
    CMaterialOrganizer::destroyRemoveOgreMaterial(made);
    catalog.removeCategory("Mine");
    catalog.removeCategory("Imported");
}

// Three materials under one category each meet a different fate: one is used nowhere else, one has
// a second name outside, and one is drawn by an entity. Only the first may leave the engine.
TEST_F(CMaterialCatalogEditing, removingACategoryWithItsMaterialsKeepsThoseDrawnOrFiledElsewhere) {
    CMaterialOrganizer& catalog = *globals()->getMaterialOrganizer();
    const std::string alone = "{88888888-8888-4888-8888-888888888881}";
    const std::string elsewhere = "{88888888-8888-4888-8888-888888888882}";
    const std::string drawn = "{88888888-8888-4888-8888-888888888883}";
    // The first element spells out std::pair because the list takes its element type from it; the
    // other two are braces only and convert to that type. Gone/Deep/Two lies one level down, so
    // the removal has to reach sub-categories too.
    for (const auto& [id, name] : {std::pair{alone, "Gone/One"}, {elsewhere, "Gone/Deep/Two"}, {drawn, "Gone/Three"}}) {
        Ogre::MaterialPtr made = catalog.getMaterialById(kOlive)->clone(id);
        CMaterialAttributes::erase(made.get());
        ASSERT_TRUE(catalog.addNewMaterial(name, id)) << name;
    }
    // This second name lies outside Gone and is what has to save the material when the category
    // goes.
    ASSERT_TRUE(catalog.addMaterial("Kept/Two", elsewhere));
    Ogre::SceneManager* scene = Ogre::Root::getSingleton().createSceneManager();
    // A mesh of one empty sub-mesh is enough for an entity that names a material.
    const Ogre::MeshPtr plane = Ogre::MeshManager::getSingleton().createManual("test/plane", "Content");
    Ogre::SubMesh* sub = plane->createSubMesh();
    // With no shared vertices the sub-mesh needs vertex data of its own, even if empty, before an
    // entity is built from it. The sub-mesh owns the object and deletes it. The bounds are set by
    // hand because there are no vertices to work them out from.
    sub->useSharedVertices = false;
    sub->vertexData = new Ogre::VertexData;
    plane->_setBounds(Ogre::AxisAlignedBox(-1, -1, -1, 1, 1, 1));
    Ogre::Entity* entity = scene->createEntity(plane);
    // The entity uses only the clone and never the material itself. The clone's name, the id
    // followed by /no_cull, is what leads from the variant back to the material.
    Ogre::MaterialPtr noCull = catalog.getMaterialById(drawn)->clone(drawn + "/no_cull");
    entity->setMaterialName(drawn + "/no_cull");

    // The second argument asks for the materials to go along with the category.
    ASSERT_TRUE(catalog.removeCategory("Gone", true));
    EXPECT_FALSE(catalog.isPresentCategory("Gone"));
    EXPECT_FALSE(catalog.getMaterialById(alone)) << "used nowhere: it leaves the engine";
    EXPECT_TRUE(catalog.getMaterialById(elsewhere)) << "still filed in another category";
    EXPECT_TRUE(standsAt(catalog, "Kept", "Two", elsewhere));
    EXPECT_TRUE(catalog.getMaterialById(drawn)) << "a scene still draws a variant of it";

    // The entity goes before its scene and its mesh, and the variant is destroyed once nothing
    // draws it.
    scene->destroyEntity(entity);
    Ogre::Root::getSingleton().destroySceneManager(scene);
    Ogre::MeshManager::getSingleton().remove(plane);
    CMaterialOrganizer::destroyRemoveOgreMaterial(noCull);
    // The lone material is not in this list because it has already left the engine and its lookup
    // gives nothing. Its script path is still cleared below, where fs::remove simply answers false
    // for a missing file.
    for (const std::string& id : {elsewhere, drawn}) {
        Ogre::MaterialPtr material = catalog.getMaterialById(id);
        catalog.removeMaterialFromLibrary(material);
        CMaterialOrganizer::destroyRemoveOgreMaterial(material);
    }
    for (const std::string& id : {alone, elsewhere, drawn})
        fs::remove(userScript(id));
    catalog.removeCategory("Kept");
}

// An edited script of two passes and a technique of a view scheme (as the editor's preview may
// write it) leaves the material, replaced in place or made new, with one default technique of one
// pass that carries both passes' textures and the lit pass's colour.
// The passes a written script declares: lines that open with "pass".
int passesIn(const std::string& script) {
    std::istringstream lines(script);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        const size_t start = line.find_first_not_of(" \t");
        // The order of the tests matters: a blank line has no start, and compare would throw for
        // that position. The length is tested before the character after the word is read.
        if (start != std::string::npos && line.compare(start, 4, "pass") == 0 &&
            (line.size() == start + 4 || line[start + 4] == ' ' || line[start + 4] == '\t'))
            ++count;
    }
    return count;
}

TEST_F(CMaterialCatalogEditing, anEditedScriptOfSeveralPassesAndSchemeTechniquesIsFoldedIntoOnePass) {
    CMaterialOrganizer& catalog = *globals()->getMaterialOrganizer();
    const std::string id = "{99999999-9999-4999-8999-999999999992}";
    Ogre::MaterialPtr made = catalog.getMaterialById(kOlive)->clone(id);
    CMaterialAttributes::erase(made.get());
    ASSERT_TRUE(catalog.addNewMaterial("Mine/Layers", id));
    // The first pass is unlit with first.png, the second is lit with second.png and blends over
    // the first, and the second technique belongs to a scheme. Each of them tests one part of the
    // folding.
    const std::string edited = "material \"" + id +
                               "\"\n{\n    zelk_full_names \"Mine/Layers\"\n    technique\n    {\n"
                               "        pass\n        {\n            lighting off\n"
                               "            texture_unit\n            {\n                texture first.png\n            }\n"
                               "        }\n        pass\n        {\n            diffuse 0.25 0.5 0.75\n"
                               "            scene_blend dest_colour src_colour\n"
                               "            texture_unit\n            {\n                texture second.png\n            }\n"
                               "        }\n    }\n    technique\n    {\n        scheme pp_lighting\n"
                               "        pass\n        {\n        }\n    }\n}\n";
    // The ASSERT checks guard the indexing that follows them. They return from the lambda only, so
    // the test itself goes on after a failure.
    const auto checkFolded = [](const Ogre::MaterialPtr& material) {
        ASSERT_TRUE(material);
        ASSERT_EQ(material->getNumTechniques(), 1u);
        Ogre::Technique* technique = material->getTechnique(0);
        EXPECT_EQ(technique->getSchemeName(), Ogre::MaterialManager::DEFAULT_SCHEME_NAME);
        ASSERT_EQ(technique->getNumPasses(), 1u);
        Ogre::Pass* pass = technique->getPass(0);
        ASSERT_EQ(pass->getNumTextureUnitStates(), 2u);
        EXPECT_EQ(pass->getTextureUnitState(0)->getTextureName(), "first.png");
        EXPECT_EQ(pass->getTextureUnitState(1)->getTextureName(), "second.png");
        // The blend dest_colour src_colour adds source times destination to destination times
        // source, which is twice their product: 0.5 over 0.5 gives 0.5 and not 0.25. A single pass
        // gets the same result with a modulate that doubles.
        EXPECT_EQ(pass->getTextureUnitState(1)->getColourBlendMode().operation, Ogre::LBX_MODULATE_X2)
            << "the blended pass's texture keeps its doubling";
        // The colour has to come from the second pass, the lit one. Its parts are exact in binary,
        // so comparing them without a tolerance works.
        EXPECT_EQ(pass->getDiffuse(), Ogre::ColourValue(0.25f, 0.5f, 0.75f));
    };
    std::string newId;
    ASSERT_TRUE(catalog.replaceMaterial(id, "Mine/Layers", edited, newId));
    // Pointer equality: whoever already holds the material sees the edit without looking it up
    // again.
    EXPECT_EQ(catalog.getMaterialById(id), made);
    checkFolded(made);
    std::string script = read(userScript(id));
    EXPECT_EQ(script.find("pp_lighting"), std::string::npos) << script;
    // One counted pass also shows that the script was really read, which the search for
    // pp_lighting could not show on an empty string.
    EXPECT_EQ(passesIn(script), 1) << script;

    // A library material: the new user material made from the edit is folded the same way.
    ASSERT_TRUE(catalog.addMaterial("Mine/Black", kBlack));
    std::string created;
    // The text still carries the id and the name of the other material. The library material must
    // not take either, and the id of the new one comes back in created.
    ASSERT_TRUE(catalog.replaceMaterial(kBlack, "Mine/Black", edited, created));
    ASSERT_FALSE(created.empty());
    Ogre::MaterialPtr copy = catalog.getMaterialById(created);
    checkFolded(copy);
    script = read(userScript(created));
    EXPECT_EQ(passesIn(script), 1) << script;

    catalog.removeMaterialFromLibrary(copy);
    catalog.removeMaterialFromLibrary(made);
    CMaterialOrganizer::destroyRemoveOgreMaterial(copy);
    CMaterialOrganizer::destroyRemoveOgreMaterial(made);
    fs::remove(userScript(created));
    fs::remove(userScript(id));
    fs::remove(userScript(kBlack));
    catalog.removeCategory("Mine");
}

// One call with two outcomes: a user material keeps its id and its object, while a library
// material stays as it was and the edit becomes a new material under the name that the user had
// filed.
TEST_F(CMaterialCatalogEditing, anEditedScriptReplacesAUserMaterialInPlaceAndMakesALibraryOneANewUserMaterial) {
    CMaterialOrganizer& catalog = *globals()->getMaterialOrganizer();
    const std::string id = "{99999999-9999-4999-8999-999999999991}";
    Ogre::MaterialPtr made = catalog.getMaterialById(kOlive)->clone(id);
    CMaterialAttributes::erase(made.get());
    ASSERT_TRUE(catalog.addNewMaterial("Mine/Paint", id));
    const std::string edited = "material \"" + id +
                               "\"\n{\n    zelk_full_names \"Mine/Paint\"\n    technique\n    {\n        pass\n"
                               "        {\n            diffuse 0.25 0.5 0.75\n        }\n    }\n}\n";
    std::string newId;
    // "materia" has 7 characters, one fewer than the keyword itself. The next text has the keyword
    // but no line break after its header. Both refusals must leave newId untouched.
    EXPECT_FALSE(catalog.replaceMaterial(id, "Mine/Paint", "materia", newId)) << "too short";
    EXPECT_FALSE(catalog.replaceMaterial(id, "Mine/Paint", "material \"x\" {}", newId)) << "no header line";
    EXPECT_TRUE(newId.empty());

    ASSERT_TRUE(catalog.replaceMaterial(id, "Mine/Paint", edited, newId));
    EXPECT_EQ(newId, id);
    EXPECT_EQ(catalog.getMaterialById(id), made) << "replaced in place";
    EXPECT_EQ(made->getTechnique(0)->getPass(0)->getDiffuse(), Ogre::ColourValue(0.25f, 0.5f, 0.75f));
    EXPECT_NE(read(userScript(id)).find("diffuse 0.25 0.5 0.75"), std::string::npos) << read(userScript(id));
    EXPECT_TRUE(standsAt(catalog, "Mine", "Paint", id));
    // The preview material's name must not be left behind in Ogre after an edit.
    EXPECT_FALSE(Ogre::MaterialManager::getSingleton().resourceExists("preview/mat01", "Content"));

    // A library material filed by the user: the edit becomes a user material of its own there.
    ASSERT_TRUE(catalog.addMaterial("Mine/Black", kBlack));
    std::string created;
    ASSERT_TRUE(catalog.replaceMaterial(kBlack, "Mine/Black", edited, created));
    ASSERT_FALSE(created.empty());
    EXPECT_NE(created, kBlack);
    EXPECT_TRUE(CMaterialOrganizer::isMaterialEditable(created));
    // The name moves from one id to the other. Black thereby loses its last user name, and its
    // script goes by the same rule as after a plain removal.
    EXPECT_TRUE(standsAt(catalog, "Mine", "Black", created));
    EXPECT_FALSE(standsAt(catalog, "Mine", "Black", kBlack));
    EXPECT_TRUE(fs::exists(userScript(created)));
    EXPECT_FALSE(fs::exists(userScript(kBlack))) << "the library material is back to its own name";
    EXPECT_FALSE(CMaterialOrganizer::isMaterialEditable(kBlack));

    Ogre::MaterialPtr copy = catalog.getMaterialById(created);
    catalog.removeMaterialFromLibrary(copy);
    catalog.removeMaterialFromLibrary(made);
    CMaterialOrganizer::destroyRemoveOgreMaterial(copy);
    CMaterialOrganizer::destroyRemoveOgreMaterial(made);
    fs::remove(userScript(created));
    fs::remove(userScript(id));
    catalog.removeCategory("Mine");
}

} // namespace
