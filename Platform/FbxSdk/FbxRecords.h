#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zelkcore {

// What the FBX reader hands to the importer: plain records, nothing of the parsing library. The
// scene is converted to Z up, metres, right-handed. Matrices are row-major with the translation in
// the last column (elements 3, 7 and 11), as the engine's.
struct FbxMatrixRecord {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// One mesh of one material: triangles only.
struct FbxMeshRecord {
    // The geometry's name in the file.
    std::string name;
    // Index into the scene's materials, or −1 for polygons without a material.
    int materialIndex = -1;
    // Three floats a vertex; normals are empty when the file has none, texture coordinates (two
    // floats a vertex, the first set) when it has none.
    std::vector<float> positions, normals, uvs;
    // Three indices a triangle, each below the vertex count.
    std::vector<uint32_t> triangles;
};

// A material as the file gives it. `numbers` holds the file's own properties under "$raw." and
// their names ("$raw.DiffuseColor", "$raw.ShininessExponent", ...), one to four floats each;
// `textures` the file names connected to a property ("$raw.DiffuseColor"), either a path as
// written in the file or, for embedded textures, the file written into the texture folder.
// `textureTransforms` gives for a texture (same key) translation u, v, scale u, v and rotation.
struct FbxMaterialRecord {
    std::string name;
    std::map<std::string, std::vector<float>> numbers;
    std::map<std::string, std::string> textures;
    std::map<std::string, std::array<float, 5>> textureTransforms;
};

struct FbxLightRecord {
    enum Type { Point = 0, Directional = 1, Spot = 2, Other = 3 };
    std::string name;
    int type = Point;
    // The light's colour and intensity (100 is the file's full strength).
    std::array<float, 3> colour{1, 1, 1};
    float intensity = 100.0f;
    // Cone angles of a spot, degrees, as the file gives them.
    float innerAngle = 0.0f, outerAngle = 45.0f;
    // In the space of the node that carries the light.
    std::array<float, 3> position{0, 0, 0};
    std::array<float, 3> direction{0, -1, 0};
};

struct FbxNodeRecord {
    std::string name;
    FbxMatrixRecord local;
    // Indices into the scene's meshes: the node's geometry, one mesh a material.
    std::vector<int> meshes;
    // Index into the scene's lights, or −1.
    int light = -1;
    std::vector<FbxNodeRecord> children;
};

// An embedded texture to be written: its full path in the texture folder and its bytes.
struct FbxEmbeddedFile {
    std::string path;
    std::string bytes;
};

struct FbxSceneRecord {
    // Its matrix holds the axis and unit conversion.
    FbxNodeRecord root;
    std::vector<FbxMeshRecord> meshes;
    std::vector<FbxMaterialRecord> materials;
    std::vector<FbxLightRecord> lights;
    // The embedded textures written into the texture folder, full paths.
    std::vector<std::string> writtenFiles;
};

} // namespace zelkcore
