#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CVisitor.h"

#include <limits>

namespace zelkcore {

class CWall;

// Finds the free wall end nearest to a plan point, within a distance of the end's face.
class CWallShorterSideVisitor : public CVisitor {
public:
    CWallShorterSideVisitor(CXPoint point, float distance) : m_point(point), m_maxDistance(distance) {}

    using CVisitor::visit;
    void visit(CWall* wall, CVisitor::Flags flags) override;

    CXPoint m_point;
    float m_bestDistance2 = std::numeric_limits<float>::max();
    float m_maxDistance;
    // Not counted: the caller reads it while the storey holds the wall.
    CWall* m_pWall = nullptr;
    // 0 start, 2 end, -1 none.
    int m_handle = -1;
};

} // namespace zelkcore
