/*
 * Fits the holder's content on each resize, then compares the content's geometry with the holder's
 * own rectangle to decide whether the next paint draws a frame around it. That decision lives in
 * one flag which painting clears, so the content must have its final geometry before the flag is
 * worked out.
 */
#include "UI/Qt/Views/IViewShadowHolder.h"

#include "UI/Qt/Views/I3DViewMain.h"

#include <QPainter>
#include <QResizeEvent>

namespace quillo {

IViewShadowHolder::IViewShadowHolder(QWidget* parent) : QWidget(parent) {}

QWidget* IViewShadowHolder::getFirstSubView() const {
    for (QObject* child : children())
        if (QWidget* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            return widget;
    return nullptr;
}

void IViewShadowHolder::updateDrawShadow() {
    const QWidget* content = getFirstSubView();
    m_drawShadow = content && content->geometry() != rect();
}

void IViewShadowHolder::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The main 3D view keeps within the largest size the graphics allow.
    if (auto* main = dynamic_cast<I3DViewMain*>(getFirstSubView()))
        main->resizeWithOldSuperviewSize();
    else if (QWidget* content = getFirstSubView())
        content->setGeometry(rect());
    updateDrawShadow();
}

void IViewShadowHolder::paintEvent(QPaintEvent*) {
    const QWidget* content = getFirstSubView();
    if (!m_drawShadow || !content)
        return;
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Shadow));
    pen.setWidth(8);
    painter.setPen(pen);
    painter.setOpacity(0.25);
    // The pen is centred on its path, so growing the rectangle by half the pen width, 4 of 8, puts
    // the stroke just outside the content.
    painter.drawRect(content->geometry().adjusted(-4, -4, 4, 4));
    m_drawShadow = false;
}

} // namespace quillo
