/*
 * Keeps a grid's selection as a sorted list of cell numbers, with a parallel on/off flag for each
 * cell and one current cell. Single selections go through selectCell, which also forgets the last
 * Shift range; selectByShift remembers its range so that the next one can replace it. The sorted
 * order without duplicates must hold, as the binary searches rely on it.
 */
#include "UI/Qt/Controls/IMultiselectMatrix.h"

#include <algorithm>

namespace quillo {

IMultiselectMatrix::IMultiselectMatrix(std::vector<bool> cellHasItem)
    : m_hasItem(std::move(cellHasItem)), m_on(m_hasItem.size(), false) {}

void IMultiselectMatrix::insertSorted(int cell) {
    const auto at = std::lower_bound(m_selected.begin(), m_selected.end(), cell);
    if (at == m_selected.end() || *at != cell)
        m_selected.insert(at, cell);
}

void IMultiselectMatrix::selectCell(int cell) {
    m_selectedByShift.clear();
    if (!valid(cell))
        return;
    insertSorted(cell);
    m_on[size_t(cell)] = true;
    m_current = cell;
}

void IMultiselectMatrix::deselectAllCells() {
    m_selected.clear();
    m_selectedByShift.clear();
    std::fill(m_on.begin(), m_on.end(), false);
    m_current = -1;
}

void IMultiselectMatrix::deselectCell(int cell) {
    m_selectedByShift.clear();
    const auto at = std::find(m_selected.begin(), m_selected.end(), cell);
    if (at == m_selected.end() || m_selected.size() < 2)
        return;
    const size_t position = size_t(at - m_selected.begin());
    m_selected.erase(at);
    m_on[size_t(cell)] = false;
    // The position is taken before the erase, so it now points at the next cell. With 2, 5, 7
    // selected, removing 5 makes 7 current; removing 7 instead gives min(2, 1) = 1, so 5 becomes
    // current.
    selectCell(m_selected[std::min(position, m_selected.size() - 1)]);
}

void IMultiselectMatrix::changeSelectionTo(int cell) {
    if (cell == m_current && m_selected.size() == 1 && m_selected.front() == cell)
        return;
    deselectAllCells();
    selectCell(cell);
}

// The anchor and the target may come in either order, and both ends belong to the range.
void IMultiselectMatrix::selectByShift(int anchor, int target) {
    if (!valid(target))
        return;
    if (anchor < 0) {
        if (cellCount() == 0)
            return;
        anchor = 0;
        selectCell(0);
    }
    if (!valid(anchor))
        return;
    const int low = std::min(anchor, target), high = std::max(anchor, target);
    std::vector<int> start = m_selected;
    // The previous range is taken out before the new one goes in. With 1 and 3 selected, a range
    // from 3 to 6 gives 1, 3, 4, 5, 6; a second one from 3 to 4 starts from 1 alone and gives 1,
    // 3, 4.
    if (!m_selectedByShift.empty()) {
        std::erase_if(start, [this](int c) { return m_selectedByShift.count(c) != 0; });
        m_selectedByShift.clear();
    }
    for (int c = low; c <= high; ++c)
        m_selectedByShift.insert(c);
    m_selected = start;
    for (int c = low; c <= high; ++c)
        insertSorted(c);
    // The flags are rebuilt over the whole grid, because cells of the replaced range may have to
    // go off.
    for (int c = 0; c < cellCount(); ++c)
        if (m_hasItem[size_t(c)])
            m_on[size_t(c)] = std::binary_search(m_selected.begin(), m_selected.end(), c);
}

void IMultiselectMatrix::selectAll() {
    deselectAllCells();
    for (int c = 0; c < cellCount(); ++c)
        if (m_hasItem[size_t(c)]) {
            m_selected.push_back(c);
            m_on[size_t(c)] = true;
        }
}

bool IMultiselectMatrix::isCellOn(int cell) const { return valid(cell) && m_on[size_t(cell)]; }

bool IMultiselectMatrix::checkSynchronizedSelectedCells() const {
    return std::find(m_selected.begin(), m_selected.end(), m_current) != m_selected.end();
}

} // namespace quillo
