// The pictures of choosing tools: the popovers' large tool images and the blue badge that marks a
// tool taken for one use, on toolbar buttons and popover entries.
#include "Artwork.h"

#include <cmath>
#include <utility>

namespace artwork {
namespace {

constexpr double kPi = 3.14159265358979323846;

using Draw = void (*)(cairo_t*);

void magnifier(cairo_t* cr, int sign) {
    tbCircle(cr, 10, 10, 6);
    tbLine(cr, 14.5, 14.5, 20, 20, 2.4);
    tbLine(cr, 7, 10, 13, 10);
    if (sign > 0)
        tbLine(cr, 10, 7, 10, 13);
}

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

// A blue disc with a white rim and a white "1": the tool ends after one use.
void badge(cairo_t* cr, double side) {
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

const ArtworkRegistration registration{[] {
    std::vector<Picture> pictures;
    // 32 points, drawn at twice that.
    for (const auto& [name, draw] : kLargeTools)
        pictures.push_back({name, 64, [draw](cairo_t* cr) {
                                cairo_scale(cr, 64.0 / 24, 64.0 / 24);
                                draw(cr);
                            }});
    pictures.push_back({"toolbarBadgeBlue", 20, [](cairo_t* cr) { badge(cr, 20); }});
    pictures.push_back({"toolbarBadgeBlueBig", 28, [](cairo_t* cr) { badge(cr, 28); }});
    return pictures;
}};

} // namespace
} // namespace artwork
