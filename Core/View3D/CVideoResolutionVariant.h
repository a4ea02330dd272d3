#pragma once

namespace zelkcore {

// One row of a movie frame-size table: the encoded size, the name shown after it (a key of the
// string table; empty for none) and the height the frames are rendered at (0: the size itself).
struct CVideoResolutionVariant {
    int m_width;
    int m_height;
    const char* m_name;
    int m_baseHeight;
};

} // namespace zelkcore
