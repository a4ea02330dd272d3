// The Building tab's storey cards and the roof assistant's soffit pictures and buttons.
#include "Artwork.h"

#include <cmath>

namespace {

using artwork::Picture;

constexpr double kPi = 3.14159265358979323846;

// The cards are 270 x 190 points, drawn at twice that in pixels. The card leaves a margin for the
// shadow, which lies in the same extent under it.
constexpr int kCardW = 540;
constexpr int kCardH = 380;

void cardShape(cairo_t* cr, double inset) {
    artwork::roundedRect(cr, 10 + inset, 8 + inset, kCardW - 20 - 2 * inset, kCardH - 22 - 2 * inset, 14);
}

Picture card(const char* name, double r, double g, double b, double edgeR, double edgeG, double edgeB,
             double edgeWidth) {
    return {name, kCardW,
            [=](cairo_t* cr) {
                cardShape(cr, 0);
                cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, kCardH);
                cairo_pattern_add_color_stop_rgb(fill, 0, r, g, b);
                cairo_pattern_add_color_stop_rgb(fill, 1, r * 0.94, g * 0.94, b * 0.94);
                cairo_set_source(cr, fill);
                cairo_fill_preserve(cr);
                cairo_pattern_destroy(fill);
                cairo_set_source_rgb(cr, edgeR, edgeG, edgeB);
                cairo_set_line_width(cr, edgeWidth);
                cairo_stroke(cr);
                // The plan area's frame.
                artwork::roundedRect(cr, 54, 64, kCardW - 108, kCardH - 140, 6);
                cairo_set_source_rgba(cr, 0, 0, 0, 0.08);
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
            },
            kCardH};
}

Picture shadow() {
    return {"inspector_storey_bgv3_shadow", kCardW,
            [](cairo_t* cr) {
                // Soft edges from a few widening strokes of falling strength.
                for (int i = 6; i >= 0; --i) {
                    cardShape(cr, -i * 1.2);
                    cairo_set_source_rgba(cr, 0, 0, 0, 0.05);
                    cairo_fill(cr);
                }
                cairo_save(cr);
                cairo_translate(cr, 0, 8);
                cardShape(cr, 0);
                cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
                cairo_fill(cr);
                cairo_restore(cr);
            },
            kCardH};
}

// A soffit seen from the side: the roof slope, the wall, and the soffit's own form under the eave.
Picture soffit(const char* name, int type) {
    return {name, 216, [type](cairo_t* cr) {
                cairo_set_source_rgb(cr, 0.97, 0.97, 0.96);
                cairo_paint(cr);
                cairo_scale(cr, 216.0 / 24.0, 216.0 / 24.0);
                // The wall.
                artwork::tbRect(cr, 14, 11, 4, 11, true);
                // The roof slope over it, running out to the eave at the left.
                artwork::tbPoly(cr, {{2, 12}, {22, 2}, {22, 4.5}, {2, 14.5}}, true);
                cairo_set_source_rgb(cr, 0.22, 0.22, 0.22);
                switch (type) {
                case 0: // simple: the rafter end cut plumb
                    artwork::tbLine(cr, 2, 12, 2, 14.5, 1.2);
                    break;
                case 1: // horizontal: a level board back to the wall
                    artwork::tbLine(cr, 2, 14.5, 14, 14.5, 1.2);
                    artwork::tbLine(cr, 2, 12, 2, 14.5, 1.2);
                    break;
                case 2: // box end: a boxed eave with its fascia
                    artwork::tbRect(cr, 2, 12, 2, 4, true);
                    artwork::tbLine(cr, 2, 16, 14, 16, 1.2);
                    break;
                default: // basic: the slope's underside left open
                    artwork::tbLine(cr, 2, 14.5, 6, 12.5, 1.2);
                    break;
                }
            }};
}

Picture arrowButton(const char* name, double angle) {
    return {name, 48, [angle](cairo_t* cr) {
                cairo_scale(cr, 2, 2);
                cairo_translate(cr, 12, 12);
                cairo_rotate(cr, angle);
                artwork::tbArrow(cr, 0, 7, 0, -7);
            }};
}

Picture turnButton(const char* name, bool clockwise) {
    return {name, 48, [clockwise](cairo_t* cr) {
                cairo_scale(cr, 2, 2);
                if (!clockwise) {
                    cairo_translate(cr, 24, 0);
                    cairo_scale(cr, -1, 1);
                }
                artwork::tbInk(cr);
                cairo_new_path(cr);
                cairo_arc(cr, 12, 12, 7, -kPi * 0.9, kPi * 0.5);
                cairo_stroke(cr);
                artwork::tbPoly(cr, {{12, 16}, {12, 22}, {8, 19}}, true);
            }};
}

Picture cameraButton(const char* name, int kind) {
    return {name, 48, [kind](cairo_t* cr) {
                cairo_scale(cr, 2, 2);
                artwork::tbRect(cr, 4, 8, 12, 9);
                artwork::tbPoly(cr, {{16, 11}, {21, 8}, {21, 17}, {16, 14}});
                if (kind == 0) { // closer
                    artwork::tbLine(cr, 10, 10, 10, 15);
                    artwork::tbLine(cr, 7.5, 12.5, 12.5, 12.5);
                } else if (kind == 1) { // farther
                    artwork::tbLine(cr, 7.5, 12.5, 12.5, 12.5);
                } else { // flight: a circling path
                    cairo_new_path(cr);
                    cairo_arc(cr, 10, 12.5, 2.5, 0, 2 * kPi);
                    cairo_stroke(cr);
                }
            }};
}

const artwork::ArtworkRegistration registration{[] {
    return std::vector<Picture>{
        card("inspector_storey_bgv3", 0.99, 0.99, 0.98, 0.62, 0.62, 0.62, 2),
        card("inspector_storey_bgv3_ground", 0.95, 0.98, 0.92, 0.45, 0.62, 0.38, 3),
        card("inspector_storey_bgv3_selected", 0.92, 0.95, 1.0, 0.22, 0.45, 0.85, 4),
        card("inspector_storey_bgv3_selected_ground", 0.90, 0.97, 0.95, 0.18, 0.52, 0.62, 5),
        shadow(),
        soffit("SoffitSimple", 0),
        soffit("SoffitHorizontal", 1),
        soffit("SoffitBoxEnd", 2),
        soffit("SoffitBasic", 3),
        arrowButton("roof_assistant_move_up", 0),
        arrowButton("roof_assistant_move_down", kPi),
        turnButton("roof_assistant_turn_cw", true),
        turnButton("roof_assistant_turn_ccw", false),
        cameraButton("roof_assistant_camera_closer", 0),
        cameraButton("roof_assistant_camera_farther", 1),
        cameraButton("roof_assistant_camera_fly", 2),
    };
}};

} // namespace
