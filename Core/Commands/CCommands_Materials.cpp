#include "Core/Commands/CCommands.h"

#include "Core/Materials/MaterialContourSubset.h"
#include "Core/Model/Elements/CBuildingElement.h"
#include "Core/Model/Elements/CElement.h"

namespace zelkcore {

// Gluing, material slots and material contours. The glue links are made and removed already;
// the material commands arrive with the products and views they edit, and until then each one
// changes nothing and answers its refusal.

// The links are kept by the element; they are not recorded for undo yet.
bool CCommands::glueObjectToElement(CProduct* product, EGluedByType type, CElement* element) {
    return element && element->glueObjectToElement(product, type);
}
bool CCommands::unglueObjectFromElement(CProduct* product, EGluedByType type, CElement* element) {
    return element && element->unglueObjectFromElement(product, type);
}
bool CCommands::setVirtualMaterial(const CObjPointer<CProduct>&, int, const std::string&, const CTextureTransform*) {
    return false;
}
bool CCommands::insertMaterial(const CObjPointer<CElement>&, unsigned, const std::string&, const CTextureTransform*) {
    return false;
}
bool CCommands::removeMaterial(const CObjPointer<CElement>&, unsigned) {
    return false;
}
bool CCommands::setMaterialContour(const CObjPointer<CBuildingElement>&, const std::shared_ptr<CXBezierPath>&) {
    return false;
}
bool CCommands::syncMaterialsWithMaterialContourSubsets(const CObjPointer<CProduct>&,
                                                        const std::vector<MaterialContourSubset>&) {
    return false;
}
bool CCommands::applyMaterialByDragAndDrop(const CObjPointer<CProduct>&, const Ogre::Vector3&, int, const std::string&,
                                           const CTextureTransform*, bool) {
    return false;
}
bool CCommands::applyMaterialForTreeItems(const std::vector<CProjectTreeItem>&, const std::string&,
                                          const CTextureTransform*, std::vector<CProjectTreeItem>&) {
    return false;
}
bool CCommands::rebuildMaterialContour(const CObjPointer<CProduct>&) {
    return false;
}
bool CCommands::rebuildMaterialContourFromInitSubsets(const CObjPointer<CProduct>&) {
    return false;
}
void CCommands::createUndoForRebuildingMaterialContour(const CObjPointer<CBuildingElement>&) {}

} // namespace zelkcore
