// What the artwork program's drawing files share: the picture record, the pen helpers, and a
// registration through which a file adds its pictures without touching the program's list.
#pragma once

#include <cairo.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace artwork {

struct Picture {
    const char* name;
    int side;
    std::function<void(cairo_t*)> draw;
    // The height when it differs from the width.
    int height = 0;
};

// Black ink with a white halo, so that a cursor shows on dark and light ground alike.
void ink(cairo_t* cr, double width);
// A filled black shape with a white rim.
void solid(cairo_t* cr);
// A white shape with a black outline.
void hollow(cairo_t* cr);

// Toolbar pen: dark grey lines and fills on a 24 x 24 grid.
void tbInk(cairo_t* cr, double width = 1.6);
void tbFill(cairo_t* cr, double grey = 0.22);
void tbLine(cairo_t* cr, double x0, double y0, double x1, double y1, double width = 1.6);
void tbRect(cairo_t* cr, double x, double y, double w, double h, bool filled = false);
void tbPoly(cairo_t* cr, std::initializer_list<std::pair<double, double>> points, bool filled = false);
void tbCircle(cairo_t* cr, double x, double y, double r, bool filled = false);
void tbArrow(cairo_t* cr, double x0, double y0, double x1, double y1);
void tbText(cairo_t* cr, const char* text, double x, double y, double size);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// The navigation controls' translucent plate.
void plate(cairo_t* cr, double w, double h);

// Writes one picture as "<folder>/<name>.png".
bool write(const std::string& folder, const Picture& picture);

// A drawing file registers its list with a static instance:
//   const ArtworkRegistration registration{[] { return std::vector<Picture>{...}; }};
struct ArtworkRegistration {
    explicit ArtworkRegistration(std::function<std::vector<Picture>()> pictures);
};
std::vector<std::function<std::vector<Picture>()>>& registeredArtwork();

} // namespace artwork
