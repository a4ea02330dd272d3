#pragma once

namespace zelkcore {

// The core's requests to the platform interface of a document.
enum EUICommand : int {
    EUIC_Current2DToolChanged = 4,
    EUIC_Current3DToolChanged = 5,
    // Brings the 3D view forward and gives it the keyboard.
    EUIC_Show3DView = 6,
    EUIC_ShowTypeAndRepresentation = 8,
    EUIC_ShowLightSourceEditor = 9,
    EUIC_ShowElevationView = 11,
    EUIC_ShowLibraryMaterials = 12,
    EUIC_ShowLibraryObjects = 13,
    EUIC_ShowLibraryProjectTree = 14,
};

} // namespace zelkcore
