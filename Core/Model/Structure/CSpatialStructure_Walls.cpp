#include "Core/Model/Structure/CSpatialStructure.h"

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Walls/CWall.h"

namespace zelkcore {

namespace {

CWall* asWall(const CObjPointer<CProduct>& product) {
    return product && product->isKindOf(ECI_Wall) ? static_cast<CWall*>(product.get()) : nullptr;
}

} // namespace

bool CSpatialStructure::pickXYWall(const CXPoint& point, float tolerance, CObjPointer<CWall>& wall,
                                   CView2DBaseResourcer* view) {
    const CXPoint local = getPlacement().GPtoLP(point);
    // The one drawn last lies on top; the wall already held is passed over, so that the next
    // pick at the same point reaches the wall under it.
    const Products products(m_products);
    for (auto it = products.rbegin(); it != products.rend(); ++it) {
        CWall* candidate = asWall(*it);
        if (!candidate || candidate == wall.get())
            continue;
        CObjPointer<CProduct> picked;
        if (candidate->pickXYProduct(local, tolerance, picked, view, nullptr, false)) {
            wall = candidate;
            return true;
        }
    }
    return false;
}

void CSpatialStructure::invalidateWall3DModels() {
    for (const CObjPointer<CProduct>& product : Products(m_products))
        if (CWall* wall = asWall(product)) {
            wall->invalidateWall3DModeller();
            wall->setStateFlags(SF_3DRepresentationInvalid);
        }
}

void CSpatialStructure::recalcWallConnectAngles() {
    for (const CObjPointer<CProduct>& product : m_products)
        if (CWall* wall = asWall(product))
            wall->recalcWallConnectAngles();
}

} // namespace zelkcore
