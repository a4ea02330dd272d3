/*
 * Exports small hand-made scenes through USDZExporter and checks the package on disk from outside:
 * Python's zipfile reports where each entry lies, ZipUtils unpacks the files and UsdaChecker reads
 * the scene text. The scene tests go through run(), whose progress callback can also cancel the
 * export at a chosen percentage. After a cancel the tests look both in their own folder and in the
 * shared temporary folder for anything left behind. The last test writes archives with UsdzArchive
 * directly, to try the alignment at many header offsets.
 */
#include "Plugins/SceneKit/USDZExporter.h"

#include "Core/Foundation/System/CXSettings.h"
#include "Core/Serialization/ZipUtils.h"
#include "Platform/UsdZ/UsdzArchive.h"
#include "Tests/Export/ExportFixture.h"
#include "Tests/Export/UsdaChecker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

using namespace quillotest;
using namespace zelkcore;
namespace fs = std::filesystem;

// Given twice to element(), it makes a body of two sub-meshes, each with a material of its own.
const std::vector<Ogre::Vector3> kTriangle = {{1, 2, 3}, {0, 0, 0}, {1, 0, 0}};

// One entry as Python's zipfile reads the archive: name, method, where its header and its data
// start.
struct ZipEntry {
    std::string name;
    // No zip method is -1, so an entry that was never filled in cannot pass for a stored one,
    // which is 0.
    int method = -1;
    // Byte offsets from the start of the archive; data is the header's offset plus its 30 fixed
    // bytes, the name and the extra field.
    uint64_t header = 0, data = 0;
};

// Runs a Python script over the archive and parses one printed line an entry, in the order of the
// zip's directory. Anything unexpected is added to failure and not thrown, so callers must check
// that text as well as the entries.
std::vector<ZipEntry> zipEntries(const std::string& path, std::string& failure) {
    const std::string script =
        "import sys, zipfile, struct\n"
        "with zipfile.ZipFile(sys.argv[1]) as z, open(sys.argv[1], 'rb') as f:\n"
        "    for i in z.infolist():\n"
        "        f.seek(i.header_offset)\n"
        "        h = f.read(30)\n"
        "        n, e = struct.unpack('<HH', h[26:30])\n"
        "        print(i.compress_type, i.header_offset, i.header_offset + 30 + n + e, i.flag_bits, i.date_time[0], i.filename)\n";
    const fs::path scriptPath = fs::path(path).parent_path() / "entries.py";
    writeText(scriptPath.string(), script);
    // Standard error is joined to the output, so the lines of a Python traceback arrive here, do
    // not parse and end up in failure.
    const std::string command = "python3 '" + scriptPath.string() + "' '" + path + "' 2>&1";
    std::vector<ZipEntry> entries;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return entries;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        ZipEntry entry;
        unsigned long long header = 0, data = 0;
        int flags = 0, year = 0, used = 0;
        // The result does not count %n, so five is a full match. %n stores where the name begins,
        // which lets a name with spaces through whole.
        if (std::sscanf(line, "%d %llu %llu %d %d %n", &entry.method, &header, &data, &flags, &year, &used) < 5) {
            failure += line;
            continue;
        }
        entry.header = header;
        entry.data = data;
        entry.name = std::string(line + used);
        if (!entry.name.empty() && entry.name.back() == '\n')
            entry.name.pop_back();
        // Bit 11, which is 0x800, marks the name as UTF-8; no other flag may be set.
        if (flags != 0x800)
            failure += "flags of " + entry.name + ": " + std::to_string(flags) + "\n";
        entries.push_back(entry);
    }
    // The exit status is known only once the pipe is closed; a script that raised an exception
    // ends with a nonzero one.
    if (pclose(pipe) != 0)
        failure += "python3 failed";
    fs::remove(scriptPath);
    return entries;
}

// Finds or creates the material. An existing one is returned as it is, whatever texture is asked
// for, so a test that needs another texture needs another name.
Ogre::MaterialPtr textured(const std::string& name, const std::string& texture) {
    CXOgreLockGuard lock;
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(name, "General");
    if (material)
        return material;
    material = Ogre::MaterialManager::getSingleton().create(name, "General");
    material->getTechnique(0)->getPass(0)->setAmbient(Ogre::ColourValue::Black);
    material->getTechnique(0)->getPass(0)->setDiffuse(0.5f, 0.25f, 1.0f, 1.0f);
    if (!texture.empty())
        material->getTechnique(0)->getPass(0)->createTextureUnitState()->setTextureName(texture);
    return material;
}

// Whether a private folder of a USDZ export in the shared temporary folder still holds the scene
// text of that name; other processes' exports do not count.
bool sceneLeftInTemporaryFolder(const std::string& name) {
    // With an error code, a temporary folder that cannot be opened gives an empty loop instead of
    // an exception, and the answer is false.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(CXSettings::getTmpDirectory(), ignored))
        if (entry.path().filename().string().rfind("usdz-", 0) == 0 && fs::exists(entry.path() / (name + ".usda"), ignored))
            return true;
    return false;
}

// Counts regular files at every depth; folders do not count, and a missing folder gives 0.
size_t filesIn(const std::string& folder) {
    size_t n = 0;
    if (fs::exists(folder))
        for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it)
            n += it->is_regular_file();
    return n;
}

class USDZExporterScene : public ExportScene {
protected:
    // Returns what doExport returns. The callback answers true, a request to cancel, once progress
    // reaches cancelAt: 0 cancels at the first report, while the default of 1000 lies beyond any
    // percentage.
    bool run(const std::string& name, CBaseExporter::ExportSource source = CBaseExporter::SOURCE_CURRENT_STOREY,
             int cancelAt = 1000) {
        USDZExporter writer(project, (folder.path() / name).string(), 0);
        writer.setUpdateProps([&](void*, unsigned short percent) { return percent >= cancelAt; }, nullptr);
        return writer.doExport(source);
    }
};

TEST_F(USDZExporterScene, thePackageHoldsTheSceneFirstAndItsTexturesAlignedAndStored) {
    const std::string picture = CXSettings::getApplicationDataPath() + "/Materials/textures/Usdz/oak.jpg";
    fs::create_directories(fs::path(picture).parent_path());
    writeText(picture, std::string(1000, 'J'));
    const std::string second = CXSettings::getApplicationDataPath() + "/Materials/textures/Usdz/a.png";
    writeText(second, std::string(77, 'P'));
    textured("UsdzOak", "Usdz/oak.jpg");
    textured("UsdzA", "Usdz/a.png");
    textured("UsdzPlain", "");
    // A wall 3 m high, and two more elements.
    auto wall = element("usdz-wall.mesh", {{{0, 0, 0}, {4, 0, 0}, {4, 0, 3}}}, Ogre::Vector3::ZERO, {"UsdzOak"});
    auto a = element("usdz-a.mesh", {kTriangle, kTriangle}, Ogre::Vector3(1, 1, 0), {"UsdzA", "UsdzPlain"});
    // The temporary folder's own name serves as the scene's name, so the search for leftovers in
    // the shared folder looks for this run's scene alone.
    const std::string nonce = folder.path().filename().string();
    // An extension in capitals must be accepted too, and the scene inside is still called by the
    // stem with .usda.
    ASSERT_TRUE(run(nonce + ".USDZ"));
    fs::remove(picture);
    fs::remove(second);
    EXPECT_FALSE(sceneLeftInTemporaryFolder(nonce));

    const std::string package = (folder.path() / (nonce + ".USDZ")).string();
    std::string failure;
    const std::vector<ZipEntry> entries = zipEntries(package, failure);
    EXPECT_EQ(failure, "");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, nonce + ".usda");
    // The oak texture was set up first, yet a.png leads because Usdz/a.png sorts before
    // Usdz/oak.jpg. The slash becomes an underscore in the entry's name.
    EXPECT_EQ(entries[1].name, "Usdz_a.png") << "textures by key, in order";
    EXPECT_EQ(entries[2].name, "Usdz_oak.jpg");
    for (const ZipEntry& entry : entries) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.method, 0) << "stored";
        EXPECT_EQ(entry.data % 64, 0u) << "header at " << entry.header;
    }

    std::vector<std::string> names;
    const fs::path unpacked = folder.path() / "unpacked";
    ASSERT_TRUE(ZipUtils::unzipFileToFolder(package, unpacked.string(), &names));
    EXPECT_EQ(readText(unpacked / "Usdz_oak.jpg"), std::string(1000, 'J'));
    const UsdaChecker usda(readText(unpacked / (nonce + ".usda")));
    ASSERT_EQ(usda.errors, std::vector<std::string>()) << readText(unpacked / (nonce + ".usda")).substr(0, 3000);
    EXPECT_EQ(usda.layer.at("metersPerUnit"), "0.01");
    // The checker keeps values as raw text, so strings are compared with their quotes.
    EXPECT_EQ(usda.layer.at("upAxis"), "\"Y\"");
    EXPECT_EQ(usda.layer.at("defaultPrim"), "\"qllo_root\"");
    ASSERT_EQ(usda.primsOfType("Mesh").size(), 2u);
    EXPECT_EQ(usda.primsOfType("Material").size(), 3u);
    // One for the wall and two for the other element, whose two sub-meshes carry two materials.
    EXPECT_EQ(usda.primsOfType("GeomSubset").size(), 3u) << "one a material of each mesh";
    const UsdaPrim* oak = usda.find("/qllo_root/qllo_materials/UsdzOak/DiffuseTexture");
    ASSERT_NE(oak, nullptr);
    EXPECT_EQ(oak->attribute("inputs:file")->value, "@Usdz_oak.jpg@") << "the name of the entry";
    const UsdaPrim* plain = usda.find("/qllo_root/qllo_materials/UsdzPlain/PreviewSurface");
    ASSERT_NE(plain, nullptr);
    // The colour set in textured(), without its alpha.
    EXPECT_EQ(plain->attribute("inputs:diffuseColor")->value, "(0.5, 0.25, 1)");
    // The wall is 300 units high with Y up.
    double low = 1e9, high = -1e9;
    // The wall's z runs from 0 to 3 m; at 0.01 m a unit that is 3 / 0.01 = 300, and it must appear
    // in y once the transforms are applied. If no mesh matched, low would stay at 1e9 and the
    // check below would fail.
    for (const UsdaPrim* mesh : usda.primsOfType("Mesh"))
        if (mesh->path.find("usdz_wall") != std::string::npos)
            for (const auto& p : usda.worldPoints(*mesh)) {
                low = std::min(low, p[1]);
                high = std::max(high, p[1]);
            }
    EXPECT_NEAR(low, 0.0, 1e-6);
    EXPECT_NEAR(high, 300.0, 1e-4);
}

TEST_F(USDZExporterScene, aWrongNameACancelOrNothingToExportLeavesNoFile) {
    auto a = element("usdz-cancel.mesh", {kTriangle});
    // A file from an earlier export must survive each failed one unchanged.
    writeText((folder.path() / "old.usdz").string(), "last week\n");
    const std::string nonce = folder.path().filename().string();
    EXPECT_FALSE(run("house.zip"));
    for (int cancelAt : {0, 50, 100}) {
        SCOPED_TRACE(cancelAt);
        // One name already exists and the next is new, so a cancel may neither replace a file nor
        // leave one behind.
        EXPECT_FALSE(run("old.usdz", CBaseExporter::SOURCE_CURRENT_STOREY, cancelAt));
        EXPECT_FALSE(run(nonce + ".usdz", CBaseExporter::SOURCE_CURRENT_STOREY, cancelAt));
        EXPECT_FALSE(sceneLeftInTemporaryFolder(nonce));
    }
    select({});
    // An empty selection counts as a failure, not as an empty package.
    EXPECT_FALSE(run("selection.usdz", CBaseExporter::SOURCE_SELECTION));
    EXPECT_EQ(readText((folder.path() / "old.usdz").string()), "last week\n");
    // Only old.usdz is left; the count goes into subfolders too.
    EXPECT_EQ(filesIn(folder.path().string()), 1u);
}

TEST(UsdzArchive, everyEntrysDataStartsOnA64ByteBoundary) {
    TemporaryFolder folder;
    const std::string path = (folder.path() / "a.zip").string();
    usdz::UsdzArchive archive;
    ASSERT_TRUE(archive.open(path));
    // Names of every length from 1 to 70 put the headers at every offset modulo 64.
    for (int n = 1; n <= 70; ++n)
        ASSERT_TRUE(archive.addData(std::string(size_t(n) * 3, 'x').data(), size_t(n) * 3, std::string(size_t(n), 'a' + char(n % 26))));
    EXPECT_FALSE(archive.addData("x", 1, "")) << "an entry needs a name";
    EXPECT_FALSE(archive.addFile((folder.path() / "missing").string(), "missing"));
    EXPECT_FALSE(archive.close()) << "a failed entry fails the archive";

    usdz::UsdzArchive good;
    // A new archive over the same path, this time with valid entries only. It must be closed
    // before Python reads it, since a zip's directory stands at its end.
    ASSERT_TRUE(good.open(path));
    // The lengths differ, so no two names are equal; the data grows from 3 to 210 bytes.
    for (int n = 1; n <= 70; ++n)
        ASSERT_TRUE(good.addData(std::string(size_t(n) * 3, 'x').data(), size_t(n) * 3, std::string(size_t(n), 'a' + char(n % 26))));
    ASSERT_TRUE(good.close());
    std::string failure;
    const std::vector<ZipEntry> entries = zipEntries(path, failure);
    EXPECT_EQ(failure, "");
    ASSERT_EQ(entries.size(), 70u);
    for (const ZipEntry& entry : entries) {
        EXPECT_EQ(entry.method, 0);
        EXPECT_EQ(entry.data % 64, 0u) << entry.name;
        // A header at 0 with a one-letter name ends at byte 30 + 1 = 31, so a padding of 33 modulo
        // 64 brings the data to a boundary. paddingFor must agree with the bytes really written.
        EXPECT_EQ(entry.header + 30 + entry.name.size() + usdz::UsdzArchive::paddingFor(entry.header, entry.name.size()),
                  entry.data);
    }
}

} // namespace
