#include "Core/Import/CAdditionalContentImportTask.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Import/CAdditionalContentManager.h"
#include "Core/Import/CBackgroundDownloader.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Tests/Import/DownloadTestSupport.h"

#include <gtest/gtest.h>
#include <zip.h>

namespace quillotest {
namespace {

using namespace zelkcore;
namespace fs = std::filesystem;

fs::path data() { return fs::path(CXSettings::getApplicationDataPath()); }

// A pack task restored in the installing state, its unpacked items laid out by the test.
class PackInstallation : public testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(data() / "Downloads");
        fs::remove_all(data() / "Content");
        m_downloader = std::make_shared<CBackgroundDownloader>();
        restore();
    }
    // The task file of a pack task in the installing state, and the task read back from it.
    void restore() {
        CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Default, 0);
        writer->storeValue("type", 1);
        writer->storeValue("guid", "{P}");
        writer->storeValue("url", "https://127.0.0.1:1/p.zip");
        writer->storeValue("fileName", "p.zip");
        writer->storeValue("state", int(CImportTask::Installing));
        writer->storeValue("diagnosticMessage", "");
        std::shared_ptr<CXData> document = writer->writeDocumentToData();
        writeBytes(data() / "Downloads/Task7/TaskInfo.xml",
                   std::string(static_cast<const char*>(document->bytes()), document->length()));
        m_task = std::dynamic_pointer_cast<CAdditionalContentImportTask>(
            CImportTask::createTaskByTaskInfo((data() / "Downloads/Task7").string(), m_downloader));
        ASSERT_TRUE(m_task);
        fs::remove_all(m_task->constructTaskUnpackingFolderPath());
    }
    void TearDown() override {
        if (m_task)
            fs::remove_all(m_task->constructTaskUnpackingFolderPath());
        fs::remove_all(data() / "Downloads");
        fs::remove_all(data() / "Content");
    }
    fs::path unpacked() const { return m_task->constructTaskUnpackedContentFolderPath(); }

    std::shared_ptr<CBackgroundDownloader> m_downloader;
    std::shared_ptr<CAdditionalContentImportTask> m_task;
    pplx::cancellation_token_source m_token;
};

TEST_F(PackInstallation, aPackReplacesTheInstalledOneAndAFailedInstallRestoresIt) {
    writeBytes(data() / "Content/Kitchen.bundle/old.txt", "old");
    writeBytes(unpacked() / "Kitchen.bundle/new.txt", "new");
    writeBytes(unpacked() / ".hidden/x", "x");
    ASSERT_TRUE(m_task->installContentAsync(m_token.get_token()));
    EXPECT_EQ(m_task->getState(), CImportTask::Finished);
    EXPECT_EQ(fileBytes(data() / "Content/Kitchen.bundle/new.txt"), "new");
    EXPECT_FALSE(fs::exists(data() / "Content/Kitchen.bundle/old.txt"));
    EXPECT_FALSE(fs::exists(data() / "Content/.hidden"));
    EXPECT_FALSE(fs::exists(data() / "Content/Kitchen.bundle.~tmp"));
    EXPECT_FALSE(fs::exists(m_task->constructTaskUnpackingFolderPath()));

    // A second pack whose later item cannot go in changes nothing.
    restore();
    writeBytes(data() / "Content/Bath.bundle/old.txt", "old");
    writeBytes(data() / "Content/Zzz.bundle", "a plain file of the user's");
    writeBytes(unpacked() / "Bath.bundle/new.txt", "new");
    writeBytes(unpacked() / "Zzz.bundle/new.txt", "new");
    EXPECT_FALSE(m_task->installContentAsync(m_token.get_token()));
    EXPECT_EQ(m_task->getState(), CImportTask::Failed);
    EXPECT_EQ(m_task->getDiagnosticMessage(), "CAdditionalContentImportTask::installContentAsync: some items at "
                                              "unpackedContentPath did not copy properly)");
    EXPECT_EQ(fileBytes(data() / "Content/Bath.bundle/old.txt"), "old");
    EXPECT_FALSE(fs::exists(data() / "Content/Bath.bundle/new.txt"));
    EXPECT_EQ(fileBytes(data() / "Content/Zzz.bundle"), "a plain file of the user's");
    EXPECT_EQ(fileBytes(data() / "Content/Kitchen.bundle/new.txt"), "new") << "the earlier pack stays";
}

std::string writeZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    zipFile file = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);
    for (const auto& [entry, bytes] : entries) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(file, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0);
        zipWriteInFileInZip(file, bytes.data(), static_cast<unsigned>(bytes.size()));
        zipCloseFileInZip(file);
    }
    zipClose(file, nullptr);
    return path.string();
}

TEST_F(PackInstallation, unpackingSkipsArchiverFoldersAndRefusesHostileZipsWithoutWritingOutside) {
    const fs::path target = m_task->constructTaskUnpackedTempContentFolderPath();
    fs::create_directories(target);
    const std::string good = writeZip(data() / "good.zip", {{"Kitchen.bundle/a.txt", "a"},
                                                            {"__MACOSX/._a.txt", "junk"},
                                                            {"__MACOSX/", ""}});
    ASSERT_TRUE(m_task->unzipContent(m_token.get_token(), good, target.string()));
    EXPECT_EQ(fileBytes(target / "Kitchen.bundle/a.txt"), "a");
    EXPECT_FALSE(fs::exists(target / "__MACOSX"));

    const fs::path outside = fs::path(m_task->constructTaskUnpackingFolderPath()).parent_path() / "outside.txt";
    fs::remove(outside);
    for (const auto& entries : std::vector<std::vector<std::pair<std::string, std::string>>>{
             {{"../outside.txt", "x"}, {"Pack.bundle/b.txt", "b"}},
             {{outside.string(), "x"}},
         }) {
        fs::remove_all(target);
        fs::create_directories(target);
        const std::string hostile = writeZip(data() / "hostile.zip", entries);
        EXPECT_FALSE(m_task->unzipContent(m_token.get_token(), hostile, target.string())) << entries[0].first;
        EXPECT_EQ(m_task->getState(), CImportTask::Failed);
        EXPECT_FALSE(fs::exists(outside));
        EXPECT_TRUE(fs::is_empty(target)) << "nothing of a refused pack is installed";
        fs::remove(data() / "hostile.zip");
    }
    writeBytes(data() / "notzip.zip", "not a zip");
    EXPECT_FALSE(m_task->unzipContent(m_token.get_token(), (data() / "notzip.zip").string(), target.string()));
    EXPECT_EQ(m_task->getDiagnosticMessage(), "CAdditionalContentImportTask::unzipContent: Bad zip file!");
    fs::remove(data() / "good.zip");
    fs::remove(data() / "notzip.zip");
}

TEST_F(PackInstallation, installingWithoutTheUnpackedFolderFailsAndStateTextsEndAtCanceling) {
    EXPECT_FALSE(m_task->installContentAsync(m_token.get_token()));
    EXPECT_EQ(m_task->getState(), CImportTask::Failed);
    EXPECT_EQ(m_task->getDiagnosticMessage(),
              "CAdditionalContentImportTask::installContentAsync: content at unpackedContentPath is absent))");
    EXPECT_EQ(CAdditionalContentImportTask::getUIStateText(4), "Preparing to unpack");
    EXPECT_EQ(CAdditionalContentImportTask::getUIStateText(12), "Canceling");
    EXPECT_EQ(CAdditionalContentImportTask::getUIStateText(13), "");
    EXPECT_EQ(CAdditionalContentImportTask::getUIStateText(-1), "");
}

TEST(CAdditionalContentManager, theTablesNameThePackAndAnUnknownIdStartsNothing) {
    const fs::path folder = data() / "tables-test";
    writeBytes(folder / CAdditionalContentManager::kUrlTableName,
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key><string>https://127.0.0.1:1/k.zip</string></dict></plist>");
    writeBytes(folder / CAdditionalContentManager::kNameTableName,
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key><string>../Kitchen.bundle</string></dict></plist>");
    CAdditionalContentManager::setTablesFolder(folder.string());
    EXPECT_EQ(CAdditionalContentManager::getContentDownloadingUrl("k"), "https://127.0.0.1:1/k.zip");
    EXPECT_EQ(CAdditionalContentManager::getContentFileName("k"), "Kitchen.bundle") << "no folder outside Content";
    EXPECT_EQ(CAdditionalContentManager::getContentFileName("other"), "Untitled");
    EXPECT_EQ(CAdditionalContentManager::getContentDownloadingUrl(""), "");
    EXPECT_FALSE(CAdditionalContentManager::checkAndDownloadIfNeed("other", true));
    bool installed = true;
    EXPECT_TRUE(CAdditionalContentManager::isContentInstalled("k", installed));
    EXPECT_FALSE(installed);
    CAdditionalContentManager::setTablesFolder("");
    fs::remove_all(folder);
}

} // namespace
} // namespace quillotest
