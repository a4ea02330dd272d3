// The pictures of the inspector's Material page: for each kind of material slot, the part of its
// product the slot paints, drawn thick on the product's outline, and the material picker's dropper.
#include "Artwork.h"

namespace artwork {
namespace {

// A wall seen from above, one side painted.
void wallSide(cairo_t* cr, bool left) {
    tbRect(cr, 3, 9, 18, 6);
    tbLine(cr, 3, left ? 9 : 15, 21, left ? 9 : 15, 3.2);
}

// An opening in a wall seen from above, its front or back reveal painted.
void openingSide(cairo_t* cr, bool front) {
    tbLine(cr, 2, 9, 8, 9);
    tbLine(cr, 16, 9, 22, 9);
    tbLine(cr, 2, 15, 8, 15);
    tbLine(cr, 16, 15, 22, 15);
    tbLine(cr, 8, 9, 8, 15);
    tbLine(cr, 16, 9, 16, 15);
    tbLine(cr, 8, front ? 15 : 9, 16, front ? 15 : 9, 3.2);
}

// A roof's slope in section: the slope, the fascia at its foot and the overhang below it.
enum class RoofPart { Outer, Inner, Fascia, Overhang };
void roofPart(cairo_t* cr, RoofPart part, bool gable) {
    if (gable) {
        tbPoly(cr, {{3, 19}, {12, 5}, {21, 19}});
        switch (part) {
        case RoofPart::Outer: tbLine(cr, 3, 19, 12, 5, 3.2); break;
        case RoofPart::Inner: tbLine(cr, 5, 17, 19, 17, 3.2); break;
        default: tbLine(cr, 3, 19, 21, 19, 3.2); break;
        }
        return;
    }
    tbLine(cr, 3, 17, 15, 5);
    tbLine(cr, 5, 19, 17, 7);
    tbLine(cr, 3, 17, 5, 19);
    tbLine(cr, 15, 5, 21, 5);
    switch (part) {
    case RoofPart::Outer: tbLine(cr, 3, 17, 15, 5, 3.2); break;
    case RoofPart::Inner: tbLine(cr, 5, 19, 17, 7, 3.2); break;
    case RoofPart::Fascia: tbLine(cr, 3, 17, 5, 19, 3.2); break;
    case RoofPart::Overhang: tbLine(cr, 5, 19, 11, 19, 3.2); break;
    }
}

const ArtworkRegistration registration{[] {
    return std::vector<Picture>{
        {"nested_wall_left", 24, [](cairo_t* cr) { wallSide(cr, true); }},
        {"nested_wall_right", 24, [](cairo_t* cr) { wallSide(cr, false); }},
        {"nested_opening_front", 24, [](cairo_t* cr) { openingSide(cr, true); }},
        {"nested_opening_back", 24, [](cairo_t* cr) { openingSide(cr, false); }},
        {"nested_opening_top", 24,
         [](cairo_t* cr) {
             tbRect(cr, 3, 3, 18, 18);
             tbRect(cr, 8, 8, 8, 8, true);
         }},
        {"nested_openfilling_door", 24,
         [](cairo_t* cr) {
             tbRect(cr, 7, 3, 10, 18);
             tbCircle(cr, 14.5, 12.5, 1.2, true);
         }},
        {"nested_openfilling_window", 24,
         [](cairo_t* cr) {
             tbRect(cr, 4, 5, 16, 14);
             tbLine(cr, 12, 5, 12, 19);
             tbLine(cr, 4, 12, 20, 12);
         }},
        {"nested_openfilling_stairs", 24,
         [](cairo_t* cr) { tbPoly(cr, {{3, 20}, {3, 16}, {8, 16}, {8, 11}, {13, 11}, {13, 6}, {18, 6}, {18, 2}, {21, 2}, {21, 20}}); }},
        {"nested_roof_outer", 24, [](cairo_t* cr) { roofPart(cr, RoofPart::Outer, false); }},
        {"nested_roof_inner", 24, [](cairo_t* cr) { roofPart(cr, RoofPart::Inner, false); }},
        {"nested_roof_fascia", 24, [](cairo_t* cr) { roofPart(cr, RoofPart::Fascia, false); }},
        {"nested_roof_overhang", 24, [](cairo_t* cr) { roofPart(cr, RoofPart::Overhang, false); }},
        {"nested_roof_gable_outer", 24, [](cairo_t* cr) { roofPart(cr, RoofPart::Outer, true); }},
        {"nested_roof_gable_inner", 24, [](cairo_t* cr) { roofPart(cr, RoofPart::Inner, true); }},
        {"nested_roof_gable_fascia", 24, [](cairo_t* cr) { roofPart(cr, RoofPart::Fascia, true); }},
        {"tool_pick_material", 24,
         [](cairo_t* cr) {
             tbLine(cr, 4, 20, 13, 11, 2.4);
             tbPoly(cr, {{12, 8}, {16, 12}, {20, 8}, {16, 4}}, true);
             tbCircle(cr, 4, 20, 1.4, true);
         }},
    };
}};

} // namespace
} // namespace artwork
