#include "Core/Library/Auto2DRepresentationImageUpdater.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXNamedBezierPathes.h"
#include "Core/Foundation/Graphics/CXNamedImages.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/pplx_vantrel.h"
#include "Core/Library/C2DRepresentationUpdater.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentItemImage.h"
#include "Core/Library/CRepresentItemVectorImage.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"

#include <OgreMath.h>
#include <OgreMatrix4.h>

#include <chrono>
#include <thread>

namespace zelkcore {

namespace {

// Between two passes, so that a long queue leaves the interface room to breathe.
constexpr std::chrono::milliseconds kPauseBetweenPasses(16);
const Ogre::Degree kSmallestDirectionChange(1.0f);

Ogre::Radian angleBetween(const Ogre::Vector3& a, const Ogre::Vector3& b) {
    return Ogre::Math::ACos(a.normalisedCopy().dotProduct(b.normalisedCopy()));
}

bool showsLikeFurniture(const CProduct& product) {
    return product.isKindOf(ECI_Furniture) || product.isKindOf(ECI_Column);
}

// The outline goes to the temporary images as an SVG file as well, for the views that draw files.
// Names come from documents, so one that would leave the folder is not written.
void writeOutlineFile(const CXBezierPath& path, const std::string& name) {
    if (!CResourceLocator::isSafeResourceName(name))
        return;
    const std::string file = CResourceLocator::constructTempUserPath(CResourceLocator::Images, name);
    if (CXFileManager::createParentDirectoryForPath(file))
        path.writeToFile(file);
}

void updateRasterItem(CRepresentItemImage& item, CProduct& product, const CXSize& size,
                      const Ogre::Vector3& direction) {
    const std::string& name = item.getName();
    bool created = false;
    std::shared_ptr<CXImage> image = CXNamedImages::createOrRetrieve(name, &created, false);
    if (created || !image || image->getSize() != size) {
        if (!created && image)
            CXLogMessage(
                0,
                "Warning: Auto2DRepresentationImageUpdater: will regenerate image '%s' with unexpected size { %f, %f }",
                name.c_str(), double(image->getSize().width), double(image->getSize().height));
        C2DRepresentationUpdater::makeProductScreenshotImage(&product, true, name, size, direction, &image);
    }
    if (image && image->getNativeImage())
        item.set2DImage(image);
}

void updateVectorItem(CRepresentItemVectorImage& item, CProduct& product, IfcGeometricProjectionEnum view,
                      const Ogre::Vector3& direction) {
    const std::string& name = item.getName();
    std::shared_ptr<CXBezierPath> path = CXNamedBezierPathes::findOrCreate(name);
    if (path->isEmpty())
        if (std::shared_ptr<CXBezierPath> made =
                Auto2DRepresentationImageUpdater::createVectorImageFrom3DRepresentation(name, &product, view,
                                                                                        direction))
            path->eq(made.get());
    if (!path->isEmpty())
        item.set2DShape(path);
}

void updateItemRectangle(CRepresentItem& item, const CProduct& product, IfcGeometricProjectionEnum view) {
    if (view == ELEVATION_VIEW && showsLikeFurniture(product)) {
        const auto* vector = dynamic_cast<const CRepresentItemVectorImage*>(&item);
        if (vector && vector->get2DShape() && !vector->get2DShape()->isEmpty())
            item.set2DBounds(vector->get2DShape()->getBounds());
        return;
    }
    const std::shared_ptr<CXBezierPath> shape = product.getRepresentations().getFirstRepresentationModelShape(view);
    if (shape && !shape->isEmpty()) {
        item.set2DBounds(shape->getBounds());
        return;
    }
    // A representation of automatic items alone has an empty bound: the item then keeps the
    // rectangle it was given from the model, or it would vanish from the view.
    const CXRect bound = product.getLocal2DBound(view);
    if (!bound.isEmpty())
        item.set2DBounds(bound);
}

} // namespace

Auto2DRepresentationImageUpdater::Auto2DRepresentationImageUpdater()
    : m_cancellation(std::make_unique<pplx::cancellation_token_source>()) {}

Auto2DRepresentationImageUpdater::~Auto2DRepresentationImageUpdater() {
    m_cancellation->cancel();
}

// ---- Queue ----------------------------------------------------------------------------------

std::shared_ptr<RImageUpdateInfo> Auto2DRepresentationImageUpdater::getCurInfoFromQueue() const {
    std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
    return m_queue.empty() ? nullptr : m_queue.back();
}

void Auto2DRepresentationImageUpdater::removeCurInfoFromQueue() {
    std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
    if (!m_queue.empty())
        m_queue.pop_back();
    if (m_queue.empty())
        m_scheduled = false;
}

void Auto2DRepresentationImageUpdater::addInfoToQueue(const std::shared_ptr<RImageUpdateInfo>& info) {
    if (!info)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
    m_queue.push_back(info);
}

size_t Auto2DRepresentationImageUpdater::getQueueSize() const {
    std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
    return m_queue.size();
}

Auto2DRepresentationImageUpdater::Queue::iterator
Auto2DRepresentationImageUpdater::findProduct(const CProduct* product) {
    std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it)
        if ((*it)->product.get() == product)
            return it;
    return m_queue.end();
}

void Auto2DRepresentationImageUpdater::moveInfoToTOPofQueue(Queue::iterator position) {
    std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
    if (position == m_queue.end() || position + 1 == m_queue.end())
        return;
    std::shared_ptr<RImageUpdateInfo> info = *position;
    m_queue.erase(position);
    m_queue.push_back(info);
}

void Auto2DRepresentationImageUpdater::addProduct(CProduct* product, const CXSize& size,
                                                  IfcGeometricProjectionEnum view, const Ogre::Vector3& direction) {
    if (!product || !product->getAutoRepresentationItem(view))
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
        const auto found = findProduct(product);
        if (found == m_queue.end()) {
            addInfoToQueue(std::make_shared<RImageUpdateInfo>(RImageUpdateInfo{product, size, view, direction}));
        } else {
            RImageUpdateInfo& info = **found;
            if (info.size != size)
                info.size = size;
            if (info.view != view)
                info.view = view;
            // Small turns would only make the same picture again.
            if (angleBetween(info.direction, direction) > kSmallestDirectionChange)
                info.direction = direction;
            moveInfoToTOPofQueue(found);
        }
    }
    scheduleUpdateOnIdle();
}

// ---- Passes ---------------------------------------------------------------------------------

bool Auto2DRepresentationImageUpdater::isUpdateScheduled() const {
    std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
    return m_scheduled;
}

void Auto2DRepresentationImageUpdater::scheduleUpdateOnIdle() {
    {
        std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
        if (m_queue.empty() || m_scheduled)
            return;
        m_scheduled = true;
    }
    // The steps hold the updater weakly: once the project has let it go, its destructor cancels
    // the chain and nothing reaches products that are going away.
    const std::weak_ptr<Auto2DRepresentationImageUpdater> weak = weak_from_this();
    // Checked inside the pass rather than linked into one token: a linked source would leave a
    // registration on the process-wide token for every pass.
    pplx::cancellation_token global = pplx::cancellation_token::none();
    if (CGlobals* globals = CGlobals::getSingleton())
        global = globals->getGlobalCancellationTokenSource().get_token();

    pplx::task_options onIdle(pplx::details::apple_idle_ui_scheduler::instance());
    onIdle.set_cancellation_token(m_cancellation->get_token());
    const pplx::task_options onBackground(pplx::get_ambient_scheduler());
    const pplx::task_options onMainQueue(pplx::details::apple_ui_scheduler::instance());

    pplx::task_from_result()
        .then(
            [weak, global] {
                if (global.is_canceled())
                    pplx::cancel_current_task();
                if (std::shared_ptr<Auto2DRepresentationImageUpdater> self = weak.lock())
                    self->updateOnIdle();
            },
            onIdle)
        .then([] { std::this_thread::sleep_for(kPauseBetweenPasses); }, onBackground)
        .then(
            [weak] {
                if (std::shared_ptr<Auto2DRepresentationImageUpdater> self = weak.lock())
                    if (self->getQueueSize() != 0)
                        self->scheduleUpdateOnIdle();
            },
            onMainQueue)
        .then(
            [](pplx::task<void> finished) { pplx::log_exceptions(finished, "Can not generate raster representation"); },
            onMainQueue);
}

void Auto2DRepresentationImageUpdater::updateOnIdle() {
    std::shared_ptr<RImageUpdateInfo> info;
    {
        std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
        m_scheduled = false;
        info = getCurInfoFromQueue();
        if (!info)
            return;
        removeCurInfoFromQueue();
    }
    CProduct* product = info->product.get();
    // A product taken out of its structure meanwhile has no picture to show.
    if (product && product->getParent()) {
        if (CRepresentItem* item = product->getAutoRepresentationItem(info->view)) {
            updateRepresentationItem(item, product, info->size, info->view, info->direction);
            if (CProject* project = product->getProject())
                if (UIController* controller = project->getUIController())
                    controller->updateUserInterface(true, false);
        }
    }
    if (getQueueSize() == 0) {
        CXNamedImages::releaseUnreferenced();
        CXNamedBezierPathes::releaseUnreferenced();
    }
}

// ---- Rebuilding -----------------------------------------------------------------------------

bool Auto2DRepresentationImageUpdater::updateRepresentationItem(CRepresentItem* item, CProduct* product,
                                                                const CXSize& size, IfcGeometricProjectionEnum view,
                                                                const Ogre::Vector3& direction) {
    if (!item || !product)
        return false;
    if (auto* raster = dynamic_cast<CRepresentItemImage*>(item))
        updateRasterItem(*raster, *product, size, direction);
    else if (auto* vector = dynamic_cast<CRepresentItemVectorImage*>(item))
        updateVectorItem(*vector, *product, view, direction);
    updateItemRectangle(*item, *product, view);
    product->invalidateAutoRepresentation(false);
    product->setStateFlags(CProduct::SF_PlanDrawingChanged);
    return true;
}

std::shared_ptr<CXBezierPath> Auto2DRepresentationImageUpdater::createVectorImageFrom3DRepresentation(
    const std::string& name, CProduct* product, IfcGeometricProjectionEnum view, const Ogre::Vector3& direction) {
    const CRepresentation* model = product ? product->getRepresentations().getFirstRepresentation(MODEL_VIEW) : nullptr;
    if (!model)
        return nullptr;
    if (view == ELEVATION_VIEW && product->isKindOf(ECI_Column)) {
        // A column's parts are separate meshes; its elevation shows all of them.
        const std::string extension = CXFileManager::pathExtension(name);
        Ogre::Matrix4 additional;
        const bool hasAdditional = product->splitAdditionalTransformForView(additional, ELEVATION_VIEW);
        std::shared_ptr<CXBezierPath> combined;
        for (const auto& entry : model->getItems()) {
            const auto* item = dynamic_cast<const CRepresentItem3D*>(entry.get());
            if (!item)
                continue;
            std::string itemName = item->generateShared2DEVShapeName(hasAdditional ? &additional : nullptr);
            if (!extension.empty())
                itemName += "." + extension;
            const std::shared_ptr<CXBezierPath> outline =
                createVectorImageFrom3DRepresentationItem(entry.get(), itemName, product, ELEVATION_VIEW, direction);
            if (!outline || outline->isEmpty())
                continue;
            if (!combined)
                combined = std::make_shared<CXBezierPath>();
            combined->appendBezierPath(outline.get());
        }
        if (combined)
            writeOutlineFile(*combined, name);
        return combined;
    }
    if (model->getItems().empty())
        return nullptr;
    return createVectorImageFrom3DRepresentationItem(model->getItems().front().get(), name, product, view, direction);
}

std::shared_ptr<CXBezierPath> Auto2DRepresentationImageUpdater::createVectorImageFrom3DRepresentationItem(
    CRepresentItem* item, const std::string& name, CProduct* product, IfcGeometricProjectionEnum view,
    const Ogre::Vector3& direction) {
    auto* mesh = dynamic_cast<CRepresentItem3D*>(item);
    if (!mesh || !product)
        return nullptr;
    Ogre::Matrix4 additional;
    const bool hasAdditional = product->splitAdditionalTransformForView(additional, view);
    const bool useZ = view == ELEVATION_VIEW && !showsLikeFurniture(*product);
    std::shared_ptr<CXBezierPath> path =
        mesh->extract2DShape(name, direction, useZ, hasAdditional ? &additional : nullptr);
    if (path && !path->isEmpty()) {
        writeOutlineFile(*path, name);
        return path;
    }
    // Without a silhouette the box stands in, in the same plane as the outline would have been.
    const Ogre::AxisAlignedBox box = mesh->calculate3DBounds(hasAdditional ? &additional : nullptr);
    if (!box.isFinite())
        return nullptr;
    const Ogre::Vector3& low = box.getMinimum();
    const Ogre::Vector3& high = box.getMaximum();
    auto rectangle = std::make_shared<CXBezierPath>();
    if (useZ)
        rectangle->appendBezierPathWithRect(CXRect(low.x, low.z, high.x - low.x, high.z - low.z));
    else
        rectangle->appendBezierPathWithRect(CXRect(low.x, low.y, high.x - low.x, high.y - low.y));
    return rectangle;
}

} // namespace zelkcore
