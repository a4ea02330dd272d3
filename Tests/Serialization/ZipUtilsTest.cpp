/*
 * Checks gzip packing and zip extraction against zlib and minizip themselves, so that the code
 * under test is not its own judge. The archive tests write a zip into a temporary folder with
 * RawZip, unpack it with unzipFileToFolder, then compare the returned names, the files on disk and
 * the text captured from stderr. An archive can be read only after RawZip has closed it, which is
 * why it is built in an inner block or closed by hand. Extraction returns false as soon as one
 * entry is left out, yet the other entries may still have been written, so both are checked.
 */
#include "Core/Serialization/ZipUtils.h"

#include "Core/Foundation/Data/CXData.h"
#include "Tests/Support/TemporaryFolder.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace zelkcore;
namespace fs = std::filesystem;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// A zip written directly with minizip, so that entries can be stored, deflated or badly named.
class RawZip {
public:
    // When the file cannot be created the handle is null: add() and addLink() then return false,
    // because minizip rejects a null handle, and close() does nothing.
    explicit RawZip(const fs::path& path) : m_zip(zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE)) {}
    ~RawZip() { close(); }

    // Method 0 stores the bytes and Z_DEFLATED compresses them. The name goes into the archive
    // exactly as given, so "../x", "/x" or a backslash reaches the extractor unchanged.
    bool add(const std::string& name, const std::string& bytes, int method) {
        zip_fileinfo info{};
        if (zipOpenNewFileInZip64(m_zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                  method ? Z_DEFAULT_COMPRESSION : 0, 0) != ZIP_OK)
            return false;
        const bool written = zipWriteInFileInZip(m_zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
        // The close stands left of && so that it runs even after a failed write; an entry left
        // open would get in the way of the next one.
        return zipCloseFileInZip(m_zip) == ZIP_OK && written;
    }
    // An entry as an archiver on a Unix host writes a symbolic link: its mode in the external
    // attributes, the path it points at as its data.
    bool addLink(const std::string& name, const std::string& pointsAt) {
        zip_fileinfo info{};
        // The upper 16 bits hold the Unix mode: 0120000 marks a symbolic link and 0777 gives its
        // permissions, so the field becomes 0xA1FF0000.
        info.external_fa = 0120777uL << 16;
        // This longer call is needed for its "version made by" argument. The 3 in its high byte
        // names Unix as the host, which is what gives the mode above its meaning; the 20 stands
        // for version 2.0 of the format.
        if (zipOpenNewFileInZip4_64(m_zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0, -MAX_WBITS,
                                    DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, (3 << 8) | 20, 0, 0) != ZIP_OK)
            return false;
        const bool written = zipWriteInFileInZip(m_zip, pointsAt.data(), static_cast<unsigned>(pointsAt.size())) == ZIP_OK;
        return zipCloseFileInZip(m_zip) == ZIP_OK && written;
    }
    // Writes the central directory, without which the file is no readable zip. It may be called
    // more than once: the handle is set to null, so the destructor does not close it again after
    // an explicit close.
    void close() {
        if (m_zip)
            zipClose(m_zip, nullptr);
        m_zip = nullptr;
    }

private:
    zipFile m_zip;
};

// A file that is missing or cannot be opened reads as an empty string, so comparing with non-empty
// text also proves that the file exists.
std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Inflates with zlib directly. Failures are recorded as test failures rather than thrown, and
// whatever was inflated up to then is returned.
std::string gunzip(const std::shared_ptr<CXData>& data) {
    z_stream stream{};
    // 15 is the largest window, 32 KB, and adding 16 makes zlib accept the gzip wrapper alone, so
    // a bare deflate or zlib stream fails here.
    EXPECT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(data->bytes()));
    stream.avail_in = static_cast<uInt>(data->length());
    std::string out;
    char buffer[4096];
    int status = Z_OK;
    // Each round refills the same 4096-byte buffer; 100000 bytes take 25 rounds. Input that is cut
    // short ends the loop too, since inflate then reports an error instead of Z_OK.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        // Only the part of the buffer that was filled is appended; the last round is usually
        // shorter than the buffer.
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    EXPECT_EQ(status, Z_STREAM_END);
    inflateEnd(&stream);
    return out;
}

TEST(ZipUtils, gzipDataIsRecognisedByMoreThanSeventeenBytesStartingWithItsMagic) {
    // All bytes after the two of the magic stay zero, even the compression method, so the result
    // depends on the length and the magic alone.
    std::vector<unsigned char> bytes(18, 0);
    bytes[0] = 0x1F;
    bytes[1] = 0x8B;
    EXPECT_TRUE(ZipUtils::hasGzipHeader(bytes.data(), 18));
    EXPECT_FALSE(ZipUtils::hasGzipHeader(bytes.data(), 17));
    EXPECT_FALSE(ZipUtils::hasGzipHeader(nullptr, 18));
    EXPECT_FALSE(ZipUtils::hasGzipHeader(std::shared_ptr<CXData>()));
    bytes[1] = 0x8C;
    EXPECT_FALSE(ZipUtils::hasGzipHeader(bytes.data(), 18));

    const std::string text(100000, 'q');
    const std::shared_ptr<CXData> packed = ZipUtils::gzipData(CXData::dataWithBytes(text.data(), text.size()));
    ASSERT_TRUE(packed);
    EXPECT_TRUE(ZipUtils::hasGzipHeader(packed));
    // Repeated letters shrink to a small fraction, so this bound fails if the data were merely
    // wrapped without being compressed.
    EXPECT_LT(packed->length(), 1000u);
    EXPECT_EQ(static_cast<const unsigned char*>(packed->bytes())[2], 8); // deflate
    EXPECT_EQ(gunzip(packed), text);
    // The default level, at which meshes are stored, reads back the same; a level zlib does not
    // know gives nothing.
    const std::shared_ptr<CXData> byDefault = ZipUtils::gzipData(text.data(), text.size(), ZipUtils::kDefaultCompression);
    ASSERT_TRUE(byDefault);
    EXPECT_EQ(gunzip(byDefault), text);
    EXPECT_FALSE(ZipUtils::gzipData(text.data(), text.size(), 10));

    // Nothing gzipped is still a whole gzip stream, of an empty file.
    const std::shared_ptr<CXData> empty = ZipUtils::gzipData(nullptr, 0);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(ZipUtils::hasGzipHeader(empty));
    EXPECT_EQ(gunzip(empty), "");
    // A null pointer is accepted with length 0 but refused when it claims to have bytes.
    EXPECT_FALSE(ZipUtils::gzipData(nullptr, 5));
}

TEST(ZipUtils, unzipsStoredAndDeflatedEntriesIntoTheFolder) {
    quillotest::TemporaryFolder folder;
    const fs::path zip = folder.path() / "a.zip";
    const std::string stored = "stored \x01\x02 bytes";
    const std::string deflated(50000, 'd');
    {
        // The block ends before extraction so that the destructor finishes the archive first.
        RawZip raw(zip);
        ASSERT_TRUE(raw.add("stored.bin", stored, 0));
        // A name ending in a slash is a folder entry. It does not appear among the returned names,
        // which list files only.
        ASSERT_TRUE(raw.add("sub/", "", 0));
        ASSERT_TRUE(raw.add("sub/deep/deflated.txt", deflated, Z_DEFLATED));
        ASSERT_TRUE(raw.add("win\\style.txt", "w", Z_DEFLATED));
    }
    const fs::path target = folder.path() / "out";
    std::vector<std::string> names;
    ASSERT_TRUE(ZipUtils::unzipFileToFolder(zip.string(), target.string(), &names));
    // Names come back in archive order and as stored: the backslash is kept here, although the
    // file itself lands in the folder "win".
    EXPECT_EQ(names, (std::vector<std::string>{"stored.bin", "sub/deep/deflated.txt", "win\\style.txt"}));
    EXPECT_EQ(contentsOf(target / "stored.bin"), stored);
    EXPECT_EQ(contentsOf(target / "sub/deep/deflated.txt"), deflated);
    EXPECT_EQ(contentsOf(target / "win/style.txt"), "w");

    // An empty zip unpacks to nothing, successfully; what is no zip does not unpack.
    const fs::path empty = folder.path() / "empty.zip";
    RawZip(empty).close();
    EXPECT_TRUE(ZipUtils::unzipFileToFolder(empty.string(), (folder.path() / "none").string(), nullptr));
    // The capture keeps the expected messages out of the test output; their text is not compared
    // here.
    CaptureStderr();
    // Uses the file extracted above as an input that exists but is no zip, so it must come after
    // the first extraction.
    EXPECT_FALSE(ZipUtils::unzipFileToFolder((folder.path() / "out/stored.bin").string(), target.string(), nullptr));
    EXPECT_FALSE(ZipUtils::unzipFileToFolder((folder.path() / "missing.zip").string(), target.string(), nullptr));
    GetCapturedStderr();
    EXPECT_FALSE(ZipUtils::unzipFileToFolder("", target.string(), nullptr));
    EXPECT_FALSE(ZipUtils::unzipFileToFolder(zip.string(), "", nullptr));
}

TEST(ZipUtils, entriesThatWouldLandOutsideTheFolderAreRefused) {
    struct Case {
        const char* name;
        bool safe;
    };
    // Two dots are refused only as a whole path part: "a..b" and "..a/b" pass, while "a/.." does
    // not, even though it never leaves the folder. A backslash separates parts just as a slash
    // does, and a leading separator, a drive prefix or an empty name is refused.
    const Case cases[] = {
        {"a.txt", true},         {"a/b/c.txt", true}, {"a..b", true},
        {"..a/b", true},         {"a/..b", true},     {"../evil.txt", false},
        {"a/../../evil", false}, {"a/..", false},     {"..", false},
        {"/etc/passwd", false},  {"\\evil", false},   {"a\\..\\..\\evil", false},
        {"C:evil.txt", false},   {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZipUtils::isSafeEntryName(c.name), c.safe) << '"' << c.name << '"';

    quillotest::TemporaryFolder folder;
    const fs::path zip = folder.path() / "evil.zip";
    {
        RawZip raw(zip);
        ASSERT_TRUE(raw.add("../escaped.txt", "out", Z_DEFLATED));
        ASSERT_TRUE(raw.add("inside/../../../escaped2.txt", "out", 0));
        ASSERT_TRUE(raw.add("/tmp/absolute.txt", "out", 0));
        ASSERT_TRUE(raw.add("good.txt", "in", Z_DEFLATED));
    }
    // The target lies two levels down so that an escape would still land inside the temporary
    // folder, where it can be looked for. From a/b, "../escaped.txt" would become a/escaped.txt,
    // and "inside/../../../escaped2.txt" would end up beside the zip.
    const fs::path target = folder.path() / "a" / "b";
    std::vector<std::string> names;
    CaptureStderr();
    // The good entry is still extracted; the result tells that others were left out.
    EXPECT_FALSE(ZipUtils::unzipFileToFolder(zip.string(), target.string(), &names));
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("'../escaped.txt'"), std::string::npos) << log;
    EXPECT_EQ(names, (std::vector<std::string>{"good.txt"}));
    EXPECT_EQ(contentsOf(target / "good.txt"), "in");
    EXPECT_FALSE(fs::exists(folder.path() / "a" / "escaped.txt"));
    EXPECT_FALSE(fs::exists(folder.path() / "escaped2.txt"));
    // The absolute entry must not be turned into a relative one below the target either.
    EXPECT_FALSE(fs::exists(target / "tmp"));
}

TEST(ZipUtils, aSymbolicLinkEntryIsLeftOutAndNamedInTheLog) {
    quillotest::TemporaryFolder folder;
    const fs::path zip = folder.path() / "link.zip";
    {
        RawZip raw(zip);
        ASSERT_TRUE(raw.addLink("pack/link", "/etc/passwd"));
        ASSERT_TRUE(raw.add("pack/plain.txt", "in", Z_DEFLATED));
    }
    const fs::path target = folder.path() / "out";
    std::vector<std::string> names;
    CaptureStderr();
    EXPECT_FALSE(ZipUtils::unzipFileToFolder(zip.string(), target.string(), &names));
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("'pack/link'"), std::string::npos) << log;
    EXPECT_NE(log.find("symbolic link"), std::string::npos) << log;
    EXPECT_EQ(names, (std::vector<std::string>{"pack/plain.txt"}));
    // symlink_status looks at the link itself. A plain exists() would follow it, and would miss a
    // link whose target is absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(target / "pack" / "link")));
}

TEST(ZipUtils, anEntryThatInflatesFarBeyondItsSizeIsLeftOut) {
    quillotest::TemporaryFolder folder;
    const fs::path zip = folder.path() / "bomb.zip";
    const std::string zeros(8 * 1024 * 1024, '\0'); // deflates about a thousandfold
    std::string varied;
    // Gives about 3 MB of text beginning "0,7919,15838,", which compresses at an ordinary rate.
    // Its extraction shows that the refusal depends on the ratio and not on size alone.
    for (unsigned long long i = 0; varied.size() < 3 * 1024 * 1024; ++i)
        varied += std::to_string(i * 7919 % 100003) + ",";
    {
        RawZip raw(zip);
        ASSERT_TRUE(raw.add("zeros.bin", zeros, Z_DEFLATED));
        ASSERT_TRUE(raw.add("small.bin", "abc", Z_DEFLATED));
        ASSERT_TRUE(raw.add("varied.txt", varied, Z_DEFLATED));
    }
    std::vector<std::string> names;
    CaptureStderr();
    EXPECT_FALSE(ZipUtils::unzipFileToFolder(zip.string(), folder.path().string(), &names));
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("compression ratio"), std::string::npos) << log;
    EXPECT_EQ(names, (std::vector<std::string>{"small.bin", "varied.txt"}));
    // No partly written file may stay behind for the entry that was given up.
    EXPECT_FALSE(fs::exists(folder.path() / "zeros.bin"));
    EXPECT_EQ(contentsOf(folder.path() / "varied.txt"), varied);
}

TEST(ZipUtils, anArchiveOfMoreEntriesThanAllowedIsRefusedBeforeAnythingIsWritten) {
    quillotest::TemporaryFolder folder;
    const fs::path zip = folder.path() / "many.zip";
    {
        RawZip raw(zip);
        // The <= makes one entry more than the limit, the smallest archive that must be refused.
        // The entries are empty, so their number and not their data is what counts.
        for (uint64_t i = 0; i <= ZipUtils::kMaxEntryCount; ++i)
            ASSERT_TRUE(raw.add(std::to_string(i), "", 0));
    }
    const fs::path target = folder.path() / "out";
    CaptureStderr();
    EXPECT_FALSE(ZipUtils::unzipFileToFolder(zip.string(), target.string(), nullptr));
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("more entries or more data than allowed"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(target));
}

TEST(ZipUtils, anArchiveWhoseEntriesShareTheirDataIsRefusedBeforeAnythingIsWritten) {
    quillotest::TemporaryFolder folder;
    const fs::path zip = folder.path() / "shared.zip";
    const std::string payload(4096, 'x');
    {
        RawZip raw(zip);
        ASSERT_TRUE(raw.add("one.bin", payload, 0));
        ASSERT_TRUE(raw.add("two.bin", payload, 0));
    }
    // Point the second directory record at the first entry's local header.
    std::string bytes = contentsOf(zip);
    // This is the signature of a central directory record. The payload is all 'x', so the first
    // two matches are the records of the two entries.
    const size_t first = bytes.find("PK\x01\x02");
    const size_t second = bytes.find("PK\x01\x02", first + 4);
    ASSERT_NE(second, std::string::npos);
    // The four bytes at offset 42 of a record hold the position of the entry's local header. With
    // the first record's value copied over, both names lead to the same data, while the length of
    // the file and all other positions stay as they were.
    bytes.replace(second + 42, 4, bytes.substr(first + 42, 4));
    // The unnamed stream is destroyed at the end of this statement, which flushes the bytes before
    // the archive is opened again.
    std::ofstream(zip, std::ios::binary | std::ios::trunc) << bytes;

    const fs::path target = folder.path() / "out";
    CaptureStderr();
    EXPECT_FALSE(ZipUtils::unzipFileToFolder(zip.string(), target.string(), nullptr));
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("entries share their data"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(target));
}

TEST(ZipUtils, anEntryThatCannotBeWrittenIsNamedInTheLog) {
    quillotest::TemporaryFolder folder;
    const fs::path zip = folder.path() / "clash.zip";
    {
        RawZip raw(zip);
        // The order matters: once "plan" exists as a file, the folder that the next entry needs
        // can no longer be made under that name.
        ASSERT_TRUE(raw.add("plan", "a file", 0));
        ASSERT_TRUE(raw.add("plan/inside.txt", "under the file", 0));
    }
    std::vector<std::string> names;
    CaptureStderr();
    EXPECT_FALSE(ZipUtils::unzipFileToFolder(zip.string(), (folder.path() / "out").string(), &names));
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("'plan/inside.txt' in '" + zip.string() + "' is not extracted: it cannot be written"),
              std::string::npos)
        << log;
    EXPECT_EQ(names, std::vector<std::string>{"plan"});
}

} // namespace
