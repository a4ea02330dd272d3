// The FBX object model and our binary FBX writer: the file's framing at both record widths,
// deflated arrays, the version table, the Y-up centimetre conversion, lines, embedded pictures,
// lights and cameras as assimp reads them, and unwritable paths.
#include "Platform/FbxSdk/CFbxBinaryWriter.h"
#include "Platform/FbxSdk/FbxSdk.h"

#include "Tests/Fbx/FbxRecordReader.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using namespace fbxsdk;
using zelkcore::CFbxBinaryWriter;
using zelkcore::CFbxRecord;

// Binary mode keeps zeros and line ends as they are. A file that cannot be opened gives an empty
// string.
std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns what the command printed, errors included, so that a failed expectation can show them.
// The exit status is dropped, and a pipe that cannot be opened gives an empty string.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

TEST(FbxBinaryWriter, framesRecordsAtBothWidthsAndDeflatesLongArrays) {
    // One version on each side of the change in field width, with the same records, so both
    // layouts must read back alike.
    for (uint32_t version : {7400u, 7500u}) {
        SCOPED_TRACE(version);
        std::vector<CFbxRecord> records(2);
        records[0].name = "Top";
        records[0].addInt(7).addString("text").addDouble(0.5);
        CFbxRecord& inner = records[0].add("Inner");
        // 200 doubles are 1600 bytes, long enough to be deflated, while the three integers below
        // stay plain; that is why the encodings read back as 1, 0. Multiples of 0.25 are exact in
        // binary, so the values can be compared with ==.
        std::vector<double> many(200);
        for (size_t i = 0; i < many.size(); ++i)
            many[i] = double(i) * 0.25;
        inner.addDoubles(many).addInts({1, -2, 3});
        // A record without properties or children must still differ from the null record that ends
        // a list; its name length of 5 is what tells them apart.
        records[0].add("Empty");
        records[1].name = "Second";
        // 1 << 40 does not fit in 32 bits, so a narrowed value would show. The explicit length 3
        // keeps the zero byte inside the raw string.
        records[1].addLong(int64_t(1) << 40).addBool(true).addRaw(std::string("a\0b", 3));

        std::string bytes;
        ASSERT_TRUE(CFbxBinaryWriter::write(records, version, bytes));
        uint32_t written = 0;
        // The version follows the 23 bytes of the header's mark, and the first record starts at
        // 27.
        std::memcpy(&written, bytes.data() + 23, 4);
        EXPECT_EQ(written, version);
        // The first record's end offset takes 4 bytes before 7500 and 8 from it.
        uint64_t end = 0;
        // Only 4 or 8 bytes are copied into a zeroed 64-bit value. The offset counts from the
        // start of the file, so it must lie past 27 and before the footer's last byte.
        std::memcpy(&end, bytes.data() + 27, version >= 7500 ? 8 : 4);
        if (version < 7500)
            end &= 0xffffffffu;
        EXPECT_GT(end, 27u);
        EXPECT_LT(end, bytes.size());

        FbxRead read = FbxRecordReader(bytes).read();
        // The reader checks each end offset and property length itself, so an empty error already
        // proves the framing.
        ASSERT_TRUE(read.error.empty()) << read.error;
        ASSERT_EQ(read.records.size(), 2u);
        EXPECT_EQ(read.records[0].properties[1].bytes, "text");
        const CFbxRecord* innerRead = read.records[0].find("Inner");
        ASSERT_NE(innerRead, nullptr);
        EXPECT_EQ(innerRead->properties[0].numbers, many);
        EXPECT_EQ(innerRead->properties[1].integers, (std::vector<int64_t>{1, -2, 3}));
        EXPECT_EQ(read.encodings, (std::vector<uint32_t>{1, 0}));
        EXPECT_NE(read.records[0].find("Empty"), nullptr);
        EXPECT_EQ(read.records[1].properties[0].integer, int64_t(1) << 40);
        EXPECT_EQ(read.records[1].properties[2].bytes, std::string("a\0b", 3));
        // The footer ends with its fixed mark.
        EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 0x0bu);
    }
}

TEST(FbxSdkModel, versionIdsAndRotations) {
    FbxManager* manager = FbxManager::Create();
    FbxExporter* exporter = FbxExporter::Create(manager, "");
    // The version an exporter has before any is chosen.
    EXPECT_EQ(exporter->fileVersion(), 7200u);
    // Two ids may share a version: both FBX201000 and FBX201100 give 7100. The last entry leaves
    // the exporter at 7500, which the check after the refused ids relies on.
    for (const auto& [id, version] : std::vector<std::pair<std::string, uint32_t>>{
             {"FBX201000", 7100}, {"FBX201100", 7100}, {"FBX201200", 7200},
             {"FBX201300", 7300}, {"FBX201400", 7400}, {"FBX201600", 7500}}) {
        EXPECT_TRUE(exporter->SetFileExportVersion(id)) << id;
        EXPECT_EQ(exporter->fileVersion(), version) << id;
    }
    // A display name is not an id. A refused id must leave the earlier choice alone, so the
    // version is still 7500 afterwards.
    EXPECT_FALSE(exporter->SetFileExportVersion("Autodesk FBX 2014/2015"));
    EXPECT_FALSE(exporter->SetFileExportVersion(""));
    EXPECT_EQ(exporter->fileVersion(), 7500u);
    manager->Destroy();

    // A quarter turn about Z, and a turn about X then Y in the order X, Y, Z.
    FbxAMatrix m;
    // A quaternion holds the sine and cosine of half the angle: for 90 degrees both are those of
    // 45, the root of 0.5. GetR gives degrees.
    const double h = std::sqrt(0.5);
    m.SetQ(FbxQuaternion(0, 0, h, h));
    EXPECT_NEAR(m.GetR()[0], 0, 1e-9);
    EXPECT_NEAR(m.GetR()[2], 90, 1e-9);
    // Half the angle is 0.25, so this turns 0.5 radians about Y, which is about 28.65 degrees.
    m.SetQ(FbxQuaternion(0, std::sin(0.25), 0, std::cos(0.25)));
    EXPECT_NEAR(m.GetR()[1], 0.5 * 180 / M_PI, 1e-9);
}

// Gives each test its own manager, an empty scene and a folder to write in. Tests fill the scene,
// partly through box(), and then call write(), which converts the scene and exports it; whatever
// should be in the file must be added before that call.
class FbxSceneFile : public ::testing::Test {
protected:
    void SetUp() override {
        manager = FbxManager::Create();
        settings = FbxIOSettings::Create(manager, "IOSRoot");
        // Asks for pictures to be carried inside the file; the test with the wood picture looks
        // for its bytes in the Content record.
        settings->SetBoolProp("Export|AdvOptGrp|Fbx|EMBEDDED", true);
        scene = fbxsdk::FbxScene::Create(manager, "QLLO Scene");
        // Tests place things in metres with Z up, while write() converts to centimetres with Y up,
        // so the values expected from a file differ from those set here.
        scene->GetGlobalSettings().SetAxisSystem(FbxAxisSystem::MayaZUp);
        scene->GetGlobalSettings().SetSystemUnit(FbxSystemUnit::m);
    }
    void TearDown() override { manager->Destroy(); }

    // A unit box over (0, 0, 0)-(1, 1, 1) on a node at `at`, one material slot.
    FbxNode* box(const char* name, const FbxDouble3& at, FbxSurfacePhong* material) {
        // The mesh is built on the first call and shared by later ones, so several boxes should
        // give one geometry in the file. Position and material belong to the node, not to the
        // mesh.
        if (!boxMesh) {
            boxMesh = FbxMesh::Create(manager, "box");
            boxMesh->InitControlPoints(8);
            for (int i = 0; i < 8; ++i) {
                // The bits of i are the corner's coordinates: bit 0 is x, bit 1 is y and bit 2 is
                // z. Corner 5, binary 101, lies at (1, 0, 1).
                boxMesh->GetControlPoints()[i] = FbxVector4(i & 1, (i >> 1) & 1, (i >> 2) & 1);
                // One normal and one texture coordinate for each control point, the same at all
                // eight; no test here reads them back.
                boxMesh->normals.push_back({0, 0, 1});
                boxMesh->uvs.push_back({0.25, 0.75});
            }
            boxMesh->uvSetName = "DiffuseUV";
            // Two triangles a side, in the order z = 0, z = 1, y = 0, y = 1, x = 0, x = 1, each
            // counter-clockwise when seen from outside. For instance 0, 2, 1 faces down the Z
            // axis.
            const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                      {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
            for (const auto& face : faces) {
                // Slot 0 is the material that the node is given below.
                boxMesh->BeginPolygon(0);
                for (int k : face)
                    boxMesh->AddPolygon(k);
                boxMesh->EndPolygon();
            }
        }
        FbxNode* node = FbxNode::Create(manager, name);
        node->LclTranslation = at;
        node->SetNodeAttribute(boxMesh);
        node->AddMaterial(material);
        scene->GetRootNode()->AddChild(node);
        return node;
    }

    // Returns false as soon as the path is refused, before the scene is converted. The conversions
    // must come before Export, because the tests expect converted positions and distances in the
    // file.
    bool write(const fs::path& path, const char* version = "FBX201200") {
        FbxExporter* exporter = FbxExporter::Create(manager, "");
        exporter->SetFileExportVersion(version);
        if (!exporter->Initialize(path.c_str(), 0, settings))
            return false;
        FbxAxisSystem::MayaYUp.ConvertScene(scene);
        FbxSystemUnit::cm.ConvertScene(scene, {});
        return exporter->Export(scene);
    }

    FbxManager* manager = nullptr;
    FbxIOSettings* settings = nullptr;
    fbxsdk::FbxScene* scene = nullptr;
    FbxMesh* boxMesh = nullptr;
    TemporaryFolder folder;
};

TEST_F(FbxSceneFile, sharedBoxReadsInCentimetresYUpWithItsTreeAndEmbeddedPicture) {
    const fs::path picture = folder.path() / "wood.png";
    const std::string pictureBytes = "\x89PNG\r\n\x1a\n not really a picture, but bytes to carry";
    // The unnamed stream closes at the end of this statement, so the picture is complete on disk
    // before the export needs it.
    std::ofstream(picture, std::ios::binary) << pictureBytes;
    FbxSurfacePhong* red = FbxSurfacePhong::Create(manager, "red");
    red->diffuse = {1, 0, 0};
    FbxFileTexture* texture = FbxFileTexture::Create(manager, "wood_png");
    texture->SetFileName(picture.c_str());
    red->diffuseTexture = texture;
    // A group without a mesh, moved away from the origin, so that the box under it shows whether a
    // parent's move survives the conversion.
    FbxNode* group = FbxNode::Create(manager, "Storey");
    group->LclTranslation = {1, 2, 3};
    scene->GetRootNode()->AddChild(group);
    box("Chair_A", {0, 0, 0}, red);
    box("Chair_B", {0, 0, 0}, red);
    FbxNode* nested = FbxNode::Create(manager, "Nested");
    // boxMesh exists only after box() has run, so this must stay below the two chairs. It makes a
    // third user of the same mesh, one level deeper.
    nested->SetNodeAttribute(boxMesh);
    nested->AddMaterial(red);
    group->AddChild(nested);

    const fs::path path = folder.path() / "scene.fbx";
    ASSERT_TRUE(write(path));
    const std::string bytes = bytesOf(path);
    const FbxRead read = FbxRecordReader(bytes).read();
    ASSERT_TRUE(read.error.empty()) << read.error;
    EXPECT_EQ(read.version, 7200u);
    // One geometry, one material, the picture's bytes inside the file.
    const CFbxRecord* objects = findRecord(read.records, "Objects");
    ASSERT_NE(objects, nullptr);
    // Three nodes use one mesh and one material, so a count above 1 would mean that the writer
    // repeats shared objects.
    int geometries = 0, materials = 0;
    std::string content;
    for (const CFbxRecord& object : objects->children) {
        geometries += object.name == "Geometry";
        materials += object.name == "Material";
        if (object.name == "Video" && object.find("Content"))
            content = object.find("Content")->properties[0].bytes;
    }
    EXPECT_EQ(geometries, 1);
    EXPECT_EQ(materials, 1);
    EXPECT_EQ(content, pictureBytes);
    const CFbxRecord* global = findRecord(read.records, "GlobalSettings");
    ASSERT_NE(global, nullptr);
    // Axis 1 is Y, counting X as 0, and a unit scale of 1 means centimetres. The value is the
    // fifth property of the record, at index 4.
    EXPECT_EQ(findP(*global, "UpAxis")->properties[4].integer, 1);
    EXPECT_EQ(findP(*global, "UnitScaleFactor")->properties[4].number, 1.0);

    // Skipping leaves the test here, so the checks that need only our own reader come first and
    // run on every machine.
    if (!fs::exists("/usr/bin/assimp"))
        GTEST_SKIP() << "assimp is not installed";
    const std::string info = run("assimp info '" + path.string() + "'");
    EXPECT_NE(info.find("Textures (embed.):  1"), std::string::npos) << info;
    // Mesh 0 under all three nodes shows that assimp, too, sees one shared mesh.
    EXPECT_NE(info.find("Chair_A (mesh 0)"), std::string::npos) << info;
    EXPECT_NE(info.find("Chair_B (mesh 0)"), std::string::npos) << info;
    EXPECT_NE(info.find("Nested (mesh 0)"), std::string::npos) << info;
    // The storey moved 1, 2, 3 m in Z up lies at 100, 300, -200 cm in Y up: the box under it spans
    // 100 units a side from there.
    const std::vector<double> expected{0, 0, -300, 200, 400, 0};
    // Z-up (x, y, z) becomes (x, z, -y). The nested box spans 100 to 200, 300 to 400 and -300 to
    // -200, and the chairs 0 to 100, 0 to 100 and -100 to 0. Together they reach from (0, 0, -300)
    // to (200, 400, 0).
    std::smatch match;
    ASSERT_TRUE(std::regex_search(info, match,
                                  std::regex("Minimum point +\\(([-0-9.e]+) ([-0-9.e]+) ([-0-9.e]+)\\)\\s*\n"
                                             "Maximum point +\\(([-0-9.e]+) ([-0-9.e]+) ([-0-9.e]+)\\)")))
        << info;
    // Group 0 is the whole match, so the six numbers start at group 1: the minimum point first,
    // then the maximum.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(std::stod(match[int(i) + 1]), expected[i], 1e-3) << i;
}

TEST_F(FbxSceneFile, linesKeepTheirPolylinesAndAnUnreadablePictureIsLeftOut) {
    FbxSurfacePhong* plain = FbxSurfacePhong::Create(manager, "plain");
    FbxFileTexture* texture = FbxFileTexture::Create(manager, "missing");
    // Nothing creates this file. The export must still succeed, and leave out both the texture and
    // its video.
    texture->SetFileName((folder.path() / "missing.png").c_str());
    plain->diffuseTexture = texture;
    FbxNode* node = box("Lamp", {0, 0, 0}, plain);
    FbxLine* line = FbxLine::Create(manager, "box_line");
    line->InitControlPoints(8);
    // Two polylines in one index list, 0-1-2 and 5-6, with their ends marked in the two possible
    // ways.
    for (int i : {0, 1, 2})
        line->AddPointIndex(i);
    // Marks the end afterwards, by the position of the last index added. That is position 2, which
    // here also holds index 2.
    line->AddEndPoint(line->GetIndexArraySize() - 1);
    line->AddPointIndex(5);
    // The flag marks the end while adding the index.
    line->AddPointIndex(6, true);
    line->materialIndices = {0};
    // The line joins the mesh already on the node rather than replacing it, so the file has
    // geometries of both kinds and the loop below must pick out the line.
    node->AddNodeAttribute(line);
    const fs::path path = folder.path() / "lines.fbx";
    // FBX201600 stands for 7500, so a whole scene goes through the wide record fields here.
    ASSERT_TRUE(write(path, "FBX201600"));
    const FbxRead read = FbxRecordReader(bytesOf(path)).read();
    ASSERT_TRUE(read.error.empty()) << read.error;
    EXPECT_EQ(read.version, 7500u);
    const CFbxRecord* objects = findRecord(read.records, "Objects");
    ASSERT_NE(objects, nullptr);
    bool sawLine = false;
    for (const CFbxRecord& object : objects->children) {
        EXPECT_NE(object.name, "Texture");
        EXPECT_NE(object.name, "Video");
        // The third property of an object names its kind, which sets a line apart from a mesh, as
        // both are Geometry records.
        if (object.name == "Geometry" && object.properties[2].bytes == "Line") {
            sawLine = true;
            // An end point is written as its one's complement.
            EXPECT_EQ(object.find("PointsIndex")->properties[0].integers, (std::vector<int64_t>{0, 1, -3, 5, -7}));
        }
    }
    // Without this the loop would pass on a file that holds no line at all.
    EXPECT_TRUE(sawLine);
}

// Sets distances in metres beside angles and a decay type: the distances must grow a hundredfold
// with the unit, the others must come through as they are.
TEST_F(FbxSceneFile, lightsAndCamerasCarryTheirProperties) {
    FbxNode* spotNode = FbxNode::Create(manager, "spot_node");
    FbxLight* spot = FbxLight::Create(manager, "spot");
    spot->lightType = FbxLight::eSpot;
    spot->innerAngle = 15;
    spot->outerAngle = 30;
    // Expected in the file as the integer 1.
    spot->decayType = FbxLight::eLinear;
    spot->farAttenuationStart = 2;
    spotNode->SetNodeAttribute(spot);
    scene->GetRootNode()->AddChild(spotNode);
    FbxNode* cameraNode = FbxNode::Create(manager, "Default camera_node");
    FbxCamera* camera = FbxCamera::Create(manager, "Default camera");
    camera->fieldOfView = 60;
    // 0.1 m becomes 10 cm. As 0.1 is not exact in binary, the check below allows a small
    // difference, unlike the one for 2 m.
    camera->SetNearPlane(0.1);
    camera->SetFarPlane(1000);
    cameraNode->SetNodeAttribute(camera);
    scene->GetRootNode()->AddChild(cameraNode);
    const fs::path path = folder.path() / "lights.fbx";
    ASSERT_TRUE(write(path, "FBX201400"));
    const FbxRead read = FbxRecordReader(bytesOf(path)).read();
    ASSERT_TRUE(read.error.empty()) << read.error;
    const CFbxRecord* objects = findRecord(read.records, "Objects");
    ASSERT_NE(objects, nullptr);
    int found = 0;
    for (const CFbxRecord& object : objects->children) {
        // Both the light and the camera are written as NodeAttribute records and differ in the
        // third property, so what is not a light below is taken for the camera.
        if (object.name != "NodeAttribute")
            continue;
        ++found;
        if (object.properties[2].bytes == "Light") {
            EXPECT_EQ(findP(object, "InnerAngle")->properties[4].number, 15);
            EXPECT_EQ(findP(object, "OuterAngle")->properties[4].number, 30);
            EXPECT_EQ(findP(object, "DecayType")->properties[4].integer, 1);
            // Distances follow the unit: 2 m are 200 cm.
            EXPECT_EQ(findP(object, "FarAttenuationStart")->properties[4].number, 200);
        } else {
            EXPECT_EQ(findP(object, "FieldOfView")->properties[4].number, 60);
            EXPECT_NEAR(findP(object, "NearPlane")->properties[4].number, 10, 1e-9);
        }
    }
    // Makes sure that the checks in the loop ran for both objects, since they would pass unnoticed
    // on an empty list.
    EXPECT_EQ(found, 2);
    if (!fs::exists("/usr/bin/assimp"))
        GTEST_SKIP() << "assimp is not installed";
    // A second reading by an independent importer, to show that the records make sense outside our
    // own reader.
    const std::string info = run("assimp info '" + path.string() + "'");
    EXPECT_NE(info.find("Cameras:            1"), std::string::npos) << info;
    EXPECT_NE(info.find("Lights:             1"), std::string::npos) << info;
}

TEST_F(FbxSceneFile, anUnwritablePathFailsAtInitialiseAndAFailedExportKeepsTheOldFile) {
    FbxExporter* exporter = FbxExporter::Create(manager, "");
    // The parent folder is missing, so the path must be refused already here, and the folder must
    // not be created on the way, as checked below.
    EXPECT_FALSE(exporter->Initialize((folder.path() / "no-such-folder" / "x.fbx").c_str(), 0, settings));
    EXPECT_FALSE(exporter->Initialize("", 0, settings));
    // After a failed Initialize there is nowhere to write, so Export must fail too.
    EXPECT_FALSE(exporter->Export(scene));
    EXPECT_FALSE(fs::exists(folder.path() / "no-such-folder"));
    const fs::path existing = folder.path() / "old.fbx";
    // A neighbour of the refused target, whose content must be the same afterwards. The unnamed
    // stream closes at once, so the text is on disk before the next step.
    std::ofstream(existing) << "old";
    // A folder where the file should be cannot be replaced.
    fs::create_directory(folder.path() / "dir.fbx");
    EXPECT_FALSE(exporter->Initialize((folder.path() / "dir.fbx").c_str(), 0, settings));
    EXPECT_EQ(bytesOf(existing), "old");
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path()))
        ++files;
    // The two entries are old.fbx and the folder dir.fbx. A temporary file left behind by a
    // refused path would make three.
    EXPECT_EQ(files, 2u);
}

} // namespace
} // namespace quillotest
