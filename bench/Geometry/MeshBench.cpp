// The mesh optimizer next to the engine's own loading of the same mesh file and a plain copy of
// its index buffers, and the triangle enumerator next to a raw loop over the locked indices. The
// engine runs headless, with system-memory buffers.
#include "bench/BenchLeftovers.h"
#include "Core/Geometry/CMeshOptimizer.h"
#include "Core/Geometry/IndexDataVariant.h"
#include "Core/Geometry/TrianglesEnumerator.h"

#include <Ogre.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace {

// Builds one mesh in memory, exports it to a temporary folder and times several ways of reading
// it. Every benchmark reaches the mesh through engine(), which sets up Ogre on the first call and
// keeps it until the process exits. The optimizer and the engine's loader each produce a mesh that
// is removed from the manager within the iteration. The enumerators and the raw loop add up the
// same indices, so their item rates compare directly.
constexpr int kSubMeshes = 40;
constexpr int kMaterials = 8;
constexpr int kGrid = 50; // 50 x 50 cells, two triangles each: 5,000 triangles a sub-mesh

// Holds Ogre in the order it has to be built: the log manager, so that Root finds one and does not
// make its own, then Root, then the buffer manager, and only then the mesh, whose buffers come
// from that manager.
struct Engine {
    quillobench::BenchLeftovers leftovers{"MeshBench"};
    std::unique_ptr<Ogre::LogManager> log;
    std::unique_ptr<Ogre::Root> root;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers;
    Ogre::MeshPtr mesh;
    std::filesystem::path folder;

    Engine() {
        log = std::make_unique<Ogre::LogManager>();
        // The last argument suppresses the file output, so no MeshBench.log is written.
        log->createLog("MeshBench.log", true, false, true);
        // Empty names mean no plugin list, so no render system is loaded; the default buffer
        // manager made next provides the buffers instead.
        root = std::make_unique<Ogre::Root>("", "", "");
        buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
        mesh = makeMesh("bench.mesh");
        std::string pattern = (std::filesystem::temp_directory_path() / "quillo-mesh-bench-XXXXXX").string();
        // mkdtemp writes the final name over the X's in the string itself; folder stays empty if
        // it fails.
        if (mkdtemp(pattern.data()))
            folder = pattern;
        Ogre::MeshSerializer().exportMesh(mesh.get(), (folder / "bench.mesh").string());
        // The export comes first, because initialising the group is what indexes the files of the
        // folder.
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(folder.string(), "FileSystem", "Bench");
        Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup("Bench");
    }

    ~Engine() {
        // These resets are spelled out because members would otherwise end only after this body,
        // that is, after the folder is removed and after the leftovers check. The order is the
        // reverse of the construction.
        mesh.reset();
        buffers.reset();
        root.reset();
        log.reset();
        // With an error code remove_all reports failures through it, so a failed deletion does not
        // throw out of the destructor.
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
        leftovers.check();
    }

    // 200,000 triangles in 40 sub-meshes with their own vertices, over 8 materials.
    static Ogre::MeshPtr makeMesh(const std::string& name) {
        Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, Ogre::RGN_DEFAULT);
        for (int m = 0; m < kMaterials; ++m)
            Ogre::MaterialManager::getSingleton().create("material" + std::to_string(m), Ogre::RGN_DEFAULT);
        // 50 cells need 51 points a side: 51 x 51 = 2,601 vertices, so the highest index is 2,600
        // and fits 16 bits.
        const int side = kGrid + 1;
        for (int s = 0; s < kSubMeshes; ++s) {
            Ogre::SubMesh* sub = mesh->createSubMesh();
            // s % 8 deals the materials out in turn: sub-meshes 0, 8, 16, 24 and 32 share
            // material0, which makes five sub-meshes for each material.
            sub->setMaterialName("material" + std::to_string(s % kMaterials));
            sub->useSharedVertices = false;
            // The sub-mesh owns this object and deletes it.
            sub->vertexData = new Ogre::VertexData();
            sub->vertexData->vertexCount = side * side;
            auto* declaration = sub->vertexData->vertexDeclaration;
            // Position, normal and texture coordinates lie at bytes 0, 12 and 24 and end at 32,
            // the vertex size given to the buffer and the eight floats pushed for each point. A
            // change to one of these needs the others changed too.
            declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
            declaration->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
            declaration->addElement(0, 24, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES);
            auto vertices = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
                32, side * side, Ogre::HardwareBuffer::HBU_STATIC);
            std::vector<float> data;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    data.insert(data.end(), {float(x), float(y), float(s), 0, 0, 1, x / 50.0f, y / 50.0f});
            vertices->writeData(0, data.size() * sizeof(float), data.data(), true);
            sub->vertexData->vertexBufferBinding->setBinding(0, vertices);
            std::vector<uint16_t> indices;
            for (int y = 0; y < kGrid; ++y)
                for (int x = 0; x < kGrid; ++x) {
                    // The corners of a cell: for x = 1, y = 1 they are a = 52, b = 53, c = 103, d
                    // = 104, giving triangles 52 53 104 and 52 104 103. Both run counter-clockwise
                    // seen from +Z, in agreement with the normal (0, 0, 1).
                    const uint16_t a = uint16_t(y * side + x), b = uint16_t(a + 1), c = uint16_t(a + side),
                                   d = uint16_t(c + 1);
                    indices.insert(indices.end(), {a, b, d, a, d, c});
                }
            // 2,500 cells of six indices: 15,000 indices, or 30,000 bytes a sub-mesh.
            sub->indexData->indexCount = indices.size();
            sub->indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
                Ogre::HardwareIndexBuffer::IT_16BIT, indices.size(), Ogre::HardwareBuffer::HBU_STATIC);
            sub->indexData->indexBuffer->writeData(0, indices.size() * 2, indices.data(), true);
        }
        // A mesh made by hand gets no bounds from its buffers. The farthest vertex, (50, 50, 39),
        // is about 81 from the origin, within the radius of 100.
        mesh->_setBounds(Ogre::AxisAlignedBox(0, 0, 0, kGrid, kGrid, kSubMeshes), false);
        mesh->_setBoundingSphereRadius(100);
        return mesh;
    }
};

Engine& engine() {
    static Engine instance;
    return instance;
}

void BM_Optimize(benchmark::State& state) {
    const Ogre::Mesh* mesh = engine().mesh.get();
    for (auto _ : state) {
        zelkcore::COgreMeshOptimizer optimizer(mesh);
        Ogre::MeshPtr result = optimizer.createOgreMesh("optimized");
        benchmark::DoNotOptimize(result.get());
        // Frees the name "optimized" for the next iteration; the removal is part of the measured
        // time.
        Ogre::MeshManager::getSingleton().remove(result);
    }
}
BENCHMARK(BM_Optimize)->Unit(benchmark::kMillisecond);

void BM_EngineLoadOfTheSameFile(benchmark::State& state) {
    // Called only for its effect: the group "Bench" and its file must exist before the first load,
    // and the setup stays out of the timing.
    engine();
    for (auto _ : state) {
        Ogre::MeshPtr loaded = Ogre::MeshManager::getSingleton().load("bench.mesh", "Bench");
        benchmark::DoNotOptimize(loaded.get());
        // Without the removal the next load would find the mesh by name and return it without
        // reading the file.
        Ogre::MeshManager::getSingleton().remove(loaded);
    }
}
BENCHMARK(BM_EngineLoadOfTheSameFile)->Unit(benchmark::kMillisecond);

void BM_CopyIndexBuffers(benchmark::State& state) {
    const Ogre::Mesh* mesh = engine().mesh.get();
    // Kept outside the loop so that its memory is reused: all buffers have the same size, so after
    // the first resize only the copying of 40 x 30,000 bytes is left to measure.
    std::vector<uint8_t> copy;
    for (auto _ : state) {
        for (unsigned short i = 0; i < mesh->getNumSubMeshes(); ++i) {
            const Ogre::HardwareIndexBufferSharedPtr& buffer = mesh->getSubMesh(i)->indexData->indexBuffer;
            copy.resize(buffer->getSizeInBytes());
            buffer->readData(0, copy.size(), copy.data());
            benchmark::DoNotOptimize(copy.data());
        }
    }
}
BENCHMARK(BM_CopyIndexBuffers)->Unit(benchmark::kMillisecond);

void BM_EnumerateTriangles(benchmark::State& state) {
    const Ogre::Mesh* mesh = engine().mesh.get();
    for (auto _ : state) {
        uint64_t sum = 0;
        for (unsigned short i = 0; i < mesh->getNumSubMeshes(); ++i) {
            const Ogre::SubMesh* sub = mesh->getSubMesh(i);
            zelkcore::TrianglesEnumerator walk(
                zelkcore::IndexDataVariant::create(sub->indexData, Ogre::HardwareBuffer::HBL_READ_ONLY),
                sub->operationType);
            uint32_t a, b, c;
            while (walk.getNextTriangle(a, b, c))
                sum += a + b + c;
        }
        // Makes the sum count as used, so the compiler cannot drop the walk that computes it.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSubMeshes * kGrid * kGrid * 2);
}
BENCHMARK(BM_EnumerateTriangles)->Unit(benchmark::kMillisecond);

// The same triangles in one pass, each checked against the vertex count, as the optimizer and the
// mesh reader take them.
void BM_EnumerateTrianglesInOnePass(benchmark::State& state) {
    const Ogre::Mesh* mesh = engine().mesh.get();
    for (auto _ : state) {
        uint64_t sum = 0;
        for (unsigned short i = 0; i < mesh->getNumSubMeshes(); ++i) {
            const Ogre::SubMesh* sub = mesh->getSubMesh(i);
            zelkcore::TrianglesEnumerator walk(
                zelkcore::IndexDataVariant::create(sub->indexData, Ogre::HardwareBuffer::HBL_READ_ONLY),
                sub->operationType);
            // The limit is the sub-mesh's own vertex count, 2,601 here; a sub-mesh without vertex
            // data gets the largest 32-bit value instead.
            walk.forEachTriangleBelow(sub->vertexData ? sub->vertexData->vertexCount : UINT32_MAX,
                                      [&](uint32_t a, uint32_t b, uint32_t c) { sum += a + b + c; });
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSubMeshes * kGrid * kGrid * 2);
}
BENCHMARK(BM_EnumerateTrianglesInOnePass)->Unit(benchmark::kMillisecond);

void BM_RawIndexLoop(benchmark::State& state) {
    const Ogre::Mesh* mesh = engine().mesh.get();
    for (auto _ : state) {
        uint64_t sum = 0;
        for (unsigned short i = 0; i < mesh->getNumSubMeshes(); ++i) {
            const Ogre::IndexData* data = mesh->getSubMesh(i)->indexData;
            Ogre::HardwareBufferLockGuard lock(data->indexBuffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
            // This cast holds only because makeMesh creates 16-bit index buffers; 32-bit ones
            // would be read as twice as many halves.
            const auto* indices = static_cast<const uint16_t*>(lock.pData);
            // Written as k + 2 < count so that a count below three does not wrap around as count -
            // 2 would. An incomplete last triangle is left out: with 7 indices k takes 0 and 3 and
            // stops at 6.
            for (size_t k = 0; k + 2 < data->indexCount; k += 3)
                sum += uint32_t(indices[k]) + indices[k + 1] + indices[k + 2];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSubMeshes * kGrid * kGrid * 2);
}
BENCHMARK(BM_RawIndexLoop)->Unit(benchmark::kMillisecond);

} // namespace
