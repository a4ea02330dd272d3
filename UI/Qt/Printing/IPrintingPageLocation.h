#pragma once

#include <cstdint>

namespace quillo {

// The cell of one page in a sheet's grid of printer pages.
struct _PageLocation {
    int64_t rowIndex = 0;
    int64_t colIndex = 0;

    bool operator==(const _PageLocation&) const = default;
};

inline _PageLocation NSMakePageLocation(int64_t row, int64_t column) { return {row, column}; }

// The location moved by `offset` rows and columns.
inline _PageLocation NSMoveLocation(const _PageLocation& location, const _PageLocation& offset) {
    return {location.rowIndex + offset.rowIndex, location.colIndex + offset.colIndex};
}

} // namespace quillo
