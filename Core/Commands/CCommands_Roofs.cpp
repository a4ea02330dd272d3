#include "Core/Commands/CCommands.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Model/Products/CProduct.h"

namespace zelkcore {

// The lamp editor's lights of a product, written back as one edit of the product's lights.
bool CCommands::changeLightsForProduct(const CObjPointer<CProduct>& product, const std::shared_ptr<CXData>& document) {
    if (!product || !document)
        return false;
    return setDataForKey(product.get(), 143, document->bytes(), document->length());
}

// Roofs from contours: these commands arrive with the roofs they edit. Until then each one
// changes nothing and answers its refusal.
bool CCommands::setRoofSegmentProperty(EPropertyKey, int, int) {
    return false;
}
bool CCommands::setRoofSegmentProperty(EPropertyKey, int, float) {
    return false;
}
bool CCommands::insertRoofSegment(const CObjPointer<CRoofSide>&, unsigned, const CRoofSideAttributes&) {
    return false;
}
void CCommands::rebuildAllRoofs() {}
bool CCommands::rebuildRoofInBuildingStoreyFromContour(CBuildingStorey*, CObjPointer<CRoof>&, CPolyContour*,
                                                       const CRoof*, const Ogre::Quaternion*) {
    return false;
}
bool CCommands::convertAutoRoofToCustom(const CObjPointer<CRoof>&) {
    return false;
}

} // namespace zelkcore
