// Inserting a storey above one of 500 walls next to writing and reading the product document of
// those walls alone and to making the joints and room data of 500 walls alone; the level plan of a storey of 500 walls and 100 openings, built afresh next
// to turning the walls contour into a path alone, and taken from the cache. Runs headless.
#include "bench/BenchStorey.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/ContourPathConversion.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/Walls/COpening.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace zelkcore;

namespace {

// 500 walls 1.8 m long in 25 rows of 20, none of them closing a room, so that all are copied;
// with `openings`, one opening in each of that many walls.
struct WallRows : quillobench::BenchStorey {
    explicit WallRows(int openings) {
        for (int k = 0; k < 500; ++k) {
            const float x = float(k % 20) * 2.0f, y = float(k / 20) * 2.0f;
            CObjPointer<CWall> wall = addWall({x, y}, {x + 1.8f, y}, 0.2f);
            if (k < openings) {
                CObjPointer<COpening> opening =
                    COpening::createEmptyOpening(storey, 1.0f, Ogre::Vector3(x + 0.5f, y, 0.8f), 0.2f);
                storey->addProduct(opening.get());
                wall->setPanelLinked(opening.get(), true);
            }
        }
        joinWalls();
        storey->getAllWallsContour();
    }
};

// With the argument 1 nothing is copied: the storey and its slab alone.
void BM_InsertStoreyAboveWalls(benchmark::State& state) {
    WallRows rows(0);
    CCommands* commands = rows.project.getCommands(true);
    for (auto _ : state) {
        if (!commands->insertStoreyAboveSpecified(rows.storey, false, state.range(0) != 0)) {
            state.SkipWithError("no storey inserted");
            return;
        }
        state.PauseTiming();
        commands->deleteStorey(rows.storey->getBuildingStoreyAboveThis(), false);
        commands->setCurrentSpatialStructure(CObjPointer<CProduct>(rows.storey));
        state.ResumeTiming();
    }
}

// What a refresh after the insertion does for the copies: their joints and room data made anew.
void BM_RoomDataOfTheWalls(benchmark::State& state) {
    WallRows rows(0);
    for (auto _ : state) {
        rows.storey->invalidateWallConnections(EWT_StoreyWall);
        benchmark::DoNotOptimize(rows.storey->getAllWallsContour());
    }
}

void BM_WriteAndReadWallsDocument(benchmark::State& state) {
    WallRows rows(0);
    CCommands* plain = rows.project.getCommands(false);
    CBuildingStorey* scratch = rows.storey->getMyBuilding()->createNewStorey(10.0f);
    CCommands::Products walls;
    for (CWall* wall : rows.walls())
        walls.emplace_back(wall);
    for (auto _ : state) {
        const std::shared_ptr<CXData> document = CRootSerializerClients::documentDataForProducts(walls);
        CCommands::Products read;
        plain->makeNewObjects(CObjPointer<CSpatialStructure>(scratch), document, read);
        state.PauseTiming();
        for (const auto& product : read)
            scratch->removeProduct(product.get());
        state.ResumeTiming();
    }
}

void BM_LevelPlanFirstBuild(benchmark::State& state) {
    WallRows rows(100);
    for (auto _ : state) {
        rows.storey->invalidateLevelPlanDueTo(rows.storey);
        benchmark::DoNotOptimize(rows.storey->getLevelPlan(true));
    }
}

void BM_WallsContourToPath(benchmark::State& state) {
    WallRows rows(100);
    const CPolyContour* contour = rows.storey->getAllWallsContour();
    for (auto _ : state)
        benchmark::DoNotOptimize(createBezierPathFromContour(contour, -1));
}

void BM_LevelPlanCacheHit(benchmark::State& state) {
    WallRows rows(100);
    rows.storey->getLevelPlan(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(rows.storey->getLevelPlan(true));
}

} // namespace

BENCHMARK(BM_InsertStoreyAboveWalls)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomDataOfTheWalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAndReadWallsDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelPlanFirstBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WallsContourToPath)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelPlanCacheHit)->Unit(benchmark::kNanosecond);
