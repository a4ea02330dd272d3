// A light's visibility volumes traced from the middle room of a 15 x 15 grid of rooms with an
// open door in every wall, and the content of one room of that grid.
#include "bench/BenchStorey.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Rooms/CRoomContentVisitor.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/View3D/CLightVisibilityDatabase.h"
#include "Core/View3D/CVisibilityCaster.h"
#include "Core/Walls/COpenFilling.h"
#include "Core/Walls/COpening.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLight.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgrePlaneBoundedVolume.h>
#include <OgreCamera.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zelkcore;

constexpr int kNodes = 16; // 16 x 16 grid nodes 4 m apart: 480 walls, 225 rooms
constexpr float kSpacing = 4.0f;

// An engine without a render system, so that materials can be found: a material that is not found
// lets light through, and every wall would be a portal.
struct Engine {
    std::unique_ptr<Ogre::LogManager> log;
    std::unique_ptr<Ogre::Root> root;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers;
    Engine() {
        log = std::make_unique<Ogre::LogManager>();
        log->createLog("RoomVisibilityBench.log", true, false, true);
        root = std::make_unique<Ogre::Root>("", "", "");
        buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
        Ogre::MaterialManager::getSingleton().create(kOpaque, Ogre::RGN_DEFAULT);
    }
    static constexpr const char* kOpaque = "bench opaque";
};

Engine& engine() {
    static Engine instance;
    return instance;
}

void makeOpaque(CElement* element) {
    for (unsigned v = 0; v < element->getVirtualMaterialNamesCount(); ++v)
        element->setMaterialNameAt(element->getRealMaterialIndexFromVirtual(v), Engine::kOpaque);
}

struct DoorGrid : quillobench::BenchStorey {
    DoorGrid() {
        addWallGrid(kNodes, kSpacing, 0.2f);
        joinWalls();
        // A 1 by 2 m open door 1.5 m from the start of every wall, in the wall's own frame.
        for (CWall* wall : walls()) {
            CObjPointer<CSlabOpening> made = CSlabOpening::createOpeningWithFilling(
                storey, ECI_Door, std::string(), CPlacement(), std::string(), 1.0f, false);
            auto* opening = static_cast<COpening*>(made.get());
            const Ogre::Vector3 along = wall->getDirection() * Ogre::Vector3::UNIT_X;
            opening->setPlacementData(CPlacement(wall->getLocation() + along * 1.5f, wall->getDirection(), Ogre::Vector3::UNIT_SCALE));
            std::shared_ptr<CXBezierPath> shape = opening->getShape(ELEVATION_VIEW);
            shape->removeAllPoints();
            shape->appendBezierPathWithRect(CXRect(0.0f, 0.0f, 1.0f, 2.0f));
            storey->addProduct(opening);
            wall->setPanelLinked(opening, true);
            opening->getFillings().front()->setOpenedOrTransparent(true);
            makeOpaque(wall);
            makeOpaque(opening);
        }
        storey->getRoomDatabase()->updateIfRequired(true);
        middle = storey->getRoomDatabase()->getRoomIdx(Ogre::Vector3(7.5f * kSpacing, 7.5f * kSpacing, 0));
    }
    int middle = -1;
};

DoorGrid& grid() {
    engine();
    static DoorGrid made;
    return made;
}

void BM_VisibilityVolumesOfALightInTheMiddleRoom(benchmark::State& state) {
    DoorGrid& g = grid();
    CRoomDatabase* rooms = g.storey->getRoomDatabase();
    Ogre::Light light("bench light");
    const CVisibilityCaster caster(&light, Ogre::Vector3(7.5f * kSpacing, 7.5f * kSpacing, 1.5f), {Ogre::PlaneBoundedVolume()});
    size_t reached = 0;
    for (auto _ : state) {
        rooms->invalidateAllVisibilityVolumes();
        rooms->buildVisibilityVolumesForCaster(caster, caster.getVolumes(), g.middle);
        state.PauseTiming();
        reached = 0;
        for (int i = 0; i < rooms->getRoomsCount(); ++i) {
            CLightVisibilityDatabase::VolumeList list;
            rooms->appendVisibilityVolumesToList(i, &light, list);
            reached += !list.empty();
        }
        state.ResumeTiming();
    }
    state.counters["rooms"] = rooms->getRoomsCount() - 1;
    state.counters["reached"] = double(reached);
}
BENCHMARK(BM_VisibilityVolumesOfALightInTheMiddleRoom)->Unit(benchmark::kMillisecond);

void BM_ContentOfTheMiddleRoom(benchmark::State& state) {
    DoorGrid& g = grid();
    size_t found = 0;
    for (auto _ : state) {
        const CRoomContentVisitor content(g.storey, g.middle);
        found = content.getContent().size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["products"] = double(found);
}
BENCHMARK(BM_ContentOfTheMiddleRoom)->Unit(benchmark::kMillisecond);

// Lamps at the given places and a camera in a corner room looking across the storey, their
// volumes built once.
struct Lamps {
    Lamps(CProject& project, const std::vector<Ogre::Vector3>& places) {
        // A scene needs the engine's default material.
        if (!Ogre::MaterialManager::getSingleton().getByName("BaseWhite", Ogre::RGN_DEFAULT))
            Ogre::MaterialManager::getSingleton().initialise();
        scene = Ogre::Root::getSingleton().createSceneManager();
        camera = scene->createCamera("lamp grid camera");
        camera->setNearClipDistance(0.1f);
        camera->setFarClipDistance(100.0f);
        camera->setAspectRatio(1.0f);
        Ogre::SceneNode* eye = scene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(1, 1, 1.6f));
        eye->setFixedYawAxis(true, Ogre::Vector3::UNIT_Z);
        eye->lookAt(Ogre::Vector3(20, 20, 1.0f), Ogre::Node::TS_WORLD);
        eye->attachObject(camera);
        for (const Ogre::Vector3& place : places) {
            Ogre::Light* lamp = scene->createLight();
            lamp->setAttenuation(30.0f, 1.0f, 0.0f, 0.0f);
            scene->getRootSceneNode()->createChildSceneNode(place)->attachObject(lamp);
            lamps.push_back(lamp);
        }
        scene->getRootSceneNode()->_update(true, false);
        database = project.getLVDB();
        database->updateIfRequired(false);
        database->buildVisibilityVolumesForCaster(camera, nullptr);
    }
    ~Lamps() { Ogre::Root::getSingleton().destroySceneManager(scene); }
    Ogre::SceneManager* scene = nullptr;
    Ogre::Camera* camera = nullptr;
    std::vector<Ogre::Light*> lamps;
    CLightVisibilityDatabase* database = nullptr;
};

// 50 lamps over a 5 x 5 grid of closed rooms (two in every room) and a camera in one corner room:
// the project's light test through the rooms, next to the bare test of each lamp's sphere against
// the camera's frustum.
struct LampGrid : quillobench::BenchStorey {
    LampGrid() {
        addWallGrid(6, kSpacing, 0.2f);
        joinWalls();
        for (CWall* wall : walls())
            makeOpaque(wall);
        std::vector<Ogre::Vector3> places;
        for (int i = 0; i < 50; ++i) {
            const int room = i / 2;
            places.emplace_back((room % 5 + 0.3f + 0.4f * (i % 2)) * kSpacing, (room / 5 + 0.5f) * kSpacing, 2.0f);
        }
        lit = std::make_unique<Lamps>(project, places);
    }
    std::unique_ptr<Lamps> lit;
};

LampGrid& lampGrid() {
    engine();
    static LampGrid made;
    return made;
}

void BM_FiftyLampsThroughTheRooms(benchmark::State& state) {
    LampGrid& g = lampGrid();
    size_t visible = 0;
    for (auto _ : state) {
        visible = 0;
        for (const Ogre::Light* lamp : g.lit->lamps)
            visible += g.lit->database->isLightVisible(g.lit->camera, lamp);
        benchmark::DoNotOptimize(visible);
    }
    state.counters["rooms"] = g.storey->getRoomDatabase()->getRoomsCount() - 1;
    state.counters["visible"] = double(visible);
}
BENCHMARK(BM_FiftyLampsThroughTheRooms)->Unit(benchmark::kMicrosecond);

void BM_FiftyLampSpheresInTheFrustum(benchmark::State& state) {
    LampGrid& g = lampGrid();
    size_t visible = 0;
    for (auto _ : state) {
        visible = 0;
        for (const Ogre::Light* lamp : g.lit->lamps)
            visible += g.lit->camera->isVisible(Ogre::Sphere(lamp->getDerivedPosition(), lamp->getAttenuationRange()));
        benchmark::DoNotOptimize(visible);
    }
    state.counters["visible"] = double(visible);
}
BENCHMARK(BM_FiftyLampSpheresInTheFrustum)->Unit(benchmark::kMicrosecond);

// One wall made thicker and thinner again, the rooms brought up to date and the camera traced
// again, then the light test of every lamp: the lamps whose spread the wall's rooms did not meet
// keep their volumes. Next to it the same with every volume dropped, as an edit did before. On the
// grid of closed rooms, a wall between two rooms of its middle row and a wall of its outline; on
// the grid of open doors, with 25 lamps three rooms apart, a wall near one corner.
void lampsAfterOneWallEdit(benchmark::State& state, quillobench::BenchStorey& grid, Lamps& lit, CWall* edited,
                           bool dropAll) {
    CRoomDatabase* rooms = grid.storey->getRoomDatabase();
    // Floors and ceilings of materials that are found, as a document's are: a ceiling seen
    // through would let every lamp out into the sky.
    for (const auto& product : grid.storey->getProducts())
        if (auto* slab = dynamic_cast<CRoomSlab*>(product.get()))
            makeOpaque(slab);
    size_t visible = 0;
    bool thicker = false;
    for (auto _ : state) {
        thicker = !thicker;
        edited->setThickness(thicker ? 0.25f : 0.2f);
        if (dropAll)
            lit.database->invalidateAllVisibilityVolumes();
        rooms->updateIfRequired(false);
        lit.database->invalidateVisibilityVolumesForCaster(lit.camera);
        lit.database->buildVisibilityVolumesForCaster(lit.camera, nullptr);
        visible = 0;
        for (const Ogre::Light* lamp : lit.lamps)
            visible += lit.database->isLightVisible(lit.camera, lamp);
        benchmark::DoNotOptimize(visible);
    }
    // What the lamps kept is what a spread over the edited storey gives.
    const auto volumesOfLamps = [&] {
        std::vector<std::vector<float>> all;
        for (const Ogre::Light* lamp : lit.lamps) {
            all.emplace_back();
            if (const auto volumes = lit.database->findVolumesForCaster(lamp))
                for (const Ogre::PlaneBoundedVolume& volume : *volumes)
                    for (const Ogre::Plane& plane : volume.planes)
                        all.back().insert(all.back().end(), {plane.normal.x, plane.normal.y, plane.normal.z, plane.d});
        }
        return all;
    };
    const auto kept = volumesOfLamps();
    lit.database->invalidateAllVisibilityVolumes();
    for (const Ogre::Light* lamp : lit.lamps)
        lit.database->buildVisibilityVolumesForCaster(lamp, nullptr);
    state.counters["kept_as_spread"] = kept == volumesOfLamps() ? 1 : 0;
    edited->setThickness(0.2f);
    rooms->updateIfRequired(false);
    state.counters["lamps"] = double(lit.lamps.size());
    state.counters["visible"] = double(visible);
}

// The wall of the grid whose middle lies at the point, in grid spacings. The joints reorder the
// storey's walls, so a wall is found by its place, never by its rank.
CWall* wallAt(const quillobench::BenchStorey& grid, float x, float y) {
    const Ogre::Vector3 point(x * kSpacing, y * kSpacing, 0.0f);
    CWall* nearest = nullptr;
    float best = 0.0f;
    for (CWall* wall : grid.walls()) {
        const Ogre::Vector3 along = wall->getDirection() * Ogre::Vector3::UNIT_X;
        const Ogre::Vector3 middle = wall->getLocation() + along * (0.5f * wall->getLength());
        const float distance = (middle - point).squaredLength();
        if (!nearest || distance < best) {
            nearest = wall;
            best = distance;
        }
    }
    return nearest;
}

void closedRoomsAfterOneWallEdit(benchmark::State& state, CWall* (*edited)(LampGrid&), bool dropAll) {
    LampGrid& g = lampGrid();
    lampsAfterOneWallEdit(state, g, *g.lit, edited(g), dropAll);
}

// A wall between two rooms of the middle row: the lamps of the other rooms keep their volumes.
CWall* innerWall(LampGrid& g) { return wallAt(g, 2.0f, 2.5f); }
// A wall of the outline beside the middle row: every lamp read the outline, through the slabs
// that follow it, and none keeps its volumes.
CWall* outerWall(LampGrid& g) { return wallAt(g, 5.0f, 2.5f); }

void BM_FiftyLampsAfterOneWallEdit(benchmark::State& state) { closedRoomsAfterOneWallEdit(state, innerWall, false); }
BENCHMARK(BM_FiftyLampsAfterOneWallEdit)->Unit(benchmark::kMicrosecond);

void BM_FiftyLampsAfterOneWallEditEveryVolumeDropped(benchmark::State& state) {
    closedRoomsAfterOneWallEdit(state, innerWall, true);
}
BENCHMARK(BM_FiftyLampsAfterOneWallEditEveryVolumeDropped)->Unit(benchmark::kMicrosecond);

void BM_FiftyLampsAfterOneOuterWallEdit(benchmark::State& state) { closedRoomsAfterOneWallEdit(state, outerWall, false); }
BENCHMARK(BM_FiftyLampsAfterOneOuterWallEdit)->Unit(benchmark::kMicrosecond);

void BM_FiftyLampsAfterOneOuterWallEditEveryVolumeDropped(benchmark::State& state) {
    closedRoomsAfterOneWallEdit(state, outerWall, true);
}
BENCHMARK(BM_FiftyLampsAfterOneOuterWallEditEveryVolumeDropped)->Unit(benchmark::kMicrosecond);

void doorsAfterOneWallEdit(benchmark::State& state, bool dropAll) {
    DoorGrid& g = grid();
    static Lamps lit(g.project, [] {
        std::vector<Ogre::Vector3> places;
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j)
                places.emplace_back((3 * i + 1.5f) * kSpacing, (3 * j + 1.5f) * kSpacing, 2.0f);
        return places;
    }());
    lampsAfterOneWallEdit(state, g, lit, wallAt(g, 1.5f, 1.0f), dropAll);
}

void BM_LampsThroughOpenDoorsAfterOneWallEdit(benchmark::State& state) { doorsAfterOneWallEdit(state, false); }
BENCHMARK(BM_LampsThroughOpenDoorsAfterOneWallEdit)->Unit(benchmark::kMicrosecond);

void BM_LampsThroughOpenDoorsAfterOneWallEditEveryVolumeDropped(benchmark::State& state) { doorsAfterOneWallEdit(state, true); }
BENCHMARK(BM_LampsThroughOpenDoorsAfterOneWallEditEveryVolumeDropped)->Unit(benchmark::kMicrosecond);

} // namespace
