#pragma once

#include "UI/Qt/Inspector/IInspectorSubviewWithRotation.h"
#include "UI/Qt/Pages/IObjectPageWidgets.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace quillo {

// The Object tab's page for slab openings and the stairs in them: the opening's size, rotation,
// locks and flips; the stairs' elevation, handrail height and shadows.
class IPSlabOpeningController : public IInspectorSubviewWithRotation, public IObjectPageWidgets {
public:
    explicit IPSlabOpeningController(QWidget* parent = nullptr);

    void updateControls() override;
    int controlSemantic(const QWidget* control) const override;
    void rotateWithValue(float radians) override;

    // --- Actions ---
    void setWidth(QWidget* sender);
    void setDepth(QWidget* sender);
    void setLock();
    void setMaintainAspectRatio();
    void setGeometryLock();
    void flipX();
    void flipY();
    void flipSides();
    void setStairsElevation(QWidget* sender);
    void setStairsHandrailHeight(QWidget* sender);
    void castShadowsClick();
    void setLevelOfDetail();

private:
    QLineEdit* m_stairsElevation = nullptr;
    IStepper* m_stairsElevationStepper = nullptr;
    QLineEdit* m_stairsHandrailHeight = nullptr;
    IStepper* m_stairsHandrailHeightStepper = nullptr;
    QPushButton* m_typeAndRepresentationBtn = nullptr;
};

} // namespace quillo
