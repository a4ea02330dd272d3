#pragma once

#include <OgreMatrix4.h>
#include <OgreVector.h>

#include <vector>

namespace Ogre {
class AxisAlignedBox;
class AxisAlignedBoxSceneQuery;
class Camera;
class RegionSceneQuery;
struct SceneQueryResult;
class Sphere;
} // namespace Ogre

namespace zelkcore {

class CProduct;
class CProject;

// The walking body of a project's 3D view camera: an ellipsoid of the given radii that walk mode
// keeps out of the model. A move is swept against the triangles near it and slides along what it
// meets; contacts low on the body give a sloped plane, so steps and stairs are climbed, while
// higher ones give an upright plane, so walls and tables are not. A fall follows each move and
// stops on the first thing below. All of the sweep runs in the space where the ellipsoid is the
// unit sphere.
class CCollisionDetection {
public:
    // One triangle of the scene in ellipsoid space, in the winding of its mesh.
    struct t_geometryPackage {
        Ogre::Vector3 m_vertices[3];
        CProduct* m_product = nullptr;
    };

    // The state of one sweep, in ellipsoid space.
    struct t_collisionPackage {
        t_collisionPackage(const Ogre::Vector3& basePoint, const Ogre::Vector3& velocity);

        Ogre::Vector3 m_velocity;
        // The velocity itself when its length is 0.
        Ogre::Vector3 m_normalizedVelocity;
        Ogre::Vector3 m_basePoint;
        Ogre::Vector3 m_intersectionPoint = Ogre::Vector3::ZERO;
        bool m_foundCollision = false;
        float m_nearestDistance = 0.0f;
        CProduct* m_collidedProduct = nullptr;
    };

    // The eye lies this far below the top of the ellipsoid.
    static constexpr float kEyeBelowTop = 0.1f;

    // Makes the sphere and box queries on the project's scene, when it has one.
    CCollisionDetection(CProject* project, const Ogre::Vector3& radii);
    ~CCollisionDetection();
    CCollisionDetection(const CCollisionDetection&) = delete;
    CCollisionDetection& operator=(const CCollisionDetection&) = delete;

    CProject* getProject() const { return m_pProject; }
    const Ogre::Vector3& getRadii() const { return m_radii; }
    // The ellipsoid centre's height below the eye: the vertical radius less the eye's distance
    // from the top.
    float getEyeHeightBelowCentre() const { return m_radii.z - kEyeBelowTop; }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // Set while a tool flies or pans the camera through the model on purpose.
    bool isForceSuppressed() const { return m_forceSuppress; }
    void setForceSuppress(bool suppress) { m_forceSuppress = suppress; }

    // The move of the ellipsoid at `centre` by `displacement` (world space) with sliding, then its
    // fall; the end centre goes to `out`. With `gravityOnly` the ellipsoid only falls. False, with
    // `out` unset, without queries or when the ellipsoid already intersects the model at the start.
    bool doCollisionDetection(const Ogre::Vector3& centre, const Ogre::Vector3& displacement, Ogre::Vector3& out,
                              bool gravityOnly);
    // Whether the ellipsoid at `centre` intersects a triangle of the products around it.
    bool isCollideInInitialPos(const Ogre::Vector3& centre);
    // Lets the camera fall onto what lies below it; true when it ran. Nothing without a camera,
    // with detection off, suppressed, or while a camera or camera path is selected.
    bool useOnlyGravity(Ogre::Camera* camera);
    // One camera product or one camera path selected: the view camera drives it and moves freely.
    bool isSuppressedDueSelectedCamera() const;
    // An orthographic model view never collides; otherwise the force-suppress flag.
    bool isForceSuppressCollision() const;

    // The steps of the sweep, in ellipsoid space; public for their tests.
    Ogre::Vector3 collideAndSlide(int depth, const Ogre::Vector3& position, const Ogre::Vector3& velocity,
                                  bool gravity);
    void checkTriangle(t_collisionPackage& package, const t_geometryPackage& triangle) const;
    // The smallest root of a t² + b t + c in (0, limit); false when there is none.
    static bool getLowestRoot(float a, float b, float c, float limit, float& root);
    static bool isTriangleInSphere(const Ogre::Vector3& centre, const t_geometryPackage& triangle);
    static Ogre::Vector3 closestPtPointTriangle(const Ogre::Vector3& p, const Ogre::Vector3& a, const Ogre::Vector3& b,
                                                const Ogre::Vector3& c);
    // The twelve outward-facing triangles of a box, as corner indexes of the engine's corner order.
    static const int kBoxTriangles[12][3];

    std::vector<t_geometryPackage>& triangles() { return m_triangles; }
    // Scales world space into ellipsoid space.
    const Ogre::Matrix4& getEllipsoidSpace() const { return m_toEllipsoid; }

private:
    struct MeshCache;
    // Fills the triangle list from a query's entities: with a sphere only from those whose world
    // box it meets, with a region only from those whose world box meets that. Triangles outside
    // `reach` (world space) are left out. With a cache, each entity's mesh is read once.
    void collectObjectsTrianglesInESpace(const Ogre::SceneQueryResult& result, const Ogre::Sphere* sphere,
                                         const Ogre::AxisAlignedBox* region, const Ogre::AxisAlignedBox& reach,
                                         MeshCache* cache);
    void querySphere(const Ogre::Sphere& sphere);
    Ogre::Vector3 toEllipsoid(const Ogre::Vector3& world) const { return world / m_radii; }
    Ogre::Vector3 toWorld(const Ogre::Vector3& ellipsoid) const { return ellipsoid * m_radii; }

    // The reach of a move, as a box about its sphere.
    Ogre::AxisAlignedBoxSceneQuery* m_pSphereQuery = nullptr;
    Ogre::AxisAlignedBoxSceneQuery* m_pBoxQuery = nullptr;
    Ogre::Vector3 m_radii;
    Ogre::Matrix4 m_toEllipsoid;
    std::vector<t_geometryPackage> m_triangles;
    CProject* m_pProject;
    bool m_enabled = false;
    bool m_forceSuppress = false;
};

} // namespace zelkcore
