#pragma once

#include <set>
#include <vector>

namespace quillo {

// The selection rules of a grid of cells with a true multiple selection, for the grids of the
// library panel to apply through their selection models. Cells are numbered in grid order; a cell
// may be empty (no item at that place of the grid). The selected cells stay sorted; the last
// selected cell cannot be deselected by itself, and a new Shift range replaces the previous range
// while the cells selected before it stay.
class IMultiselectMatrix {
public:
    explicit IMultiselectMatrix(std::vector<bool> cellHasItem);

    int cellCount() const { return int(m_hasItem.size()); }
    // Adds the cell to the selection and makes it current; an earlier range stays selected but
    // stops being the range a Shift selection replaces.
    void selectCell(int cell);
    void addToSelection(int cell) { selectCell(cell); }
    void deselectAllCells();
    // Removes the cell unless it is the only selected one; the cell now at its place (or the last
    // one) becomes current.
    void deselectCell(int cell);
    // A plain click: the cell alone, unless it already is the only selected and current cell.
    void changeSelectionTo(int cell);
    // A Shift click from the anchor (-1 for none: the first cell) to the target.
    void selectByShift(int anchor, int target);
    // Every cell with an item; empty places are skipped.
    void selectAll();

    const std::vector<int>& selectedCells() const { return m_selected; }
    int currentCell() const { return m_current; }
    // A cell's shown state: on for selected cells with an item.
    bool isCellOn(int cell) const;
    bool checkSynchronizedSelectedCells() const;

private:
    bool valid(int cell) const { return cell >= 0 && cell < cellCount(); }
    void insertSorted(int cell);

    std::vector<bool> m_hasItem;
    std::vector<bool> m_on;
    std::vector<int> m_selected;
    std::set<int> m_selectedByShift;
    int m_current = -1;
};

} // namespace quillo
