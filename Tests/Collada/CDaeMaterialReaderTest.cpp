// The COLLADA material reader: colours, shininess, transparency, the texture's transform, and
// pictures taken only from the document's own folders.
#include "Plugins/Collada/CDaeMaterialReader.h"

#include "Tests/Collada/DaeTexts.h"
#include "Tests/Support/TemporaryFolder.h"

#include <OgreMath.h>
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>

namespace quillotest {
namespace {

using zelkcore::CDaeMaterialReader;

// One material "m" of an effect whose common technique is `technique`, with `extra` beside it in
// the profile (new parameters).
std::string materialDocument(const std::string& technique, const std::string& params = std::string(),
                             const std::string& images = std::string(), const std::string& tool = "test") {
    // The tool name goes into the document's header here, while readMaterial hands it to the
    // reader separately, so a case that depends on the exporter must pass the same name to both
    // helpers.
    dae::Header header;
    header.tool = tool;
    // The pieces are joined without any escaping, so every argument must already be valid XML.
    // Both materials use the one effect "e", but only "m" has a name attribute.
    return dae::document("<library_images>" + images +
                             "</library_images><library_effects><effect id=\"e\"><profile_COMMON>" + params +
                             "<technique sid=\"t\">" + technique +
                             "</technique></profile_COMMON></effect></library_effects>"
                             "<library_materials><material id=\"m\" name=\"Paint\"><instance_effect url=\"#e\"/>"
                             "</material><material id=\"m2\"><instance_effect url=\"#e\"/></material>"
                             "</library_materials>",
                         header);
}

// Parses the text as if it were doc.dae in `folder` and reads material "m" from it. The result is
// null when there is no such material or the reader gives none, so callers assert on it before
// using it. `texture` may stay null when the caller wants no texture details.
std::shared_ptr<zelkcore::OgreXMLWriter::Material> readMaterial(const std::string& text,
                                                                CDaeMaterialReader::Texture* texture = nullptr,
                                                                const std::string& folder = "/tmp/quillo-test",
                                                                const std::string& tool = "test") {
    // The document exists only in memory; this URI gives relative references their base, so
    // "maps/wood.png" means that path under `folder`.
    dae::Opened opened(text, zelkcore::CDaeReferenceResolver::fileUriOf(folder + "/doc.dae"));
    // A fatal ASSERT only compiles in a function returning void, so this records the failure and
    // goes on to the lookup below.
    EXPECT_TRUE(opened.root);
    if (!opened.material("m"))
        return nullptr;
    // The folder is also the one entry in the list of folders pictures may come from. `opened` is
    // destroyed on return, so the material must own what the tests look at afterwards.
    return CDaeMaterialReader::read(*opened.material("m"), {tool, {folder}}, false, texture);
}

// Compares red, green, blue and alpha in that order. The tolerance absorbs rounding in derived
// values such as 0.8 * 0.14 = 0.112, and the non-fatal check lets one run report every channel
// that differs.
void expectColour(const Ogre::ColourValue& actual, const std::array<float, 4>& expected) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual.ptr()[i], expected[size_t(i)], 1e-6f) << "channel " << i << " of " << actual;
}

// Each row is a technique with the values expected from it. Where the effect has no ambient, the
// expected one is 0.8 of the diffuse, so 0.5 gives 0.4; an ambient in the effect is kept, as in
// the blinn row with 0.1 0.2 0.3.
TEST(CDaeMaterialReader, coloursShininessAndTransparencyTable) {
    const std::array<float, 4> half = {0.5f, 0.5f, 0.5f, 1.0f};
    const struct {
        const char* what;
        std::string technique;
        std::string tool;
        // The fourth number is the alpha, the same for both colours. With A_ONE it is the
        // transparent colour's alpha times the transparency, 0.25 * 0.8 = 0.2. With RGB_ZERO it is
        // one minus luminance times transparency, 1 - 0.5 * 0.5 = 0.75. For the old exporter a
        // plain 0.3 becomes 1 - 0.3 = 0.7.
        std::array<float, 4> ambient, diffuse;
        // A value of 0.25 is scaled to 0.25 * 128 = 32, while 20 ends at 128. An effect without
        // shininess also gives 128.
        float shininess;
    } cases[] = {
        {"ambient follows the diffuse",
         "<lambert><diffuse><color>0.5 0.5 0.5 1</color></diffuse></lambert>",
         "test",
         {0.4f, 0.4f, 0.4f, 1},
         half,
         128},
        {"small shininess is a share of 128",
         "<phong><diffuse><color>0.5 0.5 0.5 1</color></diffuse><shininess><float>0.25</float></shininess></phong>",
         "test",
         {0.4f, 0.4f, 0.4f, 1},
         half,
         32},
        {"large shininess is 128",
         "<blinn><ambient><color>0.1 0.2 0.3 1</color></ambient><diffuse><color>0.5 0.5 0.5 1</color></diffuse>"
         "<shininess><float>20</float></shininess></blinn>",
         "test",
         {0.1f, 0.2f, 0.3f, 1},
         half,
         128},
        // Transparency is the colours' alpha; their red, green and blue stay.
        {"transparency is the alpha of every colour",
         "<lambert><diffuse><color>0.5 0.5 0.5 1</color></diffuse><transparency><float>0.3</float></transparency>"
         "</lambert>",
         "test",
         {0.4f, 0.4f, 0.4f, 0.3f},
         {0.5f, 0.5f, 0.5f, 0.3f},
         128},
        // Only the transparent colour and the transparency make a material see-through.
        {"a colour's own alpha is opaque",
         "<blinn><diffuse><color>0.5 0.5 0.5 0</color></diffuse><specular><color>0.1 0.1 0.1 0</color></specular>"
         "</blinn>",
         "test",
         {0.4f, 0.4f, 0.4f, 1},
         half,
         128},
        {"a colour's own alpha does not deepen the transparency",
         "<lambert><diffuse><color>0.5 0.5 0.5 0.5</color></diffuse><transparency><float>0.3</float></transparency>"
         "</lambert>",
         "test",
         {0.4f, 0.4f, 0.4f, 0.3f},
         {0.5f, 0.5f, 0.5f, 0.3f},
         128},
        {"an old exporter's transparency is inverted",
         "<lambert><diffuse><color>0.5 0.5 0.5 1</color></diffuse><transparency><float>0.3</float></transparency>"
         "</lambert>",
         "Google SketchUp 7.1.6087",
         {0.4f, 0.4f, 0.4f, 0.7f},
         {0.5f, 0.5f, 0.5f, 0.7f},
         128},
        {"an opaque black A_ONE transparent keeps the colours",
         "<phong><diffuse><color>0.14 0.4 0.87 1</color></diffuse><transparent><color>0 0 0 1</color>"
         "</transparent><transparency><float>1</float></transparency></phong>",
         "test",
         {0.112f, 0.32f, 0.696f, 1},
         {0.14f, 0.4f, 0.87f, 1},
         128},
        {"A_ONE takes the transparent colour's alpha",
         "<lambert><diffuse><color>0.5 0.5 0.5 1</color></diffuse><transparent opaque=\"A_ONE\"><color>1 1 1 0.25"
         "</color></transparent><transparency><float>0.8</float></transparency></lambert>",
         "test",
         {0.4f, 0.4f, 0.4f, 0.2f},
         {0.5f, 0.5f, 0.5f, 0.2f},
         128},
        {"white RGB_ZERO at full transparency is clear",
         "<lambert><diffuse><color>0.5 0.5 0.5 1</color></diffuse><transparent opaque=\"RGB_ZERO\"><color>1 1 1 1"
         "</color></transparent><transparency><float>1</float></transparency></lambert>",
         "test",
         {0.4f, 0.4f, 0.4f, 0},
         {0.5f, 0.5f, 0.5f, 0},
         128},
        {"RGB_ZERO takes the luminance of the transparent colour",
         "<lambert><diffuse><color>0.5 0.5 0.5 1</color></diffuse><transparent opaque=\"RGB_ZERO\"><color>0.5 0.5 "
         "0.5 0</color></transparent><transparency><float>0.5</float></transparency></lambert>",
         "test",
         {0.4f, 0.4f, 0.4f, 0.75f},
         {0.5f, 0.5f, 0.5f, 0.75f},
         128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto material =
            readMaterial(materialDocument(c.technique, "", "", c.tool), nullptr, "/tmp/quillo-test", c.tool);
        // This ends the whole test, so rows after a null material are not run; the colour checks
        // below let the loop continue.
        ASSERT_TRUE(material);
        // The name comes from the material's name attribute, not from its id "m".
        EXPECT_EQ(material->name, "Paint");
        expectColour(material->ambient, c.ambient);
        expectColour(material->diffuse, c.diffuse);
        EXPECT_FLOAT_EQ(material->shininess, c.shininess);
    }
}

// Two ways to have no technique: the effect of "m" has an empty common profile, and the url of
// "m2" leads to no element. Both must give null rather than a material with default colours.
TEST(CDaeMaterialReader, aMaterialWithoutACommonTechniqueIsNone) {
    dae::Opened opened(dae::document("<library_effects><effect id=\"e\"><profile_COMMON/></effect></library_effects>"
                                     "<library_materials><material id=\"m\"><instance_effect url=\"#e\"/></material>"
                                     "<material id=\"m2\"><instance_effect url=\"#nothing\"/></material>"
                                     "</library_materials>"));
    for (const char* id : {"m", "m2"}) {
        // Shows that the material element itself was found, so the null below comes from the
        // reader, and guards the dereference.
        ASSERT_TRUE(opened.material(id));
        EXPECT_FALSE(CDaeMaterialReader::read(*opened.material(id), {}, false)) << id;
    }
}

// A diffuse texture through a sampler and a surface, onto an image of `uri`.
std::string texturedDocument(const std::string& uri, const std::string& textureExtra = std::string()) {
    // The reader has to follow a chain: texture "s" names the sampler parameter, its source "f"
    // the surface parameter, and that one's init_from the image "img", which holds the uri.
    // `textureExtra` lands inside the texture element.
    return materialDocument("<lambert><diffuse><texture texture=\"s\" texcoord=\"uv\">" + textureExtra +
                                "</texture></diffuse></lambert>",
                            "<newparam sid=\"f\"><surface type=\"2D\"><init_from>img</init_from></surface></newparam>"
                            "<newparam sid=\"s\"><sampler2D><source>f</source></sampler2D></newparam>",
                            "<image id=\"img\"><init_from>" + uri + "</init_from></image>");
}

TEST(CDaeMaterialReader, texturesComeOnlyFromInsideTheDocumentsFolder) {
    TemporaryFolder base;
    // Folder names that a URI escapes: the picture is found under each.
    for (const char* name : {"plain", "mod\u00e8les", "brace_{abc}", "caf#\u00e9", "100%"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path folder = base.path() / name;
        std::filesystem::create_directories(folder / "maps");
        // The text is no real picture, which is enough because only the path is checked. The
        // temporary stream closes at the end of the statement, so the file is complete before the
        // reader looks for it.
        std::ofstream(folder / "maps" / "wood.png") << "not read here";
        std::ofstream(folder / "maps" / "old oak.png") << "not read here";
        const std::string root = folder.string();
        // Dot segments and absolute file URIs are accepted when they end inside the folder:
        // "./maps/../maps/wood.png" comes back to maps/wood.png.
        const struct {
            std::string uri;
            bool taken;
        } cases[] = {
            {"maps/wood.png", true},
            {"./maps/../maps/wood.png", true},
            {"maps/old%20oak.png", true},
            {zelkcore::CDaeReferenceResolver::fileUriOf(root + "/maps/wood.png"), true},
            {"maps/missing.png", false},
            {"file:///etc/passwd", false},
            {"../../x.png", false},
            {"maps/../../outside.png", false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.uri);
            CDaeMaterialReader::Texture texture;
            const auto material = readMaterial(texturedDocument(c.uri), &texture, root);
            // A picture that is not taken costs the material only its texture path; the material
            // itself is still returned.
            ASSERT_TRUE(material);
            EXPECT_EQ(!material->texturePath.empty(), c.taken) << material->texturePath;
            // The path as written in the document is reported for refused pictures too.
            EXPECT_FALSE(texture.writtenPath.empty());
        }
        CDaeMaterialReader::Texture texture;
        const auto material = readMaterial(texturedDocument("maps/old%20oak.png"), &texture, root);
        // The written path stays relative to the document but has its escapes decoded, so %20 is a
        // space here.
        EXPECT_EQ(texture.writtenPath, "maps/old oak.png");
        // Compares the files themselves rather than the spelling of the paths, so separators or
        // links in the temporary folder's path make no difference.
        EXPECT_TRUE(std::filesystem::equivalent(material->texturePath, folder / "maps" / "old oak.png"));
    }
}

TEST(CDaeMaterialReader, theProgramsOwnTextureExtraGivesTheTransform) {
    TemporaryFolder folder;
    std::ofstream(folder.path() / "t.png") << "x";
    // Only three of the transform's values are given, so the checks below also cover the defaults:
    // a scroll of 0 and a scale of 1. The null texture argument must be accepted for a textured
    // material too.
    const auto material = readMaterial(
        texturedDocument("t.png", "<extra><technique profile=\"ZELK\"><scrollU>0.5</scrollU><scaleV>2</scaleV>"
                                  "<rotateUV>90</rotateUV></technique></extra>"),
        nullptr, folder.path().string());
    ASSERT_TRUE(material);
    // The extra gives the rotation in degrees and the material holds radians, so 90 becomes half
    // pi, compared with a tolerance because of the conversion.
    EXPECT_NEAR(material->textureRotation, Ogre::Math::HALF_PI, 1e-6f);
    EXPECT_FLOAT_EQ(material->textureScrollU, 0.5f);
    EXPECT_FLOAT_EQ(material->textureScrollV, 0.0f);
    EXPECT_FLOAT_EQ(material->textureScaleU, 1.0f);
    EXPECT_FLOAT_EQ(material->textureScaleV, 2.0f);
}

} // namespace
} // namespace quillotest
