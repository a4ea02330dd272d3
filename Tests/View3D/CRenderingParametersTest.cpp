/*
 * Checks what CRenderingParameters makes of the render quality, a word of drawing state bits and
 * the plain flag, and how apply writes the result into a viewport. The object takes the quality
 * from CSettings rather than as an argument, so each test sets it before building one. The setting
 * is shared, and the fixture puts back the value it found.
 */
#include "Core/View3D/CRenderingParameters.h"

#include "Core/Foundation/System/CSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CSceneManager.h"
#include "Tests/Support/EngineSuite.h"

#include <OgreCamera.h>
#include <OgreLight.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneNode.h>
#include <OgreViewport.h>
#include <gtest/gtest.h>

#include <memory>

namespace quillotest {
namespace {

using namespace zelkcore;

class RenderingParameters : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        settings = CSettings::getSingleton();
        // quality is read only once the singleton is known to exist; TearDown makes the same check
        // before restoring.
        ASSERT_NE(settings, nullptr);
        quality = settings->APGetRenderQuality();
    }
    void TearDown() override {
        if (settings)
            settings->APSetRenderQuality(quality);
    }

    CSettings* settings = nullptr;
    int quality = 0;
};

TEST_F(RenderingParameters, theDrawingStateDecidesWhatTheQualitySettingAllows) {
    struct Case {
        int quality;
        uint32_t state;
        bool plain;
        bool lighting, shadows, highQuality;
    };
    // Shadows and high quality need quality 2 together with 0x10, while 0x40 or the plain flag
    // turns off lighting too, even with 0x10 set.
    const Case cases[] = {
        {2, 0x00, false, true, false, false},  // the main view never shadows
        {2, 0x10, false, true, true, true},    // the movie preview and off-screen renders do
        {1, 0x10, false, true, false, false},  // quality 1 lights only
        {0, 0x20, false, true, false, false},  // forced lighting
        {2, 0x50, false, false, false, false}, // all effects off
        {2, 0x10, true, false, false, false},  // resizing renders plainly
    };
    for (const Case& c : cases) {
        settings->APSetRenderQuality(c.quality);
        const CRenderingParameters parameters(nullptr, c.state, c.plain, false);
        EXPECT_EQ(parameters.isLighting(), c.lighting) << c.quality << " " << std::hex << c.state;
        EXPECT_EQ(parameters.areShadows(), c.shadows) << c.quality << " " << std::hex << c.state;
        EXPECT_EQ(parameters.isHighQuality(), c.highQuality) << c.quality << " " << std::hex << c.state;
        EXPECT_EQ((parameters.getVisibilityBits() & CRenderingParameters::kReflectionsBit) != 0, c.highQuality);
    }
    // The scheme numbers below belong to quality 2, whatever row the table ends with.
    settings->APSetRenderQuality(2);
    EXPECT_EQ(CRenderingParameters(nullptr, 0x20, false, false).getMaterialScheme(), 1);
    EXPECT_EQ(CRenderingParameters(nullptr, 0x00, false, false).getMaterialScheme(), 2);
    EXPECT_EQ(CRenderingParameters(nullptr, 0x40, false, false).getMaterialScheme(), 5);
    // State 0x06 gives a background that is transparent as well as black.
    EXPECT_EQ(CRenderingParameters(nullptr, 0x06, false, false).getBackgroundColour(),
              Ogre::ColourValue(0, 0, 0, 0));
    EXPECT_TRUE(CRenderingParameters(nullptr, 0x80, false, false).getVisibilityBits() & 0x100000u);
    EXPECT_FALSE(CRenderingParameters(nullptr, 0x100, false, false).updatesEyeLight());
}

TEST_F(RenderingParameters, applyingSetsTheViewportOnceAFrameAndKeepsItsOtherVisibilityBits) {
    auto project = std::make_unique<CProject>(nullptr, CProject::SKY_Wanted);
    CSceneManager* manager = project->getSceneManager();
    ASSERT_NE(manager, nullptr);
    Ogre::Camera* camera = manager->createCamera("parameters");
    manager->getRootSceneNode()->createChildSceneNode()->attachObject(camera);
    Ogre::RenderTarget* window = Ogre::Root::getSingleton().getRenderTarget("OGRE Render Window");
    Ogre::Viewport* viewport = window->addViewport(camera, 7);
    // The mask has bits inside and outside kVisibilityMask: 0x001f0000 is replaced by apply,
    // 0xff000003 must come through unchanged.
    viewport->setVisibilityMask(0xff1f0003);
    settings->APSetRenderQuality(2);
    CRenderingParameters parameters(project.get(), 0x10, false, false);
    // Set beforehand, so that apply can be seen to clear it.
    manager->setReflectionsUpdated(true);
    parameters.apply(project.get(), viewport, Ogre::Vector3::UNIT_Y);
    EXPECT_TRUE(parameters.areApplied());
    EXPECT_EQ(viewport->getVisibilityMask() & ~CRenderingParameters::kVisibilityMask, 0xff000003u);
    EXPECT_EQ(viewport->getVisibilityMask() & CRenderingParameters::kVisibilityMask, parameters.getVisibilityBits());
    EXPECT_TRUE(viewport->getShadowsEnabled());
    EXPECT_FALSE(manager->areReflectionsUpdated()) << "reflections are drawn again";
    EXPECT_EQ(manager->getCurrentViewport(), viewport);
    if (Ogre::Light* eye = project->getEyeLight()) {
        EXPECT_GT(eye->getDerivedDirection().y, 0.999f) << "the eye light looks where the camera does";
    }
    // Within the same frame a second apply changes nothing.
    viewport->setShadowsEnabled(false);
    // The shadows switched off above are the marker: an apply that did its work again would switch
    // them back on.
    parameters.apply(project.get(), viewport, Ogre::Vector3::UNIT_Y);
    EXPECT_FALSE(viewport->getShadowsEnabled());
    // The window outlives this test, so the viewport leaves it before the camera it shows is
    // destroyed.
    window->removeViewport(7);
    manager->destroyCamera(camera);
}

} // namespace
} // namespace quillotest
