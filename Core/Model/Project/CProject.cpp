#include "Core/Model/Project/CProject.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/Text/CXTextAttributes.h"
#include "Core/Library/Auto2DRepresentationImageUpdater.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Elements/CPlanarTerrain.h"
#include "Core/Model/Products/CFallbackVisitor.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Units/CMetrics.h"
#include "Core/View3D/CCollisionDetection.h"
#include "Core/View3D/CLightVisibilityDatabase.h"
#include "Core/View3D/CPickHelper.h"
#include "Core/View3D/CSceneManager.h"
#include "Core/Walls/CWall.h"
#include "Platform/Sky/SkySystem.h"

#include <OgreViewport.h>

#include <algorithm>
#include <utility>

namespace zelkcore {

namespace {

// The bit of a viewport's visibility mask that shows reflective surfaces.
constexpr uint32_t kReflectionsVisibilityBit = 0x8;

// Unit systems above this index measure in feet and inches, where walls and slabs come in
// customary sizes.
constexpr int kLastMetricSystem = 2;

// The first storey of the site's first building; the site itself when it has neither.
CSpatialStructure* findFirstStorey(CSite& site) {
    for (const auto& product : site.getProducts()) {
        if (!product || !product->isKindOf(ECI_Building))
            continue;
        if (const auto* building = dynamic_cast<const CSpatialStructure*>(product.get()))
            for (const auto& child : building->getProducts())
                if (child && child->isKindOf(ECI_BuildingStorey))
                    return static_cast<CSpatialStructure*>(child.get());
        break;
    }
    return &site;
}

} // namespace

CProject::CProject(UIController* controller, ESkyType skyType)
    : m_skyType(skyType), m_pUIController(controller) {
    m_imageUpdater = std::make_shared<Auto2DRepresentationImageUpdater>();
    m_lvdb = std::make_unique<CLightVisibilityDatabase>(this);
    m_plainCommands = std::make_unique<CCommands>(this, nullptr);
    if (controller) {
        if (CUndoManager* undoManager = controller->getUndoManager())
            m_undoableCommands = std::make_unique<CCommands>(this, undoManager);
        controller->setProject(this);
    }
    initDefaults();
    for (auto [kind, scale] : {std::pair{PLAN_VIEW, m_planScale}, std::pair{MODEL_VIEW, 1.0f},
                               std::pair{ELEVATION_VIEW, m_planScale}})
        m_viewContexts.emplace_back(new CViewContext(kind, scale));
    for (EClassIdentification classId : {ECI_Measurement, ECI_Text, ECI_RoomSlab})
        m_captionAttributes[classId == ECI_Measurement ? 0 : classId == ECI_Text ? 1 : 2] =
            std::make_shared<CXTextAttributes>(CXTextAttributes::captionAttributes(classId));
    if (const CSettings* settings = CSettings::getSingleton()) {
        m_meshGenerationMode = settings->APGetDefaultMeshGenerationMethod();
        m_latitudeKoef = settings->APGetLastGeoLatitudeKoef();
        m_longitudeKoef = settings->APGetLastGeoLongitudeKoef();
        m_nearestCity = settings->APGetLastGeoNearestCity();
        m_interfaceSettings.m_inspectorVisible = settings->APGetVisibilityInspector();
        m_interfaceSettings.m_libraryVisible = settings->APGetVisibilityLibrary();
    }
    createScene();
    // After the scene, so that the site's node can be made under its root.
    m_site = new CSite(this, true);
    if (m_skyType == SKY_None)
        if (CPlanarTerrain* terrain = m_site->getTerrain())
            m_site->removeProduct(terrain);
    // Buildings put their first storey under the site; until a site holds one the site itself is
    // what the plan and 3D views show.
    setCurrentSpatialStructure(findFirstStorey(*m_site));
    m_site->updateDefCameras(nullptr);
    // Nothing has been drawn yet, so nothing removed while the site was made needs redrawing.
    m_removedProductViewRects[0].clear();
    m_removedProductViewRects[1].clear();
    if (CGlobals* globals = CGlobals::getSingleton(); globals && isOgreAlive())
        globals->registerProject(this);
}

void CProject::initDefaults() {
    m_defaultWallMaterials = {{"{7aab4d66-75f4-6743-bfdb-e7d72898935b}", CXSize(256.0f, 256.0f)},
                              {"{a6f3e02a-d7d8-0f41-8aa3-8ef13c2b3b5d}", CXSize(64.0f, 64.0f)}};
    const std::string mouldingMaterial = "{9c16d0bc-deb6-2b47-8a82-61dc8ba46a59}";
    m_defaultMouldings.clear();
    for (auto [left, crown] : {std::pair{1, 1}, std::pair{0, 1}, std::pair{1, 0}, std::pair{0, 0}}) {
        CDefaultMoulding moulding;
        moulding.m_left = uint8_t(left);
        moulding.m_crown = uint8_t(crown);
        moulding.m_base = uint8_t(!crown);
        moulding.m_type = crown ? 3 : 4;
        moulding.m_materialName = mouldingMaterial;
        moulding.m_materialSize = CXSize(32.0f, 32.0f);
        m_defaultMouldings.push_back(moulding);
    }
    m_defaultWallDrawing = CDrawingInfo();
    m_defaultWallDrawing.m_strokeColor = CXColor::blackColor();
    m_defaultWallDrawing.m_fillColor = *CWall::defaultWallFillColor();
    m_defaultWallDrawing.m_flags = CDrawingInfo::kStroke | CDrawingInfo::kFill;
    m_panelMaterial = "{25950c93-ee9f-9741-b5d1-31d1deaca3a8}";
    m_floorMaterial = "{9c16d0bc-deb6-2b47-8a82-61dc8ba46a59}";
    m_ceilingMaterial = "{a6f3e02a-d7d8-0f41-8aa3-8ef13c2b3b5d}";
    m_customDateTime = CXDateTime::fromGregorianDate(2017, 5, 11, 13, 0, 0.0f);

    const CSettings* settings = CSettings::getSingleton();
    if (!settings)
        return;
    m_defaultStoreyHeight = settings->APGetDefaultStoreyHeight();
    m_copyContentToBundle = settings->APGetSaveContentWithProjects();
    m_copyright = CXSettings::getStringValueForKey("APNewProjCopyright", "");
    m_previewMethod = settings->APGetPreviewMethod();
    m_useAutoRepresentations = settings->APGetAutoCapturedRepresentations() ? 1 : 0;
    m_metric = settings->APGetMeasurementUnits();
    m_areaLabelType = settings->APGetAreaLabelType();
    m_defaultStoreyNames = settings->APGetDefaultStoreyNames();
    m_suppressUnits = settings->APGetSuppressUnits();
    m_customScaleSet = settings->APGetCustomScaleSet();
    m_scaleNominator = settings->APGetScaleNominator();
    m_scaleDenominator = settings->APGetScaleDenominator();

    m_planScale = settings->APGetPredefinedScale();
    float nominator = 0.0f, denominator = 0.0f;
    if (m_customScaleSet && CMetrics::metricStrToNativeUnits(m_scaleNominator, m_metric, &nominator) &&
        CMetrics::metricStrToNativeUnits(m_scaleDenominator, m_metric, &denominator) && nominator != 0.0f &&
        denominator != 0.0f)
        m_planScale = nominator / denominator;
    // A scale that is not positive would make every annotation infinite.
    if (!(m_planScale > 0.0f))
        m_planScale = 0.01f;
    if (m_metric > kLastMetricSystem) {
        m_defaultSlabThickness = 0.2032f;
        m_defaultWallThickness = 0.254f;
    }
    m_formattingPrecision = static_cast<EMetricPrecision>(settings->APGetFormattingPrecision());
}

CProject::~CProject() {
    if (CGlobals* globals = CGlobals::getSingleton(); globals && isOgreAlive())
        globals->unregisterProject(this);
    // Pending picture passes must not reach products that are going away.
    m_imageUpdater.reset();
    destroy();
    // Products that still point at the selection, the view contexts or the site let go of them
    // first.
    m_selection.deselectAll();
    m_viewContexts.clear();
    if (m_site)
        m_site->deleteRootEvent(this);
    m_site.reset();
    CLightOwner::removeAllLights();
    // What destroy frees only when there was a scene: a project that never had one (no engine, or
    // made for a preview) still owns its command objects, controller and database.
    m_lvdb.reset();
    m_undoableCommands.reset();
    m_plainCommands.reset();
    delete m_pUIController;
    m_pUIController = nullptr;
}

bool CProject::isKindOf(EClassIdentification classId) const {
    return classId == ECI_Project || CRoot::isKindOf(classId);
}

EClassIdentification CProject::getClassId() const { return ECI_Project; }

void CProject::destroy() {
    if (!m_pSceneManager || !isOgreAlive())
        return;
    CXOgreLockGuard lock;
    destroyScene();
    m_viewContexts.clear();
    removeAllLights();
    if (m_site)
        m_site->deleteRootEvent(this);
    m_site.reset();
    // Its query belongs to the scene manager, and so do the sky's objects.
    m_pickHelper.reset();
    m_collisionDetection.reset();
    m_sky.reset();
    disableSceneManagerBackLink();
    if (CGlobals* globals = CGlobals::getSingleton())
        globals->destroySceneManager(m_pSceneManager);
    m_pSceneManager = nullptr;
    m_lvdb.reset();
    m_undoableCommands.reset();
    m_plainCommands.reset();
    delete m_pUIController;
    m_pUIController = nullptr;
    // Meshes, materials, textures, images and paths that only this project used go now.
    if (CGlobals* globals = CGlobals::getSingleton())
        globals->unloadUnreferencedResources(255);
}

void CProject::setDefaultTextAttributes(const CXTextAttributes& attributes) {
    m_defaultTextAttributes = std::make_shared<CXTextAttributes>(attributes);
}

CCompass* CProject::getCompass() const { return m_site ? m_site->getCompass() : nullptr; }

void CProject::setMeasurementTextAttributes(const CXTextAttributes& attributes) {
    m_captionAttributes[0] = std::make_shared<CXTextAttributes>(attributes);
}

const CXTextAttributes* CProject::getCaptionAttributes(EClassIdentification classId) const {
    switch (classId) {
    case ECI_Measurement: return m_captionAttributes[0].get();
    case ECI_Text: return m_captionAttributes[1].get();
    case ECI_RoomSlab: return m_captionAttributes[2].get();
    default: return nullptr;
    }
}

void CProject::invalidateAllVisibilityVolumes() {
    if (m_lvdb)
        m_lvdb->invalidateAllVisibilityVolumes();
}

Ogre::SceneNode* CProject::getSceneNode() const { return getSceneManager() ? m_pSceneNode : nullptr; }

Ogre::SceneNode* CProject::getRootSceneNode() const {
    Ogre::SceneManager* manager = getOgreSceneManager();
    return manager ? manager->getRootSceneNode() : nullptr;
}

void CProject::updateSceneGraph() {
    Ogre::SceneNode* node = getRootSceneNode();
    if (!node)
        return;
    CXOgreLock::lock();
    node->_update(true, false);
    CXOgreLock::unlock();
}

CSceneManager* CProject::getSceneManager() const { return isOgreAlive() ? m_pSceneManager : nullptr; }

CCommands* CProject::getCommands(bool undoable) const {
    if (undoable && m_undoableCommands)
        return m_undoableCommands.get();
    return m_plainCommands.get();
}

Ogre::SceneManager* CProject::getOgreSceneManager() const { return getSceneManager(); }

namespace {

void collectReflectiveElements(CSpatialStructure* structure, const Ogre::Camera* camera,
                               std::vector<std::pair<float, CElement*>>& elements) {
    for (const auto& product : structure->getProducts()) {
        if (auto* element = dynamic_cast<CElement*>(product.get())) {
            if (element->hasVisibleReflectionsForCamera(camera))
                elements.emplace_back(element->getAngleSizeForCamera(camera), element);
        } else if (auto* child = dynamic_cast<CSpatialStructure*>(product.get())) {
            collectReflectiveElements(child, camera, elements);
        }
    }
}

} // namespace

unsigned CProject::updateElementReflections(const Ogre::Camera* camera, const Ogre::Viewport* viewport) {
    CSceneManager* manager = getSceneManager();
    if (!camera || !m_site || !manager || manager->areReflectionsDisabled())
        return 0;
    // Viewports that do not show reflective surfaces (their mask lacks the reflections bit) need
    // none rendered.
    if (viewport && !(viewport->getVisibilityMask() & kReflectionsVisibilityBit))
        return 0;
    CXOgreLockGuard lock;
    std::vector<std::pair<float, CElement*>> elements;
    collectReflectiveElements(m_site.get(), camera, elements);
    std::stable_sort(elements.begin(), elements.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    unsigned rendered = 0;
    for (const auto& [size, element] : elements)
        rendered += element->updateReflections(camera, viewport, rendered);
    manager->setReflectionsUpdated(true);
    return rendered;
}

void CProject::resetReflections() {
    if (!m_site)
        return;
    CXOgreLockGuard lock;
    struct Resetter : CFallbackVisitor {
        void fallbackVisit(CProduct* product, Flags) override {
            if (auto* element = dynamic_cast<CElement*>(product))
                element->resetReflections();
        }
    } resetter;
    visitAll(&resetter, CVisitor::kAfterChildren, -1);
}

void CProject::disableSceneManagerBackLink() {
    if (m_pSceneManager)
        m_pSceneManager->setProject(nullptr);
}

void CProject::visitExternal(CVisitor* visitor) {
    if (m_site)
        m_site->visitExternal(visitor);
}

void CProject::visitAll(CVisitor* visitor, CVisitor::Behaviour behaviour, int depth) {
    if (m_site)
        m_site->visitHierarchy(visitor, behaviour, depth);
}

void CProject::fillRemovedProductViewRects(const CProduct* product) {
    if (!product)
        return;
    for (unsigned viewId = 0; viewId < 2; ++viewId)
        m_removedProductViewRects[viewId].push_back(product->getCachedViewBound(viewId));
}

void CProject::setThumbnailImage(const std::shared_ptr<CXImage>& image) {
    m_thumbnailImage = image ? std::make_shared<CXImage>(*image) : nullptr;
}

void CProject::setDefaultStoreyNames(int mode) {
    m_defaultStoreyNames = mode;
    addChangedFlags(0x4);
    if (!m_site)
        return;
    for (const auto& product : m_site->getProducts())
        if (product && product->isKindOf(ECI_Building)) {
            static_cast<CBuilding*>(product.get())->updateLevelHintFromGroundStorey();
            break;
        }
}

} // namespace zelkcore
