#pragma once

namespace zelkcore {

// What a deletion of the selection takes: by default the selected products as a whole.
enum EDeleteSelectionFlags : unsigned {
    EDSF_None = 0,
    // The selected node of a single selected camera path instead of the path.
    EDSF_MovieNode = 1,
    // The selected segment of a single selected roof side instead of the side.
    EDSF_RoofSegment = 2,
    // Layout guides stay.
    EDSF_KeepLayoutGuides = 4,
};

} // namespace zelkcore
