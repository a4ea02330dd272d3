/*
 * Lets the shared mid-side dot drag work on the elevation outline of a panel. The base class
 * handles the drag; the methods here supply the outline, rebuild one element of it and carry
 * points between the view and the outline's own space. They all reach the panel through
 * outlined(), so for a product of another class there is no contour, a rebuild is refused and
 * points are mapped between view and draw space alone.
 */
#include "Core/Elevation/CInputHandlerPanelHostMovingVirtualDot.h"

#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/CPanel.h"

namespace zelkcore {

namespace {

// The first contour handle; the mid-side dots follow the outline's own points.
constexpr int kFirstContourHandle = 10;

const CPanel* outlined(const CProduct* product) {
    // The class id has to be tested first because static_cast checks nothing at run time. An id
    // may be added here only if its class derives from CPanel.
    if (!product || (product->getClassId() != ECI_WallPanel && product->getClassId() != ECI_Opening))
        return nullptr;
    return static_cast<const CPanel*>(product);
}

} // namespace

CInputHandlerPanelHostMovingVirtualDot::CInputHandlerPanelHostMovingVirtualDot(CView2DPanelHostResourcer* view,
                                                                               const CObjPointer<CProduct>& product,
                                                                               int handle)
    : CInputHandler2DMovingVirtualDotBase(view, product, handle), m_panelHostView(view) {}

CInputHandlerPanelHostMovingVirtualDot::~CInputHandlerPanelHostMovingVirtualDot() {
    if (m_groupOpen)
        discardEditing();
}

bool CInputHandlerPanelHostMovingVirtualDot::isVirtualDot(const CProduct* product, int handle) {
    const CPanel* panel = outlined(product);
    if (!panel || handle < kFirstContourHandle || !panel->doesProductHaveContourDots(ELEVATION_VIEW))
        return false;
    // Mid-side dots are numbered after the outline's elements. With 5 elements, handles 10 to 14
    // belong to the outline itself and 15 is the first mid-side dot.
    const std::shared_ptr<CXBezierPath> shape = panel->getShape(ELEVATION_VIEW);
    return shape && handle >= kFirstContourHandle + shape->getElementCount();
}

std::shared_ptr<CXBezierPath> CInputHandlerPanelHostMovingVirtualDot::getActiveContour() const {
    const CPanel* panel = outlined(m_product.get());
    return panel ? panel->getShape(ELEVATION_VIEW) : nullptr;
}

bool CInputHandlerPanelHostMovingVirtualDot::rebuildContourElement(const float* values, int count,
                                                                   CXBezierPathElement kind) {
    // The const_cast takes back the const that outlined() adds. Of the outline, the element
    // numbered m_segment is the one rebuilt.
    auto* panel = const_cast<CPanel*>(outlined(m_product.get()));
    return panel && panel->rebuildShapeElement(values, count, kind, m_segment, ELEVATION_VIEW);
}

// The outline lives in the panel's elevation-shape space, which its transform carries into draw
// space; the view shows draw space mirrored on side 0.
CXPoint CInputHandlerPanelHostMovingVirtualDot::translatePtFromViewToLocalSpace(const CXPoint& point) const {
    const CPanel* panel = outlined(m_product.get());
    const CXPoint drawn = m_panelHostView->transformPoint(point);
    if (!panel)
        return drawn;
    CXAffineTransformStruct toShape = panel->getTransformMatrix(m_panelHostView);
    // invert() works in place on the copy. If the matrix has no inverse, the draw-space point is
    // returned.
    return toShape.invert() ? toShape.transformPoint(drawn) : drawn;
}

// Runs the two steps of translatePtFromViewToLocalSpace backwards. The view's transformPoint
// serves in both directions, since a mirroring undoes itself.
CXPoint CInputHandlerPanelHostMovingVirtualDot::translatePtFromLocalToViewSpace(const CXPoint& point) const {
    const CPanel* panel = outlined(m_product.get());
    const CXPoint drawn = panel ? panel->getTransformMatrix(m_panelHostView).transformPoint(point) : point;
    return m_panelHostView->transformPoint(drawn);
}

} // namespace zelkcore
