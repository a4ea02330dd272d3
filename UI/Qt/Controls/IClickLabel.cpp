/*
 * Pairs a label with a line edit so that each reacts to the other. A click on the label gives the
 * field the focus; the field's focus events come back through setActiveState and make the label
 * bold. Hovering has the same effect through a flag of its own, and updateState derives the font
 * from both flags. The size hints reserve the bold width in advance, so the layout need not move
 * when the look changes.
 */
#include "UI/Qt/Controls/IClickLabel.h"

#include "Core/Foundation/Text/CXLocalizedString.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QMouseEvent>

#include <algorithm>

namespace quillo {

IClickLabel::IClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setToolTip(QString::fromStdString(CXLocalizedString("Click to edit property")));
    setMouseTracking(true);
    updateState();
}

// The link runs both ways: the label needs the field to focus it, and the field needs the label to
// show its state.
void IClickLabel::setLinkedTextEdit(ITextFieldWithLinkedLabel* field) {
    m_linkedTextEdit = field;
    if (field)
        field->setLinkedTextLabel(this);
}

void IClickLabel::setActiveState(bool active) {
    if (m_active == active)
        return;
    m_active = active;
    updateState();
}

void IClickLabel::activateLinkedField() {
    ITextFieldWithLinkedLabel* field = m_linkedTextEdit;
    // A field that is disabled or takes no focus is left alone, and its window is not raised for
    // it either.
    if (!field || field->focusPolicy() == Qt::NoFocus || !field->isEnabled())
        return;
    // Keyboard focus goes to the active window, so the window is activated before the field asks
    // for focus.
    if (QWidget* window = this->window(); window && !window->isActiveWindow())
        window->activateWindow();
    field->setFocus(Qt::MouseFocusReason);
}

// Starting from the application's font each time keeps the two points from adding up: 13 becomes
// 15 and then 13 again. Either flag is enough, so the label stays bold when the mouse leaves while
// its field is being edited.
void IClickLabel::updateState() {
    // The system font of the label's size, bold and two points larger while active.
    QFont shown = QApplication::font(this);
    const bool bold = m_active || m_highlighted;
    shown.setBold(bold);
    // A font sized in pixels reports a point size of -1 and keeps its size.
    if (bold && shown.pointSizeF() > 0)
        shown.setPointSizeF(shown.pointSizeF() + 2);
    setFont(shown);
}

namespace {
// Has to use the same bold and two points as updateState, or the reserved width would not fit the
// active label. A hint of 60 with a bold text 70 wide and no frame becomes 70; a wider hint stays.
QSize widenedToBold(const QLabel& label, QSize hint) {
    QFont bold = QApplication::font(&label);
    bold.setBold(true);
    if (bold.pointSizeF() > 0)
        bold.setPointSizeF(bold.pointSizeF() + 2);
    // Margin and frame count on both sides, the indent once; a negative indent means unset and
    // adds nothing.
    const int frame = 2 * (label.margin() + label.frameWidth()) + std::max(0, label.indent());
    hint.setWidth(std::max(hint.width(), QFontMetrics(bold).size(Qt::TextSingleLine, label.text()).width() + frame));
    return hint;
}
} // namespace

QSize IClickLabel::sizeHint() const { return widenedToBold(*this, QLabel::sizeHint()); }

QSize IClickLabel::minimumSizeHint() const { return widenedToBold(*this, QLabel::minimumSizeHint()); }

void IClickLabel::enterEvent(QEnterEvent* event) {
    m_highlighted = true;
    updateState();
    QLabel::enterEvent(event);
}

void IClickLabel::leaveEvent(QEvent* event) {
    m_highlighted = false;
    updateState();
    QLabel::leaveEvent(event);
}

void IClickLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        activateLinkedField();
    QLabel::mousePressEvent(event);
}

ITextFieldWithLinkedLabel::ITextFieldWithLinkedLabel(QWidget* parent) : QLineEdit(parent) {}

void ITextFieldWithLinkedLabel::activateLinkedField(bool active) {
    if (m_linkedTextLabel)
        m_linkedTextLabel->setActiveState(active);
}

void ITextFieldWithLinkedLabel::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    activateLinkedField(true);
}

void ITextFieldWithLinkedLabel::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A pop-up of the field (its completer, its context menu) continues the editing.
    if (event->reason() != Qt::PopupFocusReason)
        activateLinkedField(false);
}

// A disabled field cannot be edited, so its label drops the active look; if the focus loss has
// already done that, setActiveState returns at once.
void ITextFieldWithLinkedLabel::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        activateLinkedField(false);
}

} // namespace quillo
