#pragma once

namespace zelkcore {

// One row of a picture size table: the title (a key of the string table), the format the size is
// shown with after it (null for a row without a size of its own), the size and the row's tag.
struct CImageSizeVariant {
    const char* m_title;
    const char* m_sizeFormat;
    int m_width;
    int m_height;
    int m_tag;
};

} // namespace zelkcore
