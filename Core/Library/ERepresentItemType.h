#pragma once

namespace zelkcore {

// The kind of a representation item. 0 asks a representation for the natural kind of its view.
enum ERepresentItemType : int {
    ERIT_None = 0,
    ERIT_BezierPath = 1,
    ERIT_Mesh3D = 2,
    ERIT_Image = 3,
    // Made as a raster image item, which answers 3.
    ERIT_Image2 = 4,
    ERIT_VectorImage = 5,
};

} // namespace zelkcore
