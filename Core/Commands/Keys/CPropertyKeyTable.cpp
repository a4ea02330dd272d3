/*
 * Merges the rows of five families into one vector, built on first use and kept sorted by number,
 * which serves both the lookup by key and the full listing; raw bytes are checked against a row's
 * kind and size.
 */
#include "Core/Commands/Keys/CPropertyKeyTable.h"

#include <algorithm>
#include <cstring>

namespace zelkcore {

namespace {

std::vector<CPropertyKeyRow> gatherRows() {
    std::vector<CPropertyKeyRow> rows;
    for (auto family :
         {CPropertyKeyTable::projectRows(), CPropertyKeyTable::productRows(), CPropertyKeyTable::drawingRows(),
          CPropertyKeyTable::annotationRows(), CPropertyKeyTable::buildingRows()})
        rows.insert(rows.end(), family.begin(), family.end());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
    return rows;
}

const std::vector<CPropertyKeyRow>& allRows() {
    static const std::vector<CPropertyKeyRow> rows = gatherRows();
    return rows;
}

} // namespace

const CPropertyKeyRow* CPropertyKeyTable::find(EPropertyKey key) {
    const auto& rows = allRows();
    const unsigned number = propertyNumber(key);
    const auto it = std::lower_bound(rows.begin(), rows.end(), number,
                                     [](const CPropertyKeyRow& row, unsigned n) { return row.number < n; });
    // The search stops at the first number not below the one sought: were 92 and 103 neighbours,
    // 100 would land on 103, and the equality test turns that into null.
    return it != rows.end() && it->number == number ? &*it : nullptr;
}

std::span<const CPropertyKeyRow> CPropertyKeyTable::rows() {
    return allRows();
}

bool CPropertyKeyTable::isAcceptableData(const CPropertyKeyRow& row, const void* data, size_t size) {
    if (!data)
        return false;
    switch (row.kind) {
    case EPropertyKind::Data:
        return row.size == 0 || size == row.size;
    case EPropertyKind::Text:
        // The minimum of one byte keeps `size - 1` from wrapping at size 0.
        return size >= std::max<uint32_t>(row.size, 1) && static_cast<const char*>(data)[size - 1] == '\0';
    default:
        return false;
    }
}

} // namespace zelkcore
