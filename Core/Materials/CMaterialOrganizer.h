#pragma once

#include <OgreMaterial.h>
#include <OgreMaterialManager.h>
#include <OgreMaterialSerializer.h>
#include <OgreResourceGroupManager.h>
#include <OgreScriptCompiler.h>
#include <OgreVector.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Core/Materials/CBaseOrganizer.h"
#include "Core/Materials/CMaterialAttributes.h"

namespace zelkcore {

class CProject;
class CLibraryCommands;
class CUndoStack;
class CXData;
class CXImage;
class CMaterialInfo;
class FileOperationProgressCallback;

// The shape the material previews show a material on.
enum EMaterialPreviewType : int32_t { MPT_Sphere = 0, MPT_Cube = 1, MPT_Flat = 2 };

// The material catalog. The global environment creates the one instance once the engine root
// exists and starts it when the engine is configured. It hooks the engine's script reading, so
// every material parsed into the content group is registered by id, full names and legacy names,
// and materials of the old naming scheme get an id and are written to the user's scripts once.
class CMaterialOrganizer : public CBaseOrganizer,
                           public Ogre::ScriptCompilerListener,
                           public Ogre::MaterialSerializer::Listener,
                           public Ogre::ResourceGroupListener,
                           public Ogre::MaterialManager::Listener {
public:
    // The 3D view's material schemes; the engine's scheme index equals the value.
    enum EMaterialSchemeIndex {
        kDefaultScheme = 0,
        kLightingScheme = 1,
        kLightingNoSpecularScheme = 2,
        kShadowLightingScheme = 3,
        kShadowLightingNoSpecularScheme = 4,
        kSinglePassScheme = 5,
        kSchemeCount = 6
    };
    static const char* const m_saMaterialSchemeNames[kSchemeCount];
    // Per-light programs: three rows of six, indexed by row offset (0 plain, 6 alpha rejection with a
    // texture matrix, 12 alpha rejection without) plus the scheme index.
    static const char* const m_saPointLightingSchemeVSPrograms[18];
    static const char* const m_saPointLightingSchemeFSPrograms[18];
    static const char* const m_saDirLightingSchemeVSPrograms[18];
    static const char* const m_saDirLightingSchemeFSPrograms[18];
    static const char* const m_saSpotLightingSchemeVSPrograms[18];
    static const char* const m_saSpotLightingSchemeFSPrograms[18];

    static const char* const m_saMaterialFileExtension;
    static const char* const m_saMaterialOldFileExt;
    static const char* const m_saNoCullSuffix;
    static const char* const m_saReflectionSuffix;
    static const char* const m_saPreviewMaterialName;
    static const char* const m_saFavoritesCategoryPath;
    // The script keywords of the catalog's own material attributes.
    static const char* const m_saFullNamesKeyword;
    static const char* const m_saLegacyNamesKeyword;
    static const char* const m_saFlagsKeyword;
    static const char* const m_saTileSizeKeyword;
    // The 31 built-in favourites, as quoted library ids joined by ", ".
    static const char* const mPredefMatItems;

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

    // Option 1 leaves "Favorites" out, option 2 puts it first.
    bool collectCategories(const std::string& path, std::vector<BasicItemInfo>& out,
                           CollectingOption option) const override;
    // "Favorites" is found but never counts as the user's: it can be neither renamed nor removed.
    bool isUserCategory(const std::string& path, bool& isUser) const override;
    // One row per material of the category: id, name, name, path with name, editability.
    bool getItemsInfoForCategory(const std::string& path, std::vector<BasicItemInfo>& out) const override;
    bool getItemInfoInCategoryAtIndex(const std::string& path, int index, BasicItemInfo& out) const override;
    bool getCategoryMaterials(const std::string& path, std::vector<CObjPointer<CMaterialItem>>& out) const;

    // Sets up the favourites once every script of the start is read.
    void init();
    // With `flush`, writes what is queued for the user's material scripts; then empties the queue.
    void clearMaterialExportQueue(bool flush);

    // The folder of the generated material previews: the application data folder's
    // "Materials Previews".
    static std::string getPreviewsPath();

    // --- Previews ---
    // The preview file of a material name: the name without its no-cull and reflection suffixes,
    // below the previews folder, with ".png". Empty (and logged) for a name that would leave the
    // folder or is no portable path: "..", an absolute name, "\\" or a control character.
    static std::string getPreviewPathName(const std::string& name);
    static bool isMaterialPreviewExist(const Ogre::MaterialPtr& material);
    // The stored preview image; when there is none and `generate` is set, the material is queued
    // with force. None for a missing material or an image without pixels.
    std::shared_ptr<CXImage> getMaterialPreview(const Ogre::MaterialPtr& material, bool generate, bool allowDuplicate);
    // The same by name in any group, falling back to the base of a reflection material name.
    std::shared_ptr<CXImage> getPreview(const std::string& name, bool generate, bool allowDuplicate);
    // Without `force`, nothing when the preview file exists.
    void queueMaterialForPreviewGeneration(const Ogre::MaterialPtr& material, bool force, bool allowDuplicate);
    // Queues the material (once by name unless `allowDuplicate`); the first entry starts the chain.
    void pushToPreviewQueue(const Ogre::MaterialPtr& material, bool allowDuplicate);
    Ogre::MaterialPtr frontOfPreviewQueue() const;
    void popFromPreviewQueue();
    size_t getPreviewQueueSize() const;
    EMaterialPreviewType getPreviewType() const { return m_previewType; }
    // A new type empties the queue and the previews folder and is written to the settings.
    void setPreviewType(EMaterialPreviewType type);
    // Starts one chain on the main loop that renders the queue one material a pass.
    void schedulePreviewsGeneration();
    // One pass of the chain: renders the first queued material in a fresh project, notifies
    // "Material Preview Generated" when the file was written, and drops it from the queue.
    void generateFirstQueuedPreview();
    static bool setupMaterialPreviewScene(CProject* project, EMaterialPreviewType type);
    // The material editor's scratch copy, "preview/mat01"; empty while there is none.
    Ogre::MaterialPtr getPreviewMaterial() const;
    // Replaces the scratch copy by a clone of the named material (any group) that carries its full
    // and legacy names; false, leaving the old copy, when there is no such material.
    bool initPreviewMaterialFromMaterial(const std::string& name);
    // Renders the material on the scene's object into its preview file, 256 pixels square.
    static bool generatePreviewForMaterial(CProject* project, const Ogre::MaterialPtr& material);

    // The size of one texture repeat in the scale of texture placements (metres times 0.01): the
    // stored tile size when both parts are at least 0.001, else the first texture that loads at
    // 100 pixels a metre, else one metre.
    static Ogre::Vector2 getMaterialTileSize(const Ogre::MaterialPtr& material);
    // The script file a material came from; for one without an origin the file of older versions,
    // named by the part of its name before the first "/". Empty for a missing material.
    static std::string getLegacyOriginMaterialFileName(const Ogre::MaterialPtr& material);
    // A copy of `name` drawn from both sides, named `wanted`; false when `name` is not loaded.
    static bool cloneMaterialWithNoCulling(const std::string& name, const std::string& wanted);
    // True when a pass of the material blends and lets more than `threshold` of the background show.
    static bool isMaterialStronglyTransparent(const Ogre::MaterialPtr& material, float threshold);
    // True when a technique's first pass with texture units starts with an alpha-only texture.
    static bool hasMaterialTextureAlpha(const Ogre::MaterialPtr& material);
    // The texture unit's alpha mark, set on the sprites of transparent pictures before their texture
    // loads (material scripts do not keep it: a material read back shows its alpha by the loaded
    // texture's format). The engine keeps the mark only as a deprecated one, and its suggested
    // replacement, an alpha-only format, would load the picture without its colours.
    static bool isTextureUnitMarkedAlpha(const Ogre::TextureUnitState& unit);
    static void markTextureUnitAlpha(Ogre::TextureUnitState& unit, bool alpha);
    // The sprite template's copy for a picture standing in the model, under a new id, filed as
    // "Imported/<display name>" with its script in the temporary scripts; it blends when the
    // picture (read from the temporary textures) has transparent pixels. Empty on failure.
    Ogre::MaterialPtr createMaterialForSprite(const std::string& textureName, const std::string& displayName);
    // A catalog material "category/<file name>" of an imported texture, made through the import
    // framework or the identical one made before (`reused`). With `checkTemp` a temporary import
    // has its script and texture made permanent (`restored`); false when they cannot be.
    bool createMaterialFromTexture(const std::string& texturePath, const std::string& category, std::string& id,
                                   std::string& fullName, bool checkTemp, bool& restored, bool& reused);
    // True when the image has a pixel of alpha below one half, or is compressed with alpha, a
    // volume or a cube map. JPEG files (by their lower-case extension) are never read.
    static bool isTextureTransparent(const std::string& path);
    // Parses script bytes named `name` (".material" read as ".zelk_material") into the catalog;
    // with `saveAsUser` the imported materials are written to the temporary user scripts, where
    // they stay until a project that needs them is saved. False for missing bytes, for a name
    // that is no plain file name and when the engine fails; broken materials are logged.
    bool importMaterialsFromData(const std::shared_ptr<CXData>& data, const std::string& name, bool saveAsUser);
    // The name of an element's own reflective copy of `identifier`: "/", the GUID's 22-character
    // text, "_", the plane and "/_reflection" appended.
    static std::string addReflectionSuffix(const std::string& identifier, const std::string& guid, int planeType);
    // Cuts a reflection suffix, with the plane part before it, off the name; false and no change
    // for a name without one.
    static bool cutReflectionSuffix(std::string& name);
    // The name before its reflection suffix; the name itself when it has none.
    static std::string getMaterialIdWithoutReflectionSuffix(const std::string& name);
    // Removes the suffix once when the text ends with it.
    static void cutSuffix(std::string& text, const std::string& suffix);
    // Drops the techniques built for the lighting schemes, so that the next render builds them anew.
    static void removeMaterialAllSchemeTechniques(const Ogre::MaterialPtr& material);
    // The same for every material in the engine, after the 3D preferences change.
    void removeAllSMMaterialSchemeTechniques();

    // --- Lighting schemes ---
    // The engine asks for a technique of a scheme the material lacks: built once per material and
    // scheme. None for a material that runs its own programs, and none when the render system
    // cannot run what was built (that pair is not built again).
    Ogre::Technique* handleSchemeNotFound(unsigned short schemeIndex, const Ogre::String& schemeName,
                                          Ogre::Material* material, unsigned short lodIndex,
                                          const Ogre::Renderable* renderable) override;
    // How many scheme techniques were built so far. A technique built while a frame is drawn is
    // not drawn whole in that frame: a picture drawn once is drawn again when this count moved.
    unsigned getBuiltSchemeTechniquesCount() const { return m_schemeTechniquesBuilt; }
    // Replaces a pass's fixed-function state by the single-pass programs; false when the texture
    // set-up is not supported (the plain modulate programs are used then).
    static bool setFFPtoPass(Ogre::Pass* pass, const Ogre::Material* material, bool forceUnlit, bool decal);
    static bool needsTextureMatrix(const Ogre::TextureUnitState* unit);
    static void joinTechniquePasses(Ogre::Technique* technique, bool setDepthWrite, bool withReflection);
    static void splitTechniquePassesOnCompatible(Ogre::Technique* technique, bool setLightPrograms, bool setDepthWrite,
                                                 bool withReflection, unsigned short programIndex);
    static void setReflectionValueToMaterial(const Ogre::MaterialPtr& material, int percent);
    static bool isReflectedMaterial(const std::string& name);
    static void destroyRemoveOgreMaterial(Ogre::MaterialPtr& material);
    static const char* getViewportSchemeName(int scheme);

    // --- Names and lookups ---
    Ogre::MaterialPtr getMaterialById(const std::string& id) const;
    // By a registered full or legacy name, else by id.
    Ogre::MaterialPtr getMaterialByName(const std::string& name) const;
    // Empty when the name is not registered.
    Ogre::MaterialPtr getMaterialByLegacyName(const std::string& name) const;
    std::string getMaterialIdByLegacyName(const std::string& name) const;
    // The first full name; the id for a material without full names; empty for a missing one.
    static std::string getMaterialNameById(const std::string& id);
    bool getMaterialNamesById(const std::string& id, std::vector<std::string>& names) const;
    static bool isMaterialEditable(const std::string& id);
    bool isPresentMaterialInLibraryById(const std::string& id) const;
    // Whether the material exists and holds the full name among its full names.
    bool isMaterialExist(const std::string& id, const std::string& fullName) const;
    // Whether the material is in the library: a read-only one by its place in the category tree,
    // another only when its user script is on disk as well.
    bool isPresentMaterialById(const std::string& id) const;

    // --- Registration ---
    // Enters a material parsed into the content group into the catalog.
    void materialParsed(const Ogre::MaterialPtr& parsed);
    void addMaterialToLibrary(const Ogre::MaterialPtr& material);
    void addCategoriesMaterialToLibrary(const std::string& fullName, const std::string& id, bool isUser);
    void modifyReferencesForMaterial(const Ogre::MaterialPtr& registered, const Ogre::MaterialPtr& parsed);
    // Keeps only the first technique, in the default scheme; with `compile` compiles it.
    static void convertMaterialToCompatible(const Ogre::MaterialPtr& material, bool compile);
    // Reports, attributes first, the materials of the scripts compiled since the last report.
    void reportParsedMaterials();

    // --- Editing ---
    // A temporary import: its script lies in the temporary scripts and it stands in the tree.
    bool isImportedTempMaterial(const std::string& id) const;
    // Files a material at a full name: a library or user material gets a reference, any other
    // becomes a user material; a temporary import is refused.
    bool addMaterial(const std::string& fullName, const std::string& id);
    bool addReferenceForMaterial(const std::string& fullName, const std::string& id);
    bool addNewMaterial(const std::string& fullName, const std::string& id);
    // Files a material without writing its script, which its maker writes to the temporary scripts.
    bool addTempMaterial(const std::string& fullName, const std::string& id);
    bool removeTempMaterial(const std::string& fullName, const std::string& id);
    bool removeMaterialFromCategory(const std::string& fullName, const std::string& id, bool removeFromEngine);
    bool removeMaterialFromLibrary(const Ogre::MaterialPtr& material);
    // Takes one entry of a user material or of a user's reference away; a user material's only
    // script moves to the temporary scripts, so that undo can file it again.
    bool removeMaterial(const std::string& fullName, const std::string& id);
    // Detaches the category with its subtree; with `removeMaterials` its materials leave the
    // engine too, except those a scene still draws and those filed in another category.
    bool removeCategory(const std::string& path, bool removeMaterials);
    using CBaseOrganizer::removeCategory;
    // A temporary import becomes a user material (its script moves to the user's scripts) and back.
    bool convertTempToRegularMaterial(const std::string& fullName, const std::string& id);
    bool convertRegularToTempMaterial(const std::string& fullName, const std::string& id);
    // Parses script text into the catalog under the stream name (".material" read as ".zelk_material").
    void importMaterialsFromScript(const std::string& script, const std::string& streamName, bool saveAsUser);
    static bool removeMaterialPreview(const std::string& id);
    // Tells the material lists that a material arrived after they were filled: "Material Async
    // Added Notification", the name as the one key of its user information, `text` its value.
    static void notifyMaterialLoaded(const std::string& name, const std::string& text);
    // Takes the material editor's own material out of the engine.
    void removePreviewMaterial();
    // Replaces a material by the edited script text: in place for a user material (or the
    // material `newId` names), as a new user material for a library one, whose id comes back in
    // `newId`. False, with the material as it was, when the script has no header line or the
    // edit cannot be saved.
    bool replaceMaterial(const std::string& id, const std::string& fullName, const std::string& script,
                         std::string& newId);
    // Fills an empty "Favorites" with the built-in favourites once after an update.
    void setupFavoritesCategory();

    // --- Import, backup and restore ---
    // Hands one file, named by its path below the user's folder, to a backup; false when it could
    // not be backed up.
    using BackupFileFunction = std::function<bool(const std::string& relativePath)>;
    // "/Materials/scripts/" + name + ".zelk_material"; "/Materials/textures/" + name.
    static std::string constructUserMaterialSubPath(const std::string& name);
    static std::string constructUserTextureSubPath(const std::string& name);
    // A full name other than the first of a read-only material: a reference the user added.
    static bool isReferenceToReadonlyMaterial(const std::string& id, const std::string& fullName);
    static bool isHiddenMaterial(const std::string& name);
    // (id, full name) of every user material and user reference, temporary imports left out.
    void collectUserMaterials(std::vector<std::pair<std::string, std::string>>& out) const;
    void removeMaterialsFromCategories(const std::vector<std::pair<std::string, std::string>>& materials);
    // Parses the script files named (".zelk_material" or ".material") from the folder; a material
    // new to the catalog named by its file is saved as a user material. False when cancelled.
    bool importMaterialsFromFiles(const std::string& folder, const std::vector<std::string>& names,
                                  FileOperationProgressCallback* progress);
    // The scripts of every content pack (kind 2) among the roots.
    void importMaterialsFromAdditionalContents(const std::vector<std::pair<std::string, int>>& roots);
    // Read-only copies of the materials, in one file written atomically.
    bool dumpMaterials(const std::string& path, const std::vector<std::shared_ptr<CMaterialInfo>>& materials);
    // Hands the user's material scripts and their user textures (each once) to the backup. A
    // script is backed up even when its texture could not be; what was left out is listed, and
    // the answer is false then.
    bool backupLibrary(const BackupFileFunction& backupFile, std::vector<std::string>* omitted);
    // The user's scripts replaced by (or merged with) those of a backup root. A restore that fails
    // or is cancelled puts the user's scripts and the catalog's entries back as they were.
    bool restoreLibrary(const std::string& backupRoot, bool replace, FileOperationProgressCallback* progress);
    bool replaceMaterials(const std::string& source, const std::string& target, FileOperationProgressCallback* progress);
    // Files the user's scripts anew after an interrupted restore.
    void rollbackRestoring();

    // --- Old user materials ---
    static bool isLegacyUserMaterial(const Ogre::MaterialPtr& material);
    static bool isLegacyUserMaterialFile(const std::string& fileName, const std::string& materialName);
    // The header line "material <name>" of that material from `start`: (location, length), or
    // (npos, 0). A header with a parent ("material a : b") is not the header of "a".
    static std::pair<size_t, size_t> findMaterialBegining(const std::string& text, const std::string& name,
                                                           size_t start);

    // --- Names, user copies and comparison ---
    // Saves a copy of the material under a new name as an editable user material; `id` receives
    // the copy's id. False for a missing material or a failed write.
    bool createAndSaveUserMaterialWithName(const Ogre::MaterialPtr& material, const std::string& name,
                                           std::string& id);
    // Puts `name` in place of `oldName` in the full names (and, with `alsoLegacy`, the legacy
    // names), or appends it without an old name found; false, changing nothing, when the name is
    // among the full names already.
    static bool addOrReplaceMaterialName(const Ogre::MaterialPtr& material, const std::string& name,
                                         const std::string* oldName, bool alsoLegacy);
    // 0 when the two materials render the same pass by pass, else non-zero.
    static int compareMaterials(const Ogre::MaterialPtr& first, const Ogre::MaterialPtr& second);
    // "Favorites" first, then every category of the tree; empty rows (level -1) separate them.
    bool collectCategoriesForMenu(std::vector<std::pair<BasicItemInfo, int>>& out) const override;

    // --- Script files ---
    bool exportMaterialToString(const Ogre::MaterialPtr& material, std::string& out);
    // Queues a material for the script of its origin; hands back the complete text of the previous
    // script file when the origin changes, or of the last one for an empty id.
    bool queueMaterialForExport(const std::string& id, std::shared_ptr<CXData>& data, std::string& fileName);
    // Writes the material's own script (always as editable) to the user's or the temporary
    // scripts; false when the name is no safe file name or the write fails.
    bool saveMaterial(const Ogre::MaterialPtr& material, bool toTemp);
    // The names of a user script's materials' legacy names, as written by the catalog.
    static std::vector<std::string> legacyNamesInScript(const std::string& text);

    // The catalog's own undo history, apart from any document's; made when first asked for.
    CUndoStack* getUndoManager();
    // The library commands recording on that history, and those recording nothing.
    CLibraryCommands* getUndoCommands();
    CLibraryCommands* getCommands();

    // Other script compiler listeners are called through the catalog's, which the engine holds.
    void setChainedCompilerListener(Ogre::ScriptCompilerListener* listener) { m_chainedListener = listener; }

    // --- Engine hooks ---
    Ogre::ConcreteNodeListPtr importFile(Ogre::ScriptCompiler* compiler, const Ogre::String& name) override;
    void preConversion(Ogre::ScriptCompiler* compiler, Ogre::ConcreteNodeListPtr nodes) override;
    bool postConversion(Ogre::ScriptCompiler* compiler, const Ogre::AbstractNodeListPtr& nodes) override;
    void handleError(Ogre::ScriptCompiler* compiler, Ogre::uint32 code, const Ogre::String& file, int line,
                     const Ogre::String& msg) override;
    bool handleEvent(Ogre::ScriptCompiler* compiler, Ogre::ScriptCompilerEvent* event, void* retval) override;
    void materialEventRaised(Ogre::MaterialSerializer* serializer, Ogre::MaterialSerializer::SerializeEvent event,
                             bool& skip, const Ogre::Material* material) override;
    void techniqueEventRaised(Ogre::MaterialSerializer* serializer, Ogre::MaterialSerializer::SerializeEvent event,
                              bool& skip, const Ogre::Technique* technique) override;
    void scriptParseEnded(const Ogre::String& scriptName, bool skipped) override;
    // A material the engine lets go of takes its attributes with it.
    void resourceRemove(const Ogre::ResourcePtr& resource) override;

private:
    // One material object of a script being compiled, and the name the script gave it.
    struct ParsedMaterial {
        std::string m_name;
        Ogre::MaterialPtr m_material;
    };

    void materialParsed(const Ogre::MaterialPtr& parsed, const std::string& name);
    void convertLegacyMaterial(const Ogre::MaterialPtr& found, Ogre::MaterialPtr& registered);
    void writeQueued(const std::shared_ptr<CXData>& data, const std::string& fileName);
    // Old-scheme materials of content whose converted copy the user's scripts hold already.
    void settleDeferredLegacyMaterials();
    void refileUserScripts(const std::string& folder, FileOperationProgressCallback* progress);

    // Every registered full and legacy name, to the material id.
    std::map<std::string, std::string> m_materialIdsByName;
    // Recreated to empty its queue.
    std::unique_ptr<Ogre::MaterialSerializer> m_serializer;
    // The user material script that queued exports are appended to; empty while nothing is queued.
    std::string m_exportFileName;
    // Where, in each serializer's text, a technique left out of the script left the line break the
    // engine writes after every technique.
    std::map<const Ogre::MaterialSerializer*, std::vector<size_t>> m_skippedTechniqueBreaks;
    // The serializer's text without those breaks: the techniques the schemes build while drawing
    // must not change a script; forgets the serializer's breaks.
    std::string takeQueuedText(const Ogre::MaterialSerializer& serializer);
    std::string m_contentGroupName;
    // (material, scheme) pairs whose built technique the render system could not run.
    std::set<std::pair<const Ogre::Material*, unsigned short>> m_unsupportedSchemeTechniques;
    unsigned m_schemeTechniquesBuilt = 0;
    bool m_isImporting = false;
    std::vector<Ogre::MaterialPtr> m_importedMaterials;
    // Collected while a script compiles, reported once it is done.
    std::vector<ParsedMaterial> m_parsedMaterials;
    std::map<std::string, CMaterialAttributes> m_parsedAttributes;
    // Legacy names written to the user's scripts by an earlier start, read before any script is
    // parsed: old-scheme content of those names is converted already.
    std::set<std::string> m_userLegacyNames;
    std::vector<Ogre::MaterialPtr> m_deferredLegacyMaterials;
    Ogre::ScriptCompilerListener* m_chainedListener = nullptr;
    std::unique_ptr<CUndoStack> m_undoManager;
    std::unique_ptr<CLibraryCommands> m_undoCommands;
    std::unique_ptr<CLibraryCommands> m_commands;
    // Materials waiting for a preview, guarded by the base's recursive mutex.
    std::deque<Ogre::MaterialPtr> m_previewQueue;
    EMaterialPreviewType m_previewType = MPT_Sphere;
};

} // namespace zelkcore
