#pragma once

#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Tools2D/CInputHandlerView2DMovingSelectionDotBase.h"

#include <string>

namespace zelkcore {

class CWall;

// The plan selection tool's sub-handler that reshapes a product through one of its handles:
// resizing rectangles, moving a wall's ends or middle, a dimension's ends, turning cameras. The
// handle snaps to guides and round distances; with Shift a wall's end reaches about a quarter of
// the wall. The drag is one "Reshape" ("Change Camera View" for a camera, "Change Movie Track" for
// a camera path; a dimension names its own step), registered only when something moved. The arrow
// keys move the selected node of a camera path.
class CInputHandlerMovingSelectionDot : public CInputHandlerView2DMovingSelectionDotBase {
public:
    CInputHandlerMovingSelectionDot(CView2DBaseResourcer* view, const CObjPointer<CProduct>& product, int handle,
                                    const CXPoint& pressPoint);
    ~CInputHandlerMovingSelectionDot() override;

    ECursorType getCursor(const CXPoint* position) const override;
    bool startMovingSelectionDotOperation(const CPointerEventArgs& args) override;
    bool startMovingSelectionDotOperation(const CKeyEventArgs& args) override;
    void mouseMovingSelectionDot(const CPointerEventArgs& args) override;
    void keyboardMovingSelectionDot(const CKeyEventArgs& args) override;
    void endMovingSelectionDotOperation() override;

protected:
    bool startCommon();
    // Adds to the target of a wall's middle dot the correction that puts the moved wall on guides.
    void snapMovedWallMiddle(const CWall& wall, CXPoint& target, float tolerance);

    bool m_snappingAllowed = true;
    bool m_optionAtStart = false;
    bool m_groupOpen = false;
    bool m_measurementsAdded = false;
    std::string m_actionName;
    // From the view into the product's parent's plan.
    CXAffineTransformStruct m_viewToParent;
    CXPoint m_pressPoint;
    CXPoint m_lastPoint;
    // Where a wall's middle dot was when its drag began, in the wall's parent space.
    CXPoint m_middleAtStart;
    // From a wall's middle dot to where it was grabbed, in the wall's parent space.
    CXPoint m_grabOffset;
    // The pointer's last point in the wall's parent space that a middle dot's step counts from.
    CXPoint m_lastMiddlePoint;
};

} // namespace zelkcore
