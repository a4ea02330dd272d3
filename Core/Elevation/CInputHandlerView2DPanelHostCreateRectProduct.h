#pragma once

#include "Core/Tools2D/CInputHandlerView2DCreateRectToolBase.h"
#include "Core/View2D/E2DTool.h"

#include <OgreQuaternion.h>
#include <OgreVector.h>

namespace zelkcore {

class CPanel;
class CView2DPanelHostResourcer;

// The elevation tools that draw an opening, a wall panel or a niche onto the shown host by
// dragging a rectangle. The product is made when the drag ends, inside one undo step named after
// it; an opening takes the host's thickness and stands centred in it, a panel lies on the face and
// a niche goes half the host's thickness into it. Without a host shown, in a read-only document
// or for a rectangle narrower than the minimum, nothing is made and no step is left.
class CInputHandlerView2DPanelHostCreateRectProduct : public CInputHandlerView2DCreateRectToolBase {
public:
    CInputHandlerView2DPanelHostCreateRectProduct(CView2DPanelHostResourcer* view, E2DTool tool);
    ~CInputHandlerView2DPanelHostCreateRectProduct() override;

    E2DTool getTool() const { return m_tool; }
    ECursorType getCursor(const CXPoint* position) const override;
    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;

    // What the tool makes: 0 an opening, 1 a wall panel, 2 a niche; -1 for another tool number.
    static int productKindForTool(int tool);
    // The undo step's name for the tool; empty for another tool number.
    static const char* actionNameForTool(int tool);
    // The host's thickness as the tools take it: the shown host's, else the project's default.
    static float hostThickness(const CView2DPanelHostResourcer* view);
    // The thickness a product of the kind is made with on a host of thickness t.
    static float thicknessForKind(int kind, float t);
    // The depth in draw space of a new product of the kind on the side.
    static float depthForKind(int kind, float t, int side);
    // The orientation of a product of the kind lying in the host's face, in the shown structure's
    // space. A wall panel shows its front (-y) to the viewer on either side; an opening seen from
    // side 0 is turned half round, its own x running against the face's.
    static Ogre::Quaternion hostOrientation(const CView2DPanelHostResourcer* view, int kind);

protected:
    bool startRectToolOperation(const CPointerEventArgs& args) override;
    void moveActivePoint(const CPointerEventArgs& args) override;
    void endRectToolOperation() override;
    bool snapIdleActivePoint(const CXPoint& position, bool snap, CXPoint& result, float tolerance) override;
    void updateAdditionalMeasurements() override;
    bool addAdditionalMeasurementsIfNeeded(bool needed);

    // Makes, inserts and shapes the product for the rectangle, in view coordinates; false when
    // nothing was made (the undo group is then not open).
    bool createProduct(const CXRect& rect);

    CView2DPanelHostResourcer* m_panelHostView = nullptr;
    E2DTool m_tool;
    // Whether the drag began: the band, the flag and the live dimensions are to be cleared.
    bool m_started = false;
};

} // namespace zelkcore
