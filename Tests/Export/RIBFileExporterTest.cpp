/*
 * Checks a RIB exporter by having it write small scenes to disk, comparing the text with literal
 * expectations and, for most scenes, passing it to a reader that lists malformed requests.
 * Vertices, makeMaterial and makePicture build the engine-side input; a Writer opens the exporter
 * on a folder, takes the calls and hands back the text, which closes the exporter. Material tests
 * follow a fixed order: collect the name, prepare the textures, then apply the material. The
 * engine's material manager and the textures folder outlive a single test, so materials are
 * replaced by name and pictures get generated names.
 */
#include "Plugins/Rib/RIBFileExporter.h"

#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View3D/CWalkman.h"
#include "Tests/Export/ExportFixture.h"
#include "Tests/Export/RibTokenizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

namespace {

using namespace quillotest;
using namespace zelkcore;
namespace fs = std::filesystem;

// Vertex data of positions with, on request, normals and texture coordinates made from them.
struct Vertices {
    std::unique_ptr<Ogre::VertexData> data;
    explicit Vertices(const std::vector<Ogre::Vector3>& points, bool normals, bool textures) {
        // Held to the end of the constructor, so that the declaration, the buffer and the binding
        // are all set up under the engine lock.
        CXOgreLockGuard lock;
        data = std::make_unique<Ogre::VertexData>();
        data->vertexCount = points.size();
        Ogre::VertexDeclaration* declaration = data->vertexDeclaration;
        // The offset grows by the size of each element and ends as the stride of one vertex: 12
        // bytes for the position, 24 with normals, 32 with texture coordinates as well.
        size_t offset = declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION).getSize();
        if (normals)
            offset += declaration->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_NORMAL).getSize();
        if (textures)
            offset += declaration->addElement(0, offset, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES).getSize();
        // The floats are interleaved per vertex in the order the declaration was built: position,
        // normal, texture coordinate. Changing one order without the other would make readers take
        // normals for positions.
        std::vector<float> values;
        for (const Ogre::Vector3& p : points) {
            values.insert(values.end(), {p.x, p.y, p.z});
            if (normals)
                values.insert(values.end(), {0, 0, 1});
            // A tenth of x and y, so an expected "st" pair shows which vertex it came from: the
            // point (5, 10, 0.5) gives 0.5 1.
            if (textures)
                values.insert(values.end(), {p.x / 10, p.y / 10});
        }
        // The last argument asks for a shadow copy in system memory. The buffer is write-only, so
        // the exporter can read the vertices back only through that copy.
        auto buffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
            offset, points.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
        buffer->writeData(0, values.size() * sizeof(float), values.data(), true);
        data->vertexBufferBinding->setBinding(0, buffer);
    }
};

// An exporter writing into <folder>/scene.rib; the text once it is closed.
struct Writer {
    RIBFileExporter exporter;
    fs::path folder;
    explicit Writer(const fs::path& where) : folder(where) {
        fs::create_directories(folder);
        // The folder and file name must be in place before OpenSceneFile below, and must match the
        // path that text() reads.
        exporter.m_outputFolder = folder.string();
        exporter.m_sceneFileName = "scene.rib";
        exporter.Initialize();
        exporter.InitQualitySeting();
        // A constructor cannot use ASSERT_TRUE, which returns from the function, so a failed
        // opening is recorded and the test goes on.
        EXPECT_TRUE(exporter.OpenSceneFile());
    }
    // Ends the writer's work: the exporter is shut down before the file is read, so that buffered
    // output is on disk. Requests have to be made before this call, and a further scene needs a
    // new Writer.
    std::string text() {
        exporter.DeInitialize();
        return readText(folder / "scene.rib");
    }
};

// Adds nothing to ExportScene, but gives these tests a suite name of their own. GoogleTest does
// not allow TEST and TEST_F under one suite name, which is why the plain test further down uses
// RIBFileExporter.
class RIBFileExporterScene : public ExportScene {};

// Only vertices that the indices use are written, in ascending order of their old index, and the
// triangles are renumbered to match. Indices 5, 9, 7 keep vertices 5, 7, 9 as 0, 1, 2, so the
// triangle becomes 0 2 1.
TEST_F(RIBFileExporterScene, triangleMeshesNumberTheirUsedVerticesInIndexOrder) {
    std::vector<Ogre::Vector3> ten;
    for (int i = 0; i < 10; ++i)
        ten.emplace_back(float(i), float(2 * i), 0.5f);
    const Vertices quad({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true, true);
    const Vertices many(ten, true, true);
    const Vertices bare(ten, false, false);
    struct Case {
        const char* name;
        // Points into one of the Vertices objects above, which have to outlive the table.
        const Ogre::VertexData* data;
        std::vector<uint32_t> indices;
        std::string text;
    };
    // The first bracket holds one vertex count per triangle, so six indices give [3 3 ]. The last
    // two rows expect no output at all: two indices make no triangle, and index 10 lies just past
    // a buffer of ten vertices, which drops the whole mesh rather than one corner.
    const std::vector<Case> cases = {
        {"a quad of two triangles", quad.data.get(), {0, 1, 2, 0, 2, 3},
         "PointsPolygons [3 3 ] [ 0 1 2 0 2 3 ]\n"
         "\"P\" [0 0 0 1 0 0 1 1 0 0 1 0 ]\n"
         "\"N\" [0 0 1 0 0 1 0 0 1 0 0 1 ]\n"
         "\"st\" [0 0 0.1 0 0.1 0.1 0 0.1 ]\n\n"},
        {"three vertices of a larger buffer", many.data.get(), {5, 9, 7},
         "PointsPolygons [3 ] [ 0 2 1 ]\n"
         "\"P\" [5 10 0.5 7 14 0.5 9 18 0.5 ]\n"
         "\"N\" [0 0 1 0 0 1 0 0 1 ]\n"
         "\"st\" [0.5 1 0.7 1.4 0.9 1.8 ]\n\n"},
        {"no normals and no texture coordinates", bare.data.get(), {1, 2, 3},
         "PointsPolygons [3 ] [ 0 1 2 ]\n\"P\" [1 2 0.5 2 4 0.5 3 6 0.5 ]\n\n"},
        {"fewer than three indices", many.data.get(), {1, 2}, ""},
        {"an index beyond the buffer", many.data.get(), {1, 2, 10}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so the comparison also requires that opening the scene file
        // discards what the previous case wrote.
        Writer writer(folder.path() / "mesh");
        writer.exporter.I_PointsPolygons(c.data, c.indices);
        const std::string text = writer.text();
        EXPECT_EQ(text, c.text);
        // The exact text is also parsed, which catches an expectation that was itself written with
        // a syntax error.
        EXPECT_EQ(readRib(text).errors, std::vector<std::string>());
    }
}

// Parameters travel as three parallel arrays of names, untyped pointers and types, with a count
// that says how many entries to take. The expected text shows how each type is written: a float
// bare, a string quoted and escaped, three floats in brackets.
TEST_F(RIBFileExporterScene, requestsWriteTheirParametersByTypeAndLightsAreNamedInOrder) {
    Writer writer(folder.path() / "requests");
    RIBFileExporter& rib = writer.exporter;
    float one = 1.5f;
    float colour[3] = {0.25f, 0.5f, 1};
    const char* names[] = {"float samples", "string name", "color tint", "odd"};
    // The type at the same position decides how a pointer is read, so the arrays must stay
    // aligned: a float, the characters themselves, three floats, then a float that goes unread.
    const void* values[] = {&one, "say \"hi\"\n\\", colour, &one};
    // PARAM_TYPE(7) stands for a type the exporter has no format for; it writes the name and
    // leaves the value out.
    const PARAM_TYPE types[] = {PARAM_FLOAT, PARAM_STRING, PARAM_FLOAT3, PARAM_TYPE(7)};
    rib.I_FrameBegin(1);
    // With a count of zero the three arrays may be null; the shader name and a trailing space are
    // still written.
    rib.I_Surface("plain", 0, nullptr, nullptr, nullptr);
    rib.I_Attribute("user", 3, names, values, types);
    // Adding 3 to the arrays passes the fourth entry alone, the one with the unknown type.
    rib.I_Hider("hidden", 1, names + 3, values + 3, types + 3);
    // The calls are identical, so the names light1 to light3 must come from a counter in the
    // exporter. Each light is followed by an Illuminate request that switches it on by that name.
    for (int i = 0; i < 3; ++i)
        rib.I_LightSource("pointlight_trans", 1, names, values, types);
    rib.I_AttributeBegin();
    Ogre::Matrix4 moved = Ogre::Matrix4::IDENTITY;
    // Ogre keeps a translation in the last column, while RIB expects it in the last row. The
    // matrix is therefore written transposed, with 4 5 6 as the 13th to 15th numbers.
    moved.setTrans(Ogre::Vector3(4, 5, 6));
    rib.I_ConcatTransform(moved);
    rib.I_Transform(Ogre::Matrix4::IDENTITY);
    rib.I_Rotate(90, 1, 0, 0);
    rib.I_Translate(-1, 2.5f, 0);
    rib.I_Color(1, 0.5f, 0);
    rib.I_Opacity(0.3f, 0.3f, 0.3f);
    rib.I_Sides(2);
    rib.I_AttributeEnd();
    rib.I_Format(640, 480, 1);
    rib.I_FrameEnd();
    const std::string text = writer.text();
    EXPECT_EQ(text, "FrameBegin 1\n"
                    "Surface \"plain\" \n"
                    "Attribute \"user\" \"float samples\" 1.5 \"string name\" \"say \\\"hi\\\"\\n\\\\\" "
                    "\"color tint\" [0.25 0.5 1] \n"
                    "Hider \"hidden\" \"odd\" \n"
                    "LightSource \"pointlight_trans\" \"light1\" \"float samples\" 1.5 \n"
                    "Illuminate \"light1\" 1 \n"
                    "LightSource \"pointlight_trans\" \"light2\" \"float samples\" 1.5 \n"
                    "Illuminate \"light2\" 1 \n"
                    "LightSource \"pointlight_trans\" \"light3\" \"float samples\" 1.5 \n"
                    "Illuminate \"light3\" 1 \n"
                    "AttributeBegin\n"
                    "ConcatTransform [1 0 0 0 0 1 0 0 0 0 1 0 4 5 6 1 ]\n"
                    "Transform [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ]\n"
                    "Rotate 90 1 0 0\n"
                    "Translate -1 2.5 0\n"
                    "Color [1 0.5 0]\n"
                    "Opacity 0.3 0.3 0.3\n"
                    "Sides 2\n"
                    "AttributeEnd\n"
                    "Format 640 480 1\n"
                    "FrameEnd\n");
    // The name written without a value is the one thing a renderer refuses.
    EXPECT_EQ(readRib(text).errors, std::vector<std::string>{"line 4: Hider: a parameter without a value"});

    // Without an open file nothing is written and nothing breaks.
    RIBFileExporter closed;
    closed.I_FrameBegin(1);
    closed.I_LightSource("x", 1, names, values, types);
    // Null vertex data comes with three indices here, enough for a triangle, so the call has to
    // return before it looks at the data.
    closed.I_PointsPolygons(nullptr, {0, 1, 2});
}

TEST(RIBFileExporter, quotedTextEscapesWhatWouldEndOrBreakTheString) {
    EXPECT_EQ(RIBFileExporter::quoted("plain name.tif"), "\"plain name.tif\"");
    // Quotes and backslashes get a backslash, line break and tab their letter forms, and the
    // control character 1 three octal digits, \001. The fixed width keeps a digit that follows
    // from being read as part of the escape.
    EXPECT_EQ(RIBFileExporter::quoted("a\"b\\c\nd\te\x01"), "\"a\\\"b\\\\c\\nd\\te\\001\"");
    // A round trip: what quoted() writes must come back from the reader unchanged, including the
    // delete character 0x7f and a final line break.
    const RibReading reading = readRib("Display " + RIBFileExporter::quoted("x\"y\x7f\n") + " \"file\" \"rgba\"\n");
    ASSERT_EQ(reading.errors, std::vector<std::string>());
    // Fatal on failure, because the next line indexes the first request.
    ASSERT_EQ(reading.requests.size(), 1u);
    EXPECT_EQ(reading.requests[0].arguments[0].text, "x\"y\x7f\n");
}

// ---- Materials and textures ----------------------------------------------------------------------

struct MaterialSetup {
    Ogre::ColourValue diffuse = Ogre::ColourValue(0.8f, 0.4f, 0.2f, 1);
    // Half the diffuse colour in each channel, which is where the Ka of 0.5 in the expected shader
    // lines comes from. A case that changes one of the two colours changes that ratio.
    Ogre::ColourValue ambient = Ogre::ColourValue(0.4f, 0.2f, 0.1f, 1);
    Ogre::ColourValue specular = Ogre::ColourValue(0, 0, 0, 1);
    float shininess = 0;
    bool blend = false;
    // Empty for none; "source1" or a blend factor for a reflection layer.
    std::string reflection;
    // Read only when reflection is neither empty nor "source1".
    float reflectionFactor = 0;
    std::string texture;
    Ogre::TextureAddressingMode u = Ogre::TextureUnitState::TAM_WRAP, v = Ogre::TextureUnitState::TAM_WRAP;
    // The engine's scale enlarges the picture, while the shader parameter multiplies the
    // coordinate, so the exporter writes the reciprocal: 2 here becomes "float uScale" 0.5.
    float uScale = 1;
};

// Builds a one-pass material from the setup and registers it in the "General" group, where the
// exporter can find it by name.
Ogre::MaterialPtr makeMaterial(const std::string& name, const MaterialSetup& s) {
    CXOgreLockGuard lock;
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // Creating a second resource with the same name throws in Ogre, and names such as
    // "RibRoughness" are used repeatedly, so an earlier material is removed first.
    if (Ogre::MaterialPtr existing = materials.getByName(name, "General"))
        materials.remove(existing);
    Ogre::MaterialPtr material = materials.create(name, "General");
    // A newly created Ogre material starts with one technique holding one pass, so both indices
    // exist.
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setDiffuse(s.diffuse);
    pass->setAmbient(s.ambient);
    pass->setSpecular(s.specular);
    pass->setShininess(s.shininess);
    if (s.blend) {
        pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
        pass->setDepthWriteEnabled(false);
    }
    // The picture's unit is created before the reflection's, so it is the first unit of the pass
    // when a material has both.
    if (!s.texture.empty()) {
        Ogre::TextureUnitState* unit = pass->createTextureUnitState();
        unit->setTextureName(s.texture);
        unit->setTextureAddressingMode(s.u, s.v, Ogre::TextureUnitState::TAM_WRAP);
        unit->setTextureUScale(s.uScale);
    }
    if (!s.reflection.empty()) {
        Ogre::TextureUnitState* unit = pass->createTextureUnitState();
        unit->setName("Reflection");
        // Other non-empty text, such as "manual", selects the manual blend, whose last argument
        // carries the reflection factor.
        if (s.reflection == "source1")
            unit->setColourOperationEx(Ogre::LBX_SOURCE1);
        else
            unit->setColourOperationEx(Ogre::LBX_BLEND_MANUAL, Ogre::LBS_TEXTURE, Ogre::LBS_CURRENT,
                                       Ogre::ColourValue::White, Ogre::ColourValue::White, s.reflectionFactor);
    }
    return material;
}

// A picture of the size in the materials' texture folder; its texture name.
std::string makePicture(const std::string& stem, unsigned width, unsigned height) {
    // Six characters of a new GUID keep the name apart from pictures left by earlier runs and from
    // textures already loaded under the same stem.
    const std::string name = "RibTest/" + stem + IfcGloballyUniqueId::generateGUID().substr(1, 6) + ".png";
    const std::string path = CXSettings::getApplicationDataPath() + "/Materials/textures/" + name;
    fs::create_directories(fs::path(path).parent_path());
    // Three bytes per pixel, matching PF_BYTE_BGR below: a picture of 4 by 2 takes 24 bytes, all
    // of the value 90.
    std::vector<unsigned char> pixels(size_t(width) * height * 3, 90);
    Ogre::DataStreamPtr png = CWalkman::encodeRawPixels("png", pixels, width, height, Ogre::PF_BYTE_BGR, 0, nullptr);
    auto memory = std::dynamic_pointer_cast<Ogre::MemoryDataStream>(png);
    // ASSERT_TRUE cannot be used in a function that returns a value, so the test is marked as
    // failed and the null check below guards the write.
    EXPECT_TRUE(memory);
    if (memory)
        writeText(path, std::string(reinterpret_cast<const char*>(memory->getPtr()), memory->size()));
    return name;
}

// What tiffinfo says of a file: "<width>x<height>", or its complaint.
std::string tiffSize(const fs::path& path) {
    // Error output is merged into the pipe, so a complaint from the tool ends up in the returned
    // text and shows in the failed comparison.
    const std::string command = "tiffinfo '" + path.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "no tiffinfo";
    std::string output;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    // A non-zero exit status returns the whole output instead of a size, which cannot equal an
    // expected value such as "8x4".
    if (pclose(pipe) != 0)
        return output;
    std::smatch match;
    if (!std::regex_search(output, match, std::regex("Image Width: ([0-9]+) Image Length: ([0-9]+)")))
        return output;
    return match[1].str() + "x" + match[2].str();
}

// The lines ApplyMaterial writes for the material.
std::string materialLines(Writer& writer, const std::string& name, bool cullingOff = false,
                          int32_t transmission = RIBFileExporter::TRANSMISSION_SHADOWS) {
    // The order matters: the material must be collected before its texture can be prepared, and
    // the converted name must exist before ApplyMaterial writes it. The last step closes the
    // writer, so each call needs a fresh one.
    writer.exporter.CollectMaterial(name);
    writer.exporter.PrepareTextures();
    writer.exporter.ApplyMaterial(name, cullingOff, transmission);
    return writer.text();
}

// The shader is chosen from the material's features: plain colour gives "diffuse", highlights
// "specular", a reflection layer "reflected", a picture "textured", and a picture with reflection
// "texturedreflect". Blending at alpha 0.3 gives "glass_tx" with shadow and photon attributes,
// while alpha 0.7 keeps "diffuse" and only adds Opacity and a second side.
TEST_F(RIBFileExporterScene, theSurfaceShaderFollowsTheMaterial) {
    const std::string wood = makePicture("wood", 4, 2);
    struct Case {
        const char* name;
        MaterialSetup setup;
        std::string text;
    };
    MaterialSetup specular;
    specular.specular = Ogre::ColourValue(0.5f, 0.5f, 0.5f);
    specular.shininess = 64;
    MaterialSetup mirror;
    mirror.reflection = "source1";
    MaterialSetup textured;
    textured.texture = wood;
    textured.uScale = 2;
    // Copies the picture and the scale of 2, so this case expects the same uScale of 0.5.
    MaterialSetup texturedMirror = textured;
    texturedMirror.reflection = "manual";
    texturedMirror.reflectionFactor = 0.85f;
    MaterialSetup glass;
    glass.diffuse.a = 0.3f;
    glass.ambient.a = 0.3f;
    glass.blend = true;
    MaterialSetup tinted = glass;
    // Still blended like glass; only the alpha differs, which isolates its effect on the choice of
    // shader.
    tinted.diffuse.a = tinted.ambient.a = 0.7f;
    const std::vector<Case> cases = {
        {"opaque and matte", {},
         "Sides 1\nColor [0.8 0.4 0.2]\nSurface \"diffuse\" \"float Ka\" 0.5 \"float Kd\" 1 \"color emissivecolor\" [0 0 0]\n"},
        {"with highlights", specular,
         "Sides 1\nColor [0.8 0.4 0.2]\nSurface \"specular\" \"float Ka\" 0.5 \"float Kd\" 1 \"float roughness\" 0.6 "
         "\"color specularcolor\" [0.5 0.5 0.5] \"color emissivecolor\" [0 0 0]\n"},
        {"a reflection layer", mirror,
         "Sides 1\nColor [0.8 0.4 0.2]\nSurface \"reflected\" \"float Ka\" 0.5 \"float Kd\" 1 \"float Kr\" 1 \"float "
         "roughness\" 0 \"color specularcolor\" [0 0 0] \"color emissivecolor\" [0 0 0] \"float samples\" 4 \"string "
         "envname\" \"environment.tdl\" \"string envcoordmode\" \"camera\" \n"},
        {"a texture", textured,
         "Sides 1\nColor [0.8 0.4 0.2]\nSurface \"textured\" \"float Ka\" 0.5 \"float Kd\" 1 \"float roughness\" 0 "
         "\"float uScale\" 0.5 \"float vScale\" 1 \"float angle\" 0 \"float scroll_s\" 0 \"float scroll_t\" 0 \"color "
         "specularcolor\" [0 0 0] \"color emissivecolor\" [0 0 0] \"texturename\" \"img0.tex\" \"float Kt\" 1\n"},
        {"a texture and a manual reflection of 0.85", texturedMirror,
         "Sides 1\nColor [0.8 0.4 0.2]\nSurface \"texturedreflect\" \"float Ka\" 0.5 \"float Kd\" 1 \"float Kr\" 0.95 "
         "\"float roughness\" 0 \"float uScale\" 0.5 \"float vScale\" 1 \"float angle\" 0 \"float scroll_s\" 0 \"float "
         "scroll_t\" 0 \"color specularcolor\" [0 0 0] \"color emissivecolor\" [0 0 0] \"texturename\" \"img0.tex\" "
         "\"float samples\" 4 \"float Kt\" 1 \"string envname\" \"environment.tdl\" \"string envcoordmode\" \"camera\" \n"},
        {"glass at alpha 0.3", glass,
         "Sides 2\nAttribute \"visibility\" \"transmission\" \"transparent\" \nColor [0.8 0.4 0.2]\nOpacity 0.3 0.3 "
         "0.3\nAttribute \"visibility\" \"int specular\" 0 \nAttribute \"photon\" \"shadingmodel\" \"glass\"\nSurface "
         "\"glass_tx\" \"texturename\" \"\" \"float roughness\" 0 \"color specularcolor\" [0 0 0] \"color "
         "emissivecolor\" [0 0 0] \"float Ka\" 0.5 \"float Kd\" 1 \"float Kr\" 0 \"float samples\" 4\n"},
        {"tinted at alpha 0.7", tinted,
         "Sides 2\nColor [0.8 0.4 0.2]\nOpacity 0.7 0.7 0.7\nSurface \"diffuse\" \"float Ka\" 0.5 \"float Kd\" 1 "
         "\"color emissivecolor\" [0 0 0]\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own material, folder and exporter. Texture numbering therefore starts
        // again, and both textured cases expect img0.tex.
        const std::string name = "RibShader" + std::to_string(n++);
        makeMaterial(name, c.setup);
        Writer writer(folder.path() / name);
        const std::string text = materialLines(writer, name);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(readRib(text).errors, std::vector<std::string>());
    }

    // Culling off shows both sides; a mesh that casts no shadows lets the light through.
    makeMaterial("RibShaderPlain", {});
    Writer writer(folder.path() / "plain");
    const std::string both = materialLines(writer, "RibShaderPlain", true, RIBFileExporter::TRANSMISSION_NO_SHADOWS);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the rest of the text is left open.
    EXPECT_EQ(both.rfind("Sides 2\nAttribute \"visibility\" \"transmission\" \"transparent\" \nColor", 0), 0u) << both;
    // A texture scaled to nothing, as a damaged document may hold it, writes no "inf".
    MaterialSetup flat = textured;
    flat.uScale = 0;
    makeMaterial("RibShaderFlat", flat);
    Writer flatWriter(folder.path() / "flat");
    const std::string flatText = materialLines(flatWriter, "RibShaderFlat");
    // The reciprocal of a zero scale would be infinite, so 0 is written in its place.
    EXPECT_NE(flatText.find("\"float uScale\" 0 "), std::string::npos) << flatText;
    EXPECT_EQ(readRib(flatText).errors, std::vector<std::string>());
    // A name the engine does not know writes no material at all.
    Writer unknown(folder.path() / "unknown");
    // Collecting, preparing and applying an unknown name must all get through without output, not
    // just the last step.
    EXPECT_EQ(materialLines(unknown, "RibNoSuchMaterial"), "");
}

TEST_F(RIBFileExporterScene, shininessAmbientAndTextureScaleGiveTheShadingValues) {
    struct Case {
        float shininess;
        float roughness;
    };
    // The rows for 1 and 64 fit 1.1 - shininess / 128: 1.1 - 0.0078125 = 1.0921875 and 1.1 - 0.5 =
    // 0.6. The first two rows lie off that line: zero gives 0, and 0.5 gives 1.
    for (const Case& c : {Case{0, 0}, Case{0.5f, 1}, Case{1, 1.0921875f}, Case{64, 0.6f}}) {
        SCOPED_TRACE(c.shininess);
        MaterialSetup setup;
        setup.shininess = c.shininess;
        // Equal colours make the ambient share 1, in contrast to the 0.5 of the default setup.
        setup.ambient = setup.diffuse;
        // New for each row, so no value can carry over from the one before.
        RibMaterialInfo info;
        // InitRIBMaterial is static and fills the structure directly, so this test needs no Writer
        // and no open file.
        RIBFileExporter::InitRIBMaterial(makeMaterial("RibRoughness", setup), info);
        EXPECT_FLOAT_EQ(info.roughness, c.roughness);
        EXPECT_FLOAT_EQ(info.Ka, 1);
        EXPECT_FLOAT_EQ(info.Kd, 1);
    }
    MaterialSetup manual;
    manual.reflection = "manual";
    manual.reflectionFactor = 0.95f;
    RibMaterialInfo info;
    RIBFileExporter::InitRIBMaterial(makeMaterial("RibManual", manual), info);
    // Without a picture the blend factor arrives unchanged as Kr; the textured case above turns
    // 0.85 into 0.95.
    EXPECT_FLOAT_EQ(info.Kr, 0.95f);
}

// A conversion is identified by the picture together with its addressing in u and v. Materials A
// and B share img0, while C and D use the same picture with one direction clamped and get img1 and
// img2.
TEST_F(RIBFileExporterScene, texturesAreConvertedOnceForEachAddressingAndUnreadableOnesAreLeftOut) {
    const std::string wood = makePicture("wood", 8, 4);
    const std::string broken = "RibTest/broken" + IfcGloballyUniqueId::generateGUID().substr(1, 6) + ".png";
    // A file that exists but cannot be decoded; the last row of the table covers a file that does
    // not exist.
    writeText(CXSettings::getApplicationDataPath() + "/Materials/textures/" + broken, "not a picture at all");
    struct Row {
        const char* material;
        std::string texture;
        Ogre::TextureAddressingMode u, v;
        std::string converted;
    };
    const auto wrap = Ogre::TextureUnitState::TAM_WRAP, clamp = Ogre::TextureUnitState::TAM_CLAMP;
    const std::vector<Row> rows = {
        {"RibTexA", wood, wrap, wrap, "img0.tex"},   {"RibTexB", wood, wrap, wrap, "img0.tex"},
        {"RibTexC", wood, clamp, wrap, "img1.tex"},  {"RibTexD", wood, wrap, clamp, "img2.tex"},
        {"RibTexE", broken, wrap, wrap, ""},         {"RibTexF", "RibTest/missing.png", wrap, wrap, ""},
    };
    // One exporter serves all the rows, since sharing shows only when the materials are collected
    // together.
    Writer writer(folder.path() / "textures");
    for (const Row& row : rows) {
        MaterialSetup setup;
        setup.texture = row.texture;
        setup.u = row.u;
        setup.v = row.v;
        makeMaterial(row.material, setup);
        writer.exporter.CollectMaterial(row.material);
    }
    // Two of the six textures cannot be read, and preparation must still report success.
    ASSERT_TRUE(writer.exporter.PrepareTextures());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.material);
        const RibMaterialInfo* info = writer.exporter.getMaterialInfo(row.material);
        // Unreadable textures keep their material entry; only the converted name in it stays
        // empty.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->convertedTextureName, row.converted);
    }
    // One command per conversion, not per material. The u mode becomes smode and the v mode tmode,
    // with wrap written as periodic.
    EXPECT_EQ(writer.exporter.getTextureCommands(),
              "tdlmake -forcecolor -smode periodic -tmode periodic \"img0.tif\" \"img0.tex\"\n"
              "tdlmake -forcecolor -smode clamp -tmode periodic \"img1.tif\" \"img1.tex\"\n"
              "tdlmake -forcecolor -smode periodic -tmode clamp \"img2.tif\" \"img2.tex\"\n");
    // The pictures keep their size of 8 by 4 when written as TIFF, the input named in the commands
    // above.
    for (const char* tif : {"img0.tif", "img1.tif", "img2.tif"})
        EXPECT_EQ(tiffSize(writer.folder / tif), "8x4") << tif;
    // The unreadable pictures take no number, so nothing follows img2.
    EXPECT_FALSE(fs::exists(writer.folder / "img3.tif"));
    // The material whose picture cannot be read keeps its colour and no texture.
    writer.exporter.ApplyMaterial("RibTexE", false, RIBFileExporter::TRANSMISSION_SHADOWS);
    const std::string text = writer.text();
    // Colour and surface are matched as neighbouring lines, which shows that the material falls
    // back to the shader without a texture.
    EXPECT_NE(text.find("Color [0.8 0.4 0.2]\nSurface \"diffuse\""), std::string::npos) << text;
}

} // namespace
