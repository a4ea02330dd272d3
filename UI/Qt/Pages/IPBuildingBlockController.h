#pragma once

#include "UI/Qt/Inspector/IInspectorSubviewWithRotationAndPitch.h"
#include "UI/Qt/Pages/IObjectPageWidgets.h"

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;

namespace quillo {

// The Object tab's page for path-based blocks: size, elevation, rotation and pitch, locks,
// flips, gluing to neighbouring elements, shadows and the smoothness of their contour.
class IPBuildingBlockController : public IInspectorSubviewWithRotationAndPitch, public IObjectPageWidgets {
public:
    explicit IPBuildingBlockController(QWidget* parent = nullptr);

    void updateControls() override;
    int controlSemantic(const QWidget* control) const override;
    void rotateWithValue(float radians) override;
    void pitchWithValue(float radians) override;

    // --- Actions ---
    void setWidth(QWidget* sender);
    void setHeight(QWidget* sender);
    void setDepth(QWidget* sender);
    void setElevation(QWidget* sender);
    // Tag 0 the dimensions lock, else the elevation lock.
    void setLock(int tag);
    void setMaintainAspectRatio();
    void setGeometryLock();
    void setGlueOption(QCheckBox* sender);
    void flipX();
    void flipY();
    void flipSides();
    void castShadowsClick();
    void setLevelOfDetail();

private:
    QCheckBox* m_chkGlueEnabled = nullptr;
    std::array<QCheckBox*, 6> m_chkGlue{};
};

} // namespace quillo
