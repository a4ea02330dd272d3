#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zelkcore {

class CRootSerializer;
class CXData;

// Imports and edits write their new meshes, plan images, material scripts and textures into the
// user's temporary mirror first ("Temp" below the application data folder). When such a resource
// becomes permanent (an object is added to the library, a temporary material becomes a regular
// one) it is moved here into the user's own folders. Missing temporary files are skipped. A move
// that fails answers false and leaves the temporary file where it was: a library item whose
// resources could not be moved must not be added, or it would lose them when the temporary
// mirror is cleared.
class CResourceMover {
public:
    CResourceMover() = delete;

    // Every temporary resource a product document or library record refers to; false when one
    // of them could not be moved.
    static bool findAndMoveTempResourcesToPermanentFolder(const std::shared_ptr<CXData>& data);
    // The same for an open reader of such a document.
    static bool findAndMoveTempResourcesToPermanentFolder(CRootSerializer& reader);
    // The textures of one material; a permanent texture of the same name is never overwritten.
    static void moveMaterialTexturesFromTempToPermanentFolder(const std::string& materialId);
    // The same as copies; `names` receives the textures copied.
    static void copyMaterialTexturesFromTempToPermanentFolder(const std::string& materialId,
                                                              std::vector<std::string>& names);
    static void copyOrMoveMaterialTexturesFromTempToPermanentFolder(bool copy, const std::string& materialId,
                                                                    std::vector<std::string>& names);
    // A mesh takes its ".lod0config" and ".lod" side files along.
    static bool moveRepresentationsFromTempToPermanentFolder(const std::vector<std::string>& images,
                                                             const std::vector<std::string>& meshes);
    // Each material's script and every texture frame it uses.
    static bool moveMaterialsFromTempToPermanentFolder(const std::set<std::string>& ids);
};

} // namespace zelkcore
