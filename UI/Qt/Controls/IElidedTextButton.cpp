/*
 * Keeps the full text apart from the button's own text, which is only the elided form for the
 * current width. updateShownText derives that form again after a new text, a resize, or a font or
 * style change. Text set directly with setText is therefore overwritten at the next of these.
 */
#include "UI/Qt/Controls/IElidedTextButton.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace quillo {

namespace {

// The width a button asks for at most; a longer text is cut to what the layout gives.
constexpr int kPreferredTextWidth = 160;

} // namespace

IElidedTextButton::IElidedTextButton(QWidget* parent) : QPushButton(parent) {}

void IElidedTextButton::setFullText(const QString& text) {
    m_fullText = text;
    setToolTip(text);
    setAccessibleName(text);
    updateShownText();
    // The shown text may stay the same while the full one changes, so the layout is told here in
    // any case.
    updateGeometry();
}

QSize IElidedTextButton::sizeHint() const {
    QSize hint = QPushButton::sizeHint();
    const int full = fontMetrics().horizontalAdvance(m_fullText);
    // Taking the shown text off the base hint leaves the frame, so the hint does not shrink as
    // text is cut. With a hint of 74 and 50 of shown text the frame is 24; a full text of 300 then
    // asks for 184, one of 90 for 114.
    const int frame = hint.width() - fontMetrics().horizontalAdvance(text());
    hint.setWidth(frame + std::min(full, kPreferredTextWidth));
    return hint;
}

QSize IElidedTextButton::minimumSizeHint() const {
    QSize hint = QPushButton::minimumSizeHint();
    hint.setWidth(std::min(hint.width(), sizeHint().width()));
    return hint;
}

void IElidedTextButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    updateShownText();
}

void IElidedTextButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateShownText();
}

void IElidedTextButton::updateShownText() {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int margin = 2 * style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this);
    const int room = std::max(0, contents.width() - margin);
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideRight, room);
    // Setting a text can trigger a new layout and so another resize; skipping an equal text lets
    // that end.
    if (shown != text())
        setText(shown);
}

} // namespace quillo
