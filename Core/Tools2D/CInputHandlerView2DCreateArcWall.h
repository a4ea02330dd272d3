#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Tools2D/CInputHandlerView2DEditArcWallBase.h"

#include <memory>
#include <vector>

namespace zelkcore {

class CWall;
class CXBezierPath;

// The plan tool that draws an arc wall: a click at each end, then the pointer bends the arc and a
// last click makes it, as a chain of straight segments. While the end is placed a straight wall
// stands in; a chord too short for two segments makes one straight wall. The wall inspector's
// curvature slider bends the arc being drawn.
class CInputHandlerView2DCreateArcWall : public CInputHandlerView2DEditArcWallBase {
public:
    enum EState : int {
        ES_Idle = 0,
        ES_TouchPressed = 1,
        ES_FirstEnd = 2,
        ES_BaseWall = 3,
        ES_ArcShown = 4,
        ES_Bending = 5,
        ES_SliderStarted = 6,
        ES_SliderBending = 7,
        ES_Finished = 8,
    };

    explicit CInputHandlerView2DCreateArcWall(CView2DBaseResourcer* view);
    ~CInputHandlerView2DCreateArcWall() override;

    void discardEditing() override;
    bool commitEditing() override;
    bool isActive() const override { return m_state != ES_Idle && m_state != ES_Finished; }
    bool isDone() const override { return m_state == ES_Finished; }
    uint32_t getGestureSettings() const override { return 1; }
    ECursorType getCursor(const CXPoint* position) const override;
    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;
    bool isTempTouchZoom() const override;
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;
    bool tapped(const CTappingEventArgs& args) override;

    void startEditArcWallCurvature() override;
    void editingArcWallCurvature(float angle) override;
    void endEditArcWallCurvature() override;

    int getState() const { return m_state; }
    const std::vector<CXPoint>& getSegmentPoints() const { return m_points; }
    float getAngleStep() const { return m_angleStep; }

protected:
    bool beginCreateArcWall(const CPointerEventArgs& args);
    void calculateArcWall(const CXPoint& start, const CXPoint& end, const CXPoint& third);
    void endCreateArcWall();
    void removeBaseWallIfNeeded();
    void createStraightWall(const CXPoint& start, const CXPoint& end);
    bool pickInArcWallRepresentation(const CXPoint& point, float tolerance) const;
    void movingActivePoint(const CPointerEventArgs& args);
    // Shows the arc computed with the end as its third point, or makes a straight wall and ends
    // when the chord takes fewer than two segments.
    void showArcOrEnd();

    int m_state = ES_Idle;
    CXPoint m_startPoint;
    CXPoint m_endPoint;
    std::shared_ptr<CXBezierPath> m_path;
    std::shared_ptr<CXBezierPath> m_dotPath;
    std::vector<CXPoint> m_points;
    float m_angleStep = 0.0174533f;
    int m_segmentCount = 1;
    CObjPointer<CWall> m_baseWall;
    float m_arcRadius = 0.0f;
    float m_thickness = 0.0f;
};

} // namespace zelkcore
