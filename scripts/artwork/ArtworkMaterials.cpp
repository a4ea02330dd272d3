// The pictures of the material sheets: the checkered backdrop behind the new-material preview,
// which the build moves among the engine's textures.
#include "Artwork.h"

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

const ArtworkRegistration registration{[] { return std::vector<Picture>{{"_squaresTile", 64, squaresTile}}; }};

} // namespace
} // namespace artwork
