#pragma once

namespace zelkcore {

// The panels the 3D view lays over its picture.
enum E3DOverlayAreaIcon : int {
    E3DOAI_None = 0,
    E3DOAI_UserCameraControls = 1,
    E3DOAI_MovieTrackNode = 2,
    E3DOAI_MovieTrack = 3,
    E3DOAI_CollisionIndicator = 15,
};

} // namespace zelkcore
