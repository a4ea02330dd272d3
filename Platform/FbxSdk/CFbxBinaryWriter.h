#pragma once

#include "Platform/FbxSdk/CFbxRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelkcore {

// Writes records as a binary FBX 7.x file: the header and version, the top-level records with
// their end offsets (32-bit fields before version 7500, 64-bit from it), arrays of more than
// `kCompressAbove` elements deflated with zlib, and the footer.
class CFbxBinaryWriter {
public:
    static constexpr size_t kCompressAbove = 128;
    static constexpr char kMagic[] = "Kaydara FBX Binary  ";

    // False when the result would not fit the record fields of the version.
    static bool write(const std::vector<CFbxRecord>& records, uint32_t version, std::string& out);
};

} // namespace zelkcore
