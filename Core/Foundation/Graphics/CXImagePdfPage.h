#pragma once

#include "Core/Foundation/Geometry/CXSize.h"

#include <memory>
#include <vector>

namespace zelkcore {

class CXData;
class CXImage;

// One PDF page of pictures set side by side: the page is cut into equal cells in one row, each
// picture sits centred in its cell on white, scaled down to fit and never up.
class CXImagePdfPage {
public:
    // The PDF bytes of a page of `pageSize` points (one point a pixel of the pictures), one cell a
    // picture; null when a picture is missing or empty, or the page size is not a positive finite
    // size a PDF page can have.
    static std::shared_ptr<CXData> create(const CXSize& pageSize, const std::vector<const CXImage*>& pictures);
};

} // namespace zelkcore
