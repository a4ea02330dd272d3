#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Ogre {
class Camera;
class ColourValue;
class DefaultHardwareBufferManager;
class Image;
class LogManager;
class RenderWindow;
class Root;
class SceneManager;
} // namespace Ogre

namespace quillotest {

// An engine root with the GL render system and a hidden 32x32 window under the X server, for tests
// that render. The root lives for the whole suite; every test gets a fresh scene manager.
class OgreRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static Ogre::Root* root();
    static Ogre::RenderWindow* window();
    Ogre::SceneManager* sceneManager() const { return m_sceneManager; }

    // Renders one frame of `camera` over `background` into a new width x height render texture and
    // reads it back.
    void renderToImage(Ogre::Camera* camera, unsigned width, unsigned height, const Ogre::ColourValue& background,
                       Ogre::Image& image);

private:
    Ogre::SceneManager* m_sceneManager = nullptr;
};

// An engine root without any render system, with system-memory hardware buffers: enough to build,
// inspect and serialise meshes.
class OgreHeadlessTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    static Ogre::Root* root();
};

// The engine's log of the running test process: a file in the test folder, never stdout.
std::string ogreTestLogPath();

} // namespace quillotest
