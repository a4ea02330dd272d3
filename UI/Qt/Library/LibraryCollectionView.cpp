/*
 * Runs the grid of a library tab: it sizes square pictures from a percentage, spreads the cells
 * over the viewport and turns mouse, key and drag events into calls on the tab's ILibraryView and
 * its controller. The layout rests on m_percent and m_space; relayoutCells derives the spacing and
 * the grid size from them and the viewport's width. Clicks are tested against the rectangles from
 * pictureRect and editMarkRect. Selection changes made here go through selectOnly, while
 * selectionCommand filters the ones Qt makes on its own.
 */
#include "UI/Qt/Library/LibraryCollectionView.h"

#include "Core/Qt/CQtHandlerGuard.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Library/ILibraryView.h"
#include "UI/Qt/Controls/IMultiselectMatrix.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <vector>
#include <cmath>

namespace quillo {

LibraryCollectionView::LibraryCollectionView(ILibraryView* libraryView, QWidget* parent)
    : ILibraryBaseCatalog(parent), m_libraryView(libraryView) {
    setObjectName("LibraryCollectionView");
    // The columns follow the viewport's width: a scroll bar that came and went with the rows
    // would change that width, and the layout could settle with fewer columns, more rows than
    // shown and no scroll bar to reach them.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The grid drags its cells itself (the pictures take no drags), and takes the drops.
    setDragEnabled(true);
    setAcceptDrops(true);
    // Drag events arrive at the viewport, the widget under the cursor, and QAbstractScrollArea
    // passes them on to the handlers here, so it has to accept drops as well.
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
}

int LibraryCollectionView::dropRowAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : -1;
}

// Replaces Qt's default drag, which takes its data from the model: here the view supplies the data
// for the selected rows. Without a selection or data no drag starts.
void LibraryCollectionView::startDrag(Qt::DropActions) {
    if (!selectionModel())
        return;
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    // Selected indexes come in no fixed order. Sorting hands the rows over in grid order and makes
    // rows.front() the topmost one, whose picture the drag shows.
    std::sort(rows.begin(), rows.end());
    QMimeData* data = rows.empty() ? nullptr : m_libraryView->dragDataForRows(rows);
    if (!data)
        return;
    // The drag takes ownership of the data in setMimeData, and Qt deletes the drag object itself
    // once the drag is over.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const QVariant icon = model()->index(rows.front(), 0).data(Qt::DecorationRole);
    const QPixmap pixmap = icon.canConvert<QPixmap>() ? icon.value<QPixmap>() : QPixmap();
    if (!pixmap.isNull())
        drag->setPixmap(pixmap.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

// Qt sends move events only after an accepted enter event, so entering asks the same question as
// moving.
void LibraryCollectionView::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void LibraryCollectionView::dragMoveEvent(QDragMoveEvent* event) {
    int row = dropRowAt(event->position().toPoint());
    const Qt::DropAction action = m_libraryView->validateDrop(event->mimeData(), row);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    // Set before accept, so that the action confirmed is the view's choice and not the one
    // proposed by the source.
    event->setDropAction(action);
    event->accept();
}

void LibraryCollectionView::dropEvent(QDropEvent* event) {
    // Stays false unless acceptDrop returns true, so a handler that ends early leaves the drop
    // refused.
    bool taken = false;
    zelkcore::callQtHandler("library grid drop", [&] {
        taken = m_libraryView->acceptDrop(event->mimeData(), dropRowAt(event->position().toPoint()));
    });
    if (taken)
        event->acceptProposedAction();
    else
        event->ignore();
}

QSizeF LibraryCollectionView::calcCellSize(int percent) {
    // At 25 percent the side is 41.5 + 64 = 105.5 and the cell 105.5 by 136.5; at 0 it is 64 by
    // 95, at 100 it is 230 by 261.
    const double side = double(std::clamp(percent, 0, 100)) * 166.0 / 100.0 + 64.0;
    return QSizeF(side, side + 31.0);
}

int LibraryCollectionView::calcInterCellSpace(double width, double side) {
    // Written as negations so that NaN is turned away together with zero and negative values; a
    // zero side would make n infinite.
    if (!(width > 0) || !(side > 0))
        return 0;
    // For width 500 and side 105.5, n is 4, 78 points are spare, and 78 / 5 = 15.6 gives a spacing
    // of 15.
    const double n = std::floor(width / side);
    return int(std::floor((width - n * side) / (n + 1.0)));
}

void LibraryCollectionView::setPreviewSizeInPercent(int percent) {
    m_percent = std::clamp(percent, 0, 100);
    relayoutCells();
}

void LibraryCollectionView::relayoutCells() {
    const QSizeF cell = calcCellSize(m_percent);
    // The left margin of m_space / 2 has already been taken from the viewport; adding it back
    // keeps the result independent of the previous layout. With spacing 15 a viewport of 493
    // counts as 500 again and yields 15 once more.
    const double width = viewport()->width() + m_space / 2;
    const int space = calcInterCellSpace(width, cell.width());
    // A slot holds a cell and one spacing; half a spacing before the first slot makes the left
    // inset a whole spacing, as between the cells.
    if (space != m_space) {
        // Stored before the margins change: that change resizes the viewport, and a layout run
        // during the resize must add back the new margin, not the old one.
        m_space = space;
        setViewportMargins(space / 2, 0, 0, 0);
    }
    setGridSize(QSize(int(std::lround(cell.width())) + space, int(std::lround(cell.height() + kLineSpacing))));
}

QRectF LibraryCollectionView::pictureRect(const QRect& slot) const {
    const double side = calcCellSize(m_percent).width();
    return QRectF(slot.x() + (slot.width() - side) / 2.0, slot.y(), side, side);
}

QRectF LibraryCollectionView::editMarkRect(const QRectF& picture) {
    return QRectF(picture.right() - 16.0, picture.bottom() - 16.0, 16.0, 16.0);
}

void LibraryCollectionView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        // Space is consumed even when there is no controller, so it reaches neither the list's own
        // handling nor the parent.
        if (m_libraryView && m_libraryView->parentLibraryController())
            m_libraryView->parentLibraryController()->togglePreviewPopover();
        return;
    }
    // The grid's own keys work with the control key held; others travel on to the panel.
    if (event->modifiers() & Qt::MetaModifier) {
        QListView::keyPressEvent(event);
        return;
    }
    event->ignore();
}

void LibraryCollectionView::selectOnly(const QModelIndex& index) {
    if (!selectionModel())
        return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

QItemSelectionModel::SelectionFlags LibraryCollectionView::selectionCommand(const QModelIndex& index,
                                                                            const QEvent* event) const {
    // Only a toggle of a selected cell can empty the selection, so other commands pass unchanged.
    // With rows 2 and 5 selected, toggling 5 turns its cell off and the flags go through; with 2
    // alone its cell stays on and NoUpdate keeps it selected.
    const QItemSelectionModel::SelectionFlags flags = ILibraryBaseCatalog::selectionCommand(index, event);
    QItemSelectionModel* selection = selectionModel();
    if (!index.isValid() || !selection || !model() || !(flags & QItemSelectionModel::Toggle) ||
        !selection->isSelected(index))
        return flags;
    // Every place of the grid holds an item; the matrix keeps the last selected cell.
    IMultiselectMatrix matrix(std::vector<bool>(size_t(model()->rowCount()), true));
    for (const QModelIndex& selected : selection->selectedIndexes())
        matrix.selectCell(selected.row());
    matrix.deselectCell(index.row());
    return matrix.isCellOn(index.row()) ? QItemSelectionModel::NoUpdate : flags;
}

void LibraryCollectionView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        // A click on an unselected cell makes it the selection; on a selected one the whole
        // selection stays for the menu.
        if (index.isValid() && selectionModel() && !selectionModel()->isSelected(index))
            selectOnly(index);
        // The base class does not see the right button, so its press handling cannot reduce a
        // multiple selection before the menu opens.
        event->accept();
        return;
    }
    ILibraryBaseCatalog::mousePressEvent(event);
}

void LibraryCollectionView::mouseReleaseEvent(QMouseEvent* event) {
    // The base class finishes its own release handling first; selectOnly below then has the last
    // word on the selection.
    ILibraryBaseCatalog::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_libraryView || !m_libraryView->isMaterialView())
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || !index.data(Qt::UserRole + 3).toBool())
        return;
    if (editMarkRect(pictureRect(visualRect(index))).contains(event->position())) {
        selectOnly(index);
        m_libraryView->editIconClickedOnRow(index.row());
    }
}

void LibraryCollectionView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || event->button() != Qt::LeftButton || !m_libraryView) {
        ILibraryBaseCatalog::mouseDoubleClickEvent(event);
        return;
    }
    selectOnly(index);
    m_libraryView->didDoubleClickOnRow(index.row());
}

void LibraryCollectionView::focusOutEvent(QFocusEvent* event) {
    if (m_libraryView && m_libraryView->parentLibraryController())
        m_libraryView->parentLibraryController()->showHidePreviewPopover(false);
    ILibraryBaseCatalog::focusOutEvent(event);
}

void LibraryCollectionView::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_libraryView || !m_libraryView->contextMenu())
        return;
    if (m_libraryView->parentLibraryController())
        m_libraryView->parentLibraryController()->showHidePreviewPopover(false);
    // popup returns at once, without waiting for a choice. For a right click, mousePressEvent has
    // already settled which cells the menu applies to.
    m_libraryView->contextMenu()->popup(event->globalPos());
}

} // namespace quillo
