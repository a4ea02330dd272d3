// The page pictures of the preferences' toolbar: a cube seen from a corner for the 3D view, a box
// taking in an arrow for imports, and sliders for the other settings. Drawn on the toolbar's
// 24-unit grid, scaled to the 32-pixel buttons.
#include "Artwork.h"

namespace artwork {
namespace {

constexpr int kSide = 32;

void onToolbarGrid(cairo_t* cr) { cairo_scale(cr, kSide / 24.0, kSide / 24.0); }

void cube(cairo_t* cr) {
    onToolbarGrid(cr);
    tbPoly(cr, {{12, 3}, {20.5, 7.5}, {12, 12}, {3.5, 7.5}}, true);
    tbPoly(cr, {{3.5, 7.5}, {12, 12}, {12, 21.5}, {3.5, 17}});
    tbPoly(cr, {{20.5, 7.5}, {20.5, 17}, {12, 21.5}, {12, 12}});
}

void importBox(cairo_t* cr) {
    onToolbarGrid(cr);
    // A tray open between its rims, the arrow coming down into it.
    tbLine(cr, 8, 12, 3, 12);
    tbLine(cr, 3, 12, 3, 21);
    tbLine(cr, 3, 21, 21, 21);
    tbLine(cr, 21, 21, 21, 12);
    tbLine(cr, 21, 12, 16, 12);
    tbArrow(cr, 12, 2.5, 12, 16);
}

void sliders(cairo_t* cr) {
    onToolbarGrid(cr);
    const double knobs[] = {8, 15, 11};
    for (int i = 0; i < 3; ++i) {
        const double y = 5.5 + 6.5 * i;
        tbLine(cr, 3, y, 21, y, 1.4);
        tbRect(cr, knobs[i] - 2, y - 2.5, 4, 5, true);
    }
}

const ArtworkRegistration registration{[] {
    return std::vector<Picture>{
        {"prefs_3D", kSide, cube},
        {"prefs_import", kSide, importBox},
        {"prefs_misc", kSide, sliders},
    };
}};

} // namespace
} // namespace artwork
