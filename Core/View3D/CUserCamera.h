#pragma once

#include "Core/Model/Annotations/CCamera.h"

namespace zelkcore {

// A camera the user places in the project; the 3D view can jump to it.
class CUserCamera : public CCamera {
public:
    CUserCamera(CSpatialStructure* parent, bool newGuid);
    ~CUserCamera() override;

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    // Plan and elevation contexts size the lever.
    void setupViewContextEvent(CViewContext* context) override;

    // The lever of the plan symbol keeps its size on screen: 2 at 1:100 and zoom 1, shorter at
    // larger scales and zooms, never longer when zoomed out. A change redraws the camera.
    void updateBaseLeverLength(const CViewContext* context);
    float getBaseLeverLength() const { return m_baseLeverLength; }

private:
    float m_baseLeverLength = 1.0f;
};

} // namespace zelkcore
