// The material utilities over catalog materials' layout: texture passes, the reflection layer and
// texture-coordinate methods.
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <gtest/gtest.h>

#include "Core/Materials/CMaterialUtils.h"
#include "Tests/Support/EngineSuite.h"

using zelkcore::CMaterialUtils;

namespace {
using MaterialUtils = quillotest::EngineSuite;
// The counter gives each material its own name, "MaterialUtilsTest/1" and so on, because the
// manager refuses a second resource of the same name in a group.
int s_count = 0;
// A new material copies the manager's defaults, which is where the technique 0 and pass 0 used by
// the tests come from. The manager must already exist, so call this from a test body and not from
// a static initialiser.
Ogre::MaterialPtr makeMaterial() {
    return Ogre::MaterialManager::getSingleton().create("MaterialUtilsTest/" + std::to_string(++s_count), "Content");
}
} // namespace

TEST_F(MaterialUtils, theTextureGoesToTheUnlitPassesAfterALitBaseOrToTheOnlyPass) {
    const Ogre::MaterialPtr twoPasses = makeMaterial();
    Ogre::Technique* technique = twoPasses->getTechnique(0);
    technique->getPass(0)->createTextureUnitState("base.png");
    Ogre::Pass* texture = technique->createPass();
    // Lighting off is what sets this pass apart from the lit base. Its "old.png" is replaced,
    // while "base.png" in the lit pass must survive.
    texture->setLightingEnabled(false);
    texture->createTextureUnitState("old.png");
    // The setter leaves one pass: the texture pass's new unit is folded into it after the base's.
    ASSERT_TRUE(CMaterialUtils::setTextureToMaterial(twoPasses, "new.png"));
    // Fetched again from the material, since the setter has restructured the passes and pointers
    // taken earlier may no longer be valid.
    const Ogre::Pass* joined = twoPasses->getTechnique(0)->getPass(0);
    ASSERT_EQ(joined->getNumTextureUnitStates(), 2u);
    EXPECT_EQ(joined->getTextureUnitState(0)->getTextureName(), "base.png");
    EXPECT_EQ(joined->getTextureUnitState(1)->getTextureName(), "new.png");

    const Ogre::MaterialPtr onePass = makeMaterial();
    onePass->getTechnique(0)->getPass(0)->createTextureUnitState("old.png");
    ASSERT_TRUE(CMaterialUtils::setTextureToMaterial(onePass, "new.png"));
    std::string name;
    EXPECT_TRUE(CMaterialUtils::getTextureNameFromMaterial(onePass, name));
    EXPECT_EQ(name, "new.png");
    // An empty texture name and a null material are both reported as false.
    EXPECT_FALSE(CMaterialUtils::setTextureToMaterial(onePass, ""));
    EXPECT_FALSE(CMaterialUtils::setTextureToMaterial(Ogre::MaterialPtr(), "new.png"));
}

TEST_F(MaterialUtils, theScaleSkipsAnimatedUnitsAndTheReflectionLayer) {
    const Ogre::MaterialPtr material = makeMaterial();
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    Ogre::TextureUnitState* plain = pass->createTextureUnitState("a.png");
    Ogre::TextureUnitState* scrolling = pass->createTextureUnitState("b.png");
    // The scroll effect alone makes the unit exempt: it keeps scale 1 while the plain unit in the
    // same pass goes to 3.
    scrolling->setScrollAnimation(0.1f, 0.0f);
    Ogre::TextureUnitState* reflection = pass->createTextureUnitState("Reflection.png");
    reflection->setName("Reflection");
    ASSERT_TRUE(CMaterialUtils::setMaterialTextureScale(material, 3.0f));
    EXPECT_FLOAT_EQ(plain->getTextureUScale(), 3.0f);
    EXPECT_FLOAT_EQ(scrolling->getTextureUScale(), 1.0f);
    EXPECT_FLOAT_EQ(reflection->getTextureUScale(), 1.0f);

    // Only the reflection layer: a material, but no texture.
    const Ogre::MaterialPtr reflected = makeMaterial();
    reflected->getTechnique(0)->getPass(0)->createTextureUnitState("Reflection.png")->setName("Reflection");
    // Starts non-empty to show that the getter clears the output. True with an empty name means
    // the material was there but had no texture to report.
    std::string name = "x";
    EXPECT_TRUE(CMaterialUtils::getTextureNameFromMaterial(reflected, name));
    EXPECT_EQ(name, "");
}

TEST_F(MaterialUtils, theLastEnvironmentOrProjectiveEffectGivesTheCoordinateMethod) {
    const Ogre::MaterialPtr material = makeMaterial();
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    const struct {
        const char* name;
        // The engine's planar type has the value 0, so "none" has to be negative and the test
        // below must be >= 0.
        int environment; // -1: none
        Ogre::TexCoordCalcMethod expected;
    } cases[] = {
        {"a", -1, Ogre::TEXCALC_NONE},
        {"Reflection", -1, Ogre::TEXCALC_PROJECTIVE_TEXTURE},
        {"b", Ogre::TextureUnitState::ENV_PLANAR, Ogre::TEXCALC_ENVIRONMENT_MAP_PLANAR},
        {"c", Ogre::TextureUnitState::ENV_CURVED, Ogre::TEXCALC_ENVIRONMENT_MAP},
        {"d", Ogre::TextureUnitState::ENV_REFLECTION, Ogre::TEXCALC_ENVIRONMENT_MAP_REFLECTION},
        {"e", Ogre::TextureUnitState::ENV_NORMAL, Ogre::TEXCALC_ENVIRONMENT_MAP_NORMAL},
    };
    for (const auto& c : cases) {
        // Units pile up in one pass, but the method is asked about one unit at a time, so earlier
        // cases do not affect later ones.
        Ogre::TextureUnitState* unit = pass->createTextureUnitState("a.png");
        // The name alone selects the projective result: the "Reflection" unit uses the same
        // "a.png" as the others and has no environment effect.
        unit->setName(c.name);
        if (c.environment >= 0)
            unit->setEnvironmentMap(true, Ogre::TextureUnitState::EnvMapType(c.environment));
        EXPECT_EQ(CMaterialUtils::getTexCalcMethod(unit), c.expected) << c.name;
    }
}
