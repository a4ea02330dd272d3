#include "Core/Commands/CCommands.h"

namespace zelkcore {

// Panels in hosts and their distribution: these commands arrive with the products and views they
// edit. Until then each one changes nothing and answers its refusal.
void CCommands::findAndInsertPanelsIntoWall(const CObjPointer<CWall>&) {}
bool CCommands::insertPanelIntoAllPanelHosts(const CObjPointer<CPanel>&, const CObjPointer<CProduct>&) {
    return false;
}
bool CCommands::insertPanelIntoHosts(const CObjPointer<CPanel>&, const CObjPointer<CProduct>&) {
    return false;
}
bool CCommands::insertPanelIntoHost(const CObjPointer<CPanel>&, const CObjPointer<CProduct>&) {
    return false;
}
CObjPointer<CProduct> CCommands::snapPanelIntoHost(const CObjPointer<CPanel>&, const CXPoint*, bool) {
    return nullptr;
}
CObjPointer<CProduct> CCommands::snapPanelIntoHostIn3D(const CObjPointer<CPanel>&, bool& intoAll) {
    intoAll = false;
    return nullptr;
}
void CCommands::adjustPanelPosition(const CObjPointer<CPanel>&) {}
void CCommands::removeAllPanelsFromPanelHost(const CObjPointer<CProduct>&) {}
bool CCommands::removePanelFromHost(const CObjPointer<CPanel>&, const CObjPointer<CProduct>&) {
    return false;
}
// Storeys do not yet place products by their height, so no product changes storey.
bool CCommands::insertProductIntoAppropriateBuildingStorey(CProduct*) {
    return false;
}
void CCommands::insertPanelIntoAppropriateBuildingStorey(const CObjPointer<CPanel>&) {}
void CCommands::resnapAllPanelsIntoHosts(const CObjPointer<CProduct>&) {}
void CCommands::rebuildSlabFromShape(const CObjPointer<CRoomSlab>&, const std::shared_ptr<CXBezierPath>&,
                                     const Ogre::Vector3&) {}
bool CCommands::canDistributePanels() const {
    return false;
}
bool CCommands::distributePanels(EDistributePanelsMode) {
    return false;
}
bool CCommands::distributePanelsImpl(EDistributePanelsMode, Products&, const CObjPointer<CProduct>&, bool) {
    return false;
}
bool CCommands::removePanelAutodimensionsAfterHostChanged(const CObjPointer<CPanel>&, const Products&) {
    return false;
}

} // namespace zelkcore
