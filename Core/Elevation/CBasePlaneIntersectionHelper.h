#pragma once

#include "Core/Model/Products/CObjPointer.h"

#include <OgreAxisAlignedBox.h>
#include <OgreMatrix4.h>
#include <OgrePlane.h>

namespace zelkcore {

class CProduct;

// One plane of a main product (a wall side, a roof-side face, an opening, a wall panel, or the
// drawing plane of the elevation view), kept in the main product's local space, and the questions
// the elevation view asks about other products relative to it. Every test carries the plane into
// the other product's space, or the other product's geometry into the main product's, through the
// product-to-product transform. While the helper is invalid every test answers false (or -1).
class CBasePlaneIntersectionHelper {
public:
    // The plane of one side of a panel host or of a panel: an opening's or wall panel's local
    // plane y = 0 (normal -Y) whatever the side; a wall's side 0 at y = +t/2 (normal +Y) and side 1
    // at y = -t/2 (normal -Y); a roof side's face of that side and segment (side 0 looks along the
    // face's -Z, side 1 along its +Z). Any other side, class or a missing face is invalid.
    CBasePlaneIntersectionHelper(CProduct* mainProduct, int side, int faceIndex, float tolerance);
    // The drawing plane of the elevation view: draw-space z = 0 with normal +Z for a non-zero side
    // flag and -Z otherwise, carried into the main product's space by the inverse of the draw-space
    // matrix (main-product space to draw space). Valid for any main product; a draw matrix that
    // cannot be inverted leaves it invalid.
    CBasePlaneIntersectionHelper(CProduct* mainProduct, const Ogre::Matrix4& drawMatrix, int side, float tolerance);
    // A plane already in the main product's space.
    CBasePlaneIntersectionHelper(CProduct* mainProduct, const Ogre::Plane& plane, float tolerance);

    bool isValid() const { return m_isValid; }
    const Ogre::Plane& getPlane() const { return m_plane; }
    CProduct* getMainProduct() const { return m_mainProduct.get(); }
    float getTolerance() const { return m_tolerance; }

    // Normals and constants within 0.001 each.
    static bool arePlanesEqual(const Ogre::Plane& a, const Ogre::Plane& b);
    // The plane crosses the product's local box padded by the tolerance (touching counts).
    bool doesProductIntersectWithPlane(const CProduct* product) const;
    // A product-local direction parallel or anti-parallel to the plane normal.
    bool doesProductHasPlaneOrientation(const CProduct* product, const Ogre::Vector3& direction) const;
    // A face (matrix F in product space, normal n in face space) whose normal points the way of
    // the plane normal.
    bool doesProductFaceHasPlaneDirection(const CProduct* product, const Ogre::Matrix4& face,
                                          const Ogre::Vector3& normal) const;
    // A face that turns towards the side the plane normal points to; faces seen edge-on do not.
    bool doesProductFaceHasVisibleOrientation(const CProduct* product, const Ogre::Matrix4& face,
                                              const Ogre::Vector3& normal) const;
    // The same three questions for a product or face already carried into the main product's
    // space, for callers that ask many of them about one product.
    bool hasPlaneOrientation(const Ogre::Matrix4& toMain, const Ogre::Vector3& direction) const;
    bool faceHasPlaneDirection(const Ogre::Matrix4& faceToMain, const Ogre::Vector3& normal) const;
    bool faceHasVisibleOrientation(const Ogre::Matrix4& faceToMain, const Ogre::Vector3& normal) const;
    // A product-local point within the tolerance of the plane.
    bool doesProductPointBelongToMainProductPlane(const CProduct* product, const Ogre::Vector3& point,
                                                  float tolerance) const;
    // An annotation product of the site (layout guide, text, measurement) made in a view of that
    // kind in this plane.
    bool doesAuxProductBelongToMainProductPlane(const CProduct* product, int viewKind) const;
    // The product's world box meets the slab between the plane and the plane one depth further
    // along the normal.
    bool doesProductIntersectWithSlice(const CProduct* product, float depth) const;
    // The plane's world normal has (almost) no vertical part.
    bool isPlaneVertical() const;
    // For an opening the side it shows to the plane (1 when the plane looks along the opening's
    // -Y, else 0); 0 for a wall panel; -1 otherwise.
    int getPanelSideIndex(const CProduct* panel) const;

    // The visible slice depth of the settings, within 0.05 and 100 (1 for a value that is no
    // number, or without settings).
    static float getVisibleSliceThickness();
    // The box grown by the tolerance on every axis; an empty box becomes the box around its
    // minimum point.
    Ogre::AxisAlignedBox padded(const Ogre::AxisAlignedBox& box) const;
    // The product's local and world boxes; a product whose mesh is not built yet is measured by
    // its body (walls, slabs, panels).
    static Ogre::AxisAlignedBox localBoxOf(const CProduct* product);
    // The box of the product's body alone, whether or not its mesh is built: a built mesh is
    // padded and holds the joints' shapes. Null for a product without such a body.
    static Ogre::AxisAlignedBox bodyBoxOf(const CProduct* product);
    static Ogre::AxisAlignedBox worldBoxOf(const CProduct* product);

protected:
    // The plane carried into another product's space.
    Ogre::Plane planeIn(const CProduct* product) const;
    // The plane in world space.
    Ogre::Plane planeInWorld() const;

    CObjPointer<CProduct> m_mainProduct;
    Ogre::Plane m_plane;
    float m_tolerance = 0.01f;
    bool m_isValid = false;
};

} // namespace zelkcore
