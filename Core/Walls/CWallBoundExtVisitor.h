#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/CVisitor.h"
#include "Core/View2D/CGuide.h"

#include <memory>
#include <vector>

namespace zelkcore {

class CWall;
class CXBezierPath;

// Finds the walls that the line of one of a wall's handles reaches: visited over a storey's
// walls, it keeps the crossing farthest from the handle and the free ends of other walls that
// touch the handle's extension rectangle.
class CWallBoundExtVisitor : public CVisitor {
public:
    struct t_wallBoundExtResult {
        CObjPointer<CWall> wall;
        // 0 or 2: the free end that touches.
        int handle = 0;
        // The crossing of the two centre lines.
        CXPoint point;
    };

    CWallBoundExtVisitor(CObjPointer<CWall> wall, int handle);

    using CVisitor::visit;
    void visit(CWall* other, CVisitor::Flags flags) override;

    CObjPointer<CWall> m_pWall;
    std::shared_ptr<CXBezierPath> m_pExtRectPath;
    CXPoint m_extRectPoints[4];
    CXPoint m_handleLocation;
    CGuide m_guide;
    float m_maxDistance2 = 0.0f;
    std::vector<t_wallBoundExtResult> m_results;
    CXPoint m_boundPoint;
    bool m_found = false;
    bool m_intersects = false;
};

} // namespace zelkcore
