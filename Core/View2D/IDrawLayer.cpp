/*
 * Keeps a cairo bitmap for a rectangle of model space and repaints just the parts marked dirty.
 * Setting the geometry allocates the bitmap, the invalidation calls collect rectangles, and a
 * display pass takes them, clears them and lets a painter or the delegate draw there. One
 * non-recursive mutex guards this state and stays held during painting, so a painter must not call
 * back into methods that lock it.
 */
#include "Core/View2D/IDrawLayer.h"

#include <cairo.h>

#include <cmath>

namespace zelkcore {

IDrawLayer::~IDrawLayer() {
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

void IDrawLayer::setGeometry(const CXRect& bounds, double pixelsPerUnit) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bounds = bounds;
    m_pixelsPerUnit = pixelsPerUnit > 0.0 && std::isfinite(pixelsPerUnit) ? pixelsPerUnit : 1.0;
    // The small allowance absorbs float error: 10.1 units at 10 pixels each come to 101.000004,
    // which would otherwise round up to 102.
    const double w = std::ceil(double(bounds.size.width) * m_pixelsPerUnit - 1e-3);
    const double h = std::ceil(double(bounds.size.height) * m_pixelsPerUnit - 1e-3);
    // Beyond cairo's limit or without area there is no surface: the layer shows nothing.
    const int width = std::isfinite(w) && w >= 1.0 && w <= 32767.0 ? int(w) : 0;
    const int height = std::isfinite(h) && h >= 1.0 && h <= 32767.0 ? int(h) : 0;
    // An unchanged pixel size keeps the old pixels and dirty list, so a caller that only moved the
    // bounds must invalidate the layer itself.
    if (width == m_pixelWidth && height == m_pixelHeight && m_surface)
        return;
    if (m_surface)
        cairo_surface_destroy(m_surface);
    // Reset before the early returns below, so that no path leaves a pointer to the destroyed
    // surface.
    m_surface = nullptr;
    m_pixelWidth = m_pixelHeight = 0;
    if (width == 0 || height == 0)
        return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // On failure cairo returns an error surface, not null, and that too has to be released.
        cairo_surface_destroy(surface);
        return;
    }
    m_surface = surface;
    m_pixelWidth = width;
    m_pixelHeight = height;
    // A new bitmap is blank, and older dirty rectangles belonged to the previous one.
    m_dirty.assign(1, m_bounds);
}

void IDrawLayer::setNeedsDisplay() {
    if (m_ignoreNeedsDisplay)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dirty.assign(1, m_bounds);
}

void IDrawLayer::setNeedsDisplayInRect(const CXRect& rect) {
    if (m_ignoreNeedsDisplay)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    CXRect part;
    if (m_bounds.intersection(rect, part) && !part.isEmpty())
        m_dirty.push_back(part);
}

bool IDrawLayer::needsDisplay() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_dirty.empty();
}

void IDrawLayer::setDelegate(const std::shared_ptr<IDrawLayerDelegate>& delegate) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delegate = delegate;
}

std::shared_ptr<IDrawLayerDelegate> IDrawLayer::getDelegate() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_delegate.lock();
}

bool IDrawLayer::display() {
    // The strong reference keeps the delegate alive while it draws; its lock is released before
    // the overload below takes the mutex again.
    std::shared_ptr<IDrawLayerDelegate> delegate = getDelegate();
    if (!delegate)
        return false;
    return display([&](IDrawLayer& layer, cairo_t* context) { delegate->drawLayer(layer, context); });
}

bool IDrawLayer::display(const Painter& painter) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_surface || m_dirty.empty() || !painter)
        return false;
    std::vector<CXRect> dirty;
    dirty.swap(m_dirty);
    cairo_t* cr = cairo_create(m_surface);
    // Model units, y up, onto the surface's pixels with the top row first.
    const double s = m_pixelsPerUnit;
    cairo_matrix_t m;
    // With origin (10, 20), height 50 and scale 2, the top-left corner (10, 70) lands on pixel (0,
    // 0) and y = 20 on row 100.
    cairo_matrix_init(&m, s, 0, 0, -s, -double(m_bounds.origin.x) * s, double(m_bounds.getMaxY()) * s);
    cairo_set_matrix(cr, &m);
    for (const CXRect& r : dirty)
        cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_clip(cr);
    cairo_save(cr);
    // Replaces the pixels outright; blending a transparent colour over them would leave the old
    // drawing visible.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (m_opaque)
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
    else
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    // The painter draws in pixels with y up from the bottom-left corner.
    cairo_matrix_init(&m, 1, 0, 0, -1, 0, m_pixelHeight);
    // Cairo holds the clip in device space, so the painter stays confined to the dirty area under
    // the new matrix.
    cairo_set_matrix(cr, &m);
    // The pixels stay locked while the painter draws; it may read the layer's place only.
    try {
        painter(*this, cr);
    } catch (...) {
        cairo_destroy(cr);
        throw;
    }
    cairo_destroy(cr);
    cairo_surface_flush(m_surface);
    return true;
}

const unsigned char* IDrawLayer::pixelData() const {
    // Cairo requires a flush before its pixels are read directly; a surface must exist here.
    cairo_surface_flush(m_surface);
    return cairo_image_surface_get_data(m_surface);
}

int IDrawLayer::stride() const {
    return cairo_image_surface_get_stride(m_surface);
}

// Gives the painter's pixel space, y up: with origin (10, 20) and scale 2, (15, 30) becomes (10,
// 20).
CXAffineTransformStruct IDrawLayer::getModelToPixelTransform() const {
    const float s = float(m_pixelsPerUnit);
    return CXAffineTransformStruct(s, 0, 0, s, -m_bounds.origin.x * s, -m_bounds.origin.y * s);
}

// Rows are stored top first, so y is measured down from the upper edge; a point outside the bitmap
// gives 0.
uint32_t IDrawLayer::pixelAt(double x, double y) const {
    uint32_t result = 0;
    readPixels([&](const unsigned char* data, int width, int height, int rowBytes) {
        const double px = std::floor((x - m_bounds.origin.x) * m_pixelsPerUnit);
        const double py = std::floor((double(m_bounds.getMaxY()) - y) * m_pixelsPerUnit);
        if (px < 0 || py < 0 || px >= width || py >= height)
            return;
        result = *reinterpret_cast<const uint32_t*>(data + int(py) * rowBytes + int(px) * 4);
    });
    return result;
}

} // namespace zelkcore
