#pragma once

#include "Core/Model/Products/CMultiValue.h"
#include "UI/Qt/Inspector/IInspectorSubview.h"

class QLineEdit;
class QAbstractSlider;

namespace quillo {

class IStepper;

// A pane with a rotation group: a field in degrees, a dial that runs from the offset the other
// way and a stepper. Refreshes that bring the angle already shown leave the field alone, so that
// typing is not disturbed.
class IInspectorSubviewWithRotation : public IInspectorSubview {
public:
    using IInspectorSubview::IInspectorSubview;

    // Degrees wrapped into [-180, 180).
    static float wrapped180(float degrees);
    // The degrees shown for a turn in radians: 0 shows 0, pi shows -180.
    static float degreesForAngle(float radians);

    void setRotationControls(QLineEdit* field, QAbstractSlider* slider, IStepper* stepper);
    void enableRotationControls(bool enabled);
    void updateRotationControlsWithDegrees(float degrees);
    void updateRotationControlsWithAngle(float radians);
    void updateRotationControlsWithMultiDegrees(const zelkcore::CControlValue<float>& value);
    // The action of the field, the slider and the stepper.
    void rotate(QWidget* sender);

    virtual void rotateWithValue(float radians);
    virtual float getRotationSliderOffset() const { return 180.0f; }

    QLineEdit* rotationField() const { return m_rotate; }
    QAbstractSlider* rotationSlider() const { return m_rotateSlider; }
    IStepper* rotationStepper() const { return m_rotateStepper; }

protected:
    QLineEdit* m_rotate = nullptr;
    QAbstractSlider* m_rotateSlider = nullptr;
    IStepper* m_rotateStepper = nullptr;
    float m_rotateCache = 0.0f;
};

} // namespace quillo
