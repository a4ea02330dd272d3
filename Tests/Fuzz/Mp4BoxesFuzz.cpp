// Feeds arbitrary bytes to the insertion of the spherical-video box, in memory and through a file.
// Whatever they hold, a refusal leaves the file as it was, and an edit gives a movie whose boxes
// walk cleanly, whose first track holds the box, and which a second edit leaves alone.

#include "Platform/Mp4Boxes/BoxReader.h"
#include "Platform/Mp4Boxes/TrackBoxInserter.h"
#include "Tests/Fuzz/FuzzScratch.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kUuid[16] = {0xff, 0xcc, 0x82, 0x63, 0xf8, 0x55, 0x4a, 0x93,
                               0x88, 0x14, 0x58, 0x7a, 0x02, 0x52, 0x1f, 0xdd};

std::vector<uint8_t> readBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quillofuzz::scratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> movie(data, data + size);
    mp4boxes::TrackBoxInserter inserter(kUuid, "<x>fuzz</x>");
    std::vector<uint8_t> edited;
    const auto result = inserter.insertInto(movie, edited);

    const std::string path = quillofuzz::writeScratchFile("movie.mp4", data, size);
    const auto fileResult = inserter.insertIntoFile(path);
    if (fileResult != result)
        quillofuzz::fail("the file edit and the memory edit disagree");
    const std::vector<uint8_t> onDisk = readBack(path);
    if (result != mp4boxes::TrackBoxInserter::Result::kInserted) {
        if (onDisk != movie)
            quillofuzz::fail("a movie that was not edited changed");
        return 0;
    }
    if (onDisk != edited)
        quillofuzz::fail("the file edit and the memory edit wrote different bytes");
    std::vector<mp4boxes::WalkedBox> boxes;
    std::vector<std::vector<uint64_t>> tables;
    std::string error;
    if (!mp4boxes::walkBoxes(edited, boxes, error) || !mp4boxes::readChunkOffsets(edited, tables, error))
        quillofuzz::fail("an edited movie does not walk");
    bool found = false;
    for (const auto& box : boxes)
        found = found || (box.m_path == "moov.trak.uuid" && box.m_header.type() == "uuid");
    if (!found)
        quillofuzz::fail("an edited movie lacks the box");
    std::vector<uint8_t> again;
    if (inserter.insertInto(edited, again) != mp4boxes::TrackBoxInserter::Result::kAlreadyPresent)
        quillofuzz::fail("a second edit did not find the box");
    return 0;
}
