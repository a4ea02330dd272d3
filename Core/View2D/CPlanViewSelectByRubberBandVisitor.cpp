/*
 * Applies a rubber band to the selection: selectProducts walks both product lists of a structure,
 * adjust decides for one product or recurses into the parts of a roof, and isHit answers the
 * geometric question. isHit clears m_hit, then visit descends through nested structures until
 * hitsBody reports a hit, which ends the walk. Calling visit directly would therefore still see
 * the result of an earlier test. The box tests run in view space, the final outline test in the
 * product's own space.
 */
#include "Core/View2D/CPlanViewSelectByRubberBandVisitor.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CWall.h"

#include <algorithm>
#include <memory>

namespace zelkcore {

namespace {

// Flatness of curves when an outline is crossed with the band.
constexpr float kCrossingFlatness = 0.6f;

// Borders count as inside, here and in the two tests below: ranges 0 to 10 and 10 to 20 overlap
// because they share 10. All three take the origin as the lower corner, so a rectangle needs a
// non-negative width and height.
bool inside(const CXRect& r, const CXPoint& p) {
    return p.x >= r.origin.x && p.x <= r.getMaxX() && p.y >= r.origin.y && p.y <= r.getMaxY();
}

bool within(const CXRect& inner, const CXRect& outer) {
    return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y && inner.getMaxX() <= outer.getMaxX() &&
           inner.getMaxY() <= outer.getMaxY();
}

bool overlaps(const CXRect& a, const CXRect& b) {
    return a.origin.x <= b.getMaxX() && b.origin.x <= a.getMaxX() && a.origin.y <= b.getMaxY() &&
           b.origin.y <= a.getMaxY();
}

bool firstPoint(const CXBezierPath& path, CXPoint& point) {
    for (int i = 0; i < path.getElementCount(); ++i)
        if (path.getElementEndPoint(i, point))
            return true;
    return false;
}

} // namespace

CPlanViewSelectByRubberBandVisitor::CPlanViewSelectByRubberBandVisitor(CView2DBaseResourcer* view, const CXRect& band,
                                                                       bool select, bool keep)
    : m_view(view), m_band(band), m_select(select), m_keep(keep) {
    const float x = band.origin.x, y = band.origin.y, w = band.size.width, h = band.size.height;
    // The corners go round the band in order, since hitsBody passes them on as a closed polygon.
    m_corners = {CXPoint(x, y), CXPoint(x, y + h), CXPoint(x + w, y + h), CXPoint(x + w, y)};
}

void CPlanViewSelectByRubberBandVisitor::selectProducts(CSpatialStructure* structure) {
    if (!structure || !m_view || !m_view->selection())
        return;
    // A copy: selecting may not change the lists, but a product's visit must not see them move.
    std::vector<CObjPointer<CProduct>> products(structure->getProducts().begin(), structure->getProducts().end());
    products.insert(products.end(), structure->getAuxiliaryProducts().begin(), structure->getAuxiliaryProducts().end());
    for (const CObjPointer<CProduct>& product : products)
        adjust(product.get());
}

void CPlanViewSelectByRubberBandVisitor::adjust(CProduct* product) {
    // A locked or hidden product keeps its selection state whatever the band covers, and a locked
    // or hidden roof shields its parts in the same way.
    if (!product || product->isLocked() || !product->isVisible())
        return;
    if (product->isKindOf(ECI_Roof)) {
        if (auto* roof = dynamic_cast<CSpatialStructure*>(product))
            for (const CObjPointer<CProduct>& part : std::vector<CObjPointer<CProduct>>(roof->getProducts().begin(),
                                                                                      roof->getProducts().end()))
                adjust(part.get());
        return;
    }
    CSelection* selection = m_view->selection();
    const CObjPointer<CProduct> pointer(product);
    const bool hit = isHit(product);
    // When selecting without m_keep, a product selected earlier but missed by the band is dropped;
    // with m_keep it stays. When deselecting, a miss changes nothing.
    if (m_select) {
        if (hit && !selection->isSelectedProduct(product))
            selection->selectProduct(pointer);
        else if (!hit && !m_keep && selection->isSelectedProduct(product))
            selection->deselectProduct(pointer);
    } else if (hit && selection->isSelectedProduct(product)) {
        selection->deselectProduct(pointer);
    }
}

bool CPlanViewSelectByRubberBandVisitor::isHit(CProduct* product) {
    if (!product || product->isLocked() || !product->isVisible())
        return false;
    m_hit = false;
    visit(product, Flags(0));
    return m_hit;
}

void CPlanViewSelectByRubberBandVisitor::visit(CProduct* product, Flags) {
    if (m_hit || !product || !product->isVisible())
        return;
    // These kinds never set m_hit, so a selected roof side reached through adjust counts as missed
    // and is deselected when m_select is set without m_keep.
    if (product->isKindOf(ECI_Roof) || product->isKindOf(ECI_RoofSide) || product->isKindOf(ECI_LayoutGuide))
        return;
    if (auto* group = dynamic_cast<CSpatialStructure*>(product)) {
        // A group is hit through its members, each tested in its own space.
        for (const CObjPointer<CProduct>& member : group->getProducts()) {
            visit(member.get(), Flags(0));
            if (m_hit)
                return;
        }
        return;
    }
    m_hit = hitsBody(product);
}

bool CPlanViewSelectByRubberBandVisitor::hitsBody(CProduct* product) const {
    CXAffineTransformStruct toView = m_view->get2DTransformToViewSpace(product);
    std::shared_ptr<CXBezierPath> shape;
    if (auto* wall = dynamic_cast<CWall*>(product)) {
        shape = wall->getFillShape();
        if (!shape || shape->isEmpty()) {
            // A wall not drawn yet: its axis, between its end handles in its parent's space.
            shape = std::make_shared<CXBezierPath>();
            const CXPoint points[2] = {wall->getXYHandleLocation(0), wall->getXYHandleLocation(2)};
            shape->appendBezierPathWithPoints(points, 2);
            // The handles are in the parent's space, so the parent's transform must replace the
            // wall's own before the inverse is taken below.
            toView = m_view->get2DTransformToViewSpace(wall->getParent());
        }
    } else if (auto* measurement = dynamic_cast<CMeasurement*>(product)) {
        shape = measurement->getLocalShape(m_view, false);
    } else if (auto* panel = dynamic_cast<CPanel*>(product)) {
        shape = panel->getShape(PLAN_VIEW);
    } else if (auto* block = dynamic_cast<CPathBasedBlock*>(product)) {
        shape = block->getShape(PLAN_VIEW);
    }
    CXAffineTransformStruct toLocal = toView;
    if (!toLocal.invert())
        return false;
    const bool hasShape = shape && !shape->isEmpty();
    const CXRect local = hasShape ? shape->getBounds() : product->getLocal2DBound(PLAN_VIEW);
    // Only a product without an outline is dropped for empty bounds. An outline may be flat, such
    // as the axis of a horizontal wall, whose bounds have no height.
    if (!hasShape && local.isEmpty())
        return false;
    const CXRect bounds = toView.transformRect(local);
    if (within(bounds, m_band))
        return true;
    // The box of a turned outline is larger than the outline, so overlap alone proves no hit; it
    // only spares the finer tests below when absent.
    if (!overlaps(bounds, m_band))
        return false;
    if (!hasShape) {
        shape = std::make_shared<CXBezierPath>();
        shape->appendBezierPathWithRect(local);
    }
    CXPoint first;
    if (firstPoint(*shape, first) && inside(m_band, toView.transformPoint(first)))
        return true;
    std::array<CXPoint, 4> quad;
    // The band is carried into the product's space instead of the outline into view space. For a
    // turned product it is no longer axis-aligned there, hence four points and not a rectangle.
    for (size_t i = 0; i < 4; ++i)
        quad[i] = toLocal.transformPoint(m_corners[i]);
    return shape->isPolygonIntersectsWithStroke(quad.data(), 4, kCrossingFlatness);
}

} // namespace zelkcore
