/*
 * Adds a second angle to the rotation pane, with its own field, slider, stepper and cache. Values
 * come in through the updatePitchControls methods, which write the three controls; an edit leaves
 * through pitch, which reads the sender, flips the sign and calls pitchWithValue in radians. One
 * formula, pitchSliderValue, converts between degrees and slider positions in both directions.
 */
#include "UI/Qt/Inspector/IInspectorSubviewWithRotationAndPitch.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Units/CMetrics.h"
#include "UI/Qt/Controls/IStepper.h"

#include <QLineEdit>
#include <QSlider>

#include <cmath>
#include <numbers>

namespace quillo {

using namespace zelkcore;

float IInspectorSubviewWithRotationAndPitch::pitchSliderValue(float offset, float degrees, float minimum,
                                                              float maximum) {
    // On a slider from -90 to 90 with offset 90 the span is 180: 30 degrees gives 60, while -30
    // gives 120, which is past the end and becomes -60. An empty range skips fmod, which has no
    // result for a divisor of zero.
    const float span = std::fabs(maximum - minimum);
    float s = span > 0 ? std::fmod(offset - degrees, span) : offset - degrees;
    // One correction is enough for a range that contains zero, because fmod leaves s less than one
    // span away from zero.
    if (s > maximum)
        s -= span;
    if (s < minimum)
        s += span;
    return s;
}

float IInspectorSubviewWithRotationAndPitch::pitchFromSlider(float offset, float position, float minimum,
                                                             float maximum) {
    // In the same example position -60 reads as 90 + 60 = 150, brought back to -30 degrees; both
    // ends of the slider stand for 0.
    return pitchSliderValue(offset, std::round(position), minimum, maximum);
}

void IInspectorSubviewWithRotationAndPitch::setPitchControls(QLineEdit* field, QSlider* slider, IStepper* stepper) {
    m_pitch = field;
    m_pitchSlider = slider;
    m_pitchStepper = stepper;
}

void IInspectorSubviewWithRotationAndPitch::enablePitchControls(bool enabled) {
    for (QWidget* control : {static_cast<QWidget*>(m_pitch), static_cast<QWidget*>(m_pitchSlider),
                             static_cast<QWidget*>(m_pitchStepper)})
        if (control)
            control->setEnabled(enabled);
}

void IInspectorSubviewWithRotationAndPitch::setPitchSliderValueAndNormilize(float degrees) {
    if (m_pitchSlider)
        m_pitchSlider->setValue(int(std::lround(pitchSliderValue(getPitchSliderOffset(), degrees,
                                                                 float(m_pitchSlider->minimum()),
                                                                 float(m_pitchSlider->maximum())))));
}

float IInspectorSubviewWithRotationAndPitch::getPitchSliderNormilizedValue() const {
    if (!m_pitchSlider)
        return 0.0f;
    return pitchFromSlider(getPitchSliderOffset(), float(m_pitchSlider->value()), float(m_pitchSlider->minimum()),
                           float(m_pitchSlider->maximum()));
}

void IInspectorSubviewWithRotationAndPitch::updatePitchControlsWithDegrees(float degrees) {
    const float d = std::fabs(degrees) <= 1.1920929e-7f ? 0.0f : degrees;
    const float difference = wrapped180(d - m_pitchCache + 90.0f);
    // Equal angles land on 90 after the shift: with 20 shown, a new 380 gives 450, wrapped to 90.
    // That is far from the jump at 180, so one comparison covers small differences on both sides.
    if (std::fabs(difference - 90.0f) < 0.0001f && m_pitch && !m_pitch->text().isEmpty())
        return;
    m_pitchCache = d;
    if (m_pitch)
        m_pitch->setText(QString::fromStdString(CMetrics::toMetricStr(double(d), DEGREES, DEFAULT_PRECISION, WITH_UNIT)));
    setPitchSliderValueAndNormilize(d);
    if (m_pitchStepper)
        m_pitchStepper->setValue(double(d));
}

void IInspectorSubviewWithRotationAndPitch::updatePitchControlsWithMultiDegrees(const CControlValue<float>& value) {
    enablePitchControls(!value.value.isEmpty() && !value.disabled);
    if (value.value.isEmpty()) {
        updatePitchControlsWithDegrees(0.0f);
        if (m_pitch)
            m_pitch->clear();
    } else if (value.value.isSingle()) {
        updatePitchControlsWithDegrees(value.value.getValue());
    } else if (m_pitch) {
        // The slider, the stepper and the cache stay at the last angle; the empty field makes the
        // next single value be written even if it equals the cache.
        m_pitch->clear();
    }
}

void IInspectorSubviewWithRotationAndPitch::pitch(QWidget* sender) {
    CProject* project = inspectingProject();
    if (!project || !sender)
        return;
    setLowQualityTemporarilyForControl(sender);
    double v = 0;
    if (sender == m_pitchSlider)
        v = getPitchSliderNormilizedValue();
    else if (!controlValueToNativeUnits(sender, &v, DEGREES))
        return;
    // The pitch sent is the negated angle shown; 0 stays +0.
    const float radians = v == 0 ? 0.0f : float(-v * std::numbers::pi / 180.0);
    // An angle of 30 in the field arrives here as about -0.5236. The value goes out before the
    // interface refresh, so that the refresh follows the change.
    pitchWithValue(radians);
    if (UIController* controller = project->getUIController())
        controller->updateUserInterface(true, true);
    // The typing is applied: it is no longer what Ctrl+Z takes back in the field, so the shortcut
    // reaches the document's undo (setting the text clears the field's own history).
    if (auto* field = qobject_cast<QLineEdit*>(sender))
        field->setText(field->text());
}

// The base only logs, so a pane that lets its pitch be edited has to override this.
void IInspectorSubviewWithRotationAndPitch::pitchWithValue(float) { CXLogMessage(0, "pitchWithValue: not implemented"); }

} // namespace quillo
