#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"

#include <OgreQuaternion.h>

#include <utility>

namespace zelkcore {

class CProduct;
class CRoomDatabase;
class CSelection;
class CWall;

// The selection tool's sub-handler that drags a side or a corner of a selected room by a handle
// of one of its walls: the middle handle slides that wall parallel to itself, an end handle slides
// the wall and its neighbour at that corner so that their meeting point follows the pointer. The
// connected walls stretch; the drag is one "Reshape room", after which the room is selected again
// on the side it ended up on.
class CInputHandlerMovingRoomSelectionDot : public CInputHandlerView2DBase {
public:
    enum EMode : int { EM_NotStarted = 0, EM_Mouse = 1, EM_Pen = 2, EM_Touch = 3, EM_Ended = 4 };

    // A product that is not a wall, or a handle above 2, leaves nothing to drag.
    CInputHandlerMovingRoomSelectionDot(CView2DBaseResourcer* view, const CObjPointer<CProduct>& product, int handle,
                                        const CXPoint& pressPoint);
    ~CInputHandlerMovingRoomSelectionDot() override;

    void discardEditing() override;
    bool commitEditing() override;
    bool isActive() const override { return m_mode != EM_Ended; }
    bool isDone() const override { return m_mode == EM_Ended; }
    ECursorType getCursor(const CXPoint* position) const override;
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    void pointerCaptureLost(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;

    bool startMovingRoomSelectionDotOperation();
    void movingRoomSelectionDot(const CPointerEventArgs& args);
    void endMovingRoomSelectionDotOperation();

    // The first wall along the selected room from the wall's end (0 or 2) whose axis turns by more
    // than 10 degrees from the one before, with its end away from the walk; none (-1) when the
    // walk ends without one.
    std::pair<CObjPointer<CWall>, int> findNonParallelConectedWall(const CObjPointer<CWall>& wall, int end) const;
    // The wall joined at the end (0 or 2): the one neighbour when both slots name it, else the
    // first selected one; none for an invalid connection or without a selection.
    static CObjPointer<CWall> findConnectedWall(const CObjPointer<CWall>& wall, int end, const CSelection* selection);
    // The two outline corners of the wall on the side of the room, or of the other side with
    // `other`; zero points for a room on neither side.
    static std::pair<CXPoint, CXPoint> getWallInnerPointsForRoomHint(const CWall* wall, int roomIndex, bool other);

    int getMode() const { return m_mode; }
    const CObjPointer<CWall>& getSecondWall() const { return m_secondWall; }

private:
    CRoomDatabase* roomDatabase() const;

    int m_mode = EM_NotStarted;
    CObjPointer<CWall> m_wall;
    int m_handle = -1;
    CObjPointer<CWall> m_secondWall;
    int m_secondEnd = -1;
    int m_roomIndex = -1;
    Ogre::Quaternion m_wallOrientation;
    Ogre::Quaternion m_secondOrientation;
    bool m_firstPerpendicular = false;
    bool m_secondPerpendicular = false;
    bool m_moved = false;
    bool m_groupOpen = false;
    CXPoint m_pressPoint;
    CXPoint m_grabOffset;
};

} // namespace zelkcore
