#include "Core/View3D/CLightVisibilityDatabase.h"

#include "Core/Foundation/Geometry/CoreMath.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Rooms/CRoomObject.h"
#include "Core/Walls/CMoulding.h"
#include "Core/Walls/COpenFilling.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CPanelHost.h"
#include "Core/Walls/CWall.h"
#include "Core/View3D/CSceneManager.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CLightOwner.h"
#include "Core/View3D/CVisibilityCaster.h"

#include <OgreCamera.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreLight.h>
#include <OgrePlaneBoundedVolume.h>
#include <OgreRenderTexture.h>
#include <OgreSceneManager.h>
#include <OgreTexture.h>
#include <OgreViewport.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace zelkcore {

namespace {

// The room databases of every storey of the project; none while the site is being taken down.
template <class Action> void forEachRoomDatabase(const CProject* project, Action&& action) {
    const CSite* site = project ? project->getSite() : nullptr;
    if (!site)
        return;
    for (size_t i = 0; i < site->getBuildingsCount(); ++i)
        if (const CBuilding* building = site->findBuilding(i))
            for (const auto& product : building->getProducts())
                if (auto* storey = dynamic_cast<CBuildingStorey*>(product.get()))
                    if (CRoomDatabase* rooms = storey->getRoomDatabase())
                        action(*rooms);
}

} // namespace

CLightVisibilityDatabase::CLightVisibilityDatabase(CProject* project) : m_pProject(project) {}

CLightVisibilityDatabase::~CLightVisibilityDatabase() { dropVolumesKeptForRebuild(); }

void CLightVisibilityDatabase::noteRebuildPending(CRoomDatabase& rooms, bool pending) {
    if (pending)
        m_pendingRebuilds.insert(&rooms);
    else
        m_pendingRebuilds.erase(&rooms);
}

void CLightVisibilityDatabase::dropVolumesKeptForRebuild() {
    // Each drop takes the rooms off the list.
    while (!m_pendingRebuilds.empty())
        (*m_pendingRebuilds.begin())->invalidateAllVisibilityVolumes();
}

void CLightVisibilityDatabase::invalidateAllVisibilityVolumes() {
    // The rooms hold the per-room halves of the volumes.
    forEachRoomDatabase(m_pProject, [](CRoomDatabase& rooms) { rooms.invalidateAllVisibilityVolumes(); });
    dropVolumesKeptForRebuild();
    m_volumes.clear();
    m_lightVisibility.clear();
    m_traces.clear();
}

void CLightVisibilityDatabase::invalidateVisibilityVolumesForCaster(const Ogre::MovableObject* caster) {
    // By address alone: a caster dropped when a rebuild settles may be gone.
    forEachRoomDatabase(m_pProject, [caster](CRoomDatabase& rooms) { rooms.dropVisibilityVolumesOf(caster); });
    m_volumes.erase(caster);
    m_traces.erase(caster);
    std::erase_if(m_lightVisibility, [caster](const auto& entry) {
        return static_cast<const Ogre::MovableObject*>(entry.first.first) == caster ||
               static_cast<const Ogre::MovableObject*>(entry.first.second) == caster;
    });
}

void CLightVisibilityDatabase::updateIfRequired(bool force) {
    if (m_pProject)
        m_pProject->updateSceneGraph();
    forEachRoomDatabase(m_pProject, [force](CRoomDatabase& rooms) { rooms.updateIfRequired(force); });
    m_roomsValid = true;
}

void CLightVisibilityDatabase::invalidateVisibilityVolumesForLightOwner(const CLightOwner* owner) {
    if (!owner || m_volumes.empty())
        return;
    for (size_t i = 0; i < owner->getLightsCount(); ++i)
        if (const CLight* light = owner->getLightAt(i))
            invalidateVisibilityVolumesForCaster(light->getOgreLight());
}

namespace {

// The plane through `at` with the normal `inward`: points on its positive side are inside.
Ogre::Plane inwardPlane(const Ogre::Vector3& inward, const Ogre::Vector3& at) { return Ogre::Plane(inward, at); }

// Where the storey's floor level lies in the world.
float bottomOf(const CBuildingStorey* storey) { return CProduct::get3DTransform(storey, nullptr).getTrans().z; }

// Storeys of a building from the bottom up.
std::vector<CBuildingStorey*> storeysOf(const CBuilding& building) {
    std::vector<CBuildingStorey*> storeys;
    for (const auto& product : building.getProducts())
        if (auto* storey = dynamic_cast<CBuildingStorey*>(product.get()))
            storeys.push_back(storey);
    std::stable_sort(storeys.begin(), storeys.end(), [](const CBuildingStorey* a, const CBuildingStorey* b) {
        return CProduct::get3DTransform(a, nullptr).getTrans().z < CProduct::get3DTransform(b, nullptr).getTrans().z;
    });
    return storeys;
}

} // namespace

void CLightVisibilityDatabase::dropPendingRebuilds() {
    if (isRebuildPending())
        invalidateAllVisibilityVolumes();
}

void CLightVisibilityDatabase::settleRoomRebuild(CRoomDatabase& rooms) {
    const CBuildingStorey* storey = rooms.getStorey();
    const CVisibilityCaster light(nullptr, Ogre::Vector3::ZERO, {});
    if (!storey || light.hasStoreyVisibilityPortalsOfType(storey, ERST_Floor) ||
        light.hasStoreyVisibilityPortalsOfType(storey, ERST_Ceiling)) {
        invalidateAllVisibilityVolumes();
        return;
    }
    const CBuilding* building = storey->getMyBuilding();
    std::vector<std::pair<float, float>> storeys;
    if (building)
        for (const CBuildingStorey* each : storeysOf(*building))
            storeys.emplace_back(bottomOf(each), each->getHeight());
    // Cameras are traced again at every frame; a caster of another building or outside all of
    // them meets this one by its box and outline, which the rebuild may have changed.
    const auto mayKeep = [&](const Ogre::MovableObject* caster) {
        const auto found = m_traces.find(caster);
        return found != m_traces.end() && !found->second.camera && building && found->second.building == building &&
               found->second.storeys == storeys;
    };
    std::set<const Ogre::MovableObject*> dropped = rooms.settleKeptVolumes(mayKeep);
    for (const auto& [caster, trace] : m_traces) {
        if (dropped.count(caster))
            continue;
        if (!mayKeep(caster)) {
            dropped.insert(caster);
            continue;
        }
        if (trace.startRooms != &rooms)
            continue;
        // The rooms do not overlap, and a rebuild reshapes only the floors and ceilings of the
        // rooms it changed: a lamp that stood in a room that came back the same stands in it,
        // found by the plan alone.
        const int room = rooms.getRoomIdxAround(trace.position);
        const std::shared_ptr<const std::vector<uint64_t>> key = rooms.getKeptVisibilityKey(room);
        if (room < 0 || !key || !trace.startKey || *key != *trace.startKey)
            dropped.insert(caster);
    }
    for (const auto& entry : m_volumes)
        if (!m_traces.count(entry.first))
            dropped.insert(entry.first);
    // An edit of the outline that every lamp read drops them all: at once, as a drop of every
    // volume, rather than caster by caster through every room of every storey.
    if (!m_volumes.empty() &&
        std::all_of(m_volumes.begin(), m_volumes.end(), [&](const auto& entry) { return dropped.count(entry.first) != 0; })) {
        invalidateAllVisibilityVolumes();
        return;
    }
    for (const Ogre::MovableObject* caster : dropped)
        invalidateVisibilityVolumesForCaster(caster);
}

std::shared_ptr<const CLightVisibilityDatabase::VolumeList>
CLightVisibilityDatabase::findVolumesForCaster(const Ogre::MovableObject* caster) const {
    const auto found = m_volumes.find(caster);
    return found != m_volumes.end() ? found->second : nullptr;
}

std::unique_ptr<CVisibilityCaster> CLightVisibilityDatabase::describeCaster(const Ogre::MovableObject* caster,
                                                                           const float* rect) {
    (void)rect;
    if (!CVisibilityCaster::isVisibilityCaster(caster))
        return nullptr;
    const Ogre::PlaneBoundedVolume unbounded;
    if (const auto* light = dynamic_cast<const Ogre::Light*>(caster)) {
        const Ogre::Vector3 position = light->getDerivedPosition();
        Ogre::Vector3 direction = light->getDerivedDirection();
        if (direction.isZeroLength())
            direction = Ogre::Vector3::NEGATIVE_UNIT_Z;
        direction.normalise();
        switch (light->getType()) {
        case Ogre::Light::LT_DIRECTIONAL:
            return std::make_unique<CVisibilityCaster>(caster, -10000.0f * direction, std::vector{unbounded});
        case Ogre::Light::LT_SPOTLIGHT: {
            // Angles outside (0, pi] are taken at the nearest end.
            float outer = light->getSpotlightOuterAngle().valueRadians();
            if (!(outer > 0.0f))
                outer = 1e-3f;
            Ogre::PlaneBoundedVolume cone;
            if (outer < Ogre::Math::PI) {
                const float half = 0.5f * outer;
                const Ogre::Vector3 u = direction.perpendicular(), v = direction.crossProduct(u).normalisedCopy();
                // Each side plane holds a generatrix of the cone and faces its axis.
                for (const Ogre::Vector3& side : {u, -u, v, -v})
                    cone.planes.push_back(inwardPlane(std::sin(half) * direction - std::cos(half) * side, position));
            }
            return std::make_unique<CVisibilityCaster>(caster, position, std::vector{cone});
        }
        default:
            return std::make_unique<CVisibilityCaster>(caster, position, std::vector{unbounded});
        }
    }
    const auto* camera = dynamic_cast<const Ogre::Camera*>(caster);
    if (!camera)
        return nullptr;
    if (camera->getProjectionType() == Ogre::PT_ORTHOGRAPHIC)
        return std::make_unique<CVisibilityCaster>(caster, -10000.0f * camera->getDerivedDirection(),
                                                   std::vector{unbounded});
    // The frustum's planes face inwards.
    Ogre::PlaneBoundedVolume sides;
    for (const Ogre::FrustumPlane plane :
         {Ogre::FRUSTUM_PLANE_LEFT, Ogre::FRUSTUM_PLANE_RIGHT, Ogre::FRUSTUM_PLANE_BOTTOM, Ogre::FRUSTUM_PLANE_TOP})
        sides.planes.push_back(camera->getFrustumPlane(plane));
    const Ogre::Vector3* corners = camera->getWorldSpaceCorners();
    std::vector<Ogre::Vector3> nearPoints(corners, corners + 4);
    return std::make_unique<CVisibilityCaster>(caster, camera->getDerivedPosition(), std::vector{sides},
                                               std::move(nearPoints));
}

const CBuilding* CLightVisibilityDatabase::getBuilding(const Ogre::Vector3& point) const {
    const CSite* site = m_pProject ? m_pProject->getSite() : nullptr;
    if (!site)
        return nullptr;
    for (size_t i = 0; i < site->getBuildingsCount(); ++i)
        if (const CBuilding* building = site->findBuilding(i)) {
            // A building whose entities are not built yet has no box; its contours still answer.
            const Ogre::AxisAlignedBox box = building->getWorldAABB(0);
            if ((box.isNull() || box.intersects(point)) && building->intersects(point))
                return building;
        }
    return nullptr;
}

void CLightVisibilityDatabase::buildVisibilityVolumesForCaster(const Ogre::MovableObject* caster, const float* rect) {
    // The volumes are cut from the storeys' rooms; without up-to-date room data there is nothing
    // to cut them from, and a caster without volumes sees everything.
    dropPendingRebuilds();
    if (!caster || !m_roomsValid || m_volumes.count(caster))
        return;
    auto list = std::make_shared<VolumeList>();
    m_volumes[caster] = list;
    CasterTrace& trace = m_traces[caster];
    trace.camera = dynamic_cast<const Ogre::Camera*>(caster) != nullptr;
    const std::unique_ptr<CVisibilityCaster> described = describeCaster(caster, rect);
    if (!described || described->getVolumes().empty())
        return;
    const CVisibilityCaster& desc = *described;
    const bool lightLike = isLightOrShadowMapCamera(caster);
    const Ogre::Vector3& position = desc.getPosition();
    const CBuilding* own = getBuilding(position);
    trace.building = own;
    trace.position = position;
    if (!own)
        appendVisibilityVolumes(*list, desc.getVolumes());
    const CSite* site = m_pProject ? m_pProject->getSite() : nullptr;
    for (size_t b = 0; site && b < site->getBuildingsCount(); ++b) {
        const CBuilding* building = site->findBuilding(b);
        if (!building)
            continue;
        const std::vector<CBuildingStorey*> storeys = storeysOf(*building);
        if (storeys.empty())
            continue;
        // Up through the slabs from storey `from`, storey by storey, and down again; a caster
        // inside the building goes on from the top into the sky as well.
        const auto spread = [&](size_t from, bool intoSky) {
            for (size_t i = from; i + 1 < storeys.size(); ++i) {
                VolumeList carried;
                storeys[i]->getRoomDatabase()->appendVisibilityVolumesToList(0, caster, carried);
                CRoomDatabase::extrudeVisibilityVolumes(desc, true, storeys[i]->getRoomDatabase(),
                                                        storeys[i + 1]->getRoomDatabase(), carried, false);
            }
            if (intoSky) {
                VolumeList sky;
                CRoomDatabase::extrudeVisibilityVolumes(desc, true, storeys.back()->getRoomDatabase(), nullptr, sky, true);
                appendVisibilityVolumes(*list, sky);
            }
            for (size_t i = from; i > 0; --i) {
                VolumeList carried;
                storeys[i]->getRoomDatabase()->appendVisibilityVolumesToList(0, caster, carried);
                CRoomDatabase::extrudeVisibilityVolumes(desc, false, storeys[i]->getRoomDatabase(),
                                                        storeys[i - 1]->getRoomDatabase(), carried, false);
            }
        };
        // The first storey whose top is not below the caster; none above the top storey.
        size_t first = storeys.size();
        for (size_t i = 0; i < storeys.size() && first == storeys.size(); ++i)
            if (bottomOf(storeys[i]) + storeys[i]->getHeight() >= position.z)
                first = i;
        if (building != own) {
            // Seen from outside, the light comes in from the sky, through the exterior of the
            // storey at its height, or from the ground; a building it does not meet is left alone.
            const Ogre::AxisAlignedBox box = building->getWorldAABB(0);
            if (!box.isNull() && box.isFinite() && !CoreMath::intersects(desc.getVolumes(), box))
                continue;
            if (std::any_of(storeys.begin(), storeys.end(), [](CBuildingStorey* storey) { return !storey->getRoomDatabase(); }))
                continue;
            VolumeList arriving = desc.getVolumes();
            if (first == storeys.size()) {
                first = storeys.size() - 1;
                CRoomDatabase::extrudeVisibilityVolumes(desc, false, nullptr, storeys[first]->getRoomDatabase(), arriving, false);
            } else if (first > 0) {
                storeys[first]->getRoomDatabase()->buildVisibilityVolumesForCaster(desc, arriving, 0);
            } else {
                CRoomDatabase::extrudeVisibilityVolumes(desc, true, nullptr, storeys.front()->getRoomDatabase(), arriving, false);
            }
            spread(first, false);
            continue;
        }
        for (const CBuildingStorey* storey : storeys)
            trace.storeys.emplace_back(bottomOf(storey), storey->getHeight());
        // The storey the caster stands in.
        int s = -1;
        if (first < storeys.size() && bottomOf(storeys[first]) <= position.z)
            s = int(first);
        if (s < 0) {
            if (lightLike)
                continue;
            appendVisibilityVolumes(*list, desc.getVolumes());
            for (CBuildingStorey* storey : storeys)
                if (CRoomDatabase* rooms = storey->getRoomDatabase())
                    rooms->buildVisibilityVolumesForCaster(desc, desc.getVolumes(), -1);
            continue;
        }
        CRoomDatabase* rooms = storeys[size_t(s)]->getRoomDatabase();
        if (!rooms)
            continue;
        // A storey without rooms (no walls yet) bounds nothing.
        const int room = rooms->getRoomsCount() > 0 ? rooms->getRoomIdx(position) : ERH_Ambiguous;
        if (rooms->getRoomsCount() == 0) {
            rooms->noteWholeStoreyRead(caster);
            appendVisibilityVolumes(*list, desc.getVolumes());
            continue;
        }
        if (room < 0) {
            // A light in solid material or between rooms reaches nothing of the building.
            rooms->noteWholeStoreyRead(caster);
            if (lightLike)
                continue;
            rooms->buildVisibilityVolumesForCaster(desc, desc.getVolumes(), -1);
        } else {
            trace.startRooms = rooms;
            trace.startKey = rooms->getKeptVisibilityKey(room);
            rooms->buildVisibilityVolumesForCaster(desc, desc.getVolumes(), room);
        }
        for (int r = 0; r < rooms->getRoomsCount(); ++r)
            rooms->appendVisibilityVolumesToList(r, caster, *list);
        spread(size_t(s), true);
    }
}

bool CLightVisibilityDatabase::isLightVisible(const Ogre::Camera* camera, const Ogre::Light* light) {
    if (!m_roomsValid) {
        CX_soft_assert("areRoomsValid()", __FILE__, __LINE__);
        return true;
    }
    if (!camera || !light)
        return true;
    dropPendingRebuilds();
    // A camera that was not traced (a shadow camera, a camera before its first render) is not
    // limited by rooms.
    if (!m_volumes.count(camera))
        return true;
    buildVisibilityVolumesForCaster(light, nullptr);
    const auto seen = m_volumes.find(camera), lit = m_volumes.find(light);
    const std::shared_ptr<VolumeList> seenVolumes = seen != m_volumes.end() ? seen->second : nullptr;
    const std::shared_ptr<VolumeList> litVolumes = lit != m_volumes.end() ? lit->second : nullptr;
    LightVisibility& kept = m_lightVisibility[{camera, light}];
    if (kept.seen && kept.seen == seenVolumes && kept.lit == litVolumes)
        return kept.visible;
    kept.seen = seenVolumes;
    kept.lit = litVolumes;
    kept.visible = findLightVisibility(camera, light);
    return kept.visible;
}

bool CLightVisibilityDatabase::findLightVisibility(const Ogre::Camera* camera, const Ogre::Light* light) {
    bool roomsHold = false;
    bool visible = false;
    forEachRoomDatabase(m_pProject, [&](CRoomDatabase& rooms) {
        for (int r = 0; r < rooms.getRoomsCount() && !visible; ++r) {
            VolumeList seen, lit;
            rooms.appendVisibilityVolumesToList(r, camera, seen);
            rooms.appendVisibilityVolumesToList(r, light, lit);
            roomsHold = roomsHold || !seen.empty() || !lit.empty();
            visible = volumesIntersect(seen, lit);
        }
    });
    if (visible)
        return true;
    // Casters that no room holds meet in open space, and so do two that stand outside every
    // building whatever either reaches inside one: the sun, which comes into the rooms through
    // their windows, still lights the lawn behind a camera that looks away from the house.
    const auto outside = [this](const Ogre::MovableObject* caster) {
        const auto trace = m_traces.find(caster);
        return trace != m_traces.end() && !trace->second.building;
    };
    if (!roomsHold || (outside(camera) && outside(light))) {
        const auto seen = m_volumes.find(camera), lit = m_volumes.find(light);
        return seen != m_volumes.end() && lit != m_volumes.end() && seen->second && lit->second &&
               volumesIntersect(*seen->second, *lit->second);
    }
    return false;
}

namespace {

// In double precision: the volumes of a light far away, as the sun's, are wedges a few metres
// wide whose edges run for kilometres, and the clip of the world's box by them loses them in
// single precision.
struct Point {
    double x = 0, y = 0, z = 0;
    Point operator+(const Point& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Point operator*(double f) const { return {x * f, y * f, z * f}; }
    double dot(const Point& o) const { return x * o.x + y * o.y + z * o.z; }
    Point cross(const Point& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
};
struct HalfSpace {
    Point normal; // unit length; inside where normal . p + d >= 0
    double d = 0;
    double distance(const Point& p) const { return normal.dot(p) + d; }
};
using Polygon = std::vector<Point>;

// Everything a scene holds lies well inside this box; a volume is clipped to it to become finite.
constexpr double kWorldExtent = 1.0e5;
constexpr double kClipEpsilon = 1.0e-6;

// Cuts the convex polyhedron, given by its faces, to the inside of the half-space; the new face
// is the polygon of the points on its plane.
void clipPolyhedron(std::vector<Polygon>& faces, const HalfSpace& plane) {
    std::vector<Polygon> kept;
    Polygon cap;
    for (const Polygon& face : faces) {
        Polygon out;
        for (size_t i = 0; i < face.size(); ++i) {
            const Point& a = face[i];
            const Point& b = face[(i + 1) % face.size()];
            const double da = plane.distance(a), db = plane.distance(b);
            if (da >= -kClipEpsilon)
                out.push_back(a);
            if ((da >= -kClipEpsilon) != (db >= -kClipEpsilon)) {
                const Point crossing = a + (b - a) * (da / (da - db));
                out.push_back(crossing);
                cap.push_back(crossing);
            }
            if (std::fabs(da) <= kClipEpsilon)
                cap.push_back(a);
        }
        if (out.size() >= 3)
            kept.push_back(std::move(out));
    }
    if (cap.size() >= 3) {
        Point centre;
        for (const Point& p : cap)
            centre = centre + p;
        centre = centre * (1.0 / double(cap.size()));
        const Ogre::Vector3 n(float(plane.normal.x), float(plane.normal.y), float(plane.normal.z));
        const Ogre::Vector3 perpendicular = n.perpendicular();
        const Point u{perpendicular.x, perpendicular.y, perpendicular.z};
        const Point v = plane.normal.cross(u);
        std::sort(cap.begin(), cap.end(), [&](const Point& a, const Point& b) {
            return std::atan2((a - centre).dot(v), (a - centre).dot(u)) < std::atan2((b - centre).dot(v), (b - centre).dot(u));
        });
        kept.push_back(std::move(cap));
    }
    faces.swap(kept);
}

// The plane turned so that the volume's inside lies on its positive side; false for a plane
// without a normal.
bool insidePositive(const Ogre::PlaneBoundedVolume& volume, const Ogre::Plane& plane, HalfSpace& out) {
    const Point normal{plane.normal.x, plane.normal.y, plane.normal.z};
    const double length = std::sqrt(normal.dot(normal));
    if (!(length > 1e-12) || !std::isfinite(plane.d))
        return false;
    const double sign = volume.outside == Ogre::Plane::POSITIVE_SIDE ? -1.0 : 1.0;
    out.normal = normal * (sign / length);
    out.d = sign * plane.d / length;
    return true;
}

} // namespace

bool CLightVisibilityDatabase::volumesIntersect(const Ogre::PlaneBoundedVolume& a, const Ogre::PlaneBoundedVolume& b) {
    // The separating-plane test, done as a clip: the box of the world cut by every plane of both
    // volumes keeps a piece exactly when they share a point.
    const double e = kWorldExtent;
    const Point c[8] = {{-e, -e, -e}, {e, -e, -e}, {e, e, -e}, {-e, e, -e},
                        {-e, -e, e},  {e, -e, e},  {e, e, e},  {-e, e, e}};
    std::vector<Polygon> faces = {{c[0], c[3], c[2], c[1]}, {c[4], c[5], c[6], c[7]}, {c[0], c[1], c[5], c[4]},
                                  {c[2], c[3], c[7], c[6]}, {c[1], c[2], c[6], c[5]}, {c[0], c[4], c[7], c[3]}};
    for (const Ogre::PlaneBoundedVolume* volume : {&a, &b})
        for (const Ogre::Plane& plane : volume->planes) {
            HalfSpace inside;
            if (!insidePositive(*volume, plane, inside))
                continue;
            clipPolyhedron(faces, inside);
            if (faces.empty())
                return false;
        }
    return true;
}

bool CLightVisibilityDatabase::volumesIntersect(const VolumeList& a, const VolumeList& b) {
    for (const Ogre::PlaneBoundedVolume& x : a)
        for (const Ogre::PlaneBoundedVolume& y : b)
            if (volumesIntersect(x, y))
                return true;
    return false;
}

bool CLightVisibilityDatabase::isProductVisibleToCaster(const CProduct* product, const Ogre::MovableObject* caster) const {
    CBuildingStorey* storey = product ? product->getMyBuildingStorey() : nullptr;
    if (!product || !storey || !m_volumes.count(caster) || isRebuildPending())
        return true;
    // A room of a storey answers for what stands in it; outside the rooms the caster's own
    // volumes do, met by the product's box. A door or window is judged as its opening, box and all.
    const CProduct* boxed = product;
    const auto inRoom = [&](const CRoomDatabase& rooms, int room) {
        return room >= 1 && room < rooms.getRoomsCount() && rooms.isProductVisibleToCaster(room, boxed, caster);
    };
    const auto outside = [&] {
        const std::unique_ptr<CVisibilityCaster> description = describeCaster(caster, nullptr);
        return description && volumesMeetBox(description->getVolumes(), boxed->getWorldAABB(0));
    };
    // Hints in order: a room's answer, the outside's for 0 and -1, and visible for anything below.
    const auto byHints = [&](const CRoomDatabase& rooms, const auto& hints) {
        if (hints.empty())
            return true;
        for (const int hint : hints) {
            if (hint < ERH_Unassigned)
                return true;
            if (hint >= 1 ? inRoom(rooms, hint) : outside())
                return true;
        }
        return false;
    };
    // One side of a wall: its room, or the outside.
    const auto bySide = [&](const CRoomDatabase& rooms, int hint) {
        if (hint < ERH_Unassigned)
            return true;
        return hint >= 1 ? inRoom(rooms, hint) : outside();
    };
    const auto roomsOf = [](const CProduct* owner) -> const CRoomDatabase* {
        const CBuildingStorey* own = owner ? owner->getMyBuildingStorey() : nullptr;
        return own ? own->getRoomDatabase() : nullptr;
    };
    const CRoomDatabase* rooms = storey->getRoomDatabase();

    // Doors and windows answer by the opening that holds them.
    const CProduct* panel = product;
    if (const auto* filling = dynamic_cast<const COpenFilling*>(product)) {
        panel = filling->getOpeningProvider();
        if (panel)
            boxed = panel;
    }
    if (panel && (panel->isKindOf(ECI_Opening) || panel->isKindOf(ECI_WallPanel) ||
                  (panel != product && panel->isKindOf(ECI_SlabOpening)))) {
        const auto* hosted = static_cast<const CPanel*>(panel);
        bool anyHost = false;
        for (const auto& hostPointer : hosted->getPanelHosts()) {
            const CProduct* host = hostPointer.get();
            if (!host)
                continue;
            anyHost = true;
            if (host->isJustDuplicated() && (host->isKindOf(ECI_Wall) || host->isKindOf(ECI_RoomSlab)))
                return true;
            const CRoomDatabase* hostRooms = roomsOf(host);
            const auto* asHost = dynamic_cast<const CPanelHost*>(host);
            if (!hostRooms || !asHost)
                return true;
            std::vector<int> hints;
            if (!asHost->getRoomHintsForPanel(hosted, &hints))
                return true;
            if (!hints.empty() && byHints(*hostRooms, hints))
                return true;
        }
        return !anyHost;
    }
    if (!rooms)
        return true;
    if (const auto* moulding = dynamic_cast<const CMoulding*>(product)) {
        const CWall* wall = moulding->getWall();
        if (!wall || wall->isJustDuplicated() || moulding->isJustDuplicated())
            return true;
        const CRoomDatabase* wallRooms = roomsOf(wall);
        return !wallRooms || bySide(*wallRooms, wall->getRoomHint(moulding->isLeftSide() ? 0 : 1));
    }
    if (product->isKindOf(ECI_RoomSlab)) {
        if (product->isJustDuplicated())
            return true;
        return bySide(*rooms, static_cast<const CPanel*>(product)->getRoomHintForSide(0));
    }
    if (const CRoomObject* object = product->asRoomObject()) {
        const std::vector<ERoomHint>& hints = object->getRoomHints();
        return byHints(*rooms, std::vector<int>(hints.begin(), hints.end()));
    }
    if (const auto* wall = dynamic_cast<const CWall*>(product)) {
        const int a = wall->getRoomHint(0), b = wall->getRoomHint(1);
        // A wall that was just duplicated has no sides assigned yet: it shows to everyone.
        if (wall->isJustDuplicated() || (a == ERH_Unassigned && b == ERH_Unassigned) || a < ERH_Unassigned ||
            b < ERH_Unassigned)
            return true;
        if ((a <= ERH_Exterior || b <= ERH_Exterior) && outside())
            return true;
        return (a > 0 && inRoom(*rooms, a)) || (b > 0 && inRoom(*rooms, b));
    }
    if (product->isKindOf(ECI_BuildingSlab))
        return outside();
    return true;
}

bool CLightVisibilityDatabase::volumesMeetBox(const VolumeList& volumes, const Ogre::AxisAlignedBox& box) {
    if (box.isNull())
        return false;
    if (box.isInfinite())
        return !volumes.empty();
    for (const Ogre::PlaneBoundedVolume& volume : volumes)
        if (volume.intersects(box))
            return true;
    return false;
}

void CLightVisibilityDatabase::appendVisibilityVolumes(VolumeList& list, const VolumeList& more) {
    list.insert(list.end(), more.begin(), more.end());
}

bool CLightVisibilityDatabase::isLightOrShadowMapCamera(const Ogre::MovableObject* object) {
    if (!object)
        return false;
    if (object->getMovableType() == "Light")
        return true;
    // Asking the engine for its shadow textures would make them; its shadow cameras are known.
    const auto* camera = dynamic_cast<const Ogre::Camera*>(object);
    const auto* scene = camera ? dynamic_cast<const CSceneManager*>(camera->getSceneManager()) : nullptr;
    return scene && scene->isShadowCamera(camera);
}

bool CLightVisibilityDatabase::isExteriorVisible(const Ogre::Camera* camera) const {
    if (m_pProject && m_pProject->isOperationInProgress())
        return true;
    const auto found = m_volumes.find(camera);
    return found != m_volumes.end() && found->second && !found->second->empty();
}

bool CLightVisibilityDatabase::isLightVisible(const VolumeMap& volumes, const Ogre::Camera* camera, const Ogre::Light* light) {
    // Having volumes in the same place is not enough: one of the camera's must meet one of the
    // light's.
    const auto seen = volumes.find(camera), lit = volumes.find(light);
    return seen != volumes.end() && lit != volumes.end() && seen->second && lit->second &&
           volumesIntersect(*seen->second, *lit->second);
}

bool CLightVisibilityDatabase::isProductVisibleToCaster(const VolumeMap& volumes, const CProduct* product,
                                                        const Ogre::MovableObject* caster) {
    const auto found = volumes.find(caster);
    if (!product || found == volumes.end() || !found->second)
        return false;
    return CoreMath::intersects(*found->second, product->getWorldAABB(0));
}

} // namespace zelkcore
