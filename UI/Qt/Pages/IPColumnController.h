/*
 * Declares the column page: its overrides answer the inspector, while its action methods answer
 * the page's own widgets and turn each edit into a command.
 */
#pragma once

#include "UI/Qt/Inspector/IInspectorSubviewWithRotation.h"
#include "UI/Qt/Pages/IObjectPageWidgets.h"

class QCheckBox;
class QLabel;

namespace quillo {

// The Object tab's page for columns: width, depth, total, base and capital height, elevation,
// rotation, locks and shadows.
class IPColumnController : public IInspectorSubviewWithRotation, public IObjectPageWidgets {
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
    // Covers the dimensions lock only, without a tag; the elevation lock has its own method below.
    void setLock();
    void setElevationLock();
    void setMaintainAspectRatio();
    void castShadowsClick();

private:
    // These widgets exist on this page alone; width, depth, elevation and the locks are inherited.
    // All are null until the constructor creates them.
    QLineEdit* m_totalHeight = nullptr;
    IStepper* m_totalHeightStepper = nullptr;
    QLineEdit* m_baseHeight = nullptr;
    IStepper* m_baseHeightStepper = nullptr;
    QLineEdit* m_capitalHeight = nullptr;
    IStepper* m_capitalHeightStepper = nullptr;
};

} // namespace quillo
