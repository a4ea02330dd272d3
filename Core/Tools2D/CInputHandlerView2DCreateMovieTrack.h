#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"

namespace zelkcore {

class CMovieTrack;

// The plan tool that draws a camera path node by node, or continues one: each press places a node
// at eye height above the current storey, and a drag from the node sets where the camera looks
// there (with Option or Shift, and always for the first node, the path's direction through it).
// A press near the last node of the one selected path continues that path. A double click, Escape
// (which first takes back the node following the pointer) or a commit ends the path as one undo
// step, "Create Movie Track" or "Continue Construction Movie Track".
class CInputHandlerView2DCreateMovieTrack : public CInputHandlerView2DBase {
public:
    enum EState : int {
        ES_Idle = 0,
        ES_TouchPressed = 1,
        ES_WaitingForNode = 2,
        ES_SecondPointer = 3,
        ES_Orienting = 4,
        ES_NodeFollows = 5,
        ES_Finished = 6,
    };

    // `track` may be null; with `continueTrack` the tool continues it and is done after it.
    CInputHandlerView2DCreateMovieTrack(CView2DBaseResourcer* view, bool continueTrack);
    CInputHandlerView2DCreateMovieTrack(CView2DBaseResourcer* view, const CObjPointer<CMovieTrack>& track,
                                        bool continueTrack);
    ~CInputHandlerView2DCreateMovieTrack() override;

    bool getContinueTrack() const { return m_continueTrack; }
    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;
    ECursorType getCursor(const CXPoint* position) const override;
    uint32_t getGestureSettings() const override { return 3; }
    bool isActive() const override { return m_state >= ES_TouchPressed && m_state <= ES_NodeFollows; }
    bool isDone() const override { return m_state == ES_Finished; }
    bool isTempTouchZoom() const override;
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    void pointerCaptureLost(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;
    bool tapped(const CTappingEventArgs& args) override;
    bool doubleTapped(const CTappingEventArgs& args) override;
    bool keyUp(const CKeyEventArgs& args) override;
    void discardEditing() override;
    bool commitEditing() override;

    int getState() const { return m_state; }
    const CObjPointer<CMovieTrack>& getTrack() const { return m_track; }

    static constexpr float kEyeHeight = 1.65f;
    // Squared: 7 one-point line widths.
    float getNodeTolerance2() const;

protected:
    // Begins at a point of the site; false, finished or idle, when nothing was begun.
    bool beginCreateMovieTrack(const CXPoint& sitePoint);
    void endCreateMovieTrack();
    void addAndSetMovieNodePosition(const CXPoint& sitePoint, bool keep);
    void setMovieNodeOrientation(const CXPoint& sitePoint, bool keep);
    void removeLastNode();

private:
    bool isNear(const CXPoint& a, const CXPoint& b) const;
    float nodeHeight() const;
    void refresh(bool update3D);

    CObjPointer<CMovieTrack> m_track;
    bool m_continueTrack = false;
    int m_state = ES_Idle;
    bool m_nodePending = false;
    bool m_pressPending = false;
    CXPoint m_pressPoint;
    EPointerDevice m_pressDevice = EPD_Mouse;
};

} // namespace zelkcore
