/*
 * Keeps a 2D view's zoom, centre and document rectangle in step with its host, and its two drawing
 * layers in step with both. Changes of zoom or centre are stored in the view context, a fit mode
 * may then replace them, and adjustViewToViewport moves the host's document, refreshes the overlay
 * and decides whether the content must be recorded again. Content is recorded on the main thread,
 * replayed into a new layer in the background and swapped in by finishContentRendering back on the
 * main thread. While m_comingDrawingLayer is set, no second rendering starts: m_contentDirty and
 * m_pendingInvalidRects collect what changes meanwhile, and the finish catches up with them.
 */
#include "Core/View2D/CView2DBaseResourcer.h"

#include "Core/Commands/Events/CInputHandler.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Graphics/CX2DContextDeferred.h"
#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/pplx_vantrel.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Products/CNotificationVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/I2DHostView.h"
#include "Core/View2D/I2DViewCALayersDelegate.h"
#include "Core/View2D/IDrawLayer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zelkcore {

namespace {

constexpr double kPointSize = 0.00035277777;
constexpr float kMinZoom = 0.1f;
constexpr float kMaxZoom = 25.0f;

// A zoom that is not a number keeps to the smallest.
float clampZoom(float zoom) {
    // The NaN test has to come first: both comparisons inside std::clamp are false for NaN, so it
    // would pass straight through into the scale.
    return std::isnan(zoom) ? kMinZoom : std::clamp(zoom, kMinZoom, kMaxZoom);
}

// A fit zoom goes below the smallest typed or stepped zoom as far as the content needs, so that a
// large project shows whole; the floor only keeps the scale finite.
constexpr float kMinFitZoom = 0.001f;

// A fit of 0.02 stays 0.02 here, where clampZoom would raise it to 0.1 and cut the content off.
// NaN still gives kMinZoom, not the lower fit floor.
float clampFitZoom(float zoom) {
    return std::isnan(zoom) ? kMinZoom : std::clamp(zoom, kMinFitZoom, kMaxZoom);
}

// For zooms that serve as a factor or divisor. Zero, negative, infinite and NaN values become 1,
// NaN because it fails the comparison with zero.
float positiveOrOne(float zoom) {
    return zoom > 0.0f && std::isfinite(zoom) ? zoom : 1.0f;
}

CXPoint centreOf(const CXRect& r) {
    return CXPoint(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
}

// Guards the divisions by width and height below. A NaN size compares false and so counts as no
// area.
bool hasArea(const CXRect& r) {
    return r.size.width > 0.0f && r.size.height > 0.0f;
}

// Shared edges count as contained, so a rectangle contains itself.
bool contains(const CXRect& outer, const CXRect& inner) {
    return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y && inner.getMaxX() <= outer.getMaxX() &&
           inner.getMaxY() <= outer.getMaxY();
}

// Grown by a quarter of its size on each side and aligned outward to whole pixels.
CXRect layerArea(const CXRect& visible, double pixelsPerUnit) {
    // The result is about 1.5 times the visible size each way, so short scrolls stay inside the
    // layer. With a visible span of 0 to 10 and 3 pixels per unit, the span grows to -2.5 to 12.5,
    // that is -7.5 to 37.5 pixels, and is aligned to -8 and 38 pixels. Worked in double, as the
    // rounding would suffer from float error at high pixel densities.
    const double x0 = visible.origin.x - visible.size.width / 4.0;
    const double y0 = visible.origin.y - visible.size.height / 4.0;
    const double x1 = visible.getMaxX() + visible.size.width / 4.0;
    const double y1 = visible.getMaxY() + visible.size.height / 4.0;
    const double fx = std::floor(x0 * pixelsPerUnit) / pixelsPerUnit;
    const double fy = std::floor(y0 * pixelsPerUnit) / pixelsPerUnit;
    const double cx = std::ceil(x1 * pixelsPerUnit) / pixelsPerUnit;
    const double cy = std::ceil(y1 * pixelsPerUnit) / pixelsPerUnit;
    return CXRect(float(fx), float(fy), float(cx - fx), float(cy - fy));
}

} // namespace

CView2DBaseResourcer::CView2DBaseResourcer(I2DHostView* host, CProject* project, CViewContext* viewContext)
    : CViewResourcer(host), m_pHost2D(host) {
    setupViewContextAndProject(viewContext, project);
}

// Model length covered by one point on the screen; it shrinks as the zoom grows. With a drawing
// scale of 0.01 and zoom 2 it is 0.00035277777 / 0.02, about 0.01764. Neither factor may be zero,
// and pixels per unit is derived everywhere here as backing scale divided by this.
double CView2DBaseResourcer::getUnitsPerPoint() const {
    return kPointSize / (double(getDrawingScale()) * double(getZoom()));
}

// Falls back to 1 without a host or when the host reports zero, a negative number, infinity or
// NaN, since layer resolutions are computed from it.
double CView2DBaseResourcer::getBackingScale() const {
    const float ratio = m_pHost2D ? m_pHost2D->getDevicePixelRatio() : 1.0f;
    return ratio > 0.0f && std::isfinite(ratio) ? ratio : 1.0;
}

// Follows the device scale, so a ratio of 2 gives 144. Recording and replay must both use this
// value for their sizes to agree.
CXSize CView2DBaseResourcer::getHostDPI() const {
    const double backing = getBackingScale();
    return CXSize(float(72.0 * backing), float(72.0 * backing));
}

// The fit runs before the viewport adjustment because the latter reads the zoom and location that
// the fit stores in the context.
void CView2DBaseResourcer::createContextDependedResources() {
    resetNestedInputHandler();
    createDiamondShapes();
    // Without a host view (off-screen renderers) the caller sets zoom and bounds itself.
    if (!m_pHost2D)
        return;
    reapplyZoomToFit(true);
    if (CProject* project = getProject())
        project->forceUpdateAllViewBoxes({this});
    // A host not on screen yet has no size of its own: the content waits for it to be shown
    // (and sized) rather than being rendered for a size the view never shows.
    m_contentWaitsForHost = !m_pHost2D->isShownInWindow();
    // Passing true for the zoom forces a new document rectangle and refreshes grid and snapping,
    // which have no values for this view yet.
    adjustViewToViewport(true, false);
    // Holds back the rendering of the adjustment above alone. No content layer exists after it, so
    // the next adjustment finds that it must record.
    m_contentWaitsForHost = false;
    updateRulersUnits(getProject() ? getProject()->getDefaultMetricIndex() : METERS);
}

void CView2DBaseResourcer::destroyContextDependedResources() {
    setInputHandler(nullptr);
}

// Made on first use, since weak_from_this needs a shared owner and has none during construction.
// Without an owner it returns null and caches nothing, so a later call can still succeed;
// finishContentRendering uses that to supply a delegate a layer started without.
std::shared_ptr<I2DViewCALayersDelegate> CView2DBaseResourcer::getCALayersDelegate() {
    if (!m_layersDelegate) {
        std::shared_ptr<CView2DBaseResourcer> self =
            std::dynamic_pointer_cast<CView2DBaseResourcer>(weak_from_this().lock());
        if (!self)
            return nullptr;
        m_layersDelegate = std::make_shared<I2DViewCALayersDelegate>(self);
    }
    return m_layersDelegate;
}

// ---- Viewport, zoom and scroll -----------------------------------------------------------------

CXRect CView2DBaseResourcer::predictVisibleRect(const CXPoint& centre) const {
    // What the host will show around a centre at the present zoom, worked out before the host has
    // been moved. A clip of 800 by 600 points at 0.01 units per point is 8 by 6 units, so centre
    // (4, 3) gives origin (0, 0).
    const CXSize clip = m_pHost2D ? m_pHost2D->getClipSize() : CXSize(0, 0);
    const double upp = getUnitsPerPoint();
    const CXSize size(float(clip.width * upp), float(clip.height * upp));
    return CXRect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
}

// Where the host stands now, which can differ from predictVisibleRect until setDocument has been
// called.
CXRect CView2DBaseResourcer::getVisibleRect() const {
    return m_pHost2D ? m_pHost2D->getDocumentVisibleRect() : m_visibleRect;
}

// Takes over a scroll made in the host. Bit 0x01 of m_flags is up while adjustViewToViewport
// itself moves the document; a scroll reported then is an echo, and following it would re-enter
// the adjustment.
void CView2DBaseResourcer::adjustToScrollViewer() {
    if ((m_flags & 0x01) || !getViewContext())
        return;
    setZoomAndCenter(0, getViewContext()->getZoom(), centreOf(getVisibleRect()));
}

void CView2DBaseResourcer::setZoomAndCenter(int mode, float zoom, const CXPoint& centre) {
    CViewContext* context = getViewContext();
    if (!context)
        return;
    const float current = positiveOrOne(context->getZoom());
    const float stored = clampZoom(zoom);
    // A fit mode counts as a zoom change at once, because the fitted zoom is only worked out below
    // by reapplyZoomToFit.
    const bool zoomChanged = mode != 0 || stored != current;
    context->setZoomMode(CViewContext::EZoomMode(std::clamp(mode, 0, 3)));
    context->setZoom(stored);
    // Must be stored before the fit: fitting the width keeps this location's y, and fitting the
    // height keeps its x.
    context->setLocation(centre);
    reapplyZoomToFit(true);
    adjustViewToViewport(zoomChanged, false);
}

void CView2DBaseResourcer::setZoom(float zoom) {
    setZoomAndCenter(0, zoom, centreOf(getVisibleRect()));
}

void CView2DBaseResourcer::setZoom(float zoom, const CXPoint& fixed) {
    const CXPoint visibleCentre = centreOf(getVisibleRect());
    // Uses the clamped zoom, the one that will be stored; with the raw value the fixed point would
    // drift at the ends of the range. For fixed x 2, centre x 10 and zoom 1 to 2, the ratio is 0.5
    // and the new centre 2 + 8 * 0.5 = 6: half the distance at twice the zoom, so the point stays
    // put on the screen.
    const float ratio = getZoom() / clampZoom(zoom);
    const CXPoint centre(fixed.x + (visibleCentre.x - fixed.x) * ratio, fixed.y + (visibleCentre.y - fixed.y) * ratio);
    setZoomAndCenter(0, zoom, centre);
}

void CView2DBaseResourcer::setZoomToRect(const CXRect& rect) {
    const CXRect visible = getVisibleRect();
    if (!hasArea(rect) || !hasArea(visible))
        return;
    // The smaller ratio lets the whole rectangle show. A visible area of 20 by 10 and a rectangle
    // of 5 by 5 give min(4, 2) = 2, so the zoom doubles.
    const float zoom =
        std::min(visible.size.width / rect.size.width, visible.size.height / rect.size.height) * getZoom();
    setZoomAndCenter(0, zoom, centreOf(rect));
}

void CView2DBaseResourcer::setZoomToFit(int mode) {
    CViewContext* context = getViewContext();
    if (!context)
        return;
    // The present zoom and location are a starting point: the fit scales that zoom by the ratio of
    // visible to content size.
    setZoomAndCenter(mode, context->getZoom(), context->getLocation());
}

// With apply the fitted zoom and centre are stored. Without it nothing is fitted: the call checks
// whether the present zoom still matches the fit, and if not drops the fit mode, so that later
// calls leave the zoom alone.
void CView2DBaseResourcer::reapplyZoomToFit(bool apply) {
    CViewContext* context = getViewContext();
    if (!context || context->getZoomMode() == CViewContext::EZM_Explicit)
        return;
    const int mode = context->getZoomMode();
    // Only the size matters here, so any centre would do.
    const CXRect visible = predictVisibleRect(CXPoint(0, 0));
    const CXRect content = getContentRect(false);
    const float base = positiveOrOne(context->getZoom());
    float zoom = base;
    CXPoint centre = context->getLocation();
    if (!hasArea(content)) {
        // The model's origin one unit in from the view's top-left corner.
        centre = CXPoint(visible.size.width / 2 - 1, -(visible.size.height / 2 - 1));
        zoom = 1.0f;
    } else if (!hasArea(visible)) {
        centre = centreOf(content);
        zoom = 1.0f;
    } else {
        // Both sizes are in model units at the base zoom, so multiplying the base by the ratio
        // gives the fit. At zoom 2 with 10 units visible and content 20 wide, the ratio is 0.5 and
        // the fitted zoom 1, which shows 20 units.
        const float rx = visible.size.width / content.size.width;
        const float ry = visible.size.height / content.size.height;
        if (mode == CViewContext::EZM_FitHeight) {
            zoom = base * ry;
            centre.y = centreOf(content).y;
        } else if (mode == CViewContext::EZM_FitWidth) {
            zoom = base * rx;
            centre.x = centreOf(content).x;
        } else {
            zoom = base * std::min(rx, ry);
            centre = centreOf(content);
        }
    }
    if (apply) {
        context->setZoom(clampFitZoom(zoom));
        context->setLocation(centre);
        return;
    }
    const float current = positiveOrOne(context->getZoom());
    const float fitted = clampFitZoom(zoom);
    // Smaller over larger makes the test the same in both directions. A fit of 0.96 against a
    // current 1 keeps the mode; a fit of 1.2 gives 0.83 and ends it.
    if (std::min(fitted, current) / std::max(fitted, current) < 0.95f) {
        context->setZoomMode(CViewContext::EZM_Explicit);
        context->setZoom(clampZoom(current));
    }
}

// Gives the zero rectangle when there is no structure, when the bound is empty, or when it lies
// wholly outside the square from -1000 to 1000. The fit asks without the site, for visible
// objects; the document rectangle asks with it.
CXRect CView2DBaseResourcer::getContentRect(bool withSite) const {
    CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure();
    if (!structure)
        return CXRect::ZERO;
    CXRect rect = withSite ? structure->get2DBound() : structure->get2DBoundForVisibleObjects();
    if (withSite) {
        const CSite* site = getProject() ? getProject()->getSite() : nullptr;
        const CXRect siteBound = site ? site->get2DBound() : CXRect::ZERO;
        if (!contains(rect, siteBound))
            rect = rect.unionRect(siteBound, true);
    }
    // A bound with one side of zero also gets the margin, and with it an area: 4 by 0 becomes 5.5
    // by 1.5, so a single straight line can still be fitted. A bound of no size at all gets no
    // margin.
    if (hasArea(rect) || rect.size.width > 0.0f || rect.size.height > 0.0f)
        rect = CXRect(rect.origin.x - 0.75f, rect.origin.y - 0.75f, rect.size.width + 1.5f, rect.size.height + 1.5f);
    CXRect clipped;
    if (!rect.intersection(CXRect(-1000, -1000, 2000, 2000), clipped))
        return CXRect::ZERO;
    return clipped;
}

// An empty rectangle means no border: updateViewRect limits the document only by a border that has
// area.
CXRect CView2DBaseResourcer::getBorderRect() const {
    return CXRect::ZERO;
}

void CView2DBaseResourcer::updateBoundDependedProperties() {
    if (const CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure()) {
        CLayoutGuidesViewRectChangedVisitor visitor(this);
        structure->visitHierarchy(&visitor, CVisitor::kAfterChildren, 1);
    }
}

void CView2DBaseResourcer::afterZoomChanged() {
    if (CProject* project = getProject())
        if (UIController* controller = project->getUIController())
            controller->performUICommand(EUICommand(0));
    if (m_pHost2D)
        m_pHost2D->notify("afterZoomChanged");
}

void CView2DBaseResourcer::updateZoomScaleDependedProperties() {
    updateGridSettings();
    updateSnapSensitivity();
}

// The description is refreshed even while the grid is hidden; the repaint is asked for only when
// it shows.
void CView2DBaseResourcer::updateGridSettings() {
    m_gridDescription = calculateGridDescription(getProject() ? getProject()->getDefaultMetricIndex() : MILLIMETERS);
    if (getProject() && getProject()->isShowGrid())
        invalidateView();
}

// Chooses the scrollable document rectangle and tells whether it was replaced. The old one stays
// while it still holds content and view, so scrolling does not resize the document. A zoom change
// must force it, because the edges are aligned to whole points of the zoom.
bool CView2DBaseResourcer::updateViewRect(const CXRect& visible, bool force) {
    const CXRect needed = getContentRect(true).unionRect(visible, true);
    if (!force && contains(m_viewRect, needed) && hasArea(m_viewRect))
        return false;
    const CXRect content = getContentRect(true);
    // One visible size is added on each side, so that content can be scrolled right to the edge of
    // the view. Content 10 wide from 0 with 4 units visible gives -4 to 14.
    CXRect wanted(content.origin.x - visible.size.width, content.origin.y - visible.size.height,
                  content.size.width + 2 * visible.size.width, content.size.height + 2 * visible.size.height);
    wanted = wanted.unionRect(visible, true);
    const CXRect border = getBorderRect();
    if (hasArea(border)) {
        CXRect inside;
        if (wanted.intersection(border, inside))
            wanted = inside;
    }
    // Applied after the border, so content and visible area stay inside the document even where
    // the border would cut them off.
    wanted = wanted.unionRect(needed, true);
    // Whole points of the document.
    const double upp = getUnitsPerPoint();
    // Rounded outward, so nothing is lost: at 0.01 units per point, 1.234 becomes 1.23 as a lower
    // edge and 1.24 as an upper one.
    const double x0 = std::floor(wanted.origin.x / upp) * upp, y0 = std::floor(wanted.origin.y / upp) * upp;
    const double x1 = std::ceil(wanted.getMaxX() / upp) * upp, y1 = std::ceil(wanted.getMaxY() / upp) * upp;
    m_viewRect = CXRect(float(x0), float(y0), float(x1 - x0), float(y1 - y0));
    return true;
}

// Brings host, overlay and content in line with the context's zoom and location. The first flag
// says the zoom differs from what the host last got; the second records the content even if the
// present layer still fits. Does nothing without a host.
void CView2DBaseResourcer::adjustViewToViewport(bool zoomChanged, bool forceContent) {
    CViewContext* context = getViewContext();
    if (!context || !m_pHost2D)
        return;
    const CXRect visible = predictVisibleRect(context->getLocation());
    // Lowered on the last line. A return put in between would leave it up, and
    // adjustToScrollViewer would then ignore the user's scrolling.
    m_flags |= 0x01;
    const double backing = getBackingScale();
    const CXPoint current = centreOf(getVisibleRect());
    const CXPoint wanted = centreOf(visible);
    if (zoomChanged || current.x != wanted.x || current.y != wanted.y) {
        updateViewRect(visible, zoomChanged);
        m_pHost2D->setDocument(m_viewRect, visible.origin, getUnitsPerPoint());
    }
    if (m_operatedLayer)
        updateOperatedLayer(visible, backing, false);

    const bool reRecord = !m_drawingLayer || forceContent || !layerFits(*m_drawingLayer, visible, backing);
    // Stays up when a rendering is already under way, which tells finishContentRendering to record
    // once more.
    if (reRecord)
        m_contentDirty = true;
    // A coming layer that will not fit either is of no use: its rendering stops early, and the
    // new one starts as soon as it has.
    if (reRecord && m_comingDrawingLayer && m_comingCancelled && !layerFits(*m_comingDrawingLayer, visible, backing))
        m_comingCancelled->store(true);
    // Has to come before the recording, so that the content is recorded with the grid of the new
    // zoom. When a recording is due, m_contentDirty is already up and the grid's invalidateView
    // leaves the content alone.
    if (zoomChanged) {
        afterZoomChanged();
        updateZoomScaleDependedProperties();
    }
    if (reRecord && !m_comingDrawingLayer && hasArea(visible) && !m_contentWaitsForHost)
        startContentRendering(layerArea(visible, backing / getUnitsPerPoint()), backing);
    m_flags &= uint8_t(~0x01);
}

// ---- Content recording and the background rendering ---------------------------------------------

bool CView2DBaseResourcer::layerFits(const IDrawLayer& layer, const CXRect& visible, double backing) const {
    // A layer is reusable when it has the device scale, covers the view, is at most twice its size
    // and has the same resolution to one part in a million. A visible width of 8 gives a layer 12
    // wide; if the window then shrinks to 5 units, 12 exceeds 10 and a smaller layer is recorded.
    const CXRect& bounds = layer.getBounds();
    return layer.getContentsScale() == backing && contains(bounds, visible) &&
           bounds.size.width <= 2 * visible.size.width && bounds.size.height <= 2 * visible.size.height &&
           std::fabs(layer.getPixelsPerUnit() - backing / getUnitsPerPoint()) <= 1e-6 * layer.getPixelsPerUnit();
}

void CView2DBaseResourcer::startContentRendering(const CXRect& area, double backing) {
    // Reset before recording, since the recording takes in everything changed so far. What changes
    // afterwards is collected anew.
    m_contentDirty = false;
    m_pendingInvalidRects.clear();
    const double ppu = backing / getUnitsPerPoint();
    auto layer = std::make_shared<IDrawLayer>();
    layer->setDelegate(getCALayersDelegate());
    layer->setOpaque(true);
    layer->setContentsScale(backing);
    layer->setGeometry(area, ppu);

    // Recorded on the main thread in the layer's pixels, so that the products' pixel snapping
    // comes out as the layer will show it.
    auto commands = std::make_shared<CX2DCommandList>();
    {
        CX2DContextDeferred deferred(CXSize(0, 0), getHostDPI(), layer->getModelToPixelTransform());
        drawScene(&deferred, area, EDCT_Content);
        commands->swap(deferred);
    }
    m_contentCommands = commands;
    ++m_recordingCount;
    // Set before the rendering starts: from here on invalidateRect stores its rectangles as
    // pending, as the recorded commands no longer pick up changes.
    m_comingDrawingLayer = layer;
    // Shared between the replay and this object, so the flag outlives whichever lets go of it
    // first.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_comingCancelled = cancelled;
    const float recordedZoom = getZoom();
    const CXSize dpi = getHostDPI();

    // Captures values and shared pointers but not this object, because it may run in the
    // background after the view has gone. The context pushed here is popped on both the normal and
    // the throwing path, so the stack stays balanced.
    auto replay = [commands, dpi, cancelled](IDrawLayer& target, cairo_t* cr) {
        CX2DContextNative::pushCurrentUIContext(cr);
        try {
            CX2DContextNative native(CXSize(0, 0), dpi, CX2DContextNative::kCurrentUIContext);
            native.setCancelFlag(cancelled.get());
            native.concatTransform(target.getModelToPixelTransform());
            commands->replay(native, native.getTransform());
        } catch (...) {
            CX2DContextNative::popCurrentUIContext();
            throw;
        }
        CX2DContextNative::popCurrentUIContext();
    };

    // The chain holds the controller weakly: a view closed meanwhile is left alone. A controller
    // that no shared pointer owns cannot be held so and renders on the main thread.
    std::weak_ptr<CViewResourcer> weakSelf = weak_from_this();
    if (!weakSelf.lock()) {
        bool succeeded = true;
        try {
            if (!layer->display(replay))
                throw std::runtime_error("the layer has no pixels");
        } catch (...) {
            succeeded = false;
            CXLogMessage(CXLogTypeMessage, "%s:%u: error on m_comingDrawingLayer creation",
                         "../../Core/View2D/CView2DBaseResourcer", 1u);
        }
        finishContentRendering(layer, succeeded, recordedZoom, cancelled->load());
        return;
    }
    pplx::task<bool> render = pplx::create_task([layer, replay, cancelled] {
        // A layer too large for a surface has no pixels to show.
        if (!layer->display(replay))
            throw std::runtime_error("the layer has no pixels");
        return !cancelled->load();
    });
    // The continuations run on the main thread, as they touch the host's layers and this object's
    // members, which have no lock.
    const pplx::task_options onMain(pplx::details::apple_ui_scheduler::instance());
    render
        .then(
            [weakSelf, layer, recordedZoom](pplx::task<bool> rendered) {
                bool succeeded = true, complete = true;
                try {
                    // The continuation takes the task rather than its result, so it also runs
                    // after a failure; get() then rethrows the error and a false result stands for
                    // a cancelled rendering.
                    complete = rendered.get();
                } catch (...) {
                    succeeded = false;
                    CXLogMessage(CXLogTypeMessage, "%s:%u: error on m_comingDrawingLayer creation",
                                 "../../Core/View2D/CView2DBaseResourcer", 1u);
                }
                if (auto self = std::dynamic_pointer_cast<CView2DBaseResourcer>(weakSelf.lock()))
                    self->finishContentRendering(layer, succeeded, recordedZoom, !complete);
            },
            onMain)
        .then([](pplx::task<void> chain) { pplx::log_exceptions(chain, "error on m_comingDrawingLayer creation"); },
              onMain);
}

void CView2DBaseResourcer::finishContentRendering(const std::shared_ptr<IDrawLayer>& layer, bool succeeded,
                                                  float recordedZoom, bool cancelled) {
    // A result that is no longer the awaited one is dropped.
    if (layer != m_comingDrawingLayer)
        return;
    // Cleared before any adjustment below, since adjustViewToViewport starts a rendering only
    // while none is coming.
    m_comingDrawingLayer.reset();
    m_comingCancelled.reset();
    if (cancelled && succeeded) {
        // Left half drawn for a newer state: what that state shows is recorded and rendered now,
        // what was invalidated meanwhile included.
        m_pendingInvalidRects.clear();
        m_contentDirty = false;
        adjustViewToViewport(recordedZoom != getZoom(), true);
        return;
    }
    if (!succeeded) {
        // A failed rendering must not freeze the plan: the next adjustment records again, and
        // this one retries at once only once.
        m_contentDirty = true;
        m_pendingInvalidRects.clear();
        // One immediate retry until a rendering succeeds; without this flag a lasting failure
        // would go round in circles between here and startContentRendering.
        if (!m_retriedRendering) {
            m_retriedRendering = true;
            adjustViewToViewport(false, true);
        }
        return;
    }
    m_retriedRendering = false;
    if (m_pHost2D) {
        if (m_drawingLayer) {
            // Detached first, so that the outgoing layer no longer asks this object to draw. The
            // new one goes in at position 0, below the overlay at 1.
            m_drawingLayer->setDelegate(nullptr);
            m_pHost2D->removeLayer(m_drawingLayer);
        }
        layer->setZPosition(0);
        m_pHost2D->addLayer(layer);
    }
    if (!layer->getDelegate())
        layer->setDelegate(getCALayersDelegate());
    m_drawingLayer = layer;
    const bool zoomDiffers = recordedZoom != getZoom();
    if (zoomDiffers || m_contentDirty) {
        const bool dirty = m_contentDirty;
        // Moved to a local list because a rendering started by the adjustment below empties the
        // member; the local copy is needed when none starts.
        std::vector<CXRect> pending;
        pending.swap(m_pendingInvalidRects);
        m_contentDirty = false;
        adjustViewToViewport(zoomDiffers, dirty);
        // A zoom too close to tell apart at the layer's resolution records nothing new: what
        // changed while this layer rendered is drawn into it.
        if (!m_comingDrawingLayer && m_drawingLayer == layer)
            for (const CXRect& r : pending)
                m_drawingLayer->setNeedsDisplayInRect(r);
    } else if (!m_pendingInvalidRects.empty()) {
        const CXRect& bounds = m_drawingLayer->getBounds();
        // A layer is about 1.5 times the view each way, so its area divided by 2.25 is roughly the
        // visible area. A 12 by 9 layer gives 108 / 2.25 = 48, and pending rectangles adding up to
        // more than 24 cause a new recording instead of piecemeal redrawing. Overlaps count twice.
        const double visibleArea = double(bounds.size.width) * bounds.size.height / 2.25;
        double invalidArea = 0;
        for (const CXRect& r : m_pendingInvalidRects)
            invalidArea += double(r.size.width) * r.size.height;
        if (visibleArea > 1e-4 && invalidArea > visibleArea / 2) {
            m_pendingInvalidRects.clear();
            adjustViewToViewport(false, true);
        } else {
            for (const CXRect& r : m_pendingInvalidRects)
                m_drawingLayer->setNeedsDisplayInRect(r);
            m_pendingInvalidRects.clear();
        }
    }
    if (m_pHost2D)
        m_pHost2D->layersChanged();
}

// ---- Overlay layer ---------------------------------------------------------------------------

bool CView2DBaseResourcer::needOperatedLayer() const {
    const CSelection* sel = selection();
    if (sel && !sel->isSelectionEmpty())
        return true;
    const CInputHandler* tool = getNestedInputHandler();
    if (tool && tool->isActive())
        return true;
    if (m_operatedPath && !m_operatedPath->isEmpty())
        return true;
    if ((m_operatedHelperPath && !m_operatedHelperPath->isEmpty()) || !m_guides.empty())
        return true;
    return m_rubberBandRect != CXRect::ZERO;
}

// The overlay exists on demand. Without force it is created only if needOperatedLayer finds
// something to show, so the result may be null.
std::shared_ptr<IDrawLayer> CView2DBaseResourcer::getOperatedLayer(bool force) {
    if (m_pHost2D && (!m_operatedLayer || force) && getViewContext())
        updateOperatedLayer(predictVisibleRect(getViewContext()->getLocation()), getBackingScale(), force);
    return m_operatedLayer;
}

// Applies the same fitting rules as layerFits. A layer that still fits is left untouched and gives
// false, so a caller that wants a repaint must mark it itself; force matters only while there is
// no layer.
bool CView2DBaseResourcer::updateOperatedLayer(const CXRect& visible, double scale, bool force) {
    if (!m_pHost2D || !hasArea(visible))
        return false;
    const double ppu = scale / getUnitsPerPoint();
    bool update = true;
    if (m_operatedLayer) {
        const CXRect& bounds = m_operatedLayer->getBounds();
        update = !(m_operatedLayer->getContentsScale() == scale && contains(bounds, visible) &&
                   bounds.size.width <= 2 * visible.size.width && bounds.size.height <= 2 * visible.size.height &&
                   std::fabs(m_operatedLayer->getPixelsPerUnit() - ppu) <= 1e-6 * ppu);
    }
    const bool create = !m_operatedLayer && (force || needOperatedLayer());
    if (!update && !create)
        return false;
    // With no layer, update is still true from its initial value and passes the test above, so
    // this one stops when nothing needs an overlay.
    if (!m_operatedLayer && !create)
        return false;
    if (create) {
        m_operatedLayer = std::make_shared<IDrawLayer>();
        m_operatedLayer->setDelegate(getCALayersDelegate());
        m_operatedLayer->setZPosition(1);
    }
    m_operatedLayer->setContentsScale(scale);
    // Geometry is set before addLayer, so the host receives a layer that already has its place and
    // size.
    m_operatedLayer->setGeometry(layerArea(visible, ppu), ppu);
    if (create)
        m_pHost2D->addLayer(m_operatedLayer);
    m_operatedLayer->setNeedsDisplay();
    m_pHost2D->layersChanged();
    return true;
}

void CView2DBaseResourcer::destroyOperatedLayerIfNotNeeded() {
    if (m_operatedLayer && !needOperatedLayer())
        destroyOperatedLayer();
}

void CView2DBaseResourcer::destroyOperatedLayer() {
    if (!m_operatedLayer)
        return;
    m_operatedLayer->setDelegate(nullptr);
    if (m_pHost2D) {
        m_pHost2D->removeLayer(m_operatedLayer);
        m_pHost2D->layersChanged();
    }
    m_operatedLayer.reset();
}

void CView2DBaseResourcer::displayLayers() {
    if (m_drawingLayer)
        m_drawingLayer->display();
    if (m_operatedLayer)
        m_operatedLayer->display();
}

// Draws the part of a layer that has to be repainted. The layer is told apart by identity, so one
// that has been replaced draws nothing.
void CView2DBaseResourcer::drawLayerInContext(IDrawLayer& layer, cairo_t* cr) {
    EDrawingContentType type;
    if (&layer == m_drawingLayer.get())
        type = EDCT_Content;
    else if (&layer == m_operatedLayer.get())
        type = EDCT_Operated;
    else
        return;
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    const double ppu = layer.getPixelsPerUnit();
    const CXRect& bounds = layer.getBounds();
    // The clip comes in the layer's pixels and is turned into model units. At 50 pixels per unit
    // and a layer starting at x = 2, pixel 100 is 2 + 100 / 50 = 4.
    const CXRect clip(float(bounds.origin.x + x0 / ppu), float(bounds.origin.y + y0 / ppu), float((x1 - x0) / ppu),
                      float((y1 - y0) / ppu));
    // The inner block makes sure the drawing context is destroyed before its cairo context is
    // popped.
    CX2DContextNative::pushCurrentUIContext(cr);
    {
        CX2DContextNative native(CXSize(0, 0), getHostDPI(), CX2DContextNative::kCurrentUIContext);
        native.concatTransform(layer.getModelToPixelTransform());
        native.saveGraphicsStateAndClip();
        drawScene(&native, clip, type);
        native.restoreGraphicsState();
    }
    CX2DContextNative::popCurrentUIContext();
}

// ---- Invalidation ----------------------------------------------------------------------------

void CView2DBaseResourcer::invalidateRect(const CXRect& rect, bool extend, EDrawingContentType type) {
    // Written as a negated comparison so that NaN sizes are turned away too.
    if (!(rect.size.width > 0.0f) || !(rect.size.height > 0.0f))
        return;
    CXRect r = rect;
    if (extend) {
        // The margin is a number of one-point line widths that grows with the zoom: at zoom 2 it
        // is ten of them on each side.
        const float margin = (8.0f + getZoom()) * getOnePointLineWidth();
        r = CXRect(r.origin.x - margin, r.origin.y - margin, r.size.width + 2 * margin, r.size.height + 2 * margin);
    }
    if (type & EDCT_Operated)
        if (std::shared_ptr<IDrawLayer> layer = getOperatedLayer(false))
            layer->setNeedsDisplayInRect(r);
    if (type & EDCT_Content) {
        // A rendering under way holds an older state, so the rectangle waits for
        // finishContentRendering. The shown layer is not marked, as the coming one replaces it.
        if (m_comingDrawingLayer)
            m_pendingInvalidRects.push_back(r);
        else if (m_drawingLayer)
            m_drawingLayer->setNeedsDisplayInRect(r);
    }
    if (m_pHost2D && type != EDCT_None)
        m_pHost2D->layersChanged();
}

void CView2DBaseResourcer::invalidateRect(const CProduct* product, bool extend, EDrawingContentType type) {
    if (!product)
        return;
    const CProduct* top = product;
    while (top->getParent())
        top = top->getParent();
    // Products outside the model tree are never drawn.
    if (!top->isKindOf(ECI_Site))
        return;
    const CSelection* sel = selection();
    const bool selected = sel && sel->isSelectedProduct(product);
    const bool operated = product->getCurrentOper() != 0;
    // EDCT_None leaves the choice of layer to this method. A selected product at rest marks
    // overlay and content; one in an operation marks the overlay alone, since it is then not part
    // of the content.
    if (type == EDCT_None) {
        int resolved = 0;
        if (extend || selected || operated)
            resolved |= EDCT_Operated;
        const bool operationDimension =
            product->isKindOf(ECI_Measurement) && (product->getOptionFlags() & (uint64_t(1) << 16)) != 0;
        if (!operated && !operationDimension)
            resolved |= EDCT_Content;
        type = EDrawingContentType(resolved);
    }
    const bool grow = !product->isKindOf(ECI_LayoutGuide) && (extend || selected || operated);
    invalidateRect(getAABoundsInViewSpace(product, false), grow, type);
}

void CView2DBaseResourcer::invalidateRect(const CXRect& rect, const CProduct* product, bool extend,
                                          EDrawingContentType type) {
    if (!product || !hasArea(rect))
        return;
    invalidateRect(getAABoundsInViewSpace(rect, product, false), extend, type);
}

void CView2DBaseResourcer::invalidateView() {
    if (m_operatedLayer || needOperatedLayer())
        if (std::shared_ptr<IDrawLayer> layer = getOperatedLayer(false))
            layer->setNeedsDisplay();
    // With m_contentDirty up, the whole content is due for recording anyway.
    if (!m_contentDirty) {
        if (!m_comingDrawingLayer) {
            if (m_drawingLayer)
                m_drawingLayer->setNeedsDisplay();
        } else {
            // One rectangle over the whole coming layer replaces the collected ones. It exceeds
            // half the visible area, so finishContentRendering records afresh.
            m_pendingInvalidRects.assign(1, m_comingDrawingLayer->getBounds());
        }
    }
    if (m_pHost2D)
        m_pHost2D->layersChanged();
}

} // namespace zelkcore
