/*
 * Keeps a coloured background view filling the widget behind its other children. Its size is
 * renewed on each resize and its colour on palette or style changes. The background is created as
 * a child of this widget, so Qt deletes it along with its parent.
 */
#include "UI/Qt/Controls/IPopoverContentViewCustomizedBackground.h"

#include "UI/Qt/Controls/IBackgroundColoredView.h"

#include <QEvent>
#include <QResizeEvent>

namespace quillo {

IPopoverContentViewCustomizedBackground::IPopoverContentViewCustomizedBackground(QWidget* parent,
                                                                                 Qt::WindowFlags flags)
    : QWidget(parent, flags), m_background(new IBackgroundColoredView(this)) {
    m_background->setObjectName("PopoverBackground");
    // Clicks go to the content as if the background were not there.
    m_background->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_background->setBackgroundColor(palette().color(QPalette::Window));
    m_background->setGeometry(rect());
    m_background->lower();
}

void IPopoverContentViewCustomizedBackground::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The background is in no layout, so nothing else here makes it follow the new size.
    m_background->setGeometry(rect());
    m_background->lower();
}

void IPopoverContentViewCustomizedBackground::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The window colour was read from the palette at construction; a theme switch while the
    // popover exists needs it read again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        m_background->setBackgroundColor(palette().color(QPalette::Window));
}

} // namespace quillo
