#include "Tests/Support/OgreTestEnvironment.h"

#include <Ogre.h>
#include <OgreDefaultHardwareBufferManager.h>

#include <filesystem>
#include <unistd.h>

namespace quillotest {

namespace {

struct EngineState {
    std::unique_ptr<Ogre::LogManager> logManager;
    std::unique_ptr<Ogre::Root> root;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> bufferManager;
    Ogre::RenderWindow* window = nullptr;
};

EngineState& engine() {
    static EngineState state;
    return state;
}

// The log manager comes first so that the root finds it and writes nothing to standard output.
void createLog() {
    EngineState& state = engine();
    state.logManager = std::make_unique<Ogre::LogManager>();
    state.logManager->createLog(ogreTestLogPath(), true, false, false);
}

void destroyEngine() {
    EngineState& state = engine();
    state.root.reset();
    state.bufferManager.reset();
    state.logManager.reset();
    state.window = nullptr;
}

} // namespace

std::string ogreTestLogPath() {
    const char* home = std::getenv("HOME");
    std::filesystem::path folder = home ? home : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(folder);
    // One file per process: ctest runs every test in its own process, many at once.
    return (folder / ("QuilloTestOgre-" + std::to_string(getpid()) + ".log")).string();
}

void OgreRenderTest::SetUpTestSuite() {
    createLog();
    EngineState& state = engine();
    state.root = std::make_unique<Ogre::Root>(QUILLO_TEST_RESOURCES_DIR "/plugins.cfg", "", "");
    Ogre::RenderSystem* renderSystem = state.root->getRenderSystemByName("OpenGL Rendering Subsystem");
    ASSERT_NE(renderSystem, nullptr) << "RenderSystem_GL is not loaded; see " << ogreTestLogPath();
    state.root->setRenderSystem(renderSystem);
    state.root->initialise(false);
    Ogre::NameValuePairList params{{"hidden", "true"}};
    state.window = state.root->createRenderWindow("OGRE Render Window", 32, 32, false, &params);
    ASSERT_NE(state.window, nullptr);
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
}

void OgreRenderTest::TearDownTestSuite() { destroyEngine(); }

void OgreRenderTest::SetUp() {
    ASSERT_NE(root(), nullptr);
    m_sceneManager = root()->createSceneManager();
}

void OgreRenderTest::TearDown() {
    if (m_sceneManager)
        root()->destroySceneManager(m_sceneManager);
    m_sceneManager = nullptr;
}

Ogre::Root* OgreRenderTest::root() { return engine().root.get(); }

Ogre::RenderWindow* OgreRenderTest::window() { return engine().window; }

void OgreRenderTest::renderToImage(Ogre::Camera* camera, unsigned width, unsigned height,
                                   const Ogre::ColourValue& background, Ogre::Image& image) {
    Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().createManual(
        "QuilloTestRenderTarget", Ogre::RGN_DEFAULT, Ogre::TEX_TYPE_2D, width, height, 0, Ogre::PF_BYTE_RGBA,
        Ogre::TU_RENDERTARGET);
    Ogre::RenderTarget* target = texture->getBuffer()->getRenderTarget();
    Ogre::Viewport* viewport = target->addViewport(camera);
    viewport->setOverlaysEnabled(false);
    viewport->setClearEveryFrame(true);
    viewport->setBackgroundColour(background);
    target->update();
    image.create(Ogre::PF_BYTE_RGBA, width, height);
    target->copyContentsToMemory(Ogre::Box(0, 0, width, height), image.getPixelBox());
    target->removeAllViewports();
    // Release the texture before the next test: the root must not outlive references to it.
    Ogre::TextureManager::getSingleton().remove(texture);
}

void OgreHeadlessTest::SetUpTestSuite() {
    createLog();
    EngineState& state = engine();
    state.root = std::make_unique<Ogre::Root>("", "", "");
    state.bufferManager = std::make_unique<Ogre::DefaultHardwareBufferManager>();
}

void OgreHeadlessTest::TearDownTestSuite() {
    Ogre::MeshManager::getSingleton().removeAll();
    destroyEngine();
}

Ogre::Root* OgreHeadlessTest::root() { return engine().root.get(); }

} // namespace quillotest
