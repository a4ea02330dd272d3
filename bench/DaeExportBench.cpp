// A storey of 2,016 walls written as a COLLADA document, next to collada-dom writing the very same
// triangles directly: what the writer adds to the document model it writes through. Needs an X
// server for the engine.
#include "BenchHome.h"
#include "BenchStorey.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Export/CBaseExporter.h"
#include "Plugins/Collada/CDaeExporter.h"

#include <benchmark/benchmark.h>
#include <dae.h>
#include <dae/daeUtils.h>
#include <dom/domCOLLADA.h>
#include <dom/domFloat_array.h>
#include <dom/domP.h>

#include <pugixml.hpp>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace zelkcore;
using namespace ColladaDOM141;

// Times the export of a storey of walls, and the writing of the same numbers by collada-dom calls
// alone. The second benchmark first runs the exporter once and parses its file into plain vectors,
// all before its loop, so only building and writing the document is measured there. Both share one
// environment and one storey, made on first use, and both check that the environment started
// before they touch the storey.
constexpr int kNodes = 32;       // 32 x 32 grid nodes: 1,984 walls between them
constexpr int kStems = 32;       // and 32 walls ending on a grid wall's side: 2,016 walls
constexpr float kSpacing = 0.7f;

struct Environment {
    // Declared first so that it is made before the globals and outlives them; their destroy() runs
    // in the destructor body, before either member goes.
    quillobench::BenchHome home;
    std::unique_ptr<CGlobals> globals;
    bool started = false;
    Environment() {
        globals = std::make_unique<CGlobals>();
        // The result is kept instead of acted on here, so that a benchmark can report the failure
        // through its own state.
        started = globals->init(false);
    }
    ~Environment() {
        if (globals)
            globals->destroy();
    }
};

Environment& environment() {
    // Both benchmarks call this before exportStorey(), and statics are destroyed in reverse order,
    // so at exit the storey goes before the environment shuts down.
    static Environment instance;
    return instance;
}

struct ExportStorey : quillobench::BenchStorey {
    ExportStorey() {
        // The project is an object inside the storey, not one allocated for a counted pointer. The
        // extra reference keeps the CObjPointer in exportTo from being its last holder when it
        // lets go.
        project.addRef();
        // The grid has 32 lines of 31 walls in two directions, 2 x 32 x 31 = 1,984, and the stems
        // add 32.
        addWallGridWithStems(kNodes, kStems, kSpacing, 0.2f);
        // The exporter is asked for the current storey, so this one has to be made current first.
        project.setCurrentSpatialStructure(storey);
        // Done during set-up, which keeps this call out of the timed loop.
        for (CWall* wall : walls())
            wall->updateRepresentation(MODEL_VIEW);
    }
};

ExportStorey& exportStorey() {
    static ExportStorey instance;
    return instance;
}

std::string folder() { return environment().home.path(); }

bool exportTo(const std::string& path) {
    CDaeExporter writer(CObjPointer<CProject>(&exportStorey().project), path, CBaseExporter::SOURCE_CURRENT_STOREY, 0,
                        CDaeExporter::UP_Y, FORMAT_DAE);
    return writer.doExport(CBaseExporter::SOURCE_CURRENT_STOREY);
}

void BM_StoreyToDae(benchmark::State& state) {
    if (!environment().started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    ExportStorey& storey = exportStorey();
    const std::string path = folder() + "/storey.dae";
    for (auto _ : state) {
        if (!exportTo(path)) {
            state.SkipWithError("the export failed");
            return;
        }
    }
    // The file left by the last iteration is parsed after the loop, so counting its geometries
    // costs no measured time.
    pugi::xml_document document;
    document.load_file(path.c_str());
    state.counters["walls"] = double(storey.walls().size());
    state.counters["geometries"] = double(document.select_nodes("//geometry").size());
}
BENCHMARK(BM_StoreyToDae)->Unit(benchmark::kMillisecond);

// The geometries the writer made, read back, then written again by collada-dom alone: a geometry
// of positions, normals and triangles each, and one node a geometry.
void BM_ColladaDomOfTheSameTriangles(benchmark::State& state) {
    if (!environment().started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    const std::string source = folder() + "/source.dae";
    if (!exportTo(source)) {
        state.SkipWithError("the export failed");
        return;
    }
    struct Source {
        std::string semantic;
        size_t stride = 3;
        std::vector<double> values;
    };
    struct Geometry {
        std::string id;
        // Positions first.
        std::vector<Source> sources;
        // One index list for each p element found under a triangles element.
        std::vector<std::vector<uint64_t>> triangles;
    };
    std::vector<Geometry> geometries;
    pugi::xml_document document;
    document.load_file(source.c_str());
    // Appends whitespace-separated numbers until the text ends or a token does not parse. The
    // element type follows the target vector: doubles for source values, unsigned integers for
    // indices.
    auto numbers = [](const char* text, auto& out) {
        std::istringstream in(text);
        for (typename std::decay_t<decltype(out)>::value_type v; in >> v;)
            out.push_back(v);
    };
    for (const auto& node : document.select_nodes("//geometry")) {
        // The reference holds only until the next emplace_back on geometries, so it is used within
        // this pass alone.
        Geometry& g = geometries.emplace_back();
        g.id = node.node().attribute("id").value();
        // This order puts positions first in sources. A source is recognised by its id containing
        // the word in capitals, and the first match is taken.
        for (const char* semantic : {"POSITION", "NORMAL", "TEXCOORD", "COLOR"}) {
            const pugi::xml_node source =
                node.node().select_node((std::string(".//source[contains(@id,'") + semantic + "')]").c_str()).node();
            // A geometry without, say, colours simply gets no such entry, and the writing loop
            // then adds no input for it.
            if (!source)
                continue;
            Source& read = g.sources.emplace_back();
            read.semantic = semantic;
            read.stride = source.select_node(".//accessor").node().attribute("stride").as_uint(3);
            numbers(source.child("float_array").text().get(), read.values);
        }
        for (const auto& p : node.node().select_nodes(".//triangles/p"))
            numbers(p.node().text().get(), g.triangles.emplace_back());
    }
    const std::string target = folder() + "/plain.dae";
    auto addSource = [](daeElement* mesh, const std::string& id, const std::vector<double>& values, size_t stride) {
        daeElement* s = mesh->add("source");
        s->setAttribute("id", id.c_str());
        auto* array = daeSafeCast<domFloat_array>(s->add("float_array"));
        array->setAttribute("id", (id + "-array").c_str());
        // The array is sized before it is filled, because the loop assigns by index.
        array->getValue().setCount(values.size());
        for (size_t i = 0; i < values.size(); ++i)
            array->getValue()[i] = values[i];
        array->setCount(values.size());
        daeElement* accessor = s->add("technique_common")->add("accessor");
        accessor->setAttribute("source", ("#" + id + "-array").c_str());
        // The accessor counts whole tuples, the array single numbers: 12 values with stride 3 give
        // an array count of 12 and an accessor count of 4.
        accessor->setAttribute("count", std::to_string(values.size() / stride).c_str());
        accessor->setAttribute("stride", std::to_string(stride).c_str());
        static const char* const kNames[] = {"X", "Y", "Z", "W"};
        // The second limit keeps k inside kNames; a stride of 2 yields the params X and Y.
        for (size_t k = 0; k < stride && k < 4; ++k) {
            const char* name = kNames[k];
            daeElement* param = accessor->add("param");
            param->setAttribute("name", name);
            param->setAttribute("type", "float");
        }
    };
    for (auto _ : state) {
        // A new document for each iteration, so creating and destroying it is measured too. The
        // version matches the ColladaDOM141 classes used in the casts.
        DAE dae(nullptr, nullptr, "1.4.1");
        daeElement* root = dae.add(cdom::nativePathToUri(target));
        daeElement* library = root->add("library_geometries");
        daeElement* scene = root->add("library_visual_scenes")->add("visual_scene");
        scene->setAttribute("id", "vs");
        for (const Geometry& g : geometries) {
            daeElement* geometry = library->add("geometry");
            geometry->setAttribute("id", g.id.c_str());
            daeElement* mesh = geometry->add("mesh");
            for (const Source& source : g.sources)
                addSource(mesh, g.id + "-" + source.semantic, source.values, source.stride);
            // COLLADA triangles reach positions through a vertices element. That is why the
            // position input below becomes VERTEX and points to the "-v" id, while a normal input
            // points straight to its source.
            daeElement* vertices = mesh->add("vertices");
            vertices->setAttribute("id", (g.id + "-v").c_str());
            daeElement* input = vertices->add("input");
            input->setAttribute("semantic", "POSITION");
            input->setAttribute("source", ("#" + g.id + "-POSITION").c_str());
            for (const auto& list : g.triangles) {
                daeElement* triangles = mesh->add("triangles");
                // Three indices make a triangle, so a list of 36 gives a count of 12. That works
                // because the inputs all use offset 0 and share one index per corner.
                triangles->setAttribute("count", std::to_string(list.size() / 3).c_str());
                for (const Source& source : g.sources) {
                    daeElement* in = triangles->add("input");
                    const bool position = source.semantic == "POSITION";
                    in->setAttribute("semantic", position ? "VERTEX" : source.semantic.c_str());
                    in->setAttribute("source", ("#" + g.id + (position ? "-v" : "-" + source.semantic)).c_str());
                    in->setAttribute("offset", "0");
                }
                auto* p = daeSafeCast<domP>(triangles->add("p"));
                p->getValue().setCount(list.size());
                for (size_t i = 0; i < list.size(); ++i)
                    p->getValue()[i] = list[i];
            }
            daeElement* node = scene->add("node");
            node->add("instance_geometry")->setAttribute("url", ("#" + g.id).c_str());
        }
        // Refers to the id given to the visual scene above; the two strings must stay the same.
        root->add("scene")->add("instance_visual_scene")->setAttribute("url", "#vs");
        dae.write(cdom::nativePathToUri(target));
    }
    // To be set beside the first benchmark's counter, showing that both handled the same number of
    // geometries.
    state.counters["geometries"] = double(geometries.size());
}
BENCHMARK(BM_ColladaDomOfTheSameTriangles)->Unit(benchmark::kMillisecond);

} // namespace
