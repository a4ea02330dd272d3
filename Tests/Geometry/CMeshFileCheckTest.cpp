/*
 * Feeds whole mesh files, held as byte strings, to CMeshFileCheck::refusal, which answers with an
 * empty string for an accepted file and with text for a refused one. Inputs are mostly built by
 * meshFileBytes from a spec. Damage is done either in the spec, before the bytes are written, or
 * by patching finished bytes, where a count or length must contradict the data around it.
 */
#include "Core/Geometry/CMeshFileCheck.h"

#include "Tests/Support/MeshFileBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>

namespace {

using quillotest::MeshFileSpec;
using quillotest::meshFileBytes;
using zelkcore::CMeshFileCheck;

// Binary mode keeps the bytes as they are on disk, without line-end conversion.
std::string fixture(const char* name) {
    std::ifstream in(std::filesystem::path(QUILLO_SOURCE_DIR) / "Tests/Data/Outside" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string refusalOf(const std::string& bytes) { return CMeshFileCheck::refusal(bytes.data(), bytes.size()); }

// Where the first chunk of an id starts, past the version line.
size_t chunkAt(const std::string& bytes, uint16_t id) {
    // Ids are stored low byte first, so 0x4000 is found as the bytes 00 40. The search goes byte
    // by byte and does not follow chunk lengths.
    for (size_t at = bytes.find('\n') + 1; at + 1 < bytes.size(); ++at)
        if (uint8_t(bytes[at]) == (id & 0xff) && uint8_t(bytes[at + 1]) == (id >> 8))
            return at;
    return std::string::npos;
}

// Overwrites four bytes in place, lowest first: 5 becomes 05 00 00 00. The file keeps its size, so
// everything after stays where it was.
void putU32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char(value >> (8 * i));
}

TEST(MeshFileCheck, aPlainMeshIsAcceptedInEveryIndexWidth) {
    EXPECT_EQ(refusalOf(meshFileBytes()), "");
    MeshFileSpec wide;
    wide.wideIndices = true;
    EXPECT_EQ(refusalOf(meshFileBytes(wide)), "");
    MeshFileSpec many;
    // The limit itself is allowed; the refused case below has one sub-mesh more.
    many.subMeshes = CMeshFileCheck::kMaxSubMeshes;
    EXPECT_EQ(refusalOf(meshFileBytes(many)), "");
}

TEST(MeshFileCheck, meshesTheEngineWouldReadOutOfBoundsOrAssertOnAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<std::string()> bytes;
    };
    const Case cases[] = {
        {"the fuzzer's inverted bounds", [] { return fixture("mesh-assert-bounds.mesh"); }},
        {"the fuzzer's crash", [] { return fixture("mesh-segv.mesh"); }},
        {"inverted bounds",
         [] {
             MeshFileSpec spec;
             spec.min[1] = 2;
             return meshFileBytes(spec);
         }},
        {"bounds that are no number",
         [nan] {
             MeshFileSpec spec;
             spec.max[2] = nan;
             return meshFileBytes(spec);
         }},
        {"an index at the vertex count",
         [] {
             MeshFileSpec spec;
             // With four vertices the last valid index is 3.
             spec.indices = {0, 1, 4};
             return meshFileBytes(spec);
         }},
        {"a broken triangle",
         [] {
             MeshFileSpec spec;
             spec.indices = {0, 1};
             return meshFileBytes(spec);
         }},
        {"too many sub-meshes",
         [] {
             MeshFileSpec spec;
             spec.subMeshes = CMeshFileCheck::kMaxSubMeshes + 1;
             return meshFileBytes(spec);
         }},
        {"an index count beyond its bytes",
         [] {
             std::string bytes = meshFileBytes();
             const size_t sub = chunkAt(bytes, 0x4000);
             // Skips the 6-byte chunk header (id and length), the 10 bytes of the material name
             // with its line end, and one flag byte, which puts the index count 17 bytes into the
             // chunk.
             putU32(bytes, sub + 6 + std::string("BaseWhite\n").size() + 1, 0x40000000);
             return bytes;
         }},
        {"a vertex count beyond its bytes",
         [] {
             std::string bytes = meshFileBytes();
             putU32(bytes, chunkAt(bytes, 0x5000) + 6, 5);
             return bytes;
         }},
        {"a chunk longer than the file",
         [] {
             std::string bytes = meshFileBytes();
             // The length follows the 2-byte id. The chunk starts after the version line, so a
             // length equal to the whole file must run past its end.
             putU32(bytes, chunkAt(bytes, 0x3000) + 2, uint32_t(bytes.size()));
             return bytes;
         }},
        {"a truncated file",
         [] {
             const std::string bytes = meshFileBytes();
             return bytes.substr(0, bytes.size() - 5);
         }},
        {"trailing bytes", [] { return meshFileBytes() + std::string(6, '\0'); }},
        {"an unknown version", [] {
             std::string bytes = meshFileBytes();
             // Both versions have six characters, so only the version changes and no chunk moves.
             bytes.replace(bytes.find("v1.100"), 6, "v1.300");
             return bytes;
         }},
        {"nothing", [] { return std::string(); }},
    };
    for (const Case& c : cases)
        EXPECT_NE(refusalOf(c.bytes()), "") << c.what;
}

} // namespace
