#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mp4boxes {

// One box header as it stands in the file: where the box starts, its whole size, the length of its
// header (8, 16 with a 64-bit size, plus 16 for the extended type of a "uuid" box).
struct BoxHeader {
    uint64_t m_offset = 0;
    uint64_t m_size = 0;
    uint32_t m_headerSize = 0;
    bool m_largeSize = false;
    char m_type[5] = {0, 0, 0, 0, 0};
    uint8_t m_extendedType[16] = {};

    std::string type() const { return std::string(m_type, 4); }
    uint64_t end() const { return m_offset + m_size; }
    uint64_t payloadOffset() const { return m_offset + m_headerSize; }
};

// Reads the box header at `offset` of bytes that may continue beyond what `data` holds: `limit` is
// where the enclosing box (or the file) ends. A size 0 box runs to `limit`. False, with a reason,
// for a header cut short, a size smaller than its header, a 64-bit size of 0 or a box past `limit`.
bool readBoxHeader(const uint8_t* data, size_t available, uint64_t offset, uint64_t limit, BoxHeader& header,
                   std::string& error);

// The boxes that hold only other boxes on the way to the chunk offset tables.
bool isContainerOnTablePath(const std::string& type);

// One box of a walk over a whole movie in memory: its path of types from the top ("moov.trak.uuid").
struct WalkedBox {
    std::string m_path;
    BoxHeader m_header;
};

// Every box of the file in file order, the top-level movie box and the track's containers below it
// opened; false for a damaged structure.
bool walkBoxes(const std::vector<uint8_t>& file, std::vector<WalkedBox>& boxes, std::string& error);

// The chunk offsets of each "stco" or "co64" table, in file order.
bool readChunkOffsets(const std::vector<uint8_t>& file, std::vector<std::vector<uint64_t>>& tables,
                      std::string& error);

uint32_t readBigEndian32(const uint8_t* bytes);
uint64_t readBigEndian64(const uint8_t* bytes);
void appendBigEndian32(std::vector<uint8_t>& out, uint32_t value);
void appendBigEndian64(std::vector<uint8_t>& out, uint64_t value);

} // namespace mp4boxes
