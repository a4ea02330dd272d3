/*
 * Renders plans and elevations off screen into bitmaps, PDF data and encoded picture files. One
 * group of calls describes the render in a WalkmanInfo: prepareWalkmanInfo settles context, size
 * and scale, renderToContext draws, and the products then return to the project's own view
 * context. The other group sets up a private view on the stack and lets bitmapOf or pdfOf fit its
 * drawing into the surface. Both bring the view boxes up to date for the private view before
 * drawing, and both report failure as a null pointer.
 */
#include "Core/View2D/CWalkman2D.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Elevation/CView2DElevationRenderResourcer.h"
#include "Core/Model/Products/CNotificationVisitors.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CView2DRenderResourcer.h"
#include "Core/View3D/CFreeImageCodec.h"

#include <OgreImageCodec.h>
#include <OgrePixelFormat.h>
#include <FreeImage.h>

#include <OgreAxisAlignedBox.h>
#include <cairo-pdf.h>

#include <algorithm>
#include <string>
#include <cmath>
#include <exception>
#include <functional>
#include <vector>

namespace zelkcore {

namespace {

// The largest page side a PDF reader is sure to show, in points.
constexpr float kMaxPageSide = 14400.0f;

// Cairo calls this for each piece of the PDF. The closure is the caller's string, which has to
// live until cairo_surface_finish has returned, as that call can still write.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A NaN fails as well. The upper limit is the pixel buffer's own, so an oversized image is refused
// before a bitmap is created for it.
bool isDrawableSide(float side) { return std::isfinite(side) && side >= 1.0f && side <= float(CXPixelBuffer::kMaxSide); }

// The bounds fitted into a surface of the given size, keeping their proportions; centred or from
// the surface's corner.
CXAffineTransformStruct fitTransform(const CXSize& surface, const CXRect& bounds, bool centred) {
    // The smaller ratio wins, so that both sides fit. Bounds of 10 by 5 on a surface of 200 by 200
    // give the scale 20 and a drawing of 200 by 100; centred, it gets an offset of 50 in y. The
    // sides of the bounds are divisors and must be above zero.
    const float scale = std::min(surface.width / bounds.size.width, surface.height / bounds.size.height);
    const float offsetX = centred ? (surface.width - bounds.size.width * scale) / 2 : 0.0f;
    const float offsetY = centred ? (surface.height - bounds.size.height * scale) / 2 : 0.0f;
    // Taking off the scaled origin brings the corner of the bounds to the offset: an origin of 3
    // at scale 20 shifts the drawing by -60.
    return CXAffineTransformStruct(scale, 0, 0, scale, offsetX - bounds.origin.x * scale, offsetY - bounds.origin.y * scale);
}

// Fills the surface, then draws into it through the fit; false when the drawing threw.
bool drawFitted(CX2DContextNative& surface, const CXSize& size, const CXRect& bounds, const CXColor& background,
                bool centred, const std::function<void(CX2DContextNative&)>& draw) {
    // Painted before the clip and the fit, in surface units, so that the background also covers
    // the margins beside the drawing.
    surface.fillRect(CXRect(0, 0, size.width, size.height), background);
    try {
        surface.saveGraphicsStateAndClip();
        surface.concatTransform(fitTransform(size, bounds, centred));
        draw(surface);
        surface.restoreGraphicsState();
        return true;
    } catch (const std::exception& e) {
        // The exception stops here, because pdfOf releases its cairo objects by hand after this
        // call and would skip that if it were thrown further.
        CXLogStdException(__FILE__, __LINE__, e.what());
        return false;
    }
}

std::shared_ptr<CXImage> bitmapOf(const CXSize& imageSize, const CXRect& bounds, const CXColor& background,
                                  const std::function<void(CX2DContextNative&)>& draw) {
    CX2DContextNative bitmap(imageSize, CXSize(72, 72), CX2DContextNative::kBitmapContext);
    if (!bitmap.isValid())
        return nullptr;
    // The size is read back from the bitmap, so that the fit follows the surface really made and
    // not the size asked for.
    const CXSize size(float(bitmap.getSize().width), float(bitmap.getSize().height));
    return drawFitted(bitmap, size, bounds, background, true, draw) ? bitmap.getCGImage() : nullptr;
}

// The page size: the asked one, or the bounds at the drawing scale; never beyond what a reader shows.
CXSize pageSizeFor(CXSize imageSize, const CXRect& bounds, float targetScale) {
    // One side of zero or less is enough to count as no size asked, and both sides are then
    // derived from the bounds.
    if (imageSize.width <= 0.0f || imageSize.height <= 0.0f) {
        // Model metres at the drawing scale, in points.
        const float pointsPerMetre = 72.0f / 0.0254f * targetScale;
        // At scale 0.01 a metre takes 72 / 0.0254 * 0.01, about 28.35 points. A plan of 20 by 10
        // metres comes to about 566.9 by 283.5 points, which the rounding below turns into 567 by
        // 284.
        imageSize = CXSize(bounds.size.width * pointsPerMetre, bounds.size.height * pointsPerMetre);
    }
    // The 1 in the list means that a page is shrunk but not enlarged. A page of 28800 by 7200 has
    // the factor 2 and becomes 14400 by 3600, with its proportions kept.
    const float fit = std::max({1.0f, imageSize.width / kMaxPageSide, imageSize.height / kMaxPageSide});
    return CXSize(std::max(1.0f, std::ceil(imageSize.width / fit)), std::max(1.0f, std::ceil(imageSize.height / fit)));
}

std::shared_ptr<CXData> pdfOf(const CXSize& pageSize, const CXSize& resolution, const CXRect& bounds,
                              const CXColor& background, bool centred,
                              const std::function<void(CX2DContextNative&)>& draw) {
    // Declared ahead of the surface that writes into it, and read only after that surface is
    // finished.
    std::string bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(&appendBytes, &bytes, pageSize.width, pageSize.height);
    cairo_t* cr = cairo_create(surface);
    // The core draws with y up from the bottom edge.
    cairo_translate(cr, 0, pageSize.height);
    // Together with the shift above this turns the page over: on a page 800 high, y = 0 lands on
    // cairo's 800, the bottom edge, and y = 800 on cairo's 0.
    cairo_scale(cr, 1, -1);
    bool drawn = false;
    // The page object created below draws into whichever cairo context was pushed last, so the
    // push has to come first.
    CX2DContextNative::pushCurrentUIContext(cr);
    {
        CX2DContextNative page(pageSize, resolution, CX2DContextNative::kCurrentUIContext);
        if (page.isValid())
            drawn = drawFitted(page, pageSize, bounds, background, centred, draw);
    }
    // The block above has already ended the page object's life, so nothing draws into the cairo
    // context any more when it is taken off the stack.
    CX2DContextNative::popCurrentUIContext();
    cairo_show_page(cr);
    // The status of the context must be read before it is destroyed.
    drawn = drawn && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    // The surface is asked only after finishing, because finishing writes the rest of the PDF and
    // can fail on its own. The status has to be read before the surface is destroyed.
    drawn = drawn && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!drawn || bytes.empty())
        return nullptr;
    return CXData::dataWithBytes(bytes.data(), bytes.size());
}

} // namespace

// A null project is accepted here; the render calls test for it and return null.
CWalkman2D::CWalkman2D(CProject* project) : m_pProject(project) {}

// ---- Renders described by a WalkmanInfo ----

namespace {

// Infinity is ruled out as well as NaN, zero and negative values.
bool isPositive(float value) { return std::isfinite(value) && value > 0.0f; }

// Tests for finite numbers only. A negative size passes, which is why prepareWalkmanInfo looks at
// the sign itself.
bool isFiniteRect(const CXRect& rect) {
    return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width) &&
           std::isfinite(rect.size.height);
}

// Zoom is kept within the plan view's own range.
float clampedZoom(float zoom) { return std::clamp(zoom > 0.0f ? zoom : 1.0f, 0.1f, 25.0f); }

// The products' plan bounds, only finite ones counting.
CXRect unitedBounds(const std::vector<CObjPointer<CProduct>>& products) {
    CXRect united;
    for (const CObjPointer<CProduct>& product : products)
        if (product) {
            // A single NaN or infinite bound would spoil the whole union, so such a product does
            // not count in the measuring, though it stays in the list.
            const CXRect bound = product->get2DBound();
            if (isFiniteRect(bound))
                united = united.unionRect(bound, true);
        }
    return united;
}

// Restores the products' view context when the render ends, however it ends.
struct ContextRestorer {
    // Runs from the destructor, and so on early returns and exceptions too. The function must not
    // throw, since an exception leaving a destructor ends the program.
    const std::function<void()> restore;
    ~ContextRestorer() { restore(); }
};

} // namespace

// Products, source context and bounds are kept as pointers, so they must outlive the info;
// background, image size and resolution are copied. An info without an image size is fitted in any
// case, whatever the last argument says.
CWalkman2D::WalkmanInfo::WalkmanInfo(const std::vector<CObjPointer<CProduct>>& products, const CViewContext* context,
                                     bool useZoom, bool printing, const CXRect* bounds, const CXSize* resolution,
                                     const CXColor* background, const CXSize* imageSize, bool fit)
    : m_products(&products), m_sourceContext(context), m_bounds(bounds),
      m_background(background ? *background : CXColor::clearColor()), m_useZoom(useZoom), m_printing(printing),
      m_fit(fit || !imageSize), m_imageSize(imageSize ? *imageSize : CXSize()),
      m_resolution(resolution ? *resolution : CXSize()) {}

void CWalkman2D::WalkmanInfo::changeViewContextForProducts(CViewContext* context) const {
    if (!context || !m_products)
        return;
    // The same walk serves both directions: prepareWalkmanInfo sends the private context through
    // the products, restoreViewContext the project's own. Children are visited before their
    // parent.
    CViewContextChangedVisitor visitor(context);
    for (const CObjPointer<CProduct>& product : *m_products)
        if (product)
            product->visitHierarchy(&visitor, CVisitor::kAfterChildren, -1);
}

// Checks the request and derives context, bounds, resolution, image size, scale and offset from
// it. The checks that can fail come before the first change, so a false leaves the info and the
// products as they were.
bool CWalkman2D::prepareWalkmanInfo(WalkmanInfo& info) const {
    const CViewContext* source = info.m_sourceContext;
    if (!source || !isPositive(source->getTargetScale()))
        return false;
    if (info.m_bounds && (!isFiniteRect(*info.m_bounds) || info.m_bounds->size.width < 0.0f ||
                          info.m_bounds->size.height < 0.0f))
        return false;
    // Zero by zero means that no size was asked. A size with only one usable side, such as 800 by
    // 0, is an error and does not fall back to the default; the resolution below follows the same
    // rule.
    const bool askedSize = !(info.m_imageSize.width == 0.0f && info.m_imageSize.height == 0.0f);
    if (askedSize && (!isPositive(info.m_imageSize.width) || !isPositive(info.m_imageSize.height)))
        return false;
    const bool askedResolution = !(info.m_resolution.width == 0.0f && info.m_resolution.height == 0.0f);
    if (askedResolution && (!isPositive(info.m_resolution.width) || !isPositive(info.m_resolution.height)))
        return false;

    CObjPointer<CViewContext> own(new CViewContext(source->getViewKind(), source->getTargetScale()));
    own->copyEVData(source);
    // With useZoom a source zoom of 0 counts as 1 and one of 40 is cut to 25; without it the
    // render does not depend on the zoom at all.
    own->setZoom(info.m_useZoom ? clampedZoom(source->getZoom()) : 1.0f);
    own->setZoomMode(CViewContext::EZM_Explicit);
    own->setInspectedProduct(source->getInspectedProduct());
    // The info shares the context, which must live on after this function because the products are
    // switched to it in the next step. The caller has to see to it that restoreViewContext
    // follows.
    info.m_viewContext = own;
    info.changeViewContextForProducts(own.get());

    // Measured after the switch of context, because the plan bounds of the products belong to the
    // view context they are on.
    info.m_drawnBounds = info.m_bounds ? *info.m_bounds : unitedBounds(*info.m_products);
    const float scale = own->getTargetScale() * (info.m_useZoom ? own->getZoom() : 1.0f);
    // The core's points are 72 to the inch, on screen as on paper.
    if (!askedResolution)
        info.m_resolution = CXSize(72.0f, 72.0f);
    // The longest side allowed, in pixels: the longer of the asked sides or, with no size asked,
    // the limit for print or screen.
    const float limit = askedSize ? std::max(info.m_imageSize.width, info.m_imageSize.height)
                                  : (info.m_printing ? kMaxPrintingSide : kMaxScreenSide);
    // In double: a large site at a fine resolution overflows nothing, but rounds less.
    double width = double(info.m_drawnBounds.size.width) * scale / 0.0254 * info.m_resolution.width;
    // A side of 10 metres at scale 0.01 and 72 to the inch gives 10 * 0.01 / 0.0254 * 72, about
    // 283.5 pixels.
    double height = double(info.m_drawnBounds.size.height) * scale / 0.0254 * info.m_resolution.height;
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0.0 || height <= 0.0) {
        // Empty bounds do not make the render fail; it goes on with a tiny image of 2 by 2.
        width = height = 2.0;
    } else if (width > limit || height > limit) {
        // One factor for both sides keeps the proportions: 4000 by 1000 under a limit of 2000 is
        // halved to 2000 by 500. The lower limit of 1 keeps a very thin drawing from losing a
        // side.
        const double shrink = double(limit) / std::max(width, height);
        width = std::max(1.0, width * shrink);
        height = std::max(1.0, height * shrink);
    }
    const CXSize pixels{float(width), float(height)};
    // The scale is taken from the longer side, where the lower limit of 1 above distorts least.
    // With a side close to zero the division would explode, so the scale is then simply 1.
    const bool wide = pixels.width >= pixels.height;
    const float side = wide ? info.m_drawnBounds.size.width : info.m_drawnBounds.size.height;
    info.m_pixelsPerUnit = side > 1e-5f ? (wide ? pixels.width : pixels.height) / side : 1.0f;
    // When fitting, the image takes the size of the drawing, and an asked size acts only as a
    // limit through its longer side: 800 by 600 asked for a drawing of 400 by 100 pixels gives an
    // image of 400 by 100.
    if (info.m_fit || !askedSize) {
        info.m_fit = true;
        info.m_offset = CXPoint(0.0f, 0.0f);
        // This overwrites the asked size, so a second preparation of the same info would take the
        // result for a request.
        info.m_imageSize = pixels;
    } else {
        // The asked size stays and the drawing is centred in it: 400 by 300 pixels in an image of
        // 800 by 600 start at 200, 150.
        info.m_offset = CXPoint((info.m_imageSize.width - pixels.width) / 2.0f,
                                (info.m_imageSize.height - pixels.height) / 2.0f);
    }
    return true;
}

void CWalkman2D::restoreViewContext(const WalkmanInfo& info) const {
    if (!m_pProject || !info.m_sourceContext)
        return;
    // The products go back to the project's context of the same kind, which need not be the source
    // the caller passed in. If there is none, the plan context takes its place.
    CViewContext* own = m_pProject->getViewContext(info.m_sourceContext->getViewKind());
    info.changeViewContextForProducts(own ? own : m_pProject->getViewContext(PLAN_VIEW));
}

// Draws the described render into a new context of the given type. The drawn bounds are reported
// even if the drawing itself failed, but not when the request was turned down earlier.
std::unique_ptr<CX2DContextNative> CWalkman2D::renderToContext(CX2DContextNative::ContextType type,
                                                               WalkmanInfo& info, CXRect* drawn) {
    const CViewContext* source = info.m_sourceContext;
    if (!m_pProject || !source || !info.m_products)
        return nullptr;
    const bool elevation = source->getViewKind() == ELEVATION_VIEW;
    // An empty list is refused for a plan only; an elevation goes on without products.
    if (!elevation && info.m_products->empty())
        return nullptr;
    // Whatever happens below, the products leave on their own context again.
    const ContextRestorer restorer{[this, &info] { restoreViewContext(info); }};
    // PDFDataForProducts arrives with a prepared info, because it needs the page size earlier; the
    // private context being set is the sign of that.
    if (!info.m_viewContext && !prepareWalkmanInfo(info))
        return nullptr;

    auto context = std::make_unique<CX2DContextNative>(info.m_imageSize, info.m_resolution, type);
    std::unique_ptr<CView2DBaseResourcer> view;
    if (elevation) {
        auto renderer = std::make_unique<CView2DElevationRenderResourcer>(m_pProject, info.m_viewContext.get());
        // Called before the pointer moves into one of the base type, through which the elevation's
        // own method could not be reached.
        renderer->reinitPanelHost();
        view = std::move(renderer);
    } else {
        view = std::make_unique<CView2DRenderResourcer>(m_pProject, info.m_viewContext.get());
    }
    view->setPrinting(info.m_printing);
    view->setSubSceneDrawingProductsAndAABox(*info.m_products, info.m_drawnBounds);
    // The cast gives null for an elevation, whose background comes from the fill below alone.
    if (auto* render = dynamic_cast<CView2DRenderResourcer*>(view.get()))
        render->setBackgroundColor(info.m_background);
    // The view was made a moment ago and has not been updated yet, so boxes, project and view
    // rectangle are brought up to date before it draws.
    m_pProject->forceUpdateAllViewBoxes({view.get()});
    m_pProject->update(true, false, {view.get()});
    view->updateViewRect(info.m_drawnBounds, true);

    // Stays false if the context is not valid, so the caller gets null and not a blank picture.
    bool ok = false;
    if (context->isValid()) {
        context->saveGraphicsStateAndClip();
        context->fillRect(CXRect(0.0f, 0.0f, info.m_imageSize.width, info.m_imageSize.height), info.m_background);
        const float ppu = info.m_pixelsPerUnit;
        const CXPoint offset = info.m_fit ? CXPoint(0.0f, 0.0f) : info.m_offset;
        // Maps x to x * ppu + offset - origin * ppu. With 20 pixels per unit, an origin of 3 and
        // an offset of 10, the model's x = 5 lands on pixel 50.
        context->concatTransform(CXAffineTransformStruct(ppu, 0, 0, ppu, offset.x - info.m_drawnBounds.origin.x * ppu,
                                                         offset.y - info.m_drawnBounds.origin.y * ppu));
        ok = view->drawSubSceneToContext(context.get(), info.m_drawnBounds);
        context->restoreGraphicsState();
    }
    view->setSubSceneDrawingProductsAndAABox({}, CXRect());
    if (drawn)
        *drawn = info.m_drawnBounds;
    if (!ok)
        return nullptr;
    return context;
}

std::shared_ptr<CXData> CWalkman2D::PDFDataForProducts(const std::vector<CObjPointer<CProduct>>& products,
                                                       const CViewContext* context, const CXRect* bounds,
                                                       bool useZoom, bool printing, const CXSize* imageSize,
                                                       const CXColor* background, const CXSize* resolution) {
    if (!m_pProject || !context || (context->getViewKind() != ELEVATION_VIEW && products.empty()))
        return nullptr;
    // At 72 to the inch the computed pixels are PDF points, so they can serve as the page size
    // directly.
    const CXSize points(72.0f, 72.0f);
    WalkmanInfo info(products, context, useZoom, printing, bounds, resolution ? resolution : &points, background,
                     imageSize, true);
    {
        // Cairo wants the page size when the surface is created, so the info is prepared ahead of
        // renderToContext. This restorer covers the preparation only; renderToContext has one of
        // its own.
        const ContextRestorer restorer{[this, &info] { restoreViewContext(info); }};
        if (!prepareWalkmanInfo(info))
            return nullptr;
    }
    std::string bytes;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(&appendBytes, &bytes, info.m_imageSize.width, info.m_imageSize.height);
    cairo_t* cr = cairo_create(surface);
    // The core draws with y up from the bottom edge.
    cairo_translate(cr, 0, info.m_imageSize.height);
    cairo_scale(cr, 1, -1);
    CX2DContextNative::pushCurrentUIContext(cr);
    // Only success matters here. The returned context is a temporary that is gone at the end of
    // this statement, before the cairo context under it is popped.
    const bool drawn = renderToContext(CX2DContextNative::kCurrentUIContext, info) != nullptr;
    CX2DContextNative::popCurrentUIContext();
    cairo_show_page(cr);
    const bool written = drawn && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    // As in pdfOf, the bytes are complete only after this call, and the status of the surface
    // counts only from then on.
    cairo_surface_finish(surface);
    const bool finished = written && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!finished || bytes.empty())
        return nullptr;
    return CXData::dataWithBytes(bytes.data(), bytes.size());
}

std::shared_ptr<CXData> CWalkman2D::ImageDataForProducts(EFileImageFormats format,
                                                         const std::vector<CObjPointer<CProduct>>& products,
                                                         const CViewContext* context, const CXRect* bounds, int flags) {
    // Formats outside the span from PDF to PNG are turned away before the value is used as an
    // index further down.
    if (format < EFIF_PDF || format > EFIF_PNG)
        return nullptr;
    CXColor background = CXColor::whiteColor();
    if (format == EFIF_PDF)
        return PDFDataForProducts(products, context, bounds, false, true, nullptr, &background, nullptr);
    // PNG alone keeps transparency: its background is white with zero alpha, while the other
    // picture formats get opaque white.
    const bool alpha = format == EFIF_PNG;
    if (alpha)
        background = CXColor(1.0f, 1.0f, 1.0f, 0.0f);
    WalkmanInfo info(products, context, false, false, bounds, nullptr, &background, nullptr, true);
    const std::unique_ptr<CX2DContextNative> bitmap = renderToContext(CX2DContextNative::kBitmapContext, info);
    std::vector<uint8_t> pixels;
    unsigned width = 0, height = 0, bytesPerRow = 0;
    if (!bitmap || !bitmap->getRawBitmapBuffer(pixels, width, height, bytesPerRow, alpha, true))
        return nullptr;
    // Indexed by the value of the format, so the order must follow EFileImageFormats. PDF has
    // already returned above.
    static const int kFormats[] = {FIF_UNKNOWN, FIF_UNKNOWN, FIF_BMP, FIF_TIFF, FIF_JPEG, FIF_PNG};
    auto description = std::make_shared<Ogre::ImageCodec::ImageData>();
    description->width = width;
    description->height = height;
    description->depth = 1;
    description->num_mipmaps = 0;
    description->flags = unsigned(flags);
    // Bytes blue, green, red (and alpha) in memory, rows padded to four bytes.
    description->format = alpha ? Ogre::PF_BYTE_BGRA : Ogre::PF_BYTE_BGR;
    description->size = pixels.size();
    // Rows padded beyond the pixels are repacked: the encoder reads rows of whole pixels.
    const unsigned pixelBytes = alpha ? 4u : 3u;
    if (bytesPerRow != width * pixelBytes) {
        // A row of 5 pixels at 3 bytes has 15 bytes but is padded to 16; here the rows follow each
        // other every 15 bytes. The width is widened to size_t first, so that a large image does
        // not overflow 32 bits.
        std::vector<uint8_t> packed(size_t(width) * height * pixelBytes);
        for (unsigned row = 0; row < height; ++row)
            std::copy_n(pixels.data() + size_t(row) * bytesPerRow, size_t(width) * pixelBytes,
                        packed.data() + size_t(row) * width * pixelBytes);
        pixels.swap(packed);
        // Set again because the buffer has just become smaller.
        description->size = pixels.size();
    }
    try {
        return CFreeImageCodec::encodeToDataExt(pixels, description, kFormats[format], true, nullptr, nullptr,
                                                nullptr);
    } catch (const std::exception& e) {
        // An encoder that throws is logged and ends in the null below.
        CXLogStdException(__FILE__, __LINE__, e.what());
    }
    return nullptr;
}

std::shared_ptr<CXImage> CWalkman2D::ImageForProducts(const std::vector<CObjPointer<CProduct>>& products,
                                                      const CViewContext* context, const CXRect* bounds,
                                                      const CXSize* imageSize, const CXColor* background, bool fit,
                                                      bool useZoom, const CXSize* resolution) {
    // Not a printing render, so without an asked size the screen limit applies. The checks on
    // project, context and products are left to renderToContext.
    WalkmanInfo info(products, context, useZoom, false, bounds, resolution, background, imageSize, fit);
    const std::unique_ptr<CX2DContextNative> bitmap = renderToContext(CX2DContextNative::kBitmapContext, info);
    return bitmap ? bitmap->getCGImage() : nullptr;
}

// Adds to the products the caller already has but replaces the bounds. Without a structure both
// stay as they are.
void CWalkman2D::getProductsFor2DPreview(const CObjPointer<CSpatialStructure>& structure,
                                         std::vector<CObjPointer<CProduct>>& products, CXRect& bounds,
                                         bool withCompass) {
    if (!structure)
        return;
    bounds = structure->get2DBound();
    bool compass = withCompass;
    if (structure->isKindOf(ECI_BuildingStorey) || structure->isKindOf(ECI_Site)) {
        // A storey goes into the list itself, ahead of its contents. A site does not, but it asks
        // for the compass even if the caller did not.
        if (structure->isKindOf(ECI_BuildingStorey))
            products.emplace_back(structure.get());
        else
            compass = true;
        std::vector<CObjPointer<CProduct>> printed;
        structure->collectProductsForPrinting(printed);
        // The storey's own bound may still be the empty one of a new storey: its products say
        // where the drawing is.
        CXRect drawn;
        // Only visible products shape the bounds, yet the whole collected list is handed over
        // below.
        for (const CObjPointer<CProduct>& product : printed)
            if (product && product->isVisible())
                drawn = drawn.unionRect(product->get2DBound(), true);
        if (!drawn.isEmpty())
            bounds = drawn;
        products.insert(products.end(), printed.begin(), printed.end());
    }
    CProject* project = structure->getProject();
    CCompass* projectCompass = project ? project->getCompass() : nullptr;
    // Added last, so that the bounds grow around the compass; before the step above they would
    // have been replaced again.
    if (compass && projectCompass && projectCompass->isVisible()) {
        products.emplace_back(projectCompass);
        bounds = bounds.unionRect(projectCompass->get2DBound(), true);
    }
}

// Draws the content of the inspected structure as a whole. For a plan the product list only has to
// be non-empty and is not drawn item by item, and the bounds must be given. Elevations branch off
// first and may leave the bounds empty.
std::shared_ptr<CXImage> CWalkman2D::ImageForProducts(const std::vector<CObjPointer<CProduct>>& products,
                                                      const CViewContext* context, const CXRect& bounds,
                                                      const CXSize& imageSize, const CXColor& background) {
    if (m_pProject && context && context->getViewKind() == ELEVATION_VIEW)
        return elevationImage(context, bounds, imageSize, background);
    if (!m_pProject || !context || context->getViewKind() != PLAN_VIEW || products.empty() || bounds.isEmpty() ||
        !std::isfinite(bounds.size.width) || !std::isfinite(bounds.size.height) ||
        !isDrawableSide(imageSize.width) || !isDrawableSide(imageSize.height))
        return nullptr;
    // The cast also gives null when nothing is inspected, so one test covers both cases.
    CSpatialStructure* structure = dynamic_cast<CSpatialStructure*>(context->getInspectedProduct());
    if (!structure)
        return nullptr;

    // A private context of the same scale and zoom, so that the bounds the products cache for
    // plan views come out as the plan view on screen has them.
    CObjPointer<CViewContext> own(new CViewContext(PLAN_VIEW, context->getTargetScale()));
    own->setZoom(context->getZoom() > 0.0f ? context->getZoom() : 1.0f);
    own->setZoomMode(CViewContext::EZM_Explicit);
    own->setInspectedProduct(structure);
    // Declared after the context it uses and therefore destroyed before it.
    CView2DBaseResourcer view(m_pProject, own.get());
    m_pProject->forceUpdateAllViewBoxes({&view});
    view.setVisibleRect(bounds);

    // Capturing by reference works because bitmapOf runs the function before it returns.
    return bitmapOf(imageSize, bounds, background, [&](CX2DContextNative& bitmap) {
        view.setUpdateRect(bounds);
        // The content alone: no background of the screen's, grid, camera cone or selection.
        view.drawContent(&bitmap, EDCT_Content);
    });
}

// Unlike the image call above, this draws exactly the listed products, and for a plan it measures
// them when the bounds are empty.
std::shared_ptr<CXData> CWalkman2D::PDFDataForProducts(const std::vector<CObjPointer<CProduct>>& products,
                                                       const CViewContext* context, CXRect bounds, CXSize imageSize,
                                                       const CXColor& background, const CXSize& resolution) {
    if (m_pProject && context && context->getViewKind() == ELEVATION_VIEW)
        return elevationPDF(context, bounds, imageSize, background, resolution);
    if (!m_pProject || !context || context->getViewKind() != PLAN_VIEW || products.empty())
        return nullptr;
    CSpatialStructure* structure = dynamic_cast<CSpatialStructure*>(context->getInspectedProduct());
    if (!structure)
        return nullptr;
    CObjPointer<CViewContext> own(new CViewContext(PLAN_VIEW, context->getTargetScale()));
    // The zoom is fixed, so the page does not change with the zoom on screen.
    own->setZoom(1.0f);
    own->setZoomMode(CViewContext::EZM_Explicit);
    own->setInspectedProduct(structure);
    CView2DBaseResourcer view(m_pProject, own.get());
    m_pProject->forceUpdateAllViewBoxes({&view});
    // Bounds given by the caller win. Empty ones are first measured from the plan bounds of the
    // products, and from their bodies only if that yields nothing.
    if (bounds.isEmpty())
        for (const CObjPointer<CProduct>& product : products)
            if (product)
                bounds = bounds.unionRect(product->get2DBound(), true);
    // Products without a plan drawing of their own still take the room their bodies take.
    if (bounds.isEmpty())
        for (const CObjPointer<CProduct>& product : products) {
            // A null entry gets a default box, which Ogre treats as empty and not finite, so it is
            // skipped like a product without a body.
            const Ogre::AxisAlignedBox box = product ? product->getGlobalAABB(0) : Ogre::AxisAlignedBox();
            if (box.isFinite())
                bounds = bounds.unionRect(CXRect(box.getMinimum().x, box.getMinimum().y, box.getSize().x,
                                                 box.getSize().y),
                                          true);
        }
    if (bounds.isEmpty() || !std::isfinite(bounds.size.width) || !std::isfinite(bounds.size.height))
        return nullptr;
    // Has to wait until the bounds are settled, because a page without an asked size is computed
    // from them.
    imageSize = pageSizeFor(imageSize, bounds, context->getTargetScale());
    view.setVisibleRect(bounds);
    // Not centred: the drawing starts at the corner of the page, and spare room falls on the
    // opposite sides.
    return pdfOf(imageSize, resolution, bounds, background, false, [&](CX2DContextNative& page) {
        view.setUpdateRect(bounds);
        // Hidden products are left out here, although the measuring above counts them.
        for (const CObjPointer<CProduct>& product : products)
            if (product && product->isVisible())
                product->draw(&page, &view);
    });
}

namespace {

// A private elevation context of the same host, side and draw space, so that the view on screen
// keeps its state.
CObjPointer<CViewContext> elevationContextLike(const CViewContext* context) {
    // Expects a context; the public calls test for one before they branch to the elevations.
    CObjPointer<CViewContext> own(new CViewContext(ELEVATION_VIEW, context->getTargetScale()));
    own->copyEVData(context);
    own->setZoom(1.0f);
    own->setZoomMode(CViewContext::EZM_Explicit);
    return own;
}

// The origin is tested too, because it enters the offsets of the fit.
bool isDrawableBounds(const CXRect& bounds) {
    return !bounds.isEmpty() && std::isfinite(bounds.origin.x) && std::isfinite(bounds.origin.y) &&
           std::isfinite(bounds.size.width) && std::isfinite(bounds.size.height);
}

} // namespace

std::shared_ptr<CXImage> CWalkman2D::elevationImage(const CViewContext* context, CXRect bounds,
                                                    const CXSize& imageSize, const CXColor& background) {
    // Project and context were tested by the caller; what remains is the inspected product and a
    // size that a bitmap can have.
    if (!context->getInspectedProduct() || !isDrawableSide(imageSize.width) || !isDrawableSide(imageSize.height))
        return nullptr;
    CObjPointer<CViewContext> own = elevationContextLike(context);
    CView2DElevationRenderResourcer view(m_pProject, own.get());
    view.setPrinting(true);
    view.reinitPanelHost();
    m_pProject->forceUpdateAllViewBoxes({&view});
    // Asked after the panel host and the boxes are set up, so that the view measures its current
    // content. The test below then catches an elevation with nothing to show.
    if (bounds.isEmpty())
        bounds = view.getContentRect(false);
    if (!isDrawableBounds(bounds))
        return nullptr;
    view.setVisibleRect(bounds);
    return bitmapOf(imageSize, bounds, background, [&](CX2DContextNative& bitmap) {
        view.setUpdateRect(bounds);
        view.drawContent(&bitmap, EDCT_All);
    });
}

// Runs the same steps as elevationImage, but without limits on the asked size: pageSizeFor turns a
// missing one into the size at drawing scale and shrinks one that is too large.
std::shared_ptr<CXData> CWalkman2D::elevationPDF(const CViewContext* context, CXRect bounds, CXSize imageSize,
                                                 const CXColor& background, const CXSize& resolution) {
    if (!context->getInspectedProduct())
        return nullptr;
    CObjPointer<CViewContext> own = elevationContextLike(context);
    CView2DElevationRenderResourcer view(m_pProject, own.get());
    view.setPrinting(true);
    view.reinitPanelHost();
    m_pProject->forceUpdateAllViewBoxes({&view});
    if (bounds.isEmpty())
        bounds = view.getContentRect(false);
    if (!isDrawableBounds(bounds))
        return nullptr;
    imageSize = pageSizeFor(imageSize, bounds, context->getTargetScale());
    view.setVisibleRect(bounds);
    // Centred on the page, unlike the plan PDF, which starts at the corner.
    return pdfOf(imageSize, resolution, bounds, background, true, [&](CX2DContextNative& page) {
        view.setUpdateRect(bounds);
        view.drawContent(&page, EDCT_All);
    });
}

} // namespace zelkcore
