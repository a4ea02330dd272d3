#include "Core/Qt/CXInputStateQt.h"

#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Qt/CViewEventQt.h"
#include "Core/Qt/CVirtualKeyCodesQt.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputEvent>
#include <QKeyEvent>
#include <QStyleHints>
#include <QWidget>

namespace zelkcore {

namespace {

CXInputStateQt* s_liveState = nullptr;

} // namespace

CXInputStateQt::CXInputStateQt() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
    s_liveState = this;
}

CXInputStateQt::~CXInputStateQt() {
    if (s_liveState == this)
        s_liveState = nullptr;
    if (&CXInputState::current() == this)
        CXInputState::setCurrent(nullptr);
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool CXInputStateQt::isKeyPressed(uint32_t keyCode) const { return m_pressedKeys.count(keyCode) != 0; }

uint32_t CXInputStateQt::getKeyModifiers() const { return m_modifiers; }

uint32_t CXInputStateQt::getPressedMouseButtons() const {
    return CViewEventQt::buttonsOf(int(QGuiApplication::mouseButtons()));
}

float CXInputStateQt::getDoubleClickInterval() const {
    const QStyleHints* hints = QGuiApplication::styleHints();
    return hints ? float(hints->mouseDoubleClickInterval()) / 1000.0f : 0.5f;
}

void CXInputStateQt::clear() {
    m_pressedKeys.clear();
    m_modifiers = 0;
}

void CXInputStateQt::keepAheadOfOtherFilters() {
    QCoreApplication* application = QCoreApplication::instance();
    if (s_liveState && application)
        application->installEventFilter(s_liveState);
}

bool CXInputStateQt::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // A key event reaches the window and then each widget it passes through: the state
        // follows the key, not the deliveries.
        const auto* key = static_cast<const QKeyEvent*>(event);
        const uint32_t code = CVirtualKeyCodesQt::fromEvent(*key);
        m_modifiers = CViewEventQt::modifiersOf(int(key->modifiers()));
        if (code != EVK_None) {
            if (event->type() == QEvent::KeyPress)
                m_pressedKeys.insert(code);
            else if (!key->isAutoRepeat())
                m_pressedKeys.erase(code);
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        // Modifiers pressed while another program was active show first on the pointer's events.
        m_modifiers = CViewEventQt::modifiersOf(int(static_cast<const QInputEvent*>(event)->modifiers()));
        break;
    case QEvent::ApplicationDeactivate:
    case QEvent::WindowDeactivate:
        clear();
        break;
    case QEvent::Hide:
        // A key that chose an item of a popup menu is released after the popup has gone, and that
        // release reaches no window: a held key would stay held for ever.
        if (const auto* widget = qobject_cast<const QWidget*>(watched);
            widget && widget->isWindow() && widget->windowType() == Qt::Popup)
            clear();
        break;
    case QEvent::ApplicationStateChange:
        if (static_cast<const QApplicationStateChangeEvent*>(event)->applicationState() != Qt::ApplicationActive)
            clear();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zelkcore
