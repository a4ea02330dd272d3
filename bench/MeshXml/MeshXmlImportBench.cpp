// Reading a mesh XML file of 100,000 vertices with our reader, next to TinyXML's parse of the same
// file alone; and storing the read mesh, next to the engine's mesh serializer writing it alone.
// Needs an X server: the environment starts the engine.

#include "bench/BenchGlobals.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Plugins/OgreMeshXmlImporter/OgreXMLMeshSerializer.h"

#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace zelkcore;

// One shared environment writes a grid mesh as XML into the bench home and, if the engine started,
// reads it once into a mesh that the two storing benchmarks write out. The reading benchmark
// imports the file again under another name in each iteration, while the TinyXML floor needs only
// the file. The environment is built on the first call of environment() and lives until the
// process ends, so its set-up stays outside the timed loops.
constexpr int kSide = 317; // 100,489 vertices in a grid

struct Environment : quillobench::BenchGlobals {
    std::string path;
    Ogre::MeshPtr mesh;

    Environment() {
        path = (std::filesystem::path(home.path()) / "grid.mesh.xml").string();
        std::ofstream out(path);
        out << "<mesh><sharedgeometry vertexcount=\"" << kSide * kSide
            << "\"><vertexbuffer positions=\"true\" normals=\"true\" texture_coords=\"1\">\n";
        // Row by row, so the vertex at (row, column) has index row * kSide + column, which the
        // faces below rely on. Heights vary from 0 to 0.006: row 2, column 5 gives 10 % 7 = 3, so
        // 0.003.
        for (int row = 0; row < kSide; ++row)
            for (int column = 0; column < kSide; ++column)
                out << "<vertex><position x=\"" << column * 0.01 << "\" y=\"" << row * 0.01 << "\" z=\""
                    << 0.001 * ((row * column) % 7) << "\"/><normal x=\"0\" y=\"0\" z=\"1\"/><texcoord u=\""
                    << column / double(kSide) << "\" v=\"" << row / double(kSide) << "\"/></vertex>\n";
        // The highest index is 100,488, beyond the 65,535 that 16 bits can hold.
        out << "</vertexbuffer></sharedgeometry><submeshes><submesh material=\"m\" use32bitindexes=\"true\"><faces>\n";
        for (int row = 0; row + 1 < kSide; ++row)
            for (int column = 0; column + 1 < kSide; ++column) {
                // The corners of one cell, counterclockwise seen from +z like the normals. The
                // first cell has 0, 1, 318 and 317, split into 0-1-318 and 0-318-317; 316 x 316
                // cells make 199,712 triangles.
                const int a = row * kSide + column, b = a + 1, c = a + kSide + 1, d = a + kSide;
                out << "<face v1=\"" << a << "\" v2=\"" << b << "\" v3=\"" << c << "\"/>\n<face v1=\"" << a
                    << "\" v2=\"" << c << "\" v3=\"" << d << "\"/>\n";
            }
        out << "</faces></submesh></submeshes></mesh>\n";
        // Flushes the file before read() opens it.
        out.close();
        if (started)
            mesh = read("quillo_bench_stored");
    }
    // Runs before the base class is destroyed, so the mesh leaves the manager ahead of the base's
    // own teardown.
    ~Environment() override {
        std::filesystem::remove(path);
        if (mesh)
            Ogre::MeshManager::getSingleton().remove(mesh);
    }
    // The name must be free in the mesh manager, which refuses a duplicate.
    Ogre::MeshPtr read(const std::string& name) const {
        Ogre::MeshPtr made = Ogre::MeshManager::getSingleton().createManual(name, Ogre::RGN_DEFAULT);
        // Without a manual loader there is nothing to fetch; this only brings the mesh to the
        // loaded state before the importer fills it.
        made->load();
        Ogre::XMLMeshSerializer serializer;
        serializer.importMesh(path, nullptr, Ogre::VET_COLOUR_ABGR, made.get(), nullptr);
        return made;
    }
};

Environment& environment() {
    static Environment env;
    return env;
}

void BM_ReadMeshXml(benchmark::State& state) {
    Environment& env = environment();
    if (!env.started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    for (auto _ : state) {
        Ogre::MeshPtr mesh = env.read("quillo_bench_read");
        benchmark::DoNotOptimize(mesh.get());
        // Frees the name for the next iteration, so the removal is part of the measured time.
        Ogre::MeshManager::getSingleton().remove(mesh);
    }
}
BENCHMARK(BM_ReadMeshXml)->Unit(benchmark::kMillisecond);

// TinyXML's parse of the file alone.
void BM_TinyXmlLoadFileAlone(benchmark::State& state) {
    Environment& env = environment();
    for (auto _ : state) {
        // Built and destroyed inside the loop, so freeing the document tree is timed too.
        TiXmlDocument document(env.path);
        benchmark::DoNotOptimize(document.LoadFile());
    }
}
BENCHMARK(BM_TinyXmlLoadFileAlone)->Unit(benchmark::kMillisecond);

void BM_StoreMesh(benchmark::State& state) {
    Environment& env = environment();
    if (!env.mesh) {
        state.SkipWithError("the mesh was not read");
        return;
    }
    const std::string path = (std::filesystem::path(env.home.path()) / "store.mesh").string();
    for (auto _ : state)
        CMeshUtils::storeMeshToPath(env.mesh.get(), path);
    // Read after the loop, when the file exists; a kB here is 1,000 bytes.
    state.counters["kB"] = double(std::filesystem::file_size(path)) / 1e3;
    std::filesystem::remove(path);
}
BENCHMARK(BM_StoreMesh)->Unit(benchmark::kMillisecond);

// The engine's serializer writing the same mesh alone.
void BM_ExportMeshAlone(benchmark::State& state) {
    Environment& env = environment();
    if (!env.mesh) {
        state.SkipWithError("the mesh was not read");
        return;
    }
    const std::string path = (std::filesystem::path(env.home.path()) / "export.mesh").string();
    // Made once outside the loop, so only the export itself is timed.
    Ogre::MeshSerializer serializer;
    for (auto _ : state)
        serializer.exportMesh(env.mesh.get(), path);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ExportMeshAlone)->Unit(benchmark::kMillisecond);

} // namespace
