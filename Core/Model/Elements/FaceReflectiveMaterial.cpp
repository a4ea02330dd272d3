#include "Core/Model/Elements/FaceReflectiveMaterial.h"

#include "Core/Model/Elements/CElement.h"

#include <OgreMaterial.h>

namespace zelkcore {

std::string faceReflectiveMaterialName(const CElement& element, const std::string& name,
                                       const Ogre::Vector3& towardsViewer) {
    if (CElement::getReflectionPlaneTypeFromMaterialName(name) == -1 || towardsViewer.isZeroLength())
        return name;
    int planeType = -1;
    const Ogre::MaterialPtr base = CElement::getOriginBaseMaterialWithReflection(name, planeType);
    if (!base)
        return name;
    const int face = element.getNearestLocalBoundPlaneType(towardsViewer.normalisedCopy());
    if (face < 1)
        return name;
    const Ogre::MaterialPtr copy = CElement::createUniqueMaterialWithReflection(base, element.getGUIDstring(), face);
    return copy ? copy->getName() : name;
}

} // namespace zelkcore
