/*
 * Keeps a toolbar button's logical state apart from the look it shows, and paints the button
 * itself instead of leaving that to the platform style. A subclass records a state with setState
 * and then passes it to drawButtonState, which schedules a repaint when the look changes.
 * paintEvent reads only the shown state, lays the marked background first and draws the image with
 * its optional badge over it.
 */
#include "UI/Qt/Toolbar/IToolbarButtonBase.h"

#include "UI/Qt/Controls/UIUtils.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillo {

IToolbarButtonBase::IToolbarButtonBase(IMainWindow* controller, QWidget* parent)
    : QToolButton(parent), m_controller(controller) {
    resize(kWidth, kHeight);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
}

// Changes no pixels: drawButtonState must follow for the new state to be seen.
void IToolbarButtonBase::setState(int state) {
    if (state != kOff && state != kOn && state != kMixed)
        return;
    m_state = state;
}

void IToolbarButtonBase::drawButtonState(int state) {
    if (state != kOff && state != kOn && state != kMixed)
        return;
    // A tool change tells every button of its kind; only those whose look changes repaint.
    if (state == m_shownState)
        return;
    m_shownState = state;
    update();
}

void IToolbarButtonBase::setImageName(const std::string& name) {
    m_imageName = name;
    setIcon(QIcon(UIUtils::namedPixmap(name)));
    update();
}

void IToolbarButtonBase::activateToolByTag(int, bool, bool) {}

QAction* IToolbarButtonBase::menuRepresentationItem(QObject*) const { return nullptr; }

void IToolbarButtonBase::drawImage(QPainter& painter, const QRect& frame, const QPixmap& image, const QPixmap& badge,
                                   bool enabled) {
    if (image.isNull())
        return;
    // Sizes are in points, so a 64 x 48 pixel image at ratio 2 counts as 32 x 24; in a 47 x 27
    // frame it lands at x = floor(7.5) = 7 and y = floor(1.5) = 1. A badge 10 points wide then
    // starts at 7 + 32 - 5 = 34.
    const double ratio = image.devicePixelRatio();
    const double w = image.width() / ratio, h = image.height() / ratio;
    const double x = std::floor(frame.x() + (frame.width() - w) / 2);
    const double y = std::floor(frame.y() + (frame.height() - h) / 2);
    painter.save();
    painter.setOpacity(enabled ? 1.0 : 0.5);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawPixmap(QPointF(x, y), image);
    if (!badge.isNull()) {
        const double bw = badge.width() / badge.devicePixelRatio();
        painter.drawPixmap(QPointF(x + w - std::floor(bw / 2), frame.y() + 1), badge);
    }
    painter.restore();
}

void IToolbarButtonBase::drawMarkedBackground(QPainter& painter, const QRect& frame, const QPalette& palette) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(frame).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    painter.fillPath(path, palette.color(QPalette::Mid));
    painter.restore();
}

void IToolbarButtonBase::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_shownState != kOff)
        drawMarkedBackground(painter, rect(), palette());
    // The badge needs both the mixed look and the subclass's consent, so a button shown as on
    // carries none.
    const QPixmap badge = m_shownState == kMixed && drawBadgeImage() ? UIUtils::namedPixmap("toolbarBadgeBlue") : QPixmap();
    drawImage(painter, rect(), UIUtils::namedPixmap(m_imageName), badge, isEnabled());
}

} // namespace quillo
