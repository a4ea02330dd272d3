#include "Core/Import/CBaseImporter.h"

#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Tests/Support/GlobalsWithRoots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace quillotest {
namespace {

using zelkcore::CBaseImporter;

TEST(CBaseImporterTest, modelAndPictureExtensionsAreRecognisedInAnyCase) {
    const struct {
        const char* extension;
        bool model, picture;
        const char* typeName;
    } cases[] = {
        {"obj", true, false, "Wavefront OBJ"},
        {"OBJ", true, false, "Wavefront OBJ"},
        {"DaE", true, false, "Collada\u2122"},
        {"zip", true, false, "Collada\u2122"},
        {"3ds", true, false, "3D Studio"},
        {"kmz", true, false, "Google Earth KMZ"},
        {"fbx", true, false, "Autodesk FBX"},
        {"skp", true, false, "Trimble SketchUp\u2122"},
        {"sh3d", true, false, ""},
        {"png", false, true, ""},
        {"JPEG", false, true, ""},
        {"tif", false, true, ""},
        {"txt", false, false, ""},
        {"objx", false, false, ""},
        {"", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(CBaseImporter::canImportFileWithExtension(c.extension), c.model);
        EXPECT_EQ(CBaseImporter::canImportFileAsImageWithExtension(c.extension), c.picture);
        EXPECT_EQ(CBaseImporter::getImportTypeNameByExtension(c.extension), c.typeName);
    }
}

TEST(CBaseImporterTest, noFileFindsAnImporterYet) {
    const CBaseImporter::ImportSettings settings;
    for (const char* path : {"/tmp/chair.obj", "/tmp/house.sh3d", "/tmp/photo.png", "/tmp/notes.txt", ""})
        EXPECT_EQ(CBaseImporter::createImporter(path, settings), nullptr) << path;
}

// The formats register from outside the core; an extension finds its factory in any case and
// hands it the path and the options.
TEST(CBaseImporterTest, registeredFactoriesAreFoundByExtensionInAnyCase) {
    struct FakeImporter : CBaseImporter {
        std::string path;
        bool backFaces = false;
    };
    int made = 0;
    const CBaseImporter::Factory factory = [&](const std::string& path, const CBaseImporter::ImportSettings& options) {
        ++made;
        auto importer = std::make_shared<FakeImporter>();
        importer->path = path;
        importer->backFaces = options.importBackFaces;
        return importer;
    };
    CBaseImporter::registerFactory("OBJ", factory);
    CBaseImporter::registerFactory("sh3d", factory);
    CBaseImporter::ImportSettings settings;
    settings.importBackFaces = true;
    const struct {
        const char* path;
        bool found;
    } cases[] = {
        {"/tmp/chair.obj", true}, {"/tmp/CHAIR.Obj", true}, {"/tmp/house.sh3d", false},
        {"/tmp/chair.dae", false}, {"/tmp/obj", false},      {"", false},
    };
    for (const auto& c : cases) {
        const auto importer = std::dynamic_pointer_cast<FakeImporter>(CBaseImporter::createImporter(c.path, settings));
        EXPECT_EQ(importer != nullptr, c.found) << c.path;
        if (importer) {
            EXPECT_EQ(importer->path, c.path);
            EXPECT_TRUE(importer->backFaces);
        }
    }
    EXPECT_EQ(made, 2);
    CBaseImporter::registerFactory("obj", {});
    EXPECT_EQ(CBaseImporter::createImporter("/tmp/chair.obj", settings), nullptr);
}

TEST(CBaseImporterTest, optionsMadeFromTheSettingsCarryTheStoredDefaults) {
    zelkcore::CSettings settings;
    settings.APSetSplitToInstances(1);
    settings.APSetGoogleImportBackFaces(true);
    settings.APSetImportUpAxis(2);
    settings.APSetImportModelUnits("cm");
    const CBaseImporter::ImportSettings options(settings);
    EXPECT_TRUE(options.fromSettings);
    EXPECT_EQ(options.splitToInstances, 1);
    EXPECT_TRUE(options.importBackFaces);
    EXPECT_EQ(options.upAxis, 2);
    EXPECT_EQ(options.modelUnits, "cm");
    EXPECT_FALSE(CBaseImporter::ImportSettings().fromSettings) << "options from the dialog";
}


// A cancelled import takes away the temporary meshes and material scripts it wrote; names that
// would reach outside the temporary folders are left alone.
TEST(CBaseImporterTest, aCancelledImportRemovesItsTemporaryMeshesAndScriptsOnly) {
    using zelkcore::CResourceLocator;
    GlobalsWithRoots globals;
    const auto write = [](const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "x";
        return path;
    };
    const std::string mesh = write(CResourceLocator::constructTempUserPath(CResourceLocator::Meshes, "chair.mesh"));
    const std::string script =
        write(CResourceLocator::constructTempUserPath(CResourceLocator::MaterialScripts, "chairwood.zelk_material"));
    const std::string outside =
        write((std::filesystem::path(CResourceLocator::constructTempUserPath(CResourceLocator::Meshes, "x")).parent_path()
                   .parent_path() / "keep.mesh").string());

    EXPECT_FALSE(CBaseImporter::cleanAfterImportCancelled(nullptr));
    zelkcore::CBaseImporterExtras extras;
    EXPECT_FALSE(CBaseImporter::cleanAfterImportCancelled(&extras)) << "nothing written";
    extras.importedMeshNames = {"chair.mesh", "../keep.mesh"};
    extras.importedMaterialNames = {"chairwood"};
    EXPECT_TRUE(CBaseImporter::cleanAfterImportCancelled(&extras));
    EXPECT_FALSE(std::filesystem::exists(mesh));
    EXPECT_FALSE(std::filesystem::exists(script));
    EXPECT_TRUE(std::filesystem::exists(outside)) << "a name with a folder part is no temporary file";
}

} // namespace
} // namespace quillotest
