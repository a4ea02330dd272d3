/*
 * Turns the zoom and drawing scale of a view context into lengths, line widths and bounds, and
 * decides which products a drawing pass includes. The metrics read both values through `getZoom`
 * and `getDrawingScale`, which replace unusable values, so the divisions by them need no checks of
 * their own. The update rectangle has to be set before a pass, because culling and hatch filling
 * both clip to it. Live dimensions are flagged, added to the current structure and listed here;
 * the flag sends them to the operated pass until they are removed.
 */
#include "Core/View2D/CView2DBaseResourcer.h"

#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Materials/AutoCadHatchPattern.h"
#include "Core/Materials/CHatchPatternManager.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/IInPlaceTextEditor.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// A point in metres at 72 points per inch.
constexpr float kPointSize = 0.00035277777f;

// A dimension shown only while an interactive operation runs (option bit 16 of dimensions).
constexpr uint64_t kOperationDimensionFlag = uint64_t(1) << 16;

bool isOperationDimension(const CProduct& product) {
    return product.isKindOf(ECI_Measurement) && (product.getOptionFlags() & kOperationDimensionFlag) != 0;
}

// Zero, negative and non-finite resolutions count as 72 dpi, where one pixel is one point.
float positiveDpi(float dpi) { return dpi > 0.0f && std::isfinite(dpi) ? dpi : 72.0f; }

// The centre stays in place: a 4 x 2 rectangle with margin 1 becomes 6 x 4.
CXRect grown(const CXRect& rect, float margin) {
    return CXRect(rect.origin.x - margin, rect.origin.y - margin, rect.size.width + 2.0f * margin,
                  rect.size.height + 2.0f * margin);
}

} // namespace

CView2DBaseResourcer::CView2DBaseResourcer(CProject* project, CViewContext* viewContext) {
    setupViewContextAndProject(viewContext, project);
}

CView2DBaseResourcer::~CView2DBaseResourcer() {
    // A rendering still running for this view is of no use to anyone.
    if (m_comingCancelled)
        m_comingCancelled->store(true);
    // The shared editor outlives every view: it must not call back into this one.
    if (m_editedTextProduct) {
        if (IInPlaceTextEditor* editor = getSharedTextEditor()) {
            // The callbacks go first, so that nothing `hide` sets off can reach the view being
            // destroyed.
            editor->setCallbacks({});
            editor->hide();
        }
    }
}

// Products draw one item per view; the view edits its first drawing settings.
int CView2DBaseResourcer::getDrawingProductSideIndex(const CProduct* product) const {
    if (!product)
        return -1;
    // Without a view context the product is asked for its plan representation.
    const CViewContext* context = getViewContext();
    const IfcGeometricProjectionEnum kind = context ? context->getViewKind() : PLAN_VIEW;
    return product->getRepresentations().getFirstRepresentation(kind) ? 0 : -1;
}

unsigned CView2DBaseResourcer::getViewID() const { return 0; }

CSpatialStructure* CView2DBaseResourcer::getCurrentOperatedSpatialStructure() const {
    const CViewContext* context = getViewContext();
    // An inspected product that is no spatial structure gives null as well, and view space is then
    // the world's.
    return context ? dynamic_cast<CSpatialStructure*>(context->getInspectedProduct()) : nullptr;
}

float CView2DBaseResourcer::getZoom() const {
    const CViewContext* context = getViewContext();
    const float zoom = context ? context->getZoom() : 1.0f;
    // NaN fails the first comparison, so it falls back to 1 just as zero and negative zooms do.
    return zoom > 0.0f && std::isfinite(zoom) ? zoom : 1.0f;
}

float CView2DBaseResourcer::getDrawingScale() const {
    const CViewContext* context = getViewContext();
    const float scale = context ? context->getTargetScale() : 0.01f;
    return scale > 0.0f && std::isfinite(scale) ? scale : 0.01f;
}

// ---- Passes ----------------------------------------------------------------------------------

bool CView2DBaseResourcer::shouldDrawFilter(const CProduct& product) const {
    // Outside a pass of one kind nothing is filtered out, and `m_drawFilter` is not asked.
    if (!m_drawingContentActive || m_drawingContentType == EDCT_All)
        return true;
    if (m_drawingContentType == EDCT_None)
        return !m_drawFilter || m_drawFilter(product);
    // A live dimension counts as operated even when no operation is set on it, so it is drawn in
    // the overlay pass and left out of the content pass.
    const bool operated = product.getCurrentOper() != EOper_None || isOperationDimension(product);
    return (m_drawingContentType & EDCT_Operated) ? operated : !operated;
}

// ---- Bounds ----------------------------------------------------------------------------------

CXRect CView2DBaseResourcer::getAABoundsInViewSpace(const CProduct* product, bool withHandles) const {
    if (!product)
        return CXRect::ZERO;
    const CXRect& bound = product->get2DViewBoundFast(this);
    if (!(bound.size.width > 0.0f) && !(bound.size.height > 0.0f))
        return bound;
    // The first margin is fixed in model units; the handle margin shrinks as the zoom grows,
    // because handles keep their size on screen.
    return grown(bound, getLineWidth() + (withHandles ? 4.0f * getOnePointLineWidth() : 0.0f));
}

CXRect CView2DBaseResourcer::getAABoundsInViewSpace(const CXRect& rect, const CProduct* product,
                                                    bool withHandles) const {
    const CXRect bound = get2DTransformToViewSpace(product).transformRect(rect);
    if (!(bound.size.width > 0.0f) && !(bound.size.height > 0.0f))
        return bound;
    return grown(bound, getLineWidth() + (withHandles ? 4.0f * getOnePointLineWidth() : 0.0f));
}

CXAffineTransformStruct CView2DBaseResourcer::get2DTransformToViewSpace(const CProduct* product) const {
    if (!product)
        return CXAffineTransformStruct::IDENTITY;
    const Ogre::Matrix3 m = CProduct::get2DTransform(product, getCurrentOperatedSpatialStructure());
    // The matrix is passed column by column: the image of the x axis, that of the y axis, then the
    // translation.
    return CXAffineTransformStruct(m[0][0], m[1][0], m[0][1], m[1][1], m[0][2], m[1][2]);
}

void CView2DBaseResourcer::removeAllMeasurementsAndGuides() {
    removeAllOperMeasurements();
    // With snapping off the guide list is left as it is; the live dimensions are removed in either
    // case.
    if (isSnapEnabled() && !m_guides.empty())
        setGuides({});
}

void CView2DBaseResourcer::addOperMeasurement(const CObjPointer<CMeasurement>& measurement) {
    if (!measurement || std::find(m_operMeasurements.begin(), m_operMeasurements.end(), measurement) !=
                            m_operMeasurements.end())
        return;
    // Without a structure to show it in, a live dimension is only listed.
    if (const CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure()) {
        // The flag is set before the structure gets the dimension, so `shouldDrawFilter` already
        // assigns it to the overlay when the structure first draws it.
        measurement->setOptionFlags(measurement->getOptionFlags() | kOperationDimensionFlag);
        structure->addMeasurement(measurement.get());
        invalidateRect(measurement.get(), false, EDCT_Operated);
    }
    m_operMeasurements.push_back(measurement);
}

void CView2DBaseResourcer::removeAllOperMeasurements() {
    if (const CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure())
        for (const CObjPointer<CMeasurement>& measurement : m_operMeasurements)
            if (measurement) {
                // The area is invalidated while the dimension still belongs to the structure;
                // after the removal its place in view space could no longer be relied on.
                invalidateRect(measurement.get(), false, EDCT_Operated);
                structure->removeMeasurement(measurement.get());
            }
    m_operMeasurements.clear();
}

void CView2DBaseResourcer::updateOperMeasurementsBounds() {
    // A live dimension follows its product: where it was and where it is now are both redrawn, or
    // the screen keeps its first label and line.
    for (const CObjPointer<CMeasurement>& measurement : m_operMeasurements)
        if (measurement) {
            invalidateRect(measurement.get(), false, EDCT_Operated);
            measurement->updateText(this);
            invalidateRect(measurement.get(), false, EDCT_Operated);
        }
}

// The zoom plays no part: at scale 0.01 the offset is about 0.706 m at every zoom.
float CView2DBaseResourcer::getAutoMeasurementDist() const { return 20.0f * kPointSize / getDrawingScale(); }

float CView2DBaseResourcer::getOperationMeasurementDist() const {
    const float zoom = getZoom();
    // At scale 0.01 a zoom of 0.5 gives about 1.41 m, 1 gives 0.706 m and 2 gives 0.529 m. The
    // last is 30 screen points instead of 20, and the growth stops at zoom 1.5.
    return 20.0f * kPointSize * std::min(std::max(zoom, 1.0f), 1.5f) / (zoom * getDrawingScale());
}

bool CView2DBaseResourcer::isBoundsInUpdateRect(const CProduct* product, bool withHandles) const {
    return product && getAABoundsInViewSpace(product, withHandles).intersects(m_updateRect);
}

// ---- Metrics ---------------------------------------------------------------------------------

float CView2DBaseResourcer::getOnePointLineWidth() const { return kPointSize / (getDrawingScale() * getZoom()); }

// At scale 0.01 this is about 0.035 m, whatever the zoom; `getOnePointLineWidth` halves that at
// zoom 2 to stay one point on screen.
float CView2DBaseResourcer::getLineWidth() const { return kPointSize / getDrawingScale(); }

CXSize CView2DBaseResourcer::getOnePixelSize(const CXSize& dpi) const {
    const float point = getOnePointLineWidth();
    // At 144 dpi a pixel is half a point, and the two axes may differ.
    return CXSize(point * 72.0f / positiveDpi(dpi.width), point * 72.0f / positiveDpi(dpi.height));
}

float CView2DBaseResourcer::getFurnitureLineWidthPt(const CXSize& dpi) const {
    const float zoom = getZoom();
    if (isPrinting())
        return 0.4f * zoom;
    // At 144 dpi and zoom 0.5 the width is 0.5 x 0.5 = 0.25 points. Only the horizontal resolution
    // counts, and zooming in past 1 adds nothing.
    return 72.0f / positiveDpi(dpi.width) * std::clamp(zoom, 0.125f, 1.0f);
}

float CView2DBaseResourcer::getCompassLineWidthPt(const CXSize& dpi) const {
    const float zoom = getZoom();
    if (isPrinting())
        return 0.2f * zoom;
    // The factor reaches its lower limit at zoom 0.25 and its upper one at zoom 1. At 144 dpi and
    // zoom 1 the line is 0.25 points wide.
    return 72.0f / positiveDpi(dpi.width) * std::min(std::max(zoom * 0.5f, 0.125f), 0.5f);
}

float CView2DBaseResourcer::getRotatingDotLineLength(const CProduct* product) const {
    const float zoom = getZoom();
    // The compass length involves neither the point size nor the drawing scale: 20 from zoom 1
    // upwards, 40 at zoom 0.5. The result for other products is in model units, so the two must
    // not be mixed.
    if (product && product->isKindOf(ECI_Compass))
        return zoom > 1.0f ? 20.0f : 20.0f / zoom;
    float scaleY = product ? product->getPlacement().get2DScaleV().y : 1.0f;
    // Only a scale close to zero is replaced, to keep the division finite. A negative scale keeps
    // its sign and gives a negative length: -2 yields minus 10 points.
    if (std::fabs(scaleY) <= 1e-6f)
        scaleY = 1.0f;
    return 20.0f * getOnePointLineWidth() / scaleY;
}

float CView2DBaseResourcer::getBuildingElementsLineWidthPt() const {
    const float zoom = getZoom();
    // Printed lines follow the zoom without limits; on screen they stay between 0.25 and 2 points.
    return isPrinting() ? zoom : std::clamp(zoom, 0.25f, 2.0f);
}

float CView2DBaseResourcer::getPatternsLineWidthPt(const CXSize& dpi) const {
    const float zoom = getZoom();
    if (isPrinting())
        return 0.4f * zoom;
    return 72.0f / positiveDpi(dpi.width) * std::clamp(zoom, 0.125f, 1.0f);
}

// ---- Output ----------------------------------------------------------------------------------

void CView2DBaseResourcer::setPrinting(bool) {}

// The printing branches of the line widths above take effect only in a derived class that
// overrides this.
bool CView2DBaseResourcer::isPrinting() const { return false; }

bool CView2DBaseResourcer::isDisabledScheduledDrawing() const { return false; }

// ---- Hatches ---------------------------------------------------------------------------------

void CView2DBaseResourcer::fillShapeWithAcadPattern(CX2DContext* context, const std::shared_ptr<CXBezierPath>& shape,
                                                    const CXAffineTransformStruct& transform,
                                                    const std::string& patternName, const CXColor& color,
                                                    float scale) {
    if (!context || !context->isValid() || !shape || shape->isEmpty())
        return;
    shape->ensureNativeGeometryValid();
    CXAffineTransformStruct toView = transform;
    CXAffineTransformStruct fromView = transform;
    // A transform that cannot be inverted is dropped in both directions, so the two stay inverses
    // of each other; the pattern then lies in the shape's own space.
    if (!fromView.invert()) {
        toView = CXAffineTransformStruct::IDENTITY;
        fromView = CXAffineTransformStruct::IDENTITY;
    }
    CXRect clip;
    // The update rectangle is carried into the shape's space to be cut with its bounds. A shape
    // outside the redrawn area ends here, before the pattern is looked up.
    if (!fromView.transformRect(m_updateRect).intersection(shape->getBounds(), clip))
        return;
    const std::shared_ptr<AutoCadHatchPattern> pattern =
        CHatchPatternManager::getManager()->getHatchPattern(patternName);
    // An unknown pattern name leaves the shape unfilled.
    if (!pattern)
        return;

    const float lineWidth = getPatternsLineWidthPt(context->getDPI());
    // Pattern files measure in inches on paper unless they are drawn in model units.
    float unit = pattern->getScale() * 0.0254f;
    // With a pattern scale of 1, `scale` 1 and a drawing scale of 0.01, one pattern unit becomes
    // 0.0254 / 0.01 = 2.54 m. A pattern in model units stays at 0.0254 m and ignores `scale`.
    if (!pattern->isModel())
        unit *= scale / getDrawingScale();
    // The lines are laid out in view space and reach the output through the current space.
    CXAffineTransformStruct toOutput;
    toOutput.setProduct(fromView, context->getTransform());
    // Each line family is a fill of its own over the same clip, so crossed hatches build up from
    // several calls.
    for (const AutoCadHatchPattern::Line& line : pattern->getLines())
        context->fillShapeWithPattern(shape.get(), clip, toView, toOutput, color, lineWidth, getOnePointLineWidth(),
                                      unit, line.m_angle, line.m_originX, line.m_originY, line.m_deltaX,
                                      line.m_deltaY, line.m_dashOffset, line.m_dashes.data(),
                                      unsigned(line.m_dashes.size()));
}

// ---- Handles and the pixel grid -------------------------------------------------------------

CXPoint CView2DBaseResourcer::snapToPixel(const CX2DContext* context, const CXPoint& point) {
    if (!context)
        return point;
    const CXAffineTransformStruct toDevice = context->getTransform();
    CXAffineTransformStruct fromDevice = toDevice;
    if (!fromDevice.invert())
        return point;
    const CXPoint device = toDevice.transformPoint(point);
    // An overflowing or NaN position has no pixel to round to, so the point is returned as it
    // came.
    if (!std::isfinite(device.x) || !std::isfinite(device.y))
        return point;
    // Under a plain scale of 2, x = 1.3 lands on device 2.6, rounds to 3 and comes back as 1.5.
    return fromDevice.transformPoint(CXPoint(std::round(device.x), std::round(device.y)));
}

CXRect CView2DBaseResourcer::snapToPixelBound(const CX2DContext* context, const CXRect& rect) {
    // Only the origin is rounded. The far edges keep their distance from it and may fall between
    // pixels.
    return CXRect(snapToPixel(context, rect.origin), rect.size);
}

CXRect CView2DBaseResourcer::extendBounds(const CXRect& rect, float points) const {
    // At scale 0.01 and zoom 1, 10 points add about 0.353 m on every side. A negative number
    // shrinks the rectangle, and nothing stops its size from going below zero.
    return grown(rect, points * getOnePointLineWidth());
}

} // namespace zelkcore
