// Importing an OBJ file of 200,000 triangles (a sheet of quads, each split by the importer) into a
// project, next to the loader reading the same file alone. Needs an X server: the environment
// starts the engine.
#include "bench/BenchGlobals.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Plugins/Obj/CWavefrontObjImporter.h"

#include <benchmark/benchmark.h>
#include <tiny_obj_loader.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using namespace zelkcore;

// Writes a sheet of quads as an OBJ file into the benchmark's home folder, then times the importer
// and tinyobj on it. The environment and the file are made once, on the first call of
// environment(). The importer needs the started engine and is skipped without it; the loader needs
// only the file.
constexpr int kSide = 317; // 316 x 316 quads = 199,712 triangles

// The base class is built first, so its home folder exists when the file is written there. The
// file is written whether or not the engine started.
struct Environment : quillobench::BenchGlobals {
    std::string path;

    Environment() {
        path = (std::filesystem::path(home.path()) / "sheet.obj").string();
        std::ofstream out(path);
        // The height cycles through seven steps from 0 to 0.006, so the sheet is not flat.
        // Positions and texture coordinates are written in the same order, which lets a face use
        // one number for both.
        for (int row = 0; row < kSide; ++row)
            for (int column = 0; column < kSide; ++column)
                out << "v " << column * 0.01 << ' ' << row * 0.01 << ' ' << 0.001 * ((row * column) % 7) << '\n';
        for (int row = 0; row < kSide; ++row)
            for (int column = 0; column < kSide; ++column)
                out << "vt " << column / double(kSide) << ' ' << row / double(kSide) << '\n';
        for (int row = 0; row + 1 < kSide; ++row)
            for (int column = 0; column + 1 < kSide; ++column) {
                // OBJ numbers vertices from 1, hence the + 1. The first cell gives 1, 2, 319, 318,
                // going round the quad; the last gives c = 100,489 = 317 x 317, exactly the last
                // vertex.
                const int a = row * kSide + column + 1, b = a + 1, c = a + kSide + 1, d = a + kSide;
                out << "f " << a << '/' << a << ' ' << b << '/' << b << ' ' << c << '/' << c << ' ' << d << '/' << d
                    << '\n';
            }
    }
    // Runs before the base class's destructor, while its home folder is still its own.
    ~Environment() override {
        std::filesystem::remove(path);
    }
};

Environment& environment() {
    static Environment env;
    return env;
}

void BM_ImportObj(benchmark::State& state) {
    Environment& env = environment();
    if (!env.started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    CProject project(nullptr, CProject::SKY_None);
    CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(PLAN_VIEW);
    for (auto _ : state) {
        // A new importer for each iteration, so none carries over what an earlier one has read.
        CWavefrontObjImporter importer(env.path, false, 2, true, 1, "");
        CBaseImporterExtras extras;
        const CObjPointer<CProduct> product = importer.importNative(structure, extras);
        if (!product)
            state.SkipWithError("nothing was imported");
        benchmark::DoNotOptimize(product.get());
    }
}
BENCHMARK(BM_ImportObj)->Unit(benchmark::kMillisecond);

// The loader alone, as the importer drives it (no triangulation).
void BM_LoadObjAlone(benchmark::State& state) {
    Environment& env = environment();
    for (auto _ : state) {
        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> shapes;
        std::vector<tinyobj::material_t> materials;
        std::string warn, err;
        // Opened anew each time, as a load reads the stream to its end.
        std::ifstream in(env.path);
        // The null pointer stands for no material reader, and false keeps the 99,856 quads as
        // faces of four corners.
        const bool loaded = tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, &in, nullptr, false);
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadObjAlone)->Unit(benchmark::kMillisecond);

} // namespace
