/*
 * Maps the checked state of a button to one of two image pairs. User clicks, setState and the
 * image setters all end in applyState, so a newly set image appears at once if it belongs to the
 * current state.
 */
#include "UI/Qt/Controls/IOnOffButton.h"

namespace quillo {

IOnOffButton::IOnOffButton(QWidget* parent) : QToolButton(parent) {
    setCheckable(true);
    // The platform toggles; the images follow the new state.
    connect(this, &QToolButton::toggled, this, [this] { applyState(); });
}

void IOnOffButton::setOnImage(const QIcon& image) {
    m_onImage = image;
    applyState();
}

void IOnOffButton::setOffImage(const QIcon& image) {
    m_offImage = image;
    applyState();
}

void IOnOffButton::setOnAlternateImage(const QIcon& image) {
    m_onAlternateImage = image;
    applyState();
}

void IOnOffButton::setOffAlternateImage(const QIcon& image) {
    m_offAlternateImage = image;
    applyState();
}

void IOnOffButton::setState(int state) {
    // Every value other than 1 means off. toggled is emitted only when the checked state changes,
    // so applyState is also called directly.
    setChecked(state == 1);
    applyState();
}

void IOnOffButton::applyState() {
    const bool on = isChecked();
    setIcon(on ? m_onImage : m_offImage);
    m_alternate = on ? m_onAlternateImage : m_offAlternateImage;
}

} // namespace quillo
