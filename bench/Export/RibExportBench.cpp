// A storey of 2,016 walls written as a RenderMan scene, next to fprintf of the very same mesh lines:
// what the writer adds to the formatting it cannot avoid. The pictures of the surroundings are kept
// to one pixel a face, so that the renders do not hide the writing. Needs an X server.
#include "bench/BenchExportStorey.h"
#include "Plugins/Rib/RIBFileExporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace zelkcore;

using quillobench::exportEnvironment;
using quillobench::exportEnvironmentStarted;
using quillobench::ExportStorey;
using quillobench::exportStorey;

std::string folder() {
    return exportEnvironment().home.path() + "/rib";
}

RIBFileExporter::Settings settings() {
    RIBFileExporter::Settings settings;
    settings.width = 1;
    settings.height = 1;
    settings.exportTerrain = false;
    return settings;
}

void BM_StoreyToRib(benchmark::State& state) {
    if (!exportEnvironmentStarted(state))
        return;
    ExportStorey& storey = exportStorey();
    for (auto _ : state) {
        if (!RIBFileExporter::exportProject(&storey.project, folder(), nullptr, settings()).success) {
            state.SkipWithError("the export failed");
            return;
        }
    }
    std::ifstream in(folder() + "/rib.rib");
    size_t meshes = 0;
    for (std::string line; std::getline(in, line);)
        meshes += line.rfind("PointsPolygons ", 0) == 0;
    state.counters["walls"] = double(storey.walls().size());
    state.counters["meshes"] = double(meshes);
}
BENCHMARK(BM_StoreyToRib)->Unit(benchmark::kMillisecond);

// The mesh lines of the scene the writer made, parsed back into their numbers and printed again
// with fprintf: the floor under any RIB writer that formats text.
void BM_FprintfOfTheSameMeshLines(benchmark::State& state) {
    if (!exportEnvironmentStarted(state))
        return;
    ExportStorey& storey = exportStorey();
    const std::string source = exportEnvironment().home.path() + "/source";
    RIBFileExporter::exportProject(&storey.project, source, nullptr, settings());
    struct Mesh {
        std::vector<int> corners;
        std::vector<float> positions, normals, textures;
    };
    std::vector<Mesh> meshes;
    std::ifstream in(source + "/source.rib");
    const auto numbers = [](const std::string& line, auto& out) {
        std::istringstream values(line.substr(line.find('[') + 1));
        for (std::string value; values >> value && value != "]";)
            out.push_back(typename std::decay_t<decltype(out)>::value_type(std::stod(value)));
    };
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("PointsPolygons [", 0) == 0) {
            meshes.emplace_back();
            numbers(line.substr(line.find("] [ ") + 2), meshes.back().corners);
        } else if (!meshes.empty() && line.rfind("\"P\" [", 0) == 0) {
            numbers(line, meshes.back().positions);
        } else if (!meshes.empty() && line.rfind("\"N\" [", 0) == 0) {
            numbers(line, meshes.back().normals);
        } else if (!meshes.empty() && line.rfind("\"st\" [", 0) == 0) {
            numbers(line, meshes.back().textures);
        }
    }
    const std::string target = exportEnvironment().home.path() + "/plain.rib";
    for (auto _ : state) {
        FILE* file = std::fopen(target.c_str(), "w");
        for (const Mesh& mesh : meshes) {
            std::fputs("PointsPolygons [", file);
            for (size_t t = 0; t < mesh.corners.size() / 3; ++t)
                std::fputs("3 ", file);
            std::fputs("] [ ", file);
            for (int corner : mesh.corners)
                std::fprintf(file, "%d ", corner);
            std::fputs("]\n\"P\" [", file);
            for (size_t i = 0; i + 2 < mesh.positions.size(); i += 3)
                std::fprintf(file, "%g %g %g ", mesh.positions[i], mesh.positions[i + 1], mesh.positions[i + 2]);
            std::fputs("]\n\"N\" [", file);
            for (size_t i = 0; i + 2 < mesh.normals.size(); i += 3)
                std::fprintf(file, "%g %g %g ", mesh.normals[i], mesh.normals[i + 1], mesh.normals[i + 2]);
            std::fputs("]\n\"st\" [", file);
            for (size_t i = 0; i + 1 < mesh.textures.size(); i += 2)
                std::fprintf(file, "%g %g ", mesh.textures[i], mesh.textures[i + 1]);
            std::fputs("]\n\n", file);
        }
        std::fclose(file);
    }
    state.counters["meshes"] = double(meshes.size());
}
BENCHMARK(BM_FprintfOfTheSameMeshLines)->Unit(benchmark::kMillisecond);

} // namespace
