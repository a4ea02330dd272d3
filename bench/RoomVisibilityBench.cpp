// A light's visibility volumes traced from the middle room of a 15 x 15 grid of rooms with an
// open door in every wall, and the content of one room of that grid.
#include "BenchStorey.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Rooms/CRoomContentVisitor.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/View3D/CVisibilityCaster.h"
#include "Core/Walls/COpenFilling.h"
#include "Core/Walls/COpening.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLight.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgrePlaneBoundedVolume.h>
#include <OgreRoot.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace zelkcore;

// Both benchmarks share one grid of walls and doors, built on the first call of grid() after a
// bare engine has been set up. The constructor joins the walls, puts a door into each, makes walls
// and openings opaque, and only then updates the room database and looks up the middle room. The
// timed loops start from that room: one drops and rebuilds the light's volumes, the other collects
// the room's content.
constexpr int kNodes = 16; // 16 x 16 grid nodes 4 m apart: 480 walls, 225 rooms
constexpr float kSpacing = 4.0f;

// An engine without a render system, so that materials can be found: a material that is not found
// lets light through, and every wall would be a portal.
struct Engine {
    // Members are destroyed in reverse order: the buffers go first, then the root, and the log
    // last, so the log is there while the root shuts down.
    std::unique_ptr<Ogre::LogManager> log;
    std::unique_ptr<Ogre::Root> root;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers;
    Engine() {
        log = std::make_unique<Ogre::LogManager>();
        // The last argument suppresses the file output, so no log file is left behind.
        log->createLog("RoomVisibilityBench.log", true, false, true);
        root = std::make_unique<Ogre::Root>("", "", "");
        // Keeps hardware buffers in plain memory, as there is no render system to provide them.
        buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
        Ogre::MaterialManager::getSingleton().create(kOpaque, Ogre::RGN_DEFAULT);
    }
    static constexpr const char* kOpaque = "bench opaque";
};

Engine& engine() {
    static Engine instance;
    return instance;
}

// Goes through the virtual indices and maps each to its real slot, so every material slot the
// element exposes gets the opaque material.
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
            // The wall's direction is a rotation; applied to the x axis it gives the way the wall
            // runs. A wall from (4, 0) along x gets its door at (5.5, 0).
            const Ogre::Vector3 along = wall->getDirection() * Ogre::Vector3::UNIT_X;
            opening->setPlacementData(CPlacement(wall->getLocation() + along * 1.5f, wall->getDirection(), Ogre::Vector3::UNIT_SCALE));
            std::shared_ptr<CXBezierPath> shape = opening->getShape(ELEVATION_VIEW);
            // Emptied first, since appending alone would add the rectangle to whatever outline the
            // opening already had.
            shape->removeAllPoints();
            shape->appendBezierPathWithRect(CXRect(0.0f, 0.0f, 1.0f, 2.0f));
            storey->addProduct(opening);
            wall->setPanelLinked(opening, true);
            // The opening was made with a filling, which front() relies on.
            opening->getFillings().front()->setOpenedOrTransparent(true);
            makeOpaque(wall);
            makeOpaque(opening);
        }
        // After the loop, so that the rooms are worked out with all doors in place.
        storey->getRoomDatabase()->updateIfRequired(true);
        // 7.5 * 4 = 30 m is the centre of the eighth of 15 rooms in each direction, with seven on
        // either side.
        middle = storey->getRoomDatabase()->getRoomIdx(Ogre::Vector3(7.5f * kSpacing, 7.5f * kSpacing, 0));
    }
    int middle = -1;
};

DoorGrid& grid() {
    // Called first so that the engine's static object is complete before the grid's, and is
    // therefore destroyed after it.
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
        // Drops the volumes of the previous iteration, so each one traces from scratch.
        rooms->invalidateAllVisibilityVolumes();
        rooms->buildVisibilityVolumesForCaster(caster, caster.getVolumes(), g.middle);
        state.PauseTiming();
        // Reset each time, so the counter shows the last iteration and not a sum over all.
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
        // The constructor collects the content, so building the visitor is the work being timed.
        const CRoomContentVisitor content(g.storey, g.middle);
        found = content.getContent().size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["products"] = double(found);
}
BENCHMARK(BM_ContentOfTheMiddleRoom)->Unit(benchmark::kMillisecond);

} // namespace
