#pragma once

#include <OgreMaterial.h>
#include <OgreVector.h>

#include <memory>
#include <string>

#include "Core/Materials/CBaseOrganizer.h"

namespace zelkcore {

class CXData;

// The material catalog. The global environment creates the one instance once the engine root
// exists and starts it when the engine is configured.
class CMaterialOrganizer : public CBaseOrganizer {
public:
    // One material of the catalog's tree: its display name and its id.
    class CMaterialItem : public CGUIDLibItem {
    public:
        CMaterialItem(std::string name, std::string guid, bool isUser)
            : CGUIDLibItem(std::move(name), std::move(guid), isUser) {}
    };

    CMaterialOrganizer();
    ~CMaterialOrganizer() override;
    CMaterialOrganizer(const CMaterialOrganizer&) = delete;
    CMaterialOrganizer& operator=(const CMaterialOrganizer&) = delete;

    // The catalog held by the global environment; null without it or without the engine.
    static CMaterialOrganizer* getOrganizer();

    // Creates the categories of the path as user categories; false for an empty path and for a
    // category that exists.
    bool addCategory(const std::string& path) override;

    // Loads the catalog from the materials the engine has parsed.
    void init();
    // With `flush`, writes what is queued for the user's material scripts; then empties the queue.
    void clearMaterialExportQueue(bool flush);

    // The folder of the generated material previews: the application data folder's
    // "Materials Previews".
    static std::string getPreviewsPath();

    // The size of one texture repeat: the stored tile size when both parts are at least 0.001,
    // else the pixel size of the first texture that loads times 0.01, else (1, 1).
    static Ogre::Vector2 getMaterialTileSize(const Ogre::MaterialPtr& material);
    // A copy of `name` drawn from both sides, named `wanted`; false when `name` is not loaded.
    static bool cloneMaterialWithNoCulling(const std::string& name, const std::string& wanted);
    // True when a pass of the material blends and lets more than `threshold` of the background show.
    static bool isMaterialStronglyTransparent(const Ogre::MaterialPtr& material, float threshold);
    // True when a technique's first pass with texture units starts with an alpha-only texture.
    static bool hasMaterialTextureAlpha(const Ogre::MaterialPtr& material);
    // A material of its own for a 3D image of the texture, entered in the catalog under the
    // display name; empty on failure. The catalog cannot take imported materials yet, so this
    // always fails for now.
    Ogre::MaterialPtr createMaterialForSprite(const std::string& textureName, const std::string& displayName);
    // Parses a material script read from a document, named `name`, into the catalog. The catalog
    // cannot take imported materials yet, so this always fails for now.
    bool importMaterialsFromData(const std::shared_ptr<CXData>& data, const std::string& name, bool fromDocument);
    // The suffix of an element's own reflective copy: "/", the GUID, "_", the plane and "/_reflection".
    static std::string addReflectionSuffix(const std::string& guid, int planeType);
    // Cuts a reflection suffix, with the plane part before it, off the name; false and no change
    // for a name without one.
    static bool cutReflectionSuffix(std::string& name);
    // The name before its reflection suffix; the name itself when it has none.
    static std::string getMaterialIdWithoutReflectionSuffix(const std::string& name);
    // Removes the suffix once when the text ends with it.
    static void cutSuffix(std::string& text, const std::string& suffix);
    static void removeMaterialAllSchemeTechniques(const Ogre::MaterialPtr& material);
    static void destroyRemoveOgreMaterial(Ogre::MaterialPtr& material);
    static const char* getViewportSchemeName(int scheme);

private:
    // The user material script that queued exports are appended to; empty while nothing is queued.
    std::string m_exportFileName;
};

} // namespace zelkcore
