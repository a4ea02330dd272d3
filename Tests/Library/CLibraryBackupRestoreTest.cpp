// Backups of the user's libraries into one zip and their restore over a fixture user folder: the
// zip read back by python3's zipfile, restores that replace and merge, crafted zips refused before
// anything changes, and restores failing at every step leaving the folder as it was.
#include "Core/Library/CLibrariesBackuper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/FileOperationProgressCallback.h"
#include "Core/Library/CLibraryCommands.h"
#include "Core/Library/CLibraryDataSource.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Tests/Library/LibraryFolders.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/Serialization/ZipUtils.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Support/FreshUserDefaults.h"
#include "Tests/Support/MeshFileBytes.h"
#include "Tests/Support/TemporaryFolder.h"

namespace {

using namespace quillotest;
using quillotest::MeshFileSpec;
using quillotest::meshFileBytes;
using zelkcore::CLibrariesBackuper;
using zelkcore::CLibraryDataSource;
using zelkcore::CLibraryOrganizer;
using zelkcore::CMaterialObjectGuidHelper;
using zelkcore::CXData;

// A chair whose product document names a mesh, its plan image and an automatic outline.
const std::string kChairDocument =
    "<Document serializeVersion=\"280\" generator=\"test\"><products count=\"1\"><_0 class=\"Furniture\" "
    "customName=\"Chair\"><representations count=\"1\"><_0><items count=\"3\">"
    "<_0 itemType=\"2\" mesh3Dname=\"bk_chair.mesh\"/><_1 itemType=\"3\" image2Dname=\"bk_chair.png\"/>"
    "<_2 itemType=\"5\" flags=\"1\" image2Dname=\"bk_chair_a2d.svg\"/></items></_0></representations></_0>"
    "</products></Document>";

// These are the top folders whose contents the tests compare before and after. The fixture empties
// only five of them, so "Materials" and "Materials Previews" may carry files over from earlier
// tests. That does no harm while a test compares two snapshots taken within itself.
const char* const kRoots[] = {"Content", "Custom Templates", "Images", "Library", "Materials", "Materials Previews",
                              "Meshes"};

// Counts the progress reports and cancels at the `at`-th one.
class Cancelling : public zelkcore::FileOperationProgressCallback {
public:
    // The default of -1 cannot match, since the count starts at 0 and only rises, so such an
    // object just counts.
    explicit Cancelling(int64_t at = -1) : m_at(at) {}
    // The count goes up before the comparison, so reports are numbered from 1. With `at` = 3 the
    // answers are false, false, true, and then false again: the operation has to act on the single
    // true, as it is not repeated.
    bool shouldCancelWhileProcessedFiles(int64_t) override { return ++m_calls == m_at; }
    int64_t calls() const { return m_calls; }

private:
    int64_t m_at;
    // Nothing resets the count, so each measured or cancelled operation needs an object of its
    // own.
    int64_t m_calls = 0;
};

// Runs a python3 program with the arguments and gives back what it printed; "FAILED" when it failed.
std::string python(const std::string& program, const std::vector<std::string>& arguments, const fs::path& scratch) {
    // Both names are fixed, so each call overwrites the script and output of the one before. The
    // text has to be taken from the returned string, not from the file later.
    const fs::path script = scratch / "program.py";
    const fs::path output = scratch / "output.txt";
    writeFile(script, program);
    // Single quotes keep spaces and most shell characters in paths literal, which means that no
    // path or argument may itself contain a single quote.
    std::string command = "python3 '" + script.string() + "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    // Error output joins the printed text, so a Python traceback ends up in the returned string
    // and shows in the message of the assertion that expected something else.
    command += " > '" + output.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string printed = readFile(output);
    // A program that succeeds silently gives an empty string, which is what the callers that build
    // zips compare with. On failure the prefix keeps the result from being empty even when nothing
    // was printed.
    return status == 0 ? printed : "FAILED " + printed;
}

// Fixture for backup and restore over the real user folder and the running object library. A test
// calls makeUserFolder() first, takes a snapshot with userFiles(), runs the backuper, and compares
// the snapshot again; expectNoRecoveryFolders() covers the work folders which that snapshot does
// not see.
class LibraryBackups : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        library = CLibraryOrganizer::getOrganizer();
        ASSERT_TRUE(library);
        user = zelkcore::CResourceLocator::getUserResourcePath();
        ASSERT_FALSE(user.empty());
        // The suite shares one user folder: each test starts from an empty object library.
        for (const char* root : {"Library", "Meshes", "Images", "Content", "Custom Templates"})
            fs::remove_all(user / root);
        // The library is read again only after its folders are gone; in the other order it would
        // still hold the objects of the previous test in memory.
        library->resetAndInitLibrary();
    }

    // The fixture user folder: one user object with its mesh, side file and images, a content pack
    // and a custom template.
    void makeUserFolder() {
        // Meshes and their side files are kept gzip-compressed on disk.
        const std::string mesh = meshFileBytes();
        const auto packed = zelkcore::ZipUtils::gzipData(CXData::dataWithBytes(mesh.data(), mesh.size()));
        // Pointer and length are passed together because compressed data can contain zero bytes,
        // at which a string built from the pointer alone would end.
        writeFile(user / "Meshes" / "bk_chair.mesh", std::string(static_cast<const char*>(packed->bytes()), packed->length()));
        MeshFileSpec reduced;
        reduced.indices = {0, 1, 2};
        const std::string reducedMesh = meshFileBytes(reduced);
        const auto lod = zelkcore::ZipUtils::gzipData(CXData::dataWithBytes(reducedMesh.data(), reducedMesh.size()));
        writeFile(user / "Meshes" / "bk_chair.mesh.lod",
                  std::string(static_cast<const char*>(lod->bytes()), lod->length()));
        // The escape ends at "P", which is not a hexadecimal digit, so the first byte is 0x89 and
        // the rest is plain text. The bytes only begin like a PNG; nobody needs to decode them
        // here.
        writeFile(user / "Images" / "bk_chair.png", "\x89PNG chair picture");
        writeFile(user / "Images" / "bk_chair_a2d.svg", "<svg/>");
        writeFile(user / "Content" / "Pack" / "Library" / "readme.txt", "the pack's own text");
        writeFile(user / "Custom Templates" / "Roofs" / "hip.quillo", "a roof template");
        CLibraryDataSource source(false);
        std::string category;
        ASSERT_TRUE(source.createCategoryOnRootLevel("Backed Up", category));
        // The document names the mesh, the picture and the outline written above, but not the .lod
        // file, which the tests nevertheless expect to travel with its mesh. The call fills in
        // chairId.
        ASSERT_TRUE(source.addLibraryObject(category, "Chair", "", "", "", CXData::dataWithBytes(kChairDocument.data(),
                                                                                               kChairDocument.size()),
                                            nullptr, -1, chairId));
        // The id combines a guid with a full name. The guid alone names the record and preview
        // files, while deleting the object takes both parts.
        chair = CMaterialObjectGuidHelper(chairId).m_guid;
        ASSERT_TRUE(library->isObjectExist(chair));
    }

    // Every file of the library root folders of the user folder, with its bytes.
    std::map<std::string, std::string> userFiles() const {
        // Keys are relative to the user folder, such as "Meshes/bk_chair.mesh", and values are
        // whole file contents, so comparing two maps detects added, removed and changed files at
        // once.
        std::map<std::string, std::string> files;
        for (const char* root : kRoots)
            for (const auto& [path, bytes] : snapshot(user / root))
                files[std::string(root) + "/" + path] = bytes;
        return files;
    }

    // The three names lie beside the library folders and not inside them, so userFiles() cannot
    // notice them. They are the recovery copy, that copy while it is being built, and the folders
    // parked during a restore; none may outlive a restore, whether it succeeded or not.
    void expectNoRecoveryFolders(const std::string& step) const {
        for (const char* name : {"Library.old", "Library.~ld", "Library.part"})
            EXPECT_FALSE(fs::exists(user / name)) << step << ": " << name;
    }

    // Entry name -> "compression method" (and "gzip" for data that starts as gzip does).
    std::map<std::string, std::string> zipEntries(const fs::path& zip) {
        // testzip() reads every entry and checks its CRC, so a damaged entry makes the program
        // fail instead of being listed. The number printed is zipfile's compression type: 0 for
        // stored, 8 for deflated.
        const std::string printed = python("import sys, zipfile\n"
                                           "z = zipfile.ZipFile(sys.argv[1])\n"
                                           "assert z.testzip() is None\n"
                                           "for i in z.infolist():\n"
                                           "    data = z.read(i.filename)\n"
                                           "    gz = ' gzip' if data[:2] == b'\\x1f\\x8b' else ''\n"
                                           "    print(i.filename + '|' + str(i.compress_type) + gz)\n",
                                           {zip.string()}, scratch.path());
        std::map<std::string, std::string> entries;
        std::istringstream lines(printed);
        for (std::string line; std::getline(lines, line);) {
            // The line "Meshes/bk_chair.mesh|0 gzip" has its bar at index 20 and becomes the name
            // "Meshes/bk_chair.mesh" with the value "0 gzip".
            const size_t bar = line.find('|');
            // A line without a bar is not a listing but, for instance, part of a traceback. It is
            // kept under "?", the last such line winning, so that a failed program leaves a trace
            // in the map.
            if (bar == std::string::npos)
                entries["?"] = line;
            else
                entries[line.substr(0, bar)] = line.substr(bar + 1);
        }
        return entries;
    }

    CLibraryOrganizer* library = nullptr;
    fs::path user;
    // Holds the zips and the files of python(), apart from the folders that the tests compare.
    TemporaryFolder scratch;
    // Set by makeUserFolder(), as is the guid below; both are empty until then.
    std::string chairId;
    std::string chair;
};

TEST_F(LibraryBackups, aBackupReadsWithPythonsZipfileAndRestoresByReplacingOrMerging) {
    makeUserFolder();
    const std::map<std::string, std::string> original = userFiles();
    const fs::path zip = scratch.path() / "backup.zip";
    Cancelling counting;
    // The second argument asks for the previews; here it is false, which the check on the preview
    // entry below relies on.
    ASSERT_TRUE(CLibrariesBackuper::backupLibraries(zip.string(), false, &counting));
    // The fixture leaves seven files counting the chair's record, and the category tree comes on
    // top of them, so the announced number has to be above seven.
    EXPECT_GT(counting.getExpectedNumberOfFiles(), 7);

    const auto entries = zipEntries(zip);
    const std::string record = "Library/Items/" + chair + ".xml";
    // Images are stored, meshes stored gzip-compressed, the rest deflated.
    const std::map<std::string, std::string> expected{{"LibBackupMarker.xml", "8"},
                                                      {"Library/Items/CategoriesTree.xml", "8"},
                                                      {record, "8"},
                                                      {"Meshes/bk_chair.mesh", "0 gzip"},
                                                      {"Meshes/bk_chair.mesh.lod", "0 gzip"},
                                                      {"Images/bk_chair.png", "0"},
                                                      {"Images/bk_chair_a2d.svg", "8"},
                                                      {"Content/Pack/Library/readme.txt", "8"},
                                                      {"Custom Templates/Roofs/hip.quillo", "8"}};
    // Only the listed entries are checked, so the zip may hold others as well.
    for (const auto& [name, method] : expected) {
        ASSERT_TRUE(entries.count(name)) << name << " is not in the zip:\n" << entries.begin()->first;
        EXPECT_EQ(entries.at(name), method) << name;
    }
    EXPECT_FALSE(entries.count("Library/Previews/" + chair + ".png")) << "previews only when asked";

    // Replacing: the changed, added and removed files are as they were at the backup.
    writeFile(user / "Content" / "Pack" / "Library" / "readme.txt", "changed after the backup");
    writeFile(user / "Custom Templates" / "Roofs" / "new.quillo", "made after the backup");
    // Three kinds of difference are needed to tell replacing from merging: a changed file, an
    // added one and removed ones. The chair's deletion below adds a change to the library's own
    // records.
    fs::remove(user / "Meshes" / "bk_chair.mesh.lod");
    library->getCommands()->deleteLibraryObjects({{chair, CMaterialObjectGuidHelper(chairId).m_fullName}}, "");
    ASSERT_FALSE(library->isObjectExist(chair));
    Cancelling restoring;
    ASSERT_TRUE(CLibrariesBackuper::restoreLibraries(zip.string(), true, &restoring));
    // The announced number counts every entry of the zip, the marker included, although the marker
    // is not one of the user's files.
    EXPECT_EQ(restoring.getExpectedNumberOfFiles(), int64_t(entries.size()));
    // The test does not reset the library itself, so this holds only if the restore makes the
    // organizer read the restored records.
    EXPECT_TRUE(library->isObjectExist(chair)) << "the library is read again";
    std::map<std::string, std::string> restored = userFiles();
    // A missing key makes at() throw, which also fails the test, so presence and contents are both
    // checked here.
    EXPECT_EQ(restored.at("Meshes/bk_chair.mesh.lod"), original.at("Meshes/bk_chair.mesh.lod"));
    EXPECT_EQ(restored.at("Content/Pack/Library/readme.txt"), "the pack's own text");
    EXPECT_FALSE(restored.count("Custom Templates/Roofs/new.quillo"));
    EXPECT_EQ(restored.at("Meshes/bk_chair.mesh"), original.at("Meshes/bk_chair.mesh"));
    EXPECT_EQ(restored.at(record), original.at(record));
    expectNoRecoveryFolders("after the restore");

    // Merging keeps what the user folder has and adds what it lacks.
    writeFile(user / "Content" / "Pack" / "Library" / "readme.txt", "changed again");
    fs::remove(user / "Images" / "bk_chair.png");
    // False selects merging. The progress callback is optional, and null is passed here.
    ASSERT_TRUE(CLibrariesBackuper::restoreLibraries(zip.string(), false, nullptr));
    restored = userFiles();
    EXPECT_EQ(restored.at("Content/Pack/Library/readme.txt"), "changed again");
    EXPECT_EQ(restored.at("Images/bk_chair.png"), original.at("Images/bk_chair.png"));
    expectNoRecoveryFolders("after the merge");
}

TEST_F(LibraryBackups, theAutomaticOutlinesOfABackupOfVersion279AreNotRestored) {
    makeUserFolder();
    const fs::path zip = scratch.path() / "backup.zip";
    ASSERT_TRUE(CLibrariesBackuper::backupLibraries(zip.string(), true, nullptr));
    const fs::path old = scratch.path() / "old.zip";
    // Only the version in the marker changes; every other entry is copied with its own ZipInfo,
    // which keeps its name and compression method. The program prints nothing, hence the
    // comparison with an empty string.
    ASSERT_EQ(python("import sys, zipfile\n"
                     "src = zipfile.ZipFile(sys.argv[1])\n"
                     "dst = zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED)\n"
                     "for i in src.infolist():\n"
                     "    data = src.read(i.filename)\n"
                     "    if i.filename == 'LibBackupMarker.xml':\n"
                     "        data = data.replace(b'serializeVersion=\"280\"', b'serializeVersion=\"279\"')\n"
                     "    dst.writestr(i, data)\n",
                     {zip.string(), old.string()}, scratch.path()),
              "");
    // Both images go, so that the picture's return proves the restore reached the Images folder
    // and the outline's absence is due to the version alone.
    fs::remove(user / "Images" / "bk_chair_a2d.svg");
    fs::remove(user / "Images" / "bk_chair.png");
    ASSERT_TRUE(CLibrariesBackuper::restoreLibraries(old.string(), true, nullptr));
    EXPECT_FALSE(fs::exists(user / "Images" / "bk_chair_a2d.svg")) << "made again from the mesh";
    EXPECT_TRUE(fs::exists(user / "Images" / "bk_chair.png"));
    // The counterpart with the unaltered marker of version 280: the same outline is restored, so
    // it was in the backup all along.
    ASSERT_TRUE(CLibrariesBackuper::restoreLibraries(zip.string(), true, nullptr));
    EXPECT_TRUE(fs::exists(user / "Images" / "bk_chair_a2d.svg"));
}

TEST_F(LibraryBackups, aFileThatCannotBeReadFailsTheBackupAndLeavesNoZip) {
    makeUserFolder();
    // A link to nothing is listed but cannot be read.
    fs::create_symlink(scratch.path() / "missing", user / "Content" / "Pack" / "Library" / "gone.txt");
    const fs::path zip = scratch.path() / "backup.zip";
    EXPECT_FALSE(CLibrariesBackuper::backupLibraries(zip.string(), false, nullptr));
    // A failed backup must not leave a partial zip that could later be taken for a complete one.
    EXPECT_FALSE(fs::exists(zip));
    // A backup that the user cancels fails too.
    Cancelling cancel(3);
    EXPECT_FALSE(CLibrariesBackuper::backupLibraries((scratch.path() / "cancelled.zip").string(), false, &cancel));
    EXPECT_FALSE(fs::exists(scratch.path() / "cancelled.zip"));
}

TEST_F(LibraryBackups, craftedBackupsAreRefusedBeforeTheUserFolderIsTouched) {
    makeUserFolder();
    const std::map<std::string, std::string> before = userFiles();
    // The doubled backslash reaches Python as \n inside a single-quoted literal and becomes a line
    // break there. The XML therefore uses double quotes only.
    const std::string marker = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\\n<Document serializeVersion=\"280\" "
                               "generator=\"test\"/>\\n";
    // The body is Python source that writes to the open archive `z`. It has to end with a line
    // break, because the closing statement is appended directly after it.
    struct Case {
        const char* name;
        std::string body;
    };
    // Backslashes pass through two languages: four here are two in the Python source and one in
    // the entry name, giving Content\..\..\escaped.txt. The link case puts a Unix symbolic link
    // mode into the upper 16 bits of the attributes, and the bomb is 8 << 20 = 8,388,608 zero
    // bytes, which deflate to very little.
    const std::vector<Case> cases{
        {"a marker of version 281",
         "z.writestr('LibBackupMarker.xml', '" + std::string("<Document serializeVersion=\"281\" generator=\"x\"/>") +
             "')\nz.writestr('Content/Pack/Library/readme.txt', 'theirs')\n"},
        {"no marker", "z.writestr('Content/Pack/Library/readme.txt', 'theirs')\n"},
        {"a damaged marker", "z.writestr('LibBackupMarker.xml', '<Docu')\n"},
        {"an entry leaving the folder", "z.writestr('../escaped.txt', 'out')\n"},
        {"an absolute entry", "z.writestr(zipfile.ZipInfo('/tmp/quillo-absolute.txt'), 'out')\n"},
        {"a backslash entry", "z.writestr('Content\\\\..\\\\..\\\\escaped.txt', 'out')\n"},
        {"a link",
         "i = zipfile.ZipInfo('Content/Pack/link')\ni.create_system = 3\ni.external_attr = 0o120777 << 16\n"
         "z.writestr(i, '/etc/passwd')\n"},
        {"a bomb", "z.writestr('Content/Pack/zeros', b'\\0' * (8 << 20))\n"},
        {"100,000 entries", "for n in range(100000):\n    z.writestr(zipfile.ZipInfo('Content/Many/%d' % n), b'')\n"},
    };
    for (const Case& c : cases) {
        const fs::path zip = scratch.path() / "crafted.zip";
        fs::remove(zip);
        // The three marker cases bring their own marker or need none. The others get a valid one,
        // so that the entry itself must cause the refusal. The comparison is by name: renaming one
        // of these cases means changing it here too.
        const bool markerFirst = std::string(c.name) != "no marker" && std::string(c.name) != "a damaged marker" &&
                                 std::string(c.name) != "a marker of version 281";
        const std::string program = "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n" +
                                    (markerFirst ? "z.writestr('LibBackupMarker.xml', '" + marker + "')\n" : "") +
                                    c.body + "z.close()\n";
        ASSERT_EQ(python(program, {zip.string()}, scratch.path()), "") << c.name;
        EXPECT_FALSE(CLibrariesBackuper::restoreLibraries(zip.string(), true, nullptr)) << c.name;
        EXPECT_EQ(userFiles(), before) << c.name;
        expectNoRecoveryFolders(c.name);
        // Taken relative to the user folder, both "../escaped.txt" and the backslash name would
        // land beside it: the latter enters Content, then goes up twice.
        EXPECT_FALSE(fs::exists(user.parent_path() / "escaped.txt")) << c.name;
        EXPECT_FALSE(fs::exists("/tmp/quillo-absolute.txt")) << c.name;
        // The library in memory has to be unaffected too, not just the files.
        EXPECT_TRUE(library->isObjectExist(chair)) << c.name;
    }
}

// A backup whose scripts or meshes the engine would crash on is refused whole before anything
// changes, and its unpacked copy does not stay behind in the temporary folder.
TEST_F(LibraryBackups, aBackupWithAScriptOrMeshTheChecksRefuseRestoresNothing) {
    makeUserFolder();
    const std::map<std::string, std::string> before = userFiles();
    // Each backup carries a file of this test's own, so that the unpacked folders of other
    // processes' restores in the shared temporary folder do not count.
    const std::string nonce = scratch.path().filename().string();
    // True if a folder whose name starts with "UnzipBackup-" still holds this test's nonce file.
    // Errors are ignored, so a temporary directory that cannot be listed counts as having nothing
    // left.
    const auto unpackedLeft = [&] {
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(zelkcore::CXSettings::getTmpDirectory(), ignored))
            if (entry.path().filename().string().rfind("UnzipBackup-", 0) == 0 &&
                fs::exists(entry.path() / "Content" / "Nonce" / (nonce + ".txt"), ignored))
                return true;
        return false;
    };
    // 100,000 opening braces and as many closing ones: the text is balanced, so depth and not a
    // missing brace is what sets it apart.
    const std::string nested = "material a { l\"" + std::string(100000, '{') + std::string(100000, '}') + "\" }";
    struct Case {
        const char* what;
        const char* entry;
        std::string content;
    };
    // The scripts appear both in the user's materials and inside a content pack, with different
    // extensions, so the checks must cover both places. The mesh is read from the source tree's
    // test data.
    const Case cases[] = {
        {"the fuzzer's script", "Materials/scripts/x.zelk_material", "material{l\"{t\t$\"}"},
        {"a script nested past the stack", "Materials/scripts/deep.zelk_material", nested},
        {"a content pack's script", "Content/Pack/Materials/scripts/y.material", "material{l\"{t\t$\"}"},
        {"the fuzzer's mesh", "Meshes/crash.mesh",
         readFile(fs::path(QUILLO_SOURCE_DIR) / "Tests/Data/Outside/mesh-segv.mesh")},
    };
    // Merging runs through the same cases because refusal must not depend on the way of restoring.
    for (const bool replace : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (replace ? ", replacing" : ", merging"));
            const fs::path zip = scratch.path() / "refused.zip";
            fs::remove(zip);
            // The content goes through a file because it holds quotes, tabs, very long text or
            // binary data, which would not survive being pasted into the program or the command
            // line.
            writeFile(scratch.path() / "content.bin", c.content);
            // The arguments are, in order, the zip, the entry name, the file with its content and
            // the nonce. The nonce entry is what unpackedLeft() looks for.
            const std::string program =
                "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                "z.writestr('LibBackupMarker.xml', '<?xml version=\"1.0\" encoding=\"UTF-8\"?>\\n<Document "
                "serializeVersion=\"280\" generator=\"test\"/>\\n')\n"
                "z.writestr('Content/Nonce/' + sys.argv[4] + '.txt', 'x')\n"
                "z.writestr(sys.argv[2], open(sys.argv[3], 'rb').read())\nz.close()\n";
            ASSERT_EQ(python(program, {zip.string(), c.entry, (scratch.path() / "content.bin").string(), nonce},
                             scratch.path()),
                      "");
            EXPECT_FALSE(CLibrariesBackuper::restoreLibraries(zip.string(), replace, nullptr));
            EXPECT_EQ(userFiles(), before);
            expectNoRecoveryFolders(c.what);
            EXPECT_TRUE(library->isObjectExist(chair));
            EXPECT_FALSE(unpackedLeft());
        }
}

TEST_F(LibraryBackups, aRestoreFailingAtAnyStepLeavesTheUserFolderByteIdentical) {
    makeUserFolder();
    const fs::path zip = scratch.path() / "backup.zip";
    ASSERT_TRUE(CLibrariesBackuper::backupLibraries(zip.string(), true, nullptr));
    // The folder then moves on: the chair goes, a second pack and a template come.
    auto moveOn = [&] {
        // The chair must exist for this to change anything. The second call comes after a full
        // restore, which has brought it back.
        library->getCommands()->deleteLibraryObjects({{chair, CMaterialObjectGuidHelper(chairId).m_fullName}}, "");
        writeFile(user / "Content" / "Pack" / "Library" / "readme.txt", "changed after the backup");
        writeFile(user / "Content" / "Second" / "Library" / "notes.txt", "a second pack");
        writeFile(user / "Custom Templates" / "Roofs" / "new.quillo", "made after the backup");
    };
    moveOn();
    const std::map<std::string, std::string> movedOn = userFiles();

    // A restore that goes through reports this many times; each of those reports can cancel it.
    Cancelling counting;
    ASSERT_TRUE(CLibrariesBackuper::restoreLibraries(zip.string(), true, &counting));
    // If the restore changed nothing, an unchanged folder after a cancelled one would prove
    // nothing.
    ASSERT_NE(userFiles(), movedOn);
    const int64_t reports = counting.calls();
    // More reports than files means that cancelling is also possible in the steps after unpacking,
    // where the user's folders are being exchanged.
    ASSERT_GT(reports, counting.getExpectedNumberOfFiles()) << "the restore reports past the unzip";
    // Moved on again: the baseline has been through a restore itself.
    moveOn();
    const std::map<std::string, std::string> baseline = userFiles();

    // Starts at 1 and includes the last report, matching how Cancelling numbers them. Each round
    // relies on the one before having left the folder at the baseline, so the first failing number
    // is the one to look at.
    for (int64_t at = 1; at <= reports; ++at) {
        Cancelling cancel(at);
        EXPECT_FALSE(CLibrariesBackuper::restoreLibraries(zip.string(), true, &cancel)) << "cancelled at " << at;
        EXPECT_EQ(userFiles(), baseline) << "cancelled at " << at;
        expectNoRecoveryFolders("cancelled at " + std::to_string(at));
        // The chair is in the backup but not in the moved-on folder, so finding it would mean that
        // the organizer kept records of the abandoned restore.
        EXPECT_FALSE(library->isObjectExist(chair)) << "cancelled at " << at;
    }
}

// The object library's own folders in the user folder, by relative path with their bytes.
std::map<std::string, std::string> libraryFiles(const fs::path& user) {
    // Narrower than userFiles(): of "Library" only the items and previews are compared, so other
    // files there, and the content packs, are left out.
    std::map<std::string, std::string> files;
    for (const char* root : {"Library/Items", "Library/Previews", "Meshes", "Images"})
        for (const auto& [path, bytes] : snapshot(user / root))
            files[std::string(root) + "/" + path] = bytes;
    return files;
}

TEST_F(LibraryBackups, aUserLibraryEmptiedAndRestoredByReplacingIsByteIdentical) {
    makeUserFolder();
    writeFile(user / "Meshes" / "bk_chair.mesh.lod0config", "lod configuration");
    writeFile(user / "Library" / "Previews" / (chair + ".png"), "\x89PNG the chair's preview");
    // Two content objects: one left in its own place only, one also placed by the user.
    std::vector<std::string> shipped;
    for (const std::string& id : library->getObjectIds()) {
        const auto record = library->getObjectById(id);
        // Wanted are read-only objects with exactly one place and a product document. The single
        // place matters because the test contrasts an untouched object with one that is given a
        // second place.
        if (record && record->m_readOnly && record->m_fullNames.size() == 1 && library->getProductDataForObjectId(id))
            shipped.push_back(id);
        if (shipped.size() == 2)
            break;
    }
    // Fatal, because both elements are indexed below.
    ASSERT_EQ(shipped.size(), 2u);
    // The added place belongs to the user, which is why this object's record is expected in the
    // zip while the record of shipped[0] is not.
    ASSERT_TRUE(library->addReferenceForObject(shipped[1], "Backed Up/Placed", -1));
    // A side file the user's folder holds for a mesh of the content.
    std::vector<std::string> contentMeshes;
    zelkcore::CRootSerializerClients::getRepresentationName(library->getProductDataForObjectId(shipped[1]), nullptr,
                                                            true, &contentMeshes);
    // The object may name no mesh; the name then stays empty and the checks that depend on it are
    // skipped.
    const std::string contentLod = contentMeshes.empty() ? std::string() : contentMeshes.front() + ".lod";
    if (!contentLod.empty()) {
        // Kept gzip-compressed on disk, as every mesh file is.
        MeshFileSpec reduced;
        reduced.indices = {0, 2, 3};
        const std::string reduction = meshFileBytes(reduced);
        const auto lod = zelkcore::ZipUtils::gzipData(CXData::dataWithBytes(reduction.data(), reduction.size()));
        writeFile(user / "Meshes" / contentLod, std::string(static_cast<const char*>(lod->bytes()), lod->length()));
    }
    // Taken after the last file is written, so the side file and the added place are part of what
    // must come back.
    const std::map<std::string, std::string> before = libraryFiles(user);

    const fs::path zip = scratch.path() / "backup.zip";
    ASSERT_TRUE(CLibrariesBackuper::backupLibraries(zip.string(), true, nullptr));
    const auto entries = zipEntries(zip);
    // The explicit strings give all elements of the braced list one type, without which the loop
    // could not deduce it.
    for (const std::string& name :
         {"Library/Items/" + chair + ".xml", "Library/Previews/" + chair + ".png", std::string("Meshes/bk_chair.mesh"),
          std::string("Meshes/bk_chair.mesh.lod"), std::string("Meshes/bk_chair.mesh.lod0config"),
          std::string("Images/bk_chair.png"), "Library/Items/" + shipped[1] + ".xml"})
        EXPECT_TRUE(entries.count(name)) << name;
    if (!contentLod.empty()) {
        EXPECT_TRUE(entries.count("Meshes/" + contentLod));
    }
    EXPECT_FALSE(entries.count("Library/Items/" + shipped[0] + ".xml")) << "a content object in its own place only";
    // The side file in the user's folder is backed up, but the content's mesh it belongs to is
    // not.
    for (const std::string& mesh : contentMeshes)
        EXPECT_FALSE(entries.count("Meshes/" + mesh)) << "the content's own mesh " << mesh;

    for (const char* root : {"Library", "Meshes", "Images"})
        fs::remove_all(user / root);
    // Without reading again, the organizer would still know the chair, and its presence after the
    // restore would show nothing.
    library->resetAndInitLibrary();
    ASSERT_FALSE(library->isObjectExist(chair));
    ASSERT_TRUE(CLibrariesBackuper::restoreLibraries(zip.string(), true, nullptr));
    const std::map<std::string, std::string> after = libraryFiles(user);
    // The two loops compare in both directions: the first finds lost or altered files, the second
    // finds extra ones. Each names the file, which a comparison of the whole maps would bury in
    // bytes.
    for (const auto& [name, bytes] : before)
        EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name << " is not as it was";
    for (const auto& [name, bytes] : after)
        EXPECT_TRUE(before.count(name)) << name << " was not there";
    EXPECT_TRUE(library->isObjectExist(chair));
    EXPECT_TRUE(library->isObjectExist(shipped[1], "Backed Up/Placed"));
    expectNoRecoveryFolders("after the restore");
}

TEST(LibraryBackupNames, theProposedNameIsTheTimeInUtc) {
    std::tm time{};
    // tm_year counts from 1900 and tm_mon from 0, so 121 and 2 stand for March 2021 and the name
    // begins with 202103.
    time.tm_year = 2021 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 5;
    time.tm_hour = 14;
    time.tm_min = 7;
    time.tm_sec = 9;
    // timegm() reads the fields as UTC; mktime() would apply the local time zone and the expected
    // hour would depend on the machine.
    EXPECT_EQ(CLibrariesBackuper::getFilenameForNewBackup(timegm(&time)), "LibraryBackup_20210305T140709Z.zip");
    // -1 is what the time functions return on failure; the name then carries no time at all.
    EXPECT_EQ(CLibrariesBackuper::getFilenameForNewBackup(std::time_t(-1)), "LibraryBackup.zip");
}

// A start after a crash in the middle of a restore: the recovery copy is put back before the
// organizers read the libraries, and both have the user's own objects and materials again.
TEST(LibraryRestoreAtStart, aRecoveryCopyLeftByACrashIsWhatTheOrganizersRead) {
    // Declared before the globals, so it is destroyed after them.
    FreshUserDefaults defaults;
    const fs::path user = zelkcore::CXSettings::getApplicationDataPath();
    const std::string object = "{5a5a5a5a-0000-4000-8000-000000000001}";
    const std::string material = "{5a5a5a5a-0000-4000-8000-000000000002}";
    const fs::path old = user / "Library.old";
    // The recovery copy mirrors the user folder, with "Library" and "Materials" directly below it,
    // so each part goes back to the folder of the same name.
    writeFile(old / "Library" / "Items" / (object + ".xml"), RecordText{object, {"BuildingElements/Kept/Shelf"}}.text());
    writeFile(old / "Materials" / "scripts" / (material + ".zelk_material"),
              "material \"" + material +
                  "\"\n{\n    zelk_full_names \"Kept/Oak\"\n    zelk_flags 0\n    technique\n    {\n"
                  "        pass\n        {\n        }\n    }\n}\n");
    // What the interrupted restore had put in place already.
    const std::string stranger = "{5a5a5a5a-0000-4000-8000-000000000003}";
    writeFile(user / "Library" / "Items" / (stranger + ".xml"),
              RecordText{stranger, {"BuildingElements/Restored/Chair"}}.text());

    zelkcore::CGlobals globals;
    // All files must be in place by now, since this is the start being tested. That is also why
    // the test does without the fixture, whose setup already needs a running library.
    ASSERT_TRUE(globals.init(false));
    CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer();
    zelkcore::CMaterialOrganizer* catalog = zelkcore::CMaterialOrganizer::getOrganizer();
    ASSERT_TRUE(library && catalog);
    EXPECT_TRUE(library->isObjectExist(object, "BuildingElements/Kept/Shelf"));
    // Its record was in the folder before the start, so knowing it would mean that the library was
    // read before the rollback.
    EXPECT_FALSE(library->isObjectExist(stranger));
    EXPECT_TRUE(catalog->getMaterialById(material));
    EXPECT_TRUE(catalog->isPresentCategory("Kept"));
    // The copy has to be gone once it is used; left in place, it would make the next start roll
    // back again and undo whatever the user did in between.
    EXPECT_FALSE(fs::exists(old));
    EXPECT_FALSE(fs::exists(user / "Library" / "Items" / (stranger + ".xml")));
    globals.destroy();
}

} // namespace
