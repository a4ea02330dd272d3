/*
 * Watches the application's events while the panel is visible and hands key presses and left or
 * right clicks inside it to the controller before the child widgets see them. showEvent installs
 * the filter and hideEvent removes it, so nothing is intercepted while the panel is hidden.
 */
#include "UI/Qt/App/IAboutPanel.h"

#include "UI/Qt/App/IAboutController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace quillo {

IAboutPanel::IAboutPanel(IAboutController* delegate) : m_delegate(delegate) {
    setObjectName(QStringLiteral("AboutPanel"));
}

bool IAboutPanel::route(QEvent* event) {
    if (!m_delegate)
        return false;
    if (event->type() == QEvent::KeyPress)
        return m_delegate->handlesKeyDown(static_cast<QKeyEvent*>(event), this);
    if (event->type() == QEvent::MouseButtonPress) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::LeftButton || button == Qt::RightButton)
            return m_delegate->handlesMouseDown(static_cast<QMouseEvent*>(event), this);
    }
    return false;
}

bool IAboutPanel::eventFilter(QObject* watched, QEvent* event) {
    // The text view and the fields would take the events for themselves.
    auto* widget = qobject_cast<QWidget*>(watched);
    // An application-wide filter also sees events of other windows and of objects that are no
    // widgets; those fall through to QDialog. A click on the credits view passes isAncestorOf and
    // is routed.
    if (widget && (widget == this || isAncestorOf(widget)) && route(event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void IAboutPanel::showEvent(QShowEvent* event) {
    qApp->installEventFilter(this);
    QDialog::showEvent(event);
    raise();
    activateWindow();
}

void IAboutPanel::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

} // namespace quillo
