// The live dimensions from the ends of its wall that follow a wall panel moved in the plan, and
// the points its position along the wall snaps from.
#include "Core/Walls/CWallPanel.h"

#include "Core/Model/Annotations/CMeasurementLimit.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/CPanelHost.h"
#include "Core/Walls/CWall.h"

#include <OgreMatrix4.h>

#include <cmath>

namespace zelkcore {

bool CWallPanel::getOperMeasurePointsWithWall(CWall* wall, int* wallIndexes, int* panelIndexes,
                                              Ogre::Vector3* wallPoints, Ogre::Vector3* panelPoints,
                                              const CSpatialStructure* structure) const {
    if (!wall || !wallIndexes || !panelIndexes)
        return false;
    // Along the wall the panel stands on its side 1; turned against it, on its side 0.
    const bool same = std::cos(getRoll() - wall->getRoll()) > 0.0f;
    wallIndexes[0] = same ? 3 : 1;
    wallIndexes[1] = same ? 0 : 2;
    // Its far base end faces the wall's first point, its origin the second.
    panelIndexes[0] = 3;
    panelIndexes[1] = 0;
    if (!wallPoints || !panelPoints)
        return true;
    const Ogre::Matrix4 wallTo = localToSpace(wall, structure), panelTo = localToSpace(this, structure);
    for (int i = 0; i < 2; ++i) {
        panelPoints[i] = panelTo * getMeasurementPointAt(panelIndexes[i]);
        wallPoints[i] = wallTo * wall->getMeasurementPointAt(wallIndexes[i]);
        wallPoints[i].z = panelPoints[i].z;
    }
    return true;
}

bool CWallPanel::getMetricPointsForWall(CWall* wall, CXPoint& wallPoint, CXPoint& panelPoint) const {
    wallPoint = CXPoint::ZERO;
    panelPoint = CXPoint::ZERO;
    int wallIndexes[2], panelIndexes[2];
    Ogre::Vector3 wallPoints[2], panelPoints[2];
    if (!getShape(ELEVATION_VIEW) ||
        !getOperMeasurePointsWithWall(wall, wallIndexes, panelIndexes, wallPoints, panelPoints))
        return false;
    wallPoint = CXPoint(wallPoints[1].x, wallPoints[1].y);
    panelPoint = CXPoint(panelPoints[1].x, panelPoints[1].y);
    return true;
}

void CWallPanel::updateOperMeasureWithPanelHost(const CObjPointer<CProduct>& host, CView2DBaseResourcer* view) {
    CWall* wall = wallForOperMeasurements(host, view);
    if (!wall)
        return;
    const CObjPointer<CSpatialStructure> structure = view->getCurrentSpatialStructure();
    int wallIndexes[2], panelIndexes[2];
    Ogre::Vector3 wallPoints[2], panelPoints[2];
    if (!structure || !getShape(ELEVATION_VIEW) ||
        !getOperMeasurePointsWithWall(wall, wallIndexes, panelIndexes, wallPoints, panelPoints, structure.get()))
        return;
    // The wall's ends are free points: the panel's face need not be the wall's.
    CMeasurementLimit ends[2][2];
    ends[0][0].setProductBinding(wallPoints[0]);
    ends[0][1].setProductBinding(panelPoints[0]);
    ends[0][1].setProductBinding(this, panelIndexes[0]);
    ends[1][0].setProductBinding(panelPoints[1]);
    ends[1][0].setProductBinding(this, panelIndexes[1]);
    ends[1][1].setProductBinding(wallPoints[1]);
    showOperMeasurementsWithWall(view, structure.get(), ends, view->getOperationMeasurementDist());
}

void CWallPanel::addOperMeasurements(CView2DBaseResourcer* view, int handle) {
    if (view && view->getViewContext())
        addHostedOperMeasurements(view, handle);
}

} // namespace zelkcore
