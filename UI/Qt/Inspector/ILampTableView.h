#pragma once

#include <QTableView>

#include <vector>

namespace quillo {

// The lamp editor's table of lights. A press in any column but the first, while lights are
// selected, leaves the selection alone: the row's pop-up or switch then acts on the selected
// lights instead of selecting its own row. The last press's row and column are kept.
class ILampTableView : public QTableView {
public:
    explicit ILampTableView(QWidget* parent = nullptr);

    int customClickedRow() const { return m_customClickedRow; }
    int customClickedColumn() const { return m_customClickedColumn; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    int m_customClickedRow = -1;
    int m_customClickedColumn = -1;
};

// The selected rows of a table in ascending order; empty without a selection.
std::vector<unsigned long> getSelectionIndices(const QTableView* table);

} // namespace quillo
