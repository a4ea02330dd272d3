#pragma once

#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Geometry/CXRect.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace zelkcore {

class IDrawLayer;

// Draws a layer's pixels when the layer displays; a layer holds its delegate weakly.
class IDrawLayerDelegate {
public:
    virtual ~IDrawLayerDelegate() = default;
    // `context` draws the layer's pixels, y up from the bottom-left corner, clipped to the area to
    // redraw; `IDrawLayer::getModelToPixelTransform` carries model units there.
    virtual void drawLayer(IDrawLayer& layer, cairo_t* context) = 0;
};

// A raster layer of a 2D view: a premultiplied ARGB32 cairo surface covering `bounds` (model units)
// at `getPixelsPerUnit` pixels a unit, with an opacity, a z order and a dirty region. `display`
// asks the delegate to redraw the dirty region. A layer may display on a background thread while
// the main thread only reads its place; its pixels are guarded by a lock.
class IDrawLayer {
public:
    IDrawLayer() = default;
    IDrawLayer(const IDrawLayer&) = delete;
    IDrawLayer& operator=(const IDrawLayer&) = delete;
    ~IDrawLayer();

    // `bounds` in model units and the layer's resolution; the surface is made anew when its pixel
    // size changes, and then all of it is dirty.
    void setGeometry(const CXRect& bounds, double pixelsPerUnit);
    const CXRect& getBounds() const { return m_bounds; }
    double getPixelsPerUnit() const { return m_pixelsPerUnit; }
    CXAffineTransformStruct getModelToPixelTransform() const;
    // The display scale the layer was made for (device pixels a point).
    double getContentsScale() const { return m_contentsScale; }
    void setContentsScale(double scale) { m_contentsScale = scale; }
    float getOpacity() const { return m_opacity; }
    void setOpacity(float opacity) { m_opacity = opacity; }
    int getZPosition() const { return m_zPosition; }
    void setZPosition(int z) { m_zPosition = z; }
    bool isOpaque() const { return m_opaque; }
    // An opaque layer starts white; another clear.
    void setOpaque(bool opaque) { m_opaque = opaque; }

    // While set, requests to redraw are ignored.
    void setIgnoreNeedsDisplay(bool ignore) { m_ignoreNeedsDisplay = ignore; }
    bool getIgnoreNeedsDisplay() const { return m_ignoreNeedsDisplay; }
    void setNeedsDisplay();
    // A model rectangle; the parts outside the layer are dropped.
    void setNeedsDisplayInRect(const CXRect& rect);
    bool needsDisplay() const;
    // Redraws the dirty region through the delegate; false when nothing was drawn (no delegate,
    // no surface, nothing dirty).
    bool display();
    using Painter = std::function<void(IDrawLayer&, cairo_t*)>;
    // The same with a painter of the caller's instead of the delegate.
    bool display(const Painter& painter);

    void setDelegate(const std::shared_ptr<IDrawLayerDelegate>& delegate);
    std::shared_ptr<IDrawLayerDelegate> getDelegate() const;

    int getPixelWidth() const { return m_pixelWidth; }
    int getPixelHeight() const { return m_pixelHeight; }
    // Runs `reader` with the surface's pixels (top row first) under the layer's lock; nothing
    // without a surface.
    template <class Reader> void readPixels(Reader&& reader) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_surface)
            reader(pixelData(), m_pixelWidth, m_pixelHeight, stride());
    }
    // The pixel under a model point (0 outside the layer), 0xAARRGGBB premultiplied.
    uint32_t pixelAt(double x, double y) const;

private:
    const unsigned char* pixelData() const;
    int stride() const;

    mutable std::mutex m_mutex;
    CXRect m_bounds;
    double m_pixelsPerUnit = 1.0;
    double m_contentsScale = 1.0;
    float m_opacity = 1.0f;
    int m_zPosition = 0;
    bool m_opaque = false;
    bool m_ignoreNeedsDisplay = false;
    cairo_surface_t* m_surface = nullptr;
    int m_pixelWidth = 0;
    int m_pixelHeight = 0;
    // In model units.
    std::vector<CXRect> m_dirty;
    std::weak_ptr<IDrawLayerDelegate> m_delegate;
};

} // namespace zelkcore
