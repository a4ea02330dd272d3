#pragma once

#include <OgreHardwareBuffer.h>
#include <OgreMesh.h>
#include <OgreSubMesh.h>
#include <OgreVector.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quillotest {

// One generated sub-mesh read back from its buffers (the generator's interleaved 32-byte layout).
struct SubMeshContents {
    std::string name;
    std::vector<Ogre::Vector3> positions;
    std::vector<Ogre::Vector3> normals;
    std::vector<Ogre::Vector2> uvs;
    std::vector<uint16_t> indices;

    Ogre::Vector3 low() const {
        Ogre::Vector3 v(1e30f);
        for (const auto& p : positions)
            v.makeFloor(p);
        return v;
    }
    Ogre::Vector3 high() const {
        Ogre::Vector3 v(-1e30f);
        for (const auto& p : positions)
            v.makeCeil(p);
        return v;
    }
};

inline SubMeshContents readSubMesh(const Ogre::Mesh& mesh, unsigned index) {
    SubMeshContents out;
    const Ogre::SubMesh* sub = mesh.getSubMesh(index);
    for (const auto& [name, k] : mesh.getSubMeshNameMap())
        if (k == index)
            out.name = name;
    const size_t count = sub->vertexData->vertexCount;
    std::vector<float> raw(count * 8);
    sub->vertexData->vertexBufferBinding->getBuffer(0)->readData(0, raw.size() * sizeof(float), raw.data());
    for (size_t v = 0; v < count; ++v) {
        const float* f = &raw[v * 8];
        out.positions.emplace_back(f[0], f[1], f[2]);
        out.normals.emplace_back(f[3], f[4], f[5]);
        out.uvs.emplace_back(f[6], f[7]);
    }
    out.indices.resize(sub->indexData->indexCount);
    sub->indexData->indexBuffer->readData(0, out.indices.size() * sizeof(uint16_t), out.indices.data());
    return out;
}

inline std::vector<SubMeshContents> readSubMeshes(const Ogre::Mesh& mesh) {
    std::vector<SubMeshContents> out;
    for (unsigned k = 0; k < mesh.getNumSubMeshes(); ++k)
        out.push_back(readSubMesh(mesh, k));
    return out;
}

inline std::vector<std::string> subMeshNames(const Ogre::Mesh& mesh) {
    std::vector<std::string> names;
    for (const SubMeshContents& sub : readSubMeshes(mesh))
        names.push_back(sub.name);
    return names;
}

inline const SubMeshContents* findSubMesh(const std::vector<SubMeshContents>& subs, const std::string& name) {
    for (const SubMeshContents& sub : subs)
        if (sub.name == name)
            return &sub;
    return nullptr;
}

// Every triangle's winding agrees with its corners' normals.
inline bool trianglesFaceTheirNormals(const SubMeshContents& sub) {
    for (size_t t = 0; t + 2 < sub.indices.size(); t += 3) {
        const Ogre::Vector3 &a = sub.positions[sub.indices[t]], &b = sub.positions[sub.indices[t + 1]],
                            &c = sub.positions[sub.indices[t + 2]];
        if ((b - a).crossProduct(c - a).dotProduct(sub.normals[sub.indices[t]]) <= 0.0f)
            return false;
    }
    return true;
}

} // namespace quillotest
