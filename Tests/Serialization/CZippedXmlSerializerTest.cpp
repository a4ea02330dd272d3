#include "Core/Serialization/CZippedXmlSerializer.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Serialization/CZipFileSaver.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/Serialization/ZipUtils.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace zelkcore;
using quillotest::TemporaryFolder;
namespace fs = std::filesystem;

std::shared_ptr<CXData> dataOf(const std::string& text) {
    return CXData::dataWithBytes(text.data(), text.size());
}

std::string textOf(const std::shared_ptr<CXData>& data) {
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string();
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> entryNames(const fs::path& zipPath) {
    std::vector<std::string> names;
    unzFile zip = unzOpen64(zipPath.c_str());
    if (!zip)
        return names;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        char name[512];
        unz_file_info64 info;
        unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        names.emplace_back(name);
    }
    unzClose(zip);
    return names;
}

const char kDocument[] = "<?xml version=\"1.0\"?>\n<Document serializeVersion=\"280\" generator=\"test\">"
                         "<Project author=\"me\"><Site/></Project></Document>";

// A zip made entry by entry, the way another tool or a damaged disk may leave one.
std::string makeZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    CZipFileSaver saver;
    saver.open(path.string());
    for (const auto& [name, text] : entries)
        saver.addData(dataOf(text), name);
    saver.close();
    return path.string();
}

CObjPointer<CRootSerializer> openReader(const std::string& path) {
    return CZippedXmlSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
}

class ZippedDocument : public ::testing::Test {
protected:
    // A document with a value, a thumbnail, a preview and an image, written to "doc.qlzd".
    std::string writeDocument(uint32_t mode = 0) {
        CObjPointer<CRootSerializer> writer = CZippedXmlSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, mode);
        writer->beginGroup(key_Project, 1);
        writer->storeValue(key_copyright, "Q & A");
        writer->endGroup(key_Project);
        writer->setThumbnail(dataOf("jpeg"));
        writer->setPreview(dataOf("pdf"));
        const std::string path = (m_folder.path() / "doc.qlzd").string();
        EXPECT_TRUE(writer->writeDocumentToUrl(path));
        return path;
    }

    TemporaryFolder m_folder;
};

TEST_F(ZippedDocument, aWrittenDocumentOpensWithItsValuesThumbnailAndEntries) {
    const std::string path = writeDocument();
    EXPECT_EQ(entryNames(path), (std::vector<std::string>{"project.xml", "QuickLook/Preview.pdf", "Icon.jpg"}));
    CObjPointer<CRootSerializer> reader = openReader(path);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->beginGroup(key_Project, 0));
    std::string copyright;
    EXPECT_TRUE(reader->loadValue(key_copyright, copyright));
    EXPECT_EQ(copyright, "Q & A");
    reader->endGroup(key_Project);
    EXPECT_EQ(textOf(reader->readDocumentThumbnail(path)), "jpeg");
    // Nothing is left beside the document, which is as readable as any new file, and a document
    // saved again keeps its permissions.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0666 & ~zelkcore::CXFileManager::processUmask()));
    fs::permissions(path, fs::perms(0640));
    writeDocument();
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
}

TEST_F(ZippedDocument, documentOnlyModeWritesTheDocumentAlone) {
    EXPECT_EQ(entryNames(writeDocument(CRootSerializer::SM_DocumentOnly)), std::vector<std::string>{"project.xml"});
}

TEST_F(ZippedDocument, entriesAreFoundWhateverTheCaseAndMeshesComeBackGzipped) {
    const std::string path = makeZip(m_folder.path() / "a.zip", {{"project.xml", kDocument},
                                                                   {"Images/a.png", "png"},
                                                                   {"Meshes/m.mesh", "a mesh of some bytes"}});
    CObjPointer<CRootSerializer> reader = openReader(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(textOf(reader->readResource(path, "IMAGES/A.PNG", 0)), "png");
    std::shared_ptr<CXData> mesh = reader->readResource(path, "Meshes/m.mesh", CRootSerializer::RRF_Gzipped);
    EXPECT_TRUE(ZipUtils::hasGzipHeader(mesh));
    EXPECT_EQ(reader->readResource(path, "Images/missing.png", CRootSerializer::RRF_MissingExpected), nullptr);
}

TEST_F(ZippedDocument, aZipWithoutProjectXmlOpensAsTheDamagedProjectDocument) {
    const std::string path = makeZip(m_folder.path() / "nodoc.zip", {{"Images/a.png", "png"}});
    CObjPointer<CRootSerializer> reader = openReader(path);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->beginGroup(key_Project, 0));
    bool corrupted = false;
    EXPECT_TRUE(reader->loadValue(key_isCorrupted, corrupted));
    EXPECT_TRUE(corrupted);
    EXPECT_TRUE(reader->beginGroup(key_Site, 0));
}

TEST_F(ZippedDocument, damagedFilesGiveNoReader) {
    const std::string good = writeDocument();
    const std::string bytes = fileText(good);
    for (const size_t length : {size_t(0), size_t(10), bytes.size() / 2, bytes.size() - 30}) {
        const fs::path cut = m_folder.path() / ("cut" + std::to_string(length) + ".qlzd");
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, length);
        EXPECT_FALSE(openReader(cut.string())) << length;
    }
    EXPECT_FALSE(openReader((m_folder.path() / "missing.qlzd").string()));
    EXPECT_FALSE(openReader(""));
}

TEST_F(ZippedDocument, anEntryWhoseDataIsDamagedIsNotRead) {
    const std::string path = makeZip(m_folder.path() / "crc.zip", {{"project.xml", kDocument}, {"Icon.jpg", "jpeg jpeg jpeg"}});
    std::string bytes = fileText(path);
    // The first byte of the thumbnail's data, after its local header and name.
    const size_t at = bytes.find("Icon.jpg") + std::strlen("Icon.jpg");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 1] = static_cast<char>(bytes[at + 1] ^ 0x5a);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    CObjPointer<CRootSerializer> reader = openReader(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->readResource(path, "Icon.jpg", 0), nullptr);
}

TEST_F(ZippedDocument, entriesThatInflateBeyondTheLimitsAreNotRead) {
    // A few kilobytes that inflate to 4 MiB, beyond the compression ratio allowed.
    const std::string path = makeZip(m_folder.path() / "bomb.zip",
                                     {{"project.xml", kDocument}, {"Images/zeros.png", std::string(4 << 20, '\0')}});
    CObjPointer<CRootSerializer> reader = openReader(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->readResource(path, "Images/zeros.png", 0), nullptr);

    // All entries of one document together are bounded as well.
    CZippedXmlSerializer::ReadLimits small;
    small.totalBytes = sizeof kDocument + 10;
    const std::string two = makeZip(m_folder.path() / "two.zip", {{"project.xml", kDocument}, {"Images/a.png", "0123456789ab"}});
    reader = CZippedXmlSerializer::createDocumentReader(two, CRootSerializer::SM_Reader, small);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->readResource(two, "Images/a.png", 0), nullptr);
    small.totalBytes = 10;
    EXPECT_FALSE(CZippedXmlSerializer::createDocumentReader(two, CRootSerializer::SM_Reader, small));
}

TEST_F(ZippedDocument, entriesThatShareTheirDataAreNotRead) {
    // Directory records pointing at one entry's data would multiply it within every other limit.
    const std::string payload(4096, 'x');
    const std::string path = makeZip(m_folder.path() / "shared.zip",
                                     {{"project.xml", kDocument}, {"Images/one.png", payload}, {"Images/two.png", payload}});
    // The third directory record points at the second entry's local header.
    std::string bytes = fileText(path);
    const size_t first = bytes.find("PK\x01\x02");
    const size_t second = bytes.find("PK\x01\x02", first + 4);
    const size_t third = bytes.find("PK\x01\x02", second + 4);
    ASSERT_NE(third, std::string::npos);
    bytes.replace(third + 42, 4, bytes.substr(second + 42, 4));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    CObjPointer<CRootSerializer> reader = openReader(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(textOf(reader->readResource(path, "Images/one.png", 0)), payload);
    testing::internal::CaptureStderr();
    EXPECT_EQ(reader->readResource(path, "Images/two.png", 0), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("shares its data"), std::string::npos);
    // The same entry may be read again.
    EXPECT_EQ(textOf(reader->readResource(path, "Images/one.png", 0)), payload);
}

TEST_F(ZippedDocument, aZipWithMoreEntriesThanTheExtractorTakesIsRefused) {
    const fs::path path = m_folder.path() / "many.qlzd";
    CZipFileSaver saver;
    ASSERT_TRUE(saver.open(path.string()));
    ASSERT_TRUE(saver.addData(dataOf(kDocument), "project.xml"));
    const std::shared_ptr<CXData> empty = CXData::dataWithLength(0);
    for (uint64_t i = 1; i <= ZipUtils::kMaxEntryCount; ++i)
        ASSERT_TRUE(saver.addData(empty, "Images/" + std::to_string(i)));
    ASSERT_TRUE(saver.close());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(openReader(path.string()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("more than 100000 entries"), std::string::npos);
}

TEST_F(ZippedDocument, theTemporariesOfSavesThatDidNotFinishGoOnTheNextSaveOrOpen) {
    const std::string path = writeDocument();
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    const std::string stale = path + ".~save-" + std::to_string(child) + "-a1B2c3";
    for (const bool save : {true, false}) {
        std::ofstream(stale) << "half a zip";
        if (save)
            writeDocument();
        else
            ASSERT_TRUE(openReader(path));
        EXPECT_FALSE(fs::exists(stale)) << (save ? "save" : "open");
        EXPECT_EQ(std::distance(fs::directory_iterator(m_folder.path()), fs::directory_iterator()), 1);
    }
}

TEST_F(ZippedDocument, namesThatLeaveTheDocumentAreNotListed) {
    const std::string path = makeZip(m_folder.path() / "names.zip", {{"project.xml", kDocument},
                                                                       {"Images/../../evil.png", "x"},
                                                                       {"Images/a\\b.png", "x"},
                                                                       {"Images/ok.png", "x"},
                                                                       {"Images/sub/", ""}});
    CObjPointer<CRootSerializer> reader = openReader(path);
    ASSERT_TRUE(reader);
    std::vector<std::string> names;
    EXPECT_TRUE(reader->readResourceNames(path, "Images/", names));
    EXPECT_EQ(names, std::vector<std::string>{"ok.png"});
    EXPECT_FALSE(reader->readResourceNames(path, "Images", names));
}

TEST_F(ZippedDocument, aFailedWriteLeavesTheExistingFileAsItWas) {
    const std::string path = writeDocument();
    const std::string before = fileText(path);
    CObjPointer<CRootSerializer> writer = CZippedXmlSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    // A group name that is no XML name spoils the writer's document.
    writer->beginGroup("not a name", 0);
    EXPECT_FALSE(writer->writeDocumentToUrl(path));
    EXPECT_EQ(fileText(path), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder.path()), fs::directory_iterator()), 1);
}

} // namespace
