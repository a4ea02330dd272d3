/*
 * Sets the previews out as a fixed icon grid with single selection, and turns a dragged item into
 * plain text holding its id.
 */
#include "UI/Qt/Printing/IPrintingPreviewCollectionView.h"

#include <QMimeData>

namespace quillo {

IPrintingPreviewCollectionView::IPrintingPreviewCollectionView(QWidget* parent) : QListWidget(parent) {
    setViewMode(QListView::IconMode);
    setIconSize(QSize(128, 128));
    setGridSize(QSize(140, 172));
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Has to follow setMovement, since a static movement switches dragging off.
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setWordWrap(true);
}

QMimeData* IPrintingPreviewCollectionView::mimeData(const QList<QListWidgetItem*>& items) const {
    // Null mime data starts no drag.
    if (items.isEmpty() || !items.front())
        return nullptr;
    auto* mime = new QMimeData;
    mime->setText(items.front()->data(kGuidRole).toString());
    return mime;
}

} // namespace quillo
