#pragma once

#include "Core/Model/Project/CViewContext.h"

#include <OgreMatrix4.h>

#include <cstdint>

namespace zelkcore {

// How the elevation view shows its inspected product: the side and the roof face shown, the view
// mode and the matrix from the product to the view's drawing space.
struct EVDataInfo {
    int32_t side = 0;
    int32_t roofSideIndex = -1;
    int16_t viewMode = 0;
    Ogre::Matrix4 drawMatrix = Ogre::Matrix4::IDENTITY;

    static EVDataInfo of(const CViewContext& context) {
        EVDataInfo info;
        info.side = context.getCurrentSide();
        info.roofSideIndex = context.getCurrentRoofSideIndex();
        info.viewMode = context.getViewMode();
        info.drawMatrix = context.getDrawMatrix();
        return info;
    }
    void applyTo(CViewContext& context) const {
        context.setCurrentSide(side);
        context.setCurrentRoofSideIndex(roofSideIndex);
        context.setViewMode(viewMode);
        context.setDrawMatrix(drawMatrix);
    }
};

} // namespace zelkcore
