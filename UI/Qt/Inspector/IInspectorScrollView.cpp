/*
 * Lays out one inspector pane inside the scroll area without the area's own widget resizing:
 * construction records the pane's minimum size, and each resize or change of that minimum sizes
 * the pane again.
 */
#include "UI/Qt/Inspector/IInspectorScrollView.h"

#include "UI/Qt/Inspector/IInspectorSubview.h"

#include <QResizeEvent>
#include <QScrollBar>

namespace quillo {

IInspectorScrollView::IInspectorScrollView(IInspectorSubview* pane, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    if (pane) {
        pane->adjustSize();
        // Measured before setWidget, after adjustSize has settled the layout; the larger of both
        // sizes wins in each direction.
        m_minContentSize = pane->size().expandedTo(pane->minimumSizeHint());
        setWidget(pane);
    }
}

IInspectorSubview* IInspectorScrollView::pane() const { return static_cast<IInspectorSubview*>(widget()); }

void IInspectorScrollView::setMinContentSize(const QSize& size) {
    m_minContentSize = size;
    updateDocumentViewFrame();
}

QSize IInspectorScrollView::documentSizeFor(int scrollHeight, const QSize& visible, const QSize& minimum) {
    // With a minimum height of 400, a view 402 high keeps the minimum and scrolls, while one 403
    // high gives the visible size.
    return scrollHeight - minimum.height() >= 3 ? visible : minimum;
}

void IInspectorScrollView::updateDocumentViewFrame() {
    QWidget* content = widget();
    if (!content)
        return;
    QSize target = documentSizeFor(height(), viewport()->size(), m_minContentSize);
    // The pane never gets narrower than the visible area.
    target.setWidth(std::max(target.width(), viewport()->width()));
    // Only the size: the scroll position is the scroll area's.
    if (content->size() != target)
        content->resize(target);
}

void IInspectorScrollView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    updateDocumentViewFrame();
}

} // namespace quillo
