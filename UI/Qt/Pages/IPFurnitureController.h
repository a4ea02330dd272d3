#pragma once

#include "UI/Qt/Inspector/IInspectorSubviewWithRotation.h"
#include "UI/Qt/Pages/IObjectPageWidgets.h"

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;

namespace quillo {

// The Object tab's page for furniture, path-based blocks and groups: size, elevation, rotation,
// locks, flips, gluing to the nearest element on each side, and shadows.
class IPFurnitureController : public IInspectorSubviewWithRotation, public IObjectPageWidgets {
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

private:
    QCheckBox* m_chkGlueEnabled = nullptr;
    std::array<QCheckBox*, 6> m_chkGlue{};
    QPushButton* m_editLightSources = nullptr;
    QPushButton* m_typeAndRepresentationBtn = nullptr;
};

} // namespace quillo
