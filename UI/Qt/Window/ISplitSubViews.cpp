#include "UI/Qt/Window/ISplitSubViews.h"

#include <QResizeEvent>

namespace quillo {

ISplitSubViews::ISplitSubViews(QWidget* parent) : QWidget(parent) {
    // The window's background shows through what its content leaves unpainted (the corner
    // between the rulers, the scroll bars' ends).
    setAutoFillBackground(true);
}

void ISplitSubViews::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (QObject* child : children())
        if (QWidget* content = qobject_cast<QWidget*>(child); content && !content->isWindow() && !content->isHidden())
            content->setGeometry(rect());
}

} // namespace quillo
