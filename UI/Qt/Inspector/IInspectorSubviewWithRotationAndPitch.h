#pragma once

#include "UI/Qt/Inspector/IInspectorSubviewWithRotation.h"

class QSlider;

namespace quillo {

// A pane with a rotation group and a pitch group; the pitch slider wraps within its own range
// about its offset, and the pitch sent is the negated angle shown.
class IInspectorSubviewWithRotationAndPitch : public IInspectorSubviewWithRotation {
public:
    using IInspectorSubviewWithRotation::IInspectorSubviewWithRotation;

    // The slider position for `degrees` on a slider of that range about `offset`.
    static float pitchSliderValue(float offset, float degrees, float minimum, float maximum);
    // The degrees a slider position stands for.
    static float pitchFromSlider(float offset, float position, float minimum, float maximum);

    void setPitchControls(QLineEdit* field, QSlider* slider, IStepper* stepper);
    void enablePitchControls(bool enabled);
    void setPitchSliderValueAndNormilize(float degrees);
    float getPitchSliderNormilizedValue() const;
    void updatePitchControlsWithDegrees(float degrees);
    void updatePitchControlsWithMultiDegrees(const zelkcore::CControlValue<float>& value);
    void pitch(QWidget* sender);

    virtual void pitchWithValue(float radians);
    virtual float getPitchSliderOffset() const { return 90.0f; }

protected:
    QLineEdit* m_pitch = nullptr;
    QSlider* m_pitchSlider = nullptr;
    IStepper* m_pitchStepper = nullptr;
    float m_pitchCache = 0.0f;
};

} // namespace quillo
