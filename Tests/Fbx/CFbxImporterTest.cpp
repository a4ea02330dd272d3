// The FBX importer: materials and meshes from the reader's records, and whole imports of the
// generated models into a project.
#include "Plugins/Fbx/CFbxImporter.h"

#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View3D/CLight.h"
#include "Core/Linux/CChildProcessCall.h"
#include "Platform/FbxSdk/CFbxBinaryWriter.h"
#include "Platform/FbxSdk/CFbxReader.h"
#include "Plugins/ImportPlugins.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Fbx/FbxRecordReader.h"
#include "Tests/Support/TemporaryFolder.h"

#include <OgreStringConverter.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
namespace W = zelkcore::OgreXMLWriter;
using zelkcore::CFbxImporter;
using zelkcore::CResourceLocator;
using zelkcore::FbxMaterialRecord;
using zelkcore::FbxMeshRecord;
using zelkcore::FbxSceneRecord;

// The build passes the folder of generated models in as a macro. The tests only read from it; what
// they write goes to temporary folders.
const fs::path kModels = QUILLO_TEST_MODELS_DIR;

// The importer reads through the reader program: what comes back is what a read here gives, and
// the embedded texture is written by the caller; a file the library refuses is refused with its
// reason, and a reader stopped by the caller refuses the file and says so.
TEST(CFbxImporterReading, aReadInTheReaderGivesTheSameSceneAndAStopOnlyRefusesTheFile) {
    // One folder for each read, so the texture written by one cannot be mistaken for the other's.
    TemporaryFolder hereFolder, apartFolder;
    zelkcore::CFbxReader::Options here, apart;
    here.textureFolder = hereFolder.path().string();
    apart.textureFolder = apartFolder.path().string();
    int asked = 0;
    // With isolate set, the file's bytes go to this function and the scene is taken from the
    // answer it fills in.
    apart.isolate = [&](const void* data, size_t size, std::string& answer, std::string& error) {
        // The last callback is asked whether to stop. Here it counts the questions and always says
        // no, as a count that rises from 0 is never below 0.
        return CFbxImporter::readApart(
            data, size, apart.textureFolder, [&asked] { return ++asked < 0; }, answer, error);
    };
    FbxSceneRecord local, remote;
    std::string error;
    const std::string chair = (kModels / "chair.fbx").string();
    ASSERT_TRUE(zelkcore::CFbxReader::readFile(chair, here, local, error)) << error;
    ASSERT_TRUE(zelkcore::CFbxReader::readFile(chair, apart, remote, error)) << error;
    // Shows that the stop callback was really polled, and so that the second read went through
    // readApart.
    EXPECT_GT(asked, 0);
    ASSERT_EQ(remote.meshes.size(), local.meshes.size());
    for (size_t m = 0; m < local.meshes.size(); ++m) {
        // Compared exactly, without a tolerance: the way through the answer's bytes must not round
        // or reorder anything.
        EXPECT_EQ(remote.meshes[m].positions, local.meshes[m].positions);
        EXPECT_EQ(remote.meshes[m].uvs, local.meshes[m].uvs);
        EXPECT_EQ(remote.meshes[m].triangles, local.meshes[m].triangles);
        EXPECT_EQ(remote.meshes[m].materialIndex, local.meshes[m].materialIndex);
    }
    ASSERT_EQ(remote.materials.size(), local.materials.size());
    EXPECT_EQ(remote.materials[0].numbers, local.materials[0].numbers);
    EXPECT_EQ(remote.root.local.m, local.root.local.m);
    EXPECT_EQ(remote.root.children.size(), local.root.children.size());
    ASSERT_EQ(remote.writtenFiles.size(), 1u);
    // The texture lands in the folder named in the caller's options, here the second one, with the
    // same size as the copy from the local read.
    EXPECT_EQ(fs::path(remote.writtenFiles[0]).parent_path(), apartFolder.path());
    EXPECT_EQ(fs::file_size(remote.writtenFiles[0]), fs::file_size(local.writtenFiles[0]));

    std::string answer;
    // Only the opening characters of a binary FBX, from which no scene could come. The exact
    // message is therefore what tells a stop from a damaged file.
    const std::string bytes = "Kaydara FBX Binary  ";
    EXPECT_FALSE(CFbxImporter::readApart(bytes.data(), bytes.size(), "", [] { return true; }, answer, error));
    EXPECT_EQ(error, "The FBX reader was stopped.");
}

// `count` doubles deflated as they are made, the bytes of `first` and then zeros with a few
// scattered values, so that the deflated array stays well within the ratio deflate can reach.
std::string deflatedDoubles(const std::vector<double>& first, uint64_t count) {
    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, Z_BEST_COMPRESSION), Z_OK);
    std::string packed;
    // Input is made 1 MiB at a time and output is drained 64 KiB at a time, so the memory used
    // here grows only with the packed result and not with count.
    std::vector<unsigned char> chunk(1 << 20), out(1 << 16);
    uint64_t left = count * sizeof(double);
    bool head = true;
    while (left > 0) {
        const size_t size = size_t(std::min<uint64_t>(left, chunk.size()));
        // Cleared in each round, because the chunk still holds the leading values or scattered
        // bytes of the round before.
        std::fill(chunk.begin(), chunk.begin() + size, 0);
        // The given values go in once, at the front of the first chunk. They must fit in it: 1 MiB
        // holds 131,072 doubles.
        if (head) {
            std::memcpy(chunk.data(), first.data(), first.size() * sizeof(double));
            head = false;
        }
        // One byte in each 64 KiB is set: offset 4096 gets 1, 69632 gets 2, and so on up to 16 in
        // a full chunk. The offsets are multiples of 8, so on a little-endian machine this is the
        // lowest byte of a double, and in a run of zeros the value stays tiny and finite.
        for (size_t i = 4096; i + 8 < size; i += 65536)
            chunk[i] = static_cast<unsigned char>(1 + (i >> 16));
        // Subtracted before deflating, so that left is 0 for the last chunk and that one is sent
        // with Z_FINISH, which closes the stream.
        left -= size;
        stream.next_in = chunk.data();
        stream.avail_in = unsigned(size);
        // A completely filled output buffer means deflate may hold more, so it is called again
        // until it leaves room. Only then is the chunk used up and free to be overwritten.
        do {
            stream.next_out = out.data();
            stream.avail_out = unsigned(out.size());
            deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
            packed.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return packed;
}

// In the records from `at` to `limit` of a binary file of version 7500 or later: the offsets of
// the end fields that point past `from`, and of the property length field of the record whose
// values hold `from`.
void fieldsPast(const std::string& file, size_t at, size_t limit, size_t from, std::vector<size_t>& ends,
                size_t& properties) {
    // Copied out byte by byte, since record fields lie at arbitrary offsets and a direct 64-bit
    // read could be misaligned.
    auto u64 = [&](size_t p) {
        uint64_t v = 0;
        std::memcpy(&v, file.data() + p, 8);
        return v;
    };
    // A record opens with 25 bytes: three 64-bit fields, which are the end offset, the number of
    // values and the length of the values, and then one byte for the length of the name. That is
    // why the value length is read at 16 and the name length at 24.
    while (at + 25 <= limit) {
        const uint64_t end = u64(at), length = u64(at + 16);
        const size_t name = static_cast<unsigned char>(file[at + 24]);
        // A record of zeros closes a nested list, and nothing after it belongs to this level.
        if (end == 0)
            return;
        // Each record that ends behind the changed place has to move: those that enclose it and
        // those that follow it. Records that end before it keep their offsets.
        if (end > from)
            ends.push_back(at);
        const size_t values = at + 25 + name;
        // The range is half open, so only the record whose own values contain the place matches,
        // not its parents, whose values end before their children begin.
        if (values <= from && from < values + length)
            properties = at + 16;
        // Children lie between the end of the values and the end of the record. For a record
        // without children the two are equal and the call returns at once.
        fieldsPast(file, values + size_t(length), size_t(end), from, ends, properties);
        // The walk ends because each end offset lies further on than its record, as it does in a
        // file the writer has just produced.
        at = size_t(end);
    }
}

// The two-mesh model whose first mesh's vertices are `count` values, deflated: a file of a few
// hundred kilobytes that asks whoever reads its vertices for `count` * 8 bytes.
std::string modelWithInflatingVertices(uint64_t count) {
    std::ifstream in(kModels / "two_meshes.fbx", std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The model is taken apart into records and written anew, so that the array to be swapped has
    // a known, deflated form.
    FbxRead model = FbxRecordReader(original).read();
    EXPECT_TRUE(model.error.empty()) << model.error;
    std::vector<double> first;
    // The test on first.empty() makes this happen once: as soon as the first geometry's vertices
    // are taken, the second mesh is passed over and stays as it was.
    for (zelkcore::CFbxRecord& record : model.records)
        if (record.name == "Objects")
            for (zelkcore::CFbxRecord& object : record.children)
                for (zelkcore::CFbxRecord& child : object.children)
                    if (first.empty() && object.name == "Geometry" && child.name == "Vertices") {
                        first = child.properties.at(0).numbers;
                        // Long enough to be written deflated; its bytes are replaced below.
                        child.properties.at(0).numbers.resize(zelkcore::CFbxBinaryWriter::kCompressAbove * 3);
                    }
    EXPECT_FALSE(first.empty());
    std::string file;
    // From version 7500 the record fields are 64 bits wide, which is what fieldsPast and shift
    // below assume.
    EXPECT_TRUE(zelkcore::CFbxBinaryWriter::write(model.records, 7500, file));
    // The byte in front is the length of the name, so a longer name that merely ends in these
    // letters does not match. The first hit is the first mesh.
    const size_t name = file.find("\x08" "Vertices");
    EXPECT_NE(name, std::string::npos);
    // One length byte and eight letters are skipped, which leads to the array's type character.
    const size_t array = name + 9;
    EXPECT_EQ(file[array], 'd');
    // After the type come three 32-bit numbers: the count of elements, the encoding, where 1 means
    // deflated, and the size of the stored bytes.
    uint32_t header[3];
    std::memcpy(header, file.data() + array + 1, sizeof header);
    EXPECT_EQ(header[1], 1u) << "deflated";
    // What gets replaced is the 12 bytes of header together with the stored bytes; the type
    // character in front stays.
    const size_t oldSize = 12 + header[2];
    const std::string packed = deflatedDoubles(first, count);
    // The count field has 32 bits, so count must stay below 4,294,967,296; the larger caller asks
    // for 120,000,000.
    const uint32_t newHeader[3] = {uint32_t(count), 1u, uint32_t(packed.size())};
    const std::string replacement = std::string(reinterpret_cast<const char*>(newHeader), 12) + packed;
    std::vector<size_t> ends;
    size_t properties = 0;
    // The records begin after the 27-byte file header. The place handed over is the first byte
    // that changes, just behind the type character.
    fieldsPast(file, 27, file.size(), array + 1, ends, properties);
    EXPECT_NE(properties, 0u);
    // Signed, because the new array can also be shorter than the old one.
    const int64_t delta = int64_t(replacement.size()) - int64_t(oldSize);
    auto shift = [&](std::string& bytes, size_t at) {
        uint64_t v = 0;
        std::memcpy(&v, bytes.data() + at, 8);
        v = uint64_t(int64_t(v) + delta);
        std::memcpy(bytes.data() + at, &v, 8);
    };
    // The fields are corrected before the array is swapped. Afterwards those of later records
    // would no longer be at the offsets collected.
    for (size_t at : ends)
        shift(file, at);
    // The record that holds the array also states the length of its values, which changes by the
    // same amount.
    shift(file, properties);
    file.replace(array + 1, oldSize, replacement);
    return file;
}

// A file of a few hundred kilobytes whose deflated vertices would take about 1.5 GB to read is
// refused by the reader's memory bound, with a message, instead of filling the machine.
TEST(CFbxImporterReading, verticesThatInflatePastTheReadersMemoryBoundAreRefusedWithAMessage) {
    // Three coordinates for each of 40,000,000 vertices make 120,000,000 doubles, or 960,000,000
    // bytes for the inflated array alone.
    const std::string file = modelWithInflatingVertices(uint64_t(3) * 40'000'000);
    // Keeps the file itself below 2 MiB, so that a refusal cannot be put down to the size of the
    // input.
    ASSERT_LT(file.size(), size_t(2) << 20);
    TemporaryFolder folder;
    zelkcore::CFbxReader::Options apart;
    apart.textureFolder = folder.path().string();
    apart.isolate = [&](const void* data, size_t size, std::string& answer, std::string& error) {
        // Never asks for a stop, which leaves the memory bound as the reason for the refusal.
        return CFbxImporter::readApart(data, size, apart.textureFolder, [] { return false; }, answer, error);
    };
    FbxSceneRecord scene;
    std::string error;
    EXPECT_FALSE(zelkcore::CFbxReader::readMemory(file.data(), file.size(), apart, scene, error));
    EXPECT_EQ(error, "The FBX reader needed more than the 1024 MB of memory one file may take.");

    // The same change within the bound reads.
    const std::string small = modelWithInflatingVertices(uint64_t(3) * 1000);
    // Shows that the refusal above is due to the amount and not to the patched offsets: 3,000
    // values go through the same edit, and both meshes are read.
    EXPECT_TRUE(zelkcore::CFbxReader::readMemory(small.data(), small.size(), apart, scene, error)) << error;
    EXPECT_EQ(scene.meshes.size(), 2u);
}

TEST(CFbxImporterMaterials, shininessIsTheExponentWithinTheEnginesRange) {
    // A missing exponent and one of 0.5 both give 1, and 500 gives 128, while 25 and 64 pass
    // unchanged. The result therefore stays between 1 and 128.
    const struct {
        bool given;
        float exponent, shininess;
    } cases[] = {{false, 0, 1}, {true, 0.5f, 1}, {true, 25, 25}, {true, 64, 64}, {true, 500, 128}};
    for (const auto& c : cases) {
        FbxMaterialRecord record;
        // The entry is added only where a value is given, as a missing key is a case of its own
        // and not the same as a zero.
        if (c.given)
            record.numbers["$raw.ShininessExponent"] = {c.exponent};
        EXPECT_FLOAT_EQ(CFbxImporter::materialFromRecord(record, "m", nullptr)->shininess, c.shininess) << c.exponent;
    }

    // The generator's exponents come through the reader unchanged.
    FbxSceneRecord chair;
    std::string error;
    ASSERT_TRUE(zelkcore::CFbxReader::readFile((kModels / "chair.fbx").string(), {}, chair, error)) << error;
    ASSERT_EQ(chair.materials.size(), 2u);
    EXPECT_FLOAT_EQ(CFbxImporter::materialFromRecord(chair.materials[0], "Wood", nullptr)->shininess, 25.0f);
    EXPECT_FLOAT_EQ(CFbxImporter::materialFromRecord(chair.materials[1], "Metal", nullptr)->shininess, 100.0f);
}

TEST(CFbxImporterMaterials, coloursTakeTheirFactorsAndTransparency) {
    FbxMaterialRecord record;
    // Each colour is multiplied by its factor: the diffuse (0.8, 0.4, 0.2) by 0.5 gives (0.4, 0.2,
    // 0.1), the emissive white by 0.25 gives 0.25 in each channel.
    record.numbers["$raw.DiffuseColor"] = {0.8f, 0.4f, 0.2f};
    record.numbers["$raw.DiffuseFactor"] = {0.5f};
    // Black here brings in the fallback. The ambient expected below is 0.8 times the diffuse after
    // its factor: 0.8 × 0.4 = 0.32, 0.8 × 0.2 = 0.16 and 0.8 × 0.1 = 0.08.
    record.numbers["$raw.AmbientColor"] = {0, 0, 0};
    record.numbers["$raw.EmissiveColor"] = {1, 1, 1};
    record.numbers["$raw.EmissiveFactor"] = {0.25f};
    // Compares all four channels, alpha included, with a small tolerance because products of
    // floats are seldom exact.
    const auto expectColour = [](const Ogre::ColourValue& actual, const Ogre::ColourValue& expected) {
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(actual.ptr()[i], expected.ptr()[i], 1e-6f) << i;
    };
    auto opaque = CFbxImporter::materialFromRecord(record, "m", nullptr);
    expectColour(opaque->diffuse, Ogre::ColourValue(0.4f, 0.2f, 0.1f, 1.0f));
    // Black ambient follows the diffuse.
    expectColour(opaque->ambient, Ogre::ColourValue(0.32f, 0.16f, 0.08f, 1.0f));
    expectColour(opaque->emissive, Ogre::ColourValue(0.25f, 0.25f, 0.25f, 1.0f));

    // White times a factor of 0.5 is a transparency of 0.5, which leaves an alpha of 1 − 0.5 =
    // 0.5. The diffuse is scaled by that as well: red falls from 0.4 to 0.2.
    record.numbers["$raw.TransparentColor"] = {1, 1, 1};
    record.numbers["$raw.TransparencyFactor"] = {0.5f};
    auto glass = CFbxImporter::materialFromRecord(record, "m", nullptr);
    EXPECT_FLOAT_EQ(glass->diffuse.r, 0.2f);
    EXPECT_NEAR(glass->diffuse.a, 0.5f, 1e-5f);
    EXPECT_NEAR(glass->ambient.a, 0.5f, 1e-5f);

    // A texture recorded with a foreign path is found beside the model.
    record.textures["$raw.DiffuseColor"] = "/home/someone/maps/chair.png";
    zelkcore::CImportingFilesNavigator navigator;
    // A texture that is not found has to come back as an empty path here, not as a question to the
    // user.
    navigator.setAskUser(false);
    navigator.addSearchFolder(kModels.string());
    EXPECT_EQ(fs::path(CFbxImporter::materialFromRecord(record, "m", &navigator)->texturePath), kModels / "chair.png");
    // A texture found nowhere costs the material only its texture path; the material itself is
    // still returned.
    record.textures["$raw.DiffuseColor"] = "nowhere.png";
    EXPECT_TRUE(CFbxImporter::materialFromRecord(record, "m", &navigator)->texturePath.empty());
}

// A flat grid of distinct vertices in the z = 0 plane, counter-clockwise seen from +z, without
// normals.
FbxSceneRecord grid(int side) {
    // Vertices are stored row by row, so (x, y) has the index y × side + x. A side of n gives n²
    // vertices and 2 × (n − 1)² triangles: 9 and 8 for 3.
    FbxSceneRecord scene;
    FbxMeshRecord mesh;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            mesh.positions.insert(mesh.positions.end(), {float(x), float(y), 0.0f});
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x) {
            // Each cell is split along its diagonal into two triangles of the same turn. The first
            // cell of a grid of 3 gives 0, 1, 4 and 0, 4, 3.
            const auto i = uint32_t(y * side + x), s = uint32_t(side);
            mesh.triangles.insert(mesh.triangles.end(), {i, i + 1, i + s + 1, i, i + s + 1, i + s});
        }
    scene.meshes.push_back(mesh);
    return scene;
}

// Records that do not come from the reader: a corner past the mesh's vertices leaves that mesh out
// and writes nothing outside it.
TEST(CFbxImporterMeshes, aMeshWithACornerPastItsVerticesIsLeftOut) {
    FbxSceneRecord scene;
    FbxMeshRecord mesh;
    mesh.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    mesh.triangles = {0, 1, 2};
    scene.meshes.push_back(mesh);
    // The three vertices have the indices 0 to 2, so 3 is the first one past the end.
    mesh.triangles = {0, 1, 3};
    scene.meshes.push_back(mesh);
    // A sound triangle comes before the bad one, to show that the whole mesh is dropped and not
    // just the bad triangle. The index is the largest 32 bits can hold, where adding an offset
    // would wrap round to a small number.
    mesh.triangles = {0, 1, 2, 0, 0xFFFFFFFFu, 2};
    scene.meshes.push_back(mesh);
    // All three meshes are asked for together, and the one face left is that of the first: a bad
    // mesh does not spoil its neighbours.
    EXPECT_EQ(CFbxImporter::meshFromRecords(scene, {0, 1, 2}, {}, false, false)->faces().size(), 1u);
}

// Runs the same grid without and with back faces. The back vertices must follow all the front
// ones, since the index checks count on a fixed offset of 9 between a vertex and its copy.
TEST(CFbxImporterMeshes, backFacesStandOnVerticesOfTheirOwnAndNormalsAreMade) {
    for (const bool backFaces : {false, true}) {
        const auto mesh = CFbxImporter::meshFromRecords(grid(3), {0}, {}, backFaces, false);
        // A grid of 3 by 3 vertices has 2 by 2 cells of two triangles each.
        const size_t front = 9, triangles = 8;
        ASSERT_EQ(mesh->vertices().size(), backFaces ? 2 * front : front);
        ASSERT_EQ(mesh->faces().size(), backFaces ? 2 * triangles : triangles);
        // The grid carries no normals, so these are made from the turn of the triangles: +z for
        // the first nine vertices and −z for the copies.
        for (size_t v = 0; v < mesh->vertices().size(); ++v)
            EXPECT_EQ(mesh->vertices()[v].normal, v < front ? Ogre::Vector3::UNIT_Z : Ogre::Vector3::NEGATIVE_UNIT_Z);
        // Polygons without a material are drawn in "BaseWhite", back faces in the same group.
        ASSERT_EQ(mesh->faceGroups().size(), 1u);
        EXPECT_EQ(mesh->faceGroups()[0].first, "BaseWhite");
        EXPECT_EQ(mesh->faceGroups()[0].second.size(), mesh->faces().size());
        if (backFaces)
            for (size_t f = 0; f < triangles; ++f) {
                const auto& a = mesh->faces()[f].indices;
                const auto& b = mesh->faces()[f + triangles].indices;
                // The last two corners are swapped to turn the face over: the front 0, 1, 4
                // becomes 9, 13, 10. With the order kept, the back face would look the same way as
                // the front.
                EXPECT_EQ(b, (std::array<uint32_t, 3>{a[0] + 9, a[2] + 9, a[1] + 9}));
            }
    }
    // 40,000 vertices fit 16-bit indices; their back faces do not.
    const auto wide = CFbxImporter::meshFromRecords(grid(200), {0}, {}, true, false);
    // 200 × 200 = 40,000 vertices, doubled for the back faces.
    EXPECT_EQ(wide->vertices().size(), 80000u);
    EXPECT_TRUE(W::Mesh::needsWideIndices(wide->vertices().size(), false));
    // The highest index must be that of the last vertex, 79,999. One cut to 16 bits could not
    // exceed 65,535.
    uint32_t highest = 0;
    for (const auto& face : wide->faces())
        for (const uint32_t i : face.indices)
            highest = std::max(highest, i);
    EXPECT_EQ(highest, 79999u);
}

// The name "x" serves only to get a path whose parent is the folder for this type. A folder that
// does not exist yet gives an empty set, as the error goes into the ignored code instead of being
// thrown.
std::set<std::string> filesIn(int type) {
    std::set<std::string> names;
    const fs::path folder = fs::path(CResourceLocator::constructTempUserPath(type, "x")).parent_path();
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        names.insert(entry.path().filename().string());
    return names;
}

// Walks groups depth first and adds one name for each mesh item in an element's first model
// representation. A mesh used by two elements is listed twice, which is how the caller tells
// shared meshes from separate ones.
void meshNamesOf(zelkcore::CProduct* product, std::vector<std::string>& names) {
    if (!product)
        return;
    if (product->isKindOf(zelkcore::ECI_Group))
        for (const auto& child : static_cast<zelkcore::CGroup*>(product)->getProducts())
            meshNamesOf(child.get(), names);
    // A group also comes through here after its children; a product that is no element adds
    // nothing.
    auto* element = dynamic_cast<zelkcore::CElement*>(product);
    if (!element)
        return;
    if (zelkcore::CRepresentation* model = element->getRepresentations().getFirstRepresentation(zelkcore::MODEL_VIEW))
        for (const auto& item : model->getItems())
            if (item && item->getRepresentType() == zelkcore::ERIT_Mesh3D)
                names.push_back(item->getName());
}

using FbxImport = EngineSuite;

TEST_F(FbxImport, scenesBecomeOneFurnitureOrAGroupByTheSplitMode) {
    zelkcore::CProject project(nullptr, zelkcore::CProject::SKY_None);
    zelkcore::CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(zelkcore::PLAN_VIEW);
    ASSERT_TRUE(structure);
    // Two meshes are merged into one furniture with split 0 or 1 and become a group of two with 2.
    // In shared.fbx the group has two members but one distinct mesh, as both use the same
    // geometry.
    const struct {
        const char* file;
        int64_t split;
        bool group;
        size_t meshes, distinctMeshes;
        bool merged;
    } cases[] = {
        {"chair.fbx", 0, false, 1, 1, false},     {"two_meshes.fbx", 0, false, 1, 1, true},
        {"two_meshes.fbx", 1, false, 1, 1, true}, {"two_meshes.fbx", 2, true, 2, 2, false},
        {"shared.fbx", 2, true, 2, 1, false},     {"spot.fbx", 0, false, 1, 1, false},
        {"big.fbx", 0, false, 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " split " + std::to_string(c.split));
        CFbxImporter importer((kModels / c.file).string(), false, c.split, false, false);
        zelkcore::CBaseImporterExtras extras;
        const zelkcore::CObjPointer<zelkcore::CProduct> product = importer.importNative(structure, extras);
        ASSERT_TRUE(product);
        EXPECT_EQ(product->isKindOf(zelkcore::ECI_Group), c.group);
        EXPECT_EQ(product->getCustomName(), fs::path(c.file).stem().string());
        EXPECT_EQ(product->getParent(), structure);
        std::vector<std::string> names;
        meshNamesOf(product.get(), names);
        EXPECT_EQ(names.size(), c.meshes);
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), c.distinctMeshes);
        // The EXPECT on the count does not end the test, so the list may still be empty when its
        // first name is wanted.
        if (!names.empty()) {
            EXPECT_EQ(names[0].rfind("merged_", 0) == 0, c.merged) << names[0];
        }
        // A mesh name stands for a file in the temporary mesh folder, so each must have been
        // written by the time the import returns.
        for (const std::string& name : names)
            EXPECT_TRUE(fs::exists(CResourceLocator::constructTempUserPath(CResourceLocator::Meshes, name))) << name;
    }
}

TEST_F(FbxImport, pointAndSpotLightsAreKeptDirectionalAndAreaLightsNot) {
    zelkcore::CProject project(nullptr, zelkcore::CProject::SKY_None);
    zelkcore::CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(zelkcore::PLAN_VIEW);
    CFbxImporter importer((kModels / "spot.fbx").string(), false, 0, false, false);
    zelkcore::CBaseImporterExtras extras;
    const zelkcore::CObjPointer<zelkcore::CProduct> product = importer.importNative(structure, extras);
    // The kind is asserted first because the static_cast below checks nothing.
    ASSERT_TRUE(product && product->isKindOf(zelkcore::ECI_Furniture));
    auto* furniture = static_cast<zelkcore::CFurniture*>(product.get());
    // The model holds three lights, a spot, a directional and an area light, and only the spot may
    // arrive.
    ASSERT_EQ(furniture->getLightsCount(), 1u);
    const zelkcore::CLight* light = furniture->getLightAt(0);
    EXPECT_EQ(light->getName(), "Spot");
    EXPECT_EQ(light->getType(), zelkcore::CLight::ELT_Spot);
    EXPECT_NEAR(light->getDiffuseColour().getGreen(), 0.5f, 1e-5f);
    // The reader gives the angles from the axis in degrees, 60 and 45; the light holds the full
    // opening in radians, hence 120 and 90 here.
    EXPECT_NEAR(light->getSpotOuterAngle(), Ogre::Degree(120).valueRadians(), 1e-4f);
    EXPECT_NEAR(light->getSpotInnerAngle(), Ogre::Degree(90).valueRadians(), 1e-4f);
    // 2 m above the lamp, shining down, wherever the lamp's own placement turns its space.
    const auto& placement = furniture->getPlacement();
    // The light is stored in the furniture's own space. Its placement is applied first, so that
    // the checks below hold however the importer chose to place and turn the lamp.
    Ogre::Matrix4 toStructure;
    toStructure.makeTransform(placement.m_location, placement.m_scale, placement.m_direction);
    const Ogre::Vector3 position = toStructure * light->getPosition();
    // A direction takes only the rotation and scale; the translation would shift it as if it were
    // a point.
    const Ogre::Vector3 direction = toStructure.linear() * light->getDirection();
    EXPECT_LT(position.distance(Ogre::Vector3(0, 0, 2)), 1e-3f) << position;
    EXPECT_LT(direction.distance(Ogre::Vector3(0, 0, -1)), 1e-3f) << direction;
}

// Takes stock of the temporary folders, lets imports fail in several ways, and expects the same
// files afterwards and an empty structure.
TEST_F(FbxImport, aCancelOrABadFileGivesNothingAndLeavesNoFile) {
    zelkcore::CProject project(nullptr, zelkcore::CProject::SKY_None);
    zelkcore::CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(zelkcore::PLAN_VIEW);
    TemporaryFolder folder;
    // The text file breaks off inside an open scope. The stream is a temporary, so the file is
    // closed and complete by the end of this statement.
    std::ofstream(folder.path() / "junk.fbx") << "; FBX 7.4.0 project file\nFBXHeaderExtension: {\n FBXVersion: 7400\n";
    // The folders may hold files of other imports, so before and after are compared instead of
    // expecting them empty.
    const std::set<std::string> meshes = filesIn(CResourceLocator::Meshes);
    const std::set<std::string> scripts = filesIn(CResourceLocator::MaterialScripts);

    // Cancelled after the first node.
    for (const char* file : {"two_meshes.fbx", "chair.fbx"}) {
        CFbxImporter importer((kModels / file).string(), false, 0, false, false);
        // Asks for a stop at the first report above 1 percent, when the import has already begun
        // its work.
        importer.setUpdateProps([](void*, unsigned short percent) { return percent > 1; }, nullptr);
        zelkcore::CBaseImporterExtras extras;
        EXPECT_FALSE(importer.importNative(structure, extras)) << file;
        // The lists must be empty too, or the caller would take meshes and materials for imported
        // that were not kept.
        EXPECT_TRUE(extras.importedMaterialNames.empty() && extras.importedMeshNames.empty());
        EXPECT_TRUE(importer.getImportedMeshNameList().empty());
    }
    // A broken FBX, a file of another format, a path with nothing there and an empty path must all
    // end alike, with no product and no exception.
    for (const fs::path& path : {folder.path() / "junk.fbx", kModels / "chair.obj", folder.path() / "missing.fbx",
                                 fs::path()}) {
        CFbxImporter importer(path.string(), false, 0, false, false);
        zelkcore::CBaseImporterExtras extras;
        EXPECT_FALSE(importer.importNative(structure, extras)) << path;
    }
    EXPECT_EQ(filesIn(CResourceLocator::Meshes), meshes);
    EXPECT_EQ(filesIn(CResourceLocator::MaterialScripts), scripts);
    EXPECT_TRUE(structure->getProducts().empty());
}

TEST(FbxImportRegistration, fbxFilesOfAnyCaseGetTheFbxImporter) {
    // The registration has to come first: createImporter can only pick from importers that are
    // known by then.
    quillo::registerImportPlugins();
    zelkcore::CBaseImporter::ImportSettings settings;
    settings.splitToInstances = 2;
    // Nothing needs to exist at these paths, as the ending of the name decides, in either case of
    // letters.
    for (const char* path : {"/x/model.fbx", "/x/MODEL.FBX"})
        EXPECT_TRUE(std::dynamic_pointer_cast<CFbxImporter>(zelkcore::CBaseImporter::createImporter(path, settings)))
            << path;
}

} // namespace
} // namespace quillotest
