/*
 * Notes the cell under a mouse press and keeps a press right of the first column from replacing an
 * existing selection. mousePressEvent stores the cell and then lets the base class run, which asks
 * selectionCommand how the selection should change. getSelectionIndices turns the resulting
 * selection into plain row numbers for callers.
 */
#include "UI/Qt/Inspector/ILampTableView.h"

#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>

namespace quillo {

ILampTableView::ILampTableView(QWidget* parent) : QTableView(parent) {
    setObjectName("LampComposerTable");
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
}

void ILampTableView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    // Stored before the base handler, whose selection signals may reach slots that read it. A
    // press outside the cells stores -1, so no older cell lingers.
    m_customClickedRow = at.isValid() ? at.row() : -1;
    m_customClickedColumn = at.isValid() ? at.column() : -1;
    QTableView::mousePressEvent(event);
}

QItemSelectionModel::SelectionFlags ILampTableView::selectionCommand(const QModelIndex& index,
                                                                     const QEvent* event) const {
    const bool press = event && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove);
    // Moves count too, or a drag from such a cell would change the selection. With nothing
    // selected the base class decides, so a first press in column 2 can still select its row.
    if (press && index.isValid() && index.column() > 0 && selectionModel() && selectionModel()->hasSelection())
        return QItemSelectionModel::NoUpdate;
    return QTableView::selectionCommand(index, event);
}

std::vector<unsigned long> getSelectionIndices(const QTableView* table) {
    std::vector<unsigned long> indices;
    if (!table || !table->selectionModel())
        return indices;
    for (const QModelIndex& row : table->selectionModel()->selectedRows())
        indices.push_back(static_cast<unsigned long>(row.row()));
    // selectedRows promises no order: rows 4, 1, 2 come out as 1, 2, 4.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

} // namespace quillo
