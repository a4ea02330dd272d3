#include "Core/Foundation/Geometry/CoreMath.h"

#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"

#include <OgreFrustum.h>
#include <OgreMatrix3.h>

#include <Eigen/Dense>
#include <Eigen/SVD>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace zelkcore {

namespace {

Ogre::Vector3 affine(const Ogre::Matrix4& m, const Ogre::Vector3& p) {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// The turn about y as an Euler angle (within ±pi/2), so that a turn about z followed by a tilt
// about y splits back into the two angles it was made of.
Ogre::Radian yawOf(const Ogre::Quaternion& q) { return q.getYaw(false); }

Ogre::Quaternion withoutYaw(const Ogre::Quaternion& q) { return q * Ogre::Quaternion(-yawOf(q), Ogre::Vector3::UNIT_Y); }

} // namespace

void CoreMath::transform3DAffine(const Ogre::Matrix4& m, Ogre::Vector3* points, size_t count) {
    if (!points)
        return;
    for (size_t i = 0; i < count; ++i)
        points[i] = affine(m, points[i]);
}

void CoreMath::transform3DAffine(const Ogre::Matrix4& m, Ogre::Ray& ray) {
    const Ogre::Vector3 origin = affine(m, ray.getOrigin());
    const Ogre::Vector3 end = affine(m, ray.getOrigin() + ray.getDirection());
    ray.setOrigin(origin);
    ray.setDirection(end - origin);
}

void CoreMath::transform3DAffine(const Ogre::Matrix4& m, Ogre::AxisAlignedBox& box) {
    if (!box.isFinite())
        return;
    Ogre::AxisAlignedBox::Corners corners = box.getAllCorners();
    Ogre::Vector3 low = affine(m, corners[0]), high = low;
    for (const Ogre::Vector3& corner : corners) {
        const Ogre::Vector3 p = affine(m, corner);
        low.makeFloor(p);
        high.makeCeil(p);
    }
    box.setExtents(low, high);
}

Ogre::Real CoreMath::getPointProjectionParameter(const Ogre::Vector3& point, const Ogre::Ray& ray) {
    const Ogre::Vector3& d = ray.getDirection();
    const Ogre::Real length = d.dotProduct(d);
    if (length == 0)
        return 0;
    return (point - ray.getOrigin()).dotProduct(d) / length;
}

Ogre::Vector3 CoreMath::getPointProjection(const Ogre::Vector3& point, const Ogre::Ray& ray) {
    return ray.getOrigin() + ray.getDirection() * getPointProjectionParameter(point, ray);
}

bool CoreMath::projectBox(const Ogre::Frustum& frustum, const Ogre::AxisAlignedBox& box, const Ogre::Matrix4& world,
                          float rect[4]) {
    float left = -1, top = 1, right = 1, bottom = -1;
    auto write = [&] {
        rect[0] = left;
        rect[1] = top;
        rect[2] = right;
        rect[3] = bottom;
    };
    write();
    if (!box.isFinite())
        return false;

    const Ogre::Matrix4 toView = Ogre::Matrix4(frustum.getViewMatrix()) * world;
    const Ogre::Matrix4& projection = frustum.getProjectionMatrix();
    float minX = HUGE_VALF, maxX = -HUGE_VALF, minY = HUGE_VALF, maxY = -HUGE_VALF;
    for (const Ogre::Vector3& corner : box.getAllCorners()) {
        const Ogre::Vector3 view = affine(toView, corner);
        if (view.z >= 0)
            return false;
        const Ogre::Vector4 clip = projection * Ogre::Vector4(view.x, view.y, view.z, 1);
        const float x = clip.x / clip.w, y = clip.y / clip.w;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    left = std::clamp(minX, -1.0f, 1.0f);
    right = std::clamp(maxX, left, 1.0f);
    bottom = std::clamp(minY, -1.0f, 1.0f);
    top = std::clamp(maxY, bottom, 1.0f);
    write();
    return left != -1 || top != 1 || right != 1 || bottom != -1;
}

bool CoreMath::intersects(const Ogre::PlaneBoundedVolume& volume, const Ogre::Vector3 points[4]) {
    for (const Ogre::Plane& plane : volume.planes) {
        bool allOutside = true;
        for (int i = 0; i < 4 && allOutside; ++i)
            allOutside = plane.getSide(points[i]) == volume.outside;
        if (allOutside)
            return false;
    }
    return true;
}

bool CoreMath::intersects(const Ogre::PlaneBoundedVolumeList& volumes, const Ogre::Vector3 points[4]) {
    return std::any_of(volumes.begin(), volumes.end(),
                       [&](const Ogre::PlaneBoundedVolume& volume) { return intersects(volume, points); });
}

bool CoreMath::intersects(const Ogre::PlaneBoundedVolumeList& volumes, const Ogre::AxisAlignedBox& box) {
    if (volumes.empty() || box.isNull())
        return false;
    if (box.isInfinite())
        return true;
    const Ogre::Vector3 centre = box.getCenter(), halfSize = box.getHalfSize();
    return std::any_of(volumes.begin(), volumes.end(), [&](const Ogre::PlaneBoundedVolume& volume) {
        return std::none_of(volume.planes.begin(), volume.planes.end(), [&](const Ogre::Plane& plane) {
            return plane.getSide(centre, halfSize) == volume.outside;
        });
    });
}

bool CoreMath::areVectorsEqual(const Ogre::Vector3& a, const Ogre::Vector3& b, Ogre::Real e) {
    return std::fabs(a.x - b.x) <= e && std::fabs(a.y - b.y) <= e && std::fabs(a.z - b.z) <= e;
}

bool CoreMath::areQuaternionsEqual(const Ogre::Quaternion& a, const Ogre::Quaternion& b, Ogre::Real e) {
    return std::fabs(a.x - b.x) <= e && std::fabs(a.y - b.y) <= e && std::fabs(a.z - b.z) <= e &&
           std::fabs(a.w - b.w) <= e;
}

bool CoreMath::areMatricesEqual(const Ogre::Matrix4& a, const Ogre::Matrix4& b, Ogre::Real e) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(std::fabs(a[r][c] - b[r][c]) <= e))
                return false;
    return true;
}

bool CoreMath::isInvertible(const Ogre::Matrix4& m) { return std::fabs(m.determinant()) > 1e-12f; }

bool CoreMath::isFinite(const Ogre::Matrix4& m) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (!std::isfinite(m[row][column]))
                return false;
    return true;
}

Ogre::Quaternion CoreMath::rotationOf(const Ogre::Matrix4& m) {
    Ogre::Vector3 position, scale;
    Ogre::Quaternion turn;
    Ogre::Affine3(m).decomposition(position, scale, turn);
    turn.normalise();
    return turn;
}

namespace {

// L diag(S) R with the columns of L, the entries of S and the rows of R moved together, in double
// precision: the engine's single-precision decomposition converges badly when two scales are close.
struct SingularValues {
    Eigen::Matrix3d L, R;
    Eigen::Vector3d S;

    void swap(int i, int j) {
        if (i == j)
            return;
        L.col(i).swap(L.col(j));
        std::swap(S[i], S[j]);
        R.row(i).swap(R.row(j));
    }
    void negate(int i) {
        L.col(i) *= -1.0;
        R.row(i) *= -1.0;
    }
};

Ogre::Matrix3 toEngine(const Eigen::Matrix3d& m) {
    Ogre::Matrix3 result;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result[r][c] = static_cast<Ogre::Real>(m(r, c));
    return result;
}

} // namespace

void CoreMath::splitTransformForProduct(const Ogre::Matrix4& m, CPlacement& product, CPlacement& residual) {
    Eigen::Matrix3d linear;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            linear(r, c) = m[r][c];
    const Eigen::JacobiSVD<Eigen::Matrix3d> decomposition(linear, Eigen::ComputeFullU | Eigen::ComputeFullV);
    SingularValues svd{decomposition.matrixU(), decomposition.matrixV().transpose(), decomposition.singularValues()};

    // The column of L nearest the vertical becomes the third; on ties the third wins over the
    // first, the second over the third and the first over the second.
    const double a0 = std::fabs(svd.L(2, 0)), a1 = std::fabs(svd.L(2, 1)), a2 = std::fabs(svd.L(2, 2));
    const int k = a0 >= a1 ? (a0 > a2 ? 0 : 2) : (a1 >= a2 ? 1 : 2);
    svd.swap(k, 2);
    if (svd.L(2, 2) < 0)
        svd.negate(2);

    if (std::fabs(svd.R(1, 0)) > std::fabs(svd.R(0, 0)))
        svd.swap(0, 1);
    if (svd.R(0, 0) < 0)
        svd.negate(0);

    if (svd.L.determinant() < 0)
        svd.negate(0);

    const Ogre::Vector3 scale(static_cast<Ogre::Real>(svd.S[0]), static_cast<Ogre::Real>(svd.S[1]),
                              static_cast<Ogre::Real>(svd.S[2]));
    // With one scale on every axis any split of the turn fits, and the decomposition picks one at
    // random (a model in centimetres turned up came in tilted by 45 degrees): the product takes
    // only the turn about z, the rest stays with the residual.
    const double largest = svd.S.maxCoeff();
    if (largest > 0.0 && svd.S.minCoeff() >= largest * (1.0 - 1e-5) && linear.determinant() > 0.0) {
        const Ogre::Quaternion q(toEngine(linear / largest));
        const Ogre::Quaternion upright(withoutYaw(q).getRoll(), Ogre::Vector3::UNIT_Z);
        const Ogre::Real s = static_cast<Ogre::Real>(largest);
        product = CPlacement(m.getTrans(), upright, Ogre::Vector3(s, s, s));
        residual = CPlacement(Ogre::Vector3(0, 0, 0), upright.Inverse() * q, Ogre::Vector3(1, 1, 1));
        return;
    }
    product = CPlacement(m.getTrans(), Ogre::Quaternion(toEngine(svd.L)), scale);
    residual = CPlacement(Ogre::Vector3(0, 0, 0), Ogre::Quaternion(toEngine(svd.R)), Ogre::Vector3(1, 1, 1));
}

void CoreMath::splitTransformForGroup(const Ogre::Matrix4& m, CPlacement& placement, Ogre::Matrix4& residual) {
    // A transform that flattens space has no turn to take, and the engine's decomposition
    // divides by its vanishing axes.
    Ogre::Radian roll(0.0f);
    const Ogre::Real determinant = m.linear().determinant();
    if (std::isfinite(determinant) && determinant != 0.0f) {
        Ogre::Vector3 position, scale;
        Ogre::Quaternion q;
        Ogre::Affine3(m).decomposition(position, scale, q);
        roll = withoutYaw(q).getRoll();
    }

    placement = CPlacement(m.getTrans(), Ogre::Quaternion(roll, Ogre::Vector3::UNIT_Z), Ogre::Vector3(1, 1, 1));
    Ogre::Matrix4 inverse;
    inverse.makeInverseTransform(placement.m_location, placement.m_scale, placement.m_direction);
    residual = inverse * m;
}

Ogre::Quaternion CoreMath::composeZELKRotation(const Ogre::Quaternion& q, std::optional<Ogre::Radian> angleZ,
                                               std::optional<Ogre::Radian> angleY) {
    Ogre::Quaternion qYaw(yawOf(q), Ogre::Vector3::UNIT_Y);
    Ogre::Quaternion qRoll((q * qYaw.Inverse()).getRoll(), Ogre::Vector3::UNIT_Z);
    if (angleZ)
        qRoll = Ogre::Quaternion(*angleZ, Ogre::Vector3::UNIT_Z);
    if (angleY) {
        const Ogre::Real half = std::numbers::pi_v<Ogre::Real> / 2;
        qYaw = Ogre::Quaternion(Ogre::Radian(std::clamp(angleY->valueRadians(), -half, half)), Ogre::Vector3::UNIT_Y);
    }
    return qRoll * qYaw;
}

void CoreMath::decomposeOgreCameraToZELKAngles(const Ogre::Quaternion& q, Ogre::Radian* angleZ, Ogre::Radian* angleY) {
    // The engine's camera looks along -Z with Y up; the program's cameras look along +X with Z up.
    const Ogre::Quaternion q2 = q * Ogre::Quaternion(Ogre::Vector3::NEGATIVE_UNIT_Z, Ogre::Vector3::NEGATIVE_UNIT_X,
                                                     Ogre::Vector3::UNIT_Y);
    if (angleZ)
        *angleZ = withoutYaw(q2).getRoll();
    if (angleY)
        *angleY = yawOf(q2);
}

bool CoreMath::calculateRadiusForPoints(const CXPoint& p1, const CXPoint& p2, const CXPoint& p3,
                                        std::optional<float> step, float& radius, float& angle) {
    for (const CXPoint* p : {&p1, &p2, &p3})
        if (!std::isfinite(p->x) || !std::isfinite(p->y))
            return false;
    if (p1 == p2)
        return false;
    CXAffineTransformStruct frame;
    frame.Rotation(std::atan2(p2.y - p1.y, p2.x - p1.x));
    frame.tx = p1.x;
    frame.ty = p1.y;
    if (!frame.invert())
        frame = CXAffineTransformStruct::IDENTITY;
    const float h = frame.transformPoint(p3).y;
    if (h == 0)
        return false;

    const float c = frame.transformPoint(p2).x / 2;
    CXPoint centre(c, (h * h - c * c) / (2 * h));
    // A centre on the side of p3 would make the arc more than a half circle.
    if (centre.y == 0 || (centre.y > 0) == (h > 0))
        centre = CXPoint(c, 0);

    const CXPoint toStart = CXPoint(0, 0) - centre, toEnd = CXPoint(2 * c, 0) - centre;
    const float lengths = std::hypot(toStart.x, toStart.y) * std::hypot(toEnd.x, toEnd.y);
    float a = std::acos(std::clamp((toStart.x * toEnd.x + toStart.y * toEnd.y) / lengths, -1.0f, 1.0f));

    if (step && *step > 0 && std::isfinite(*step)) {
        const float quotient = a / *step;
        const float whole = std::floor(quotient);
        a = (whole + (quotient - whole >= 0.5f ? 1 : 0)) * *step;
    }
    a = std::clamp(a, 0.0f, std::numbers::pi_v<float>);
    angle = a;
    if (a == 0)
        return false;
    radius = c / std::sin(a / 2);
    if (!(h > 0))
        radius = -radius;
    return true;
}

} // namespace zelkcore
