#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/View2D/CDistGuide.h"

namespace zelkcore {

class CView2DBaseResourcer;
class CViewResourcer;
class CWall;

// Lays out a wall being drawn in the plan: around the point where drawing began, in line with a
// previous wall whose free end it continues, and, when drawing or moving ends, with its ends
// stretched to the walls they reach. Owned by the drawing tool for one drawing operation.
class CWallMoveController {
public:
    // Learns which wall guides pass through the start point; the point itself is not changed.
    CWallMoveController(CView2DBaseResourcer* view, CXPoint startPoint, float distance);

    // Answers the handle the drawing continues with; `point` may be snapped.
    int moveXYControlAroundStartPoint(int handle, const CXPoint& startPoint, CWall* wall, CView2DBaseResourcer* view,
                                      bool snap, CXPoint& point);
    int moveXYControlAroundPreviousWall(int handle, CWall* wall, const CWall* previousWall, int previousHandle,
                                        CView2DBaseResourcer* view, bool snap, CXPoint& point);
    // Stretches end 0, end 2 or, for -1, both ends of the wall to the walls they reach, each move
    // one undoable handle extension; `intersects` tells whether a wall was met.
    static void tweakToConnect(CObjPointer<CWall> wall, CViewResourcer* view, int handle, bool* intersects);

    CDistGuide m_startGuide1;
    CDistGuide m_startGuide2;
    bool m_useGuide1 = false;
    bool m_useGuide2 = false;
};

} // namespace zelkcore
