// The pictures of the material sheets: the checkered backdrop behind the new-material preview,
// and the environment maps of the metals, which the build moves among the engine's textures.
#include "Artwork.h"

#include <algorithm>

namespace artwork {
namespace {

// Two light greys in a 2 x 2 checker; the preview tiles it over its backdrop plane.
void squaresTile(cairo_t* cr) {
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column) {
            const double grey = (row + column) % 2 == 0 ? 0.93 : 0.62;
            cairo_set_source_rgb(cr, grey, grey, grey);
            cairo_rectangle(cr, 32 * column, 32 * row, 32, 32);
            cairo_fill(cr);
        }
}

// A reflected sky over a darker ground: a vertical grey gradient from `top` to `bottom` with a
// brighter band at the horizon.
std::function<void(cairo_t*)> environment(double top, double bottom) {
    return [top, bottom](cairo_t* cr) {
        cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, 64);
        cairo_pattern_add_color_stop_rgb(gradient, 0.0, top, top, top);
        cairo_pattern_add_color_stop_rgb(gradient, 0.48, std::min(1.0, top + 0.15), std::min(1.0, top + 0.15),
                                         std::min(1.0, top + 0.15));
        cairo_pattern_add_color_stop_rgb(gradient, 0.52, bottom, bottom, bottom);
        cairo_pattern_add_color_stop_rgb(gradient, 1.0, bottom * 0.6, bottom * 0.6, bottom * 0.6);
        cairo_set_source(cr, gradient);
        cairo_paint(cr);
        cairo_pattern_destroy(gradient);
    };
}

const ArtworkRegistration registration{[] {
    return std::vector<Picture>{
        {"_squaresTile", 64, squaresTile},
        {"EnvEffects/env_metal1", 64, environment(0.85, 0.45)},
        {"EnvEffects/env_metal2", 64, environment(0.75, 0.35)},
        {"EnvEffects/env_metal3", 64, environment(0.65, 0.25)},
        {"EnvEffects/env_gold", 64, environment(0.9, 0.5)},
        {"EnvEffects/env_polonium", 64, environment(0.8, 0.55)},
        {"EnvEffects/env_street_probe", 64, environment(0.7, 0.3)},
    };
}};

} // namespace
} // namespace artwork
