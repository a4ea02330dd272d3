#pragma once

#include "UI/Qt/Printing/IPrintingPageLocation.h"

#include <cstddef>
#include <cstdint>

namespace quillo {

// One printed page: a sheet and the cell of its page grid.
class IPrintingPageInfo {
public:
    IPrintingPageInfo(uint64_t sheetIndex, const _PageLocation& pageLocation)
        : m_sheetIndex(sheetIndex), m_pageLocation(pageLocation) {}

    uint64_t sheetIndex() const { return m_sheetIndex; }
    const _PageLocation& pageLocation() const { return m_pageLocation; }

    // -1, 0 or 1 by sheet, then row, then column.
    int compare(const IPrintingPageInfo& other) const;
    bool operator==(const IPrintingPageInfo& other) const { return compare(other) == 0; }
    bool operator<(const IPrintingPageInfo& other) const { return compare(other) < 0; }
    size_t hash() const;

private:
    uint64_t m_sheetIndex;
    _PageLocation m_pageLocation;
};

} // namespace quillo
