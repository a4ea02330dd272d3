// Feeds arbitrary bytes to the OBJ import as a model file, with the part after a line "#mtl" as
// its material library beside it, and imports it into a new project on the engine started
// without a render system. Nothing may crash, hang, read out of range or grow without bound,
// whatever the indices, corner counts, numbers and material statements hold.

#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Plugins/Obj/CWavefrontObjImporter.h"
#include "Tests/Fuzz/FuzzScratch.h"
#include "Tests/Fuzz/OgreHeadless.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace zelkcore;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quillofuzz::scratchFolder();
    quillofuzz::startHeadlessEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find("\n#mtl\n");
    const std::string model = input.substr(0, split);
    const std::string library = split == std::string::npos ? std::string() : input.substr(split + 6);
    const std::string path = quillofuzz::writeScratchFile(
        "fuzz.obj", reinterpret_cast<const uint8_t*>(model.data()), model.size());
    quillofuzz::writeScratchFile("fuzz.mtl", reinterpret_cast<const uint8_t*>(library.data()), library.size());
    // What the import panel measures of a named file.
    (void)CWavefrontObjImporter::vertexBoxSize(path);
    CProject project(nullptr, CProject::SKY_None);
    CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(PLAN_VIEW);
    if (!structure)
        return 0;
    for (const int64_t mode : {int64_t(0), int64_t(2)}) {
        CWavefrontObjImporter importer(path, mode == 2, mode, true, 1, "1 mm");
        CBaseImporterExtras extras;
        const CObjPointer<CProduct> product = importer.importNative(structure, extras);
        (void)product;
    }
    return 0;
}
