#pragma once

// Small COLLADA documents written out as text, for the tests of the COLLADA importer.
#include <dae.h>
#include "Plugins/Collada/CDaeReferenceResolver.h"

#include <dom/domCOLLADA.h>
#include <dom/domGeometry.h>
#include <dom/domMaterial.h>

#include <dae/daeDatabase.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace quillotest::dae {

struct Header {
    std::string upAxis = "Z_UP";
    // The unit element's "meter" text.
    std::string unit = "1";
    std::string tool = "test";
};

inline std::string document(const std::string& libraries, const Header& header = Header()) {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
                       "<asset><contributor><authoring_tool>";
    text += header.tool;
    text += "</authoring_tool></contributor><created>2026-01-01T00:00:00Z</created>"
            "<modified>2026-01-01T00:00:00Z</modified>";
    text += "<unit meter=\"";
    text += header.unit;
    text += "\" name=\"u\"/>";
    text += "<up_axis>";
    text += header.upAxis;
    text += "</up_axis></asset>\n";
    text += libraries;
    text += "\n</COLLADA>\n";
    return text;
}

// A source of `stride` numbers per entry, read by an accessor of `count` entries (the array's own
// count of entries when 0).
inline std::string source(const std::string& id, const std::vector<double>& values, int stride, size_t count = 0) {
    std::ostringstream out;
    out << "<source id=\"" << id << "\"><float_array id=\"" << id << "-a\" count=\"" << values.size() << "\">";
    for (size_t i = 0; i < values.size(); ++i)
        out << (i ? " " : "") << values[i];
    out << "</float_array><technique_common><accessor source=\"#" << id << "-a\" count=\""
        << (count ? count : values.size() / size_t(stride)) << "\" stride=\"" << stride << "\">";
    for (int i = 0; i < stride; ++i)
        out << "<param type=\"float\"/>";
    out << "</accessor></technique_common></source>";
    return out.str();
}

inline std::string geometry(const std::string& id, const std::string& meshBody) {
    return "<geometry id=\"" + id + "\" name=\"" + id + "\"><mesh>" + meshBody + "</mesh></geometry>";
}

// A visual scene of the nodes, and the scene element that names it.
inline std::string scene(const std::string& nodes) {
    return "<library_visual_scenes><visual_scene id=\"vs\">" + nodes +
           "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#vs\"/></scene>";
}

// An open document of the text, its references resolved as the importer resolves them; the root
// is null when it does not parse.
struct Opened {
    std::unique_ptr<DAE> dae = std::make_unique<DAE>(nullptr, nullptr, "1.4.1");
    zelkcore::CDaeReferenceResolver* resolver = nullptr;
    ColladaDOM141::domCOLLADA* root = nullptr;

    explicit Opened(const std::string& text, const std::string& uri = "file:///tmp/quillo-test/doc.dae") {
        resolver = &zelkcore::CDaeReferenceResolver::installIn(*dae);
        root = dae->openFromMemory141(uri, text.c_str());
    }
    ColladaDOM141::domMesh* mesh(size_t index = 0) {
        const auto geometries = dae->getDatabase()->typeLookup<ColladaDOM141::domGeometry>();
        return index < geometries.size() ? geometries[index]->getMesh().cast() : nullptr;
    }
    ColladaDOM141::domMaterial* material(const std::string& id) {
        for (ColladaDOM141::domMaterial* m : dae->getDatabase()->typeLookup<ColladaDOM141::domMaterial>())
            if (m->getId() && id == m->getId())
                return m;
        return nullptr;
    }
};

} // namespace quillotest::dae
