#pragma once

namespace zelkcore {

// The side a preview shows a product from; any other value looks along the world's -Y.
enum EPreviewAngle : int {
    EPA_Front = 0,
    EPA_FrontSideAndAbove = 1,
};

} // namespace zelkcore
