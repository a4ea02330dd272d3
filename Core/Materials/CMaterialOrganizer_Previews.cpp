// Material previews: one 256-pixel PNG per material in the user's previews folder, rendered in the
// background of the main loop one material at a time.
#include "Core/Materials/CMaterialOrganizer.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Environment/CIdleTaskChain.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/pplx_vantrel.h"
#include "Core/Materials/CMaterialAttributes.h"
#include "Core/Materials/CMaterialRenderingElement.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View3D/CWalkman.h"

#include <OgreException.h>
#include <OgreMaterialManager.h>

#include <filesystem>

namespace zelkcore {

namespace {

// Width and height in pixels of the square screenshot.
constexpr unsigned kPreviewSize = 256;

// A name from a document or a content pack must stay below the previews folder and be a
// portable path there.
bool isSafePreviewName(const std::string& name) {
    if (name.empty() || name.front() == '/')
        return false;
    // The bytes are read as unsigned, so the bytes of UTF-8 letters, 0x80 and above, are not
    // mistaken for control characters.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '\\')
            return false;
    // Walks the parts between slashes and refuses a part that is exactly "..". "wood/../oak" fails
    // at its second part, while "a..b" passes because the dots are only a piece of a longer part.
    size_t start = 0;
    while (start <= name.size()) {
        // find returns npos for the last part, and min turns that into the end of the string.
        // start then becomes size + 1, which ends the loop.
        const size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

Ogre::MaterialPtr findMaterialAnywhere(const std::string& name) {
    return Ogre::MaterialManager::getSingleton().getByName(name,
                                                           Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
}

} // namespace

// Both suffixes are cut before the path is built, so the no-cull and reflection variants of a
// material share the preview file of the base name. An empty result means that the name can have
// no preview, and callers have to test for it before using the path.
std::string CMaterialOrganizer::getPreviewPathName(const std::string& materialName) {
    std::string name = materialName;
    // This suffix goes first, so the reflection test below sees the name without it.
    cutSuffix(name, m_saNoCullSuffix);
    if (CElement::getReflectionPlaneTypeFromMaterialName(name) != -1)
        cutReflectionSuffix(name);
    if (!isSafePreviewName(name)) {
        CXLogMessage(CXLogTypeMessage, "No preview for the material name '%s': not a path below the previews",
                     materialName.c_str());
        return std::string();
    }
    // Slashes in the name become subfolders: "wood/oak" gives wood/oak.png below the previews
    // folder. generatePreviewForMaterial creates the folders before it writes.
    return getPreviewsPath() + "/" + name + ".png";
}

// The error_code overload keeps a file system error from throwing. Such an error counts as "no
// preview".
bool CMaterialOrganizer::isMaterialPreviewExist(const Ogre::MaterialPtr& material) {
    if (!material)
        return false;
    const std::string path = getPreviewPathName(material->getName());
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// Never waits for rendering. If the file cannot be loaded the result is null, and with "generate"
// the material is queued; the "Material Preview Generated" notification then tells when a new call
// can succeed.
std::shared_ptr<CXImage> CMaterialOrganizer::getMaterialPreview(const Ogre::MaterialPtr& material, bool generate,
                                                                bool allowDuplicate) {
    if (!material)
        return nullptr;
    auto image = std::make_shared<CXImage>();
    const std::string path = getPreviewPathName(material->getName());
    if (path.empty() || !image->initWithContentsOfFile(path)) {
        // Queued with force, because the file may exist and still not be loadable. Without force
        // the existence test would refuse to render it anew.
        if (generate)
            queueMaterialForPreviewGeneration(material, true, allowDuplicate);
        return nullptr;
    }
    // An image that loads but has no area is treated as no preview, and it is not queued.
    if (image->getSize().width <= 0 || image->getSize().height <= 0)
        return nullptr;
    return image;
}

// A name that no resource group knows may be that of a reflection variant, so its base material is
// tried before giving up. The plane type found on the way is not needed here.
std::shared_ptr<CXImage> CMaterialOrganizer::getPreview(const std::string& name, bool generate, bool allowDuplicate) {
    Ogre::MaterialPtr material = findMaterialAnywhere(name);
    if (!material) {
        int planeType = -1;
        material = CElement::getOriginBaseMaterialWithReflection(name, planeType);
    }
    return getMaterialPreview(material, generate, allowDuplicate);
}

// Without force a material that already has a preview file is left alone. With force it is queued
// regardless, and the file is rendered again.
void CMaterialOrganizer::queueMaterialForPreviewGeneration(const Ogre::MaterialPtr& material, bool force,
                                                           bool allowDuplicate) {
    if (!material)
        return;
    if (!force && isMaterialPreviewExist(material))
        return;
    // A name without a preview file of its own is never rendered.
    if (getPreviewPathName(material->getName()).empty())
        return;
    pushToPreviewQueue(material, allowDuplicate);
}

void CMaterialOrganizer::pushToPreviewQueue(const Ogre::MaterialPtr& material, bool allowDuplicate) {
    if (!material)
        return;
    // Only the push that finds the queue empty starts a round. While entries remain, the running
    // round schedules its own successor, so starting one per push would set up parallel chains.
    bool wasEmpty = false;
    {
        // The lock covers the search and the push together, so two threads cannot both find a name
        // missing and add it twice. It is released before the scheduling below.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (!allowDuplicate)
            for (const Ogre::MaterialPtr& queued : m_previewQueue)
                if (queued->getName() == material->getName())
                    return;
        wasEmpty = m_previewQueue.empty();
        m_previewQueue.push_back(material);
    }
    if (wasEmpty)
        schedulePreviewsGeneration();
}

// Returns a shared pointer and leaves the entry in the queue, so the material stays alive for the
// caller even if the queue is cleared meanwhile.
Ogre::MaterialPtr CMaterialOrganizer::frontOfPreviewQueue() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_previewQueue.empty() ? Ogre::MaterialPtr() : m_previewQueue.front();
}

void CMaterialOrganizer::popFromPreviewQueue() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The queue may have been emptied by setPreviewType since the front was read, and pop_front on
    // an empty deque is undefined.
    if (!m_previewQueue.empty())
        m_previewQueue.pop_front();
}

size_t CMaterialOrganizer::getPreviewQueueSize() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_previewQueue.size();
}

// Previews of different types would share the same file names, so a change of type drops the
// waiting materials and deletes the whole previews folder. Setting the current type again does
// nothing and keeps the files.
void CMaterialOrganizer::setPreviewType(EMaterialPreviewType type) {
    if (type == m_previewType)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_previewQueue.clear();
    }
    m_previewType = type;
    std::error_code error;
    // Reports failure through "error" and does not throw. The empty folder is created again only
    // if the removal went through.
    std::filesystem::remove_all(getPreviewsPath(), error);
    if (!error)
        CXFileManager::createDirectoryAtPath(getPreviewsPath(), true);
    if (CGlobals* globals = CGlobals::getSingleton())
        globals->APSetMaterialsPreviewType(type);
}

// One round renders one material in its first step and asks for another round in its second step
// if the queue is not empty. Rendering a long queue is thus spread over many rounds of the main
// loop.
void CMaterialOrganizer::schedulePreviewsGeneration() {
    if (getPreviewQueueSize() == 0)
        return;
    // Every step finds the catalog afresh: it may be gone by the time the loop runs the step.
    CIdleTaskChain::scheduleRound(
        [] {
            if (CMaterialOrganizer* organizer = getOrganizer())
                organizer->generateFirstQueuedPreview();
        },
        [] {
            if (CMaterialOrganizer* organizer = getOrganizer())
                if (organizer->getPreviewQueueSize() != 0)
                    organizer->schedulePreviewsGeneration();
        },
        "Can not generate material preview");
}

// Renders the front material in a project built for it alone, announces the file and only then
// removes the entry. A push during the rendering therefore still finds the queue occupied and does
// not start a second chain.
void CMaterialOrganizer::generateFirstQueuedPreview() {
    const Ogre::MaterialPtr material = frontOfPreviewQueue();
    if (!material)
        return;
    bool written = false;
    // Exceptions end here so that the entry is popped below in any case. A material that cannot be
    // rendered would otherwise stay in front and block the ones behind it. Ogre::Exception derives
    // from std::exception and has to be caught first to keep its description.
    try {
        // The project lives inside the try block, so it is destroyed before the unreferenced
        // resources are unloaded below.
        auto project = std::make_unique<CProject>(nullptr, CProject::SKY_None);
        if (setupMaterialPreviewScene(project.get(), m_previewType))
            written = generatePreviewForMaterial(project.get(), material);
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(__FILE__, __LINE__, e.getFullDescription().c_str());
        written = false;
    } catch (const std::exception&) {
        CXLogUnknownException(__FILE__, __LINE__);
        written = false;
    }
    if (written)
        CXEventCenter::postNotification("Material Preview Generated", nullptr, {{"MaterialId", material->getName()}});
    popFromPreviewQueue();
    if (CGlobals* globals = CGlobals::getSingleton())
        globals->unloadUnreferencedResources(255);
}

// Builds a scene with exactly one product, the object that carries the material. It has to succeed
// before generatePreviewForMaterial, which takes the first product of the same structure.
bool CMaterialOrganizer::setupMaterialPreviewScene(CProject* project, EMaterialPreviewType type) {
    if (!project)
        return false;
    project->initLights(true);
    project->disableSceneManagerBackLink();
    project->updateSky();
    CSpatialStructure* structure = project->getCurrentSpatialStructurePtr(PLAN_VIEW);
    if (!structure)
        return false;
    CObjPointer<CProduct> object;
    if (type == MPT_Flat) {
        CObjPointer<CMaterialRenderingElement> flat(new CMaterialRenderingElement(structure, true));
        flat->setPlacementData(
            CPlacement(Ogre::Vector3(-0.5f, -2.6f, -0.5f), Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
        object = flat.get();
    } else if (type == MPT_Cube) {
        CObjPointer<CFurniture> cube = CFurniture::create(structure, "cube_45.mesh", "_sphere.svg", 0.01f, false);
        if (cube)
            cube->setPlacementData(
                CPlacement(Ogre::Vector3(0.0f, 0.0f, 0.3f), Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
        object = cube.get();
    } else {
        // Any type other than flat and cube ends here, so an unknown value still gives a preview.
        // Ogre's quaternion takes w first: w = 0 and z = 1 is a turn of 180 degrees about Z.
        CObjPointer<CFurniture> sphere = CFurniture::create(structure, "sphere.mesh", "_sphere.svg", 0.01f, false);
        // Half a turn about the vertical axis.
        if (sphere)
            sphere->setPlacementData(CPlacement(Ogre::Vector3::ZERO, Ogre::Quaternion(0.0f, 0.0f, 0.0f, 1.0f),
                                                Ogre::Vector3::UNIT_SCALE));
        object = sphere.get();
    }
    // Catches a shape whose creation returned nothing.
    if (!object)
        return false;
    // Products already in the structure have to go first, otherwise the preview object might not
    // be the first one and another product would receive the material.
    structure->removeAllProducts();
    structure->insertProduct(object.get(), nullptr);
    object->updateRepresentation(MODEL_VIEW);
    return true;
}

Ogre::MaterialPtr CMaterialOrganizer::getPreviewMaterial() const { return getMaterialByName(m_saPreviewMaterialName); }

// Makes a clone of the named material under the fixed preview name, where getPreviewMaterial finds
// it. Returns false if the source is unknown or the clone fails; an unknown source leaves the
// previous preview material in place.
bool CMaterialOrganizer::initPreviewMaterialFromMaterial(const std::string& name) {
    const Ogre::MaterialPtr source = findMaterialAnywhere(name);
    if (!source)
        return false;
    CXOgreLockGuard lock;
    // The old clone has to go first, since Ogre does not accept a second resource of the same name
    // in a group.
    removePreviewMaterial();
    const Ogre::MaterialPtr clone = source->clone(m_saPreviewMaterialName);
    if (!clone)
        return false;
    // Only the two name lists are taken from the source. The clone's other attributes stay as they
    // are.
    const CMaterialAttributes names = CMaterialAttributes::get(source.get());
    CMaterialAttributes attributes = CMaterialAttributes::get(clone.get());
    attributes.m_fullNames = names.m_fullNames;
    attributes.m_legacyNames = names.m_legacyNames;
    CMaterialAttributes::set(clone.get(), attributes);
    return true;
}

// Puts the material on the scene's single element, places the camera and saves the picture. The
// result is true only if the screenshot was saved, and that decides whether the caller sends its
// notification.
bool CMaterialOrganizer::generatePreviewForMaterial(CProject* project, const Ogre::MaterialPtr& material) {
    if (!project || !material || !isOgreAlive())
        return false;
    CSpatialStructure* structure = project->getCurrentSpatialStructurePtr(PLAN_VIEW);
    if (!structure || structure->getProducts().empty())
        return false;
    // The product list holds a more general type, and only a CElement can take a material by slot.
    // Anything else ends the attempt.
    auto* element = dynamic_cast<CElement*>(structure->getProducts().front().get());
    if (!element)
        return false;
    const std::string path = getPreviewPathName(material->getName());
    if (path.empty())
        return false;
    {
        // The lock is held just for the material change and is free again while folders are
        // created and the picture is taken.
        CXOgreLockGuard lock;
        element->setMaterialNameAt(0, material->getName());
        element->applyMaterials();
    }
    // The name may contain slashes, so the folder needed can lie several levels below the previews
    // folder.
    CXFileManager::createDirectoryAtPath(std::filesystem::path(path).parent_path().string(), true);
    CWalkman walkman(project, false);
    if (!walkman.setCamera(Ogre::Vector3(0.0f, -4.0f, 0.0f), Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z),
                           AdditionalCameraParameters(), false))
        return false;
    return walkman.createAndSaveScreenshot(path, kPreviewSize, kPreviewSize, 0.7853982f, 37,
                                           EWalkmanFlags(EWF_KeepAlpha | EWF_KeepAlphaOpaqueInterior), nullptr, 0);
}

} // namespace zelkcore
