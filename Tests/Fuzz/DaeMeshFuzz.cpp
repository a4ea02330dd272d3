// Feeds arbitrary bytes to the COLLADA import as a whole document in a model folder and imports it
// into a new project on the engine started without a render system, keeping the node tree and
// merging everything: the pre-check, collada-dom's reader, the references between its elements
// (instanced nodes, geometries, controllers, materials, effects, images, lights), the node walk,
// the materials and the meshes. A document beside the model folder is what references to other
// files would reach; they must not. Then every geometry's mesh is converted as the importer
// converts it, in each up axis, mirrored and with back faces, its indices checked against its
// vertices. Nothing may crash, hang, read out of range or grow without bound.

#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Plugins/Collada/CDaeImporter.h"
#include "Plugins/Collada/CDaeMeshConverter.h"
#include "Plugins/Collada/CDaeMeshInputs.h"
#include "Plugins/Collada/CDaeReferenceResolver.h"
#include "Tests/Fuzz/FuzzScratch.h"
#include "Tests/Fuzz/OgreHeadless.h"

#include <dae.h>
#include <dae/daeDatabase.h>
#include <dae/daeErrorHandler.h>
#include <dae/daeURI.h>
#include <dom/domCOLLADA.h>
#include <dom/domGeometry.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

using namespace zelkcore;

namespace {

// collada-dom's complaints about the input are expected; they need not fill the log.
class QuietErrors : public daeErrorHandler {
public:
    void handleError(daeString) override {}
    void handleWarning(daeString) override {}
};

void convertEveryMesh(std::string text) {
    // Only what the importer's own check lets through reaches collada-dom, as the importer gives it.
    if (!CDaeImporter::prepareDocumentText(text).empty())
        return;
    DAE dae(nullptr, nullptr, "1.4.1");
    CDaeReferenceResolver::installIn(dae);
    if (!dae.openFromMemory141("file:///fuzz/doc.dae", text.c_str()))
        return;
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
                        quillofuzz::fail("a converted index reaches past the vertices");
            const auto mesh = CDaeMeshConverter::toSceneMesh(result, [](const std::string& s) { return s; });
            (void)mesh;
        }
    }
    if (dae.getDatabase()->getDocumentCount() != 1)
        quillofuzz::fail("a reference opened another document");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static QuietErrors quiet;
    daeErrorHandler::setErrorHandler(&quiet);
    quillofuzz::scratchFolder();
    quillofuzz::startHeadlessEngine();
    quillofuzz::freshScratchFolder("model");
    // What references to "../other.dae#g" or "../other.dae#n" would find if they were followed.
    std::ofstream(quillofuzz::scratchFolder() / "other.dae", std::ios::binary)
        << "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
           "version=\"1.4.1\"><library_geometries><geometry id=\"g\"><mesh><source id=\"p\"><float_array "
           "id=\"pa\" count=\"9\">0 0 0 1 0 0 0 1 0</float_array><technique_common><accessor source=\"#pa\" "
           "count=\"3\" stride=\"3\"/></technique_common></source><vertices id=\"v\"><input semantic=\"POSITION\" "
           "source=\"#p\"/></vertices><triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" "
           "offset=\"0\"/><p>0 1 2</p></triangles></mesh></geometry></library_geometries>"
           "<library_nodes><node id=\"n\"><instance_geometry url=\"#g\"/></node></library_nodes></COLLADA>";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = (quillofuzz::scratchFolder() / "model" / "fuzz.dae").string();
    quillofuzz::writeScratchFile("model/fuzz.dae", data, size);
    bool open = false;
    {
        CProject project(nullptr, CProject::SKY_None);
        CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(PLAN_VIEW);
        if (!structure)
            return 0;
        for (const int64_t mode : {int64_t(2), int64_t(0)}) {
            CDaeImporter importer(path, mode == 0, mode, mode == 0, true);
            open = importer.isOpen();
            if (!open && importer.errorMessage().empty())
                quillofuzz::fail("a refused document gives no reason");
            CBaseImporterExtras extras;
            const CObjPointer<CProduct> product = importer.importNative(structure, extras);
            if (!product && open && importer.errorMessage().empty() && !importer.isCancelled())
                quillofuzz::fail("an import without a product gives no reason");
        }
    }
    if (open)
        convertEveryMesh(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
