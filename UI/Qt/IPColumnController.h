/*
 * Declares an inspector page that gives each of six lengths a line edit with a stepper, and adds
 * check boxes for proportions, locks and shadows. The length actions receive the widget that sent
 * the change, while the check box actions take no argument.
 */
#pragma once

#include "UI/Qt/IInspectorSubviewWithRotation.h"

// Only pointers are held, so forward declarations are enough; QLineEdit and IStepper have to come
// in through the base class header.
class QCheckBox;
class QLabel;

namespace quillo {

// The Object tab's page for columns: width, depth, total, base and capital height, elevation,
// rotation, locks and shadows.
class IPColumnController : public IInspectorSubviewWithRotation {
public:
    explicit IPColumnController(QWidget* parent = nullptr);

    void updateControls() override;
    int controlSemantic(const QWidget* control) const override;
    void rotateWithValue(float radians) override;

    // --- Actions ---
    void setWidth(QWidget* sender);
    void setDepth(QWidget* sender);
    void setTotalHeight(QWidget* sender);
    void setCapitalHeight(QWidget* sender);
    void setBaseHeight(QWidget* sender);
    void setElevation(QWidget* sender);
    // Takes no tag, because the elevation lock has an action of its own below.
    void setLock();
    void setElevationLock();
    void setMaintainAspectRatio();
    void castShadowsClick();

    // Null until the label has been created.
    QLabel* illustration() const { return m_illustration; }

private:
    QLabel* m_illustration = nullptr;
    QLineEdit* m_width = nullptr;
    IStepper* m_widthStepper = nullptr;
    QLineEdit* m_depth = nullptr;
    IStepper* m_depthStepper = nullptr;
    QLineEdit* m_totalHeight = nullptr;
    IStepper* m_totalHeightStepper = nullptr;
    QLineEdit* m_baseHeight = nullptr;
    IStepper* m_baseHeightStepper = nullptr;
    QLineEdit* m_capitalHeight = nullptr;
    IStepper* m_capitalHeightStepper = nullptr;
    QLineEdit* m_elevation = nullptr;
    IStepper* m_elevationStepper = nullptr;
    QCheckBox* m_chkResizeProportionally = nullptr;
    QCheckBox* m_sizeLock = nullptr;
    QCheckBox* m_elevationLock = nullptr;
    QCheckBox* m_castShadows = nullptr;
};

} // namespace quillo
