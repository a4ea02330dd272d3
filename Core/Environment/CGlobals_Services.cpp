// The running services of the environment: scene managers, the project registry, project file
// types, engine resources and the name rules of imported resources.
#include "Core/Environment/CGlobals.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/Graphics/CXNamedBezierPathes.h"
#include "Core/Foundation/Graphics/CXNamedImages.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Model/Units/CMetrics.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CSceneManager.h"
#include "Core/View3D/CSceneManagerFactory.h"

#include <GL/gl.h>
#include <Ogre.h>
#include <OgreOverlaySystem.h>

#include <atomic>
#include <cctype>
#include <cstdio>

namespace zelkcore {

namespace {

const char* const kSource = "Core/CGlobals";

// The count only goes up, so the name of a destroyed scene manager is never used again; being
// atomic, it gives two threads two different numbers.
std::atomic<uint64_t> scenesCount{0};

// The closing nullptr is the end mark for hasProjectFileExtension() and for callers of
// getProjectFileExtensions(), who get no length. New entries go before it.
const char* const kProjectFileExtensions[] = {"qllo", "qlzd", "zelk", "zkzd", "brnd", "brzd", nullptr};

} // namespace

// --- Scene managers ---

CSceneManager* CGlobals::createNewSceneManager() {
    if (!m_root)
        return nullptr;
    // Large enough for every count: 6 characters of prefix, at most 20 digits of a 64-bit number
    // and the terminator make 27 bytes.
    char name[32];
    std::snprintf(name, sizeof(name), "Scene_%llu", static_cast<unsigned long long>(scenesCount++));
    CXOgreLockGuard lock;
    try {
        Ogre::SceneManager* created = m_root->createSceneManager(CSceneManagerFactory::FACTORY_TYPE_NAME, name);
        auto* sceneManager = dynamic_cast<CSceneManager*>(created);
        // A manager of another class goes back to the root, which would otherwise keep it under
        // its name with no one here using it.
        if (!sceneManager) {
            m_root->destroySceneManager(created);
            return nullptr;
        }
        sceneManager->setShadowIndexBufferSize(size_t(m_ShadowIndexBufferSize));
        // Whatever is added here has to be taken off again in destroySceneManager().
        if (m_overlaySystem)
            sceneManager->addRenderQueueListener(m_overlaySystem.get());
        return sceneManager;
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(kSource, __LINE__, e.getDescription().c_str());
    }
    return nullptr;
}

void CGlobals::destroySceneManager(CSceneManager* sceneManager) {
    if (!sceneManager || !m_root)
        return;
    // The listener comes off while the manager still exists; after destroySceneManager() the
    // pointer must not be used.
    CXOgreLockGuard lock;
    if (m_overlaySystem)
        sceneManager->removeRenderQueueListener(m_overlaySystem.get());
    m_root->destroySceneManager(sceneManager);
}

// --- Projects ---

void CGlobals::registerProject(CProject* project) {
    // The mutex is recursive because clearProjectsReg() holds it while projects are torn down, and
    // a teardown may come back into unregisterProject() on the same thread.
    std::lock_guard<std::recursive_mutex> guard(m_projectsMutex);
    if (m_root && project)
        m_projects.insert(project);
}

void CGlobals::unregisterProject(CProject* project) {
    std::lock_guard<std::recursive_mutex> guard(m_projectsMutex);
    if (m_root)
        m_projects.erase(project);
}

bool CGlobals::isProjectRegistered(CProject* project) const {
    std::lock_guard<std::recursive_mutex> guard(m_projectsMutex);
    // Only the pointer value is looked up and the project is not touched, so the question can also
    // be asked about a project that may be gone.
    return m_projects.count(project) != 0;
}

std::vector<CProject*> CGlobals::getRegisteredProjects() const {
    std::lock_guard<std::recursive_mutex> guard(m_projectsMutex);
    // The caller gets a copy and walks it without the lock. The pointers are plain ones: they do
    // not keep a project alive once the lock is released.
    return std::vector<CProject*>(m_projects.begin(), m_projects.end());
}

void CGlobals::clearProjectsReg() {
    std::lock_guard<std::recursive_mutex> guard(m_projectsMutex);
    // A project's teardown may unregister it; the walk runs over a copy.
    const std::set<CProject*> projects = m_projects;
    for (CProject* project : projects) {
        // The controller is reached through the project, so its engine resources have to go before
        // destroy() takes the project down.
        if (UIController* controller = project->getUIController())
            controller->destroyOgreDependentResources();
        project->destroy();
    }
    // Drops the entries of projects that did not unregister themselves during destroy().
    m_projects.clear();
}

// --- Project files ---

const char* const* CGlobals::getProjectFileExtensions() { return kProjectFileExtensions; }

bool CGlobals::hasProjectFileExtension(const std::string& path) {
    const std::string extension = CXFileManager::pathExtension(path);
    for (const char* const* known = kProjectFileExtensions; *known; ++known) {
        // The comparison is exact and does no case folding of its own.
        if (extension == *known)
            return true;
    }
    return false;
}

std::vector<std::string> CGlobals::getAllowedToSaveProjectFileTypes(int kind) {
    // Kind 4 has its own pair and every other number gets the default pair. The extensions zelk
    // and zkzd are recognised as project files but not offered for saving.
    if (kind == 4)
        return {"brnd", "brzd"};
    return {"qllo", "qlzd"};
}

// --- Engine resources ---

void CGlobals::unloadUnreferencedResources(uint8_t flags) {
    // Without a root nothing is released, not even the images and paths of bits 4 and 8.
    if (!m_root)
        return;
    if (flags & 4)
        CXNamedImages::releaseUnreferenced();
    if (flags & 8)
        CXNamedBezierPathes::releaseUnreferenced();
    CXOgreLockGuard lock;
    // Resources still in flight to the GPU count as used until the pipe has drained.
    if (m_root->getRenderSystem() && m_root->getRenderSystem()->getRenderTargetIterator().hasMoreElements())
        glFinish();
    // The order runs from users to used: meshes, then materials, then textures, so that a resource
    // let go by an earlier step can already count as unreferenced in a later one.
    if (flags & 1)
        Ogre::MeshManager::getSingleton().unloadUnreferencedResources();
    if (flags & 2)
        Ogre::MaterialManager::getSingleton().unloadUnreferencedResources();
    // The mask 3 covers both bits, so textures are swept along with meshes or materials: flags of
    // 2 unloads materials and then textures, flags of 4 touches neither.
    if (flags & 3)
        Ogre::TextureManager::getSingleton().unloadUnreferencedResources();
}

void CGlobals::updateSceneManagersAfterMaterialsChange() {
    CXOgreLockGuard lock;
    // With no pass waiting for a new hash or for deletion, the queues can stay as they are.
    if (!m_root || (Ogre::Pass::getDirtyHashList().empty() && Ogre::Pass::getPassGraveyard().empty()))
        return;
    // The queues hold passes sorted by their hash. They must be emptied before
    // processPendingPassUpdates() rehashes and deletes passes, or they would keep entries under
    // old hashes and pointers to deleted passes.
    for (const auto& entry : m_root->getSceneManagers()) {
        Ogre::RenderQueue* queue = entry.second->getRenderQueue();
        for (size_t group = 0; group < Ogre::RENDER_QUEUE_COUNT; ++group) {
            // A group that was never used has no object. Passing false empties the groups but
            // keeps their structures for the next frame.
            if (Ogre::RenderQueueGroup* queueGroup = queue->_getQueueGroups()[group].get())
                queueGroup->clear(false);
        }
    }
    Ogre::Pass::processPendingPassUpdates();
}

void CGlobals::protectTexture(const std::string& name) {
    if (!m_root)
        return;
    Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().getByName(name, Ogre::RGN_AUTODETECT);
    // The stored pointer is an extra reference, so unloadUnreferencedResources() passes the
    // texture over. Protecting the same name again changes nothing.
    if (texture)
        m_protectedTextures.emplace(texture->getName(), texture);
}

Ogre::TexturePtr CGlobals::loadTexture(const std::string& name, int textureType, int mipmaps, float gamma,
                                       bool isAlpha, int pixelFormat, const std::string& group) {
    if (name.empty() || !m_root)
        return Ogre::TexturePtr();
    CXOgreLockGuard lock;
    try {
        Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
        // Type, mipmaps, gamma and format count only when the texture is created here; one that
        // exists under this name comes back with the settings it has.
        auto created = textures.createOrRetrieve(name, group.empty() ? getContentGroupName() : group, false, nullptr,
                                                 nullptr, static_cast<Ogre::TextureType>(textureType), mipmaps, gamma,
                                                 isAlpha, static_cast<Ogre::PixelFormat>(pixelFormat), false);
        Ogre::TexturePtr texture = Ogre::static_pointer_cast<Ogre::Texture>(created.first);
        if (texture)
            texture->load();
        return texture;
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(kSource, __LINE__, e.getDescription().c_str());
    } catch (...) {
        CXLogUnknownException(kSource, __LINE__);
    }
    return Ogre::TexturePtr();
}

// --- Name rules ---

std::string CGlobals::adaptName(const std::string& name) {
    std::string adapted = name;
    // A byte of a multi-byte character is never kept: masked to 7 bits it would turn into an
    // arbitrary letter.
    for (char& c : adapted) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Each byte is replaced by one byte, so the length stays: "Wand-1" becomes "Wand_1", and a
        // two-byte character becomes two underscores.
        c = (byte < 0x80 && (std::isalnum(byte) || byte == '_' || byte == '{' || byte == '}')) ? c : '_';
    }
    return adapted;
}

std::string CGlobals::adaptTextureName(const std::string& name) {
    const std::string extension = CXFileManager::pathExtension(name);
    // Only the first 8 bytes of the stem are kept; the GUID added below makes the name unique.
    // "Oak floor.jpg" gives "OakXfloo_", the GUID and ".jpg".
    std::string stem = CXFileManager::stringByDeletingPathExtension(name).substr(0, 8);
    for (char& c : stem) {
        const unsigned char ascii = static_cast<unsigned char>(c) & 0x7F;
        const bool unsafe = ascii < 32 || ascii == ' ' || ascii == 127 ||
                            std::string("\"*/:<>?\\|").find(static_cast<char>(ascii)) != std::string::npos;
        c = unsafe ? 'X' : static_cast<char>(ascii);
    }
    return stem + "_" + IfcGloballyUniqueId::generateGUID() + "." + extension;
}

std::string CGlobals::adaptNameGeneratingGUID(const std::string& name) {
    // A name of 40 bytes or more loses its last 39, so at least one byte is left: 45 bytes keep 6.
    // Shorter names are kept whole.
    const std::string kept = name.size() >= 40 ? name.substr(0, name.size() - 39) : name;
    return adaptName(kept) + "_" + IfcGloballyUniqueId::generateGUID();
}

std::string CGlobals::getImportModelUnitStrForMetric(EMetric metric) {
    // A value outside the table falls back to entry 0, so the array is never read beyond its ends.
    const int index = (metric < 0 || metric >= CMetrics::METRIC_COUNT) ? 0 : int(metric);
    return std::string("1 ") + CMetrics::m_sArrMetric[index].abbreviation;
}

} // namespace zelkcore
