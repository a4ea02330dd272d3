// A storey of 2,016 walls written as a COLLADA document, next to collada-dom writing the very same
// triangles directly: what the writer adds to the document model it writes through. Needs an X
// server for the engine.
#include "bench/BenchExportStorey.h"
#include "Core/Export/CBaseExporter.h"
#include "Plugins/Collada/CDaeExporter.h"

#include "Plugins/Collada/bench/DaeWriteBaseline.h"

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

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

// The measured export, the baseline's source and the baseline's own output all land in this one
// folder, under different names, so neither benchmark overwrites a file of the other.
std::string folder() {
    return exportEnvironment().home.path();
}

// Makes a new writer for each call, so its set-up counts in the measured time. Both benchmarks
// export through here with the same options, which is what makes their triangles the same.
bool exportTo(const std::string& path) {
    CDaeExporter writer(CObjPointer<CProject>(&exportStorey().project), path, CBaseExporter::SOURCE_CURRENT_STOREY, 0,
                        CDaeExporter::UP_Y, FORMAT_DAE);
    return writer.doExport(CBaseExporter::SOURCE_CURRENT_STOREY);
}

void BM_StoreyToDae(benchmark::State& state) {
    if (!exportEnvironmentStarted(state))
        return;
    // Fetched before the loop, so whatever the first call costs is not timed.
    ExportStorey& storey = exportStorey();
    const std::string path = folder() + "/storey.dae";
    for (auto _ : state) {
        if (!exportTo(path)) {
            state.SkipWithError("the export failed");
            // SkipWithError does not leave the loop by itself; the return does.
            return;
        }
    }
    // Only the file of the last round is read back, after the timing, to count its geometries.
    pugi::xml_document document;
    document.load_file(path.c_str());
    state.counters["walls"] = double(storey.walls().size());
    state.counters["geometries"] = double(document.select_nodes("//geometry").size());
}
BENCHMARK(BM_StoreyToDae)->Unit(benchmark::kMillisecond);

// The geometries the writer made, read back, then written again by collada-dom alone: a geometry
// of positions, normals and triangles each, and one node a geometry.
void BM_ColladaDomOfTheSameTriangles(benchmark::State& state) {
    if (!exportEnvironmentStarted(state))
        return;
    const std::string source = folder() + "/source.dae";
    // The export here is untimed; it only supplies the triangles for the baseline.
    if (!exportTo(source)) {
        state.SkipWithError("the export failed");
        return;
    }
    using daebaseline::Geometry;
    using daebaseline::Source;
    std::vector<Geometry> geometries;
    pugi::xml_document document;
    document.load_file(source.c_str());
    // Appends numbers parted by white space until one cannot be read. The vector's element type
    // decides how they are parsed: "0 1 2" adds three values.
    auto numbers = [](const char* text, auto& out) {
        std::istringstream in(text);
        for (typename std::decay_t<decltype(out)>::value_type v; in >> v;)
            out.push_back(v);
    };
    for (const auto& node : document.select_nodes("//geometry")) {
        Geometry& g = geometries.emplace_back();
        g.id = node.node().attribute("id").value();
        // A source is found by the semantic's name within its id. One that is missing is passed
        // over, so a geometry without colours just has fewer sources.
        for (const char* semantic : {"POSITION", "NORMAL", "TEXCOORD", "COLOR"}) {
            const pugi::xml_node element =
                node.node().select_node((std::string(".//source[contains(@id,'") + semantic + "')]").c_str()).node();
            if (!element)
                continue;
            Source& read = g.sources.emplace_back();
            read.semantic = semantic;
            // 3 values a vertex are taken when the accessor names no stride.
            read.stride = element.select_node(".//accessor").node().attribute("stride").as_uint(3);
            numbers(element.child("float_array").text().get(), read.values);
        }
        // Each triangles element keeps an index list of its own.
        for (const auto& p : node.node().select_nodes(".//triangles/p"))
            numbers(p.node().text().get(), g.triangles.emplace_back());
    }
    const std::string target = folder() + "/plain.dae";
    // The reading above is done by now, so the loop times the write alone.
    for (auto _ : state)
        daebaseline::writeWithColladaDom(geometries, target);
    state.counters["geometries"] = double(geometries.size());
}
BENCHMARK(BM_ColladaDomOfTheSameTriangles)->Unit(benchmark::kMillisecond);

} // namespace
