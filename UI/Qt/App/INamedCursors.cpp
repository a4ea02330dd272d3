/*
 * Builds the named cursors from a fixed table and keeps them in one map, registering each with the
 * core's cursor table too. Lookup and replacement build the map first if needed, so no explicit
 * start is required. Destroying empties both tables, and the next lookup builds them again from
 * the images. Nothing here is locked, and QCursor and QPixmap belong to the GUI thread.
 */
#include "UI/Qt/App/INamedCursors.h"

#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Qt/CCursorsQt.h"

#include <QPixmap>

#include <map>
#include <memory>

namespace quillo {
namespace {

// Each name is also the image's file name without ".png". Sizes and hot spots are in points,
// whatever the resolution of the artwork. The closing row with a null name ends the loop in
// `initCursors`, so new rows go before it.
const INamedCursors::Row kCursors[] = {
    {"cursor_resize_h", 32, 32, 15, 15},
    {"cursor_resize_v", 32, 32, 15, 15},
    {"cursor_resize_13", 32, 32, 15, 15},
    {"cursor_resize_24", 32, 32, 15, 15},
    {"cursor_resize_any", 32, 32, 15, 15},
    {"cursor_rotate_2d", 32, 32, 15, 15},
    {"cursor_create_arcwall", 32, 32, 11, 12},
    {"cursor_create_block", 32, 32, 11, 12},
    {"cursor_create_camera", 32, 32, 11, 12},
    {"cursor_create_ceil", 32, 32, 11, 12},
    {"cursor_create_floor", 32, 32, 11, 12},
    {"cursor_create_floor+ceiling", 32, 32, 11, 12},
    {"cursor_create_hor_opening", 32, 32, 11, 12},
    {"cursor_create_measurement", 32, 32, 11, 12},
    {"cursor_create_movie_camera", 32, 32, 11, 12},
    {"cursor_create_movie_track", 32, 32, 11, 12},
    {"cursor_create_niche", 32, 32, 11, 12},
    {"cursor_create_opening", 32, 32, 11, 12},
    {"cursor_create_panel", 32, 32, 11, 12},
    {"cursor_create_roof", 32, 32, 11, 12},
    {"cursor_create_text", 32, 32, 11, 12},
    {"cursor_create_wall", 32, 32, 11, 12},
    {"cursor_zoom_in", 32, 32, 15, 15},
    {"cursor_zoom_out", 32, 32, 15, 15},
    {"cursor_zoom_none", 32, 32, 15, 15},
    {"cursor_pick_material", 32, 32, 15, 16},
    {"cursor3D_paint", 32, 32, 6, 6},
    {"cursor3D_paint_forbidden", 32, 32, 6, 6},
    {"cursor3D_footsteps", 32, 32, 16, 16},
    {"cursor3D_move_forward_left", 32, 32, 16, 16},
    {"cursor3D_move_forward", 32, 32, 16, 16},
    {"cursor3D_move_forward_right", 32, 32, 16, 16},
    {"cursor3D_move_backward", 32, 32, 16, 16},
    {"cursor3D_turn_left", 32, 32, 16, 16},
    {"cursor3D_turn_right", 32, 32, 16, 16},
    {"cursor3D_strafe_left", 32, 32, 16, 16},
    {"cursor3D_strafe_right", 32, 32, 16, 16},
    {"cursor3D_fly_around", 32, 32, 16, 16},
    {"cursor3D_look_around", 32, 32, 16, 16},
    {"cursor3D_pan_around", 32, 32, 19, 22},
    {"cursor3D_pan_around_pressed", 32, 32, 19, 22},
    {nullptr, 0, 0, 0, 0},
};

// A null pointer means "not built yet", which differs from a built map left empty because no image
// was found.
std::unique_ptr<std::map<std::string, QCursor>>& cursors() {
    static std::unique_ptr<std::map<std::string, QCursor>> s_cursors;
    return s_cursors;
}

} // namespace

const INamedCursors::Row* INamedCursors::table() { return kCursors; }

void INamedCursors::initCursors() {
    // An image that failed to load is therefore not tried again until the cursors have been
    // destroyed.
    if (cursors())
        return;
    cursors() = std::make_unique<std::map<std::string, QCursor>>();
    for (const Row* row = kCursors; row->name; ++row) {
        const std::string path = zelkcore::CResourceLocator::getImagePath(std::string(row->name) + ".png", true);
        QPixmap image;
        if (path.empty() || !image.load(QString::fromStdString(path)))
            continue;
        // Every resolution of the artwork reports the cursor's point size.
        image.setDevicePixelRatio(std::max(1.0, image.width() / row->width));
        // The hot spot needs no scaling: a 64 pixel wide image gets the ratio 64 / 32 = 2, so (15,
        // 15) still means points. An image narrower than 32 pixels keeps the ratio 1 and is not
        // enlarged.
        const QCursor cursor(image, int(row->hotSpotX), int(row->hotSpotY));
        cursors()->emplace(row->name, cursor);
        // The core's views ask their cursors of the core's table.
        zelkcore::CCursorsQt::instance().registerCursor(QString::fromUtf8(row->name), cursor);
    }
}

// The core's table is cleared only if this one was built, so a second call does nothing there.
void INamedCursors::destroyCursors() {
    if (cursors())
        zelkcore::CCursorsQt::instance().clearCursors();
    cursors().reset();
}

QCursor INamedCursors::getCursorWithName(const char* name) {
    initCursors();
    // The map's keys are strings, and making one from a null pointer is undefined; a null name
    // gets the arrow instead.
    if (name) {
        auto it = cursors()->find(name);
        if (it != cursors()->end())
            return it->second;
    }
    return QCursor(Qt::ArrowCursor);
}

// The table is built first because a map holding only this cursor would count as built, and the
// others would never be loaded. A name outside the table is added. The image's own device pixel
// ratio is kept, so the caller sets it beforehand.
void INamedCursors::reinitCursorWithName(const std::string& name, const QPixmap& image, const QPoint& hotSpot) {
    initCursors();
    if (image.isNull())
        return;
    const QCursor cursor(image, hotSpot.x(), hotSpot.y());
    (*cursors())[name] = cursor;
    zelkcore::CCursorsQt::instance().registerCursor(QString::fromStdString(name), cursor);
}

// Does not build the map, and includes names added by `reinitCursorWithName`.
size_t INamedCursors::count() { return cursors() ? cursors()->size() : 0; }

} // namespace quillo
