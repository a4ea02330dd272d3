#include "Core/View2D/CWalkman2D.h"

#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace zelkcore {

namespace {

bool isDrawableSide(float side) { return std::isfinite(side) && side >= 1.0f && side <= float(CXPixelBuffer::kMaxSide); }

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

    CX2DContextNative bitmap(imageSize, CXSize(72, 72), CX2DContextNative::kBitmapContext);
    if (!bitmap.isValid())
        return nullptr;
    const float scale = std::min(float(bitmap.getSize().width) / bounds.size.width,
                                 float(bitmap.getSize().height) / bounds.size.height);
    const float offsetX = (float(bitmap.getSize().width) - bounds.size.width * scale) / 2;
    const float offsetY = (float(bitmap.getSize().height) - bounds.size.height * scale) / 2;
    bitmap.fillRect(CXRect(0, 0, bitmap.getSize().width, bitmap.getSize().height), background);
    bool drawn = false;
    try {
        bitmap.saveGraphicsStateAndClip();
        bitmap.concatTransform(CXAffineTransformStruct(scale, 0, 0, scale, offsetX - bounds.origin.x * scale,
                                                       offsetY - bounds.origin.y * scale));
        view.setUpdateRect(bounds);
        // The content alone: no background of the screen's, grid, camera cone or selection.
        view.drawContent(&bitmap, EDCT_Content);
        bitmap.restoreGraphicsState();
        drawn = true;
    } catch (const std::exception& e) {
        CXLogStdException(__FILE__, __LINE__, e.what());
    }
    return drawn ? bitmap.getCGImage() : nullptr;
}

} // namespace zelkcore
