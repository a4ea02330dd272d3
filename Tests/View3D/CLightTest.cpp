/*
 * Checks how a CLight works out its range and what it puts into an Ogre scene. The first test runs
 * without the engine fixture: it changes luminosity, colour and attenuation and reads the range as
 * it goes, so later steps build on the state left by earlier ones. The second fills a lamp before
 * attaching it, reads the values back from the Ogre light and the billboard set, then takes the
 * lamp out of the scene again.
 */
#include "Core/View3D/CLight.h"

#include "Core/Model/Products/CObjPointer.h"
#include "Core/View3D/CSceneManager.h"
#include "Tests/Support/EngineSuite.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreLight.h>
#include <OgreRoot.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <cmath>

namespace quillotest {
namespace {

using namespace zelkcore;

TEST(CLightRange, luminosityIsClampedAndTheRangeFollowsColourAndAttenuation) {
    CObjPointer<CLight> light(new CLight);
    EXPECT_NEAR(light->getAttenuationRange(), 900.0f, 1e-3f) << "nothing computed before a change";
    light->setLuminosity(1.0f);
    // The expected value solves 1 + d * d = 256 / 3, so d is about 9.18.
    EXPECT_NEAR(light->getAttenuationRange(), std::sqrt(256.0f / 3.0f - 1.0f), 1e-3f);
    struct Case {
        float luminosity, stored;
    };
    for (const Case& c : {Case{0.0f, 0.01f}, Case{20.0f, 10.0f}, Case{-3.0f, 0.01f}, Case{2.5f, 2.5f}}) {
        light->setLuminosity(c.luminosity);
        EXPECT_FLOAT_EQ(light->getLuminosity(), c.stored) << c.luminosity;
    }
    // The loop leaves the luminosity at 2.5, so it is put back before the range checks.
    light->setLuminosity(1.0f);
    light->setDiffuseColour(CXColor(0, 0, 0, 1));
    EXPECT_FLOAT_EQ(light->getAttenuationRange(), 0.1f) << "a black light reaches nowhere";
    light->setDiffuseColour(CXColor(1, 1, 1, 1));
    light->setAttenuationAndUpdateRange(1.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(light->getAttenuationRange(), 900.0f) << "no fall-off: as far as the scene goes";
    // The terms are still 1, 0, 0 here. By the 256 / 3 rule above, 0.01 * 256 / 3 is about 0.85,
    // less than the constant term 1, so not even distance zero counts as lit.
    light->setDiffuseColour(CXColor(0.01f, 0.01f, 0.01f, 1));
    EXPECT_FLOAT_EQ(light->getAttenuationRange(), 0.1f) << "too dim to light anything";
}

class LightScene : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        manager = static_cast<CSceneManager*>(Ogre::Root::getSingleton().createSceneManager("CSceneManager"));
    }
    // GoogleTest runs this even when SetUp stopped early, so manager may still be null.
    void TearDown() override {
        if (manager)
            Ogre::Root::getSingleton().destroySceneManager(manager);
    }

    CSceneManager* manager = nullptr;
};

TEST_F(LightScene, aLampLightCarriesItsValuesAndGlowIntoTheSceneAndLeavesNothingBehind) {
    CObjPointer<CLight> lamp(new CLight);
    lamp->setLuminosity(2.0f);
    lamp->setAttenuationAndUpdateRange(1.0f, 0.5f, 2.0f);
    lamp->setSpotlightRange(0.3f, 0.6f, 1.5f);
    lamp->setBBSMatName("fx/LightMaterial");
    lamp->setBillboardSize(CXSize(0.2f, 0.3f));
    lamp->setDiffuseColour(CXColor(1.0f, 0.5f, 0.25f, 1.0f));
    lamp->setPosition(Ogre::Vector3(1, 2, 3));
    lamp->attachToSceneNode(manager->getRootSceneNode());

    Ogre::Light* light = lamp->getOgreLight();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getName(), "L:" + lamp->getGUIDstring());
    EXPECT_EQ(light->getType(), Ogre::Light::LT_POINT) << "the spot values leave the type alone";
    // A brighter light fades more slowly: the engine gets the terms divided by the luminosity.
    EXPECT_FLOAT_EQ(light->getAttenuationConstant(), 0.5f);
    // The linear term is 0.5 / 2 = 0.25 and the quadratic one 2 / 2 = 1.
    EXPECT_FLOAT_EQ(light->getAttenuationLinear(), 0.25f);
    EXPECT_FLOAT_EQ(light->getAttenuationQuadric(), 1.0f);
    EXPECT_FLOAT_EQ(light->getAttenuationRange(), lamp->getAttenuationRange());
    EXPECT_FLOAT_EQ(light->getSpotlightOuterAngle().valueRadians(), 0.6f);
    EXPECT_EQ(light->getDerivedPosition(), Ogre::Vector3(1, 2, 3));

    Ogre::BillboardSet* glow = lamp->getBillboardSet();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getName(), "B:" + lamp->getGUIDstring());
    EXPECT_EQ(glow->getParentSceneNode(), light->getParentSceneNode());
    EXPECT_FALSE(glow->getCastShadows());
    EXPECT_FLOAT_EQ(glow->getDefaultWidth(), 0.2f);
    EXPECT_EQ(glow->getBillboard(0)->getColour(), Ogre::ColourValue(1.0f, 0.5f, 0.25f, 1.0f));

    lamp->setVisible(false);
    EXPECT_FALSE(light->isVisible());
    EXPECT_FALSE(glow->isVisible());
    // The second argument is the owner's switch; light and glow show only while both are true.
    lamp->setVisible(true, false);
    EXPECT_FALSE(light->isVisible()) << "the owner's switch rules too";
    lamp->setVisible(true, true);
    EXPECT_TRUE(glow->isVisible());

    // A material the engine does not know is logged; the glow keeps its material.
    lamp->setBBSMatName("no such material");
    EXPECT_EQ(glow->getMaterialName(), "fx/LightMaterial");

    // light and glow are not used after this call: the checks go through the lamp and through the
    // names built from its GUID.
    lamp->destroyScene();
    EXPECT_EQ(lamp->getOgreLight(), nullptr);
    EXPECT_EQ(lamp->getBillboardSet(), nullptr);
    EXPECT_FALSE(manager->hasLight("L:" + lamp->getGUIDstring()));
    EXPECT_FALSE(manager->hasBillboardSet("B:" + lamp->getGUIDstring()));
    EXPECT_EQ(manager->getRootSceneNode()->numChildren(), 0u);
}

} // namespace
} // namespace quillotest
