/*
 * Lets assimp load and triangulate a file and passes on only the mesh count, as the importer owns
 * the scene.
 */
#include "Platform/FbxSdk/bench/ReferenceBaselines.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

namespace fbxsdk::baseline {

int readWithAssimp(const std::string& path) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, aiProcess_Triangulate);
    return scene ? int(scene->mNumMeshes) : -1;
}

} // namespace fbxsdk::baseline
