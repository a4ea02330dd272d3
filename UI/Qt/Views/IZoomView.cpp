#include "UI/Qt/Views/IZoomView.h"

#include "Core/Qt/CQtHandlerGuard.h"
#include "UI/Qt/Views/I2DViewBase.h"
#include "UI/Qt/Window/IViewHostWindow.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QToolButton>

#include <cmath>

namespace quillo {

using zelkcore::callQtHandler;

namespace {

struct ZoomItem {
    const char* action;
    const char* title;
};

// The zoom menu of the control; an empty action is a separator.
constexpr ZoomItem kZoomItems[] = {
    {"viewZoomIn", "Zoom In"},
    {"viewZoomOut", "Zoom Out"},
    {"", ""},
    {"viewZoomTo25", "25%"},
    {"viewZoomTo50", "50%"},
    {"viewZoomTo75", "75%"},
    {"viewZoomTo100", "100%"},
    {"viewZoomTo150", "150%"},
    {"viewZoomTo200", "200%"},
    {"viewZoomTo400", "400%"},
    {"", ""},
    {"viewZoomToFitPlan", "Zoom to Fit"},
    {"viewZoomToFitWidth", "Fit Width"},
    {"viewZoomToFitHeight", "Fit Height"},
    {"", ""},
    {"viewZoomToCustom", "Custom..."},
};

// The user's number format first, then the C one.
float percentOf(const QString& text) {
    bool ok = false;
    float value = QLocale().toFloat(text.trimmed().remove(QLatin1Char('%')), &ok);
    if (!ok)
        value = QLocale::c().toFloat(text.trimmed().remove(QLatin1Char('%')), &ok);
    return ok && std::isfinite(value) ? value : 0.0f;
}

} // namespace

IZoomView::IZoomView(I2DViewBase* view, QWidget* parent)
    : QWidget(parent), m_view(view), m_control(new QToolButton(this)), m_field(new QLineEdit(this)),
      m_menu(new QMenu(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_control->setObjectName("zoomControl");
    m_control->setProperty("tag", 304);
    m_control->setAutoRaise(true);
    m_control->setPopupMode(QToolButton::InstantPopup);
    m_control->setMenu(m_menu);
    m_field->setObjectName("customZoomField");
    m_field->setProperty("tag", 305);
    m_field->setAlignment(Qt::AlignCenter);
    m_field->hide();
    m_field->setEnabled(false);
    layout->addWidget(m_control);
    layout->addWidget(m_field);
    setFixedWidth(64);
    for (const ZoomItem& item : kZoomItems) {
        if (!*item.action) {
            m_menu->addSeparator();
            continue;
        }
        QAction* action = m_menu->addAction(tr(item.title));
        action->setObjectName(item.action);
        connect(action, &QAction::triggered, this, [this, name = std::string(item.action)] {
            callQtHandler("zoom menu", [&] {
                if (I2DViewBase* target = targetView())
                    target->performAction(name);
            });
        });
    }
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        callQtHandler("zoom menu", [&] {
            if (I2DViewBase* target = targetView())
                for (QAction* action : m_menu->actions())
                    if (!action->isSeparator())
                        target->validateMenuItem(action);
        });
    });
    connect(m_field, &QLineEdit::returnPressed, this,
            [this] { callQtHandler("custom zoom", [&] { setCustomZoom(); }); });
    m_field->installEventFilter(this);
    updateZoom(1.0f);
}

I2DViewBase* IZoomView::targetView() const {
    if (m_view && m_view->getMainWindow())
        if (I2DViewBase* visible = m_view->getMainWindow()->getVisible2DView())
            return visible;
    return m_view;
}

bool IZoomView::isCustomZoomShown() const {
    return !m_field->isHidden();
}

void IZoomView::showCustomZoom() {
    // The field opens on the current zoom, selected, so that it is seen in the box and a typed
    // value replaces it.
    m_field->setText(m_control->text().remove(QLatin1Char('%')));
    m_field->selectAll();
    m_field->show();
    m_field->setEnabled(true);
    m_control->hide();
    // Chosen from a menu of a window that is not the active one, as the accessibility interface
    // does, the field would take no keys: the window comes forward with it.
    if (QWidget* window = m_field->window(); window && !window->isActiveWindow())
        window->activateWindow();
    m_field->setFocus(Qt::OtherFocusReason);
}

void IZoomView::setCustomZoom() {
    const float percent = percentOf(m_field->text());
    if (percent != 0.0f)
        if (I2DViewBase* target = targetView())
            target->setZoomByVal(percent / 100.0f);
    hideCustomZoom();
}

void IZoomView::hideCustomZoom() {
    m_field->hide();
    m_field->setEnabled(false);
    m_control->show();
    if (I2DViewBase* target = targetView())
        target->setFocus(Qt::OtherFocusReason);
}

void IZoomView::updateZoom(float zoom) {
    // A factor that is no number leaves the text as it was.
    if (!std::isfinite(zoom) || std::abs(zoom) > 1e7f)
        return;
    m_control->setText(QString::number(int(zoom * 100.0f + 0.5f)) + QLatin1Char('%'));
}

bool IZoomView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Tab and completion (Escape) abandon the typed value.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape) {
            hideCustomZoom();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillo
