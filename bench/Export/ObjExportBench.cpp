// A storey of 2,016 walls written as a Wavefront OBJ file, next to fprintf of the very same lines:
// what the writer adds to the formatting it cannot avoid. Needs an X server for the engine.
#include "bench/BenchExportStorey.h"
#include "Core/Export/CBaseExporter.h"
#include "Plugins/Obj/CWavefrontObjExporter.h"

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
    return exportEnvironment().home.path() + "/obj";
}

void BM_StoreyToObj(benchmark::State& state) {
    if (!exportEnvironmentStarted(state))
        return;
    ExportStorey& storey = exportStorey();
    const std::string path = folder() + "/obj.obj";
    for (auto _ : state) {
        CWavefrontObjExporter writer(CObjPointer<CProject>(&storey.project), path, 0, FORMAT_OBJ);
        if (!writer.doExport(CBaseExporter::SOURCE_CURRENT_STOREY)) {
            state.SkipWithError("the export failed");
            return;
        }
    }
    std::ifstream in(path);
    size_t faces = 0;
    for (std::string line; std::getline(in, line);)
        faces += line.rfind("f ", 0) == 0;
    state.counters["walls"] = double(storey.walls().size());
    state.counters["faces"] = double(faces);
}
BENCHMARK(BM_StoreyToObj)->Unit(benchmark::kMillisecond);

// The lines of the file the writer made, parsed back into their numbers and printed again with
// fprintf: the floor under any OBJ writer that formats text.
void BM_FprintfOfTheSameLines(benchmark::State& state) {
    if (!exportEnvironmentStarted(state))
        return;
    ExportStorey& storey = exportStorey();
    const std::string source = folder() + "/source.obj";
    {
        CWavefrontObjExporter writer(CObjPointer<CProject>(&storey.project), source, 0, FORMAT_OBJ);
        writer.doExport(CBaseExporter::SOURCE_CURRENT_STOREY);
    }
    struct Line {
        char kind; // 'v', 't', 'n', 'f' or 'c' for a comment or statement kept as text
        float x, y, z;
        int a, b, c;
        std::string text;
    };
    std::vector<Line> lines;
    std::ifstream in(source);
    for (std::string text; std::getline(in, text);) {
        Line line{'c', 0, 0, 0, 0, 0, 0, text};
        if (std::sscanf(text.c_str(), "v %f %f %f", &line.x, &line.y, &line.z) == 3)
            line.kind = 'v';
        else if (std::sscanf(text.c_str(), "vt %f %f", &line.x, &line.y) == 2)
            line.kind = 't';
        else if (std::sscanf(text.c_str(), "vn %f %f %f", &line.x, &line.y, &line.z) == 3)
            line.kind = 'n';
        else if (std::sscanf(text.c_str(), "f -%d//-%*d -%d//-%*d -%d//-%*d", &line.a, &line.b, &line.c) == 3)
            line.kind = 'f';
        lines.push_back(line);
    }
    const std::string target = folder() + "/plain.obj";
    for (auto _ : state) {
        FILE* file = std::fopen(target.c_str(), "w");
        for (const Line& line : lines) {
            switch (line.kind) {
            case 'v': std::fprintf(file, "v %g %g %g\n", line.x, line.y, line.z); break;
            case 't': std::fprintf(file, "vt %g %g\n", line.x, line.y); break;
            case 'n': std::fprintf(file, "vn %g %g %g\n", line.x, line.y, line.z); break;
            case 'f':
                std::fprintf(file, "f -%d//-%d -%d//-%d -%d//-%d\n", line.a, line.a, line.b, line.b, line.c, line.c);
                break;
            default: std::fprintf(file, "%s\n", line.text.c_str()); break;
            }
        }
        std::fclose(file);
    }
    state.counters["lines"] = double(lines.size());
}
BENCHMARK(BM_FprintfOfTheSameLines)->Unit(benchmark::kMillisecond);

} // namespace
