#include "Core/Materials/CMaterialOrganizer.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgreMaterialManager.h>
#include <OgreScriptCompiler.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Core/Foundation/Data/CXData.h"
#include "Core/Materials/CMaterialAttributes.h"
#include "Tests/Support/EngineSuite.h"

namespace {

using zelkcore::CMaterialAttributes;
using zelkcore::CMaterialOrganizer;

TEST(CMaterialOrganizer, cutsReflectionSuffixesWithTheirPlanePart) {
    const struct {
        std::string in;
        bool cut;
        std::string out;
    } cases[] = {
        {CMaterialOrganizer::addReflectionSuffix("{6ea97e2d-867d-714d-80b5-b8885ce48512}", "0123456789abcdefghijkl", 3),
         true, "{6ea97e2d-867d-714d-80b5-b8885ce48512}"},
        {"Bricks/Red/0/_reflection", true, "Bricks/Red"},
        {"/_reflection", true, ""},
        {"_reflection", false, "_reflection"},
        {"Bricks/Red brick", false, "Bricks/Red brick"},
        {"x_reflection", false, "x_reflection"},
    };
    for (const auto& c : cases) {
        std::string name = c.in;
        EXPECT_EQ(CMaterialOrganizer::cutReflectionSuffix(name), c.cut) << c.in;
        EXPECT_EQ(name, c.out) << c.in;
        EXPECT_EQ(CMaterialOrganizer::getMaterialIdWithoutReflectionSuffix(c.in), c.out) << c.in;
    }
    EXPECT_EQ(CMaterialOrganizer::addReflectionSuffix("Oak", "0123456789abcdefghijkl", 2),
              "Oak/0123456789abcdefghijkl_2/_reflection");
    std::string text = "Oak/no_cull/no_cull";
    CMaterialOrganizer::cutSuffix(text, "/no_cull");
    EXPECT_EQ(text, "Oak/no_cull");
    CMaterialOrganizer::cutSuffix(text, "");
    EXPECT_EQ(text, "Oak/no_cull");
}

class CMaterialOrganizerEngine : public quillotest::EngineSuite {
protected:
    void TearDown() override {
        for (const char* name : {"test/tiled", "test/tiled copy", "test/plain", "test/derived"})
            if (Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(name, group()))
                CMaterialOrganizer::destroyRemoveOgreMaterial(material);
        if (Ogre::TextureManager::getSingleton().resourceExists("test_tile_512.png", group()))
            Ogre::TextureManager::getSingleton().remove("test_tile_512.png", group());
    }
    static std::string group() { return zelkcore::CGlobals::getContentGroupName(); }
};

TEST_F(CMaterialOrganizerEngine, tileSizeComesFromTheStoredSizeOrTheFirstTextureAndClonesKeepTheAttributes) {
    Ogre::TextureManager::getSingleton().createManual("test_tile_512.png", group(), Ogre::TEX_TYPE_2D, 512, 512, 0,
                                                      Ogre::PF_R8G8B8A8);
    const Ogre::MaterialPtr tiled = Ogre::MaterialManager::getSingleton().create("test/tiled", group());
    tiled->getTechnique(0)->getPass(0)->createTextureUnitState("test_tile_512.png");
    const Ogre::MaterialPtr plain = Ogre::MaterialManager::getSingleton().create("test/plain", group());

    EXPECT_EQ(CMaterialOrganizer::getMaterialTileSize(Ogre::MaterialPtr()), Ogre::Vector2(0.01f, 0.01f));
    EXPECT_EQ(CMaterialOrganizer::getMaterialTileSize(plain), Ogre::Vector2(0.01f, 0.01f)) << "one metre";

    CMaterialAttributes attributes;
    attributes.m_fullNames = "\"Bricks/Red\" ";
    attributes.m_flags = CMaterialAttributes::kReadOnly;
    attributes.m_tileSizeU = 0.0005f;
    attributes.m_tileSizeV = 2.0f;
    CMaterialAttributes::set(tiled.get(), attributes);
    // A part below 0.001 is no stored size: the texture's pixels decide.
    EXPECT_EQ(CMaterialOrganizer::getMaterialTileSize(tiled), Ogre::Vector2(0.0512f, 0.0512f)) << "5.12 metres";

    attributes.m_tileSizeU = 0.5f;
    CMaterialAttributes::set(tiled.get(), attributes);
    EXPECT_EQ(CMaterialOrganizer::getMaterialTileSize(tiled), Ogre::Vector2(0.5f, 2.0f));

    ASSERT_TRUE(CMaterialOrganizer::cloneMaterialWithNoCulling("test/tiled", "test/tiled copy"));
    const Ogre::MaterialPtr copy = Ogre::MaterialManager::getSingleton().getByName("test/tiled copy", group());
    ASSERT_TRUE(copy);
    const CMaterialAttributes copied = CMaterialAttributes::get(copy.get());
    EXPECT_EQ(copied.m_fullNames, "\"Bricks/Red\" ");
    EXPECT_TRUE(copied.isReadOnly());
    EXPECT_EQ(CMaterialOrganizer::getMaterialTileSize(copy), Ogre::Vector2(0.5f, 2.0f));

    // A removed material leaves no attributes behind for whatever is made next.
    Ogre::MaterialPtr removed = copy;
    CMaterialOrganizer::destroyRemoveOgreMaterial(removed);
    const Ogre::MaterialPtr again = Ogre::MaterialManager::getSingleton().create("test/tiled copy", group());
    EXPECT_EQ(CMaterialAttributes::find(again.get()), nullptr);
}

Ogre::MaterialPtr makeMaterial(const std::string& name, const std::string& origin, const std::string& fullNames,
                               uint32_t flags) {
    const Ogre::MaterialPtr material =
        Ogre::MaterialManager::getSingleton().create(name, zelkcore::CGlobals::getContentGroupName());
    material->_notifyOrigin(origin);
    CMaterialAttributes attributes;
    attributes.m_fullNames = fullNames;
    attributes.m_flags = flags;
    CMaterialAttributes::set(material.get(), attributes);
    return material;
}

std::string textOf(const std::shared_ptr<zelkcore::CXData>& data) {
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string();
}

TEST_F(CMaterialOrganizerEngine, exportQueueHandsBackWholeFilesWhenTheOriginChanges) {
    CMaterialOrganizer* catalog = globals()->getMaterialOrganizer();
    ASSERT_NE(catalog, nullptr);
    catalog->clearMaterialExportQueue(false);
    Ogre::MaterialPtr a = makeMaterial("test/a", "X.zelk_material", "\"T/a\"", 0);
    Ogre::MaterialPtr b = makeMaterial("test/b", "X.zelk_material", "\"T/b\" \"Mine/b\"", CMaterialAttributes::kReadOnly);
    Ogre::MaterialPtr c = makeMaterial("test/c", "Y.zelk_material", "\"T/c\"", 0);
    Ogre::MaterialPtr hidden = makeMaterial("test/hidden", "Y.zelk_material", "\"T/h\"", CMaterialAttributes::kHidden);

    std::shared_ptr<zelkcore::CXData> data;
    std::string fileName;
    const struct {
        std::string id;
        bool queued;
        std::string file;
        std::vector<std::string> holds, lacks;
    } steps[] = {
        {"test/a", true, "", {}, {}},
        {"test/b", true, "", {}, {}},
        // An effect material is refused and does not flush what is pending.
        {"fx/anything", false, "", {}, {}},
        {"test/c", true, "X.zelk_material", {"material test/a", "material test/b", "\"T/b\""}, {"Mine/b", "test/c"}},
        {"test/hidden", false, "", {}, {}},
        {"", false, "Y.zelk_material", {"material test/c", "zelk_full_names \"T/c\""}, {"test/hidden", "test/a"}},
        {"", false, "", {}, {}},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(catalog->queueMaterialForExport(step.id, data, fileName), step.queued) << step.id;
        EXPECT_EQ(fileName, step.file) << step.id;
        const std::string text = textOf(data);
        EXPECT_EQ(text.empty(), step.file.empty()) << step.id;
        for (const std::string& part : step.holds)
            EXPECT_NE(text.find(part), std::string::npos) << step.id << ": " << part << "\n" << text;
        for (const std::string& part : step.lacks)
            EXPECT_EQ(text.find(part), std::string::npos) << step.id << ": " << part << "\n" << text;
    }
    // The library material keeps the reference the user added, in memory.
    EXPECT_EQ(CMaterialAttributes::get(b.get()).m_fullNames, "\"T/b\" \"Mine/b\"");
    for (Ogre::MaterialPtr* material : {&a, &b, &c, &hidden})
        CMaterialOrganizer::destroyRemoveOgreMaterial(*material);
}

// Drawing through a scheme builds a technique of that scheme; the scripts hold only the default
// scheme's techniques, and a material written after such a drawing is written as before it.
TEST_F(CMaterialOrganizerEngine, aTechniqueOfAnotherSchemeLeavesTheScriptAsItWas) {
    CMaterialOrganizer* catalog = globals()->getMaterialOrganizer();
    ASSERT_NE(catalog, nullptr);
    catalog->clearMaterialExportQueue(false);
    Ogre::MaterialPtr material = makeMaterial("test/schemed", "S.zelk_material", "\"T/s\"", 0);
    material->getTechnique(0)->getPass(0)->setDiffuse(0.2f, 0.4f, 0.6f, 1.0f);
    std::string before;
    ASSERT_TRUE(catalog->exportMaterialToString(material, before));
    std::shared_ptr<zelkcore::CXData> data;
    std::string fileName;
    ASSERT_TRUE(catalog->queueMaterialForExport("test/schemed", data, fileName));
    catalog->queueMaterialForExport("", data, fileName);
    const std::string queuedBefore = textOf(data);

    for (int i = 0; i < 2; ++i)
        material->createTechnique()->setSchemeName("DrawnScheme" + std::to_string(i));
    std::string after;
    ASSERT_TRUE(catalog->exportMaterialToString(material, after));
    EXPECT_EQ(after, before);
    // Queued behind another material of the same script, whose text comes first.
    Ogre::MaterialPtr other = makeMaterial("test/schemed first", "S.zelk_material", "\"T/f\"", 0);
    other->createTechnique()->setSchemeName("DrawnScheme0");
    std::string otherText;
    ASSERT_TRUE(catalog->exportMaterialToString(other, otherText));
    ASSERT_TRUE(catalog->queueMaterialForExport("test/schemed first", data, fileName));
    ASSERT_TRUE(catalog->queueMaterialForExport("test/schemed", data, fileName));
    catalog->queueMaterialForExport("", data, fileName);
    EXPECT_EQ(textOf(data), otherText + queuedBefore);
    for (Ogre::MaterialPtr* each : {&material, &other})
        CMaterialOrganizer::destroyRemoveOgreMaterial(*each);
}

TEST_F(CMaterialOrganizerEngine, attributesSurviveWritingAndParsingAgainButADerivedMaterialHasNamesOfItsOwn) {
    CMaterialOrganizer* catalog = globals()->getMaterialOrganizer();
    ASSERT_NE(catalog, nullptr);
    Ogre::MaterialPtr source = makeMaterial("test/source", "S.zelk_material", "\"Walls/Old brick\" \"Mine/Brick\"",
                                            CMaterialAttributes::kReadOnly);
    CMaterialAttributes attributes = CMaterialAttributes::get(source.get());
    attributes.m_legacyNames = "\"Bricks/Old\"";
    attributes.m_tileSizeU = 0.25f;
    attributes.m_tileSizeV = 0.125f;
    CMaterialAttributes::set(source.get(), attributes);
    std::string text;
    ASSERT_TRUE(catalog->exportMaterialToString(source, text));
    CMaterialOrganizer::destroyRemoveOgreMaterial(source);

    const std::string id = "test/reparsed";
    const size_t at = text.find("test/source");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, std::string("test/source").size(), id);
    text += "material test/derived : " + id + "\n{\n}\n";
    Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream("reparsed.zelk_material", text.data(), text.size()));
    Ogre::ScriptCompilerManager::getSingleton().parseScript(stream, "Content");
    catalog->reportParsedMaterials();

    const Ogre::MaterialPtr again = catalog->getMaterialById(id);
    ASSERT_TRUE(again) << text;
    const CMaterialAttributes read = CMaterialAttributes::get(again.get());
    EXPECT_EQ(read.m_fullNames, "\"Walls/Old brick\" \"Mine/Brick\"");
    EXPECT_EQ(read.m_legacyNames, "\"Bricks/Old\"");
    EXPECT_TRUE(read.isReadOnly());
    EXPECT_EQ(CMaterialOrganizer::getMaterialTileSize(again), Ogre::Vector2(0.25f, 0.125f));
    EXPECT_EQ(catalog->getMaterialByName("Bricks/Old"), again);
    EXPECT_NE(catalog->findCategoryWithId("Mine")->findItem("Brick", id), nullptr);

    // A derived material has names of its own: without them it counts as one of the old scheme
    // and is converted under its own name, not filed under its base's names.
    const Ogre::MaterialPtr derived = catalog->getMaterialByName("test/derived");
    ASSERT_TRUE(derived);
    EXPECT_NE(derived, again);
    EXPECT_EQ(CMaterialAttributes::get(derived.get()).m_fullNames, "\"test/derived\"");
    EXPECT_EQ(CMaterialOrganizer::getMaterialTileSize(derived), Ogre::Vector2(0.25f, 0.125f));
    Ogre::MaterialPtr removable = derived;
    CMaterialOrganizer::destroyRemoveOgreMaterial(removable);
    Ogre::MaterialPtr reparsed = again;
    CMaterialOrganizer::destroyRemoveOgreMaterial(reparsed);
}

TEST_F(CMaterialOrganizerEngine, savingWritesAnEditableScriptAndRefusesUnsafeNames) {
    CMaterialOrganizer* catalog = globals()->getMaterialOrganizer();
    ASSERT_NE(catalog, nullptr);
    const std::string id = "{22222222-2222-4222-8222-222222222222}";
    Ogre::MaterialPtr library = makeMaterial(id, id + ".zelk_material", "\"Bricks/Red\"", CMaterialAttributes::kReadOnly);
    ASSERT_TRUE(catalog->saveMaterial(library, false));
    const std::string script = textOf(zelkcore::CXData::dataWithContentsOfFile(
        (zelkcore::CXSettings::getApplicationDataPath() + "/Materials/scripts/" + id + ".zelk_material").c_str()));
    EXPECT_NE(script.find("zelk_flags 0"), std::string::npos) << script;
    EXPECT_TRUE(CMaterialAttributes::get(library.get()).isReadOnly()) << "the material in memory stays read-only";

    for (const char* name : {"../escape", "a\\b", "tab\there"}) {
        Ogre::MaterialPtr unsafe = makeMaterial(name, "", "\"X/y\"", 0);
        EXPECT_FALSE(catalog->saveMaterial(unsafe, false)) << name;
        CMaterialOrganizer::destroyRemoveOgreMaterial(unsafe);
    }
    EXPECT_FALSE(std::filesystem::exists(zelkcore::CXSettings::getApplicationDataPath() + "/Materials/escape.zelk_material"));
    CMaterialOrganizer::destroyRemoveOgreMaterial(library);
}

TEST_F(CMaterialOrganizerEngine, listsFavoritesFirstOrNotAtAllAndNeverAsTheUsers) {
    CMaterialOrganizer* catalog = globals()->getMaterialOrganizer();
    ASSERT_NE(catalog, nullptr);
    ASSERT_TRUE(catalog->isPresentCategory("Favorites"));
    EXPECT_FALSE(catalog->addCategory("Favorites"));
    EXPECT_FALSE(catalog->addCategory("/"));
    EXPECT_TRUE(catalog->addCategory("Aardvark/Inner"));
    EXPECT_TRUE(catalog->addCategory("Zebra"));
    const auto paths = [&](int option) {
        std::vector<zelkcore::CBaseOrganizer::BasicItemInfo> rows;
        EXPECT_TRUE(catalog->collectCategories("/", rows, option));
        std::vector<std::string> out;
        for (const auto& row : rows)
            if (row.m_path == "Favorites" || row.m_path == "Aardvark" || row.m_path == "Zebra")
                out.push_back(row.m_path);
        return out;
    };
    EXPECT_EQ(paths(0), (std::vector<std::string>{"Aardvark", "Favorites", "Zebra"}));
    EXPECT_EQ(paths(1), (std::vector<std::string>{"Aardvark", "Zebra"}));
    EXPECT_EQ(paths(2), (std::vector<std::string>{"Favorites", "Aardvark", "Zebra"}));
    std::vector<zelkcore::CBaseOrganizer::BasicItemInfo> inner;
    EXPECT_TRUE(catalog->collectCategories("Aardvark", inner, 2));
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0].m_path, "Aardvark/Inner");

    bool isUser = true;
    EXPECT_TRUE(catalog->isUserCategory("/Favorites", isUser));
    EXPECT_FALSE(isUser);
    EXPECT_TRUE(catalog->isUserCategory("Zebra", isUser));
    EXPECT_TRUE(isUser);

    Ogre::MaterialPtr editable = makeMaterial("test/editable", "", "\"Zebra/Plain\"", 0);
    catalog->addMaterialToLibrary(editable);
    std::vector<zelkcore::CBaseOrganizer::BasicItemInfo> rows;
    EXPECT_TRUE(catalog->getItemsInfoForCategory("Zebra", rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].m_id, "test/editable");
    EXPECT_EQ(rows[0].m_path, "Zebra/Plain");
    EXPECT_TRUE(rows[0].m_isUser);
    zelkcore::CBaseOrganizer::BasicItemInfo row;
    EXPECT_TRUE(catalog->getItemInfoInCategoryAtIndex("Zebra", 0, row));
    EXPECT_FALSE(catalog->getItemInfoInCategoryAtIndex("Zebra", 1, row));
    EXPECT_FALSE(catalog->getItemsInfoForCategory("Nowhere", rows));
    CMaterialOrganizer::destroyRemoveOgreMaterial(editable);
    catalog->removeCategory("Aardvark");
    catalog->removeCategory("Zebra");
}

TEST_F(CMaterialOrganizerEngine, importsDocumentScriptsIntoTheCatalogAndTheTemporaryUserScripts) {
    CMaterialOrganizer* catalog = globals()->getMaterialOrganizer();
    ASSERT_NE(catalog, nullptr);
    const std::string id = "{33333333-3333-4333-8333-333333333333}";
    const std::string text = "material \"" + id +
                             "\"\n{\n    zelk_full_names \"Document/Wall\"\n    technique\n    {\n        pass\n"
                             "        {\n            diffuse 1 0 0\n        }\n    }\n}\n";
    const auto data = zelkcore::CXData::dataWithBytes(text.data(), text.size());
    EXPECT_FALSE(catalog->importMaterialsFromData(nullptr, id + ".material", true));
    for (const std::string& unsafe : std::vector<std::string>{"../" + id + ".material", "/abs.material", "a\\b.material"})
        EXPECT_FALSE(catalog->importMaterialsFromData(data, unsafe, true)) << unsafe;
    EXPECT_FALSE(catalog->getMaterialById(id));

    ASSERT_TRUE(catalog->importMaterialsFromData(data, id + ".material", true));
    Ogre::MaterialPtr imported = catalog->getMaterialById(id);
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->getOrigin(), id + ".zelk_material");
    EXPECT_NE(catalog->findCategoryWithId("Document")->findItem("Wall", id), nullptr);
    const std::string temp = textOf(zelkcore::CXData::dataWithContentsOfFile(
        (zelkcore::CXSettings::getApplicationDataPath() + "/Temp/Materials/scripts/" + id + ".zelk_material").c_str()));
    EXPECT_NE(temp.find("zelk_full_names \"Document/Wall\""), std::string::npos) << temp;

    // The same script again re-defines a registered material: nothing new is written.
    ASSERT_TRUE(catalog->importMaterialsFromData(data, id + ".zelk_material", false));
    EXPECT_EQ(catalog->getMaterialById(id), imported);
    catalog->removeCategory("Document");
    CMaterialOrganizer::destroyRemoveOgreMaterial(imported);
}

TEST_F(CMaterialOrganizerEngine, namesAreAddedOrReplacedInTheFullAndLegacyLists) {
    Ogre::MaterialPtr material = makeMaterial("test/named", "", "\"Walls/Old\" \"Mine/Other\"", 0);
    CMaterialAttributes attributes = CMaterialAttributes::get(material.get());
    attributes.m_legacyNames = "\"Walls/Old\"";
    CMaterialAttributes::set(material.get(), attributes);
    const auto lists = [&] {
        const CMaterialAttributes now = CMaterialAttributes::get(material.get());
        return now.m_fullNames + " | " + now.m_legacyNames;
    };
    // A name already among the full names changes nothing.
    EXPECT_FALSE(CMaterialOrganizer::addOrReplaceMaterialName(material, "Mine/Other", nullptr, true));
    EXPECT_EQ(lists(), "\"Walls/Old\" \"Mine/Other\" | \"Walls/Old\"");
    const std::string old = "Walls/Old", missing = "Nowhere/At all";
    EXPECT_TRUE(CMaterialOrganizer::addOrReplaceMaterialName(material, "Walls/New", &old, true));
    EXPECT_EQ(lists(), "\"Walls/New\" \"Mine/Other\" | \"Walls/New\"");
    // An old name that is not there: the name is appended.
    EXPECT_TRUE(CMaterialOrganizer::addOrReplaceMaterialName(material, "Extra/One", &missing, false));
    EXPECT_EQ(lists(), "\"Walls/New\" \"Mine/Other\" \"Extra/One\" | \"Walls/New\"");
    EXPECT_FALSE(CMaterialOrganizer::addOrReplaceMaterialName(Ogre::MaterialPtr(), "X", nullptr, false));
    CMaterialOrganizer::destroyRemoveOgreMaterial(material);
}

TEST_F(CMaterialOrganizerEngine, materialsCompareByTheirPassesAndTextureUnits) {
    const auto make = [](const char* name) {
        Ogre::MaterialPtr material = makeMaterial(name, "", "", 0);
        material->getTechnique(0)->getPass(0)->createTextureUnitState("wood.png");
        return material;
    };
    Ogre::MaterialPtr a = make("test/compareA"), b = make("test/compareB");
    EXPECT_EQ(CMaterialOrganizer::compareMaterials(a, b), 0);
    Ogre::Pass* pass = b->getTechnique(0)->getPass(0);
    pass->setAmbient(pass->getAmbient() + Ogre::ColourValue(1e-7f, 0, 0, 0));
    EXPECT_EQ(CMaterialOrganizer::compareMaterials(a, b), 0) << "within the colour tolerance";
    pass->getTextureUnitState(0)->setTextureUScroll(0.5f);
    EXPECT_NE(CMaterialOrganizer::compareMaterials(a, b), 0);
    pass->getTextureUnitState(0)->setTextureUScroll(0.0f);
    EXPECT_EQ(CMaterialOrganizer::compareMaterials(a, b), 0);
    b->getTechnique(0)->createPass();
    EXPECT_NE(CMaterialOrganizer::compareMaterials(a, b), 0) << "a pass on one side only";
    b->getTechnique(0)->removePass(1);
    pass->setDepthWriteEnabled(!pass->getDepthWriteEnabled());
    EXPECT_NE(CMaterialOrganizer::compareMaterials(a, b), 0);
    for (Ogre::MaterialPtr* m : {&a, &b})
        CMaterialOrganizer::destroyRemoveOgreMaterial(*m);
}

TEST_F(CMaterialOrganizerEngine, theCategoryMenuStartsWithFavoritesAndASeparator) {
    CMaterialOrganizer* catalog = globals()->getMaterialOrganizer();
    ASSERT_NE(catalog, nullptr);
    ASSERT_TRUE(catalog->addCategory("Aardvark/Inner"));
    std::vector<std::pair<zelkcore::CBaseOrganizer::BasicItemInfo, int>> menu;
    ASSERT_TRUE(catalog->collectCategoriesForMenu(menu));
    ASSERT_GE(menu.size(), 4u);
    EXPECT_EQ(menu[0].first.m_path, "Favorites");
    EXPECT_EQ(menu[0].second, 0);
    EXPECT_EQ(menu[1].second, -1);
    EXPECT_TRUE(menu[1].first.m_path.empty());
    EXPECT_EQ(menu.back().second, -1) << "a separator ends the list";
    int favorites = 0;
    for (const auto& [row, level] : menu)
        favorites += row.m_path == "Favorites";
    EXPECT_EQ(favorites, 1);
    catalog->removeCategory("Aardvark");
}

TEST_F(CMaterialOrganizerEngine, aUserCopyOfAReadOnlyMaterialIsEditableAndWrittenToTheUserScripts) {
    CMaterialOrganizer* catalog = globals()->getMaterialOrganizer();
    ASSERT_NE(catalog, nullptr);
    const std::string id = "{44444444-4444-4444-8444-444444444444}";
    const std::string text = "material \"" + id +
                             "\"\n{\n    zelk_full_names \"Library/Stone\"\n    zelk_flags 1\n    technique\n    {\n"
                             "        pass\n        {\n            diffuse 0 1 0\n        }\n    }\n}\n";
    ASSERT_TRUE(catalog->importMaterialsFromData(zelkcore::CXData::dataWithBytes(text.data(), text.size()),
                                                 id + ".material", false));
    Ogre::MaterialPtr library = catalog->getMaterialById(id);
    ASSERT_TRUE(library);
    const std::string copyName = "{55555555-5555-4555-8555-555555555555}";
    std::string copyId;
    ASSERT_TRUE(catalog->createAndSaveUserMaterialWithName(library, copyName, copyId));
    EXPECT_FALSE(copyId.empty());
    Ogre::MaterialPtr copy = catalog->getMaterialById(copyId);
    ASSERT_TRUE(copy);
    EXPECT_FALSE(CMaterialAttributes::get(copy.get()).isReadOnly());
    EXPECT_EQ(copy->getOrigin(), copyId + ".zelk_material");
    EXPECT_EQ(CMaterialOrganizer::compareMaterials(library, copy), 0);
    const std::string written = textOf(zelkcore::CXData::dataWithContentsOfFile(
        (zelkcore::CXSettings::getApplicationDataPath() + "/Materials/scripts/" + copyId + ".zelk_material").c_str()));
    EXPECT_NE(written.find(copyId), std::string::npos) << written;
    EXPECT_EQ(written.find("Library/Stone"), std::string::npos) << "the copy does not take the original's names";
    std::string none;
    EXPECT_FALSE(catalog->createAndSaveUserMaterialWithName(Ogre::MaterialPtr(), "x", none));
    CMaterialOrganizer::destroyRemoveOgreMaterial(copy);
    CMaterialOrganizer::destroyRemoveOgreMaterial(library);
    catalog->removeCategory("Library");
}

TEST_F(CMaterialOrganizerEngine, aUserCopyOfAMaterialWhoseIdOccursInTheWordMaterialKeepsItsWholeBody) {
    CMaterialOrganizer* catalog = globals()->getMaterialOrganizer();
    ASSERT_NE(catalog, nullptr);
    // "mat" is found first inside the keyword "material" that opens the script.
    const std::string text = "material mat\n{\n    zelk_full_names \"Library/Mat\"\n    zelk_flags 1\n    technique\n"
                             "    {\n        pass\n        {\n            diffuse 0.2 0.4 0.6\n        }\n    }\n}\n";
    ASSERT_TRUE(catalog->importMaterialsFromData(zelkcore::CXData::dataWithBytes(text.data(), text.size()),
                                                 "mat.zelk_material", false));
    Ogre::MaterialPtr original = catalog->getMaterialById("mat");
    ASSERT_TRUE(original);
    const std::string copyName = "{66666666-6666-4666-8666-666666666666}";
    std::string copyId;
    ASSERT_TRUE(catalog->createAndSaveUserMaterialWithName(original, copyName, copyId));
    Ogre::MaterialPtr copy = catalog->getMaterialById(copyId);
    ASSERT_TRUE(copy);
    EXPECT_EQ(CMaterialOrganizer::compareMaterials(original, copy), 0) << "the body follows the new header unchanged";
    ASSERT_GT(copy->getNumTechniques(), 0u);
    EXPECT_EQ(copy->getTechnique(0)->getPass(0)->getDiffuse(), Ogre::ColourValue(0.2f, 0.4f, 0.6f, 1.0f));
    CMaterialOrganizer::destroyRemoveOgreMaterial(copy);
    CMaterialOrganizer::destroyRemoveOgreMaterial(original);
    catalog->removeCategory("Library");
}

TEST_F(CMaterialOrganizerEngine, aMaterialIsPresentByItsPlaceInTheTreeAndAnEditableOneByItsUserScriptToo) {
    CMaterialOrganizer* catalog = globals()->getMaterialOrganizer();
    ASSERT_NE(catalog, nullptr);
    const auto import = [&](const std::string& id, const char* fullName, int flags) {
        const std::string text = "material \"" + id + "\"\n{\n    zelk_full_names \"" + fullName + "\"\n    zelk_flags " +
                                 std::to_string(flags) +
                                 "\n    technique\n    {\n        pass\n        {\n        }\n    }\n}\n";
        EXPECT_TRUE(catalog->importMaterialsFromData(zelkcore::CXData::dataWithBytes(text.data(), text.size()),
                                                     id + ".zelk_material", false));
        return catalog->getMaterialById(id);
    };
    const std::string shipped = "{77777777-7777-4777-8777-777777777777}";
    const std::string own = "{88888888-8888-4888-8888-888888888888}";
    Ogre::MaterialPtr library = import(shipped, "Present/Shipped", 1);
    Ogre::MaterialPtr mine = import(own, "Present/Mine", 0);
    ASSERT_TRUE(library && mine);
    struct Case {
        std::string id, fullName;
        bool exists;
    };
    for (const Case& c : {Case{shipped, "Present/Shipped", true}, Case{shipped, "Present/Other", false},
                          Case{own, "Present/Mine", true}, Case{"{99999999-9999-4999-8999-999999999999}", "Present/Mine", false}})
        EXPECT_EQ(catalog->isMaterialExist(c.id, c.fullName), c.exists) << c.id << " " << c.fullName;
    EXPECT_TRUE(catalog->isPresentMaterialById(shipped)) << "read-only: its place in the tree is enough";
    EXPECT_FALSE(catalog->isPresentMaterialById(own)) << "editable, with no user script yet";
    ASSERT_TRUE(catalog->saveMaterial(mine, false));
    EXPECT_TRUE(catalog->isPresentMaterialById(own));
    EXPECT_FALSE(catalog->isPresentMaterialById("{99999999-9999-4999-8999-999999999999}"));
    CMaterialOrganizer::destroyRemoveOgreMaterial(library);
    CMaterialOrganizer::destroyRemoveOgreMaterial(mine);
    catalog->removeCategory("Present");
}

TEST_F(CMaterialOrganizerEngine, theLegacyOriginFileIsTheOriginOrTheFirstPartOfTheName) {
    struct Case {
        const char* name;
        const char* origin;
        const char* file;
    };
    for (const Case& c : {Case{"Bricks/Red", "", "Bricks.zelk_material"}, Case{"Bricks/Red", "Own.zelk_material", "Own.zelk_material"},
                          Case{"/Red", "", ""}, Case{"Plain", "", ""}, Case{"A/b/c", "x", "A.zelk_material"}}) {
        Ogre::MaterialPtr material = makeMaterial(c.name, c.origin, "", 0);
        EXPECT_EQ(CMaterialOrganizer::getLegacyOriginMaterialFileName(material), c.file) << c.name << " from '" << c.origin << "'";
        CMaterialOrganizer::destroyRemoveOgreMaterial(material);
    }
    EXPECT_EQ(CMaterialOrganizer::getLegacyOriginMaterialFileName(Ogre::MaterialPtr()), "");
}

} // namespace
