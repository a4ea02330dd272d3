#include "Core/Commands/CCommands.h"

namespace zelkcore {

// Deletion: these commands arrive with the products and views they edit. Until then each one
// changes nothing and answers its refusal.
bool CCommands::deleteSelection(EDeleteSelectionFlags) {
    return false;
}
bool CCommands::deleteProducts(const Products&) {
    return false;
}
bool CCommands::movieDeleteNode() {
    return false;
}
bool CCommands::removeRoofSegment(const CObjPointer<CRoofSide>&, unsigned) {
    return false;
}
} // namespace zelkcore
