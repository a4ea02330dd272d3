/*
 * Keeps a degree field, a slider and a stepper on one angle, and turns an edit of one of them into
 * a rotateWithValue call in radians. The update methods carry an angle to the controls and
 * remember it in m_rotateCache; rotate carries the sender's value the other way.
 * setRotationControls has to run before anything can be shown, though each control may be null.
 */
#include "UI/Qt/Inspector/IInspectorSubviewWithRotation.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Units/CMetrics.h"
#include "UI/Qt/Controls/IStepper.h"

#include <QLineEdit>
#include <QAbstractSlider>

#include <cmath>
#include <numbers>

namespace quillo {

using namespace zelkcore;

float IInspectorSubviewWithRotation::wrapped180(float degrees) {
    // fmod keeps the sign of its input and stays within one turn, so a single correction is
    // enough: 190 gives -170, and 540 gives 180 and then -180.
    float s = std::fmod(degrees, 360.0f);
    if (s >= 180.0f)
        s -= 360.0f;
    else if (s < -180.0f)
        s += 360.0f;
    return s;
}

float IInspectorSubviewWithRotation::degreesForAngle(float radians) { return inspectorRotationDegrees(radians); }

void IInspectorSubviewWithRotation::setRotationControls(QLineEdit* field, QAbstractSlider* slider, IStepper* stepper) {
    m_rotate = field;
    m_rotateSlider = slider;
    m_rotateStepper = stepper;
}

void IInspectorSubviewWithRotation::enableRotationControls(bool enabled) {
    for (QWidget* control : {static_cast<QWidget*>(m_rotate), static_cast<QWidget*>(m_rotateSlider),
                             static_cast<QWidget*>(m_rotateStepper)})
        if (control)
            control->setEnabled(enabled);
}

void IInspectorSubviewWithRotation::updateRotationControlsWithDegrees(float degrees) {
    // Minus zero and rounding dust become plain 0 before the angle is cached and formatted.
    float d = std::fabs(degrees) <= 1.1920929e-7f ? 0.0f : degrees;
    // The same angle (within 0.0001 degree, a turn apart counting as the same) keeps the field.
    const float difference = wrapped180(d - m_rotateCache + 180.0f);
    // The half-turn shift puts equal angles at 180 or -180: with 10 shown, a new 370 gives 540,
    // wrapped to -180. An empty field is filled even so, since clearing it leaves the cache as it
    // was.
    if (std::fabs(std::fabs(difference) - 180.0f) < 0.0001f && m_rotate && !m_rotate->text().isEmpty())
        return;
    m_rotateCache = d;
    if (m_rotate)
        m_rotate->setText(QString::fromStdString(CMetrics::toMetricStr(double(d), DEGREES, DEFAULT_PRECISION, WITH_UNIT)));
    if (m_rotateSlider)
        m_rotateSlider->setValue(int(std::lround(wrapped180(getRotationSliderOffset() - d))));
    if (m_rotateStepper)
        m_rotateStepper->setValue(double(d));
}

void IInspectorSubviewWithRotation::updateRotationControlsWithAngle(float radians) {
    updateRotationControlsWithDegrees(degreesForAngle(radians));
}

void IInspectorSubviewWithRotation::updateRotationControlsWithMultiDegrees(const CControlValue<float>& value) {
    enableRotationControls(!value.value.isEmpty() && !value.disabled);
    if (value.value.isEmpty()) {
        updateRotationControlsWithDegrees(0.0f);
        if (m_rotate)
            m_rotate->clear();
    } else if (value.value.isSingle()) {
        updateRotationControlsWithDegrees(value.value.getValue());
    } else if (m_rotate) {
        // Mixed values blank only the field; the slider, the stepper and the cache keep the last
        // angle.
        m_rotate->clear();
    }
}

void IInspectorSubviewWithRotation::rotate(QWidget* sender) {
    CProject* project = inspectingProject();
    if (!project || !sender)
        return;
    setLowQualityTemporarilyForControl(sender);
    double v = 0;
    if (sender == m_rotateSlider) {
        // The mapping is its own inverse: with an offset of 180, position 60 reads as 120 degrees,
        // and 120 degrees is shown at position 60.
        v = wrapped180(getRotationSliderOffset() - float(std::lround(m_rotateSlider->value())));
    } else if (!controlValueToNativeUnits(sender, &v, DEGREES)) {
        return;
    }
    rotateWithValue(float(v * std::numbers::pi / 180.0));
    if (UIController* controller = project->getUIController())
        controller->updateUserInterface(true, true);
    // The typing is applied: it is no longer what Ctrl+Z takes back in the field, so the shortcut
    // reaches the document's undo (setting the text clears the field's own history).
    if (auto* field = qobject_cast<QLineEdit*>(sender))
        field->setText(field->text());
}

void IInspectorSubviewWithRotation::rotateWithValue(float) { CXLogMessage(0, "rotateWithValue: not implemented"); }

} // namespace quillo
