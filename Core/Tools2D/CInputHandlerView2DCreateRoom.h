#pragma once

#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Tools2D/CInputHandlerView2DCreateRectToolBase.h"

namespace zelkcore {

// The plan tool that draws a rectangular room: the dragged rectangle is the centre line of four
// walls joined at the corners. While dragging, the band between the walls' inner and outer faces
// shows with live dimensions; at the end the walls are made, the room is found and selected, all
// as one undo step "Create Room". A rectangle narrower than one and a half wall thicknesses makes
// nothing.
class CInputHandlerView2DCreateRoom : public CInputHandlerView2DCreateRectToolBase {
public:
    explicit CInputHandlerView2DCreateRoom(CView2DBaseResourcer* view);
    ~CInputHandlerView2DCreateRoom() override;

    ECursorType getCursor(const CXPoint* position) const override;
    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;

    const CXRect& getInnerRect() const { return m_innerRect; }
    const CXRect& getOuterRect() const { return m_outerRect; }

protected:
    bool startRectToolOperation(const CPointerEventArgs& args) override;
    void moveActivePoint(const CPointerEventArgs& args) override;
    void endRectToolOperation() override;
    bool snapIdleActivePoint(const CXPoint& position, bool snap, CXPoint& result, float tolerance) override;
    void updateAdditionalMeasurements() override;

    void updateRects();
    void addAdditionalMeasurementsIfNeeded(bool outer, bool inner);
    // Makes, inserts and joins the walls and selects the room; false when nothing was inserted.
    bool createRoomWalls(const CXRect& rect);

    CXRect m_innerRect;
    CXRect m_outerRect;
};

} // namespace zelkcore
