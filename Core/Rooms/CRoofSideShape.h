#pragma once

#include "Core/Rooms/CRoofSide.h"

namespace zelkcore {

// Everything a rebuild gives a roof side: its base line, its segments and the faces of its slab.
struct CRoofSideShape {
    CRoofSide::BaseInfo base;
    CRoofSide::Attributes attributes;
    CRoofSide::Faces faces;

    static CRoofSideShape of(const CRoofSide& side) { return {side.getBaseInfo(), side.getAttributes(), side.getFaces()}; }
    // Exactly equal, vertex for vertex.
    bool operator==(const CRoofSideShape& other) const;
    // The same contours, vertex for vertex.
    static bool sameContour(const CPolyContour& a, const CPolyContour& b);
    // Gives the side this shape.
    void applyTo(CRoofSide& side) const;
};

} // namespace zelkcore
