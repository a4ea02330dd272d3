#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"

namespace zelkcore {

// The gesture of the plan tools that draw an axis-aligned rectangle: a mouse drags it out from the
// press, or clicks, moves and clicks when the first release comes within the pick distance of the
// press; touch starts once the finger leaves the press point. Escape on key up drops the rectangle:
// both corners are zeroed before the subclass's end, so it sees an empty rectangle and makes nothing.
class CInputHandlerView2DCreateRectToolBase : public CInputHandlerView2DBase {
public:
    enum EState : int { ES_Idle = 0, ES_Pressed = 1, ES_Dragging = 2, ES_Finished = 3 };

    explicit CInputHandlerView2DCreateRectToolBase(CView2DBaseResourcer* view);
    ~CInputHandlerView2DCreateRectToolBase() override;

    void discardEditing() override;
    bool commitEditing() override;
    bool isActive() const override { return m_state == ES_Pressed || m_state == ES_Dragging; }
    bool isDone() const override { return m_state == ES_Finished; }
    bool isTempTouchZoom() const override;
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    void pointerCaptureLost(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;
    bool keyUp(const CKeyEventArgs& args) override;

    int getState() const { return m_state; }
    const CXPoint& getStartPoint() const { return m_startPoint; }
    const CXPoint& getActivePoint() const { return m_activePoint; }
    // The rectangle of the two corners; the zero rectangle while both are (0, 0).
    CXRect calculateCurrentRect() const;

protected:
    // The common parts: the start snaps the first corner and starts dragging; the end stops
    // scrolling, zeroes both corners and leaves the tool idle or, for a one-shot tool, finished.
    virtual bool startRectToolOperation(const CPointerEventArgs& args);
    virtual void moveActivePoint(const CPointerEventArgs& args) = 0;
    virtual void endRectToolOperation();
    virtual bool snapIdleActivePoint(const CXPoint& position, bool snap, CXPoint& result, float tolerance) = 0;
    virtual void updateAdditionalMeasurements() = 0;

    int m_state = ES_Idle;
    CXPoint m_startPoint;
    CXPoint m_activePoint;
    // The smaller side a rectangle needs before a subclass makes its product, in model units.
    float m_minimumSide = 0.01f;
};

} // namespace zelkcore
