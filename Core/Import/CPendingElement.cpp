/*
 * Stands in for a product whose model file is still being fetched and swaps itself for that
 * product once it is imported. startTask asks for permission, then takes up or creates a download
 * task; its notifications reach taskChangedCallBack, which moves the progress or starts
 * importAsync. That queues finishLoadingWithFile, buildProduct and
 * replacePendingElementWithImported, with stage flags guarding their order, and ends in
 * updateStateAndCleanup. A failure sets m_broken, from which showLook picks the symbol and
 * material. The approver, the claimed task GUIDs and the import queue are shared by all
 * placeholders.
 */
#include "Core/Import/CPendingElement.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CModelBrowserSite.h"
#include "Core/Foundation/System/pplx_vantrel.h"
#include "Core/Import/CBackgroundDownloader.h"
#include "Core/Import/CBaseImporter.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Import/CImportTask.h"
#include "Core/Import/CImportTaskManager.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Products/CVisitor.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <OgreException.h>

#include <pplx/pplxtasks.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <stdexcept>

namespace zelkcore {

namespace {

// Gives the first item when it is a 3D one, and null for a missing or empty representation or an
// item of another type.
CRepresentItem3D* modelItemOf(const CRepresentation* model) {
    if (!model || model->getItems().empty())
        return nullptr;
    return dynamic_cast<CRepresentItem3D*>(model->getItems().front().get());
}


CPendingElement::DownloadApprover& approver() {
    // One handler serves the whole program. It is empty until setDownloadApprover is called, and
    // an empty handler means refusal.
    static CPendingElement::DownloadApprover handler;
    return handler;
}

// The tasks that a living placeholder follows; another placeholder of the same file makes its own.
std::set<std::string>& claimedTasks() {
    static std::set<std::string> guids;
    return guids;
}

bool isHttps(const std::string& url) {
    std::string scheme = url.substr(0, std::min<size_t>(url.size(), 8));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return scheme == "https://" && url.size() > 8;
}

class CPendingElementsCollector : public CVisitor {
public:
    // Plain pointers that hold no reference, so they are good only while the visited products stay
    // in the project.
    std::vector<CPendingElement*> found;
    void visit(CPendingElement* product, Flags) override { found.push_back(product); }
};

// The queue of imports: each starts when the one before has ended.
pplx::task<void>& importTail() {
    // Starts as a finished task, so the first import has nothing to wait for.
    static pplx::task<void> tail = pplx::task_from_result();
    return tail;
}

} // namespace

CPendingElement::CPendingElement(CSpatialStructure* parent, const std::string& url, const std::string& fileName,
                                 bool newGuid)
    : CElement(parent, newGuid), m_url(url), m_fileName(fileName) {}

CPendingElement::~CPendingElement() {
    m_importCancellation.cancel();
    // The observer captures this object's plain pointer, so it has to be gone before the object
    // is.
    observeTask(false);
    // A download still under way when its document closes is paused and stays with the manager:
    // the placeholder takes it up when the document opens again.
    if (m_task && !CImportTask::isEndedState(m_task->getState()) && CImportTaskManager::getImportTaskManager()) {
        m_task->suspend();
        // The claim is given up although the task lives on; otherwise the placeholder of the
        // reopened document would pass this download over. Resetting m_task then keeps dropTask
        // below from removing it from the manager.
        claimedTasks().erase(m_task->getGUID());
        m_task.reset();
    }
    // What is still held here has ended, or the manager is gone.
    dropTask();
    if (isOgreAlive())
        destroyEntities();
    CRoomObject::clearRoomHints();
}

CObjPointer<CPendingElement> CPendingElement::create(CSpatialStructure* parent, float planScale,
                                                     const std::string& url, const std::string& fileName) {
    CObjPointer<CPendingElement> element(new CPendingElement(parent, url, fileName, true));
    // The mesh's material is the placeholder's from the start, as the 3D view shows it.
    element->setMaterialNameAt(0, kLoadingMaterial);
    // The mesh comes before the plan symbol, because setup2DItem sizes the symbol by the mesh's
    // bounds.
    element->setupMeshItem(element->createRepresentation(MODEL_VIEW, 1.0f));
    if (element->setup2DItem(element->createRepresentation(PLAN_VIEW, planScale)))
        element->updateRepresentation(PLAN_VIEW);
    return element;
}

bool CPendingElement::isKindOf(EClassIdentification classId) const {
    return classId == ECI_PendingElement || CElement::isKindOf(classId);
}

EClassIdentification CPendingElement::getClassId() const { return ECI_PendingElement; }

void CPendingElement::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

void CPendingElement::serialize(CRootSerializer& serializer) {
    if (!serializer.isReading() && m_broken) {
        // The broken look belongs to this run of the program, as the failure does: the document
        // keeps the placeholder as it was made, so that undo and redo give back the same bytes.
        setLookNames(false);
        CElement::serialize(serializer);
        // Puts the broken names back, so writing the document leaves the look on screen as it was.
        setLookNames(true);
    } else {
        CElement::serialize(serializer);
    }
    if (serializer.isReading()) {
        // The base class has read its part by now, including a custom name, which is why that name
        // can be cleared here.
        serializer.loadValue(key_remoteMeshURL, m_url);
        // The file name was read as the product's own name too.
        if (serializer.loadValue(key_customName, m_fileName))
            setCustomName(std::string());
        return;
    }
    serializer.storeValue(key_remoteMeshURL, m_url);
    // A product writes its own name only when it has one; a placeholder never has.
    if (!m_fileName.empty() && getCustomName().empty())
        serializer.storeValue(key_customName, m_fileName);
}

// Changes names only: nothing is reloaded and m_broken stays as it is, unlike in
// updateRepresentation. A name is swapped only when it is the one of the opposite look, so with
// `broken` true kLoadingSymbol becomes kBrokenSymbol and an item with some other name is left
// alone.
void CPendingElement::setLookNames(bool broken) {
    if (CRepresentation* plan = getRepresentations().getFirstRepresentation(PLAN_VIEW))
        for (const auto& item : plan->getItems()) {
            if (!item || item->getRepresentType() == ERIT_BezierPath)
                continue;
            const bool picture = item->getRepresentType() == ERIT_Image;
            const char* from = picture ? (broken ? kLoadingPicture : kBrokenPicture) : (broken ? kLoadingSymbol : kBrokenSymbol);
            const char* to = picture ? (broken ? kBrokenPicture : kLoadingPicture) : (broken ? kBrokenSymbol : kLoadingSymbol);
            if (item->getName() == from)
                item->setName(to);
        }
    if (!m_materialNames.empty() && m_materialNames[0] == (broken ? kLoadingMaterial : kBrokenMaterial))
        m_materialNames[0] = broken ? kBrokenMaterial : kLoadingMaterial;
}

// Needed after setBroken, which changes the flag but neither the item names nor the mesh.
void CPendingElement::showLook() {
    updateRepresentation(PLAN_VIEW);
    updateRepresentation(MODEL_VIEW);
}

void CPendingElement::eq(const CProduct* other) {
    CElement::eq(other);
    if (const auto* pending = dynamic_cast<const CPendingElement*>(other)) {
        // The task, the progress and the answer about downloading are not copied, so a copy asks
        // and fetches for itself.
        m_url = pending->m_url;
        m_fileName = pending->m_fileName;
        m_broken = pending->m_broken;
    }
}

CObjPointer<CProduct> CPendingElement::clone() const {
    CObjPointer<CPendingElement> copy(new CPendingElement(getParent(), m_url, m_fileName, true));
    copy->eq(this);
    return CObjPointer<CProduct>(copy.get());
}

// ---- Representations -------------------------------------------------------------------------

CRepresentation* CPendingElement::createRepresentation(IfcGeometricProjectionEnum view, float scale) {
    // Items that the base class supplied are kept. Otherwise one blank item is added, which
    // setupMeshItem or setup2DItem later names and loads.
    CRepresentation* representation = CElement::createRepresentation(view, scale);
    if (!representation || !representation->getItems().empty())
        return representation;
    if (view == MODEL_VIEW)
        representation->insertItemAt(CRepresentItem::create(ERIT_Mesh3D), 0);
    else if (view == PLAN_VIEW)
        representation->insertItemAt(CRepresentItem::create(ERIT_VectorImage), 0);
    return representation;
}

void CPendingElement::setupMeshItem(CRepresentation* model) {
    CRepresentItem3D* item = modelItemOf(model);
    if (!item)
        return;
    if (item->getRepresentType() != ERIT_BezierPath)
        item->setName(kMeshName);
    item->loadExternal();
}

// True only when the symbol is loaded and sized; a mesh without finite bounds gives false even
// though the symbol is already loaded by then.
bool CPendingElement::setup2DItem(CRepresentation* plan) {
    if (!plan || plan->getItems().empty())
        return false;
    CRepresentItem* item = plan->getItems().front().get();
    // The name has to be set before loadExternal, which loads what the name refers to.
    if (item->getRepresentType() != ERIT_BezierPath)
        item->setName(m_broken ? kBrokenSymbol : kLoadingSymbol);
    if (!item->loadExternal())
        return false;
    // The symbol covers the placeholder mesh's footprint.
    const CRepresentItem3D* model = modelItemOf(getModelRepresentation());
    // A default box is empty and so not finite, which makes a missing model item end at the test
    // below.
    const Ogre::AxisAlignedBox box = model ? model->get3DBounds() : Ogre::AxisAlignedBox();
    if (!box.isFinite())
        return false;
    const Ogre::Vector3& low = box.getMinimum();
    const Ogre::Vector3& high = box.getMaximum();
    // Corners (-1, -2) and (3, 4) give a rectangle at (-1, -2) that is 4 wide and 6 high; the z
    // values play no part.
    item->set2DBounds(CXRect(low.x, low.y, high.x - low.x, high.y - low.y));
    return true;
}

void CPendingElement::updateRepresentation(IfcGeometricProjectionEnum view) {
    if (view == MODEL_VIEW) {
        rebuild3DMesh();
        return;
    }
    if (view != PLAN_VIEW)
        return;
    if (CRepresentation* plan = getRepresentations().getFirstRepresentation(PLAN_VIEW)) {
        for (const auto& item : plan->getItems()) {
            if (!item || item->getRepresentType() == ERIT_BezierPath)
                continue;
            const std::string& name = item->getName();
            const bool picture = item->getRepresentType() == ERIT_Image;
            const char* loading = picture ? kLoadingPicture : kLoadingSymbol;
            const char* broken = picture ? kBrokenPicture : kBrokenSymbol;
            // Only an item whose name disagrees with m_broken is renamed and reloaded; one that
            // already fits, or has a name of its own, goes to the continue and keeps its loaded
            // symbol.
            if (name == loading && m_broken)
                item->setName(broken);
            else if (name == broken && !m_broken)
                item->setName(loading);
            else
                continue;
            // The symbol of the old name stays loaded until it is let go: the new one would not load.
            item->destroy();
            item->loadExternal();
        }
    }
    invalidate2DBoundBox();
    updateSceneNodePlacement();
}

void CPendingElement::rebuild3DMesh() {
    if (!isOgreAlive())
        return;
    // Held for the whole rebuild, so the entities are not seen half replaced by other code that
    // takes this lock.
    CXOgreLockGuard lock;
    try {
        destroyEntities();
        // The name is set between destroying and creating, so the new entities and applyMaterials
        // both work with the current look.
        setMaterialNameAt(0, m_broken ? kBrokenMaterial : kLoadingMaterial);
        createEntities(true);
        applyMaterials();
        updateSceneNodePlacement();
    } catch (const Ogre::Exception& e) {
        // Engine errors end here in the log; callers such as showLook go on and are not told.
        logEngineException(__FILE__, __LINE__, &e);
    } catch (const std::exception&) {
        logEngineException(__FILE__, __LINE__, nullptr);
    }
}

void CPendingElement::draw(CX2DContext* context, CView2DBaseResourcer* view) {
    if (!context || !view || !view->shouldDrawFilter(*this) || !view->isBoundsInUpdateRect(this, false))
        return;
    // The pie goes first, so the symbol from drawImpl lies on top of it. A broken placeholder
    // shows no progress.
    if (!m_broken) {
        CXBezierPath pie = progressPie(getLocal2DBound(PLAN_VIEW), commonCompletedState());
        pie.ensureNativeGeometryValid();
        context->saveGraphicsStateAndClip();
        // The pie is built in the placeholder's local coordinates, so the placement is applied
        // here; restoring the state keeps it from acting on drawImpl too.
        context->concatTransform(getPlacement().getAffineTransform());
        context->fillShape(pie, CXColor(0.65f, 0.79f, 1.0f, 1.0f));
        context->restoreGraphicsState();
    }
    drawImpl(context, view, view->getFurnitureLineWidthPt(context->getDPI()));
}

void CPendingElement::drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool) {
    if (!context || !view)
        return;
    drawRectSelection(context, view, getLocal2DBound(PLAN_VIEW), getPlacement().getAffineTransform(),
                      view->getFurnitureLineWidthPt(context->getDPI()), 0, nullptr, 1);
}

// ---- Events ----------------------------------------------------------------------------------

void CPendingElement::afterLoadEvent(IfcGeometricProjectionEnum view) {
    CRepresentation* model = getModelRepresentation();
    if (!model)
        model = createRepresentation(MODEL_VIEW, 1.0f);
    // Fills in only what the document did not bring. The model goes before the plan, whose symbol
    // takes its size from the mesh.
    if (CRepresentItem3D* item = modelItemOf(model); item && !item->get3DMesh())
        setupMeshItem(model);
    applyMaterials();
    if (CRepresentation* plan = getRepresentations().getFirstRepresentation(PLAN_VIEW))
        if (!plan->getItems().empty() && !plan->getItems().front()->isLoaded())
            setup2DItem(plan);
    CElement::afterLoadEvent(view);
    invalidate2DBoundBox();
    startTask();
}

void CPendingElement::afterInsertEvent(CViewResourcer* view) {
    CElement::afterInsertEvent(view);
    // Comes before the update, since a refused download sets m_broken and the representations are
    // then built with the right look. When a load has already started the task, this call changes
    // nothing.
    startTask();
    updateAllRepresentation();
}

void CPendingElement::deleteRootEvent(CRoot* root) {
    CElement::deleteRootEvent(root);
    // Removing the parent structure takes the placeholder away too, so both cases end the
    // download.
    if (root && (root == this || root == getParent())) {
        cancelTask();
        // cancelTask does not set this. It makes the next progress report answer true to the
        // importer, and keeps the end of the chain from marking the placeholder broken.
        m_importerCancelled = true;
    }
}

// ---- The download ----------------------------------------------------------------------------

unsigned CPendingElement::commonCompletedState() const {
    return commonCompletedState(m_downloadProgress, m_importProgress);
}

unsigned CPendingElement::commonCompletedState(unsigned downloadProgress, unsigned importProgress) {
    // Each half counts for 50: a finished download with no import yet gives 50, and 100 with 50
    // gives 75. The division drops the remainder, so 99 and 0 give 49.
    return (std::min(downloadProgress, 100u) + std::min(importProgress, 100u)) / 2u;
}

CXBezierPath CPendingElement::progressPie(const CXRect& bounds, unsigned completed) {
    const CXPoint centre(bounds.origin.x + bounds.size.width / 2.0f, bounds.origin.y + bounds.size.height / 2.0f);
    CXBezierPath pie;
    // The arc starts at 90 degrees and turns 3.6 degrees for each percent: 25 ends at 0 degrees,
    // 100 at -270, a full circle. A width of 90 gives a radius of 40, a little inside the bounds.
    pie.appendBezierPathWithArcWithCenter(centre, bounds.size.width / 2.25f, 90.0f,
                                          90.0f - 3.6f * float(std::min(completed, 100u)), true);
    pie.lineToPoint(centre);
    pie.closePath();
    return pie;
}

void CPendingElement::setDownloadApprover(DownloadApprover handler) { approver() = std::move(handler); }

bool CPendingElement::downloadAllowed() {
    // The answer is kept for the life of the object, so a refused placeholder is not asked about
    // again.
    if (m_download != Download::NotAsked)
        return m_download == Download::Allowed;
    if (!isHttps(m_url)) {
        m_download = Download::Refused;
        return false;
    }
    // One question for every placeholder that came with the project's document.
    CProject* project = getProject();
    // Starts with this placeholder, so it is covered even when it has no project or is not found
    // in the site.
    std::vector<CPendingElement*> asked{this};
    if (project && project->getSite()) {
        CPendingElementsCollector collector;
        project->getSite()->visitHierarchy(&collector, CVisitor::kAfterChildren, -1);
        for (CPendingElement* other : collector.found)
            if (other != this && other->m_download == Download::NotAsked && isHttps(other->m_url))
                asked.push_back(other);
    }
    std::vector<std::string> urls;
    // Each address is listed once: three placeholders of two files give two entries, yet all three
    // receive the answer.
    for (const CPendingElement* element : asked)
        if (std::find(urls.begin(), urls.end(), element->m_url) == urls.end())
            urls.push_back(element->m_url);
    // Without a handler the answer is no. The project can be null here, which a handler has to
    // expect.
    const bool allowed = approver() && approver()(project, urls);
    for (CPendingElement* element : asked)
        element->m_download = allowed ? Download::Allowed : Download::Refused;
    return allowed;
}

void CPendingElement::startTask() {
    // A placeholder that undo brings back after its product replaced it fetches nothing again.
    if (isReplaced()) {
        setBroken(true);
        showLook();
        return;
    }
    // Both the load and the insert event come here; the second finds the task and leaves it
    // running.
    if (m_task)
        return;
    CImportTaskManager* manager = CImportTaskManager::getImportTaskManager();
    if (!manager || !downloadAllowed()) {
        setBroken(true);
        return;
    }
    // A download of the same file left by an earlier run of the program is taken up.
    const std::string fileName = CBackgroundDownloader::safeFileName(m_fileName);
    for (size_t i = 0; i < manager->getImportTasksCount() && !m_task; ++i) {
        std::shared_ptr<CImportTask> task = manager->getImportTaskAtIndex(i);
        const CImportTask::TaskState state = task->getState();
        // Ended or ending downloads are passed over, except a finished one, whose file can be
        // imported at once. A claimed task belongs to another placeholder, and sharing it would
        // let one remove it under the other.
        if (task->getTaskType() == 0 && task->getURL() == m_url && task->getFileName() == fileName &&
            state != CImportTask::Canceled && state != CImportTask::Failed && state != CImportTask::Canceling &&
            !claimedTasks().count(task->getGUID()))
            m_task = task;
    }
    if (!m_task)
        m_task = manager->createImportTask(m_url, CImportTask::StartImmediately, m_fileName);
    if (!m_task) {
        setBroken(true);
        return;
    }
    claimedTasks().insert(m_task->getGUID());
    setBroken(false);
    observeTask(true);
    // A task taken up may have changed before the observer was added, and no notification would
    // repeat that, so its present state is handled by hand.
    if (m_task->getState() == CImportTask::Finished || m_task->getState() == CImportTask::Downloading)
        taskChangedCallBack();
}

void CPendingElement::observeTask(bool observe) {
    // Keeps a repeated call from adding a second observer, which would handle each change twice.
    if (observe == m_observing)
        return;
    m_observing = observe;
    if (!observe) {
        CXEventCenter::removeObserver(this);
        return;
    }
    CXEventCenter::addUserInfoObserver(
        this,
        [this](const CXEventCenter::UserInfo& info) {
            const auto guid = info.find(CImportTask::kGuidKey);
            // The notification is common to all tasks, so the GUID tells whether this one is
            // meant.
            if (m_task && guid != info.end() && guid->second == m_task->getGUID())
                taskChangedCallBack();
        },
        CImportTask::kChangedNotification);
}

void CPendingElement::dropTask() {
    if (!m_task)
        return;
    // Copied first, because the name is still needed after m_task has let go of the task.
    const std::string guid = m_task->getGUID();
    claimedTasks().erase(guid);
    m_task.reset();
    if (CImportTaskManager* manager = CImportTaskManager::getImportTaskManager())
        manager->removeTask(guid);
}

void CPendingElement::taskChangedCallBack() {
    if (!CImportTaskManager::getImportTaskManager())
        return;
    // A late notification without a task only takes the observer away.
    if (!m_task) {
        observeTask(false);
        return;
    }
    takeModelPage();
    switch (m_task->getState()) {
    case CImportTask::Finished:
        // Stops listening before the import starts, so another notification about the finished
        // task cannot queue a second import.
        observeTask(false);
        importAsync();
        break;
    case CImportTask::Downloading: {
        const float percent = m_task->getPercent();
        // A percent that is not a number or is infinite leaves the last progress standing.
        // Clamping goes before the cast, as converting a float outside the integer's range is
        // undefined.
        if (std::isfinite(percent))
            m_downloadProgress = uint16_t(std::clamp(percent, 0.0f, 100.0f));
        updateCompletedState();
        break;
    }
    case CImportTask::Canceled:
    case CImportTask::Failed:
        // Set before showLook, which reads it to choose the names.
        setBroken(true);
        observeTask(false);
        dropTask();
        showLook();
        break;
    default:
        break;
    }
}

std::string CPendingElement::modelPageAddress(const std::string& modelId) {
    std::string page = CModelBrowserSite::homeAddress();
    // Only letters, digits, "-" and "_" are let through, up to 128 characters, so an id cannot add
    // a path or a further query part. Otherwise the home page is the answer.
    const bool plain = !modelId.empty() && modelId.size() <= 128 &&
                       std::all_of(modelId.begin(), modelId.end(),
                                   [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
    if (page.empty() || !plain)
        return page;
    // Trailing slashes go first, as the appended part brings its own: id "ab_1" adds
    // "/model.html?id=ab_1".
    while (!page.empty() && page.back() == '/')
        page.pop_back();
    page += "/model.html?id=";
    page += modelId;
    return page;
}

void CPendingElement::takeModelPage() {
    // The browser gives the site's home page; the server's id of the model names its own page.
    const std::string home = CModelBrowserSite::homeAddress();
    const std::string id = m_task ? m_task->getModelId() : std::string();
    // Only an address that still equals the home page is replaced. A page set before stays, and
    // after the first replacement the later calls end here.
    if (home.empty() || id.empty() || getDetailsURL() != home)
        return;
    const std::string page = modelPageAddress(id);
    if (page != home)
        setDetailsURL(page);
}

void CPendingElement::importAsync() {
    {
        // A cancelled source stays cancelled, so each import gets a new one; the old token would
        // stop it at the first stage.
        pplx::cancellation_token_source fresh;
        m_importCancellation = fresh;
    }
    m_importerCancelled = false;
    const std::string path = m_task ? m_task->constructTaskContentFilePath() : std::string();
    // Held by the stages below, so the placeholder outlives its removal from the project until the
    // chain has ended.
    const CObjPointer<CPendingElement> self(this);
    const pplx::cancellation_token token = m_importCancellation.get_token();
    const pplx::task_options onMain(pplx::details::apple_idle_ui_scheduler::instance());
    auto outcome = [](CPendingElement* element, bool done) {
        // Turns a stage's false into an exception or a cancellation. Either one skips the
        // remaining stages and arrives at the last continuation, which takes a task and therefore
        // runs in any case.
        if (done) {
            element->updateCompletedState();
            return;
        }
        if (element->m_importerCancelled)
            pplx::cancel_current_task();
        throw std::runtime_error("the import failed");
    };
    // The tail becomes the end of this chain, so the next import waits for its cleanup. The first
    // continuation takes the earlier task without reading its result, so the outcome of one import
    // does not stop the next. Replacement and cleanup run on the UI scheduler, as they change the
    // document.
    importTail() =
        importTail()
            .then([](const pplx::task<void>&) {})
            .then([self, path, token, outcome]() {
                if (token.is_canceled())
                    pplx::cancel_current_task();
                outcome(self.get(), self->finishLoadingWithFile(path));
            })
            .then([self, token, outcome]() {
                if (token.is_canceled())
                    pplx::cancel_current_task();
                outcome(self.get(), self->buildProduct());
            })
            .then(
                [self, token]() {
                    if (token.is_canceled())
                        pplx::cancel_current_task();
                    if (!self->replacePendingElementWithImported())
                        throw std::runtime_error("the product could not take the placeholder's place");
                    self->updateCompletedState();
                },
                onMain)
            .then(
                [self](const pplx::task<void>& previous) {
                    try {
                        previous.get();
                    } catch (...) {
                        // A cancelled import also arrives here as an exception, but it is not a
                        // failure and keeps the loading look.
                        if (!self->m_importerCancelled)
                            self->setBroken(true);
                    }
                    // Runs after success, failure and cancellation alike.
                    self->updateStateAndCleanup();
                },
                onMain);
}

bool CPendingElement::finishLoadingWithFile(const std::string& path) {
    if (m_stageFlags & kImporterPrepared)
        return true;
    if (!isOgreAlive() || path.empty())
        return false;
    CGlobals* globals = CGlobals::getSingleton();
    const CBaseImporter::ImportSettings settings =
        globals ? CBaseImporter::ImportSettings(*globals) : CBaseImporter::ImportSettings();
    m_importer = CBaseImporter::createImporter(path, settings);
    if (!m_importer)
        return false;
    // An importer that names no search folder looks beside the model file, where its textures may
    // lie.
    if (m_importer->navigator().searchFolders().empty())
        m_importer->navigator().addSearchFolder(CXFileManager::stringByDeletingLastPathComponent(path));
    m_importer->navigator().setAskUser(false);
    // Capturing the plain pointer works because the importer is a member and the running chain
    // holds a reference to the placeholder.
    m_importer->setUpdateProps(
        [this](void* user, unsigned short value) { return updateProgressIndicator(user, value); }, this);
    const bool prepared = m_importer->prepareImportNative();
    m_stageFlags |= kImporterPrepared;
    return prepared;
}

bool CPendingElement::buildProduct() {
    if (!(m_stageFlags & kImporterPrepared))
        return false;
    if (m_stageFlags & kProductBuilt)
        return true;
    if (!isOgreAlive() || !m_importer)
        return false;
    // The importers make the product for a structure without adding it there: the placeholder's
    // own is the one it will stand in.
    CBaseImporterExtras extras;
    // The product belongs to no structure yet; m_importedProduct keeps it until the replacement
    // puts it into the project.
    m_importedProduct = m_importer->importNative(getParent(), extras);
    if (!m_importedProduct)
        return false;
    m_stageFlags |= kProductBuilt;
    return true;
}

bool CPendingElement::replacePendingElementWithImported() {
    if (!(m_stageFlags & kProductBuilt))
        return false;
    if (m_stageFlags & kReplaced)
        return true;
    try {
        CXOgreLockGuard lock;
        CSpatialStructure* parent = getParent();
        CProject* project = getProject();
        CCommands* commands = project ? project->getCommands(true) : nullptr;
        if (!m_importedProduct || !parent || !commands)
            return false;
        // Removal from the structure could release the last other reference to either object, and
        // both are still used below.
        const CObjPointer<CPendingElement> self(this);
        const CObjPointer<CSpatialStructure> parentHolder(parent);
        const Ogre::Vector3 location = getLocation();
        const CSelection* selection = getProjectSelection();
        // The location and the selection are read before the removal, while the placeholder is
        // still in its place.
        const bool select = selection && selection->isSelectedProduct(this);
        m_importedProduct->setDetailsURL(getDetailsURL());
        // The placeholder leaves and the product comes in one step: undo brings the placeholder
        // back, redo the product.
        commands->beginUndoGrouping();
        if (!commands->removeProductFromSpatialStructure(this, true)) {
            // Closes the group with false, so the failed step is not completed as an undo step;
            // the chain then marks the placeholder broken.
            commands->endUndoGrouping(false);
            return false;
        }
        m_importedProduct->afterLoadEvent(IfcGeometricProjectionEnum(0));
        if (!commands->insertImportedProduct(m_importedProduct.get(), parent, location, select)) {
            commands->endUndoGrouping(false);
            return false;
        }
        commands->setActionName("Insert Object");
        commands->endUndoGrouping(true);
        // Survives cancelTask, so a placeholder brought back by undo can still be told from one
        // that has yet to load.
        m_stageFlags |= kReplaced;
        // The project holds the product from here on, and destroyScene must no longer reach it
        // through this placeholder.
        m_importedProduct = CObjPointer<CProduct>();
        return true;
    } catch (const Ogre::Exception& e) {
        CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", __FILE__, unsigned(__LINE__), e.what());
    } catch (...) {
        CXLogMessage(0, "%s:%u: C++ exception was caught", __FILE__, unsigned(__LINE__));
    }
    return false;
}

void CPendingElement::updateStateAndCleanup() {
    showLook();
    updateCompletedState();
    // By now the file has been read or given up, so the task can leave the manager.
    dropTask();
    // Lets go of the progress callback as well, which points back to this object.
    m_importer.reset();
}

void CPendingElement::updateCompletedState() {
    const CObjPointer<CPendingElement> self(this);
    // Import stages call this away from the UI, so the work is posted to the UI scheduler, and the
    // reference keeps the placeholder alive until it runs. The continuation below takes up an
    // exception that would otherwise go unobserved.
    pplx::create_task(
        [self]() {
            self->setStateFlags(0x80000);
            // The project can be gone by the time this runs, as the placeholder may have been
            // removed meanwhile.
            if (CProject* project = self->getProject()) {
                project->addChangedFlags(0x2000);
                if (UIController* controller = project->getUIController())
                    controller->updateUserInterface(true, false);
            }
        },
        pplx::task_options(pplx::details::apple_idle_ui_scheduler::instance()))
        .then([](const pplx::task<void>& previous) { pplx::log_exceptions(previous, "updateCompletedState"); });
}

bool CPendingElement::updateProgressIndicator(void*, unsigned short value) {
    m_importProgress = std::min<unsigned short>(value, 100);
    updateCompletedState();
    // The importer receives the cancel request as this return value, so it can learn of it only
    // when it reports progress.
    return m_importerCancelled;
}

void CPendingElement::cancelTask() {
    m_importCancellation.cancel();
    if (m_task && CImportTaskManager::getImportTaskManager())
        m_task->cancel();
    // Drops the prepared and built stages, so neither buildProduct nor the replacement goes on
    // with them, and keeps only the mark of a finished replacement.
    m_stageFlags &= kReplaced;
    m_downloadProgress = 0;
    m_importProgress = 0;
}

void CPendingElement::destroyScene() {
    // A product that is built but not yet inserted is known only here, so its scene has to be
    // taken down from here.
    if (m_importedProduct)
        m_importedProduct->destroyScene();
    cancelTask();
    m_importerCancelled = true;
    CElement::destroyScene();
}

void CPendingElement::setBroken(bool broken) {
    // Without a change nothing is marked for redrawing. When the flag does change, showLook is
    // still needed to swap the symbol and the material.
    if (m_broken == broken)
        return;
    m_broken = broken;
    setStateFlags(SF_PlanDrawingChanged);
    if (CProject* project = getProject())
        project->addChangedFlags(0x2000);
}

} // namespace zelkcore
