#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Model/Products/CFuzzyVisitor.h"

#include <array>

namespace zelkcore {

class CProduct;
class CSpatialStructure;
class CView2DBaseResourcer;

// Which products of the plan a rubber band selects: a product is hit when its bounds lie wholly
// inside the band, or when it overlaps the band and either its first corner (its outline's first
// point) lies inside or its outline crosses the band. Walls, dimensions, panels and blocks are
// tested by their outlines, other products by their local bounds; a group is hit through its
// members, each in the group's space; a roof is not tested itself, its parts are. Locked and
// invisible products are never hit. With the select flag a hit product is selected and any other
// deselected unless the keep flag is set; without it a hit product is deselected.
class CPlanViewSelectByRubberBandVisitor : public CFuzzyVisitor {
public:
    // `band` in view space.
    CPlanViewSelectByRubberBandVisitor(CView2DBaseResourcer* view, const CXRect& band, bool select, bool keep);

    // Adjusts the selection of every product of both lists of the structure.
    void selectProducts(CSpatialStructure* structure);
    // Whether the band hits the product (visible and unlocked).
    bool isHit(CProduct* product);

    void visit(CProduct* product, Flags flags) override;

private:
    void adjust(CProduct* product);
    bool hitsBody(CProduct* product) const;

    CView2DBaseResourcer* m_view;
    CXRect m_band;
    std::array<CXPoint, 4> m_corners;
    bool m_select;
    bool m_keep;
    bool m_hit = false;
};

} // namespace zelkcore
