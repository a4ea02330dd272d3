/*
 * Takes additional-content packs through import tasks and checks what is left on disk, in the
 * library, in the material catalog and in the event order. The pack tests write a task file for a
 * chosen state and have the task read back from it, so that they can enter the import half way
 * without a download. They then lay out or zip the pack's items themselves and call the unzipping
 * or installing step, or finalize() to go through both. The last test covers the id tables alone.
 * Downloads and Content under the application data path are shared by the pack tests and so
 * cleared around them.
 */
#include "Core/Import/CAdditionalContentImportTask.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Import/CAdditionalContentManager.h"
#include "Core/Import/CBackgroundDownloader.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Tests/Import/DownloadTestSupport.h"
#include "Tests/Library/LibraryFolders.h"
#include "Tests/Support/EngineSuite.h"

#include <gtest/gtest.h>
#include <zip.h>

namespace quillotest {
namespace {

using namespace zelkcore;
namespace fs = std::filesystem;

// The tests delete Downloads and Content below this path, so the setting has to name a folder
// whose contents may be lost.
fs::path data() { return fs::path(CXSettings::getApplicationDataPath()); }

// The task file of a pack task in `state` in Downloads/Task7, and the task read back from it, its
// unpacking folder empty.
std::shared_ptr<CAdditionalContentImportTask> restorePackTask(const std::shared_ptr<CBackgroundDownloader>& downloader,
                                                              CImportTask::TaskState state) {
    // These keys have to match what createTaskByTaskInfo() reads; a key renamed on one side only
    // no longer carries its value into the restored task.
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Default, 0);
    writer->storeValue("type", 1);
    writer->storeValue("guid", "{P}");
    writer->storeValue("url", "https://127.0.0.1:1/p.zip");
    writer->storeValue("fileName", "p.zip");
    // The state is what places the task in its course: Installing lets a test call
    // installContentAsync() at once, ReadyToUnpack makes finalize() begin with the zip.
    writer->storeValue("state", int(state));
    writer->storeValue("diagnosticMessage", "");
    std::shared_ptr<CXData> document = writer->writeDocumentToData();
    // The length is passed along because the document's bytes are raw data; building the string
    // from the pointer alone would rely on a terminating zero.
    writeBytes(data() / "Downloads/Task7/TaskInfo.xml",
               std::string(static_cast<const char*>(document->bytes()), document->length()));
    // Null when the task file is not accepted or leads to another task class, so callers assert
    // the result before using it.
    auto task = std::dynamic_pointer_cast<CAdditionalContentImportTask>(
        CImportTask::createTaskByTaskInfo((data() / "Downloads/Task7").string(), downloader));
    // Only the task knows where its unpacking folder is, so it can be cleared only now. Items left
    // there by an earlier task would otherwise be installed along with the ones the test lays out.
    if (task)
        fs::remove_all(task->constructTaskUnpackingFolderPath());
    return task;
}

// A pack task restored in the installing state, its unpacked items laid out by the test.
class PackInstallation : public testing::Test {
protected:
    // The folders are cleared before restore() because it writes its task file into Downloads. If
    // its assertion fails here, gtest does not run the test body, which may therefore use m_task
    // unchecked.
    void SetUp() override {
        fs::remove_all(data() / "Downloads");
        fs::remove_all(data() / "Content");
        m_downloader = std::make_shared<CBackgroundDownloader>();
        restore();
    }
    // The task file of a pack task in the state given, and the task read back from it.
    void restore(CImportTask::TaskState state = CImportTask::Installing) {
        // A test may call this again for a fresh task after the former one has ended; the folders
        // Downloads and Content are kept as they are.
        m_task = restorePackTask(m_downloader, state);
        ASSERT_TRUE(m_task);
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, when there may be no task to ask for its
        // folder.
        if (m_task)
            fs::remove_all(m_task->constructTaskUnpackingFolderPath());
        fs::remove_all(data() / "Downloads");
        fs::remove_all(data() / "Content");
    }
    // Where installContentAsync() looks for items, each entry being one to put into Content.
    // Unzipping in these tests goes to another folder, the one from
    // constructTaskUnpackedTempContentFolderPath().
    fs::path unpacked() const { return m_task->constructTaskUnpackedContentFolderPath(); }

    // Declared before the task, so that the fixture releases the task first and the downloader
    // after it.
    std::shared_ptr<CBackgroundDownloader> m_downloader;
    std::shared_ptr<CAdditionalContentImportTask> m_task;
    // No test cancels this source, so a step that returns false does so because of the pack and
    // not because of its token.
    pplx::cancellation_token_source m_token;
};

// The installed pack is replaced as a whole and not merged: old.txt, which the new pack lacks, has
// to be gone afterwards.
TEST_F(PackInstallation, aPackReplacesTheInstalledOneAndAFailedInstallRestoresIt) {
    writeBytes(data() / "Content/Kitchen.bundle/old.txt", "old");
    writeBytes(unpacked() / "Kitchen.bundle/new.txt", "new");
    // An entry whose name begins with a dot is no pack; it is left out without making the
    // installation fail.
    writeBytes(unpacked() / ".hidden/x", "x");
    ASSERT_TRUE(m_task->installContentAsync(m_token.get_token()));
    EXPECT_EQ(m_task->getState(), CImportTask::Finished);
    EXPECT_EQ(fileBytes(data() / "Content/Kitchen.bundle/new.txt"), "new");
    EXPECT_FALSE(fs::exists(data() / "Content/Kitchen.bundle/old.txt"));
    EXPECT_FALSE(fs::exists(data() / "Content/.hidden"));
    // No sibling under this temporary name may stay behind in Content after a success.
    EXPECT_FALSE(fs::exists(data() / "Content/Kitchen.bundle.~tmp"));
    EXPECT_FALSE(fs::exists(m_task->constructTaskUnpackingFolderPath()));

    // A second pack whose later item cannot go in changes nothing.
    restore();
    // Bath.bundle could be replaced without trouble, but Zzz.bundle is a folder in the pack and a
    // plain file in Content, so it cannot go in. One failing item has to undo the whole pack,
    // which is why old.txt is expected back and new.txt absent.
    writeBytes(data() / "Content/Bath.bundle/old.txt", "old");
    writeBytes(data() / "Content/Zzz.bundle", "a plain file of the user's");
    writeBytes(unpacked() / "Bath.bundle/new.txt", "new");
    writeBytes(unpacked() / "Zzz.bundle/new.txt", "new");
    EXPECT_FALSE(m_task->installContentAsync(m_token.get_token()));
    EXPECT_EQ(m_task->getState(), CImportTask::Failed);
    // The text is compared in full, so a changed wording in the task has to be changed here too.
    EXPECT_EQ(m_task->getDiagnosticMessage(), "CAdditionalContentImportTask::installContentAsync: some items at "
                                              "unpackedContentPath did not copy properly)");
    EXPECT_EQ(fileBytes(data() / "Content/Bath.bundle/old.txt"), "old");
    EXPECT_FALSE(fs::exists(data() / "Content/Bath.bundle/new.txt"));
    EXPECT_EQ(fileBytes(data() / "Content/Zzz.bundle"), "a plain file of the user's");
    EXPECT_EQ(fileBytes(data() / "Content/Kitchen.bundle/new.txt"), "new") << "the earlier pack stays";
}

// A zip of the entries (name, bytes), and of the links (name, target) as a Unix archiver stores
// symbolic links.
std::string writeZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries,
                     const std::vector<std::pair<std::string, std::string>>& links = {}) {
    // This creates the zip but not the folders leading to it; the caller has to make those first.
    zipFile file = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);
    const auto add = [file](const std::string& name, const std::string& bytes, bool link) {
        zip_fileinfo info{};
        // The upper 16 bits of the external attributes hold the Unix mode: 0120777 is a symbolic
        // link (0xA1FF0000 once shifted), 0100644 a regular file (0x81A40000).
        info.external_fa = link ? 0120777u << 16 : 0100644u << 16;
        // The version made by, (3 << 8) | 20 = 788, names Unix as the host system in its high byte
        // and format version 2.0 in its low one. Without that host a reader has no reason to take
        // the attributes for a Unix mode, and links would pass as plain files.
        zipOpenNewFileInZip4_64(file, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                (3 << 8) | 20, 0, 0);
        zipWriteInFileInZip(file, bytes.data(), static_cast<unsigned>(bytes.size()));
        zipCloseFileInZip(file);
    };
    for (const auto& [entry, bytes] : entries)
        add(entry, bytes, false);
    // Links come after the plain entries, so a reader going through the zip in order meets a
    // harmless file before it meets the link.
    for (const auto& [entry, target] : links)
        add(entry, target, true);
    zipClose(file, nullptr);
    return path.string();
}

// A downloaded pack holding symbolic links is refused whole: nothing is written where a link
// points and the installed pack of that name stays as it was.
TEST_F(PackInstallation, aPackWithSymbolicLinksIsRefusedAndTheInstalledOneKept) {
    // Written once for both rounds: the second round also shows that the first left the installed
    // pack alone.
    writeBytes(data() / "Content/Kitchen.bundle/old.txt", "old");
    const fs::path outside = data() / "outside";
    fs::remove_all(outside);
    fs::create_directories(outside);
    // One link climbs out by a relative path and the other names its target absolutely; both have
    // to be refused.
    for (const auto& link : std::vector<std::pair<std::string, std::string>>{
             {"Kitchen.bundle/up", "../../../outside"},
             {"Kitchen.bundle/there", outside.string()},
         }) {
        SCOPED_TRACE(link.second);
        // Starting at ReadyToUnpack makes finalize() take the zip through the unpacking, where the
        // links have to be noticed. The new task also begins with an empty unpacking folder.
        restore(CImportTask::ReadyToUnpack);
        fs::create_directories(fs::path(m_task->constructTaskContentFilePath()).parent_path());
        writeZip(m_task->constructTaskContentFilePath(), {{"Kitchen.bundle/new.txt", "new"}}, {link});
        m_task->finalize();
        // The task need not have ended when finalize() returns, so the main loop runs until it
        // has; checking the folders earlier could pass simply because nothing had happened yet.
        ASSERT_TRUE(runMainLoopUntil([&] { return CImportTask::isEndedState(m_task->getState()); }));
        EXPECT_EQ(m_task->getState(), CImportTask::Failed);
        EXPECT_EQ(fileBytes(data() / "Content/Kitchen.bundle/old.txt"), "old");
        EXPECT_FALSE(fs::exists(data() / "Content/Kitchen.bundle/new.txt"));
        // symlink_status() looks at the link itself. A plain exists() follows it and would report
        // a link with a missing target as absent.
        EXPECT_FALSE(fs::exists(fs::symlink_status(data() / "Content" / link.first)));
        EXPECT_TRUE(fs::is_empty(outside));
        std::vector<std::string> content;
        // Listing the folder also catches leftovers under names the test does not foresee, such as
        // a temporary copy of the pack.
        for (const auto& entry : fs::directory_iterator(data() / "Content"))
            content.push_back(entry.path().filename().string());
        EXPECT_EQ(content, std::vector<std::string>{"Kitchen.bundle"});
    }
    fs::remove_all(outside);
}

// Calls unzipContent() directly, so that only the unpacking is judged and nothing is installed.
TEST_F(PackInstallation, unpackingSkipsArchiverFoldersAndRefusesHostileZipsWithoutWritingOutside) {
    const fs::path target = m_task->constructTaskUnpackedTempContentFolderPath();
    fs::create_directories(target);
    // The archiver's folder appears both as a file inside it and as an entry of its own, whose
    // trailing slash marks a folder. Neither may be created, while the zip as a whole is still
    // accepted.
    const std::string good = writeZip(data() / "good.zip", {{"Kitchen.bundle/a.txt", "a"},
                                                            {"__MACOSX/._a.txt", "junk"},
                                                            {"__MACOSX/", ""}});
    ASSERT_TRUE(m_task->unzipContent(m_token.get_token(), good, target.string()));
    EXPECT_EQ(fileBytes(target / "Kitchen.bundle/a.txt"), "a");
    EXPECT_FALSE(fs::exists(target / "__MACOSX"));

    const fs::path outside = fs::path(m_task->constructTaskUnpackingFolderPath()).parent_path() / "outside.txt";
    // A file left by an earlier run would make the check below fail for no reason.
    fs::remove(outside);
    // The first zip climbs out by a relative name and also holds a harmless entry, which must not
    // be unpacked either; the second uses an absolute name.
    for (const auto& entries : std::vector<std::vector<std::pair<std::string, std::string>>>{
             {{"../outside.txt", "x"}, {"Pack.bundle/b.txt", "b"}},
             {{outside.string(), "x"}},
         }) {
        // A fresh target for each zip, so that the emptiness check speaks of this zip alone.
        fs::remove_all(target);
        fs::create_directories(target);
        const std::string hostile = writeZip(data() / "hostile.zip", entries);
        EXPECT_FALSE(m_task->unzipContent(m_token.get_token(), hostile, target.string())) << entries[0].first;
        EXPECT_EQ(m_task->getState(), CImportTask::Failed);
        EXPECT_FALSE(fs::exists(outside));
        EXPECT_TRUE(fs::is_empty(target)) << "nothing of a refused pack is installed";
        fs::remove(data() / "hostile.zip");
    }
    // The task has already failed on the zips above, so it is the message and not the state that
    // tells this failure apart.
    writeBytes(data() / "notzip.zip", "not a zip");
    EXPECT_FALSE(m_task->unzipContent(m_token.get_token(), (data() / "notzip.zip").string(), target.string()));
    EXPECT_EQ(m_task->getDiagnosticMessage(), "CAdditionalContentImportTask::unzipContent: Bad zip file!");
    fs::remove(data() / "good.zip");
    fs::remove(data() / "notzip.zip");
}

// The restored task's unpacking folder was removed in SetUp and nothing is laid out here, so the
// installation finds no content.
TEST_F(PackInstallation, installingWithoutTheUnpackedFolderFailsAndStateTextsEndAtCanceling) {
    EXPECT_FALSE(m_task->installContentAsync(m_token.get_token()));
    EXPECT_EQ(m_task->getState(), CImportTask::Failed);
    EXPECT_EQ(m_task->getDiagnosticMessage(),
              "CAdditionalContentImportTask::installContentAsync: content at unpackedContentPath is absent))");
    // The state comes as a plain int, so values outside the table have to be answered too: 12 is
    // the last with a text, while 13 and -1 give an empty one.
    EXPECT_EQ(CAdditionalContentImportTask::getUIStateText(4), "Preparing to unpack");
    EXPECT_EQ(CAdditionalContentImportTask::getUIStateText(12), "Canceling");
    EXPECT_EQ(CAdditionalContentImportTask::getUIStateText(13), "");
    EXPECT_EQ(CAdditionalContentImportTask::getUIStateText(-1), "");
}

// Once a pack is in, its objects are in the library and its materials in the catalog, and the
// views are told in that order: materials, library, then the installation itself.
class PackRefresh : public EngineSuite {};

TEST_F(PackRefresh, anInstalledPacksObjectsAndMaterialsJoinTheLibraryAndTheCatalog) {
    fs::remove_all(data() / "Content");
    const auto downloader = std::make_shared<CBackgroundDownloader>();
    std::shared_ptr<CAdditionalContentImportTask> task = restorePackTask(downloader, CImportTask::Installing);
    ASSERT_TRUE(task);
    const std::string lamp = "{77777777-0000-4000-8000-000000000001}";
    const std::string paint = "{77777777-0000-4000-8000-000000000002}";
    const fs::path pack = fs::path(task->constructTaskUnpackedContentFolderPath()) / "Kitchen.bundle";
    // The record file is named after the object's id, and the category tree below refers to the
    // object by that same id, placing it under Kitchen and then Lamps.
    writeBytes(pack / "Library/Items" / (lamp + ".xml"), RecordText{lamp, {"Kitchen/Lamps/Lamp"}}.text());
    writeBytes(pack / "Library/Items/CategoriesTree.xml",
               treeText("<categories count=\"1\"><_0 Title=\"Kitchen\"><categories count=\"1\"><_0 Title=\"Lamps\">"
                        "<items count=\"1\"><_0 GUID=\"" + lamp + "\" customName=\"Lamp\" Keywords=\"\"/></items>"
                        "</_0></categories></_0></categories>"));
    // The material's name in the script is its id in quotes, and this is the id the catalog is
    // asked for later.
    writeBytes(pack / "Materials/scripts/kitchen.zelk_material",
               "material \"" + paint + "\"\n{\n    zelk_full_names \"Kitchen/Paint\"\n    zelk_flags 0\n"
               "    technique\n    {\n        pass\n        {\n        }\n    }\n}\n");
    CLibraryOrganizer& library = *globals()->getLibraryOrganizer();
    CMaterialOrganizer& catalog = *globals()->getMaterialOrganizer();
    // Both must be unknown beforehand, or the checks after the installation would prove nothing.
    ASSERT_FALSE(library.isObjectExist(lamp));
    ASSERT_FALSE(catalog.getMaterialById(paint));

    std::vector<std::string> told;
    // Only the address of this variable matters: it is the key under which the three observers are
    // added and then removed in one call.
    int observer = 0;
    for (const char* name : {"Material View Update Notification", "Library View Update Notification",
                             "AdditionalContentInstalled"})
        CXEventCenter::addObserver(&observer, [&told, name] { told.push_back(name); }, name);
    pplx::cancellation_token_source source;
    const bool installed = task->installContentAsync(source.get_token());
    // Removed before any assertion can leave the test, because the callbacks hold a reference to
    // the local list. That is why the result is kept in a variable and asserted only afterwards.
    CXEventCenter::removeObserver(&observer);
    ASSERT_TRUE(installed) << task->getDiagnosticMessage();
    EXPECT_EQ(task->getState(), CImportTask::Finished);
    const std::string root = (data() / "Content/Kitchen.bundle").string();
    const auto& roots = globals()->getResourceRoots();
    EXPECT_NE(std::find(roots.begin(), roots.end(), CGlobals::ResourceRoot(root, CGlobals::AdditionalContent)),
              roots.end());
    EXPECT_TRUE(library.isObjectExist(lamp));
    // The dump shows an object by its name and a shortened id, so Lamp=7777 directly inside Lamps
    // proves both the category and the object.
    EXPECT_NE(dumpTree(*library.getRoot()).find("Lamps{Lamp=7777}"), std::string::npos) << dumpTree(*library.getRoot());
    EXPECT_TRUE(catalog.getMaterialById(paint)) << "the pack's material is in the catalog";
    // Comparing the whole list checks the order and also that none of the three is sent twice.
    EXPECT_EQ(told, (std::vector<std::string>{"Material View Update Notification", "Library View Update Notification",
                                              "AdditionalContentInstalled"}));
    fs::remove_all(data() / "Content");
    fs::remove_all(data() / "Downloads");
}

TEST(CAdditionalContentManager, theTablesNameThePackAndAnUnknownIdStartsNothing) {
    const fs::path folder = data() / "tables-test";
    writeBytes(folder / CAdditionalContentManager::kUrlTableName,
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key><string>https://127.0.0.1:1/k.zip</string></dict></plist>");
    // The name in the table tries to climb out of its folder; only its last part, Kitchen.bundle,
    // may be used.
    writeBytes(folder / CAdditionalContentManager::kNameTableName,
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key><string>../Kitchen.bundle</string></dict></plist>");
    CAdditionalContentManager::setTablesFolder(folder.string());
    EXPECT_EQ(CAdditionalContentManager::getContentDownloadingUrl("k"), "https://127.0.0.1:1/k.zip");
    EXPECT_EQ(CAdditionalContentManager::getContentFileName("k"), "Kitchen.bundle") << "no folder outside Content";
    // An unknown id still gets a usable file name, whereas the url asked for with an empty id is
    // empty.
    EXPECT_EQ(CAdditionalContentManager::getContentFileName("other"), "Untitled");
    EXPECT_EQ(CAdditionalContentManager::getContentDownloadingUrl(""), "");
    EXPECT_FALSE(CAdditionalContentManager::checkAndDownloadIfNeed("other", true));
    // Starts as true so that the check below shows the call really wrote false. The returned value
    // is separate from this answer: it is true for the known id although the pack is not
    // installed.
    bool installed = true;
    EXPECT_TRUE(CAdditionalContentManager::isContentInstalled("k", installed));
    EXPECT_FALSE(installed);
    // The tables folder is static and outlives this test, so it is set anew before the folder is
    // deleted.
    CAdditionalContentManager::setTablesFolder("");
    fs::remove_all(folder);
}

} // namespace
} // namespace quillotest
