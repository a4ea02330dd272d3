#include "Core/Materials/CMaterialOrganizer.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <gtest/gtest.h>

#include <string>

#include "Core/Materials/CMaterialAttributes.h"
#include "Tests/Support/EngineSuite.h"

namespace {

using zelkcore::CMaterialAttributes;
using zelkcore::CMaterialOrganizer;

TEST(CMaterialOrganizer, cutsReflectionSuffixesWithTheirPlanePart) {
    const struct {
        std::string in;
        bool cut;
        std::string out;
    } cases[] = {
        {"{6ea97e2d-867d-714d-80b5-b8885ce48512}" + CMaterialOrganizer::addReflectionSuffix("0123456789abcdefghijkl", 3),
         true, "{6ea97e2d-867d-714d-80b5-b8885ce48512}"},
        {"Bricks/Red/0/_reflection", true, "Bricks/Red"},
        {"/_reflection", true, ""},
        {"_reflection", false, "_reflection"},
        {"Bricks/Red brick", false, "Bricks/Red brick"},
        {"x_reflection", false, "x_reflection"},
    };
    for (const auto& c : cases) {
        std::string name = c.in;
        EXPECT_EQ(CMaterialOrganizer::cutReflectionSuffix(name), c.cut) << c.in;
        EXPECT_EQ(name, c.out) << c.in;
        EXPECT_EQ(CMaterialOrganizer::getMaterialIdWithoutReflectionSuffix(c.in), c.out) << c.in;
    }
    std::string text = "Oak/no_cull/no_cull";
    CMaterialOrganizer::cutSuffix(text, "/no_cull");
    EXPECT_EQ(text, "Oak/no_cull");
    CMaterialOrganizer::cutSuffix(text, "");
    EXPECT_EQ(text, "Oak/no_cull");
}

class CMaterialOrganizerEngine : public quillotest::EngineSuite {
protected:
    void TearDown() override {
        for (const char* name : {"test/tiled", "test/tiled copy", "test/plain"})
            if (Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(name, group()))
                CMaterialOrganizer::destroyRemoveOgreMaterial(material);
        Ogre::TextureManager::getSingleton().remove("test_tile_512.png", group());
    }
    static std::string group() { return zelkcore::CGlobals::getContentGroupName(); }
};

TEST_F(CMaterialOrganizerEngine, tileSizeComesFromTheStoredSizeOrTheFirstTextureAndClonesKeepTheAttributes) {
    Ogre::TextureManager::getSingleton().createManual("test_tile_512.png", group(), Ogre::TEX_TYPE_2D, 512, 512, 0,
                                                      Ogre::PF_R8G8B8A8);
    const Ogre::MaterialPtr tiled = Ogre::MaterialManager::getSingleton().create("test/tiled", group());
    tiled->getTechnique(0)->getPass(0)->createTextureUnitState("test_tile_512.png");
    const Ogre::MaterialPtr plain = Ogre::MaterialManager::getSingleton().create("test/plain", group());

    EXPECT_EQ(CMaterialOrganizer::getMaterialTileSize(Ogre::MaterialPtr()), Ogre::Vector2(1.0f, 1.0f));
    EXPECT_EQ(CMaterialOrganizer::getMaterialTileSize(plain), Ogre::Vector2(1.0f, 1.0f));

    CMaterialAttributes attributes;
    attributes.m_fullNames = "\"Bricks/Red\" ";
    attributes.m_flags = CMaterialAttributes::kReadOnly;
    attributes.m_tileSizeU = 0.0005f;
    attributes.m_tileSizeV = 2.0f;
    CMaterialAttributes::set(tiled.get(), attributes);
    // A part below 0.001 is no stored size: the texture's pixels decide.
    EXPECT_EQ(CMaterialOrganizer::getMaterialTileSize(tiled), Ogre::Vector2(5.12f, 5.12f));

    attributes.m_tileSizeU = 0.5f;
    CMaterialAttributes::set(tiled.get(), attributes);
    EXPECT_EQ(CMaterialOrganizer::getMaterialTileSize(tiled), Ogre::Vector2(0.5f, 2.0f));

    ASSERT_TRUE(CMaterialOrganizer::cloneMaterialWithNoCulling("test/tiled", "test/tiled copy"));
    const Ogre::MaterialPtr copy = Ogre::MaterialManager::getSingleton().getByName("test/tiled copy", group());
    ASSERT_TRUE(copy);
    const CMaterialAttributes copied = CMaterialAttributes::get(copy.get());
    EXPECT_EQ(copied.m_fullNames, "\"Bricks/Red\" ");
    EXPECT_TRUE(copied.isReadOnly());
    EXPECT_EQ(CMaterialOrganizer::getMaterialTileSize(copy), Ogre::Vector2(0.5f, 2.0f));

    // A removed material leaves no attributes behind for whatever is made next.
    Ogre::MaterialPtr removed = copy;
    CMaterialOrganizer::destroyRemoveOgreMaterial(removed);
    const Ogre::MaterialPtr again = Ogre::MaterialManager::getSingleton().create("test/tiled copy", group());
    EXPECT_EQ(CMaterialAttributes::find(again.get()), nullptr);
}

} // namespace
