// Draws the application's pictogram images with cairo: the named cursors (32 x 32, their hot
// spots marked by where each picture points), the project tree's item icons (32 x 32), the layers
// of the document icon and the zip badge of file thumbnails (512 x 512), the application icon and
// the inspector's dial, toggles and icons; the toolbar's pictograms and the three-position slider;
// the 3D view's navigation controls and overlay marks;
// and writes the plan symbols that the model draws as outlines (SVG path data on a 100 x 100 view
// box); and the glows that lamps show in 3D (radial glows, a flame and a sun disc, light on black,
// added to the scene in the lamp's colour). Run by the build:
// `quillo_artwork <folder> [<glow folder>]` writes the PNG and SVG files there, and the glows into
// the second folder.
#include "Artwork.h"

#include <cairo.h>

#include <cmath>
#include <deque>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace artwork {

// Builds lists of named drawing functions, runs each one on a fresh cairo image and saves the
// result as a PNG, then writes the plan symbols as small SVG files. Nothing is drawn while the
// lists are built: a picture holds a name, a size and a closure, and the closure runs when the
// picture is written. The closures share small helpers that either build a path or paint the
// current path and leave it empty, and most shapes depend on that alternation. Drawing functions
// held by other files join through a registry filled before the main function starts. A failed
// file is reported and the remaining ones are still attempted.
constexpr double kPi = 3.14159265358979323846;

// Black ink with a white halo, so that a cursor shows on dark and light ground alike.
void ink(cairo_t* cr, double width) {
    // Strokes the current path twice and leaves it empty. The wider white stroke goes first, so
    // the black one covers its middle and one unit of white stays visible on each side. With a
    // width of 1 the white line is 3 wide.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, width + 2.0);
    // The path has to survive the first stroke, because the black stroke runs along the same path.
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// A filled black shape with a white rim.
void solid(cairo_t* cr) {
    // The 2.5 wide white stroke is centred on the outline, and the black fill then hides its inner
    // half. A rim of 1.25 remains outside the shape, so a shape needs that much room to its
    // neighbours and to the picture's edge.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill(cr);
}

// A white shape with a black outline.
void hollow(cairo_t* cr) {
    // Here the fill comes before the outline. In the opposite order the white would cover the
    // inner half of the 1.2 wide line and leave it 0.6 thin. The source colour stays black and the
    // line width 1.2 afterwards, which some callers build on.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// Replaces the current path with a closed one and paints nothing, so the caller follows with a
// fill or a stroke. Clearing the path first keeps leftovers of earlier drawing out of the shape.
void polygon(cairo_t* cr, const std::vector<std::pair<double, double>>& points) {
    cairo_new_path(cr);
    // With no current point, cairo treats the first line as a move, so the first corner needs no
    // special case.
    for (const auto& [x, y] : points)
        cairo_line_to(cr, x, y);
    cairo_close_path(cr);
}

// An arrow of `length` from its tail to its tip along +x, around the current origin.
void arrowAlongX(cairo_t* cr, double length) {
    // The head is 6 long and 10 across whatever the length, and the shaft takes what is left. For
    // a length of 24 the shaft runs from -12 to 6 and the head from 6 to 12. At a length of 6 the
    // shaft is gone and the head stands alone.
    const double l = length / 2;
    polygon(cr, {{-l, -1.5}, {l - 6, -1.5}, {l - 6, -5}, {l, 0}, {l - 6, 5}, {l - 6, 1.5}, {-l, 1.5}});
}

void doubleArrowAlongX(cairo_t* cr, double length) {
    // Two heads of 6 need a length above 12 before a shaft shows between them. For 26 the heads
    // take -13 to -7 and 7 to 13.
    const double l = length / 2;
    polygon(cr, {{-l, 0}, {-l + 6, -5}, {-l + 6, -1.5}, {l - 6, -1.5}, {l - 6, -5}, {l, 0}, {l - 6, 5},
                 {l - 6, 1.5}, {-l + 6, 1.5}, {-l + 6, 5}});
}

// Runs `shape` turned by `degrees` about (x, y) and fills it solid.
void turned(cairo_t* cr, double x, double y, double degrees, const std::function<void()>& shape) {
    // The shape should only build its path here. cairo converts points as they are added and a
    // restore does not touch the path, so the turned outline stays in place while the state
    // returns to normal. The painting after the restore therefore uses an unturned and unscaled
    // pen.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Angles grow clockwise on the picture because y points down, so 90 turns an arrow downwards
    // and -90 upwards.
    cairo_rotate(cr, degrees * kPi / 180);
    shape();
    cairo_restore(cr);
    solid(cr);
}

void doubleArrow(cairo_t* cr, double degrees) {
    // Coordinate 15.5 is the middle of pixel 15, so the arrow is balanced around that pixel. With
    // a length of 26 the tips reach 2.5 and 28.5, which leaves room for the white rim inside 32.
    turned(cr, 15.5, 15.5, degrees, [cr] { doubleArrowAlongX(cr, 26); });
}

void arrow(cairo_t* cr, double x, double y, double degrees, double length) {
    // The point (x, y) is the middle of the arrow, not its tip: the tip lies half the length
    // further along the direction.
    turned(cr, x, y, degrees, [cr, length] { arrowAlongX(cr, length); });
}

void arrowHeadAt(cairo_t* cr, double x, double y, double degrees) {
    // The tip lies 2 units past the given point and the base 5 units behind it, so the head covers
    // the round end of the line it finishes.
    turned(cr, x, y, degrees, [cr] { polygon(cr, {{-5, -5}, {2, 0}, {-5, 5}}); });
}

// An arc with an arrow head at its end, counter-clockwise when `sweep` is negative.
void curvedArrow(cairo_t* cr, double cx, double cy, double radius, double fromDegrees, double sweep) {
    // Draws the arc first and the head over its end. For the start 150 and the sweep 270 around
    // (15.5, 15.5) with radius 9, the arc ends at 420 degrees, which is 60, at about (20, 23.3).
    const double from = fromDegrees * kPi / 180;
    const double to = (fromDegrees + sweep) * kPi / 180;
    cairo_new_path(cr);
    // cairo_arc always advances to larger angles, adding full turns to the end angle if it must. A
    // sweep of -140 given to it would come out as 220 degrees the other way round, so negative
    // sweeps need the other call.
    if (sweep > 0)
        cairo_arc(cr, cx, cy, radius, from, to);
    else
        cairo_arc_negative(cr, cx, cy, radius, from, to);
    ink(cr, 2.5);
    // The direction of travel is at right angles to the radius: a quarter turn ahead for a growing
    // angle, a quarter turn back for a shrinking one. From -20 with a sweep of -140 the end is at
    // -160 and the head points along -250, which is 110 degrees, down and slightly left.
    const double tangent = fromDegrees + sweep + (sweep > 0 ? 90 : -90);
    arrowHeadAt(cr, cx + radius * std::cos(to), cy + radius * std::sin(to), tangent);
}

// The cross of the creation tools, its centre on the hot spot (11, 12).
void crosshair(cairo_t* cr) {
    // The half units put the lines on the middle of pixel column 11 and pixel row 12, so a line
    // one unit wide fills one row of pixels instead of greying two. Each arm is 8.5 long.
    cairo_new_path(cr);
    cairo_move_to(cr, 3, 12.5);
    cairo_line_to(cr, 20, 12.5);
    cairo_move_to(cr, 11.5, 4);
    cairo_line_to(cr, 11.5, 21);
    ink(cr, 1.0);
}

void rect(cairo_t* cr, double x, double y, double w, double h) {
    // Like the polygon helper, this drops any earlier path and leaves the new one unpainted.
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y, w, h);
}

// The small picture of what a creation tool makes, in the lower right corner.
using Badge = std::function<void(cairo_t*)>;
Picture creation(const char* name, Badge badge) {
    // The badge is painted after the cross, so it covers the cross where they meet. The closure
    // keeps its own copy of the badge, since it runs long after this function has returned.
    return {name, 32, [badge](cairo_t* cr) {
                crosshair(cr);
                badge(cr);
            }};
}

void hatch(cairo_t* cr, double x, double y, double w, double h) {
    // The lines are drawn longer than needed and cut to the rectangle by the clip. The save and
    // restore around it matter: a clip can otherwise only shrink, and everything drawn later would
    // be confined to this rectangle.
    cairo_save(cr);
    rect(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_new_path(cr);
    // Each line climbs to the right at 45 degrees, so it starts h to the left of where it ends.
    // Beginning at -h covers the upper left corner too. For a width of 13 and a height of 6, d
    // takes the seven values from -6 to 12.
    for (double d = -h; d < w; d += 3) {
        cairo_move_to(cr, x + d, y + h);
        cairo_line_to(cr, x + d + h, y);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_restore(cr);
}

std::vector<Picture> cursors() {
    // Each entry draws straight in pixels of a 32 x 32 image. The positions matter beyond looks:
    // where a cursor points has to stay on its hot spot, so a picture can't be shifted for balance
    // alone.
    std::vector<Picture> list = {
        {"cursor_resize_h", 32, [](cairo_t* cr) { doubleArrow(cr, 0); }},
        {"cursor_resize_v", 32, [](cairo_t* cr) { doubleArrow(cr, 90); }},
        {"cursor_resize_13", 32, [](cairo_t* cr) { doubleArrow(cr, -45); }},
        {"cursor_resize_24", 32, [](cairo_t* cr) { doubleArrow(cr, 45); }},
        {"cursor_resize_any", 32,
         [](cairo_t* cr) {
             // The second arrow is painted over the first, and its white rim cuts across the first
             // one's shaft at the crossing.
             doubleArrow(cr, 0);
             doubleArrow(cr, 90);
         }},
        {"cursor_rotate_2d", 32, [](cairo_t* cr) { curvedArrow(cr, 15.5, 15.5, 9, 150, 270); }},
        creation("cursor_create_arcwall",
                 [](cairo_t* cr) {
                     cairo_new_path(cr);
                     // A quarter circle around (30, 31), from (20, 31) at the left up to (30, 21)
                     // at the top. The wide black line with its halo reads as a curved wall.
                     cairo_arc(cr, 30, 31, 10, kPi, 1.5 * kPi);
                     ink(cr, 3.5);
                 }),
        creation("cursor_create_block",
                 [](cairo_t* cr) {
                     // The outline of a box in perspective, painted white with a black edge. The
                     // inner edges follow as open lines that meet at the front corner (26, 22).
                     polygon(cr, {{19, 22}, {23, 18}, {30, 18}, {30, 26}, {26, 30}, {19, 30}});
                     hollow(cr);
                     cairo_new_path(cr);
                     cairo_move_to(cr, 19, 22);
                     cairo_line_to(cr, 26, 22);
                     cairo_line_to(cr, 30, 18);
                     cairo_move_to(cr, 26, 22);
                     cairo_line_to(cr, 26, 30);
                     // The colour is still the black that the outline helper set last, so only the
                     // width is given here.
                     cairo_set_line_width(cr, 1);
                     cairo_stroke(cr);
                 }),
        creation("cursor_create_camera",
                 [](cairo_t* cr) {
                     // The body comes first and the lens cone second, so the cone's outline stays
                     // complete where the two touch at x = 27.
                     rect(cr, 18, 21, 9, 7);
                     hollow(cr);
                     polygon(cr, {{27, 24.5}, {31, 21}, {31, 28}});
                     hollow(cr);
                 }),
        creation("cursor_create_ceil",
                 [](cairo_t* cr) {
                     // The slab is the solid bar and the hatching below it stands for the room's
                     // side. The floor cursor has the same parts the other way up.
                     rect(cr, 18, 19, 13, 4);
                     solid(cr);
                     hatch(cr, 18, 23, 13, 6);
                 }),
        creation("cursor_create_floor",
                 [](cairo_t* cr) {
                     // Hatching first, bar second: the bar's white rim then trims the ends of the
                     // hatch lines and keeps a clear gap above the bar.
                     hatch(cr, 18, 20, 13, 6);
                     rect(cr, 18, 26, 13, 4);
                     solid(cr);
                 }),
        creation("cursor_create_floor+ceiling",
                 [](cairo_t* cr) {
                     // Both bars around one hatched field: the upper bar takes 18 to 21, the
                     // hatching 21 to 27 and the lower bar 27 to 30.
                     rect(cr, 18, 18, 13, 3);
                     solid(cr);
                     hatch(cr, 18, 21, 13, 6);
                     rect(cr, 18, 27, 13, 3);
                     solid(cr);
                 }),
        creation("cursor_create_hor_opening",
                 [](cairo_t* cr) {
                     rect(cr, 18, 18, 13, 13);
                     solid(cr);
                     // The white square of 6 leaves a black frame 3.5 wide. It is painted white
                     // and opaque, so the hole doesn't show the ground behind the cursor.
                     rect(cr, 21.5, 21.5, 6, 6);
                     cairo_set_source_rgb(cr, 1, 1, 1);
                     cairo_fill(cr);
                 }),
        creation("cursor_create_measurement",
                 [](cairo_t* cr) {
                     cairo_new_path(cr);
                     // Three separate lines in one path, inked together. The halo of each line is
                     // thus laid down before the black of any of them, and no halo cuts into a
                     // neighbouring line.
                     cairo_move_to(cr, 18.5, 20);
                     cairo_line_to(cr, 18.5, 29);
                     cairo_move_to(cr, 30.5, 20);
                     cairo_line_to(cr, 30.5, 29);
                     cairo_move_to(cr, 19, 24.5);
                     cairo_line_to(cr, 30, 24.5);
                     ink(cr, 1.2);
                 }),
        creation("cursor_create_movie_camera",
                 [](cairo_t* cr) {
                     for (double x : {20.5, 26.0}) {
                         // A fresh path for each reel: an arc added to a path with a current point
                         // would first draw a line from that point.
                         cairo_new_path(cr);
                         cairo_arc(cr, x, 19.5, 2.5, 0, 2 * kPi);
                         hollow(cr);
                     }
                     rect(cr, 18, 22, 10, 7);
                     hollow(cr);
                     polygon(cr, {{28, 25.5}, {31, 22.5}, {31, 28.5}});
                     hollow(cr);
                 }),
        creation("cursor_create_movie_track",
                 [](cairo_t* cr) {
                     cairo_new_path(cr);
                     cairo_move_to(cr, 18, 30);
                     cairo_curve_to(cr, 22, 18, 27, 32, 31, 19);
                     const double dashes[] = {2.0, 2.0};
                     // The dash pattern applies to both strokes of the ink. The round caps close
                     // the gaps of the wide white stroke, which becomes a continuous band, while
                     // the black stroke keeps gaps of about half a unit.
                     cairo_set_dash(cr, dashes, 2, 0);
                     ink(cr, 1.5);
                     // The pattern stays set until it is changed. Without this reset the rims of
                     // the two end dots would be dashed as well.
                     cairo_set_dash(cr, nullptr, 0, 0);
                     for (const auto& [x, y] : {std::pair{18.0, 30.0}, std::pair{31.0, 19.0}}) {
                         cairo_new_path(cr);
                         cairo_arc(cr, x, y, 2, 0, 2 * kPi);
                         solid(cr);
                     }
                 }),
        creation("cursor_create_niche",
                 [](cairo_t* cr) {
                     // A wall in plan with a recess: the outline goes round a notch from x = 22 to
                     // 27 that is open at the lower side.
                     polygon(cr, {{18, 21}, {31, 21}, {31, 29}, {27, 29}, {27, 25}, {22, 25}, {22, 29}, {18, 29}});
                     solid(cr);
                 }),
        creation("cursor_create_opening",
                 [](cairo_t* cr) {
                     // Two stubs of wall with a gap from 20 to 29 between them. The leaf and its
                     // swing are drawn afterwards across that gap.
                     rect(cr, 17, 26, 3, 4);
                     solid(cr);
                     rect(cr, 29, 26, 3, 4);
                     solid(cr);
                     cairo_new_path(cr);
                     cairo_move_to(cr, 20, 28);
                     cairo_line_to(cr, 20, 19);
                     // The quarter circle is centred on the hinge at (20, 28) and begins at (20,
                     // 19), just where the leaf's line ended. That makes the leaf and the swing
                     // one unbroken path, and the arc ends at (29, 28) on the other stub.
                     cairo_arc(cr, 20, 28, 9, -0.5 * kPi, 0);
                     ink(cr, 1.0);
                 }),
        creation("cursor_create_panel",
                 [](cairo_t* cr) {
                     rect(cr, 18, 18, 13, 13);
                     hollow(cr);
                     // The hatching is set in by half a unit on each side, so that it stays off
                     // most of the frame's line.
                     hatch(cr, 18.5, 18.5, 12, 12);
                 }),
        creation("cursor_create_roof",
                 [](cairo_t* cr) {
                     // The roof is a closed band whose inner edge follows the outer one, not a
                     // filled triangle. The house body is drawn over it and starts at y = 26, just
                     // above the eaves.
                     polygon(cr, {{17, 27}, {24.5, 18}, {32, 27}, {29.5, 27}, {24.5, 21}, {19.5, 27}});
                     solid(cr);
                     rect(cr, 20.5, 26, 8, 5);
                     hollow(cr);
                 }),
        creation("cursor_create_text",
                 [](cairo_t* cr) {
                     // The letter is built as a polygon rather than as text, so it does not depend
                     // on the fonts of the machine that runs the build.
                     polygon(cr, {{18, 18}, {31, 18}, {31, 21}, {26, 21}, {26, 31}, {23, 31}, {23, 21}, {18, 21}});
                     solid(cr);
                 }),
        creation("cursor_create_wall",
                 [](cairo_t* cr) {
                     rect(cr, 17, 22, 14, 6);
                     hollow(cr);
                     hatch(cr, 17.5, 22.5, 13, 5);
                 }),
    };
    // The magnifier's lens centres on the hot spot (15, 15).
    const auto magnifier = [](cairo_t* cr, int sign) {
        // The handle goes first, so the lens ring covers its upper end. The sign chooses the mark
        // in the lens: 1 gives a plus, -1 a minus and 0 an empty lens.
        cairo_new_path(cr);
        cairo_move_to(cr, 21.5, 21.5);
        cairo_line_to(cr, 28, 28);
        ink(cr, 4);
        cairo_new_path(cr);
        cairo_arc(cr, 15.5, 15.5, 8, 0, 2 * kPi);
        // The lens is only partly opaque, so the drawing under the cursor shows through it.
        cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
        cairo_fill_preserve(cr);
        ink(cr, 2);
        // The mark starts from an empty path. With a sign of 0 nothing is added and the stroke at
        // the end paints nothing.
        cairo_new_path(cr);
        if (sign != 0) {
            cairo_move_to(cr, 11.5, 15.5);
            cairo_line_to(cr, 19.5, 15.5);
        }
        if (sign > 0) {
            cairo_move_to(cr, 15.5, 11.5);
            cairo_line_to(cr, 15.5, 19.5);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    };
    // The closures take a copy of the helper, because the local variable is gone by the time the
    // pictures are drawn.
    list.push_back({"cursor_zoom_in", 32, [magnifier](cairo_t* cr) { magnifier(cr, 1); }});
    list.push_back({"cursor_zoom_out", 32, [magnifier](cairo_t* cr) { magnifier(cr, -1); }});
    list.push_back({"cursor_zoom_none", 32, [magnifier](cairo_t* cr) { magnifier(cr, 0); }});
    // The dropper's tip is the hot spot (15, 16).
    list.push_back({"cursor_pick_material", 32, [](cairo_t* cr) {
                        cairo_new_path(cr);
                        // The line starts on the middle of pixel (15, 16), and its round cap with
                        // the halo reaches about 2.5 further. The bulb is painted last and covers
                        // the upper end.
                        cairo_move_to(cr, 15.5, 16.5);
                        cairo_line_to(cr, 24, 8);
                        ink(cr, 3);
                        cairo_new_path(cr);
                        cairo_arc(cr, 26, 6, 3.5, 0, 2 * kPi);
                        solid(cr);
                    }});
    // The brush's bristles end at the hot spot (6, 6).
    const auto brush = [](cairo_t* cr) {
        // The bristles are a polygon with one corner exactly at (6, 6). The rim of the filled
        // shape extends past that corner, but the black itself ends there.
        polygon(cr, {{6, 6}, {15, 8}, {16.5, 11}, {11, 16.5}, {8, 15}});
        solid(cr);
        rect(cr, 0, 0, 0, 0);
        cairo_new_path(cr);
        cairo_move_to(cr, 13, 13);
        cairo_line_to(cr, 25, 25);
        ink(cr, 3.5);
    };
    list.push_back({"cursor3D_paint", 32, brush});
    list.push_back({"cursor3D_paint_forbidden", 32, [brush](cairo_t* cr) {
                        brush(cr);
                        cairo_new_path(cr);
                        cairo_arc(cr, 24, 24, 6, 0, 2 * kPi);
                        // The move starts a second piece of the path, so no line joins the ring to
                        // the bar. The bar's ends lie 4.2 from the centre each way, which puts
                        // them on the ring of radius 6.
                        cairo_move_to(cr, 19.8, 19.8);
                        cairo_line_to(cr, 28.2, 28.2);
                        cairo_set_source_rgb(cr, 1, 1, 1);
                        cairo_set_line_width(cr, 4.5);
                        // White at 4.5 and then red at 2.5 leaves a white border of 1 on both
                        // sides, the same width as the black ink's halo.
                        cairo_stroke_preserve(cr);
                        cairo_set_source_rgb(cr, 0.85, 0, 0);
                        cairo_set_line_width(cr, 2.5);
                        cairo_stroke(cr);
                    }});
    // The walking and flying cursors centre on (16, 16).
    list.push_back({"cursor3D_footsteps", 32, [](cairo_t* cr) {
                        for (const auto& [x, y] : {std::pair{11.0, 21.0}, std::pair{21.0, 11.0}}) {
                            cairo_save(cr);
                            cairo_translate(cr, x, y);
                            // A unit circle under this scale becomes an ellipse 6 wide and 10
                            // high. The restore comes before the painting, since otherwise the
                            // white rim would be stretched with the shape.
                            cairo_scale(cr, 3, 5);
                            cairo_new_path(cr);
                            cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
                            cairo_restore(cr);
                            solid(cr);
                            cairo_new_path(cr);
                            // The small dot sits 7.5 above the middle of the sole, which leaves a
                            // gap of about 0.9 between the black shapes for their white rims.
                            cairo_arc(cr, x, y - 7.5, 1.6, 0, 2 * kPi);
                            solid(cr);
                        }
                    }});
    const std::pair<const char*, double> moves[] = {{"cursor3D_move_forward_left", -135},
                                                    {"cursor3D_move_forward", -90},
                                                    {"cursor3D_move_forward_right", -45},
                                                    {"cursor3D_move_backward", 90}};
    // The directions count clockwise from the right, so -90 is straight up and -135 up and to the
    // left.
    for (const auto& [name, degrees] : moves) {
        const double d = degrees;
        list.push_back({name, 32, [d](cairo_t* cr) { arrow(cr, 16.5, 16.5, d, 24); }});
    }
    // The two turning cursors mirror each other about x = 16.5: one runs from -20 to -160 degrees
    // and the other from -160 to -20, both over the top of the circle.
    list.push_back({"cursor3D_turn_left", 32, [](cairo_t* cr) { curvedArrow(cr, 16.5, 20, 10, -20, -140); }});
    list.push_back({"cursor3D_turn_right", 32, [](cairo_t* cr) { curvedArrow(cr, 16.5, 20, 10, -160, 140); }});
    for (const auto& [name, degrees] : {std::pair{"cursor3D_strafe_left", 180.0}, std::pair{"cursor3D_strafe_right", 0.0}}) {
        const double d = degrees;
        list.push_back({name, 32, [d](cairo_t* cr) {
                            arrow(cr, 16.5, 16.5, d, 24);
                            // An upright line through the middle of the arrow tells sideways steps
                            // from the plain move arrows. It is inked after the arrow, so its halo
                            // cuts through the shaft.
                            cairo_new_path(cr);
                            cairo_move_to(cr, 16.5, 8);
                            cairo_line_to(cr, 16.5, 25);
                            ink(cr, 1.5);
                        }});
    }
    list.push_back({"cursor3D_fly_around", 32, [](cairo_t* cr) {
                        cairo_save(cr);
                        cairo_translate(cr, 16.5, 16.5);
                        // Flattening the circle gives the ring its tilted look. The line is inked
                        // after the restore, so it keeps an even width all round the ellipse.
                        cairo_scale(cr, 1, 0.45);
                        cairo_new_path(cr);
                        cairo_arc(cr, 0, 0, 12, 0.15 * kPi, 1.85 * kPi);
                        cairo_restore(cr);
                        ink(cr, 2);
                        // The end of the ellipse has to be worked out by hand here: the half
                        // height is 12 x 0.45 = 5.4, which gives a point near (27.2, 14). A change
                        // of the radius or the scale above must be repeated in this line.
                        arrowHeadAt(cr, 16.5 + 12 * std::cos(1.85 * kPi), 16.5 + 5.4 * std::sin(1.85 * kPi), 60);
                        cairo_new_path(cr);
                        cairo_arc(cr, 16.5, 16.5, 3, 0, 2 * kPi);
                        solid(cr);
                    }});
    list.push_back({"cursor3D_look_around", 32, [](cairo_t* cr) {
                        cairo_new_path(cr);
                        cairo_move_to(cr, 3, 16.5);
                        // Two curves, the upper lid from left to right and the lower one back,
                        // form one closed outline that can be filled white before the pupil goes
                        // on.
                        cairo_curve_to(cr, 10, 7, 23, 7, 30, 16.5);
                        cairo_curve_to(cr, 23, 26, 10, 26, 3, 16.5);
                        cairo_close_path(cr);
                        hollow(cr);
                        cairo_new_path(cr);
                        cairo_arc(cr, 16.5, 16.5, 4.5, 0, 2 * kPi);
                        solid(cr);
                    }});
    // The hand's palm holds the hot spot (19, 22); pressed, the fingers are curled in.
    const auto hand = [](cairo_t* cr, bool pressed) {
        // Only the finger tops and the thumb differ between the two states, and the palm stays in
        // place. The hot spot thus does not jump when the button is pressed.
        const double fingerTop = pressed ? 13 : 5;
        for (int i = 0; i < 4; ++i) {
            // The two outer fingers start 2 lower than the middle ones. Open, the middle fingers
            // show 11 units above the palm's edge at 16, and pressed they show 3.
            rect(cr, 12.5 + i * 3.6, fingerTop + (i == 0 || i == 3 ? 2 : 0), 3.4, 17 - fingerTop);
            hollow(cr);
        }
        polygon(cr, {{8, pressed ? 19.0 : 15.0}, {11, pressed ? 17.0 : 14.0}, {14, 22}, {12, 25}});
        hollow(cr);
        // The palm is painted last because it hides the lower ends of the fingers, which reach
        // down to 17 or 19, and the inner part of the thumb.
        cairo_new_path(cr);
        cairo_move_to(cr, 12.5, 16);
        cairo_line_to(cr, 27, 16);
        cairo_line_to(cr, 27, 24);
        cairo_curve_to(cr, 27, 29, 24, 31, 20, 31);
        cairo_curve_to(cr, 16, 31, 12.5, 29, 12.5, 24);
        cairo_close_path(cr);
        hollow(cr);
    };
    list.push_back({"cursor3D_pan_around", 32, [hand](cairo_t* cr) { hand(cr, false); }});
    list.push_back({"cursor3D_pan_around_pressed", 32, [hand](cairo_t* cr) { hand(cr, true); }});
    return list;
}

// The page of the document icon: opaque where the thumbnail may show, its top right corner
// folded.
void pageOutline(cairo_t* cr) {
    // The path is shared by the background and the overlay, so that the overlay's frame falls
    // exactly on the edge of the page. The cut corner measures 72 each way.
    polygon(cr, {{64, 16}, {392, 16}, {464, 88}, {464, 496}, {64, 496}});
}

void drawPageBackground(cairo_t* cr) {
    pageOutline(cr);
    cairo_set_source_rgb(cr, 0.97, 0.97, 0.95);
    cairo_fill(cr);
}

void drawPageOverlay(cairo_t* cr, bool zipped) {
    // Paints only the frame, the fold and the badges and leaves the rest of the page transparent,
    // so whatever lies between the two layers stays visible.
    pageOutline(cr);
    cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
    cairo_set_line_width(cr, 6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // The folded corner is the cut-off triangle mirrored into the page. Its three points share the
    // numbers of the page outline and have to change with them.
    polygon(cr, {{392, 16}, {392, 88}, {464, 88}});
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.83);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
    // The line width of 6 and the round joins are still in force from the frame above.
    cairo_stroke(cr);
    // The application's house on a blue badge in the lower left corner.
    cairo_new_path(cr);
    // The disc spans 76 to 180 across and 380 to 484 down, which keeps it inside the page's lower
    // left corner at (64, 496).
    cairo_arc(cr, 128, 432, 52, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.16, 0.42, 0.78);
    cairo_fill(cr);
    // The notch between x = 114 and 142 is the door. It is part of the outline, so the blue of the
    // badge shows through it.
    polygon(cr, {{96, 440}, {96, 416}, {128, 388}, {160, 416}, {160, 440}, {142, 440}, {142, 420}, {114, 420},
                 {114, 440}});
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    if (!zipped)
        return;
    // A zip fastener down the right margin.
    cairo_rectangle(cr, 416, 96, 28, 220);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    // Thirteen pairs of teeth, 16 apart. The right one of each pair sits half a step lower, so the
    // two rows interlock. All rectangles collect in one path and are filled together after the
    // loop.
    for (double y = 100; y < 308; y += 16) {
        cairo_rectangle(cr, 420, y, 10, 6);
        cairo_rectangle(cr, 430, y + 8, 10, 6);
    }
    cairo_fill(cr);
    // The slider begins at 316, where the band of 96 + 220 ends, and is wider than the band by 6
    // on each side.
    cairo_rectangle(cr, 410, 316, 40, 44);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_fill(cr);
}

// The badge over the thumbnail that file managers show for a zipped document.
void drawZipBadge(cairo_t* cr) {
    // Covers 368 to 496 in both directions and leaves the rest of the 512 square transparent, so
    // the thumbnail below remains visible.
    cairo_new_path(cr);
    cairo_arc(cr, 432, 432, 64, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // The band is filled with the dark grey that the ring's outline has just used, as no new
    // colour is set.
    cairo_rectangle(cr, 420, 384, 24, 64);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
    // Five pairs of teeth at a step of 12. The last right-hand tooth ends at 446, just above the
    // slider that starts at 448.
    for (double y = 388; y < 444; y += 12) {
        cairo_rectangle(cr, 423, y, 8, 4);
        cairo_rectangle(cr, 433, y + 6, 8, 4);
    }
    cairo_fill(cr);
    cairo_rectangle(cr, 414, 448, 36, 28);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_fill(cr);
}

void drawApplicationIcon(cairo_t* cr) {
    cairo_new_path(cr);
    // A disc of radius 120 in a picture of 256 leaves a clear margin of 8 on each side.
    cairo_arc(cr, 128, 128, 120, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.16, 0.42, 0.78);
    cairo_fill(cr);
    // The same house as on the document's badge, with the doorway again left open in the outline
    // so that the blue shows in it.
    polygon(cr, {{56, 190}, {56, 118}, {128, 52}, {200, 118}, {200, 190}, {152, 190}, {152, 140}, {104, 140},
                 {104, 190}});
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

// The project tree's item icons (32 x 32, drawn on a 16-unit grid): one small pictogram per kind
// of product, in dark grey lines so that they read on light and selected rows alike.
void line(cairo_t* cr, double width) {
    // Strokes whatever path has been collected and leaves it empty. The icons below rely on this:
    // many begin their next part with a plain move and no explicit new path, which would drag old
    // lines along if an earlier path had been left unpainted.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void fillGrey(cairo_t* cr, double grey) {
    // Fills with a grey between 0 for black and 1 for white, then outlines the same path in the
    // dark line colour. The preserving fill keeps the path for that outline.
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_fill_preserve(cr);
    line(cr, 1.0);
}

Picture treeIcon(const char* name, std::function<void(cairo_t*)> shape) {
    // Doubles the 16-unit grid to the 32 pixels of the image, so a line of width 1 comes out 2
    // pixels thick. The shape is copied into the closure and may be a plain function or a lambda.
    return {name, 32, [shape](cairo_t* cr) {
                cairo_scale(cr, 2.0, 2.0);
                shape(cr);
            }};
}

void wallShape(cairo_t* cr) {
    // Also the ground for the mouldings, the wall panel and some of the inspector's illustrations,
    // which place their parts relative to this bar from y = 6 to 10.
    rect(cr, 2, 6, 12, 4);
    fillGrey(cr, 0.55);
}

void slabShape(cairo_t* cr, double y) {
    // A flat parallelogram with its far edge at y and its near edge 3 lower. The caller's y
    // decides what it stands for: 10 puts it at the bottom as a floor, 3 near the top as a
    // ceiling.
    polygon(cr, {{1, y + 3}, {5, y}, {15, y}, {11, y + 3}});
    fillGrey(cr, 0.7);
}

void openingShape(cairo_t* cr) {
    rect(cr, 4, 2, 8, 12);
    line(cr, 1.2);
}

void doorShape(cairo_t* cr) {
    // Adds a knob to the plain opening. The frame is already stroked and its path used up, so the
    // knob's circle starts clean.
    openingShape(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 10, 8, 0.8, 0, 2 * kPi);
    line(cr, 1.0);
}

void windowShape(cairo_t* cr) {
    rect(cr, 3, 3, 10, 10);
    line(cr, 1.2);
    // The frame has been painted already, so the crossbars can take a thinner line of their own.
    cairo_move_to(cr, 8, 3);
    cairo_line_to(cr, 8, 13);
    cairo_move_to(cr, 3, 8);
    cairo_line_to(cr, 13, 8);
    line(cr, 0.8);
}

void chairShape(cairo_t* cr) {
    // The back with its rear leg is one line, and the seat with its front leg is a second one that
    // starts at half height.
    cairo_move_to(cr, 4, 2);
    cairo_line_to(cr, 4, 14);
    cairo_move_to(cr, 4, 9);
    cairo_line_to(cr, 12, 9);
    cairo_line_to(cr, 12, 14);
    line(cr, 1.4);
}

// A lamp: its shade, and rays while it is on.
void lampShape(cairo_t* cr, double shadeY, bool on) {
    // The lamp hangs from the given height: the shade takes 4 units and the rays end 8 units below
    // the top. A height of 7 brings them to 15, close to the edge of the 16-unit grid.
    polygon(cr, {{5, shadeY + 4}, {7, shadeY}, {9, shadeY}, {11, shadeY + 4}});
    fillGrey(cr, on ? 0.95 : 0.5);
    if (!on)
        return;
    for (double x : {4.0, 8.0, 12.0}) {
        // The rays spread outwards: each starts at 60 percent of its final distance from the
        // middle. The left one goes from x = 5.6 to 4, while the middle one stays at 8.
        cairo_move_to(cr, 8 + (x - 8) * 0.6, shadeY + 5.5);
        cairo_line_to(cr, x, shadeY + 8);
    }
    line(cr, 0.8);
}

void mouldingShape(cairo_t* cr, bool base, bool left) {
    wallShape(cr);
    // The strip touches the wall bar from outside: y = 10 puts it directly below the bar's lower
    // edge, and y = 4 with a height of 2 ends on the upper edge at 6.
    const double y = base ? 10 : 4;
    // The side picks which third of the bar carries the strip, 2 to 6 or 10 to 14.
    rect(cr, left ? 2 : 10, y, 4, 2);
    fillGrey(cr, 0.2);
}

void roofShape(cairo_t* cr) {
    // A gable seen from the front. The same shape serves the inspector's roof icon, so a change
    // here alters both.
    polygon(cr, {{1, 11}, {8, 3}, {15, 11}});
    fillGrey(cr, 0.6);
}

std::vector<Picture> treeIcons() {
    // The order is free, because each icon is identified by its name, which becomes its file name.
    // Two entries with the same name would write to the same file, and the later one would win.
    std::vector<Picture> icons = {
        treeIcon("icon_other", [](cairo_t* cr) {
            cairo_new_path(cr);
            cairo_arc(cr, 8, 8, 5, 0, 2 * kPi);
            line(cr, 1.2);
        }),
        treeIcon("icon_site", [](cairo_t* cr) {
            cairo_move_to(cr, 1, 12);
            cairo_curve_to(cr, 5, 9, 10, 14, 15, 11);
            line(cr, 1.2);
            // The house is painted after the ground line, and its fill hides the part of the line
            // behind it.
            polygon(cr, {{5, 10}, {5, 6}, {8, 3}, {11, 6}, {11, 10}});
            fillGrey(cr, 0.85);
        }),
        treeIcon("icon_wall", wallShape),
        treeIcon("icon_curtain_wall", [](cairo_t* cr) {
            // The wall's bar again, but with an outline alone and no fill, which tells it from the
            // solid wall.
            rect(cr, 2, 6, 12, 4);
            line(cr, 1.0);
        }),
        treeIcon("icon_loft_wall", [](cairo_t* cr) {
            // The upper edge rises from 8 at the left to 4 at the right while the base stays
            // level.
            polygon(cr, {{2, 12}, {2, 8}, {14, 4}, {14, 12}});
            fillGrey(cr, 0.55);
        }),
        treeIcon("icon_floor", [](cairo_t* cr) { slabShape(cr, 10); }),
        treeIcon("icon_ceiling", [](cairo_t* cr) { slabShape(cr, 3); }),
        treeIcon("icon_opening", openingShape),
        treeIcon("icon_door", doorShape),
        treeIcon("icon_window", windowShape),
        treeIcon("icon_base_l", [](cairo_t* cr) { mouldingShape(cr, true, true); }),
        treeIcon("icon_base_r", [](cairo_t* cr) { mouldingShape(cr, true, false); }),
        treeIcon("icon_crown_l", [](cairo_t* cr) { mouldingShape(cr, false, true); }),
        treeIcon("icon_crown_r", [](cairo_t* cr) { mouldingShape(cr, false, false); }),
        treeIcon("icon_furniture", chairShape),
        treeIcon("icon_furniture_with_light", [](cairo_t* cr) { lampShape(cr, 4, true); }),
        treeIcon("icon_furniture_with_light_off", [](cairo_t* cr) { lampShape(cr, 4, false); }),
        treeIcon("light_icon_ceiling", [](cairo_t* cr) { lampShape(cr, 1, true); }),
        treeIcon("light_icon_ceiling_off", [](cairo_t* cr) { lampShape(cr, 1, false); }),
        treeIcon("light_icon_wall", [](cairo_t* cr) { lampShape(cr, 4, true); }),
        treeIcon("light_icon_wall_off", [](cairo_t* cr) { lampShape(cr, 4, false); }),
        treeIcon("light_icon_floor", [](cairo_t* cr) { lampShape(cr, 7, true); }),
        treeIcon("light_icon_floor_off", [](cairo_t* cr) { lampShape(cr, 7, false); }),
        treeIcon("icon_text", [](cairo_t* cr) {
            cairo_move_to(cr, 3, 3);
            cairo_line_to(cr, 13, 3);
            cairo_move_to(cr, 8, 3);
            cairo_line_to(cr, 8, 14);
            line(cr, 1.6);
        }),
        treeIcon("icon_column", [](cairo_t* cr) {
            rect(cr, 6, 2, 4, 12);
            fillGrey(cr, 0.75);
        }),
        treeIcon("icon_measurement", [](cairo_t* cr) {
            cairo_move_to(cr, 2, 8);
            cairo_line_to(cr, 14, 8);
            cairo_move_to(cr, 2, 4);
            cairo_line_to(cr, 2, 12);
            cairo_move_to(cr, 14, 4);
            cairo_line_to(cr, 14, 12);
            line(cr, 1.0);
        }),
        treeIcon("icon_VGuide", [](cairo_t* cr) {
            // A single upright line over nearly the whole grid. Its counterpart below is the same
            // line lying down.
            cairo_move_to(cr, 8, 1);
            cairo_line_to(cr, 8, 15);
            line(cr, 1.2);
        }),
        treeIcon("icon_HGuide", [](cairo_t* cr) {
            cairo_move_to(cr, 1, 8);
            cairo_line_to(cr, 15, 8);
            line(cr, 1.2);
        }),
        treeIcon("icon_camera", [](cairo_t* cr) {
            rect(cr, 2, 5, 9, 7);
            fillGrey(cr, 0.6);
            polygon(cr, {{11, 8}, {15, 5}, {15, 12}});
            fillGrey(cr, 0.6);
        }),
        treeIcon("icon_image", [](cairo_t* cr) {
            rect(cr, 2, 3, 12, 10);
            line(cr, 1.0);
            // The hills stay inside the frame of 2 to 14 by 3 to 13, and their base sits one unit
            // above its lower edge.
            polygon(cr, {{3, 12}, {7, 7}, {10, 10}, {13, 12}});
            fillGrey(cr, 0.6);
        }),
        treeIcon("icon_3Dimage", [](cairo_t* cr) {
            polygon(cr, {{2, 5}, {12, 3}, {14, 11}, {4, 13}});
            line(cr, 1.0);
        }),
        treeIcon("icon_compass", [](cairo_t* cr) {
            cairo_new_path(cr);
            cairo_arc(cr, 8, 8, 6, 0, 2 * kPi);
            line(cr, 1.0);
            // The needle is a triangle from the rim to the middle line, filled almost as dark as
            // the line colour.
            polygon(cr, {{8, 2}, {10, 8}, {6, 8}});
            fillGrey(cr, 0.2);
        }),
        treeIcon("icon_group", [](cairo_t* cr) {
            rect(cr, 2, 2, 8, 8);
            line(cr, 1.0);
            // The second square is filled and painted last, so it hides the corner of the first
            // where they overlap from 6 to 10.
            rect(cr, 6, 6, 8, 8);
            fillGrey(cr, 0.85);
        }),
        treeIcon("icon_movie_track", [](cairo_t* cr) {
            cairo_move_to(cr, 2, 12);
            cairo_curve_to(cr, 5, 2, 10, 14, 14, 4);
            line(cr, 1.2);
        }),
        treeIcon("icon_ceiling_opening", [](cairo_t* cr) {
            slabShape(cr, 6);
            // The hole is a smaller parallelogram inside the slab, which spans y = 6 to 9 here. A
            // grey of 1.0 makes it opaque white, not transparent.
            polygon(cr, {{5, 8}, {7, 7}, {11, 7}, {9, 8}});
            fillGrey(cr, 1.0);
        }),
        treeIcon("icon_stairs", [](cairo_t* cr) {
            cairo_move_to(cr, 2, 14);
            // Each pass climbs 3 and then goes 3 to the right. From (2, 14) the first step gives
            // (2, 11) and (5, 11), and the fourth ends at (14, 2).
            for (int step = 0; step < 4; ++step) {
                cairo_line_to(cr, 2 + 3 * step, 11 - 3 * step);
                cairo_line_to(cr, 5 + 3 * step, 11 - 3 * step);
            }
            line(cr, 1.2);
        }),
        treeIcon("icon_wall_panel", [](cairo_t* cr) {
            wallShape(cr);
            // The panel lies within the wall's bar and is almost white, so it stands out against
            // the mid grey behind it.
            rect(cr, 6, 7, 4, 2);
            fillGrey(cr, 0.95);
        }),
        treeIcon("icon_terrain", [](cairo_t* cr) {
            cairo_move_to(cr, 1, 11);
            cairo_curve_to(cr, 5, 6, 9, 14, 15, 8);
            line(cr, 1.4);
        }),
        treeIcon("icon_roof", roofShape),
        treeIcon("icon_roof_gable", [](cairo_t* cr) {
            polygon(cr, {{3, 13}, {3, 7}, {8, 3}, {13, 7}, {13, 13}});
            fillGrey(cr, 0.6);
        }),
        treeIcon("icon_roof_plane", [](cairo_t* cr) {
            polygon(cr, {{2, 13}, {5, 4}, {14, 4}, {11, 13}});
            fillGrey(cr, 0.6);
        }),
        treeIcon("inspector_icon_block", [](cairo_t* cr) {
            // The outline of a box in perspective without its inner edges, filled as one flat
            // shape.
            polygon(cr, {{2, 6}, {6, 3}, {14, 3}, {14, 10}, {10, 13}, {2, 13}});
            fillGrey(cr, 0.75);
        }),
    };
    return icons;
}

// The inspector's images, drawn at twice their size in points: the angle dial and its knob, the
// lock and glue toggles, the moulding menu's "none" and "conflict" rows, the placeholder of a
// material preview being made, and the tab and sub-page icons.
void padlock(cairo_t* cr, double shackleOpen, double grey) {
    // Shifts the shackle sideways to show the state. At 0 it spans x = 5 to 11 and both ends meet
    // the body. At 3 it spans 8 to 14, so its right end hangs beyond the body's edge at 12. The
    // mixed state uses 1.5, halfway between.
    cairo_new_path(cr);
    cairo_arc(cr, 8 + shackleOpen, 7, 3, kPi, 2 * kPi);
    line(cr, 1.4);
    // The body is painted after the shackle and covers its ends along y = 7.
    rect(cr, 4, 7, 8, 6);
    fillGrey(cr, grey);
}

// A box in perspective with one face marked: filled when glued, grey when mixed, hollow when off.
void glueBox(cairo_t* cr, int side, int state) {
    // Draws the box as front, top and right faces first and then colours one of six faces over it.
    // The side must be 0 to 5, as it indexes the table without a check.
    rect(cr, 3, 5, 8, 8);
    line(cr, 1.0);
    polygon(cr, {{3, 5}, {6, 2}, {14, 2}, {11, 5}});
    line(cr, 1.0);
    polygon(cr, {{11, 5}, {14, 2}, {14, 10}, {11, 13}});
    line(cr, 1.0);
    // The order is top, bottom, left, right, front, back and has to match the list of side names
    // used for the file names. The bottom, left and back faces are not visible on a solid box, so
    // they are shown as if one looked through it.
    static const std::vector<std::pair<double, double>> faces[6] = {
        {{3, 5}, {6, 2}, {14, 2}, {11, 5}},   {{3, 13}, {6, 10}, {14, 10}, {11, 13}},
        {{3, 5}, {6, 2}, {6, 10}, {3, 13}},   {{11, 5}, {14, 2}, {14, 10}, {11, 13}},
        {{3, 5}, {11, 5}, {11, 13}, {3, 13}}, {{6, 2}, {14, 2}, {14, 10}, {6, 10}}};
    polygon(cr, faces[side]);
    if (state == 0) {
        cairo_set_source_rgb(cr, 0.2, 0.45, 0.85);
        cairo_fill(cr);
    } else if (state == 1) {
        cairo_set_source_rgb(cr, 0.65, 0.65, 0.65);
        cairo_fill(cr);
    } else {
        // Drops the face's path unpainted. If it stayed, the next stroke or fill on this picture
        // would include it.
        cairo_new_path(cr);
    }
}

std::vector<Picture> inspectorArtwork() {
    // Mixes two kinds of entries: those given directly with a size draw in pixels, while those
    // made by the tree icon helper draw on the 16-unit grid.
    std::vector<Picture> list;
    list.push_back({"PK_CircularSlider", 68, [](cairo_t* cr) {
                        cairo_new_path(cr);
                        cairo_arc(cr, 34, 34, 31, 0, 2 * kPi);
                        cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
                        cairo_fill_preserve(cr);
                        cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
                        cairo_set_line_width(cr, 2);
                        cairo_stroke(cr);
                        // Twelve ticks 30 degrees apart, from radius 26 to 30, which keeps them
                        // inside the rim of radius 31. They collect in one path and are stroked
                        // once, still in the rim's grey.
                        for (int tick = 0; tick < 12; ++tick) {
                            const double a = tick * kPi / 6;
                            cairo_move_to(cr, 34 + 26 * std::cos(a), 34 + 26 * std::sin(a));
                            cairo_line_to(cr, 34 + 30 * std::cos(a), 34 + 30 * std::sin(a));
                        }
                        cairo_set_line_width(cr, 1.5);
                        cairo_stroke(cr);
                    }});
    list.push_back({"PK_CircularSlider_ball", 16, [](cairo_t* cr) {
                        cairo_new_path(cr);
                        // The knob is a separate small picture with nothing but the dot, so it can
                        // be placed over the dial at any angle.
                        cairo_arc(cr, 8, 8, 6, 0, 2 * kPi);
                        cairo_set_source_rgb(cr, 0.2, 0.45, 0.85);
                        cairo_fill(cr);
                    }});
    list.push_back(treeIcon("LockOn", [](cairo_t* cr) { padlock(cr, 0, 0.35); }));
    list.push_back(treeIcon("LockOff", [](cairo_t* cr) { padlock(cr, 3, 0.95); }));
    list.push_back(treeIcon("LockMixed", [](cairo_t* cr) { padlock(cr, 1.5, 0.7); }));
    static const char* const kGlueSides[6] = {"top", "bottom", "left", "right", "front", "back"};
    for (int side = 0; side < 6; ++side)
        for (int state = 0; state < 3; ++state) {
            // The pictures keep pointers to their names: a deque never moves its strings.
            static std::deque<std::string> names;
            // Makes eighteen names, three for each side. For the first side these are
            // box_glue_top, box_glue_top_grey and box_glue_top_off. The container is static, so
            // one list serves the whole loop and the strings outlive this function.
            names.push_back(std::string("box_glue_") + kGlueSides[side] + (state == 1 ? "_grey" : state == 2 ? "_off" : ""));
            list.push_back(treeIcon(names.back().c_str(), [side, state](cairo_t* cr) { glueBox(cr, side, state); }));
        }
    list.push_back(treeIcon("no_moulding", [](cairo_t* cr) {
        cairo_new_path(cr);
        // The bar's ends lie 3.5 from the middle in both directions, which is a distance of 4.95,
        // so they just meet the circle of radius 5.
        cairo_arc(cr, 8, 8, 5, 0, 2 * kPi);
        cairo_move_to(cr, 4.5, 11.5);
        cairo_line_to(cr, 11.5, 4.5);
        line(cr, 1.2);
    }));
    list.push_back(treeIcon("conflict", [](cairo_t* cr) {
        polygon(cr, {{8, 2}, {14.5, 13.5}, {1.5, 13.5}});
        fillGrey(cr, 0.95);
        cairo_move_to(cr, 8, 6);
        cairo_line_to(cr, 8, 10);
        // A line only 0.2 long. With round caps and a width of 1.4 it shows as a dot, the lower
        // part of the exclamation mark.
        cairo_move_to(cr, 8, 12);
        cairo_line_to(cr, 8, 12.2);
        line(cr, 1.4);
    }));
    // The project tree's eye, open and struck through, and the grid's edit mark (a pencil).
    list.push_back(treeIcon("visibility_on", [](cairo_t* cr) {
        cairo_new_path(cr);
        cairo_move_to(cr, 1.5, 8);
        // The upper and the lower lid are two curves between the same corners. The outline is
        // stroked before the iris is added as a filled disc.
        cairo_curve_to(cr, 4, 3.5, 12, 3.5, 14.5, 8);
        cairo_curve_to(cr, 12, 12.5, 4, 12.5, 1.5, 8);
        cairo_close_path(cr);
        line(cr, 1.2);
        cairo_new_path(cr);
        cairo_arc(cr, 8, 8, 2.2, 0, 2 * kPi);
        fillGrey(cr, 0.2);
    }));
    list.push_back(treeIcon("visibility_off", [](cairo_t* cr) {
        cairo_new_path(cr);
        cairo_move_to(cr, 1.5, 8);
        cairo_curve_to(cr, 4, 3.5, 12, 3.5, 14.5, 8);
        cairo_curve_to(cr, 12, 12.5, 4, 12.5, 1.5, 8);
        cairo_close_path(cr);
        line(cr, 1.2);
        // The same lids as in the open eye but without the iris, and with a slightly heavier line
        // struck across from lower left to upper right.
        cairo_move_to(cr, 2.5, 13.5);
        cairo_line_to(cr, 13.5, 2.5);
        line(cr, 1.4);
    }));
    list.push_back(treeIcon("statusReadWrite16", [](cairo_t* cr) {
        polygon(cr, {{3, 13}, {3.5, 10}, {11, 2.5}, {13.5, 5}, {6, 12.5}});
        fillGrey(cr, 0.95);
        polygon(cr, {{3, 13}, {3.5, 10}, {11, 2.5}, {13.5, 5}, {6, 12.5}});
        line(cr, 1.0);
    }));
    list.push_back({"prev_gen", 128, [](cairo_t* cr) {
                        // Drawn directly in pixels, with a ground that covers the whole square, so
                        // this picture has no transparent part.
                        rect(cr, 0, 0, 128, 128);
                        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
                        cairo_fill(cr);
                        cairo_new_path(cr);
                        // Three quarters of a ring, clockwise from the right to the top. The gap
                        // is the upper right quarter.
                        cairo_arc(cr, 64, 64, 26, 0, 1.5 * kPi);
                        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
                        cairo_set_line_width(cr, 8);
                        cairo_stroke(cr);
                    }});
    list.push_back(treeIcon("inspector_tab_object", [](cairo_t* cr) {
        polygon(cr, {{2, 5}, {8, 2}, {14, 5}, {14, 11}, {8, 14}, {2, 11}});
        fillGrey(cr, 0.7);
    }));
    list.push_back(treeIcon("inspector_tab_material", [](cairo_t* cr) {
        rect(cr, 2, 2, 12, 12);
        line(cr, 1.0);
        // Sixteen cells of 3 units fill the frame from 2 to 14 exactly. Cells with an even sum of
        // column and row are painted, which gives eight dark ones, and the other eight stay clear.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                if ((i + j) % 2 == 0) {
                    rect(cr, 2 + 3 * i, 2 + 3 * j, 3, 3);
                    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
                    cairo_fill(cr);
                }
    }));
    list.push_back(treeIcon("inspector_tab_2d", [](cairo_t* cr) {
        rect(cr, 2, 2, 12, 12);
        line(cr, 1.2);
        // The inner walls of a small plan: one line from the left wall to (9, 8) and on up to the
        // top wall.
        cairo_move_to(cr, 2, 8);
        cairo_line_to(cr, 9, 8);
        cairo_line_to(cr, 9, 2);
        line(cr, 1.2);
    }));
    list.push_back(treeIcon("inspector_tab_cameras", [](cairo_t* cr) {
        rect(cr, 2, 5, 9, 7);
        fillGrey(cr, 0.6);
        polygon(cr, {{11, 8}, {15, 5}, {15, 12}});
        fillGrey(cr, 0.6);
    }));
    list.push_back(treeIcon("inspector_tab_lights", [](cairo_t* cr) {
        cairo_new_path(cr);
        cairo_arc(cr, 8, 7, 4, 0, 2 * kPi);
        fillGrey(cr, 0.95);
        // The socket is painted after the bulb and overlaps its lower edge by nothing but the
        // line's width, since the bulb ends at y = 11.
        rect(cr, 6, 11, 4, 3);
        fillGrey(cr, 0.5);
    }));
    list.push_back(treeIcon("inspector_tab_building", [](cairo_t* cr) {
        polygon(cr, {{2, 14}, {2, 6}, {8, 2}, {14, 6}, {14, 14}});
        fillGrey(cr, 0.75);
        // The door stands on the base line at y = 14, centred on x = 8.
        rect(cr, 6.5, 9, 3, 5);
        fillGrey(cr, 0.3);
    }));
    list.push_back(treeIcon("inspector_icon_wall", wallShape));
    list.push_back(treeIcon("inspector_icon_wall_panel", [](cairo_t* cr) {
        wallShape(cr);
        rect(cr, 6, 7, 4, 2);
        fillGrey(cr, 0.95);
    }));
    list.push_back(treeIcon("inspector_icon_door", doorShape));
    list.push_back(treeIcon("inspector_icon_floor", [](cairo_t* cr) { slabShape(cr, 10); }));
    list.push_back(treeIcon("inspector_icon_stairs", [](cairo_t* cr) {
        cairo_move_to(cr, 2, 14);
        // The same walk as the tree's stairs icon, four steps of 3 by 3 from the lower left to the
        // upper right.
        for (int step = 0; step < 4; ++step) {
            cairo_line_to(cr, 2 + 3 * step, 11 - 3 * step);
            cairo_line_to(cr, 5 + 3 * step, 11 - 3 * step);
        }
        line(cr, 1.2);
    }));
    list.push_back(treeIcon("inspector_icon_roof", roofShape));
    list.push_back(treeIcon("inspector_icon_column", [](cairo_t* cr) {
        rect(cr, 6, 2, 4, 12);
        fillGrey(cr, 0.75);
    }));
    list.push_back(treeIcon("inspector_icon_furniture", chairShape));
    list.push_back(treeIcon("inspector_icon_3Dimage", [](cairo_t* cr) {
        polygon(cr, {{2, 5}, {12, 3}, {14, 11}, {4, 13}});
        line(cr, 1.0);
    }));
    list.push_back(treeIcon("inspector_icon_image", [](cairo_t* cr) {
        rect(cr, 2, 3, 12, 10);
        line(cr, 1.0);
        polygon(cr, {{3, 12}, {7, 7}, {10, 10}, {13, 12}});
        fillGrey(cr, 0.6);
    }));
    list.push_back(treeIcon("inspector_icon_measurement", [](cairo_t* cr) {
        cairo_move_to(cr, 2, 8);
        cairo_line_to(cr, 14, 8);
        cairo_move_to(cr, 2, 4);
        cairo_line_to(cr, 2, 12);
        cairo_move_to(cr, 14, 4);
        cairo_line_to(cr, 14, 12);
        line(cr, 1.0);
    }));
    return list;
}

// A plan symbol: stroked outlines in model drawing, so only path data, no fills or styles.
struct Symbol {
    // Becomes the file name without its extension, so it must be unique within the folder.
    const char* name;
    // Goes unchanged into a quoted XML attribute, so it must not hold quotation marks, ampersands
    // or angle brackets.
    const char* path;
};

std::vector<Symbol> symbols() {
    // Path data in absolute coordinates. A full circle is written as two half arcs, because an SVG
    // arc whose ends coincide draws nothing. The box is meant to be filled from 0 to 100 where the
    // symbol stands for an object's outline.
    return {
        // The plan mark of a 3D picture standing in the model.
        {"shared_circle", "M 0 50 A 50 50 0 1 1 100 50 A 50 50 0 1 1 0 50 Z M 50 35 L 50 65 M 35 50 L 65 50"},
        // Furniture symbols offered for any object's plan view, in a 100 x 100 box.
        {"shared_square", "M 0 0 L 100 0 L 100 100 L 0 100 Z"},
        {"shared_chair", "M 10 10 L 90 10 L 90 90 L 10 90 Z M 10 10 L 10 25 L 90 25 L 90 10"},
        {"shared_armchair", "M 0 10 L 100 10 L 100 95 L 0 95 Z M 18 30 L 82 30 L 82 95 M 18 95 L 18 30"},
        {"shared_sofa", "M 0 20 L 100 20 L 100 90 L 0 90 Z M 12 40 L 88 40 L 88 90 M 12 90 L 12 40 M 50 40 L 50 90"},
        {"shared_table", "M 5 5 L 95 5 L 95 95 L 5 95 Z"},
        {"shared_table_round", "M 5 50 A 45 45 0 1 1 95 50 A 45 45 0 1 1 5 50 Z"},
        {"shared_bed", "M 0 0 L 100 0 L 100 100 L 0 100 Z M 10 5 L 45 5 L 45 25 L 10 25 Z M 55 5 L 90 5 L 90 25 L 55 25 Z "
                       "M 0 35 L 100 35"},
        {"shared_wardrobe", "M 0 20 L 100 20 L 100 80 L 0 80 Z M 50 20 L 50 80 M 5 50 L 95 50"},
        {"shared_bathtub", "M 0 10 L 100 10 L 100 90 L 0 90 Z M 25 22 L 88 22 A 10 10 0 0 1 88 78 L 25 78 A 28 28 0 0 1 25 22 Z"},
        {"shared_shower", "M 0 0 L 100 0 L 100 100 L 0 100 Z M 0 0 L 100 100 M 100 0 L 0 100 M 42 50 A 8 8 0 1 1 58 50 "
                          "A 8 8 0 1 1 42 50 Z"},
        {"shared_toilet", "M 20 0 L 80 0 L 80 25 L 20 25 Z M 25 25 L 75 25 L 75 55 A 25 35 0 0 1 25 55 Z"},
        {"shared_sink", "M 0 10 L 100 10 L 100 90 L 0 90 Z M 20 50 A 30 25 0 1 1 80 50 A 30 25 0 1 1 20 50 Z"},
        {"shared_stove", "M 0 0 L 100 0 L 100 100 L 0 100 Z M 12 28 A 16 16 0 1 1 44 28 A 16 16 0 1 1 12 28 Z "
                         "M 56 28 A 16 16 0 1 1 88 28 A 16 16 0 1 1 56 28 Z M 12 72 A 16 16 0 1 1 44 72 A 16 16 0 1 1 12 72 Z "
                         "M 56 72 A 16 16 0 1 1 88 72 A 16 16 0 1 1 56 72 Z"},
        {"shared_fridge", "M 5 0 L 95 0 L 95 100 L 5 100 Z M 5 85 L 95 85"},
        {"shared_plant", "M 10 50 A 40 40 0 1 1 90 50 A 40 40 0 1 1 10 50 Z M 50 10 L 50 90 M 10 50 L 90 50 M 22 22 L 78 78 "
                         "M 78 22 L 22 78"},
        // Doors and windows read from home files: a door's frame, its leaf standing open and the
        // arc of its swing; a window's frame with its glass line.
        {"shared_door_1", "M 0 0 L 100 0 L 100 10 L 0 10 Z M 0 10 L 0 100 M 0 100 A 90 90 0 0 0 90 10"},
        {"shared_win_rect", "M 0 0 L 100 0 L 100 100 L 0 100 Z M 0 50 L 100 50"},
        // A straight flight: its outline, its fifteen treads and the walking line up to the arrow
        // at the top of the climb.
        {"shared_stairs", "M 0 0 L 100 0 L 100 100 L 0 100 Z "
                          "M 0 6.67 L 100 6.67 M 0 13.33 L 100 13.33 M 0 20 L 100 20 M 0 26.67 L 100 26.67 "
                          "M 0 33.33 L 100 33.33 M 0 40 L 100 40 M 0 46.67 L 100 46.67 M 0 53.33 L 100 53.33 "
                          "M 0 60 L 100 60 M 0 66.67 L 100 66.67 M 0 73.33 L 100 73.33 M 0 80 L 100 80 "
                          "M 0 86.67 L 100 86.67 M 0 93.33 L 100 93.33 "
                          "M 50 3 L 50 97 M 38 85 L 50 97 L 62 85"},
        // The plan symbol of the material previews' sphere and cube: a circle with its equator.
        {"_sphere", "M 0 50 A 50 50 0 1 1 100 50 A 50 50 0 1 1 0 50 Z M 0 50 A 50 18 0 0 0 100 50"},
        // Shown in place of an object whose mesh cannot be found.
        {"_missing_object", "M 0 0 L 100 0 L 100 100 L 0 100 Z M 0 0 L 100 100 M 100 0 L 0 100"},
        // A model on its way: a box with a ring round its middle, and the same box struck out when
        // the model cannot come.
        {"_pending_element_loading", "M 0 0 L 100 0 L 100 100 L 0 100 Z M 10 50 A 40 40 0 1 1 90 50 A 40 40 0 1 1 10 50 Z"},
        {"_pending_element_broken", "M 0 0 L 100 0 L 100 100 L 0 100 Z M 10 50 A 40 40 0 1 1 90 50 A 40 40 0 1 1 10 50 Z "
                                    "M 0 0 L 100 100"},
    };
}

bool writeSymbol(const std::string& folder, const Symbol& symbol) {
    // The folder has to exist already, as opening a file does not create it. An existing file of
    // that name is replaced.
    const std::string path = folder + "/" + symbol.name + ".svg";
    FILE* file = std::fopen(path.c_str(), "w");
    bool written = file != nullptr;
    if (file) {
        // The text goes out through a buffer, so a positive result here does not yet prove that it
        // reached the disk.
        written = std::fprintf(file,
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" "
                               "viewBox=\"0 0 100 100\">\n"
                               "  <path d=\"%s\" fill=\"none\" stroke=\"black\"/>\n"
                               "</svg>\n",
                               symbol.path) > 0;
        // Closing flushes the buffer, and a full disk may show up only now. The close stands
        // before the check of the earlier result, so the file is closed even when the printing
        // failed.
        written = std::fclose(file) == 0 && written;
    }
    // Covers a file that could not be opened as well as one that could not be completed.
    if (!written)
        std::fprintf(stderr, "quillo_artwork: cannot write %s\n", path.c_str());
    return written;
}

// ---- Glows of lamps ------------------------------------------------------------------------------

// One glow: a bright core fading out, with optional rays, a ring and a tint. Drawn light on black,
// since the glow is added to what lies behind it.
struct Glow {
    // Given as a fraction: at 0.1 a tenth of the radius has full strength. A value of 1 would
    // light the whole disc.
    double core;      // radius of the full-strength centre, of the half side
    // Should be positive, so that the strength reaches 0 at the edge. Larger values make the light
    // drop faster near the core.
    double falloff;   // exponent of the fade from the core to the edge
    int rays;         // number of rays, 0 for none
    double rayLength; // of the half side
    double ring;      // radius of a thin ring, 0 for none
    double r, g, b;   // tint
};

// Paints in layers: black ground, round fade, rays, ring. From the fade on, each layer is added to
// the light already there, so overlaps grow brighter and stop at full white instead of covering
// one another.
void drawGlow(cairo_t* cr, int side, const Glow& glow) {
    const double c = side / 2.0;
    cairo_set_source_rgb(cr, 0, 0, 0);
    // The ground is painted with the normal operator before the switch to adding. It makes the
    // picture opaque black, which contributes nothing when the glow is later added to a scene.
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_pattern_t* fade = cairo_pattern_create_radial(c, c, 0, c, c, c);
    // cairo blends in straight lines between colour stops, so the curved fade is approximated by
    // 17 stops.
    const int steps = 16;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        // Maps the way from the core's edge to the rim onto 0 to 1. With a core of 0.1 and an
        // exponent of 2, the stop at 0.5 gives 0.4 / 0.9 = 0.444 and a strength of 0.556 squared,
        // about 0.31. The division is not reached for a core of 1, since t never exceeds 1.
        const double beyond = t <= glow.core ? 0.0 : (t - glow.core) / (1.0 - glow.core);
        const double strength = std::pow(1.0 - beyond, glow.falloff);
        cairo_pattern_add_color_stop_rgb(fade, t, glow.r * strength, glow.g * strength, glow.b * strength);
    }
    cairo_set_source(cr, fade);
    // The last stop is black and cairo extends it outwards, so the corners beyond the circle stay
    // dark and the square's edge does not show.
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so this one can be given up as soon as
    // the pattern is the source.
    cairo_pattern_destroy(fade);
    for (int i = 0; i < glow.rays; ++i) {
        const double angle = 2 * kPi * i / glow.rays;
        const double length = c * glow.rayLength;
        // Each ray fades from 0.8 at the centre to nothing at its tip, so the straight outer edge
        // of the wedge is not visible.
        cairo_pattern_t* ray = cairo_pattern_create_radial(c, c, 0, c, c, length);
        cairo_pattern_add_color_stop_rgba(ray, 0, glow.r, glow.g, glow.b, 0.8);
        cairo_pattern_add_color_stop_rgba(ray, 1, glow.r, glow.g, glow.b, 0);
        cairo_set_source(cr, ray);
        cairo_move_to(cr, c, c);
        // Half the width of a ray. A whole ray takes an eighth of the angle between two
        // neighbours: with four rays that is 11.25 of 90 degrees.
        const double spread = kPi / (glow.rays * 8.0);
        cairo_line_to(cr, c + length * std::cos(angle - spread), c + length * std::sin(angle - spread));
        cairo_line_to(cr, c + length * std::cos(angle + spread), c + length * std::sin(angle + spread));
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(ray);
    }
    if (glow.ring > 0) {
        cairo_set_source_rgba(cr, glow.r, glow.g, glow.b, 0.35);
        // The ring's line scales with the picture and is 2 pixels wide at a side of 128.
        cairo_set_line_width(cr, side / 64.0);
        cairo_arc(cr, c, c, c * glow.ring, 0, 2 * kPi);
        cairo_stroke(cr);
    }
    // Puts the default back, so that later drawing on the same context covers again instead of
    // adding.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// A candle's flame: a drop of warm light, brightest low in its middle.
void drawFlame(cairo_t* cr, int side) {
    const double c = side / 2.0;
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_save(cr);
    // Moves the origin to the hottest point, a little below the middle, and narrows everything to
    // 45 percent in width. The gradient is created and used within this scaling, so it is squeezed
    // along with the outline.
    cairo_translate(cr, c, c * 1.2);
    cairo_scale(cr, 0.45, 1.0);
    // The light ends at 0.75 of the half side while the tip reaches up to 1.05, so the upper end
    // of the drop fades to black before the outline stops.
    cairo_pattern_t* body = cairo_pattern_create_radial(0, 0, 0, 0, 0, c * 0.75);
    cairo_pattern_add_color_stop_rgb(body, 0.0, 1.0, 1.0, 0.9);
    cairo_pattern_add_color_stop_rgb(body, 0.35, 1.0, 0.8, 0.3);
    cairo_pattern_add_color_stop_rgb(body, 0.75, 0.7, 0.25, 0.02);
    cairo_pattern_add_color_stop_rgb(body, 1.0, 0, 0, 0);
    cairo_set_source(cr, body);
    // Two mirrored curves from the tip to the bottom and back. At a side of 128 the tip lies near
    // y = 9.6 and the bottom near 121.6, so the flame stays inside the picture.
    cairo_move_to(cr, 0, -c * 1.05);
    cairo_curve_to(cr, c * 0.55, -c * 0.35, c * 0.85, c * 0.2, 0, c * 0.7);
    cairo_curve_to(cr, -c * 0.85, c * 0.2, -c * 0.55, -c * 0.35, 0, -c * 1.05);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    cairo_restore(cr);
}

// The sun: a white disc in a warm corona.
void drawSun(cairo_t* cr, int side) {
    const double c = side / 2.0;
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    // The gradient begins on the edge of the disc, not in the centre, so its first colour touches
    // the disc. Its second stop lies at 0.3 + 0.3 x 0.7 = 0.51 of the half side.
    cairo_pattern_t* corona = cairo_pattern_create_radial(c, c, c * 0.3, c, c, c);
    cairo_pattern_add_color_stop_rgb(corona, 0, 1.0, 0.92, 0.7);
    cairo_pattern_add_color_stop_rgb(corona, 0.3, 0.55, 0.4, 0.2);
    cairo_pattern_add_color_stop_rgb(corona, 1, 0, 0, 0);
    cairo_set_source(cr, corona);
    cairo_paint(cr);
    cairo_pattern_destroy(corona);
    cairo_set_source_rgb(cr, 1, 1, 0.96);
    // The disc has the radius at which the corona starts and is painted last, over the inner part
    // of the gradient.
    cairo_arc(cr, c, c, c * 0.3, 0, 2 * kPi);
    cairo_fill(cr);
}

// "light_glow_1" to "light_glow_37", "fire_glow" and "sun_glow", 128 pixels a side.
std::vector<Picture> glowArtwork() {
    // The position in the list gives each glow its number: 1 to 8 plain, 9 to 16 with rays, 17 to
    // 24 halos, 25 to 32 tinted, 33 to 36 soft stars and 37 the last one. An entry added anywhere
    // but at the end renumbers those behind it.
    std::vector<Picture> pictures;
    static std::vector<std::string> names;
    // A second call starts the names afresh, which ends the pointers held by pictures from an
    // earlier call. Those pictures have to be written before this runs again.
    names.clear();
    std::vector<Glow> glows;
    // Plain glows from sharp to soft.
    for (int i = 0; i < 8; ++i)
        glows.push_back({0.04 + 0.03 * i, 1.0 + 0.5 * i, 0, 0, 0, 1, 1, 1});
    // Glows with rays: four, six, eight and twelve, short and long.
    for (const int rays : {4, 6, 8, 12})
        for (const double length : {0.7, 0.95})
            glows.push_back({0.08, 2.5, rays, length, 0, 1, 1, 1});
    // Halos: a ring around a small core.
    for (int i = 0; i < 8; ++i)
        glows.push_back({0.05, 3.0, 0, 0, 0.35 + 0.07 * i, 1, 1, 1});
    // Tinted glows: pale, warm, golden, amber, cool, blue, green, pink.
    const double tints[8][3] = {{1, 1, 0.8},  {1, 0.85, 0.6},  {1, 0.75, 0.35}, {1, 0.6, 0.2},
                                {0.8, 0.9, 1}, {0.6, 0.75, 1}, {0.7, 1, 0.7},    {1, 0.7, 0.85}};
    for (const auto& tint : tints)
        glows.push_back({0.1, 2.0, 0, 0, 0, tint[0], tint[1], tint[2]});
    // Soft stars: six and eight short rays over a wide glow, with and without a ring.
    for (const int rays : {6, 8})
        for (const double ring : {0.0, 0.6})
            glows.push_back({0.15, 1.5, rays, 0.6, ring, 1, 1, 1});
    // A last warm star with long rays.
    glows.push_back({0.06, 3.5, 16, 1.0, 0, 1, 0.9, 0.7});
    // The names are completed before the first pointer to one of them is taken in the next loop.
    // Growing a vector moves its strings, and a pointer into a moved short string would no longer
    // be valid.
    names.reserve(glows.size());
    for (size_t i = 0; i < glows.size(); ++i)
        names.push_back("light_glow_" + std::to_string(i + 1));
    for (size_t i = 0; i < glows.size(); ++i) {
        // The closure needs a copy of the settings, because the local list is destroyed when this
        // function returns.
        const Glow glow = glows[i];
        pictures.push_back({names[i].c_str(), 128, [glow](cairo_t* cr) { drawGlow(cr, 128, glow); }});
    }
    pictures.push_back({"fire_glow", 128, [](cairo_t* cr) { drawFlame(cr, 128); }});
    pictures.push_back({"sun_glow", 128, [](cairo_t* cr) { drawSun(cr, 128); }});
    return pictures;
}


// ---- Toolbar pictograms: 24 x 24 points drawn at twice that, dark ink on clear ground ----

void tbInk(cairo_t* cr, double width) {
    // Strokes and clears the current path, so it has to be the last call on each outline. The
    // colour, width, caps and joins are set each time, and no drawing depends on what the previous
    // one left behind.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 0.22, 0.22, 0.24);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void tbFill(cairo_t* cr, double grey) {
    // The blue part is 0.02 higher, which gives the fill the same cool tone as the ink. The grey
    // should stay at 0.98 or below to remain in range.
    cairo_set_source_rgb(cr, grey, grey, grey + 0.02);
    cairo_fill(cr);
}

void tbLine(cairo_t* cr, double x0, double y0, double x1, double y1, double width) {
    // The stroke takes in everything on the current path, so a path begun before this call is
    // inked with this line's width.
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    tbInk(cr, width);
}

void tbRect(cairo_t* cr, double x, double y, double w, double h, bool filled) {
    // Either paints the inside or draws the outline, not both. An outlined rectangle therefore
    // looks larger than a filled one of the same size, by half a line width on each side.
    cairo_rectangle(cr, x, y, w, h);
    filled ? tbFill(cr, 0.36) : tbInk(cr);
}

void tbPoly(cairo_t* cr, std::initializer_list<std::pair<double, double>> points, bool filled) {
    bool first = true;
    for (const auto& [x, y] : points) {
        // Starts with an explicit move, so the polygon is not joined to an earlier current point.
        // Unlike the polygon helper above, it does not clear the path first.
        first ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_close_path(cr);
    filled ? tbFill(cr, 0.36) : tbInk(cr);
}

void tbCircle(cairo_t* cr, double x, double y, double r, bool filled) {
    // Without a new piece of path, the arc would begin with a line from the current point, for
    // example from the end of a text just drawn.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    filled ? tbFill(cr) : tbInk(cr);
}

void tbArrow(cairo_t* cr, double x0, double y0, double x1, double y1) {
    tbLine(cr, x0, y0, x1, y1);
    // The barbs are 4 long and lean half a radian, about 29 degrees, to each side of the shaft.
    // For an arrow from (12, 3) down to (12, 15) they end near (10.1, 11.5) and (13.9, 11.5).
    const double a = std::atan2(y1 - y0, x1 - x0);
    tbLine(cr, x1, y1, x1 - 4 * std::cos(a - 0.5), y1 - 4 * std::sin(a - 0.5));
    tbLine(cr, x1, y1, x1 - 4 * std::cos(a + 0.5), y1 - 4 * std::sin(a + 0.5));
}

void tbText(cairo_t* cr, const char* text, double x, double y, double size) {
    // The generic family is resolved by the system, so the exact letter shapes depend on the fonts
    // of the machine that draws them.
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_set_source_rgb(cr, 0.22, 0.22, 0.24);
    // The position is the left end of the baseline, not the upper corner: a capital at y = 20
    // stands on that line. After the text, the current point lies behind the last letter.
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text);
}

// A house outline, the plan's shape.
void tbHouse(cairo_t* cr) { tbPoly(cr, {{4, 20}, {4, 10}, {12, 4}, {20, 10}, {20, 20}}); }

void tbCube(cairo_t* cr) {
    // The outline is stroked first and the three inner edges run from its corners and its lowest
    // point to the common corner (12, 12).
    tbPoly(cr, {{5, 8}, {12, 4}, {19, 8}, {19, 17}, {12, 21}, {5, 17}});
    tbLine(cr, 5, 8, 12, 12);
    tbLine(cr, 19, 8, 12, 12);
    tbLine(cr, 12, 12, 12, 21);
}

void tbMagnifier(cairo_t* cr, int sign) {
    // Unlike the cursor's magnifier, this one has no state without a mark: the bar is always
    // drawn, and a positive sign adds the upright.
    tbCircle(cr, 10, 10, 6);
    tbLine(cr, 14.5, 14.5, 20, 20, 2.4);
    tbLine(cr, 7, 10, 13, 10);
    if (sign > 0)
        tbLine(cr, 10, 7, 10, 13);
}

// The ceiling's mark: a line over the shape.
void tbCeilingMark(cairo_t* cr) { tbLine(cr, 3, 3, 21, 3, 2.0); }

// The slab opening's mark: a hatched inner square.
void tbOpeningMark(cairo_t* cr) {
    // A filled square in the middle of the 24-unit grid, from 9 to 15 both ways, so it fits any
    // outline that surrounds the centre.
    tbRect(cr, 9, 9, 6, 6, true);
}

void tbAlignBars(cairo_t* cr, bool vertical, int edge) {
    // edge 0 start, 1 end, 2 centre.
    if (!vertical) {
        // The upright line at x is what the two bars align with. Values of the edge other than 0
        // and 1 count as the centre.
        const double x = edge == 0 ? 4 : edge == 1 ? 20 : 12;
        tbLine(cr, x, 3, x, 21);
        const double w1 = 12, w2 = 7;
        // Places the bars of 12 and 7 one unit off the line. At the end edge, x is 20, so they
        // start at 7 and 12 and both finish at 19. Centred on 12 they start at 6 and 8.5.
        const double a = edge == 0 ? x + 1 : edge == 1 ? x - 1 - w1 : x - w1 / 2;
        const double b = edge == 0 ? x + 1 : edge == 1 ? x - 1 - w2 : x - w2 / 2;
        tbRect(cr, a, 6, w1, 4, true);
        tbRect(cr, b, 14, w2, 4, true);
    } else {
        // The same arithmetic turned by a quarter: the line lies flat and the bars hang from it,
        // stand on it or straddle it.
        const double y = edge == 0 ? 4 : edge == 1 ? 20 : 12;
        tbLine(cr, 3, y, 21, y);
        const double h1 = 12, h2 = 7;
        const double a = edge == 0 ? y + 1 : edge == 1 ? y - 1 - h1 : y - h1 / 2;
        const double b = edge == 0 ? y + 1 : edge == 1 ? y - 1 - h2 : y - h2 / 2;
        tbRect(cr, 6, a, 4, h1, true);
        tbRect(cr, 14, b, 4, h2, true);
    }
}

void tbDistribute(cairo_t* cr, bool vertical, bool centres) {
    for (int i = 0; i < 3; ++i) {
        // Three bars of 3 at 4, 11 and 18, with equal gaps of 4. The last one ends at 21, within
        // the grid.
        const double p = 4 + 7 * i;
        if (vertical) {
            tbRect(cr, 6, p, 12, 3, true);
            // The thin line marks the middle of a bar, which is 1.5 from its edge, and runs past
            // the bar on both sides.
            if (centres)
                tbLine(cr, 3, p + 1.5, 21, p + 1.5, 0.8);
        } else {
            tbRect(cr, p, 6, 3, 12, true);
            if (centres)
                tbLine(cr, p + 1.5, 3, p + 1.5, 21, 0.8);
        }
    }
}

std::vector<Picture> toolbarArtwork() {
    using Draw = std::function<void(cairo_t*)>;
    // The pictograms share one grid and one size, so the table holds just names and drawings, and
    // the loop further down adds the scaling. Several names share a picture on purpose of the
    // table's simple form: each still becomes a file of its own.
    const std::vector<std::pair<const char*, Draw>> list = {
        {"toolbarView", [](cairo_t* cr) { tbRect(cr, 3, 5, 18, 14); tbLine(cr, 9, 5, 9, 19); }},
        {"toolbarHideLibrary", [](cairo_t* cr) { tbRect(cr, 3, 5, 18, 14); tbRect(cr, 3, 5, 6, 14, true); }},
        {"toolbarDetachLibrary", [](cairo_t* cr) { tbRect(cr, 8, 5, 13, 14); tbRect(cr, 2, 8, 6, 12, true); }},
        {"toolbarHideInspector", [](cairo_t* cr) { tbRect(cr, 3, 5, 18, 14); tbRect(cr, 15, 5, 6, 14, true); }},
        {"toolbarDetachInspector", [](cairo_t* cr) { tbRect(cr, 3, 5, 13, 14); tbRect(cr, 16, 8, 6, 12, true); }},
        {"toolbarShowRulers", [](cairo_t* cr) {
             tbRect(cr, 3, 8, 18, 8);
             for (int i = 0; i < 6; ++i)
                 tbLine(cr, 5 + 3 * i, 8, 5 + 3 * i, i % 2 ? 11 : 13, 1.0);
         }},
        {"toolbarShowGrid", [](cairo_t* cr) {
             for (int i = 0; i < 4; ++i) {
                 // Four lines each way at 4, 9.3, 14.6 and 19.9, which makes three by three cells.
                 tbLine(cr, 4 + 5.3 * i, 4, 4 + 5.3 * i, 20, 1.0);
                 tbLine(cr, 4, 4 + 5.3 * i, 20, 4 + 5.3 * i, 1.0);
             }
         }},
        {"toolbarImport", [](cairo_t* cr) { tbArrow(cr, 12, 3, 12, 15); tbPoly(cr, {{4, 14}, {4, 21}, {20, 21}, {20, 14}}); }},
        {"toolbarWarehouse", [](cairo_t* cr) { tbCube(cr); tbCircle(cr, 19, 19, 3, true); }},
        {"toolbarFolder", [](cairo_t* cr) { tbPoly(cr, {{3, 7}, {9, 7}, {11, 9}, {21, 9}, {21, 19}, {3, 19}}); }},
        {"toolbarShare", [](cairo_t* cr) { tbArrow(cr, 12, 15, 12, 3); tbPoly(cr, {{7, 9}, {4, 9}, {4, 21}, {20, 21}, {20, 9}, {17, 9}}); }},
        {"toolbarFacebook", [](cairo_t* cr) { tbRect(cr, 4, 4, 16, 16); tbText(cr, "f", 10, 19, 14); }},
        {"toolbarTwitter", [](cairo_t* cr) { tbCircle(cr, 12, 12, 8); tbText(cr, "t", 9, 17, 12); }},
        {"toolbarVimeo", [](cairo_t* cr) { tbRect(cr, 4, 4, 16, 16); tbText(cr, "v", 8, 17, 12); }},
        {"toolbarYoutube", [](cairo_t* cr) { tbRect(cr, 3, 6, 18, 12); tbPoly(cr, {{10, 9}, {15, 12}, {10, 15}}); }},
        {"toolbarShareDocument", [](cairo_t* cr) { tbPoly(cr, {{6, 3}, {15, 3}, {19, 7}, {19, 21}, {6, 21}}); tbArrow(cr, 9, 15, 16, 10); }},
        {"toolbarAlign", [](cairo_t* cr) { tbAlignBars(cr, false, 0); }},
        {"toolbarAlignLeft", [](cairo_t* cr) { tbAlignBars(cr, false, 0); }},
        {"toolbarAlignRight", [](cairo_t* cr) { tbAlignBars(cr, false, 1); }},
        {"toolbarAlignTop", [](cairo_t* cr) { tbAlignBars(cr, true, 0); }},
        {"toolbarAlignBottom", [](cairo_t* cr) { tbAlignBars(cr, true, 1); }},
        {"toolbarAlignCenHor", [](cairo_t* cr) { tbAlignBars(cr, false, 2); }},
        {"toolbarAlignCenVer", [](cairo_t* cr) { tbAlignBars(cr, true, 2); }},
        {"toolbarDistribute", [](cairo_t* cr) { tbDistribute(cr, false, false); }},
        {"toolbarDisSpacingVer", [](cairo_t* cr) { tbDistribute(cr, false, false); }},
        {"toolbarDisSpacingHor", [](cairo_t* cr) { tbDistribute(cr, true, false); }},
        {"toolbarDisCentersVer", [](cairo_t* cr) { tbDistribute(cr, false, true); }},
        {"toolbarDisCentersHor", [](cairo_t* cr) { tbDistribute(cr, true, true); }},
        {"toolbarDisPanelsSpacing", [](cairo_t* cr) { tbRect(cr, 2, 5, 20, 14); tbDistribute(cr, false, false); }},
        {"toolbarDisPanelsCenters", [](cairo_t* cr) { tbRect(cr, 2, 5, 20, 14); tbDistribute(cr, false, true); }},
        {"toolbarOutlineRep", [](cairo_t* cr) { tbRect(cr, 5, 5, 14, 14); tbLine(cr, 5, 5, 19, 19, 1.0); }},
        {"toolbarImageRep", [](cairo_t* cr) { tbRect(cr, 5, 5, 14, 14, true); tbCircle(cr, 10, 10, 2, true); }},
        {"toolbar2DView", [](cairo_t* cr) { tbHouse(cr); }},
        {"toolbarElevationView", [](cairo_t* cr) { tbPoly(cr, {{3, 20}, {3, 10}, {21, 10}, {21, 20}}); tbRect(cr, 8, 13, 4, 7, true); }},
        {"toolbarPlan3DView", [](cairo_t* cr) { tbRect(cr, 2, 6, 9, 12); tbLine(cr, 2, 12, 11, 12, 1.0); tbPoly(cr, {{14, 9}, {18, 6}, {22, 9}, {22, 17}, {14, 17}}); }},
        {"toolbarElevation3DView", [](cairo_t* cr) { tbRect(cr, 2, 8, 9, 10); tbRect(cr, 5, 12, 3, 6, true); tbPoly(cr, {{14, 9}, {18, 6}, {22, 9}, {22, 17}, {14, 17}}); }},
        {"toolbar3DView", [](cairo_t* cr) { tbCube(cr); }},
        {"toolbarWallSideRight", [](cairo_t* cr) { tbRect(cr, 4, 10, 16, 4, true); tbArrow(cr, 12, 22, 12, 16); }},
        {"toolbarWallSideLeft", [](cairo_t* cr) { tbRect(cr, 4, 10, 16, 4, true); tbArrow(cr, 12, 2, 12, 8); }},
        {"toolbarRoofInnerSide", [](cairo_t* cr) { tbPoly(cr, {{3, 14}, {12, 6}, {21, 14}}); tbArrow(cr, 12, 22, 12, 14); }},
        {"toolbarRoofOuterSide", [](cairo_t* cr) { tbPoly(cr, {{3, 18}, {12, 10}, {21, 18}}); tbArrow(cr, 12, 1, 12, 8); }},
        {"toolbarSelection", [](cairo_t* cr) { tbPoly(cr, {{7, 3}, {7, 19}, {11, 15}, {14, 21}, {16, 20}, {13, 14}, {18, 14}}, true); }},
        {"toolbarPan", [](cairo_t* cr) { tbArrow(cr, 12, 12, 12, 3); tbArrow(cr, 12, 12, 12, 21); tbArrow(cr, 12, 12, 3, 12); tbArrow(cr, 12, 12, 21, 12); }},
        {"toolbarZoomIn", [](cairo_t* cr) { tbMagnifier(cr, 1); }},
        {"toolbarZoomOut", [](cairo_t* cr) { tbMagnifier(cr, -1); }},
        {"toolbarRoom", [](cairo_t* cr) { tbRect(cr, 4, 4, 16, 16); tbRect(cr, 7, 7, 10, 10, true); }},
        {"toolbarStraightWall", [](cairo_t* cr) { tbPoly(cr, {{3, 15}, {21, 7}, {21, 10}, {3, 18}}, true); }},
        {"toolbarArcWall", [](cairo_t* cr) {
             // The arc is the first thing on a fresh context, so no line leads into it. It has the
             // same shape and width as in the large popover picture.
             cairo_arc(cr, 12, 20, 12, kPi * 1.1, kPi * 1.9);
             tbInk(cr, 3.0);
         }},
        {"toolbarFloorRect", [](cairo_t* cr) { tbRect(cr, 4, 6, 16, 12, true); }},
        {"toolbarFloorPoly", [](cairo_t* cr) { tbPoly(cr, {{4, 18}, {4, 8}, {12, 5}, {20, 10}, {17, 18}}, true); }},
        {"toolbarCeilingRect", [](cairo_t* cr) { tbCeilingMark(cr); tbRect(cr, 4, 7, 16, 13); }},
        {"toolbarCeilingPoly", [](cairo_t* cr) { tbCeilingMark(cr); tbPoly(cr, {{4, 20}, {4, 10}, {12, 7}, {20, 12}, {17, 20}}); }},
        {"toolbarCeilingOpeningRect", [](cairo_t* cr) { tbRect(cr, 3, 3, 18, 18); tbOpeningMark(cr); }},
        {"toolbarCeilingOpeningPoly", [](cairo_t* cr) { tbPoly(cr, {{3, 20}, {3, 8}, {12, 3}, {21, 9}, {18, 20}}); tbOpeningMark(cr); }},
        {"toolbarFloorAndCeilingRect", [](cairo_t* cr) { tbCeilingMark(cr); tbRect(cr, 4, 7, 16, 13, true); }},
        {"toolbarFloorAndCeilingPoly", [](cairo_t* cr) { tbCeilingMark(cr); tbPoly(cr, {{4, 20}, {4, 10}, {12, 7}, {20, 12}, {17, 20}}, true); }},
        {"toolbarRoofRect", [](cairo_t* cr) { tbPoly(cr, {{2, 18}, {12, 6}, {22, 18}}); tbLine(cr, 12, 6, 12, 18, 1.0); }},
        {"toolbarRoofPoly", [](cairo_t* cr) { tbPoly(cr, {{2, 18}, {8, 8}, {16, 8}, {22, 18}}); }},
        {"toolbarBlockRect", [](cairo_t* cr) { tbCube(cr); tbText(cr, "B", 2, 8, 7); }},
        {"toolbarBlockPoly", [](cairo_t* cr) { tbPoly(cr, {{4, 20}, {4, 9}, {12, 4}, {20, 9}, {20, 20}}, true); }},
        {"toolbarDimension", [](cairo_t* cr) { tbLine(cr, 3, 6, 3, 18); tbLine(cr, 21, 6, 21, 18); tbArrow(cr, 12, 12, 4, 12); tbArrow(cr, 12, 12, 20, 12); }},
        {"toolbarTextAnnotation", [](cairo_t* cr) { tbText(cr, "T", 6, 20, 18); }},
        {"toolbarCamera", [](cairo_t* cr) { tbRect(cr, 3, 8, 14, 10, true); tbPoly(cr, {{17, 11}, {21, 8}, {21, 18}, {17, 15}}); }},
        {"toolbarMovie", [](cairo_t* cr) {
             cairo_move_to(cr, 3, 18);
             cairo_curve_to(cr, 8, 4, 14, 22, 21, 6);
             tbInk(cr);
             tbCircle(cr, 3, 18, 2, true);
             tbCircle(cr, 21, 6, 2, true);
         }},
        {"toolbarPanelRect", [](cairo_t* cr) { tbRect(cr, 3, 4, 18, 16); tbRect(cr, 7, 8, 10, 8, true); }},
        {"toolbarPanelPoly", [](cairo_t* cr) { tbRect(cr, 3, 4, 18, 16); tbPoly(cr, {{7, 16}, {7, 10}, {12, 7}, {17, 10}, {17, 16}}, true); }},
        {"toolbarNicheRect", [](cairo_t* cr) { tbRect(cr, 3, 4, 18, 16); tbRect(cr, 8, 8, 8, 8); tbLine(cr, 8, 8, 10, 10, 1.0); }},
        {"toolbarNichePoly", [](cairo_t* cr) { tbRect(cr, 3, 4, 18, 16); tbPoly(cr, {{8, 16}, {8, 10}, {12, 7}, {16, 10}, {16, 16}}); }},
        {"toolbarOpeningRect", [](cairo_t* cr) { tbRect(cr, 3, 4, 18, 16, true); tbRect(cr, 8, 8, 8, 8); }},
        {"toolbarOpeningPoly", [](cairo_t* cr) { tbRect(cr, 3, 4, 18, 16, true); tbPoly(cr, {{8, 16}, {8, 10}, {12, 7}, {16, 10}, {16, 16}}); }},
        {"toolbarLookAround", [](cairo_t* cr) {
             cairo_move_to(cr, 2, 12);
             // The second curve ends where the first began, so the eye closes without an extra
             // line.
             cairo_curve_to(cr, 7, 5, 17, 5, 22, 12);
             cairo_curve_to(cr, 17, 19, 7, 19, 2, 12);
             tbInk(cr);
             tbCircle(cr, 12, 12, 3, true);
         }},
        {"toolbarOrbit", [](cairo_t* cr) {
             cairo_save(cr);
             cairo_translate(cr, 12, 12);
             cairo_scale(cr, 1, 0.45);
             cairo_arc(cr, 0, 0, 9, 0, 2 * kPi);
             // The restore comes before the inking, which keeps the ring's line equally thick
             // along the flattened circle.
             cairo_restore(cr);
             tbInk(cr);
             tbCircle(cr, 12, 12, 3, true);
             // The small body sits at the right end of the ring, 9 units from the centre, which is
             // the circle's radius.
             tbCircle(cr, 21, 12, 1.5, true);
         }},
        {"toolbarWalk", [](cairo_t* cr) {
             tbCircle(cr, 13, 4, 2, true);
             tbLine(cr, 13, 7, 11, 14);
             tbLine(cr, 11, 14, 7, 21);
             tbLine(cr, 11, 14, 15, 21);
             tbLine(cr, 8, 10, 16, 11);
         }},
        {"toolbarGroup", [](cairo_t* cr) { tbRect(cr, 3, 3, 18, 18); tbRect(cr, 6, 6, 6, 6, true); tbRect(cr, 13, 13, 5, 5, true); }},
        {"toolbarUngroup", [](cairo_t* cr) { tbRect(cr, 3, 3, 8, 8, true); tbRect(cr, 13, 13, 8, 8, true); }},
        {"toolbarPrint", [](cairo_t* cr) { tbRect(cr, 3, 9, 18, 8); tbRect(cr, 7, 3, 10, 6); tbRect(cr, 7, 14, 10, 7, true); }},
        {"toolbarLighting", [](cairo_t* cr) {
             tbCircle(cr, 12, 12, 4, true);
             for (int i = 0; i < 8; ++i) {
                 // Eight rays 45 degrees apart, from 6.5 to 9.5, which leaves a gap of 2.5 to the
                 // disc of radius 4.
                 const double a = i * kPi / 4;
                 tbLine(cr, 12 + 6.5 * std::cos(a), 12 + 6.5 * std::sin(a), 12 + 9.5 * std::cos(a), 12 + 9.5 * std::sin(a));
             }
         }},
        {"toolbarCollisions", [](cairo_t* cr) { tbRect(cr, 14, 3, 4, 18, true); tbArrow(cr, 3, 12, 12, 12); }},
        {"toolbarAddToPrint", [](cairo_t* cr) { tbRect(cr, 3, 9, 14, 8); tbLine(cr, 19, 4, 19, 12); tbLine(cr, 15, 8, 23, 8); }},
        {"toolbarShowEVProds", [](cairo_t* cr) { tbRect(cr, 3, 4, 18, 16); tbPoly(cr, {{7, 18}, {7, 12}, {17, 12}, {17, 18}}, true); }},
    };
    // The outline's disclosure triangles, 12 points, plain and bold.
    const std::pair<const char*, Draw> disclosures[] = {
        {"disclosure_right", [](cairo_t* cr) { tbPoly(cr, {{4, 3}, {9, 6}, {4, 9}}, true); }},
        {"disclosure_down", [](cairo_t* cr) { tbPoly(cr, {{3, 4}, {9, 4}, {6, 9}}, true); }},
        {"disclosure_right_bold", [](cairo_t* cr) { tbPoly(cr, {{3, 2}, {10, 6}, {3, 10}}, true); }},
        {"disclosure_down_bold", [](cairo_t* cr) { tbPoly(cr, {{2, 3}, {10, 3}, {6, 10}}, true); }},
    };
    // The closures copy the drawing function out of the table, because both tables are local and
    // end with this function.
    std::vector<Picture> pictures;
    for (const auto& [name, draw] : list)
        pictures.push_back({name, 48, [draw](cairo_t* cr) {
                                cairo_scale(cr, 2, 2);
                                draw(cr);
                            }});
    for (const auto& [name, draw] : disclosures)
        pictures.push_back({name, 24, [draw](cairo_t* cr) {
                                // These triangles are laid out on 12 units, so the same doubling
                                // gives 24 pixels instead of 48.
                                cairo_scale(cr, 2, 2);
                                draw(cr);
                            }});
    // The three-position slider: a track with three ticks, and its knob.
    // The track is stretched to the slider's frame.
    pictures.push_back({"slider_podlojka", 24, [](cairo_t* cr) {
                            cairo_scale(cr, 2, 2);
                            // The ends of the track are the outer tick positions, 1 and 11, and
                            // the middle tick at 6 lies exactly between them.
                            tbLine(cr, 1, 6, 11, 6, 1.5);
                            for (const double x : {1.0, 6.0, 11.0})
                                tbLine(cr, x, 3, x, 9, 0.8);
                        }});
    pictures.push_back({"slider_pimpa", 12, [](cairo_t* cr) {
                            // The knob is drawn without scaling, so its numbers are pixels: a disc
                            // of radius 5 in a square of 12, with a line one pixel wide.
                            cairo_arc(cr, 6, 6, 5, 0, 2 * kPi);
                            cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
                            cairo_fill_preserve(cr);
                            tbInk(cr, 1.0);
                        }});
    return pictures;
}


// --- The navigation controls and overlay marks of the 3D view ---

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Four quarter circles in clockwise order from the upper right corner. cairo joins the end of
    // one arc to the start of the next with a straight line, which gives the sides. The radius
    // must not exceed half the shorter side.
    cairo_new_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// A translucent dark plate with a light rim, as the controls stand over the picture.
void plate(cairo_t* cr, double w, double h) {
    // The plate is set in by 2, and its rim of 2 is centred on that edge, so it covers 1 to 3 and
    // is not cut off by the picture's border.
    roundedRect(cr, 2, 2, w - 4, h - 4, 14);
    cairo_set_source_rgba(cr, 0.42, 0.43, 0.46, 0.9);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// A white arrow of the length along the direction, centred on (x, y); lit arrows are yellow.
void plateArrow(cairo_t* cr, double x, double y, double degrees, double length, bool lit) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, degrees * kPi / 180);
    // Doubling the scale while halving the length keeps the length in pixels but doubles the
    // thickness. A length of 30 gives a shaft 6 wide and a head 12 long and 20 across.
    cairo_scale(cr, 2, 2);
    arrowAlongX(cr, length / 2);
    cairo_restore(cr);
    if (lit)
        cairo_set_source_rgb(cr, 1.0, 0.82, 0.2);
    else
        cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    // The filling happens after the restore. The path keeps its place, and the colour set above is
    // not lost with the restored state.
    cairo_fill(cr);
}

// The move grid of 3 x 3 cells, 144 pixels a side, with the cell of `state` lit (0 none).
void drawMoveGrid(cairo_t* cr, int state) {
    plate(cr, 144, 144);
    // The cells are a third of the 144 pixels.
    const double c = 48;
    struct Cell {
        // The state numbers are also the positions in the list of file names that the navigation
        // pictures use, so the two have to stay in step.
        int state, column, row;
        double degrees;
    };
    // Rows from the top: forward, turns, slides and back.
    const Cell cells[] = {{1, 0, 0, -135}, {2, 1, 0, -90}, {3, 2, 0, -45}, {4, 0, 1, 180},
                          {5, 2, 1, 0},    {6, 0, 2, 180}, {7, 1, 2, 90},  {8, 2, 2, 0}};
    for (const Cell& cell : cells) {
        // Gives the middle of the cell. The forward cell in column 1 and row 0 has its middle at
        // (72, 24).
        const double x = cell.column * c + c / 2, y = cell.row * c + c / 2;
        if (cell.state == state) {
            // The lit ground is 40 wide in a cell of 48 and is painted before the arrow, so the
            // arrow stays on top of it. With state 0 no cell matches and this is skipped
            // throughout.
            roundedRect(cr, x - 20, y - 20, 40, 40, 8);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
            cairo_fill(cr);
        }
        if (cell.state == 4 || cell.state == 5) {
            cairo_new_path(cr);
            const bool left = cell.state == 4;
            cairo_arc(cr, x, y + 6, 13, left ? -kPi / 6 : -5 * kPi / 6, left ? -5 * kPi / 6 : -kPi / 6);
            if (left)
                cairo_arc_negative(cr, x, y + 6, 13, -kPi / 6, -5 * kPi / 6);
            cairo_set_line_width(cr, 4);
            // The same yellow and near white that the arrows use, so a curve and its head match in
            // both conditions.
            cairo_set_source_rgb(cr, cell.state == state ? 1.0 : 0.95, cell.state == state ? 0.82 : 0.95,
                                 cell.state == state ? 0.2 : 0.95);
            cairo_stroke(cr);
            plateArrow(cr, left ? x - 11 : x + 11, y - 1, 90, 12, cell.state == state);
        } else {
            plateArrow(cr, x, y, cell.degrees, 30, cell.state == state);
        }
    }
    // The centre: a footprint dot.
    cairo_new_path(cr);
    // The centre cell has no entry in the table, so this dot is drawn the same way in each state.
    cairo_arc(cr, 72, 72, 6, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_fill(cr);
}

// The up-down bar, 48 x 144 pixels: up in the top two fifths, down in the bottom two.
void drawUpDown(cairo_t* cr, int state) {
    plate(cr, 48, 144);
    // State 2 lights the upper arrow and 3 the lower. With 0 both stay pale. The arrows are
    // centred at 30 and 114, each 42 away from the middle, so the bar is symmetrical.
    plateArrow(cr, 24, 30, -90, 30, state == 2);
    plateArrow(cr, 24, 114, 90, 30, state == 3);
    cairo_new_path(cr);
    cairo_arc(cr, 24, 72, 5, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_fill(cr);
}

void drawCompassBack(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_arc(cr, 64, 64, 60, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.92, 0.92, 0.9);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (int i = 0; i < 36; ++i) {
        // Marks stand every 10 degrees, and each ninth one, on the quarter turns, is 10 long
        // instead of 4. Sine for x and negative cosine for y put angle 0 at the top, with angles
        // growing clockwise.
        const double a = i * 10 * kPi / 180, inner = i % 9 == 0 ? 48 : 54;
        cairo_move_to(cr, 64 + inner * std::sin(a), 64 - inner * std::cos(a));
        cairo_line_to(cr, 64 + 58 * std::sin(a), 64 - 58 * std::cos(a));
    }
    // The marks are stroked together in the grey left over from the rim.
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// The needle, north red, drawn to turn about the middle.
void drawCompassNeedle(cairo_t* cr) {
    // Both halves share the base through (64, 64), the middle of the 128 square, and each tip lies
    // 50 from it. Turning the whole picture about its middle therefore turns the needle about its
    // pivot.
    polygon(cr, {{64, 14}, {72, 64}, {56, 64}});
    cairo_set_source_rgb(cr, 0.8, 0.15, 0.1);
    cairo_fill(cr);
    polygon(cr, {{64, 114}, {56, 64}, {72, 64}});
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
    cairo_fill(cr);
}

// The round marks of the overlay icons, 64 pixels a side.
void markDisc(cairo_t* cr) {
    // A partly transparent dark ground, on which the white signs of the marks stay readable over
    // light and dark scenes.
    cairo_new_path(cr);
    cairo_arc(cr, 32, 32, 28, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0.15, 0.15, 0.17, 0.7);
    cairo_fill(cr);
}

void twoFingers(cairo_t* cr, double dx) {
    // Two white dots at equal distances from the middle. The caller's offset sets how far apart
    // they are: 8 for the vertical gestures and 12 for the zoom.
    for (const double x : {32 - dx, 32 + dx}) {
        cairo_new_path(cr);
        cairo_arc(cr, x, 36, 6, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    }
}

std::vector<Picture> navigationArtwork() {
    std::vector<Picture> list;
    // Index 0 is the picture with nothing lit, and the others follow the state numbers of the
    // cells in the move grid.
    const char* const grids[] = {"ctrl3d_no_move",    "ctrl3d_move_forwardLeft", "ctrl3d_move_forward",
                                 "ctrl3d_move_forwardRight", "ctrl3d_turn_left",     "ctrl3d_turn_right",
                                 "ctrl3d_strafe_left", "ctrl3d_move_backward",   "ctrl3d_strafe_right"};
    for (int state = 0; state < 9; ++state)
        list.push_back({grids[state], 144, [state](cairo_t* cr) { drawMoveGrid(cr, state); }});
    // The last number is the height. A picture with no positive height is written as a square of
    // its side, so these bars of 48 by 144 have to give theirs.
    list.push_back({"arrow_control", 48, [](cairo_t* cr) { drawUpDown(cr, 0); }, 144});
    list.push_back({"arrow_control_up", 48, [](cairo_t* cr) { drawUpDown(cr, 2); }, 144});
    list.push_back({"arrow_control_down", 48, [](cairo_t* cr) { drawUpDown(cr, 3); }, 144});
    // The disc and the needle are separate pictures of equal size and with the same middle, so
    // they line up when one is laid over the other.
    list.push_back({"compass_back", 128, drawCompassBack});
    list.push_back({"compass_large", 128, drawCompassNeedle});
    list.push_back({"3d_mark_multitouch_up", 64, [](cairo_t* cr) {
                        markDisc(cr);
                        twoFingers(cr, 8);
                        // The arrow is 16 long around y = 17, from 9 to 25, and so ends above the
                        // dots, which begin at y = 30.
                        plateArrow(cr, 32, 17, -90, 16, false);
                    }});
    list.push_back({"3d_mark_multitouch_down", 64, [](cairo_t* cr) {
                        markDisc(cr);
                        twoFingers(cr, 8);
                        plateArrow(cr, 32, 51, 90, 16, false);
                    }});
    list.push_back({"3d_mark_multitouch_zoom", 64, [](cairo_t* cr) {
                        markDisc(cr);
                        twoFingers(cr, 12);
                        plateArrow(cr, 17, 20, -135, 12, false);
                        plateArrow(cr, 47, 20, -45, 12, false);
                    }});
    list.push_back({"3d_mark_multitouch_rotate", 64, [](cairo_t* cr) {
                        markDisc(cr);
                        cairo_new_path(cr);
                        // Runs from the left over the top and the right down to the bottom, three
                        // quarters of a turn, and the arrow head is set near its lower end.
                        cairo_arc(cr, 32, 32, 16, -kPi, 0.5 * kPi);
                        cairo_set_source_rgb(cr, 1, 1, 1);
                        cairo_set_line_width(cr, 4);
                        cairo_stroke(cr);
                        plateArrow(cr, 30, 47, 180, 10, false);
                    }});
    list.push_back({"3d_mark_photo_camera", 64, [](cairo_t* cr) {
                        markDisc(cr);
                        roundedRect(cr, 16, 24, 32, 20, 3);
                        // The body is white and the lens a dark disc on top of it, close in tone
                        // to the ground.
                        cairo_set_source_rgb(cr, 1, 1, 1);
                        cairo_fill(cr);
                        cairo_new_path(cr);
                        cairo_arc(cr, 32, 34, 6, 0, 2 * kPi);
                        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
                        cairo_fill(cr);
                    }});
    list.push_back({"3d_mark_movie_camera", 64, [](cairo_t* cr) {
                        markDisc(cr);
                        rect(cr, 14, 26, 26, 16);
                        cairo_set_source_rgb(cr, 1, 1, 1);
                        cairo_fill(cr);
                        polygon(cr, {{40, 34}, {50, 26}, {50, 42}});
                        // The cone is filled with the white still set from the body.
                        cairo_fill(cr);
                    }});
    list.push_back({"3d_mark_movie_track", 64, [](cairo_t* cr) {
                        markDisc(cr);
                        cairo_new_path(cr);
                        cairo_move_to(cr, 14, 44);
                        cairo_curve_to(cr, 24, 14, 40, 50, 50, 20);
                        cairo_set_source_rgb(cr, 1, 1, 1);
                        cairo_set_line_width(cr, 4);
                        cairo_stroke(cr);
                    }});
    list.push_back({"3d_mark_ignore_collisions", 64, [](cairo_t* cr) {
                        markDisc(cr);
                        rect(cr, 28, 14, 8, 36);
                        cairo_set_source_rgb(cr, 1, 1, 1);
                        cairo_fill(cr);
                        cairo_new_path(cr);
                        cairo_move_to(cr, 16, 48);
                        // The red line goes over the white bar from lower left to upper right, so
                        // it has to be painted last.
                        cairo_line_to(cr, 48, 16);
                        cairo_set_source_rgb(cr, 0.9, 0.2, 0.15);
                        cairo_set_line_width(cr, 4);
                        cairo_stroke(cr);
                    }});
    return list;
}

// The Object tab's illustrations: the product of each page over a light ground, 300 pixels square
// (150 points), the shadowed variants with a shadow under it; the roof page's soffit and dormer
// pictures, its segment pictures and the segment type icons of its pop-up.
Picture illustration(const char* name, bool shadow, std::function<void(cairo_t*)> shape) {
    // Runs a shape made for the 16-unit icon grid at a much larger scale: one unit is 18.75
    // pixels. Unlike the icons, the picture has an opaque ground.
    return {name, 300, [shadow, shape](cairo_t* cr) {
                cairo_set_source_rgb(cr, 0.96, 0.96, 0.95);
                cairo_paint(cr);
                cairo_scale(cr, 300.0 / 16.0, 300.0 / 16.0);
                if (shadow) {
                    cairo_save(cr);
                    cairo_translate(cr, 9, 14.2);
                    // Turns the unit circle into a flat ellipse from x = 3 to 15 and y = 13.2 to
                    // 15.2. The state is restored before it is filled, and it is painted before
                    // the shape, so the product stands on top of it.
                    cairo_scale(cr, 6, 1);
                    cairo_new_path(cr);
                    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
                    cairo_restore(cr);
                    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
                    cairo_fill(cr);
                }
                cairo_save(cr);
                // Leaves a margin around the product: the grid of 0 to 16 lands on 2 to 14 across
                // and 1 to 13 down. Lines shrink by the same factor, so a width of 1 becomes about
                // 14 pixels.
                cairo_translate(cr, 2, 1);
                cairo_scale(cr, 0.75, 0.75);
                shape(cr);
                cairo_restore(cr);
            }};
}

void columnShape(cairo_t* cr) {
    // Head, shaft and foot from top to bottom. The foot is painted after the shaft, so its outline
    // lies over the joint at y = 12.
    rect(cr, 5, 2, 6, 2);
    fillGrey(cr, 0.6);
    rect(cr, 6, 4, 4, 8);
    fillGrey(cr, 0.8);
    rect(cr, 5, 12, 6, 2);
    fillGrey(cr, 0.6);
}

void blockShape(cairo_t* cr) {
    // The same outline and grey as the small block icon, kept as a function so that the plain and
    // the shadowed illustration can share it.
    polygon(cr, {{2, 6}, {6, 3}, {14, 3}, {14, 10}, {10, 13}, {2, 13}});
    fillGrey(cr, 0.75);
}

void stairsShape(cairo_t* cr) {
    cairo_move_to(cr, 2, 14);
    // Same path as the stairs icons: up 3 and right 3, four times, ending at (14, 2).
    for (int step = 0; step < 4; ++step) {
        cairo_line_to(cr, 2 + 3 * step, 11 - 3 * step);
        cairo_line_to(cr, 5 + 3 * step, 11 - 3 * step);
    }
    line(cr, 1.2);
}

// A slab seen from the side, hollow (concave) or thick (convex), at the top for a ceiling.
void slabSection(cairo_t* cr, bool ceiling, bool convex) {
    // The slab hangs down from y = 3 for a ceiling and from 10 for a floor. It is 3 thick when
    // convex and 1.5 otherwise, and its top edge stays in place.
    const double y = ceiling ? 3 : 10;
    rect(cr, 1, y, 14, convex ? 3 : 1.5);
    fillGrey(cr, convex ? 0.55 : 0.8);
    // The pale strip lies on the outer side: from 1 to 2 above a ceiling, or from 13.5 below a
    // floor, just clear of the thickest slab, which ends at 13.
    rect(cr, 1, ceiling ? 1 : 13.5, 14, 1);
    fillGrey(cr, 0.9);
}

void soffitShape(cairo_t* cr, int type, bool dormer) {
    // Draws the roof, then the dormer if asked, then the eave at the lower left corner around (1,
    // 11). The types follow the order of the soffit names in the list below, with 3 handled by the
    // default case.
    polygon(cr, {{1, 11}, {8, 4}, {15, 11}});
    fillGrey(cr, 0.6);
    if (dormer) {
        polygon(cr, {{6, 8}, {8, 6}, {10, 8}, {10, 10}, {6, 10}});
        fillGrey(cr, 0.85);
    }
    // The eave's end: square, level, boxed or plain.
    switch (type) {
    case 0:
        cairo_move_to(cr, 1, 11);
        cairo_line_to(cr, 1, 12);
        break;
    case 1:
        cairo_move_to(cr, 1, 12);
        cairo_line_to(cr, 3, 12);
        break;
    case 2:
        rect(cr, 1, 11, 2, 1.5);
        break;
    default:
        cairo_move_to(cr, 1, 11);
        cairo_line_to(cr, 2, 12);
        break;
    }
    // Each case only adds its path, and this one call strokes it.
    line(cr, 1.0);
}

void segmentShape(cairo_t* cr, int type) {
    if (type == 0)
        polygon(cr, {{2, 13}, {12, 4}, {14, 6}, {4, 15}});
    else if (type == 1)
        rect(cr, 7, 2, 2, 12);
    else
        rect(cr, 7, 2, 2, 12);
    if (type == 2) {
        // The dashed outline ends the function early, so this segment is not filled like the other
        // two. The dashes are switched off first, because they would otherwise carry over to
        // whatever is stroked next.
        const double dashes[] = {1.0, 1.0};
        cairo_set_dash(cr, dashes, 2, 0);
        line(cr, 0.8);
        cairo_set_dash(cr, nullptr, 0, 0);
        return;
    }
    fillGrey(cr, 0.65);
}

std::vector<Picture> objectPageArtwork() {
    // The shapes are handed over as functions and drawn later. Where a product has a shadowed
    // version, both entries share one shape and differ in the flag alone.
    std::vector<Picture> list = {
        illustration("inspector_opening_pict", false, [](cairo_t* cr) {
            wallShape(cr);
            openingShape(cr);
        }),
        illustration("inspector_door_pict", false, doorShape),
        illustration("inspector_window_pict", false, windowShape),
        illustration("inspector_column_pict", false, columnShape),
        illustration("inspector_column_shadowed_pict", true, columnShape),
        illustration("inspector_furniture_pict", false, chairShape),
        illustration("inspector_furniture_shadowed_pict", true, chairShape),
        illustration("inspector_block_pict", false, blockShape),
        illustration("inspector_block_shadowed_pict", true, blockShape),
        illustration("inspector_stairs_pict", false, stairsShape),
        illustration("inspector_stairs_shadowed_pict", true, stairsShape),
        illustration("inspector_floor_concave_pict", false, [](cairo_t* cr) { slabSection(cr, false, false); }),
        illustration("inspector_floor_convex_pict", false, [](cairo_t* cr) { slabSection(cr, false, true); }),
        illustration("inspector_ceiling_concave_pict", false, [](cairo_t* cr) { slabSection(cr, true, false); }),
        illustration("inspector_ceiling_convex_pict", false, [](cairo_t* cr) { slabSection(cr, true, true); }),
        illustration("inspector_wall_panel_pict", false, [](cairo_t* cr) {
            wallShape(cr);
            rect(cr, 5, 4, 6, 2);
            fillGrey(cr, 0.95);
        }),
        illustration("inspector_niche_pict", false, [](cairo_t* cr) {
            wallShape(cr);
            // The dark field lies inside the wall's bar, from 7 to 9, and so reads as a recess.
            // The panel above sits at 4 to 6 instead, on the wall's upper edge.
            rect(cr, 5, 7, 6, 2);
            fillGrey(cr, 0.3);
        }),
    };
    static const char* const kSoffits[] = {"simple", "horizontal", "boxend", "basic"};
    static std::vector<std::string> names;
    // Starts the static list afresh, so name pointers from an earlier call end here. The list is
    // static because the pictures are drawn after this function has returned.
    names.clear();
    for (const char* kind : {"inspector_soffit_", "inspector_dormer_"})
        for (const char* soffit : kSoffits)
            names.push_back(std::string(kind) + soffit);
    static const char* const kSegments[] = {"slope", "gable", "hole"};
    for (const char* segment : kSegments)
        names.push_back(std::string("roof_segment_") + segment);
    for (const char* segment : kSegments)
        names.push_back(std::string("roof_segment_type_") + segment);
    // The first eight names are four soffits and then the same four with a dormer. The remainder
    // of 4 gives the eave's type: i = 6 is type 2 with a dormer. No name may be added from here
    // on, as that could move the strings whose pointers are now being taken.
    for (int i = 0; i < 8; ++i)
        list.push_back(illustration(names[size_t(i)].c_str(), false,
                                    [i](cairo_t* cr) { soffitShape(cr, i % 4, i >= 4); }));
    // Names 8 to 10 are the large segment pictures and 11 to 13 the small icons, both in the order
    // slope, gable, hole that the segment shape's type expects.
    for (int i = 0; i < 3; ++i)
        list.push_back(illustration(names[size_t(8 + i)].c_str(), false, [i](cairo_t* cr) { segmentShape(cr, i); }));
    for (int i = 0; i < 3; ++i)
        list.push_back(treeIcon(names[size_t(11 + i)].c_str(), [i](cairo_t* cr) { segmentShape(cr, i); }));
    return list;
}

std::vector<std::function<std::vector<Picture>()>>& registeredArtwork() {
    // The list is created on the first call. Registrations in other source files run before the
    // main function in an order that the language does not fix, so a plain global list might not
    // exist yet when the first of them adds to it.
    static std::vector<std::function<std::vector<Picture>()>> lists;
    return lists;
}

ArtworkRegistration::ArtworkRegistration(std::function<std::vector<Picture>()> pictures) {
    // Stores the function without calling it, so nothing is built during start-up. Its pictures
    // are asked for once the main function runs.
    registeredArtwork().push_back(std::move(pictures));
}

bool write(const std::string& folder, const Picture& picture) {
    // The image starts fully transparent, so whatever a picture does not paint stays clear in the
    // PNG.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.side,
                                                          picture.height > 0 ? picture.height : picture.side);
    cairo_t* cr = cairo_create(surface);
    picture.draw(cr);
    // cairo keeps the first error in the context and ignores later drawing, so one check after the
    // whole picture is enough. It also catches an image that could not be created, since cairo
    // then returns an object in an error state and not a null pointer.
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    const std::string path = folder + "/" + picture.name + ".png";
    // A picture that failed while drawing is not saved, so no half-finished file takes its place.
    const bool written = drawn && cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    // Reached on success and failure alike, so the image memory is released for each picture
    // before the next begins.
    cairo_surface_destroy(surface);
    if (!written)
        std::fprintf(stderr, "quillo_artwork: cannot write %s\n", path.c_str());
    return written;
}

} // namespace artwork

using namespace artwork;

int main(int argc, char** argv) {
    // A wrong number of arguments ends with status 2, which a build can tell from 1 for files that
    // could not be written.
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: quillo_artwork FOLDER [GLOW_FOLDER]\n");
        return 2;
    }
    const std::string folder = argv[1];
    // Collects descriptions first and draws later. The lists returned by the functions are
    // temporary, so their entries can be moved out instead of copied.
    std::vector<Picture> pictures = cursors();
    for (Picture& icon : treeIcons())
        pictures.push_back(std::move(icon));
    for (Picture& image : inspectorArtwork())
        pictures.push_back(std::move(image));
    for (Picture& image : toolbarArtwork())
        pictures.push_back(std::move(image));
    for (Picture& image : navigationArtwork())
        pictures.push_back(std::move(image));
    for (Picture& image : objectPageArtwork())
        pictures.push_back(std::move(image));
    // These pictures are drawn in pixels by functions that take just the context. The overlay
    // needs a flag as well, so it is wrapped in a small closure for each of its two variants.
    pictures.push_back({"doc_big_podlojka", 512, drawPageBackground});
    pictures.push_back({"doc_big_over", 512, [](cairo_t* cr) { drawPageOverlay(cr, false); }});
    pictures.push_back({"doc_big_over_zip", 512, [](cairo_t* cr) { drawPageOverlay(cr, true); }});
    pictures.push_back({"zipOverlay", 512, drawZipBadge});
    pictures.push_back({"quillo", 256, drawApplicationIcon});
    // Adds the lists that registered themselves before the start. Their order among files is not
    // fixed, so a name should not occur twice: both would go to the same path and the later one
    // would remain.
    for (const auto& more : registeredArtwork())
        for (Picture& picture : more())
            pictures.push_back(std::move(picture));
    bool ok = true;
    // The write stands before the flag on purpose: the other way round, the first failure would
    // stop all further writing, as the second operand is then not evaluated.
    for (const Picture& picture : pictures)
        ok = write(folder, picture) && ok;
    for (const Symbol& symbol : symbols())
        ok = writeSymbol(folder, symbol) && ok;
    // The glows go to their own folder and are not even built when that argument is absent.
    if (argc == 3)
        for (const Picture& picture : glowArtwork())
            ok = write(argv[2], picture) && ok;
    // One failed file is enough for status 1, even though the others have been written.
    return ok ? 0 : 1;
}
