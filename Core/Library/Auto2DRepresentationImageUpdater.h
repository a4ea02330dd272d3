#pragma once

#include "Core/Foundation/CXSize.h"
#include "Core/Model/CObjPointer.h"
#include "Core/Model/IfcGeometricProjectionEnum.h"

#include <OgreVector.h>

#include <memory>

namespace zelkcore {

class CProduct;
class CRepresentItem;

// Rebuilds the automatic plan and elevation pictures of products: one queue per project, worked
// through in the idle time of the main run loop, the most recent request first.
class Auto2DRepresentationImageUpdater : public std::enable_shared_from_this<Auto2DRepresentationImageUpdater> {
public:
    Auto2DRepresentationImageUpdater();
    ~Auto2DRepresentationImageUpdater();
    Auto2DRepresentationImageUpdater(const Auto2DRepresentationImageUpdater&) = delete;
    Auto2DRepresentationImageUpdater& operator=(const Auto2DRepresentationImageUpdater&) = delete;

    // Queues the product, or refreshes and raises its queued request, and schedules a pass.
    void addProduct(CProduct* product, const CXSize& size, IfcGeometricProjectionEnum view,
                    const Ogre::Vector3& direction);
    // Rebuilds one automatic item at once.
    bool updateRepresentationItem(CRepresentItem* item, CProduct* product, const CXSize& size,
                                  IfcGeometricProjectionEnum view, const Ogre::Vector3& direction);
};

} // namespace zelkcore
