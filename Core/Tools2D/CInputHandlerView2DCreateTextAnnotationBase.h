#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"

namespace zelkcore {

class CText;

// The gesture of the plan tools that place a text: a click leaves a text of the subclass's default
// size at the point, a drag shrinks it first and then draws its box; any release ends it. A discard
// marks the text as not created, so that the subclass takes it back.
class CInputHandlerView2DCreateTextAnnotationBase : public CInputHandlerView2DBase {
public:
    enum EState : int { ES_Idle = 0, ES_TouchPressed = 1, ES_Placed = 2, ES_Dragging = 3, ES_Finished = 4 };

    explicit CInputHandlerView2DCreateTextAnnotationBase(CView2DBaseResourcer* view);
    ~CInputHandlerView2DCreateTextAnnotationBase() override;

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

protected:
    virtual bool beginCreateTextAnnotation(const CPointerEventArgs& args);
    virtual int movingActivePoint(const CPointerEventArgs& args) = 0;
    virtual void endCreateTextAnnotation();
    // Not discarded, and at the current zoom its box wider and taller than two points on screen.
    bool isCreatedTextAnnotationValid() const;

    int m_state = ES_Idle;
    CObjPointer<CText> m_text;
    int m_movedHandle = -1;
    CXPoint m_pressPoint;
    bool m_notCreated = true;
};

} // namespace zelkcore
