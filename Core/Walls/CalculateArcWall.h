#pragma once

#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"

#include <memory>
#include <vector>

namespace zelkcore {

class CProduct;
class CWall;
class CXBezierPath;

// The geometry of an arc wall: a chain of straight wall segments along a circular arc given by its
// start, its end and a height point. The class functions find such a chain again from any of its
// segments; nothing but the segments' creation tool, radius and precision records that they
// belong together.
class CalculateArcWall {
public:
    // Start, end and a point whose distance from the chord is the arc's height, on the side the
    // arc bulges to.
    struct AcrWallBasePoints {
        CXPoint m_startPt;
        CXPoint m_endPt;
        CXPoint m_heightPt;

        // |cross(end - start, height - start)| / |end - start|; 0 for a chord of no length.
        float getLocalHeight() const;
    };

    // The central angle is snapped to `angleStep` and limited to a half circle; at most
    // `maxSegments` segments are made.
    CalculateArcWall(const AcrWallBasePoints& basePoints, float precision, float thickness, float angleStep,
                     int maxSegments);

    // The largest sensible segment count over the chord: segments deviate at most `precision`
    // from the arc and none is shorter than half the thickness; at least 1.
    static int findMaxSegmentsNumber(const CXPoint& start, const CXPoint& end, float precision, float thickness);
    // The height point of the arc with that signed central angle (positive bulges left).
    static CXPoint findArcWallHeightPt(const CXPoint& start, const CXPoint& end, float angle);
    static CXPoint findArcWallMinimalHeightPt(const CXPoint& start, const CXPoint& end);
    // (0, 0) unless the wall is an arc segment with a radius.
    static CXPoint findArcWallCenter(const CObjPointer<CWall>& wall);
    static bool doesArcWallContainsCurWall(const CObjPointer<CWall>& candidate, const CObjPointer<CWall>& wall,
                                           const CXPoint& centre);
    // Whether the wall is one of at least two segments of an arc; `ordered` lists them along the
    // arc from its start, else the wall first, then towards its start, then towards its end.
    static bool findArcWalls(const CObjPointer<CWall>& wall, std::vector<CObjPointer<CProduct>>& list, bool ordered,
                             AcrWallBasePoints* basePoints);
    static bool findArcWallsAfterConnection(const std::vector<CObjPointer<CProduct>>& walls,
                                            std::vector<CObjPointer<CProduct>>& list);
    // Degrees, signed as the radius; 0 for a straight wall.
    static float findArcWallsRadiusAngle(const CObjPointer<CWall>& wall);
    static void constructArcWallRepresentation(const std::vector<CXPoint>& points, float thickness,
                                               const std::shared_ptr<CXBezierPath>& path);
    static void constructHelperDotRepresentation(const std::vector<CXPoint>& points,
                                                 const std::shared_ptr<CXBezierPath>& path,
                                                 CXAffineTransformStruct& transform);

    std::vector<CXPoint> m_points;
    float m_radius = 0.0f;
    CXPoint m_heightPoint;
    float m_angle = 0.0f;
};

} // namespace zelkcore
