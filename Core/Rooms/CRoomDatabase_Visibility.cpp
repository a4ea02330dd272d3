// The visibility volumes of lights and cameras kept per room, and their tracing through open
// portals from room to room and from storey to storey.
#include "Core/Rooms/CRoomDatabase.h"

#include "Core/Foundation/Geometry/CoreMath.h"
#include "Core/Foundation/Geometry/gpc_ext.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CLightOwner.h"
#include "Core/View3D/CVisibilityCaster.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"

#include <OgreCamera.h>
#include <OgreLight.h>
#include <OgrePlaneBoundedVolume.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <tuple>

namespace zelkcore {

namespace {

using VolumeList = CLightVisibilityDatabase::VolumeList;

// Longer chains of portals stop: the rooms beyond them get nothing more.
constexpr size_t kPortalChainLimit = 20;
// Below this a cross product spans no plane.
constexpr float kFlatPlane = 1e-12f;

// The plane through three points, false when they do not span one: its normal would be zero and
// every point would lie on no side of it.
bool planeThrough(const Ogre::Vector3& a, const Ogre::Vector3& b, const Ogre::Vector3& c, Ogre::Plane& plane) {
    const Ogre::Vector3 normal = (b - a).crossProduct(c - a);
    if (!(normal.squaredLength() > kFlatPlane))
        return false;
    plane = Ogre::Plane(a, b, c);
    return true;
}

// The normal and constant given one by one: the engine's (normal, constant) constructor negates the
// constant.
Ogre::Plane negated(const Ogre::Plane& plane) {
    return Ogre::Plane(-plane.normal.x, -plane.normal.y, -plane.normal.z, -plane.d);
}

// The net area of a contour set: holes are taken off.
double netArea(const CPolyContour& contour) {
    double area = 0.0;
    std::vector<CXPoint> points;
    for (int i = 0; i < contour.getContourCount(); ++i) {
        const int hole = contour.getContourTypeAndPoints(i, points);
        const double a = std::fabs(CPolyContour::getClockWiseArea(points));
        area += hole == 1 ? -a : a;
    }
    return area;
}

// Below this many square metres an uncovered part of a room is a seam between slabs, not a gap.
constexpr double kGapArea = 1e-3;

// The closed room slabs of one type in a storey, as a caster finds them, in product order: a slab
// that is missing, hidden or seen through leaves its part open. Unlike a slab opening, a hidden
// floor or ceiling is simply not there.
class CoveringSlabs {
public:
    CoveringSlabs(const CVisibilityCaster& caster, const CBuildingStorey* storey, ERoomSlabType type) {
        if (!storey)
            return;
        for (const auto& product : storey->getProducts()) {
            const auto* slab = dynamic_cast<const CRoomSlab*>(product.get());
            if (!slab || slab->getSlabType() != type || (slab->getOptionFlags() & CProduct::OF_Hidden) ||
                caster.isOpenPortal(slab))
                continue;
            if (const CPolyContour* covered = slab->getContour(); covered && !covered->isEmpty())
                m_slabs.push_back({covered, boundsOf(*covered)});
        }
    }

    // What of the region these slabs leave uncovered. Each room used to be cut by every slab of
    // the storey; a slab whose bounds lie apart from the region's takes nothing from it, and only
    // the first one is still cut when none meets it, as the clipper's rounding of the result
    // comes from there. A cut made before for the same region and slabs is taken from the cache.
    CPolyContour uncovered(const CPolyContour& region, CUncoveredRegionCache& cache, size_t limit) const {
        const gpc_ext area = boundsOf(region);
        std::vector<const CPolyContour*> cutBy;
        const CPolyContour* apart = nullptr;
        for (const Slab& slab : m_slabs) {
            if (meet(area, slab.bounds))
                cutBy.push_back(slab.contour);
            else if (!apart)
                apart = slab.contour;
        }
        if (cutBy.empty() && apart)
            cutBy.push_back(apart);
        if (cutBy.empty())
            return region;
        if (const CPolyContour* kept = cache.find(region, cutBy))
            return *kept;
        CPolyContour open(region);
        for (const CPolyContour* slab : cutBy) {
            open.polygon_oper(GPC_DIFF, *slab);
            if (open.isEmpty())
                break;
        }
        cache.store(region, cutBy, open, limit);
        return open;
    }

private:
    struct Slab {
        const CPolyContour* contour;
        gpc_ext bounds;
    };
    static gpc_ext boundsOf(const CPolyContour& contour) {
        gpc_ext bounds;
        bounds.get_min_max(&contour.getPolygon());
        return bounds;
    }
    // With a margin: sets that only touch, or that rounding could join, are cut as before.
    static bool meet(const gpc_ext& a, const gpc_ext& b) {
        constexpr double kMargin = 1e-3;
        return !(a.maxx + kMargin < b.minx || b.maxx + kMargin < a.minx || a.maxy + kMargin < b.miny ||
                 b.maxy + kMargin < a.miny);
    }

    std::vector<Slab> m_slabs;
};

} // namespace

void CRoomDatabase::CRoom::registerVisibilityVolumes(const Ogre::MovableObject* caster, const VolumeList& volumes) {
    std::shared_ptr<VolumeList>& entry = visibilityVolumes[caster];
    if (!entry)
        entry = std::make_shared<VolumeList>(volumes);
    else
        CLightVisibilityDatabase::appendVisibilityVolumes(*entry, volumes);
}

const std::vector<CObjPointer<CWall>>& CRoomDatabase::wallsBetweenRooms(int room) {
    static const std::vector<CObjPointer<CWall>> none;
    if (room < 0 || room >= getRoomsCount() || !m_pStorey)
        return none;
    if (m_wallsBetweenRooms.size() != m_rooms.size()) {
        // A portal search used to walk the whole storey for each room of every chain.
        m_wallsBetweenRooms.assign(m_rooms.size(), {});
        const int count = getRoomsCount();
        for (const auto& product : m_pStorey->getProducts()) {
            if (!product || !product->isKindOf(ECI_Wall) || product->isJustDuplicated())
                continue;
            auto* wall = static_cast<CWall*>(product.get());
            if (wall->getWallType() != EWT_StoreyWall)
                continue;
            const int h0 = wall->getRoomHint(0), h1 = wall->getRoomHint(1);
            if (h0 == h1 || h0 < 0 || h1 < 0 || h0 >= count || h1 >= count)
                continue;
            m_wallsBetweenRooms[size_t(h0)].emplace_back(wall);
            m_wallsBetweenRooms[size_t(h1)].emplace_back(wall);
        }
    }
    return m_wallsBetweenRooms[size_t(room)];
}

void CRoomDatabase::dropWallsBetweenRooms() { m_wallsBetweenRooms.clear(); }

void CRoomDatabase::invalidateAllVisibilityVolumes() {
    // Whatever changed the portals may have changed the walls between the rooms too.
    dropWallsBetweenRooms();
    m_keptRooms.clear();
    m_keptOutline.clear();
    setKeptFor(nullptr);
    m_wholeStoreyReaders.clear();
    m_outlineReaders.clear();
    // Asked for each product that changes: without volumes or keys the rooms are not walked.
    if (!m_anyVisibilityVolumes)
        return;
    for (CRoom& room : m_rooms) {
        room.visibilityVolumes.clear();
        room.visibilityKey.reset();
    }
    m_anyVisibilityVolumes = false;
}

void CRoomDatabase::invalidateVisibilityVolumesForLightOwner(const CLightOwner* owner) {
    if (!owner)
        return;
    for (size_t i = 0; i < owner->getLightsCount(); ++i)
        if (const CLight* light = owner->getLightAt(i))
            invalidateVisibilityVolumesForCaster(light->getOgreLight());
}

void CRoomDatabase::invalidateVisibilityVolumesForCaster(const Ogre::MovableObject* caster) {
    if (CVisibilityCaster::isVisibilityCaster(caster))
        dropVisibilityVolumesOf(caster);
}

void CRoomDatabase::dropVisibilityVolumesOf(const Ogre::MovableObject* caster) {
    for (CRoom& room : m_rooms)
        room.visibilityVolumes.erase(caster);
    for (KeptRoom& room : m_keptRooms)
        room.volumes.erase(caster);
    m_wholeStoreyReaders.erase(caster);
    m_outlineReaders.erase(caster);
}

namespace {

// Bits of a float or double, as a key holds them.
uint64_t bitsOf(double value) { return std::bit_cast<uint64_t>(value); }

// How a light finds an element: hidden or seen through, it is an open portal. A light, unlike a
// camera, finds every element the same from wherever it shines.
bool isOpenToLight(const CProduct* element) {
    static const CVisibilityCaster light(nullptr, Ogre::Vector3::ZERO, {});
    return light.isOpenPortal(element);
}

// The portal's place: its corners, or a mark for an element without them.
void appendPortalKey(const CProduct* element, CRoomDatabase::RoomKey& key) {
    key.push_back(reinterpret_cast<uintptr_t>(element));
    key.push_back(isOpenToLight(element) ? 1 : 0);
    Ogre::Vector3 corners[4];
    if (!CVisibilityCaster::getPortalBoundRect(element, corners)) {
        key.push_back(~uint64_t(0));
        return;
    }
    for (const Ogre::Vector3& corner : corners)
        for (int i = 0; i < 3; ++i)
            key.push_back(bitsOf(corner[i]));
    const Ogre::Plane plane = CVisibilityCaster::getPortalPlane(element);
    for (const float value : {plane.normal.x, plane.normal.y, plane.normal.z, plane.d})
        key.push_back(bitsOf(value));
}

} // namespace

std::shared_ptr<const CRoomDatabase::RoomKey> CRoomDatabase::getVisibilityKey(int room) {
    if (room < 0 || room >= getRoomsCount())
        return nullptr;
    auto key = std::make_shared<RoomKey>();
    // The outline, each contour from its least vertex and the contours in the order of those: a
    // room found again may start its outline elsewhere.
    const gpc_polygon& polygon = m_rooms[size_t(room)].contour.getPolygon();
    std::vector<std::vector<uint64_t>> contours;
    for (int c = 0; c < polygon.num_contours; ++c) {
        const gpc_vertex_list& list = polygon.contour[c];
        std::vector<uint64_t> contour{uint64_t(polygon.hole ? polygon.hole[c] : 0), uint64_t(list.num_vertices)};
        int first = 0;
        for (int v = 1; v < list.num_vertices; ++v)
            if (std::tie(list.vertex[v].x, list.vertex[v].y) < std::tie(list.vertex[first].x, list.vertex[first].y))
                first = v;
        for (int v = 0; v < list.num_vertices; ++v) {
            const gpc_vertex& vertex = list.vertex[(first + v) % list.num_vertices];
            contour.push_back(bitsOf(vertex.x));
            contour.push_back(bitsOf(vertex.y));
        }
        contours.push_back(std::move(contour));
    }
    std::sort(contours.begin(), contours.end());
    key->push_back(contours.size());
    for (const auto& contour : contours)
        key->insert(key->end(), contour.begin(), contour.end());
    // The walls it shares with other rooms, the side it lies on, and their openings.
    const int count = getRoomsCount();
    for (const CObjPointer<CWall>& held : wallsBetweenRooms(room)) {
        const CWall* wall = held.get();
        if (!wall || wall->getParent() != m_pStorey || wall->isJustDuplicated() || wall->getWallType() != EWT_StoreyWall)
            continue;
        const int h0 = wall->getRoomHint(0), h1 = wall->getRoomHint(1);
        if ((room != h0 && room != h1) || h0 == h1 || h0 < 0 || h1 < 0 || h0 >= count || h1 >= count)
            continue;
        key->push_back(room == h1 ? 1 : 0);
        appendPortalKey(wall, *key);
        key->push_back(wall->getPanels().size());
        for (const auto& panel : wall->getPanels())
            if (panel)
                appendPortalKey(panel.get(), *key);
    }
    return key;
}

bool CRoomDatabase::isChangeSettledByRebuild(const CProduct* element) {
    if (!element)
        return false;
    // Automatic floors and ceilings and walls stand in the storey; openings and panels in their
    // wall. Slab openings join storeys and are in no key; the user's own floors and ceilings are
    // not reshaped by a rebuild, and where one is changed a lamp may now stand in it.
    const CProduct* placed = element;
    if (element->isKindOf(ECI_RoomSlab)) {
        if (!static_cast<const CRoomSlab*>(element)->isAutomatic())
            return false;
    } else if (element->isKindOf(ECI_Panel)) {
        const CProduct* host = static_cast<const CPanel*>(element)->getPanelHost();
        if (element->getClassId() == ECI_SlabOpening || !host || !host->isKindOf(ECI_Wall))
            return false;
        placed = host;
    } else if (!element->isKindOf(ECI_Wall)) {
        return false;
    }
    CSpatialStructure* parent = placed->getParent();
    if (!parent || !parent->isKindOf(ECI_BuildingStorey))
        return false;
    const CRoomDatabase* rooms = static_cast<CBuildingStorey*>(parent)->getRoomDatabase();
    return rooms && rooms->isKeepingVolumesForRebuild();
}

void CRoomDatabase::keyRoomForVolumes(int room, const Ogre::MovableObject* caster) {
    // A camera is traced again at every frame and keeps nothing through a rebuild.
    if (!dynamic_cast<const Ogre::Camera*>(caster))
        getKeptVisibilityKey(room);
}

std::shared_ptr<const CRoomDatabase::RoomKey> CRoomDatabase::getKeptVisibilityKey(int room) {
    if (room < 0 || room >= getRoomsCount())
        return nullptr;
    CRoom& entry = m_rooms[size_t(room)];
    if (!entry.visibilityKey) {
        entry.visibilityKey = getVisibilityKey(room);
        m_anyVisibilityVolumes = true;
    }
    return entry.visibilityKey;
}

void CRoomDatabase::setKeptFor(CLightVisibilityDatabase* database) {
    if (database == m_keptFor)
        return;
    if (m_keptFor)
        m_keptFor->noteRebuildPending(*this, false);
    m_keptFor = database;
    if (m_keptFor)
        m_keptFor->noteRebuildPending(*this, true);
}

bool CRoomDatabase::keepVolumesForRebuild(CLightVisibilityDatabase& database) {
    if (!m_roomsValid)
        return false;
    m_keptRooms.clear();
    m_keptOutline = m_rooms.empty() ? CPolyContour() : m_rooms.front().contour;
    for (CRoom& room : m_rooms)
        if (!room.visibilityVolumes.empty())
            m_keptRooms.push_back({room.visibilityKey, std::move(room.visibilityVolumes)});
    m_anyVisibilityVolumes = false;
    setKeptFor(&database);
    return true;
}

std::set<const Ogre::MovableObject*> CRoomDatabase::settleKeptVolumes(
    const std::function<bool(const Ogre::MovableObject*)>& mayKeep) {
    std::set<const Ogre::MovableObject*> dropped = m_wholeStoreyReaders;
    if (m_rooms.empty() || !m_rooms.front().contour.isIdentical(m_keptOutline))
        dropped.insert(m_outlineReaders.begin(), m_outlineReaders.end());
    bool anyToKeep = false;
    for (const KeptRoom& kept : m_keptRooms)
        for (const auto& entry : kept.volumes) {
            if (!kept.key || !mayKeep(entry.first))
                dropped.insert(entry.first);
            anyToKeep = anyToKeep || !dropped.count(entry.first);
        }
    // The rebuilt rooms' keys, found only when some caster may keep its volumes.
    std::map<RoomKey, int> rebuilt;
    std::set<RoomKey> twice;
    for (int r = 0; anyToKeep && r < getRoomsCount(); ++r) {
        const std::shared_ptr<const RoomKey> key = getVisibilityKey(r);
        m_rooms[size_t(r)].visibilityKey = key;
        m_anyVisibilityVolumes = true;
        if (!rebuilt.emplace(*key, r).second)
            twice.insert(*key);
    }
    const auto sameRoom = [&](const KeptRoom& kept) {
        return kept.key && !twice.count(*kept.key) ? rebuilt.find(*kept.key) : rebuilt.end();
    };
    for (const KeptRoom& kept : m_keptRooms)
        if (sameRoom(kept) == rebuilt.end())
            for (const auto& entry : kept.volumes)
                dropped.insert(entry.first);
    for (KeptRoom& kept : m_keptRooms) {
        const auto found = sameRoom(kept);
        if (found == rebuilt.end())
            continue;
        CRoom& room = m_rooms[size_t(found->second)];
        for (auto& entry : kept.volumes)
            if (!dropped.count(entry.first)) {
                room.visibilityVolumes[entry.first] = std::move(entry.second);
                m_anyVisibilityVolumes = true;
            }
    }
    m_keptRooms.clear();
    m_keptOutline.clear();
    setKeptFor(nullptr);
    return dropped;
}

void CRoomDatabase::appendVisibilityVolumesToList(int room, const Ogre::MovableObject* caster, VolumeList& list) const {
    if (room < 0 || room >= getRoomsCount())
        return;
    const auto& volumes = m_rooms[room].visibilityVolumes;
    const auto found = volumes.find(caster);
    if (found != volumes.end() && found->second)
        CLightVisibilityDatabase::appendVisibilityVolumes(list, *found->second);
}

void CRoomDatabase::buildVisibilityVolumesForCaster(const CVisibilityCaster& caster, const VolumeList& volumes, int room) {
    if (room < 0) {
        noteWholeStoreyRead(caster.getCaster());
        for (int r = 0; r < getRoomsCount(); ++r) {
            keyRoomForVolumes(r, caster.getCaster());
            m_rooms[size_t(r)].registerVisibilityVolumes(caster.getCaster(), volumes);
        }
        m_anyVisibilityVolumes = true;
        return;
    }
    std::vector<const CProduct*> visited;
    visited.reserve(kPortalChainLimit);
    if (m_spread) {
        registerVisibilityVolumesRecursive(room, caster, volumes, visited);
        return;
    }
    Spread spread;
    spread.caster = &caster;
    spread.portals.resize(m_rooms.size());
    spread.found.assign(m_rooms.size(), false);
    struct Held {
        Spread*& held;
        ~Held() { held = nullptr; }
    } held{m_spread};
    m_spread = &spread;
    registerVisibilityVolumesRecursive(room, caster, volumes, visited);
}

void CRoomDatabase::registerVisibilityVolumesRecursive(int room, const CVisibilityCaster& caster, const VolumeList& volumes,
                                                       std::vector<const CProduct*>& visited) {
    if (room < 0 || room >= getRoomsCount() || volumes.empty())
        return;
    keyRoomForVolumes(room, caster.getCaster());
    m_rooms[room].registerVisibilityVolumes(caster.getCaster(), volumes);
    m_anyVisibilityVolumes = true;
    Spread* spread = m_spread && m_spread->caster == &caster && size_t(room) < m_spread->found.size() ? m_spread : nullptr;
    if (visited.size() > kPortalChainLimit) {
        // A storey whose walls are seen through meets the limit on thousands of chains in one
        // spread; one line tells it.
        if (!spread || !spread->limitReported)
            CXLogMessage(CXLogTypeMessage, "WARNING: CRoomDatabase::registerVisibilityVolumesRecursive recursion limit exceeded (20)");
        if (spread)
            spread->limitReported = true;
        return;
    }
    std::vector<CPortal> own;
    if (spread && !spread->found[size_t(room)]) {
        collectVisiblePortals(room, caster, spread->portals[size_t(room)]);
        spread->found[size_t(room)] = true;
    } else if (!spread) {
        collectVisiblePortals(room, caster, own);
    }
    const std::vector<CPortal>& portals = spread ? spread->portals[size_t(room)] : own;
    for (const CPortal& portal : portals) {
        if (std::find(visited.begin(), visited.end(), portal.element) != visited.end())
            continue;
        VolumeList extruded;
        for (const Ogre::PlaneBoundedVolume& volume : volumes)
            appendVolumeExtrusionToList(caster.getPosition(), volume, portal.corners, extruded);
        if (extruded.empty())
            continue;
        visited.push_back(portal.element);
        registerVisibilityVolumesRecursive(portal.farRoom, caster, extruded, visited);
        visited.pop_back();
    }
}

void CRoomDatabase::collectVisiblePortals(int room, const CVisibilityCaster& caster, std::vector<CPortal>& portals) {
    if (!m_pStorey)
        return;
    const int count = getRoomsCount();
    for (const CObjPointer<CWall>& held : wallsBetweenRooms(room)) {
        CWall* wall = held.get();
        if (!wall || wall->getParent() != m_pStorey || wall->isJustDuplicated() || wall->getWallType() != EWT_StoreyWall)
            continue;
        const int h0 = wall->getRoomHint(0), h1 = wall->getRoomHint(1);
        if ((room != h0 && room != h1) || h0 == h1 || h0 < 0 || h1 < 0 || h0 >= count || h1 >= count)
            continue;
        // Side 1 lies on the positive side of the wall's plane, side 0 on the negative side.
        const Ogre::Plane::Side side = CVisibilityCaster::getPortalPlane(wall).getSide(caster.getPosition());
        if (side != (room == h1 ? Ogre::Plane::POSITIVE_SIDE : Ogre::Plane::NEGATIVE_SIDE))
            continue;
        CPortal portal;
        portal.farRoom = room == h1 ? h0 : h1;
        if (caster.isOpenPortal(wall) && CVisibilityCaster::getPortalBoundRect(wall, portal.corners)) {
            portal.element = wall;
            portals.push_back(portal);
            continue;
        }
        for (const auto& panel : wall->getPanels())
            if (panel && caster.isOpenPortal(panel.get()) &&
                CVisibilityCaster::getPortalBoundRect(panel.get(), portal.corners)) {
                portal.element = panel.get();
                portals.push_back(portal);
            }
    }
}

bool CRoomDatabase::appendVolumeExtrusionToList(const Ogre::Vector3& position, const Ogre::PlaneBoundedVolume& volume,
                                                const Ogre::Vector3 corners[4], VolumeList& list) {
    if (!CoreMath::intersects(volume, corners))
        return false;
    Ogre::Plane planes[5];
    // A portal whose corners span no plane, or a caster on the line of one of its edges, bounds
    // nothing: such planes would take every point as on neither side.
    if (!planeThrough(corners[0], corners[1], corners[2], planes[0]))
        return false;
    const Ogre::Plane::Side side = planes[0].getSide(position);
    if (side != Ogre::Plane::POSITIVE_SIDE && side != Ogre::Plane::NEGATIVE_SIDE)
        return false;
    for (int i = 0; i < 4; ++i)
        if (!planeThrough(corners[i], corners[(i + 1) % 4], position, planes[i + 1]))
            return false;
    Ogre::PlaneBoundedVolume extruded(volume.outside);
    extruded.planes.reserve(5 + volume.planes.size());
    for (const Ogre::Plane& plane : planes)
        extruded.planes.push_back(side != volume.outside ? negated(plane) : plane);
    extruded.planes.insert(extruded.planes.end(), volume.planes.begin(), volume.planes.end());
    list.push_back(std::move(extruded));
    return true;
}

void CRoomDatabase::extrudeVisibilityVolumes(const CVisibilityCaster& caster, bool upward, CRoomDatabase* source,
                                             CRoomDatabase* target, VolumeList& volumes, bool collect) {
    CBuildingStorey* from = source ? source->m_pStorey : nullptr;
    CBuildingStorey* to = target ? target->m_pStorey : nullptr;
    CBuildingStorey* lower = upward ? from : to;
    CBuildingStorey* upper = upward ? to : from;
    CBuildingSlab* slab = lower ? lower->getBuildingSlabAboveThis() : upper ? upper->getBuildingSlabBelowThis() : nullptr;

    const bool sourcePortals = from && caster.hasStoreyVisibilityPortalsOfType(from, upward ? ERST_Ceiling : ERST_Floor);
    const bool openSlab = slab && caster.isOpenPortal(slab);
    std::vector<CPortal> portals;
    if (!sourcePortals && !openSlab &&
        (upward || !slab || !slab->isSemiTransparentSlab() || CLightVisibilityDatabase::isLightOrShadowMapCamera(caster.getCaster()))) {
        // Only the open slab openings of the lower storey lead through.
        if (lower)
            for (const auto& product : lower->getProducts()) {
                if (!product || product->getClassId() != ECI_SlabOpening || !caster.isOpenPortal(product.get()))
                    continue;
                const auto* opening = static_cast<const CSlabOpening*>(product.get());
                CPortal portal;
                if (!CVisibilityCaster::getPortalBoundRect(opening, portal.corners))
                    continue;
                const int h0 = opening->getRoomHintForSide(0), h1 = opening->getRoomHintForSide(1);
                if (h0 == 0 && h1 == 0)
                    continue;
                const int sourceRoom = upward ? h0 : h1;
                bool counts;
                if (source && sourceRoom > 0) {
                    VolumeList stored;
                    source->appendVisibilityVolumesToList(sourceRoom, caster.getCaster(), stored);
                    counts = CoreMath::intersects(stored, portal.corners);
                } else {
                    counts = sourceRoom != 0 || CoreMath::intersects(volumes, portal.corners);
                }
                if (!counts)
                    continue;
                portal.element = product.get();
                portal.farRoom = upward ? h1 : h0;
                portals.push_back(portal);
                // The hints name rooms that a rebuild numbers anew.
                if (source && sourceRoom > 0)
                    source->noteWholeStoreyRead(caster.getCaster());
                if (target && portal.farRoom >= 0)
                    target->noteWholeStoreyRead(caster.getCaster());
            }
        // Coming down, a room is open from above where nothing covers it: no closed ceiling of
        // its own and, with a storey above, no closed floor of that storey either. Without a
        // storey above the slab on top is only the glass mark of the building's top.
        if (!upward && target && slab) {
            // Every room below and the slabs over them are read.
            target->noteWholeStoreyRead(caster.getCaster());
            if (source)
                source->noteWholeStoreyRead(caster.getCaster());
            const CoveringSlabs ceilings(caster, to, ERST_Ceiling);
            const CoveringSlabs floorsAbove(caster, from, ERST_Floor);
            VolumeList above;
            if (source)
                for (int r = 0; r < source->getRoomsCount(); ++r)
                    source->appendVisibilityVolumesToList(r, caster.getCaster(), above);
            const VolumeList& arriving = source ? above : volumes;
            // Room for the cuts of every room under the ceilings and the floors above, and for
            // those of a few edits more.
            const size_t limit = 4 * size_t(target->getRoomsCount()) + 64;
            for (int i = 1; i < target->getRoomsCount(); ++i) {
                const CPolyContour* contour = target->getRoomContour(i, false);
                if (!contour || contour->isEmpty())
                    continue;
                CPolyContour open = ceilings.uncovered(*contour, target->m_uncoveredRegions, limit);
                if (from && !open.isEmpty())
                    open = floorsAbove.uncovered(open, target->m_uncoveredRegions, limit);
                CPortal portal;
                if (open.isEmpty() || netArea(open) < kGapArea ||
                    !CVisibilityCaster::getPortalBoundRect(slab, portal.corners, &open) ||
                    !CoreMath::intersects(arriving, portal.corners))
                    continue;
                portal.element = slab;
                portal.farRoom = i;
                portals.push_back(portal);
            }
        }
    } else if (slab) {
        // The slab follows the outlines of the storeys' walls, and every room of the storey it
        // opens into is read.
        for (CRoomDatabase* rooms : {source, target})
            if (rooms)
                rooms->noteOutlineRead(caster.getCaster());
        if (target)
            target->noteWholeStoreyRead(caster.getCaster());
        CPortal portal;
        portal.element = slab;
        if (target) {
            for (int i = 1; i < target->getRoomsCount(); ++i) {
                const CPolyContour* contour = target->getRoomContour(i, false);
                if (contour && CVisibilityCaster::getPortalBoundRect(slab, portal.corners, contour) &&
                    CoreMath::intersects(caster.getVolumes(), portal.corners)) {
                    portal.farRoom = i;
                    portals.push_back(portal);
                }
            }
            if (CVisibilityCaster::getPortalBoundRect(slab, portal.corners) && CoreMath::intersects(caster.getVolumes(), portal.corners)) {
                portal.farRoom = 0;
                portals.push_back(portal);
            }
        } else if (CVisibilityCaster::getPortalBoundRect(slab, portal.corners) &&
                   CoreMath::intersects(caster.getVolumes(), portal.corners)) {
            portal.farRoom = -1;
            portals.push_back(portal);
        }
    }

    if (!caster.getVolumes().empty())
        for (const CPortal& portal : portals) {
            VolumeList extruded;
            appendVolumeExtrusionToList(caster.getPosition(), caster.getVolumes().front(), portal.corners, extruded);
            if (extruded.empty())
                continue;
            if (target)
                target->buildVisibilityVolumesForCaster(caster, extruded, portal.farRoom);
            else if (collect)
                CLightVisibilityDatabase::appendVisibilityVolumes(volumes, extruded);
        }

    if (!target)
        return;
    if (collect) {
        const VolumeList copy = volumes;
        target->appendVisibilityVolumesToList(0, caster.getCaster(), volumes);
        target->buildVisibilityVolumesForCaster(caster, copy, 0);
    } else {
        target->buildVisibilityVolumesForCaster(caster, volumes, 0);
    }
}

bool CRoomDatabase::isLightVisible(const Ogre::Camera* camera, const Ogre::Light* light) const {
    if (!m_roomsValid)
        return false;
    return std::any_of(m_rooms.begin(), m_rooms.end(), [&](const CRoom& room) {
        return CLightVisibilityDatabase::isLightVisible(room.visibilityVolumes, camera, light);
    });
}

bool CRoomDatabase::isProductVisibleToCaster(int room, const CProduct* product, const Ogre::MovableObject* caster) const {
    if (!(room >= 1 && room < getRoomsCount())) {
        CX_soft_assert("b", __FILE__, __LINE__);
        CXLogMessage(CXLogTypeMessage, "CRoomDatabase::isProductVisibleToCaster() : !(roomIdx >= 1 && roomIdx < rooms.size())");
        return true;
    }
    return CLightVisibilityDatabase::isProductVisibleToCaster(m_rooms[room].visibilityVolumes, product, caster);
}

} // namespace zelkcore
