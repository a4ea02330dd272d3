#pragma once

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Rooms/CUncoveredRegionCache.h"
#include "Core/Rooms/ERoomHint.h"
#include "Core/Rooms/ERoomSlabType.h"
#include "Core/View3D/CLightVisibilityDatabase.h"
#include "Core/Walls/CWallConnector.h"
#include "Core/Walls/EWallType.h"

#include <OgrePrerequisites.h>
#include <OgreVector.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace zelkcore {

class CBuildingStorey;
class CCommands;
class CLightOwner;
class CProduct;
class CRoomObject;
class CVisibilityCaster;
class CWall;
struct CXRect;

// What a storey derives from its walls: the joints between them, the rooms they enclose, the
// wall area, the room hints of walls, panels and room objects, and the automatic floors and
// ceilings that follow the rooms. A change only marks what it affects as stale; every reader
// brings the database up to date first, and the changes of an update go through the undoable
// command object, so that they are undone with the edit that caused them.
class CRoomDatabase {
public:
    // What a light's spread through a room reads of it: its outline, and the walls it shares with
    // other rooms with their portals as a light finds them. A room rebuilt with the same key gives
    // every light the same volumes through it.
    using RoomKey = std::vector<uint64_t>;

    // One region of the storey. Room 0 is the exterior, given by the outer outline of all wall
    // groups; the rooms proper are 1 and up.
    class CRoom {
    public:
        CPolyContour contour;
        // The contour extended into the niches and openings whose room side faces this room (for
        // the exterior: cut back by them); built on first use.
        const CPolyContour& getContourWithNiches(const CBuildingStorey* storey, int index);
        void dropNicheCache() { m_withNiches.clear(); }
        // Appends to the caster's volumes, the entry made with a copy when there is none. Copies
        // of a room share their lists.
        void registerVisibilityVolumes(const Ogre::MovableObject* caster,
                                       const CLightVisibilityDatabase::VolumeList& volumes);

        // Per light or camera, the convex volumes through which it reaches into the room.
        CLightVisibilityDatabase::VolumeMap visibilityVolumes;
        // The room's key as it was when volumes of a light were first registered in it, or when
        // a rebuild was settled; none before.
        std::shared_ptr<const RoomKey> visibilityKey;

    private:
        CPolyContour m_withNiches;
    };

    // An element through which a caster sees from one room into another: a wall, an opening of a
    // wall, a slab opening or a building slab, with its four world corners in order around it and
    // the room on the far side (0 the exterior, -1 beyond the storeys).
    class CPortal {
    public:
        CProduct* element = nullptr;
        Ogre::Vector3 corners[4];
        int farRoom = 0;
    };

    explicit CRoomDatabase(CBuildingStorey* storey);
    CRoomDatabase(const CRoomDatabase&) = delete;
    CRoomDatabase& operator=(const CRoomDatabase&) = delete;
    ~CRoomDatabase();

    // Marks the joints for rebuilding and, for storey walls (type 0), the rooms as well; for the
    // other types the automatic slabs.
    void invalidateWallConnections(int wallType);
    void invalidateRooms();
    // While deferred, dropping the rooms drops only them; what else a drop tells (the portals of
    // the slab openings, the slabs and the building's outline, the visibility volumes) is told
    // once when the last deferral ends. For a reader that adds many walls before anything asks.
    void beginDeferringRoomDrops() { ++m_roomDropsDeferred; }
    void endDeferringRoomDrops();
    void invalidateAutoSlabs() { m_autoSlabsValid = false; }
    void invalidateRoomContoursWithNiches();
    bool areWallConnectionsValid() const { return m_wallConnectionsValid; }
    bool areRoomsValid() const { return m_roomsValid; }
    CBuildingStorey* getStorey() const { return m_pStorey; }
    bool areAutoSlabsValid() const { return m_autoSlabsValid; }

    // Brings what is stale up to date, the joints first; `registerRoomObjects` asks for the room
    // objects to be registered again rather than only the floor captions refreshed.
    void updateIfRequired(bool registerRoomObjects);
    // Rebuilds every joint of the storey's walls through the project's undoable command object when
    // they are marked invalid, so that the rebuild's records join the undo group under way; nothing
    // when they are valid, while that object undoes or redoes, during a rebuild already running, or
    // when the storey has no project.
    void updateWallConnectionsIfRequired();
    // A wall end without a joint keeps no handle extension.
    void updateWallExtentionsIfRequired();
    void updateRoomsIfRequired();
    void updateAutoSlabsIfRequired();
    void updateSlabsCaptionTextIfRequired();
    void updateRoomObjectsRegistrationIfRequired();

    // The combined contour of the storey and loft walls, the area covered by the storey walls, and
    // the outer outline of the storey walls; null while the rooms are not known.
    const CPolyContour* getAllWallsContour() const { return m_roomsValid ? &m_autoSlabContour : nullptr; }
    const CPolyContour* getStoreyWallsContour() const { return m_roomsValid ? &m_combinedWallContour : nullptr; }
    const CPolyContour* getStoreyWallsExternalContour() const;

    int getRoomsCount() const { return static_cast<int>(m_rooms.size()); }
    // Null for an index outside the rooms.
    const CPolyContour* getRoomContour(int index, bool withNiches);

    // The region a plan contour, a rectangle, a wall, a 3D box or a 3D point lies in; with a room
    // object, every region touched is added to its hints.
    ERoomHint getRoomIdx(const CPolyContour& contour, bool withNiches, CRoomObject* object);
    ERoomHint getRoomIdx(const CXRect& rect, bool withNiches, CRoomObject* object);
    ERoomHint getRoomIdx(const CWall* wall);
    ERoomHint getRoomIdx(const Ogre::AxisAlignedBox& box, CRoomObject* object);
    // A point inside a floor, wall panel or opening with no room around it (a niche, a reveal)
    // takes the room the panel faces; one inside solid slab or panel material is ambiguous.
    ERoomHint getRoomIdx(const Ogre::Vector3& point);
    // The region around the point in plan alone, the panels it may stand in left out.
    ERoomHint getRoomIdxAround(const Ogre::Vector3& point);

    // Matches the automatic slabs of the type to the regions of `combined`: each region keeps the
    // slab that overlaps it most, reshaped to it; regions without one get a new slab; slabs left
    // over, and regions the user's own slabs cover, lose theirs.
    void updateAutoSlabs(ERoomSlabType type, const CPolyContour& combined);

    // Clears the product's hints when it stands in rooms.
    void invalidateOneRoomObjectRegistration(CProduct* product);
    void updateRoomHints(CProduct* product);

    // An opening, or a wall panel of negative thickness: both widen the room they face.
    static bool isRoomContourContributingNiche(const CProduct* product);

    // Traces the outlines of the walls of one type among `products`: element 0 the union of the
    // outer outlines of all wall groups, the further elements the rooms' interiors. For storey
    // walls the sides of the walls take the index of the region they face.
    static void getRoomContoursForWallType(std::vector<CPolyContour>& contours,
                                           const std::vector<CProduct*>& products, EWallType type);
    // The first contour minus all others; empty for no contours.
    static void getCombinedWallContourFromRoomContours(CPolyContour& combined,
                                                       const std::vector<CPolyContour>& contours);
    // The regions a wall area encloses, east to west: the interiors of its room boundaries with
    // the islands standing in them cut out.
    static void getSubRoomContoursFromCombinedWallContour(std::vector<CPolyContour>& rooms,
                                                          const CPolyContour& combined);

    // Visibility volumes of lights and cameras, per room.
    void invalidateAllVisibilityVolumes();
    // The key of a room as its walls are now; null for an index outside the rooms.
    std::shared_ptr<const RoomKey> getVisibilityKey(int room);
    // The same, kept with the room until its volumes are dropped: what volumes registered since
    // were built from.
    std::shared_ptr<const RoomKey> getKeptVisibilityKey(int room);
    // Between a drop of the rooms that kept their volumes aside and the end of the update that
    // rebuilds them.
    bool isKeepingVolumesForRebuild() const { return m_keptFor != nullptr; }
    // After the rebuild: the volumes set aside go back to the rebuilt rooms of the same keys, but
    // for the casters that had some in a room that changed, read the storey as a whole or may not
    // keep theirs, which come back; their volumes elsewhere are for the caller to drop.
    std::set<const Ogre::MovableObject*> settleKeptVolumes(const std::function<bool(const Ogre::MovableObject*)>& mayKeep);
    // While the element's storey rebuilds its rooms with their volumes set aside, what a change of a
    // wall, of a wall's opening or panel, or of a floor or ceiling means to the lights is settled
    // with the rebuild: the rooms' keys hold the walls and their portals, and the casters that read
    // the slabs are dropped. Other elements, and any element at other times, drop every volume.
    static bool isChangeSettledByRebuild(const CProduct* element);
    // The caster read every room of the storey, or its slabs: any rebuild of them drops its volumes.
    void noteWholeStoreyRead(const Ogre::MovableObject* caster) { m_wholeStoreyReaders.insert(caster); }
    // The caster read what follows the outline of the storey's walls (the building slabs): a
    // rebuild that changes the exterior drops its volumes.
    void noteOutlineRead(const Ogre::MovableObject* caster) { m_outlineReaders.insert(caster); }
    void invalidateVisibilityVolumesForLightOwner(const CLightOwner* owner);
    void invalidateVisibilityVolumesForCaster(const Ogre::MovableObject* caster);
    // The same by address alone, for a caster that may be gone.
    void dropVisibilityVolumesOf(const Ogre::MovableObject* caster);
    void appendVisibilityVolumesToList(int room, const Ogre::MovableObject* caster,
                                       CLightVisibilityDatabase::VolumeList& list) const;
    // Below 0 every room takes the volumes; otherwise they spread from that room through the open
    // portals.
    void buildVisibilityVolumesForCaster(const CVisibilityCaster& caster, const CLightVisibilityDatabase::VolumeList& volumes,
                                         int room);
    // Registers the volumes in the room and extends them through every portal not yet on the
    // chain of `visited` elements; chains longer than 20 stop with a warning.
    void registerVisibilityVolumesRecursive(int room, const CVisibilityCaster& caster,
                                            const CLightVisibilityDatabase::VolumeList& volumes,
                                            std::vector<const CProduct*>& visited);
    // The open portals of the room's walls that face the caster, in product order.
    void collectVisiblePortals(int room, const CVisibilityCaster& caster, std::vector<CPortal>& portals);
    // The part of the volume seen from the position through the portal, beyond it; false when the
    // volume misses the portal, the position lies in its plane, or the portal has no plane.
    static bool appendVolumeExtrusionToList(const Ogre::Vector3& position, const Ogre::PlaneBoundedVolume& volume,
                                            const Ogre::Vector3 corners[4], CLightVisibilityDatabase::VolumeList& list);
    // Carries the volumes from the storey of `source` to that of `target`, upwards or downwards,
    // through the slab openings between them or the slab itself; either database is null at the
    // ends of the building. With `collect` what has no target storey is appended to the volumes.
    static void extrudeVisibilityVolumes(const CVisibilityCaster& caster, bool upward, CRoomDatabase* source,
                                         CRoomDatabase* target, CLightVisibilityDatabase::VolumeList& volumes,
                                         bool collect);
    // False while the rooms are not known.
    bool isLightVisible(const Ogre::Camera* camera, const Ogre::Light* light) const;
    // The product meets the caster's volumes in the room; true, after a soft assertion, for the
    // exterior or an index outside the rooms.
    bool isProductVisibleToCaster(int room, const CProduct* product, const Ogre::MovableObject* caster) const;

private:
    CCommands* undoableCommands() const;
    // While an undo or redo replays its records.
    bool isReplaying() const;
    // The building slabs above and below follow the storey's walls.
    void invalidateBuildingSlabs();
    void rebuildRooms();
    // The walls that part two rooms, listed under each of the two in product order; built on the
    // first portal search after the rooms were found and dropped with them.
    const std::vector<CObjPointer<CWall>>& wallsBetweenRooms(int room);
    void dropWallsBetweenRooms();

    CBuildingStorey* m_pStorey;
    // Whether a room may hold visibility volumes, or a key, since they were all dropped: a key
    // kept past a drop would describe the rooms before a change.
    bool m_anyVisibilityVolumes = false;
    int m_roomDropsDeferred = 0;
    bool m_roomDropDeferred = false;
    bool m_wallConnectionsValid = true;
    // The joints were marked for a rebuild only by an undo or redo, which gave them back.
    bool m_invalidatedByReplay = false;
    // The walls as the last rebuild of the joints left them: the next one starts from the changes.
    CWallConnector::LastRebuild m_lastJoints;
    bool m_roomsValid = false;
    std::vector<CRoom> m_rooms;
    CPolyContour m_combinedWallContour;
    bool m_autoSlabsValid = false;
    // The slabs were marked for matching only by an undo or redo, which gave them back.
    bool m_slabsFromReplay = false;
    CPolyContour m_autoSlabContour;
    bool m_roomObjectsRegistered = false;
    float m_storeyBottom = 0.0f;
    float m_storeyTop = 0.0f;
    bool m_rebuilding = false;
    bool m_updating = false;
    std::vector<std::vector<CObjPointer<CWall>>> m_wallsBetweenRooms;
    // While one caster's volumes spread from a room: the portals of each room found so far (a
    // room's portals depend on the caster alone, and a spread meets a room along many chains),
    // and whether the chain limit was reported, which is told once a spread.
    struct Spread {
        const CVisibilityCaster* caster = nullptr;
        std::vector<std::vector<CPortal>> portals;
        std::vector<bool> found;
        bool limitReported = false;
    };
    Spread* m_spread = nullptr;
    // The cuts of this storey's rooms by the slabs over them, as the light from above finds them.
    CUncoveredRegionCache m_uncoveredRegions;
    // The rooms' volumes set aside by the last drop of the rooms, with their keys, until the
    // update that rebuilt them settles which casters keep theirs.
    struct KeptRoom {
        std::shared_ptr<const RoomKey> key;
        CLightVisibilityDatabase::VolumeMap volumes;
    };
    std::vector<KeptRoom> m_keptRooms;
    // The project's light database while the volumes are set aside: it is told when they are set
    // aside and when they are settled or dropped, so that it knows a rebuild is pending without
    // walking the storeys.
    CLightVisibilityDatabase* m_keptFor = nullptr;
    void setKeptFor(CLightVisibilityDatabase* database);
    // Sets the rooms' volumes aside for the database's rebuild; false when there is nothing to
    // set aside (no rooms, or none holding volumes).
    bool keepVolumesForRebuild(CLightVisibilityDatabase& database);
    std::set<const Ogre::MovableObject*> m_wholeStoreyReaders;
    std::set<const Ogre::MovableObject*> m_outlineReaders;
    // The exterior's outline when the volumes were set aside.
    CPolyContour m_keptOutline;
    // Gives the room its key before it takes the first volumes of a caster that may keep them.
    void keyRoomForVolumes(int room, const Ogre::MovableObject* caster);
};

} // namespace zelkcore
