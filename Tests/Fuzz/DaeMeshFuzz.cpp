// Feeds arbitrary bytes to the COLLADA mesh converter as a document (well-formed, as the importer
// demands): every geometry's mesh is converted as the importer converts it, in each up axis,
// mirrored and with back faces, and turned into the scene model's mesh. Nothing may crash, hang, read out of range or grow without bound,
// whatever the sources, accessors, offsets, indices and polygon counts hold.

#include "Plugins/Collada/CDaeMeshConverter.h"
#include "Plugins/Collada/CDaeMeshInputs.h"

#include <dae.h>
#include <dae/daeDatabase.h>
#include <dae/daeErrorHandler.h>
#include <dae/daeURI.h>
#include <dom/domCOLLADA.h>
#include <dom/domGeometry.h>

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

using namespace zelkcore;

namespace {

// collada-dom's complaints about the input are expected; they need not fill the log.
class QuietErrors : public daeErrorHandler {
public:
    void handleError(daeString) override {}
    void handleWarning(daeString) override {}
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static QuietErrors quiet;
    daeErrorHandler::setErrorHandler(&quiet);
    daeURIResolver::setAutoLoadExternalDocuments(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The importer reads no document type or entity; neither does this.
    if (text.find("<!DOCTYPE") != std::string::npos || text.find("<!ENTITY") != std::string::npos)
        return 0;
    // Nor damaged XML, on some of which collada-dom's reader never ends.
    pugi::xml_document checked;
    if (!checked.load_buffer(text.data(), text.size(), pugi::parse_default))
        return 0;
    DAE dae(nullptr, nullptr, "1.4.1");
    if (!dae.openFromMemory141("file:///fuzz/doc.dae", text.c_str()))
        return 0;
    for (ColladaDOM141::domGeometry* geometry : dae.getDatabase()->typeLookup<ColladaDOM141::domGeometry>()) {
        if (!geometry || !geometry->getMesh())
            continue;
        CDaeMeshInputs inputs;
        if (!inputs.read(*geometry->getMesh(), true))
            continue;
        for (int variant = 0; variant < 3; ++variant) {
            CDaeMeshConverter::Options options;
            options.upAxis = variant;
            options.mirrored = variant == 1;
            options.backFaces = variant != 0;
            options.lines = true;
            options.unit = variant == 2 ? 0.0254f : 1.0f;
            CDaeMeshConverter::Result result;
            CDaeMeshConverter::convert(inputs, options, result);
            for (const CDaeMeshConverter::SubMesh& sub : result.subMeshes)
                for (const uint32_t index : sub.indices)
                    if (index >= result.vertices.size())
                        __builtin_trap();
            const auto mesh = CDaeMeshConverter::toSceneMesh(result, [](const std::string& s) { return s; });
            (void)mesh;
        }
    }
    return 0;
}
