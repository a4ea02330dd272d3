/*
 * Exercises the import helpers that need no real model file: choosing an importer by extension,
 * scaling, naming materials, writing vertices, unpacking zipped COLLADA and tidying up afterwards.
 * The larger tests run a table of cases through one static call and name the failing case in the
 * message. Importer factories sit in a registry that outlives a single test, so a test that
 * registers "obj" has to take it back. The unpacking and cleanup tests work on real folders on
 * disk, and therefore check as much what must remain as what must go.
 */
#include "Core/Import/CBaseImporter.h"

#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Import/CImageImporter.h"
#include "Core/Import/CImportedMaterialBuilder.h"
#include "Tests/Support/GlobalsWithRoots.h"
#include "Tests/Support/TemporaryFolder.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include <sys/wait.h>
#include <unistd.h>

namespace quillotest {
namespace {

using zelkcore::CBaseImporter;

// The three answers are independent of each other: "skp" has a type name although it cannot be
// imported, and "sh3d" can be imported although it has no name. "objx" shows that the whole
// extension has to match, not just its beginning.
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
        {"skp", false, false, "Trimble SketchUp\u2122"},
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

// Without registered formats only pictures find an importer: a 3D image importer of the path.
TEST(CBaseImporterTest, withoutFormatsOnlyPicturesFindAnImporter) {
    const CBaseImporter::ImportSettings settings;
    // "/tmp/png" has no dot, so its file name must not be taken for an extension.
    for (const char* path : {"/tmp/chair.obj", "/tmp/house.sh3d", "/tmp/notes.txt", "/tmp/png", ""})
        EXPECT_EQ(CBaseImporter::createImporter(path, settings), nullptr) << path;
    for (const char* path : {"/tmp/photo.png", "/tmp/PHOTO.JPG"}) {
        // The cast gives null both when there is no importer and when it is of another class, so
        // the one assertion below covers both.
        const auto importer = std::dynamic_pointer_cast<zelkcore::CImageImporter>(CBaseImporter::createImporter(path, settings));
        ASSERT_TRUE(importer) << path;
        EXPECT_EQ(importer->getImporterType(), 4);
        EXPECT_TRUE(importer->isAs3D());
        EXPECT_EQ(importer->path(), path);
    }
}

// The factor is the smallest power of ten that brings the size down to 100 or less: 2500 / 10 is
// still 250, so it takes 100 and becomes 25, while 1000 / 10 is exactly 100 and stops there. Sizes
// up to 100, negative ones, infinity and NaN keep the factor 1.
TEST(CBaseImporterTest, oversizedModelsAreBroughtToAHundredUnitsByAPowerOfTen) {
    const struct {
        float size, factor;
    } cases[] = {
        {2500.0f, 100.0f}, {100.0f, 1.0f}, {100.5f, 10.0f}, {1000.0f, 10.0f}, {1001.0f, 100.0f}, {50.0f, 1.0f},
        {0.0f, 1.0f}, {-400.0f, 1.0f}, {std::numeric_limits<float>::infinity(), 1.0f},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f}, {1e6f, 1e4f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CBaseImporter::scaleFactorForSize(c.size), c.factor) << c.size;
}

// The limit lies between 0.9985, which blends, and 0.9995, which still counts as opaque, so small
// rounding in a file's alpha does not make a material transparent. Ambient alpha is left out: even
// 0 there keeps the material opaque.
TEST(CBaseImporterTest, anyColourAlphaJustBelowOpaqueMakesAMaterialBlend) {
    const struct {
        float diffuse, specular, emissive, ambient;
        bool transparent;
    } cases[] = {
        {0.9985f, 1, 1, 1, true}, {0.9995f, 1, 1, 1, false}, {1, 0.5f, 1, 1, true},
        {1, 1, 0.0f, 1, true},    {1, 1, 1, 0.0f, false},
    };
    for (const auto& c : cases) {
        CBaseImporter::BaseMaterialInfo info;
        info.diffuse.a = c.diffuse;
        info.specular.a = c.specular;
        info.emissive.a = c.emissive;
        info.ambient.a = c.ambient;
        EXPECT_EQ(zelkcore::CImportedMaterialBuilder::isTransparent(info), c.transparent) << c.diffuse << " " << c.specular;
    }
}

// baseName cuts the "/no_cull" suffix. importedNameOf drops the first folder and a trailing
// "_{GUID}", but keeps an extension and any further folders, so "Wood/a/b" gives "a/b".
TEST(CBaseImporterTest, importedMaterialNamesLoseTheirSuffixesAndGuidTail) {
    using zelkcore::CImportedMaterialBuilder;
    EXPECT_EQ(CImportedMaterialBuilder::baseName("oak/no_cull"), "oak");
    EXPECT_EQ(CImportedMaterialBuilder::baseName("oak"), "oak");
    const std::string guid = "{0A1B2C3D-0000-1111-2222-333344445555}";
    EXPECT_EQ(CImportedMaterialBuilder::importedNameOf("Imported/oak_" + guid), "oak");
    EXPECT_EQ(CImportedMaterialBuilder::importedNameOf("Imported/Oak.png"), "Oak.png");
    EXPECT_EQ(CImportedMaterialBuilder::importedNameOf("Wood/a/b"), "a/b");
}

// A zipped COLLADA file unpacks into its folder and answers its last ".dae"; a zip without one,
// or with only folders and "__MACOSX" entries, gives false.
TEST(CBaseImporterTest, aZippedColladaFileAnswersItsDocument) {
    TemporaryFolder folder;
    // Writes the entries in the order given, which matters because the last ".dae" wins. A name
    // ending in a slash with no bytes makes a folder entry.
    const auto zip = [&](const char* name, const std::vector<std::pair<std::string, std::string>>& entries) {
        const std::string path = (folder.path() / name).string();
        zipFile file = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
        for (const auto& [entry, bytes] : entries) {
            zip_fileinfo info{};
            zipOpenNewFileInZip64(file, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 0);
            zipWriteInFileInZip(file, bytes.data(), static_cast<unsigned>(bytes.size()));
            zipCloseFileInZip(file);
        }
        // Closing writes the archive's central directory; without it the file could not be opened
        // for unpacking.
        zipClose(file, nullptr);
        return path;
    };
    // A null dae means that the call must answer false. In "model.zae" the second document wins,
    // which also shows that the extension matches in upper case. In "escape.zip" the only document
    // points above the target folder, so it counts as no document at all.
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;
        const char* dae;
    } cases[] = {
        {"model.zae", {{"textures/wood.png", "png"}, {"models/a.dae", "<a/>"}, {"models/B.DAE", "<b/>"}}, "models/B.DAE"},
        {"mac.zip", {{"__MACOSX/", ""}, {"__MACOSX/._x.dae", "junk"}, {"folder/", ""}}, nullptr},
        {"nodae.kmz", {{"doc.kml", "<kml/>"}}, nullptr},
        {"escape.zip", {{"../outside.dae", "<x/>"}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case unpacks into a new folder, so files of an earlier case cannot satisfy a later
        // one.
        const std::string target = CBaseImporter::newExtractionFolder();
        ASSERT_FALSE(target.empty());
        // Filled beforehand to prove that a failed call empties the answer instead of leaving the
        // old value.
        std::string dae = "left over";
        EXPECT_EQ(CBaseImporter::extractZippedColladaDocument(zip(c.name, c.entries), target, dae), c.dae != nullptr);
        if (c.dae) {
            EXPECT_EQ(dae, target + "/" + c.dae);
            EXPECT_TRUE(std::filesystem::exists(dae));
        } else {
            EXPECT_TRUE(dae.empty());
        }
        // This is where "../outside.dae" would land if the entry name were simply appended to the
        // target folder.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(target).parent_path() / "outside.dae"));
    }
    std::string dae;
    EXPECT_FALSE(CBaseImporter::extractZippedColladaDocument((folder.path() / "none.zip").string(),
                                                             CBaseImporter::newExtractionFolder(), dae));
}

// An import ended by a signal or a crash leaves its extraction folder: the next start removes the
// folders of processes that no longer run, and keeps those of running ones and anything else.
TEST(CBaseImporterTest, extractionFoldersOfEndedProcessesAreRemovedAndOthersKept) {
    namespace fs = std::filesystem;
    // A child that exits at once supplies a process id that was real and is now free. It leaves
    // through _exit so that it does not run the exit handlers of the test process or flush its
    // copied buffers.
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    int status = 0;
    // Until it is waited for, an ended child remains as a zombie and still holds its process id.
    waitpid(ended, &status, 0);

    const std::string own = CBaseImporter::newExtractionFolder();
    ASSERT_FALSE(own.empty());
    const std::string name = fs::path(own).filename().string();
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The name has the form "unzipped_<process id>_{GUID}".
    ASSERT_EQ(name.rfind("unzipped_" + std::to_string(getpid()) + "_{", 0), 0u) << name;
    const fs::path temporary = fs::path(own).parent_path();
    // The GUID is reused, so the folder to be removed differs from this process's own one only in
    // the process id.
    const std::string guid = name.substr(name.find('{'));
    const fs::path left = temporary / ("unzipped_" + std::to_string(ended) + "_" + guid);
    // A file in a subfolder makes sure that the removal is recursive.
    fs::create_directories(left / "textures");
    std::ofstream(left / "textures" / "wood.png") << "png";
    // The first folder belongs to this running process. The other two carry the ended id but break
    // the name pattern, one with "plain" before the brace and one with "x" before the number.
    const std::vector<fs::path> kept = {
        own,
        temporary / ("unzipped_" + std::to_string(ended) + "_plain" + guid),
        temporary / ("unzipped_x" + std::to_string(ended) + "_" + guid),
    };
    for (const fs::path& folder : kept)
        fs::create_directories(folder);
    // This name starts like a left folder but has a tail after the GUID, and it is a plain file.
    const fs::path file = temporary / ("unzipped_" + std::to_string(ended) + "_" + guid + ".txt");
    std::ofstream(file) << "not a folder";

    CBaseImporter::removeLeftExtractionFolders();
    EXPECT_FALSE(fs::exists(left));
    for (const fs::path& folder : kept) {
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
        // The temporary folder is shared with other runs, so the test removes by itself what the
        // cleanup rightly kept.
        fs::remove_all(folder);
    }
    EXPECT_TRUE(fs::exists(file));
    fs::remove(file);
}

// A vertex takes eight floats: position, normal, then U and V. V is written negated, 0.75 as
// -0.75, and the flag turns the normal (0, 1, 0) into (0, -1, 0).
TEST(CBaseImporterTest, verticesAreWrittenWithTheirNormalFlippedOnRequestAndVTurned) {
    float buffer[16] = {};
    float* cursor = buffer;
    CBaseImporter::FillOgreVertexInfoBuffer(cursor, {1, 2, 3}, {0, 0, 1}, {0.25f, 0.75f}, false);
    CBaseImporter::FillOgreVertexInfoBuffer(cursor, {4, 5, 6}, {0, 1, 0}, {0.5f, 0.5f}, true);
    // The cursor is passed by reference and moves on with each call, so two vertices leave it
    // exactly at the end of the sixteen floats.
    EXPECT_EQ(cursor, buffer + 16);
    const float expected[16] = {1, 2, 3, 0, 0, 1, 0.25f, -0.75f, 4, 5, 6, 0, -1, 0, 0.5f, -0.5f};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(buffer[i], expected[i]) << i;
}

// The formats register from outside the core; an extension finds its factory in any case and
// hands it the path and the options.
TEST(CBaseImporterTest, registeredFactoriesAreFoundByExtensionInAnyCase) {
    // Keeps what the factory was handed, so the test can see that path and options arrive
    // unchanged.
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
    // "/tmp/house.sh3d" finds no importer even though a factory is registered for that extension,
    // and "/tmp/obj" has no extension at all.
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
    // Only the two ".obj" paths reached the factory; the other cases were turned away without
    // calling it.
    EXPECT_EQ(made, 2);
    // Registering an empty factory removes the entry, after which the extension finds nothing
    // again.
    CBaseImporter::registerFactory("obj", {});
    EXPECT_EQ(CBaseImporter::createImporter("/tmp/chair.obj", settings), nullptr);
}

// The fromSettings flag tells options filled from the stored settings apart from default
// constructed ones, where it stays false.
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
    // This is the file that "../keep.mesh" names when read from the temporary mesh folder. The "x"
    // only supplies a file name for parent_path to strip.
    const std::string outside =
        write((std::filesystem::path(CResourceLocator::constructTempUserPath(CResourceLocator::Meshes, "x")).parent_path()
                   .parent_path() / "keep.mesh").string());

    EXPECT_FALSE(CBaseImporter::cleanAfterImportCancelled(nullptr));
    zelkcore::CBaseImporterExtras extras;
    EXPECT_FALSE(CBaseImporter::cleanAfterImportCancelled(&extras)) << "nothing written";
    // Mesh names are listed with their extension, material names without: "chairwood" stands for
    // the script "chairwood.zelk_material".
    extras.importedMeshNames = {"chair.mesh", "../keep.mesh"};
    extras.importedMaterialNames = {"chairwood"};
    // The answer is true because something was removed, even though one of the names was refused.
    EXPECT_TRUE(CBaseImporter::cleanAfterImportCancelled(&extras));
    EXPECT_FALSE(std::filesystem::exists(mesh));
    EXPECT_FALSE(std::filesystem::exists(script));
    EXPECT_TRUE(std::filesystem::exists(outside)) << "a name with a folder part is no temporary file";
}

} // namespace
} // namespace quillotest
