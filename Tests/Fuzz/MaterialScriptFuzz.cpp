// Feeds arbitrary text to the check of material scripts from outside, and what it writes out to
// the engine's script compiler, translators included, as documents, backups and content packs
// hand scripts to it. The written script must pass the check again unchanged, and compile
// without a crash or a stack overflow.

#include "Core/Foundation/Data/CXData.h"
#include "Core/Materials/CMaterialScriptCheck.h"
#include "Tests/Fuzz/FuzzScratch.h"
#include "Tests/Fuzz/OgreHeadless.h"

#include <OgreDataStream.h>
#include <OgreException.h>
#include <OgreResourceGroupManager.h>
#include <OgreScriptCompiler.h>

#include <cstdint>
#include <cstring>

using namespace zelkcore;

namespace {
const char kGroup[] = "FuzzScripts";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quillofuzz::scratchFolder();
    quillofuzz::startHeadlessEngine();
    Ogre::ResourceGroupManager::getSingleton().createResourceGroup(kGroup);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::shared_ptr<CXData> script =
        CMaterialScriptCheck::rewrittenScript(reinterpret_cast<const char*>(data), size);
    if (!script)
        return 0;
    const std::shared_ptr<CXData> again = CMaterialScriptCheck::rewrittenScript(*script);
    if (!again || again->length() != script->length() ||
        std::memcmp(again->bytes(), script->bytes(), script->length()) != 0)
        quillofuzz::fail("a script the check wrote out reads back as another one");
    try {
        Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream("fuzz.material", const_cast<void*>(script->bytes()),
                                                              script->length(), false, true));
        Ogre::ScriptCompilerManager::getSingleton().parseScript(stream, kGroup);
    } catch (const Ogre::Exception&) {
    }
    Ogre::ResourceGroupManager::getSingleton().clearResourceGroup(kGroup);
    return 0;
}
