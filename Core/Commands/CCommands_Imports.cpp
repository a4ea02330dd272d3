#include "Core/Commands/CCommands.h"

#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSpatialStructure.h"

namespace zelkcore {

// Imported and downloaded products, scale, metric and library-object adjustments: these commands
// arrive with the products and views they edit. Until then each one changes nothing and answers its
// refusal.
CObjPointer<CSpatialStructure> CCommands::getTargetSpatialStructureTnR(const CObjPointer<CProduct>&,
                                                                       const CObjPointer<CProject>&) {
    return nullptr;
}
void CCommands::replaceProductTnR(CObjPointer<CProduct>, CObjPointer<CProduct>, bool) {}
void CCommands::addCameraAndLightLists(CProduct*, const CBaseImporterExtras*) {}
bool CCommands::createPendingElement(const std::string&, const std::string&, const std::string&) {
    return false;
}
void CCommands::insertJustImportedSH3DProject() {}
CObjPointer<CBuildingStorey> CCommands::findProductAppropriateBuildingStorey(const CObjPointer<CProduct>&) {
    return nullptr;
}
bool CCommands::setProjectCustomScale(const std::string&, const std::string&) {
    return false;
}
bool CCommands::useProjectCustomScale(bool) {
    return false;
}
bool CCommands::setProjectMetricIndex(EMetric) {
    return false;
}
bool CCommands::scaleProductWithFactor(CObjPointer<CProduct>, float, EAxesCombination) {
    return false;
}
void CCommands::adjustProdParamToBaseMetric(const CObjPointer<CProduct>&) {}
void CCommands::adjustColumnParamsWhenAddedFromLibrary(const CObjPointer<CProduct>&, IfcGeometricProjectionEnum) {}
bool CCommands::recalculateGroupPlacement(const CObjPointer<CGroup>&) {
    return false;
}
void getFurnitureFlatList(const CObjPointer<CProduct>&, std::vector<CObjPointer<CFurniture>>&) {}

} // namespace zelkcore
