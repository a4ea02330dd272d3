/*
 * Declares an inspector page that edits two objects at once: an opening, with width, depth,
 * rotation, locks and flips, and the stairs in it, with elevation and handrail height. Each of
 * these four lengths has a line edit and a stepper, and its action receives the sending widget.
 */
#pragma once

#include "UI/Qt/IInspectorSubviewWithRotation.h"

// QLineEdit, QSlider and IStepper are not declared here, so they have to come in through the base
// class header.
class QCheckBox;
class QLabel;
class QPushButton;

namespace quillo {

// The Object tab's page for slab openings and the stairs in them: the opening's size, rotation,
// locks and flips; the stairs' elevation, handrail height and shadows.
class IPSlabOpeningController : public IInspectorSubviewWithRotation {
public:
    explicit IPSlabOpeningController(QWidget* parent = nullptr);

    void updateControls() override;
    int controlSemantic(const QWidget* control) const override;
    void rotateWithValue(float radians) override;

    // --- Actions ---
    void setWidth(QWidget* sender);
    void setDepth(QWidget* sender);
    // Takes no tag: the size lock is the only one handled here, and the geometry lock has its own
    // action.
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

    // Null until the label has been created.
    QLabel* illustration() const { return m_illustration; }

private:
    QLabel* m_illustration = nullptr;
    QLineEdit* m_width = nullptr;
    IStepper* m_widthStepper = nullptr;
    QLineEdit* m_depth = nullptr;
    IStepper* m_depthStepper = nullptr;
    QCheckBox* m_chkResizeProportionally = nullptr;
    QCheckBox* m_sizeLock = nullptr;
    QCheckBox* m_geometryLock = nullptr;
    QPushButton* m_flipXButton = nullptr;
    QPushButton* m_flipYButton = nullptr;
    QPushButton* m_flipSidesButton = nullptr;
    // The stairs' values are kept apart from the opening's width and depth above.
    QLineEdit* m_stairsElevation = nullptr;
    IStepper* m_stairsElevationStepper = nullptr;
    QLineEdit* m_stairsHandrailHeight = nullptr;
    IStepper* m_stairsHandrailHeightStepper = nullptr;
    QPushButton* m_typeAndRepresentationBtn = nullptr;
    QSlider* m_levelOfDetailSlider = nullptr;
    QCheckBox* m_castShadows = nullptr;
};

} // namespace quillo
