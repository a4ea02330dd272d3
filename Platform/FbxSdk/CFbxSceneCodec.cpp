/*
 * Turns the outcome of an FBX read into one flat byte string and back. Encoding appends a mark,
 * the error, the scene's parts and the embedded files through the Writer's overloads; decoding
 * takes them in the same order through the matching overloads of the Reader. Numbers are copied in
 * the machine's own byte order, so both ends must agree on it. Decoding holds counts to the bytes
 * left, then checks indices, and gives back either a whole outcome or empty results.
 */
#include "Platform/FbxSdk/CFbxSceneCodec.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace zelkcore {

namespace {

// The Writer casts indices to int32_t while the Reader fills plain int members directly, so the
// two widths must match.
static_assert(sizeof(int) == sizeof(int32_t), "indices and types travel as 32-bit numbers");

constexpr uint32_t kMark = 0x46425853; // "SXBF"
// Deeper node trees are not made by the reader.
constexpr int kMaxDepth = 1024;

// The fewest bytes one value of a kind takes in an answer: a count read is held to the bytes left
// divided by this, so that no answer makes room for more than it can fill.
template <class T> struct Encoded {
    static constexpr size_t minimal = sizeof(T);
};
template <> struct Encoded<std::string> {
    // An empty string still costs its 64-bit length, the least it can take.
    static constexpr size_t minimal = sizeof(uint64_t);
};
template <class T> struct Encoded<std::vector<T>> {
    static constexpr size_t minimal = sizeof(uint64_t);
};
template <class K, class V> struct Encoded<std::map<K, V>> {
    static constexpr size_t minimal = sizeof(uint64_t);
};
template <class T, size_t N> struct Encoded<std::array<T, N>> {
    // An array has no count in front, since its length is part of the type: 16 floats take exactly
    // 64 bytes.
    static constexpr size_t minimal = N * Encoded<T>::minimal;
};
template <> struct Encoded<FbxMeshRecord> {
    // An empty mesh takes 44 bytes: 8 for the name's length, 4 for the material index and 8 for
    // each of four vector counts. A member added to the Writer's mesh overload changes this sum.
    static constexpr size_t minimal = Encoded<std::string>::minimal + sizeof(int32_t) + 4 * sizeof(uint64_t);
};
template <> struct Encoded<FbxMaterialRecord> {
    static constexpr size_t minimal = Encoded<std::string>::minimal + 3 * sizeof(uint64_t);
};
template <> struct Encoded<FbxLightRecord> {
    static constexpr size_t minimal =
        Encoded<std::string>::minimal + sizeof(int32_t) + 4 * sizeof(float) + 3 * Encoded<std::array<float, 3>>::minimal;
};
template <> struct Encoded<FbxNodeRecord> {
    // 8 for the name's length, 64 for the matrix, 16 for the counts of meshes and children and 4
    // for the light make 92 bytes.
    static constexpr size_t minimal =
        Encoded<std::string>::minimal + Encoded<std::array<float, 16>>::minimal + 2 * sizeof(uint64_t) + sizeof(int32_t);
};
template <> struct Encoded<FbxEmbeddedFile> {
    static constexpr size_t minimal = 2 * Encoded<std::string>::minimal;
};

// Whether every index of the scene names what it indexes: triangle corners their mesh's vertices,
// nodes their meshes and lights.
bool indicesFit(const FbxSceneRecord& scene, const FbxNodeRecord& node) {
    for (const int mesh : node.meshes)
        if (mesh < 0 || size_t(mesh) >= scene.meshes.size())
            return false;
    // -1 means no light; with two lights, -1, 0 and 1 pass while -2 and 2 are refused.
    if (node.light < -1 || (node.light >= 0 && size_t(node.light) >= scene.lights.size()))
        return false;
    for (const FbxNodeRecord& child : node.children)
        if (!indicesFit(scene, child))
            return false;
    return true;
}

bool indicesFit(const FbxSceneRecord& scene) {
    for (const FbxMeshRecord& mesh : scene.meshes) {
        if (mesh.positions.size() % 3 != 0 || mesh.triangles.size() % 3 != 0 || mesh.materialIndex < -1)
            return false;
        // Twelve position floats make four vertices, so corners 0 to 3 pass and 4 is refused. A
        // mesh without positions can have no triangles.
        const size_t vertices = mesh.positions.size() / 3;
        for (const uint32_t corner : mesh.triangles)
            if (corner >= vertices)
                return false;
    }
    return indicesFit(scene, scene.root);
}

class Writer {
public:
    template <class T> void put(const T& value) {
        // A type without its own overload lands here and stops the build, instead of having its
        // raw memory, pointers included, copied into the answer.
        static_assert(std::is_arithmetic_v<T>);
        m_out.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void put(const std::string& text) {
        // Sizes are written as 64 bits whatever the width of size_t; the Reader expects exactly
        // that.
        put(uint64_t(text.size()));
        m_out += text;
    }
    template <class T> void put(const std::vector<T>& values) {
        put(uint64_t(values.size()));
        if constexpr (std::is_arithmetic_v<T>) {
            // The data pointer of an empty vector may be null, so nothing is appended for it.
            if (!values.empty())
                m_out.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
        } else {
            for (const T& value : values)
                put(value);
        }
    }
    template <class T, size_t N> void put(const std::array<T, N>& values) {
        for (const T& value : values)
            put(value);
    }
    template <class K, class V> void put(const std::map<K, V>& values) {
        // Entries follow in the map's key order, each key directly before its value.
        put(uint64_t(values.size()));
        for (const auto& [key, value] : values) {
            put(key);
            put(value);
        }
    }
    void put(const FbxMeshRecord& mesh) {
        put(mesh.name);
        put(int32_t(mesh.materialIndex));
        put(mesh.positions);
        put(mesh.normals);
        put(mesh.uvs);
        put(mesh.triangles);
    }
    void put(const FbxMaterialRecord& material) {
        put(material.name);
        put(material.numbers);
        put(material.textures);
        put(material.textureTransforms);
    }
    void put(const FbxLightRecord& light) {
        put(light.name);
        put(int32_t(light.type));
        put(light.colour);
        put(light.intensity);
        put(light.innerAngle);
        put(light.outerAngle);
        put(light.position);
        put(light.direction);
    }
    // Children go through the vector overload back into this one, so the tree is written depth
    // first, each parent before its children.
    void put(const FbxNodeRecord& node) {
        put(node.name);
        put(node.local.m);
        put(node.meshes);
        put(int32_t(node.light));
        put(node.children);
    }
    void put(const FbxEmbeddedFile& file) {
        put(file.path);
        put(file.bytes);
    }

    std::string& out() { return m_out; }

private:
    std::string m_out;
};

class Reader {
public:
    // Only a reference is kept, so the bytes must outlive the Reader.
    explicit Reader(const std::string& bytes) : m_bytes(bytes) {}

    bool atEnd() const { return m_ok && m_at == m_bytes.size(); }
    bool ok() const { return m_ok; }

    template <class T> bool get(T& value) {
        static_assert(std::is_arithmetic_v<T>);
        if (!take(sizeof value))
            return false;
        // The position has already moved past the value, hence the step back: at position 4, an
        // 8-byte read moves to 12 and copies from 4. Copying with memcpy also spares the bytes
        // from having to be aligned.
        std::memcpy(&value, m_bytes.data() + m_at - sizeof value, sizeof value);
        return true;
    }
    bool get(std::string& text) {
        uint64_t size = 0;
        if (!get(size) || !take(size))
            return false;
        text.assign(m_bytes, m_at - size, size);
        return true;
    }
    template <class T> bool get(std::vector<T>& values) {
        uint64_t count = 0;
        if (!get(count))
            return false;
        if constexpr (std::is_arithmetic_v<T>) {
            // Dividing the bytes left avoids an overflow in the product that follows: with 20
            // bytes left, at most 5 floats pass, and a huge count is refused before it is
            // multiplied or any room is made.
            if (count > (m_bytes.size() - m_at) / sizeof(T) || !take(count * sizeof(T)))
                return fail();
            values.resize(size_t(count));
            if (count > 0)
                std::memcpy(values.data(), m_bytes.data() + m_at - count * sizeof(T), count * sizeof(T));
        } else {
            // The check comes before the resize, so a false count cannot claim memory out of
            // proportion to the input. With 100 bytes left, one node of at least 92 bytes is the
            // most accepted.
            if (count > (m_bytes.size() - m_at) / Encoded<T>::minimal)
                return fail();
            values.resize(size_t(count));
            for (T& value : values)
                if (!get(value))
                    return false;
        }
        return true;
    }
    template <class T, size_t N> bool get(std::array<T, N>& values) {
        for (T& value : values)
            if (!get(value))
                return false;
        return true;
    }
    template <class K, class V> bool get(std::map<K, V>& values) {
        uint64_t count = 0;
        // Each entry needs at least its smallest key plus its smallest value: 16 bytes for a pair
        // of strings.
        if (!get(count) || count > (m_bytes.size() - m_at) / (Encoded<K>::minimal + Encoded<V>::minimal))
            return fail();
        for (uint64_t i = 0; i < count; ++i) {
            K key;
            V value;
            if (!get(key) || !get(value))
                return false;
            // A repeated key is not an error; the later value replaces the earlier one.
            values[key] = std::move(value);
        }
        return true;
    }
    bool get(FbxMeshRecord& mesh) {
        // The order must mirror the Writer's overload field by field, because the bytes carry no
        // field names. The chain stops at the first read that fails.
        return get(mesh.name) && get(mesh.materialIndex) && get(mesh.positions) && get(mesh.normals) &&
               get(mesh.uvs) && get(mesh.triangles);
    }
    bool get(FbxMaterialRecord& material) {
        return get(material.name) && get(material.numbers) && get(material.textures) &&
               get(material.textureTransforms);
    }
    bool get(FbxLightRecord& light) {
        return get(light.name) && get(light.type) && get(light.colour) && get(light.intensity) &&
               get(light.innerAngle) && get(light.outerAngle) && get(light.position) && get(light.direction);
    }
    bool get(FbxNodeRecord& node) {
        // Each level of nesting uses stack, so a chain of tiny nested nodes is cut off here. The
        // root counts as level one; the depth drops again after each node, so siblings do not add
        // up.
        if (++m_depth > kMaxDepth)
            return fail();
        const bool ok = get(node.name) && get(node.local.m) && get(node.meshes) && get(node.light) &&
                        get(node.children);
        --m_depth;
        return ok;
    }
    bool get(FbxEmbeddedFile& file) { return get(file.path) && get(file.bytes); }

private:
    bool take(uint64_t size) {
        // Comparing with the bytes left, rather than adding the size to the position, keeps a huge
        // 64-bit size from wrapping around. The position never passes the end, so the subtraction
        // cannot go below zero.
        if (!m_ok || size > m_bytes.size() - m_at)
            return fail();
        m_at += size_t(size);
        return true;
    }
    bool fail() {
        // The failure sticks: later calls to take are refused too, and atEnd can no longer be
        // true.
        m_ok = false;
        return false;
    }

    const std::string& m_bytes;
    size_t m_at = 0;
    int m_depth = 0;
    bool m_ok = true;
};

} // namespace

std::string CFbxSceneCodec::encode(const FbxSceneRecord& scene, const std::vector<FbxEmbeddedFile>& files,
                                   const std::string& error) {
    Writer out;
    out.put(kMark);
    out.put(error);
    out.put(scene.root);
    out.put(scene.meshes);
    out.put(scene.materials);
    out.put(scene.lights);
    out.put(scene.writtenFiles);
    out.put(files);
    // Moves the finished string out of the Writer, which is not used again, so a large scene is
    // not copied once more.
    return std::move(out.out());
}

bool CFbxSceneCodec::decode(const std::string& bytes, FbxSceneRecord& scene, std::vector<FbxEmbeddedFile>& files,
                            std::string& error) {
    scene = FbxSceneRecord();
    files.clear();
    error.clear();
    Reader in(bytes);
    uint32_t mark = 0;
    // The order follows encode. Bytes left over after the files refuse the whole answer, and the
    // indices are checked last because they need the complete scene.
    const bool whole = in.get(mark) && mark == kMark && in.get(error) && in.get(scene.root) && in.get(scene.meshes) &&
                       in.get(scene.materials) && in.get(scene.lights) && in.get(scene.writtenFiles) &&
                       in.get(files) && in.atEnd() && indicesFit(scene);
    // A read that fails midway has already filled some results, so they are emptied again, the
    // decoded error text included.
    if (!whole) {
        scene = FbxSceneRecord();
        files.clear();
        error.clear();
    }
    return whole;
}

} // namespace zelkcore
