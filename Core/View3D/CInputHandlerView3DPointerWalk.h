#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/View3D/CInputHandlerView3DBase.h"

#include <OgreVector.h>

namespace zelkcore {

// Tool 5: while pressed, the area of the view under the pointer walks the camera forward or back,
// turns it or steps sideways, faster towards the view's border; the centre stands still. The
// camera moves through the view's translation, with collisions.
class CInputHandlerView3DPointerWalk : public CInputHandlerView3DBase {
public:
    static constexpr int kAreas = 9;

    explicit CInputHandlerView3DPointerWalk(CView3DResourcer* view);

    // The area of a position, 0 the centre to 8; a position beyond the view counts as over the
    // nearest border's areas, and one that is no position gives -1.
    int pickWalk3DArea(const CXPoint& position) const;
    const CXRect& getArea(int area) const { return m_areas[area]; }
    // The move (camera space, metres) and turn (radians) of one step at the position.
    void getStep(const CXPoint& position, int area, Ogre::Vector3& move, float& turn) const;

    uint32_t getGestureSettings() const override { return 4; }
    uint32_t getTrackingOptions() const override { return TO_MouseMoved | TO_CursorUpdate; }
    ECursorType getCursor(const CXPoint* position) const override;
    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;
    float getPeriodicInterval() const override { return 0.016f; }
    bool isActive() const override { return m_active; }
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;
    bool rightTapped(const CTappingEventArgs& args) override;
    bool periodic() override;
    void discardEditing() override { endOperation(); }
    bool commitEditing() override {
        endOperation();
        return true;
    }

private:
    void fillWalk3DAreas();
    void endOperation();

    bool m_active = false;
    CXRect m_areas[kAreas];
    CXPoint m_position;
    int m_area = -1;
};

} // namespace zelkcore
