// Reading 2,000 material scripts into the content with the catalog registering each material,
// next to the engine parsing the same scripts without the catalog's listener. Needs an X server.
#include "Core/Environment/CGlobals.h"
#include "Core/Materials/CMaterialOrganizer.h"

#include <OgreDataStream.h>
#include <OgreMaterialManager.h>
#include <OgreScriptCompiler.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchHome.h"

namespace {

// Each iteration generates fresh script texts with the clock stopped, feeds them one at a time to
// the engine's script compiler, and then removes the materials so that the next iteration starts
// from the same state. Both benchmarks reach the engine through globals(), which starts it on
// first use and keeps it for the whole process. They differ in the script compiler's listener: the
// catalog run leaves the installed one in place, the floor takes it away for its loop and puts it
// back.
const quillobench::BenchHome benchHome;
constexpr int kScripts = 2000;

// Created on the first call and never deleted, so no engine teardown runs at exit. Callers learn
// of a failed start from a null material organizer.
zelkcore::CGlobals& globals() {
    static zelkcore::CGlobals* s_globals = [] {
        auto* created = new zelkcore::CGlobals;
        created->init(false);
        return created;
    }();
    return *s_globals;
}

// One catalog script a material: id, full names, flags, tile size and one textured pass.
std::vector<std::string> scripts(int round, bool withAttributes = true) {
    std::vector<std::string> texts;
    texts.reserve(kScripts);
    for (int i = 0; i < kScripts; ++i) {
        // The id must match the one removeAll() builds: round 3, script 7 gives "bench/3/7". The
        // full name leaves the round out, so it repeats in every round.
        const std::string id = "bench/" + std::to_string(round) + "/" + std::to_string(i);
        const std::string attributes = withAttributes ? "    zelk_full_names \"Bench/Material " + std::to_string(i) +
                                                            "\"\n    zelk_flags 1\n    zelk_tile_size 0.5 0.5\n"
                                                      : std::string();
        texts.push_back("material \"" + id + "\"\n{\n" + attributes + "    technique\n    {\n        pass\n"
                        "        {\n            diffuse 0.5 0.4 0.3\n            texture_unit\n            {\n"
                        "                texture bench.png\n            }\n        }\n    }\n}\n");
    }
    return texts;
}

void parseAll(const std::vector<std::string>& texts, const char* group) {
    for (size_t i = 0; i < texts.size(); ++i) {
        // The stream wraps the text's own memory without copying or freeing it, so texts must
        // outlive the parse.
        Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream("bench" + std::to_string(i) + ".zelk_material",
                                                              const_cast<char*>(texts[i].data()), texts[i].size()));
        Ogre::ScriptCompilerManager::getSingleton().parseScript(stream, group);
    }
}

void removeAll(int round, const char* group) {
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    for (int i = 0; i < kScripts; ++i) {
        const std::string id = "bench/" + std::to_string(round) + "/" + std::to_string(i);
        // Ids that were not created, or are already gone, are skipped.
        if (materials.resourceExists(id, group))
            materials.remove(id, group);
    }
}

void BM_CatalogRegistersScripts(benchmark::State& state) {
    zelkcore::CMaterialOrganizer* catalog = globals().getMaterialOrganizer();
    if (!catalog) {
        state.SkipWithError("the engine did not start");
        return;
    }
    // The library may call this function several times, and each call starts again at round 1; the
    // ids can repeat because every iteration removes its own.
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<std::string> texts = scripts(++round);
        state.ResumeTiming();
        parseAll(texts, zelkcore::CGlobals::getContentGroupName());
        // Inside the timed part, so the catalog's work after the parse counts too.
        catalog->reportParsedMaterials();
        state.PauseTiming();
        catalog->removeCategory("Bench");
        removeAll(round, zelkcore::CGlobals::getContentGroupName());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CatalogRegistersScripts)->Unit(benchmark::kMillisecond);

// The floor: the stock engine alone, on the same scripts (whose attributes are unknown properties
// it reports) and on the scripts without them.
void BM_EngineParsesScriptsAlone(benchmark::State& state) {
    if (!globals().getMaterialOrganizer()) {
        state.SkipWithError("the engine did not start");
        return;
    }
    Ogre::ScriptCompilerManager& compilers = Ogre::ScriptCompilerManager::getSingleton();
    Ogre::ScriptCompilerListener* listener = compilers.getListener();
    // The listener belongs to the shared compiler manager; unless it is restored after the loop, a
    // later catalog run would parse without it.
    compilers.setListener(nullptr);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<std::string> texts = scripts(++round, state.range(0) != 0);
        state.ResumeTiming();
        parseAll(texts, zelkcore::CGlobals::getContentGroupName());
        state.PauseTiming();
        removeAll(round, zelkcore::CGlobals::getContentGroupName());
        state.ResumeTiming();
    }
    compilers.setListener(listener);
}
BENCHMARK(BM_EngineParsesScriptsAlone)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
