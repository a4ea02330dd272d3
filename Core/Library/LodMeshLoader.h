#pragma once

#include "Core/Library/ELod0Mode.h"

#include <OgreResource.h>

#include <cstddef>
#include <string>

namespace Ogre {
class Entity;
class LodConfig;
class Mesh;
} // namespace Ogre

namespace zelkcore {

// Fills the meshes that library items load: reads the mesh file (plain or gzip-compressed),
// reduces it when a reduced variant is asked for and none is stored yet, stores the reduction
// beside the user's meshes as the ".lod" file, and mirrors the data along x for the ".flipX"
// variants. A whole mesh whose reduction is stored gets it as its distant level: its entities
// draw the reduction while they cover less than `kReducedScreenShare` of their view.
class LodMeshLoader : public Ogre::ManualResourceLoader {
public:
    void loadResource(Ogre::Resource* resource) override;

    // The one loader every library mesh names; it has no state.
    static LodMeshLoader s_lodMeshLoader;

    // A mesh file's name as documents and library objects give it may only name a file in a
    // meshes folder: no folder part, not "." or "..".
    static bool isPlainMeshName(const std::string& name);
    // The reduction of the mesh for the setting: false when the mesh stays whole. `vertexCount`
    // is the mesh's, which decides the reduction when no setting is stored.
    static bool getLodConfig(Ogre::LodConfig& config, const Ogre::MeshPtr& mesh, const Lod0Setting& setting);
    // The whole mesh file named `name`, inflated when it is gzip data, among the mesh resources
    // or else in the engine's resource groups (`group` first). Throws the engine's exception when
    // it is missing, too large, or inflates beyond the limits of the zip reader.
    static Ogre::DataStreamPtr loadAndUngzipMeshData(const std::string& name, const std::string& group);
    // Reads the mesh data into the mesh; a stream that is not a mesh throws.
    static void importMesh(const Ogre::DataStreamPtr& stream, Ogre::Mesh* mesh);

    // Makes `reduced` the level that the whole mesh's entities draw while small on screen; a mesh
    // that brings levels of its own keeps them. Replaces a reduced level given before (a mirrored
    // clone inherits its original's). No entity of `mesh` may exist yet.
    static void attachReducedLevel(Ogre::Mesh* mesh, const Ogre::MeshPtr& reduced);
    // The reduced level's name, empty when the mesh has none.
    static std::string reducedLevelName(const Ogre::Mesh* mesh);
    // The entity's reduced-level entities take its sub-entities' materials and visibility, and
    // answer for the same product.
    static void matchReducedEntities(Ogre::Entity* entity);

    // The share of the view's area, as the engine estimates the piece's bounding sphere there,
    // below which a piece is drawn with its reduced mesh.
    static constexpr float kReducedScreenShare = 0.02f;

    // Files larger than this are not read as meshes.
    static constexpr size_t kMaxMeshFileSize = size_t(0x8000000);
};

} // namespace zelkcore
