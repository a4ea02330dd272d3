#include "Core/View2D/CView2DPanelHostResourcer.h"

#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CViewContext.h"

namespace zelkcore {

CView2DPanelHostResourcer::CView2DPanelHostResourcer(CProject* project, CViewContext* viewContext)
    : CView2DBaseResourcer(project, viewContext) {}

CView2DPanelHostResourcer::~CView2DPanelHostResourcer() = default;

void CView2DPanelHostResourcer::reinitPanelHost() {}

unsigned CView2DPanelHostResourcer::getViewID() const { return 1; }

bool CView2DPanelHostResourcer::isDisabledScheduledDrawing() const { return true; }

CProduct* CView2DPanelHostResourcer::getCurrentPanelHost() const {
    const CViewContext* context = getViewContext();
    return context ? context->getInspectedProduct() : nullptr;
}

bool CView2DPanelHostResourcer::isBackSide() const {
    const CViewContext* context = getViewContext();
    return context && context->getCurrentSide() == 0;
}

Ogre::Matrix4 CView2DPanelHostResourcer::getDrawSpaceMatrix() const {
    const CViewContext* context = getViewContext();
    return context ? context->getDrawMatrix() : Ogre::Matrix4::IDENTITY;
}

Ogre::Matrix4 CView2DPanelHostResourcer::productToDrawSpace(const CProduct* product) const {
    return getDrawSpaceMatrix() * CProduct::get3DTransform(product, getCurrentPanelHost());
}

} // namespace zelkcore
