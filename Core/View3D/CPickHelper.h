#pragma once

#include <OgreMesh.h>
#include <OgrePlane.h>
#include <OgreRay.h>
#include <OgreVector.h>

#include <memory>
#include <vector>

namespace Ogre {
class Camera;
class Entity;
class Matrix4;
class MovableObject;
class RaySceneQuery;
class SceneManager;
class VertexData;
} // namespace Ogre

namespace zelkcore {

// Finds what a ray in the 3D scene hits, to the triangle. The engine's ray query only tests
// bounding boxes; its candidates are taken nearest first and their meshes tested in world space,
// and 3D images by their billboard as the camera sees it.
class CPickHelper {
public:
    // Which faces of a sub-mesh count: none, front, back or both.
    using SideFilter = Ogre::Plane::Side (*)(Ogre::MovableObject* object, int subMesh, void* userData);
    // The mesh whose triangles stand for an entity.
    using MeshProvider = Ogre::MeshPtr (*)(const Ogre::Entity* entity);

    struct PickedObjInfo {
        Ogre::MovableObject* m_object = nullptr;
        int m_subMesh = 0;
        // Not normalised.
        Ogre::Vector3 m_normal = Ogre::Vector3::ZERO;
        float m_distance = 0.0f;
    };

    struct t_triangle {
        uint32_t m_vertices[3];
        uint32_t m_subMesh;
    };

    static std::unique_ptr<CPickHelper> create(Ogre::SceneManager* sceneManager);
    ~CPickHelper();
    CPickHelper(const CPickHelper&) = delete;
    CPickHelper& operator=(const CPickHelper&) = delete;

    // The nearest hit closer than `distance`; on a hit the distance, object, sub-mesh, normal and
    // the tested mesh describe it.
    bool pickMovableObject(const Ogre::Camera* camera, const Ogre::Ray& ray, float& distance,
                           Ogre::MovableObject*& object, int* subMesh, Ogre::Vector3* normal, Ogre::MeshPtr& mesh,
                           SideFilter sideFilter, void* userData, MeshProvider meshProvider);
    // Every triangle hit nearer than `maxDistance`, nearest first.
    void getPickedObjects(const Ogre::Camera* camera, const Ogre::Ray& ray, float maxDistance,
                          std::vector<PickedObjInfo>& out, SideFilter sideFilter, void* userData,
                          MeshProvider meshProvider);

    static void GetBasicMeshInformation(const Ogre::MeshPtr& mesh, size_t& vertexCount, size_t& triangleCount,
                                        bool* readable);
    // World-space geometry of a readable mesh; false when its buffers cannot be read or it holds
    // no triangle.
    static bool GetMeshInformation(const Ogre::MeshPtr& mesh, std::vector<Ogre::Vector3>& vertices,
                                   std::vector<t_triangle>& triangles, const Ogre::Matrix4* transform);
    static bool vertexDataPositionBufferIsShadowedOrInSystemMemory(const Ogre::VertexData* data);
    static Ogre::MeshPtr getCommonMesh(const Ogre::Entity* entity);

private:
    explicit CPickHelper(Ogre::SceneManager* sceneManager);
    // Visits the query's candidates; `collect` null keeps only the nearest hit. 3D images are
    // tested only with a camera, which turns their billboards.
    bool visit(const Ogre::Camera* camera, const Ogre::Ray& ray, float limit, PickedObjInfo& best, Ogre::MeshPtr* bestMesh,
               std::vector<PickedObjInfo>* collect, SideFilter sideFilter, void* userData, MeshProvider meshProvider);

    Ogre::SceneManager* m_pSceneManager = nullptr;
    Ogre::RaySceneQuery* m_pQuery = nullptr;
};

} // namespace zelkcore
