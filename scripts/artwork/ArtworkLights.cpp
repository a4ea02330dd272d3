// The pictures of the inspector's Lights and Cameras tabs and of the lamp editor: the sun, the moon
// and a bulb, each on and off, the daytime segments, the light types, the shadow and power switches
// and the movie keyframe.
#include "Artwork.h"

#include <cmath>

namespace artwork {
namespace {

constexpr double kPi = 3.14159265358979323846;

void sun(cairo_t* cr, bool on) {
    tbCircle(cr, 12, 12, 4.5, on);
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4;
        tbLine(cr, 12 + 7 * std::cos(a), 12 + 7 * std::sin(a), 12 + 10 * std::cos(a), 12 + 10 * std::sin(a), 1.4);
    }
}

void moon(cairo_t* cr, bool on) {
    cairo_new_path(cr);
    cairo_arc(cr, 12, 12, 8, 0.35 * kPi, 1.65 * kPi);
    cairo_arc_negative(cr, 16, 10, 6.5, 1.45 * kPi, 0.55 * kPi);
    cairo_close_path(cr);
    if (on) {
        tbFill(cr);
    } else {
        tbInk(cr, 1.4);
    }
}

void bulb(cairo_t* cr, bool on) {
    cairo_new_path(cr);
    cairo_arc(cr, 12, 9.5, 6, 0.8 * kPi, 2.2 * kPi);
    cairo_line_to(cr, 14.5, 17);
    cairo_line_to(cr, 9.5, 17);
    cairo_close_path(cr);
    if (on) {
        tbFill(cr);
    } else {
        tbInk(cr, 1.4);
    }
    tbLine(cr, 9.5, 19.5, 14.5, 19.5, 1.4);
    tbLine(cr, 10.5, 21.5, 13.5, 21.5, 1.4);
}

void horizon(cairo_t* cr, double sunY) {
    tbLine(cr, 2, 18, 22, 18);
    cairo_new_path(cr);
    cairo_arc(cr, 12, sunY, 4.5, kPi, 2 * kPi);
    cairo_close_path(cr);
    tbFill(cr);
}

void power(cairo_t* cr, bool on) {
    cairo_new_path(cr);
    cairo_arc(cr, 12, 13, 7, -0.3 * kPi, 1.3 * kPi);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double grey = on ? 0.22 : 0.6;
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_set_line_width(cr, on ? 2.0 : 1.2);
    cairo_stroke(cr);
    tbLine(cr, 12, 3, 12, 12, on ? 2.0 : 1.2);
}

void shadowSwitch(cairo_t* cr, bool cast) {
    tbCircle(cr, 9, 9, 4, true);
    tbPoly(cr, {{13, 14}, {21, 20}, {12, 21}}, cast);
    if (!cast)
        tbLine(cr, 3, 21, 21, 3, 1.4);
}

} // namespace

const ArtworkRegistration registration{[] {
    return std::vector<Picture>{
        {"light_icon_sun_on", 24, [](cairo_t* cr) { sun(cr, true); }},
        {"light_icon_sun_off", 24, [](cairo_t* cr) { sun(cr, false); }},
        {"light_icon_moon_on", 24, [](cairo_t* cr) { moon(cr, true); }},
        {"light_icon_moon_off", 24, [](cairo_t* cr) { moon(cr, false); }},
        {"light_icon_on", 24, [](cairo_t* cr) { bulb(cr, true); }},
        {"light_icon_off", 24, [](cairo_t* cr) { bulb(cr, false); }},
        {"daytime_day", 24, [](cairo_t* cr) { sun(cr, true); }},
        {"daytime_night", 24, [](cairo_t* cr) { moon(cr, true); }},
        {"daytime_morning", 24,
         [](cairo_t* cr) {
             horizon(cr, 18);
             tbArrow(cr, 12, 11, 12, 3);
         }},
        {"daytime_evening", 24,
         [](cairo_t* cr) {
             horizon(cr, 18);
             tbArrow(cr, 12, 3, 12, 11);
         }},
        {"daytime_user", 24,
         [](cairo_t* cr) {
             tbCircle(cr, 12, 12, 9);
             tbLine(cr, 12, 12, 12, 6);
             tbLine(cr, 12, 12, 16, 14);
         }},
        {"lamp_type_point", 24,
         [](cairo_t* cr) {
             tbCircle(cr, 12, 12, 3, true);
             for (int i = 0; i < 8; ++i) {
                 const double a = i * kPi / 4;
                 tbLine(cr, 12 + 5 * std::cos(a), 12 + 5 * std::sin(a), 12 + 9 * std::cos(a), 12 + 9 * std::sin(a),
                        1.2);
             }
         }},
        {"lamp_type_spot", 24,
         [](cairo_t* cr) {
             tbPoly(cr, {{9, 3}, {15, 3}, {16, 8}, {8, 8}}, true);
             tbLine(cr, 8, 8, 3, 21, 1.2);
             tbLine(cr, 16, 8, 21, 21, 1.2);
         }},
        {"lamp_cast_shadow", 24, [](cairo_t* cr) { shadowSwitch(cr, true); }},
        {"lamp_cast_noshadow", 24, [](cairo_t* cr) { shadowSwitch(cr, false); }},
        {"power_switch_on", 24, [](cairo_t* cr) { power(cr, true); }},
        {"power_switch_off", 24, [](cairo_t* cr) { power(cr, false); }},
        {"icon_movie_camera", 24,
         [](cairo_t* cr) {
             tbRect(cr, 3, 8, 12, 9, true);
             tbPoly(cr, {{15, 12.5}, {21, 8}, {21, 17}}, true);
             tbCircle(cr, 6, 5, 2.2);
             tbCircle(cr, 12, 5, 2.2);
         }},
    };
}};

} // namespace artwork
