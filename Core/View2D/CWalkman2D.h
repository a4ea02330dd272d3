#pragma once

#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Model/Products/CObjPointer.h"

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

    // What a plan picture of the structure shows and the model rectangle around it: for a storey
    // the storey itself and the products it prints, for the site its printed products and the
    // compass; the compass is added for other structures only with `withCompass`. Nothing for a
    // null structure.
    static void getProductsFor2DPreview(const CObjPointer<CSpatialStructure>& structure,
                                        std::vector<CObjPointer<CProduct>>& products, CXRect& bounds,
                                        bool withCompass);

    // The plan structure the view context shows, drawn within `bounds` (model units) and scaled
    // to fit `imageSize` pixels, centred, on the background. Null without a project, a plan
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
