#include "Core/Geometry/CMeshFileCheck.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zelkcore {

namespace {

enum : uint16_t {
    kHeaderChunk = 0x1000,
    kMeshChunk = 0x3000,
    kSubMeshChunk = 0x4000,
    kSubMeshOperation = 0x4010,
    kSubMeshBoneAssignment = 0x4100,
    kSubMeshTextureAlias = 0x4200,
    kGeometry = 0x5000,
    kVertexDeclaration = 0x5100,
    kVertexElement = 0x5110,
    kVertexBuffer = 0x5200,
    kVertexBufferData = 0x5210,
    kSkeletonLink = 0x6000,
    kMeshBoneAssignment = 0x7000,
    kLodLevel = 0x8000,
    kLodUsage = 0x8100,
    kLodManual = 0x8110,
    kLodGenerated = 0x8120,
    kBounds = 0x9000,
    kSubMeshNameTable = 0xA000,
    kSubMeshNameElement = 0xA100,
    kEdgeLists = 0xB000,
    kEdgeListLod = 0xB100,
    kEdgeGroup = 0xB110,
    kPoses = 0xC000,
    kAnimations = 0xD000,
    kExtremes = 0xE000,
};

constexpr size_t kChunkHeaderSize = 6;
constexpr uint32_t kNoBuffer = 0xffffffffu;

// Bytes of each vertex element type the engine knows, by its number; 0 for none.
constexpr unsigned kElementSizes[] = {4, 8, 12, 16, 4, 2, 4, 6, 8, 4, 4, 4, 8, 16, 24, 32, 2, 4,
                                      6, 8, 4, 8, 12, 16, 4, 8, 12, 16, 4, 4, 4, 4, 8, 4, 8};
constexpr uint16_t kPositionSemantic = 1, kLastSemantic = 9;
constexpr uint16_t kFloat3 = 2, kFloat4 = 3;
constexpr uint16_t kTriangleList = 4, kLastOperation = 6;

struct Refused {
    std::string why;
};

[[noreturn]] void refuse(const std::string& why) { throw Refused{why}; }

struct Chunk {
    uint16_t id;
    size_t end;
};

struct SubMesh {
    bool shared = false;
    uint32_t vertices = 0;
    uint64_t highestIndex = 0;
    bool indexed = false;
    // Per level of detail past the first: the indices its buffer holds.
    std::vector<uint64_t> lodBufferSizes;
};

class Walker {
public:
    Walker(const unsigned char* data, size_t length) : m_data(data), m_length(length) {}

    void walk() {
        if (m_length < 2 || m_data[0] != 0x00 || m_data[1] != 0x10)
            refuse("the file is no mesh in the byte order this program reads");
        m_at = 2;
        const std::string version = readString(m_length);
        if (version == "[MeshSerializer_v1.100]")
            m_olderLods = false;
        else if (version == "[MeshSerializer_v1.8]" || version == "[MeshSerializer_v1.41]")
            m_olderLods = true;
        else
            refuse("the mesh format '" + version.substr(0, 64) + "' is not read");
        const Chunk mesh = readChunk(m_length);
        if (mesh.id != kMeshChunk || mesh.end != m_length)
            refuse("the file holds more or less than one mesh");
        readMesh(mesh.end);
        finish();
    }

private:
    void need(size_t bytes, size_t end) const {
        if (end > m_length || m_at > end || end - m_at < bytes)
            refuse("a chunk ends before its content");
    }
    uint8_t readByte(size_t end) {
        need(1, end);
        return m_data[m_at++];
    }
    uint16_t readShort(size_t end) {
        need(2, end);
        const uint16_t value = uint16_t(m_data[m_at] | (m_data[m_at + 1] << 8));
        m_at += 2;
        return value;
    }
    uint32_t readInt(size_t end) {
        need(4, end);
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | m_data[m_at + size_t(i)];
        m_at += 4;
        return value;
    }
    float readFloat(size_t end) {
        const uint32_t bits = readInt(end);
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    float readFiniteFloat(size_t end) {
        const float value = readFloat(end);
        if (!std::isfinite(value))
            refuse("a number of the mesh is not finite");
        return value;
    }
    // A line of text, as the engine reads names: up to a line end inside the chunk. The engine
    // looks for the line end as in C text, so that a zero byte before it hides it and the reading
    // runs on past it: such a name is refused.
    std::string readString(size_t end) {
        const size_t limit = std::min(end, m_length);
        const size_t start = m_at;
        while (m_at < limit && m_data[m_at] != '\n') {
            if (m_at - start >= CMeshFileCheck::kMaxNameLength)
                refuse("a name of the mesh is too long");
            if (m_data[m_at] == '\0')
                refuse("a name of the mesh holds a zero byte");
            ++m_at;
        }
        if (m_at >= limit)
            refuse("a name of the mesh has no end");
        std::string text(reinterpret_cast<const char*>(m_data + start), m_at - start);
        ++m_at;
        return text;
    }
    Chunk readChunk(size_t end) {
        const size_t start = m_at;
        const uint16_t id = readShort(end);
        const uint32_t length = readInt(end);
        if (length < kChunkHeaderSize || length > end - start)
            refuse("a chunk's length reaches outside its parent");
        return {id, start + length};
    }
    void expectEnd(const Chunk& chunk) const {
        if (m_at != chunk.end)
            refuse("a chunk's length does not match its content");
    }
    // Index data of `count` indices, 16 or 32 bits wide; its highest index.
    uint64_t readIndices(uint32_t count, bool wide, size_t end) {
        const uint64_t bytes = uint64_t(count) * (wide ? 4 : 2);
        if (bytes > end - std::min(end, m_at))
            refuse("an index count is larger than the bytes that hold the indices");
        uint64_t highest = 0;
        for (uint32_t i = 0; i < count; ++i)
            highest = std::max<uint64_t>(highest, wide ? readInt(end) : readShort(end));
        return highest;
    }

    void readMesh(size_t end) {
        readByte(end); // skeletally animated
        while (m_at < end) {
            const Chunk chunk = readChunk(end);
            switch (chunk.id) {
            case kGeometry:
                if (m_edgesRead)
                    refuse("vertices follow the edge lists");
                if (m_hasShared)
                    refuse("the mesh holds its shared vertices twice");
                m_hasShared = true;
                m_sharedVertices = readGeometry(chunk.end);
                break;
            case kSubMeshChunk:
                if (m_lodRead || m_edgesRead)
                    refuse("a sub-mesh follows the levels of detail or the edge lists");
                if (m_subMeshes.size() >= CMeshFileCheck::kMaxSubMeshes)
                    refuse("the mesh has too many sub-meshes");
                readSubMesh(chunk.end);
                break;
            case kMeshBoneAssignment:
                readBoneAssignment(chunk.end, -1);
                break;
            case kLodLevel:
                readLodLevels(chunk.end);
                break;
            case kBounds:
                readBounds(chunk.end);
                break;
            case kSubMeshNameTable:
                readNameTable(chunk.end);
                break;
            case kExtremes:
                readExtremes(chunk);
                break;
            case kSkeletonLink:
                refuse("the mesh links a skeleton");
            case kEdgeLists:
                readEdgeLists(chunk.end);
                break;
            case kPoses:
            case kAnimations:
                refuse("the mesh holds poses or animations, which are not read");
            default:
                refuse("the mesh holds an unknown chunk");
            }
            expectEnd(chunk);
        }
    }

    struct Element {
        uint16_t source, type, semantic, offset;
    };

    uint32_t readGeometry(size_t end) {
        const uint32_t vertices = readInt(end);
        if (vertices == 0)
            refuse("a geometry has no vertices");
        std::vector<Element> elements;
        bool declared = false;
        std::vector<int> bufferSizes(CMeshFileCheck::kMaxBufferBindings, -1);
        std::vector<size_t> bufferData(CMeshFileCheck::kMaxBufferBindings, 0);
        while (m_at < end) {
            const Chunk chunk = readChunk(end);
            if (chunk.id == kVertexDeclaration) {
                if (declared)
                    refuse("a geometry is declared twice");
                declared = true;
                while (m_at < chunk.end) {
                    const Chunk element = readChunk(chunk.end);
                    if (element.id != kVertexElement)
                        refuse("a vertex declaration holds an unknown chunk");
                    if (elements.size() >= CMeshFileCheck::kMaxVertexElements)
                        refuse("a vertex declaration has too many elements");
                    Element e{};
                    e.source = readShort(element.end);
                    e.type = readShort(element.end);
                    e.semantic = readShort(element.end);
                    e.offset = readShort(element.end);
                    readShort(element.end); // index of the semantic
                    if (e.source >= CMeshFileCheck::kMaxBufferBindings || e.type >= std::size(kElementSizes) ||
                        e.semantic < 1 || e.semantic > kLastSemantic)
                        refuse("a vertex element is not one the engine knows");
                    elements.push_back(e);
                    expectEnd(element);
                }
            } else if (chunk.id == kVertexBuffer) {
                if (!declared)
                    refuse("a vertex buffer comes before its declaration");
                const uint16_t binding = readShort(chunk.end);
                const uint16_t vertexSize = readShort(chunk.end);
                if (binding >= CMeshFileCheck::kMaxBufferBindings || bufferSizes[binding] >= 0 || vertexSize == 0)
                    refuse("a vertex buffer is bound wrongly");
                const Chunk data = readChunk(chunk.end);
                if (data.id != kVertexBufferData || data.end != chunk.end)
                    refuse("a vertex buffer has no data");
                if (uint64_t(data.end - m_at) != uint64_t(vertices) * vertexSize)
                    refuse("a vertex count does not match the bytes that hold the vertices");
                bufferSizes[binding] = vertexSize;
                bufferData[binding] = m_at;
                m_at = data.end;
            } else {
                refuse("a geometry holds an unknown chunk");
            }
            expectEnd(chunk);
        }
        // Every element within a vertex of its buffer, every buffer sized by its elements, and
        // positions that are finite numbers.
        std::vector<unsigned> declaredSizes(CMeshFileCheck::kMaxBufferBindings, 0);
        const Element* position = nullptr;
        for (const Element& e : elements) {
            const int size = bufferSizes[e.source];
            if (size < 0 || unsigned(e.offset) + kElementSizes[e.type] > unsigned(size))
                refuse("a vertex element lies outside its buffer");
            declaredSizes[e.source] += kElementSizes[e.type];
            if (e.semantic == kPositionSemantic) {
                if (position || (e.type != kFloat3 && e.type != kFloat4))
                    refuse("a geometry's positions are not one set of floating point numbers");
                position = &e;
            }
        }
        for (unsigned b = 0; b < CMeshFileCheck::kMaxBufferBindings; ++b)
            if (bufferSizes[b] >= 0 && declaredSizes[b] != unsigned(bufferSizes[b]))
                refuse("a vertex buffer's vertex size does not agree with its declaration");
        if (!position)
            refuse("a geometry has no positions");
        const size_t stride = size_t(bufferSizes[position->source]);
        const unsigned char* first = m_data + bufferData[position->source] + position->offset;
        for (uint32_t v = 0; v < vertices; ++v)
            for (int axis = 0; axis < 3; ++axis) {
                float value = 0;
                std::memcpy(&value, first + size_t(v) * stride + size_t(axis) * 4, sizeof value);
                if (!std::isfinite(value))
                    refuse("a vertex position is not finite");
            }
        return vertices;
    }

    void readSubMesh(size_t end) {
        SubMesh sub;
        readString(end); // material name
        sub.shared = readByte(end) != 0;
        const uint32_t indexCount = readInt(end);
        const bool wide = readByte(end) != 0;
        sub.highestIndex = readIndices(indexCount, wide, end);
        sub.indexed = indexCount > 0;
        if (!sub.shared) {
            const Chunk geometry = readChunk(end);
            if (geometry.id != kGeometry)
                refuse("a sub-mesh has no vertices of its own");
            sub.vertices = readGeometry(geometry.end);
            expectEnd(geometry);
        }
        uint16_t operation = kTriangleList;
        while (m_at < end) {
            const Chunk chunk = readChunk(end);
            switch (chunk.id) {
            case kSubMeshOperation:
                operation = readShort(chunk.end);
                if (operation < 1 || operation > kLastOperation)
                    refuse("a sub-mesh draws in a way the engine does not know");
                break;
            case kSubMeshBoneAssignment:
                readBoneAssignment(chunk.end, int(m_subMeshes.size()));
                break;
            case kSubMeshTextureAlias:
                readString(chunk.end);
                readString(chunk.end);
                break;
            default:
                refuse("a sub-mesh holds an unknown chunk");
            }
            expectEnd(chunk);
        }
        if (operation == kTriangleList && indexCount % 3 != 0)
            refuse("a sub-mesh's triangles are not whole");
        m_subMeshes.push_back(sub);
    }

    void readBoneAssignment(size_t end, int subMesh) {
        const uint32_t vertex = readInt(end);
        const uint16_t bone = readShort(end);
        readFiniteFloat(end);
        if (bone >= CMeshFileCheck::kMaxBones)
            refuse("a bone assignment names a bone past the bones a mesh may have");
        m_boneVertices.emplace_back(subMesh, vertex);
    }

    void readBounds(size_t end) {
        float values[7];
        for (float& value : values)
            value = readFiniteFloat(end);
        for (int axis = 0; axis < 3; ++axis)
            if (values[axis] > values[axis + 3])
                refuse("the mesh's bounds have a minimum above their maximum");
        if (values[6] < 0)
            refuse("the mesh's bounding radius is negative");
    }

    void readNameTable(size_t end) {
        while (m_at < end) {
            const Chunk chunk = readChunk(end);
            if (chunk.id != kSubMeshNameElement)
                refuse("a sub-mesh name table holds an unknown chunk");
            m_namedSubMeshes.push_back(readShort(chunk.end));
            readString(chunk.end);
            expectEnd(chunk);
        }
    }

    void readExtremes(const Chunk& chunk) {
        const uint16_t index = readShort(chunk.end);
        if (index >= m_subMeshes.size())
            refuse("extreme points name a sub-mesh that is not there");
        const size_t bytes = chunk.end - m_at;
        if (bytes % 12 != 0)
            refuse("extreme points are not whole points");
        for (size_t i = 0; i < bytes / 4; ++i)
            readFiniteFloat(chunk.end);
    }

    void readLodLevels(size_t end) {
        if (m_lodRead || m_edgesRead)
            refuse("the mesh holds its levels of detail twice or after its edge lists");
        m_lodRead = true;
        readString(end); // strategy
        const uint16_t levels = readShort(end);
        if (levels < 1 || levels > CMeshFileCheck::kMaxLodLevels)
            refuse("the mesh has no or too many levels of detail");
        m_lodLevels = levels;
        if (m_olderLods && readByte(end) != 0)
            refuse("the mesh's levels of detail are other meshes");
        for (SubMesh& sub : m_subMeshes)
            sub.lodBufferSizes.assign(levels - 1u, 0);
        for (uint16_t level = 1; level < levels; ++level) {
            const Chunk usage = readChunk(end);
            if (m_olderLods) {
                if (usage.id != kLodUsage)
                    refuse("a level of detail is missing");
                readFiniteFloat(usage.end);
                for (SubMesh& sub : m_subMeshes) {
                    const Chunk generated = readChunk(usage.end);
                    if (generated.id != kLodGenerated)
                        refuse("a level of detail misses a sub-mesh");
                    const uint32_t count = readInt(generated.end);
                    const bool wide = readByte(generated.end) != 0;
                    noteLodIndices(sub, readIndices(count, wide, generated.end), count);
                    expectEnd(generated);
                }
            } else {
                if (usage.id == kLodManual)
                    refuse("the mesh's levels of detail are other meshes");
                if (usage.id != kLodGenerated)
                    refuse("a level of detail is missing");
                readFiniteFloat(usage.end);
                for (SubMesh& sub : m_subMeshes) {
                    const uint32_t count = readInt(usage.end);
                    const uint32_t offset = readInt(usage.end);
                    const uint32_t buffer = readInt(usage.end);
                    uint64_t available = 0;
                    if (buffer != kNoBuffer) {
                        // The buffer of an earlier level, shared.
                        if (buffer < 1 || buffer >= level)
                            refuse("a level of detail shares the indices of a level that is not before it");
                        available = sub.lodBufferSizes[buffer - 1u];
                    } else {
                        const bool wide = readByte(usage.end) != 0;
                        const uint32_t size = readInt(usage.end);
                        const uint64_t highest = readIndices(size, wide, usage.end);
                        if (size > 0)
                            sub.highestIndex = std::max(sub.highestIndex, highest);
                        sub.indexed = sub.indexed || size > 0;
                        available = size;
                    }
                    if (uint64_t(offset) + count > available)
                        refuse("a level of detail reaches past its indices");
                    sub.lodBufferSizes[level - 1u] = available;
                }
            }
            expectEnd(usage);
        }
    }

    // The vertices of a vertex set as edge lists number them: the shared ones first, if any,
    // then those of each sub-mesh with vertices of its own. 0 for a set that has none.
    uint64_t verticesOfSet(uint32_t set) const {
        if (m_hasShared) {
            if (set == 0)
                return m_sharedVertices;
            --set;
        }
        if (set >= m_subMeshes.size() || m_subMeshes[set].shared)
            return 0;
        return m_subMeshes[set].vertices;
    }

    void readEdgeLists(size_t end) {
        if (m_edgesRead)
            refuse("the mesh holds its edge lists twice");
        m_edgesRead = true;
        uint64_t allVertices = m_hasShared ? m_sharedVertices : 0;
        for (const SubMesh& sub : m_subMeshes)
            allVertices += sub.shared ? 0 : sub.vertices;
        while (m_at < end) {
            const Chunk lod = readChunk(end);
            if (lod.id != kEdgeListLod)
                refuse("an edge list holds an unknown chunk");
            if (readShort(lod.end) >= m_lodLevels)
                refuse("an edge list names a level of detail that is not there");
            if (readByte(lod.end) != 0)
                refuse("an edge list belongs to another mesh");
            readByte(lod.end); // closed
            const uint32_t triangles = readInt(lod.end);
            const uint32_t groups = readInt(lod.end);
            constexpr size_t kTriangleBytes = 12 * 4;
            if (uint64_t(triangles) * kTriangleBytes > lod.end - m_at)
                refuse("a triangle count is larger than the bytes that hold the triangles");
            for (uint32_t t = 0; t < triangles; ++t) {
                const uint32_t indexSet = readInt(lod.end);
                const uint64_t vertices = verticesOfSet(readInt(lod.end));
                if (indexSet >= m_subMeshes.size())
                    refuse("an edge list's triangle names a sub-mesh that is not there");
                for (int v = 0; v < 3; ++v)
                    if (readInt(lod.end) >= vertices)
                        refuse("an edge list's triangle names a vertex that is not there");
                for (int v = 0; v < 3; ++v)
                    if (readInt(lod.end) >= allVertices)
                        refuse("an edge list's triangle names a vertex that is not there");
                for (int n = 0; n < 4; ++n)
                    readFiniteFloat(lod.end);
            }
            for (uint32_t g = 0; g < groups; ++g) {
                const Chunk group = readChunk(lod.end);
                if (group.id != kEdgeGroup)
                    refuse("an edge list misses an edge group");
                const uint64_t vertices = verticesOfSet(readInt(group.end));
                const uint32_t start = readInt(group.end);
                const uint32_t count = readInt(group.end);
                const uint32_t edges = readInt(group.end);
                if (vertices == 0 || uint64_t(start) + count > triangles)
                    refuse("an edge group names vertices or triangles that are not there");
                constexpr size_t kEdgeBytes = 6 * 4 + 1;
                if (uint64_t(edges) * kEdgeBytes > group.end - m_at)
                    refuse("an edge count is larger than the bytes that hold the edges");
                for (uint32_t e = 0; e < edges; ++e) {
                    const uint32_t first = readInt(group.end), second = readInt(group.end);
                    const uint32_t from = readInt(group.end), to = readInt(group.end);
                    const uint32_t sharedFrom = readInt(group.end), sharedTo = readInt(group.end);
                    const bool degenerate = readByte(group.end) != 0;
                    if (first >= triangles || (!degenerate && second >= triangles) || from >= vertices ||
                        to >= vertices || sharedFrom >= allVertices || sharedTo >= allVertices)
                        refuse("an edge names a triangle or vertex that is not there");
                }
                expectEnd(group);
            }
            expectEnd(lod);
        }
    }

    void noteLodIndices(SubMesh& sub, uint64_t highest, uint32_t count) {
        if (count > 0) {
            sub.highestIndex = std::max(sub.highestIndex, highest);
            sub.indexed = true;
        }
    }

    void finish() {
        for (SubMesh& sub : m_subMeshes) {
            if (sub.shared) {
                if (!m_hasShared)
                    refuse("a sub-mesh uses shared vertices the mesh does not have");
                sub.vertices = m_sharedVertices;
            }
            if (sub.indexed && sub.highestIndex >= sub.vertices)
                refuse("an index is not below its vertex count");
        }
        for (const uint16_t index : m_namedSubMeshes)
            if (index >= m_subMeshes.size())
                refuse("a sub-mesh name names a sub-mesh that is not there");
        for (const auto& [subMesh, vertex] : m_boneVertices) {
            const bool shared = subMesh < 0 || m_subMeshes[size_t(subMesh)].shared;
            const uint32_t vertices = shared ? (m_hasShared ? m_sharedVertices : 0)
                                             : m_subMeshes[size_t(subMesh)].vertices;
            if (vertex >= vertices)
                refuse("a bone assignment names a vertex that is not there");
        }
    }

    const unsigned char* m_data;
    size_t m_length;
    size_t m_at = 0;
    bool m_olderLods = false;
    bool m_hasShared = false;
    uint32_t m_sharedVertices = 0;
    bool m_lodRead = false;
    unsigned m_lodLevels = 1;
    bool m_edgesRead = false;
    std::vector<SubMesh> m_subMeshes;
    std::vector<uint16_t> m_namedSubMeshes;
    std::vector<std::pair<int, uint32_t>> m_boneVertices;
};

} // namespace

std::string CMeshFileCheck::refusal(const void* bytes, size_t length) {
    if (!bytes)
        return "there is no mesh";
    try {
        Walker(static_cast<const unsigned char*>(bytes), length).walk();
    } catch (const Refused& refused) {
        return refused.why;
    }
    return std::string();
}

} // namespace zelkcore
