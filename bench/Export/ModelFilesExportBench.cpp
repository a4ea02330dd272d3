// A storey of 2,016 walls written as an FBX file, next to deflating and writing the same vertex and
// index arrays alone; and as a 3D Studio file, next to lib3ds saving the same file alone. Needs an
// X server for the engine.
#include "bench/BenchExportStorey.h"
#include "Core/Export/CBaseExporter.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Plugins/3ds/C3DSExporter.h"
#include "Plugins/3ds/bench/SaveBaseline.h"
#include "Plugins/Fbx/CFbxExporter.h"

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <Ogre.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace zelkcore;

using quillobench::exportEnvironmentStarted;
using quillobench::ExportStorey;
using quillobench::exportStorey;

std::string folder() {
    return quillobench::exportFolder("models");
}

// Making the writer is timed along with the export, and each pass writes to the same path. The
// file size is read after the loop, so it is that of the last pass. A failed export ends the
// benchmark before the counters are set.
void BM_StoreyToFbx(benchmark::State& state) {
    if (!exportEnvironmentStarted(state))
        return;
    ExportStorey& storey = exportStorey();
    const std::string path = folder() + "/storey.fbx";
    for (auto _ : state) {
        CFbxExporter writer(CObjPointer<CProject>(&storey.project), path, 0);
        if (!writer.doExport(CBaseExporter::SOURCE_CURRENT_STOREY)) {
            state.SkipWithError("the export failed");
            return;
        }
    }
    state.counters["walls"] = double(storey.walls().size());
    state.counters["bytes"] = double(std::filesystem::file_size(path));
}
BENCHMARK(BM_StoreyToFbx)->Unit(benchmark::kMillisecond);

// Every wall mesh's positions, normals, texture coordinates (doubles) and polygon indices, as the
// file holds them, deflated and written: the floor under any binary FBX writer.
void BM_DeflateAndWriteTheSameArrays(benchmark::State& state) {
    // Gathering the arrays from the meshes is set-up; the timed loop only compresses and writes
    // them. Walls without a model representation, and items that are not 3D or have no mesh, add
    // nothing.
    if (!exportEnvironmentStarted(state))
        return;
    ExportStorey& storey = exportStorey();
    std::vector<std::vector<double>> numbers;
    std::vector<std::vector<int32_t>> indices;
    for (CWall* wall : storey.walls()) {
        CRepresentation* model = wall->getRepresentations().getFirstRepresentation(MODEL_VIEW);
        if (!model)
            continue;
        for (const auto& item : model->getItems()) {
            auto* item3D = dynamic_cast<CRepresentItem3D*>(item.get());
            if (!item3D || !item3D->get3DMesh())
                continue;
            CMeshUtils::MeshProperties properties;
            CMeshUtils::parseOgreMesh(item3D->get3DMesh().get(), CMeshUtils::SubmeshTriangles, properties, true);
            // Each vertex gives three doubles for its position, three for its normal and two for
            // its texture coordinates.
            std::vector<double> positions, normals, uvs;
            for (const auto& v : properties.vertices) {
                positions.insert(positions.end(), {v.position[0], v.position[1], v.position[2]});
                normals.insert(normals.end(), {v.normal[0], v.normal[1], v.normal[2]});
                uvs.insert(uvs.end(), {v.u, v.v});
            }
            numbers.push_back(std::move(positions));
            numbers.push_back(std::move(normals));
            numbers.push_back(std::move(uvs));
            std::vector<int32_t> polygon;
            // FBX marks the last corner of a polygon by storing its index i as -i - 1, so the
            // triangle 4, 5, 6 becomes 4, 5, -7. Testing k + 2 against the size, and not k against
            // size - 2, keeps the unsigned arithmetic from wrapping on an empty list, and leaves
            // out an incomplete last triangle.
            for (const auto& sub : properties.submeshes)
                for (size_t k = 0; k + 2 < sub.indices.size(); k += 3)
                    polygon.insert(polygon.end(), {sub.indices[k], sub.indices[k + 1], -sub.indices[k + 2] - 1});
            indices.push_back(std::move(polygon));
        }
    }
    const std::string path = folder() + "/arrays.bin";
    std::string packed;
    // compressBound gives the largest size the result can have, so compress2 does not run out of
    // room. `length` goes in as the buffer's capacity and comes back as the compressed size, and
    // only that many bytes are written. The buffer is shared by all calls, so its storage is
    // reused from array to array.
    auto deflate = [&packed](const void* data, size_t size, FILE* file) {
        uLongf length = compressBound(uLong(size));
        packed.resize(length);
        compress2(reinterpret_cast<Bytef*>(packed.data()), &length, static_cast<const Bytef*>(data), uLong(size),
                  Z_DEFAULT_COMPRESSION);
        std::fwrite(packed.data(), 1, length, file);
    };
    for (auto _ : state) {
        // Opening and closing are timed too, since fclose flushes what stdio still buffers.
        FILE* file = std::fopen(path.c_str(), "wb");
        for (const auto& array : numbers)
            deflate(array.data(), array.size() * sizeof(double), file);
        for (const auto& array : indices)
            deflate(array.data(), array.size() * sizeof(int32_t), file);
        std::fclose(file);
    }
    // Four arrays for each mesh: positions, normals, texture coordinates and indices.
    state.counters["arrays"] = double(numbers.size() + indices.size());
}
BENCHMARK(BM_DeflateAndWriteTheSameArrays)->Unit(benchmark::kMillisecond);

// Measured like the FBX export, with a new writer for each pass over the same path; here the
// constructor is given the source as well as doExport.
void BM_StoreyTo3ds(benchmark::State& state) {
    if (!exportEnvironmentStarted(state))
        return;
    ExportStorey& storey = exportStorey();
    const std::string path = folder() + "/storey.3ds";
    for (auto _ : state) {
        C3DSExporter writer(CObjPointer<CProject>(&storey.project), path, CBaseExporter::SOURCE_CURRENT_STOREY, 0);
        if (!writer.doExport(CBaseExporter::SOURCE_CURRENT_STOREY)) {
            state.SkipWithError("the export failed");
            return;
        }
    }
    state.counters["walls"] = double(storey.walls().size());
    state.counters["bytes"] = double(std::filesystem::file_size(path));
}
BENCHMARK(BM_StoreyTo3ds)->Unit(benchmark::kMillisecond);

// The file the writer made, read back by lib3ds and saved again by it: the floor under any writer
// that saves through lib3ds.
void BM_Lib3dsSaveOfTheSameFile(benchmark::State& state) {
    // The export and the reading back happen once, ahead of the loop, so that only lib3ds's saving
    // is timed.
    if (!exportEnvironmentStarted(state))
        return;
    ExportStorey& storey = exportStorey();
    const std::string source = folder() + "/source.3ds";
    {
        // The inner block destroys the writer before the file is read back.
        C3DSExporter writer(CObjPointer<CProject>(&storey.project), source, CBaseExporter::SOURCE_CURRENT_STOREY, 0);
        writer.doExport(CBaseExporter::SOURCE_CURRENT_STOREY);
    }
    const quillo3ds::baseline::Resave file(source);
    if (!file.loaded()) {
        state.SkipWithError("lib3ds cannot read the file");
        return;
    }
    // Saved under another name, so the source file stays as the exporter wrote it.
    const std::string target = folder() + "/plain.3ds";
    for (auto _ : state)
        benchmark::DoNotOptimize(file.saveTo(target));
}
BENCHMARK(BM_Lib3dsSaveOfTheSameFile)->Unit(benchmark::kMillisecond);

} // namespace
