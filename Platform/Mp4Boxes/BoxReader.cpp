/*
 * Decodes MP4 box headers from big-endian bytes and steps through the boxes they describe.
 * Everything rests on readBoxHeader, which accepts a box only if it fits into what encloses it;
 * walkLevel relies on that to step from box to box and to recurse into the movie's containers,
 * collecting a flat list of paths and headers. readChunkOffsets filters that list for offset
 * tables and decodes them from the same bytes. Failures travel up as false with a reason in
 * `error`.
 */
#include "Platform/Mp4Boxes/BoxReader.h"

#include <cstring>

namespace mp4boxes {

// Each byte is widened before the shift, since a plain byte would promote to a signed int. The
// bytes 00 00 01 02 give 258.
uint32_t readBigEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

uint64_t readBigEndian64(const uint8_t* bytes) {
    return uint64_t(readBigEndian32(bytes)) << 32 | readBigEndian32(bytes + 4);
}

void appendBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

void appendBigEndian64(std::vector<uint8_t>& out, uint64_t value) {
    appendBigEndian32(out, uint32_t(value >> 32));
    appendBigEndian32(out, uint32_t(value));
}

// After true, m_headerSize <= m_size <= limit - offset holds, so end() stays within `limit` and a
// caller moving on to it advances by at least 8 bytes. After false the header may be half filled.
bool readBoxHeader(const uint8_t* data, size_t available, uint64_t offset, uint64_t limit, BoxHeader& header,
                   std::string& error) {
    header = BoxHeader();
    header.m_offset = offset;
    if (limit < offset || limit - offset < 8 || available < 8) {
        error = "a box header is cut short";
        return false;
    }
    uint64_t size = readBigEndian32(data);
    std::memcpy(header.m_type, data + 4, 4);
    header.m_headerSize = 8;
    // A 32-bit size of 1 says that the real size stands in the 8 bytes after the type.
    if (size == 1) {
        if (limit - offset < 16 || available < 16) {
            error = "a 64-bit box size is cut short";
            return false;
        }
        size = readBigEndian64(data + 8);
        header.m_headerSize = 16;
        header.m_largeSize = true;
        if (size == 0) {
            error = "a box has a 64-bit size of 0";
            return false;
        }
    } else if (size == 0) {
        size = limit - offset;
    }
    if (std::memcmp(header.m_type, "uuid", 4) == 0) {
        if (limit - offset < header.m_headerSize + 16u || available < header.m_headerSize + 16u) {
            error = "a uuid box header is cut short";
            return false;
        }
        std::memcpy(header.m_extendedType, data + header.m_headerSize, 16);
        header.m_headerSize += 16;
    }
    if (size < header.m_headerSize) {
        error = "a box is smaller than its header";
        return false;
    }
    // Compared with the room left, because offset + size could wrap round for a huge 64-bit size.
    if (size > limit - offset) {
        error = "a box runs past the end of what holds it";
        return false;
    }
    header.m_size = size;
    return true;
}

bool isContainerOnTablePath(const std::string& type) {
    return type == "moov" || type == "trak" || type == "mdia" || type == "minf" || type == "stbl";
}

namespace {

bool walkLevel(const std::vector<uint8_t>& file, uint64_t begin, uint64_t end, const std::string& prefix,
               std::vector<WalkedBox>& boxes, std::string& error, int depth) {
    uint64_t offset = begin;
    while (offset < end) {
        BoxHeader header;
        if (!readBoxHeader(file.data() + offset, size_t(file.size() - offset), offset, end, header, error))
            return false;
        const std::string path = prefix.empty() ? header.type() : prefix + "." + header.type();
        boxes.push_back({path, header});
        // Only the top level holds the movie box; below it only the track's containers open.
        const bool container = isContainerOnTablePath(header.type()) && (depth == 0) == (header.type() == "moov");
        // Containers at depth 8 are still listed, just not opened, which bounds the recursion.
        if (depth < 8 && container &&
            !walkLevel(file, header.payloadOffset(), header.end(), path, boxes, error, depth + 1))
            return false;
        offset = header.end();
    }
    return true;
}

} // namespace

bool walkBoxes(const std::vector<uint8_t>& file, std::vector<WalkedBox>& boxes, std::string& error) {
    boxes.clear();
    return walkLevel(file, 0, file.size(), std::string(), boxes, error, 0);
}

bool readChunkOffsets(const std::vector<uint8_t>& file, std::vector<std::vector<uint64_t>>& tables,
                      std::string& error) {
    tables.clear();
    std::vector<WalkedBox> boxes;
    if (!walkBoxes(file, boxes, error))
        return false;
    for (const WalkedBox& box : boxes) {
        const std::string type = box.m_header.type();
        // Tables count only inside the movie box.
        if ((type != "stco" && type != "co64") || box.m_path.find('.') == std::string::npos)
            continue;
        const unsigned width = type == "stco" ? 4 : 8;
        const uint64_t payload = box.m_header.m_size - box.m_header.m_headerSize;
        const uint8_t* bytes = file.data() + box.m_header.payloadOffset();
        // The count is read only once 8 payload bytes are known to exist, and dividing avoids an
        // overflowing product. A 20-byte "stco" payload has room for (20 - 8) / 4 = 3 entries.
        if (payload < 8 || (payload - 8) / width < readBigEndian32(bytes + 4)) {
            error = "a chunk offset table is cut short";
            return false;
        }
        std::vector<uint64_t> offsets(readBigEndian32(bytes + 4));
        for (size_t i = 0; i < offsets.size(); ++i)
            offsets[i] = width == 4 ? readBigEndian32(bytes + 8 + 4 * i) : readBigEndian64(bytes + 8 + 8 * i);
        tables.push_back(std::move(offsets));
    }
    return true;
}

} // namespace mp4boxes
