// The pictures of the inspector's 2D tab and its picture pages: the three alignments, the button
// that opens the symbol popover, the empty preview and the warning mark of the type dialog.
#include "Artwork.h"

namespace artwork {
namespace {

// Four lines of text, the short ones placed by `kind`: 0 left, 1 centred, 2 right.
void alignment(cairo_t* cr, int kind) {
    const double lengths[] = {16, 11, 16, 9};
    for (int i = 0; i < 4; ++i) {
        const double w = lengths[i];
        const double x = kind == 0 ? 4 : kind == 1 ? 12 - w / 2 : 20 - w;
        tbLine(cr, x, 6 + 4 * i, x + w, 6 + 4 * i, 1.6);
    }
}

// A small grid of symbols with a pencil over its corner.
void changeImage(cairo_t* cr) {
    tbRect(cr, 3, 3, 7, 7);
    tbRect(cr, 12, 3, 7, 7);
    tbRect(cr, 3, 12, 7, 7);
    tbPoly(cr, {{13, 21}, {14, 17}, {20, 11}, {23, 14}, {17, 20}}, true);
}

// A frame crossed out: nothing to show.
void noImage(cairo_t* cr) {
    tbRect(cr, 8, 8, 48, 48);
    tbLine(cr, 8, 8, 56, 56, 1.2);
    tbLine(cr, 56, 8, 8, 56, 1.2);
}

// An exclamation mark in a triangle.
void warning(cairo_t* cr) {
    tbPoly(cr, {{12, 2.5}, {22, 20.5}, {2, 20.5}});
    tbLine(cr, 12, 8.5, 12, 14.5, 2.0);
    tbCircle(cr, 12, 17.5, 1.1, true);
}

const ArtworkRegistration registration{[] {
    return std::vector<Picture>{
        {"textAlignLeft", 24, [](cairo_t* cr) { alignment(cr, 0); }},
        {"textAlignCenter", 24, [](cairo_t* cr) { alignment(cr, 1); }},
        {"textAlignRight", 24, [](cairo_t* cr) { alignment(cr, 2); }},
        {"changeImage", 24, changeImage},
        {"no_image", 64, noImage},
        {"warningMark", 24, warning},
    };
}};

} // namespace
} // namespace artwork
