/*
 * Ties the dot drag of the base class to the plan outline of a product. The base reads the
 * outline, asks for the pointer in the outline's own space and hands back a line or arc element,
 * which is passed on to the product if it is a path-based block or a panel. A static hit test
 * finds the number of the dot under a point without needing a handler.
 */
#include "Core/Tools2D/CInputHandler2DMovingVirtualDot.h"

#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Walls/CPanel.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Tools2D/CInputHandlerView2DSelectionBase.h"
#include "Core/View2D/CContourHelper.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <cmath>

namespace zelkcore {

CInputHandler2DMovingVirtualDot::CInputHandler2DMovingVirtualDot(CView2DBaseResourcer* view,
                                                                 const CObjPointer<CProduct>& product, int handle)
    : CInputHandler2DMovingVirtualDotBase(view, product, handle) {}

CInputHandler2DMovingVirtualDot::~CInputHandler2DMovingVirtualDot() = default;

std::shared_ptr<CXBezierPath> CInputHandler2DMovingVirtualDot::getActiveContour() const {
    return CInputHandlerView2DSelectionBase::getPlanOutline(m_product.get());
}

bool CInputHandler2DMovingVirtualDot::rebuildContourElement(const float* values, int count, CXBezierPathElement kind) {
    // m_segment is the contour index that the base stored when the drag started, so this is
    // meaningful only during a drag.
    if (auto* block = dynamic_cast<CPathBasedBlock*>(m_product.get()))
        return block->rebuildShapeElement(values, count, kind, m_segment, PLAN_VIEW);
    // Floors, ceilings and slab openings: their plan outline is the panel's shape.
    if (auto* panel = dynamic_cast<CPanel*>(m_product.get()))
        return panel->rebuildShapeElement(values, count, kind, m_segment, PLAN_VIEW);
    // False leaves the base's m_changed as it was, so a product of another type ends the drag
    // unregistered.
    return false;
}

CXPoint CInputHandler2DMovingVirtualDot::translatePtFromViewToLocalSpace(const CXPoint& point) const {
    // The view's transform leads from local to view space and is inverted in place; if it has no
    // inverse, the point comes back unconverted.
    CXAffineTransformStruct toLocal = m_view->get2DTransformToViewSpace(m_product.get());
    return toLocal.invert() ? toLocal.transformPoint(point) : point;
}

CXPoint CInputHandler2DMovingVirtualDot::translatePtFromLocalToViewSpace(const CXPoint& point) const {
    return m_view->get2DTransformToViewSpace(m_product.get()).transformPoint(point);
}

int CInputHandler2DMovingVirtualDot::pickVirtualDot(const CView2DBaseResourcer* view, const CProduct* product,
                                                    const CXPoint& point, float tolerance) {
    const std::shared_ptr<CXBezierPath> outline = CInputHandlerView2DSelectionBase::getPlanOutline(product);
    if (!view || !outline || outline->isEmpty())
        return -1;
    const CXAffineTransformStruct toView = view->get2DTransformToViewSpace(product);
    // Distances are taken after the transform, so the tolerance is in view units whatever the
    // product's placement.
    const auto near = [&](const CXPoint& local) {
        const CXPoint p = toView.transformPoint(local);
        return std::hypot(p.x - point.x, p.y - point.y) <= tolerance;
    };
    // Outline points win over dots. On a segment 10 long with a tolerance of 6, the dot lies 5
    // from both ends, so a hit right on it still gives -1.
    for (int i = 0; i < outline->getElementCount(); ++i) {
        CXPoint vertex;
        if (outline->getElementEndPoint(i, vertex) && near(vertex))
            return -1;
    }
    CContourHelper helper(outline);
    // The first dot within the tolerance is taken, not the nearest one.
    for (const CContourHelper::VirtualHandleInfo& info : helper.getVirtualHandleInfos())
        if (info.kind != CContourHelper::EHK_CurveControl && near(info.location))
            return info.handleId;
    return -1;
}

} // namespace zelkcore
