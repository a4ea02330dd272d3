#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"

namespace zelkcore {

class CRefCounter;
class CRootSerializer;
class CWall;

// One end of a wall: the walls that meet it and the two plan corners of the joint, in the wall's
// own coordinates. Left and right are seen from inside the wall looking out through that end, so
// at the start the left corner lies on side 1 and at the end on side 0. At a joint of two walls
// the left and the right neighbour are the same wall.
class CWallConnection {
public:
    CWallConnection();
    CWallConnection(const CWallConnection& other);
    CWallConnection& operator=(const CWallConnection& other);
    ~CWallConnection();

    // Two angles of one joint closer than this are the same joint.
    static constexpr float kAngleTolerance = 3.14159265f / 18000.0f;

    bool hasNeighbour() const { return leftWall || rightWall; }
    // Lets both neighbours go and sets both angles to 0; the corner points stay.
    void disconnectAll();
    // Whether the other record names other walls, or its angles differ by more than pi/18000 or a
    // corner coordinate by more than 1e-5. Two free ends never differ.
    bool differsFrom(const CWallConnection& other) const;
    // The group "wallConnect0" (first end) or "wallConnect1" (second end). Neighbours are written
    // as GUIDs and come back through the serializer's wall references once their walls are read.
    // `owner` is the wall the connection belongs to: its references go when it is thrown away.
    void serialize(CRootSerializer& serializer, bool second, CRefCounter* owner = nullptr);

    CObjPointer<CWall> leftWall;
    CObjPointer<CWall> rightWall;
    // To the left neighbour, kept in [-pi, pi); to the right one, kept in [pi, 3pi).
    float leftAngle;
    float rightAngle;
    CXPoint leftPoint;
    CXPoint rightPoint;
};

} // namespace zelkcore
