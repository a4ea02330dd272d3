// The boolean pipeline of a 4 x 0.2 x 2.5 m wall with 20 windows exactly as thick as the wall, on
// faces built here: the wall's faces become its solid, the windows' faces their solids in the
// wall's space, the recipe cuts, and the faces are read back and matched with the wall's faces.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchStorey.h"
#include "Core/Geometry/CSgCoreGeometry.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWall.h"
#include "Tests/Geometry/GeometryFixtures.h"

namespace {

using namespace zelkcore;
using V = Ogre::Vector3;

void BM_WallWithTwentyWindowsThroughThePipeline(benchmark::State& state)
{
    const V place(10, 20, 0);
    auto wall = quillotest::makeProduct(ECI_Wall, place, 30.0f);
    std::vector<CObjPointer<quillotest::ProductOfClass>> windows;
    CGeometryLibraryManager::DependentProducts dependents;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 10; ++i) {
            const V along = Ogre::Quaternion(Ogre::Degree(30), V::UNIT_Z) * V(0.1f + i * 0.4f, 0, 0.3f + row * 1.1f);
            windows.push_back(quillotest::makeProduct(ECI_Opening, place + along, 30.0f));
            dependents.push_back({CObjPointer<CProduct>(windows.back().get()), -1});
        }
    std::size_t faceCount = 0;
    for (auto _ : state) {
        CSgCoreGeometry geometry;
        geometry.setMainFaces(wall.get(), {quillotest::boxFaces(V(0, 0, 0), V(4, 0.2f, 2.5f))});
        geometry.makeSgMainProductEquivalentFromFaces();
        for (const auto& window : windows)
            geometry.secondaryFacesOf(window.get()) = quillotest::boxSgFaces(V(0, 0, 0), V(0.2f, 0.2f, 0.8f));
        geometry.runBooleanRecipe(geometry.makeBooleanRecipe(dependents));
        CSgCoreGeometry::Faces faces;
        geometry.collectMainProductFaces(faces);
        faceCount = faces.size();
        benchmark::DoNotOptimize(faces);
    }
    state.counters["faces"] = double(faceCount);
}
BENCHMARK(BM_WallWithTwentyWindowsThroughThePipeline)->Unit(benchmark::kMillisecond);

// A storey with the 4 m wall of the benchmarks, 2.5 m high, turned 30 degrees about its start.
struct RealWallStorey : quillobench::BenchStorey {
    CObjPointer<CWall> wall;

    RealWallStorey() {
        const float angle = 30.0f * 3.14159265f / 180.0f;
        wall = addWall(CXPoint(10, 20), CXPoint(10 + 4 * std::cos(angle), 20 + 4 * std::sin(angle)), 0.2f);
        wall->setMaxHeight(2.5f);
    }
};

// The same, with the faces a real wall of a storey collects from its plan, centred on its axis.
void BM_RealWallWithTwentyWindowsThroughThePipeline(benchmark::State& state)
{
    RealWallStorey real;
    const CObjPointer<CWall>& wall = real.wall;
    const Ogre::Matrix4 toWorld = CProduct::get3DTransform(wall.get(), nullptr);
    std::vector<CObjPointer<quillotest::ProductOfClass>> windows;
    CGeometryLibraryManager::DependentProducts dependents;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 10; ++i) {
            windows.push_back(quillotest::makeProduct(ECI_Opening, toWorld * V(0.1f + i * 0.4f, 0, 0.3f + row * 1.1f), 30.0f));
            dependents.push_back({CObjPointer<CProduct>(windows.back().get()), -1});
        }
    std::size_t faceCount = 0;
    for (auto _ : state) {
        CSgCoreGeometry geometry;
        geometry.makeSgWallEquivalent(wall.get());
        for (const auto& window : windows)
            geometry.secondaryFacesOf(window.get()) = quillotest::boxSgFaces(V(0, -0.1f, 0), V(0.2f, 0.1f, 0.8f));
        geometry.runBooleanRecipe(geometry.makeBooleanRecipe(dependents));
        CSgCoreGeometry::Faces faces;
        geometry.collectMainProductFaces(faces);
        faceCount = faces.size();
        benchmark::DoNotOptimize(faces);
    }
    state.counters["faces"] = double(faceCount);
}
BENCHMARK(BM_RealWallWithTwentyWindowsThroughThePipeline)->Unit(benchmark::kMillisecond);

// The same wall with 20 real windows it hosts, through the manager the mesh generator calls.
void BM_RealWallWithTwentyHostedWindows(benchmark::State& state)
{
    RealWallStorey real;
    const CObjPointer<CWall>& wall = real.wall;
    const Ogre::Matrix4 toWorld = CProduct::get3DTransform(wall.get(), nullptr);
    std::vector<CObjPointer<COpening>> windows;
    CGeometryLibraryManager::DependentProducts dependents;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 10; ++i) {
            CObjPointer<COpening> window =
                COpening::createEmptyOpening(real.storey, 1.0f, toWorld * V(0.1f + i * 0.4f, 0, 0.3f + row * 1.1f), 0.2f);
            window->orientTo(wall->getDirection());
            std::shared_ptr<CXBezierPath> shape = window->getShape(ELEVATION_VIEW);
            shape->removeAllPoints();
            shape->appendBezierPathWithRect(CXRect(0.0f, 0.0f, 0.2f, 0.8f));
            window->updateRepresentation(PLAN_VIEW);
            window->invalidateModel();
            real.storey->addProduct(window.get());
            wall->setPanelLinked(window.get(), true);
            windows.push_back(window);
            dependents.push_back({CObjPointer<CProduct>(window.get()), -1});
        }
    CGeometryLibraryManager manager;
    std::size_t faceCount = 0;
    for (auto _ : state) {
        CGeometryLibraryManager::Faces faces;
        manager.subtractionWalls(wall.get(), dependents, faces);
        faceCount = faces.size();
        benchmark::DoNotOptimize(faces);
    }
    state.counters["faces"] = double(faceCount);
}
BENCHMARK(BM_RealWallWithTwentyHostedWindows)->Unit(benchmark::kMillisecond);

} // namespace
