#include "Core/Commands/CCommands.h"

#include "Core/Foundation/Data/CXData.h"

namespace zelkcore {

// Lights of a product, roof-side segments and roofs from contours: these commands arrive with the
// products and views they edit. Until then each one changes nothing and answers its refusal.
bool CCommands::changeLightsForProduct(const CObjPointer<CProduct>&, const std::shared_ptr<CXData>&) {
    return false;
}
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
