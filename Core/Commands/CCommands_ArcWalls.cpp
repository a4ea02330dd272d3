#include "Core/Commands/CCommands.h"

namespace zelkcore {

// Arc-wall commands: these commands arrive with the products and views they edit. Until then each
// one changes nothing and answers its refusal.
void CCommands::makeArcWallFromSelected() {}
void CCommands::editArcWall() {}
bool CCommands::doContinuousCommand(EContinuousCommandFlags, EPropertyKey, void*) {
    return false;
}
bool CCommands::setMaterialForArcWall(const CObjPointer<CProduct>&, int, const std::string&, const CTextureTransform*,
                                      bool) {
    return false;
}
void CCommands::retileMaterialsForJustCreatedArcWall(const Products&) {}

} // namespace zelkcore
