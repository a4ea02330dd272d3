#include "Core/View3D/CInputHandlerView3DLookAndFlyAround.h"

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/EClassIdentification.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/PickedProductInfo.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View3D/CView3DResourcer.h"

#include <OgreCamera.h>
#include <OgreRay.h>

namespace zelkcore {

bool CInputHandlerView3DLookAndFlyAround::getFlyAroundCenter(const CView3DResourcer* view, const CXPoint& position,
                                                             Ogre::Vector3& centre) {
    const Ogre::Camera* camera = view ? view->getViewCamera() : nullptr;
    CProject* project = view ? view->getProject() : nullptr;
    if (!camera || !project)
        return false;
    const Ogre::Ray ray = camera->getCameraToViewportRay(position.x, 1.0f - position.y);
    centre = ray.getPoint(10.0f);
    const CSite* site = project->getSite();
    const Ogre::AxisAlignedBox siteBox = site ? site->getWorldAABB(0) : Ogre::AxisAlignedBox();
    if (!siteBox.isFinite())
        return true;
    centre = siteBox.getCenter();
    PickedProductInfo picked;
    if (!project->getFirstProductPickedByRay(camera, ray, picked, false) || !picked.m_product)
        return true;
    const CProduct& product = *picked.m_product;
    if (product.isKindOf(ECI_Furniture) || product.isKindOf(ECI_Column)) {
        // A piece of furniture turns about its middle, wherever the pointer met it.
        const Ogre::AxisAlignedBox box = product.getWorldAABB(0);
        if (box.isFinite())
            centre = box.getCenter();
    } else {
        centre = ray.getPoint(picked.m_distance);
    }
    return true;
}

} // namespace zelkcore
