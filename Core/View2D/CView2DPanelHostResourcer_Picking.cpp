// Which products of the elevation belong to the shown host, and picking, handle picking and
// rubber-band selection among them, in draw space.
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Elevation/CBasePlaneIntersectionHelper.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CPanelHost.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// The elevation sub-types: panels and openings; furniture, groups and what groups hold; free
// columns and path-based blocks.
constexpr int kEVPanels = 1;
constexpr int kEVFurniture = 2;
constexpr int kEVFreeSolids = 4;
// The three sub-types are single bits, so 7 asks for a product of any of them. A new sub-type has
// to go in here too, or picking and rubber-band selection pass over it.
constexpr int kEVAll = 7;

bool finite(const CXPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool holds(const std::vector<CObjPointer<CProduct>>& list, const CProduct* product) {
    return std::any_of(list.begin(), list.end(), [&](const CObjPointer<CProduct>& p) { return p.get() == product; });
}

} // namespace

// The first matching kind decides: panels and openings, then auxiliary products, then furniture
// and free solids. A product that fails its own kind's test is not tried as another.
bool CView2DPanelHostResourcer::doesProductBelongToCurrentPanelHost(const CProduct* product) const {
    CProduct* host = getCurrentPanelHost();
    if (!product || !host)
        return false;
    const int side = getCurrentSide();
    if (product->isEVProduct(kEVPanels)) {
        const CPanelHost* panelHost = host->asPanelHost();
        // Openings share the panels' sub-type but stop here, so the cast below gets real panels.
        if (!panelHost || !product->isKindOf(ECI_Panel))
            return false;
        const auto* panel = static_cast<const CPanel*>(product);
        if (holds(panel->getPanelHosts(), host)) {
            const CViewContext* context = getViewContext();
            // Without a view context the face is -1. A panel listed under the host is settled here
            // by its segment and side: on face 2 a panel of segment 1 is turned down and does not
            // go on to the plane test below.
            const int face = context ? context->getCurrentRoofSideIndex() : -1;
            return panelHost->getSegmentForPanelWithElevation(panel) == face && panel->isPanelOnHostSide(side, host);
        }
        // A panel not listed under the host can still belong if it meets the host's plane and is
        // oriented along negative Y; a wall panel must also have a visible face that way.
        const CBasePlaneIntersectionHelper plane(host, getDrawSpaceMatrix(), side, 0.01f);
        if (!plane.doesProductIntersectWithPlane(product) ||
            !plane.doesProductHasPlaneOrientation(product, Ogre::Vector3::NEGATIVE_UNIT_Y))
            return false;
        return product->getClassId() != ECI_WallPanel ||
               plane.doesProductFaceHasVisibleOrientation(product, Ogre::Matrix4::IDENTITY,
                                                          Ogre::Vector3::NEGATIVE_UNIT_Y);
    }
    if (product->isEVAuxProduct()) {
        const CSpatialStructure* parent = product->getParent();
        // Auxiliary products must hang directly under the site; one with another parent or none is
        // turned down.
        if (!parent || !parent->isKindOf(ECI_Site))
            return false;
        const CBasePlaneIntersectionHelper plane(host, getDrawSpaceMatrix(), side, 0.0f);
        return plane.doesAuxProductBelongToMainProductPlane(product, ELEVATION_VIEW);
    }
    const bool furniture = product->isEVProduct(kEVFurniture);
    if (!furniture && !product->isEVProduct(kEVFreeSolids))
        return false;
    const CProject* project = getProject();
    // The slice applies to vertical hosts. Furniture also needs the project's option, while free
    // solids show without it.
    if (!isPanelHostVertical() || (furniture && !(project && project->getShowEVProductsInSlice())))
        return false;
    const CBasePlaneIntersectionHelper plane(host, getDrawSpaceMatrix(), side, 0.01f);
    const CProduct* tested = product;
    // Grouped furniture is tested through its root group, so the members appear and vanish
    // together even if one alone would miss the slice.
    if (furniture)
        if (const CGroup* root = CGroup::findRootGroup(product))
            tested = root;
    return plane.doesProductIntersectWithSlice(tested, CBasePlaneIntersectionHelper::getVisibleSliceThickness());
}

void CView2DPanelHostResourcer::getActiveSelectedProducts(std::vector<CObjPointer<CProduct>>& out,
                                                          const EClassIdentification* excluded, unsigned count) const {
    out.clear();
    const CSelection* sel = selection();
    if (!sel || sel->isSelectionEmpty())
        return;
    const CProduct* host = getCurrentPanelHost();
    std::vector<CObjPointer<CProduct>> selected;
    sel->getSortedSelectedProducts(selected);
    for (const auto& product : selected) {
        if (!product || !product->isVisible())
            continue;
        // Compares exact classes, so derived ones are kept. A null list gives an empty range
        // whatever the count says.
        const bool excludedClass = std::any_of(excluded, excluded + (excluded ? count : 0u),
                                               [&](EClassIdentification id) { return product->getClassId() == id; });
        if (excludedClass)
            continue;
        // The host is taken without the belonging test, which is made for the products shown with
        // it.
        if (product.get() == host) {
            out.push_back(product);
            continue;
        }
        if ((product->isEVProduct(kEVAll) || product->isEVAuxProduct()) &&
            doesProductBelongToCurrentPanelHost(product.get()))
            out.push_back(product);
    }
}

// Yields the order in which a point is tried: auxiliary products, then the others with group
// members right after their group, then the host.
void CView2DPanelHostResourcer::sortPickingProducts(std::vector<CObjPointer<CProduct>>& out, bool expandGroups) {
    out.clear();
    const std::vector<CObjPointer<CProduct>> shown = getProducts();
    std::vector<CObjPointer<CProduct>> aux, products;
    for (const auto& product : shown) {
        if (!product)
            continue;
        if (product->isEVAuxProduct()) {
            if (doesProductBelongToCurrentPanelHost(product.get()))
                aux.push_back(product);
        } else if (product->isEVProduct(kEVAll) && doesProductBelongToCurrentPanelHost(product.get())) {
            products.push_back(product);
        }
    }
    // What is drawn last lies on top and is tried first.
    std::stable_sort(aux.begin(), aux.end(), CSpatialStructure::deepAuxProductFunc);
    // The sort is stable, so after the reversal equals come out with the later one first: a, b and
    // c of equal depth become c, b, a.
    std::reverse(aux.begin(), aux.end());
    std::stable_sort(products.begin(), products.end(), CSpatialStructure::deepProductFunc);
    std::reverse(products.begin(), products.end());
    out = aux;
    for (const auto& product : products) {
        out.push_back(product);
        if (expandGroups && product->isKindOf(ECI_Group)) {
            std::vector<CObjPointer<CProduct>> members;
            static_cast<const CGroup*>(product.get())->collectEVProducts(members);
            out.insert(out.end(), members.begin(), members.end());
        }
    }
    // The host is hit only where nothing on it is.
    CProduct* inspected = getCurrentPanelHost();
    if (inspected && inspected->asPanelHost())
        out.emplace_back(inspected);
}

bool CView2DPanelHostResourcer::pickXYProductInElevationView(const CXPoint& point, float tolerance,
                                                             CObjPointer<CProduct>& out, CProduct* after,
                                                             bool includeLocked) {
    out = CObjPointer<CProduct>();
    const CXPoint drawn = transformPoint(point);
    if (!finite(drawn))
        return false;
    std::vector<CObjPointer<CProduct>> order;
    // Groups are opened only when picking goes on from an earlier hit. A first pick finds the
    // group, and a later one can reach its members.
    sortPickingProducts(order, after != nullptr);
    size_t from = 0;
    if (after) {
        const auto found =
            std::find_if(order.begin(), order.end(), [&](const CObjPointer<CProduct>& p) { return p.get() == after; });
        if (found == order.end())
            return false;
        // With a group at index 1 and its members at 2 and 3, picking after the group begins at 2.
        // After the last entry nothing is left and the result is false. An earlier hit that is
        // gone from the order ends the search above instead of starting it over.
        from = size_t(found - order.begin()) + 1;
    }
    for (size_t i = from; i < order.size(); ++i) {
        const CObjPointer<CProduct>& candidate = order[i];
        if (!candidate || (!includeLocked && candidate->isLocked()))
            continue;
        CObjPointer<CProduct> hit;
        if (candidate->pickXYProductInElevationView(drawn, hit, this, tolerance)) {
            // The product may name another one as the hit; if it names none, the candidate itself
            // is meant.
            out = hit ? hit : candidate;
            return true;
        }
    }
    return false;
}

// Returns the handle's number, or a negative value when there is none; out is filled only together
// with a handle.
int CView2DPanelHostResourcer::pickXYSelectedProductHandleInElevationView(const CXPoint& point, float tolerance,
                                                                          CObjPointer<CProduct>& out, bool alternate) {
    out = CObjPointer<CProduct>();
    const CSelection* sel = selection();
    const CXPoint drawn = transformPoint(point);
    if (!sel || !finite(drawn))
        return -1;
    const CSelection::ESelectionKind kind = sel->getSelectionKind();
    if (kind != CSelection::ESK_Ordinary && kind != CSelection::ESK_ContourProduct)
        return -1;
    std::vector<CObjPointer<CProduct>> active;
    getActiveSelectedProducts(active, nullptr, 0);
    // Counted after hidden products and those outside this elevation are dropped, so a larger
    // selection still offers handles if one of its products is active here.
    if (active.size() != 1)
        return -1;
    const CObjPointer<CProduct>& product = active.front();
    const bool handled =
        product->isKindOf(ECI_Panel) || product->isKindOf(ECI_Measurement) || product->isKindOf(ECI_Text);
    if (!handled || product->isLocked())
        return -1;
    if (product->isKindOf(ECI_Panel) &&
        !static_cast<const CPanel*>(product.get())->isPanelOnHostSide(getCurrentSide(), getCurrentPanelHost()))
        return -1;
    CProduct::PickingParameterStruct params;
    params.point = drawn;
    params.radius = tolerance;
    // An ordinary selection offers the rectangle handles, a contour selection the contour's
    // vertices; alternate adds its bit to either.
    params.pickingMode = (kind == CSelection::ESK_Ordinary ? CProduct::PM_RectHandles : CProduct::PM_ContourVertices) |
                         (alternate ? CProduct::PM_HandleVisibility : 0u);
    params.handleOffset = getViewSpaceResizeHandleSize();
    // A text's rotate dot stands that far above its box, as it is drawn.
    params.rotatingDotLineLength = getRotatingDotLineLength(product.get());
    const int handle = product->pickXYHandleInElevationView(params, this);
    if (handle >= 0)
        out = product;
    return handle;
}

bool CView2DPanelHostResourcer::pickSelectedProductInElevationView(const CXPoint& point, float tolerance,
                                                                   CObjPointer<CProduct>& out) {
    out = CObjPointer<CProduct>();
    const CXPoint drawn = transformPoint(point);
    if (!finite(drawn))
        return false;
    std::vector<CObjPointer<CProduct>> active;
    getActiveSelectedProducts(active, nullptr, 0);
    // Tried in selection order, not by depth as in pickXYProductInElevationView, and locked
    // products are not passed over here.
    for (const auto& product : active) {
        CObjPointer<CProduct> hit;
        if (product && product->pickXYProductInElevationView(drawn, hit, this, tolerance)) {
            out = hit ? hit : product;
            return true;
        }
    }
    return false;
}

CXRect CView2DPanelHostResourcer::calculateFilteredSelectionAABBox(const EClassIdentification* excluded,
                                                                   unsigned count) const {
    std::vector<CObjPointer<CProduct>> active;
    getActiveSelectedProducts(active, excluded, count);
    CXRect bounds = CXRect::ZERO;
    for (const auto& product : active) {
        CXRect bound;
        // Bounds are joined as the products give them, without the transformRect that
        // getContentViewRect applies. A product that reports no bound adds nothing, and with no
        // active products the zero rectangle is returned.
        if (product && product->get2DBoundInEV(bound, const_cast<CView2DPanelHostResourcer*>(this)))
            bounds = bounds.unionRect(bound, true);
    }
    return bounds;
}

void CView2DPanelHostResourcer::calcSelectionAABBox() {
    m_selectionBounds = calculateFilteredSelectionAABBox(nullptr, 0);
}

void CView2DPanelHostResourcer::selectByRubberBand(const CXRect& band, bool select, bool keepOthers) {
    CSelection* sel = selection();
    if (!sel)
        return;
    const CXRect drawn = transformRect(band);
    const CXPoint centre(drawn.origin.x + drawn.size.width / 2, drawn.origin.y + drawn.size.height / 2);
    // A copy, so selecting and deselecting below cannot disturb the loop.
    const std::vector<CObjPointer<CProduct>> shown = getProducts();
    for (const auto& product : shown) {
        // Guides, locked products and those outside this elevation drop out before the band test,
        // so they keep their state even when others are deselected.
        if (!product || product->isKindOf(ECI_LayoutGuide) || product->isLocked())
            continue;
        if (!(product->isEVProduct(kEVAll) || product->isEVAuxProduct()) ||
            !doesProductBelongToCurrentPanelHost(product.get()))
            continue;
        const bool inside = product->selectByBoundsInElevationView(drawn, centre, this);
        // Inside the band, select chooses between selecting and deselecting. Outside it, a product
        // is deselected just when select is true and keepOthers false. With A selected and a
        // selecting band around B, B alone remains, or A and B with keepOthers.
        if (inside)
            select ? sel->selectProduct(product) : sel->deselectProduct(product);
        else if (select && !keepOthers)
            sel->deselectProduct(product);
    }
}

} // namespace zelkcore
