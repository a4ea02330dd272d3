#pragma once

#include "Platform/FbxSdk/FbxRecords.h"

#include <string>
#include <vector>

namespace zelkcore {

// The outcome of the parsing library's part of a read as bytes, so that it can be made in a child
// process and taken up in the caller's: the scene, the embedded textures still to be written, and
// the error of a refused file (then the rest is empty).
class CFbxSceneCodec {
public:
    static std::string encode(const FbxSceneRecord& scene, const std::vector<FbxEmbeddedFile>& files,
                              const std::string& error);
    // False on bytes that are not a whole outcome, and on an outcome with an index that names
    // nothing (a triangle corner past its mesh's vertices, a node's mesh or light that is not
    // there); nothing else is trusted of them either: every count is held to what the bytes
    // that remain can hold.
    static bool decode(const std::string& bytes, FbxSceneRecord& scene, std::vector<FbxEmbeddedFile>& files,
                       std::string& error);
};

} // namespace zelkcore
