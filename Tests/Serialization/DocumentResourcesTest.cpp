#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Serialization/CPackageXmlSerializer.h"
#include "Core/Serialization/CZipFileSaver.h"
#include "Core/Serialization/CZippedXmlSerializer.h"
#include "Core/Serialization/ZipUtils.h"
#include "Tests/Support/GlobalsWithRoots.h"
#include "Tests/Support/MeshFileBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

using namespace zelkcore;
using quillotest::GlobalsWithRoots;
using quillotest::TemporaryFolder;
namespace fs = std::filesystem;

// Indexes of the test environment's resource roots.
constexpr size_t kBundle = 1;
constexpr size_t kUser = 2;

std::shared_ptr<CXData> dataOf(const std::string& text) {
    return CXData::dataWithBytes(text.data(), text.size());
}

std::string textOf(const std::shared_ptr<CXData>& data) {
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string();
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class DocumentResources : public ::testing::Test {
protected:
    // Each test starts with the temporary resources emptied, as the program does: the copies an
    // earlier test of the same process imported would otherwise be found there.
    DocumentResources() { m_globals.eraseTempResFolder(); }

    std::string documentPath(const char* name) const { return (m_folder.path() / name).string(); }

    GlobalsWithRoots m_globals;
    TemporaryFolder m_folder;
};

TEST(DocumentResourceNames, namesThatWouldLeaveTheDocumentAreRefused) {
    for (const char* name : {"a.png", "sub/a.png", "x..y.png", "..a"})
        EXPECT_TRUE(CRootSerializer::isValidResourceName(name)) << name;
    for (const char* name : {"", "../a.png", "sub/../../a.png", "..", "/etc/passwd", "a\\b.png", "..\\a.png", "C:x.png",
                             "a//b.png", "./a.png", "sub/"})
        EXPECT_FALSE(CRootSerializer::isValidResourceName(name)) << name;
    std::vector<std::string> list;
    for (const char* name : {"b", "a", "b", ""})
        CRootSerializer::addStringToSortedVector(name, list);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));
}

TEST_F(DocumentResources, writingEmbedsWhatIsFoundAndReportsWhatIsNot) {
    m_globals.put(kUser, "Images/plan.png", "png");
    m_globals.put(kUser, "Images/plan.svg", "<svg/>");
    m_globals.put(kBundle, "Materials/textures/wood.jpg", "jpg");
    m_globals.put(kUser, "Meshes/chair.mesh", "mesh bytes of a chair");
    m_globals.put(kUser, "Meshes/chair.mesh.lod", "lod bytes of a chair");
    m_globals.put(kUser, "Meshes/chair.mesh.lod0config", "0.5\n");

    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    for (const char* name : {"plan.png", "plan.svg", "lost.png"})
        writer->addImageName(name);
    EXPECT_FALSE(writer->addImageName("../../.ssh/id_rsa"));
    EXPECT_FALSE(writer->addTextureName("/etc/passwd"));
    EXPECT_FALSE(writer->addMeshName("a\\b.mesh"));
    writer->addTextureName("wood.jpg");
    writer->addMeshName("chair.mesh");
    const std::string path = documentPath("doc.qlzd");
    ASSERT_TRUE(writer->writeDocumentToUrl(path));
    EXPECT_EQ(writer->getOmittedResources(), std::vector<std::string>{"Images/lost.png"});

    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    std::vector<std::string> names;
    reader->readResourceNames(path, "Meshes/", names);
    EXPECT_EQ(names, (std::vector<std::string>{"chair.mesh", "chair.mesh.lod", "chair.mesh.lod0config"}));
    EXPECT_TRUE(ZipUtils::hasGzipHeader(reader->readResource(path, "Meshes/chair.mesh", 0)));
    EXPECT_EQ(textOf(reader->readResource(path, "Meshes/chair.mesh.lod0config", 0)), "0.5\n");
    EXPECT_EQ(textOf(reader->readResource(path, "Materials/textures/wood.jpg", 0)), "jpg");
    EXPECT_EQ(textOf(reader->readResource(path, "Images/plan.svg", 0)), "<svg/>");

    // Without shipped content, what the content bundle holds stays out and is no omission.
    CObjPointer<CRootSerializer> lean =
        CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, CRootSerializer::SM_NoShippedContent);
    lean->addTextureName("wood.jpg");
    ASSERT_TRUE(lean->writeDocumentToUrl(documentPath("lean.qlzd")));
    EXPECT_TRUE(lean->getOmittedResources().empty());
    reader = CRootSerializer::createDocumentReader(documentPath("lean.qlzd"), CRootSerializer::SM_Reader);
    EXPECT_EQ(reader->readResource("", "Materials/textures/wood.jpg", CRootSerializer::RRF_MissingExpected), nullptr);
}

TEST_F(DocumentResources, readingCopiesWhatIsMissingAndImportsSameNamedOtherFilesUnderNewNames) {
    const std::string kMesh = quillotest::meshFileBytes();
    const std::string mine = m_globals.put(kUser, "Materials/textures/wood.jpg", "my wood");
    m_globals.put(kUser, "Images/same.png", "same");
    const std::string path = documentPath("other.qllo");
    for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
             {"project.xml", "<Document serializeVersion=\"280\"/>"},
             {"Materials/textures/wood.jpg", "their wood"},
             {"Images/same.png", "same"},
             {"Images/new.png", "new"},
             {"Meshes/m.mesh", kMesh}}) {
        fs::create_directories((fs::path(path) / name).parent_path());
        std::ofstream(fs::path(path) / name, std::ios::binary) << text;
    }
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->readDocumentResources(path));

    using RL = CResourceLocator;
    EXPECT_EQ(fileText(mine), "my wood");
    const std::string imported = reader->getImportedResourceName(RL::Textures, "wood.jpg");
    EXPECT_NE(imported, "wood.jpg");
    EXPECT_EQ(imported.rfind("wood-", 0), 0u) << imported;
    EXPECT_EQ(fileText(RL::constructTempUserPath(RL::Textures, imported)), "their wood");
    EXPECT_EQ(reader->getImportedResourceName(RL::Images, "same.png"), "same.png");
    EXPECT_FALSE(fs::exists(RL::constructTempUserPath(RL::Images, "same.png")));
    EXPECT_EQ(fileText(RL::constructTempUserPath(RL::Images, "new.png")), "new");
    EXPECT_TRUE(ZipUtils::hasGzipHeader(CXData::dataWithContentsOfFile(RL::constructTempUserPath(RL::Meshes, "m.mesh").c_str())));

    // Opening the same document again finds the imported copy and copies nothing more.
    reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    EXPECT_TRUE(reader->readDocumentResources(path));
    EXPECT_EQ(reader->getImportedResourceName(RL::Textures, "wood.jpg"), imported);
}

// The plan symbols every installation has are drawn from the application's resources: a document
// neither carries them nor reports them missing.
TEST_F(DocumentResources, theShippedPlanSymbolsLoadAndAreNoOmission) {
    std::vector<CGlobals::ResourceRoot> roots = m_globals.getResourceRoots();
    roots[0].first = QUILLO_TEST_RESOURCES_DIR;
    m_globals.setRoots(roots);
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    for (const char* name : {"shared_circle.svg", "_missing_object.svg"}) {
        std::string path;
        ASSERT_TRUE(CResourceLocator::getResourceLocation(CResourceLocator::Images, name, &path, CResourceLocator::SilentMiss))
            << name;
        CXBezierPath shape;
        EXPECT_TRUE(shape.initWithContentsOfFile(path, false)) << name;
        EXPECT_GT(shape.getBounds().size.width, 0.0f) << name;
        writer->addImageName(name);
    }
    writer->addImageName("lost.png");
    const std::string path = documentPath("symbols.qlzd");
    ASSERT_TRUE(writer->writeDocumentToUrl(path));
    EXPECT_EQ(writer->getOmittedResources(), std::vector<std::string>{"Images/lost.png"});
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    std::vector<std::string> names;
    reader->readResourceNames(path, "Images/", names);
    EXPECT_TRUE(names.empty());
}

// A mesh is the same mesh whether a document keeps it plain or compressed, and whether the user's
// copy is compressed or not: it is not imported again under another name.
TEST_F(DocumentResources, theUsersOwnMeshIsFoundWhateverCompressionEitherSideUses) {
    using RL = CResourceLocator;
    const std::string mesh = quillotest::meshFileBytes();
    const std::shared_ptr<CXData> packed = ZipUtils::gzipData(dataOf(mesh));
    ASSERT_TRUE(packed);
    ASSERT_EQ(textOf(ZipUtils::gunzipData(packed)), mesh);
    EXPECT_FALSE(ZipUtils::gunzipData(CXData::dataWithBytes(packed->bytes(), packed->length() - 9))) << "truncated";
    EXPECT_FALSE(ZipUtils::gunzipData(packed, mesh.size() - 1)) << "beyond the limit";

    // The same bytes under another compression level, as another writer makes them.
    std::string otherLevel(static_cast<const char*>(packed->bytes()), packed->length());
    otherLevel[8] = 4;
    m_globals.put(kUser, "Meshes/plain.mesh", mesh);
    m_globals.put(kUser, "Meshes/packed.mesh", textOf(packed));
    struct Case {
        const char* name;
        std::string stored;
    };
    const Case cases[] = {{"plain.mesh", textOf(packed)}, {"packed.mesh", mesh}, {"packed.mesh", otherLevel}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = documentPath(("mesh" + std::to_string(n++) + ".qllo").c_str());
        for (const auto& [name, text] : {std::pair{std::string("project.xml"), std::string("<Document serializeVersion=\"280\"/>")},
                                         std::pair{"Meshes/" + std::string(c.name), c.stored}}) {
            fs::create_directories((fs::path(path) / name).parent_path());
            std::ofstream(fs::path(path) / name, std::ios::binary) << text;
        }
        for (int opened = 0; opened < 2; ++opened) {
            CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
            ASSERT_TRUE(reader);
            EXPECT_TRUE(reader->readDocumentResources(path));
            EXPECT_EQ(reader->getImportedResourceName(RL::Meshes, c.name), c.name);
        }
        std::vector<std::string> copies;
        const fs::path temp = fs::path(RL::constructTempUserPath(RL::Meshes, c.name)).parent_path();
        if (fs::exists(temp))
            for (const auto& entry : fs::directory_iterator(temp))
                copies.push_back(entry.path().filename().string());
        EXPECT_TRUE(copies.empty()) << copies.front();
    }
}

TEST_F(DocumentResources, aLinkOrFifoAmongAPackagesResourcesIsSkippedAndWhatItNamesIsReportedOmitted) {
    const std::string path = documentPath("links.qllo");
    for (const auto& [name, text] : {std::pair{"project.xml", "<Document serializeVersion=\"280\"/>"},
                                     std::pair{"Images/a.png", "a"}, std::pair{"Images/z.png", "z"}}) {
        fs::create_directories((fs::path(path) / name).parent_path());
        std::ofstream(fs::path(path) / name) << text;
    }
    std::ofstream(m_folder.path() / "elsewhere.png") << "not the document's";
    fs::create_symlink(m_folder.path() / "elsewhere.png", fs::path(path) / "Images/b.png");
    ASSERT_EQ(::mkfifo((fs::path(path) / "Images/c.png").c_str(), 0600), 0);
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->readDocumentResources(path));
    using RL = CResourceLocator;
    EXPECT_EQ(fileText(RL::constructTempUserPath(RL::Images, "a.png")), "a");
    EXPECT_EQ(fileText(RL::constructTempUserPath(RL::Images, "z.png")), "z");
    EXPECT_FALSE(fs::exists(RL::constructTempUserPath(RL::Images, "b.png")));

    // Saved again, what the records name but could not be read is left out and reported.
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    for (const char* name : {"a.png", "b.png", "c.png", "z.png"})
        writer->addImageName(name);
    ASSERT_TRUE(writer->writeDocumentToUrl(documentPath("again.qlzd")));
    EXPECT_EQ(writer->getOmittedResources(), (std::vector<std::string>{"Images/b.png", "Images/c.png"}));
    reader = CRootSerializer::createDocumentReader(documentPath("again.qlzd"), CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    EXPECT_EQ(textOf(reader->readResource("", "Images/z.png", 0)), "z");
}

TEST_F(DocumentResources, recordsNameTheResourcesTheirDocumentBroughtUnderTheirNewNames) {
    m_globals.put(kUser, "Images/pic.png", "my picture");
    const std::string path = documentPath("pictured.qllo");
    for (const auto& [name, text] :
         {std::pair{"project.xml", "<Document serializeVersion=\"280\"><item flags=\"0\" image2Dname=\"pic.png\"/></Document>"},
          std::pair{"Images/pic.png", "their picture"}}) {
        fs::create_directories((fs::path(path) / name).parent_path());
        std::ofstream(fs::path(path) / name) << text;
    }
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->readDocumentResources(path));
    const std::string imported = reader->getImportedResourceName(CResourceLocator::Images, "pic.png");
    ASSERT_NE(imported, "pic.png");

    CObjPointer<CRepresentItem> item = CRepresentItem::create(ERIT_Image);
    ASSERT_TRUE(reader->beginGroup("item", 0));
    item->serialize(*reader);
    reader->endGroup("item");
    EXPECT_EQ(item->getName(), imported) << "the picture of this document, not the user's own of that name";
}

TEST_F(DocumentResources, namesThatLeaveTheResourceFoldersAreNotCopied) {
    const std::string path = documentPath("evil.zip");
    CZipFileSaver saver;
    saver.open(path);
    saver.addData(dataOf("<Document serializeVersion=\"280\"/>"), "project.xml");
    saver.addData(dataOf("x"), "Images/../../../escaped.png");
    saver.addData(dataOf("x"), "Images/..\\..\\escaped2.png");
    saver.close();
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    reader->readDocumentResources(path);
    const std::string data = CXSettings::getApplicationDataPath();
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(data).parent_path()))
        EXPECT_EQ(entry.path().filename().string().find("escaped"), std::string::npos) << entry.path();
}

TEST_F(DocumentResources, onlyPlainMaterialScriptsAreTakenFromDocuments) {
    const std::string accepted[] = {
        "material A\n{\n technique\n {\n  pass\n  {\n   ambient 1 1 1\n   texture_unit\n   {\n    texture a.jpg\n   }\n  }\n }\n}\n",
        "// comment\nmaterial \"B c\" : A { technique { pass p { diffuse 1 0 0 } } }\nmaterial D {}\n",
        "/* block\n comment */ material E\n{\n receive_shadows on\n}\n",
    };
    const std::string refused[] = {
        "vertex_program vp glsl { source evil.glsl }\nmaterial A { }",
        "material A { technique { pass { vertex_program_ref vp { } } } }",
        "material A { technique { pass { fragment_program_ref fp { param_named x float 1 } } } }",
        "import * from \"other.material\"\nmaterial A { }",
        "abstract pass P { }",
        "material A { technique { pass { rtshader_system { lighting_stage ffp } } } }",
        "material A { technique { pass { texture_unit { texture a.jpg { } } } } }",
        "material A { technique { pass { }",
        "material A }",
        "",
        "material A { /* never closed",
        std::string("material A { }\0vertex_program", 30),
        // A quote inside a word stays in the word for the engine: an object never closed and a
        // variable nothing sets, on which its compiler crashed.
        "material{l\"{t\t$\"}",
        "material a { l\"" + std::string(2000, '{') + std::string(2000, '}') + "\" }",
    };
    for (const std::string& script : accepted)
        EXPECT_TRUE(CRootSerializer::isAcceptableDocumentMaterialScript(*dataOf(script))) << script;
    for (const std::string& script : refused)
        EXPECT_FALSE(CRootSerializer::isAcceptableDocumentMaterialScript(*dataOf(script))) << script;

    const std::string path = documentPath("scripts.qllo");
    fs::create_directories(fs::path(path) / "Materials/scripts");
    std::ofstream(fs::path(path) / "project.xml") << "<Document serializeVersion=\"280\"/>";
    std::ofstream(fs::path(path) / "Materials/scripts/good.zelk_material") << accepted[0];
    std::ofstream(fs::path(path) / "Materials/scripts/bad.zelk_material") << refused[0];
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->readDocumentResources(path));
    EXPECT_EQ(reader->getMaterialScripts().size(), 1u);
    EXPECT_EQ(reader->getMaterialScripts().count("good.zelk_material"), 1u);
    EXPECT_TRUE(reader->hasReadDamage()) << "a material left out is content lost";
}

// The script the fuzzer found, in a document of either form: left out, the document damaged, and
// what the engine is handed is the script as the check wrote it out.
TEST_F(DocumentResources, aMaterialScriptThatCrashedTheCompilerIsLeftOutAndTheDocumentDamaged) {
    std::ifstream in(std::string(QUILLO_SOURCE_DIR) + "/Tests/Data/Outside/material-variable-crash.material",
                     std::ios::binary);
    const std::string crash(std::istreambuf_iterator<char>(in), {});
    ASSERT_EQ(crash.size(), 17u);
    const std::string good = "material A { technique { pass { diffuse 1 0 0 } } }";
    for (const bool zipped : {false, true}) {
        SCOPED_TRACE(zipped ? "zipped" : "package");
        const std::string path = documentPath(zipped ? "crash.qlzd" : "crash.qllo");
        if (zipped) {
            CZipFileSaver saver;
            saver.open(path);
            saver.addData(dataOf("<Document serializeVersion=\"280\"/>"), "project.xml");
            saver.addData(dataOf(crash), "Materials/scripts/x.material");
            saver.addData(dataOf(good), "Materials/scripts/y.material");
            saver.close();
        } else {
            fs::create_directories(fs::path(path) / "Materials/scripts");
            std::ofstream(fs::path(path) / "project.xml") << "<Document serializeVersion=\"280\"/>";
            std::ofstream(fs::path(path) / "Materials/scripts/x.material", std::ios::binary) << crash;
            std::ofstream(fs::path(path) / "Materials/scripts/y.material") << good;
        }
        CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
        ASSERT_TRUE(reader);
        EXPECT_FALSE(reader->readDocumentResources(path));
        EXPECT_TRUE(reader->hasReadDamage());
        ASSERT_EQ(reader->getMaterialScripts().size(), 1u);
        EXPECT_EQ(textOf(reader->getMaterialScripts().at("y.material")),
                  "material A\n{\n\ttechnique\n\t{\n\t\tpass\n\t\t{\n\t\t\tdiffuse 1 0 0\n\t\t}\n\t}\n}\n");
    }
}

// Meshes the engine's reader would crash or assert on are left out of the copy; the document is
// damaged, and a library mesh of the same name does not stand in for the one refused, so that
// the product shows as missing.
TEST_F(DocumentResources, meshesTheCheckRefusesAreLeftOutAndTheDocumentDamaged) {
    using RL = CResourceLocator;
    const auto fixture = [](const char* name) {
        return fileText(std::string(QUILLO_SOURCE_DIR) + "/Tests/Data/Outside/" + name);
    };
    m_globals.put(kBundle, "Meshes/shipped.mesh", quillotest::meshFileBytes());
    const std::string path = documentPath("meshes.qllo");
    const std::string packedSegv = textOf(ZipUtils::gzipData(dataOf(fixture("mesh-segv.mesh"))));
    for (const auto& [name, text] :
         {std::pair{std::string("project.xml"), std::string("<Document serializeVersion=\"280\"/>")},
          std::pair{std::string("Meshes/bounds.mesh"), fixture("mesh-assert-bounds.mesh")},
          std::pair{std::string("Meshes/shipped.mesh"), packedSegv},
          std::pair{std::string("Meshes/shipped.mesh.lod"), packedSegv},
          std::pair{std::string("Meshes/good.mesh"), quillotest::meshFileBytes()}}) {
        fs::create_directories((fs::path(path) / name).parent_path());
        std::ofstream(fs::path(path) / name, std::ios::binary) << text;
    }
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->readDocumentResources(path));
    EXPECT_TRUE(reader->hasReadDamage());
    for (const char* name : {"bounds.mesh", "shipped.mesh.lod"})
        EXPECT_FALSE(RL::getResourceLocation(RL::Meshes, reader->getImportedResourceName(RL::Meshes, name), nullptr,
                                             RL::SilentMiss))
            << name;
    const std::string shipped = reader->getImportedResourceName(RL::Meshes, "shipped.mesh");
    EXPECT_NE(shipped, "shipped.mesh");
    EXPECT_FALSE(RL::getResourceLocation(RL::Meshes, shipped, nullptr, RL::SilentMiss)) << shipped;
    std::shared_ptr<CXData> copied = CXData::dataWithContentsOfFile(RL::constructTempUserPath(RL::Meshes, "good.mesh").c_str());
    ASSERT_TRUE(copied) << "a mesh the check accepts is taken";
    if (ZipUtils::hasGzipHeader(copied))
        copied = ZipUtils::gunzipData(copied);
    EXPECT_EQ(textOf(copied), quillotest::meshFileBytes());
}

} // namespace
