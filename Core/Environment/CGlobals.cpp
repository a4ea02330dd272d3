#include <RenderSystems/GL/OgreGLContext.h>
#include <OgreRenderWindow.h>
#include "Core/Environment/CGlobals.h"

#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/IGraphicsCapabilityProbe.h"
#include "Core/Foundation/Text/CXFontManager.h"
#include "Core/Foundation/Text/CXLocale.h"
#include "Core/Geometry/CGeometryLibraryManager.h"
#include "Core/Geometry/CMeshGenerator.h"
#include "Core/Import/CBaseImporter.h"
#include "Core/Import/CImportTaskManager.h"
#include "Core/Library/CLibrariesBackuper.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Linux/CInstanceLock.h"
#include "Core/Materials/CHatchPatternManager.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Qt/StatisticsCollectorQt.h"
#include "Core/View3D/CSceneManager.h"
#include "Core/View3D/CSceneManagerFactory.h"
#include "Core/View3D/CView3DResourcer.h"

#include <OgreMeshLodGenerator.h>
#include <Ogre.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreOverlaySystem.h>
#include <pplx/pplxtasks.h>

#include <cctype>
#include <filesystem>
#include <system_error>

namespace zelkcore {

CGlobals* CGlobals::ms_Singleton = nullptr;
const char* const CGlobals::m_sMaterialsSubFolder = "/Materials/scripts";
const char* const CGlobals::m_sOldMaterialsSubFolder = "/Materials/scripts/old";

namespace {

const char* const kSource = "Core/CGlobals";

// Set by a start whose roll-back put an interrupted restore's recovery copy back, until the
// organizers have read the libraries again.
bool s_restoreRolledBack = false;

const char* const kUserFolders[] = {"Content", "Library/Items", "Library/Previews", "Library/Products", "Meshes",
                                    "Materials", "Materials/scripts", "Materials/textures", "Images", "Temp"};
const char* const kTempMirrorFolders[] = {"Library/Items",     "Library/Previews",  "Library/Products",
                                          "Meshes",            "Materials",         "Materials/scripts",
                                          "Materials/textures", "Images"};

// Scripts of content packs and of the user may define a name that is already known: the first
// definition stays, the later one is dropped.
class PreferExistingOnCollision : public Ogre::ResourceLoadingListener {
public:
    Ogre::DataStreamPtr resourceLoading(const Ogre::String&, const Ogre::String&, Ogre::Resource*) override {
        return Ogre::DataStreamPtr();
    }
    void resourceStreamOpened(const Ogre::String&, const Ogre::String&, Ogre::Resource*, Ogre::DataStreamPtr&) override {}
    bool resourceCollision(Ogre::Resource*, Ogre::ResourceManager*) override { return false; }
};

PreferExistingOnCollision s_resourceLoadingListener;

// Folders that do not exist are not registered: the engine would list them as empty locations.
// A recursive location names the files of its sub-folders by their paths inside it, as texture
// names with a category folder ("Bricks/red_brick.png") need.
void addLocation(const std::string& folder, const char* group, bool recursive = false) {
    if (!CXFileManager::directoryExistsAtPath(folder))
        return;
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // The program's groups share the engine's global pool: a resource name means one resource
    // whatever group it came from, and unreferenced resources can be found and unloaded.
    if (!groups.resourceGroupExists(group))
        groups.createResourceGroup(group, true);
    if (!groups.resourceLocationExists(folder, group))
        groups.addResourceLocation(folder, "FileSystem", group, recursive, true);
}

void removeLocation(const std::string& folder, const char* group) {
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (groups.resourceGroupExists(group) && groups.resourceLocationExists(folder, group))
        groups.removeResourceLocation(folder, group);
}

std::string instanceLockPath() { return CXSettings::getApplicationDataPath() + "/Instance.lock"; }

} // namespace

bool isOgreAlive() { return Ogre::Root::getSingletonPtr() != nullptr; }

CGlobals::CGlobals()
    : m_hardwareBufferManager(std::make_unique<Ogre::DefaultHardwareBufferManagerBase>()),
      m_cancellationTokenSource(std::make_unique<pplx::cancellation_token_source>()) {
    // The engine allows one LOD generator per process; a second environment (in tests) goes
    // without.
    if (!Ogre::MeshLodGenerator::getSingletonPtr())
        m_lodGenerator = std::make_unique<Ogre::MeshLodGenerator>();
    ms_Singleton = this;
    m_importTaskManager = std::make_unique<CImportTaskManager>();
}

CGlobals::~CGlobals() {
    // The engine must not outlive the factory and the textures it would still call on.
    if (m_root)
        destroy();
    if (ms_Singleton == this)
        ms_Singleton = nullptr;
}

void CGlobals::setGeometryLibraryManager(std::unique_ptr<CGeometryLibraryManager> manager) {
    m_geometryLibraryManager = std::move(manager);
}

// --- Start-up ---

bool CGlobals::init(bool createStatisticsCollector) {
    if (m_root) {
        CXLogMessage(0, "CGlobals: the engine is running already");
        return m_pOgreSceneManager != nullptr;
    }
    CXLocale::keepNumericLocaleC();
    // The capability probe makes a render context of its own, which takes as long as a good part
    // of the engine's start: it runs beside the engine's plugin loading, and loadSettings() below
    // waits for it.
    startGraphicsCapabilityProbe();
    s_restoreRolledBack = CLibrariesBackuper::checkAndRollBackRecoveryCopy();
    if (m_importTaskManager)
        m_importTaskManager->init();
    // Without a collector every event is dropped; the one made on request drops them too.
    if (createStatisticsCollector && !m_statisticsCollector)
        m_statisticsCollector = std::make_unique<StatisticsCollectorQt>();
    m_geometryLibraryManager = std::make_unique<CGeometryLibraryManager>();

    const std::string& resources = CXSettings::getApplicationResourcesPath();
    const std::string& data = CXSettings::getApplicationDataPath();
    try {
        CXFileManager::createDirectoryAtPath(data, true);
        m_logManager = std::make_unique<Ogre::LogManager>();
        m_logManager->createLog(data + "/QuilloOgre.log", true, false, false);
        // Without a display the GL plugin throws from its own code while it loads, and the engine
        // unloads the plugin before the exception reaches us, so that reading the exception would
        // run code that is gone. Without a display the engine starts without its plugins and
        // reports that it has no render system.
        const bool display = IGraphicsCapabilityProbe::isDisplayReachable();
        if (!display)
            CXLogMessage(0, "CGlobals: no display can be reached; the engine starts without its plugins");
        m_root = std::make_unique<Ogre::Root>(display ? resources + "/plugins.cfg" : std::string(),
                                              resources + "/ogre.cfg", data + "/QuilloOgre.log");
        // Background work runs as tasks of the task library, never on the engine's work queue. Its
        // worker threads would only wait, and one that has not reached its wait when the engine
        // shuts down misses the wake-up, so that deleting the root hangs.
        if (auto* queue = dynamic_cast<Ogre::DefaultWorkQueueBase*>(m_root->getWorkQueue()))
            queue->setWorkerThreadCount(0);
        m_overlaySystem = std::make_unique<Ogre::OverlaySystem>();
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(kSource, __LINE__, e.getDescription().c_str());
    } catch (const std::exception& e) {
        CXLogStdException(kSource, __LINE__, e.what());
    }

    if (!m_instanceLock)
        m_instanceLock = std::make_unique<CInstanceLock>(instanceLockPath());
    m_instanceLock->acquire();
    eraseTempResFolder();
    removeWhatEndedProcessesLeft();
    loadSettings();
    initContentResPaths();

    bool result = false;
    if (m_root && !m_resourceRoots.empty()) {
        try {
            result = startEngine();
        } catch (const Ogre::Exception& e) {
            CXLogOgreException(kSource, __LINE__, e.getDescription().c_str());
        } catch (const std::exception& e) {
            CXLogStdException(kSource, __LINE__, e.what());
        }
    }
    if (!m_hatchPatternManager)
        m_hatchPatternManager = std::make_unique<CHatchPatternManager>();
    m_hatchPatternManager->init();
    return result;
}

void CGlobals::chooseRenderSystemOptions() {
    Ogre::RenderSystem* renderSystem = m_root->getRenderSystem();
    const Ogre::ConfigOptionMap& options = renderSystem->getConfigOptions();
    auto offers = [](const Ogre::ConfigOption& option, const std::string& value) {
        return std::find(option.possibleValues.begin(), option.possibleValues.end(), value) !=
               option.possibleValues.end();
    };
    if (auto device = options.find("Rendering Device"); device != options.end()) {
        const std::string stored = CXSettings::getStringValueForKey("APRenderingDevice", "");
        if (offers(device->second, stored))
            renderSystem->setConfigOption("Rendering Device", stored);
        CXSettings::setStringValueForKey(renderSystem->getConfigOptions().at("Rendering Device").currentValue,
                                         "APLastRenderingDevice");
    }
    if (auto fsaa = options.find("FSAA"); fsaa != options.end()) {
        std::string value = std::to_string(getFSAASamples());
        const std::string hint = CXSettings::getStringValueForKey("APFSAAHint", "");
        if (!hint.empty())
            value += " " + hint;
        if (offers(fsaa->second, value))
            renderSystem->setConfigOption("FSAA", value);
    }
}

bool CGlobals::startEngine() {
    const Ogre::RenderSystemList& renderers = m_root->getAvailableRenderers();
    if (renderers.empty()) {
        CXLogMessage(0, "CGlobals: the engine has no render system; see %s/QuilloOgre.log",
                     CXSettings::getApplicationDataPath().c_str());
        return false;
    }
    m_root->setRenderSystem(renderers.front());
    chooseRenderSystemOptions();
    CMeshGenerator::initResourceGroups();
    setOgreResourceLocations();
    m_root->initialise(false, "OGRE Render Window");
    // This thread makes and draws the engine's windows and calls the engine between its locked
    // sections: it keeps the engine's context.
    CXOgreLock::setEngineThread();
    // Resources are loaded into the window's GL context: without it nothing can be configured.
    if (!CView3DResourcer::initFirst3DWindow()) {
        CXLogMessage(0, "CGlobals: the first render window could not be created");
        return false;
    }
    CXFontManager::initialise();
    CX2DContextNative::initialise();
    m_materialOrganizer = std::make_unique<CMaterialOrganizer>();
    m_libraryOrganizer = std::make_unique<CLibraryOrganizer>();
    m_sceneManagerFactory = std::make_unique<CSceneManagerFactory>();
    m_root->addSceneManagerFactory(m_sceneManagerFactory.get());
    ogreConfigure();
    Ogre::TextureManager::getSingleton().setVerbose(false);
    m_pOgreSceneManager = createNewSceneManager();
    m_materialOrganizer->clearMaterialExportQueue(true);
    removeOldUserMaterialsSubFolder(m_sOldMaterialsSubFolder);
    return m_pOgreSceneManager != nullptr;
}

void CGlobals::ogreConfigure() {
    if (!m_root || !m_root->getRenderSystem())
        return;
    if (const Ogre::RenderSystemCapabilities* caps = m_root->getRenderSystem()->getCapabilities()) {
        m_index32Supported = caps->hasCapability(Ogre::RSC_32BIT_INDEX);
        m_renderToTextureSupported = caps->hasCapability(Ogre::RSC_HWRENDER_TO_TEXTURE);
        m_highShadowQuality = caps->hasCapability(Ogre::RSC_GEOMETRY_PROGRAM);
        m_floatTexturesSupported = m_renderToTextureSupported && caps->hasCapability(Ogre::RSC_TEXTURE_FLOAT);
        // Every render system of this engine version maps cube textures.
        const bool supported = m_renderToTextureSupported && m_floatTexturesSupported;
        APSetUseShadowMaps(m_UseShadowMaps, supported);
        if (!m_highShadowQuality && (m_ShadowMapQuality == 4 || m_ShadowMapQuality == 5))
            APSetShadowMapQuality(3);
    }
    Ogre::TextureManager::getSingleton().setDefaultNumMipmaps(uint32_t(m_DefaultMipmaps));
    Ogre::MaterialManager::getSingleton().setDefaultTextureFiltering(
        static_cast<Ogre::TextureFilterOptions>(m_TextureFilterOptions));
    // GPU programs compile while their scripts are parsed, into the current GL context: the first
    // window's context must be current then, whatever the start made current since.
    if (Ogre::RenderWindow* window = CView3DResourcer::getFirst3DRenderWindow()) {
        Ogre::GLContext* context = nullptr;
        window->getCustomAttribute("GLCONTEXT", &context);
        if (context)
            context->setCurrent();
    }
    try {
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.initialiseResourceGroup(Ogre::RGN_DEFAULT);
        groups.initialiseAllResourceGroups();
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(kSource, __LINE__, e.getDescription().c_str());
    } catch (...) {
        CXLogUnknownException(kSource, __LINE__);
    }
    if (m_materialOrganizer)
        m_materialOrganizer->clearMaterialExportQueue(true);
    removeOldUserMaterialsSubFolder(m_sOldMaterialsSubFolder);
    m_bOgreConfigured = true;
    if (m_materialOrganizer)
        m_materialOrganizer->init();
    if (m_libraryOrganizer)
        m_libraryOrganizer->init();
    // A restore that a crash interrupted was rolled back on disk before the start: the organizers
    // drop whatever they took from elsewhere and read the user's folders again.
    if (s_restoreRolledBack) {
        s_restoreRolledBack = false;
        if (m_materialOrganizer)
            m_materialOrganizer->rollbackRestoring();
        if (m_libraryOrganizer)
            m_libraryOrganizer->rollbackRestoring();
    }
}

// --- Shutdown ---

void CGlobals::destroy() {
    try {
        // Projects still open hold engine objects and may reach the organizers while they let go:
        // they go first.
        if (m_root) {
            CXOgreLockGuard lock;
            clearProjectsReg();
        }
        m_libraryOrganizer.reset();
        m_materialOrganizer.reset();
        m_protectedTextures.clear();
        if (m_root) {
            {
                CXOgreLockGuard lock;
                CView3DResourcer::releaseFirst3DWindow();
                CX2DContextNative::shutdown();
                CXFontManager::shutdown();
                destroySceneManager(m_pOgreSceneManager);
                m_pOgreSceneManager = nullptr;
                if (m_sceneManagerFactory)
                    m_root->removeSceneManagerFactory(m_sceneManagerFactory.get());
                for (const auto& entry : m_root->getSceneManagers())
                    entry.second->removeRenderQueueListener(m_overlaySystem.get());
                m_overlaySystem.reset();
            }
            Ogre::ResourceGroupManager::getSingleton().setLoadingListener(nullptr);
            m_root.reset();
            m_sceneManagerFactory.reset();
            m_bOgreConfigured = false;
        }
        m_logManager.reset();
        m_importTaskManager.reset();
        eraseTempResFolder();
        CXFileManager::removeAllTmpPath();
        m_geometryLibraryManager.reset();
        m_hatchPatternManager.reset();
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(kSource, __LINE__, e.getDescription().c_str());
        abandonAfterFailedDestroy();
    } catch (...) {
        CXLogUnknownException(kSource, __LINE__);
        abandonAfterFailedDestroy();
    }
    m_instanceLock.reset();
    if (ms_Singleton == this)
        ms_Singleton = nullptr;
}

// What a failed teardown left is in an unknown state: deleting it later, at exit, could crash, so
// it is let go.
void CGlobals::abandonAfterFailedDestroy() {
    (void)m_overlaySystem.release();
    (void)m_root.release();
    (void)m_sceneManagerFactory.release();
    (void)m_logManager.release();
    (void)m_importTaskManager.release();
    (void)m_geometryLibraryManager.release();
    (void)m_hatchPatternManager.release();
    m_pOgreSceneManager = nullptr;
}

// --- The temporary folder ---

bool CGlobals::isErasableApplicationDataPath(const std::string& dataPath, const std::string& applicationName) {
    if (dataPath.empty() || applicationName.empty() || dataPath.front() != '/')
        return false;
    std::filesystem::path path = std::filesystem::path(dataPath).lexically_normal();
    if (!path.has_filename())
        path = path.parent_path();
    // A folder of the application's name directly below the root is nobody's data folder.
    return path.filename() == applicationName && path.parent_path() != path.root_path();
}

bool CGlobals::areOtherAppInstancesRunning() {
    if (!m_instanceLock)
        m_instanceLock = std::make_unique<CInstanceLock>(instanceLockPath());
    return m_instanceLock->isHeldByOthers();
}

void CGlobals::removeWhatEndedProcessesLeft() {
    CBaseImporter::removeLeftExtractionFolders();
    CXFileManager::removeTemporariesOfEndedProcesses();
}

void CGlobals::eraseTempResFolder() {
    const std::string& data = CXSettings::getApplicationDataPath();
    if (!isErasableApplicationDataPath(data, CXSettings::getFullApplicationName())) {
        CXLogMessage(0, "CGlobals: not erasing the temporary folder of the application data folder \"%s\"",
                     data.c_str());
    } else if (!areOtherAppInstancesRunning() && CXFileManager::directoryExistsAtPath(data + "/Temp")) {
        const std::string previews = CMaterialOrganizer::getPreviewsPath();
        if (!previews.empty() && CXFileManager::directoryExistsAtPath(previews)) {
            deleteMaterialsPreviewsFromMaterialsInFolder(data + "/Temp/Materials/scripts", previews, false);
            deleteMaterialsPreviewsFromMaterialsInFolder(data + "/Temp/Materials/hscripts", previews, true);
        }
        CXFileManager::removeItemAtPath(data + "/Temp");
    }
    createUserResourcePath();
}

// --- Resource roots and the folder tree ---

void CGlobals::createUserResourcePath() {
    const std::string& data = CXSettings::getApplicationDataPath();
    if (data.empty())
        return;
    CXFileManager::createDirectoryAtPath(data, true);
    for (const char* folder : kUserFolders)
        CXFileManager::createDirectoryAtPath(data + "/" + folder, true);
    if (CXFileManager::directoryExistsAtPath(data + "/Temp")) {
        for (const char* folder : kTempMirrorFolders)
            CXFileManager::createDirectoryAtPath(data + "/Temp/" + folder, true);
    }
}

void CGlobals::getAdditionalContentPaths(std::vector<ResourceRoot>& roots) const {
    const std::string content = CXSettings::getApplicationDataPath() + "/Content";
    std::vector<std::string> names;
    if (!CXFileManager::contentsOfDirectoryAtPath(content, names))
        return;
    for (const std::string& name : names) {
        if (CXFileManager::pathExtension(name) != "bundle")
            continue;
        const std::string pack = content + "/" + name;
        if (CXFileManager::directoryExistsAtPath(pack + "/Contents/Resources"))
            roots.emplace_back(pack + "/Contents/Resources", AdditionalContent);
        else if (CXFileManager::directoryExistsAtPath(pack))
            roots.emplace_back(pack, AdditionalContent);
    }
}

void CGlobals::initContentResPaths() {
    m_resourceRoots.clear();
    const std::string& resources = CXSettings::getApplicationResourcesPath();
    if (resources.empty() || !CXFileManager::directoryExistsAtPath(resources))
        return;
    m_resourceRoots.emplace_back(resources, ApplicationResources);
    const std::string bundle = resources + "/Content/Content.bundle";
    if (CXFileManager::directoryExistsAtPath(bundle))
        m_resourceRoots.emplace_back(bundle, ContentBundle);
    createUserResourcePath();
    const std::string& data = CXSettings::getApplicationDataPath();
    if (data.empty())
        return;
    getAdditionalContentPaths(m_resourceRoots);
    if (CXFileManager::directoryExistsAtPath(data))
        m_resourceRoots.emplace_back(data, UserData);
    if (CXFileManager::directoryExistsAtPath(data + "/Temp"))
        m_resourceRoots.emplace_back(data + "/Temp", UserTemp);
}

// --- Engine resource locations ---

void CGlobals::setOgreResourceLocations() {
    if (m_resourceRoots.empty())
        return;
    const std::string& first = m_resourceRoots.front().first;
    if (!first.empty()) {
        addLocation(first + "/Images/Logos", Ogre::RGN_DEFAULT);
        addLocation(first + "/Fx/textures", Ogre::RGN_DEFAULT);
        addLocation(first + "/Fx/scripts", Ogre::RGN_DEFAULT);
        addLocation(first + "/Fx/caelum", "Caelum");
        addLocation(first + "/Fx/RTShaderLib", "RTSS");
        addLocation(first + "/Meshes", getContentGroupName());
    }
    // The engine's own media: the shadow-volume programs are looked up even for texture shadows,
    // and the shader library's sources when the application does not bring its own. (The
    // library's material scripts only parse once the shader generator runs.)
    addLocation(QUILLO_OGRE_MEDIA_DIR "/ShadowVolume", Ogre::RGN_INTERNAL);
    if (first.empty() || !CXFileManager::directoryExistsAtPath(first + "/Fx/RTShaderLib"))
        addLocation(QUILLO_OGRE_MEDIA_DIR "/RTShaderLib/GLSL", "RTSS");
    const bool oldMaterials = moveOldUserMaterialsToSubFolder(m_sMaterialsSubFolder, m_sOldMaterialsSubFolder);
    addContentOgreResourceLocations();
    if (oldMaterials)
        addLocation(CXSettings::getApplicationDataPath() + m_sOldMaterialsSubFolder, getContentGroupName());
    Ogre::ResourceGroupManager::getSingleton().setLoadingListener(&s_resourceLoadingListener);
}

void CGlobals::addContentOgreResourceLocations() {
    if (m_resourceRoots.empty())
        return;
    const char* content = getContentGroupName();
    addLocation(m_resourceRoots.front().first + "/Meshes", content);
    for (size_t i = 1; i < m_resourceRoots.size(); ++i) {
        const std::string& root = m_resourceRoots[i].first;
        if (root.empty())
            continue;
        addLocation(root + "/Materials/textures", content, true);
        addLocation(root + "/Materials/scripts", content);
        addLocation(root + "/Meshes", content);
    }
}

void CGlobals::removeContentOgreResourceLocations() {
    const char* content = getContentGroupName();
    for (size_t i = 1; i < m_resourceRoots.size(); ++i) {
        const std::string& root = m_resourceRoots[i].first;
        if (root.empty())
            continue;
        removeLocation(root + "/Materials/textures", content);
        removeLocation(root + "/Materials/scripts", content);
        removeLocation(root + "/Meshes", content);
    }
}

void CGlobals::updateOgreResourceLocations() {
    if (!m_root)
        return;
    CXOgreLockGuard lock;
    try {
        removeContentOgreResourceLocations();
        addContentOgreResourceLocations();
    } catch (const Ogre::Exception& e) {
        CXLogMessage(0, "%s", e.getDescription().c_str());
    }
}

} // namespace zelkcore
