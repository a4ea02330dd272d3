#include "UI/Qt/Window/IWindowMainObserver.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>

namespace quillo {

IWindowMainObserver::IWindowMainObserver(Callback becameMain, Callback resignedMain, QObject* parent)
    : QObject(parent), m_becameMain(std::move(becameMain)), m_resignedMain(std::move(resignedMain)) {
    qApp->installEventFilter(this);
    m_main = mainCandidateOf(QApplication::activeWindow());
}

IWindowMainObserver::~IWindowMainObserver() {
    if (qApp)
        qApp->removeEventFilter(this);
}

QWidget* IWindowMainObserver::mainCandidateOf(QWidget* active) {
    QWidget* window = active ? active->window() : nullptr;
    // A dialog's owner stays main while it is up, however deep the dialogs are stacked.
    while (window && qobject_cast<QDialog*>(window)) {
        QWidget* owner = window->parentWidget();
        window = owner ? owner->window() : nullptr;
    }
    if (!window)
        return nullptr;
    switch (window->windowType()) {
    case Qt::Tool:
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Drawer:
    case Qt::Sheet:
        return nullptr;
    default:
        return window;
    }
}

bool IWindowMainObserver::isInMainWindow(const QWidget* widget) {
    QWidget* main = mainCandidateOf(QApplication::activeWindow());
    return widget && main && widget->window() == main;
}

bool IWindowMainObserver::eventFilter(QObject* watched, QEvent* event) {
    // Closing or hiding the main window ends its being main.
    if (event->type() == QEvent::Hide && watched == m_main.data()) {
        QWidget* previous = m_main.data();
        m_main = nullptr;
        if (m_resignedMain)
            m_resignedMain(previous);
        return QObject::eventFilter(watched, event);
    }
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow())
        activeWindowChanged();
    return QObject::eventFilter(watched, event);
}

void IWindowMainObserver::activeWindowChanged() {
    // Activation and deactivation come in either order: only the application's active window
    // counts, and a panel or no active window at all keeps the main window.
    QWidget* candidate = mainCandidateOf(QApplication::activeWindow());
    if (!candidate || candidate == m_main.data())
        return;
    QPointer<QWidget> previous = m_main;
    m_main = candidate;
    if (previous && m_resignedMain)
        m_resignedMain(previous.data());
    if (m_becameMain && m_main == candidate)
        m_becameMain(candidate);
}

} // namespace quillo
