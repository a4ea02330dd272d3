#include "Core/Commands/CCommands.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Model/Structure/CSpatialStructure.h"

namespace zelkcore {

// New objects, the clipboard and duplication: these commands arrive with the products and views
// they edit. Until then each one changes nothing and answers its refusal.
bool CCommands::copySelection() {
    return false;
}
bool CCommands::cutSelection() {
    return false;
}
bool CCommands::duplicateSelection(const CXPoint*) {
    return false;
}
bool CCommands::makeNewObjects(const CObjPointer<CSpatialStructure>&, const std::shared_ptr<CXData>&) {
    return false;
}
bool CCommands::makeNewObjects(const CObjPointer<CSpatialStructure>&, const std::shared_ptr<CXData>&, Products&) {
    return false;
}
bool CCommands::insertNewObjects(const CObjPointer<CSpatialStructure>&, const Products&) {
    return false;
}
bool CCommands::moveNewObjects(Ogre::Vector3&, const CXPoint*) {
    return false;
}

} // namespace zelkcore
