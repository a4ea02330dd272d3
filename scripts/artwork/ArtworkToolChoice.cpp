// The pictures of choosing tools: the popovers' large tool images, the blue badge that marks a
// tool taken for one use, on toolbar buttons and popover entries, and the toolbar switches' off
// and on pictures.
#include "Artwork.h"

#include <cmath>
#include <utility>

namespace artwork {
namespace {

// Supplies lists of named pictures to the drawing program without being called by name from it.
// The constant at the end hands over a function when the program starts, and that function later
// builds the list that the program writes out as image files. The two tables pair a picture's name
// with a plain drawing function on a 24-unit grid. The function wraps each entry in a closure that
// first scales the grid to the picture's pixels, so the drawing code never deals with pixel sizes.
// The two badges skip the tables and take their side in pixels.
constexpr double kPi = 3.14159265358979323846;

using Draw = void (*)(cairo_t*);

// A positive sign adds the upright stroke that turns the minus into a plus, and other values leave
// the bar alone. The handle starts at 14.5, just outside the lens, whose edge on the diagonal lies
// near 14.2.
void magnifier(cairo_t* cr, int sign) {
    tbCircle(cr, 10, 10, 6);
    tbLine(cr, 14.5, 14.5, 20, 20, 2.4);
    tbLine(cr, 7, 10, 13, 10);
    if (sign > 0)
        tbLine(cr, 10, 7, 10, 13);
}

// The outline is the hexagon of a cube seen from a corner. The three inner edges meet at (12, 12),
// so moving a corner means moving the edge that ends on it too.
void cube(cairo_t* cr) {
    tbPoly(cr, {{5, 8}, {12, 4}, {19, 8}, {19, 17}, {12, 21}, {5, 17}});
    tbLine(cr, 5, 8, 12, 12);
    tbLine(cr, 19, 8, 12, 12);
    tbLine(cr, 12, 12, 12, 21);
}

void ceilingMark(cairo_t* cr) { tbLine(cr, 3, 3, 21, 3, 2.0); }
void openingMark(cairo_t* cr) { tbRect(cr, 9, 9, 6, 6, true); }

// The same figures as the toolbar's, on the 24-point grid, drawn larger for the popovers.
const std::pair<const char*, Draw> kLargeTools[] = {
    {"toolbarZoomInBig", [](cairo_t* cr) { magnifier(cr, 1); }},
    {"toolbarZoomOutBig", [](cairo_t* cr) { magnifier(cr, -1); }},
    {"toolbarRoomBig", [](cairo_t* cr) { tbRect(cr, 4, 4, 16, 16); tbRect(cr, 7, 7, 10, 10, true); }},
    {"toolbarStraightWallBig", [](cairo_t* cr) { tbPoly(cr, {{3, 15}, {21, 7}, {21, 10}, {3, 18}}, true); }},
    {"toolbarArcWallBig", [](cairo_t* cr) {
         // The bow runs from 198 to 342 degrees over the top at (12, 8), since y grows downwards.
         // It is stroked 3 units wide to give the wall its thickness.
         cairo_arc(cr, 12, 20, 12, kPi * 1.1, kPi * 1.9);
         tbInk(cr, 3.0);
     }},
    {"toolbarFloorRectBig", [](cairo_t* cr) { tbRect(cr, 4, 6, 16, 12, true); }},
    {"toolbarFloorPolyBig", [](cairo_t* cr) { tbPoly(cr, {{4, 18}, {4, 8}, {12, 5}, {20, 10}, {17, 18}}, true); }},
    {"toolbarCeilingRectBig", [](cairo_t* cr) { ceilingMark(cr); tbRect(cr, 4, 7, 16, 13); }},
    {"toolbarCeilingPolyBig", [](cairo_t* cr) { ceilingMark(cr); tbPoly(cr, {{4, 20}, {4, 10}, {12, 7}, {20, 12}, {17, 20}}); }},
    {"toolbarCeilingOpeningRectBig", [](cairo_t* cr) { tbRect(cr, 3, 3, 18, 18); openingMark(cr); }},
    {"toolbarCeilingOpeningPolyBig", [](cairo_t* cr) { tbPoly(cr, {{3, 20}, {3, 8}, {12, 3}, {21, 9}, {18, 20}}); openingMark(cr); }},
    {"toolbarFloorAndCeilingRectBig", [](cairo_t* cr) { ceilingMark(cr); tbRect(cr, 4, 7, 16, 13, true); }},
    {"toolbarFloorAndCeilingPolyBig", [](cairo_t* cr) { ceilingMark(cr); tbPoly(cr, {{4, 20}, {4, 10}, {12, 7}, {20, 12}, {17, 20}}, true); }},
    {"toolbarRoofRectBig", [](cairo_t* cr) { tbPoly(cr, {{2, 18}, {12, 6}, {22, 18}}); tbLine(cr, 12, 6, 12, 18, 1.0); }},
    {"toolbarRoofPolyBig", [](cairo_t* cr) { tbPoly(cr, {{2, 18}, {8, 8}, {16, 8}, {22, 18}}); }},
    {"toolbarBlockRectBig", [](cairo_t* cr) { cube(cr); tbText(cr, "B", 2, 8, 7); }},
    {"toolbarBlockPolyBig", [](cairo_t* cr) { tbPoly(cr, {{4, 20}, {4, 9}, {12, 4}, {20, 9}, {20, 20}}, true); }},
    {"toolbarDimensionBig", [](cairo_t* cr) {
         tbLine(cr, 3, 6, 3, 18);
         tbLine(cr, 21, 6, 21, 18);
         // Both arrows start in the middle, so their shafts join into one line with a head at each
         // end, one unit short of the end marks.
         tbArrow(cr, 12, 12, 4, 12);
         tbArrow(cr, 12, 12, 20, 12);
     }},
    {"toolbarTextAnnotationBig", [](cairo_t* cr) { tbText(cr, "T", 6, 20, 18); }},
    {"toolbarCameraBig", [](cairo_t* cr) { tbRect(cr, 3, 8, 14, 10, true); tbPoly(cr, {{17, 11}, {21, 8}, {21, 18}, {17, 15}}); }},
    {"toolbarMovieBig", [](cairo_t* cr) {
         cairo_move_to(cr, 3, 18);
         cairo_curve_to(cr, 8, 4, 14, 22, 21, 6);
         tbInk(cr);
         tbCircle(cr, 3, 18, 2, true);
         tbCircle(cr, 21, 6, 2, true);
     }},
    {"toolbarPanelRectBig", [](cairo_t* cr) { tbRect(cr, 3, 4, 18, 16); tbRect(cr, 7, 8, 10, 8, true); }},
    {"toolbarPanelPolyBig", [](cairo_t* cr) { tbRect(cr, 3, 4, 18, 16); tbPoly(cr, {{7, 16}, {7, 10}, {12, 7}, {17, 10}, {17, 16}}, true); }},
    {"toolbarNicheRectBig", [](cairo_t* cr) { tbRect(cr, 3, 4, 18, 16); tbRect(cr, 8, 8, 8, 8); tbLine(cr, 8, 8, 10, 10, 1.0); }},
    {"toolbarNichePolyBig", [](cairo_t* cr) { tbRect(cr, 3, 4, 18, 16); tbPoly(cr, {{8, 16}, {8, 10}, {12, 7}, {16, 10}, {16, 16}}); }},
    {"toolbarOpeningRectBig", [](cairo_t* cr) { tbRect(cr, 3, 4, 18, 16, true); tbRect(cr, 8, 8, 8, 8); }},
    {"toolbarOpeningPolyBig", [](cairo_t* cr) { tbRect(cr, 3, 4, 18, 16, true); tbPoly(cr, {{8, 16}, {8, 10}, {12, 7}, {16, 10}, {16, 16}}); }},
};

// The arc passes over the top of the glass from lower left to lower right, and the two line
// segments and the closing line add the tapering neck. Lit, the shape is filled and gets rays.
// Unlit, it is outlined and the function returns before the rays.
void bulb(cairo_t* cr, bool lit) {
    cairo_arc(cr, 12, 10, 6, kPi * 0.8, kPi * 2.2);
    cairo_line_to(cr, 15, 18);
    cairo_line_to(cr, 9, 18);
    cairo_close_path(cr);
    if (lit)
        tbFill(cr);
    else
        tbInk(cr);
    tbLine(cr, 9.5, 20.5, 14.5, 20.5);
    if (!lit)
        return;
    for (int i = 0; i < 5; ++i) {
        // Five rays 45 degrees apart, from 180 to 360 degrees, which is left over the top to
        // right.
        const double a = kPi * (1.0 + i * 0.25);
        tbLine(cr, 12 + 8 * std::cos(a), 10 + 8 * std::sin(a), 12 + 10.5 * std::cos(a), 10 + 10.5 * std::sin(a), 1.2);
    }
}

// A figure walking at a wall: it stops there while collisions count, passes through otherwise.
void collision(cairo_t* cr, bool on) {
    tbRect(cr, 15, 3, 4, 18, on);
    tbCircle(cr, 7, 5, 2, true);
    tbLine(cr, 7, 8, 7, 14);
    tbLine(cr, 7, 14, 4, 20);
    tbLine(cr, 7, 14, 10, 20);
    // The arm ends at 13.5, short of the wall's face at 15. In the other case the dashed line runs
    // on to 22, beyond the far face at 19.
    if (on) {
        tbLine(cr, 10, 10, 13.5, 10);
    } else {
        // The dash pattern is part of the saved state, so the restore keeps it off later strokes.
        cairo_save(cr);
        const double dash[] = {1.5, 1.5};
        cairo_set_dash(cr, dash, 2, 0);
        tbLine(cr, 9, 10, 22, 10, 1.2);
        cairo_restore(cr);
    }
}

// A wall's elevation with a chair standing in front of it, shown or only outlined.
void adjacentFurniture(cairo_t* cr, bool shown) {
    tbRect(cr, 3, 4, 18, 16);
    tbPoly(cr, {{8, 19}, {8, 11}, {10, 11}, {10, 15}, {15, 15}, {15, 19}}, shown);
    if (!shown)
        tbLine(cr, 4, 19, 20, 5, 1.2);
}

// Off and on pictures of the toolbar's switches, on the 24-point grid of the other buttons.
const std::pair<const char*, Draw> kSwitches[] = {
    {"toolbarLightOff", [](cairo_t* cr) { bulb(cr, false); }},
    {"toolbarLightOn", [](cairo_t* cr) { bulb(cr, true); }},
    {"toolbarCollisionOff", [](cairo_t* cr) { collision(cr, false); }},
    {"toolbarCollisionOn", [](cairo_t* cr) { collision(cr, true); }},
    {"toolbarHideEVProd", [](cairo_t* cr) { adjacentFurniture(cr, false); }},
    {"toolbarShowEVProd", [](cairo_t* cr) { adjacentFurniture(cr, true); }},
};

// A blue disc with a white rim and a white "1": the tool ends after one use.
void badge(cairo_t* cr, double side) {
    // All measures follow from the side. At 20 the centre is 10, the white disc has radius 9 and
    // the blue one 7, which leaves a rim of 2.
    const double c = side / 2, r = side / 2 - 1;
    cairo_arc(cr, c, c, r, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_arc(cr, c, c, r - side * 0.1, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.12, 0.45, 0.92);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, side * 0.11);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, c - side * 0.1, c - side * 0.14);
    cairo_line_to(cr, c + side * 0.04, c - side * 0.24);
    cairo_line_to(cr, c + side * 0.04, c + side * 0.24);
    cairo_stroke(cr);
}

// Constructing this constant registers the function. The pictures are built later, when the
// program calls it. Each closure copies the function pointer from its table entry.
const ArtworkRegistration registration{[] {
    std::vector<Picture> pictures;
    // 32 points, drawn at twice that.
    for (const auto& [name, draw] : kLargeTools)
        pictures.push_back({name, 64, [draw](cairo_t* cr) {
                                // One grid unit becomes 64 / 24, about 2.67 pixels, for line
                                // widths as well as positions.
                                cairo_scale(cr, 64.0 / 24, 64.0 / 24);
                                draw(cr);
                            }});
    // 24 points, drawn at twice that, as the other toolbar buttons.
    for (const auto& [name, draw] : kSwitches)
        pictures.push_back({name, 48, [draw](cairo_t* cr) {
                                cairo_scale(cr, 2, 2);
                                draw(cr);
                            }});
    pictures.push_back({"toolbarBadgeBlue", 20, [](cairo_t* cr) { badge(cr, 20); }});
    pictures.push_back({"toolbarBadgeBlueBig", 28, [](cairo_t* cr) { badge(cr, 28); }});
    return pictures;
}};

} // namespace
} // namespace artwork
