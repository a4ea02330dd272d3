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
#include "Core/View2D/CView2DBaseResourcer.h"

#include <OgreAxisAlignedBox.h>
#include <cairo-pdf.h>

#include <algorithm>
#include <string>
#include <cmath>
#include <exception>
#include <functional>

namespace zelkcore {

namespace {

// The largest page side a PDF reader is sure to show, in points.
constexpr float kMaxPageSide = 14400.0f;

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

bool isDrawableSide(float side) { return std::isfinite(side) && side >= 1.0f && side <= float(CXPixelBuffer::kMaxSide); }

// The bounds fitted into a surface of the given size, keeping their proportions; centred or from
// the surface's corner.
CXAffineTransformStruct fitTransform(const CXSize& surface, const CXRect& bounds, bool centred) {
    const float scale = std::min(surface.width / bounds.size.width, surface.height / bounds.size.height);
    const float offsetX = centred ? (surface.width - bounds.size.width * scale) / 2 : 0.0f;
    const float offsetY = centred ? (surface.height - bounds.size.height * scale) / 2 : 0.0f;
    return CXAffineTransformStruct(scale, 0, 0, scale, offsetX - bounds.origin.x * scale, offsetY - bounds.origin.y * scale);
}

// Fills the surface, then draws into it through the fit; false when the drawing threw.
bool drawFitted(CX2DContextNative& surface, const CXSize& size, const CXRect& bounds, const CXColor& background,
                bool centred, const std::function<void(CX2DContextNative&)>& draw) {
    surface.fillRect(CXRect(0, 0, size.width, size.height), background);
    try {
        surface.saveGraphicsStateAndClip();
        surface.concatTransform(fitTransform(size, bounds, centred));
        draw(surface);
        surface.restoreGraphicsState();
        return true;
    } catch (const std::exception& e) {
        CXLogStdException(__FILE__, __LINE__, e.what());
        return false;
    }
}

std::shared_ptr<CXImage> bitmapOf(const CXSize& imageSize, const CXRect& bounds, const CXColor& background,
                                  const std::function<void(CX2DContextNative&)>& draw) {
    CX2DContextNative bitmap(imageSize, CXSize(72, 72), CX2DContextNative::kBitmapContext);
    if (!bitmap.isValid())
        return nullptr;
    const CXSize size(float(bitmap.getSize().width), float(bitmap.getSize().height));
    return drawFitted(bitmap, size, bounds, background, true, draw) ? bitmap.getCGImage() : nullptr;
}

// The page size: the asked one, or the bounds at the drawing scale; never beyond what a reader shows.
CXSize pageSizeFor(CXSize imageSize, const CXRect& bounds, float targetScale) {
    if (imageSize.width <= 0.0f || imageSize.height <= 0.0f) {
        // Model metres at the drawing scale, in points.
        const float pointsPerMetre = 72.0f / 0.0254f * targetScale;
        imageSize = CXSize(bounds.size.width * pointsPerMetre, bounds.size.height * pointsPerMetre);
    }
    const float fit = std::max({1.0f, imageSize.width / kMaxPageSide, imageSize.height / kMaxPageSide});
    return CXSize(std::max(1.0f, std::ceil(imageSize.width / fit)), std::max(1.0f, std::ceil(imageSize.height / fit)));
}

std::shared_ptr<CXData> pdfOf(const CXSize& pageSize, const CXSize& resolution, const CXRect& bounds,
                              const CXColor& background, bool centred,
                              const std::function<void(CX2DContextNative&)>& draw) {
    std::string bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(&appendBytes, &bytes, pageSize.width, pageSize.height);
    cairo_t* cr = cairo_create(surface);
    // The core draws with y up from the bottom edge.
    cairo_translate(cr, 0, pageSize.height);
    cairo_scale(cr, 1, -1);
    bool drawn = false;
    CX2DContextNative::pushCurrentUIContext(cr);
    {
        CX2DContextNative page(pageSize, resolution, CX2DContextNative::kCurrentUIContext);
        if (page.isValid())
            drawn = drawFitted(page, pageSize, bounds, background, centred, draw);
    }
    CX2DContextNative::popCurrentUIContext();
    cairo_show_page(cr);
    drawn = drawn && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    drawn = drawn && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!drawn || bytes.empty())
        return nullptr;
    return CXData::dataWithBytes(bytes.data(), bytes.size());
}

} // namespace

CWalkman2D::CWalkman2D(CProject* project) : m_pProject(project) {}

void CWalkman2D::getProductsFor2DPreview(const CObjPointer<CSpatialStructure>& structure,
                                         std::vector<CObjPointer<CProduct>>& products, CXRect& bounds,
                                         bool withCompass) {
    if (!structure)
        return;
    bounds = structure->get2DBound();
    bool compass = withCompass;
    if (structure->isKindOf(ECI_BuildingStorey) || structure->isKindOf(ECI_Site)) {
        if (structure->isKindOf(ECI_BuildingStorey))
            products.emplace_back(structure.get());
        else
            compass = true;
        std::vector<CObjPointer<CProduct>> printed;
        structure->collectProductsForPrinting(printed);
        // The storey's own bound may still be the empty one of a new storey: its products say
        // where the drawing is.
        CXRect drawn;
        for (const CObjPointer<CProduct>& product : printed)
            if (product && product->isVisible())
                drawn = drawn.unionRect(product->get2DBound(), true);
        if (!drawn.isEmpty())
            bounds = drawn;
        products.insert(products.end(), printed.begin(), printed.end());
    }
    CProject* project = structure->getProject();
    CCompass* projectCompass = project ? project->getCompass() : nullptr;
    if (compass && projectCompass && projectCompass->isVisible()) {
        products.emplace_back(projectCompass);
        bounds = bounds.unionRect(projectCompass->get2DBound(), true);
    }
}

std::shared_ptr<CXImage> CWalkman2D::ImageForProducts(const std::vector<CObjPointer<CProduct>>& products,
                                                      const CViewContext* context, const CXRect& bounds,
                                                      const CXSize& imageSize, const CXColor& background) {
    if (m_pProject && context && context->getViewKind() == ELEVATION_VIEW)
        return elevationImage(context, bounds, imageSize, background);
    if (!m_pProject || !context || context->getViewKind() != PLAN_VIEW || products.empty() || bounds.isEmpty() ||
        !std::isfinite(bounds.size.width) || !std::isfinite(bounds.size.height) ||
        !isDrawableSide(imageSize.width) || !isDrawableSide(imageSize.height))
        return nullptr;
    CSpatialStructure* structure = dynamic_cast<CSpatialStructure*>(context->getInspectedProduct());
    if (!structure)
        return nullptr;

    // A private context of the same scale and zoom, so that the bounds the products cache for
    // plan views come out as the plan view on screen has them.
    CObjPointer<CViewContext> own(new CViewContext(PLAN_VIEW, context->getTargetScale()));
    own->setZoom(context->getZoom() > 0.0f ? context->getZoom() : 1.0f);
    own->setZoomMode(CViewContext::EZM_Explicit);
    own->setInspectedProduct(structure);
    CView2DBaseResourcer view(m_pProject, own.get());
    m_pProject->forceUpdateAllViewBoxes({&view});
    view.setVisibleRect(bounds);

    return bitmapOf(imageSize, bounds, background, [&](CX2DContextNative& bitmap) {
        view.setUpdateRect(bounds);
        // The content alone: no background of the screen's, grid, camera cone or selection.
        view.drawContent(&bitmap, EDCT_Content);
    });
}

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
    own->setZoom(1.0f);
    own->setZoomMode(CViewContext::EZM_Explicit);
    own->setInspectedProduct(structure);
    CView2DBaseResourcer view(m_pProject, own.get());
    m_pProject->forceUpdateAllViewBoxes({&view});
    if (bounds.isEmpty())
        for (const CObjPointer<CProduct>& product : products)
            if (product)
                bounds = bounds.unionRect(product->get2DBound(), true);
    // Products without a plan drawing of their own still take the room their bodies take.
    if (bounds.isEmpty())
        for (const CObjPointer<CProduct>& product : products) {
            const Ogre::AxisAlignedBox box = product ? product->getGlobalAABB(0) : Ogre::AxisAlignedBox();
            if (box.isFinite())
                bounds = bounds.unionRect(CXRect(box.getMinimum().x, box.getMinimum().y, box.getSize().x,
                                                 box.getSize().y),
                                          true);
        }
    if (bounds.isEmpty() || !std::isfinite(bounds.size.width) || !std::isfinite(bounds.size.height))
        return nullptr;
    imageSize = pageSizeFor(imageSize, bounds, context->getTargetScale());
    view.setVisibleRect(bounds);
    return pdfOf(imageSize, resolution, bounds, background, false, [&](CX2DContextNative& page) {
        view.setUpdateRect(bounds);
        for (const CObjPointer<CProduct>& product : products)
            if (product && product->isVisible())
                product->draw(&page, &view);
    });
}

namespace {

// A private elevation context of the same host, side and draw space, so that the view on screen
// keeps its state.
CObjPointer<CViewContext> elevationContextLike(const CViewContext* context) {
    CObjPointer<CViewContext> own(new CViewContext(ELEVATION_VIEW, context->getTargetScale()));
    own->copyEVData(context);
    own->setZoom(1.0f);
    own->setZoomMode(CViewContext::EZM_Explicit);
    return own;
}

bool isDrawableBounds(const CXRect& bounds) {
    return !bounds.isEmpty() && std::isfinite(bounds.origin.x) && std::isfinite(bounds.origin.y) &&
           std::isfinite(bounds.size.width) && std::isfinite(bounds.size.height);
}

} // namespace

std::shared_ptr<CXImage> CWalkman2D::elevationImage(const CViewContext* context, CXRect bounds,
                                                    const CXSize& imageSize, const CXColor& background) {
    if (!context->getInspectedProduct() || !isDrawableSide(imageSize.width) || !isDrawableSide(imageSize.height))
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
    view.setVisibleRect(bounds);
    return bitmapOf(imageSize, bounds, background, [&](CX2DContextNative& bitmap) {
        view.setUpdateRect(bounds);
        view.drawContent(&bitmap, EDCT_All);
    });
}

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
    return pdfOf(imageSize, resolution, bounds, background, true, [&](CX2DContextNative& page) {
        view.setUpdateRect(bounds);
        view.drawContent(&page, EDCT_All);
    });
}

} // namespace zelkcore
