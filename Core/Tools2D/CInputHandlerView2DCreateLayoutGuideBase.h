#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"
#include "Core/View2D/E2DTool.h"

namespace zelkcore {

class CLayoutGuide;

// The gesture of the plan tools that drop a layout guide: the guide is made on the first move of
// the pointer after the tool is installed, follows it, and is dropped by the next press or
// release. The tool is done after one guide, made or not.
class CInputHandlerView2DCreateLayoutGuideBase : public CInputHandlerView2DBase {
public:
    enum EState : int { ES_Idle = 0, ES_Creating = 1, ES_Finished = 2 };

    CInputHandlerView2DCreateLayoutGuideBase(CView2DBaseResourcer* view, E2DTool tool);
    ~CInputHandlerView2DCreateLayoutGuideBase() override;

    void discardEditing() override;
    bool commitEditing() override;
    bool isActive() const override { return m_state != ES_Idle && m_state != ES_Finished; }
    bool isDone() const override { return m_state == ES_Finished; }
    // The arrow while idle, then a vertical resize for a horizontal guide and a horizontal one
    // for a vertical guide.
    ECursorType getCursor(const CXPoint* position) const override;
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;

    E2DTool getTool() const { return m_tool; }
    int getState() const { return m_state; }

protected:
    virtual bool beginCreateLayoutGuide(const CPointerEventArgs& args) = 0;
    virtual void movingActivePoint(const CPointerEventArgs& args) = 0;
    // The common part releases the guide, finishes and refreshes the cursor.
    virtual void endCreateLayoutGuide();

    E2DTool m_tool;
    CObjPointer<CLayoutGuide> m_guide;
    int m_state = ES_Idle;
    CXPoint m_lastPoint;
};

} // namespace zelkcore
