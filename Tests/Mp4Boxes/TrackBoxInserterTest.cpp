#include "Platform/Mp4Boxes/BoxReader.h"
#include "Platform/Mp4Boxes/TrackBoxInserter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using mp4boxes::TrackBoxInserter;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kUuid[16] = {0xff, 0xcc, 0x82, 0x63, 0xf8, 0x55, 0x4a, 0x93,
                               0x88, 0x14, 0x58, 0x7a, 0x02, 0x52, 0x1f, 0xdd};
const std::string kXml = "<?xml version=\"1.0\"?><rdf:SphericalVideo "
                         "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
                         "xmlns:GSpherical=\"http://ns.google.com/videos/1.0/spherical/\">"
                         "<GSpherical:Spherical>true</GSpherical:Spherical>"
                         "<GSpherical:Stitched>true</GSpherical:Stitched>"
                         "<GSpherical:StitchingSoftware>Test</GSpherical:StitchingSoftware>"
                         "<GSpherical:ProjectionType>equirectangular</GSpherical:ProjectionType>"
                         "</rdf:SphericalVideo>";

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string run(const std::string& command, int& status) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        status = -1;
        return output;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    status = pclose(pipe);
    return output;
}

class TrackBoxInserterTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() / ("mp4boxes-" + std::to_string(getpid()) + "-" +
                                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path makeMovie(const char* name, bool faststart) {
        const std::filesystem::path path = m_folder / name;
        int status = -1;
        const std::string output = run(std::string("ffmpeg -v error -y -f lavfi -i testsrc=size=64x32:rate=10 "
                                                   "-frames:v 12 -c:v libx264 -pix_fmt yuv420p ") +
                                           (faststart ? "-movflags +faststart " : "") + "'" + path.string() + "'",
                                       status);
        EXPECT_EQ(status, 0) << output;
        return path;
    }

    std::filesystem::path m_folder;
};

const mp4boxes::WalkedBox* find(const std::vector<mp4boxes::WalkedBox>& boxes, const std::string& path) {
    for (const auto& box : boxes)
        if (box.m_path == path)
            return &box;
    return nullptr;
}

TEST_F(TrackBoxInserterTest, insertsTheBoxOnceAndKeepsTheMediaReachable) {
    for (const bool faststart : {true, false}) {
        SCOPED_TRACE(faststart ? "index first" : "index last");
        const std::filesystem::path movie = makeMovie(faststart ? "first.mp4" : "last.mp4", faststart);
        const Bytes before = readFile(movie);
        std::vector<mp4boxes::WalkedBox> oldBoxes;
        std::vector<std::vector<uint64_t>> oldOffsets;
        std::string error;
        ASSERT_TRUE(mp4boxes::walkBoxes(before, oldBoxes, error)) << error;
        ASSERT_TRUE(mp4boxes::readChunkOffsets(before, oldOffsets, error)) << error;

        TrackBoxInserter inserter(kUuid, kXml);
        ASSERT_EQ(inserter.insertIntoFile(movie.string()), TrackBoxInserter::Result::kInserted) << inserter.getError();
        const Bytes after = readFile(movie);
        const uint64_t growth = 8 + 16 + kXml.size();
        ASSERT_EQ(after.size(), before.size() + growth);

        std::vector<mp4boxes::WalkedBox> boxes;
        ASSERT_TRUE(mp4boxes::walkBoxes(after, boxes, error)) << error;
        int uuids = 0;
        for (size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].m_header.type() == "uuid") {
                ++uuids;
                EXPECT_EQ(boxes[i].m_path, "moov.trak.uuid");
                ASSERT_GT(i, 0u);
                EXPECT_EQ(boxes[i - 1].m_path, "moov.trak") << "the first child of the track";
                EXPECT_EQ(boxes[i].m_header.m_size, growth);
                EXPECT_EQ(std::string(after.begin() + std::ptrdiff_t(boxes[i].m_header.payloadOffset()),
                                      after.begin() + std::ptrdiff_t(boxes[i].m_header.end())),
                          kXml);
            }
        EXPECT_EQ(uuids, 1);
        EXPECT_EQ(find(boxes, "moov")->m_header.m_size, find(oldBoxes, "moov")->m_header.m_size + growth);
        EXPECT_EQ(find(boxes, "moov.trak")->m_header.m_size, find(oldBoxes, "moov.trak")->m_header.m_size + growth);

        // The media bytes are where the new offsets say, unchanged.
        std::vector<std::vector<uint64_t>> offsets;
        ASSERT_TRUE(mp4boxes::readChunkOffsets(after, offsets, error)) << error;
        ASSERT_EQ(offsets.size(), oldOffsets.size());
        for (size_t t = 0; t < offsets.size(); ++t) {
            ASSERT_EQ(offsets[t].size(), oldOffsets[t].size());
            for (size_t c = 0; c < offsets[t].size(); ++c) {
                EXPECT_EQ(offsets[t][c], oldOffsets[t][c] + (faststart ? growth : 0));
                EXPECT_TRUE(std::equal(after.begin() + std::ptrdiff_t(offsets[t][c]),
                                       after.begin() + std::ptrdiff_t(offsets[t][c] + 16),
                                       before.begin() + std::ptrdiff_t(oldOffsets[t][c])));
            }
        }
        int status = -1;
        const std::string decoded = run("ffmpeg -v error -i '" + movie.string() + "' -f null -", status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(decoded, "");
        const std::string streams = run("ffprobe -v error -show_streams '" + movie.string() + "'", status);
        EXPECT_NE(streams.find("equirectangular"), std::string::npos) << streams;

        // A second run finds the box and changes nothing.
        EXPECT_EQ(inserter.insertIntoFile(movie.string()), TrackBoxInserter::Result::kAlreadyPresent);
        EXPECT_EQ(readFile(movie), after);
    }
}

TEST_F(TrackBoxInserterTest, refusesDamagedMoviesAndLeavesThemUntouched) {
    const std::filesystem::path original = makeMovie("movie.mp4", true);
    const Bytes good = readFile(original);
    std::vector<mp4boxes::WalkedBox> boxes;
    std::string error;
    ASSERT_TRUE(mp4boxes::walkBoxes(good, boxes, error));
    const uint64_t trak = find(boxes, "moov.trak")->m_header.m_offset;
    const uint64_t moov = find(boxes, "moov")->m_header.m_offset;

    struct Case {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"cut inside the movie box", Bytes(good.begin(), good.begin() + std::ptrdiff_t(trak + 40))});
    Bytes pastEnd = good;
    pastEnd[trak] = 0x7f; // the track claims far more than its movie box holds
    cases.push_back({"a size past the end", pastEnd});
    Bytes zero64 = good;
    const Bytes header = {0, 0, 0, 1, 'm', 'o', 'o', 'v', 0, 0, 0, 0, 0, 0, 0, 0};
    std::copy(header.begin(), header.end(), zero64.begin() + std::ptrdiff_t(moov));
    cases.push_back({"a 64-bit size of 0", zero64});
    cases.push_back({"a header cut short", Bytes(good.begin(), good.begin() + 5)});
    cases.push_back({"no movie box", Bytes{0, 0, 0, 8, 'f', 'r', 'e', 'e'}});
    Bytes twice = good;
    twice.insert(twice.end(), good.begin() + std::ptrdiff_t(moov),
                 good.begin() + std::ptrdiff_t(find(boxes, "moov")->m_header.end()));
    cases.push_back({"two movie boxes", twice});
    Bytes table = good;
    for (const auto& box : boxes)
        if (box.m_header.type() == "stco")
            table[box.m_header.payloadOffset() + 4] = 0x40; // far more entries than the box holds
    cases.push_back({"a chunk table cut short", table});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = m_folder / "damaged.mp4";
        writeFile(path, c.bytes);
        TrackBoxInserter inserter(kUuid, kXml);
        EXPECT_EQ(inserter.insertIntoFile(path.string()), TrackBoxInserter::Result::kDamaged);
        EXPECT_FALSE(inserter.getError().empty());
        EXPECT_EQ(readFile(path), c.bytes);
        Bytes out;
        EXPECT_EQ(inserter.insertInto(c.bytes, out), TrackBoxInserter::Result::kDamaged);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder), std::filesystem::directory_iterator()), 2)
        << "no temporary file is left";
}

// A box of `type` around the children.
Bytes box(const char* type, const Bytes& payload) {
    Bytes out;
    mp4boxes::appendBigEndian32(out, uint32_t(8 + payload.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

TEST(TrackBoxInserterTables, aTableWhoseOffsetsOverflowBecomesSixtyFourBit) {
    Bytes stco = {0, 0, 0, 0};
    mp4boxes::appendBigEndian32(stco, 2);
    mp4boxes::appendBigEndian32(stco, 0xfffffff0u);
    mp4boxes::appendBigEndian32(stco, 4); // before the movie box: stays
    const Bytes moov = box("moov", box("trak", box("mdia", box("minf", box("stbl", box("stco", stco))))));
    const uint64_t moovOffset = 100;

    TrackBoxInserter inserter(kUuid, "<x/>");
    Bytes out;
    ASSERT_EQ(inserter.rewriteMovieBox(moov.data(), moov.size(), moovOffset, out), TrackBoxInserter::Result::kInserted);
    // The new box (28 bytes) and the wider entries (2 × 4 bytes) make the growth.
    const uint64_t growth = 28 + 8;
    ASSERT_EQ(out.size(), moov.size() + growth);
    Bytes file(moovOffset, 0);
    file.insert(file.end(), out.begin(), out.end());
    std::vector<mp4boxes::WalkedBox> boxes;
    std::vector<std::vector<uint64_t>> tables;
    std::string error;
    ASSERT_TRUE(mp4boxes::walkBoxes(Bytes(out), boxes, error)) << error;
    EXPECT_TRUE(find(boxes, "moov.trak.mdia.minf.stbl.co64"));
    ASSERT_TRUE(mp4boxes::readChunkOffsets(out, tables, error)) << error;
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0], (std::vector<uint64_t>{0xfffffff0u + growth, 4}));
}

TEST(TrackBoxInserterTables, aMovieWithoutTracksIsLeftAlone) {
    const Bytes moov = box("moov", box("mvhd", Bytes(100, 0)));
    Bytes file = box("ftyp", {'i', 's', 'o', 'm'});
    file.insert(file.end(), moov.begin(), moov.end());
    TrackBoxInserter inserter(kUuid, kXml);
    Bytes out;
    EXPECT_EQ(inserter.insertInto(file, out), TrackBoxInserter::Result::kNoTrack);
}

} // namespace
