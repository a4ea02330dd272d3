/*
 * Orders printed pages by sheet, row and column, and hashes the same three fields, so equal pages
 * hash alike.
 */
#include "UI/Qt/Printing/IPrintingPageInfo.h"

namespace quillo {

namespace {

template <typename T> int order(T a, T b) { return a < b ? -1 : (b < a ? 1 : 0); }

} // namespace

int IPrintingPageInfo::compare(const IPrintingPageInfo& other) const {
    if (const int bySheet = order(m_sheetIndex, other.m_sheetIndex))
        return bySheet;
    if (const int byRow = order(m_pageLocation.rowIndex, other.m_pageLocation.rowIndex))
        return byRow;
    return order(m_pageLocation.colIndex, other.m_pageLocation.colIndex);
}

// Sheet 1, row 2, column 3 gives 1 | 512 | 196608 = 197121.
size_t IPrintingPageInfo::hash() const {
    return size_t(m_sheetIndex) | (size_t(m_pageLocation.rowIndex) << 8) | (size_t(m_pageLocation.colIndex) << 16);
}

} // namespace quillo
