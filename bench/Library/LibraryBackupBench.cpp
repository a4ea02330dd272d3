// A backup of the user's libraries (2,000 objects with previews and meshes, 500 materials with a
// texture each) next to writing the same files with the same storage methods through minizip alone
// (goal: within 1.2x), and the restore of that backup with its recovery copy; one 512 x 512 library
// preview next to a bare off-screen screenshot of the same product (goal: within 1.2x). Run under
// an X server (xvfb-run); the folders are temporary.
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Library/CLibrariesBackuper.h"
#include "Core/Library/CLibraryCommands.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CWalkman.h"
#include "Core/Library/CLibraryOrganizer.h"

#include "bench/BenchHome.h"

#include <benchmark/benchmark.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <Ogre.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace zelkcore;

// Fills a temporary home with generated materials, meshes, previews and library objects, then
// times backup, restore and preview against barer ways to do the same work. The home is a
// namespace-scope object, so it is set up before main and outlives the library fixture, which is
// built on the first call of library(). Each benchmark checks that the fixture's environment
// started and is skipped if not. Backup, restore and the minizip run work on the same user folder.
const quillobench::BenchHome benchHome;

constexpr int kObjects = 2000;
constexpr int kTextures = 500;

// Makes a repeatable id from a number: 5 gives {20000005-0000-4000-8000-000000000005}. The 38
// characters and the final zero fit the 40 bytes. Callers keep their ranges apart: objects from 0,
// their second ids from 2,000, materials from 100,000.
std::string guid(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08x-0000-4000-8000-%012x}", 0x20000000u + unsigned(n), unsigned(n));
    return text;
}

// The same seed gives the same bytes in every run. Random bytes hardly compress, much like the
// contents of a real PNG, though they are not an image.
std::string noise(size_t length, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(length, '\0');
    for (char& c : bytes)
        c = char(random() & 0xff);
    return bytes;
}

void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the file is written out when
    // the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

// An object's mesh as the program stores it: a ribbed bowl of 160 vertices with normals, 256
// triangles, its ribs' depth different for every object so that no two files are the same.
void storeObjectMesh(const fs::path& path, int n) {
    // Held until the function returns, since everything below works on Ogre's shared managers.
    CXOgreLockGuard lock;
    Ogre::ManualObject object("bench object");
    object.begin("BaseWhite", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    // 5 rings of 32 points are the 160 vertices; the 4 bands between them, with 32 quads each, are
    // the 256 triangles.
    constexpr int kAround = 32, kRings = 5;
    for (int ring = 0; ring < kRings; ++ring)
        for (int k = 0; k < kAround; ++k) {
            const float angle = Ogre::Math::TWO_PI * float(k) / kAround;
            // Points with an even k lie on the plain ring; odd ones stand out by n % 97
            // thousandths, from 0 to 0.096. For n = 100 on ring 2 the radii alternate between 0.3
            // and 0.303.
            const float radius = 0.2f + 0.05f * float(ring) + ((k % 2) ? 0.001f * float(n % 97) : 0.0f);
            object.position(radius * std::cos(angle), radius * std::sin(angle), 0.08f * float(ring));
            object.normal(Ogre::Vector3(std::cos(angle), std::sin(angle), -0.5f).normalisedCopy());
        }
    for (int ring = 0; ring + 1 < kRings; ++ring)
        for (int k = 0; k < kAround; ++k) {
            // The remainder closes the ring: on ring 0, k = 31 gives a = 31 and b = 0, and the
            // quad is 31, 0, 32, 63, the last two one ring further up.
            const uint32_t a = uint32_t(ring * kAround + k), b = uint32_t(ring * kAround + (k + 1) % kAround);
            object.quad(a, b, b + kAround, a + kAround);
        }
    object.end();
    Ogre::MeshPtr mesh = object.convertToMesh("bench object mesh", Ogre::RGN_DEFAULT);
    fs::create_directories(path.parent_path());
    CMeshUtils::storeMeshToPath(mesh.get(), path.string());
    // The converted mesh is registered under a fixed name, so it has to go before the next object
    // is converted.
    Ogre::MeshManager::getSingleton().remove(mesh);
}

// Writes the files first and starts the environment in between, because objects can only be added
// to a running library. A null globals marks a failed start, and the benchmarks test it before
// they touch anything else.
struct Library {
    Library() {
        user = CXSettings::getApplicationDataPath();
        // The materials are read when the environment starts: they are there before it.
        for (int i = 0; i < kTextures; ++i) {
            const std::string id = guid(100000 + i);
            write(user / "Materials" / "scripts" / (id + ".zelk_material"),
                  "material \"" + id + "\"\n{\n    zelk_full_names \"Bench/Material " + std::to_string(i) +
                      "\"\n    zelk_flags 0\n    technique\n    {\n        pass\n        {\n            texture_unit\n"
                      "            {\n                texture bench_" + std::to_string(i) +
                      ".png\n            }\n        }\n    }\n}\n");
            // 500 textures of 64 KiB come to about 33 MB, and 2,000 previews of 24 KiB to about 49
            // MB; both are stored uncompressed by zipAlone, so they make up much of its archive.
            write(user / "Materials" / "textures" / ("bench_" + std::to_string(i) + ".png"), noise(64 * 1024, unsigned(i)));
        }
        globals = std::make_unique<CGlobals>();
        if (!globals->init(false)) {
            // Dropping the object is the signal for failure; the rest of the setup, including the
            // path of the archive, is then left out.
            globals.reset();
            return;
        }
        CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer();
        std::vector<CLibraryCommands::CNewLibObjectInfo> infos;
        for (int i = 0; i < kObjects; ++i) {
            const std::string mesh = "bench_object_" + std::to_string(i) + ".mesh";
            const std::string product =
                "<Document serializeVersion=\"280\"><products count=\"1\"><_0 class=\"Furniture\" customName=\"Chair\">"
                "<representations count=\"1\"><_0><items count=\"1\"><_0 itemType=\"2\" mesh3Dname=\"" +
                mesh + "\"/></items></_0></representations></_0></products></Document>";
            // i % 40 spreads the objects over 40 categories of 50 each; object 45 goes to "Bench
            // 5" as "Object 45".
            infos.emplace_back(guid(i), guid(kObjects + i), "A chair of the benchmark", "\"chair\" ", "Vendor",
                               CXData::dataWithBytes(product.data(), product.size()), -1,
                               "BuildingElements/Bench " + std::to_string(i % 40) + "/Object " + std::to_string(i));
            storeObjectMesh(user / "Meshes" / mesh, i);
            // The seeds start at 2,000, beyond the textures' 0 to 499, so no preview repeats a
            // texture's random sequence.
            write(user / "Library" / "Previews" / (guid(i) + ".png"), noise(24 * 1024, unsigned(kObjects + i)));
        }
        CLibraryCommands::IdList added;
        // All objects are added in one call, after their meshes and previews are on disk.
        library->getCommands()->addLibraryObjects(infos, "", added);
        // Goes to stderr so that it does not mix with the benchmark results on stdout.
        std::fprintf(stderr, "Objects in the library: %zu\n", library->getObjectIds().size());
        zip = (fs::path(benchHome.path()) / "backup.zip").string();
    }
    // destroy() is called while the object still exists; the unique_ptr frees it afterwards.
    ~Library() {
        if (globals)
            globals->destroy();
    }
    fs::path user;
    std::string zip;
    std::unique_ptr<CGlobals> globals;
};

Library& library() {
    static Library instance;
    return instance;
}

// The files a backup takes, with the storage of their extension, written by minizip alone.
bool zipAlone(const std::string& path, const fs::path& user) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    // Collects the result of all files. Once it is false, the && in add skips further writing, but
    // the loop goes on and the archive is still closed.
    bool ok = true;
    auto add = [&](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string extension = file.extension().string();
        // PNG and mesh files go in as they are, with method and level 0; the others, such as the
        // material scripts, are deflated.
        const bool stored = extension == ".png" || extension == ".mesh";
        zip_fileinfo info{};
        // Names in the archive are relative to the user folder, for example
        // Meshes/bench_object_0.mesh.
        const std::string name = file.lexically_relative(user).string();
        ok = ok &&
             zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, stored ? 0 : Z_DEFLATED,
                                     stored ? 0 : Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                                     0, 0x800, 0) == ZIP_OK &&
             zipWriteInFileInZip(zip, bytes.data(), unsigned(bytes.size())) == ZIP_OK && zipCloseFileInZip(zip) == ZIP_OK;
    };
    for (const char* folder : {"Library/Items", "Library/Previews", "Meshes", "Materials/scripts", "Materials/textures"})
        for (const auto& entry : fs::recursive_directory_iterator(user / folder))
            if (entry.is_regular_file())
                add(entry.path());
    // zipClose stands first so that it runs even after a failed file; it writes the central
    // directory and frees the handle.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

void BM_BackupOf2000ObjectsAnd500Textures(benchmark::State& state) {
    Library& fixture = library();
    if (!fixture.globals) {
        state.SkipWithError("the environment did not start");
        return;
    }
    for (auto _ : state) {
        if (!CLibrariesBackuper::backupLibraries(fixture.zip, true, nullptr))
            state.SkipWithError("the backup failed");
    }
    // Megabytes of 1,000,000 bytes, under the same name as in the minizip benchmark, so the two
    // archive sizes can be compared along with the times.
    state.counters["MB"] = double(fs::file_size(fixture.zip)) / 1e6;
}
BENCHMARK(BM_BackupOf2000ObjectsAnd500Textures)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SameFilesThroughMinizipAlone(benchmark::State& state) {
    Library& fixture = library();
    if (!fixture.globals) {
        state.SkipWithError("the environment did not start");
        return;
    }
    const std::string path = (fs::path(benchHome.path()) / "alone.zip").string();
    for (auto _ : state) {
        // Each iteration writes a new archive; removing the old one is part of the measured time.
        fs::remove(path);
        if (!zipAlone(path, fixture.user))
            state.SkipWithError("minizip failed");
    }
    state.counters["MB"] = double(fs::file_size(path)) / 1e6;
}
BENCHMARK(BM_SameFilesThroughMinizipAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RestoreWithItsRecoveryCopy(benchmark::State& state) {
    Library& fixture = library();
    // Makes its own backup, outside the timing, so it also works when a filter leaves the backup
    // benchmark out. The || keeps the backup from being tried without an environment.
    if (!fixture.globals || !CLibrariesBackuper::backupLibraries(fixture.zip, true, nullptr)) {
        state.SkipWithError("no backup to restore");
        return;
    }
    for (auto _ : state) {
        // Restores over the very libraries the archive was made from, which lets each iteration
        // start from the same archive.
        if (!CLibrariesBackuper::restoreLibraries(fixture.zip, true, nullptr))
            state.SkipWithError("the restore failed");
    }
}
BENCHMARK(BM_RestoreWithItsRecoveryCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

// A shipped object with a product document for the preview benchmarks.
std::shared_ptr<CXData> shippedProduct() {
    // Returns the first read-only object that has product data; ids without a record are passed
    // over. Both preview benchmarks call this, so they draw the same product as long as the
    // library's order of ids stays the same. A null result makes them skip.
    CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer();
    for (const std::string& id : library->getObjectIds()) {
        const auto record = library->getObjectById(id);
        if (record && record->m_readOnly)
            if (std::shared_ptr<CXData> data = library->getProductDataForObjectId(id))
                return data;
    }
    return nullptr;
}

// One library preview as the idle step makes it: a scratch project, the product document read
// into it, the camera placed and a 512 x 512 PNG written.
void BM_OneLibraryPreview(benchmark::State& state) {
    Library& fixture = library();
    // The library is asked only when the environment runs; otherwise the data stays null and the
    // same check covers both cases.
    const std::shared_ptr<CXData> data = fixture.globals ? shippedProduct() : nullptr;
    if (!data) {
        state.SkipWithError("no shipped object");
        return;
    }
    const std::string path = (fs::path(benchHome.path()) / "preview.png").string();
    for (auto _ : state) {
        // Taken before the project is made, so it is released only after the project has been
        // destroyed at the end of the iteration.
        CXOgreLockGuard lock;
        // Making the project is measured on purpose here; the bare screenshot benchmark makes its
        // project once, before its loop.
        auto project = std::make_unique<CProject>(nullptr, CProject::SKY_None);
        project->initLights(true);
        project->disableSceneManagerBackLink();
        project->updateSky();
        if (!CLibraryOrganizer::createAndSavePreview(project.get(), data, &path, nullptr))
            state.SkipWithError("no preview");
    }
}
BENCHMARK(BM_OneLibraryPreview)->Unit(benchmark::kMillisecond);

// The floor: the same product in a project made once, only rendered and written at that size.
void BM_BareWalkmanScreenshotOfTheProduct(benchmark::State& state) {
    Library& fixture = library();
    const std::shared_ptr<CXData> data = fixture.globals ? shippedProduct() : nullptr;
    if (!data) {
        state.SkipWithError("no shipped object");
        return;
    }
    // Declared before the project and the walkman, so both are destroyed while it is still held.
    CXOgreLockGuard lock;
    auto project = std::make_unique<CProject>(nullptr, CProject::SKY_None);
    project->initLights(true);
    project->disableSceneManagerBackLink();
    project->updateSky();
    const std::string path = (fs::path(benchHome.path()) / "bare.png").string();
    // Places the product and the camera as a preview does.
    CLibraryOrganizer::createAndSavePreview(project.get(), data, &path, nullptr);
    CWalkman walkman(project.get(), false);
    // An empty box is not finite and has no usable centre or size, so the benchmark stops below
    // before computing with it.
    const Ogre::AxisAlignedBox box = project->getCurrentSpatialStructurePtr(PLAN_VIEW)->getLocalAABB(0);
    Ogre::Camera* camera = walkman.getWalkmanCamera();
    Ogre::SceneNode* node = camera ? camera->getParentSceneNode() : nullptr;
    if (!node || !box.isFinite()) {
        state.SkipWithError("no camera or no box");
        return;
    }
    // 0.7853982 radians are 45 degrees, the same angle that is passed to the screenshot call.
    camera->setFOVy(Ogre::Radian(0.7853982f));
    camera->setNearClipDistance(0.1f);
    // Set before lookAt, which then turns the camera with Z kept as the upright axis.
    node->setFixedYawAxis(true, Ogre::Vector3::UNIT_Z);
    // The distance at which a sphere around the box fits the view: its radius divided by
    // 0.41421357, the tangent of half of 45 degrees, plus a tenth and 0.1. A half-diagonal of 1
    // gives 2.414 x 1.1 + 0.1, about 2.76. The direction is normalised first so that it does not
    // change the distance.
    node->setPosition(box.getCenter() + Ogre::Vector3(0.75f, -1.0f, 0.5f).normalisedCopy() *
                                            (box.getHalfSize().length() / 0.41421357f * 1.1f + 0.1f));
    // Has to follow setPosition, because the direction is computed from where the node stands.
    node->lookAt(box.getCenter(), Ogre::Node::TS_WORLD);
    // Only the rendering and the writing of the PNG are timed; the product, the project and the
    // camera stay as they were set up above.
    for (auto _ : state)
        if (!walkman.createAndSaveScreenshot(path, 512, 512, 0.7853982f, 37, EWalkmanFlags(24), nullptr, 0))
            state.SkipWithError("no screenshot");
}
BENCHMARK(BM_BareWalkmanScreenshotOfTheProduct)->Unit(benchmark::kMillisecond);

} // namespace
