// Feeds arbitrary bytes to the 3DS import as a model file and imports it, in the merge mode that
// keeps the node tree and in the one that merges everything, into a new project on the engine
// started without a render system. Nothing may crash, hang, read out of range or grow without
// bound, whatever the chunk sizes, counts, face corners, matrices and node links hold.

#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Plugins/3ds/C3DSImporter.h"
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
    const std::string path = quillofuzz::writeScratchFile("fuzz.3ds", data, size);
    CProject project(nullptr, CProject::SKY_None);
    CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(PLAN_VIEW);
    if (!structure)
        return 0;
    for (const int64_t mode : {int64_t(2), int64_t(0)}) {
        C3DSImporter importer(path, mode == 0, mode, true);
        CBaseImporterExtras extras;
        const CObjPointer<CProduct> product = importer.importNative(structure, extras);
        (void)product;
    }
    return 0;
}
