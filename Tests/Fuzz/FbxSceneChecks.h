#pragma once

// What the FBX fuzz targets ask of any scene the program takes: every index names something there.

#include "Platform/FbxSdk/CFbxSceneCodec.h"
#include "Tests/Fuzz/FuzzScratch.h"

#include <cstdint>

namespace quillofuzz {

// Each mesh is whole vertices and triangles whose corners lie among its vertices, and each node
// names only meshes and lights that are there.
inline void checkFbxSceneIndices(const zelkcore::FbxSceneRecord& scene) {
    for (const zelkcore::FbxMeshRecord& mesh : scene.meshes) {
        if (mesh.positions.size() % 3 || mesh.triangles.size() % 3)
            fail("a mesh of broken vertices or triangles");
        for (const uint32_t index : mesh.triangles)
            if (index >= mesh.positions.size() / 3)
                fail("a triangle index beyond its mesh");
    }
    const auto checkNode = [&scene](const auto& self, const zelkcore::FbxNodeRecord& node) -> void {
        for (const int mesh : node.meshes)
            if (mesh < 0 || size_t(mesh) >= scene.meshes.size())
                fail("a node names a mesh that is not there");
        if (node.light >= 0 && size_t(node.light) >= scene.lights.size())
            fail("a node names a light that is not there");
        for (const zelkcore::FbxNodeRecord& child : node.children)
            self(self, child);
    };
    checkNode(checkNode, scene.root);
}

} // namespace quillofuzz
