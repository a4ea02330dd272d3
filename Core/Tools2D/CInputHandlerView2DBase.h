#pragma once

#include "Core/Commands/Events/CInputHandler.h"
#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Model/Products/CObjPointer.h"

#include <memory>
#include <utility>

namespace zelkcore {

class CProject;
class CView2DBaseResourcer;
class CViewContext;
class CXText;
struct CManipulationEventArgs;

// The base of every tool of the plan and elevation views: scrolling the view while the pointer is
// held near or beyond its edge, zooming with the wheel (Option held), the pick precision of the
// pointer device, the rule whether an event snaps, and Space passed on to the view for panning.
class CInputHandlerView2DBase : public CInputHandler {
public:
    // The view owns the tool and outlives it.
    explicit CInputHandlerView2DBase(CView2DBaseResourcer* view);
    ~CInputHandlerView2DBase() override;

    uint32_t getTrackingOptions() const override;
    void notifyHelpContextChanged() override;
    bool pointerWheel(const CPointerEventArgs& args) override;
    // An active tool takes every key but Space, which reaches the view.
    bool keyDown(const CKeyEventArgs& args) override;
    bool keyUp(const CKeyEventArgs& args) override;
    bool keyModifiers(const CKeyEventArgs& args) override;
    // 0.05 s while scrolling automatically.
    float getPeriodicInterval() const override;
    // One step of scrolling when the pointer is within 30 points of the view's edge or beyond.
    bool periodic() override;

    void startSmoothScrolling(const CPointerEventArgs& args, float speed);
    void continueSmoothScrolling(const CPointerEventArgs& args);
    void stopSmoothScrolling();
    int getScrollMode() const { return m_scrollMode; }

    // False while the view does not snap; false too, removing the view's guides, while its
    // snapping is suspended or Command is held.
    static bool shouldUseSnapWithPointerEvent(CView2DBaseResourcer* view, const CPointerEventArgs& args);
    // The same rule for a gesture, with the modifiers held now.
    static bool shouldUseSnapWithManipulationEvent(CView2DBaseResourcer* view, const CManipulationEventArgs& args);
    // The caption of an arc segment's angle, folded into 0 to 180 degrees, placed at `position`
    // along `direction` and off to the `side` (below when negative) so that it never reads upside
    // down. Nothing without a context or a text.
    static void constructArcSegmentAngleLabel(float angle, const CXPoint& position, float direction, float side,
                                              const CViewContext* context,
                                              std::pair<std::shared_ptr<CXText>, CXAffineTransformStruct>& label);
    // 4√2 points for the mouse and pen, 12√2 for touch, in model units.
    static float getPickPrecision(const CView2DBaseResourcer* view, EPointerDevice device);
    // Within the pick precision, the boundary included.
    static bool arePointsEqual(CView2DBaseResourcer* view, EPointerDevice device, const CXPoint& a, const CXPoint& b);
    // Zooms in steps of sixteenth powers of two about the pointer; true.
    static bool zoomWithPointerWheel(const CPointerEventArgs& args, CView2DBaseResourcer* view);

    CView2DBaseResourcer* getView() const { return m_view; }

protected:
    CView2DBaseResourcer* m_view;
    CProject* m_project;
    float m_scrollSpeed = 0.0f;
    CPointerEventArgs m_lastPointer;
    int m_scrollMode = 0;
};

} // namespace zelkcore
