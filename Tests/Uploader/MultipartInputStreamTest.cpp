/*
 * Checks the bytes that MultipartInputStream produces, without a network. Parts are added first,
 * then the stream is read piece by piece until read() gives 0, and getLastError() tells whether
 * that was the regular end or a failure. A callback reports progress along the way. The two stream
 * types differ in their framing: Multipart wraps its parts in headers and boundaries, RawStream
 * gives the bare file.
 */
#include "Plugins/social-nets-uploader/MultipartInputStream.h"

#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <fstream>
#include <unistd.h>
#include <vector>

using namespace zelkcore;

namespace {

// Keeps codes and percentages in step, one entry in both per report, so that an index means the
// same report in either list.
struct Progress {
    std::vector<ShareError::ErrorCode> codes;
    std::vector<float> percents;
    static void record(void* context, const MultipartInputStream::ProgressInfo& info) {
        auto* self = static_cast<Progress*>(context);
        self->codes.push_back(info.error.code);
        self->percents.push_back(info.progress);
    }
};

// Every piece the stream hands out, in order, until it ends.
std::vector<std::string> drain(MultipartInputStream& stream, size_t capacity = 1 << 20) {
    std::vector<std::string> pieces;
    std::vector<char> buffer(capacity);
    // The bound turns a stream that never ends into a failed comparison and not a hang. The
    // default buffer of 1 MiB leaves the size of the pieces to the stream.
    for (int guard = 0; guard < 100000; ++guard) {
        const size_t n = stream.read(buffer.data(), buffer.size());
        if (n == 0)
            break;
        pieces.emplace_back(buffer.data(), n);
    }
    return pieces;
}

std::string joined(const std::vector<std::string>& pieces) {
    std::string all;
    for (const std::string& piece : pieces)
        all += piece;
    return all;
}

// Returns the bytes it wrote for later comparison. The pattern starts 7, 138, 13 and repeats after
// 256 bytes, so lost or swapped pieces of other lengths show up.
std::string writeFile(const std::filesystem::path& path, size_t length) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i)
        bytes[i] = char((i * 131 + 7) & 0xff);
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

} // namespace

TEST(MultipartInputStreamTest, OneTextFieldGivesTheExactBodyAndItsSize) {
    auto stream = MultipartInputStream::create(MultipartInputStream::Multipart);
    ASSERT_EQ(stream->getLastError().code, ShareError::Success);
    const std::string b = stream->getBoundary();
    // The boundary has the shape of an upper-case UUID: 32 hex digits and dashes at 8, 13, 18 and
    // 23, which makes 36 characters.
    ASSERT_EQ(b.size(), 36u);
    for (size_t i = 0; i < b.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(b[i], '-');
        else
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(b[i])) && !std::islower(static_cast<unsigned char>(b[i])));
    }
    // A second stream must get another boundary.
    EXPECT_NE(MultipartInputStream::create(MultipartInputStream::Multipart)->getBoundary(), b);
    EXPECT_EQ(stream->contentType(), "multipart/mixed, boundary=\"" + b + "\"\r\n");

    ASSERT_EQ(stream->addStringData("x", "title", "").code, ShareError::Success);
    // The body begins with a line break before the first delimiter, and the closing one ends in
    // two dashes and a line break. All of this counts towards size(), which is known before
    // anything is read.
    const std::string expected = "\r\n--" + b +
                                 "\r\nContent-Disposition: form-data; name=\"title\"\r\n"
                                 "Content-Transfer-Encoding: binary\r\nContent-Type: text/plain\r\n\r\nx\r\n--" +
                                 b + "--\r\n";
    EXPECT_EQ(stream->size(), expected.size());
    Progress progress;
    stream->setProgress(&Progress::record, &progress);
    EXPECT_EQ(joined(drain(*stream)), expected);
    // Eof is how a complete body ends, so a caller must not treat it as a failure.
    EXPECT_EQ(stream->getLastError().code, ShareError::Eof);
    EXPECT_EQ(stream->getLastError().message, "All data has been sent");
    ASSERT_FALSE(progress.codes.empty());
    EXPECT_EQ(progress.codes.back(), ShareError::Eof);
    EXPECT_FLOAT_EQ(progress.percents.back(), 100.0f);
}

TEST(MultipartInputStreamTest, ALargeFileGoesInBoundedPiecesWithRisingProgressAndOneEnd) {
    quillotest::TemporaryFolder folder;
    const std::string bytes = writeFile(folder.path() / "photo.jpg", 100000);
    auto stream = MultipartInputStream::create(MultipartInputStream::Multipart);
    ASSERT_EQ(stream->addFileData((folder.path() / "photo.jpg").string(), "media", "").code, ShareError::Success);
    Progress progress;
    stream->setProgress(&Progress::record, &progress);
    const std::vector<std::string> pieces = drain(*stream);
    ASSERT_GT(pieces.size(), 4u);
    // The buffer given by drain() is far larger, so this limit is the stream's own.
    for (const std::string& piece : pieces)
        EXPECT_LE(piece.size(), MultipartInputStream::kPieceSize);
    const std::string body = joined(pieces);
    EXPECT_EQ(body.size(), stream->size());
    const std::string b = stream->getBoundary();
    // Just the last part of the path is sent as the file name; the folder stays out of the
    // request.
    const std::string header = "\r\n--" + b +
                               "\r\nContent-Disposition: form-data; name=\"media\"; filename=\"photo.jpg\"\r\n"
                               "Content-Transfer-Encoding: binary\r\nContent-Type: application/octet-stream\r\n\r\n";
    EXPECT_EQ(body, header + bytes + "\r\n--" + b + "--\r\n");

    // There is one report per piece. The end is not reported separately: the report of the last
    // piece itself carries Eof and 100 percent.
    ASSERT_EQ(progress.percents.size(), pieces.size());
    for (size_t i = 1; i < progress.percents.size(); ++i)
        EXPECT_GT(progress.percents[i], progress.percents[i - 1]);
    EXPECT_FLOAT_EQ(progress.percents.back(), 100.0f);
    for (size_t i = 0; i + 1 < progress.codes.size(); ++i)
        EXPECT_EQ(progress.codes[i], ShareError::Success);
    EXPECT_EQ(progress.codes.back(), ShareError::Eof);

    // Nothing more is handed out or reported after the end.
    char buffer[16];
    // Reading past the end is allowed and has no effect, so a caller may ask once more without
    // causing a second Eof report.
    EXPECT_EQ(stream->read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(progress.codes.size(), pieces.size());
}

TEST(MultipartInputStreamTest, ARawBodyIsTheFileAloneAndEndsWithOneEofReport) {
    quillotest::TemporaryFolder folder;
    const std::string bytes = writeFile(folder.path() / "clip.mov", 40000);
    auto stream = MultipartInputStream::create(MultipartInputStream::RawStream);
    ASSERT_EQ(stream->addFileData((folder.path() / "clip.mov").string()).code, ShareError::Success);
    EXPECT_EQ(stream->size(), bytes.size());
    Progress progress;
    stream->setProgress(&Progress::record, &progress);
    // With a 1000-byte buffer the 40000 bytes take at least 40 reads, which also tests buffers
    // smaller than the file.
    EXPECT_EQ(joined(drain(*stream, 1000)), bytes);
    EXPECT_EQ(stream->getLastError().code, ShareError::Eof);
    EXPECT_EQ(std::count(progress.codes.begin(), progress.codes.end(), ShareError::Eof), 1);
    EXPECT_FLOAT_EQ(progress.percents.back(), 100.0f);
}

// The size is announced before sending, so a file that becomes shorter can no longer fill the
// promised 100000 bytes. The stream must then report an error and not a normal end.
TEST(MultipartInputStreamTest, AFileThatShrinksWhileSentFailsTheBody) {
    quillotest::TemporaryFolder folder;
    const auto path = folder.path() / "shrinking.jpg";
    writeFile(path, 100000);
    auto stream = MultipartInputStream::create(MultipartInputStream::RawStream);
    ASSERT_EQ(stream->addFileData(path.string()).code, ShareError::Success);
    std::vector<char> buffer(MultipartInputStream::kPieceSize);
    // The first read happens before the file is cut, so the stream is already partway through it.
    ASSERT_EQ(stream->read(buffer.data(), buffer.size()), buffer.size());
    ASSERT_EQ(::truncate(path.c_str(), 50000), 0);
    size_t total = buffer.size();
    // read() gives 0 both at the end and on failure. The loop therefore stops after the 50000
    // bytes that remain, and the error code alone tells the two apart.
    while (size_t n = stream->read(buffer.data(), buffer.size()))
        total += n;
    EXPECT_EQ(total, 50000u);
    EXPECT_EQ(stream->getLastError().code, ShareError::StreamError);
}

// A quote, CR, LF or NUL in a name could end the quoted value or start a new header line, so such
// parts are refused outright. The same goes for a part that doesn't suit the stream's type and for
// a file that can't be opened.
TEST(MultipartInputStreamTest, RefusedPartsAddNothingAndEndTheStream) {
    quillotest::TemporaryFolder folder;
    writeFile(folder.path() / "a.jpg", 10);
    writeFile(folder.path() / "bad\"name.jpg", 10);
    const std::string good = (folder.path() / "a.jpg").string();
    struct Case {
        const char* what;
        MultipartInputStream::Type type;
        std::function<ShareError(MultipartInputStream&)> add;
        ShareError::ErrorCode code;
        std::string message; // a prefix of the error's message
    };
    // The missing file gives errno 2, which is ENOENT. The NUL case passes the length 3
    // explicitly, because a string built from the bare literal would stop after the "a".
    const Case cases[] = {
        {"raw file on a multipart body", MultipartInputStream::Multipart,
         [&](MultipartInputStream& s) { return s.addFileData(good); }, ShareError::WrongArgument,
         "Stream type \"Multipart\" doesn't match attachment type"},
        {"form file on a raw body", MultipartInputStream::RawStream,
         [&](MultipartInputStream& s) { return s.addFileData(good, "media", "image/jpeg"); },
         ShareError::WrongArgument, "Stream type \"RawStream\" doesn't match attachment type"},
        {"missing file", MultipartInputStream::Multipart,
         [&](MultipartInputStream& s) { return s.addFileData((folder.path() / "none.jpg").string(), "m", ""); },
         ShareError::WrongArgument, "Can't open file, errno: 2 ("},
        {"quote in a field name", MultipartInputStream::Multipart,
         [](MultipartInputStream& s) { return s.addStringData("x", "ti\"tle", ""); }, ShareError::WrongArgument, ""},
        {"CR in a field name", MultipartInputStream::Multipart,
         [](MultipartInputStream& s) { return s.addStringData("x", "a\rb", ""); }, ShareError::WrongArgument, ""},
        {"LF in a file part name", MultipartInputStream::Multipart,
         [&](MultipartInputStream& s) { return s.addFileData(good, "a\nX-Evil: 1", ""); }, ShareError::WrongArgument,
         ""},
        {"NUL in a field name", MultipartInputStream::Multipart,
         [](MultipartInputStream& s) { return s.addStringData("x", std::string("a\0b", 3), ""); },
         ShareError::WrongArgument, ""},
        {"quote in a file name", MultipartInputStream::Multipart,
         [&](MultipartInputStream& s) { return s.addFileData((folder.path() / "bad\"name.jpg").string(), "m", ""); },
         ShareError::WrongArgument, ""},
    };
    for (const Case& c : cases) {
        auto stream = MultipartInputStream::create(c.type);
        // Taken before the attempt, so the check holds whatever size a new stream of that type
        // starts with.
        const uint64_t before = stream->size();
        const ShareError error = c.add(*stream);
        EXPECT_EQ(error.code, c.code) << c.what;
        EXPECT_EQ(error.message.rfind(c.message, 0), 0u) << c.what << ": " << error.message;
        EXPECT_EQ(stream->size(), before) << c.what;
        // The refusal stays with the stream: the next read gives nothing, so a caller that
        // overlooked the returned error can't send a body with a part missing.
        EXPECT_EQ(stream->getLastError().code, c.code) << c.what;
        char buffer[64];
        EXPECT_EQ(stream->read(buffer, sizeof buffer), 0u) << c.what;
    }
}

// An empty file still gets its full header, and the next delimiter follows straight after the
// blank line. The second part shows that reading goes on past a part without bytes.
TEST(MultipartInputStreamTest, EmptyPartsAndEmptyBodies) {
    quillotest::TemporaryFolder folder;
    writeFile(folder.path() / "empty.bin", 0);
    auto stream = MultipartInputStream::create(MultipartInputStream::Multipart);
    ASSERT_EQ(stream->addFileData((folder.path() / "empty.bin").string(), "f", "image/png").code, ShareError::Success);
    ASSERT_EQ(stream->addStringData("y", "n", "text/csv").code, ShareError::Success);
    const std::string b = stream->getBoundary();
    EXPECT_EQ(joined(drain(*stream)),
              "\r\n--" + b +
                  "\r\nContent-Disposition: form-data; name=\"f\"; filename=\"empty.bin\"\r\n"
                  "Content-Transfer-Encoding: binary\r\nContent-Type: image/png\r\n\r\n"
                  "\r\n--" + b +
                  "\r\nContent-Disposition: form-data; name=\"n\"\r\n"
                  "Content-Transfer-Encoding: binary\r\nContent-Type: text/csv\r\n\r\ny"
                  "\r\n--" + b + "--\r\n");

    // A raw stream without a file is a valid empty body. Its first read gives 0 and makes one
    // report, Eof at 0 percent and not at 100, so the end has to be recognised by the code and not
    // by the percentage.
    auto raw = MultipartInputStream::create(MultipartInputStream::RawStream);
    EXPECT_EQ(raw->size(), 0u);
    Progress progress;
    raw->setProgress(&Progress::record, &progress);
    char buffer[8];
    EXPECT_EQ(raw->read(buffer, sizeof buffer), 0u);
    ASSERT_EQ(progress.percents.size(), 1u);
    EXPECT_EQ(progress.percents[0], 0.0f);
    EXPECT_EQ(progress.codes[0], ShareError::Eof);
}
