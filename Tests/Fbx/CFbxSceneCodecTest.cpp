// The reader program's answer, decoded by the caller: a whole answer gives back the scene it was
// made of; one whose indices name nothing is refused; and no count in it makes room for more than
// the bytes after it could fill.
#include "Platform/FbxSdk/CFbxSceneCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The largest single allocation while `watching` is set, for the whole test program.
bool watching = false;
size_t largestAllocation = 0;

void* allocate(size_t size) {
    if (watching)
        largestAllocation = std::max(largestAllocation, size);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace quillotest {
namespace {

using zelkcore::CFbxSceneCodec;
using zelkcore::FbxEmbeddedFile;
using zelkcore::FbxMeshRecord;
using zelkcore::FbxNodeRecord;
using zelkcore::FbxSceneRecord;

// One triangle on three vertices, shown by the root's child, with a light.
FbxSceneRecord makeSceneWithOneTriangle() {
    FbxSceneRecord scene;
    FbxMeshRecord mesh;
    mesh.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    mesh.triangles = {0, 1, 2};
    scene.meshes.push_back(mesh);
    scene.lights.emplace_back();
    FbxNodeRecord child;
    child.name = "Triangle";
    child.meshes = {0};
    child.light = 0;
    scene.root.children.push_back(child);
    return scene;
}

TEST(CFbxSceneCodec, anAnswerWhoseIndicesNameNothingIsRefused) {
    const struct {
        const char* what;
        void (*damage)(FbxSceneRecord&);
        bool taken;
    } cases[] = {
        {"whole", [](FbxSceneRecord&) {}, true},
        {"the last vertex's corner", [](FbxSceneRecord& s) { s.meshes[0].triangles = {2, 1, 0}; }, true},
        {"a corner past the vertices", [](FbxSceneRecord& s) { s.meshes[0].triangles[2] = 3; }, false},
        {"a corner far past the vertices", [](FbxSceneRecord& s) { s.meshes[0].triangles[0] = 0xFFFFFFFFu; }, false},
        {"a piece of a vertex", [](FbxSceneRecord& s) { s.meshes[0].positions.push_back(1); }, false},
        {"a piece of a triangle", [](FbxSceneRecord& s) { s.meshes[0].triangles.push_back(0); }, false},
        {"a node's mesh that is not there", [](FbxSceneRecord& s) { s.root.children[0].meshes = {1}; }, false},
        {"a node's negative mesh", [](FbxSceneRecord& s) { s.root.children[0].meshes = {-1}; }, false},
        {"a node's light that is not there", [](FbxSceneRecord& s) { s.root.children[0].light = 1; }, false},
        {"a node without a light", [](FbxSceneRecord& s) { s.root.children[0].light = -1; }, true},
    };
    for (const auto& c : cases) {
        FbxSceneRecord scene = makeSceneWithOneTriangle();
        c.damage(scene);
        const std::string bytes = CFbxSceneCodec::encode(scene, {}, "");
        FbxSceneRecord decoded;
        std::vector<FbxEmbeddedFile> files;
        std::string error;
        EXPECT_EQ(CFbxSceneCodec::decode(bytes, decoded, files, error), c.taken) << c.what;
        if (c.taken)
            EXPECT_EQ(decoded.meshes[0].triangles, scene.meshes[0].triangles) << c.what;
        else
            EXPECT_TRUE(decoded.meshes.empty() && decoded.root.children.empty()) << c.what;
    }
}

template <class T> void put(std::string& out, T value) { out.append(reinterpret_cast<const char*>(&value), sizeof value); }

TEST(CFbxSceneCodec, aCountMakesRoomForNoMoreThanTheBytesAfterItCanFill) {
    // The root of a scene, then a count of children as large as the bytes after it, which hold a
    // node of zeros in every 92 bytes of them.
    const size_t padding = 256 * 1024;
    const struct {
        const char* what;
        uint64_t count;
    } cases[] = {{"one a byte", padding}, {"one a record", padding / 92 + 1}};
    for (const auto& c : cases) {
        std::string bytes;
        put(bytes, uint32_t(0x46425853));
        put(bytes, uint64_t(0)); // no error
        put(bytes, uint64_t(0)); // the root's name
        for (int i = 0; i < 16; ++i)
            put(bytes, 0.0f);
        put(bytes, uint64_t(0)); // its meshes
        put(bytes, int32_t(-1)); // its light
        put(bytes, c.count);
        bytes.append(padding, '\0');
        FbxSceneRecord scene;
        std::vector<FbxEmbeddedFile> files;
        std::string error;
        largestAllocation = 0;
        watching = true;
        const bool taken = CFbxSceneCodec::decode(bytes, scene, files, error);
        watching = false;
        EXPECT_FALSE(taken) << c.what;
        EXPECT_LE(largestAllocation, 2 * bytes.size()) << c.what;
    }
}

} // namespace
} // namespace quillotest
