/*
 * Lays out a grid of square preview pictures with evenly shared spacing and passes the user's
 * actions on to an ILibraryView and its controller. A size change goes through
 * setPreviewSizeInPercent to relayoutCells, which keeps m_space in step with the viewport's left
 * margin. Mouse handlers find the cell under the cursor, adjust the selection and then notify the
 * view by row number. The preview popover is toggled by Space and hidden when focus leaves or a
 * menu opens.
 */
#include "UI/Qt/LibraryCollectionView.h"

#include "UI/Qt/ILibraryController.h"
#include "UI/Qt/ILibraryView.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace quillo {

LibraryCollectionView::LibraryCollectionView(ILibraryView* libraryView, QWidget* parent)
    : ILibraryBaseCatalog(parent), m_libraryView(libraryView) {
    setObjectName("LibraryCollectionView");
    // The pictures take no drags themselves: drops reach the grid.
    setDragEnabled(false);
}

QSizeF LibraryCollectionView::calcCellSize(int percent) {
    // Values outside 0 to 100 are clamped first. At 50 percent the side is 83 + 64 = 147 and the
    // cell 147 by 178.
    const double side = double(std::clamp(percent, 0, 100)) * 166.0 / 100.0 + 64.0;
    return QSizeF(side, side + 31.0);
}

int LibraryCollectionView::calcInterCellSpace(double width, double side) {
    if (!(width > 0) || !(side > 0))
        return 0;
    // For width 800 and side 147, five cells take 735; the 65 spare points divided over six gaps
    // give 10.83, cut to 10.
    const double n = std::floor(width / side);
    return int(std::floor((width - n * side) / (n + 1.0)));
}

void LibraryCollectionView::setPreviewSizeInPercent(int percent) {
    m_percent = std::clamp(percent, 0, 100);
    relayoutCells();
}

void LibraryCollectionView::relayoutCells() {
    const QSizeF cell = calcCellSize(m_percent);
    // m_space / 2 is the margin set by the last layout, which the viewport's width no longer
    // includes. Without adding it back, each layout would start from a narrower width than the one
    // before.
    const double width = viewport()->width() + m_space / 2;
    const int space = calcInterCellSpace(width, cell.width());
    // A slot holds a cell and one spacing; half a spacing before the first slot makes the left
    // inset a whole spacing, as between the cells.
    if (space != m_space) {
        m_space = space;
        setViewportMargins(space / 2, 0, 0, 0);
    }
    setGridSize(QSize(int(std::lround(cell.width())) + space, int(std::lround(cell.height() + kLineSpacing))));
}

QRectF LibraryCollectionView::pictureRect(const QRect& slot) const {
    const double side = calcCellSize(m_percent).width();
    // The slot is wider than the picture by the spacing, which is split evenly left and right: a
    // slot of 157 and a side of 147 leave 5 on either side.
    return QRectF(slot.x() + (slot.width() - side) / 2.0, slot.y(), side, side);
}

QRectF LibraryCollectionView::editMarkRect(const QRectF& picture) {
    return QRectF(picture.right() - 16.0, picture.bottom() - 16.0, 16.0, 16.0);
}

void LibraryCollectionView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        if (m_libraryView && m_libraryView->parentLibraryController())
            m_libraryView->parentLibraryController()->togglePreviewPopover();
        return;
    }
    // The grid's own keys work with the control key held; others travel on to the panel.
    if (event->modifiers() & Qt::MetaModifier) {
        QListView::keyPressEvent(event);
        return;
    }
    // An ignored key event is offered by Qt to the parent widget.
    event->ignore();
}

void LibraryCollectionView::selectOnly(const QModelIndex& index) {
    if (!selectionModel())
        return;
    // Sets the current item and the selection in one step, replacing whatever was selected.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void LibraryCollectionView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        // A click on an unselected cell makes it the selection; on a selected one the whole
        // selection stays for the menu.
        if (index.isValid() && selectionModel() && !selectionModel()->isSelected(index))
            selectOnly(index);
        event->accept();
        return;
    }
    ILibraryBaseCatalog::mousePressEvent(event);
}

void LibraryCollectionView::mouseReleaseEvent(QMouseEvent* event) {
    // The base class handles the release before the edit mark is tested, so selectOnly acts on a
    // settled selection.
    ILibraryBaseCatalog::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_libraryView || !m_libraryView->isMaterialView())
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || !index.data(Qt::UserRole + 3).toBool())
        return;
    // The mark is the 16 by 16 square in the picture's lower right corner; a release elsewhere in
    // the cell does nothing more.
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
    // The cell is selected before the view is told, so the view finds the double-clicked row as
    // the whole selection.
    selectOnly(index);
    m_libraryView->didDoubleClickOnRow(index.row());
}

void LibraryCollectionView::focusOutEvent(QFocusEvent* event) {
    if (m_libraryView && m_libraryView->parentLibraryController())
        m_libraryView->parentLibraryController()->showHidePreviewPopover(false);
    ILibraryBaseCatalog::focusOutEvent(event);
}

void LibraryCollectionView::contextMenuEvent(QContextMenuEvent* event) {
    // Without a menu nothing happens, and the popover stays as it is.
    if (!m_libraryView || !m_libraryView->contextMenu())
        return;
    if (m_libraryView->parentLibraryController())
        m_libraryView->parentLibraryController()->showHidePreviewPopover(false);
    m_libraryView->contextMenu()->popup(event->globalPos());
}

} // namespace quillo
