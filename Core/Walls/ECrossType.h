#pragma once

namespace zelkcore {

// How two plan segments relate; the values are bits, so that "they meet" is the mask 4 | 8.
enum ECrossType : int {
    ECT_None = 0,
    // Parallel, on different lines.
    ECT_Parallel = 1,
    // On one line.
    ECT_Collinear = 2,
    // They meet at an end of either, within the precision.
    ECT_Touch = 4,
    // They cross inside both.
    ECT_Cross = 8,
    // Their lines cross outside the segments.
    ECT_Outside = 16,
    ECT_Meets = ECT_Touch | ECT_Cross,
};

} // namespace zelkcore
