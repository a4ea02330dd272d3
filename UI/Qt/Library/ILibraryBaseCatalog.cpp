/*
 * Lays out a wrapping icon list as rows of equal cells, stretched so that the columns use up the
 * width. A new thumbnail side or a resize leads to relayoutCells, which derives the cell from the
 * side, the column count from the cell and the final grid width from the count. The cell delegate
 * uses the same static formulas, so a change to them moves both layout and drawing.
 */
#include "UI/Qt/Library/ILibraryBaseCatalog.h"

#include "UI/Qt/Library/ILibraryBaseCatalogCell.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QResizeEvent>

#include <algorithm>

namespace quillo {

ILibraryBaseCatalog::ILibraryBaseCatalog(QWidget* parent) : QListView(parent) {
    setViewMode(QListView::IconMode);
    setUniformItemSizes(true);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(true);
    setFlow(QListView::LeftToRight);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setViewportMargins(int(kMargin), int(kMargin), 0, 0);
    setFocusPolicy(Qt::StrongFocus);
    setItemDelegate(new ILibraryBaseCatalogCell(this));
}

int ILibraryBaseCatalog::thumbOffset(int side) {
    // The border grows with the side, from 5 at side 30 to 20 at side 230; side 80 gives 8.75, cut
    // to 8.
    return int(double(side - kThumbMinLimit) / double(kThumbMaxLimit - kThumbMinLimit) * 15.0 + 5.0);
}

QSize ILibraryBaseCatalog::cellDrawSize(int side) {
    // Side 80 gives 80 + 2 × 8 = 96 wide and, with the caption strip, 119 high.
    const int width = side + 2 * thumbOffset(side);
    return QSize(width, width + (needDrawTitle(side) ? 23 : 0));
}

int ILibraryBaseCatalog::columnsFor(double width, int cellWidth) {
    if (cellWidth <= 0)
        return 1;
    return std::max(1, int((width - kMargin) / cellWidth));
}

int ILibraryBaseCatalog::filledCellWidth(double width, int columns) {
    return int((width - kMargin) / std::max(1, columns));
}

void ILibraryBaseCatalog::setThumbSize(int side) {
    m_nThumbSize = std::clamp(side, kThumbMinLimit, kThumbMaxLimit);
    relayoutCells();
}

void ILibraryBaseCatalog::relayoutCells() {
    const QSize cell = cellDrawSize(m_nThumbSize);
    // The margin is added because both helpers subtract it again. A viewport 500 wide with cells
    // of 96 gives 5 columns, each widened to 100.
    const double width = viewport()->width() + kMargin;
    const int columns = columnsFor(width, cell.width());
    setGridSize(QSize(filledCellWidth(width, columns), cell.height()));
}

void ILibraryBaseCatalog::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    relayoutCells();
}

void ILibraryBaseCatalog::keyPressEvent(QKeyEvent* event) {
    QItemSelectionModel* selection = selectionModel();
    if (selection && event->key() == Qt::Key_Escape) {
        selection->clearSelection();
        return;
    }
    if (selection && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        // Returning here keeps the list view's own handling of Return from running as well.
        selection->select(currentIndex(), QItemSelectionModel::Toggle);
        return;
    }
    QListView::keyPressEvent(event);
}

} // namespace quillo
