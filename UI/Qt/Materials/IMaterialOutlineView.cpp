#include "UI/Qt/Materials/IMaterialOutlineView.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace quillo {

IMaterialOutlineView::IMaterialOutlineView(QWidget* parent) : ICommonOutlineView(parent) {
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
}

QModelIndex IMaterialOutlineView::rowAt(const QPoint& point) const { return indexAt(point).siblingAtColumn(0); }

void IMaterialOutlineView::startDrag(Qt::DropActions) {
    if (!m_dragData)
        return;
    QPixmap image;
    QMimeData* data = m_dragData(selectionModel()->selectedRows(0), image);
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    if (!image.isNull()) {
        drag->setPixmap(image);
        // The picture sits below and right of the pointer, clear of the rows it passes over.
        drag->setHotSpot(QPoint(-24, -24));
    }
    drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::LinkAction);
}

namespace {

// The operation the outline wants, when the drag's source allows it; else the one the source
// proposes, so that a catalog drag offering only copy and move still lands.
Qt::DropAction allowedAction(const QDropEvent* event, Qt::DropAction wanted) {
    return (event->possibleActions() & wanted) ? wanted : event->proposedAction();
}

} // namespace

void IMaterialOutlineView::dragEnterEvent(QDragEnterEvent* event) {
    // Entering is allowed for any drag the outline might take somewhere; the rows decide on move.
    if (m_validateDrop && event->mimeData())
        event->acceptProposedAction();
    else
        event->ignore();
}

void IMaterialOutlineView::dragMoveEvent(QDragMoveEvent* event) {
    const QModelIndex row = rowAt(event->position().toPoint());
    const Qt::DropAction action = m_validateDrop ? m_validateDrop(event->mimeData(), row) : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction) {
        event->ignore(visualRect(row));
        return;
    }
    event->setDropAction(allowedAction(event, action));
    event->accept(visualRect(row));
}

void IMaterialOutlineView::dragLeaveEvent(QDragLeaveEvent* event) { event->accept(); }

void IMaterialOutlineView::dropEvent(QDropEvent* event) {
    const QModelIndex row = rowAt(event->position().toPoint());
    const Qt::DropAction action = m_validateDrop ? m_validateDrop(event->mimeData(), row) : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction || !m_acceptDrop || !m_acceptDrop(event->mimeData(), row)) {
        event->ignore();
        return;
    }
    event->setDropAction(allowedAction(event, action));
    event->accept();
}

} // namespace quillo
