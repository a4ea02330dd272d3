#pragma once

#include <cstddef>
#include <string>

namespace zelkcore {

// A reader of binary mesh files that only checks, run before the engine's own mesh reader sees a
// mesh from outside the program. It walks the file's chunks as the engine does and refuses what
// the engine would read out of bounds, assert on or take unbounded memory for: chunk lengths that
// leave their parent, counts larger than the bytes that hold them, indices at or past the vertex
// count, bounds that are not finite or inverted, too many sub-meshes or levels of detail, and
// parts that would make the engine load other files (skeletons, manual levels of detail) or that
// this program never reads (poses, animations, edge lists).
class CMeshFileCheck {
public:
    static constexpr unsigned kMaxSubMeshes = 1024;
    static constexpr unsigned kMaxLodLevels = 32;
    static constexpr unsigned kMaxBones = 256;
    static constexpr unsigned kMaxVertexElements = 32;
    static constexpr unsigned kMaxBufferBindings = 16;
    static constexpr size_t kMaxNameLength = 1024;

    // Why the engine may not read the mesh; empty when it may.
    static std::string refusal(const void* bytes, size_t length);
    static bool isAcceptable(const void* bytes, size_t length) { return refusal(bytes, length).empty(); }
};

} // namespace zelkcore
