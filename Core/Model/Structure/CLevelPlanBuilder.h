#pragma once

#include "Core/Model/Products/CVisitor.h"

#include <memory>

namespace zelkcore {

class CPolyContour;
class CXBezierPath;

// Draws the level plan of a building storey: one path outlining what occupies the storey's
// floor level — its walls, the floors and ceilings drawn by hand outside the walls, the openings,
// the columns, the visible roof sides and, unless only this storey counts, the holes of the slab
// openings of the storey below. Walk it from the storey, containers before their children.
class CLevelPlanBuilder : public CVisitor {
public:
    explicit CLevelPlanBuilder(bool thisStoreyOnly) : m_thisStoreyOnly(thisStoreyOnly) {}

    void visit(CBuildingStorey* storey, Flags flags) override;
    void visit(CRoomSlab* slab, Flags flags) override;
    void visit(COpening* opening, Flags flags) override;
    // An ellipse in the column's plan bounds, whatever its own shape.
    void visit(CColumn* column, Flags flags) override;
    void visit(CRoofSide* side, Flags flags) override;

    // Empty until a storey was visited.
    const std::shared_ptr<CXBezierPath>& getPath() const { return m_path; }

private:
    void append(const std::shared_ptr<CXBezierPath>& path);

    std::shared_ptr<CXBezierPath> m_path;
    // Owned by the storey; taken when the storey is visited.
    const CPolyContour* m_wallsContour = nullptr;
    bool m_thisStoreyOnly;
};

} // namespace zelkcore
