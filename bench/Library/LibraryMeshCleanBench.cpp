// The clean-up of unused library meshes over 5,000 user objects and 20,000 mesh files, run pass by
// pass as the idle passes run it: the longest pass (goal: about 16 ms, the budget of one pass) and
// the whole (goal: within 2x of reading the objects' product documents and listing the meshes
// folder alone). Needs an X server (xvfb-run).
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Serialization/CRootSerializerClients.h"

#include "bench/BenchHome.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace zelkcore;

// Constructed during static initialisation, so it is in place before the fixture asks CXSettings
// for the data path, and it outlives that fixture, which is built later and destroyed earlier.
const quillobench::BenchHome benchHome;

constexpr int kObjects = 5000;
// Three meshes each object uses, and one no one does: 20,000 files.
constexpr int kUsedPerObject = 3;

// Object ids take the numbers below kObjects and product ids those from kObjects on. The number
// 5000 is 1388 in hex and gives {30001388-0000-4000-8000-000000001388}.
std::string guid(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08x-0000-4000-8000-%012x}", 0x30000000u + unsigned(n), unsigned(n));
    return text;
}

// Replaces an existing file and creates missing folders; the temporary stream closes at the end of
// its statement, so the file is complete when the function returns.
void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Builds one object file as text. record(7) names used_7_0.mesh, used_7_1.mesh and used_7_2.mesh,
// and the fixture must create its files under exactly these names, or they would not count as
// used.
std::string record(int n) {
    std::string items;
    for (int k = 0; k < kUsedPerObject; ++k)
        items += "<_" + std::to_string(k) + " itemType=\"2\" mesh3Dname=\"used_" + std::to_string(n) + "_" +
                 std::to_string(k) + ".mesh\"/>";
    const std::string product = "<Document serializeVersion=\"280\" generator=\"bench\"><products count=\"1\"><_0 "
                                "class=\"Furniture\" customName=\"Piece\"><representations count=\"1\"><_0><items "
                                "count=\"" + std::to_string(kUsedPerObject) + "\">" + items +
                                "</items></_0></representations></_0></products></Document>";
    // The product document sits in a CDATA section, so its tags and quotes need no escaping inside
    // the outer XML; it must not contain the sequence that closes such a section.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document serializeVersion=\"280\" generator=\"bench\" "
           "count=\"1\"><_0 fullNames=\"&quot;Bench/Piece " + std::to_string(n) + "&quot; \" GUID=\"" + guid(n) +
           "\" Description=\"A piece\" Keywords=\"\" vendorName=\"Bench\" Product=\"" + guid(kObjects + n) +
           "\"><ProductData><![CDATA[" + product + "]]></ProductData></_0></Document>\n";
}

struct Library {
    // The files are written before CGlobals starts, so the organizer finds the full library at its
    // first start. A failed init leaves globals null, which the benchmarks take as the sign to
    // skip.
    Library() {
        user = CXSettings::getApplicationDataPath();
        std::string items;
        for (int n = 0; n < kObjects; ++n) {
            write(user / "Library" / "Items" / (guid(n) + ".xml"), record(n));
            items += "<_" + std::to_string(n) + " GUID=\"" + guid(n) + "\" customName=\"Piece " + std::to_string(n) + "\"/>";
            for (int k = 0; k < kUsedPerObject; ++k)
                write(user / "Meshes" / ("used_" + std::to_string(n) + "_" + std::to_string(k) + ".mesh"), "mesh");
            write(user / "Meshes" / ("unused_" + std::to_string(n) + ".mesh"), "mesh");
        }
        // The tree must agree with the record files: the same GUIDs, one entry per object, and a
        // count equal to kObjects. The category with the empty title is the root around Bench.
        write(user / "Library" / "Items" / "CategoriesTree.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document serializeVersion=\"280\" generator=\"bench\">"
              "<categories count=\"1\"><_0 Title=\"\"><categories count=\"1\"><_0 Title=\"Bench\"><items count=\"" +
                  std::to_string(kObjects) + "\">" + items + "</items></_0></categories></_0></categories></Document>\n");
        globals = std::make_unique<CGlobals>();
        if (!globals->init(false))
            globals.reset();
        std::fprintf(stderr, "Objects in the library: %zu\n",
                     globals ? CLibraryOrganizer::getOrganizer()->getObjectCount() : size_t(0));
    }
    // destroy() runs while the object still exists; the unique_ptr frees it afterwards. After a
    // failed start there is nothing to shut down.
    ~Library() {
        if (globals)
            globals->destroy();
    }
    // The files the last clean set aside go back, so that every run has the same to do.
    void putBack() {
        // Before the first clean this folder may not exist; with the error code the iterator is
        // then empty instead of throwing.
        const fs::path aside = user / "Temp" / "Meshes";
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(aside, error))
            fs::rename(entry.path(), user / "Meshes" / entry.path().filename());
    }
    fs::path user;
    std::unique_ptr<CGlobals> globals;
};

Library& library() {
    static Library instance;
    return instance;
}

void BM_MeshCleanInIdlePasses(benchmark::State& state) {
    Library& fixture = library();
    CLibraryOrganizer* organizer = CLibraryOrganizer::getOrganizer();
    if (!fixture.globals || !organizer) {
        state.SkipWithError("the environment did not start");
        return;
    }
    // The longest pass is taken over all iterations, while the organizer's counters are reset
    // before each clean, so passes and moved describe the last one.
    double longest = 0;
    size_t passes = 0;
    size_t moved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.putBack();
        organizer->resetMeshCleanCounters();
        organizer->setLibraryChanged(true);
        state.ResumeTiming();
        bool done = false;
        // Each call gets a budget of 16 ms, and the loop runs until one returns true. The clock is
        // read around the call, so an overrun shows: a pass of 18.5 ms raises longest to at least
        // 18.5.
        while (!done) {
            const auto start = std::chrono::steady_clock::now();
            done = organizer->cleanUnusedMeshesPass(std::chrono::milliseconds(16));
            longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        passes = organizer->getMeshCleanCounters().passes;
        moved = organizer->getMeshCleanCounters().filesMoved;
    }
    state.counters["longest_pass_ms"] = longest;
    state.counters["passes"] = double(passes);
    state.counters["moved"] = double(moved);
}
BENCHMARK(BM_MeshCleanInIdlePasses)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the clean-up cannot do without: every object's product document read and its mesh names
// taken, and the meshes folder listed.
void BM_ReadProductDocumentsAndListMeshes(benchmark::State& state) {
    Library& fixture = library();
    CLibraryOrganizer* organizer = CLibraryOrganizer::getOrganizer();
    if (!fixture.globals || !organizer) {
        state.SkipWithError("the environment did not start");
        return;
    }
    const std::vector<std::string> ids = organizer->getObjectIds();
    for (auto _ : state) {
        // With three names taken from each document, the sum reaches 5,000 x 3 = 15,000; handing
        // it to DoNotOptimize keeps the compiler from dropping it.
        size_t names = 0;
        for (const std::string& id : ids) {
            std::vector<std::string> meshes;
            CRootSerializerClients::getRepresentationName(organizer->getProductDataForObjectId(id), nullptr, true, &meshes);
            names += meshes.size();
        }
        std::vector<std::string> files;
        // The name "." makes the helper yield the folder itself rather than a file in it.
        CXFileManager::contentsOfDirectoryAtPath(CResourceLocator::constructUserPath(CResourceLocator::Meshes, "."), files);
        std::sort(files.begin(), files.end());
        benchmark::DoNotOptimize(names);
        benchmark::DoNotOptimize(files);
    }
}
BENCHMARK(BM_ReadProductDocumentsAndListMeshes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
