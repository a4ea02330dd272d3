#include "Core/Commands/CCommands.h"

#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Structure/CSpatialStructure.h"

namespace zelkcore {

// Dimension binding, automatic dimensions, layout guides, the inspected elevation and moves by
// dimensions: these commands arrive with the products and views they edit. Until then each one
// changes nothing and answers its refusal.
bool CCommands::unbindMeasurement(const CObjPointer<CProduct>&, int) {
    return false;
}
bool CCommands::bindMeasurement(const CObjPointer<CProduct>&, float, int) {
    return false;
}
bool CCommands::bindMeasurement(const CObjPointer<CProduct>&, const CObjPointer<CProduct>&, int, int) {
    return false;
}
bool CCommands::insertAutoMeasurements() {
    return false;
}
bool CCommands::removeAutoMeasurements() {
    return false;
}
CObjPointer<CProduct> CCommands::createLayoutGuide(const CObjPointer<CSpatialStructure>&, const CXPoint&,
                                                   ELayoutGuideType) {
    return nullptr;
}
void CCommands::changeEVInspectingProduct(const CObjPointer<CProduct>&, const EVDataInfo&) {}
bool CCommands::createUndoForChangeEVInspectingProduct() {
    return false;
}
void CCommands::findMeasurementDependentProducts(const CObjPointer<CMeasurement>&, Products&, Products&, Products&) {}
void CCommands::removeCollectedWallUtility(const CObjPointer<CWall>&, Products&, Products&) {}
bool CCommands::resizeDependentProductByMeasurement(const CObjPointer<CMeasurement>&, const Products&, EResizeType,
                                                    float) {
    return false;
}
bool CCommands::moveDependentProductsByMeasurement(const CObjPointer<CMeasurement>&, EResizeType, float, bool) {
    return false;
}
bool CCommands::resizeMeasurement(const CObjPointer<CMeasurement>&, EResizeType, float) {
    return false;
}
EResizeType convertResizeTypeForLocalWall(const CWall*, const CMeasurement*, const Ogre::Vector3&, const Ogre::Vector3&,
                                          float, float, float& wallDelta) {
    wallDelta = 0.0f;
    return EResizeType(0);
}
bool isProductArrayHasProductId(const std::vector<CObjPointer<CProduct>>& products,
                                const CObjPointer<CProduct>& product) {
    for (const auto& listed : products)
        if (listed.get() == product.get())
            return true;
    return false;
}

} // namespace zelkcore
