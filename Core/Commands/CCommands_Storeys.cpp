#include "Core/Commands/CCommands.h"

#include "Core/Foundation/Data/CXData.h"

namespace zelkcore {

// Storey commands: these commands arrive with the products and views they edit. Until then each one
// changes nothing and answers its refusal.
bool CCommands::insertStoreyAndOrSlab(const CObjPointer<CBuildingStorey>&, const CObjPointer<CBuildingSlab>&,
                                      const CObjPointer<CBuilding>&, CBuildingStorey*, CBuildingStorey*, bool) {
    return false;
}
bool CCommands::insertStoreyAboveSpecified(CBuildingStorey*, bool, bool) {
    return false;
}
bool CCommands::insertStoreyBelowSpecified(CBuildingStorey*, bool) {
    return false;
}
bool CCommands::insertLoftStoreyAboveSpecified(CBuildingStorey*, bool) {
    return false;
}
bool CCommands::deleteStorey(CBuildingStorey*, bool) {
    return false;
}
bool CCommands::markStoreyAsGround(CBuildingStorey*, bool) {
    return false;
}
bool CCommands::markStoreyAsLoft(CBuildingStorey*, bool, bool) {
    return false;
}
std::shared_ptr<CXData> CCommands::serializeProductsToCopyToNewStorey(CBuildingStorey*) {
    return nullptr;
}
void CCommands::deserializeProductsToNewStorey(CBuildingStorey*, const std::shared_ptr<CXData>&) {}

} // namespace zelkcore
