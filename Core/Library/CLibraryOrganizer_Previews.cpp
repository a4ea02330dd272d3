// Object previews: one 512-pixel PNG per object GUID in the user's previews folder, rendered from
// the object's product document one request per idle pass of the main loop; and the mesh clean
// task, which sets aside user meshes that no object and no open project uses any more.
#include "Core/Library/CLibraryOrganizer.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Environment/CIdleTaskChain.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/pplx_vantrel.h"
#include "Core/Library/CPreviewCamera.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentItemImage.h"
#include "Core/Library/ERepresentItemType.h"
#include "Core/Model/Products/CFallbackVisitor.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/View3D/CWalkman.h"

#include <OgreCamera.h>
#include <OgreException.h>
#include <OgreImage.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace zelkcore {

namespace {

// Rendered objects and scaled pictures both end in a square of this size. The field of view is a
// quarter of pi in radians, 45 degrees; the divisor 0.41421357 in createAndSavePreview is the
// tangent of half of it, so the two have to be changed together.
constexpr unsigned kPreviewSize = 512;
constexpr float kFieldOfView = 0.7853982f;
// The most work one idle pass of the mesh clean-up does before it gives the loop back.
constexpr std::chrono::milliseconds kMeshCleanPassBudget(16);

// Null answers false, so a caller needs no test of its own.
bool isOfClass(const CProduct* product, EClassIdentification id) { return product && product->isKindOf(id); }

// The mesh files the 3D representations of every product of the open projects name: an import
// that is in no library object yet has its mesh among the user's meshes too.
class CUsedMeshesVisitor : public CFallbackVisitor {
public:
    // The names go straight into the caller's vector, which has to outlive the visitor. Duplicates
    // are left in; planMeshMoves sorts and removes them.
    explicit CUsedMeshesVisitor(std::vector<std::string>& names) : m_names(names) {}
    void fallbackVisit(CProduct* product, Flags) override {
        const CRepresentation* model = product ? product->getRepresentations().getFirstRepresentation(MODEL_VIEW) : nullptr;
        if (!model)
            return;
        for (const auto& item : model->getItems())
            if (item && item->getRepresentType() == ERIT_Mesh3D && !item->getName().empty())
                m_names.push_back(item->getName());
    }

private:
    std::vector<std::string>& m_names;
};

// Appends to what the vector already holds. Without a CGlobals object nothing is added, and the
// plan then rests on the names from the library alone.
void collectMeshesOfOpenProjects(std::vector<std::string>& names) {
    CGlobals* globals = CGlobals::getSingleton();
    if (!globals)
        return;
    CUsedMeshesVisitor visitor(names);
    for (CProject* project : globals->getRegisteredProjects())
        if (project)
            project->visitAll(&visitor, CVisitor::kBeforeChildren, -1);

}

} // namespace

// --- The queue ---

std::shared_ptr<CXImage> CLibraryOrganizer::getPreview(const std::string& guid, bool generate, bool force) {
    // Answers at once, with the stored picture or with null. A caller that asked for generation
    // learns of the new file from the "Library Object Preview Generated" notification and can then
    // ask again. A file that cannot be loaded, or has no width or height, counts as absent. A
    // usable file is returned before force is looked at; force only lets a second request for the
    // same GUID into the queue.
    if (!isObjectExist(guid))
        return nullptr;
    std::string path;
    auto image = std::make_shared<CXImage>();
    if (getPreviewPathName(guid, path) && image->initWithContentsOfFile(path) && image->getSize().width > 0 &&
        image->getSize().height > 0)
        return image;
    // An object without product data makes no request; the result is null just as for a queued
    // one.
    if (generate)
        if (std::shared_ptr<CXData> data = getProductDataForObjectId(guid)) {
            CObjPointer<PreviewGenData> request(new PreviewGenData);
            request->m_guid = guid;
            request->m_data = std::move(data);
            pushToPreviewQueue(request, force);
        }
    return nullptr;
}

// A chain of idle rounds is started only when the queue goes from empty to filled. A push into a
// filled queue relies on the running chain, which looks at the queue again after each round. The
// request being rendered stays at the front until it is done, so an unforced request for the same
// GUID is dropped during that time too.
void CLibraryOrganizer::pushToPreviewQueue(const CObjPointer<PreviewGenData>& request, bool force) {
    if (!request)
        return;
    bool wasEmpty = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_previewMutex);
        if (!force && std::any_of(m_previewQueue.begin(), m_previewQueue.end(),
                                  [&](const auto& queued) { return queued->m_guid == request->m_guid; }))
            return;
        wasEmpty = m_previewQueue.empty();
        m_previewQueue.push_back(request);
    }
    // The decision was taken under the lock, so two pushes at the same time cannot both find the
    // queue empty. The scheduling itself is done after the lock is released.
    if (wasEmpty)
        schedulePreviewsGeneration();
}

// Leaves the request in the queue and returns a null pointer when there is none. The returned
// pointer keeps the request alive beyond the later pop.
CObjPointer<CLibraryOrganizer::PreviewGenData> CLibraryOrganizer::frontOfPreviewQueue() const {
    std::lock_guard<std::recursive_mutex> lock(m_previewMutex);
    return m_previewQueue.empty() ? CObjPointer<PreviewGenData>() : m_previewQueue.front();
}

void CLibraryOrganizer::popFromPreviewQueue() {
    std::lock_guard<std::recursive_mutex> lock(m_previewMutex);
    if (!m_previewQueue.empty())
        m_previewQueue.pop_front();
}

size_t CLibraryOrganizer::getPreviewQueueSize() const {
    std::lock_guard<std::recursive_mutex> lock(m_previewMutex);
    return m_previewQueue.size();
}

// One round renders one request; the second function starts another round while requests are left,
// so the main loop runs between two previews. Both functions fetch the organizer anew instead of
// capturing it, since it may be gone by the time they are called.
void CLibraryOrganizer::schedulePreviewsGeneration() {
    CLibraryOrganizer* organizer = getOrganizer();
    if (!organizer || organizer->getPreviewQueueSize() == 0)
        return;
    CIdleTaskChain::scheduleRound(
        [] {
            if (CLibraryOrganizer* library = getOrganizer())
                library->generateFirstQueuedPreview();
        },
        [] {
            if (CLibraryOrganizer* library = getOrganizer())
                if (library->getPreviewQueueSize() != 0)
                    schedulePreviewsGeneration();
        },
        "Can not generate material preview");
}

// Renders the front request in a project made for it alone. The request is removed afterwards
// whether or not a picture came out, so a document that cannot be rendered is tried once and does
// not hold up those behind it. Only a written file is announced.
void CLibraryOrganizer::generateFirstQueuedPreview() {
    const CObjPointer<PreviewGenData> request = frontOfPreviewQueue();
    if (!request)
        return;
    bool written = false;
    {
        // The project is local to the try block, so it is destroyed while this lock is still held,
        // also when an exception is thrown.
        CXOgreLockGuard lock;
        try {
            std::string path;
            if (request->m_data && getPreviewPathName(request->m_guid, path)) {
                auto project = std::make_unique<CProject>(nullptr, CProject::SKY_None);
                // The eye light without highlights, as every library preview is lit.
                project->initLights(false);
                project->disableSceneManagerBackLink();
                project->_updateCaelum();
                project->addChangedFlags(0x40);
                CXFileManager::createParentDirectoryForPath(path);
                written = createAndSavePreview(project.get(), request->m_data, &path, nullptr);
            }
        } catch (const Ogre::Exception& e) {
            // Ogre::Exception is itself a std::exception, so its handler has to come first;
            // otherwise the full description would not reach the log.
            CXLogOgreException(__FILE__, __LINE__, e.getFullDescription().c_str());
            written = false;
        } catch (const std::exception&) {
            CXLogUnknownException(__FILE__, __LINE__);
            written = false;
        }
    }
    if (written)
        CXEventCenter::postNotification("Library Object Preview Generated", nullptr, {{"ObjectId", request->m_guid}});
    popFromPreviewQueue();
    if (CGlobals* globals = CGlobals::getSingleton())
        globals->unloadUnreferencedResources(255);
}

// --- Rendering ---

bool CLibraryOrganizer::createAndSavePreview(CProject* project, const std::shared_ptr<CXData>& data,
                                             const std::string* path, std::shared_ptr<CXData>* out) {
    // One of path and out is required. If both are given, the picture goes to the file and out is
    // left untouched. The current PLAN_VIEW structure of the project is emptied before the
    // document is read into it, so the project passed in should be one made for the preview.
    if (!project || !data || (!path && !out) || !isOgreAlive())
        return false;
    CSpatialStructure* structure = project->getCurrentSpatialStructurePtr(PLAN_VIEW);
    if (!structure)
        return false;
    structure->removeAllProducts();
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(data, CRootSerializer::SM_Reader);
    if (!reader)
        return false;
    std::vector<CObjPointer<CProduct>> products;
    CSpatialStructure::serialize(CObjPointer<CSpatialStructure>(structure), *reader, products, false);
    if (products.empty())
        return false;
    // A single image product without a 3D preview is not rendered; its picture file is scaled into
    // the square instead. It is not inserted into the structure, because only its representation
    // items are read.
    if (products.size() == 1 && !CRootSerializerClients::canMake3DPreview(data) &&
        isOfClass(products.front().get(), ECI_Image)) {
        products.front()->afterLoadEvent(IFC_NO_VIEW);
        return createAndSavePreviewFromCImage(dynamic_cast<CImage*>(products.front().get()), path, out);
    }
    for (const CObjPointer<CProduct>& product : products) {
        product->afterLoadEvent(IFC_NO_VIEW);
        structure->insertProduct(product.get(), nullptr);
    }
    // The products have to be in the structure, and their representations up to date, before the
    // box is asked for: the box decides where the camera stands.
    project->updateInvalid3DRepresentations();
    Ogre::AxisAlignedBox box = structure->getLocalAABB(0);

    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Vector3 centre = Ogre::Vector3::ZERO;
    // A null or infinite box leaves position and centre both at the origin. The picture is still
    // taken, but lookAt is skipped below, as there would be no direction to turn to.
    if (box.isFinite()) {
        const Ogre::Vector3 direction = CPreviewCamera::viewDirection(products, structure);
        box.transform(CProduct::get3DTransform(structure, nullptr));
        centre = box.getCenter();
        // Half the diagonal is the radius of a sphere around the box, and dividing it by the
        // tangent of half the field of view gives the distance that fits it to the picture. The
        // factor 1.1 adds a margin, and 0.1 keeps the camera off a box without extent. For a cube
        // of side 2: 1.732 / 0.41421357 is 4.18, times 1.1 is 4.60, plus 0.1 is 4.70.
        const float distance = box.getHalfSize().length() / 0.41421357f * 1.1f + 0.1f;
        position = centre + direction * distance;
    }
    auto walkman = std::make_unique<CWalkman>(project, false);
    Ogre::Camera* camera = walkman->getWalkmanCamera();
    Ogre::SceneNode* node = camera ? camera->getParentSceneNode() : nullptr;
    if (!node)
        return false;
    camera->setProjectionType(Ogre::PT_PERSPECTIVE);
    camera->setFOVy(Ogre::Radian(kFieldOfView));
    camera->setNearClipDistance(0.1f);
    camera->setAutoAspectRatio(true);
    // Z is the up axis here. The fixed yaw axis has to be set before lookAt, which uses it to keep
    // the camera from rolling.
    node->setFixedYawAxis(true, Ogre::Vector3::UNIT_Z);
    node->setPosition(position);
    if (position != centre)
        node->lookAt(centre, Ogre::Node::TS_WORLD);
    const EWalkmanFlags flags = EWalkmanFlags(24);
    if (path)
        return walkman->createAndSaveScreenshot(*path, kPreviewSize, kPreviewSize, kFieldOfView, 37, flags, nullptr, 0);
    *out = walkman->createAndEncodeScreenshot("png", kPreviewSize, kPreviewSize, kFieldOfView, 37, flags, nullptr, 0);
    return *out != nullptr;
}

// Fits the picture into the middle of a black square and keeps its proportions. A null picture, a
// missing name, a file that cannot be read or decoded and an Ogre exception all give false.
bool CLibraryOrganizer::createAndSavePreviewFromCImage(CImage* picture, const std::string* path,
                                                       std::shared_ptr<CXData>* out) {
    if (!picture || (!path && !out))
        return false;
    std::string name;
    // The plan view is asked first, so its image wins over the one in the model view. The loops
    // run on after a hit, and the test for an empty name keeps the first one found.
    for (const IfcGeometricProjectionEnum view : {PLAN_VIEW, MODEL_VIEW})
        if (const CRepresentation* representation = picture->getRepresentations().getFirstRepresentation(view))
            for (const auto& item : representation->getItems())
                if (name.empty() && dynamic_cast<const CRepresentItemImage*>(item.get()))
                    name = item->getName();
    if (name.empty())
        return false;
    const std::string file = CResourceLocator::getImagePath(name, false);
    // Ogre picks the decoder by the extension, so a file without one is given up.
    const std::string extension = CXFileManager::pathExtension(file);
    if (file.empty() || extension.empty())
        return false;
    const std::shared_ptr<CXData> bytes = CXData::dataWithContentsOfFile(file.c_str());
    if (!bytes || bytes->length() == 0)
        return false;
    Ogre::Image source;
    try {
        // The stream reads from the memory of bytes directly, and the false keeps it from freeing
        // that memory. So bytes has to stay alive until load has returned.
        Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream(const_cast<void*>(bytes->bytes()), bytes->length(), false));
        source.load(stream, extension);
    } catch (const Ogre::Exception&) {
        return false;
    }
    const unsigned w = unsigned(source.getWidth());
    const unsigned h = unsigned(source.getHeight());
    const unsigned m = std::max(w, h);
    if (w == 0 || h == 0)
        return false;
    // The longer side becomes 512 and the other follows: 1024 x 256 gives a height of 256 * 512 /
    // 1024 = 128. Smaller pictures are enlarged in the same way. The 64-bit product cannot
    // overflow, and the minimum of 1 keeps a very thin picture alive: 3 * 512 / 2000 would be 0.
    unsigned scaledW = kPreviewSize;
    unsigned scaledH = kPreviewSize;
    if (h < w)
        scaledH = std::max(1u, unsigned(uint64_t(h) * kPreviewSize / m));
    else
        scaledW = std::max(1u, unsigned(uint64_t(w) * kPreviewSize / m));
    Ogre::Image canvas(Ogre::PF_BYTE_BGR, kPreviewSize, kPreviewSize);
    // The part of the square that the picture does not cover keeps these zeros and stays black.
    std::fill_n(canvas.getData(), canvas.getSize(), Ogre::uchar(0));
    const Ogre::PixelBox whole = canvas.getPixelBox();
    // Centres the picture: a height of 128 runs from row (512 - 128) / 2 = 192 up to, but not
    // including, row 320.
    const Ogre::Box target((kPreviewSize - scaledW) / 2, (kPreviewSize - scaledH) / 2,
                           (kPreviewSize - scaledW) / 2 + scaledW, (kPreviewSize - scaledH) / 2 + scaledH);
    try {
        // The sub-volume refers to the canvas's own memory, so the scaled pixels are written
        // straight into the canvas.
        Ogre::Image::scale(source.getPixelBox(), whole.getSubVolume(target), Ogre::Image::FILTER_BILINEAR);
        if (path) {
            canvas.save(*path);
            return CXFileManager::fileExistsAtPath(*path);
        }
        Ogre::DataStreamPtr encoded = canvas.encode("png");
        if (!encoded || encoded->size() == 0)
            return false;
        std::string buffer = encoded->getAsString();
        *out = CXData::dataWithBytes(buffer.data(), buffer.size());
        return *out != nullptr;
    } catch (const Ogre::Exception&) {
        return false;
    }
}

// --- Cleaning the user's meshes ---

void CLibraryOrganizer::scheduleMeshCleanTask() {
    CLibraryOrganizer* organizer = getOrganizer();
    if (!organizer)
        return;
    // Has to be set before the chain starts: a pass that finds no clean-up in progress and no
    // request ends its chain at once.
    organizer->m_meshCleanRequested = true;
    continueMeshCleanChain();
}

// Each round does one pass and starts the next round while work is left, so the main loop runs in
// between. Both functions share the flag; it starts as true, and a missing organizer also counts
// as complete, so in either case the chain ends.
void CLibraryOrganizer::continueMeshCleanChain() {
    // Whether this chain's pass completed the clean-up, handed from the idle step to the next one.
    auto complete = std::make_shared<bool>(true);
    CIdleTaskChain::scheduleRound(
        [complete] {
            CLibraryOrganizer* library = getOrganizer();
            *complete = !library || library->runRequestedMeshCleanPass();
        },
        [complete] {
            if (!*complete && getOrganizer())
                continueMeshCleanChain();
        },
        "Can not clean unused library meshes");
}

bool CLibraryOrganizer::runRequestedMeshCleanPass() {
    // Chains scheduled while one clean-up runs share it: once it is complete and nothing new was
    // asked for, they end.
    if (!isMeshCleanInProgress() && !m_meshCleanRequested)
        return true;
    // Cleared before the pass, which answers the request by starting. The passes that follow go on
    // because the clean-up is in progress, not because of this flag.
    m_meshCleanRequested = false;
    return cleanUnusedMeshesPass(kMeshCleanPassBudget);
}

// With the largest budget over() stays false and the stop after the collection is skipped, so a
// call goes through all the phases. The caller is blocked until the last candidate has been dealt
// with.
void CLibraryOrganizer::cleanUnusedMeshes() {
    while (!cleanUnusedMeshesPass(std::chrono::nanoseconds::max()))
        ;
}

// A clean-up in three phases that can stop and resume: collect the mesh names used by the
// library's objects, plan the candidates, move the unused files. Between passes its place is kept
// in members: m_lastScannedObjectId during the collection, m_meshCollectionDone after it,
// m_meshCandidatesPlanned once the list stands. False means that another pass is needed, true that
// everything is done and the state is reset.
bool CLibraryOrganizer::cleanUnusedMeshesPass(std::chrono::nanoseconds budget) {
    const auto start = std::chrono::steady_clock::now();
    const auto over = [&] {
        return budget != std::chrono::nanoseconds::max() && std::chrono::steady_clock::now() - start >= budget;
    };
    ++m_meshCleanCounters.passes;
    {
        std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
        if (m_libraryChanged) {
            // What was collected or planned may be out of date: a full pass.
            m_usedMeshes.clear();
            m_lastScannedObjectId.clear();
            m_meshCandidates.clear();
            m_meshCandidatesPlanned = false;
            m_meshCollectionDone = false;
            // This pass covers the edit: a request it made is answered by it.
            m_meshCleanRequested = false;
            ++m_meshCleanCounters.restarts;
        }
        m_libraryChanged = false;
        if (!m_meshCandidatesPlanned && !m_meshCollectionDone) {
            ObjectMap::iterator it = m_objects.begin();
            // Goes on behind the last GUID finished. Searching by GUID works even if that object
            // has left the map since, which a stored iterator would not survive.
            if (!m_lastScannedObjectId.empty())
                it = m_objects.upper_bound(m_lastScannedObjectId);
            else
                m_usedMeshes.clear();
            // At least one object a pass, so that every pass gets on.
            for (bool first = true; it != m_objects.end(); first = false) {
                if (!first && over())
                    return false;
                // A copy, because the key inside the map may go away if the object is reloaded,
                // while the GUID is still needed below.
                const std::string guid = it->first;
                // Whether the object is only the content's is known without reading its file: a
                // record not read yet that is also the user's counts as the user's, which keeps
                // its meshes. So the file is read once, for its product, and nothing is loaded.
                const ObjectPtr record = getObjectByIdInternal(guid, false);
                ++m_meshCleanCounters.objectsRead;
                if (record && !record->m_readOnly)
                    if (const std::shared_ptr<CXData> data = getProductDataForObjectId(guid)) {
                        std::vector<std::string> meshes;
                        CRootSerializerClients::getRepresentationName(data, nullptr, true, &meshes);
                        m_usedMeshes.insert(m_usedMeshes.end(), meshes.begin(), meshes.end());
                    }
                // Moved on only after the object's names are in the list, so a pass that stops at
                // the budget resumes with the first object not yet read.
                m_lastScannedObjectId = guid;
                // The object may have been reloaded in place: find the next one by its GUID.
                it = m_objects.upper_bound(guid);
            }
            m_lastScannedObjectId.clear();
            m_meshCollectionDone = true;
            // Listing the folder is a piece of work of its own: it gets a pass of its own.
            if (budget != std::chrono::nanoseconds::max())
                return false;
        }
        if (!m_meshCandidatesPlanned) {
            planMeshMoves();
            // The plan has taken over what was collected, and m_meshCandidatesPlanned now marks
            // the place. If the budget is used up, the next pass goes straight to the moves.
            m_meshCollectionDone = false;
            if (over())
                return false;
        }
    }
    // The moves, after the lock is given back; an edit before the next pass plans them anew.
    const std::string userMeshes = CResourceLocator::constructUserPath(CResourceLocator::Meshes, ".");
    const std::string asideMeshes = CResourceLocator::constructTempUserPath(CResourceLocator::Meshes, ".");
    if (!m_meshCandidates.empty())
        CXFileManager::createDirectoryAtPath(asideMeshes, true);
    for (bool first = true; !m_meshCandidates.empty(); first = false) {
        if (!first && over())
            return false;
        // Taken off the list before it is judged, so a file that cannot be moved is not tried
        // again in this clean-up.
        const std::string file = std::move(m_meshCandidates.back());
        m_meshCandidates.pop_back();
        std::string mesh = file;
        // A side file shares the fate of its mesh: "chair.mesh.lod" is judged as "chair.mesh" and
        // stays if that name is in use. A used mesh itself is no candidate, so the first search
        // below serves its side files. The + 1 skips the dot. The move still uses the full file
        // name.
        for (const char* side : {".lod0config", ".lod"})
            if (CXFileManager::hasPathExtension(mesh, side + 1, false)) {
                mesh = CXFileManager::stringByDeletingPathExtension(mesh);
                break;
            }
        if (std::binary_search(m_usedMeshes.begin(), m_usedMeshes.end(), mesh))
            continue;
        // A mesh that the application, the content or a pack holds as well is left alone.
        if (std::binary_search(m_readOnlyMeshes.begin(), m_readOnlyMeshes.end(), mesh))
            continue;
        const std::string source = CXFileManager::stringByAppendingPathComponent(userMeshes, file);
        const std::string target = CXFileManager::stringByAppendingPathComponent(asideMeshes, file);
        // The mirror is on the same disk: one rename takes the place of a same-named file there.
        bool moved = std::rename(source.c_str(), target.c_str()) == 0;
        // Reached for instance where rename does not replace an existing file: the older copy is
        // removed first, and the file manager does the move. If that fails too, the file is not
        // counted.
        if (!moved) {
            if (CXFileManager::fileExistsAtPath(target))
                CXFileManager::removeItemAtPath(target);
            moved = CXFileManager::moveItemAtPathToPath(source, target);
        }
        if (moved)
            ++m_meshCleanCounters.filesMoved;
    }
    // The candidate list is empty by now, so these lines bring the state back to the start, and a
    // later clean-up collects everything anew.
    m_usedMeshes.clear();
    m_readOnlyMeshes.clear();
    m_meshCandidatesPlanned = false;
    return true;
}

// Called with m_objectsMutex held, once the collection is complete. It sorts m_usedMeshes and
// fills m_readOnlyMeshes and m_meshCandidates. The first two have to stay sorted until the moves
// are done, because the pass searches them with binary_search.
void CLibraryOrganizer::planMeshMoves() {
    std::vector<std::string> files;
    const std::string folder = CResourceLocator::constructUserPath(CResourceLocator::Meshes, ".");
    CXFileManager::contentsOfDirectoryAtPath(folder, files);
    // What an open project names stays, whether a library object names it or not.
    collectMeshesOfOpenProjects(m_usedMeshes);
    std::sort(m_usedMeshes.begin(), m_usedMeshes.end());
    m_usedMeshes.erase(std::unique(m_usedMeshes.begin(), m_usedMeshes.end()), m_usedMeshes.end());
    m_meshCandidates.clear();
    // Names that isSafeResourceName refuses are left out and so are never moved. Side files of
    // used meshes do get through, since their full names are not in the list; the pass decides
    // about them just before the move.
    for (const std::string& file : files)
        if (CResourceLocator::isSafeResourceName(file) &&
            !std::binary_search(m_usedMeshes.begin(), m_usedMeshes.end(), file))
            m_meshCandidates.push_back(file);
    // The meshes of the application, the content and the packs, listed once rather than looked
    // up file by file.
    m_readOnlyMeshes.clear();
    if (const CGlobals* globals = CGlobals::getSingleton()) {
        const auto& roots = globals->getResourceRoots();
        for (size_t i = 0; i < roots.size(); ++i) {
            // Only these kinds of root protect a mesh. Counting a root that holds the user's own
            // meshes would make each of them look protected, and nothing would be moved.
            const int type = int(roots[i].second);
            if (type != CGlobals::ApplicationResources && type != CGlobals::ContentBundle &&
                type != CGlobals::AdditionalContent)
                continue;
            std::vector<std::string> names;
            CXFileManager::contentsOfDirectoryAtPath(
                roots[i].first + CResourceLocator::getResourceSubPath(CResourceLocator::Meshes, i == 0), names);
            m_readOnlyMeshes.insert(m_readOnlyMeshes.end(), names.begin(), names.end());
        }
    }
    // Several roots may hold the same name; binary_search does not mind the duplicates, so they
    // are not removed.
    std::sort(m_readOnlyMeshes.begin(), m_readOnlyMeshes.end());
    // Taken from the back: the moves go in name order.
    std::sort(m_meshCandidates.begin(), m_meshCandidates.end(), std::greater<std::string>());
    m_meshCandidatesPlanned = true;
}

} // namespace zelkcore
