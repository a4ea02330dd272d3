// Feeds arbitrary bytes to the home import as the "Home.xml" of a zipped home, beside a small OBJ
// model "box.obj" that pieces may name, and reads it into a new project on the engine started
// without a render system. Nothing may crash, hang, read out of range or grow without bound,
// whatever the nesting, numbers, colours, entry names and levels hold.

#include "Core/Model/Project/CProject.h"
#include "Plugins/SH3D/CSweetHome3DImporter.h"
#include "Tests/Fuzz/FuzzScratch.h"
#include "Tests/Fuzz/OgreHeadless.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace zelkcore;

namespace {

const char kBox[] = "v 0 0 0\nv 50 0 0\nv 50 0 40\nv 0 90 0\nf 1 2 3\nf 1 3 4\n";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quillofuzz::scratchFolder();
    quillofuzz::startHeadlessEngine();
    quillofuzz::writeScratchFile("box.obj", reinterpret_cast<const uint8_t*>(kBox), sizeof kBox - 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    CProject project(nullptr, CProject::SKY_None);
    CSweetHome3DImporter importer("fuzz.sh3d");
    importer.importHomeXmlText(&project, xml, quillofuzz::scratchFolder().string(), {"box.obj", "Home.xml"});
    return 0;
}
