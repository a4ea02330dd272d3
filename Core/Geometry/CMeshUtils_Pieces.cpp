/*
 * Merges vertices that agree in position and texture coordinates, and cuts a mesh into pieces
 * within a vertex and a triangle limit. Welding changes the given record in place, shortening its
 * vertex array and redirecting the submesh indices. Splitting leaves its input alone and copies
 * triangles, with the vertices they use, into new records. Both read submesh indices as positions
 * in the record's common vertex array.
 */
#include "Core/Geometry/CMeshUtils.h"

#include <array>
#include <cstring>
#include <unordered_map>

namespace zelkcore {

namespace {

// A vertex's position and texture coordinates bit for bit, with -0 read as 0.
struct WeldKey {
    std::array<uint32_t, 5> bits{};

    explicit WeldKey(const CMeshUtils::Vertex_Info& v) {
        // Adding 0.0f turns -0 into +0; the two are equal as floats but differ in the sign bit.
        // Normals are left out, so vertices that differ only there share a key.
        const float values[] = {v.position[0] + 0.0f, v.position[1] + 0.0f, v.position[2] + 0.0f, v.u + 0.0f,
                                v.v + 0.0f};
        std::memcpy(bits.data(), values, sizeof values);
    }
    bool operator==(const WeldKey& other) const { return bits == other.bits; }
};

struct WeldKeyHash {
    size_t operator()(const WeldKey& key) const {
        size_t hash = 1469598103934665603ull;
        for (const uint32_t word : key.bits)
            hash = (hash ^ word) * 1099511628211ull;
        return hash;
    }
};

} // namespace

void CMeshUtils::weldVertices(MeshProperties& properties) {
    const size_t count = properties.vertices.size();
    std::unordered_map<WeldKey, int32_t, WeldKeyHash> firsts;
    firsts.reserve(count);
    std::vector<int32_t> remap(count);
    std::vector<Vertex_Info> kept;
    kept.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // The value offered is the next free place in kept. For a known key emplace keeps the old
        // entry, so the first vertex wins: A, B, A gives remap 0, 1, 0 and kept A, B.
        const auto [at, added] = firsts.emplace(WeldKey(properties.vertices[i]), int32_t(kept.size()));
        if (added)
            kept.push_back(properties.vertices[i]);
        remap[i] = at->second;
    }
    // An index out of range is left as it is, and stays out of range because kept is no longer
    // than the old array.
    for (Submesh_Info& sub : properties.submeshes)
        for (int32_t& index : sub.indices)
            if (index >= 0 && size_t(index) < count)
                index = remap[size_t(index)];
    properties.vertices = std::move(kept);
}

std::vector<CMeshUtils::MeshProperties> CMeshUtils::splitTriangles(const MeshProperties& properties,
                                                                   size_t maxVertices, size_t maxTriangles) {
    std::vector<MeshProperties> pieces;
    // A single triangle may bring three new vertices, so a smaller limit could not be kept.
    if (maxVertices < 3 || maxTriangles == 0)
        return pieces;
    const size_t count = properties.vertices.size();
    // Each vertex's index in the current piece, -1 where the piece does not hold it yet.
    std::vector<int32_t> local(count, -1);
    std::vector<size_t> held;
    size_t triangles = 0;
    for (const Submesh_Info& sub : properties.submeshes) {
        bool subStarted = false;
        for (size_t k = 0; k + 2 < sub.indices.size(); k += 3) {
            const int32_t a = sub.indices[k], b = sub.indices[k + 1], c = sub.indices[k + 2];
            if (a < 0 || b < 0 || c < 0 || size_t(a) >= count || size_t(b) >= count || size_t(c) >= count)
                continue;
            const size_t added = size_t(local[size_t(a)] < 0) + size_t(local[size_t(b)] < 0 && b != a) +
                                 size_t(local[size_t(c)] < 0 && c != a && c != b);
            // With a limit of 4 vertices, two triangles that share an edge fit (3 + 1). A third
            // that adds one more would make 5 and opens a new piece.
            if (pieces.empty() || triangles == maxTriangles || pieces.back().vertices.size() + added > maxVertices) {
                // Only the entries set for the finished piece are reset, which spares a pass over
                // the whole array.
                for (const size_t i : held)
                    local[i] = -1;
                held.clear();
                triangles = 0;
                pieces.emplace_back();
                subStarted = false;
            }
            MeshProperties& piece = pieces.back();
            // Started at the first triangle, so no empty submesh is written. A submesh cut by a
            // piece border appears in both pieces under the same index.
            if (!subStarted) {
                piece.submeshes.emplace_back().index = sub.index;
                subStarted = true;
            }
            for (const int32_t corner : {a, b, c}) {
                int32_t& at = local[size_t(corner)];
                if (at < 0) {
                    at = int32_t(piece.vertices.size());
                    piece.vertices.push_back(properties.vertices[size_t(corner)]);
                    held.push_back(size_t(corner));
                }
                piece.submeshes.back().indices.push_back(at);
            }
            ++triangles;
        }
    }
    return pieces;
}

} // namespace zelkcore
