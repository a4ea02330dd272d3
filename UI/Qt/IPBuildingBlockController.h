#pragma once

#include "UI/Qt/IInspectorSubviewWithRotationAndPitch.h"

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;

namespace quillo {

// The Object tab's page for path-based blocks: size, elevation, rotation and pitch, locks,
// flips, gluing to neighbouring elements, shadows and the smoothness of their contour.
class IPBuildingBlockController : public IInspectorSubviewWithRotationAndPitch {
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

    QLabel* illustration() const { return m_illustration; }

private:
    QLabel* m_illustration = nullptr;
    QLineEdit* m_width = nullptr;
    IStepper* m_widthStepper = nullptr;
    QLineEdit* m_height = nullptr;
    IStepper* m_heightStepper = nullptr;
    QLineEdit* m_depth = nullptr;
    IStepper* m_depthStepper = nullptr;
    QLineEdit* m_elevation = nullptr;
    IStepper* m_elevationStepper = nullptr;
    QCheckBox* m_chkResizeProportionally = nullptr;
    QCheckBox* m_dimensionsLock = nullptr;
    QCheckBox* m_elevationLock = nullptr;
    QCheckBox* m_geometryLock = nullptr;
    std::array<QPushButton*, 3> m_flipButtons{};
    QCheckBox* m_chkGlueEnabled = nullptr;
    std::array<QCheckBox*, 6> m_chkGlue{};
    QSlider* m_levelOfDetailSlider = nullptr;
    QCheckBox* m_castShadows = nullptr;
};

} // namespace quillo
