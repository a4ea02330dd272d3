// The live dimensions from the ends of its wall that follow an opening moved in the plan, and the
// points its position along the wall snaps from.
#include "Core/Walls/COpening.h"

#include "Core/Model/Annotations/CMeasurementLimit.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/CPanelHost.h"
#include "Core/Walls/CWall.h"

#include <OgreMatrix4.h>

#include <cmath>

namespace zelkcore {

namespace {

// Thicknesses closer than this are the same: the opening fills the wall and its dimensions may
// bind to the wall's own points.
constexpr float kSameThickness = 1e-5f;

} // namespace

bool COpening::getOperMeasurePointsWithWall(CWall* wall, CMeasurementLimit* wallEnds, int* indexes,
                                            Ogre::Vector3* wallPoints, Ogre::Vector3* openingPoints,
                                            const CSpatialStructure* structure) const {
    if (!wall || !wallEnds || !indexes)
        return false;
    const int shorter = wall->getShortestSide();
    const bool same = std::cos(getRoll() - wall->getRoll()) > 0.0f;
    // The opening's face on the wall's shorter side.
    const int side = same ? shorter : 1 - shorter;
    indexes[0] = side == 0 ? 1 : 3;
    indexes[1] = side == 0 ? 2 : 0;
    const int wallIndexes[2] = {shorter == 0 ? 1 : 3, shorter == 0 ? 2 : 0};
    const bool sameThickness = std::fabs(getThickness() - wall->getThickness()) < kSameThickness;
    const bool withPoints = wallPoints && openingPoints;
    if (withPoints) {
        Ogre::Vector3 w[2] = {wall->getMeasurementPointAt(wallIndexes[0]), wall->getMeasurementPointAt(wallIndexes[1])};
        const Ogre::Vector3 o[2] = {getMeasurementPointAt(indexes[0]), getMeasurementPointAt(indexes[1])};
        // A thinner or thicker opening is measured along its own face, not the wall's.
        if (!sameThickness)
            w[0].y = w[1].y = same ? o[0].y : -o[0].y;
        const Ogre::Matrix4 wallTo = localToSpace(wall, structure), openingTo = localToSpace(this, structure);
        for (int i = 0; i < 2; ++i) {
            wallPoints[i] = wallTo * w[i];
            openingPoints[i] = openingTo * o[i];
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (withPoints)
            wallEnds[i].setProductBinding(wallPoints[i]);
        if (sameThickness || !withPoints)
            wallEnds[i].setProductBinding(wall, wallIndexes[i]);
    }
    return true;
}

bool COpening::getMetricPointsForWall(CWall* wall, CXPoint& wallPoint, CXPoint& openingPoint) const {
    wallPoint = CXPoint::ZERO;
    openingPoint = CXPoint::ZERO;
    CMeasurementLimit wallEnds[2];
    int indexes[2];
    Ogre::Vector3 wallPoints[2], openingPoints[2];
    if (!getOperMeasurePointsWithWall(wall, wallEnds, indexes, wallPoints, openingPoints))
        return false;
    int k = wall->getShortestSide();
    if (std::cos(getRoll() - wall->getRoll()) <= 0.0f)
        k = 1 - k;
    if (k != 0 && k != 1)
        k = 0;
    wallPoint = CXPoint(wallEnds[k].getPoint().x, wallEnds[k].getPoint().y);
    openingPoint = CXPoint(openingPoints[k].x, openingPoints[k].y);
    return true;
}

void COpening::updateOperMeasureWithPanelHost(const CObjPointer<CProduct>& host, CView2DBaseResourcer* view) {
    CWall* wall = wallForOperMeasurements(host, view);
    if (!wall)
        return;
    const CObjPointer<CSpatialStructure> structure = view->getCurrentSpatialStructure();
    CMeasurementLimit wallEnds[2];
    int indexes[2];
    Ogre::Vector3 wallPoints[2], openingPoints[2];
    if (!structure ||
        !getOperMeasurePointsWithWall(wall, wallEnds, indexes, wallPoints, openingPoints, structure.get()))
        return;
    CMeasurementLimit ends[2][2];
    ends[0][0] = wallEnds[0];
    ends[0][1].setProductBinding(openingPoints[0]);
    ends[0][1].setProductBinding(this, indexes[0]);
    ends[1][0].setProductBinding(openingPoints[1]);
    ends[1][0].setProductBinding(this, indexes[1]);
    ends[1][1] = wallEnds[1];
    // The lines stand clear of the opening's face.
    const float distance = 0.5f * getThickness() + view->getOperationMeasurementDist();
    showOperMeasurementsWithWall(view, structure.get(), ends, distance);
}

void COpening::addOperMeasurements(CView2DBaseResourcer* view, int handle) {
    addHostedOperMeasurements(view, handle);
}

} // namespace zelkcore
