// The object library's start-up over a user folder of 5,000 objects with their tree, next to
// listing the folder and parsing the tree with pugixml alone (goal: within twice that), and the
// start over 1,000 objects whose tree was written by version 272, which reads every record and
// writes the tree again. Runs headless.

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Library/CLibraryOrganizer.h"

namespace {

namespace fs = std::filesystem;
using zelkcore::CBaseOrganizer;
using zelkcore::CGlobals;
using zelkcore::CLibraryOrganizer;

// The offset keeps the first group at eight hex digits and the last group repeats the number, so
// different numbers give different ids: guid(5) is {10000005-0000-4000-8000-000000000005}. The
// text has 38 characters and a terminator, which fits the 40-byte buffer.
std::string guid(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08x-0000-4000-8000-%012x}", 0x10000000u + unsigned(n), unsigned(n));
    return text;
}

// A user folder of `count` objects in 50 categories, each with a small product document.
struct UserFolder {
    fs::path root;
    // Whatever a broken-off run left under this name is deleted first, so the folder holds only
    // what is written below.
    explicit UserFolder(int count, const char* name) : root(fs::temp_directory_path() / name) {
        fs::remove_all(root);
        fs::create_directories(root / "Library" / "Items");
        CLibraryOrganizer writer;
        writer.initLibrary(locations());
        const std::string product = "<Document serializeVersion=\"280\"><products count=\"1\"><_0 class=\"Furniture\" "
                                    "customName=\"Chair\"><place location=\"0,0,0\"/></_0></products></Document>";
        zelkcore::CObjPointer<CBaseOrganizer::CCategoryItem> tree(new CBaseOrganizer::CCategoryItem("", true));
        for (int i = 0; i < count; ++i) {
            // The remainder spreads the objects evenly: object 123 lands in Category 23, and 5,000
            // objects make 100 per category.
            const std::string fullName =
                "Furnishing/Category " + std::to_string(i % 50) + "/Object " + std::to_string(i);
            // Object ids use the numbers 0 to count - 1 and product ids count to 2 * count - 1, so
            // the two sets never overlap.
            CLibraryOrganizer::CLibraryObject record(guid(i), fullName, "A chair of the benchmark",
                                                     "\"chair\" \"wood\" ", guid(count + i), "Vendor", false);
            writer.saveLibraryObject((root / "Library" / "Items").string(), record,
                                     zelkcore::CXData::dataWithBytes(product.data(), product.size()));
            // The same path and id go into the in-memory tree, which is written once after the
            // loop, so tree and record files agree.
            CBaseOrganizer::CAddVisitor add(fullName, record.m_id, record.searchText(), 1, true, -1, false);
            tree->visit(&add, CBaseOrganizer::kEntering);
        }
        CLibraryOrganizer::saveAllCategoriesTree(treeFile().string(), tree.get());
        // The first start adds the favourites category to the tree; later ones change nothing.
        CLibraryOrganizer first;
        first.initLibrary(locations());
    }
    ~UserFolder() { fs::remove_all(root); }
    fs::path treeFile() const { return root / "Library" / "Items" / "CategoriesTree.xml"; }
    std::vector<std::pair<std::string, int>> locations() const {
        return {{root.string(), CGlobals::UserData}, {(root / "Temp").string(), CGlobals::UserTemp}};
    }
};

// The framework may call a benchmark function several times to settle the iteration count; the
// static folder is built on the first call only. Each iteration also times the destruction of the
// organizer at the end of the loop body.
void BM_LibraryStartUp(benchmark::State& state) {
    static UserFolder folder(5000, "quillo-library-bench-5000");
    for (auto _ : state) {
        CLibraryOrganizer library;
        library.initLibrary(folder.locations());
        benchmark::DoNotOptimize(library.getObjectCount());
    }
    state.counters["objects"] = 5000;
}
BENCHMARK(BM_LibraryStartUp)->Unit(benchmark::kMillisecond);

// The folder name matches BM_LibraryStartUp, so this second instance empties and refills the same
// directory when first reached. At exit both destructors remove it, and the later one finds
// nothing to delete.
void BM_ListFolderAndParseTreeWithPugixml(benchmark::State& state) {
    static UserFolder folder(5000, "quillo-library-bench-5000");
    for (auto _ : state) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.root / "Library" / "Items"))
            names.push_back(entry.path().filename().string());
        pugi::xml_document tree;
        benchmark::DoNotOptimize(tree.load_file(folder.treeFile().c_str()));
        benchmark::DoNotOptimize(names.size());
    }
}
BENCHMARK(BM_ListFolderAndParseTreeWithPugixml)->Unit(benchmark::kMillisecond);

void BM_LibraryResaveOfVersion272(benchmark::State& state) {
    static UserFolder folder(1000, "quillo-library-bench-1000");
    std::ifstream in(folder.treeFile(), std::ios::binary);
    std::string tree((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t version = tree.find("serializeVersion=\"280\"");
    // Both strings are 22 characters long, so only the version digits change. The text must be
    // present: on npos, replace would throw std::out_of_range.
    tree.replace(version, 22, "serializeVersion=\"272\"");
    for (auto _ : state) {
        state.PauseTiming();
        // The start under test writes the tree again, so the old text is put back before each
        // iteration. The temporary stream closes at the end of this statement, before the
        // organizer reads the file.
        std::ofstream(folder.treeFile(), std::ios::binary) << tree;
        state.ResumeTiming();
        CLibraryOrganizer library;
        library.initLibrary(folder.locations());
        benchmark::DoNotOptimize(library.getObjectCount());
    }
    state.counters["objects"] = 1000;
}
BENCHMARK(BM_LibraryResaveOfVersion272)->Unit(benchmark::kMillisecond);

} // namespace
