#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Tools2D/CInputHandlerView2DEditArcWallBase.h"

#include <memory>
#include <vector>

namespace zelkcore {

class CWall;
class CXBezierPath;

// The plan tool that reshapes the selected arc wall, or bends one selected straight wall into an
// arc, by its start, end and middle dots, or through the inspector's sliders. The selected walls
// are taken out when editing begins and the arc is made anew from them when it ends, with the
// openings and panels they hosted inserted into the new segments, as one step; an edit given up
// (Escape, a cancelled pointer, a click off the dots before any drag) leaves the walls as they
// were and no step.
class CInputHandlerView2DEditArcWall : public CInputHandlerView2DEditArcWallBase {
public:
    enum EState : int {
        ES_Idle = 0,
        ES_Segmentation = 1,
        ES_StartDot = 2,
        ES_EndDot = 3,
        ES_HeightDot = 4,
        ES_Finished = 5,
    };

    // Starts editing at once unless `segmentation`, which waits for the segmentation slider.
    CInputHandlerView2DEditArcWall(CView2DBaseResourcer* view, bool segmentation, bool openGroup);
    ~CInputHandlerView2DEditArcWall() override;

    void discardEditing() override;
    bool commitEditing() override;
    bool isActive() const override { return m_state != ES_Finished; }
    bool isDone() const override { return m_state == ES_Finished; }
    uint32_t getGestureSettings() const override { return 1; }
    ECursorType getCursor(const CXPoint* position) const override;
    const std::string& getHelpInstructorStringID() const override;
    bool isTempTouchZoom() const override { return m_state == ES_Idle || m_state == ES_Finished; }
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;
    bool tapped(const CTappingEventArgs& args) override;

    void startEditArcWallCurvature() override;
    void editingArcWallCurvature(float angle) override;
    void endEditArcWallCurvature() override;
    void startEditArcWallSegmentation() override;
    void editingArcWallSegmentation(float value) override;
    void endEditArcWallSegmentation() override;

    int getState() const { return m_state; }
    const std::vector<CXPoint>& getDotPoints() const { return m_dots; }
    const std::vector<CXPoint>& getSegmentPoints() const { return m_points; }
    float getSegmentParameter() const { return m_segmentParameter; }

protected:
    void startEditArcWall(bool openGroup);
    // -1 off the dots, else 0 start, 1 end, 2 the middle.
    int getDotNumber(const CXPoint& point, float tolerance) const;
    void editingArcWall(const CPointerEventArgs& args);
    void recalculateArcWall();
    void endEditArcWall();
    // The central angle signed as the arc bends: positive to the left of start -> end.
    float signedArcAngle() const;

    int m_state = ES_Idle;
    CXPoint m_grabOffset;
    CXPoint m_startPoint, m_endPoint, m_heightPoint;
    float m_thickness = 0.0f;
    CObjPointer<CWall> m_master;
    std::vector<CXPoint> m_points;
    std::vector<CXPoint> m_dots;
    float m_arcRadius = 0.0f;
    float m_segmentParameter = 0.03f;
    float m_arcAngle = 0.0f;
    float m_angleStep = 0.0174533f;
    std::shared_ptr<CXBezierPath> m_path;
    std::shared_ptr<CXBezierPath> m_dotPath;
    bool m_groupOpen = false;
    // Set by the first drag or slider change: only an edited arc is made anew.
    bool m_edited = false;
};

} // namespace zelkcore
