/*
 * Tests how products lie relative to one plane tied to a main product. The constructors derive
 * m_plane in the main product's space and set m_isValid only when the plane is usable; without it,
 * the membership and orientation tests answer false. Each test brings both sides into one space
 * first: the plane moves into the other product's space or the world, or the other product's
 * points and directions move into the main product's. Boxes are padded by m_tolerance so that
 * touching counts as crossing.
 */
#include "Core/Elevation/CBasePlaneIntersectionHelper.h"

#include "Core/Foundation/Geometry/CoreMath.h"
#include "Core/Geometry/CBodyIntersectionBaseVisitor.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMeasurementLimit.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Walls/CWall.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// The cosine below which a face counts as seen edge-on (half a degree off the view plane).
constexpr float kEdgeOnCosine = 0.008726561f;
// The cosine of about half a degree: two unit directions closer than that count as the same.
constexpr float kSameDirectionCosine = 0.9999619f;

// The order of the points sets the facing by the right-hand rule: (0,0,0), (1,0,0), (0,0,1) give
// the normal (0,-1,0). Points on one line give a zero normal, which isFinite() rejects.
Ogre::Plane planeThrough(const Ogre::Vector3& p0, const Ogre::Vector3& p1, const Ogre::Vector3& p2) {
    Ogre::Plane plane;
    plane.normal = (p1 - p0).crossProduct(p2 - p0);
    plane.normal.normalise();
    plane.d = -plane.normal.dotProduct(p0);
    return plane;
}

// Besides NaN and infinity this rejects a zero normal, the mark of a degenerate plane; a unit
// normal has a squared length of 1, well above the limit.
bool isFinite(const Ogre::Plane& plane) {
    return std::isfinite(plane.normal.x) && std::isfinite(plane.normal.y) && std::isfinite(plane.normal.z) &&
           std::isfinite(plane.d) && plane.normal.squaredLength() > 0.5f;
}

// The plane through the point of `matrix` (x, y, 0) carried by a matrix; invalid (NaN) when the
// matrix is flat.
Ogre::Plane transformed(const Ogre::Matrix4& matrix, const Ogre::Plane& plane) {
    // Carrying a plane takes the inverse of the matrix, so one that has none is caught first. The
    // zero normal returned for it fails isFinite(), which callers check before they use the plane.
    if (!CoreMath::isInvertible(matrix))
        return Ogre::Plane(Ogre::Vector3::ZERO, 0.0f);
    return matrix * plane;
}

// Only these three annotation classes are known to carry a view binding here; null tells the
// caller that the product belongs to no view.
const CAuxProdViewBinding* bindingOf(const CProduct* product) {
    if (const auto* guide = dynamic_cast<const CLayoutGuide*>(product))
        return &guide->getViewBinding();
    if (const auto* text = dynamic_cast<const CText*>(product))
        return &text->getViewBinding();
    if (const auto* measurement = dynamic_cast<const CMeasurement*>(product))
        return &measurement->getViewBinding();
    return nullptr;
}

} // namespace

// May return a null box, for a null product or one without geometry, so callers either test it or
// pass it through padded().
Ogre::AxisAlignedBox CBasePlaneIntersectionHelper::localBoxOf(const CProduct* product) {
    if (!product)
        return Ogre::AxisAlignedBox();
    const Ogre::AxisAlignedBox box = product->getLocalAABB(0);
    // A wall, slab or panel whose mesh is not built yet (no 3D view has shown it) is measured by
    // its body.
    if (!box.isNull())
        return box;
    return bodyBoxOf(product);
}

Ogre::AxisAlignedBox CBasePlaneIntersectionHelper::bodyBoxOf(const CProduct* product) {
    if (!product)
        return Ogre::AxisAlignedBox();
    // Merges the points of every contour ring of every face, each lifted from the face's own XY
    // plane into the roof side's space. A roof side without faces gives a null box.
    if (const auto* roofSide = dynamic_cast<const CRoofSide*>(product)) {
        // A roof side's body is what its faces enclose.
        Ogre::AxisAlignedBox faces;
        std::vector<CXPoint> points;
        for (const CRoofFace& face : roofSide->getFaces())
            for (int ring = 0; ring < face.contour.getContourCount(); ++ring) {
                face.contour.getContourTypeAndPoints(ring, points);
                for (const CXPoint& p : points)
                    faces.merge(face.transform * Ogre::Vector3(p.x, p.y, 0.0f));
            }
        return faces;
    }
    return CBodyIntersectionBaseVisitor::makeProductLocalAABox(product, 0.0f, -1);
}

Ogre::AxisAlignedBox CBasePlaneIntersectionHelper::worldBoxOf(const CProduct* product) {
    if (!product)
        return Ogre::AxisAlignedBox();
    Ogre::AxisAlignedBox box = product->_getWorldAABB(0);
    if (!box.isNull())
        return box;
    // Without a scene node (no 3D view shows the product) its own box is carried into the world.
    box = localBoxOf(product);
    // A null box has nothing to carry and an infinite one stays infinite, so both are returned
    // unchanged.
    if (box.isFinite())
        box.transform(CProduct::get3DTransform(product, nullptr));
    return box;
}

CBasePlaneIntersectionHelper::CBasePlaneIntersectionHelper(CProduct* mainProduct, int side, int faceIndex,
                                                           float tolerance)
    : m_mainProduct(mainProduct), m_tolerance(tolerance) {
    if (!mainProduct)
        return;
    const EClassIdentification classId = mainProduct->getClassId();
    // The plane is the product's own XZ plane with its normal along negative Y. Side and face
    // index are not looked at, so callers may pass -1 for both.
    if (classId == ECI_Opening || classId == ECI_WallPanel) {
        m_plane = planeThrough(Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_X, Ogre::Vector3::UNIT_Z);
        m_isValid = true;
        return;
    }
    // The cast turns a negative side into a huge number, so one comparison leaves just 0 and 1.
    if (unsigned(side) > 1)
        return;
    if (classId == ECI_Wall) {
        const float h = static_cast<const CWall*>(mainProduct)->getThickness() * 0.5f;
        // Both normals point out of the wall. With a thickness of 0.2, side 0 lies at y = 0.1 with
        // normal +Y and side 1 at y = -0.1 with normal -Y; d is -0.1 for both.
        if (side == 0)
            m_plane = planeThrough(Ogre::Vector3(0, h, 0), Ogre::Vector3(0, h, 1), Ogre::Vector3(1, h, 0));
        else
            m_plane = planeThrough(Ogre::Vector3(0, -h, 0), Ogre::Vector3(1, -h, 0), Ogre::Vector3(0, -h, 1));
        m_isValid = isFinite(m_plane);
        return;
    }
    if (classId == ECI_RoofSide) {
        // A negative index is stopped before the cast to unsigned, and a missing face leaves the
        // helper invalid.
        const CRoofFace* face = faceIndex < 0 ? nullptr
                                              : static_cast<const CRoofSide*>(mainProduct)->getFace(side, unsigned(faceIndex));
        if (!face)
            return;
        const Ogre::Matrix4& f = face->transform;
        const Ogre::Vector3 origin = f * Ogre::Vector3::ZERO;
        const Ogre::Vector3 x = f * Ogre::Vector3::UNIT_X, y = f * Ogre::Vector3::UNIT_Y;
        // Swapping the two axes flips the normal: side 0 looks against the face's local Z, side 1
        // along it, as long as the face's transform does not mirror.
        m_plane = side == 0 ? planeThrough(origin, y, x) : planeThrough(origin, x, y);
        m_isValid = isFinite(m_plane);
    }
}

CBasePlaneIntersectionHelper::CBasePlaneIntersectionHelper(CProduct* mainProduct, const Ogre::Matrix4& drawMatrix,
                                                           int side, float tolerance)
    : m_mainProduct(mainProduct), m_tolerance(tolerance) {
    if (!mainProduct)
        return;
    // The view plane is z = 0 in draw space, and `side` chooses which way it looks.
    const Ogre::Plane drawPlane(side != 0 ? Ogre::Vector3::UNIT_Z : Ogre::Vector3::NEGATIVE_UNIT_Z, 0.0f);
    // A damaged view context can hold a flat draw matrix: no plane then rather than NaN tests.
    if (!CoreMath::isInvertible(drawMatrix))
        return;
    // The inverse brings the view plane back from draw space. The result is used as a plane of the
    // main product, so drawMatrix has to map that product's space to draw space.
    m_plane = transformed(drawMatrix.inverse(), drawPlane);
    m_isValid = isFinite(m_plane);
}

// The plane is taken as given, in the main product's space. Its normal should have unit length,
// because the tests read dot products with it as cosines and distances as true lengths.
CBasePlaneIntersectionHelper::CBasePlaneIntersectionHelper(CProduct* mainProduct, const Ogre::Plane& plane,
                                                           float tolerance)
    : m_mainProduct(mainProduct), m_plane(plane), m_tolerance(tolerance) {
    m_isValid = mainProduct != nullptr && isFinite(plane);
}

// Facing matters: the same surface with its normal and d negated is a different plane here. Each
// component may differ by 0.001.
bool CBasePlaneIntersectionHelper::arePlanesEqual(const Ogre::Plane& a, const Ogre::Plane& b) {
    return std::fabs(a.normal.x - b.normal.x) <= 0.001f && std::fabs(a.normal.y - b.normal.y) <= 0.001f &&
           std::fabs(a.normal.z - b.normal.z) <= 0.001f && std::fabs(a.d - b.d) <= 0.001f;
}

Ogre::AxisAlignedBox CBasePlaneIntersectionHelper::padded(const Ogre::AxisAlignedBox& box) const {
    const Ogre::Vector3 pad(m_tolerance);
    // A null box becomes a small cube around the origin of its space, so a product without
    // geometry is tested as if it were a point there.
    if (box.isNull())
        return Ogre::AxisAlignedBox(-pad, pad);
    if (box.isInfinite())
        return box;
    return Ogre::AxisAlignedBox(box.getMinimum() - pad, box.getMaximum() + pad);
}

// With the product as the target the transform leads out of the main product's space, the reverse
// of the direction used by the orientation tests.
Ogre::Plane CBasePlaneIntersectionHelper::planeIn(const CProduct* product) const {
    return transformed(CProduct::get3DTransform(m_mainProduct.get(), product), m_plane);
}

// A null target stands for the world.
Ogre::Plane CBasePlaneIntersectionHelper::planeInWorld() const {
    return transformed(CProduct::get3DTransform(m_mainProduct.get(), nullptr), m_plane);
}

bool CBasePlaneIntersectionHelper::doesProductIntersectWithPlane(const CProduct* product) const {
    if (!m_isValid || !product)
        return false;
    const Ogre::Plane plane = planeIn(product);
    if (!isFinite(plane))
        return false;
    // The box must reach to both sides of the plane. With a tolerance of 0.01, a box spanning y
    // from 0.105 to 0.2 is padded to start at 0.095 and so still crosses a plane at y = 0.1.
    return plane.getSide(padded(localBoxOf(product))) == Ogre::Plane::BOTH_SIDE;
}

bool CBasePlaneIntersectionHelper::doesProductHasPlaneOrientation(const CProduct* product,
                                                                 const Ogre::Vector3& direction) const {
    if (!m_isValid || !product)
        return false;
    return hasPlaneOrientation(CProduct::get3DTransform(product, m_mainProduct.get()), direction);
}

bool CBasePlaneIntersectionHelper::doesProductFaceHasPlaneDirection(const CProduct* product, const Ogre::Matrix4& face,
                                                                   const Ogre::Vector3& normal) const {
    if (!m_isValid || !product)
        return false;
    // The face matrix applies first, taking the normal from the face to the product, and the
    // product's transform then takes it to the main product.
    return faceHasPlaneDirection(CProduct::get3DTransform(product, m_mainProduct.get()) * face, normal);
}

bool CBasePlaneIntersectionHelper::doesProductFaceHasVisibleOrientation(const CProduct* product,
                                                                       const Ogre::Matrix4& face,
                                                                       const Ogre::Vector3& normal) const {
    if (!m_isValid || !product)
        return false;
    return faceHasVisibleOrientation(CProduct::get3DTransform(product, m_mainProduct.get()) * face, normal);
}

bool CBasePlaneIntersectionHelper::hasPlaneOrientation(const Ogre::Matrix4& toMain,
                                                       const Ogre::Vector3& direction) const {
    if (!m_isValid)
        return false;
    const Ogre::Vector3 turned = toMain.linear() * direction;
    // The length of the cross product is the sine of the angle between unit vectors, so parallel
    // directions pass up to a sine of 0.001, whichever way they point. The direction is not
    // normalised here: it should have unit length and the transform should not scale.
    return turned.crossProduct(m_plane.normal).squaredLength() <= 1e-6f;
}

bool CBasePlaneIntersectionHelper::faceHasPlaneDirection(const Ogre::Matrix4& faceToMain,
                                                         const Ogre::Vector3& normal) const {
    if (!m_isValid)
        return false;
    Ogre::Vector3 turned = faceToMain.linear() * normal;
    turned.normalise();
    // Unlike hasPlaneOrientation(), this needs the same sense as well: a normal turned the
    // opposite way gives about -1 and fails. Normalising first keeps a scaled transform from
    // changing the cosine.
    return turned.dotProduct(m_plane.normal) >= kSameDirectionCosine;
}

bool CBasePlaneIntersectionHelper::faceHasVisibleOrientation(const Ogre::Matrix4& faceToMain,
                                                             const Ogre::Vector3& normal) const {
    if (!m_isValid)
        return false;
    Ogre::Vector3 turned = faceToMain.linear() * normal;
    turned.normalise();
    // Any face turned towards the side the plane's normal points to passes, unless it is within
    // half a degree of edge-on; faces turned away have a negative cosine and fail.
    return turned.dotProduct(m_plane.normal) > kEdgeOnCosine;
}

bool CBasePlaneIntersectionHelper::doesProductPointBelongToMainProductPlane(const CProduct* product,
                                                                           const Ogre::Vector3& point,
                                                                           float tolerance) const {
    if (!m_isValid || !product)
        return false;
    const Ogre::Vector3 carried = CProduct::get3DTransform(product, m_mainProduct.get()) * point;
    // The limit is the caller's argument, not m_tolerance, and the distance counts on either side
    // of the plane.
    return std::fabs(m_plane.getDistance(carried)) <= tolerance;
}

bool CBasePlaneIntersectionHelper::doesAuxProductBelongToMainProductPlane(const CProduct* product,
                                                                         int viewKind) const {
    if (!m_isValid || !product)
        return false;
    const CSpatialStructure* parent = product->getParent();
    // Just annotations placed directly under the site qualify; building elements and spatial
    // structures are ruled out even when they have that parent.
    if (!parent || parent->getClassId() != ECI_Site || product->isKindOf(ECI_Element) ||
        product->isKindOf(ECI_SpatialStructure))
        return false;
    const CAuxProdViewBinding* binding = bindingOf(product);
    // The annotation must have been made for the same kind of view; lying in the same plane is not
    // enough.
    if (!binding || int(binding->m_viewType) != viewKind)
        return false;
    const EClassIdentification classId = product->getClassId();
    if (classId == ECI_Measurement) {
        auto* measurement = const_cast<CMeasurement*>(static_cast<const CMeasurement*>(product));
        // The projected limit points are carried from the site's space, not from the measurement's
        // own.
        const Ogre::Matrix4 siteToMain = CProduct::get3DTransform(parent, m_mainProduct.get());
        for (const CMeasurementLimit& limit : measurement->getMeasurementLimits()) {
            const Ogre::Vector3 point =
                siteToMain * const_cast<CMeasurementLimit&>(limit).getProjectedGlobalPoint(measurement, true);
            // Written as a negation so that a NaN distance also fails. One point off the plane
            // rejects the measurement, while a measurement with no limits passes.
            if (!(std::fabs(m_plane.getDistance(point)) <= 0.001f))
                return false;
        }
        return true;
    }
    if (classId != ECI_LayoutGuide && classId != ECI_Text)
        return false;
    // The binding holds the plane as the annotation saw it when it was placed.
    const Ogre::Plane plane = transformed(CProduct::get3DTransform(product, m_mainProduct.get()), binding->m_viewPlane);
    // The comparison includes the facing, so an annotation placed while looking at the plane from
    // the other side does not belong.
    return isFinite(plane) && arePlanesEqual(plane, m_plane);
}

bool CBasePlaneIntersectionHelper::doesProductIntersectWithSlice(const CProduct* product, float depth) const {
    if (!m_isValid || !product)
        return false;
    const Ogre::AxisAlignedBox box = padded(worldBoxOf(product));
    // Both the box and the two planes are compared in world space, so the product needs no
    // transform of its own here.
    const Ogre::Plane near = planeInWorld();
    if (!isFinite(near))
        return false;
    if (near.getSide(box) == Ogre::Plane::BOTH_SIDE)
        return true;
    // One depth along the normal, facing back: n' = -n, d' = depth - d.
    Ogre::Plane farLocal;
    // Both planes face into the slice, so a point inside has a distance of at least zero to each.
    // For a normal of -Y, d = 0 and a depth of 1, a point at y = -0.5 is 0.5 from both; at y = -2
    // the far distance is -1, so it is outside.
    farLocal.normal = -m_plane.normal;
    farLocal.d = depth - m_plane.d;
    const Ogre::Plane far = transformed(CProduct::get3DTransform(m_mainProduct.get(), nullptr), farLocal);
    if (!isFinite(far))
        return false;
    if (far.getSide(box) == Ogre::Plane::BOTH_SIDE)
        return true;
    if (box.isInfinite())
        return true;
    // The box crosses neither plane by now, so it lies wholly on one side of each and its centre
    // can speak for all of it.
    const Ogre::Vector3 centre = box.getCenter();
    return near.getDistance(centre) >= 0.0f && far.getDistance(centre) >= 0.0f;
}

bool CBasePlaneIntersectionHelper::isPlaneVertical() const {
    if (!m_isValid)
        return false;
    const Ogre::Plane world = planeInWorld();
    // A plane is vertical when its world normal has almost no Z component; the limit allows a tilt
    // of about half a degree.
    return isFinite(world) && std::fabs(world.normal.z) <= kEdgeOnCosine;
}

int CBasePlaneIntersectionHelper::getPanelSideIndex(const CProduct* panel) const {
    if (!panel || !m_isValid)
        return -1;
    const EClassIdentification classId = panel->getClassId();
    if (classId == ECI_Opening) {
        // The facing is judged in the opening's own space, so turning the opening round swaps the
        // answer. A normal towards the opening's negative Y gives 1 and one towards positive Y
        // gives 0; a normal exactly across counts as 1.
        const Ogre::Plane plane = planeIn(panel);
        if (!isFinite(plane))
            return -1;
        return plane.normal.dotProduct(Ogre::Vector3::NEGATIVE_UNIT_Y) >= 0.0f ? 1 : 0;
    }
    // A wall panel has the single side 0; -1 stands for products without panel sides.
    return classId == ECI_WallPanel ? 0 : -1;
}

float CBasePlaneIntersectionHelper::getVisibleSliceThickness() {
    const CSettings* settings = CSettings::getSingleton();
    const float depth = settings ? settings->APGetVisibleSliceThickness() : 1.0f;
    // NaN has to be caught before the clamp, whose comparisons are false for NaN and would let it
    // through. Other odd values end at a bound: 0 becomes 0.05 and infinity becomes 100.
    if (std::isnan(depth))
        return 1.0f;
    return std::clamp(depth, 0.05f, 100.0f);
}

} // namespace zelkcore
