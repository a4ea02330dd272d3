// Materials made from pictures: the transparency test of image files, sprite materials and the
// no-cull variants.
#include <OgreImage.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Materials/CMaterialAttributes.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Support/TemporaryFolder.h"

namespace fs = std::filesystem;
using zelkcore::CMaterialAttributes;
using zelkcore::CMaterialOrganizer;
using zelkcore::CResourceLocator;
using zelkcore::CObjPointer;
using zelkcore::CSprite;
using zelkcore::CXEventCenter;

namespace {

using SpriteMaterials = quillotest::EngineSuite;

// A width x height RGBA picture, alpha 0.5 everywhere but `lowAlphaPixels`, saved as PNG.
void writePng(const fs::path& path, uint32_t width, uint32_t height, int lowAlphaPixels, float alpha = 0.5f) {
    // The fourth byte of each pixel, its alpha, is overwritten below. The rounding turns 0.5 into
    // 127.5 + 0.5 = 128, which is 0.502 and so just above one half, and 1.0 into 255.5, cut to
    // 255.
    std::vector<uint8_t> pixels(size_t(width) * height * 4, 200);
    for (size_t i = 0; i < size_t(width) * height; ++i)
        pixels[i * 4 + 3] = uint8_t(alpha * 255.0f + 0.5f);
    // Counts back from the last pixel: in a 16 x 16 picture with one low pixel, index 255 is
    // changed, so a check that stops early would miss it. lowAlphaPixels must not exceed width *
    // height, or the index wraps below zero.
    for (int i = 0; i < lowAlphaPixels; ++i)
        pixels[(size_t(width) * height - 1 - size_t(i)) * 4 + 3] = 124; // 0.486
    // The image works on the vector's memory, and the last argument, false, leaves that memory to
    // the vector. The image is declared later and so destroyed first.
    Ogre::Image image(Ogre::PF_BYTE_RGBA, width, height, 1, pixels.data(), false);
    image.save(path.string());
}

// A 4 x 4 DXT5 picture in a DDS file: one block, never decoded by the test.
void writeDxt5(const fs::path& path) {
    // 32 words make 128 bytes: the 4-byte magic and the 124-byte DDS header, whose own size goes
    // into word 1. Words not set here stay zero.
    uint32_t header[32] = {};
    std::memcpy(&header[0], "DDS ", 4);
    header[1] = 124;
    header[2] = 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000;
    header[3] = 4;
    header[4] = 4;
    header[5] = 16;
    header[19] = 32;
    header[20] = 0x4;
    std::memcpy(&header[21], "DXT5", 4);
    header[27] = 0x1000;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    const char block[16] = {};
    out.write(block, sizeof block);
}

} // namespace

// The limit is tested closely on both sides: alpha 128 (0.502) is not transparent, 124 (0.486) is,
// and a single such pixel among 256 is enough. Files that cannot be read give false rather than an
// error.
TEST_F(SpriteMaterials, aPictureIsTransparentByItsPixelsBelowOneHalf) {
    quillotest::TemporaryFolder folder;
    const fs::path half = folder.path() / "half.png";
    const fs::path holed = folder.path() / "holed.png";
    writePng(half, 16, 16, 0);
    writePng(holed, 16, 16, 1);
    // Both copies hold the PNG bytes of holed.png and differ in the case of the extension, so the
    // two expected answers show that the skip matches .jpg exactly and that .JPG is recognised by
    // its content.
    fs::copy_file(holed, folder.path() / "photo.jpg");
    fs::copy_file(holed, folder.path() / "photo.JPG");
    // Six of the eight bytes of a PNG signature, then the end. The temporary stream is closed when
    // the statement ends, so the bytes are on file before the check.
    std::ofstream(folder.path() / "truncated.png", std::ios::binary) << "\x89PNG\r\n";
    writeDxt5(folder.path() / "block.dds");
    writePng(folder.path() / "one.png", 1, 1, 1);
    const struct {
        fs::path path;
        bool transparent;
    } cases[] = {
        {half, false},
        {holed, true},
        {folder.path() / "photo.jpg", false},  // never read
        {folder.path() / "photo.JPG", true},   // read, whatever its name says
        {folder.path() / "truncated.png", false},
        {folder.path() / "missing.png", false},
        {folder.path() / "noextension", false},
        {folder.path() / "block.dds", true},
        {folder.path() / "one.png", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMaterialOrganizer::isTextureTransparent(c.path.string()), c.transparent) << c.path;
}

// Follows two pictures through createMaterialForSprite. Alpha 255 throughout gives a pass that
// replaces what is behind it and writes depth; one pixel at 124 gives alpha blending without depth
// writes.
TEST_F(SpriteMaterials, aSpriteBlendsOnlyWhenItsPictureHasTransparentPixels) {
    CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer();
    ASSERT_TRUE(organizer);
    const fs::path textures = CResourceLocator::constructTempUserPath(CResourceLocator::Textures, ".");
    fs::create_directories(textures);
    writePng(textures / "opaque_sprite.png", 8, 8, 0, 1.0f);
    writePng(textures / "holed_sprite.png", 8, 8, 1, 1.0f);

    const Ogre::MaterialPtr opaque = organizer->createMaterialForSprite("opaque_sprite.png", "Opaque");
    ASSERT_TRUE(opaque);
    const Ogre::Pass* pass = opaque->getTechnique(0)->getPass(0);
    EXPECT_EQ(pass->getDestBlendFactor(), Ogre::SBF_ZERO);
    EXPECT_TRUE(pass->getDepthWriteEnabled());
    EXPECT_EQ(pass->getTextureUnitState(0)->getTextureName(), "opaque_sprite.png");
    EXPECT_FALSE(CMaterialOrganizer::isTextureUnitMarkedAlpha(*pass->getTextureUnitState(0)));
    EXPECT_EQ(CMaterialAttributes::get(opaque.get()).m_fullNames, "\"Imported/Opaque\"");
    // The origin and the script file are both built from the material's own name, so the two
    // sprites have a script each; the unequal names checked further down keep the files apart.
    EXPECT_EQ(opaque->getOrigin(), opaque->getName() + ".zelk_material");
    EXPECT_TRUE(fs::exists(CResourceLocator::constructTempUserPath(CResourceLocator::MaterialScripts,
                                                                   opaque->getName() + ".zelk_material")));

    const Ogre::MaterialPtr holed = organizer->createMaterialForSprite("holed_sprite.png", "Holed");
    ASSERT_TRUE(holed);
    pass = holed->getTechnique(0)->getPass(0);
    EXPECT_EQ(pass->getDestBlendFactor(), Ogre::SBF_ONE_MINUS_SOURCE_ALPHA);
    EXPECT_FALSE(pass->getDepthWriteEnabled());
    EXPECT_TRUE(CMaterialOrganizer::isTextureUnitMarkedAlpha(*pass->getTextureUnitState(0)));
    EXPECT_TRUE(holed->getTransparencyCastsShadows());
    EXPECT_NE(holed->getName(), opaque->getName());

    // An empty picture name gives a null material, even with a name for the material.
    EXPECT_FALSE(organizer->createMaterialForSprite("", "Nothing"));
}

// A 3D picture's new material is announced once, by its name, to the lists filled before it.
TEST_F(SpriteMaterials, aPicturesNewMaterialIsAnnouncedByName) {
    const fs::path textures = CResourceLocator::constructTempUserPath(CResourceLocator::Textures, ".");
    fs::create_directories(textures);
    writePng(textures / "announced_sprite.png", 8, 8, 0, 1.0f);
    std::vector<CXEventCenter::UserInfo> notices;
    // Its address is the key under which the observer is registered and removed; its value is not
    // used. The callback writes into the local vector, so it must be gone before the test's body
    // ends.
    int observer = 0;
    CXEventCenter::addUserInfoObserver(
        &observer, [&](const CXEventCenter::UserInfo& info) { notices.push_back(info); },
        "Material Async Added Notification");
    CObjPointer<CSprite> sprite(new CSprite(nullptr, true));
    ASSERT_TRUE(sprite->initMaterialByTexture("announced_sprite.png", "Announced"));
    CXEventCenter::removeObserver(&observer);
    ASSERT_EQ(notices.size(), 1u);
    ASSERT_EQ(notices[0].size(), 1u);
    // The notice is a map whose one key is the material's name.
    EXPECT_EQ(notices[0].begin()->first, sprite->getMaterialNameAt(0));
    // Empty names must be taken without a crash; no result is checked.
    CMaterialOrganizer::notifyMaterialLoaded("", "");
}

TEST_F(SpriteMaterials, theNoCullVariantIsMadeOnceAndCullsNoPass) {
    const Ogre::MaterialPtr base = Ogre::MaterialManager::getSingleton().create("SpriteMaterials/base", "Content");
    // A new material already has a pass, so this makes two, and a clone that changed just the
    // first one would fail in the loop below.
    base->getTechnique(0)->createPass();
    ASSERT_TRUE(CMaterialOrganizer::cloneMaterialWithNoCulling("SpriteMaterials/base", "SpriteMaterials/base/no_cull"));
    const Ogre::MaterialPtr variant = Ogre::MaterialManager::getSingleton().getByName("SpriteMaterials/base/no_cull", "Content");
    ASSERT_TRUE(variant);
    for (const Ogre::Pass* pass : variant->getTechnique(0)->getPasses())
        EXPECT_EQ(pass->getCullingMode(), Ogre::CULL_NONE);
    // Changed after the clone: were the second call to copy the base again, the variant would turn
    // red. That call still returns true, so a caller can ask for the same variant repeatedly.
    base->setAmbient(Ogre::ColourValue::Red);
    EXPECT_TRUE(CMaterialOrganizer::cloneMaterialWithNoCulling("SpriteMaterials/base", "SpriteMaterials/base/no_cull"));
    EXPECT_NE(variant->getTechnique(0)->getPass(0)->getAmbient(), Ogre::ColourValue::Red);
    EXPECT_FALSE(CMaterialOrganizer::cloneMaterialWithNoCulling("SpriteMaterials/missing", "SpriteMaterials/missing/x"));
}

// What sprites and shadows ask of a material: whether its first textured pass starts with an
// alpha texture, marked so, asked for in a format with alpha, or loaded in one.
TEST_F(SpriteMaterials, aTextureWithAlphaIsFoundInAnyFormatThatCarriesIt) {
    // Fully opaque texels: the last case must be true because of the format, not because a pixel
    // is transparent.
    std::vector<uint8_t> texels(4 * 4 * 4, 255);
    Ogre::Image picture(Ogre::PF_BYTE_RGBA, 4, 4, 1, texels.data(), false);
    const Ogre::TexturePtr rgba = Ogre::TextureManager::getSingleton().loadImage("SpriteMaterials/rgba", "Content", picture);

    const struct {
        const char* label;
        Ogre::PixelFormat desired;
        bool markAlpha;
        bool loadRgba;
        bool expected;
    } cases[] = {
        {"no alpha anywhere", Ogre::PF_R8G8B8, false, false, false},
        {"marked as alpha", Ogre::PF_UNKNOWN, true, false, true},
        {"alpha only", Ogre::PF_A8, false, false, true},
        {"luminance and alpha", Ogre::PF_BYTE_LA, false, false, true},
        {"colour and alpha", Ogre::PF_A8R8G8B8, false, false, true},
        {"half-float RGBA", Ogre::PF_FLOAT16_RGBA, false, false, true},
        {"DXT5", Ogre::PF_DXT5, false, false, true},
        {"loaded RGBA picture", Ogre::PF_UNKNOWN, false, true, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Materials stay in the manager under their names, so each case needs a new one.
        const Ogre::MaterialPtr material =
            Ogre::MaterialManager::getSingleton().create("SpriteMaterials/alpha" + std::to_string(++n), "Content");
        Ogre::Pass* first = material->getTechnique(0)->getPass(0);
        Ogre::Pass* textured = material->getTechnique(0)->createPass(); // the untextured pass does not decide
        // The test writes no such picture: apart from the last case, the answer has to come from
        // the mark or the desired format.
        Ogre::TextureUnitState* unit = textured->createTextureUnitState("alpha_probe.png");
        unit->setDesiredFormat(c.desired);
        CMaterialOrganizer::markTextureUnitAlpha(*unit, c.markAlpha);
        if (c.loadRgba) {
            unit->_setTexturePtr(rgba);
        }
        EXPECT_EQ(CMaterialOrganizer::hasMaterialTextureAlpha(material), c.expected) << c.label;
        EXPECT_EQ(first->getNumTextureUnitStates(), 0u);
    }
    EXPECT_FALSE(CMaterialOrganizer::hasMaterialTextureAlpha(Ogre::MaterialPtr()));
}
