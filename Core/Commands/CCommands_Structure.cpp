#include "Core/Commands/CCommands.h"

#include "Core/Model/Structure/CSpatialStructure.h"

namespace zelkcore {

// Parent changes, groups and merging: these commands arrive with the products and views they edit.
// Until then each one changes nothing and answers its refusal.
bool CCommands::changeProductParent(CProduct*, const CObjPointer<CSpatialStructure>&, bool) {
    return false;
}
bool CCommands::removeProductFromGroup(CProduct*) {
    return false;
}
bool CCommands::ungroupProductsFromGroup(const CObjPointer<CGroup>&) {
    return false;
}
bool CCommands::insertProductsIntoGroup(const Products&, const CObjPointer<CGroup>&) {
    return false;
}
bool CCommands::insertImportedProduct(CProduct*, CSpatialStructure*, const Ogre::Vector3&, bool) {
    return false;
}
bool CCommands::setCurrentSpatialStructure(const CObjPointer<CProduct>&) {
    return false;
}
bool CCommands::groupSelection() {
    return false;
}
bool CCommands::ungroupSelection() {
    return false;
}
bool CCommands::mergeSelection() {
    return false;
}

} // namespace zelkcore
