/*
 * Shows one colour and lets the user replace it through Qt's colour dialog. A left click, Space or
 * Return leads to openPanel, whose result goes through chooseColor to setColor and then to the
 * action. Code that calls setColor directly changes the well without sending the action.
 */
#include "UI/Qt/Controls/IColorWell.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace quillo {

IColorWell::IColorWell(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

void IColorWell::setColor(const QColor& colour) {
    if (colour != m_color) {
        m_color = colour;
        update();
    }
}

void IColorWell::chooseColor(const QColor& colour) {
    // A cancelled dialog returns an invalid colour, which must neither replace the current one nor
    // send the action.
    if (!colour.isValid())
        return;
    // The colour is stored first, so the action can read the new one from the well it is given.
    setColor(colour);
    if (m_action)
        m_action(this);
}

void IColorWell::openPanel() {
    if (!isEnabled())
        return;
    QColorDialog::ColorDialogOptions options;
    if (panelShowsAlpha())
        options |= QColorDialog::ShowAlphaChannel;
    const QColor chosen = QColorDialog::getColor(m_color, this, QString(), options);
    chooseColor(chosen);
}

void IColorWell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Button));
    painter.drawRect(r);
    // The frame's pen covers one pixel more than r, hence 4 against 3: at 44 by 22 the swatch is
    // 36 by 14, with 4 pixels free on each side.
    const QRect swatch = r.adjusted(4, 4, -3, -3);
    // A checkerboard under a translucent colour.
    if (m_color.alpha() < 255) {
        for (int y = swatch.top(); y <= swatch.bottom(); y += 4)
            for (int x = swatch.left(); x <= swatch.right(); x += 4)
                painter.fillRect(QRect(x, y, 4, 4).intersected(swatch), ((x + y) / 4) % 2 ? Qt::lightGray : Qt::white);
    }
    painter.fillRect(swatch, isEnabled() ? m_color : m_color.lighter(130));
}

void IColorWell::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        openPanel();
}

void IColorWell::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return)
        openPanel();
    else
        QWidget::keyPressEvent(event);
}

} // namespace quillo
