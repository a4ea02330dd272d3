/*
 * Finds the product or the handle under a point of the 2D view. Points arrive in the frame of the
 * current spatial structure and are converted to the frame of a product's parent before that
 * product is tested. Handles are looked for on selected products only, and they win over product
 * bodies in the combined pick. Hits come back through the product reference, so callers of the
 * combined pick need to pass it in empty.
 */
#include "Core/View2D/CView2DBaseResourcer.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CSpatialStructure.h"

#include <algorithm>
#include <vector>

namespace zelkcore {

namespace {

constexpr float kPointSize = 0.00035277777f;

// A wall's middle dot.
constexpr int kMiddleHandle = 1;

// The third coordinate of 1 lets the matrix apply its translation as well as its rotation. With a
// pure shift of (-10, -5), the point (12, 7) becomes (2, 2).
CXPoint intoParent(const CXPoint& point, const CSpatialStructure* current, const CProduct* product) {
    const Ogre::Matrix3 m = CProduct::get2DTransform(current, product->getParent());
    const Ogre::Vector3 p = m * Ogre::Vector3(point.x, point.y, 1.0f);
    return CXPoint(p.x, p.y);
}

// Climbs the parent chain, so a product nested in a group within the structure counts too. The
// walk starts at the parent: a product is not inside itself.
bool isInside(const CProduct* product, const CSpatialStructure* structure) {
    for (const CProduct* parent = product->getParent(); parent; parent = parent->getParent())
        if (parent == structure)
            return true;
    return false;
}

} // namespace

// Returns the handle of the first selected product that is hit and sets product to it. A negative
// result means no hit, and product is then left as it came.
int CView2DBaseResourcer::pickXYSelectedProductHandle(const CXPoint& point, float tolerance,
                                                      CObjPointer<CProduct>& product, bool forceMiddleHandle,
                                                      bool extraHandleKind) {
    CSelection* sel = selection();
    CObjPointer<CSpatialStructure> current = getCurrentSpatialStructure();
    if (!sel || sel->isSelectionEmpty() || !current)
        return -1;
    const int mode = sel->getSelectionKind();
    if (mode == 2)
        return -1;
    const int count = sel->selectionCount();
    // Several products offer handles only in mode 1 or when all of them are walls.
    if (count >= 2 && mode != 1 && !sel->areAllSelectedOf(ECI_Wall))
        return -1;
    float sliceMin = 0, sliceMax = 0;
    current->getMinMaxExternalSlice(sliceMin, sliceMax);
    const bool allJoinedSelected = sel->areSelectedAllReachableWalls();
    const IfcGeometricProjectionEnum kind = getViewKind();

    std::vector<CObjPointer<CProduct>> products;
    sel->getSortedSelectedProducts(products);
    int handle = -1;
    for (const CObjPointer<CProduct>& candidate : products) {
        CProduct* p = candidate.get();
        if (!p || !p->getParent())
            continue;
        // A product of another storey still qualifies if it is external and falls within the slice
        // of the current structure.
        if (p->getMyBuildingStorey() != static_cast<CProduct*>(current.get()) &&
            !CSpatialStructure::isExternalAndInSlice(p, sliceMin, sliceMax))
            continue;
        const bool wall = p->isKindOf(ECI_Wall);
        if (mode == 1 && !wall)
            continue;
        CProduct::PickingParameterStruct params;
        params.point = intoParent(point, current.get(), p);
        // Walls get a minimum radius that grows as the drawing scale shrinks. At a scale of 0.01
        // the floor is about 0.0176, so a tolerance of 0.01 is raised to it while 0.05 stays.
        params.radius = wall ? std::max(tolerance, 0.5f * kPointSize / getDrawingScale()) : tolerance;
        params.rotatingDotLineLength = getRotatingDotLineLength(p);
        params.handleOffset = getViewSpaceResizeHandleSize();
        // Rectangle handles take precedence over contour vertices when a product has both. In mode
        // 1 no flag is set and the pick runs with a picking mode of 0.
        unsigned kinds = 0;
        if (mode == 3)
            kinds = CProduct::PM_ContourVertices;
        else if (mode == 0)
            kinds = p->doesProductHaveRectDots(kind)      ? CProduct::PM_RectHandles
                    : p->doesProductHaveContourDots(kind) ? CProduct::PM_ContourVertices
                                                          : 0u;
        if (kinds && extraHandleKind)
            kinds |= CProduct::PM_HandleVisibility;
        params.pickingMode = kinds;
        params.handle = -1;
        p->pickXYHandle(params);
        // Tried only after the real vertices have missed, so a vertex wins where both lie within
        // the radius.
        if (params.handle < 0 && (kinds & CProduct::PM_ContourVertices)) {
            // The virtual dots in the middles of the segments.
            params.pickingMode = CProduct::PM_ContourMidpoints | (extraHandleKind ? CProduct::PM_HandleVisibility : 0u);
            p->pickXYHandle(params);
        }
        handle = params.handle;
        if (handle >= 0) {
            // A room's walls keep their own handles: the middle drags a side, an end a corner.
            if (mode == 1) {
                product = candidate;
                return handle;
            }
            // The whole joined group is selected: its middle dots move the group, so the pick
            // goes on to the product itself.
            if (wall && handle == kMiddleHandle && !forceMiddleHandle && allJoinedSelected) {
                // Reset so that a skipped middle dot is not returned as a hit if no later
                // candidate has one.
                handle = -1;
                continue;
            }
            // With several walls selected, a hit on any of their dots counts as the middle one:
            // handle 0 on one of two walls is returned as 1.
            if (wall && count > 1)
                handle = kMiddleHandle;
            product = candidate;
            return handle;
        }
    }
    return handle;
}

// Tests in a fixed order and stops at the first hit: external products in the slice, then the
// selected products, then everything in the structure. A selected product can therefore be picked
// even where another one overlaps it.
void CView2DBaseResourcer::pickXYProductInCurrentSpatialStructure(const CXPoint& point, float tolerance,
                                                                  CObjPointer<CProduct>& product) {
    CObjPointer<CSpatialStructure> current = getCurrentSpatialStructure();
    if (!current)
        return;
    float sliceMin = 0, sliceMax = 0;
    current->getMinMaxExternalSlice(sliceMin, sliceMax);
    CProject* project = getProject();
    if (project && project->getSite() &&
        project->getSite()->pickXYExternalProductInSlice(point, tolerance, product, this, sliceMin, sliceMax))
        return;
    if (CSelection* sel = selection()) {
        std::vector<CObjPointer<CProduct>> products;
        sel->getSortedSelectedProducts(products);
        // Goes backwards, so the last product in the sorted selection is tested first.
        for (auto it = products.rbegin(); it != products.rend(); ++it) {
            CProduct* p = it->get();
            // The isInside test also guarantees a parent, which intoParent needs for its
            // transform.
            if (!p || p->getMyBuildingStorey() != static_cast<CProduct*>(current.get()) || !isInside(p, current.get()))
                continue;
            // Pictures, doors and windows lie under what covers them.
            if (p->isKindOf(ECI_Image) || p->isKindOf(ECI_Door) || p->isKindOf(ECI_Window))
                continue;
            if (p->pickXYProduct(intoParent(point, current.get(), p), tolerance, product, this, nullptr, false))
                return;
        }
    }
    current->pickXYProduct(point, tolerance, product, this, nullptr, false);
}

// A handle of 0 or more comes with its product; a negative one with a product set means the body
// was hit. Without a current structure both outputs stay untouched.
void CView2DBaseResourcer::pickXYProductAndHandleInCurrentSpatialStructure(const CXPoint& point, float tolerance,
                                                                           CObjPointer<CProduct>& product,
                                                                           int& handle) {
    if (!getCurrentSpatialStructure())
        return;
    handle = pickXYSelectedProductHandle(point, tolerance, product, false, false);
    if (!product)
        pickXYProductInCurrentSpatialStructure(point, tolerance, product);
}

// Clears product first so that a value left from an earlier pick cannot pass for a hit. The slot
// is always 0 here.
bool CView2DBaseResourcer::getProductInfoForApplyingMaterial(const CXPoint& point, CObjPointer<CProduct>& product,
                                                             unsigned& slot) {
    product.reset();
    slot = 0;
    if (!getCurrentSpatialStructure())
        return false;
    // The tolerance is about 5.66 one-point line widths, so a width of 0.01 gives roughly 0.057.
    pickXYProductInCurrentSpatialStructure(point, float(4.0 * 1.4142135623730951) * getOnePointLineWidth(), product);
    return bool(product);
}

// Null and locked products are refused, as is any view other than plan or elevation. The contour
// dots are checked for the current view kind, as in the handle pick.
bool CView2DBaseResourcer::canEditContourGeometryForProduct(const CProduct* product) const {
    const IfcGeometricProjectionEnum kind = getViewKind();
    return (kind == PLAN_VIEW || kind == ELEVATION_VIEW) && product && !product->isLocked() &&
           product->doesProductHaveContourDots(kind);
}

} // namespace zelkcore
