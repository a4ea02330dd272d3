#pragma once

namespace zelkcore {

// What a 2D drawing pass or an invalidation covers, as bits: the static content (grid, products,
// camera cone) and the operated overlay (selection, guides, bands, tool feedback).
enum EDrawingContentType : int {
    // For a product's invalidation: decided from the product's state.
    EDCT_None = 0,
    EDCT_Content = 1,
    EDCT_Operated = 2,
    EDCT_All = 3,
};

} // namespace zelkcore
