/*
 * Carries a change through the product tree, with one visitor for each kind of change: moved
 * parents, redrawn 2D areas, stale bounds and 3D shapes, visibility, target scale, storey height
 * and view context. General work sits in fallbackVisit, and typed visit overloads add what a
 * particular product needs, often before falling back to it. The visitors share no data of their
 * own but work through the products' state flags, which some set and others test.
 * CLoopIterationEndVisitor clears the per-update flags, so it has to come after whatever still
 * tests them.
 */
#include "Core/Model/Products/CNotificationVisitors.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Keys/EPropertyKey.h"
#include "Core/Foundation/System/IProgressCallback.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Annotations/CScaleDependentProduct.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CRoomObject.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/View3D/CLightOwner.h"
#include "Core/View3D/CUserCamera.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelkcore {

// Selects duplicated walls and room slabs only; other duplicates are passed over, as are products
// that are already selected.
void CSelectJustDuplicatedVisitor::fallbackVisit(CProduct* product, Flags) {
    if (!product || !m_pSelection || !product->isJustDuplicated() || product->hasStateFlags(CProduct::SF_Selected))
        return;
    if (product->isKindOf(ECI_Wall) || product->isKindOf(ECI_RoomSlab))
        m_pSelection->selectProduct(product);
}

void CDownHierarchyInfoPropagatorVisitor::fallbackVisit(CProduct* product, Flags) {
    if (!product)
        return;
    // The flag moves down one level per visit, so parents must be visited before their children;
    // in the opposite order a grandchild would miss a move of its grandparent.
    if (const CProduct* parent = product->getParent(); parent && parent->hasStateFlags(CProduct::SF_PlacementChanged))
        product->setStateFlags(CProduct::SF_PlacementChanged);
    // Tested after the step above, so a flag just taken over from the parent takes effect in the
    // same visit.
    if (product->hasStateFlags(CProduct::SF_PlacementChanged | CProduct::SF_2DBoundInvalid)) {
        product->setStateFlags(CProduct::SF_ViewBoundsInvalid);
        if (CRoomObject* object = product->asRoomObject())
            object->clearRoomHints();
    }
}

namespace {

// The property that carries a product's whole text.
constexpr unsigned kTextKey = 68;
// How far off a face a guide may stand and still belong to it.
constexpr float kOnFaceTolerance = 1e-3f;

// The view kind an annotation is bound to, or nothing for a product that shows in any plan.
bool boundViewKind(const CProduct* product, IfcGeometricProjectionEnum& kind) {
    if (product->isKindOf(ECI_LayoutGuide)) {
        kind = static_cast<const CLayoutGuide*>(product)->getViewBinding().m_viewType;
        return true;
    }
    if (product->isKindOf(ECI_Text)) {
        kind = static_cast<const CText*>(product)->getViewBinding().m_viewType;
        return true;
    }
    if (product->isKindOf(ECI_Measurement)) {
        kind = static_cast<const CMeasurement*>(product)->getViewBinding().m_viewType;
        return true;
    }
    // The kind is left as the caller set it, so the result must be checked before the kind is
    // used.
    return false;
}

} // namespace

// Creating the visitor performs the whole walk. Since it runs inside the constructor, overrides in
// a derived class would not be reached.
CBoundBoxContentInvalidatorVisitor::CBoundBoxContentInvalidatorVisitor(CView2DBaseResourcer* view, unsigned pass)
    : m_pView(view), m_pass(pass) {
    CProject* project = view ? view->getProject() : nullptr;
    if (!project)
        return;
    // Must be known before the walk starts, because the furniture visit reads it.
    m_lightsChanged = (project->getChangedFlags() & 0x40) != 0;
    // An elevation goes through the whole project, other views only through the structure being
    // worked on. Both ask for children first, which the group visit depends on.
    if (view->getViewKind() == ELEVATION_VIEW)
        project->visitAll(this, kAfterChildren | kSkipMouldings, -1);
    else if (CSpatialStructure* structure = view->getCurrentOperatedSpatialStructure()) {
        structure->visitHierarchy(this, kAfterChildren, -1);
    }
}

// An annotation bound to a view kind shows in that kind only: a text bound to an elevation is
// refused in a plan, although a plan accepts every unbound product. Unbound products show in an
// elevation only if they are drawn there, and in no other kind of view.
bool CBoundBoxContentInvalidatorVisitor::isVisibleInView(const CProduct* product) const {
    if (!product || !m_pView)
        return false;
    const IfcGeometricProjectionEnum viewKind = m_pView->getViewKind();
    IfcGeometricProjectionEnum bound = IFC_NO_VIEW;
    if (boundViewKind(product, bound))
        return bound == viewKind;
    if (viewKind == PLAN_VIEW)
        return true;
    return viewKind == ELEVATION_VIEW && product->isProductDrawingInEV();
}

void CBoundBoxContentInvalidatorVisitor::invalidateBoundBoxContentIfNeeded(CProduct* product) {
    if (!isVisibleInView(product))
        return;
    const uint32_t before = CProduct::SF_ViewBoundsInvalid | CProduct::SF_OperationStateChanged;
    const uint32_t after = before | CProduct::SF_ChangedForUpdate | CProduct::SF_PlanDrawingChanged;
    // Pass 0 tests the smaller set; any other pass also looks at the two update flags.
    // SF_PlanDrawingChanged, which the group visit sets during pass 0, therefore matters only in a
    // later pass.
    if (product->hasStateFlags(m_pass == 0 ? before : after))
        m_pView->invalidateRect(product, false, EDCT_None);
}

void CBoundBoxContentInvalidatorVisitor::fallbackVisit(CProduct* product, Flags) {
    invalidateBoundBoxContentIfNeeded(product);
}

void CBoundBoxContentInvalidatorVisitor::visit(CFurniture* product, Flags flags) {
    // Automatic plan pictures are rendered with the scene's light, so they all change with it.
    if (m_lightsChanged && (product->getAutoRepresentationUsage(PLAN_VIEW) & 1) && isVisibleInView(product)) {
        // Done in either pass and whatever the product's flags say. Returning here avoids
        // invalidating the same area again through fallbackVisit.
        m_pView->invalidateRect(product, false, EDCT_None);
        return;
    }
    fallbackVisit(product, flags);
}

void CBoundBoxContentInvalidatorVisitor::visit(CMeasurement* product, Flags flags) {
    // fallbackVisit checks this again, but the check is needed here too, or labels would be laid
    // out for a view that does not show them.
    if (!isVisibleInView(product))
        return;
    // A dimension whose bound products changed lays its labels out before its old area is taken.
    if (m_pass == 0 && product->isInvalidated())
        product->updateText(m_pView);
    fallbackVisit(product, flags);
}

void CBoundBoxContentInvalidatorVisitor::visit(CLayoutGuide* product, Flags flags) {
    if (!isVisibleInView(product))
        return;
    // In a plan the guide's bounds are set to the visible rectangle, and this comes first so that
    // the invalidation below works with the current extent.
    if (m_pass == 0 && m_pView->getViewKind() == PLAN_VIEW)
        product->setViewBounds(m_pView->getVisibleRect(), false);
    fallbackVisit(product, flags);
}

void CBoundBoxContentInvalidatorVisitor::visit(CMovieTrack* product, Flags flags) {
    if (!isVisibleInView(product))
        return;
    // The context is handed over ahead of the flag test in fallbackVisit, and later passes skip
    // it.
    if (m_pass == 0)
        product->setupViewContextEvent(m_pView->getViewContext());
    fallbackVisit(product, flags);
}

void CBoundBoxContentInvalidatorVisitor::visit(CUserCamera* product, Flags flags) {
    if (!isVisibleInView(product))
        return;
    if (m_pass == 0)
        product->setupViewContextEvent(m_pView->getViewContext());
    fallbackVisit(product, flags);
}

void CBoundBoxContentInvalidatorVisitor::visit(CGroup* product, Flags flags) {
    if (!isVisibleInView(product))
        return;
    if (m_pass == 0) {
        bool anySelected = false;
        // A child that carries 0x2 counts like a selected one, which passes the mark up through
        // nested groups. With a selected wall in group B inside group A, B is visited first and
        // gets the mark, then A finds it on B.
        for (const auto& child : product->getProducts())
            if (child && child->hasStateFlags(CProduct::SF_Selected | 0x2))
                anySelected = true;
        // A group shows that something inside it is selected; when that changes it is redrawn.
        if (anySelected != product->hasStateFlags(0x2)) {
            if (anySelected)
                product->setStateFlags(0x2);
            else
                product->clearStateFlags(0x2);
            // Set only when the mark changes, so a group whose selection state stays the same is
            // not redrawn for it.
            product->setStateFlags(CProduct::SF_PlanDrawingChanged);
        }
    }
    fallbackVisit(product, flags);
}

void CBoundBoxContentInvalidatorVisitor::visit(CBuildingStorey* product, Flags flags) {
    if (!isVisibleInView(product))
        return;
    // Only the storey being worked on goes further. It is not tested for itself below; it brings
    // in the products that are drawn with it but lie outside its own branch.
    if (product != m_pView->getCurrentOperatedSpatialStructure()) {
        fallbackVisit(product, flags);
        return;
    }
    CProject* project = m_pView->getProject();
    CSpatialStructure* parent = product->getParent();
    if (parent && parent->isKindOf(ECI_Building)) {
        const auto* building = static_cast<const CBuilding*>(parent);
        if (CBuildingStorey* below = building->findStoreyBelowStorey(product)) {
            // The setting covers the storey below as a product. Its slab openings are tested
            // whether or not that storey is shown.
            if (project->getShowBottomStoreyIn2D())
                invalidateBoundBoxContentIfNeeded(below);
            // Slab openings of the storey below cut the floor drawn here.
            for (const auto& child : below->getProducts())
                if (child && child->getClassId() == ECI_SlabOpening)
                    invalidateBoundBoxContentIfNeeded(child.get());
        }
        if (CBuildingStorey* above = building->findStoreyAboveStorey(product))
            if (project->getShowTopStoreyIn2D())
                invalidateBoundBoxContentIfNeeded(above);
    }
    // Reached only from the current storey, and also when it has no building as its parent.
    project->visitExternal(this);
}

void CBoundBoxUpdateVisitor::fallbackVisit(CProduct* product, Flags) {
    if (!product)
        return;
    product->updateRepresentation2DBoundsIfInvalid();
    product->updateBoundBoxIfInvalid();
}

void CViewBoundBoxUpdateVisitor::fallbackVisit(CProduct* product, Flags) {
    if (product)
        product->updateViewBoundBoxIfInvalid(m_views);
}

void CViewBoundBoxUpdateVisitor::visit(CMeasurement* product, Flags flags) {
    // The text is laid out before fallbackVisit updates the view box, so the box is taken with the
    // new labels. This is done once for each view of the matching kind, and null views are
    // skipped.
    if (m_regenerateMeasurementTexts)
        for (CView2DBaseResourcer* view : m_views)
            if (view && view->getViewKind() == product->getViewBinding().m_viewType)
                product->updateText(view);
    fallbackVisit(product, flags);
}

void CLoopIterationEndVisitor::fallbackVisit(CProduct* product, Flags) {
    if (product)
        product->clearStateFlags(CProduct::SF_PerUpdateMask);
}

void C3DRepresentationsUpdateVisitor::fallbackVisit(CProduct* product, Flags) {
    // Once cancelled, the remaining visits return at once; the walk itself is not broken off here.
    if (!product || m_stopped)
        return;
    product->update3DRepresentationIfInvalid();
    // Products are counted only when there is a callback, which is asked at every m_step-th one;
    // m_step must not be zero. With a total of 200 and a step of 10, the 50th product reports
    // 0.25. The minimum holds the fraction at 1 if more products are walked than were counted. The
    // product at which cancelling is noticed has already been updated.
    if (m_progress && ++m_walked % m_step == 0)
        m_stopped = m_progress->shouldCancelWhileSetProgress(float(std::min(m_walked, m_total)) / float(m_total));
}

void CVisibilityChangedVisitor::fallbackVisit(CProduct* product, Flags) {
    if (!product)
        return;
    // This only marks the 3D shape and plan drawing for later, while the lights below are switched
    // during the visit.
    product->setStateFlags(CProduct::SF_3DRepresentationInvalid | CProduct::SF_PlanDrawingChanged);
    if (product->isProductDrawingInEV())
        product->invalidateEVDrawingContoursList(true, true);
    if (CLightOwner* owner = product->asLightOwner())
        owner->updateLightsVisibility(product->isVisible());
}

// The size follows the square root of the scale ratio, is rounded to a whole number and does not
// go below 6. From 50 to 100, size 12 gives 16.97 and so 17. From 100 to 25, size 8 gives 4 and is
// raised to 6; going back then gives 12, so the change cannot be undone by reversing the scales.
float CTargetScaleDependedChangerVisitor::scaledFontSize(float size, float oldScale, float newScale) {
    return std::max(6.0f, std::floor(std::sqrt(newScale / oldScale) * size + 0.5f));
}

void CTargetScaleDependedChangerVisitor::visit(CMeasurement* product, Flags) { changeFontSize(product); }

void CTargetScaleDependedChangerVisitor::changeFontSize(CProduct* product) {
    // A scale that is not a positive number would give a size that is not one either.
    if (!product || !m_pProject || !m_pProject->getScaleDependentFontSizes() || m_oldScale == m_newScale ||
        !(m_oldScale > 0.0f) || !(m_newScale > 0.0f) || !std::isfinite(m_oldScale) || !std::isfinite(m_newScale))
        return;
    CXText* text = product->getText();
    if (!text)
        return;
    // The size at the first character stands for the whole text, even if later runs differ.
    const float current = text->getAttributedString().getFontSize(0);
    const float size = scaledFontSize(current, m_oldScale, m_newScale);
    // Rounding often gives the same size for a small scale change; leaving here avoids an undo
    // step that changes nothing.
    if (size == current)
        return;
    // Undo gives the text back as it was, in the text's own stored form.
    if (CCommands* commands = m_pProject->getCommands(true)) {
        // Must be read before the edit below. The extra 1 includes the terminating zero, so three
        // characters are passed as 4 bytes. Without a command list the size is still changed, only
        // with no undo.
        const std::string old = text->getRtfText();
        commands->prepareUndoForKey(product, makePropertyKey(kTextKey), old.c_str(), old.size() + 1, "Set Font Size");
    }
    text->editAttributedString().setFontSize(size);
    // The old layout is dropped before the product is told, so that it does not react to the new
    // size with old line positions.
    text->invalidateLayout();
    product->onTextChanged();
}

void CMetricChangedVisitor::visit(CMeasurement* product, Flags) {
    if (product)
        product->invalidate2DBoundBox();
}

void CLayoutGuidesViewRectChangedVisitor::visit(CLayoutGuide* product, Flags) {
    if (!m_pView || !product || product->getViewBinding().m_viewType != m_pView->getViewKind())
        return;
    if (m_pView->getViewKind() == PLAN_VIEW) {
        product->setViewBounds(m_pView->getVisibleRect(), true);
        return;
    }
    // An elevation shows the guides of its panel host only: those standing on the face it
    // draws, where the guide's strip is measured in the face's drawing space.
    const auto* elevation = dynamic_cast<const CView2DPanelHostResourcer*>(m_pView);
    // The cast gives null for a view that is not a panel host view, and without a current host
    // there is no face to measure against.
    if (m_pView->getViewKind() != ELEVATION_VIEW || !elevation || !elevation->getCurrentPanelHost())
        return;
    // The location is taken through the parent's transform into the face's drawing space, where z
    // is the distance from the face. A guide at 0.0005 belongs to it, one at 0.02 does not. The
    // negated test also turns away a z that is not a number.
    const Ogre::Vector3 drawn = elevation->productToDrawSpace(product->getParent()) * product->getLocation();
    if (!(std::abs(drawn.z) <= kOnFaceTolerance))
        return;
    product->setViewBounds(m_pView->getVisibleRect(), true);
}

void CStoreyHeightChangedVisitor::visit(CSpatialStructure* structure, Flags flags) {
    // Sorted on the way back up, when the slab openings inside have already been moved to their
    // new height.
    if (structure && (flags & kVisitAfterChildren))
        structure->resortProducts();
}

void CStoreyHeightChangedVisitor::visit(CWall* wall, Flags flags) {
    // Done on the way down, so the wall has its new height before its children are visited. Walls
    // of other types keep theirs.
    if (wall && ((flags & kVisitBeforeChildren) || flags == kVisitAlone) && wall->getWallType() == EWT_StoreyWall)
        wall->setMaxHeight(m_height);
}

void CStoreyHeightChangedVisitor::visit(CSlabOpening* opening, Flags flags) {
    // Acting only before the children, or when visited alone, keeps the opening from being handled
    // twice in one walk.
    if (!opening || !((flags & kVisitBeforeChildren) || flags == kVisitAlone))
        return;
    const Ogre::Vector3& location = opening->getLocation();
    // Only z changes: an opening at 2.8 moves to 3.0 and keeps x and y. From a height of 2 upwards
    // neighbouring floats lie further apart than this epsilon, so there the test amounts to plain
    // inequality.
    if (std::fabs(location.z - m_height) > std::numeric_limits<float>::epsilon())
        opening->moveTo(Ogre::Vector3(location.x, location.y, m_height), true);
}

// Empty on purpose of the walk: these openings keep their place when the height changes, while
// slab openings have the overload above.
void CStoreyHeightChangedVisitor::visit(COpening*, Flags) {}

// False without a context, so the methods that ask this can use m_pContext without a check of
// their own.
bool CViewContextChangedVisitor::isPlan() const { return m_pContext && m_pContext->getViewKind() == PLAN_VIEW; }

void CViewContextChangedVisitor::visit(CMovieTrack* track, Flags) {
    if (track && isPlan())
        track->updateBaseLeverLength(m_pContext);
}

void CViewContextChangedVisitor::visit(CUserCamera* camera, Flags) {
    if (camera && isPlan())
        camera->updateBaseLeverLength(m_pContext);
}

void CViewContextChangedVisitor::visit(CScaleDependentProduct* product, Flags) {
    if (product && isPlan())
        product->setCurrentTargetScale(m_pContext->getTargetScale());
}

void CViewContextChangedVisitor::visit(CText* text, Flags) {
    // A text takes the scale of the view kind it is bound to, so one bound to an elevation follows
    // that elevation and ignores plans. As isPlan is not used, the context is checked here.
    // Measurements below follow the same rule.
    if (text && m_pContext && text->getViewBinding().m_viewType == m_pContext->getViewKind())
        text->setCurrentTargetScale(m_pContext->getTargetScale());
}

void CViewContextChangedVisitor::visit(CMeasurement* measurement, Flags) {
    if (measurement && m_pContext && measurement->getViewBinding().m_viewType == m_pContext->getViewKind())
        measurement->setCurrentTargetScale(m_pContext->getTargetScale());
}

void CViewContextChangedVisitor::visit(CCompass* compass, Flags) {
    if (compass && isPlan())
        compass->updateCompass(m_pContext);
}

} // namespace zelkcore
