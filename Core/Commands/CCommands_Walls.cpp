#include "Core/Commands/CCommands.h"

namespace zelkcore {

// Wall commands: these commands arrive with the products and views they edit. Until then each one
// changes nothing and answers its refusal.
bool CCommands::setSelectedWallsLength(float) {
    return false;
}
bool CCommands::resizeWallSmart(CWall*, float, EResizeType*) {
    return false;
}
bool CCommands::setWallDeltaLength(const CObjPointer<CWall>&, double, EResizeType*) {
    return false;
}
bool CCommands::createUndoForAllOperatedWallPlacementAndControls(const COperationData*) {
    return true;
}
bool CCommands::setSelectedWallsThickness(float) {
    return false;
}
bool CCommands::moveWallForNewThickness(CWall*, float, int) {
    return false;
}
bool CCommands::moveWallSideForNewThickness(CWall*, float, int) {
    return false;
}
bool CCommands::moveHandleOperation(const CObjPointer<CProduct>&, const CXSize&, int, bool) {
    return false;
}
void CCommands::setHandleExtension(const CObjPointer<CWall>&, int, float) {}
void CCommands::changeWallConnection(const CObjPointer<CWall>&, const CWallConnection&, bool) {}
void CCommands::createUndoForWallConnection(const CObjPointer<CWall>&, const CWallConnection&, bool) {}
void CCommands::setDefaultMasterWall(const CMasterWallInfo&) {}
bool CCommands::applyMasterWallSettings(const CObjPointer<CProduct>&, const CMasterWallInfo&) {
    return false;
}
bool CCommands::setMaterialName(const CObjPointer<CProduct>&, const std::string&, int) {
    return false;
}
bool CCommands::moveConnectedWall(CWall*, float, int) {
    return false;
}

} // namespace zelkcore
