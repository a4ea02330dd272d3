#pragma once

#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Model/Annotations/CCamera.h"

#include <memory>

namespace zelkcore {

class CXBezierPath;

// A camera the user places in the project; the 3D view can jump to it. In the plan and elevation
// views it shows as a camera symbol with a lever along its view: its location and the lever's end
// are its handles, and dragging either turns the camera to look from the location to the lever's
// end, keeping its tilt.
class CUserCamera : public CCamera {
public:
    // The symbol's name among the image resources and the shared paths.
    static const char* const kSymbolName;

    CUserCamera(CSpatialStructure* parent, bool newGuid);
    ~CUserCamera() override;

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    void afterInsertEvent(CViewResourcer* view) override;
    // Plan and elevation contexts size the lever.
    void setupViewContextEvent(CViewContext* context) override;
    // Handle 0 the location, 1 the lever's end; answers the handle moved, -1 for any other handle
    // or a point that is not finite.
    int moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer* view) override;
    // For lever length L: origin (-0.32 L, -0.4 L), size (0.8 L, 0.8 L).
    CXRect getLocal2DBound(IfcGeometricProjectionEnum view) const override;
    // In the parent's plan: handle 0 the location, any other the lever's end.
    CXPoint getXYHandleLocation(int handle) const override;
    // The lever's end only (handle 1); locked and hidden cameras offer none.
    void pickXYHandle(PickingParameterStruct& params) override;
    void draw(CX2DContext* context, CView2DBaseResourcer* view) override;
    void drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) override;
    bool hasHandles() const override { return true; }

    // The lever of the plan symbol keeps its size on screen: 2 at 1:100 and zoom 1, shorter at
    // larger scales and zooms, never longer when zoomed out. A change redraws the camera.
    void updateBaseLeverLength(const CViewContext* context);
    float getBaseLeverLength() const { return m_baseLeverLength; }
    const std::shared_ptr<CXBezierPath>& getSymbol() const { return m_symbol; }
    // Maps the symbol's bounds onto the local 2D bound.
    CXAffineTransformStruct getItemTransform() const;

private:
    float m_baseLeverLength = 1.0f;
    std::shared_ptr<CXBezierPath> m_symbol;
};

} // namespace zelkcore
