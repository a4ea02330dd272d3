#pragma once

#include "Core/Import/CBaseImporter.h"

#include <OgreMesh.h>

#include <map>
#include <string>
#include <vector>

namespace zelkcore {

// Imports one engine mesh XML file with its material script: the mesh is read into a manual
// engine mesh, the script's materials become the program's own scripts in the import category
// (appended to "Imported.zelk_material"), equal materials of an earlier import are reused, the
// textures they name are copied under "Imported/" and the sub-meshes point at the new materials.
// The caller then moves the origin, stores the mesh and makes a furniture of it.
class CMeshXMLImporter : public CBaseImporter {
public:
    // A material block of a script: its name, what follows the name on its line (an inherited
    // material, " : Parent"), and its body.
    struct ScriptBlock {
        std::string name;
        std::string parent;
        std::string body;
    };

    CMeshXMLImporter(std::string meshFilePath, std::string materialFilePath, bool silentMissingTextures,
                     bool skipExistingMaterials);
    ~CMeshXMLImporter() override;

    // Reads the mesh, then the materials; without success no mesh is held.
    void perform();
    bool importMesh();
    bool importMaterials();

    // Moves the mesh origin to the point of its unpadded box the centring type picks.
    void adjustOriginToType(short centeringType);
    void applyMatrix(const Ogre::Matrix4& matrix);
    // Stores the mesh among the temporary meshes as the file's name less its last extension, "_",
    // a new GUID and ".mesh"; `name` is the stored name (an identical earlier file's name).
    bool storeMeshToLibrary(std::string& name);
    void destroyMesh();

    const Ogre::MeshPtr& mesh() const { return m_mesh; }

    // --- Material scripts ---
    bool importMaterialsFromFile(const std::string& scriptPath, std::map<std::string, std::string>& materialMap,
                                 bool load);
    bool importMaterialsFromScript(const std::string& script, const std::string& scriptFolder,
                                   std::map<std::string, std::string>& materialMap, bool load);
    bool importTexturesMentionedInMaterialScript(const std::string& script, const std::string& scriptFolder,
                                                 std::string& rewritten);
    bool copyTextures(const std::string& scriptFolder, std::map<std::string, std::string>& blockTextures,
                      std::vector<std::string>& missing, std::map<std::string, std::string>& copied);
    void convertMaterialToNativeFormat(const std::string& blockText, const std::string& newName,
                                       std::string& nativeText);
    static bool loadMaterialsFromScript(const std::string& text, const std::map<std::string, std::string>& materialMap,
                                        const std::string& originFileName, bool notify);
    bool replaceMeshMaterials(const std::map<std::string, std::string>& materialMap);

    // The material blocks of a script at its top level; comments and strings are skipped, and a
    // block's body is its braces.
    static std::vector<ScriptBlock> parseScriptBlocks(const std::string& script);
    // The texture references of a block body: the token after each "texture" keyword.
    static std::vector<std::string> textureReferences(const std::string& body);
    // The body with each "texture" statement's reference replaced through the map (whole tokens
    // only); references mapped to an empty name lose their statement.
    static std::string rewriteTextureReferences(const std::string& body,
                                                const std::map<std::string, std::string>& names);

    std::map<std::string, std::string> m_copiedTextures;

private:
    std::string m_meshFilePath;
    std::string m_materialFilePath;
    Ogre::MeshPtr m_mesh;
    // The material names the file gives its sub-meshes.
    std::vector<std::string> m_subMeshMaterials;
    bool m_silentMissingTextures = false;
    bool m_skipExistingMaterials = false;
};

} // namespace zelkcore
