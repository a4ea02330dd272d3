#pragma once

// What the window tests of the 3D view share: walls put into the storey, the window brought up
// to date between two events, and the widget point that shows a world point.

#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Core/Walls/CWall.h"
#include "UI/Qt/Views/I3DView.h"

#include <OgreCamera.h>
#include <QApplication>
#include <QPoint>
#include <QTest>

#include <cmath>

namespace quillotest {

// A straight wall 2.5 m high from `from` to `to`.
inline zelkcore::CObjPointer<zelkcore::CWall> addWallTo(zelkcore::CBuildingStorey* storey, const Ogre::Vector3& from,
                                                        const zelkcore::CXPoint& to, float thickness) {
    zelkcore::CObjPointer<zelkcore::CWall> wall = zelkcore::CWall::createEmptyWall(storey, from, 2.5f, thickness);
    storey->addProduct(wall.get());
    wall->moveXYControlTo(2, to, false);
    return wall;
}

// What the window does between two events: the views brought up to date and the 3D view drawn
// (the view drops pointer moves while a frame is pending).
inline void refreshWindow(zelkcore::UIController* controller, quillo::I3DView* view) {
    controller->updateUserInterface(true, true);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    if (zelkcore::CView3DResourcer* resourcer = view ? view->getViewResourcer() : nullptr)
        static_cast<void>(QTest::qWaitFor([resourcer] { return !resourcer->needsRedraw(); }, 2000));
}

// The widget point of the 3D view that shows a world point.
inline QPoint widgetPointOf3D(const quillo::I3DView& view, const Ogre::Vector3& world) {
    const Ogre::Camera* camera = view.camera();
    const Ogre::Vector3 ndc = camera->getProjectionMatrix() * (camera->getViewMatrix() * world);
    return QPoint(int(std::lround(0.5 * (ndc.x + 1.0) * view.width())),
                  int(std::lround(0.5 * (1.0 - ndc.y) * view.height())));
}

} // namespace quillotest
