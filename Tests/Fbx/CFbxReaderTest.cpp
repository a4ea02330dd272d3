// The FBX reader on the generated models and on damaged input.
#include "Platform/FbxSdk/CFbxReader.h"

#include "Platform/FbxSdk/CFbxBinaryWriter.h"
#include "Tests/Fbx/FbxRecordReader.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using zelkcore::CFbxBinaryWriter;
using zelkcore::CFbxReader;
using zelkcore::FbxMeshRecord;
using zelkcore::FbxNodeRecord;
using zelkcore::FbxSceneRecord;

// The folder of generated models, named by the build through a macro; damaged variants are made in
// memory or in temporary folders, never in here.
const fs::path kModels = QUILLO_TEST_MODELS_DIR;

// Opened as binary so that no line ending is translated. A file that cannot be opened gives an
// empty string and no error.
std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every mesh vertex carried through the node matrices, as one box.
struct Box {
    // The box starts inside out, so the first vertex sets both ends. The lower limit is −max,
    // because min() for a float is the smallest positive value and not the most negative.
    float min[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::max()};
    float max[3] = {-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                    -std::numeric_limits<float>::max()};
};

using Matrix = std::array<float, 16>;
// Row-major product a × b, with row i and column j at 4 × i + j. Applied to a column vector, b
// acts first, so the parent belongs on the left.
Matrix times(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r[size_t(4 * i + j)] += a[size_t(4 * i + k)] * b[size_t(4 * k + j)];
    return r;
}

// Goes down the tree with the product of all matrices above. Nodes refer to meshes by index, so a
// mesh used by two nodes is counted at both places.
void boxOf(const FbxSceneRecord& scene, const FbxNodeRecord& node, const Matrix& parent, Box& box) {
    const Matrix m = times(parent, node.local.m);
    for (const int index : node.meshes) {
        const FbxMeshRecord& mesh = scene.meshes[size_t(index)];
        for (size_t v = 0; v + 2 < mesh.positions.size(); v += 3)
            for (int axis = 0; axis < 3; ++axis) {
                // Each axis uses one row of the matrix: three factors for x, y and z and the
                // translation in the fourth column. The last row is not needed.
                const size_t row = size_t(4 * axis);
                const float value = m[row] * mesh.positions[v] + m[row + 1] * mesh.positions[v + 1] +
                                    m[row + 2] * mesh.positions[v + 2] + m[row + 3];
                box.min[axis] = std::min(box.min[axis], value);
                box.max[axis] = std::max(box.max[axis], value);
            }
    }
    for (const FbxNodeRecord& child : node.children)
        boxOf(scene, child, m, box);
}

// Looks only at the direct children of the root and gives null if there is none of that name. The
// result points into the scene, so the scene must outlive it.
const FbxNodeRecord* child(const FbxSceneRecord& scene, const std::string& name) {
    for (const FbxNodeRecord& node : scene.root.children)
        if (node.name == name)
            return &node;
    return nullptr;
}

// A failed read is recorded as a test failure, but the scene is returned all the same and may be
// empty. Callers therefore assert the sizes before they index.
FbxSceneRecord read(const std::string& file, const fs::path& textures = {}) {
    FbxSceneRecord scene;
    std::string error;
    CFbxReader::Options options;
    options.textureFolder = textures.string();
    EXPECT_TRUE(CFbxReader::readFile((kModels / file).string(), options, scene, error)) << file << ": " << error;
    return scene;
}

// Follows one model through all that the reader converts: units and axes, meshes split by
// material, material numbers, and the embedded texture.
TEST(CFbxReader, theChairComesInMetresWithZUpItsMaterialsAndItsEmbeddedTexture) {
    TemporaryFolder textures;
    const FbxSceneRecord scene = read("chair.fbx", textures.path());
    Box box;
    // The identity as parent, so the root's own matrix is part of the result, whatever axis or
    // unit conversion it carries.
    boxOf(scene, scene.root, Matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, box);
    // The box checks units and axes together: left in centimetres, it would reach 45 and not 0.45,
    // and with y up the 0.95 would be on the second axis.
    const float expectedMin[3] = {0, 0, 0}, expectedMax[3] = {0.45f, 0.45f, 0.95f};
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(box.min[axis], expectedMin[axis], 1e-4f) << axis;
        EXPECT_NEAR(box.max[axis], expectedMax[axis], 1e-4f) << axis;
    }

    // One mesh a material, triangles only.
    ASSERT_EQ(scene.meshes.size(), 2u);
    ASSERT_EQ(scene.materials.size(), 2u);
    for (const FbxMeshRecord& mesh : scene.meshes) {
        EXPECT_EQ(mesh.triangles.size() % 3, 0u);
        // Normals have three numbers a vertex like the positions, texture coordinates two, which
        // is why the next line compares halves with thirds.
        EXPECT_EQ(mesh.normals.size(), mesh.positions.size());
        EXPECT_EQ(mesh.uvs.size() / 2, mesh.positions.size() / 3);
        EXPECT_TRUE(std::all_of(mesh.triangles.begin(), mesh.triangles.end(),
                                [&](uint32_t i) { return i < mesh.positions.size() / 3; }));
    }
    EXPECT_EQ(scene.materials[size_t(scene.meshes[0].materialIndex)].name, "Wood");

    // The exponents the generator's roughness gives: (1 − roughness)² × 100.
    const auto& wood = scene.materials[0];
    const auto& metal = scene.materials[1];
    // By that formula 25 belongs to a roughness of 0.5, since 0.5² × 100 = 25, and the metal's 100
    // to a roughness of 0. With at() a missing entry fails the test, where [] would not even
    // compile on a const map.
    EXPECT_FLOAT_EQ(wood.numbers.at("$raw.ShininessExponent").at(0), 25.0f);
    EXPECT_FLOAT_EQ(metal.numbers.at("$raw.ShininessExponent").at(0), 100.0f);
    EXPECT_NEAR(wood.numbers.at("$raw.DiffuseColor").at(0), 0.8f, 1e-5f);

    // The embedded texture is written once into the texture folder under a plain name.
    ASSERT_EQ(scene.writtenFiles.size(), 1u);
    // The material must name the file just written and not the path recorded inside the FBX.
    const fs::path written = wood.textures.at("$raw.DiffuseColor");
    EXPECT_EQ(written, fs::path(scene.writtenFiles[0]));
    EXPECT_EQ(written.parent_path(), textures.path());
    EXPECT_EQ(written.filename(), "chair.png");
    EXPECT_EQ(bytesOf(written), bytesOf(kModels / "chair.png"));
    EXPECT_TRUE(metal.textures.empty());
}

TEST(CFbxReader, lightsSharedGeometryAndWideMeshes) {
    const FbxSceneRecord spot = read("spot.fbx");
    ASSERT_EQ(spot.lights.size(), 3u);
    const FbxNodeRecord* node = child(spot, "Spot");
    ASSERT_TRUE(node);
    // The light is an index into the scene's list, so a negative one has to be ruled out before it
    // is used.
    ASSERT_GE(node->light, 0);
    const auto& light = spot.lights[size_t(node->light)];
    EXPECT_EQ(light.type, zelkcore::FbxLightRecord::Spot);
    EXPECT_NEAR(light.colour[0], 1.0f, 1e-5f);
    EXPECT_NEAR(light.colour[1], 0.5f, 1e-5f);
    EXPECT_NEAR(light.colour[2], 0.25f, 1e-5f);
    // Angles are in degrees from the axis to the edge of the cone, so the full opening is 120.
    EXPECT_NEAR(light.outerAngle, 60.0f, 1e-3f);
    EXPECT_NEAR(light.innerAngle, 45.0f, 1e-3f);
    EXPECT_EQ(spot.lights[size_t(child(spot, "Sun")->light)].type, zelkcore::FbxLightRecord::Directional);
    EXPECT_EQ(spot.lights[size_t(child(spot, "Area")->light)].type, zelkcore::FbxLightRecord::Other);

    const FbxSceneRecord shared = read("shared.fbx");
    ASSERT_TRUE(child(shared, "Left") && child(shared, "Right"));
    // Both nodes hold the same index, so the geometry is stored once and not copied for each use.
    EXPECT_EQ(child(shared, "Left")->meshes, child(shared, "Right")->meshes);
    EXPECT_EQ(shared.meshes.size(), 1u);

    // A mesh without a material keeps −1; one beyond 65,535 vertices is read whole.
    const FbxSceneRecord big = read("big.fbx");
    ASSERT_EQ(big.meshes.size(), 1u);
    EXPECT_EQ(big.meshes[0].materialIndex, -1);
    // 279 × 249 cells of two triangles with three corners each make 416,826 indices.
    EXPECT_EQ(big.meshes[0].triangles.size(), size_t(279 * 249 * 2 * 3));
    EXPECT_GT(big.meshes[0].positions.size() / 3, 70000u);
}

// Damaged input may be refused or still be read. If refused, there must be a reason and no file;
// if read, the indices must stay inside their meshes.
TEST(CFbxReader, damagedOrForeignInputIsRefusedAndWritesNothing) {
    const std::string chair = bytesOf(kModels / "chair.fbx");
    ASSERT_GT(chair.size(), 2000u);
    std::string old = chair;
    // The version is a little-endian 32-bit number at offset 23: 0x1b58 is 7000.
    old[23] = char(0x58), old[24] = char(0x1b), old[25] = 0, old[26] = 0; // 7000
    std::string scrambled = chair;
    // Every seventh byte is inverted from offset 200 on, so the header and the version stay valid
    // and the damage is met only in the records.
    for (size_t i = 200; i < scrambled.size(); i += 7)
        scrambled[i] = char(~scrambled[i]);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not FBX", "solid cube\nfacet normal 0 0 1\n"},
        {"an OBJ", bytesOf(kModels / "chair.obj")},
        {"version 7.0", old},
        {"truncated", chair.substr(0, 1500)},
        {"scrambled", scrambled},
        {"text without objects", "; FBX 7.4.0 project file\nFBXHeaderExtension:  {\n FBXVersion: 7400\n}\n"},
    };
    for (const auto& c : cases) {
        TemporaryFolder textures;
        CFbxReader::Options options;
        options.textureFolder = textures.path().string();
        FbxSceneRecord scene;
        std::string error;
        const bool read = CFbxReader::readMemory(c.bytes.data(), c.bytes.size(), options, scene, error);
        // Whether the scrambled file is read is left open here; the test only sets what must hold
        // in each case.
        if (read) {
            // What a damaged file still gives is whole: every index inside its mesh.
            for (const FbxMeshRecord& mesh : scene.meshes)
                for (const uint32_t i : mesh.triangles)
                    EXPECT_LT(i, mesh.positions.size() / 3) << c.what;
            continue;
        }
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(fs::is_empty(textures.path())) << c.what;
    }
    FbxSceneRecord scene;
    std::string error;
    // Of these cases the old version has a message of its own, so that it is not reported as mere
    // damage.
    EXPECT_FALSE(CFbxReader::readMemory(old.data(), old.size(), {}, scene, error));
    EXPECT_EQ(error, "FBX files before version 7.1 are not read.");
}

// A text FBX of one mesh of two triangles, the second on a vertex given as `corner`.
std::string twoTriangles(const std::string& corner) {
    // A negative index closes a polygon and stands for −n − 1, so 0, 1, −3 is the triangle 0, 1,
    // 2, and 1, 3, −3 is 1, 3, 2. The corner becomes vertex 3 and must be exactly three numbers,
    // to make up the 12 announced. Geometry 1000 hangs on model 2000, and the model on the root,
    // 0.
    return "; FBX 7.4.0 project file\nFBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 7400\n}\n"
           "Objects:  {\n\tGeometry: 1000, \"Geometry::Tri\", \"Mesh\" {\n\t\tVertices: *12 {\n\t\t\ta: 0,0,0,1,0,0,0,1,0," +
           corner +
           "\n\t\t}\n\t\tPolygonVertexIndex: *6 {\n\t\t\ta: 0,1,-3,1,3,-3\n\t\t}\n\t\tGeometryVersion: 124\n\t}\n"
           "\tModel: 2000, \"Model::Tri\", \"Mesh\" {\n\t\tVersion: 232\n\t}\n}\n"
           "Connections:  {\n\tC: \"OO\",2000,0\n\tC: \"OO\",1000,2000\n}\n";
}

TEST(CFbxReader, aTriangleOnAVertexThatIsNoNumberOrInfiniteIsLeftOut) {
    // 1e39 is a valid double but lies beyond the largest float, about 3.4e38, so it turns infinite
    // when narrowed.
    const struct {
        const char* corner;
        size_t triangles;
    } cases[] = {{"1,1,0", 2}, {"nan,1,0", 1}, {"1,1e39,0", 1}, {"1,1,-inf", 1}};
    for (const auto& c : cases) {
        const std::string text = twoTriangles(c.corner);
        FbxSceneRecord scene;
        std::string error;
        ASSERT_TRUE(CFbxReader::readMemory(text.data(), text.size(), {}, scene, error)) << c.corner << ": " << error;
        ASSERT_EQ(scene.meshes.size(), 1u) << c.corner;
        const FbxMeshRecord& mesh = scene.meshes[0];
        // Only the second triangle uses vertex 3, so the first must survive: 3 indices are left of
        // 6.
        EXPECT_EQ(mesh.triangles.size(), 3 * c.triangles) << c.corner;
        // The positions are checked too, as a bad vertex that no triangle uses any more could
        // still spoil a bounding box.
        for (const float value : mesh.positions)
            EXPECT_TRUE(std::isfinite(value)) << c.corner;
    }
}

// The parser would recurse without end on objects connected into a loop, past the stack on scopes
// nested without bound, and allocate whatever an array announces: such files are refused before
// it reads them.
TEST(CFbxReader, loopsDeepScopesAndOversizedArraysAreRefusedBeforeParsing) {
    // Model 2000 ends up connected to itself, the shortest possible loop.
    std::string selfLoop = twoTriangles("1,1,0");
    selfLoop.replace(selfLoop.find("C: \"OO\",1000,2000"), 18, "C: \"OO\",2000,2000");
    // The loop closes only across two sections: the first connects 1000 to 2000, the added one
    // 2000 to 1000. The second link is of the kind "OP", so both sections and both kinds of
    // connection have to be followed.
    std::string twoLoop = twoTriangles("1,1,0") + "Connections:  {\n\tC: \"OP\",2000,1000, \"x\"\n}\n";
    std::string nested = twoTriangles("1,1,0");
    // A hundred scopes are opened and properly closed again, so their depth is the only thing to
    // object to.
    nested.insert(nested.find("Objects:"), std::string(100, '{') + std::string(100, '}'));
    // The binary chair with one connection turned onto itself.
    std::string binary = bytesOf(kModels / "two_meshes.fbx");
    // Looks for a connection record: the name length 1, the name C, and S for a string value. The
    // literal is split because C is a hexadecimal digit and would otherwise be read as part of the
    // escape.
    for (size_t i = binary.find(std::string("\x01" "CS", 3)); i != std::string::npos;
         i = binary.find(std::string("\x01" "CS", 3), i + 1)) {
        uint32_t length = 0;
        std::memcpy(&length, binary.data() + i + 3, 4);
        const size_t first = i + 7 + length;
        // Those three bytes may also occur by chance, so the string must start with O and be
        // followed by two 64-bit numbers, each marked L.
        if (binary[i + 7] == 'O' && binary[first] == 'L' && binary[first + 9] == 'L') {
            // The first number, the child, is copied over the second, its parent. The length stays
            // the same, so no offset in the file has to change.
            binary.replace(first + 10, 8, binary.substr(first + 1, 8));
            break;
        }
    }
    // Arrays announcing more values than their bytes can hold: the parser would allocate them.
    std::string longText = twoTriangles("1,1,0");
    // The first "*12" is the count of the vertices; the numbers after it stay as few as they were.
    longText.replace(longText.find("*12"), 3, "*4000000000");
    std::string longBinary = bytesOf(kModels / "two_meshes.fbx");
    const size_t vertices = longBinary.find("Vertices");
    ASSERT_NE(vertices, std::string::npos);
    // The type character follows the eight letters of the name, and the count comes right after
    // it. The new little-endian count is 0x0fffffff, or 268,435,455 doubles, just under 2 GiB.
    ASSERT_EQ(longBinary[vertices + 8], 'd');
    longBinary.replace(vertices + 9, 4, std::string("\xff\xff\xff\x0f", 4));
    const struct {
        const char* what;
        // Refers to the strings above without copying them, so they must live as long as the
        // table.
        const std::string& bytes;
        const char* error;
    } cases[] = {
        {"long text array", longText, "The FBX file is damaged."},
        {"long binary array", longBinary, "The FBX file is damaged."},
        {"self loop", selfLoop, "The FBX file connects its objects in a loop."},
        {"two objects", twoLoop, "The FBX file connects its objects in a loop."},
        {"binary", binary, "The FBX file connects its objects in a loop."},
        {"nested", nested, "The FBX file nests too deeply."},
    };
    for (const auto& c : cases) {
        FbxSceneRecord scene;
        std::string error;
        EXPECT_FALSE(CFbxReader::readMemory(c.bytes.data(), c.bytes.size(), {}, scene, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

// Byte arrays ('c') are one of the binary format's array types: a file carrying them, short ones
// stored plain and long ones deflated, is read, and their announced lengths are held to the same
// bounds as every other array's.
TEST(CFbxReader, byteArraysAreReadPlainAndDeflatedWithinTheirBounds) {
    FbxRead model = FbxRecordReader(bytesOf(kModels / "two_meshes.fbx")).read();
    ASSERT_TRUE(model.error.empty()) << model.error;
    // Points into the model's records, so nothing may be added to the lists that hold this
    // geometry while the pointer is in use; add() below only extends the geometry's own children.
    zelkcore::CFbxRecord* geometry = nullptr;
    for (zelkcore::CFbxRecord& record : model.records)
        if (record.name == "Objects")
            for (zelkcore::CFbxRecord& object : record.children)
                if (!geometry && object.name == "Geometry")
                    geometry = &object;
    ASSERT_NE(geometry, nullptr);
    // 20 bytes are short enough to be stored plain, while the second count is far enough above the
    // writer's limit to be deflated.
    for (const size_t count : {size_t(20), CFbxBinaryWriter::kCompressAbove * 3}) {
        zelkcore::CFbxProperty bytes;
        bytes.type = 'c';
        for (size_t i = 0; i < count; ++i)
            bytes.integers.push_back(int64_t(i % 251));
        geometry->add("Flags").properties.push_back(bytes);
    }
    std::string file;
    ASSERT_TRUE(CFbxBinaryWriter::write(model.records, 7500, file));
    const FbxRead written = FbxRecordReader(file).read();
    ASSERT_TRUE(written.error.empty()) << written.error;
    // Reads the written file back to make sure that it holds both encodings, 0 for plain and 1 for
    // deflated, before the reader is tried on it.
    for (const uint32_t encoding : {0u, 1u})
        EXPECT_NE(std::find(written.encodings.begin(), written.encodings.end(), encoding), written.encodings.end());

    FbxSceneRecord scene;
    std::string error;
    ASSERT_TRUE(CFbxReader::readMemory(file.data(), file.size(), {}, scene, error)) << error;
    EXPECT_EQ(scene.meshes.size(), 2u);

    // The plain array announcing one element more than its bytes hold.
    const size_t plain = file.find(std::string("\x05" "Flags" "c\x14\0\0\0", 10));
    ASSERT_NE(plain, std::string::npos);
    // The length byte, five letters and the type character take 7 bytes, so this is the low byte
    // of the count: 0x14 is 20 and 0x15 is 21, one more than is stored.
    file[plain + 7] = '\x15';
    EXPECT_FALSE(CFbxReader::readMemory(file.data(), file.size(), {}, scene, error));
    EXPECT_EQ(error, "The FBX file is damaged.");
}

// The library's part may run elsewhere and answer in bytes: an answer that does not come, or one
// cut short, refuses the file and writes nothing; a whole one is taken with its texture.
TEST(CFbxReader, theLibrarysAnswerFromElsewhereIsTakenOnlyWhole) {
    const std::string chair = bytesOf(kModels / "chair.fbx");
    std::string whole;
    CFbxReader::Options options;
    TemporaryFolder textures;
    options.textureFolder = textures.path().string();
    // Does the library's part in this process and keeps a copy of the answer, from which the
    // shortened and lengthened ones below are cut.
    options.isolate = [&whole, &options](const void* data, size_t size, std::string& answer, std::string&) {
        whole = answer = CFbxReader::readerAnswer(data, size, options);
        return true;
    };
    FbxSceneRecord scene;
    std::string error;
    ASSERT_TRUE(CFbxReader::readMemory(chair.data(), chair.size(), options, scene, error)) << error;
    ASSERT_EQ(scene.writtenFiles.size(), 1u);
    EXPECT_EQ(bytesOf(scene.writtenFiles[0]), bytesOf(kModels / "chair.png"));
    // Removed so that the folder is empty again; otherwise the checks below would find this
    // texture and not one written by a refused read.
    fs::remove(scene.writtenFiles[0]);

    const struct {
        const char* what;
        bool answered;
        std::string answer;
        const char* error;
    } cases[] = {
        {"no answer", false, "", "The FBX reader failed on this file."},
        {"empty", true, "", "The FBX reader's answer could not be read."},
        {"cut short", true, whole.substr(0, whole.size() / 2), "The FBX reader's answer could not be read."},
        {"one byte short", true, whole.substr(0, whole.size() - 1), "The FBX reader's answer could not be read."},
        {"one byte more", true, whole + "x", "The FBX reader's answer could not be read."},
    };
    for (const auto& c : cases) {
        // Hands out the prepared answer without looking at the file, so the outcome depends on the
        // answer alone.
        options.isolate = [&c](const void*, size_t, std::string& answer, std::string&) {
            answer = c.answer;
            return c.answered;
        };
        // The scene still holds the chair from the read that succeeded, so the check for empty
        // meshes below also shows that a refusal clears what was there.
        EXPECT_FALSE(CFbxReader::readMemory(chair.data(), chair.size(), options, scene, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_TRUE(fs::is_empty(textures.path())) << c.what;
        EXPECT_TRUE(scene.meshes.empty()) << c.what;
    }
}

TEST(CFbxReader, aFileOver512MiBIsRefusedUnread) {
    TemporaryFolder folder;
    const fs::path huge = folder.path() / "huge.fbx";
    {
        // The inner block closes the stream, so the header is on disk before the file is resized.
        std::ofstream out(huge, std::ios::binary);
        out << "Kaydara FBX Binary  ";
    }
    fs::resize_file(huge, CFbxReader::kMaxFileSize + 1); // sparse: nothing is written
    FbxSceneRecord scene;
    std::string error;
    EXPECT_FALSE(CFbxReader::readFile(huge.string(), {}, scene, error));
    EXPECT_EQ(error, "The file is larger than 512 MiB.");
    // A file that is not there is refused by the same call and does not throw.
    EXPECT_FALSE(CFbxReader::readFile((folder.path() / "missing.fbx").string(), {}, scene, error));
}

// Characters that could lead out of the folder or trouble a file system become underscores one for
// one: the six of "../../" give six. A leading dot is replaced too, an empty extension adds no
// dot, and an empty name becomes "texture".
TEST(CFbxReader, embeddedTextureNamesAreMadeSafe) {
    const struct {
        const char* name;
        const char* extension;
        const char* safe;
    } cases[] = {
        {"wood", "png", "wood.png"},
        {"../../etc/passwd", "", "______etc_passwd"},
        {".hidden", "jpg", "_hidden.jpg"},
        {"", "png", "texture.png"},
        {"a b\\c:d", "p/ng", "a_b_c_d.p_ng"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFbxReader::safeBaseName(c.name, c.extension), c.safe) << c.name;
    // The limit of 64 characters covers the whole name with its extension.
    EXPECT_LE(CFbxReader::safeBaseName(std::string(300, 'x'), "png").size(), 64u);
}

} // namespace
} // namespace quillotest
