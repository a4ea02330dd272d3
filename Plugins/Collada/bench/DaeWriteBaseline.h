/*
 * Builds a COLLADA document in memory through collada-dom's generic element calls and writes it to
 * a path. For each geometry it adds the sources, a vertices element that names the positions, the
 * triangle lists and a node that instances the geometry; a scene then refers to the one visual
 * scene. The parts are linked by ids made from the geometry's id and the source's semantic, so
 * geometry ids must be unique in the document and semantics within a geometry.
 */
#pragma once

// collada-dom writing geometries directly, for the COLLADA export benchmark to compare with.
#include <dae.h>
#include <dae/daeUtils.h>
#include <dom/domCOLLADA.h>
#include <dom/domFloat_array.h>
#include <dom/domP.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zelkcore::daebaseline {

// `values` holds the entries one after another, `stride` numbers each; a stride of 0 would divide
// by zero when the accessor's count is made.
struct Source {
    std::string semantic;
    size_t stride = 3;
    std::vector<double> values;
};
struct Geometry {
    std::string id;
    // Positions first.
    std::vector<Source> sources;
    // Each inner list becomes a triangles element of its own, three indices a triangle. One index
    // addresses all sources of a corner, so they need entries in the same order.
    std::vector<std::vector<uint64_t>> triangles;
};

// A document of one geometry and one node a geometry, written to the path.
inline bool writeWithColladaDom(const std::vector<Geometry>& geometries, const std::string& target) {
    using namespace ColladaDOM141;
    auto addSource = [](daeElement* mesh, const std::string& id, const std::vector<double>& values, size_t stride) {
        daeElement* s = mesh->add("source");
        s->setAttribute("id", id.c_str());
        auto* array = daeSafeCast<domFloat_array>(s->add("float_array"));
        array->setAttribute("id", (id + "-array").c_str());
        // The array must have its size before the loop assigns by index.
        array->getValue().setCount(values.size());
        for (size_t i = 0; i < values.size(); ++i)
            array->getValue()[i] = values[i];
        array->setCount(values.size());
        daeElement* accessor = s->add("technique_common")->add("accessor");
        accessor->setAttribute("source", ("#" + id + "-array").c_str());
        // Whole entries only: seven values at stride 3 are declared as two.
        accessor->setAttribute("count", std::to_string(values.size() / stride).c_str());
        accessor->setAttribute("stride", std::to_string(stride).c_str());
        static const char* const kNames[] = {"X", "Y", "Z", "W"};
        // There are names for four numbers; with a larger stride the accessor still states the
        // full stride but has only four params.
        for (size_t k = 0; k < stride && k < 4; ++k) {
            const char* name = kNames[k];
            daeElement* param = accessor->add("param");
            param->setAttribute("name", name);
            param->setAttribute("type", "float");
        }
    };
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
        daeElement* vertices = mesh->add("vertices");
        vertices->setAttribute("id", (g.id + "-v").c_str());
        daeElement* input = vertices->add("input");
        input->setAttribute("semantic", "POSITION");
        // Relies on a source whose semantic is exactly "POSITION"; without one this reference
        // names no element.
        input->setAttribute("source", ("#" + g.id + "-POSITION").c_str());
        for (const auto& list : g.triangles) {
            daeElement* triangles = mesh->add("triangles");
            triangles->setAttribute("count", std::to_string(list.size() / 3).c_str());
            for (const Source& source : g.sources) {
                daeElement* in = triangles->add("input");
                // Positions are reached through the vertices element, as COLLADA requires a
                // "VERTEX" input; the other sources are named directly.
                const bool position = source.semantic == "POSITION";
                in->setAttribute("semantic", position ? "VERTEX" : source.semantic.c_str());
                in->setAttribute("source", ("#" + g.id + (position ? "-v" : "-" + source.semantic)).c_str());
                // All inputs share offset 0, so `p` holds one index a corner instead of one for
                // each source.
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
    root->add("scene")->add("instance_visual_scene")->setAttribute("url", "#vs");
    // The same URI as in `dae.add`, since collada-dom finds the document to write by it.
    return dae.write(cdom::nativePathToUri(target));
}

} // namespace zelkcore::daebaseline
