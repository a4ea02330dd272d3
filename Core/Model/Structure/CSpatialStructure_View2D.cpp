#include "Core/Model/Structure/CSpatialStructure.h"

#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <algorithm>
#include <functional>

namespace zelkcore {

namespace {

bool isPicture(const CProduct& product) { return product.getClassId() == ECI_Image; }
bool isLayoutGuide(const CProduct& product) { return product.getClassId() == ECI_LayoutGuide; }

// Edges count as inside.
bool contains(const CXRect& rect, const CXPoint& point) {
    return point.x >= rect.origin.x && point.x <= rect.origin.x + rect.size.width && point.y >= rect.origin.y &&
           point.y <= rect.origin.y + rect.size.height;
}

// Tries the products of [0, end) from the last to the first; true at the first hit.
bool pickBackwards(const CSpatialStructure::Products& products, size_t end, const CXPoint& point, float tolerance,
                   CObjPointer<CProduct>& result, CView2DBaseResourcer* view, CProduct* previous, bool pickLocked,
                   const std::function<bool(const CProduct&)>& accept) {
    // A copy: picking may not change the list, but a product may be let go of on the way.
    const CSpatialStructure::Products copy(products.begin(), products.begin() + std::min(end, products.size()));
    for (size_t i = copy.size(); i-- > 0;) {
        CProduct* child = copy[i].get();
        if (!child || (accept && !accept(*child)))
            continue;
        if (child->pickXYProduct(point, tolerance, result, view, previous, pickLocked))
            return true;
    }
    return false;
}

} // namespace

void CSpatialStructure::draw(CX2DContext* context, CView2DBaseResourcer* view) {
    if (!context || !view)
        return;
    const bool inUpdateRect = view->isBoundsInUpdateRect(this, false);
    context->saveGraphicsStateAndClip();
    context->concatTransform(getPlacement().getAffineTransform());
    const Products products(m_products), auxiliaries(m_auxiliaryProducts);
    const auto drawAuxiliaries = [&](const std::function<bool(const CProduct&)>& accept) {
        for (const auto& child : auxiliaries)
            if (child && child->isVisible() && accept(*child))
                child->draw(context, view);
    };
    if (inUpdateRect) {
        drawAuxiliaries(isPicture);
        for (const auto& child : products)
            if (child && child->isVisible())
                child->draw(context, view);
        // Walls draw their warning spots over every product here, once walls exist.
        drawAuxiliaries([](const CProduct& p) { return !isPicture(p) && !isLayoutGuide(p); });
    }
    // Layout guides span the whole view, wherever the structure's own bounds are.
    drawAuxiliaries(isLayoutGuide);
    context->restoreGraphicsState();
}

void CSpatialStructure::drawLabels(CX2DContext* context, CView2DBaseResourcer* view) {
    if (!context || !view || !view->isBoundsInUpdateRect(this, false))
        return;
    context->saveGraphicsStateAndClip();
    context->concatTransform(getPlacement().getAffineTransform());
    const Products products(m_products);
    for (const auto& child : products)
        if (child && child->isVisible())
            child->drawLabels(context, view);
    context->restoreGraphicsState();
}

bool CSpatialStructure::pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result,
                                      CView2DBaseResourcer* view, CProduct* previous, bool pickLocked) {
    const CXPoint local = getPlacement().GPtoLP(point);
    const CXRect bound = get2DBound().insetRect(-tolerance, -tolerance);
    if (!contains(bound, point))
        return pickBackwards(m_auxiliaryProducts, m_auxiliaryProducts.size(), local, tolerance, result, view, previous,
                             pickLocked, isLayoutGuide);
    if (pickBackwards(m_auxiliaryProducts, m_auxiliaryProducts.size(), local, tolerance, result, view, previous,
                      pickLocked, [](const CProduct& p) { return !isPicture(p); }))
        return true;
    // A room lies under whatever stands in it, its caption too: the room slabs, first in the
    // list, are tried last, so that a click on a chair in a room takes the chair, wherever the
    // room's caption lies, and the next click there the room.
    if (previous) {
        const CObjPointer<CProduct> holder(previous->getRefCount() > 0 ? previous : nullptr);
        const auto it = holder ? findProduct(holder) : m_products.end();
        const size_t end = it == m_products.end() ? m_products.size() : static_cast<size_t>(it - m_products.begin());
        if (pickBackwards(m_products, end, local, tolerance, result, view, previous, pickLocked, nullptr))
            return true;
    } else {
        // An exact hit anywhere wins over a near one higher up, but a near hit on a product over
        // a room wins over the room.
        if (pickBackwards(m_products, m_products.size(), local, 0.0f, result, view, nullptr, pickLocked,
                          [](const CProduct& p) { return p.getClassId() != ECI_RoomSlab; }) ||
            pickBackwards(m_products, m_products.size(), local, tolerance, result, view, nullptr, pickLocked, nullptr))
            return true;
    }
    return pickBackwards(m_auxiliaryProducts, m_auxiliaryProducts.size(), local, tolerance, result, view, previous,
                         pickLocked, isPicture);
}

CXRect CSpatialStructure::get2DBoundForVisibleObjects() const {
    CXRect bound = CXRect::ZERO;
    for (const auto& child : m_products)
        if (child && child->isVisible())
            bound = bound.unionRect(child->get2DBound(), true);
    for (const auto& child : m_auxiliaryProducts)
        if (child && child->isVisible() && !isLayoutGuide(*child))
            bound = bound.unionRect(child->get2DBound(), true);
    return getPlacement().AABoundLRtoGR(bound);
}

void CSpatialStructure::collectProductsForPrinting(std::vector<CObjPointer<CProduct>>& products) const {
    for (const auto& child : m_auxiliaryProducts)
        if (child && child->isVisible() && child->isKindOf(ECI_Image) && !child->isKindOf(ECI_Compass))
            products.push_back(child);
    for (const auto& child : m_products)
        if (child && child->isVisible())
            products.push_back(child);
    for (const auto& child : m_auxiliaryProducts)
        if (child && child->isVisible() && !child->isKindOf(ECI_LayoutGuide) && !child->isKindOf(ECI_Image) &&
            !child->isKindOf(ECI_UserCamera) && !child->isKindOf(ECI_MovieTrack))
            products.push_back(child);
}

} // namespace zelkcore
