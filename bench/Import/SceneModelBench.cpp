// The neutral scene model's mesh of 300,000 vertices, half of them repeated, registered vertex by
// vertex and written as a stored mesh, next to storing the finished engine mesh alone. Needs an X
// server: the environment starts the engine.
#include "bench/BenchGlobals.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Core/Import/OgreXMLWriter.h"
#include "Core/Library/CRepresentItem3D.h"

#include <Ogre.h>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

namespace {

using namespace zelkcore;
namespace W = OgreXMLWriter;

constexpr int kSide = 387; // 387 x 387 = 149,769 distinct vertices, each given twice

struct Environment : quillobench::BenchGlobals {
    std::vector<W::VertexInfo> vertices;

    Environment() {
        // A gently curved sheet; the second half repeats the first in another order.
        for (int row = 0; row < kSide; ++row)
            for (int column = 0; column < kSide; ++column) {
                const float x = float(column) * 0.01f, y = float(row) * 0.01f;
                vertices.push_back({{x, y, 0.1f * std::sin(x) * std::cos(y)}, Ogre::Vector3::UNIT_Z, {x, y}});
            }
        const size_t distinct = vertices.size();
        for (size_t i = 0; i < distinct; ++i)
            vertices.push_back(vertices[(i * 7919) % distinct]);
    }
};

Environment& environment() {
    static Environment env;
    return env;
}

// The registered sheet, two triangles a cell, in one face group.
std::unique_ptr<W::Mesh> buildMesh(const std::vector<W::VertexInfo>& vertices) {
    auto mesh = std::make_unique<W::Mesh>();
    std::vector<uint32_t> indices;
    mesh->registerVertices(vertices, indices);
    for (int row = 0; row + 1 < kSide; ++row)
        for (int column = 0; column + 1 < kSide; ++column) {
            const uint32_t a = indices[size_t(row * kSide + column)], b = indices[size_t(row * kSide + column + 1)],
                           c = indices[size_t((row + 1) * kSide + column + 1)],
                           d = indices[size_t((row + 1) * kSide + column)];
            mesh->addFace(a, b, c);
            mesh->addFace(a, c, d);
        }
    mesh->setMaterialForFaces("sheet", 0, uint32_t(mesh->faces().size()), false);
    return mesh;
}

void BM_RegisterVerticesAndToNative(benchmark::State& state) {
    Environment& env = environment();
    if (!env.started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<W::Mesh> mesh = buildMesh(env.vertices);
        std::map<std::string, std::string> materials{{"sheet", "BaseWhite"}};
        const std::string stored = mesh->toNative("bench_sheet", materials);
        if (stored.empty())
            state.SkipWithError("the mesh was not stored");
        benchmark::DoNotOptimize(stored);
    }
    state.counters["vertices"] = double(env.vertices.size());
}
BENCHMARK(BM_RegisterVerticesAndToNative)->Unit(benchmark::kMillisecond);

// The registration alone, for the share of the vertex look-up.
void BM_RegisterVertices(benchmark::State& state) {
    Environment& env = environment();
    for (auto _ : state) {
        std::unique_ptr<W::Mesh> mesh = buildMesh(env.vertices);
        benchmark::DoNotOptimize(mesh->vertices().size());
    }
}
BENCHMARK(BM_RegisterVertices)->Unit(benchmark::kMillisecond);

void BM_StoreMeshToLibrary(benchmark::State& state) {
    Environment& env = environment();
    if (!env.started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    std::map<std::string, std::string> materials{{"sheet", "BaseWhite"}};
    const std::string stored = buildMesh(env.vertices)->toNative("bench_sheet", materials);
    Ogre::MeshPtr mesh = CRepresentItem3D::loadMesh(stored, 0);
    if (!mesh) {
        state.SkipWithError("the stored mesh does not load");
        return;
    }
    for (auto _ : state) {
        std::string name = "bench_store";
        const bool done = CMeshUtils::storeMeshToLibrary(mesh.get(), name, nullptr, ".mesh");
        benchmark::DoNotOptimize(done);
    }
    CXOgreLockGuard lock;
    Ogre::MeshManager::getSingleton().remove(mesh);
}
BENCHMARK(BM_StoreMeshToLibrary)->Unit(benchmark::kMillisecond);

} // namespace
