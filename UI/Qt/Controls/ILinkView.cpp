/*
 * Shows linked text without a background of its own and decides the mouse cursor from the area the
 * text covers. Clicks on anchors go through ILinkTextField::openLink, so an opener installed there
 * serves this view too. The cursor is worked out again on mouse moves and on resizes, from the
 * current layout and scroll position.
 */
#include "UI/Qt/Controls/ILinkView.h"

#include "UI/Qt/Controls/ILinkTextField.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace quillo {

ILinkView::ILinkView(QWidget* parent) : QTextBrowser(parent) {
    // Not opaque: the parent's background shows through.
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // With this off the browser does not navigate to a clicked link itself, but still emits
    // anchorClicked, which the connection below handles.
    setOpenLinks(false);
    // Without tracking, move events arrive only while a button is held, and the cursor would not
    // follow plain hovering.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { ILinkTextField::openLink(url); });
}

QRect ILinkView::linkCursorRect() const {
    if (document()->isEmpty())
        return QRect();
    // The bounding rectangle of the glyphs of every line, in the viewport.
    QRectF bounds;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // Line rectangles are relative to their block, so each is shifted by the block's place in
        // the document before being united.
        const QPointF origin = document()->documentLayout()->blockBoundingRect(block).topLeft();
        const QTextLayout* layout = block.layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i)
            bounds |= layout->lineAt(i).naturalTextRect().translated(origin);
    }
    if (bounds.isEmpty())
        return QRect();
    // The bounds are in document coordinates; subtracting the scroll values turns them into
    // viewport ones, which updateCursor compares with the mouse position.
    bounds.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    QRect rect(int(std::floor(bounds.x())), int(std::floor(bounds.y())), int(std::ceil(bounds.width())),
               int(std::ceil(bounds.height())));
    rect.setWidth(std::min(rect.width(), viewport()->width()));
    return rect;
}

void ILinkView::updateCursor(const QPoint& point) {
    viewport()->setCursor(linkCursorRect().contains(point) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ILinkView::mouseMoveEvent(QMouseEvent* event) {
    QTextBrowser::mouseMoveEvent(event);
    // The browser sets its own cursor over links; the rectangle's rule comes last.
    updateCursor(event->position().toPoint());
}

void ILinkView::resizeEvent(QResizeEvent* event) {
    QTextBrowser::resizeEvent(event);
    // A resize can rewrap the text under a still mouse, with no move event to follow, so the
    // pointer's position is asked for here.
    updateCursor(viewport()->mapFromGlobal(QCursor::pos()));
}

} // namespace quillo
