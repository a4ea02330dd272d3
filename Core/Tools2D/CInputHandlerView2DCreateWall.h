#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"

#include <memory>

namespace zelkcore {

class CSpatialStructure;
class CWall;
class CWallMoveController;
class CWallShorterSideVisitor;

// The plan tool that draws chains of straight walls, one click per corner. Each click ends the
// wall being drawn and starts the next at its end; the chain ends when a wall's end joins another
// wall, on a double click or a commit, and Escape drops the wall being drawn. Touch draws one wall
// per drag. The whole chain is one undo step; a wall no longer than half its thickness is not
// kept.
class CInputHandlerView2DCreateWall : public CInputHandlerView2DBase {
public:
    enum EState : int { ES_Idle = 0, ES_Pressed = 1, ES_Drawing = 2, ES_Finished = 3 };

    explicit CInputHandlerView2DCreateWall(CView2DBaseResourcer* view);
    ~CInputHandlerView2DCreateWall() override;

    // Escape does: the wall being drawn goes and the chain ends.
    void discardEditing() override;
    bool commitEditing() override;
    bool isActive() const override { return m_state == ES_Pressed || m_state == ES_Drawing; }
    bool isDone() const override { return m_state == ES_Finished; }
    uint32_t getGestureSettings() const override { return 2; }
    ECursorType getCursor(const CXPoint* position) const override;
    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;
    bool isTempTouchZoom() const override;
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    void pointerCaptureLost(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;
    bool doubleTapped(const CTappingEventArgs& args) override;
    bool keyUp(const CKeyEventArgs& args) override;

    int getState() const { return m_state; }
    const CObjPointer<CWall>& getCurrentWall() const { return m_currentWall; }

protected:
    bool beginCreateWallOperation(const CPointerEventArgs& args);
    bool startCreateCurrentWall();
    void commitActivePoint(const CPointerEventArgs& args);
    void setCurrentActivePoint(bool snap);
    void snapCurrentPointToBaseMetricIfNeeded(const CPointerEventArgs& args);
    void movingActivePoint(const CPointerEventArgs& args);
    // True when the finished wall's moving end joined a wall.
    bool endCreateCurrentWall();
    bool endCreateWallOperationRemovingTooShort();
    void endCreateWallOperation();
    void removeLastWall();

    // Longer than half its thickness along its own axis.
    static bool isLongEnough(const CWall* wall);
    // A mouse, or a pen off the gesture recogniser.
    static bool isImmediate(const CPointerEventArgs& args);

    CObjPointer<CWall> m_currentWall;
    CObjPointer<CWall> m_previousWall;
    CObjPointer<CSpatialStructure> m_structure;
    int m_state = ES_Idle;
    int m_activeHandle = 2;
    bool m_pointCommitted = false;
    bool m_commitPending = false;
    float m_storeyHeight = 0.0f;
    CXPoint m_startPoint;
    CXPoint m_currentPoint;
    std::unique_ptr<CWallMoveController> m_moveController;
    std::unique_ptr<CWallShorterSideVisitor> m_endFaceSearch;
};

} // namespace zelkcore
