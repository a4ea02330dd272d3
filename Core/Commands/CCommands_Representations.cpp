#include "Core/Commands/CCommands.h"

#include "Core/Model/Annotations/CImage.h"

namespace zelkcore {

// Plan representations, pictures, text attributes and camera moves: these commands arrive with the
// products and views they edit. Until then each one changes nothing and answers its refusal.
bool CCommands::setProjectAutoRepUsage(EAutoRepUsage) {
    return false;
}
void CCommands::applyDefaultProduct2DRepresentationTypeToSelection() {}
bool CCommands::setNewImage(const CObjPointer<CImage>&, const std::string&) {
    return false;
}
void CCommands::changeProduct2DRepresentation(const CObjPointer<CProduct>&, std::string) {}
bool CCommands::setTextAttribute(const void*, EPropertyKey) {
    return false;
}
void CCommands::beforeCameraMove(bool, bool, bool) {}
bool CCommands::syncOgreCameraAndSelection(const Ogre::Camera*) {
    return false;
}

} // namespace zelkcore
