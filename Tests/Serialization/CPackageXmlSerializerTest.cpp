/*
 * Tests documents kept as a folder, with project.xml, an optional Icon.jpg and resource files in
 * subfolders. The helpers put files on disk directly and read them back as a map from path to
 * bytes, so reading and writing can be checked apart from each other. The fixture gives each test
 * a new temporary folder with the package one level down, which leaves room beside it for files
 * that must stay out of reach. A writer is filled with groups, values and a thumbnail, then saved
 * by writeDocumentToUrl; resources are added only after that call.
 */
#include "Core/Serialization/CPackageXmlSerializer.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

using namespace zelkcore;
using quillotest::TemporaryFolder;
namespace fs = std::filesystem;

std::shared_ptr<CXData> dataOf(const std::string& text) {
    return CXData::dataWithBytes(text.data(), text.size());
}

// Null and empty data both read as an empty string, so the tests for a refused resource compare
// the pointer with nullptr instead.
std::string textOf(const std::shared_ptr<CXData>& data) {
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string();
}

void put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Every file below the folder with its bytes.
std::map<std::string, std::string> treeOf(const fs::path& folder) {
    std::map<std::string, std::string> files;
    // Only regular files are recorded, so an empty folder makes no difference to a comparison. The
    // paths are relative and the map is ordered, so trees taken before and after a save can be
    // compared with plain equality.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[fs::relative(entry.path(), folder).string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return files;
}

// Mode 0 writes the package to disk. SM_PackageInMemory builds it in memory and leaves the path
// untouched.
CObjPointer<CRootSerializer> newWriter(uint32_t mode = 0) {
    return CPackageXmlSerializer::createDocumentWriter(CRootSerializer::SF_Package, mode);
}

class PackageDocument : public ::testing::Test {
protected:
    // The path is only named here, not created, so each test decides whether a package is already
    // there, and in what state.
    std::string path() const { return (m_folder.path() / "doc.qllo").string(); }

    TemporaryFolder m_folder;
};

TEST_F(PackageDocument, aWrittenPackageHoldsItsFilesAndOpensAgain) {
    CObjPointer<CRootSerializer> writer = newWriter();
    writer->beginGroup(key_Project, 1);
    writer->storeValue(key_copyright, "mine");
    writer->endGroup(key_Project);
    writer->setThumbnail(dataOf("jpeg"));
    ASSERT_TRUE(writer->writeDocumentToUrl(path()));
    const auto files = treeOf(path());
    // The package holds exactly the document and the icon. A stray temporary file left inside it
    // would raise the count and fail here.
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(files.at("Icon.jpg"), "jpeg");

    CObjPointer<CRootSerializer> reader = CPackageXmlSerializer::createDocumentReader(path(), CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->beginGroup(key_Project, 0));
    std::string copyright;
    EXPECT_TRUE(reader->loadValue(key_copyright, copyright));
    EXPECT_EQ(copyright, "mine");
}

TEST_F(PackageDocument, resourcesAreListedFilesFirstAndNeverReplaced) {
    put(fs::path(path()) / "project.xml", "<Document serializeVersion=\"280\"/>");
    // b.png is created before a.png, so the sorted listing below cannot simply come from the order
    // of creation.
    put(fs::path(path()) / "Images/b.png", "b");
    put(fs::path(path()) / "Images/a.png", "a");
    put(fs::path(path()) / "Images/x/c.png", "c");
    CObjPointer<CRootSerializer> reader = CPackageXmlSerializer::createDocumentReader(path(), CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    std::vector<std::string> names;
    EXPECT_TRUE(reader->readResourceNames(path(), "Images/", names));
    EXPECT_EQ(names, (std::vector<std::string>{"a.png", "b.png", "x/c.png"}));
    // The folder name needs its closing slash: the same folder is listed as "Images/" and refused
    // as "Images".
    EXPECT_FALSE(reader->readResourceNames(path(), "Images", names));
    EXPECT_EQ(textOf(reader->readResource(path(), "Images/x/c.png", 0)), "c");

    // A package kept in memory takes resources after its document.
    CObjPointer<CRootSerializer> writer = newWriter(CRootSerializer::SM_PackageInMemory);
    // The document has to be written before resources are taken, even though nothing reaches the
    // disk. The resources that follow name no package, because they go into the one in memory.
    ASSERT_TRUE(writer->writeDocumentToUrl((m_folder.path() / "memory.qllo").string()));
    EXPECT_FALSE(fs::exists(m_folder.path() / "memory.qllo"));
    ASSERT_TRUE(writer->writeResource(dataOf("first"), "", "Materials/textures/sub/t.jpg", 0));
    EXPECT_FALSE(writer->writeResource(dataOf("second"), "", "Materials/textures/sub/t.jpg", 0));
    // The first write made "sub" a folder on its way to t.jpg, so no file can take that name any
    // more.
    EXPECT_FALSE(writer->writeResource(dataOf("x"), "", "Materials/textures/sub", 0));
}

TEST_F(PackageDocument, namesThatWouldLeaveThePackageAreRefused) {
    CObjPointer<CRootSerializer> writer = newWriter(CRootSerializer::SM_PackageInMemory);
    ASSERT_TRUE(writer->writeDocumentToUrl(path()));
    // In the second name "Images" makes up for one step upwards and the other step leaves the
    // package. Names with a backslash, a doubled slash or a "." part are refused even where they
    // would stay inside, as is the empty name.
    for (const char* name : {"../outside.png", "Images/../../outside.png", "/etc/outside", "Images\\a.png", "Images//a.png",
                             "Images/./a.png", ""})
        EXPECT_FALSE(writer->writeResource(dataOf("x"), "", name, 0)) << name;
    EXPECT_FALSE(fs::exists(m_folder.path() / "outside.png"));
}

TEST_F(PackageDocument, linksAndSpecialFilesInAPackageAreSkippedAndTheRestIsRead) {
    // A link or FIFO among the resources once ended the listing: the resources after it were
    // neither read nor saved again.
    put(fs::path(path()) / "project.xml", "<Document serializeVersion=\"280\"/>");
    put(m_folder.path() / "secret", "secret");
    put(fs::path(path()) / "Images/a.png", "a");
    put(fs::path(path()) / "Images/z.png", "z");
    put(fs::path(path()) / "Images/sub/y.png", "y");
    // z.png sorts after the links and the FIFO, so it is listed only if the walk goes on past
    // them. The folder link points to the parent of the package; following it would reach the
    // secret and then the package again, without end.
    fs::create_symlink(m_folder.path() / "secret", fs::path(path()) / "Images/link.png");
    fs::create_directory_symlink(m_folder.path(), fs::path(path()) / "Images/folder");
    ASSERT_EQ(::mkfifo((fs::path(path()) / "Images/m.fifo").c_str(), 0600), 0);
    CObjPointer<CRootSerializer> reader = CPackageXmlSerializer::createDocumentReader(path(), CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->readResource(path(), "Images/link.png", 0), nullptr);
    EXPECT_EQ(reader->readResource(path(), "Images/m.fifo", 0), nullptr);
    EXPECT_EQ(reader->readResource(path(), "Images/folder/secret", 0), nullptr);
    std::vector<std::string> names;
    // The capture starts after the single reads, so the names looked for in the log can only come
    // from the listing. It has to be ended by fetching the text before the checks can use it.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(reader->readResourceNames(path(), "Images/", names));
    const std::string log = testing::internal::GetCapturedStderr();
    // Files come before subfolders at each level. A plain sort of the names would put "sub/y.png"
    // ahead of "z.png".
    EXPECT_EQ(names, (std::vector<std::string>{"a.png", "z.png", "sub/y.png"}));
    for (const char* skipped : {"Images/link.png", "Images/m.fifo", "Images/folder"})
        EXPECT_NE(log.find(skipped), std::string::npos) << log;

    // A FIFO in the document's place is no document, and reading does not wait on it.
    const fs::path fifoPackage = m_folder.path() / "fifo.qllo";
    fs::create_directories(fifoPackage);
    // Opening a FIFO for reading normally blocks until someone opens it for writing. Nothing does
    // so here, so a plain open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((fifoPackage / "project.xml").c_str(), 0600), 0);
    EXPECT_FALSE(CPackageXmlSerializer::createDocumentReader(fifoPackage.string(), CRootSerializer::SM_Reader));
}

TEST_F(PackageDocument, aPackageNamedThroughALinkOpensAndIsSavedWhereTheLinkPoints) {
    put(fs::path(path()) / "project.xml", "<Document serializeVersion=\"280\"><Project copyright=\"old\"/></Document>");
    put(fs::path(path()) / "Images/a.png", "a");
    const fs::path alias = m_folder.path() / "alias.qllo";
    fs::create_directory_symlink(path(), alias);
    CObjPointer<CRootSerializer> reader = CPackageXmlSerializer::createDocumentReader(alias.string(), CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    EXPECT_EQ(textOf(reader->readResource(alias.string(), "Images/a.png", 0)), "a");

    CObjPointer<CRootSerializer> writer = newWriter();
    writer->beginGroup(key_Project, 1);
    writer->storeValue(key_copyright, "new");
    writer->endGroup(key_Project);
    ASSERT_TRUE(writer->writeDocumentToUrl(alias.string()));
    // A save that moved a new folder onto the alias would replace the link and leave the real
    // package with its old text. Both outcomes are checked: the link is still a link, and its
    // target holds the new value.
    EXPECT_TRUE(fs::is_symlink(alias));
    EXPECT_NE(treeOf(path()).at("project.xml").find("new"), std::string::npos);
}

TEST_F(PackageDocument, theDocumentAndItsResourcesAreReadWithinTheLimits) {
    const std::string document = "<Document serializeVersion=\"280\"/>";
    put(fs::path(path()) / "project.xml", document);
    put(fs::path(path()) / "Images/a.png", "0123456789");
    CPackageXmlSerializer::ReadLimits limits;
    // The document takes 34 bytes of the 39 allowed, which leaves 5, and the image needs 10. Its
    // length can still be asked for, as that reads none of its content. With a total of 33 the
    // document itself no longer fits and no reader is made.
    limits.totalBytes = document.size() + 5;
    CObjPointer<CRootSerializer> reader =
        CPackageXmlSerializer::createDocumentReader(path(), CRootSerializer::SM_Reader, limits);
    ASSERT_TRUE(reader);
    uint64_t length = 0;
    EXPECT_TRUE(reader->getResourceLength(path(), "Images/a.png", length));
    EXPECT_EQ(length, 10u);
    EXPECT_EQ(reader->readResource(path(), "Images/a.png", 0), nullptr);
    limits.totalBytes = document.size() - 1;
    EXPECT_FALSE(CPackageXmlSerializer::createDocumentReader(path(), CRootSerializer::SM_Reader, limits));

    // A thumbnail far larger than any is refused by its length, before it is read.
    fs::create_directories(fs::path(path()));
    std::ofstream(fs::path(path()) / "Icon.jpg") << "jpeg";
    // Growing the file by resizing fills it with zeros, so no large buffer is needed. The readers
    // below are created without `limits`, so the small budget from above plays no part in the
    // refusal.
    fs::resize_file(fs::path(path()) / "Icon.jpg", CRootSerializer::kMaxThumbnailBytes + 1);
    reader = CPackageXmlSerializer::createDocumentReader(path(), CRootSerializer::SM_Reader | CRootSerializer::SM_ContainerOnly);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->readDocumentThumbnail(path()), nullptr);
    fs::resize_file(fs::path(path()) / "Icon.jpg", 4);
    reader = CPackageXmlSerializer::createDocumentReader(path(), CRootSerializer::SM_Reader | CRootSerializer::SM_ContainerOnly);
    EXPECT_EQ(textOf(reader->readDocumentThumbnail(path())), "jpeg");
}

// The peak resident memory of this process so far, in bytes.
uint64_t peakResidentBytes() {
    std::ifstream status("/proc/self/status");
    // The value is given in kB after the label: "VmHWM:  2048 kB" gives 2048 * 1024 = 2097152.
    // stoull skips the leading blanks and stops at the unit.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoull(line.substr(6)) * 1024;
    // Zero means the figure could not be found. The caller asserts that it is above zero first,
    // because a difference of two zeros would pass the test without measuring anything.
    return 0;
}

TEST_F(PackageDocument, aLargeDocumentIsReadWithoutASecondCopy) {
    // A sparse "project.xml" of 1 GiB: read once into memory the parser works in, it costs its
    // length once; mapped and then copied it cost twice as much.
    constexpr uint64_t kLength = uint64_t(1) << 30;
    put(fs::path(path()) / "project.xml", "<Document serializeVersion=\"280\"><Project/></Document>");
    fs::resize_file(fs::path(path()) / "project.xml", kLength);
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from what is resident now
    const uint64_t before = peakResidentBytes();
    ASSERT_GT(before, 0u);
    CObjPointer<CRootSerializer> reader = CPackageXmlSerializer::createDocumentReader(path(), CRootSerializer::SM_Reader);
    const uint64_t growth = peakResidentBytes() - before;
    // The bound is 1.5 GiB. One copy of the text takes 1 GiB and leaves half a GiB for everything
    // else, while two copies would take 2 GiB and fail.
    EXPECT_LT(growth, kLength + kLength / 2) << growth;
    // The zeros after the document end its text, so it is read as a document.
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->beginGroup(key_Project, 0));
}

TEST_F(PackageDocument, aFolderWithoutProjectXmlOpensAsTheDamagedProjectDocument) {
    fs::create_directories(path());
    CObjPointer<CRootSerializer> reader = CPackageXmlSerializer::createDocumentReader(path(), CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->beginGroup(key_Project, 0));
    bool corrupted = false;
    // An existing folder without its document still gives a reader, with the damage marked in the
    // project group. A path where nothing exists gives no reader at all.
    EXPECT_TRUE(reader->loadValue(key_isCorrupted, corrupted) && corrupted);
    EXPECT_FALSE(CPackageXmlSerializer::createDocumentReader((m_folder.path() / "none").string(), CRootSerializer::SM_Reader));
}

TEST_F(PackageDocument, savingReplacesTheOldPackageWholeAndAFailedSaveKeepsIt) {
    put(fs::path(path()) / "project.xml", "old");
    put(fs::path(path()) / "Images/old.png", "old image");
    const auto before = treeOf(path());

    CObjPointer<CRootSerializer> failing = newWriter();
    // A name with spaces cannot be an XML element name. The failure is expected from the save,
    // which must then leave the old package as it was, byte for byte.
    failing->beginGroup("not a name", 0);
    EXPECT_FALSE(failing->writeDocumentToUrl(path()));
    EXPECT_EQ(treeOf(path()), before);

    CObjPointer<CRootSerializer> writer = newWriter();
    ASSERT_TRUE(writer->writeDocumentToUrl(path()));
    const auto after = treeOf(path());
    // The new package is not merged with the old one: an image that the writer was never given is
    // gone after the save.
    EXPECT_EQ(after.count("Images/old.png"), 0u);
    EXPECT_EQ(after.count("project.xml"), 1u);
    // Only the package is left in its folder: no temporary copy, no old tree.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder.path()), fs::directory_iterator()), 1);
}

} // namespace
