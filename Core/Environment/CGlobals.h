#pragma once

#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CStatisticsCollector.h"
#include "Core/Model/Units/EMetric.h"

#include <OgrePrerequisites.h>
#include <OgreSharedPtr.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Ogre {
class DefaultHardwareBufferManagerBase;
class MeshLodGenerator;
class OverlaySystem;
} // namespace Ogre

namespace pplx {
class cancellation_token_source;
} // namespace pplx

namespace zelkcore {

class CGeometryLibraryManager;
class CHatchPatternManager;
class CImportTaskManager;
class CInstanceLock;
class CLibraryOrganizer;
class CMaterialOrganizer;
class CProject;
class CSceneManager;
class CSceneManagerFactory;
class CXData;

// True while the engine root exists.
bool isOgreAlive();

// The process-wide environment of the core: the 3D engine with its overlay system, the organizers
// and managers of the higher areas, the ordered resource roots, the folder tree of the application
// data folder, the registry of open projects and the name rules of imported resources. It is the
// settings object too, so getSingleton() and CSettings::getSingleton() give the same pointer.
class CGlobals : public CSettings {
public:
    // The kind of a resource root, in the order the roots are searched.
    enum ContentPathType {
        ApplicationResources = 0,
        ContentBundle = 1,
        AdditionalContent = 2,
        UserData = 3,
        UserTemp = 4,
    };
    using ResourceRoot = std::pair<std::string, ContentPathType>;

    CGlobals();
    ~CGlobals() override;

    static CGlobals* getSingleton() { return ms_Singleton; }
    static CGlobals* getSingletonPtr() { return ms_Singleton; }

    // --- Start-up and shutdown ---

    // Starts the engine, lays out and cleans the application data folder, registers the resource
    // locations, creates the organizers and the main scene manager "Scene_0". True only when that
    // scene manager exists. Called once, while there is no engine root yet.
    bool init(bool createStatisticsCollector = false);
    // Destroys the registered projects, the organizers, the scene managers and the engine, in that
    // order, then cleans the temporary folders. The singleton is null afterwards.
    void destroy();

    // The engine resource group of all project content.
    static const char* getContentGroupName() { return "Content"; }

    // Removes the application data folder's "Temp" (and the previews of the materials it held)
    // unless another instance of the application runs, then lays the folder tree out again.
    void eraseTempResFolder();
    // What imports, exports and saves of processes no longer running left (they were killed or
    // crashed): their folders in the temporary folder and their temporary files beside the files
    // they wrote. Run at start.
    static void removeWhatEndedProcessesLeft();
    // True when another running instance holds the application data folder, and when that cannot
    // be told.
    bool areOtherAppInstancesRunning();
    // Whether `dataPath` is a folder whose "Temp" may be erased: an absolute path that ends in the
    // application's non-empty name.
    static bool isErasableApplicationDataPath(const std::string& dataPath, const std::string& applicationName);

    const std::vector<ResourceRoot>& getResourceRoots() const { return m_resourceRoots; }
    // Collects the roots that exist: the application resources, the content bundle, the content
    // packs of the user's "Content" folder, the application data folder and its "Temp" mirror.
    // Creates the user folder tree on the way.
    void initContentResPaths();
    void getAdditionalContentPaths(std::vector<ResourceRoot>& roots) const;
    // Creates the application data folder with its resource folders and their "Temp" mirror.
    static void createUserResourcePath();

    // Registers the first root's engine folders, the user's old materials and every root's content
    // folders with the engine, and keeps the first definition of a resource name.
    void setOgreResourceLocations();
    void addContentOgreResourceLocations();
    void removeContentOgreResourceLocations();
    // Registers the content locations again after content packs were installed or libraries
    // restored.
    void updateOgreResourceLocations();

    // Renames the user's ".material" scripts below `materials` to ".zelk_material" and moves those
    // not named by a braced GUID to `old`. True when `old` exists afterwards.
    static bool moveOldUserMaterialsToSubFolder(const std::string& materials, const std::string& old);
    // Removes the folder `old` below the application data folder once every material its scripts
    // define has been written again to the user's own scripts; otherwise keeps it.
    static void removeOldUserMaterialsSubFolder(const std::string& old);
    // Deletes the previews of the materials that the scripts in `folder` define, and the preview
    // sub-folders this leaves empty. Only plain material names are taken, and nothing outside
    // `previews` is ever removed.
    static void deleteMaterialsPreviewsFromMaterialsInFolder(const std::string& folder, const std::string& previews,
                                                             bool hidden);
    // The names that the "material <name>" lines of a script define, in order.
    static std::vector<std::string> materialNamesInScript(const std::string& text);
    // Applies the render system's capabilities and the settings to the engine, initialises every
    // resource group and starts the organizers.
    void ogreConfigure();
    bool isOgreConfigured() const { return m_bOgreConfigured; }

    // --- Scene managers and projects ---

    // A new scene manager named "Scene_<n>", n counting every manager made in this process; null
    // without an engine.
    CSceneManager* createNewSceneManager();
    void destroySceneManager(CSceneManager* sceneManager);
    CSceneManager* getOgreSceneManager() const { return m_pOgreSceneManager; }

    void registerProject(CProject* project);
    void unregisterProject(CProject* project);
    // Lets every registered project's interface release its engine objects, destroys the project's
    // engine parts and empties the registry.
    void clearProjectsReg();
    bool isProjectRegistered(CProject* project) const;
    // The open projects, for a walk over what they use; main thread only.
    std::vector<CProject*> getRegisteredProjects() const;

    // --- Project files ---

    // "qllo", "qlzd", "zelk", "zkzd", "brnd", "brzd", then null.
    static const char* const* getProjectFileExtensions();
    static bool hasProjectFileExtension(const std::string& path);
    // The package and the zipped extension a project of that kind is saved with.
    static std::vector<std::string> getAllowedToSaveProjectFileTypes(int kind);

    // --- Engine resources ---

    // Bit 1 meshes, bit 2 materials (bit 1 or 2 textures), bit 4 named images.
    void unloadUnreferencedResources(uint8_t flags);
    void updateSceneManagersAfterMaterialsChange();
    // Keeps a reference to the texture of that name until destroy, so it is never unloaded.
    void protectTexture(const std::string& name);
    bool isTextureProtected(const std::string& name) const { return m_protectedTextures.count(name) != 0; }
    // `textureType` is an Ogre::TextureType, `pixelFormat` an Ogre::PixelFormat; an empty group is
    // the content group. Null when the name is empty, there is no engine or loading fails.
    Ogre::TexturePtr loadTexture(const std::string& name, int textureType, int mipmaps, float gamma, bool isAlpha,
                                 int pixelFormat, const std::string& group);

    // --- Name rules ---

    // Keeps ASCII letters, digits, "_", "{" and "}"; every other byte becomes "_".
    static std::string adaptName(const std::string& name);
    // The first 8 characters of the stem made safe for file names, "_", a new braced GUID and the
    // original extension: the name an imported texture is stored under.
    static std::string adaptTextureName(const std::string& name);
    // adaptName of the name, cut so that a long name keeps its length, then "_" and a new GUID.
    static std::string adaptNameGeneratingGUID(const std::string& name);

    // --- Texture import ---

    // What the user is asked when a texture file cannot be read or is missing.
    struct TextureOpenPanel {
        bool chooseFolder = false; // a folder to look in, else a file to import
        std::string title;
        std::string prompt;
        std::string directory;
        std::vector<std::string> fileTypes;
    };
    // Shows the panel and fills the chosen path; false when the user cancels. Installed by the
    // platform layer; without one, every panel counts as cancelled.
    using TextureOpenPanelHandler = std::function<bool(const TextureOpenPanel&, std::string& chosenPath)>;
    static void setTextureOpenPanelHandler(TextureOpenPanelHandler handler);

    // Loads the picture at `path` and imports it under "Imported/"; `outName` is the texture name.
    bool importTexture(const std::string& path, std::string& outName);
    // Stores the picture (resized to the texture size limit) below the temporary textures' folder
    // "Imported", or finds a byte-identical one already imported. An image without pixels gives
    // false with `outName` = `name`.
    bool importTexture(Ogre::Image& image, const std::string& name, std::string& outName);
    // The engine finds a texture by the index it made of each folder when the folder was added:
    // the user's texture folders and their temporary mirror are indexed again, so that textures
    // written there since (imported, or copied out of an opened document) load by their names.
    void reindexUserTextureFolders();
    // Decodes the picture at `path`; when it cannot be read the user is asked for its folder, when
    // it is missing for a file, until a picture is read or the user cancels.
    static bool loadTextureWithDialogIfNeeded(Ogre::Image& image, const std::string& path, const std::string& name);
    // The file's bytes and its extension; null when it cannot be read.
    static std::shared_ptr<CXData> getValidImageDataFromFile(const std::string& path, std::string& extension);
    // Looks in `folder` for a file other than `file` with its size, bytes and the extension.
    static bool checkTextureExistence(const std::string& folder, const std::string& file, const std::string& extension,
                                      std::string& foundName);

    // Copies the texture of that name to `folder`/`name` (or `folder`/`newName`); names from
    // documents that are absolute or climb with ".." are refused.
    static bool copyTexture(const std::string& name, const std::string& folder);
    static bool copyRenameTexture(const std::string& name, const std::string& folder, const std::string& newName);

    // --- Import de-duplication ---

    // Lists the mesh folders once for an import; false when a listing exists already.
    static bool beginImport();
    static bool endImport();
    // avoidFileDuplicationInDirectory over the temporary and the user mesh folders.
    static bool avoidFileDuplication(std::string& path, bool unused, bool removeAlways);
    // Looks in `folder` for another file with the same bytes as the file at `path`. When there is
    // one, the file at `path` is removed (always with `removeAlways`, else only when it lies in
    // `folder` itself), `path` becomes the duplicate's path and the result is true.
    static bool avoidFileDuplicationInDirectory(std::string& path, bool unused, const std::string& folder,
                                                bool removeAlways);

    // "1 " and the unit's abbreviation, for importers that ask for model units.
    static std::string getImportModelUnitStrForMetric(EMetric metric);

    // --- Owned services ---

    Ogre::Root* getOgreRoot() const { return m_root.get(); }
    Ogre::OverlaySystem* getOverlaySystem() const { return m_overlaySystem.get(); }
    Ogre::MeshLodGenerator* getLodGenerator() const { return m_lodGenerator.get(); }
    Ogre::DefaultHardwareBufferManagerBase* getDefaultHardwareBufferManager() const {
        return m_hardwareBufferManager.get();
    }
    CMaterialOrganizer* getMaterialOrganizer() const { return m_materialOrganizer.get(); }
    CLibraryOrganizer* getLibraryOrganizer() const { return m_libraryOrganizer.get(); }
    CImportTaskManager* getImportTaskManager() const { return m_importTaskManager.get(); }
    CGeometryLibraryManager* getGeometryLibraryManager() const { return m_geometryLibraryManager.get(); }
    // Replaces the solid-kernel entry point, for environments that stand in for the kernel.
    void setGeometryLibraryManager(std::unique_ptr<CGeometryLibraryManager> manager);
    // The usage-statistics collector; none unless one is handed over, so that every event is
    // dropped.
    CStatisticsCollector* getStatisticsCollector() const { return m_statisticsCollector.get(); }
    void setStatisticsCollector(std::unique_ptr<CStatisticsCollector> collector) {
        m_statisticsCollector = std::move(collector);
    }
    CHatchPatternManager* getHatchPatternManager() const { return m_hatchPatternManager.get(); }
    // Cancelling it stops pending background work.
    pplx::cancellation_token_source& getGlobalCancellationTokenSource() const { return *m_cancellationTokenSource; }

    static const char* const m_sMaterialsSubFolder;
    static const char* const m_sOldMaterialsSubFolder;

protected:
    std::vector<ResourceRoot> m_resourceRoots;

private:
    // The engine part of init, run once the root exists and the roots are known.
    bool startEngine();
    void chooseRenderSystemOptions();
    void abandonAfterFailedDestroy();

    // Created before the root so that the engine logs to its file only.
    std::unique_ptr<Ogre::LogManager> m_logManager;
    std::unique_ptr<Ogre::Root> m_root;
    std::unique_ptr<Ogre::MeshLodGenerator> m_lodGenerator;
    std::unique_ptr<Ogre::OverlaySystem> m_overlaySystem;
    CSceneManager* m_pOgreSceneManager = nullptr;
    bool m_bOgreConfigured = false;
    std::unique_ptr<CHatchPatternManager> m_hatchPatternManager;
    std::unique_ptr<CLibraryOrganizer> m_libraryOrganizer;
    std::unique_ptr<CMaterialOrganizer> m_materialOrganizer;
    std::unique_ptr<CImportTaskManager> m_importTaskManager;
    std::unique_ptr<CStatisticsCollector> m_statisticsCollector;
    mutable std::recursive_mutex m_projectsMutex;
    std::set<CProject*> m_projects;
    std::unique_ptr<CGeometryLibraryManager> m_geometryLibraryManager;
    std::unordered_map<std::string, Ogre::TexturePtr> m_protectedTextures;
    std::unique_ptr<Ogre::DefaultHardwareBufferManagerBase> m_hardwareBufferManager;
    std::unique_ptr<pplx::cancellation_token_source> m_cancellationTokenSource;
    std::unique_ptr<CSceneManagerFactory> m_sceneManagerFactory;
    std::unique_ptr<CInstanceLock> m_instanceLock;

    static CGlobals* ms_Singleton;
};

} // namespace zelkcore
