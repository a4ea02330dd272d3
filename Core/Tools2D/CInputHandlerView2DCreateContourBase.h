#pragma once

#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"

#include <vector>

namespace zelkcore {

// The gesture of the plan tools that draw a contour point by point: each click commits a point,
// the next point follows the pointer until then, a right click or Command+Z takes the last point
// back, and Escape, a double click or the subclass's end finish the contour from the committed
// points. A mouse begins at the press; touch once the finger leaves the press point, and a second
// finger suspends drawing until it is lifted.
class CInputHandlerView2DCreateContourBase : public CInputHandlerView2DBase {
public:
    enum EState : int {
        ES_Idle = 0,
        ES_TouchPressed = 1,
        ES_OpenPointerUp = 2,
        ES_SecondPointer = 3,
        ES_Committed = 4,
        ES_ActivePoint = 5,
        ES_Finished = 6,
    };

    explicit CInputHandlerView2DCreateContourBase(CView2DBaseResourcer* view);
    ~CInputHandlerView2DCreateContourBase() override;

    void discardEditing() override;
    bool commitEditing() override;
    bool isActive() const override { return m_state != ES_Idle && m_state != ES_Finished; }
    bool isDone() const override { return m_state == ES_Finished; }
    uint32_t getGestureSettings() const override { return 6; }
    bool isTempTouchZoom() const override;
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    void pointerCaptureLost(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;
    bool doubleTapped(const CTappingEventArgs& args) override;
    bool rightTapped(const CTappingEventArgs& args) override;
    bool keyDown(const CKeyEventArgs& args) override;

    int getState() const { return m_state; }
    // The committed points, then the active point in state 5.
    const std::vector<CXPoint>& getPoints() const { return m_points; }

protected:
    // The common parts: the begin enters state 4; the end stops scrolling, forgets the points and
    // leaves the tool idle or, for a one-shot tool, finished.
    virtual bool beginContour();
    virtual void afterContourChanged() = 0;
    virtual void endContour();
    virtual CXPoint projectPointInLimitedContour(const CXPoint& point) const = 0;
    virtual CXPoint snapPointToBaseMetric(const CXPoint& point) const = 0;
    virtual int getLastHandleIdx() const = 0;

    void setActivePoint(const CPointerEventArgs& args);
    void commitPoint(const CPointerEventArgs& args);
    void removeLastCommitedPoint();

    int m_state = ES_Idle;
    std::vector<CXPoint> m_points;
    CPointerEventArgs m_pressRecord;

private:
    // Through the subclass's limits, then snapped: the first point to the guides, later ones to
    // the base metric.
    CXPoint transformedPoint(const CPointerEventArgs& args, bool first, float tolerance);
    bool isNearPoint(EPointerDevice device, const CXPoint& a, const CXPoint& b) const;
    // Escape and cancel: the active point goes, the committed ones stay for the subclass's end.
    void dropActivePointAndEnd();
};

} // namespace zelkcore
