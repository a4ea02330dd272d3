#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"

#include <OgreAxisAlignedBox.h>
#include <OgreMath.h>
#include <OgreMatrix4.h>
#include <OgrePlaneBoundedVolume.h>
#include <OgreQuaternion.h>
#include <OgreRay.h>
#include <OgreVector.h>

#include <cstddef>
#include <optional>

namespace Ogre {
class Frustum;
}

namespace zelkcore {

class CPlacement;

// 3D helpers on the engine's math types that the model, the views and the tools share. "Affine"
// below means that a matrix's fourth row is ignored: no division by w.
class CoreMath {
public:
    CoreMath() = delete;

    // In place; a null array does nothing.
    static void transform3DAffine(const Ogre::Matrix4& m, Ogre::Vector3* points, size_t count);
    // The origin and the point origin + direction are mapped; the direction becomes their
    // difference, not normalised.
    static void transform3DAffine(const Ogre::Matrix4& m, Ogre::Ray& ray);
    // A finite box becomes the bound of its eight mapped corners; null and infinite boxes stay.
    static void transform3DAffine(const Ogre::Matrix4& m, Ogre::AxisAlignedBox& box);

    // t with origin + t direction the foot of the perpendicular from the point; 0 for a ray
    // without direction.
    static Ogre::Real getPointProjectionParameter(const Ogre::Vector3& point, const Ogre::Ray& ray);
    static Ogre::Vector3 getPointProjection(const Ogre::Vector3& point, const Ogre::Ray& ray);

    // The box's screen rectangle in normalised device units, left, top, right, bottom, clamped to
    // the screen; true when it covers less than the whole screen. A box reaching to or behind the
    // eye plane, or one that is not finite, gives false and the whole screen.
    static bool projectBox(const Ogre::Frustum& frustum, const Ogre::AxisAlignedBox& box, const Ogre::Matrix4& world,
                           float rect[4]);

    // False when, for some plane of the volume, all four points lie on its outside.
    static bool intersects(const Ogre::PlaneBoundedVolume& volume, const Ogre::Vector3 points[4]);
    static bool intersects(const Ogre::PlaneBoundedVolumeList& volumes, const Ogre::Vector3 points[4]);
    // False for no volumes and for a null box, true for an infinite box; a finite box meets a
    // volume when no plane of it has the whole box outside.
    static bool intersects(const Ogre::PlaneBoundedVolumeList& volumes, const Ogre::AxisAlignedBox& box);

    // Component-wise within the tolerance, inclusive. q and -q are different quaternions here.
    static bool areVectorsEqual(const Ogre::Vector3& a, const Ogre::Vector3& b, Ogre::Real tolerance);
    static bool areQuaternionsEqual(const Ogre::Quaternion& a, const Ogre::Quaternion& b, Ogre::Real tolerance);
    static bool areMatricesEqual(const Ogre::Matrix4& a, const Ogre::Matrix4& b, Ogre::Real tolerance);
    // False for a flat (or NaN) matrix, whose inverse would fill a placement with infinities: a
    // damaged view context can hand one in.
    static bool isInvertible(const Ogre::Matrix4& m);
    // Whether every entry is a finite number.
    static bool isFinite(const Ogre::Matrix4& m);
    // The rotation of an affine transform, its scale taken out, normalised.
    static Ogre::Quaternion rotationOf(const Ogre::Matrix4& m);

    // Splits a 3D transform into a product placement (location, rotation, positive scale, the
    // vertical axis kept as upright as it can be) and a residual rotation that the product's
    // geometry takes first.
    static void splitTransformForProduct(const Ogre::Matrix4& m, CPlacement& product, CPlacement& residual);
    // Splits a transform into a placement of its translation and its turn about z only, and the
    // matrix left over (the placement's inverse times m).
    static void splitTransformForGroup(const Ogre::Matrix4& m, CPlacement& placement, Ogre::Matrix4& residual);

    // An orientation rebuilt from its turn about z and its tilt about y, either replaced when
    // given (the tilt clamped to ±pi/2); with neither given, `q` without any third rotation.
    static Ogre::Quaternion composeZELKRotation(const Ogre::Quaternion& q, std::optional<Ogre::Radian> angleZ = {},
                                                std::optional<Ogre::Radian> angleY = {});
    // The two angles of an engine camera's orientation; either output may be null.
    static void decomposeOgreCameraToZELKAngles(const Ogre::Quaternion& q, Ogre::Radian* angleZ, Ogre::Radian* angleY);

    // The arc from p1 to p2 whose height is given by p3 (positive radius with p3 left of p1-p2),
    // at most a half circle; with a positive `step` the angle is rounded to a multiple of it.
    // False when no arc results: p1 equals p2, p3 lies on the chord, or the angle comes out 0.
    static bool calculateRadiusForPoints(const CXPoint& p1, const CXPoint& p2, const CXPoint& p3,
                                         std::optional<float> step, float& radius, float& angle);
};

} // namespace zelkcore
