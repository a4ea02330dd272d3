#include "Core/Library/Auto2DRepresentationImageUpdater.h"

namespace zelkcore {

Auto2DRepresentationImageUpdater::Auto2DRepresentationImageUpdater() = default;
Auto2DRepresentationImageUpdater::~Auto2DRepresentationImageUpdater() = default;

void Auto2DRepresentationImageUpdater::addProduct(CProduct*, const CXSize&, IfcGeometricProjectionEnum,
                                                  const Ogre::Vector3&) {}

bool Auto2DRepresentationImageUpdater::updateRepresentationItem(CRepresentItem*, CProduct*, const CXSize&,
                                                                IfcGeometricProjectionEnum, const Ogre::Vector3&) {
    return false;
}

} // namespace zelkcore
