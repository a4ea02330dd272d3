#pragma once

#include "UI/Qt/IInspectorSubviewWithRotation.h"

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;

namespace quillo {

// The Object tab's page for furniture, path-based blocks and groups: size, elevation, rotation,
// locks, flips, gluing to the nearest element on each side, and shadows.
class IPFurnitureController : public IInspectorSubviewWithRotation {
public:
    explicit IPFurnitureController(QWidget* parent = nullptr);

    void updateControls() override;
    int controlSemantic(const QWidget* control) const override;
    void rotateWithValue(float radians) override;

    // --- Actions ---
    void setWidth(QWidget* sender);
    void setHeight(QWidget* sender);
    void setDepth(QWidget* sender);
    void setElevation(QWidget* sender);
    // Tag 0 the dimensions lock, else the elevation lock.
    void setLock(int tag);
    void setMaintainAspectRatio();
    // The switch itself, or a side box (its tag 0 to 5: top, bottom, left, right, front, back).
    void setGlueOption(QCheckBox* sender);
    void flipX();
    void flipY();
    void flipSides();
    void castShadowsClick();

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
    QPushButton* m_flipXButton = nullptr;
    QPushButton* m_flipYButton = nullptr;
    QPushButton* m_flipSidesButton = nullptr;
    QCheckBox* m_chkGlueEnabled = nullptr;
    std::array<QCheckBox*, 6> m_chkGlue{};
    QCheckBox* m_castShadows = nullptr;
    QPushButton* m_editLightSources = nullptr;
    QPushButton* m_typeAndRepresentationBtn = nullptr;
};

} // namespace quillo
