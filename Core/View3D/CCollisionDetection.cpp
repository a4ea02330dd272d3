/*
 * Moves an ellipsoid body through the project's Ogre scene so that products stop it, it slides
 * along them, and it then drops onto what lies below. Scene queries find nearby entities, whose
 * triangles are gathered into `m_triangles` after scaling to a space where the body is a unit
 * sphere; the sweep and its recursive slides read that list, and the result is scaled back to
 * world units. Because the sweep, the fall and the start test share the one list, each refills it
 * before use. The scene graph is updated and the Ogre lock taken before a query runs.
 */
#include "Core/View3D/CCollisionDetection.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Elements/CSceneNodeOwner.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Products/EClassIdentification.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View3D/CPickHelper.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreMath.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSceneQuery.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <vector>

namespace zelkcore {

namespace {

// Moves stop this far (ellipsoid units) before what they meet, so that the next sweep does not
// start inside it.
constexpr float kVeryCloseDistance = 0.005f;
// Below this length a slide is over.
constexpr float kSlideEnd = 0.005f;
// The deepest pass of the slide recursion.
constexpr int kMaxDepth = 5;
// How far the fall looks below the ellipsoid, in metres.
constexpr float kFallDepth = 1000.0f;
// A fall this long met nothing.
constexpr float kFallMissed = 999.995f;
// Products of fewer triangles collide with their mesh; the others with their box.
constexpr unsigned kDetailedTriangles = 250;
// Vertices this close in every coordinate are one vertex.
constexpr float kSameVertex = 0.0001f;
// Squared distance within which a triangle counts as inside the unit sphere (0.995²).
constexpr float kInSphereSquared = 0.990025f;
// A sweep this close to parallel with a plane runs along it.
constexpr float kParallel = 0.001f;

// Compares each axis separately, so the tolerance is a small cube rather than a ball.
bool sameVertex(const Ogre::Vector3& a, const Ogre::Vector3& b) {
    return std::abs(a.x - b.x) <= kSameVertex && std::abs(a.y - b.y) <= kSameVertex &&
           std::abs(a.z - b.z) <= kSameVertex;
}

// Two coinciding corners leave no usable normal. Callers pass corners already in ellipsoid space,
// so the tolerance is in ellipsoid units, not metres.
bool isDegenerate(const Ogre::Vector3& a, const Ogre::Vector3& b, const Ogre::Vector3& c) {
    return sameVertex(a, b) || sameVertex(b, c) || sameVertex(a, c);
}

// Rejects NaN and infinity before they can reach the query boxes and the root solver.
bool isFinite(const Ogre::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Gives null when the object has no owner, the owner has no root, or the root is not a product;
// the gathering step skips such entities, so they never block.
CProduct* productOf(const Ogre::MovableObject* object) {
    CSceneNodeOwner* owner = CSceneNodeOwner::getOwnerOfMovableObject(object);
    CRoot* root = owner ? owner->getRoot() : nullptr;
    return root && root->isKindOf(ECI_Product) ? static_cast<CProduct*>(root) : nullptr;
}

} // namespace

// Corners in the engine's order: 0 minimum, 1 (min x, max y, min z), 2 (max x, max y, min z),
// 3 (max x, min y, min z), 4 maximum, 5 (min x, max y, max z), 6 (min x, min y, max z),
// 7 (max x, min y, max z). Every face's normal points out of the box.
const int CCollisionDetection::kBoxTriangles[12][3] = {
    {0, 3, 6}, {6, 3, 7}, {1, 5, 4}, {1, 4, 2}, {4, 6, 7}, {4, 5, 6},
    {1, 3, 0}, {1, 2, 3}, {1, 6, 5}, {1, 0, 6}, {4, 7, 3}, {4, 3, 2},
};

// A zero velocity is kept as it is instead of being normalised. Its dot product with a face normal
// is then 0, and no sweep equation has a root, so a body that does not move reports no collision.
CCollisionDetection::t_collisionPackage::t_collisionPackage(const Ogre::Vector3& basePoint,
                                                            const Ogre::Vector3& velocity)
    : m_velocity(velocity),
      m_normalizedVelocity(velocity.length() > 0.0f ? velocity.normalisedCopy() : velocity),
      m_basePoint(basePoint) {}

// Creates the two reusable queries only when the project has a scene manager and Ogre is alive.
// The other methods therefore test the query pointers before using them. All three radii must be
// non-zero, since each one is a divisor.
CCollisionDetection::CCollisionDetection(CProject* project, const Ogre::Vector3& radii)
    : m_radii(radii), m_pProject(project) {
    m_toEllipsoid = Ogre::Matrix4::IDENTITY;
    // Dividing each axis by its radius turns the ellipsoid into a unit sphere: with radii (0.3,
    // 0.3, 0.9), the world offset (0.3, 0, 0.9) becomes (1, 0, 1). The matrix has no translation,
    // so it suits points and displacements alike.
    m_toEllipsoid.setScale(Ogre::Vector3(1.0f / radii.x, 1.0f / radii.y, 1.0f / radii.z));
    Ogre::SceneManager* manager = project && isOgreAlive() ? project->getOgreSceneManager() : nullptr;
    if (!manager)
        return;
    CXOgreLockGuard lock;
    // The engine's own sphere query tests only a sphere about each object's origin, which misses
    // large meshes placed away from it: the reach of a move is queried as a box, and the sphere is
    // then tested against each object's world box.
    m_pSphereQuery = manager->createAABBQuery(Ogre::AxisAlignedBox(), 0xFFFFFFFF);
    // Limits the results to entities, the only movables whose meshes are read here.
    m_pSphereQuery->setQueryTypeMask(Ogre::SceneManager::ENTITY_TYPE_MASK);
    m_pBoxQuery = manager->createAABBQuery(Ogre::AxisAlignedBox(), 0xFFFFFFFF);
    m_pBoxQuery->setQueryTypeMask(Ogre::SceneManager::ENTITY_TYPE_MASK);
}

// The queries have to go back to the scene manager that made them, so they are destroyed only
// while Ogre and that manager still exist.
CCollisionDetection::~CCollisionDetection() {
    Ogre::SceneManager* manager = m_pProject && isOgreAlive() ? m_pProject->getOgreSceneManager() : nullptr;
    if (!manager)
        return;
    CXOgreLockGuard lock;
    if (m_pSphereQuery)
        manager->destroyQuery(m_pSphereQuery);
    if (m_pBoxQuery)
        manager->destroyQuery(m_pBoxQuery);
}

// True only when exactly one object is selected and its main product is a camera or a movie track,
// by class id or by kind. An empty or multiple selection does not suppress collision.
bool CCollisionDetection::isSuppressedDueSelectedCamera() const {
    const CSelection* selection = m_pProject ? m_pProject->getSelection() : nullptr;
    if (!selection || selection->selectionCount() != 1)
        return false;
    const CProduct* product = selection->getMainProduct();
    return product && (product->getClassId() == ECI_Camera || product->getClassId() == ECI_MovieTrack ||
                       product->isKindOf(ECI_Camera) || product->isKindOf(ECI_MovieTrack));
}

// A model view whose projection value is not 1 suppresses collision whatever `m_forceSuppress`
// says; with the value 1, or without a view context, the flag decides.
bool CCollisionDetection::isForceSuppressCollision() const {
    if (const CViewContext* context = m_pProject ? m_pProject->getViewContext(MODEL_VIEW) : nullptr)
        if (context->getCameraProjection() != 1)
            return true;
    return m_forceSuppress;
}

// The meshes read during one move, in world space, so that its fall reuses what its sweep read.
struct CCollisionDetection::MeshCache {
    struct Mesh {
        std::vector<Ogre::Vector3> vertices;
        std::vector<CPickHelper::t_triangle> indexes;
        // Stays false after a failed read, so such an entity is skipped and tried again at the
        // next gathering.
        bool read = false;
    };
    std::unordered_map<const Ogre::Entity*, Mesh> meshes;
};

// Leaves its triangles in `m_triangles` for the caller to test and clear. The caller must hold the
// Ogre lock and have checked that the query exists.
void CCollisionDetection::querySphere(const Ogre::Sphere& sphere) {
    const Ogre::Vector3 reach(sphere.getRadius());
    const Ogre::AxisAlignedBox box(sphere.getCenter() - reach, sphere.getCenter() + reach);
    m_pSphereQuery->setBox(box);
    collectObjectsTrianglesInESpace(m_pSphereQuery->execute(), &sphere, nullptr, box, nullptr);
}

// Refills `m_triangles` from a query result. `sphere` and `region` are optional and drop whole
// entities by world box, while `reach` drops single triangles. With a null `cache` each mesh is
// read afresh.
void CCollisionDetection::collectObjectsTrianglesInESpace(const Ogre::SceneQueryResult& result,
                                                          const Ogre::Sphere* sphere,
                                                          const Ogre::AxisAlignedBox* region,
                                                          const Ogre::AxisAlignedBox& reach, MeshCache* cache) {
    m_triangles.clear();
    // A triangle clear of the box that holds every place of the sweep can neither be met nor
    // hold the body at its start: a floor's many triangles away from the body are left out.
    const Ogre::Vector3 low = reach.getMinimum(), high = reach.getMaximum();
    // A triangle is dropped only when all three corners lie beyond the same side of the box on
    // some axis. A large floor triangle whose corners surround the box is therefore kept, although
    // no corner is inside.
    const auto withinReach = [&](const Ogre::Vector3& a, const Ogre::Vector3& b, const Ogre::Vector3& c) {
        for (int axis = 0; axis < 3; ++axis)
            if (std::max({a[axis], b[axis], c[axis]}) < low[axis] || std::min({a[axis], b[axis], c[axis]}) > high[axis])
                return false;
        return true;
    };
    // Remembers which products have already been added as a box, since one product can own several
    // entities in the result.
    std::set<const CProduct*> boxed;
    MeshCache::Mesh scratch;
    for (Ogre::MovableObject* object : result.movables) {
        auto* entity = dynamic_cast<Ogre::Entity*>(object);
        CProduct* product = entity ? productOf(entity) : nullptr;
        // Doors never block: the user walks through them.
        if (!product || product->isKindOf(ECI_Door) || !entity->getParentNode())
            continue;
        // The result may come from a query box stretched far downwards for the later fall, so
        // entities outside the sweep's own sphere are dropped here.
        if (sphere && !Ogre::Math::intersects(*sphere, entity->getWorldBoundingBox(true)))
            continue;
        if (region && !region->intersects(entity->getWorldBoundingBox(true)))
            continue;
        // Building elements and stairs use their mesh however detailed they are, because a box
        // would fill openings and steps. For other products the count decides: 249 triangles
        // collide as a mesh, 250 as a box.
        const bool exact = product->isKindOf(ECI_BuildingElement) || product->isKindOf(ECI_Stairs) ||
                           product->getTrianglesCount() < kDetailedTriangles;
        if (exact) {
            MeshCache::Mesh& mesh = cache ? cache->meshes[entity] : scratch;
            // Without a cache the scratch mesh is shared by all entities, so its `read` flag may
            // belong to the previous one and the mesh must be read again.
            if (!mesh.read || !cache) {
                // Vertices are stored already in world space. That is valid for the cache because
                // it lives for one move only, which runs under the Ogre lock.
                const Ogre::Matrix4 transform = entity->getParentNode()->_getFullTransform();
                mesh.read = CPickHelper::GetMeshInformation(entity->getMesh(), mesh.vertices, mesh.indexes, &transform);
            }
            if (!mesh.read)
                continue;
            const std::vector<Ogre::Vector3>& vertices = mesh.vertices;
            for (const CPickHelper::t_triangle& triangle : mesh.indexes) {
                if (!withinReach(vertices[triangle.m_vertices[0]], vertices[triangle.m_vertices[1]],
                                 vertices[triangle.m_vertices[2]]))
                    continue;
                t_geometryPackage package;
                for (int i = 0; i < 3; ++i)
                    package.m_vertices[i] = toEllipsoid(vertices[triangle.m_vertices[i]]);
                if (isDegenerate(package.m_vertices[0], package.m_vertices[1], package.m_vertices[2]))
                    continue;
                package.m_product = product;
                m_triangles.push_back(package);
            }
            continue;
        }
        // A detailed product stands in with its box, once however many entities it has.
        if (!boxed.insert(product).second)
            continue;
        // The box is that of the whole product, not of the entity that led here. A null or
        // infinite box has no usable corners and is skipped below.
        const Ogre::AxisAlignedBox box = product->getWorldAABB(0);
        if (!box.isFinite())
            continue;
        const Ogre::AxisAlignedBox::Corners corners = box.getAllCorners();
        for (const auto& triangle : kBoxTriangles) {
            if (!withinReach(corners[triangle[0]], corners[triangle[1]], corners[triangle[2]]))
                continue;
            t_geometryPackage package;
            for (int i = 0; i < 3; ++i)
                package.m_vertices[i] = toEllipsoid(corners[triangle[i]]);
            // A box that is flat along one axis collapses some of its faces; those triangles are
            // dropped and the remaining ones still block.
            if (isDegenerate(package.m_vertices[0], package.m_vertices[1], package.m_vertices[2]))
                continue;
            package.m_product = product;
            m_triangles.push_back(package);
        }
    }
}

// Tests whether the body overlaps something at `centre`, without moving it. Returns false as well
// when the check cannot run.
bool CCollisionDetection::isCollideInInitialPos(const Ogre::Vector3& centre) {
    if (!m_pSphereQuery || !m_pProject || !isOgreAlive())
        return false;
    m_pProject->updateSceneGraph();
    CXOgreLockGuard lock;
    // The largest radius gives a sphere that encloses the ellipsoid, so no touching product is
    // missed; the exact test follows in ellipsoid space.
    querySphere(Ogre::Sphere(centre, std::max({m_radii.x, m_radii.y, m_radii.z})));
    const Ogre::Vector3 e = toEllipsoid(centre);
    const bool inside = std::any_of(m_triangles.begin(), m_triangles.end(),
                                    [&](const t_geometryPackage& triangle) { return isTriangleInSphere(e, triangle); });
    m_triangles.clear();
    return inside;
}

// Sweeps the body from `c` by `d`, then lets it fall; with `gravityOnly` it just falls. On false
// `out` is left untouched, and the caller must not read it. True means that the check ran, not
// that something was hit.
bool CCollisionDetection::doCollisionDetection(const Ogre::Vector3& c, const Ogre::Vector3& d, Ogre::Vector3& out,
                                               bool gravityOnly) {
    if ((!m_pSphereQuery && !m_pBoxQuery) || !m_pProject || !isOgreAlive() || !isFinite(c) || !isFinite(d))
        return false;
    m_pProject->updateSceneGraph();
    CXOgreLockGuard lock;
    Ogre::Vector3 e = toEllipsoid(c);
    MeshCache cache;
    // One query serves the move and the fall after it: the fall starts within the move's reach
    // and looks below it.
    const Ogre::SceneQueryResult* column = nullptr;
    if (!gravityOnly && m_pSphereQuery) {
        const float largest = std::max({m_radii.x, m_radii.y, m_radii.z});
        // The body's centre travels at most the length of `d`, and its surface reaches one radius
        // further, so this sphere holds the whole sweep.
        const Ogre::Sphere sphere(c, d.length() + largest);
        const Ogre::AxisAlignedBox reach(c - Ogre::Vector3(sphere.getRadius()), c + Ogre::Vector3(sphere.getRadius()));
        // The fall box ends `kFallDepth + m_radii.z` below its start. With a vertical radius of
        // 0.9 the query is lowered by 1000.9, which covers a fall starting at the bottom of the
        // reach.
        const float below = m_pBoxQuery ? kFallDepth + m_radii.z : 0.0f;
        m_pSphereQuery->setBox(
            Ogre::AxisAlignedBox(reach.getMinimum() - Ogre::Vector3(0.0f, 0.0f, below), reach.getMaximum()));
        // Points at the result held by the query itself, so `m_pSphereQuery` must not be executed
        // again before the fall has used it.
        column = &m_pSphereQuery->execute();
        collectObjectsTrianglesInESpace(*column, &sphere, nullptr, reach, &cache);
        // A camera already inside something is not pushed out: the caller moves it unchecked.
        for (const t_geometryPackage& triangle : m_triangles)
            if (isTriangleInSphere(e, triangle)) {
                m_triangles.clear();
                return false;
            }
        // The slide may change the direction several times; `e` is the final centre, still in
        // ellipsoid units, and the fall starts from there.
        e = collideAndSlide(0, e, toEllipsoid(d), false);
    }
    if (m_pBoxQuery) {
        const Ogre::Vector3 w = toWorld(e);
        // Starts at the body's centre and has its footprint, so products lying wholly above the
        // centre cannot take part in the fall.
        const Ogre::AxisAlignedBox fall(w.x - m_radii.x, w.y - m_radii.y, w.z - kFallDepth - m_radii.z,
                                        w.x + m_radii.x, w.y + m_radii.y, w.z);
        // The triangles the falling body can meet lie within what it sweeps, its top included.
        const Ogre::AxisAlignedBox swept(fall.getMinimum(), fall.getMaximum() + Ogre::Vector3(0.0f, 0.0f, m_radii.z));
        if (column) {
            // Reuses the sweep's query result and cached meshes, but refills the triangle list,
            // since the sweep's list holds only what was near the move.
            collectObjectsTrianglesInESpace(*column, nullptr, &fall, swept, &cache);
        } else {
            // For a gravity-only call the query box already equals the fall, so no further filter
            // by region is needed.
            m_pBoxQuery->setBox(fall);
            collectObjectsTrianglesInESpace(m_pBoxQuery->execute(), nullptr, nullptr, swept, nullptr);
        }
        if (!m_triangles.empty()) {
            const Ogre::Vector3 g = collideAndSlide(0, e, toEllipsoid(Ogre::Vector3(0.0f, 0.0f, -kFallDepth)), true);
            // A fall through the whole depth met nothing: the ellipsoid keeps its height.
            if (w.z - toWorld(g).z < kFallMissed)
                e = g;
        }
    }
    out = toWorld(e);
    m_triangles.clear();
    return true;
}

// Drops the camera onto the ground without a horizontal move. Returns false, with the camera
// unmoved, when it has no scene node, when collision is disabled or suppressed, or when the check
// could not run.
bool CCollisionDetection::useOnlyGravity(Ogre::Camera* camera) {
    Ogre::SceneNode* node = camera ? camera->getParentSceneNode() : nullptr;
    if (!node || !m_enabled || isSuppressedDueSelectedCamera() || isForceSuppressCollision())
        return false;
    const Ogre::Vector3 eye = camera->getDerivedPosition();
    // The body's centre is offset vertically from the eye. The offset cancels out below, where
    // only the difference between end and start is applied to the node.
    const Ogre::Vector3 centre(eye.x, eye.y, eye.z - getEyeHeightBelowCentre());
    Ogre::Vector3 end;
    if (!doCollisionDetection(centre, Ogre::Vector3::ZERO, end, true))
        return false;
    {
        // The inner scope releases this lock before the user interface is updated.
        CXOgreLockGuard lock;
        node->translate(end - centre, Ogre::Node::TS_WORLD);
    }
    if (UIController* controller = m_pProject->getUIController())
        controller->updateUserInterfaceAfterCameraMove(true);
    return true;
}

// Moves the unit sphere from `p` by `v` up to the nearest contact, then calls itself with what
// remains of the motion along the contact plane. Returns the final centre. With `gravity` it stops
// at the first contact, so a fall does not slide down slopes.
Ogre::Vector3 CCollisionDetection::collideAndSlide(int depth, const Ogre::Vector3& p, const Ogre::Vector3& v,
                                                   bool gravity) {
    // Ends the recursion in corners where each slide meets another face; the remaining motion is
    // dropped and the last place reached is kept.
    if (depth > kMaxDepth)
        return p;
    t_collisionPackage package(p, v);
    // Each triangle can only replace the contact by a nearer one, so after the loop the package
    // holds the first contact of the sweep.
    for (const t_geometryPackage& triangle : m_triangles)
        checkTriangle(package, triangle);
    if (!package.m_foundCollision)
        return p + v;
    // What is touched high on the body gives an upright plane to slide along, so walls and tables
    // neither lift nor press the camera; low contacts and stairs give a slope that climbs.
    if (!gravity && package.m_intersectionPoint.z > p.z - 0.5f * m_radii.z &&
        !(package.m_collidedProduct && package.m_collidedProduct->isKindOf(ECI_Stairs)))
        package.m_intersectionPoint.z = p.z;
    const Ogre::Vector3 destination = p + v;
    Ogre::Vector3 newBase = p;
    // A contact 0.3 away allows a move of 0.295. The contact point is pulled back by the same
    // 0.005, so the vector from it to the centre, and with it the slide normal, is unaffected by
    // the gap. When the contact is nearer than the gap, the body stays where it is.
    if (package.m_nearestDistance >= kVeryCloseDistance) {
        newBase = p + package.m_normalizedVelocity * (package.m_nearestDistance - kVeryCloseDistance);
        package.m_intersectionPoint -= package.m_normalizedVelocity * kVeryCloseDistance;
    }
    if (gravity)
        return newBase;
    // The slide plane is tangent to the sphere at the contact, so its normal comes from the sphere
    // and not from the triangle. This also gives a plane for hits on edges and corners, which have
    // no normal of their own.
    Ogre::Vector3 normal = newBase - package.m_intersectionPoint;
    if (normal.squaredLength() <= 0.0f)
        return newBase;
    normal.normalise();
    const Ogre::Plane plane(normal, package.m_intersectionPoint);
    // Projects the unreached destination onto the slide plane. Ignoring the gap, a move of (2, 1,
    // 0) from the origin towards a wall at x = 2 stops at (1, 0.5, 0) with the contact at (2, 0.5,
    // 0). The projected destination is (2, 1, 0), which leaves a slide of (0, 0.5, 0) and an end
    // at (1, 1, 0).
    const Ogre::Vector3 newDestination = destination - plane.getDistance(destination) * normal;
    const Ogre::Vector3 newVelocity = newDestination - package.m_intersectionPoint;
    if (newVelocity.length() < kSlideEnd)
        return newBase;
    return collideAndSlide(depth + 1, newBase, newVelocity, false);
}

// Finds the smallest root strictly between 0 and `limit`, and leaves `root` alone when there is
// none. For a = 4, b = -5, c = 1 the roots are 0.25 and 1, so a limit of 1 gives 0.25. Callers
// pass their best time so far as the limit, so a later hit must be earlier to count.
bool CCollisionDetection::getLowestRoot(float a, float b, float c, float limit, float& root) {
    const float determinant = b * b - 4.0f * a * c;
    // `a` is zero for a body at rest and for an edge parallel to the motion; dividing by it is
    // avoided, and for such an edge its end vertices are tested instead.
    if (determinant < 0.0f || a == 0.0f)
        return false;
    const float sqrtD = std::sqrt(determinant);
    float r1 = (-b - sqrtD) / (2.0f * a);
    float r2 = (-b + sqrtD) / (2.0f * a);
    // A negative `a`, which the edge equation produces, reverses the order of the roots.
    if (r1 > r2)
        std::swap(r1, r2);
    if (r1 > 0.0f && r1 < limit) {
        root = r1;
        return true;
    }
    if (r2 > 0.0f && r2 < limit) {
        root = r2;
        return true;
    }
    return false;
}

// Sweeps the unit sphere against one triangle: first the face, then its vertices and edges. Times
// are fractions of the velocity, from 0 to 1. The package is updated only by a hit nearer than the
// one it holds.
void CCollisionDetection::checkTriangle(t_collisionPackage& package, const t_geometryPackage& triangle) const {
    const Ogre::Vector3& p1 = triangle.m_vertices[0];
    const Ogre::Vector3& p2 = triangle.m_vertices[1];
    const Ogre::Vector3& p3 = triangle.m_vertices[2];
    Ogre::Vector3 normal = (p2 - p1).crossProduct(p3 - p1);
    if (normal.squaredLength() <= 0.0f)
        return;
    normal.normalise();
    // Only faces turned towards the move stop it.
    if (normal.dotProduct(package.m_normalizedVelocity) > 0.0f)
        return;
    const Ogre::Vector3& base = package.m_basePoint;
    const Ogre::Vector3& velocity = package.m_velocity;
    const float planeConstant = -normal.dotProduct(p1);
    const float signedDistance = normal.dotProduct(base) + planeConstant;
    const float normalDotVelocity = normal.dotProduct(velocity);
    float t0 = 0.0f, t1 = 1.0f;
    bool embedded = false;
    // Moving along the plane, the sphere either stays clear of it or overlaps it for the whole
    // move. In the second case there is no first touch of the face, so only vertices and edges are
    // tested.
    if (std::abs(normalDotVelocity) <= kParallel) {
        if (std::abs(signedDistance) >= 1.0f)
            return;
        embedded = true;
    } else {
        // The times at which the centre is one radius from the plane on either side. With a
        // distance of 3 and a velocity of -4 along the normal they are 1 and 0.5; after the swap
        // the sphere touches at 0.5 and leaves at 1.
        t0 = (-1.0f - signedDistance) / normalDotVelocity;
        t1 = (1.0f - signedDistance) / normalDotVelocity;
        if (t0 > t1)
            std::swap(t0, t1);
        if (t0 > 1.0f || t1 < 0.0f)
            return;
        t0 = std::clamp(t0, 0.0f, 1.0f);
    }
    bool found = false;
    float t = 1.0f;
    Ogre::Vector3 point;
    if (!embedded) {
        // The point of the sphere that meets the plane first, taken at the time of touching. If it
        // lies inside the triangle, no edge or vertex can be met earlier, so those tests are
        // skipped.
        const Ogre::Vector3 planePoint = base - normal + t0 * velocity;
        if (Ogre::Math::pointInTri3D(planePoint, p1, p2, p3, normal)) {
            found = true;
            t = t0;
            point = planePoint;
        }
    }
    if (!found) {
        const float velocitySquared = velocity.squaredLength();
        float root = 0.0f;
        // The vertices.
        for (const Ogre::Vector3* vertex : {&p1, &p2, &p3}) {
            // Solves for the time when the centre is exactly 1 away from the vertex.
            const float b = 2.0f * velocity.dotProduct(base - *vertex);
            const float c = (*vertex - base).squaredLength() - 1.0f;
            if (getLowestRoot(velocitySquared, b, c, t, root)) {
                t = root;
                found = true;
                point = *vertex;
            }
        }
        // The edges.
        const Ogre::Vector3* edges[3][2] = {{&p1, &p2}, {&p2, &p3}, {&p3, &p1}};
        for (const auto& edge : edges) {
            const Ogre::Vector3 e = *edge[1] - *edge[0];
            const Ogre::Vector3 q = *edge[0] - base;
            const float edgeSquared = e.squaredLength();
            const float edgeDotVelocity = e.dotProduct(velocity);
            const float edgeDotQ = e.dotProduct(q);
            // Treats the edge as an endless line and solves for the centre being 1 away from it.
            // From the origin with velocity (4, 0, 0) and an edge from (3, -1, 0) to (3, 1, 0), a,
            // b and c are -64, 96 and -32, giving the roots 0.5 and 1.
            const float a = edgeSquared * -velocitySquared + edgeDotVelocity * edgeDotVelocity;
            const float b = edgeSquared * (2.0f * velocity.dotProduct(q)) - 2.0f * edgeDotVelocity * edgeDotQ;
            const float c = edgeSquared * (1.0f - q.squaredLength()) + edgeDotQ * edgeDotQ;
            if (getLowestRoot(a, b, c, t, root)) {
                // The contact's place along the edge, 0 at its start and 1 at its end; outside
                // that range the line is met beyond the edge. In the example above it is (0 + 2) /
                // 4 = 0.5, the point (3, 0, 0).
                const float f = (edgeDotVelocity * root - edgeDotQ) / edgeSquared;
                if (f >= 0.0f && f <= 1.0f) {
                    t = root;
                    found = true;
                    point = *edge[0] + f * e;
                }
            }
        }
    }
    if (!found)
        return;
    // Converted from a fraction to a length in ellipsoid units, the measure `collideAndSlide`
    // compares with its gap. On equal distances the triangle tested first is kept.
    const float distance = t * velocity.length();
    if (!package.m_foundCollision || distance < package.m_nearestDistance) {
        package.m_nearestDistance = distance;
        package.m_intersectionPoint = point;
        package.m_foundCollision = true;
        package.m_collidedProduct = triangle.m_product;
    }
}

// Takes points in ellipsoid space. A surface exactly 1 away gives 1 > 0.990025 and does not count,
// so a body resting against a wall may still move.
bool CCollisionDetection::isTriangleInSphere(const Ogre::Vector3& centre, const t_geometryPackage& triangle) {
    const Ogre::Vector3& a = triangle.m_vertices[0];
    const Ogre::Vector3& b = triangle.m_vertices[1];
    const Ogre::Vector3& c = triangle.m_vertices[2];
    Ogre::Vector3 normal = (b - a).crossProduct(c - a);
    if (normal.squaredLength() <= 0.0f)
        return false;
    normal.normalise();
    // A cheap rejection: if the triangle's plane is farther than the radius, so is every point of
    // the triangle.
    if (std::abs(normal.dotProduct(centre - a)) > 1.0f)
        return false;
    return (closestPtPointTriangle(centre, a, b, c) - centre).squaredLength() <= kInSphereSquared;
}

// Finds which part of the triangle is nearest to `p`: first the corners and edges, by the signs of
// dot products, and otherwise the face. For a = (0, 0, 0), b = (4, 0, 0), c = (0, 4, 0) and p =
// (1, -2, 0), d1 is 4 and d3 is -12, so edge ab gives 4 / 16 of its length, the point (1, 0, 0).
Ogre::Vector3 CCollisionDetection::closestPtPointTriangle(const Ogre::Vector3& p, const Ogre::Vector3& a,
                                                          const Ogre::Vector3& b, const Ogre::Vector3& c) {
    const Ogre::Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = ab.dotProduct(ap), d2 = ac.dotProduct(ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
        return a;
    const Ogre::Vector3 bp = p - b;
    const float d3 = ab.dotProduct(bp), d4 = ac.dotProduct(bp);
    if (d3 >= 0.0f && d4 <= d3)
        return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
        return a + ab * (d1 / (d1 - d3));
    const Ogre::Vector3 cp = p - c;
    const float d5 = ab.dotProduct(cp), d6 = ac.dotProduct(cp);
    if (d6 >= 0.0f && d5 <= d6)
        return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
        return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // The sum equals the squared length of the triangle's cross product, so it is non-zero only
    // for a triangle with an area; `isTriangleInSphere` rejects the others before calling.
    const float denominator = 1.0f / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

} // namespace zelkcore
