/*
 * Paints a rule down the left edge and gives each child widget that is not a window the rest of
 * the pane.
 */
#include "UI/Qt/Inspector/IInspectorContentView.h"

#include <QPainter>
#include <QResizeEvent>

namespace quillo {

IInspectorContentView::IInspectorContentView(QWidget* parent) : QWidget(parent) { setAutoFillBackground(true); }

void IInspectorContentView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    // At x = 0.5 a pen one point wide covers exactly the first column, from 0 to 1, which
    // resizeEvent leaves free of children.
    painter.drawLine(QPointF(0.5, 0), QPointF(0.5, height()));
}

void IInspectorContentView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The inspector's view starts one point in, right of the rule.
    for (QObject* child : children())
        if (QWidget* content = qobject_cast<QWidget*>(child); content && !content->isWindow())
            content->setGeometry(1, 0, std::max(0, width() - 1), height());
}

} // namespace quillo
