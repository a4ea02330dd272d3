// A storey of 2,016 walls written as X3D, next to pugixml saving a document of the same elements
// and attributes; and a USDZ package of a 50 MB scene with 20 textures, next to minizip storing
// the same entries alone. Needs an X server for the engine.
#include "bench/BenchExportStorey.h"
#include "Core/Export/CBaseExporter.h"
#include "Platform/UsdZ/UsdzArchive.h"
#include "Plugins/Vrml/CVRMLExporter.h"

#include <benchmark/benchmark.h>
#include <minizip/zip.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zelkcore;

using quillobench::exportEnvironmentStarted;
using quillobench::ExportStorey;
using quillobench::exportStorey;

std::string folder() {
    return quillobench::exportFolder("scene");
}

void BM_StoreyToX3D(benchmark::State& state) {
    if (!exportEnvironmentStarted(state))
        return;
    ExportStorey& storey = exportStorey();
    const std::string path = folder() + "/storey.x3d";
    for (auto _ : state) {
        // The writer is made anew in each round, so its construction and destruction are timed
        // along with the export. The storey and the third argument are the same here and in
        // BM_PugixmlOfTheSameNodes, so both benchmarks deal with the same elements.
        CVRMLExporter writer(CObjPointer<CProject>(&storey.project), path, true);
        if (!writer.doExport(CBaseExporter::SOURCE_CURRENT_STOREY)) {
            state.SkipWithError("the export failed");
            return;
        }
    }
    state.counters["walls"] = double(storey.walls().size());
    state.counters["bytes"] = double(std::filesystem::file_size(path));
}
BENCHMARK(BM_StoreyToX3D)->Unit(benchmark::kMillisecond);

// The file the writer made, read into a pugixml tree once; each round builds the same tree again
// from its element names and attribute texts and saves it: what any X3D writer through pugixml
// must do.
void BM_PugixmlOfTheSameNodes(benchmark::State& state) {
    if (!exportEnvironmentStarted(state))
        return;
    ExportStorey& storey = exportStorey();
    const std::string source = folder() + "/source.x3d";
    {
        CVRMLExporter writer(CObjPointer<CProject>(&storey.project), source, true);
        writer.doExport(CBaseExporter::SOURCE_CURRENT_STOREY);
    }
    pugi::xml_document original;
    if (!original.load_file(source.c_str())) {
        state.SkipWithError("the file cannot be read");
        return;
    }
    const std::string target = folder() + "/plain.x3d";
    size_t nodes = 0;
    for (auto _ : state) {
        pugi::xml_document copy;
        // Reset in each round: the counter then gives the elements of one document, not their sum
        // over however many rounds the benchmark library chose to run.
        nodes = 0;
        // A struct with a call operator, since a lambda cannot call itself by name. The target
        // node is passed by value but is only a handle into the copy's tree, so appending to it
        // changes the document. The reference member lets each level of the recursion add to one
        // count.
        struct Copier {
            size_t& nodes;
            void operator()(const pugi::xml_node& from, pugi::xml_node to) {
                for (const pugi::xml_node& child : from.children()) {
                    if (child.type() != pugi::node_element)
                        continue;
                    ++nodes;
                    pugi::xml_node made = to.append_child(child.name());
                    // The temporary string lives to the end of the statement, and pugixml copies
                    // the text into the new document's own memory, so no pointer into the
                    // temporary stays behind.
                    for (const pugi::xml_attribute& attribute : child.attributes())
                        made.append_attribute(attribute.name()).set_value(std::string(attribute.value()).c_str());
                    (*this)(child, made);
                }
            }
        };
        Copier{nodes}(original, copy);
        copy.save_file(target.c_str(), "\t");
    }
    state.counters["nodes"] = double(nodes);
}
BENCHMARK(BM_PugixmlOfTheSameNodes)->Unit(benchmark::kMillisecond);

// A 50 MB scene text and 20 textures of 1 MB, made once.
struct PackageFiles {
    // The two lists run in step: names[i] is the entry name under which paths[i] goes into a
    // package.
    std::vector<std::string> paths;
    std::vector<std::string> names;
    PackageFiles() {
        const std::string base = folder() + "/package";
        std::filesystem::create_directories(base);
        auto make = [&](const std::string& name, size_t size) {
            const std::string path = base + "/" + name;
            std::ofstream out(path, std::ios::binary);
            std::string block(1 << 20, 'x');
            for (size_t i = 0; i < block.size(); ++i)
                block[i] = char('a' + (i * 7) % 26);
            // Writes whole blocks and cuts the last one to what is left: 1.5 MB would go out as 1
            // MB and then 0.5 MB. The sizes asked for below are whole multiples, 50 blocks and 1.
            for (size_t done = 0; done < size; done += block.size())
                out.write(block.data(), std::streamsize(std::min(block.size(), size - done)));
            paths.push_back(path);
            names.push_back(name);
        };
        make("scene.usda", 50u << 20);
        for (int i = 0; i < 20; ++i)
            make("Texture_" + std::to_string(i) + ".png", 1u << 20);
    }
};

PackageFiles& packageFiles() {
    // Built on the first call, which both package benchmarks make ahead of their timed loop, so
    // the writing of these 70 MB is in neither result and both read the same files.
    static PackageFiles files;
    return files;
}

void BM_UsdzPackage(benchmark::State& state) {
    PackageFiles& files = packageFiles();
    const std::string target = folder() + "/scene.usdz";
    for (auto _ : state) {
        usdz::UsdzArchive archive;
        bool ok = archive.open(target);
        for (size_t i = 0; i < files.paths.size(); ++i)
            ok = ok && archive.addFile(files.paths[i], files.names[i]);
        // close() stands first so that it runs even when an entry failed. After a failed open or
        // addFile the loop above skips the remaining files, since ok stays false.
        if (!archive.close() || !ok) {
            state.SkipWithError("the package failed");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(target)));
}
BENCHMARK(BM_UsdzPackage)->Unit(benchmark::kMillisecond);

// The same stored entries through minizip's own file functions, each file read into memory.
void BM_MinizipStoredEntries(benchmark::State& state) {
    PackageFiles& files = packageFiles();
    const std::string target = folder() + "/plain.zip";
    std::vector<char> buffer;
    for (auto _ : state) {
        zipFile zip = zipOpen64(target.c_str(), APPEND_STATUS_CREATE);
        for (size_t i = 0; i < files.paths.size(); ++i) {
            std::ifstream in(files.paths[i], std::ios::binary);
            buffer.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            zip_fileinfo info{};
            // Method 0 stores the bytes without compression, and the last 0 leaves Zip64 off for
            // the entry, which must then stay below 4 GB; the largest here is 50 MB.
            zipOpenNewFileInZip64(zip, files.names[i].c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0);
            zipWriteInFileInZip(zip, buffer.data(), unsigned(buffer.size()));
            zipCloseFileInZip(zip);
        }
        // Writes the central directory, without which a reader could not find the entries.
        zipClose(zip, nullptr);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(target)));
}
BENCHMARK(BM_MinizipStoredEntries)->Unit(benchmark::kMillisecond);

} // namespace
