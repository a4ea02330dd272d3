// Materials made from imported descriptions and from pictures, in a started engine.
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Import/CBaseImporter.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Import/CImageImporter.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Import/CImportedMaterialBuilder.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Support/TemporaryFolder.h"

#include <OgreImage.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using zelkcore::CBaseImporter;
using zelkcore::CImportedMaterialBuilder;
using zelkcore::CMaterialOrganizer;
using zelkcore::CResourceLocator;

using ImportedMaterials = EngineSuite;

// The name x is a dummy: the parent of the path built from it is the folder of the temporary
// material scripts. Handing the iterator an error code makes a folder that does not exist yet read
// as an empty set instead of throwing. Tests compare such sets taken before and after a call.
std::set<std::string> temporaryScripts() {
    std::set<std::string> names;
    const fs::path folder = fs::path(CResourceLocator::constructTempUserPath(CResourceLocator::MaterialScripts, "x")).parent_path();
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        names.insert(entry.path().filename().string());
    return names;
}

// Answers null for a null material, one without techniques or one whose first technique has no
// passes, so callers assert on the result before they read the pass.
Ogre::Pass* firstPass(const Ogre::MaterialPtr& material) {
    if (!material || material->getNumTechniques() == 0 || material->getTechnique(0)->getNumPasses() == 0)
        return nullptr;
    return material->getTechnique(0)->getPass(0);
}

// Writes an 8 by 8 picture of one colour with green 40 and blue 90, so a different red is enough
// to make files of different content. The loop counts pixels of four bytes each: the last, 63,
// fills bytes 252 to 255 of the 256.
void writePng(const fs::path& path, uint8_t red, uint8_t alpha) {
    std::vector<uint8_t> pixels(8 * 8 * 4);
    for (size_t i = 0; i < 64; ++i) {
        pixels[i * 4] = red;
        pixels[i * 4 + 1] = 40;
        pixels[i * 4 + 2] = 90;
        pixels[i * 4 + 3] = alpha;
    }
    // The last argument keeps Ogre from freeing the buffer, which belongs to the vector.
    Ogre::Image(Ogre::PF_BYTE_RGBA, 8, 8, 1, pixels.data(), false).save(path.string());
}

TEST_F(ImportedMaterials, aSecondImportOfTheSameMaterialAnswersTheFirstWithoutAnotherScript) {
    CBaseImporter::BaseMaterialInfo info;
    info.diffuse = Ogre::ColourValue(0.6f, 0.3f, 0.1f, 1.0f);
    const std::set<std::string> before = temporaryScripts();
    const Ogre::MaterialPtr first = CBaseImporter::createOgreMaterial("walnut", info, nullptr, false, false, nullptr);
    ASSERT_TRUE(first);
    const std::set<std::string> afterFirst = temporaryScripts();
    EXPECT_EQ(afterFirst.size(), before.size() + 1);
    EXPECT_EQ(afterFirst.count(first->getName() + ".zelk_material"), 1u);

    const Ogre::MaterialPtr second = CBaseImporter::createOgreMaterial("walnut", info, nullptr, false, false, nullptr);
    // Materials are compared by pointer here, so an equal copy would fail.
    EXPECT_EQ(second, first);
    EXPECT_EQ(temporaryScripts(), afterFirst);

    // Another colour under the same name is a material of its own.
    info.diffuse = Ogre::ColourValue(0.2f, 0.3f, 0.1f, 1.0f);
    const Ogre::MaterialPtr other = CBaseImporter::createOgreMaterial("walnut", info, nullptr, false, false, nullptr);
    ASSERT_TRUE(other);
    EXPECT_NE(other, first);
    EXPECT_EQ(temporaryScripts().size(), afterFirst.size() + 1);
}

TEST_F(ImportedMaterials, alphaBelowOpaqueBlendsAndColoursAreKeptInRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row gives a colour, whether it must blend and the colour the pass must end with. The
    // limit for blending lies between 0.9985, which blends, and 0.9995, which counts as opaque
    // although its alpha is passed on unchanged. Out of range parts are clamped, 2 to 1 and -1 to
    // 0, and a part that is no number becomes 1, so a NaN alpha means opaque.
    const struct {
        const char* name;
        Ogre::ColourValue diffuse;
        bool blends;
        Ogre::ColourValue applied;
    } cases[] = {
        {"alpha_09985", Ogre::ColourValue(0.5f, 0.5f, 0.5f, 0.9985f), true, Ogre::ColourValue(0.5f, 0.5f, 0.5f, 0.9985f)},
        {"alpha_09995", Ogre::ColourValue(0.5f, 0.5f, 0.5f, 0.9995f), false, Ogre::ColourValue(0.5f, 0.5f, 0.5f, 0.9995f)},
        {"out_of_range", Ogre::ColourValue(2.0f, -1.0f, nan, 1.0f), false, Ogre::ColourValue(1.0f, 0.0f, 1.0f, 1.0f)},
        {"nan_alpha", Ogre::ColourValue(0.1f, 0.2f, 0.3f, nan), false, Ogre::ColourValue(0.1f, 0.2f, 0.3f, 1.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBaseImporter::BaseMaterialInfo info;
        info.diffuse = c.diffuse;
        // Set in each case, so that the last check of the loop shows a shininess that is no number
        // being replaced by a finite one.
        info.shininess = nan;
        const Ogre::MaterialPtr material = CBaseImporter::createOgreMaterial(c.name, info, nullptr, true, false, nullptr);
        Ogre::Pass* pass = firstPass(material);
        ASSERT_TRUE(pass);
        // A blending surface must not write depth, or it would hide what is drawn behind it later;
        // an opaque one must.
        EXPECT_EQ(pass->getDepthWriteEnabled(), !c.blends);
        EXPECT_EQ(pass->getDiffuse(), c.applied);
        EXPECT_EQ(pass->getCullingMode(), Ogre::CULL_NONE);
        EXPECT_TRUE(std::isfinite(pass->getShininess()));
    }
}

TEST_F(ImportedMaterials, aTextureIsFoundNearItsRecordedPathOrLeftOut) {
    TemporaryFolder folder;
    fs::create_directories(folder.path() / "model" / "maps");
    // The picture has to be on disk before the material is made, since the texture is left out
    // when its file is not found.
    writePng(folder.path() / "model" / "maps" / "bark.png", 120, 255);
    CBaseImporter::BaseMaterialInfo info;
    CBaseImporter::BaseTextureInfo texture;
    texture.textureFilePath = (folder.path() / "model" / "maps" / "bark.png").string();
    texture.scaleU = 2.0f;
    texture.clamp = true;
    const Ogre::MaterialPtr textured = CBaseImporter::createOgreMaterial("bark", info, &texture, false, false, nullptr);
    Ogre::Pass* pass = firstPass(textured);
    ASSERT_TRUE(pass);
    ASSERT_EQ(pass->getNumTextureUnitStates(), 1u);
    const Ogre::TextureUnitState* unit = pass->getTextureUnitState(0);
    EXPECT_FALSE(unit->getTextureName().empty());
    EXPECT_FLOAT_EQ(unit->getTextureUScale(), 2.0f);
    EXPECT_EQ(unit->getTextureAddressingMode().u, Ogre::TAM_CLAMP);

    // A file that is nowhere gives no texture unit, unless the recorded path is to be kept.
    texture.textureFilePath = (folder.path() / "elsewhere" / "missing.png").string();
    const Ogre::MaterialPtr plain = CBaseImporter::createOgreMaterial("missing", info, &texture, false, false, nullptr);
    ASSERT_TRUE(firstPass(plain));
    // Two outcomes pass: no texture unit at all, or units whose texture name is empty.
    for (unsigned short i = 0; i < firstPass(plain)->getNumTextureUnitStates(); ++i)
        EXPECT_TRUE(firstPass(plain)->getTextureUnitState(i)->getTextureName().empty());
}

TEST_F(ImportedMaterials, aPictureBecomesOneCatalogMaterialInItsCategory) {
    TemporaryFolder folder;
    writePng(folder.path() / "Oak.png", 160, 255);
    std::string texture;
    // The second argument receives the name under which the engine knows the picture; later steps
    // use that name and not the path on disk.
    ASSERT_TRUE(globals()->importTexture((folder.path() / "Oak.png").string(), texture));
    // The first picture imported makes its folder; the engine finds the texture there.
    EXPECT_TRUE(Ogre::ResourceGroupManager::getSingleton().resourceExists(zelkcore::CGlobals::getContentGroupName(), texture));
    CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer();
    ASSERT_TRUE(organizer);

    std::string id, fullName;
    // Both flags start as true, so the false expected below shows that the call wrote them.
    bool restored = true, reused = true;
    ASSERT_TRUE(organizer->createMaterialFromTexture(texture, "Wood", id, fullName, false, restored, reused));
    EXPECT_FALSE(reused);
    EXPECT_FALSE(restored);
    // The full name is the category, a slash and the file name of the texture without its folders:
    // a texture named a/b.png in Wood is called Wood/b.png.
    EXPECT_EQ(fullName, "Wood/" + fs::path(texture).filename().string());
    const Ogre::MaterialPtr material = organizer->getMaterialById(id);
    Ogre::Pass* pass = firstPass(material);
    ASSERT_TRUE(pass);
    ASSERT_EQ(pass->getNumTextureUnitStates(), 1u);
    EXPECT_EQ(pass->getTextureUnitState(0)->getTextureName(), texture);
    EXPECT_TRUE(organizer->isImportedTempMaterial(id));
    EXPECT_TRUE(fs::exists(CResourceLocator::constructTempUserPath(CResourceLocator::MaterialScripts, material->getOrigin())));

    std::string againId, againName;
    // The same texture in the same category is answered with the id and full name of the first
    // call, and the reused flag turns true.
    ASSERT_TRUE(organizer->createMaterialFromTexture(texture, "Wood", againId, againName, false, restored, reused));
    EXPECT_TRUE(reused);
    EXPECT_EQ(againId, id);
    EXPECT_EQ(againName, fullName);

    EXPECT_FALSE(organizer->createMaterialFromTexture("", "Wood", againId, againName, false, restored, reused));
    EXPECT_FALSE(organizer->createMaterialFromTexture(texture, "", againId, againName, false, restored, reused));
}

// A picture file becomes a 3D image; a structure outside any project is enough. A cancel answered
// at the end, or a picture over the limits, gives nothing.
TEST_F(ImportedMaterials, aPictureFileImportsAsA3DImageUnlessCancelledOrTooLarge) {
    TemporaryFolder folder;
    writePng(folder.path() / "Poster.png", 30, 255);
    const zelkcore::CObjPointer<zelkcore::CGroup> loose = zelkcore::CGroup::create(nullptr);
    ASSERT_TRUE(loose);
    zelkcore::CBaseImporterExtras extras;
    {
        zelkcore::CImageImporter importer((folder.path() / "Poster.png").string(), true);
        const auto product = importer.importNative(loose.get(), extras);
        ASSERT_TRUE(product);
        EXPECT_TRUE(product->isKindOf(zelkcore::ECI_Sprite));
        EXPECT_TRUE(extras.cameras.empty() && extras.lights.empty() && extras.importedMeshNames.empty());
        EXPECT_EQ(importer.importNative(nullptr, extras), nullptr);
    }
    {
        // A cancelled import leaves no texture and no material script behind.
        writePng(folder.path() / "Cancelled.png", 77, 255);
        // Taken after the Poster import, so that its script already counts as present and a
        // difference can come from the cancelled import alone.
        const std::set<std::string> scripts = temporaryScripts();
        const fs::path textures = CResourceLocator::constructTempUserPath(CResourceLocator::Textures, "Imported");
        const auto texturesNow = [&] {
            std::set<std::string> names;
            // No error code is given here, so a missing folder throws; the block relies on the
            // Poster import before it having stored its texture there.
            for (const auto& entry : fs::directory_iterator(textures))
                names.insert(entry.path().filename().string());
            return names;
        };
        const std::set<std::string> before = texturesNow();
        zelkcore::CImageImporter importer((folder.path() / "Cancelled.png").string(), true);
        std::vector<unsigned short> reports;
        // Returning true from the callback asks for the cancel. The single report expected is 100,
        // so the answer comes when the work is done and what was already stored has to be taken
        // back.
        importer.setUpdateProps(
            [&](void*, unsigned short percent) {
                reports.push_back(percent);
                return true;
            },
            nullptr);
        EXPECT_EQ(importer.importNative(loose.get(), extras), nullptr);
        EXPECT_EQ(reports, (std::vector<unsigned short>{100}));
        EXPECT_EQ(texturesNow(), before);
        EXPECT_EQ(temporaryScripts(), scripts);
    }
    {
        // One row of 16385 pixels, which is 2 to the power of 14 plus one, at four bytes each:
        // 65540 bytes for a picture that is too wide though small.
        std::vector<uint8_t> pixels(16385 * 4, 255);
        Ogre::Image(Ogre::PF_BYTE_RGBA, 16385, 1, 1, pixels.data(), false).save((folder.path() / "wide.png").string());
        zelkcore::CImageImporter importer((folder.path() / "wide.png").string(), true);
        EXPECT_EQ(importer.importNative(loose.get(), extras), nullptr);
        zelkcore::CImageImporter missing((folder.path() / "none.png").string(), true);
        EXPECT_EQ(missing.importNative(loose.get(), extras), nullptr);
    }
}

} // namespace
} // namespace quillotest
