/*
 * Maps cursor types to image names, picks a resize cursor for an angle and passes the chosen type
 * to the platform's service. Names come from a table indexed by the type's distance from the first
 * resize type, so table and enum must keep the same order. Setting a cursor has no effect until a
 * service is registered.
 */
#include "Core/View2D/Cursors.h"

#include "Core/View2D/ICursorService.h"

#include <cmath>

namespace zelkcore {

namespace {

// Shared by all callers and read without a lock; whoever registers a service must clear or replace
// it before destroying it.
ICursorService* g_service = nullptr;

// Types 8 to 50; type 14 has no image.
const char* const kNames[] = {"cursor_resize_h",
                              "cursor_resize_v",
                              "cursor_resize_13",
                              "cursor_resize_24",
                              "cursor_resize_any",
                              "cursor_rotate_2d",
                              nullptr,
                              "cursor_zoom_in",
                              "cursor_zoom_none",
                              "cursor_zoom_out",
                              "cursor_create_camera",
                              "cursor_create_ceil",
                              "cursor_create_floor",
                              "cursor_create_floor+ceiling",
                              "cursor_create_hor_opening",
                              "cursor_create_measurement",
                              "cursor_create_movie_camera",
                              "cursor_create_movie_track",
                              "cursor_create_niche",
                              "cursor_create_opening",
                              "cursor_create_panel",
                              "cursor_create_slab",
                              "cursor_create_text",
                              "cursor_create_wall",
                              "cursor_create_arcwall",
                              "cursor_create_roof",
                              "cursor_create_block",
                              "cursor_pick_material",
                              "cursor3D_paint",
                              "cursor3D_paint_forbidden",
                              "cursor3D_pan_around",
                              "cursor3D_pan_around_pressed",
                              "cursor3D_fly_around",
                              "cursor3D_look_around",
                              "cursor3D_move_forward",
                              "cursor3D_move_backward",
                              "cursor3D_move_forward_left",
                              "cursor3D_move_forward_right",
                              "cursor3D_turn_left",
                              "cursor3D_turn_right",
                              "cursor3D_strafe_left",
                              "cursor3D_strafe_right",
                              "cursor3D_footsteps"};

// Catches a missing or extra name, but not two swapped ones.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == ECT_Last - ECT_ResizeHorizontal + 1);

} // namespace

const char* Cursors::getCursorName(ECursorType type) {
    if (type < ECT_ResizeHorizontal || type > ECT_Last)
        return nullptr;
    // Type 8 reads entry 0, and type 14 reads entry 6, the null that marks it as having no image.
    return kNames[type - ECT_ResizeHorizontal];
}

bool Cursors::hasNativeCursor(ECursorType type) {
    // System cursors have no image name, so the name lookup alone would reject them.
    return isSystemCursor(type) || getCursorName(type) != nullptr;
}

ECursorType Cursors::getResizeCursorType(float angle) {
    if (!std::isfinite(angle))
        return ECT_ResizeHorizontal;
    constexpr double kTwoPi = 6.283185307179586;
    double a = std::fmod(double(angle), kTwoPi);
    // fmod keeps the sign of its input: -90° becomes 270° here and so still finds the vertical
    // cursor.
    if (a < 0)
        a += kTwoPi;
    // Adding a half before the floor rounds to the nearest eighth: 50° gives 1.11 + 0.5, so k is
    // 1, the first diagonal.
    const int k = int(std::floor(a * 4.0 / 3.141592653589793 + 0.5));
    static const ECursorType kByEighth[] = {ECT_ResizeHorizontal, ECT_Resize13, ECT_ResizeVertical, ECT_Resize24,
                                            ECT_ResizeHorizontal, ECT_Resize13, ECT_ResizeVertical, ECT_Resize24};
    // Angles from 337.5° up round to k = 8, one past the table; they are a full turn and take the
    // horizontal cursor.
    return k >= 1 && k <= 7 ? kByEighth[k] : ECT_ResizeHorizontal;
}

ECursorType Cursors::getPerpendicularResizeCursorType(float angle) {
    // A quarter turn moves two entries on, so horizontal becomes vertical and one diagonal becomes
    // the other.
    return getResizeCursorType(angle + 1.5707963267948966f);
}

void Cursors::setCurrent(ECursorType type) {
    if (g_service && hasNativeCursor(type))
        g_service->setCurrent(type);
}

void Cursors::setService(ICursorService* service) {
    g_service = service;
}

} // namespace zelkcore
