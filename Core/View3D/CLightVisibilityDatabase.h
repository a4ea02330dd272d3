#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <OgreVector.h>

namespace Ogre {
class Camera;
class Light;
class MovableObject;
class PlaneBoundedVolume;
} // namespace Ogre

namespace zelkcore {

class CBuilding;
class CBuildingStorey;
class CLightOwner;
class CPanel;
class CRoomDatabase;
class CVisibilityCaster;
class CProduct;
class CProject;

// What each light or camera of a project can see: visibility volumes that start at the caster,
// are cut to the room it stands in and grow only through open portals. The room geometry and the
// per-room volumes belong to the storeys' room data; until those are up to date no volume is
// built, and every product counts as visible.
class CLightVisibilityDatabase {
public:
    using VolumeList = std::vector<Ogre::PlaneBoundedVolume>;
    // Per caster, compared by address, the volumes through which it sees.
    using VolumeMap = std::map<const Ogre::MovableObject*, std::shared_ptr<VolumeList>>;

    explicit CLightVisibilityDatabase(CProject* project);
    ~CLightVisibilityDatabase();
    CLightVisibilityDatabase(const CLightVisibilityDatabase&) = delete;
    CLightVisibilityDatabase& operator=(const CLightVisibilityDatabase&) = delete;

    // Brings every storey's rooms up to date; from then on volumes are built and lights culled.
    void updateIfRequired(bool force);
    // Forgets the volumes of every caster, as after a change of walls, portals or materials, in
    // every room of the project too.
    void invalidateAllVisibilityVolumes();
    // Forgets the volumes of one light or camera, in every room too.
    void invalidateVisibilityVolumesForCaster(const Ogre::MovableObject* caster);
    // Builds the caster's volumes, limited to the normalised screen rectangle (left, top, right,
    // bottom) when one is given; nothing while the room data are not up to date or when the caster
    // has volumes already.
    void buildVisibilityVolumesForCaster(const Ogre::MovableObject* caster, const float* rect);
    // Forgets the volumes of the owner's lights.
    void invalidateVisibilityVolumesForLightOwner(const CLightOwner* owner);
    // The storey's rooms were rebuilt with their volumes set aside: the lights of its building
    // whose spread read only rooms that came back the same, and stand where they stood, keep
    // their volumes; every other caster's are forgotten. An open room slab of the storey, which
    // lets light through wherever it now lies, forgets them all.
    void settleRoomRebuild(CRoomDatabase& rooms);
    // The caster's volumes as built, or null.
    std::shared_ptr<const VolumeList> findVolumesForCaster(const Ogre::MovableObject* caster) const;
    // Whether the light reaches anything the camera sees: some room holds volumes of both that
    // meet. True while the rooms are not up to date, and for a camera without volumes. The answer
    // is kept while neither the camera's volumes nor the light's are built again.
    bool isLightVisible(const Ogre::Camera* camera, const Ogre::Light* light);
    // The caster as visibility tracing sees it; null for objects that are neither a light nor a
    // camera.
    static std::unique_ptr<CVisibilityCaster> describeCaster(const Ogre::MovableObject* caster, const float* rect);
    // The first building that contains the point, or null.
    const CBuilding* getBuilding(const Ogre::Vector3& point) const;
    // Whether two convex volumes share a point; volumes with no planes take all space.
    static bool volumesIntersect(const Ogre::PlaneBoundedVolume& a, const Ogre::PlaneBoundedVolume& b);
    static bool volumesIntersect(const VolumeList& a, const VolumeList& b);
    // True when the product has no storey or the caster no volumes.
    bool isProductVisibleToCaster(const CProduct* product, const Ogre::MovableObject* caster) const;
    // Whether any of the volumes meets the box (an infinite box meets any volume).
    static bool volumesMeetBox(const VolumeList& volumes, const Ogre::AxisAlignedBox& box);

    // Whether a world point lies in a floor, ceiling, opening, slab opening or wall panel of the
    // storey: inside the panel's box, then inside its plan shape (slabs and slab openings) or its
    // face (openings and wall panels). The first such panel comes back in `panel`.
    static bool isPosInsideConcaveOrConvexPanel(const Ogre::Vector3& point, const CBuildingStorey* storey,
                                                CPanel*& panel);

    bool areRoomsValid() const { return m_roomsValid; }
    // Some storey set its rooms' volumes aside and has not settled them yet: until then the
    // volumes are not whole.
    bool isRebuildPending() const { return !m_pendingRebuilds.empty(); }
    // Told by a storey's rooms when they set their volumes aside for a rebuild and when those are
    // settled or dropped, or the rooms go.
    void noteRebuildPending(CRoomDatabase& rooms, bool pending);
    // Whether the sky may show to the camera: while an editing operation runs, or when the camera
    // has volumes at all.
    bool isExteriorVisible(const Ogre::Camera* camera) const;
    bool hasVolumesForCaster(const Ogre::MovableObject* caster) const { return m_volumes.count(caster) != 0; }

    static void appendVisibilityVolumes(VolumeList& list, const VolumeList& more);
    // Lights, and the cameras the scene manager renders shadow maps with.
    static bool isLightOrShadowMapCamera(const Ogre::MovableObject* object);
    // Some volume of the camera in the map meets some volume of the light there.
    static bool isLightVisible(const VolumeMap& volumes, const Ogre::Camera* camera, const Ogre::Light* light);
    // The product's world box meets the caster's volumes in the map; false when the caster has
    // none there.
    static bool isProductVisibleToCaster(const VolumeMap& volumes, const CProduct* product,
                                         const Ogre::MovableObject* caster);

private:
    // A kept answer of isLightVisible and the volumes it was found with; held, so that volumes
    // built again are never taken for these.
    struct LightVisibility {
        std::shared_ptr<VolumeList> seen;
        std::shared_ptr<VolumeList> lit;
        bool visible = true;
    };
    bool findLightVisibility(const Ogre::Camera* camera, const Ogre::Light* light);
    // Forgets every volume when a rebuild is pending.
    void dropPendingRebuilds();
    // Drops what the rooms still set aside for this database: those of a storey no longer in the
    // project (held by an undo record) are not reached through the site.
    void dropVolumesKeptForRebuild();

    // Where a caster's volumes were built from: its building, the storeys' places then, and the
    // room it stood in with that room's key.
    struct CasterTrace {
        const CBuilding* building = nullptr;
        std::vector<std::pair<float, float>> storeys;
        CRoomDatabase* startRooms = nullptr;
        Ogre::Vector3 position = Ogre::Vector3::ZERO;
        std::shared_ptr<const std::vector<uint64_t>> startKey;
        bool camera = false;
    };
    std::map<const Ogre::MovableObject*, CasterTrace> m_traces;

    CProject* m_pProject;
    std::map<const Ogre::MovableObject*, std::shared_ptr<VolumeList>> m_volumes;
    std::map<std::pair<const Ogre::Camera*, const Ogre::Light*>, LightVisibility> m_lightVisibility;
    bool m_roomsValid = false;
    // The room databases that set their volumes aside and have not settled them.
    std::set<CRoomDatabase*> m_pendingRebuilds;
};

} // namespace zelkcore
