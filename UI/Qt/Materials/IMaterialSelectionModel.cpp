/*
 * Puts a rewrite step between a proposed selection and the selection that takes effect. Both
 * select overloads meet in the one taking a QItemSelection, which works out the resulting rows
 * with proposedRows, hands them to m_rewrite and applies the answer as whole rows. Without a
 * rewrite, with NoUpdate or while m_passing is set, the command goes straight to Qt.
 */
#include "UI/Qt/Materials/IMaterialSelectionModel.h"

#include <algorithm>

namespace quillo {

namespace {

QItemSelection selectionOfRows(const QModelIndexList& rows) {
    QItemSelection selection;
    for (const QModelIndex& row : rows)
        if (row.isValid())
            selection.select(row, row);
    return selection;
}

} // namespace

IMaterialSelectionModel::IMaterialSelectionModel(QAbstractItemModel* model, QObject* parent)
    : QItemSelectionModel(model, parent) {}

void IMaterialSelectionModel::selectRowsUnchanged(const QModelIndexList& rows) {
    // The base call emits its change signals before it returns; a select made by a slot in that
    // time sees the flag and is not rewritten.
    m_passing = true;
    QItemSelectionModel::select(selectionOfRows(rows), ClearAndSelect | Rows);
    m_passing = false;
}

QModelIndexList IMaterialSelectionModel::proposedRows(const QItemSelection& selection, SelectionFlags command) const {
    // Clear starts from nothing, otherwise from the present rows. With A and B selected, Toggle
    // over B and C leaves A and C.
    QModelIndexList rows = (command & Clear) ? QModelIndexList() : selectedRows(0);
    QModelIndexList touched;
    for (const QModelIndex& index : selection.indexes())
        if (const QModelIndex row = index.siblingAtColumn(0); row.isValid() && !touched.contains(row))
            touched.push_back(row);
    for (const QModelIndex& row : touched) {
        const bool present = rows.contains(row);
        if ((command & Toggle) ? !present : (command & Select) && !present)
            rows.push_back(row);
        else if ((command & Toggle) ? present : (command & Deselect) && present)
            rows.removeAll(row);
    }
    return rows;
}

void IMaterialSelectionModel::select(const QModelIndex& index, SelectionFlags command) {
    select(index.isValid() ? QItemSelection(index, index) : QItemSelection(), command);
}

void IMaterialSelectionModel::select(const QItemSelection& selection, SelectionFlags command) {
    if (m_passing || !m_rewrite || command == NoUpdate) {
        QItemSelectionModel::select(selection, command);
        return;
    }
    const QModelIndexList answer = m_rewrite(proposedRows(selection, command));
    QModelIndexList current = selectedRows(0);
    // Any fixed order will do: it only makes the comparison independent of the sequence in which
    // rows were picked.
    const auto order = [](const QModelIndex& a, const QModelIndex& b) { return a.internalPointer() < b.internalPointer(); };
    QModelIndexList sortedAnswer = answer;
    std::sort(current.begin(), current.end(), order);
    std::sort(sortedAnswer.begin(), sortedAnswer.end(), order);
    sortedAnswer.erase(std::unique(sortedAnswer.begin(), sortedAnswer.end()), sortedAnswer.end());
    // An unchanged answer changes nothing, so that no selection change is reported.
    if (current == sortedAnswer)
        return;
    m_passing = true;
    QItemSelectionModel::select(selectionOfRows(answer), ClearAndSelect | Rows);
    m_passing = false;
}

} // namespace quillo
