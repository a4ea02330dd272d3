#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"

#include <vector>

namespace zelkcore {

class CWall;

// One side of a wall as the room tracing walks it: side 1 from the start to the end, side 0 from
// the end to the start, both counter-clockwise around the wall's body.
class CWallAndSide {
public:
    CWallAndSide();
    CWallAndSide(const CObjPointer<CWall>& wall, int side);
    CWallAndSide(const CWallAndSide& other);
    CWallAndSide& operator=(const CWallAndSide& other);
    ~CWallAndSide();

    // The side the walk continues with past the side's last end: round a free end onto the other
    // side, else onto the neighbour. No wall (logged) when the joint is one-sided.
    CWallAndSide nextCCW() const;
    // The side's points in the plan of the top container, counter-clockwise, with a free end's cap;
    // points within 1e-3 of the previous one are left out.
    void collectPointsToCCW(std::vector<CXPoint>& points) const;
    float getMaxX() const;

    CObjPointer<CWall> wall;
    int side = 0;
};

} // namespace zelkcore
