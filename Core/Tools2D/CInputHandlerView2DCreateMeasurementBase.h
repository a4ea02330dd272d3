#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"

namespace zelkcore {

class CMeasurement;

// The gesture of the plan tools that draw a dimension by presses: a mouse places the first end by
// a press, the second end by the next press and the dimension line by the third, releases being
// ignored; touch drags the second end out and lets go. Escape drops the dimension.
class CInputHandlerView2DCreateMeasurementBase : public CInputHandlerView2DBase {
public:
    enum EState : int { ES_Idle = 0, ES_SecondEnd = 1, ES_Line = 2, ES_TouchPressed = 3, ES_Finished = 4 };

    explicit CInputHandlerView2DCreateMeasurementBase(CView2DBaseResourcer* view);
    ~CInputHandlerView2DCreateMeasurementBase() override;

    void discardEditing() override;
    bool commitEditing() override;
    bool isActive() const override { return m_state != ES_Idle && m_state != ES_Finished; }
    bool isDone() const override { return m_state == ES_Finished; }
    bool isTempTouchZoom() const override;
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    void pointerCaptureLost(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;
    bool keyUp(const CKeyEventArgs& args) override;

    int getState() const { return m_state; }
    const CObjPointer<CMeasurement>& getMeasurement() const { return m_measurement; }

protected:
    // The common parts: the start sets the state to placing the second end; the end releases the
    // dimension and leaves the tool idle or, for a one-shot tool, finished.
    virtual bool beginCreateMeasurement(const CPointerEventArgs& args);
    virtual void movingActivePoint(const CPointerEventArgs& args) = 0;
    // Fixes the second end (moving on to the line) or finishes; the subclass moves the state.
    virtual void setActivePoint(const CPointerEventArgs& args) = 0;
    virtual void endCreateMeasurement();

    int m_state = ES_Idle;
    CObjPointer<CMeasurement> m_measurement;
    CXPoint m_pressPoint;
    CXPoint m_lastPoint;
    // Set by a discard, so that the subclass's end rolls the dimension back.
    bool m_discarded = false;
};

} // namespace zelkcore
