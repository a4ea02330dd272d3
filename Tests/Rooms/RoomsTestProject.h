#pragma once

// A project with a real undo stack whose ground storey gets walls the way an opened document or
// the wall tool gives them, for driving the room database through wall edits.
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/GlobalsWithRoots.h"
#include "Tests/Support/SavedDocuments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quillotest {

// A rectangle outline from (x, y), its last point back on its first.
inline std::shared_ptr<CXBezierPath> rectOutline(float x, float y, float w, float h) {
    auto path = std::make_shared<CXBezierPath>();
    path->moveToPoint(CXPoint(x, y));
    path->lineToPoint(CXPoint(x, y + h));
    path->lineToPoint(CXPoint(x + w, y + h));
    path->lineToPoint(CXPoint(x + w, y));
    path->lineToPoint(CXPoint(x, y));
    return path;
}

// The roof's sides in its child order.
inline std::vector<CRoofSide*> sidesOf(const CRoof& roof) {
    std::vector<CRoofSide*> sides;
    for (const auto& product : roof.getProducts())
        if (product && product->getClassId() == ECI_RoofSide)
            sides.push_back(static_cast<CRoofSide*>(product.get()));
    return sides;
}

// The roof's side whose base runs along the direction (a south side of a rectangle runs west),
// or none.
inline CRoofSide* sideAlong(const CRoof& roof, const Ogre::Vector2& direction) {
    CRoofSide* found = nullptr;
    for (CRoofSide* side : sidesOf(roof))
        if (side->getBaseDirection().dotProduct(direction) > 0.99f)
            found = side;
    return found;
}

// The net area of a contour set: outer contours count, holes are taken off.
inline double areaOf(const CPolyContour& contour) {
    double area = 0;
    std::vector<CXPoint> points;
    for (int i = 0; i < contour.getContourCount(); ++i) {
        const int hole = contour.getContourTypeAndPoints(i, points);
        const double a = std::fabs(CPolyContour::getClockWiseArea(points));
        area += hole == 1 ? -a : a;
    }
    return area;
}

struct RoomsGlobals {
    GlobalsWithRoots globals;
};

struct RoomsProject : RoomsGlobals, CommandsTestProject {
    CObjPointer<CWall> makeWall(CXPoint from, CXPoint to, EWallType type = EWT_StoreyWall) {
        CObjPointer<CWall> wall = CWall::createEmptyWall(ground, Ogre::Vector3(from.x, from.y, 0.0f), 2.5f, 0.2f);
        wall->moveXYControlTo(2, to, false);
        if (type != EWT_StoreyWall)
            wall->setWallType(type);
        return wall;
    }
    // Walls of an opened document: in the storey and joined, with no step of the user's.
    CObjPointer<CWall> existing(CXPoint from, CXPoint to, EWallType type = EWT_StoreyWall) {
        CObjPointer<CWall> wall = makeWall(from, to, type);
        ground->addProduct(wall.get());
        ground->invalidateWallConnections(type);
        settle();
        return wall;
    }
    // Four joined walls drawn counter-clockwise round the square with corner (x, y) and side `size`.
    std::vector<CObjPointer<CWall>> square(float x, float y, float size, EWallType type = EWT_StoreyWall) {
        const CXPoint c[4] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
        std::vector<CObjPointer<CWall>> walls;
        for (int i = 0; i < 4; ++i)
            walls.push_back(existing(c[i], c[(i + 1) % 4], type));
        return walls;
    }
    void settle() {
        commands->updateAllRoomDatabasesIfRequired();
        endPass();
        stack().removeAllActions();
    }
    // One gesture of a tool: its own group, closed when the pointer is released.
    void gesture(const char* title, const std::function<void()>& edit) {
        commands->beginUndoGrouping();
        edit();
        commands->setActionName(title);
        commands->endUndoGrouping(true);
        endPass();
    }
    CRoomDatabase& rooms() {
        CRoomDatabase* database = ground->getRoomDatabase();
        database->updateIfRequired(false);
        return *database;
    }
    double roomArea(int index) {
        const CPolyContour* contour = rooms().getRoomContour(index, false);
        return contour ? areaOf(*contour) : -1.0;
    }
};

} // namespace quillotest
