/*
 * Brings the views in line with the project after a change, and keeps the view contexts, the
 * grouped selection queries and the elevation printing queue. Setters and commands leave bits in
 * m_changedFlags; the main refresh reads them while it walks the site, repaints dirty 2D areas,
 * rebuilds 3D bodies and then hands over to the UI controller. The order matters, because old
 * screen areas must be invalidated before bounds are recomputed and new ones after. The view
 * contexts hold the camera and the inspected product of each view kind, and the current storey,
 * building and slabs are derived from the plan's context. Changes to the printing queue by removal
 * or insertion register their own undo steps.
 */
#include "Core/Model/Project/CProject.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Undo/CUndoActionEVPrintingElement.h"
#include "Core/Commands/Undo/CUndoManager.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Geometry/CBodyInvalidationVisitor.h"
#include "Core/Model/Elements/CBuildingElement.h"
#include "Core/Geometry/CGeometryLibraryManager.h"
#include "Core/Materials/CMaterialContourUpdater.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Products/CFallbackVisitor.h"
#include "Core/Model/Products/CNotificationVisitors.h"
#include "Core/Model/Products/EAABBFlags.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

// Runs one refresh from model to screen. While m_operationInProgress is set it is a light pass:
// rooms, roofs, resource unloading and the inspector are left for the full pass, but bounds, 2D
// areas and, if asked, 3D are still updated. The changed flags are read here and not cleared, so
// clearing them is up to the caller's side.
void CProject::update(bool refreshInspector, bool refresh3D, const std::vector<CView2DBaseResourcer*>& views) {
    const bool full = !m_operationInProgress;
    CCommands* undoable = getCommands(true);
    if (full) {
        // During undo or redo the just-duplicated marks are left as they are.
        if ((m_changedFlags & 0x100) && undoable && !undoable->isUndoingOrRedoing())
            undoable->resetAllJustDuplicatedFlags();
        // The refresh that ends a command reads the storeys next: their stale wall joints are
        // rebuilt now, inside the pass that made them stale, so the rebuild joins its undo step.
        if (undoable) {
            undoable->updateAllRoomDatabasesIfRequired();
            // Roofs follow the outlines the rooms just settled, in the same step.
            undoable->rebuildAllRoofs();
        }
        m_firstUpdatePending = false;
    }
    // Without a site there is nothing to walk; the pending mark above is cleared all the same.
    if (!m_site)
        return;

    // Selects the fresh duplicates first, then drops whatever belongs to another project, so the
    // steps below see a selection of this project only.
    CSelectJustDuplicatedVisitor selectDuplicated(&m_selection);
    visitAll(&selectDuplicated, CVisitor::kAfterChildren, -1);
    m_selection.deselectAllWithProjectNotEqualTo(this);

    // A snapshot for the 2D invalidation; later steps read m_changedFlags again and so also see
    // bits set in between.
    const uint32_t changed = m_changedFlags;
    // Parents come before children here, since the information travels downwards.
    CDownHierarchyInfoPropagatorVisitor propagator;
    visitAll(&propagator, CVisitor::kBeforeChildren, -1);

    for (CView2DBaseResourcer* view : views) {
        if (!view || !view->getViewContext())
            continue;
        // Either bit, 0x800 or 0x80, repaints the whole view, so the old areas of single products
        // need no separate treatment. A change of current storey sets 0x80 and takes this branch.
        if (changed & 0x880) {
            view->invalidateView();
        } else {
            // Marks the areas products occupied before their bounds are recomputed. Moving this
            // below the bounds walks would lose the old areas, and a moved product would leave its
            // former picture behind.
            CBoundBoxContentInvalidatorVisitor before(view, 0);
            invalidateRemovedProductViewRects(view);
        }
    }
    // Cleared only after the loop, because several views may read the same list.
    m_removedProductViewRects[0].clear();
    m_removedProductViewRects[1].clear();

    // Children are visited first, so a parent's box can be built from boxes that are already up to
    // date. The view boxes follow in a second walk, once the model boxes are settled.
    CBoundBoxUpdateVisitor bounds;
    visitAll(&bounds, CVisitor::kAfterChildren, -1);
    CViewBoundBoxUpdateVisitor viewBounds(views, false);
    visitAll(&viewBounds, CVisitor::kAfterChildren, -1);

    // The second half of the pair: the same marking with the new bounds, so products are drawn
    // where they are now.
    for (CView2DBaseResourcer* view : views)
        if (view && view->getViewContext())
            CBoundBoxContentInvalidatorVisitor after(view, 1);
    CLoopIterationEndVisitor loopEnd;
    visitAll(&loopEnd, CVisitor::kAfterChildren, -1);

    if (refresh3D) {
        updateInvalid3DRepresentations();
        // Resources are unloaded only in a full pass; an operation still running may need them
        // again at its next step.
        if (full)
            if (CGlobals* globals = CGlobals::getSingleton(); globals && isOgreAlive())
                globals->unloadUnreferencedResources(255);
        // With exactly one product selected, a camera or movie track drives the 3D view. Bit
        // 0x1000 means the context's camera was set directly, and copying the selected camera over
        // it would throw that move away.
        if (!(m_changedFlags & 0x1000) && m_selection.selectionCount() == 1) {
            CProduct* selected = m_selection.getMainProduct();
            CViewContext* model = getViewContext(MODEL_VIEW);
            if (selected && model && selected->isKindOf(ECI_Camera)) {
                auto* camera = static_cast<CCamera*>(selected);
                // Predefined cameras are recomputed by the site before their position is read
                // below.
                if (camera->isPredefined())
                    m_site->updateDefCameras(nullptr);
                model->setCameraPositionAndOrientation(camera->getLocation(), camera->getDirection());
                model->setAdditionalCameraParameters(camera->getCameraParameters());
            } else if (selected && model && selected->isKindOf(ECI_MovieTrack)) {
                auto* track = static_cast<CMovieTrack*>(selected);
                const int64_t node = m_selection.getSelMovieOpt(track);
                // The selected node may be negative or beyond the list: with 3 nodes only 0 to 2
                // move the camera. Otherwise the view keeps its place and takes just the track's
                // camera parameters.
                if (node >= 0 && node < int64_t(track->getNodesCount())) {
                    const CMovieNode& selectedNode = track->getNodes()[size_t(node)];
                    model->setCameraPositionAndOrientation(selectedNode.m_position,
                                                           selectedNode.getAbsoluteLookRotation());
                }
                model->setAdditionalCameraParameters(track->getCameraParameters());
            }
        }
    }

    // A project without an interface ends here, with its model, bounds and 3D bodies already
    // updated.
    if (!m_pUIController)
        return;
    // A refresh for one view that nothing shows has nobody to tell.
    if (views.size() == 1 && !m_pUIController->isPlatformViewAttached(views.front()))
        return;
    refreshViewControllers(full, refresh3D);
    if (!full)
        return;
    // Set after the view controllers were refreshed, so bits 0x10 and 0x8 play no part in that
    // refresh.
    if ((m_changedFlags & (0x20 | 0x80)) || m_site->areBuildingsPlansChanged()) {
        m_changedFlags |= 0x10;
        m_pUIController->invalidateBuildingInfoCollector();
    }
    if (refreshInspector) {
        m_changedFlags |= 0x8;
        m_pUIController->invalidateInspectorVisitors();
    }
}

// Turns the changed flags into calls on the UI controller. The caller must have checked
// m_pUIController. All decisions use one snapshot of the flags, so a callback that sets further
// bits does not alter the refresh halfway.
void CProject::refreshViewControllers(bool full, bool refresh3D) {
    const uint32_t changed = m_changedFlags;
    const auto has = [changed](uint32_t bits) { return (changed & bits) != 0; };
    // The user moved the 3D camera: the plan's frustum and the 3D view follow the context.
    if (has(0x1000))
        m_pUIController->sync2DFrustumWith3DContext();
    m_pUIController->refresh3DViews(has(0x1000), refresh3D);
    if (has(0x80000))
        m_pUIController->zoom2DViewsToFit();

    // The 3D views are served by now; what remains concerns the one active 2D view, and only if it
    // is a plan or an elevation.
    CView2DBaseResourcer* active = m_pUIController->getActive2DViewController();
    if (!active)
        return;
    UIController::Active2DViewRefresh refresh;
    refresh.resetSelectionState = m_selection.isChanged();
    refresh.dropOperatedLayer = full;
    const IfcGeometricProjectionEnum kind = active->getViewKind();
    if (kind == ELEVATION_VIEW) {
        // Contours and panel host are separate requests. For example, 0x80 alone chooses a panel
        // host anew without keeping the old one, 0x20 chooses while keeping it and repaints the
        // whole view, and 0x20000 only rebuilds the passive contours.
        refresh.rebuildPassiveContours = has(0x20000);
        refresh.rebuildActiveContours = has(0x40000 | 0x100000);
        refresh.choosePanelHost = has(0x20 | 0x80);
        refresh.keepPanelHost = has(0x20);
        refresh.reinitPanelHost = has(0x10000);
        refresh.invalidateWholeView = has(0x20 | 0x10000 | 0x100000);
    } else if (kind == PLAN_VIEW) {
        refresh.reapplyZoomToFit = true;
    } else {
        return;
    }
    m_pUIController->refreshActive2DView(refresh);
    // After the panel host is chosen, since the interface shows it.
    if (kind == ELEVATION_VIEW && has(0x2))
        m_pUIController->reinitElevationViewUI(changed);
}

// Recomputes view bounds whether or not products were marked as changed: one walk flags each
// product it visits as invalid, the next updates the bounds. Both walks share the same behaviour,
// since a product flagged by one and skipped by the other would stay invalid.
void CProject::forceUpdateAllViewBoxes(const std::vector<CView2DBaseResourcer*>& views) {
    struct Invalidator : CFallbackVisitor {
        void fallbackVisit(CProduct* product, Flags) override { product->setStateFlags(CProduct::SF_ViewBoundsInvalid); }
    } invalidator;
    const auto behaviour = CVisitor::kAfterChildren | CVisitor::kSkipMouldings;
    visitAll(&invalidator, behaviour, -1);
    CViewBoundBoxUpdateVisitor update(views, false);
    visitAll(&update, behaviour, -1);
    // The elevation views draw cached outlines, computed from the bounds just updated.
    for (CView2DBaseResourcer* view : views)
        if (auto* elevation = dynamic_cast<CView2DPanelHostResourcer*>(view)) {
            elevation->updatePassiveDrawingContoursList();
            elevation->updateActiveDrawingContoursList();
        }
}

// Repaints the areas left by products that are already gone from the model and so can no longer be
// found by a walk. There are two lists, for view IDs 0 and 1; a view with a higher ID, such as 5,
// uses list 0.
void CProject::invalidateRemovedProductViewRects(CView2DBaseResourcer* view) {
    if (!view)
        return;
    for (const CXRect& rect : m_removedProductViewRects[view->getViewID() < 2 ? view->getViewID() : 0])
        view->invalidateRect(rect, true, EDCT_All);
}

namespace {

// Counts visits, giving the progress callback its total.
class CProductCounter : public CFallbackVisitor {
public:
    void fallbackVisit(CProduct*, Flags) override { ++m_count; }
    size_t m_count = 0;
};

} // namespace

// Rebuilds the 3D bodies that are out of date and returns false only if the visitor was stopped.
// Even then the selection boxes, the scene graph and the shared data are brought to a consistent
// end. A project without a site counts as done.
bool CProject::updateInvalid3DRepresentations(IProgressCallback* progress) {
    if (!m_site)
        return true;
    // Side faces take their materials from the material contours, which follow the outlines first.
    CMaterialContourUpdater::updateProject(this);
    // Held until the method returns, so the body rebuild, the selection boxes and the scene graph
    // update run under one lock.
    CXOgreLockGuard lock;
    // Faces shared between the elements of one pass must not outlive it.
    CGeometryLibraryManager* geometry = CGlobals::getSingleton() ? CGlobals::getSingleton()->getGeometryLibraryManager()
                                                                 : nullptr;
    if (geometry)
        geometry->cleanSharedData();
    // Counting and rebuilding must walk alike, copies included, or the progress would not end at
    // its total.
    constexpr CVisitor::Behaviour walk = CVisitor::kAfterChildren | CVisitor::kWalkCopies;
    size_t total = 0;
    // The extra walk is spent only when somebody watches the progress; otherwise the total stays
    // 0.
    if (progress) {
        CProductCounter counter;
        visitAll(&counter, walk, -1);
        total = counter.m_count;
    }
    C3DRepresentationsUpdateVisitor visitor(progress, total);
    visitAll(&visitor, walk, -1);
    m_selection.update3DSelectionBoxes();
    updateSceneGraph();
    if (geometry)
        geometry->cleanSharedData();
    return !visitor.wasStopped();
}

// Tells the surroundings of a product that cuts into others that its body changed. Applies only in
// EMGM_Solid mode; in other modes, or for a null product, nothing happens. Shared geometry is
// dropped first so that the following rebuild cannot pick up faces made for the old shape.
void CProject::invalidateSubtractedProduct(CProduct* product, bool notInOperation) {
    if (!product || m_meshGenerationMode != CBuildingElement::EMGM_Solid)
        return;
    if (CGlobals* globals = CGlobals::getSingleton())
        if (CGeometryLibraryManager* geometry = globals->getGeometryLibraryManager())
            geometry->cleanSharedData();
    // Where the body was and where it is now, in one walk of the project.
    CBodyInvalidationVisitor walk(product, CBodyInvalidationVisitor::WM_SceneAndModelBox, notInOperation);
}

void CProject::_update2DViews() {
    if (m_pUIController)
        m_pUIController->invalidateAll2DViews();
}

// Returns the first context of the kind, or null. The list keeps ownership, so the pointer is good
// only until that context is removed.
CViewContext* CProject::getViewContext(IfcGeometricProjectionEnum kind) const {
    for (const auto& context : m_viewContexts)
        if (context && context->getViewKind() == kind)
            return context.get();
    return nullptr;
}

// The list takes over the pointer. Kinds are not checked for duplicates: a second context of one
// kind stays hidden behind the first until that one is removed.
void CProject::addViewContext(CViewContext* context) {
    if (context)
        m_viewContexts.emplace_back(context);
}

void CProject::removeViewContext(IfcGeometricProjectionEnum kind) {
    for (auto it = m_viewContexts.begin(); it != m_viewContexts.end(); ++it)
        if (*it && (*it)->getViewKind() == kind) {
            // Erasing invalidates the iterator, hence the immediate return; at most one context
            // goes per call.
            m_viewContexts.erase(it);
            return;
        }
}

void CProject::setupViewContextEvent(CViewContext* context) {
    if (m_site)
        m_site->setupViewContextEvent(context);
}

void CProject::setViewContextCameraPositionAndOrientation(const Ogre::Vector3& position,
                                                          const Ogre::Quaternion& orientation) {
    CViewContext* model = getViewContext(MODEL_VIEW);
    if (!model)
        return;
    model->setCameraPositionAndOrientation(position, orientation);
    // This bit makes the next update keep the new camera, even with a camera product selected, and
    // bring the plan's frustum along.
    addChangedFlags(0x1000);
}

// Gives a 3D view whose camera nobody has moved yet a first look at the whole model. Returns true
// only if the camera was placed. A single selected camera prevents it, since the refresh takes the
// view from that camera.
bool CProject::placeUntouchedCameraOverModel() {
    CViewContext* model = getViewContext(MODEL_VIEW);
    if (!model || !model->isCameraUntouched() || !m_site || m_selection.getSingleSelectedWithClassId(ECI_Camera))
        return false;
    const Ogre::AxisAlignedBox box = m_site->getWorldAABB(EAABB_SkipInvisible);
    // An empty model has a null box, which is not finite; a box without extent gives no distance
    // to stand back.
    if (!box.isFinite() || !(box.getSize().length() > 0.0f))
        return false;
    // Looking north-east, as a new view does, and down.
    const Ogre::Radian heading(Ogre::Math::PI / 4.0f), pitch(Ogre::Math::PI / 6.0f);
    const Ogre::Quaternion orientation =
        Ogre::Quaternion(heading, Ogre::Vector3::UNIT_Z) * Ogre::Quaternion(pitch, Ogre::Vector3::UNIT_Y);
    // A field of view of zero or less would break the division by the tangent below, so 60 degrees
    // stands in for it.
    const float fieldOfView = model->getFieldOfView() > 0.0f ? model->getFieldOfView() : Ogre::Math::PI / 3.0f;
    // Half the diagonal fills half the field of view, plus a tenth for room. A box of 8 by 6 by 0
    // has a diagonal of 10; at 60 degrees this gives 5 / 0.577 * 1.1, about 9.53. The camera then
    // stands about 5.83 back along both X and Y and 4.76 above the centre.
    const float distance = box.getSize().length() / 2.0f / std::tan(fieldOfView / 2.0f) * 1.1f;
    const Ogre::Vector3 position = box.getCenter() - distance * (orientation * Ogre::Vector3::UNIT_X);
    // Refused before anything is changed, so the camera still counts as untouched and a later call
    // can try again.
    if (position.isNaN())
        return false;
    model->setCameraPositionAndOrientation(position, orientation);
    model->setCameraUntouched(false);
    addChangedFlags(0x1000);
    return true;
}

void CProject::setViewContextCameraAdditionalParameters(const AdditionalCameraParameters& parameters) {
    CViewContext* model = getViewContext(MODEL_VIEW);
    if (!model)
        return;
    model->setAdditionalCameraParameters(parameters);
    addChangedFlags(0x1000);
}

// Makes a storey or other structure current in the contexts other than the elevation, which
// inspects a product of its own. Null clears them but leaves the default wall type as it was. Bit
// 0x80 makes the next update repaint the 2D views completely.
void CProject::setCurrentSpatialStructure(CSpatialStructure* structure) {
    for (const auto& context : m_viewContexts)
        if (context && context->getViewKind() != ELEVATION_VIEW)
            context->setInspectedProduct(structure);
    if (structure)
        m_currentDefaultWallType = structure->getDefaultWallType();
    addChangedFlags(0x80);
}

// Null if there is no such context, if it inspects nothing, or if it inspects something other than
// a spatial structure. The class check is what makes the cast valid.
CSpatialStructure* CProject::getCurrentSpatialStructurePtr(IfcGeometricProjectionEnum kind) const {
    const CViewContext* context = getViewContext(kind);
    CProduct* current = context ? context->getInspectedProduct() : nullptr;
    return current && current->isKindOf(ECI_SpatialStructure) ? static_cast<CSpatialStructure*>(current) : nullptr;
}

CBuildingStorey* CProject::getCurrentBuildingStorey() const {
    CSpatialStructure* current = getCurrentSpatialStructurePtr(PLAN_VIEW);
    if (!current || !current->isKindOf(ECI_BuildingStorey))
        return nullptr;
    // A storey counts only when it stands directly in a building; getCurrentBuilding relies on
    // this when it casts the parent without a check.
    const CSpatialStructure* parent = current->getParent();
    return parent && parent->isKindOf(ECI_Building) ? static_cast<CBuildingStorey*>(current) : nullptr;
}

CBuilding* CProject::getCurrentBuilding() const {
    CBuildingStorey* storey = getCurrentBuildingStorey();
    return storey ? static_cast<CBuilding*>(storey->getParent()) : nullptr;
}

CProduct* CProject::getCurrentBasementSlab() const {
    CBuilding* building = getCurrentBuilding();
    return building ? building->findBasementSlab() : nullptr;
}

CProduct* CProject::getCurrentBuildingSlab() const {
    CBuildingStorey* storey = getCurrentBuildingStorey();
    // The building needs no null check here: a current storey implies one.
    return storey ? getCurrentBuilding()->findSlabAboveStorey(storey) : nullptr;
}

// Collects products for a group number, or for a plain class ID when no case matches; only then
// does exact have an effect. The groups 1011 to 1014 ignore the selection and return the current
// building, its basement slab, the slab above the storey, or the storey. Group 1 is deliberately
// empty of results.
std::vector<CObjPointer<CProduct>> CProject::getAllSelectedWithMultiId(unsigned group, bool exact) const {
    std::vector<CObjPointer<CProduct>> result;
    const auto append = [&](unsigned classId, bool exactClass) {
        for (auto& product : m_selection.getAllSelectedWithClassId(classId, exactClass))
            result.push_back(std::move(product));
    };
    switch (group) {
    case 1: break;
    case 1001:
        append(ECI_Furniture, false);
        append(ECI_PathBasedBlock, false);
        break;
    case 1002:
        append(ECI_Furniture, false);
        append(ECI_PathBasedBlock, false);
        append(ECI_Group, false);
        break;
    case 1011:
        if (CBuilding* building = getCurrentBuilding())
            result.emplace_back(building);
        break;
    case 1012:
        if (CProduct* slab = getCurrentBasementSlab())
            result.emplace_back(slab);
        break;
    case 1013:
        if (CProduct* slab = getCurrentBuildingSlab())
            result.emplace_back(slab);
        break;
    case 1014:
        if (CBuildingStorey* storey = getCurrentBuildingStorey())
            result.emplace_back(storey);
        break;
    // The selected parts themselves, and those that selected openings, slab openings and roof
    // sides carry: the fillings of openings, the stairs of slab openings, the roofs of sides.
    case 1003:
    case 1004: {
        const bool stairs = group == 1004;
        append(stairs ? ECI_Stairs : ECI_OpenFilling, false);
        // The query also accepts derived classes, so stairs can come along; they belong to group
        // 1004.
        if (!stairs)
            std::erase_if(result, [](const CObjPointer<CProduct>& p) { return p->isKindOf(ECI_Stairs); });
        for (const auto& opening : m_selection.getAllSelectedWithClassId(stairs ? ECI_SlabOpening : ECI_Opening, false))
            for (const auto& filling : static_cast<const CSlabOpening*>(opening.get())->getFillings()) {
                CProduct* carried = filling.get();
                if (!carried || carried->isKindOf(ECI_Stairs) != stairs)
                    continue;
                // A filling selected together with its opening would otherwise be listed twice.
                if (std::none_of(result.begin(), result.end(),
                                 [carried](const CObjPointer<CProduct>& p) { return p.get() == carried; }))
                    result.emplace_back(carried);
            }
        break;
    }
    case 1005:
        append(ECI_Roof, false);
        for (const auto& side : m_selection.getAllSelectedWithClassId(ECI_RoofSide, false)) {
            CProduct* roof = side->getOperationRoot();
            // A side that is its own operation root has no roof to add. Two selected sides of one
            // roof add that roof once.
            if (roof && roof != side.get() &&
                std::none_of(result.begin(), result.end(),
                             [roof](const CObjPointer<CProduct>& p) { return p.get() == roof; }))
                result.emplace_back(roof);
        }
        break;
    case 1006:
        append(ECI_Moulding, false);
        break;
    // The products drawn by an automatic plan representation. Of the room slabs only floors
    // have one; the model holds no room slabs yet.
    case 1009:
        append(ECI_Furniture, false);
        append(ECI_PathBasedBlock, false);
        break;
    case 1017:
        append(ECI_WallPanel, false);
        append(ECI_Opening, false);
        break;
    case 1018:
        append(ECI_PathBasedBlock, false);
        append(ECI_Panel, false);
        break;
    default:
        append(group, exact);
        break;
    }
    return result;
}

// Hands the elevation view from one product to another, if it shows the old one. A null newProduct
// just releases the old one and leaves the draw matrix alone.
void CProject::replaceInspectingProductInEV(const CProduct* oldProduct, CProduct* newProduct) {
    CViewContext* elevation = getViewContext(ELEVATION_VIEW);
    // Also without views: a removed product must not stay alive in the context.
    if (!elevation || !oldProduct || elevation->getInspectedProduct() != oldProduct)
        return;
    // The matrix takes up the offset between the two products, since it is relative to the
    // inspected one. This comes before the exchange, as the context may be what still keeps the
    // old product alive.
    if (newProduct)
        elevation->setDrawMatrix(elevation->getDrawMatrix() * CProduct::get3DTransform(newProduct, oldProduct));
    elevation->setInspectedProduct(newProduct);
}

// Queues an elevation for printing unless the same one is listed, and returns whether it was
// added. What makes two entries the same depends on the class of the product: side and slice
// setting for a wall, side and roof side index for a roof side, the draw matrix for others.
bool CProject::addEVPrintingElement(const EVPrintingElement& element, const CProduct* product) {
    if (!product)
        return false;
    for (const EVPrintingElement& listed : m_evPrintingElements) {
        if (!(listed.GUID == product->getGUID()))
            continue;
        bool same = false;
        if (product->getClassId() == ECI_Wall) {
            same = listed.contextCurSide == element.contextCurSide &&
                   listed.showEVProductsInSlice == element.showEVProductsInSlice;
        } else if (product->getClassId() == ECI_RoofSide) {
            same = listed.contextCurSide == element.contextCurSide &&
                   listed.contextCurRoofSideIndex == element.contextCurRoofSideIndex;
        } else {
            // Matrices are compared entry by entry with a tolerance: a difference of 0.00005 is
            // still the same elevation, while 0.001 in a single entry makes it a new one.
            same = true;
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    if (std::fabs(listed.contextDrawMatrix[r][c] - element.contextDrawMatrix[r][c]) > 0.0001f)
                        same = false;
        }
        if (same)
            return false;
    }
    EVPrintingElement added = element;
    // The identity comes from the product, whatever GUID the caller's element carried, because the
    // duplicate check above compares with the product's.
    added.GUID = product->getGUID();
    m_evPrintingElements.push_back(added);
    return true;
}

// The printing queue is no part of the model: its steps go straight to the undo manager, so that
// they change nothing else (closing a command's group would bring the rooms up to date).
namespace {

// Records one queue change as a closed undo group of its own. Without commands or an undo manager
// the change stands but cannot be undone. Removal and insertion share one action name.
void registerQueueStep(CProject& project, const std::shared_ptr<CUndoAction>& inverse) {
    CCommands* commands = project.getCommands(true);
    CUndoManager* undo = commands ? commands->getUndoManager() : nullptr;
    if (!undo)
        return;
    undo->beginUndoGrouping();
    undo->registerUndo(inverse);
    undo->setActionName("Remove Elevation from Printing");
    undo->endUndoGrouping(true);
}

} // namespace

bool CProject::removeEVPrintingElement(size_t index) {
    if (index >= m_evPrintingElements.size())
        return false;
    // A copy, not a reference: the erase below destroys the entry, and the undo action needs its
    // content and index to put it back.
    const EVPrintingElement removed = m_evPrintingElements[index];
    m_evPrintingElements.erase(m_evPrintingElements.begin() + std::ptrdiff_t(index));
    registerQueueStep(*this, std::make_shared<CUndoActionEVPrintingElement>(this, index, removed, true));
    return true;
}

void CProject::insertEVPrintingElement(size_t index, const EVPrintingElement& element) {
    // An index past the end appends: with 2 entries, 5 becomes 2. The undo step is given the
    // corrected index, so it refers to where the element really went.
    index = std::min(index, m_evPrintingElements.size());
    m_evPrintingElements.insert(m_evPrintingElements.begin() + std::ptrdiff_t(index), element);
    registerQueueStep(*this, std::make_shared<CUndoActionEVPrintingElement>(this, index, element, false));
}

} // namespace zelkcore
