#pragma once

namespace zelkcore {

// The tools of the plan and elevation views. Most come in pairs: the continuous form, then the
// one-shot form that returns to the selection tool after one object.
enum E2DTool : int {
    E2DT_Selection = 0,
    E2DT_CreateWall = 1,
    E2DT_CreateWallOnce = 2,
    E2DT_CreateRoom = 3,
    E2DT_CreateRoomOnce = 4,
    E2DT_CreateArcWall = 5,
    E2DT_CreateArcWallOnce = 6,
    E2DT_EditArcWall = 7,
    // 8 to 31: floors, ceilings, floors and ceilings, slab openings, roofs and blocks, each by
    // contour (continuous, once) then by rectangle (continuous, once).
    E2DT_FirstContourProduct = 8,
    E2DT_LastContourProduct = 31,
    E2DT_CreateText = 32,
    E2DT_CreateTextOnce = 33,
    E2DT_CreateMeasurement = 34,
    E2DT_CreateMeasurementOnce = 35,
    E2DT_CreateLayoutGuideHorizontal = 36,
    E2DT_CreateLayoutGuideVertical = 37,
    E2DT_CreateUserCamera = 38,
    E2DT_CreateUserCameraOnce = 39,
    E2DT_CreateMovieTrack = 40,
    E2DT_ZoomIn = 41,
    E2DT_ZoomInToo = 42,
    E2DT_ZoomOut = 43,
    E2DT_PanHand = 44,
    E2DT_PickMaterial = 45,
    // 46 to 57: the elevation view's openings, wall panels and niches.
    E2DT_FirstElevationTool = 46,
    E2DT_LastElevationTool = 57,
};

} // namespace zelkcore
