#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/View2D/EFileImageFormats.h"

#include <memory>
#include <vector>

namespace zelkcore {

class CProduct;
class CProject;
class CSpatialStructure;
class CViewContext;
class CXData;
class CXImage;

// Draws a project's plan or elevation without any window: a temporary view controller without a host view
// draws the structure a view context shows into a bitmap of its own, so that document
// thumbnails and previews can be made on the main thread while the plan view on screen keeps
// its state.
class CWalkman2D {
public:
    explicit CWalkman2D(CProject* project);

    // The description of one render: what is drawn, from which view context, and the sizes the
    // preparation works out.
    struct WalkmanInfo {
        // Null pointers take the defaults: the products' own plan bounds, a clear background, the
        // size of the drawing and the default resolution.
        WalkmanInfo(const std::vector<CObjPointer<CProduct>>& products, const CViewContext* context, bool useZoom,
                    bool printing, const CXRect* bounds, const CXSize* resolution, const CXColor* background,
                    const CXSize* imageSize, bool fit);

        // Every product of the set and its parts take the context's scale (texts, dimensions,
        // symbols, cameras); nothing for a null context.
        void changeViewContextForProducts(CViewContext* context) const;

        const std::vector<CObjPointer<CProduct>>* m_products;
        const CViewContext* m_sourceContext;
        const CXRect* m_bounds;
        CXColor m_background;
        bool m_useZoom;
        bool m_printing;
        bool m_fit;
        // Where the drawing starts inside a larger requested image.
        CXPoint m_offset;
        CXRect m_drawnBounds;
        CXSize m_imageSize;
        CObjPointer<CViewContext> m_viewContext;
        CXSize m_resolution;
        float m_pixelsPerUnit = 1.0f;
    };

    // The longest side of a render in pixels, on screen and for printing.
    static constexpr float kMaxScreenSide = 10000.0f;
    static constexpr float kMaxPrintingSide = 14400.0f;

    // Makes the private view context, moves the products to it and works out the drawn bounds, the
    // pixel size, the pixels per unit and the offset. False, with the products left alone, for a
    // missing context and for a scale, zoom, resolution, bounds or requested size that is not a
    // finite positive number.
    bool prepareWalkmanInfo(WalkmanInfo& info) const;

    // Draws the products into a new native context of the type (the current platform context for
    // kCurrentUIContext, a bitmap of the image size otherwise); null without a project or view
    // context, for a plan context without products, or when the drawing failed. The products are
    // back on their own view context afterwards.
    std::unique_ptr<CX2DContextNative> renderToContext(CX2DContextNative::ContextType type, WalkmanInfo& info,
                                                       CXRect* drawn = nullptr);

    // A one-page PDF of the drawing, the page the size of the drawing (at most `imageSize`'s
    // larger side); 72 dpi unless given.
    std::shared_ptr<CXData> PDFDataForProducts(const std::vector<CObjPointer<CProduct>>& products,
                                               const CViewContext* context, const CXRect* bounds, bool useZoom,
                                               bool printing, const CXSize* imageSize, const CXColor* background,
                                               const CXSize* resolution);
    // The drawing encoded as `format` on white (PNG: on clear white); `flags` go to the encoder.
    // Empty for a format outside EFIF_PDF..EFIF_PNG.
    std::shared_ptr<CXData> ImageDataForProducts(EFileImageFormats format,
                                                 const std::vector<CObjPointer<CProduct>>& products,
                                                 const CViewContext* context, const CXRect* bounds, int flags);
    // The drawing as an image: exactly the drawing's size with `fit` or without `imageSize`, else
    // the drawing centred in an image of `imageSize`.
    std::shared_ptr<CXImage> ImageForProducts(const std::vector<CObjPointer<CProduct>>& products,
                                              const CViewContext* context, const CXRect* bounds,
                                              const CXSize* imageSize, const CXColor* background, bool fit,
                                              bool useZoom, const CXSize* resolution);

    // What a plan picture of the structure shows and the model rectangle around it: for a storey
    // the storey itself and the products it prints, for the site its printed products and the
    // compass; the compass is added for other structures only with `withCompass`. Nothing for a
    // null structure.
    static void getProductsFor2DPreview(const CObjPointer<CSpatialStructure>& structure,
                                        std::vector<CObjPointer<CProduct>>& products, CXRect& bounds,
                                        bool withCompass);

    // Thumbnails and previews: the plan structure the view context shows, drawn within `bounds`
    // (model units) and scaled to fit `imageSize` pixels, centred, on the background. Null without a project, a plan
    // context, products, bounds with area or a drawable size, or when the drawing fails.
    std::shared_ptr<CXImage> ImageForProducts(const std::vector<CObjPointer<CProduct>>& products,
                                              const CViewContext* context, const CXRect& bounds,
                                              const CXSize& imageSize, const CXColor& background);

    // A one-page PDF of the products drawn in the plan of the view context, on the background.
    // Empty `bounds` take the products' own plan bound; an empty `imageSize` gives the page the
    // bound's size at the context's drawing scale. Null without a project, a plan context, or
    // products with a drawable bound.
    std::shared_ptr<CXData> PDFDataForProducts(const std::vector<CObjPointer<CProduct>>& products,
                                               const CViewContext* context, CXRect bounds, CXSize imageSize,
                                               const CXColor& background,
                                               const CXSize& resolution = CXSize(72.0f, 72.0f));

private:
    // The products back on the project's view context of the render's kind.
    void restoreViewContext(const WalkmanInfo& info) const;

    // An elevation context renders its whole elevation: the host, the outlines the view sees and
    // what lies in the plane, at full opacity and without layout guides. Empty `bounds` take the
    // elevation's content rectangle.
    std::shared_ptr<CXImage> elevationImage(const CViewContext* context, CXRect bounds, const CXSize& imageSize,
                                            const CXColor& background);
    std::shared_ptr<CXData> elevationPDF(const CViewContext* context, CXRect bounds, CXSize imageSize,
                                         const CXColor& background, const CXSize& resolution);

    // Not owned: the document owns its project and outlives every render.
    CProject* m_pProject = nullptr;
};

} // namespace zelkcore
